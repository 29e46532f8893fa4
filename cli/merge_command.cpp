/*
 * Implements merge. Each FILE[:RANGES] argument is split into a path and optional page ranges, and
 * every path is checked against the output. The files are opened as page sources, decrypted in
 * memory when a password is given, narrowed to their ranges and validated. They are then either
 * joined in argument order and streamed into an atomically written PDF, or, with --collate,
 * interleaved page by page from exactly two files. Prints the output path and the page count as
 * JSON.
 */
#include <filesystem>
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

constexpr const char* kUsage = R"(Usage: vellora-cli merge FILE[:RANGES] FILE[:RANGES]... -o OUT.pdf
       vellora-cli merge --collate [--reverse-second] FRONTS BACKS -o OUT.pdf

Joins the pages of the FILEs, in the order given, into one new PDF: every page,
or those named after a colon ("scan.pdf:1-3, 7, 10-z"; z the last page, r1 the
last, r2 the one before). A file named twice gives its pages twice. Pages are
copied as they are (text, images, annotations and links); nothing of the files
beyond their pages is kept. The FILEs are read in place and never changed;
together they may weigh 500 MB.
With --collate, two files of a duplex scan (the front sides, then the back
sides) are joined page by page: front 1, back 1, front 2, ...
Prints {"output": OUT, "pageCount": N}.

  --collate           take the pages of the two files alternately
  --reverse-second    with --collate: the second file's pages from its last
  -o, --output OUT    the PDF to write (written completely or not at all)
)";

// One FILE[:RANGES] argument. A name that is itself a file stays whole, so that a file whose
// name holds a colon can still be merged.
struct MergeInput {
    std::string path;
    std::optional<engine::PageRanges> ranges;
};

MergeInput mergeInput(const std::string& argument) {
    // The last colon splits the argument, so "a:b.pdf:1-3" gives the path "a:b.pdf" and the ranges
    // "1-3".
    const auto colon = argument.rfind(':');
    // A file that exists under the whole name wins over splitting, so a file actually named
    // "x.pdf:2" is merged whole.
    if (colon == std::string::npos || std::filesystem::exists(argument)) return {argument, std::nullopt};
    try {
        return {argument.substr(0, colon), engine::PageRanges::parse(argument.substr(colon + 1))};
    } catch (const engine::PageRangeSyntaxError& error) {
        // A bad range becomes a usage error that repeats the whole argument.
        throw UsageError(argument + ": " + error.what());
    }
}

}  // namespace

int runMerge(const CommandArgs& args) {
    const Arguments arguments(args, withPasswordOptions({"-o", "--output"}),
                              {"--help", "-h", "--collate", "--reverse-second"});
    if (arguments.flag("--help") || arguments.flag("-h")) {
        std::cout << kUsage << kPasswordUsage;
        return 0;
    }
    if (arguments.positional().empty()) throw UsageError("expected FILE arguments");
    const bool collate = arguments.flag("--collate");
    // Checked before anything is opened, as is --reverse-second without --collate on the next
    // line.
    if (collate && arguments.positional().size() != 2) throw UsageError("--collate takes exactly two FILEs: fronts, then backs");
    if (arguments.flag("--reverse-second") && !collate) throw UsageError("--reverse-second goes with --collate");
    std::vector<MergeInput> inputs;
    // The paths are kept apart from the ranges, both for the overwrite check and for opening the
    // sources.
    std::vector<std::string> paths;
    for (const auto& argument : arguments.positional()) {
        inputs.push_back(mergeInput(argument));
        paths.push_back(inputs.back().path);
    }
    // The output is compared with every input path, a file named twice included.
    const std::filesystem::path output = outputDocumentPath(arguments, paths);
    const auto password = documentPassword(arguments);
    engine::MergeSources sources;
    // The one password is applied to every file, each decrypted in memory; without a password the
    // files are opened together, in place.
    if (password) {
        for (const auto& path : paths) sources.push_back(openSource(path, password));
    } else {
        sources = engine::SourcePdf::openFiles({paths.begin(), paths.end()});
    }
    // sources[index] is paired with inputs[index], so sources must follow argument order. Example:
    // "scan.pdf:10-z" on a 12-page file narrows that source to pages 10, 11 and 12.
    for (std::size_t index = 0; index < inputs.size(); ++index) {
        if (inputs[index].ranges) {
            sources[index] = engine::sourceOfPages(*sources[index], inputs[index].ranges->pages(sources[index]->pageCount()));
        }
    }
    int pageCount = 0;
    // The count is summed after narrowing, so it is the total of the selected pages, not of the
    // whole files.
    for (const auto& source : sources) pageCount += source->pageCount();
    // Runs before any write starts, so a failure here comes before the output is touched.
    engine::validateDocuments(sources);

    engine::MergeOptions options;
    options.progress = terminalProgress("Merging");
    if (collate) {
        // Only sources[0] (fronts) and sources[1] (backs) are used; the exact count of two was
        // checked above.
        bridge::writeFileAtomically(
            output, engine::collateDocuments(sources[0], sources[1], arguments.flag("--reverse-second"), options));
    } else {
        bridge::writeFileAtomically(output, [&](const bridge::ByteWriter& write) {
            engine::mergeDocuments(sources, sinkTo(write), options);
        });
    }
    std::cout << nlohmann::ordered_json{{"output", output.string()}, {"pageCount", pageCount}}.dump() << "\n";
    return 0;
}

}  // namespace vellora::cli
