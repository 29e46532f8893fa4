#pragma once

#include <string_view>

#include "commands.hpp"

namespace vellora::cli {

// Runs one command and turns its failures into the exit codes of every vellora command line:
// 2 with a usage hint for wrong arguments, 1 with the engine's message for anything else.
int runReportingErrors(std::string_view name, int (*run)(const CommandArgs&), const CommandArgs& args);

}  // namespace vellora::cli
