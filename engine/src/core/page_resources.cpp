#include "core/page_resources.hpp"

#include <set>

namespace vellora::engine {

QPDFObjectHandle ownResources(QPDFPageObjectHelper& page, const char* category) {
    auto pageObject = page.getObjectHandle();
    // Copied here rather than by QPDF's copy of shared attributes: that one copies whatever the
    // page has, and fails ("stream objects cannot be cloned") on a stream in the place of the
    // dictionary, which no reader takes for resources.
    auto resources = page.getAttribute("/Resources", false);
    if (!resources.isDictionary()) {
        resources = QPDFObjectHandle::newDictionary();
        pageObject.replaceKey("/Resources", resources);
    } else if (resources.isIndirect() || !pageObject.hasKey("/Resources")) {
        resources = resources.shallowCopy();
        pageObject.replaceKey("/Resources", resources);
    }
    auto entries = resources.getKey(category);
    if (!entries.isDictionary()) {
        resources.replaceKey(category, QPDFObjectHandle::newDictionary());
    } else if (entries.isIndirect()) {
        resources.replaceKey(category, entries.shallowCopy());
    }
    return resources;
}

void moveInheritedResourcesToPages(QPDF& qpdf, std::vector<QPDFPageObjectHelper>& pages) {
    for (auto& page : pages) {
        auto pageObject = page.getObjectHandle();
        if (pageObject.hasKey("/Resources")) continue;
        auto inherited = page.getAttribute("/Resources", false);
        if (inherited.isNull()) continue;
        // Shared by reference, so that a page making them its own copies them first.
        if (!inherited.isIndirect()) inherited = qpdf.makeIndirectObject(inherited);
        pageObject.replaceKey("/Resources", inherited);
    }
    std::set<QPDFObjGen> seen;  // a damaged tree may loop
    for (auto& page : pages) {
        for (auto node = page.getObjectHandle().getKey("/Parent");
             node.isDictionary() && node.isIndirect() && seen.insert(node.getObjGen()).second;
             node = node.getKey("/Parent")) {
            node.removeKey("/Resources");
        }
    }
}

}  // namespace vellora::engine
