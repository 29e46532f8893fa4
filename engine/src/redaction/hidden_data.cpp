/*
 * Removes from a PDF the data a reader does not see on the page. That means content in layers
 * hidden on open, field values, outline titles and notes that mention searched terms, document
 * information, metadata, embedded files, code-running actions, thumbnails and private data.
 * removeHiddenData runs the steps in a fixed order, tallying each kind into HiddenDataRemoved,
 * which toJson reports. Term checks go through TermCheck, which wraps an optional TextFinder; with
 * no finder nothing counts as mentioned, so only the removals that do not depend on terms take
 * effect.
 */
#include "vellora/engine/redaction/hidden_data.hpp"

#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <functional>
#include <set>

#include "annotation_redaction.hpp"
#include "content_operations.hpp"
#include "redaction/reading_text.hpp"

namespace vellora::engine::redaction {

namespace {

constexpr const char* kHiddenMark = "[hidden]";

// Covers the action types that run script, launch programs, or load or send data; every other type
// returns false.
bool actionRunsCode(QPDFObjectHandle action) {
    if (!action.isDictionary()) return false;
    auto kind = action.getKey("/S");
    return kind.isNameAndEquals("/JavaScript") || kind.isNameAndEquals("/Launch") ||
           kind.isNameAndEquals("/ImportData") || kind.isNameAndEquals("/SubmitForm") ||
           kind.isNameAndEquals("/RichMediaExecute");
}

// Every dictionary of the file once: each indirect object and the direct ones inside it.
void forEachDictionary(QPDF& qpdf, const std::function<void(QPDFObjectHandle)>& visit) {
    // Indirect children are not followed, since getAllObjects yields each of them on its own; this
    // visits each dictionary once and cannot loop on reference cycles. A stream's dictionary is
    // visited but not its data.
    std::function<void(QPDFObjectHandle)> walk = [&](QPDFObjectHandle object) {
        if (object.isStream()) {
            visit(object.getDict());
            for (auto& [key, value] : object.getDict().ditems()) {
                if (!value.isIndirect()) walk(value);
            }
        } else if (object.isDictionary()) {
            visit(object);
            for (auto& [key, value] : object.ditems()) {
                if (!value.isIndirect()) walk(value);
            }
        } else if (object.isArray()) {
            for (auto& item : object.aitems()) {
                if (!item.isIndirect()) walk(item);
            }
        }
    };
    for (auto& object : qpdf.getAllObjects()) walk(object);
    // The trailer is not an indirect object, so it is walked separately.
    walk(qpdf.getTrailer());
}

// Reports whether the key was there, so the counters below count only keys actually removed.
bool removeKey(QPDFObjectHandle dictionary, const char* key) {
    if (!dictionary.hasKey(key)) return false;
    dictionary.removeKey(key);
    return true;
}

// The optional-content groups a viewer hides when the document opens.
std::set<QPDFObjGen> hiddenGroups(QPDF& qpdf) {
    // A group starts hidden in two ways: with /BaseState /OFF, every group in /OCGs that is not in
    // /ON is hidden, and any group listed in /OFF is hidden whatever the base state. Only indirect
    // groups are kept, since groups are matched by object number.
    std::set<QPDFObjGen> hidden;
    auto properties = qpdf.getRoot().getKey("/OCProperties");
    if (!properties.isDictionary()) return hidden;
    auto defaults = properties.getKey("/D");
    if (!defaults.isDictionary()) return hidden;
    if (defaults.getKey("/BaseState").isNameAndEquals("/OFF")) {
        std::set<QPDFObjGen> on;
        auto onList = defaults.getKey("/ON");
        if (onList.isArray()) {
            for (auto& group : onList.aitems()) on.insert(group.getObjGen());
        }
        auto groups = properties.getKey("/OCGs");
        if (groups.isArray()) {
            for (auto& group : groups.aitems()) {
                if (group.isIndirect() && !on.count(group.getObjGen())) hidden.insert(group.getObjGen());
            }
        }
    }
    auto off = defaults.getKey("/OFF");
    if (off.isArray()) {
        for (auto& group : off.aitems()) {
            if (group.isIndirect()) hidden.insert(group.getObjGen());
        }
    }
    return hidden;
}

// A direct /OC value never matches, as it has no object number to look up.
bool isHidden(QPDFObjectHandle optionalContent, const std::set<QPDFObjGen>& hidden) {
    return optionalContent.isIndirect() && hidden.count(optionalContent.getObjGen());
}

// Content data without the marked content of hidden layers (`/OC /name BDC ... EMC`), or none
// when it has none. Content the parser cannot read with certainty is left as it is.
std::optional<std::string> withoutHiddenLayers(const std::string& data, QPDFObjectHandle resources,
                                               const std::set<QPDFObjGen>& hidden) {
    // A stream that cannot be parsed gives nothing back, so it stays as it was.
    std::vector<Operation> operations;
    try {
        operations = parseOperations(data);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // A named BDC operand is looked up in /Properties; any other operand is tested as it stands.
    auto properties = resources.isDictionary() ? resources.getKey("/Properties") : QPDFObjectHandle::newNull();
    std::string kept;
    std::size_t copiedTo = 0;
    int depth = 0;      // marked-content nesting inside a hidden block
    bool dropped = false;
    for (const auto& operation : operations) {
        const bool opens = operation.op == "BDC" || operation.op == "BMC";
        // Inside a hidden block each nested BMC or BDC raises depth and each EMC lowers it, and
        // copying resumes after the EMC that brings depth back to 0. For example, "/OC /L1 BDC ...
        // /Span BDC ... EMC ... EMC" drops everything through the second EMC.
        if (depth > 0) {
            if (opens) ++depth;
            if (operation.op == "EMC" && --depth == 0) copiedTo = operation.end;
            continue;
        }
        if (operation.op == "BDC" && operation.operands.size() == 2 && operation.operands[0].isNameAndEquals("/OC")) {
            auto group = operation.operands[1];
            if (group.isName() && properties.isDictionary()) group = properties.getKey(group.getName());
            if (isHidden(group, hidden)) {
                // The bytes before the hidden block's BDC are copied verbatim, so the content that
                // stays keeps its exact text.
                kept.append(data, copiedTo, operation.begin - copiedTo);
                depth = 1;
                dropped = true;
            }
        }
    }
    if (!dropped) return std::nullopt;
    // An unclosed hidden block runs to the end of the data, so nothing after it is copied.
    if (depth == 0) kept.append(data, copiedTo, std::string::npos);
    return kept;
}

// Works in three passes, hidden XObjects first, then form content, then page content and
// annotations; each stream rewritten or annotation removed adds one to the returned count.
int removeHiddenLayers(QPDF& qpdf) {
    const auto hidden = hiddenGroups(qpdf);
    if (hidden.empty()) return 0;
    int removed = 0;
    // Pictures and forms that belong to a hidden layer become empty forms where they are drawn.
    for (auto& object : qpdf.getAllObjects()) {
        if (!object.isStream() || !isHidden(object.getDict().getKey("/OC"), hidden)) continue;
        // The stream keeps its object number, so every Do that names it still resolves, but now
        // draws an empty zero-size form; the old dictionary and its image keys are gone.
        object.replaceDict(QPDFObjectHandle::parse("<< /Type /XObject /Subtype /Form /BBox [0 0 0 0] >>"));
        // A null filter and null parameters store the empty data unencoded.
        object.replaceStreamData("", QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
        ++removed;
    }
    // Runs over all objects again, so the forms emptied above parse to no operations and come back
    // unchanged.
    for (auto& object : qpdf.getAllObjects()) {
        if (!object.isStream() || !object.getDict().getKey("/Subtype").isNameAndEquals("/Form")) continue;
        std::string data;
        try {
            data = contentData(object);
        } catch (const std::exception&) {
            continue;
        }
        if (auto kept = withoutHiddenLayers(data, object.getDict().getKey("/Resources"), hidden)) {
            setFlateData(object, *kept);
            ++removed;
        }
    }
    for (auto& page : QPDFPageDocumentHelper(qpdf).getAllPages()) {
        auto pageObject = page.getObjectHandle();
        std::string data;
        try {
            data = contentData(pageObject.getKey("/Contents"));
        } catch (const std::exception&) {
            continue;
        }
        // The resources may be inherited from the page tree, which getAttribute looks up.
        if (auto kept = withoutHiddenLayers(data, page.getAttribute("/Resources", false), hidden)) {
            // Page content may be an array of streams; the joined result goes into one new stream,
            // which replaces /Contents.
            auto stream = qpdf.newStream();
            setFlateData(stream, *kept);
            pageObject.replaceKey("/Contents", stream);
            ++removed;
        }
        // Annotations assigned to a hidden layer are removed as well and counted with the rest.
        removed += removeAnnotationsWhere(qpdf, page, [&hidden](QPDFObjectHandle annotation) {
            return isHidden(annotation.getKey("/OC"), hidden);
        });
    }
    return removed;
}

// Text counts as mentioned when the finder reports a range in its reading text; without a finder
// nothing is mentioned.
class TermCheck {
public:
    explicit TermCheck(const TextFinder* finder) : finder_(finder) {}

    bool mentioned(QPDFObjectHandle text) const { return text.isString() && !ranges(text).empty(); }

    // The text with every mention replaced by the mark.
    std::string withoutMentions(QPDFObjectHandle text) const {
        // Ranges index the reading text, so the result is rebuilt from that text rather than from
        // the stored string.
        const std::wstring reading = readingTextOf(decodeUtf8(text.getUTF8Value())).text;
        std::wstring result;
        std::size_t at = 0;
        for (const auto& range : finder_->find(reading)) {
            // A range that starts before the end of the last replaced one is skipped: with [2,6)
            // and then [4,8), only the first is marked and text from index 6 onward is kept.
            if (range.start < at) continue;
            result.append(reading, at, range.start - at);
            result.append(wideOf(kHiddenMark));
            at = range.end;
        }
        result.append(reading, at, std::wstring::npos);
        return encodeUtf8(result);
    }

private:
    std::vector<TextFinder::Range> ranges(QPDFObjectHandle text) const {
        if (!finder_) return {};
        return finder_->find(readingTextOf(decodeUtf8(text.getUTF8Value())).text);
    }

    const TextFinder* finder_;
};

// Walks the field tree from /Fields. A field whose value, default value or rich value mentions a
// term is cleared, and so are all its descendants, which inherit those values. Clearing removes
// the values and the appearance, and a field counts only when one of those keys was present.
int clearFieldValues(QPDF& qpdf, const TermCheck& terms) {
    auto acroForm = qpdf.getRoot().getKey("/AcroForm");
    if (!acroForm.isDictionary()) return 0;
    int cleared = 0;
    std::set<QPDFObjGen> seen;
    std::function<void(QPDFObjectHandle, bool)> visit = [&](QPDFObjectHandle field, bool inherited) {
        // An indirect field seen before is skipped, guarding against shared or cyclic /Kids.
        if (!field.isDictionary() || (field.isIndirect() && !seen.insert(field.getObjGen()).second)) return;
        bool clear = inherited;
        for (const char* key : {"/V", "/DV", "/RV"}) {
            if (terms.mentioned(field.getKey(key))) clear = true;
        }
        if (clear) {
            bool any = false;
            for (const char* key : {"/V", "/DV", "/RV", "/AP"}) any = removeKey(field, key) || any;
            if (any) ++cleared;
        }
        auto kids = field.getKey("/Kids");
        if (kids.isArray()) {
            for (auto& kid : kids.aitems()) visit(kid, clear);
        }
    };
    auto fields = acroForm.getKey("/Fields");
    if (fields.isArray()) {
        for (auto& field : fields.aitems()) visit(field, false);
    }
    // Viewers draw the emptied fields anew.
    if (cleared > 0) acroForm.replaceKey("/NeedAppearances", QPDFObjectHandle::newBool(true));
    return cleared;
}

// Follows /Next siblings in a loop and /First children by recursion, replacing each title that
// mentions a term with its text with every mention marked. The seen set stops at any item reached
// twice, which also ends a cycle in /Next.
int cleanOutlineTitles(QPDF& qpdf, const TermCheck& terms) {
    auto outlines = qpdf.getRoot().getKey("/Outlines");
    if (!outlines.isDictionary()) return 0;
    int cleaned = 0;
    std::set<QPDFObjGen> seen;
    std::function<void(QPDFObjectHandle)> visit = [&](QPDFObjectHandle item) {
        for (; item.isDictionary(); item = item.getKey("/Next")) {
            if (item.isIndirect() && !seen.insert(item.getObjGen()).second) return;
            auto title = item.getKey("/Title");
            if (terms.mentioned(title)) {
                item.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(terms.withoutMentions(title)));
                ++cleaned;
            }
            visit(item.getKey("/First"));
        }
    };
    visit(outlines.getKey("/First"));
    return cleaned;
}

// Attachments and rich media go unconditionally, and widgets always stay; any other annotation
// goes when its contents, rich text, title or subject mentions a term.
int removeTellingAnnotations(QPDF& qpdf, const TermCheck& terms) {
    int removed = 0;
    for (auto& page : QPDFPageDocumentHelper(qpdf).getAllPages()) {
        removed += removeAnnotationsWhere(qpdf, page, [&terms](QPDFObjectHandle annotation) {
            auto subtype = annotation.getKey("/Subtype");
            if (subtype.isNameAndEquals("/FileAttachment") || subtype.isNameAndEquals("/RichMedia")) return true;
            if (subtype.isNameAndEquals("/Widget")) return false;  // its field's value is checked there
            for (const char* key : {"/Contents", "/RC", "/T", "/Subj"}) {
                if (terms.mentioned(annotation.getKey(key))) return true;
            }
            return false;
        });
    }
    return removed;
}

}  // namespace

// Changes the document in place and returns the tally of every kind of removal.
HiddenDataRemoved removeHiddenData(QPDF& qpdf, const TextFinder* finder) {
    HiddenDataRemoved removed;
    const TermCheck terms(finder);
    // First what depends on the structure still being there: layers, fields, outline, notes.
    removed.hiddenLayerContent = removeHiddenLayers(qpdf);
    removed.fieldValues = clearFieldValues(qpdf, terms);
    removed.outlineTitles = cleanOutlineTitles(qpdf, terms);
    const int notes = removeTellingAnnotations(qpdf, terms);

    // Set to 1 rather than incremented, as the trailer holds a single /Info.
    if (removeKey(qpdf.getTrailer(), "/Info")) removed.documentInformation = 1;
    auto root = qpdf.getRoot();
    auto names = root.getKey("/Names");
    if (names.isDictionary()) {
        if (removeKey(names, "/EmbeddedFiles")) ++removed.embeddedFiles;
        if (removeKey(names, "/JavaScript")) ++removed.actions;
    }
    // A portable collection is counted with the embedded files.
    if (removeKey(root, "/Collection")) ++removed.embeddedFiles;
    // Reaches every dictionary in the file, so these keys go wherever they sit: catalog, pages,
    // annotations or stream dictionaries.
    forEachDictionary(qpdf, [&](QPDFObjectHandle dictionary) {
        if (removeKey(dictionary, "/Metadata")) ++removed.metadata;
        if (removeKey(dictionary, "/PieceInfo")) ++removed.privateData;
        if (removeKey(dictionary, "/Thumb")) ++removed.thumbnails;
        if (removeKey(dictionary, "/AF")) ++removed.embeddedFiles;
        if (removeKey(dictionary, "/AA")) ++removed.actions;
        // An action run on open goes whatever it does; a destination to open at stays.
        auto open = dictionary.getKey("/OpenAction");
        if (open.isDictionary() && removeKey(dictionary, "/OpenAction")) ++removed.actions;
        // /A goes only when its action runs code, so links and go-to actions stay.
        if (actionRunsCode(dictionary.getKey("/A")) && removeKey(dictionary, "/A")) ++removed.actions;
    });
    // Counted apart from the attachment notes, which are embedded files.
    removed.annotations = notes;
    return removed;
}

// Writes one key per tally, named as its member.
nlohmann::json HiddenDataRemoved::toJson() const {
    return {{"documentInformation", documentInformation}, {"metadata", metadata},
            {"embeddedFiles", embeddedFiles},           {"actions", actions},
            {"thumbnails", thumbnails},                 {"hiddenLayerContent", hiddenLayerContent},
            {"privateData", privateData},               {"fieldValues", fieldValues},
            {"outlineTitles", outlineTitles},           {"annotations", annotations}};
}

}  // namespace vellora::engine::redaction
