#include <vector>

#include "structure/structure_parts.hpp"

namespace vellora::engine::structure {

namespace {

// Outlines may be deep or, in damaged files, loop; both are bounded.
constexpr int kMaxOutlineDepth = 256;

struct Entry {
    QPDFObjectHandle item;
    std::vector<Entry> children;
    bool open = false;
};

class OutlinePruner {
public:
    explicit OutlinePruner(const NamedDestinations& destinations) : destinations_(destinations) {}

    // The entries from `first` on that stay, each with the children that stay; an entry that
    // leads to a page left out gives its place to its children.
    std::vector<Entry> keptEntries(QPDFObjectHandle first, int depth) {
        std::vector<Entry> kept;
        if (depth > kMaxOutlineDepth) return kept;
        for (auto item = first; item.isDictionary(); item = item.getKey("/Next")) {
            if (item.isIndirect() && !seen_.insert(item.getObjGen()).second) break;
            auto children = keptEntries(item.getKey("/First"), depth + 1);
            if (destinations_.reachOf(item) == Reach::Gone) {
                for (auto& child : children) kept.push_back(std::move(child));
                continue;
            }
            auto count = item.getKey("/Count");
            kept.push_back({item, std::move(children), count.isInteger() && count.getIntValue() > 0});
        }
        return kept;
    }

private:
    const NamedDestinations& destinations_;
    std::set<QPDFObjGen> seen_;
};

// Links `entries` as the children of `parent` and answers how many of them (with the
// descendants of open ones) show when `parent` is open.
long long link(QPDFObjectHandle parent, std::vector<Entry>& entries) {
    for (const char* key : {"/First", "/Last", "/Count"}) parent.removeKey(key);
    if (entries.empty()) return 0;
    parent.replaceKey("/First", entries.front().item);
    parent.replaceKey("/Last", entries.back().item);
    long long shown = 0;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        auto& entry = entries[index];
        entry.item.replaceKey("/Parent", parent);
        entry.item.removeKey("/Prev");
        entry.item.removeKey("/Next");
        if (index > 0) entry.item.replaceKey("/Prev", entries[index - 1].item);
        if (index + 1 < entries.size()) entry.item.replaceKey("/Next", entries[index + 1].item);
        const long long below = link(entry.item, entry.children);
        if (!entry.children.empty()) entry.item.replaceKey("/Count", QPDFObjectHandle::newInteger(entry.open ? below : -below));
        shown += 1 + (entry.open ? below : 0);
    }
    return shown;
}

}  // namespace

void pruneOutline(QPDF& result, const NamedDestinations& destinations) {
    auto root = result.getRoot();
    auto outlines = root.getKey("/Outlines");
    if (!outlines.isDictionary()) return;
    auto entries = OutlinePruner(destinations).keptEntries(outlines.getKey("/First"), 0);
    if (entries.empty()) {
        root.removeKey("/Outlines");
        return;
    }
    outlines.replaceKey("/Count", QPDFObjectHandle::newInteger(link(outlines, entries)));
}

}  // namespace vellora::engine::structure
