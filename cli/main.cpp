/*
 * Entry point of vellora-cli. It looks at the first argument, answers --help and --version itself,
 * and otherwise finds the name in the command table and hands the whole argument list to
 * runCommand. A missing or unknown command prints the command list to standard error and exits
 * with 2. Help and version go to standard output and exit with 0. The help text lists the table's
 * entries in table order, with the summaries aligned in one column.
 */
#include <algorithm>
#include <iostream>
#include <string>
#include <string_view>

#include "arguments.hpp"
#include "bridge/services/app_identity.hpp"
#include "command_table.hpp"

namespace {

using vellora::cli::Command;
using vellora::cli::kRasterProgram;
using vellora::cli::kServeProgram;

// Add a command here (and declare its function in commands.hpp; a command handed to another
// program goes into that program's table too). The commands run here hand a document that only
// the rasteriser reads to the program beside them that carries it.
constexpr Command kCommands[] = {
    {"info", "print the page count and page sizes of a PDF as JSON", vellora::cli::runInfo, kRasterProgram},
    {"render", "render pages of a PDF to PNG images", nullptr, kRasterProgram},
    {"flatten", "replace every page of a PDF by an image of it (secure flattening)", nullptr, kRasterProgram},
    {"apply", "apply a tool's processing configuration to a PDF", nullptr, kRasterProgram},
    {"redact", "take out of a PDF what lies under areas (true redaction, with cutouts)", nullptr, kRasterProgram},
    {"batch", "apply a processing configuration to many PDFs, into one ZIP archive", nullptr, kRasterProgram},
    {"merge", "join the pages of several PDFs into one", vellora::cli::runMerge, kRasterProgram},
    {"split", "cut a PDF into several at given pages, as a ZIP archive", vellora::cli::runSplit, kRasterProgram},
    {"deskew", "measure the tilt of scanned pages and straighten them", nullptr, kRasterProgram},
    {"ocr", "make scanned pages searchable with an invisible text layer", nullptr, kRasterProgram},
    {"orient", "turn pages shown sideways or upside down so that they read upright", nullptr, kRasterProgram},
    {"delete", "remove pages from a PDF", vellora::cli::runDelete, kRasterProgram},
    {"blank-pages", "list the (nearly) blank pages of a PDF as JSON", nullptr, kRasterProgram},
    {"reorder", "write a PDF with its pages in a new order", vellora::cli::runReorder, kRasterProgram},
    {"export-images", "draw pages of a PDF as PNG or JPEG pictures, into a ZIP archive", nullptr, kRasterProgram},
    {"rotate", "turn pages of a PDF by 90, 180 or 270 degrees", vellora::cli::runRotate, kRasterProgram},
    {"page-numbers", "stamp page numbers on a PDF (formats, start, position, colour, labels)", nullptr,
     kRasterProgram},
    {"page-numbers-detect", "read the printed page numbers of a PDF and suggest an order, as JSON",
     nullptr, kRasterProgram},
    {"compare", "list the textual differences of two PDFs (exit 1 when there are some)", nullptr, kRasterProgram},
    {"compress", "make a PDF smaller, losslessly or by downsampling its images", vellora::cli::runCompress,
     kRasterProgram},
    {"serve", "serve the interface and the engine on 127.0.0.1 for a browser", nullptr, kServeProgram},
};

// Command names are padded to this width; a longer one has a line of its own.
constexpr std::size_t kNameColumn = 12;

// Each entry prints as two spaces, then the name padded to kNameColumn, then its summary. For
// example, "info" (4 characters) gets 8 spaces, so its summary starts 14 characters in.
// "page-numbers" has exactly 12 characters, so, like the longer "page-numbers-detect", it is
// followed by a new line and 14 spaces, which puts its summary in that same column.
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
    // With no command at all, the list goes to standard error with the same status 2 as an unknown
    // command.
    if (argc < 2) {
        printUsage(std::cerr);
        return 2;
    }
    const std::string_view name = argv[1];
    // The bare word "help" is accepted as well as the two flags, but only as the first argument;
    // "COMMAND --help" is left to the command itself.
    if (name == "--help" || name == "-h" || name == "help") {
        printUsage(std::cout);
        return 0;
    }
    if (name == "--version") {
        std::cout << "vellora-cli " << vellora::bridge::kVersion << "\n";
        return 0;
    }
    // A name not in the table yields no command and falls through to the error below; otherwise
    // the command's own exit status becomes the process's.
    if (const Command* command = vellora::cli::findCommand(kCommands, name)) {
        return vellora::cli::runCommand(*command, argc, argv);
    }
    std::cerr << "vellora-cli: unknown command '" << name << "'\n\n";
    printUsage(std::cerr);
    return 2;
}
