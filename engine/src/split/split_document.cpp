/*
 * Splits a source PDF into parts by page range and hands each written part, in range order, to a
 * sink. splitRanges turns split points into ranges. splitPageRanges writes the parts, in parallel
 * when there is more than one range. writePartsArchive stores the parts in a zip under their
 * names. writeRange builds each part as a new document from its pages and the structure that leads
 * to them. A single range is written as the whole source, unchanged.
 */
#include "vellora/engine/split/split_document.hpp"

#include <cmath>
#include <set>

#include "split/range_writing.hpp"
#include "core/ordered_work.hpp"
#include "core/page_copy.hpp"
#include "structure/document_structure.hpp"
#include "vellora/engine/archive/stream_zipper.hpp"
#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

namespace {

void throwIfSplitCancelled(const CancelToken& cancel) {
    if (cancel.cancelled()) throw EngineError("Split operation was cancelled");
}

}  // namespace

std::vector<std::uint8_t> writeRange(QPDF& source, const PageRange& range) {
    QPDF part;
    startEmptyDocument(part);
    std::vector<int> pages;
    // Ranges are one-based and inclusive: {3,5} copies pages 3, 4 and 5.
    for (int number = range.start; number <= range.end; ++number) pages.push_back(number);
    appendPages(part, source, pages);
    keepDocumentStructure(part, source, pages);
    return writeCopiedPdf(part);
}

std::vector<std::uint8_t> writeWhole(SourcePdf& source) { return writeCopiedPdf(source.qpdf()); }

std::vector<PageRange> splitRanges(int pageCount, const std::vector<int>& splitPoints) {
    // Page 1 always starts a part. The set drops points at or below 1, points past the last page
    // and repeats. For 10 pages and points {4, 4, 12, 8}, the starts are {1,4,8}, giving ranges
    // 1–3, 4–7 and 8–10.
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

std::vector<SplitPart> numberedParts(const std::string& fileName, const std::vector<PageRange>& ranges) {
    const std::string base = splitBaseName(fileName);
    std::vector<SplitPart> parts;
    // Numbers the parts from 1 in range order: "report.pdf" gives report_1, report_2 and so on.
    for (const auto& range : ranges) parts.push_back({range, base + "_" + std::to_string(parts.size() + 1)});
    return parts;
}

void splitDocument(SourcePdf& source, const std::vector<int>& splitPoints, const SplitPartSink& onPart,
                   const SplitOptions& options) {
    splitPageRanges(source, splitRanges(source.pageCount(), splitPoints), onPart, options);
}

void splitPageRanges(SourcePdf& source, const std::vector<PageRange>& ranges, const SplitPartSink& onPart,
                     const SplitOptions& options) {
    try {
        if (ranges.size() == 1) {
            throwIfSplitCancelled(options.cancel);
            onPart(writeWhole(source));
            if (options.progress) options.progress(100);
            return;
        }
        // Parts are written on every core. A document is read by one thread at a time, so each
        // thread but the first reads its own opening of the source.
        const int count = static_cast<int>(ranges.size());
        const unsigned threads = workerThreads(options.threads, count);
        // Slot 0 stays null because worker 0 reads the source itself. Every other slot is filled
        // by its own worker on that worker's first item.
        std::vector<std::shared_ptr<SourcePdf>> openings(threads);
        OrderedWork<std::vector<std::uint8_t>> parts(
            threads, count, static_cast<int>(threads), [&](unsigned worker, int item, const CancelToken& stop) {
                throwIfSplitCancelled(stop);
                throwIfSplitCancelled(options.cancel);
                if (worker > 0 && !openings[worker]) openings[worker] = source.reopen();
                return writeRange(worker == 0 ? source.qpdf() : openings[worker]->qpdf(), ranges[item]);
            });
        // Parts are taken in range order, so onPart sees them in order whatever order they were
        // written in. Progress is the share delivered: 3 of 4 gives 75.
        for (int item = 0; item < count; ++item) {
            throwIfSplitCancelled(options.cancel);
            onPart(parts.take(item));
            if (options.progress) options.progress(static_cast<int>(std::lround((item + 1) * 100.0 / count)));
        }
    } catch (...) {
        rethrowWithPrefix("Failed to split document");
    }
}

std::vector<std::vector<std::uint8_t>> splitDocument(SourcePdf& source, const std::vector<int>& splitPoints) {
    std::vector<std::vector<std::uint8_t>> parts;
    // Collects every part in memory, in range order.
    splitDocument(source, splitPoints, [&parts](std::vector<std::uint8_t> part) { parts.push_back(std::move(part)); });
    return parts;
}

std::string splitBaseName(const std::string& fileName) {
    std::string base = fileName;
    // Removes the first ".pdf" anywhere in the name, matching case: "a.pdf.bak" gives "a.bak",
    // while "A.PDF" is kept as it is.
    if (const auto at = base.find(".pdf"); at != std::string::npos) base.erase(at, 4);
    return base;
}

std::string splitArchiveName(const std::string& fileName) { return splitBaseName(fileName) + "_split.zip"; }

void writeSplitArchive(SourcePdf& source, const std::vector<int>& splitPoints, const ByteSink& sink,
                       const SplitOptions& options) {
    writePartsArchive(source, numberedParts(source.name(), splitRanges(source.pageCount(), splitPoints)), sink, options);
}

void writePartsArchive(SourcePdf& source, const std::vector<SplitPart>& parts, const ByteSink& sink,
                       const SplitOptions& options) {
    std::vector<PageRange> ranges;
    for (const auto& part : parts) ranges.push_back(part.pages);
    // Parts are stored in the zip without compression.
    StreamZipper zip(sink, ZipMethod::Store);
    std::size_t next = 0;
    splitPageRanges(
        source, ranges, [&](std::vector<std::uint8_t> part) { zip.addFile(parts[next++].name + ".pdf", part); }, options);
    zip.finish();
}

}  // namespace vellora::engine
