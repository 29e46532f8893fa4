/*
 * Turns a page's text items into text blocks. Each item is split into runs of whitespace and other
 * characters, and each run gets an equal share of the item's width per character, measured in
 * fractions of the viewport. BlockBuilder then joins consecutive non-space fragments that share a
 * line and nearly touch. A space, a line end, a change of line or a wide gap closes the block, and
 * each closed block gets its normalised text.
 */
#include "vellora/engine/compare/text_blocks.hpp"

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_set>

#include "compare/utf8_text.hpp"

namespace vellora::engine {

namespace {

// NaN and both infinities become 0, because std::clamp cannot order NaN.
double clampUnit(double value) { return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0; }

// A zero denominator, such as an empty viewport, yields 0 instead of an infinity or NaN.
double ratio(double value, double denominator) { return denominator == 0 ? 0 : value / denominator; }

// A piece of one item: a run of whitespace (empty text) or of other characters.
struct Fragment {
    std::string text;
    BoundingBox bbox;
    double spaceWidth = 0;
    bool isSpace = false;
    bool lineBreak = false;
};

void appendFragments(const TextItem& item, double viewportWidth, double viewportHeight, std::vector<Fragment>& out) {
    if (item.text.empty()) return;
    const auto offsets = utf8::characterOffsets(item.text);
    // The item text is non-empty here, so this is at least 1 and the divisions below stay finite.
    const double length = static_cast<double>(offsets.size() - 1);
    const double rw = ratio(std::abs(item.width), viewportWidth);
    const double rh = ratio(std::abs(item.height), viewportHeight);
    const double rx = ratio(item.left, viewportWidth);
    const double ry = ratio(item.top, viewportHeight);
    const double averageCharWidth = std::max(rw / std::max(1.0, length), 0.0);
    // The item's own space width is scaled by the viewport width, with a floor of 1. If it is
    // missing, zero or non-finite, it falls back to 1.25 average character widths: an item 0.1
    // wide with 8 characters gives 0.015625.
    double spaceWidth = item.spaceWidth ? *item.spaceWidth / std::max(1.0, viewportWidth) : 0;
    if (!std::isfinite(spaceWidth) || spaceWidth == 0) spaceWidth = 1.25 * averageCharWidth;

    const auto runs = utf8::runs(item.text, offsets);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const auto& run = runs[i];
        Fragment fragment;
        fragment.isSpace = run.whitespace;
        if (!run.whitespace) fragment.text = utf8::substring(item.text, offsets, run.start, run.end);
        // A run's box covers its character share of the item box: characters 2 to 4 of a
        // 10-character item 0.2 wide start at rx + 0.04 and are 0.06 wide.
        fragment.bbox = clampBoundingBox({rx + rw * static_cast<double>(run.start) / length, ry,
                                          rw * static_cast<double>(run.end - run.start) / length, rh});
        fragment.spaceWidth = spaceWidth;
        // Only the item's last run carries the item's line end.
        fragment.lineBreak = i + 1 == runs.size() && item.endsLine;
        out.push_back(std::move(fragment));
    }
}

std::size_t characterCount(const std::string& text) { return utf8::characterOffsets(text).size() - 1; }

bool onSameLine(const BoundingBox& a, const BoundingBox& b) {
    const double centreA = a.y + a.height / 2;
    const double centreB = b.y + b.height / 2;
    // Boxes share a line when their vertical centres differ by less than 0.6 of the taller height,
    // so heights 0.02 and 0.03 allow a difference under 0.018.
    return std::abs(centreA - centreB) < 0.6 * std::max(a.height, b.height);
}

// Walks the fragments, gathering those that touch on one line into blocks.
class BlockBuilder {
public:
    explicit BlockBuilder(int pageNumber) : pageNumber_(pageNumber) {}

    // A whitespace fragment closes the block, so words with a space between them never join.
    // Otherwise the fragment starts a block, or extends the current one when it is on the same
    // line and the gap is narrow.
    void add(const Fragment& fragment) {
        if (fragment.isSpace) {
            close();
        } else if (!current_) {
            start(fragment);
        } else if (!onSameLine(current_->bbox, fragment.bbox) || gapTooWide(fragment)) {
            close();
            start(fragment);
        } else {
            current_->text += fragment.text;
            current_->bbox = combineBoundingBoxes(current_->bbox, fragment.bbox);
            // Averaging each new width with the running value weights recent fragments most.
            spaceWidth_ = (spaceWidth_ + fragment.spaceWidth) / 2;
        }
        // This is checked after adding, so the fragment that ends a line stays in the block it
        // closes.
        if (fragment.lineBreak) close();
    }

    std::vector<TextBlock> finish() {
        // Flushes the block still open after the last fragment before moving all blocks out.
        close();
        return std::move(blocks_);
    }

private:
    bool gapTooWide(const Fragment& fragment) const {
        const double gap = fragment.bbox.x - (current_->bbox.x + current_->bbox.width);
        // The unit is the smaller of the block's running space width and the fragment's, and it
        // uses the fragment's alone when the block has none. If both are zero, it becomes the
        // block's average character width.
        double unit = std::max(0.0, std::min(spaceWidth_ != 0 ? spaceWidth_ : fragment.spaceWidth, fragment.spaceWidth));
        if (unit == 0) unit = current_->bbox.width / std::max<double>(1, characterCount(current_->text));
        // A gap over 0.7 units splits the block, so with a unit of 0.01 a gap of 0.008 splits.
        // Overlapping fragments give a negative gap and always join.
        return gap > 0.7 * unit;
    }

    void start(const Fragment& fragment) {
        current_ = TextBlock{fragment.text, {}, fragment.bbox, pageNumber_};
        spaceWidth_ = fragment.spaceWidth;
    }

    void close() {
        if (!current_) return;
        current_->normalizedText = normalizeText(current_->text);
        blocks_.push_back(std::move(*current_));
        current_.reset();
    }

    int pageNumber_;
    std::optional<TextBlock> current_;
    double spaceWidth_ = 0;
    std::vector<TextBlock> blocks_;
};

}  // namespace

// Collapses each whitespace run to one space, drops leading and trailing whitespace, and
// lowercases: "  Foo\tBAR " becomes "foo bar".
std::string normalizeText(const std::string& text) {
    std::string collapsed;
    collapsed.reserve(text.size());
    const auto offsets = utf8::characterOffsets(text);
    bool pendingSpace = false;
    for (const auto& run : utf8::runs(text, offsets)) {
        if (run.whitespace) {
            pendingSpace = !collapsed.empty();
            continue;
        }
        if (pendingSpace) collapsed += ' ';
        pendingSpace = false;
        collapsed.append(text, offsets[run.start], offsets[run.end] - offsets[run.start]);
    }
    // Pure ASCII is lowercased byte by byte. Other text goes through GLib's Unicode-aware
    // g_utf8_strdown, and the collapsed text is returned unchanged if that returns null.
    const bool ascii = std::all_of(collapsed.begin(), collapsed.end(), [](char c) { return (c & 0x80) == 0; });
    if (ascii) {
        for (char& c : collapsed) c = static_cast<char>(g_ascii_tolower(c));
        return collapsed;
    }
    std::unique_ptr<gchar, decltype(&g_free)> lower(g_utf8_strdown(collapsed.c_str(), -1), &g_free);
    return lower ? std::string(lower.get()) : collapsed;
}

BoundingBox clampBoundingBox(const BoundingBox& box) {
    return {clampUnit(box.x), clampUnit(box.y), clampUnit(box.width), clampUnit(box.height)};
}

BoundingBox combineBoundingBoxes(const BoundingBox& a, const BoundingBox& b) {
    const double left = std::min(a.x, b.x);
    const double top = std::min(a.y, b.y);
    const double right = std::max(a.x + a.width, b.x + b.width);
    const double bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

std::vector<TextBlock> extractTextBlocks(const std::vector<TextItem>& items, double viewportWidth,
                                         double viewportHeight, int pageNumber) {
    std::vector<Fragment> fragments;
    for (const auto& item : items) appendFragments(item, viewportWidth, viewportHeight, fragments);
    BlockBuilder builder(pageNumber);
    for (const auto& fragment : fragments) builder.add(fragment);
    return builder.finish();
}

// Returns the share of distinct space-separated words the two texts have in common: {a,b,c}
// against {b,c,d} shares 2 of 4 distinct words, giving 0.5. Two empty texts count as identical,
// and one empty text gives 0. The word views point into the argument strings.
double wordSetSimilarity(const std::string& normalizedA, const std::string& normalizedB) {
    const auto words = [](const std::string& text) {
        std::unordered_set<std::string_view> set;
        std::string_view rest(text);
        while (!rest.empty()) {
            const auto space = rest.find(' ');
            const auto word = rest.substr(0, space);
            if (!word.empty()) set.insert(word);
            if (space == std::string_view::npos) break;
            rest.remove_prefix(space + 1);
        }
        return set;
    };
    const auto a = words(normalizedA);
    const auto b = words(normalizedB);
    if (a.empty() && b.empty()) return 1;
    std::size_t shared = 0;
    for (const auto& word : a) shared += b.count(word);
    return static_cast<double>(shared) / static_cast<double>(a.size() + b.size() - shared);
}

}  // namespace vellora::engine
