#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vellora/engine/core/byte_sink.hpp"
#include "vellora/engine/core/cancel.hpp"

// Pages as pictures: each page drawn at a resolution and encoded as PNG or JPEG, one file per
// page, into a ZIP archive.
namespace vellora::engine {

enum class ExportFormat { Png, Jpeg };

struct ExportImagesOptions {
    ExportFormat format = ExportFormat::Png;
    int dpi = 150;                 // 72 to 600
    int quality = 90;              // JPEG only, 1 to 100
    std::vector<int> pages;        // 1-based, in archive order; empty: every page
    std::string baseName = "document";
    Progress progress;             // 0, then after every page
    CancelToken cancel;
    unsigned threads = 0;          // drawing threads; 0: one per core
};

// "<base>_page_001.png": the page number has at least three digits.
std::string exportedImageName(const std::string& baseName, int page, ExportFormat format);

// Draws the pages as displayed (rotation applied) on white, each page `width x dpi / 72` by
// `height x dpi / 72` pixels, on one rasteriser document per thread, and writes them to `sink`
// as a ZIP archive in page order. Fails "Failed to export images: <reason>", the reason
// "Invalid resolution: <dpi>. Use 72 to 600 dpi", "Invalid quality: <q>. Use 1 to 100" or
// "Invalid page number: <n>. Document has <count> pages."; cancelled "Operation cancelled".
void exportPagesAsImages(const std::vector<std::uint8_t>& pdfBytes, const ExportImagesOptions& options, const ByteSink& sink);

}  // namespace vellora::engine
