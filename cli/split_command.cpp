/*
 * Reads the split command's options, turns them into a list of page ranges, writes those parts of
 * one PDF as a ZIP archive and then prints a JSON summary. One of four modes picks the parts:
 * bookmarks, a byte limit, every N pages, or listed start pages. With no mode given there are no
 * split points, so one part covers the whole file. Every option check runs before the source is
 * opened, and an output that would overwrite the input is refused. The archive goes through an
 * atomic write, so a failure leaves no partial file behind.
 */
#include <cmath>
#include <cstdlib>
#include <iostream>

#include <nlohmann/json.hpp>

#include "arguments.hpp"
#include "commands.hpp"
#include "document_password.hpp"
#include "document_output.hpp"
#include "terminal_progress.hpp"
#include "bridge/services/file_io.hpp"
#include "vellora/engine/split/split_document.hpp"
#include "vellora/engine/split/split_modes.hpp"

namespace vellora::cli {

namespace {

// Printed as it stands for --help and -h, followed by the password options' own usage text, so it
// lists only the split options.
constexpr const char* kUsage = R"(Usage: vellora-cli split FILE [--at RANGES | --every N | --bookmarks [--level L]
                             | --max-size SIZE] -o OUT.zip

Cuts FILE into consecutive documents and writes them as a ZIP archive of
BASE_1.pdf, BASE_2.pdf, ..., BASE being the file's name without its first
".pdf" (with --bookmarks, each named after its bookmark). Pages are copied as
they are (text, images, annotations). FILE is never changed; without an option
the one document is the whole file.
Prints {"output": OUT, "documents": [{"name", "start", "end"}, ...]} and, with
--max-size, "oversizedPages": the pages that alone are larger than SIZE.

  --at RANGES         pages (1-based) that start a new document: numbers and
                      ranges, e.g. "4, 8-10, r2" (z the last page, r1 the
                      last, r2 the one before; spaces ignored; page 1 always
                      starts the first; a page outside the file is an error)
  --every N           a new document every N pages
  --bookmarks         a new document at each top-level bookmark
  --level L           with --bookmarks: the bookmarks L deep (1 the top level)
  --max-size SIZE     documents no larger than SIZE, as written: bytes, or a
                      number with kB, MB or GB (powers of 1000), e.g. 10MB; a
                      page alone larger is a document of its own
  -o, --output OUT    the archive to write (written completely or not at all)
)";

// "10MB", "500kB", "1.5GB", "800000": bytes, the units powers of 1000 so that a limit set in
// either convention is kept.
std::uint64_t byteSize(const std::string& text) {
    char* end = nullptr;
    // strtod reads the longest leading number, decimals such as 1.5 included, and leaves end at
    // the first character it did not use; that rest is taken as the unit, so "10 MB" leaves " MB",
    // which matches no unit.
    const double number = std::strtod(text.c_str(), &end);
    const std::string unit = end;
    // Zero marks an unknown unit, which the check below refuses; "10XB" keeps factor 0.
    double factor = 0;
    if (unit.empty() || unit == "B") factor = 1;
    if (unit == "kB" || unit == "KB" || unit == "k" || unit == "K") factor = 1e3;
    if (unit == "MB" || unit == "M") factor = 1e6;
    if (unit == "GB" || unit == "G") factor = 1e9;
    const double bytes = number * factor;
    // Refused here: no number at all (end never moved), an unknown unit, infinity or NaN, anything
    // under one byte such as "0" or "0.5", and anything over 1e15 bytes, which also keeps the cast
    // below in range. "1.5GB" passes as 1.5 × 1e9 = 1500000000 bytes.
    if (end == text.c_str() || factor == 0 || !std::isfinite(bytes) || bytes < 1 || bytes > 1e15) {
        throw UsageError("--max-size needs a size such as 10MB, not \"" + text + "\"");
    }
    return static_cast<std::uint64_t>(bytes);
}

}  // namespace

int runSplit(const CommandArgs& args) {
    const Arguments arguments(args, withPasswordOptions({"--at", "--every", "--level", "--max-size", "-o", "--output"}),
                              {"--help", "-h", "--bookmarks"});
    if (arguments.flag("--help") || arguments.flag("-h")) {
        std::cout << kUsage << kPasswordUsage;
        return 0;
    }
    if (arguments.positional().size() != 1) throw UsageError("expected exactly one FILE");
    const std::string& input = arguments.positional().front();
    const auto ranges = arguments.pageRanges("--at");
    const auto every = arguments.integer("--every");
    const bool bookmarks = arguments.flag("--bookmarks");
    const auto level = arguments.integer("--level");
    const auto maxSize = arguments.value("--max-size");
    // Adds up how many modes were asked for; two or more is a usage error, and none means one
    // document.
    if (int{ranges.has_value()} + int{every.has_value()} + int{bookmarks} + int{maxSize.has_value()} > 1) {
        throw UsageError("choose one of --at, --every, --bookmarks and --max-size");
    }
    if (level && !bookmarks) throw UsageError("--level goes with --bookmarks");
    // The size is parsed before the file is opened, so a bad --max-size is a usage error whatever
    // the input.
    const std::uint64_t maxBytes = maxSize ? byteSize(*maxSize) : 0;
    const std::filesystem::path output = outputArgument(arguments, "OUT.zip");
    refuseOverwritingInputs(output, {input});
    const auto source = openSource(input, documentPassword(arguments));

    std::vector<engine::SplitPart> parts;
    std::vector<int> oversized;
    if (bookmarks) {
        parts = engine::partsAtBookmarks(*source, level.value_or(1));
    } else if (maxSize) {
        auto sized = engine::partsNoLargerThan(*source, maxBytes);
        parts = std::move(sized.parts);
        oversized = std::move(sized.oversizedPages);
    } else {
        // --every and --at give the pages that start a part; the tests expect --at 8,4 on ten
        // pages to give parts 1-3, 4-7 and 8-10. An empty list leaves one part over every page.
        const auto points = every ? engine::splitPointsEvery(source->pageCount(), *every)
                                  : ranges ? ranges->distinctPages(source->pageCount()) : std::vector<int>{};
        parts = engine::numberedParts(source->name(), engine::splitRanges(source->pageCount(), points));
    }

    engine::SplitOptions options;
    options.progress = terminalProgress("Splitting");
    bridge::writeFileAtomically(output, [&](const bridge::ByteWriter& write) {
        engine::writePartsArchive(*source, parts, sinkTo(write), options);
    });
    nlohmann::ordered_json documents = nlohmann::ordered_json::array();
    for (const auto& part : parts) {
        documents.push_back({{"name", part.name + ".pdf"}, {"start", part.pages.start}, {"end", part.pages.end}});
    }
    nlohmann::ordered_json printed{{"output", output.string()}, {"documents", documents}};
    if (maxSize) {
        printed["oversizedPages"] = oversized;
        for (int page : oversized) {
            // A size given as bare digits, such as "100", gets " bytes" added to the message;
            // "10MB" is echoed as written.
            const bool bare = std::isdigit(static_cast<unsigned char>(maxSize->back()));
            std::cerr << "Page " << page << " alone is larger than " << *maxSize << (bare ? " bytes" : "")
                      << "; it is a document of its own.\n";
        }
    }
    std::cout << printed.dump() << "\n";
    return 0;
}

}  // namespace vellora::cli
