/*
 * Replaces a document's page tree with a flat one whose single /Pages node lists the given page
 * objects in order. Before a page is reparented, takeInheritedAttributes copies onto it any of the
 * four inheritable keys it lacks, taken from the nearest ancestor on its old /Parent chain. A
 * catalogue is created if the trailer lacks one, and QPDF's page cache is refreshed last so that
 * later page lookups see the new tree.
 */
#include "core/page_tree_repair.hpp"

#include <set>

#include <qpdf/QPDFObjectHandle.hh>

#include "core/structure_limits.hpp"
#include "core/unreadable_pdf.hpp"
#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

namespace {

constexpr const char* kInheritedKeys[] = {"/MediaBox", "/CropBox", "/Resources", "/Rotate"};

// The page is about to lose its parents: what it took from them goes onto the page itself.
void takeInheritedAttributes(QPDFObjectHandle page) {
    for (const char* key : kInheritedKeys) {
        if (page.hasKey(key)) continue;
        std::set<QPDFObjGen> seen;
        auto node = page.getKey("/Parent");
        // The walk ends at a non-dictionary, after kMaxPageTreeDepth steps, or at an indirect node
        // already seen, so a looping chain still ends.
        for (int depth = 0; node.isDictionary() && depth < kMaxPageTreeDepth; ++depth) {
            if (node.isIndirect() && !seen.insert(node.getObjGen()).second) break;
            if (node.hasKey(key)) {
                auto value = node.getKey(key);
                // A direct value is copied so that the page owns it; an indirect one is shared by
                // reference.
                page.replaceKey(key, value.isIndirect() ? value : value.shallowCopy());
                break;
            }
            node = node.getKey("/Parent");
        }
    }
}

QPDFObjectHandle catalogueOf(QPDF& qpdf) {
    auto trailer = qpdf.getTrailer();
    auto root = trailer.getKey("/Root");
    if (root.isDictionary()) return root;
    root = qpdf.makeIndirectObject(QPDFObjectHandle::newDictionary({{"/Type", QPDFObjectHandle::newName("/Catalog")}}));
    trailer.replaceKey("/Root", root);
    return root;
}

}  // namespace

void rebuildPageTree(QPDF& qpdf, const std::vector<QPDFObjGen>& pages) {
    auto tree = qpdf.makeIndirectObject(QPDFObjectHandle::newDictionary({{"/Type", QPDFObjectHandle::newName("/Pages")}}));
    auto kids = QPDFObjectHandle::newArray();
    for (const auto& reference : pages) {
        auto page = qpdf.getObject(reference);
        if (!page.isDictionary()) throw EngineError(kDamagedReason);
        takeInheritedAttributes(page);
        // /Type is set unconditionally, so an object found as a page but not typed as one becomes
        // a proper page.
        page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
        page.replaceKey("/Parent", tree);
        kids.appendItem(page);
    }
    tree.replaceKey("/Kids", kids);
    tree.replaceKey("/Count", QPDFObjectHandle::newInteger(static_cast<long long>(pages.size())));
    catalogueOf(qpdf).replaceKey("/Pages", tree);
    // Without this refresh, QPDF's cached page list would still reflect the replaced tree.
    qpdf.updateAllPagesCache();
}

}  // namespace vellora::engine
