/*
 * Decides whether a destination still leads to a page of a result built from some pages. The
 * constructor removes /Dests entries and name-tree entries whose target page was left out, and
 * records the names that survive. reach and reachOf then answer Page, Gone or Nowhere for a
 * destination or for an item carrying /Dest or an /A action, checking against those surviving
 * names and the kept page set. Callers build one instance after the catalogue is in place and
 * share it across pruning passes.
 */
#include <algorithm>
#include <vector>

#include "structure/structure_parts.hpp"

namespace vellora::engine::structure {

namespace {

// Name trees may be deep or, in damaged files, loop; both are bounded.
constexpr int kMaxTreeDepth = 64;

using NameEntries = std::vector<std::pair<QPDFObjectHandle, QPDFObjectHandle>>;

// Collects key and value pairs from every leaf. Keys that are not strings are skipped, and the
// seen set and depth limit stop loops and runaway depth.
void collectNameTree(QPDFObjectHandle node, NameEntries& entries, std::set<QPDFObjGen>& seen, int depth) {
    if (!node.isDictionary() || depth > kMaxTreeDepth) return;
    if (node.isIndirect() && !seen.insert(node.getObjGen()).second) return;
    auto names = node.getKey("/Names");
    if (names.isArray()) {
        for (int index = 0; index + 1 < names.getArrayNItems(); index += 2) {
            auto key = names.getArrayItem(index);
            if (key.isString()) entries.emplace_back(key, names.getArrayItem(index + 1));
        }
    }
    auto kids = node.getKey("/Kids");
    if (kids.isArray()) {
        for (auto kid : kids.aitems()) collectNameTree(kid, entries, seen, depth + 1);
    }
}

// The entries as one leaf, in the order of their keys' bytes as the tree requires.
QPDFObjectHandle flatNameTree(NameEntries entries) {
    // Stable, so entries sharing a key keep their order from the tree.
    std::stable_sort(entries.begin(), entries.end(),
                     [](auto a, auto b) { return a.first.getStringValue() < b.first.getStringValue(); });
    auto names = QPDFObjectHandle::newArray();
    for (auto& [key, value] : entries) {
        names.appendItem(key);
        names.appendItem(value);
    }
    return QPDFObjectHandle::newDictionary({{"/Names", names}});
}

}  // namespace

// Empty /Dests entries are removed in place. A name-tree entry that is dropped is handled by
// rewriting the tree, below.
NamedDestinations::NamedDestinations(QPDF& result, const PageSet& pages) : pages_(pages) {
    auto root = result.getRoot();
    auto dests = root.getKey("/Dests");
    if (dests.isDictionary()) {
        for (const auto& key : dests.getKeys()) {
            if (reach(dests.getKey(key)) == Reach::Gone) {
                dests.removeKey(key);
            } else {
                names_.insert(key.substr(1));
            }
        }
    }
    auto namesDictionary = root.getKey("/Names");
    auto tree = namesDictionary.isDictionary() ? namesDictionary.getKey("/Dests") : QPDFObjectHandle::newNull();
    if (!tree.isDictionary()) return;
    NameEntries entries;
    std::set<QPDFObjGen> seen;
    collectNameTree(tree, entries, seen, 0);
    NameEntries kept;
    for (auto& entry : entries) {
        if (reach(entry.second) == Reach::Gone) continue;
        strings_.insert(entry.first.getStringValue());
        kept.push_back(entry);
    }
    // Rewritten only when something went, so that a tree nobody touched stays as it was.
    if (kept.size() != entries.size()) namesDictionary.replaceKey("/Dests", result.makeIndirectObject(flatNameTree(kept)));
}

// Examples: [pageRef /Fit] with a page that was kept gives Page, and one whose page was left out
// gives Gone. [3 /Fit] gives Page, and [] gives Gone. A name or string gives Page only if a
// surviving entry carries it. Any other value, null included, gives Nowhere.
Reach NamedDestinations::reach(QPDFObjectHandle destination) const {
    if (destination.isDictionary()) destination = destination.getKey("/D");
    if (destination.isArray()) {
        if (destination.getArrayNItems() == 0) return Reach::Gone;
        auto page = destination.getArrayItem(0);
        // A page number leads into another file (a remote destination).
        if (page.isInteger()) return Reach::Page;
        return page.isDictionary() && pages_.contains(page.getObjGen()) ? Reach::Page : Reach::Gone;
    }
    if (destination.isName()) return names_.contains(destination.getName().substr(1)) ? Reach::Page : Reach::Gone;
    if (destination.isString()) {
        const auto name = destination.getStringValue();
        // A string may name an entry of either the name tree or the /Dests dictionary.
        return strings_.contains(name) || names_.contains(name) ? Reach::Page : Reach::Gone;
    }
    return Reach::Nowhere;
}

// /Dest takes precedence over /A. Actions other than GoTo, such as URI, give Nowhere, so items
// carrying them are kept.
Reach NamedDestinations::reachOf(QPDFObjectHandle item) const {
    if (!item.isDictionary()) return Reach::Nowhere;
    if (item.hasKey("/Dest")) return reach(item.getKey("/Dest"));
    auto action = item.getKey("/A");
    if (!action.isDictionary()) return Reach::Nowhere;
    auto type = action.getKey("/S");
    if (!type.isName() || type.getName() != "/GoTo") return Reach::Nowhere;
    const auto reached = reach(action.getKey("/D"));
    // A GoTo action without a destination leads nowhere it could.
    return reached == Reach::Nowhere ? Reach::Gone : reached;
}

}  // namespace vellora::engine::structure
