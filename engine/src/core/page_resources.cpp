#include "core/page_resources.hpp"

namespace vellora::engine {

QPDFObjectHandle ownResources(QPDFPageObjectHelper& page, const char* category) {
    auto pageObject = page.getObjectHandle();
    auto resources = page.getAttribute("/Resources", true);
    if (!resources.isDictionary()) {
        resources = QPDFObjectHandle::newDictionary();
        pageObject.replaceKey("/Resources", resources);
    } else if (resources.isIndirect()) {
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
