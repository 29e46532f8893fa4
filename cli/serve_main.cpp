#include "command_runner.hpp"

// `vellora-cli serve` runs this program (see serve_launcher.cpp).
int main(int argc, char** argv) {
    return vellora::cli::runReportingErrors("serve", vellora::cli::runServe,
                                            vellora::cli::CommandArgs(argv + 1, argv + argc));
}
