#include "vellora/engine/split/split_document.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/page_copy.hpp"
#include "vellora/engine/archive/stream_zipper.hpp"
#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

namespace {

void throwIfSplitCancelled(const CancelToken& cancel) {
    if (cancel.cancelled()) throw EngineError("Split operation was cancelled");
}

std::vector<std::uint8_t> writeRange(QPDF& source, const PageRange& range) {
    QPDF part;
    part.emptyPDF();
    appendPages(part, source, range.start, range.end);
    return writeCopiedPdf(part);
}

}  // namespace

std::vector<PageRange> splitRanges(int pageCount, const std::vector<int>& splitPoints) {
    std::set<int> starts{1};
    for (int point : splitPoints) {
        if (point > 1 && point <= pageCount) starts.insert(point);
    }
    std::vector<PageRange> ranges;
    for (auto it = starts.begin(); it != starts.end(); ++it) {
        const auto next = std::next(it);
        ranges.push_back({*it, next == starts.end() ? pageCount : *next - 1});
    }
    return ranges;
}

void splitDocument(SourcePdf& source, const std::vector<int>& splitPoints, const SplitPartSink& onPart,
                   const SplitOptions& options) {
    try {
        const auto ranges = splitRanges(source.pageCount(), splitPoints);
        const auto count = static_cast<double>(ranges.size());
        for (std::size_t index = 0; index < ranges.size(); ++index) {
            throwIfSplitCancelled(options.cancel);
            onPart(ranges.size() == 1 ? writeCopiedPdf(source.qpdf()) : writeRange(source.qpdf(), ranges[index]));
            if (options.progress) options.progress(static_cast<int>(std::lround((index + 1) * 100 / count)));
        }
    } catch (...) {
        rethrowWithPrefix("Failed to split document");
    }
}

std::vector<std::vector<std::uint8_t>> splitDocument(SourcePdf& source, const std::vector<int>& splitPoints) {
    std::vector<std::vector<std::uint8_t>> parts;
    splitDocument(source, splitPoints, [&parts](std::vector<std::uint8_t> part) { parts.push_back(std::move(part)); });
    return parts;
}

std::string splitBaseName(const std::string& fileName) {
    std::string base = fileName;
    if (const auto at = base.find(".pdf"); at != std::string::npos) base.erase(at, 4);
    return base;
}

std::string splitArchiveName(const std::string& fileName) { return splitBaseName(fileName) + "_split.zip"; }

void writeSplitArchive(SourcePdf& source, const std::vector<int>& splitPoints, const ByteSink& sink,
                       const SplitOptions& options) {
    const std::string base = splitBaseName(source.name());
    StreamZipper zip(sink);
    int number = 0;
    splitDocument(
        source, splitPoints,
        [&](std::vector<std::uint8_t> part) { zip.addFile(base + "_" + std::to_string(++number) + ".pdf", part); },
        options);
    zip.finish();
}

}  // namespace vellora::engine
