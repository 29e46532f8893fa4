#include "core/page_resources.hpp"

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

}  // namespace vellora::engine
