/*
 * Helpers for effect areas that share no state: one moves an area from one page size to another,
 * one makes a fresh id, and one checks that an area lies on its page with a usable size and
 * radius.
 */
#include <chrono>
#include <random>

#include "vellora/engine/pipeline/rect_effect_service.hpp"

namespace vellora::engine {

EffectArea adjustAreaCoordinates(const EffectArea& area, double sourceWidth, double sourceHeight, double targetWidth,
                                 double targetHeight) {
    EffectArea moved = area;
    // An area whose centre lies in the right half keeps its distance from the right edge, and
    // likewise for the lower half and the bottom edge. For example, with a source width of 600, a
    // target width of 800, x 500 and width 50, the gap to the right edge is 50, so the new x is
    // 800 - 50 - 50 = 700.
    if (area.x + area.width / 2 >= sourceWidth / 2) {
        moved.x = targetWidth - (sourceWidth - (area.x + area.width)) - area.width;
    }
    if (area.y + area.height / 2 >= sourceHeight / 2) {
        moved.y = targetHeight - (sourceHeight - (area.y + area.height)) - area.height;
    }
    return moved;
}

std::string generateBlurId() {
    static constexpr char kAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    // Each thread seeds its own generator once, so concurrent callers never share generator state.
    thread_local std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, 35);
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    std::string id = "blur-" + std::to_string(milliseconds) + "-";
    // The id is "blur-", then milliseconds since the epoch, then "-" and nine characters drawn
    // from the 36-character alphabet.
    for (int i = 0; i < 9; ++i) id += kAlphabet[pick(generator)];
    return id;
}

// The area must lie wholly within the page and have a positive width, height and radius, so a
// radius of 0 fails.
bool validateBlurArea(const EffectArea& area, double pageWidth, double pageHeight) {
    return area.x >= 0 && area.y >= 0 && area.x + area.width <= pageWidth && area.y + area.height <= pageHeight &&
           area.width > 0 && area.height > 0 && area.radius > 0;
}

}  // namespace vellora::engine
