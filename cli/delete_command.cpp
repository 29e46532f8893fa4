#include <iostream>
#include <set>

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

constexpr const char* kUsage = R"(Usage: vellora-cli delete FILE --pages P,Q,... -o OUT.pdf

Writes a copy of FILE without the listed pages; the other pages stay in their
order, copied as they are (text, images, annotations). At least one page must
remain. FILE is never changed.
Prints {"output": OUT, "deletedPages": [...], "pageCount": N}, N being the
pages OUT holds.

  --pages P,Q,...     the page numbers (1-based) to delete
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
    const auto pages = arguments.pageNumbers("--pages", "2,5");
    if (!pages) throw UsageError("--pages is missing: list the pages to delete, e.g. --pages 2,5");
    const auto output = outputDocumentPath(arguments, {input});

    const auto source = openSource(input, documentPassword(arguments));
    if (const auto problem = engine::validatePageDeletion(source->pageCount(), *pages)) throw engine::EngineError(*problem);
    const auto kept = engine::pagesRemaining(source->pageCount(), *pages);
    bridge::writeFileAtomically(output, [&](const bridge::ByteWriter& write) {
        engine::deletePages(*source, kept, sinkTo(write));
    });
    const std::set<int> deleted(pages->begin(), pages->end());
    std::cout << nlohmann::ordered_json{{"output", output.string()}, {"deletedPages", deleted}, {"pageCount", kept.size()}}.dump()
              << "\n";
    return 0;
}

}  // namespace vellora::cli
