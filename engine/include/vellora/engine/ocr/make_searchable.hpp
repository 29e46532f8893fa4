#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vellora/engine/core/cancel.hpp"
#include "vellora/engine/core/pdf_proxy.hpp"

// Make Searchable: scanned pages get an invisible text layer of the words recognised on them,
// and pages shown turned by a quarter or half turn are set to read upright.
namespace vellora::engine {

// Pages are read at this resolution, or at their largest image's when finer, up to the maximum.
inline constexpr int kOcrResolution = 300;
inline constexpr int kMaxOcrResolution = 400;

// A page's extractable text must cover at least this share of its ink for the page to count as
// having text: less, and the page is a scan (a page number or stamp added to a scan is text
// covering little of its ink).
inline constexpr double kTextShareOfInk = 0.05;

// Below this confidence of the orientation detection a page is left as it is turned. Measured on
// scanned pages of prose: 26 to 37 whichever way they were turned; a page of a line or two gives
// no reading at all (0).
inline constexpr double kOrientationConfidence = 3;

struct OcrOptions {
    std::string languages = "eng";  // installed languages joined by '+': "eng+deu"
    bool rotatePages = true;        // turn pages shown sideways or upside down upright
    bool force = false;             // read also pages that already have text
    unsigned threads = 0;           // pages read at once, each by a recogniser of its own; 0: one per core
    CancelToken cancel;
    Progress progress;  // 0 at the start, then after every page
};

// A page set to another rotation: its number (1-based) and its /Rotate now.
struct PageTurn {
    int page = 0;
    int rotation = 0;
};

struct OcrReport {
    std::vector<int> recognised;  // pages given a text layer (1-based)
    std::vector<int> skipped;     // pages that have text, left exactly as they are
    std::vector<PageTurn> turned;
};

struct OcrResult {
    std::vector<std::uint8_t> pdf;
    OcrReport report;
};

// Every scanned page (or every page when forced) rendered at kOcrResolution (or its largest
// image's resolution, at most kMaxOcrResolution), turned upright when the orientation detection
// is sure enough (rotatePages), levelled where the skew detection measures a tilt of at least
// 0.1 degrees, and recognised; its words are added as invisible text, each over the word as seen,
// in a content stream and font of their own, so that the page looks exactly as before. Pages read
// on several cores and are added in order; the recognisers start when the first page needs one.
// A document in which no page changes comes back byte for byte.
// Fails "Operation cancelled" when cancelled (checked between pages), "Language not installed:
// <name>" for a language whose data is missing, and otherwise "Make Searchable failed: <reason>".
OcrResult makeSearchable(const std::vector<std::uint8_t>& pdf, const OcrOptions& options = {});

// For each page in order, whether it has text (true) or is a scan (false), as makeSearchable
// decides. Fails as makeSearchable.
std::vector<bool> pagesWithText(const std::vector<std::uint8_t>& pdf, CancelToken cancel = {}, unsigned threads = 0);

// The recognisers run at once on pages of these sizes read at `dpi`: `wanted` (one per core when
// 0), no more than there are pages, and cut down so that the recognisers and their pages'
// pictures fit a fixed memory budget, so that memory does not grow with the page count or the
// cores. At least one.
unsigned ocrReaderThreads(unsigned wanted, const std::vector<ViewportSize>& pages, int dpi);

struct OrientOptions {
    bool detectOnly = false;  // report, change nothing
    unsigned threads = 0;
    CancelToken cancel;
    Progress progress;
};

struct PageOrientation {
    int page = 0;          // 1-based
    int uprightTurn = 0;   // the clockwise turn that makes it read upright: 0, 90, 180 or 270
    double confidence = 0;
    bool turned = false;   // whether its rotation changes (a turn and confidence enough)
    int rotation = 0;      // its /Rotate afterwards (as before when not turned or detecting only)
};

struct OrientResult {
    std::vector<std::uint8_t> pdf;  // the input itself when detecting only or nothing turns
    std::vector<PageOrientation> pages;
};

// The orientation of every page, text or scan, and unless detecting only the pages turned so
// that they read upright. Fails as makeSearchable, with "Orientation failed: <reason>".
OrientResult orientPages(const std::vector<std::uint8_t>& pdf, const OrientOptions& options = {});

// The installed recognition languages ("eng", "deu", ...), sorted.
std::vector<std::string> ocrLanguages();

}  // namespace vellora::engine
