/*
 * Joins the structure of several documents whose pages were appended to one result, input after
 * input. StructureMerger needs add called once per input in page order, then finish called once.
 * Each add copies an input's catalogue into the result and installs the first input's catalogue
 * and information. It renames that input's destination names and top-level field names that clash
 * with ones earlier inputs claimed, wraps its outline in a new titled entry, and gathers its
 * fields and form resources. finish writes the joined outline, destinations, form and page labels
 * onto the result's catalogue.
 */
#include <map>
#include <vector>

#include "structure/document_structure.hpp"
#include "structure/structure_parts.hpp"

namespace vellora::engine {

namespace {

using Handle = QPDFObjectHandle;
using Renames = std::map<std::string, std::string>;

// Bounds the walk along an input's top-level outline siblings in addOutlineEntry.
constexpr int kMaxWalk = 100000;

// `wanted`, or the first of "wanted-2", "wanted-3", ... that is not taken yet; taken afterwards.
std::string claim(const std::string& wanted, std::set<std::string>& taken) {
    std::string name = wanted;
    // For example, with "a" and "a-2" already taken, wanting "a" tries "a-2" and then settles on
    // "a-3". An untaken name is also recorded, so later inputs see it as taken.
    for (int suffix = 2; taken.contains(name); ++suffix) name = wanted + "-" + std::to_string(suffix);
    taken.insert(name);
    return name;
}

class StructureMerger {
public:
    explicit StructureMerger(QPDF& result) : result_(result) {}

    // firstPage is the 0-based index of this input's first page among the result's pages.
    // pageCount must be at least 1, because inputPages.front() is taken below.
    void add(const MergedInput& input, int firstPage, int pageCount) {
        // The copy lives in the result, so the renames and reparenting done below change result
        // objects and leave the source untouched.
        auto copy = structure::copyCatalogueAndInformation(result_, *input.source);
        auto catalogue = copy.getKey("/Catalogue");
        if (first_) installFirst(copy);
        first_ = false;
        const auto pages = result_.getAllPages();
        // Example: with a 3-page input then a 2-page input, the second call takes result pages 3
        // and 4.
        std::vector<Handle> inputPages(pages.begin() + firstPage, pages.begin() + firstPage + pageCount);
        renameDestinations(catalogue, inputPages);
        addOutlineEntry(catalogue, input.title, inputPages.front());
        addFields(catalogue.getKey("/AcroForm"));
        std::vector<int> numbers;
        // Every page of the source is listed, numbered 1..pageCount, so keepPageLabels gives each
        // merged page the label it had in its own input.
        for (int page = 1; page <= pageCount; ++page) numbers.push_back(page);
        labelled_.push_back({input.source, numbers});
    }

    void finish() {
        auto root = result_.getRoot();
        if (!outline_.empty()) {
            // The new root's children are the per-input entries. Any /Outlines installed earlier
            // is replaced here.
            auto outlines = result_.makeIndirectObject(Handle::parse("<< /Type /Outlines >>"));
            long long shown = 0;
            for (std::size_t index = 0; index < outline_.size(); ++index) {
                auto entry = outline_[index];
                entry.replaceKey("/Parent", outlines);
                if (index > 0) entry.replaceKey("/Prev", outline_[index - 1]);
                if (index + 1 < outline_.size()) entry.replaceKey("/Next", outline_[index + 1]);
                auto count = entry.getKey("/Count");
                // An open entry shows itself plus its /Count visible descendants. An entry with an
                // input outline of /Count 4 adds 5, and one with no or non-positive /Count adds 1.
                shown += 1 + (count.isInteger() && count.getIntValue() > 0 ? count.getIntValue() : 0);
            }
            outlines.replaceKey("/First", outline_.front());
            outlines.replaceKey("/Last", outline_.back());
            outlines.replaceKey("/Count", Handle::newInteger(shown));
            root.replaceKey("/Outlines", outlines);
        }
        if (!dests_.getKeys().empty()) root.replaceKey("/Dests", result_.makeIndirectObject(dests_));
        if (!nameEntries_.empty()) {
            // installFirst may already have put the first input's /Names there without its /Dests.
            // Only /Dests is set, so its other trees stay.
            if (!root.getKey("/Names").isDictionary()) root.replaceKey("/Names", Handle::newDictionary());
            root.getKey("/Names").replaceKey("/Dests",
                                             result_.makeIndirectObject(Handle::newDictionary({{"/Names", sortedNameTree()}})));
        }
        // installFirst removed the first input's /AcroForm, so the form here holds only /Fields,
        // /DR and, when set, /DA and /NeedAppearances gathered from all inputs.
        if (fields_.getArrayNItems() > 0) {
            auto form = Handle::newDictionary({{"/Fields", fields_}, {"/DR", resources_}});
            if (!appearance_.isNull()) form.replaceKey("/DA", appearance_);
            if (needAppearances_) form.replaceKey("/NeedAppearances", Handle::newBool(true));
            root.replaceKey("/AcroForm", result_.makeIndirectObject(form));
        }
        structure::keepPageLabels(result_, labelled_);
    }

private:
    // The first input's catalogue entries and information stand for the whole; what every input
    // brings is joined in finish().
    void installFirst(Handle copy) {
        // A shallow copy, so removing the joined entries here leaves the catalogue that add still
        // reads for /Dests, /Outlines and /AcroForm intact.
        auto catalogue = copy.getKey("/Catalogue").shallowCopy();
        for (const char* joined : {"/Outlines", "/Dests", "/AcroForm", "/PageLabels"}) catalogue.removeKey(joined);
        auto names = catalogue.getKey("/Names");
        if (names.isDictionary()) {
            auto own = names.shallowCopy();
            own.removeKey("/Dests");
            catalogue.replaceKey("/Names", own);
        }
        // installCatalogue expects the carrier shape made by copyCatalogueAndInformation, so the
        // trimmed catalogue is wrapped again.
        structure::installCatalogue(result_, Handle::newDictionary({{"/Catalogue", catalogue}, {"/Info", copy.getKey("/Info")}}));
    }

    // There are two separate namespaces: keys of the /Dests dictionary (names, compared without
    // the slash) and keys of the /Dests name tree (strings). Each maps old to new only where claim
    // chose another name. References in this input's page annotations and outline items are then
    // rewritten. For example, a second input's tree key (intro) becomes (intro-2), and its links
    // with /D (intro) follow.
    void renameDestinations(Handle catalogue, const std::vector<Handle>& pages) {
        Renames names;
        Renames strings;
        auto dests = catalogue.getKey("/Dests");
        if (dests.isDictionary()) {
            for (const auto& key : dests.getKeys()) {
                const auto name = claim(key.substr(1), takenNames_);
                if (name != key.substr(1)) names[key.substr(1)] = name;
                dests_.replaceKey("/" + name, dests.getKey(key));
            }
        }
        auto namesDictionary = catalogue.getKey("/Names");
        if (namesDictionary.isDictionary()) {
            collect(namesDictionary.getKey("/Dests"), strings, 0);
        }
        if (names.empty() && strings.empty()) return;
        auto rename = [&](Handle holder, const char* key) {
            if (!holder.isDictionary()) return;
            auto value = holder.getKey(key);
            // A name reference is looked up only among renamed names, and a string reference only
            // among renamed strings.
            if (value.isName() && names.contains(value.getName().substr(1))) {
                holder.replaceKey(key, Handle::newName("/" + names.at(value.getName().substr(1))));
            } else if (value.isString() && strings.contains(value.getStringValue())) {
                holder.replaceKey(key, Handle::newString(strings.at(value.getStringValue())));
            }
        };
        auto renameIn = [&](Handle item) {
            rename(item, "/Dest");
            rename(item.getKey("/A"), "/D");
        };
        // Only this input's pages are visited, so an earlier input's links using the same name
        // keep pointing to its own destination.
        for (auto page : pages) {
            auto annotations = page.getKey("/Annots");
            if (!annotations.isArray()) continue;
            for (auto annotation : annotations.aitems()) {
                if (annotation.isDictionary()) renameIn(annotation);
            }
        }
        structure::forEachOutlineEntry(catalogue.getKey("/Outlines"), [&](Handle item) { renameIn(item); });
    }

    // The depth limit of 64 bounds the walk. Each string key is claimed against every earlier key,
    // and its value is stored under the name it got.
    void collect(Handle node, Renames& strings, int depth) {
        if (!node.isDictionary() || depth > 64) return;
        auto entries = node.getKey("/Names");
        if (entries.isArray()) {
            // Keys and values alternate; a trailing key without a value is skipped.
            for (int index = 0; index + 1 < entries.getArrayNItems(); index += 2) {
                auto key = entries.getArrayItem(index);
                if (!key.isString()) continue;
                const auto name = claim(key.getStringValue(), takenStrings_);
                if (name != key.getStringValue()) strings[key.getStringValue()] = name;
                nameEntries_.emplace(name, entries.getArrayItem(index + 1));
            }
        }
        auto kids = node.getKey("/Kids");
        if (kids.isArray()) {
            for (auto kid : kids.aitems()) collect(kid, strings, depth + 1);
        }
    }

    // std::map iterates in the string order of the names, so the single leaf built here is already
    // sorted. It is meant to be called once, from finish, since it appends to nameTree_.
    Handle sortedNameTree() {
        for (auto& [name, value] : nameEntries_) {
            nameTree_.appendItem(Handle::newString(name));
            nameTree_.appendItem(value);
        }
        return nameTree_;
    }

    // Every input gets an entry leading to its first page, even without an outline of its own.
    // When it has one, its top-level items are reparented under the entry. The entry's /Count is
    // the input's positive /Count, or else the number of top-level items. An input outline with 3
    // top items and /Count -7 gives /Count 3.
    void addOutlineEntry(Handle catalogue, const std::string& title, Handle firstPage) {
        auto entry = result_.makeIndirectObject(Handle::newDictionary(
            {{"/Title", Handle::newUnicodeString(title)}, {"/Dest", Handle::newArray({firstPage, Handle::newName("/Fit")})}}));
        auto outlines = catalogue.getKey("/Outlines");
        if (outlines.isDictionary() && outlines.getKey("/First").isDictionary()) {
            long long children = 0;
            std::set<QPDFObjGen> seen;
            for (auto item = outlines.getKey("/First"); item.isDictionary() && children < kMaxWalk;
                 item = item.getKey("/Next")) {
                // A repeated item means the sibling chain loops, so the walk stops there.
                if (item.isIndirect() && !seen.insert(item.getObjGen()).second) break;
                item.replaceKey("/Parent", entry);
                ++children;
            }
            entry.replaceKey("/First", outlines.getKey("/First"));
            entry.replaceKey("/Last", outlines.getKey("/Last"));
            auto count = outlines.getKey("/Count");
            entry.replaceKey("/Count", Handle::newInteger(count.isInteger() && count.getIntValue() > 0 ? count.getIntValue() : children));
        }
        outline_.push_back(entry);
    }

    // Only top-level /T values are renamed. A second input's "name" becomes "name-2", and the
    // partial names of kids stay as they are.
    void addFields(Handle form) {
        if (!form.isDictionary()) return;
        auto fields = form.getKey("/Fields");
        if (fields.isArray()) {
            for (auto field : fields.aitems()) {
                if (!field.isDictionary()) continue;
                auto name = field.getKey("/T");
                if (name.isString()) {
                    const auto kept = claim(name.getStringValue(), takenFields_);
                    if (kept != name.getStringValue()) field.replaceKey("/T", Handle::newString(kept));
                }
                fields_.appendItem(field);
            }
        }
        // Resources under a name an earlier input uses stay that input's.
        auto resources = form.getKey("/DR");
        if (resources.isDictionary()) {
            for (const auto& kind : resources.getKeys()) {
                auto entries = resources.getKey(kind);
                if (!entries.isDictionary()) continue;
                // Resources are joined per kind, such as /Font, key by key. The first input to use
                // a key keeps it.
                if (!resources_.getKey(kind).isDictionary()) resources_.replaceKey(kind, Handle::newDictionary());
                auto joined = resources_.getKey(kind);
                for (const auto& key : entries.getKeys()) {
                    if (!joined.hasKey(key)) joined.replaceKey(key, entries.getKey(key));
                }
            }
        }
        // The first input with a string /DA sets it. /NeedAppearances is set if any input asks for
        // it.
        if (appearance_.isNull() && form.getKey("/DA").isString()) appearance_ = form.getKey("/DA");
        auto need = form.getKey("/NeedAppearances");
        needAppearances_ |= need.isBool() && need.getBoolValue();
    }

    QPDF& result_;
    bool first_ = true;
    std::vector<Handle> outline_;
    Handle dests_ = Handle::newDictionary();
    std::map<std::string, Handle> nameEntries_;  // sorted by their bytes, as the tree requires
    Handle nameTree_ = Handle::newArray();
    Handle fields_ = Handle::newArray();
    Handle resources_ = Handle::newDictionary();
    Handle appearance_ = Handle::newNull();
    bool needAppearances_ = false;
    std::set<std::string> takenNames_;
    std::set<std::string> takenStrings_;
    std::set<std::string> takenFields_;
    std::vector<structure::SourcePages> labelled_;
};

}  // namespace

// The result's pages must already be appended in the order of `inputs`. An input without pages is
// skipped and gets no outline entry and no labels. firstPage still counts only the pages of inputs
// that were added.
void mergeDocumentStructure(QPDF& result, const std::vector<MergedInput>& inputs) {
    StructureMerger merger(result);
    int firstPage = 0;
    for (const auto& input : inputs) {
        const int count = static_cast<int>(input.source->getAllPages().size());
        if (count == 0) continue;
        merger.add(input, firstPage, count);
        firstPage += count;
    }
    merger.finish();
}

}  // namespace vellora::engine
