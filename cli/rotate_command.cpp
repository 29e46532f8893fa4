/*
 * Implements the rotate command: the angle and the page ranges are checked before the input is
 * read, then the ranges are resolved against the document's page count and every chosen page is
 * given the same turn. The engine returns the rotated document's bytes, which are written
 * atomically, and the output path, the pages and the angle are printed.
 */
#include <iostream>

#include <nlohmann/json.hpp>

#include "arguments.hpp"
#include "commands.hpp"
#include "document_password.hpp"
#include "document_output.hpp"
#include "bridge/services/file_io.hpp"
#include "vellora/engine/core/document.hpp"
#include "vellora/engine/rotate/rotate_config.hpp"
#include "vellora/engine/rotate/rotate_pages.hpp"

namespace vellora::cli {

namespace {

constexpr const char* kUsage = R"(Usage: vellora-cli rotate FILE [--pages RANGES] --angle 90|180|270|-90 -o OUT.pdf

Writes a copy of FILE with the pages turned clockwise by the angle (-90 turns
left), on top of the rotation they have. Only each page's rotation changes:
text, images, links, annotations, bookmarks and forms stay as they are.
FILE is never changed. Prints {"output": OUT, "pages": [...], "angle": A}.

  --pages RANGES      the pages to turn (default: every page), e.g. "1-3, 7,
                      10-z" (z the last page, r1 the last, r2 the one before)
  --angle A           90, 180, 270 or -90
  -o, --output OUT    the PDF to write (written completely or not at all)
)";

int angleArgument(const Arguments& arguments) {
    const auto text = arguments.value("--angle");
    if (!text) throw UsageError("--angle is missing: give 90, 180, 270 or -90");
    // The angle stays 0 on any failed parse, and 0 is not an offered angle, so all bad text ends
    // in the same usage error.
    int angle = 0;
    try {
        std::size_t used = 0;
        angle = std::stoi(*text, &used);
        // Trailing text counts as a failure: for "90deg" stoi reads 90 with used at 2, not 5, so
        // the value is refused.
        if (used != text->size()) angle = 0;
    } catch (const std::exception&) {
        angle = 0;
    }
    if (!engine::isOfferedAngle(angle)) throw UsageError("--angle must be 90, 180, 270 or -90, not '" + *text + "'");
    return angle;
}

}  // namespace

int runRotate(const CommandArgs& args) {
    const Arguments arguments(args, withPasswordOptions({"--pages", "--angle", "-o", "--output"}), {"--help", "-h"});
    if (arguments.flag("--help") || arguments.flag("-h")) {
        std::cout << kUsage << kPasswordUsage;
        return 0;
    }
    if (arguments.positional().size() != 1) throw UsageError("expected exactly one FILE");
    const std::string& input = arguments.positional().front();
    const int angle = angleArgument(arguments);
    const auto ranges = arguments.pageRanges("--pages");  // checked before the file is read
    const auto output = outputDocumentPath(arguments, {input});

    const auto document = engine::Document::load(readDocumentBytes(input, documentPassword(arguments)));
    // Without --pages, the range "1-z" stands for every page.
    const auto pages = (ranges ? *ranges : engine::PageRanges::parse("1-z")).distinctPages(document->pageCount());
    bridge::writeFileAtomically(output, engine::rotatePages(*document, engine::sameTurn(pages, angle)));
    std::cout << nlohmann::ordered_json{{"output", output.string()}, {"pages", pages}, {"angle", angle}}.dump() << "\n";
    return 0;
}

}  // namespace vellora::cli
