/*
 * Implements delete. It parses --pages, resolves the output path, and opens the source with its
 * password. It then resolves the ranges against the page count, validates the deletion, computes
 * the pages to keep, and streams them into an atomically written output. Finally it prints the
 * output path, the deleted pages and the remaining count as JSON.
 */
#include <iostream>

#include <nlohmann/json.hpp>

#include "arguments.hpp"
#include "commands.hpp"
#include "document_password.hpp"
#include "document_output.hpp"
#include "bridge/services/file_io.hpp"
#include "vellora/engine/core/error.hpp"
#include "vellora/engine/delete_pages/delete_pages.hpp"

namespace vellora::cli {

namespace {

constexpr const char* kUsage = R"(Usage: vellora-cli delete FILE --pages RANGES -o OUT.pdf

Writes a copy of FILE without the listed pages; the other pages stay in their
order, copied as they are (text, images, annotations). At least one page must
remain. FILE is never changed.
Prints {"output": OUT, "deletedPages": [...], "pageCount": N}, N being the
pages OUT holds.

  --pages RANGES      the pages to delete: numbers (1-based) and ranges, e.g.
                      "1-3, 7, 10-z" (z the last page, r1 the last, r2 the
                      one before; spaces ignored)
  -o, --output OUT    the PDF to write (written completely or not at all)
)";

}  // namespace

int runDelete(const CommandArgs& args) {
    const Arguments arguments(args, withPasswordOptions({"--pages", "-o", "--output"}), {"--help", "-h"});
    if (arguments.flag("--help") || arguments.flag("-h")) {
        std::cout << kUsage << kPasswordUsage;
        return 0;
    }
    if (arguments.positional().size() != 1) throw UsageError("expected exactly one FILE");
    const std::string& input = arguments.positional().front();
    const auto ranges = arguments.pageRanges("--pages");
    // --pages has no default; leaving it out is a usage error and not a deletion of nothing.
    if (!ranges) throw UsageError("--pages is missing: list the pages to delete, e.g. --pages 2,5");
    // The output path is settled before the source is opened, so argument problems fail before any
    // reading.
    const auto output = outputDocumentPath(arguments, {input});

    const auto source = openSource(input, documentPassword(arguments));
    // Ranges such as "10-z" or "r2" only mean something once the page count is known, so they are
    // resolved after opening.
    const auto deleted = ranges->distinctPages(source->pageCount());
    // validatePageDeletion returns a message when the deletion is not allowed. It is thrown as an
    // EngineError before the output is created.
    if (const auto problem = engine::validatePageDeletion(source->pageCount(), deleted)) throw engine::EngineError(*problem);
    const auto kept = engine::pagesRemaining(source->pageCount(), deleted);
    // The pages are written through the writer callback straight into the atomically written file,
    // rather than first collected in memory here.
    bridge::writeFileAtomically(output, [&](const bridge::ByteWriter& write) {
        engine::deletePages(*source, kept, sinkTo(write));
    });
    // pageCount is the number of kept pages, that is, the pages the output holds.
    std::cout << nlohmann::ordered_json{{"output", output.string()}, {"deletedPages", deleted}, {"pageCount", kept.size()}}.dump()
              << "\n";
    return 0;
}

}  // namespace vellora::cli
