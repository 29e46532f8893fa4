/*
 * Finds printed page numbers by rendering each page's bottom strip and reading it with a digit
 * recogniser. scan hands pages to OrderedWork threads; each worker keeps its own Scanner, built on
 * its first page. Results are taken back in page order, parsed into numbers and reported through
 * callbacks. suggestReordering then proposes a page order when the confident numbers form a
 * consecutive run out of order, and scanReport packs pages, suggestion and status into ordered
 * JSON.
 */
#include "vellora/engine/reorder/page_number_detection.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <set>
#include <thread>

#include "core/ordered_work.hpp"
#include "reorder/digit_recogniser.hpp"
#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

namespace {

// Longest digit run taken as a number (anything longer is no page number).
constexpr std::size_t kMaxDigits = 18;

// At most 18 digits always fit in a long long. Empty or longer runs give no number.
std::optional<long long> numberOf(std::string_view digits) {
    if (digits.empty() || digits.size() > kMaxDigits) return std::nullopt;
    long long number = 0;
    for (char digit : digits) number = number * 10 + (digit - '0');
    return number;
}

// ASCII digits only, independent of locale.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// What one scanning thread holds: its own rasteriser document and recogniser, made when it
// takes its first page and released when the scan ends.
struct Scanner {
    std::shared_ptr<PdfProxy> proxy;
    std::unique_ptr<DigitRecogniser> recogniser;
};

// A page's reading, or none when the page could not be rendered or read. Failing to set up
// the scanner is no page failure: it ends the whole scan.
std::optional<DigitRecogniser::Reading> readPage(Scanner& scanner, const std::vector<std::uint8_t>& pdf, int pageIndex,
                                                  const CancelToken& stop) {
    // Set-up happens outside the try, so its failure ends the whole scan instead of counting as
    // one unreadable page.
    if (!scanner.proxy) scanner.proxy = PdfProxy::open(pdf);
    if (!scanner.recogniser) scanner.recogniser = std::make_unique<DigitRecogniser>();
    try {
        const Raster strip = PageNumberDetectionService::renderBottomOfPage(*scanner.proxy, pageIndex + 1, stop);
        return scanner.recogniser->read(strip);
    } catch (const std::exception& error) {
        // Cancellation must stop the scan; every other failure only leaves this page without a
        // reading.
        if (isCancellation(error)) throw;
        return std::nullopt;
    }
}

std::vector<PageNumberResult> scan(const std::vector<std::uint8_t>& pdf, const PageNumberScanOptions& options) {
    options.cancel.throwIfCancelled();
    auto first = PdfProxy::open(pdf);
    const int pageCount = first->pageCount();
    // Zero threads means one per core, at least 1. The count is then capped at the page count, but
    // stays at least 1 even for an empty document.
    const unsigned cores = options.threads ? options.threads : std::max(1u, std::thread::hardware_concurrency());
    const unsigned threads = std::min<unsigned>(cores, std::max(1, pageCount));
    std::vector<Scanner> scanners(threads);  // outlives the work, which joins its threads first
    // Worker 0 reuses the document already opened to count pages.
    scanners[0].proxy = std::move(first);
    OrderedWork<std::optional<DigitRecogniser::Reading>> work(
        threads, pageCount, static_cast<int>(threads) * 2,
        [&](unsigned worker, int pageIndex, const CancelToken& stop) {
            return readPage(scanners[worker], pdf, pageIndex, stop);
        });

    std::vector<PageNumberResult> results;
    for (int pageIndex = 0; pageIndex < pageCount; ++pageIndex) {
        // Cancellation is checked before each wait and again after it, so a cancelled scan reports
        // no further page.
        options.cancel.throwIfCancelled();
        if (options.onProgress) options.onProgress(pageIndex + 1, pageCount);
        const auto reading = work.take(pageIndex);
        options.cancel.throwIfCancelled();
        PageNumberResult result{.pageIndex = pageIndex};
        if (reading) {
            result.text = reading->text;
            result.confidence = reading->confidence;
            // Only a page with a reading gets text, confidence and a parsed number; other pages
            // keep their defaults.
            result.detectedNumber = PageNumberDetectionService::parsePageNumber(reading->text);
        }
        if (options.onPage) options.onPage(pageIndex, result.text, result.confidence);
        results.push_back(std::move(result));
    }
    return results;
}

}  // namespace

Raster PageNumberDetectionService::renderBottomOfPage(PdfProxy& proxy, int pageNumber, const CancelToken& cancel) {
    const PixelRect view = viewportPixels(proxy.viewportSize(pageNumber), kStripScale);
    // The strip is the bottom tenth of the rendered page, rounded down: a height of 1584 gives 158
    // rows, starting at row 1426.
    const int stripHeight = static_cast<int>(std::floor(0.1 * view.height));
    return proxy.renderRegion(pageNumber, kStripScale, {0, view.height - stripHeight, view.width, stripHeight}, cancel);
}

// White space is removed first, so "1 2" reads as 12. Otherwise the first digit run is taken: "p.
// 12 of 40" becomes "p.12of40", giving 12. Text without digits, or with a run over 18 digits,
// gives no number.
std::optional<long long> PageNumberDetectionService::parsePageNumber(std::string_view text) {
    std::string joined;
    for (char c : text) {
        if (!std::isspace(static_cast<unsigned char>(c))) joined += c;
    }
    if (!joined.empty() && std::all_of(joined.begin(), joined.end(), isDigit)) return numberOf(joined);
    const auto start = std::find_if(joined.begin(), joined.end(), isDigit);
    const auto end = std::find_if_not(start, joined.end(), isDigit);
    return numberOf(std::string_view(joined).substr(start - joined.begin(), end - start));
}

std::vector<PageNumberResult> PageNumberDetectionService::detectPageNumbers(const std::vector<std::uint8_t>& pdf,
                                                                            const PageNumberScanOptions& options) const {
    try {
        return scan(pdf, options);
    } catch (...) {
        // Any failure leaves with this prefix added to its message.
        rethrowWithPrefix("Failed to detect page numbers");
    }
}

// True when each number is exactly one more than the one before; an empty or one-item list counts
// as consecutive.
bool PageNumberDetectionService::areConsecutive(const std::vector<long long>& numbers) {
    for (std::size_t index = 1; index < numbers.size(); ++index) {
        if (numbers[index] != numbers[index - 1] + 1) return false;
    }
    return true;
}

// Only pages with a number and a confidence above kMinimumConfidence count, and at least two are
// needed. If they are already consecutive in scan order, or not consecutive once sorted (gaps or
// duplicates), there is no suggestion. Example: numbers 2, 1, 3 on pages 1, 2, 3 give [2, 1, 3].
// Pages left out follow in their scan order; all entries are 1-based.
std::optional<std::vector<int>> PageNumberDetectionService::suggestReordering(const std::vector<PageNumberResult>& results) {
    std::vector<PageNumberResult> candidates;
    for (const auto& result : results) {
        if (result.detectedNumber && result.confidence > kMinimumConfidence) candidates.push_back(result);
    }
    if (candidates.size() < 2) return std::nullopt;
    const auto numbersOf = [](const std::vector<PageNumberResult>& list) {
        std::vector<long long> numbers;
        for (const auto& result : list) numbers.push_back(*result.detectedNumber);
        return numbers;
    };
    if (areConsecutive(numbersOf(candidates))) return std::nullopt;
    // A stable sort keeps equal numbers in scan order; such duplicates then fail the second
    // consecutive check.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return *a.detectedNumber < *b.detectedNumber; });
    if (!areConsecutive(numbersOf(candidates))) return std::nullopt;

    std::vector<int> order;
    std::set<int> sorted;
    for (const auto& candidate : candidates) {
        order.push_back(candidate.pageIndex + 1);
        sorted.insert(candidate.pageIndex);
    }
    for (const auto& result : results) {
        if (!sorted.count(result.pageIndex)) order.push_back(result.pageIndex + 1);
    }
    return order;
}

std::string PageNumberDetectionService::scanStatus(const std::vector<PageNumberResult>& results,
                                                   const std::optional<std::vector<int>>& suggestion) {
    if (suggestion) return "✓ Pages reordered successfully!";
    // Counts every page with a parsed number, whatever its confidence.
    const auto numbered = std::count_if(results.begin(), results.end(), [](const auto& r) { return r.detectedNumber.has_value(); });
    if (numbered < 2) return "No page numbers detected. Try a different document.";
    return "Pages are already in correct order!";
}

nlohmann::ordered_json PageNumberDetectionService::scanReport(const std::vector<PageNumberResult>& results) {
    auto pages = nlohmann::ordered_json::array();
    for (const auto& result : results) {
        // Confidence is rounded to a whole number; a missing number or a missing suggestion
        // becomes JSON null.
        pages.push_back({{"page", result.pageIndex + 1},
                         {"number", result.detectedNumber ? nlohmann::ordered_json(*result.detectedNumber) : nullptr},
                         {"confidence", std::lround(result.confidence)},
                         {"text", result.text}});
    }
    const auto suggestion = suggestReordering(results);
    return {{"pages", pages},
            {"suggestion", suggestion ? nlohmann::ordered_json(*suggestion) : nullptr},
            {"status", scanStatus(results, suggestion)}};
}

}  // namespace vellora::engine
