#include <vector>

#include "structure/structure_parts.hpp"

namespace vellora::engine::structure {

namespace {

// Field trees may be deep or, in damaged files, loop; both are bounded.
constexpr int kMaxFieldDepth = 64;

bool isWidget(QPDFObjectHandle node) {
    auto subtype = node.getKey("/Subtype");
    return subtype.isName() && subtype.getName() == "/Widget";
}

class FieldPruner {
public:
    explicit FieldPruner(QPDF& result) {
        for (auto page : result.getAllPages()) {
            auto annotations = page.getKey("/Annots");
            if (!annotations.isArray()) continue;
            for (auto annotation : annotations.aitems()) {
                if (annotation.isIndirect()) onPages_.insert(annotation.getObjGen());
            }
        }
    }

    // Whether the field (or widget) `node` stays; its kids that do not are taken out.
    bool keep(QPDFObjectHandle node, int depth) {
        const bool stays = decide(node, depth);
        if (stays && node.isIndirect()) kept_.insert(node.getObjGen());
        return stays;
    }

    bool kept(QPDFObjectHandle node) const { return node.isIndirect() && kept_.contains(node.getObjGen()); }

private:
    bool decide(QPDFObjectHandle node, int depth) {
        if (!node.isDictionary() || depth > kMaxFieldDepth) return false;
        if (node.isIndirect() && !seen_.insert(node.getObjGen()).second) return false;
        if (node.isIndirect() && onPages_.contains(node.getObjGen())) {
            keepKids(node, depth);
            return true;
        }
        auto kids = node.getKey("/Kids");
        if (kids.isArray()) return keepKids(node, depth);
        // A field that never had a widget is not tied to a page.
        return !isWidget(node);
    }

    // Keeps the kids that stay; whether any did.
    bool keepKids(QPDFObjectHandle node, int depth) {
        auto kids = node.getKey("/Kids");
        if (!kids.isArray()) return false;
        auto kept = QPDFObjectHandle::newArray();
        for (auto kid : kids.aitems()) {
            if (keep(kid, depth + 1)) kept.appendItem(kid);
        }
        if (kept.getArrayNItems() != kids.getArrayNItems()) node.replaceKey("/Kids", kept);
        return kept.getArrayNItems() > 0;
    }

    std::set<QPDFObjGen> onPages_;
    std::set<QPDFObjGen> kept_;
    std::set<QPDFObjGen> seen_;
};

}  // namespace

void pruneFormFields(QPDF& result) {
    auto form = result.getRoot().getKey("/AcroForm");
    if (!form.isDictionary()) return;
    auto fields = form.getKey("/Fields");
    if (!fields.isArray()) return;
    FieldPruner pruner(result);
    auto kept = QPDFObjectHandle::newArray();
    for (auto field : fields.aitems()) {
        if (pruner.keep(field, 0)) kept.appendItem(field);
    }
    // A form left without fields (and not drawn by XFA) would only make readers offer to fill it.
    if (kept.getArrayNItems() == 0 && !form.hasKey("/XFA")) {
        result.getRoot().removeKey("/AcroForm");
        return;
    }
    form.replaceKey("/Fields", kept);
    // The calculation order names fields; those that went are no longer computed.
    auto order = form.getKey("/CO");
    if (order.isArray()) {
        auto keptOrder = QPDFObjectHandle::newArray();
        for (auto field : order.aitems()) {
            if (pruner.kept(field)) keptOrder.appendItem(field);
        }
        form.replaceKey("/CO", keptOrder);
    }
}

}  // namespace vellora::engine::structure
