/*
 * Finds vellora-cli commands by name and runs them, either in this process through
 * runReportingErrors or by replacing the process with a sibling program. The sibling's path is the
 * directory of /proc/self/exe plus the program name, so the lookup relies on Linux's procfs.
 * In-process commands get argv from index 2 on, while a sibling receives the whole argv unchanged.
 * runProgramCommand is the entry of such a sibling and accepts only commands it can run itself.
 */
#include "command_table.hpp"

#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>

#include "command_runner.hpp"

namespace vellora::cli {

namespace {

std::filesystem::path besideThisProgram(std::string_view program) {
    char self[PATH_MAX] = {};
    // readlink does not NUL-terminate, so the path is built from the returned length. One byte of
    // the buffer is kept spare.
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        throw std::runtime_error("Cannot find " + std::string(program) + ": " + std::strerror(errno));
    }
    // For example, /opt/v/bin/vellora-cli with program "vellora-raster" gives
    // /opt/v/bin/vellora-raster.
    return std::filesystem::path(std::string(self, static_cast<std::size_t>(length))).parent_path() / program;
}

[[noreturn]] void handOver(std::string_view program, char** argv) {
    const auto path = besideThisProgram(program);
    ::execv(path.c_str(), argv);
    // execv returns only on failure, so errno here tells why the program could not start.
    throw std::runtime_error("Cannot start " + path.string() + ": " + std::strerror(errno));
}

}  // namespace

const Command* findCommand(std::span<const Command> commands, std::string_view name) {
    const auto found = std::find_if(commands.begin(), commands.end(),
                                    [&](const Command& command) { return command.name == name; });
    return found == commands.end() ? nullptr : &*found;
}

int runCommand(const Command& command, int argc, char** argv) {
    if (command.run) {
        std::function<void()> handOverDamaged;
        // The lambda captures command and argv by reference. That holds because it can only run
        // inside runReportingErrors below, while both are still alive.
        if (!command.program.empty()) handOverDamaged = [&] { handOver(command.program, argv); };
        // argv[0] is the program and argv[1] the command name, so the command's own arguments
        // start at argv + 2.
        return runReportingErrors(command.name, command.run, CommandArgs(argv + 2, argv + argc), handOverDamaged);
    }
    try {
        handOver(command.program, argv);
    } catch (const std::exception& error) {
        printFailure(error);
        return 1;
    }
}

int runProgramCommand(std::span<const Command> commands, int argc, char** argv) {
    const Command* command = argc >= 2 ? findCommand(commands, argv[1]) : nullptr;
    if (!command || !command->run) {
        std::cerr << "This program runs commands of vellora-cli: run 'vellora-cli --help'.\n";
        return 2;
    }
    return runCommand(*command, argc, argv);
}

}  // namespace vellora::cli
