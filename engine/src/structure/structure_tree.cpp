/*
 * Removes from the result's structure tree the content of pages that are not kept. StructurePruner
 * walks down from /StructTreeRoot, with prune and keepKid calling each other. Each kid is a
 * marked-content id, an /MCR or /OBJR reference judged by its page, or a child element pruned in
 * turn. An element left with no kids loses /K and is dropped by its parent. seen_ and the depth
 * bound end the walk on loops and very deep trees.
 */
#include <vector>

#include "structure/structure_parts.hpp"

namespace vellora::engine::structure {

namespace {

// Structure trees may be deep or, in damaged files, loop; both are bounded.
constexpr int kMaxStructureDepth = 256;

bool hasType(QPDFObjectHandle dictionary, const char* type) {
    auto value = dictionary.getKey("/Type");
    return value.isName() && value.getName() == type;
}

class StructurePruner {
public:
    explicit StructurePruner(const PageSet& pages) : pages_(pages) {}

    // Prunes the kids of `element`; whether it still holds anything (an element that never
    // held anything stays).
    bool prune(QPDFObjectHandle element, int depth) {
        if (depth > kMaxStructureDepth) return false;
        // An element reached a second time reports nothing kept, so it stays only under the parent
        // that reached it first.
        if (element.isIndirect() && !seen_.insert(element.getObjGen()).second) return false;
        auto kids = element.getKey("/K");
        if (kids.isNull()) return true;
        const bool single = !kids.isArray();
        // /K holds either a single kid or an array, so the single kid is wrapped and one loop
        // serves both.
        auto list = single ? QPDFObjectHandle::newArray({kids}) : kids;
        auto page = element.getKey("/Pg");
        auto kept = QPDFObjectHandle::newArray();
        for (auto kid : list.aitems()) {
            if (keepKid(kid, page, depth)) kept.appendItem(kid);
        }
        // If nothing was dropped, /K is left exactly as it was.
        if (kept.getArrayNItems() == list.getArrayNItems()) return true;
        if (kept.getArrayNItems() == 0) {
            element.removeKey("/K");
            return false;
        }
        element.replaceKey("/K", kept.getArrayNItems() == 1 && single ? kept.getArrayItem(0) : kept);
        return true;
    }

private:
    bool onPage(QPDFObjectHandle page) const { return page.isDictionary() && pages_.contains(page.getObjGen()); }

    bool keepKid(QPDFObjectHandle kid, QPDFObjectHandle elementPage, int depth) {
        // Marked content of the element's page.
        if (kid.isInteger()) return onPage(elementPage);
        if (!kid.isDictionary()) return false;
        if (hasType(kid, "/MCR") || hasType(kid, "/OBJR")) {
            // A reference's own /Pg takes precedence over the element's.
            return onPage(kid.hasKey("/Pg") ? kid.getKey("/Pg") : elementPage);
        }
        // Anything else is a child element, kept if it still holds something after its own
        // pruning.
        return prune(kid, depth + 1);
    }

    const PageSet& pages_;
    std::set<QPDFObjGen> seen_;
};

}  // namespace

void pruneStructureTree(QPDF& result, const PageSet& pages) {
    auto tree = result.getRoot().getKey("/StructTreeRoot");
    if (!tree.isDictionary()) return;
    StructurePruner(pages).prune(tree, 0);
}

}  // namespace vellora::engine::structure
