#include <iostream>

#include <nlohmann/json.hpp>

#include "arguments.hpp"
#include "commands.hpp"
#include "document_password.hpp"
#include "document_output.hpp"
#include "terminal_progress.hpp"
#include "bridge/services/file_io.hpp"
#include "vellora/engine/split/split_document.hpp"

namespace vellora::cli {

namespace {

constexpr const char* kUsage = R"(Usage: vellora-cli split FILE [--at RANGES] -o OUT.zip

Cuts FILE into consecutive documents, each page named in --at starting a new
one (page 1 always starts the first; a page outside the file is an error;
without --at the one document is the whole file), and writes them as a ZIP archive of BASE_1.pdf, BASE_2.pdf,
..., BASE being the file's name without its first ".pdf". Pages are copied as
they are (text, images, annotations). FILE is never changed.
Prints {"output": OUT, "documents": [{"name", "start", "end"}, ...]}.

  --at RANGES         pages (1-based) that start a new document: numbers and
                      ranges, e.g. "4, 8-10, r2" (z the last page, r1 the
                      last, r2 the one before; spaces ignored)
  -o, --output OUT    the archive to write (written completely or not at all)
)";

}  // namespace

int runSplit(const CommandArgs& args) {
    const Arguments arguments(args, withPasswordOptions({"--at", "-o", "--output"}), {"--help", "-h"});
    if (arguments.flag("--help") || arguments.flag("-h")) {
        std::cout << kUsage << kPasswordUsage;
        return 0;
    }
    if (arguments.positional().size() != 1) throw UsageError("expected exactly one FILE");
    const std::string& input = arguments.positional().front();
    const auto ranges = arguments.pageRanges("--at");
    const std::filesystem::path output = outputArgument(arguments, "OUT.zip");
    refuseOverwritingInputs(output, {input});
    const auto source = openSource(input, documentPassword(arguments));
    const auto points = ranges ? ranges->distinctPages(source->pageCount()) : std::vector<int>{};

    engine::SplitOptions options;
    options.progress = terminalProgress("Splitting");
    bridge::writeFileAtomically(output, [&](const bridge::ByteWriter& write) {
        engine::writeSplitArchive(*source, points, sinkTo(write), options);
    });
    nlohmann::ordered_json documents = nlohmann::ordered_json::array();
    const std::string base = engine::splitBaseName(source->name());
    int number = 0;
    for (const auto& range : engine::splitRanges(source->pageCount(), points)) {
        documents.push_back({{"name", base + "_" + std::to_string(++number) + ".pdf"}, {"start", range.start}, {"end", range.end}});
    }
    std::cout << nlohmann::ordered_json{{"output", output.string()}, {"documents", documents}}.dump() << "\n";
    return 0;
}

}  // namespace vellora::cli
