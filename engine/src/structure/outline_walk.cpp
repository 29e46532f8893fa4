#include <set>
#include <vector>

#include "structure/structure_parts.hpp"

namespace vellora::engine::structure {

namespace {

// Far more entries than any real outline has; a damaged one that seems endless stops here.
constexpr int kMaxEntries = 100000;

}  // namespace

void forEachOutlineEntry(QPDFObjectHandle outlines, const std::function<void(QPDFObjectHandle)>& visit) {
    if (!outlines.isDictionary()) return;
    std::vector<QPDFObjectHandle> pending{outlines.getKey("/First")};
    std::set<QPDFObjGen> seen;
    for (int walked = 0; !pending.empty() && walked < kMaxEntries; ++walked) {
        auto item = pending.back();
        pending.pop_back();
        if (!item.isDictionary() || (item.isIndirect() && !seen.insert(item.getObjGen()).second)) continue;
        visit(item);
        pending.push_back(item.getKey("/Next"));
        pending.push_back(item.getKey("/First"));
    }
}

}  // namespace vellora::engine::structure
