#include <iostream>

#include <nlohmann/json.hpp>

#include "arguments.hpp"
#include "commands.hpp"
#include "document_password.hpp"
#include "document_output.hpp"
#include "terminal_progress.hpp"
#include "bridge/services/file_io.hpp"
#include "vellora/engine/merge/merge_documents.hpp"

namespace vellora::cli {

namespace {

constexpr const char* kUsage = R"(Usage: vellora-cli merge FILE FILE... -o OUT.pdf

Joins every page of the FILEs, in the order given, into one new PDF. A file
named twice gives its pages twice. Pages are copied as they are (text, images,
annotations and links); nothing of the files beyond their pages is kept. The
FILEs are read in place and never changed; together they may weigh 500 MB.
Prints {"output": OUT, "pageCount": N}.

  -o, --output OUT    the PDF to write (written completely or not at all)
)";

}  // namespace

int runMerge(const CommandArgs& args) {
    const Arguments arguments(args, withPasswordOptions({"-o", "--output"}), {"--help", "-h"});
    if (arguments.flag("--help") || arguments.flag("-h")) {
        std::cout << kUsage << kPasswordUsage;
        return 0;
    }
    if (arguments.positional().empty()) throw UsageError("expected FILE arguments");
    const std::filesystem::path output = outputDocumentPath(arguments, arguments.positional());
    const std::vector<std::filesystem::path> inputs(arguments.positional().begin(), arguments.positional().end());
    const auto password = documentPassword(arguments);
    engine::MergeSources sources;
    if (password) {
        for (const auto& input : inputs) sources.push_back(openSource(input, password));
    } else {
        sources = engine::SourcePdf::openFiles(inputs);
    }
    int pageCount = 0;
    for (const auto& source : sources) pageCount += source->pageCount();
    engine::validateDocuments(sources);

    engine::MergeOptions options;
    options.progress = terminalProgress("Merging");
    bridge::writeFileAtomically(output, [&](const bridge::ByteWriter& write) {
        engine::mergeDocuments(sources, sinkTo(write), options);
    });
    std::cout << nlohmann::ordered_json{{"output", output.string()}, {"pageCount", pageCount}}.dump() << "\n";
    return 0;
}

}  // namespace vellora::cli
