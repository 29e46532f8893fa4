/*
 * Crops every page to the same bounds, then flattens the result, reporting every failure under the
 * "Failed to flatten PDF" prefix.
 */
#include "vellora/engine/crop/flatten_cropped.hpp"

#include <string_view>

#include "crop/copy_cropped.hpp"
#include "vellora/engine/core/document.hpp"
#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

namespace {

constexpr std::string_view kPrefix = "Failed to flatten PDF";

}  // namespace

std::vector<std::uint8_t> flattenCroppedPDF(const std::vector<std::uint8_t>& pdfBytes,
                                            const FlattenCroppedOptions& options) {
    try {
        // Checked before loading, so a cancelled call parses nothing.
        if (options.cancel.cancelled()) throwCancelled();
        // Cropping first makes the region the page's visible box, which is what flattening draws.
        CropOptions crop;
        crop.cancel = options.cancel;
        // Fail, not LeaveUncropped: bounds that leave a page no area stop the flatten.
        const auto cropped = copyCropped(*Document::load(pdfBytes), sameMarginsForEveryPage(options.cropBounds),
                                         InvalidMargins::Fail, crop);
        FlattenOptions flatten;
        flatten.scale = options.scale;
        flatten.progress = options.progress;
        flatten.cancel = options.cancel;
        return flattenPDF(cropped, flatten);
    } catch (const EngineError& error) {
        // Any cancellation, whether from the crop or from the flatten, is reported as "Flattening
        // cancelled".
        if (isCancellation(error)) throw EngineError("Flattening cancelled");
        // An error that already carries the prefix passes through unchanged, so the prefix is
        // never doubled.
        if (std::string_view(error.what()).starts_with(kPrefix)) throw;
        throw EngineError(std::string(kPrefix) + ": " + error.what());
    } catch (...) {
        rethrowWithPrefix(std::string(kPrefix));
    }
}

}  // namespace vellora::engine
