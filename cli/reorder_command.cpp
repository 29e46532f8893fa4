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

constexpr const char* kUsage = R"(Usage: vellora-cli reorder FILE --order P,Q,... -o OUT.pdf

Writes a copy of FILE with its pages in the order given: --order lists every
page number (1-based) exactly once, the page to come first first. Pages are
copied as they are (text, images, annotations; links follow their pages).
FILE is never changed. Prints {"output": OUT, "order": [P, Q, ...]}.

  --order P,Q,...     the new order, e.g. 3,1,2 for a three-page file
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
    const auto order = arguments.integerList("--order", "3,1,2");
    if (!order) throw UsageError("--order P,Q,... is required");
    const auto output = outputDocumentPath(arguments, {input});

    const auto document = engine::Document::load(readDocumentBytes(input, documentPassword(arguments)));
    const auto bytes = engine::reorderPages(*document, *order);
    bridge::writeFileAtomically(output, bytes);
    std::cout << nlohmann::ordered_json{{"output", output.string()}, {"order", *order}}.dump() << "\n";
    return 0;
}

}  // namespace vellora::cli
