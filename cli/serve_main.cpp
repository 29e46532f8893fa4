#include "command_table.hpp"

// `vellora-cli serve` hands over to this program.
int main(int argc, char** argv) {
    static constexpr vellora::cli::Command kCommands[] = {{"serve", "", vellora::cli::runServe}};
    return vellora::cli::runProgramCommand(kCommands, argc, argv);
}
