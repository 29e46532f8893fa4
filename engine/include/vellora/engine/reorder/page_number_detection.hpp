#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "vellora/engine/core/cancel.hpp"
#include "vellora/engine/core/pdf_proxy.hpp"
#include "vellora/engine/core/raster.hpp"

// Reading the printed page number at the bottom of every page with Tesseract, and the page
// order those numbers suggest.
namespace vellora::engine {

// What was read on one page.
struct PageNumberResult {
    int pageIndex = 0;                         // 0-based, in the document's own order
    std::optional<long long> detectedNumber;  // none when no number was read
    double confidence = 0;                     // the recogniser's mean confidence, 0 to 100; 0 for a failed page
    std::string text;                          // what the recogniser read, as it came

    bool operator==(const PageNumberResult&) const = default;
};

struct PageNumberScanOptions {
    CancelToken cancel;
    // (current, total) before each page, current counting from 1.
    std::function<void(int current, int total)> onProgress;
    // (page index, recognised text, confidence) after each page; ("", 0) for a failed page.
    std::function<void(int pageIndex, const std::string& text, double confidence)> onPage;
    // Recognisers working at once; 0: one per core. Either way the callbacks come strictly in
    // page order, from the calling thread.
    unsigned threads = 0;
};

class PageNumberDetectionService {
public:
    // Pixels per point of the strips that are read.
    static constexpr double kStripScale = 2.0;
    // A number counts towards an order only when read with a confidence above this.
    static constexpr double kMinimumConfidence = 60.0;

    // The bottom tenth of the page as displayed (rotation applied) at 2 pixels per point: the
    // page's view is W x H pixels, the strip W x floor(H / 10) pixels from the bottom edge.
    // Only the strip is drawn; its pixels are those of the whole page's render.
    static Raster renderBottomOfPage(PdfProxy& proxy, int pageNumber, const CancelToken& cancel = {});

    // White space removed, all digits: that number; otherwise the first run of digits, or none.
    // "3 10" reads 310. A run too long for a number is none.
    static std::optional<long long> parsePageNumber(std::string_view text);

    // One result per page, in page order. A page that cannot be rendered or read counts as
    // unread (confidence 0) and the scan goes on. The recognisers are released in every case.
    // Fails "Failed to detect page numbers: <reason>" when the scan cannot run at all (the PDF
    // cannot be opened, the recogniser cannot be created); cancelled "Operation cancelled".
    std::vector<PageNumberResult> detectPageNumbers(const std::vector<std::uint8_t>& pdf,
                                                    const PageNumberScanOptions& options = {}) const;

    // A complete order (1-based page numbers) putting the pages whose numbers were read with
    // confidence above 60 first, sorted by those numbers, the others after them in their own
    // order; none when fewer than two were read, when they already stand in order, or when the
    // sorted numbers have a gap or a repeat.
    static std::optional<std::vector<int>> suggestReordering(const std::vector<PageNumberResult>& results);

    // Whether each number is its predecessor plus 1.
    static bool areConsecutive(const std::vector<long long>& numbers);

    // The outcome as the reorder screen words it: "✓ Pages reordered successfully!" with a
    // suggestion, else "No page numbers detected. Try a different document." when fewer than two
    // pages carry a number (of any confidence), else "Pages are already in correct order!".
    static std::string scanStatus(const std::vector<PageNumberResult>& results,
                                  const std::optional<std::vector<int>>& suggestion);

    // `{"pages": [{"page", "number", "confidence", "text"}, ...], "suggestion", "status"}`, pages
    // 1-based, an unread number and no suggestion as null.
    static nlohmann::ordered_json scanReport(const std::vector<PageNumberResult>& results);
};

}  // namespace vellora::engine
