#include "command_runner.hpp"

#include <exception>
#include <iostream>

#include "arguments.hpp"

namespace vellora::cli {

int runReportingErrors(std::string_view name, int (*run)(const CommandArgs&), const CommandArgs& args) {
    try {
        return run(args);
    } catch (const UsageError& error) {
        std::cerr << "vellora-cli " << name << ": " << error.what() << "\nRun 'vellora-cli " << name
                  << " --help' for usage.\n";
        return 2;
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
}

}  // namespace vellora::cli
