#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "vellora/engine/core/byte_sink.hpp"
#include "vellora/engine/core/cancel.hpp"
#include "vellora/engine/core/source_pdf.hpp"

// Splitting one document into consecutive parts. A split point is the 1-based number of a page
// that starts a new part; page 1 always starts the first.
namespace vellora::engine {

struct PageRange {
    int start = 1;  // 1-based, inclusive
    int end = 1;

    bool operator==(const PageRange&) const = default;
};

// [1, p1 - 1], [p1, p2 - 1], ..., [pk, pageCount] from the distinct points 1 < p <= pageCount
// (others are ignored); with none, [1, pageCount].
std::vector<PageRange> splitRanges(int pageCount, const std::vector<int>& splitPoints);

// One part of a split: its pages and the name of its file, without ".pdf".
struct SplitPart {
    PageRange pages;
    std::string name;

    bool operator==(const SplitPart&) const = default;
};

// The ranges as parts named "{base}_1", "{base}_2", ..., the base being splitBaseName(fileName).
std::vector<SplitPart> numberedParts(const std::string& fileName, const std::vector<PageRange>& ranges);

struct SplitOptions {
    CancelToken cancel;
    Progress progress;  // after every part
    unsigned threads = 0;  // parts written at once; 0: one per core
};

// Receives each part, in order, as soon as it is written.
using SplitPartSink = std::function<void(std::vector<std::uint8_t> part)>;

// One PDF per range, its pages copied as objects (content, resources, annotations). Without
// split points the one part is the whole document written unchanged. The source is only
// read. Fails "Failed to split document: <reason>"; cancelled "Split operation was cancelled".
void splitDocument(SourcePdf& source, const std::vector<int>& splitPoints, const SplitPartSink& onPart,
                   const SplitOptions& options = {});
std::vector<std::vector<std::uint8_t>> splitDocument(SourcePdf& source, const std::vector<int>& splitPoints);
// The same for consecutive ranges that cover the document (one range of every page: the
// document written unchanged).
void splitPageRanges(SourcePdf& source, const std::vector<PageRange>& ranges, const SplitPartSink& onPart,
                     const SplitOptions& options = {});

// The name the parts are named after: the file name with the first ".pdf" (lower case,
// wherever it stands) removed. "Report.pdf" gives "Report", "Scan.PDF" stays "Scan.PDF".
std::string splitBaseName(const std::string& fileName);
// "{base}_split.zip".
std::string splitArchiveName(const std::string& fileName);

// The parts as a ZIP archive, "{base}_1.pdf", "{base}_2.pdf", ..., written to the sink part by
// part, so memory holds a few parts at a time (one per core).
void writeSplitArchive(SourcePdf& source, const std::vector<int>& splitPoints, const ByteSink& sink,
                       const SplitOptions& options = {});
// The same for parts of any name ("{name}.pdf"), as the split modes plan them.
void writePartsArchive(SourcePdf& source, const std::vector<SplitPart>& parts, const ByteSink& sink,
                       const SplitOptions& options = {});

}  // namespace vellora::engine
