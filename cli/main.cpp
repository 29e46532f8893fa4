#include <algorithm>
#include <iostream>
#include <string>
#include <string_view>

#include "arguments.hpp"
#include "bridge/services/app_identity.hpp"
#include "command_runner.hpp"
#include "commands.hpp"

namespace {

using vellora::cli::CommandArgs;

struct Command {
    std::string_view name;
    std::string_view summary;
    int (*run)(const CommandArgs&);
};

// Add a command here (and declare its function in commands.hpp).
constexpr Command kCommands[] = {
    {"info", "print the page count and page sizes of a PDF as JSON", vellora::cli::runInfo},
    {"render", "render pages of a PDF to PNG images", vellora::cli::runRender},
    {"flatten", "replace every page of a PDF by an image of it (secure flattening)", vellora::cli::runFlatten},
    {"apply", "apply a tool's processing configuration to a PDF", vellora::cli::runApply},
    {"redact", "take out of a PDF what lies under areas (true redaction, with cutouts)", vellora::cli::runRedact},
    {"batch", "apply a processing configuration to many PDFs, into one ZIP archive", vellora::cli::runBatch},
    {"merge", "join the pages of several PDFs into one", vellora::cli::runMerge},
    {"split", "cut a PDF into several at given pages, as a ZIP archive", vellora::cli::runSplit},
    {"deskew", "measure the tilt of scanned pages and straighten them", vellora::cli::runDeskew},
    {"delete", "remove pages from a PDF", vellora::cli::runDelete},
    {"blank-pages", "list the (nearly) blank pages of a PDF as JSON", vellora::cli::runBlankPages},
    {"reorder", "write a PDF with its pages in a new order", vellora::cli::runReorder},
    {"page-numbers-detect", "read the printed page numbers of a PDF and suggest an order, as JSON",
     vellora::cli::runPageNumbersDetect},
    {"compare", "list the textual differences of two PDFs (exit 1 when there are some)", vellora::cli::runCompare},
    {"serve", "serve the interface and the engine on 127.0.0.1 for a browser", vellora::cli::launchServe},
};

// Command names are padded to this width; a longer one has a line of its own.
constexpr std::size_t kNameColumn = 12;

void printUsage(std::ostream& out) {
    out << "Usage: vellora-cli COMMAND [ARGUMENTS]\n       vellora-cli --version\n\nCommands:\n";
    for (const auto& command : kCommands) {
        // Long names take their own line, so the summaries stay in one column.
        out << "  " << command.name
            << (command.name.size() < kNameColumn ? std::string(kNameColumn - command.name.size(), ' ')
                                                  : "\n  " + std::string(kNameColumn, ' '))
            << command.summary << "\n";
    }
    out << "\nRun 'vellora-cli COMMAND --help' for the arguments of a command.\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        printUsage(std::cerr);
        return 2;
    }
    const std::string_view name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        printUsage(std::cout);
        return 0;
    }
    if (name == "--version") {
        std::cout << "vellora-cli " << vellora::bridge::kVersion << "\n";
        return 0;
    }
    for (const auto& command : kCommands) {
        if (command.name != name) continue;
        return vellora::cli::runReportingErrors(name, command.run, CommandArgs(argv + 2, argv + argc));
    }
    std::cerr << "vellora-cli: unknown command '" << name << "'\n\n";
    printUsage(std::cerr);
    return 2;
}
