/*
 * Removes chosen annotations from a page's /Annots, along with the form fields their widgets
 * belong to. Every entry point goes through removeMatching. It first collects the matching
 * indirect annotations and the pop-ups whose /Parent is among them. It then rebuilds /Annots
 * without those and without matching direct entries. Finally it prunes the document's /AcroForm
 * /Fields tree using the set of removed object ids.
 */
#include "annotation_redaction.hpp"

#include <functional>
#include <set>

namespace vellora::engine::redaction {

namespace {

// A /Rect that is not a rectangle gives a default PageBox. Otherwise the corners are ordered so
// that llx <= urx and lly <= ury, whichever way round the array lists them.
PageBox rectOf(QPDFObjectHandle annotation) {
    auto rect = annotation.getKey("/Rect");
    if (!rect.isRectangle()) return {};
    const auto r = rect.getArrayAsRectangle();
    return {std::min(r.llx, r.urx), std::min(r.lly, r.ury), std::max(r.llx, r.urx), std::max(r.lly, r.ury)};
}

// Removes the widgets from the field tree; a field left without widgets or kids goes as well.
// Returns whether `kids` became empty.
bool pruneFields(QPDFObjectHandle kids, const std::set<QPDFObjGen>& removed) {
    if (!kids.isArray()) return false;
    // Walks backwards so that erasing an item does not shift the items still to be visited. A
    // field whose /Kids become empty is erased as well, so an emptied branch is removed up to the
    // first level that still has kids.
    for (int i = kids.getArrayNItems() - 1; i >= 0; --i) {
        auto field = kids.getArrayItem(i);
        bool gone = field.isIndirect() && removed.count(field.getObjGen());
        if (!gone && field.isDictionary() && field.hasKey("/Kids")) gone = pruneFields(field.getKey("/Kids"), removed);
        if (gone) kids.eraseItem(i);
    }
    return kids.getArrayNItems() == 0;
}

int removeMatching(QPDF& qpdf, QPDFPageObjectHelper& page, const std::function<bool(QPDFObjectHandle)>& matches) {
    auto annots = page.getObjectHandle().getKey("/Annots");
    if (!annots.isArray()) return 0;
    std::set<QPDFObjGen> removed;
    for (auto& annotation : annots.aitems()) {
        // Only indirect annotations go into the set, because fields and pop-ups can refer to them
        // only by object id.
        if (annotation.isDictionary() && matches(annotation) && annotation.isIndirect()) removed.insert(annotation.getObjGen());
    }
    // Pop-ups of removed annotations carry their text.
    for (auto& annotation : annots.aitems()) {
        auto parent = annotation.isDictionary() ? annotation.getKey("/Parent") : QPDFObjectHandle::newNull();
        if (annotation.isIndirect() && parent.isIndirect() && removed.count(parent.getObjGen()) &&
            annotation.getKey("/Subtype").isNameAndEquals("/Popup")) {
            removed.insert(annotation.getObjGen());
        }
    }
    // matches is called a second time for direct annotations, so it must give the same answer on
    // every call for the same annotation.
    int count = 0;
    auto kept = QPDFObjectHandle::newArray();
    for (auto& annotation : annots.aitems()) {
        const bool direct = annotation.isDictionary() && !annotation.isIndirect() && matches(annotation);
        if (direct || (annotation.isIndirect() && removed.count(annotation.getObjGen()))) {
            ++count;
        } else {
            kept.appendItem(annotation);
        }
    }
    // When nothing was removed, neither the page nor the form is touched.
    if (count == 0) return 0;
    // A new array replaces the key, so the old /Annots array object itself is not altered.
    page.getObjectHandle().replaceKey("/Annots", kept);
    auto acroForm = qpdf.getRoot().getKey("/AcroForm");
    if (acroForm.isDictionary()) pruneFields(acroForm.getKey("/Fields"), removed);
    return count;
}

}  // namespace

int removeAnnotationsWhere(QPDF& qpdf, QPDFPageObjectHelper& page, const std::function<bool(QPDFObjectHandle)>& matches) {
    return removeMatching(qpdf, page, matches);
}

int removeAnnotations(QPDF& qpdf, QPDFPageObjectHelper& page, const std::vector<PageBox>& areas) {
    return removeMatching(qpdf, page, [&areas](QPDFObjectHandle annotation) { return meetsAny(rectOf(annotation), areas); });
}

int removeAllAnnotations(QPDF& qpdf, QPDFPageObjectHelper& page) {
    return removeMatching(qpdf, page, [](QPDFObjectHandle) { return true; });
}

}  // namespace vellora::engine::redaction
