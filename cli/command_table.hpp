#pragma once

#include <span>
#include <string_view>

#include "commands.hpp"

namespace vellora::cli {

// A command of vellora-cli. Commands that need large libraries run in a program of their own
// beside vellora-cli, so that the others start without loading them: `run` is then null and
// `program` names the program the command is handed to. A command that runs here may name the
// program it is handed to when a document can only be read with the rasteriser.
struct Command {
    std::string_view name;
    std::string_view summary;
    int (*run)(const CommandArgs&) = nullptr;
    std::string_view program = {};
};

// The programs beside vellora-cli: the commands that draw pages or read their content
// (Poppler, Cairo, Pango, Tesseract), and the headless door (HTTP on loopback).
inline constexpr std::string_view kRasterProgram = "vellora-raster";
inline constexpr std::string_view kServeProgram = "vellora-serve";

const Command* findCommand(std::span<const Command> commands, std::string_view name);

// Runs the command argv[1] names with the arguments after it, here or by handing the whole
// command line over to its program (which then replaces this process).
int runCommand(const Command& command, int argc, char** argv);

// The main function of a program beside vellora-cli: runs the command argv[1] names.
int runProgramCommand(std::span<const Command> commands, int argc, char** argv);

}  // namespace vellora::cli
