#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Making a document smaller: losslessly (same objects, stored more tightly) or, at the
// "Smaller" and custom levels, also by downsampling and re-encoding the images it draws.
namespace vellora::engine {

struct CompressOptions {
    bool lossless = true;  // false: images are also downsampled and re-encoded
    int dpi = 150;         // images drawn at a higher resolution are downsampled to this one
    int quality = 80;      // JPEG quality of re-encoded photos, 1..100
};

// What happened to the images the document draws.
struct CompressedImages {
    int downsampled = 0;  // stored again at the target resolution
    int kept = 0;         // left as they were (not above the resolution, unreadable, or they would grow)
};

struct CompressResult {
    std::vector<std::uint8_t> bytes;  // the document to save: the input itself when nothing shrank
    std::size_t before = 0;
    std::size_t after = 0;
    bool alreadySmallest = false;  // "Already as small as it can be made": bytes are the input's
    CompressedImages images;
};

// The compressed document; never larger than the input. Text, vector drawing, links, bookmarks,
// forms and metadata come out as they went in. Fails with "Failed to compress PDF: <reason>";
// an out-of-range dpi or quality with "Invalid resolution" / "Invalid quality" messages.
CompressResult compressPDF(std::span<const std::uint8_t> input, const CompressOptions& options = {});

// The user's message for an unchanged result.
inline constexpr const char* kAlreadySmallest = "Already as small as it can be made";

}  // namespace vellora::engine
