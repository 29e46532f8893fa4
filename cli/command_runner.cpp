/*
 * Maps a command's failures to exit codes and messages on standard error. runReportingErrors calls
 * the command and catches by type, most specific first: rasteriser refusals, then usage errors
 * (2), then any other exception (1). printFailure formats every failure except usage errors.
 */
#include "command_runner.hpp"

#include <exception>
#include <iostream>

#include "arguments.hpp"
#include "vellora/engine/core/error.hpp"

namespace vellora::cli {

void printFailure(const std::exception& error) {
    std::cerr << error.what() << "\n";
    const std::string detail = engine::detailOf(error);
    if (!detail.empty() && detail != error.what()) std::cerr << "Details: " << detail << "\n";
    const auto* password = dynamic_cast<const engine::PasswordRequired*>(&error);
    // The hint only appears when no password was tried; a wrong password gets just the message.
    if (password && !password->passwordWasWrong()) std::cerr << "Give its password with --password-file FILE.\n";
}

int runReportingErrors(std::string_view name, int (*run)(const CommandArgs&), const CommandArgs& args,
                       const std::function<void()>& handOver) {
    try {
        return run(args);
    } catch (const engine::RasteriserNeeded& error) {
        // The hand-over runs before anything is printed. If it replaces the process, no refusal is
        // ever shown.
        if (handOver) handOver();
        printFailure(error);
        return 1;
    } catch (const UsageError& error) {
        std::cerr << "vellora-cli " << name << ": " << error.what() << "\nRun 'vellora-cli " << name
                  << " --help' for usage.\n";
        return 2;
    } catch (const std::exception& error) {
        printFailure(error);
        return 1;
    }
}

}  // namespace vellora::cli
