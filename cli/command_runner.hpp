#pragma once

#include <functional>
#include <string_view>

#include "commands.hpp"

namespace vellora::cli {

// Runs one command and turns its failures into the exit codes of every vellora command line:
// 2 with a usage hint for wrong arguments, 1 with the engine's message for anything else (and,
// on a second line, what a library said about it). A document only the rasteriser can read
// goes to `handOver` when there is one (it does not return); else it is refused.
int runReportingErrors(std::string_view name, int (*run)(const CommandArgs&), const CommandArgs& args,
                       const std::function<void()>& handOver = {});

// A failure as the command line reports it: the message, then "Details: <what a library
// said>" on a line of its own when there is more to say, and for a protected file opened without
// its password the option that gives it.
void printFailure(const std::exception& error);

}  // namespace vellora::cli
