/*
 * Implements the reorder command: the --order ranges are parsed before the input is read, then
 * resolved against the loaded document's page count into the list of pages in their new order. The
 * engine copies the pages in that order, the resulting bytes are written atomically, and the
 * output path and the resolved order are printed.
 */
#include <iostream>

#include <nlohmann/json.hpp>

#include "arguments.hpp"
#include "commands.hpp"
#include "document_password.hpp"
#include "document_output.hpp"
#include "bridge/services/file_io.hpp"
#include "vellora/engine/core/document.hpp"
#include "vellora/engine/reorder/reorder_pages.hpp"

namespace vellora::cli {

namespace {

constexpr const char* kUsage = R"(Usage: vellora-cli reorder FILE --order RANGES -o OUT.pdf

Writes a copy of FILE with its pages in the order given: --order names every
page (1-based) exactly once, the page to come first first, as numbers and
ranges ("3, 1-2"; a range may run backwards, "z-1" reverses the file). Pages are
copied as they are (text, images, annotations; links follow their pages).
FILE is never changed. Prints {"output": OUT, "order": [P, Q, ...]}.

  --order RANGES      the new order, e.g. 3,1,2 for a three-page file (z the
                      last page, r1 the last, r2 the one before)
  -o, --output OUT    the PDF to write (written completely or not at all)
)";

}  // namespace

int runReorder(const CommandArgs& args) {
    const Arguments arguments(args, withPasswordOptions({"--order", "-o", "--output"}), {"--help", "-h"});
    if (arguments.flag("--help") || arguments.flag("-h")) {
        std::cout << kUsage << kPasswordUsage;
        return 0;
    }
    if (arguments.positional().size() != 1) throw UsageError("expected exactly one FILE");
    const std::string& input = arguments.positional().front();
    // The ranges are parsed before the file is read; forms such as z and r1 can only be resolved
    // once the page count is known.
    const auto ranges = arguments.pageRanges("--order");
    if (!ranges) throw UsageError("--order P,Q,... is required");
    const auto output = outputDocumentPath(arguments, {input});

    const auto document = engine::Document::load(readDocumentBytes(input, documentPassword(arguments)));
    // Example on a three-page file: "3, 1-2" gives 3, 1, 2 and "z-1" gives 3, 2, 1.
    const auto order = ranges->pages(document->pageCount());
    const auto bytes = engine::reorderPages(*document, order);
    bridge::writeFileAtomically(output, bytes);
    std::cout << nlohmann::ordered_json{{"output", output.string()}, {"order", order}}.dump() << "\n";
    return 0;
}

}  // namespace vellora::cli
