#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vellora/engine/core/cancel.hpp"
#include "vellora/engine/pipeline/effect_area.hpp"
#include "vellora/engine/core/pdf_proxy.hpp"
#include "vellora/engine/redaction/hidden_data.hpp"

// The area tools' pipeline: each area is rendered on its own at a high scale,
// processed by its effect and put back as an image over exactly its place.
// Pages without areas are never rendered or touched.
namespace vellora::engine {

inline constexpr double kDefaultEffectScale = 6;  // saving: 432 dpi
inline constexpr double kPreviewEffectScale = 2;  // live preview: 144 dpi

struct ProcessPageOptions {
    double scale = kDefaultEffectScale;
    CancelToken cancel{};
};

// A transparent PNG of the whole page as displayed (rotation applied) at the
// scale, showing only the processed areas.
struct OverlayImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> png;
};

// The preview of one page (1-based) with the areas whose `page` is that page.
// Cancelled before the page or any area: "Processing cancelled".
OverlayImage processPage(PdfProxy& proxy, int pageNumber, const std::vector<EffectArea>& areas,
                         const ProcessPageOptions& options = {});

struct ProcessPdfOptions {
    bool applyToAllPages = false;  // every area on every page, moved to the nearest edges
    double scale = kDefaultEffectScale;
    Progress progress{};
    CancelToken cancel{};
    std::optional<std::string> author{};
    std::optional<std::string> producer{};
    // Hide Content: before an area's image is burnt in, what lies under it is taken out of the
    // page (text, paths, image pixels, annotations), so that only the image tells of it. A page
    // that cannot be redacted with certainty becomes one image of itself with the areas painted
    // out, and `pageFlattened` hears its number (1-based).
    bool redact = false;
    std::function<void(int pageNumber)> pageFlattened{};
    // Hide Content's download: what the document carries beyond its pages goes too (see
    // removeHiddenData), with the mentions of `searchedTerms` in fields, outline and notes;
    // `hiddenDataRemoved` hears what went.
    bool removeHiddenData = false;
    std::vector<redaction::SearchTerm> searchedTerms{};
    std::function<void(const redaction::HiddenDataRemoved&)> hiddenDataRemoved{};
};

// The document with every area burnt in as a lossless image drawn over it.
// No areas (and no hidden data to remove): the input bytes, unchanged. Only the pages with areas (all pages
// with `applyToAllPages`) change: by an added image and the content that draws
// it, and with `redact` by the removal of what lies under the areas; without it
// the content under an area stays in the file, covered.
// Cancelled before a page: "Blurred operation cancelled". Input the engine
// cannot load fails "Failed to load PDF: <reason>".
std::vector<std::uint8_t> processPDF(const std::vector<std::uint8_t>& pdfBytes, const std::vector<EffectArea>& areas,
                                     const ProcessPdfOptions& options = {});

// The names the area tools call it by.
inline std::vector<std::uint8_t> blurAreasSelective(const std::vector<std::uint8_t>& pdfBytes,
                                                    const std::vector<EffectArea>& areas,
                                                    const ProcessPdfOptions& options = {}) {
    return processPDF(pdfBytes, areas, options);
}
inline std::vector<std::uint8_t> blurAreas(const std::vector<std::uint8_t>& pdfBytes,
                                           const std::vector<EffectArea>& areas, const ProcessPdfOptions& options = {}) {
    return processPDF(pdfBytes, areas, options);
}

// The area moved from a page of the source size to one of the target size,
// keeping its distances to the nearest left/right and bottom/top edges.
EffectArea adjustAreaCoordinates(const EffectArea& area, double sourceWidth, double sourceHeight, double targetWidth,
                                 double targetHeight);

// "blur-<milliseconds since 1970>-<nine characters of 0-9 and a-z>".
std::string generateBlurId();

// False when the area leaves the page, has no size, or has no positive radius.
bool validateBlurArea(const EffectArea& area, double pageWidth, double pageHeight);

}  // namespace vellora::engine
