/*
 * Implements compare in two modes that share argument checks and the password. The text mode goes
 * through engine::compareDocuments and prints the changed lines of each differing page, or one
 * JSON object. The visual mode goes through engine::compareVisually, renders page pairs and can
 * write a marked diff PDF. runCompare checks the options against the mode, then catches every
 * failure itself. That way errors exit with 2, and 1 means only that differences were found.
 */
#include <cmath>
#include <cstdlib>
#include <exception>
#include <iostream>

#include <nlohmann/json.hpp>

#include "arguments.hpp"
#include "command_runner.hpp"
#include "commands.hpp"
#include "document_output.hpp"
#include "document_password.hpp"
#include "terminal_progress.hpp"
#include "bridge/http/content_type.hpp"
#include "bridge/services/file_io.hpp"
#include "vellora/engine/compare/compare_documents.hpp"
#include "vellora/engine/compare/diff_lines.hpp"
#include "vellora/engine/compare/visual_compare.hpp"
#include "vellora/engine/core/pdf_proxy.hpp"
#include "vellora/engine/core/error.hpp"

namespace vellora::cli {

namespace {

constexpr const char* kUsage = R"(Usage: vellora-cli compare BASE NEW [--whole] [--json]
       vellora-cli compare BASE NEW --visual [--dpi 100] [--tolerance 0.01]
                           [--ignore-antialiasing] [--diff OUT.pdf] [--json]

Compares the text of BASE (the original) with NEW (the new version), page n
against page n, and prints each page with a textual difference: a header, then
its changed lines, "-" for text only in BASE and "+" for text only in NEW.
Pages whose words are the same in any order count as unchanged. Both files must
be PDFs (by their .pdf names). Nothing is written.

  --whole   compare the two documents as one text each, not page by page
  --json    print {"basePageCount", "comparePageCount", "pages": [{"pageNumber",
            "status", "similarity", "lines": [{"type", "text"}]}]} instead

With --visual, each page pair is rendered at the same resolution and compared
pixel by pixel; each page that looks different is printed with the share of its
pixels that changed ("modified"; "added" or "missing" for a page one side lacks).
  --dpi D                the resolution of the renders, 10 to 600 (default 100)
  --tolerance T          the largest change of a colour channel, 0 to 1 of its
                         range, that still counts as the same (default 0.01)
  --ignore-antialiasing  do not count pixels that differ only because an edge
                         moved by one pixel
  --diff OUT.pdf         write the pages that differ, the removed ink in red and
                         the added ink in green (nothing when none differ)
  --json                 print {"basePageCount", "comparePageCount", "pages":
                         [{"pageNumber", "status", "changedShare"}]} instead

Exit status: 0 no differences, 1 differences found, 2 error (so that a build
can be gated on it).
)";

// Exit statuses of this command, which differ from the other commands' on purpose.
constexpr int kNoDifferences = 0;
constexpr int kDifferences = 1;
constexpr int kError = 2;

// These are the labels for terminal output; JSON uses engine::pageStatusName instead. The return
// after the switch covers values outside the four enumerators.
const char* statusLabel(engine::PageStatus status) {
    switch (status) {
        case engine::PageStatus::Match: return "Match";
        case engine::PageStatus::Modified: return "Modified";
        case engine::PageStatus::Missing: return "Missing Page";
        case engine::PageStatus::Added: return "New Page";
    }
    return "Match";
}

// The media type is taken from the file name, not from the bytes.
engine::CompareFile fileOf(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    return {bridge::contentTypeForName(path), bytes};
}

// The three stages share the terminal's progress: reading each file, then scoring the pages.
std::function<void(const engine::CompareProgress&)> stageProgress() {
    auto percent = terminalProgress("Comparing");
    // When terminalProgress gives no callback, the engine gets none either.
    if (!percent) return {};
    return [percent](const engine::CompareProgress& event) {
        // The share of the current stage falls back to 1 when the stage reports no pages, which
        // avoids dividing by zero.
        const double share = event.totalPages > 0 ? static_cast<double>(event.processedPages) / event.totalPages : 1;
        // The base file fills 0–45%, the new file 45–90%, and scoring 90–100%. For example,
        // loading-compare with 3 of 6 pages gives 45 + 0.5 × 45 = 67%.
        const double start = event.stage == "loading-base" ? 0 : event.stage == "loading-compare" ? 45 : 90;
        percent(static_cast<int>(start + share * (event.stage == "comparing" ? 10 : 45)));
    };
}

// 0 to 1; the option's own check, since Arguments::number takes positive numbers only.
double toleranceOf(const Arguments& arguments) {
    const auto text = arguments.value("--tolerance");
    if (!text) return engine::PixelComparisonOptions{}.tolerance;
    char* end = nullptr;
    const double value = std::strtod(text->c_str(), &end);
    // This rejects an empty value, trailing characters ("0.5x" leaves end at 'x'), and anything
    // outside 0 to 1. NaN is rejected too, because both comparisons fail for it.
    if (text->empty() || *end != '\0' || !(value >= 0 && value <= 1)) {
        throw UsageError("Option --tolerance needs a number from 0 to 1, not \"" + *text + "\"");
    }
    return value;
}

int compareVisually(const Arguments& arguments) {
    const std::string& basePath = arguments.positional()[0];
    const std::string& newPath = arguments.positional()[1];
    engine::VisualCompareOptions options;
    // Without --dpi the engine's default resolution stays in place. The range check then applies
    // to both cases.
    options.dpi = arguments.number("--dpi").value_or(options.dpi);
    if (options.dpi < 10 || options.dpi > 600) throw UsageError("Option --dpi needs a number from 10 to 600");
    options.pixels.tolerance = toleranceOf(arguments);
    options.pixels.ignoreAntialiasing = arguments.flag("--ignore-antialiasing");
    options.progress = terminalProgress("Comparing");
    const auto diffPath = arguments.value("--diff");
    // The target is checked against both inputs before either is read.
    if (diffPath) refuseOverwritingInputs(*diffPath, {basePath, newPath});
    const auto password = documentPassword(arguments);
    const auto base = engine::PdfProxy::open(readDocumentBytes(basePath, password));
    const auto changed = engine::PdfProxy::open(readDocumentBytes(newPath, password));
    std::vector<std::uint8_t> marked;
    // The sink collects the marked pages into `marked`. The engine only receives it when --diff is
    // given.
    const auto sink = engine::appendTo(marked);
    const auto comparison = engine::compareVisually(*base, *changed, options, diffPath ? &sink : nullptr);
    // An empty buffer writes no file at all, so no diff appears when no page differs.
    if (diffPath && !marked.empty()) bridge::writeFileAtomically(*diffPath, marked);
    if (arguments.flag("--json")) {
        std::cout << engine::visualComparisonJson(comparison).dump() << "\n";
    } else {
        for (const auto& page : comparison.pages) {
            std::cout << "Page " << page.pageNumber << " (" << page.status << ", "
                      << std::lround(page.changedShare * 10000) / 100.0 << "% of pixels changed)\n";
        }
    }
    // Every listed page is a difference, so an empty list alone gives exit status 0.
    return comparison.pages.empty() ? kNoDifferences : kDifferences;
}

int compare(const Arguments& arguments) {
    const std::string& basePath = arguments.positional()[0];
    const std::string& newPath = arguments.positional()[1];
    engine::CompareOptions options;
    // --whole switches off the page-by-page comparison. The result then has one entry, titled
    // "Whole document".
    options.compareByPages = !arguments.flag("--whole");
    options.onProgress = stageProgress();
    // The media types are checked before either file is read.
    if (bridge::contentTypeForName(basePath) != "application/pdf" || bridge::contentTypeForName(newPath) != "application/pdf") {
        throw engine::EngineError(engine::kBothFilesMustBePdfs);
    }
    const auto password = documentPassword(arguments);
    const auto baseBytes = readDocumentBytes(basePath, password);
    const auto newBytes = readDocumentBytes(newPath, password);
    // Each file goes to the engine as its name-derived media type plus its bytes.
    auto result = engine::compareDocuments(fileOf(basePath, baseBytes), fileOf(newPath, newBytes), options);

    nlohmann::ordered_json pages = nlohmann::ordered_json::array();
    for (auto& page : result.pageResults) {
        // The page's pending diff is resolved before it is tested for differences and before its
        // diff blocks are read.
        engine::resolvePendingDiff(page);
        if (!engine::hasDifferences(page)) continue;
        nlohmann::ordered_json lines = nlohmann::ordered_json::array();
        // A page without diff blocks yields an empty pair. Context lines are dropped, so only
        // lines present on one side are kept.
        for (const auto& line : engine::diffLines(page.diffBlocks.value_or(engine::DiffPair{}))) {
            if (line.type == engine::DiffLineType::Context) continue;
            lines.push_back({{"type", engine::diffLineTypeName(line.type)}, {"text", line.text}});
        }
        pages.push_back({{"pageNumber", page.pageNumber},
                         {"status", engine::pageStatusName(page.status)},
                         {"similarity", page.similarity},
                         {"lines", std::move(lines)}});
        // In JSON mode, pages are only collected here and printed once, after the loop.
        if (arguments.flag("--json")) continue;
        const std::string title = options.compareByPages ? "Page " + std::to_string(page.pageNumber) : "Whole document";
        std::cout << title << " (" << statusLabel(page.status) << ", Similarity "
                  << static_cast<long>(std::lround(page.similarity * 100)) << "%)\n";
        for (const auto& line : pages.back()["lines"]) {
            // The lines kept here are never context lines, so every line that is not "added" is
            // printed with "-".
            std::cout << (line["type"] == "added" ? "+ " : "- ") << line["text"].get<std::string>() << "\n";
        }
    }
    if (arguments.flag("--json")) {
        std::cout << nlohmann::ordered_json{{"basePageCount", result.basePageCount},
                                            {"comparePageCount", result.comparePageCount},
                                            {"pages", pages}}
                         .dump()
                  << "\n";
    }
    return pages.empty() ? kNoDifferences : kDifferences;
}

}  // namespace

int runCompare(const CommandArgs& args) {
    const Arguments arguments(args, withPasswordOptions({"--dpi", "--tolerance", "--diff"}),
                              {"--help", "-h", "--whole", "--json", "--visual", "--ignore-antialiasing"});
    if (arguments.flag("--help") || arguments.flag("-h")) {
        std::cout << kUsage << kPasswordUsage;
        return 0;
    }
    if (arguments.positional().size() != 2) throw UsageError("expected BASE and NEW");
    const bool visual = arguments.flag("--visual");
    // Each option that only affects rendering is refused without --visual.
    for (const char* option : {"--dpi", "--tolerance", "--diff"}) {
        if (!visual && arguments.value(option)) throw UsageError(std::string(option) + " goes with --visual");
    }
    if (!visual && arguments.flag("--ignore-antialiasing")) throw UsageError("--ignore-antialiasing goes with --visual");
    if (visual && arguments.flag("--whole")) throw UsageError("--whole compares text; it does not go with --visual");
    // From here on, every failure is printed and mapped to kError. Usage errors thrown above this
    // point reach runReportingErrors, which also returns 2.
    try {
        return visual ? compareVisually(arguments) : compare(arguments);
    } catch (const std::exception& error) {
        printFailure(error);
        return kError;
    }
}

}  // namespace vellora::cli
