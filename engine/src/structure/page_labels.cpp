/*
 * Rebuilds the result's /PageLabels from the labels the chosen source pages showed, in the order
 * they were appended. For each page, a Label is read from its source's label helper, or a decimal
 * label numbered by its source page number is made up. A new range is written only where a page's
 * label does not follow on from the one before. labelOf reads a label dictionary into a Label, and
 * dictionaryOf writes a fresh one back.
 */
#include <vector>

#include <qpdf/QPDFPageLabelDocumentHelper.hh>

#include "structure/structure_parts.hpp"

namespace vellora::engine::structure {

namespace {

struct Label {
    std::string style;   // the /S name, empty for none
    std::string prefix;  // /P
    long long start = 1; // /St
    bool hasPrefix = false;

    // Example: after {/D, "", 4}, the label {/D, "", 5} continues and needs no new range, but {/D,
    // "", 7} does not; with no style, "A-" on every page continues whatever the starts are.
    bool continues(const Label& previous) const {
        if (style != previous.style || prefix != previous.prefix || hasPrefix != previous.hasPrefix) return false;
        // Without a numbering style only the prefix shows.
        return style.empty() || start == previous.start + 1;
    }
};

Label labelOf(QPDFObjectHandle dictionary) {
    Label label;
    // A missing or non-dictionary label gives the default: no style, no prefix, start 1.
    if (!dictionary.isDictionary()) return label;
    auto style = dictionary.getKey("/S");
    if (style.isName()) label.style = style.getName();
    auto prefix = dictionary.getKey("/P");
    if (prefix.isString()) {
        label.prefix = prefix.getStringValue();
        label.hasPrefix = true;
    }
    auto start = dictionary.getKey("/St");
    if (start.isInteger()) label.start = start.getIntValue();
    return label;
}

// A new dictionary, so that nothing of the source's objects is shared.
QPDFObjectHandle dictionaryOf(const Label& label) {
    auto dictionary = QPDFObjectHandle::newDictionary();
    if (!label.style.empty()) dictionary.replaceKey("/S", QPDFObjectHandle::newName(label.style));
    if (label.hasPrefix) dictionary.replaceKey("/P", QPDFObjectHandle::newString(label.prefix));
    // 1 is the reader's default start, so it is left out.
    if (label.start != 1) dictionary.replaceKey("/St", QPDFObjectHandle::newInteger(label.start));
    return dictionary;
}

}  // namespace

void keepPageLabels(QPDF& result, const std::vector<SourcePages>& parts) {
    auto root = result.getRoot();
    // The old entry goes first, so the result ends up with no labels when no source has any.
    root.removeKey("/PageLabels");
    bool anyLabels = false;
    for (const auto& part : parts) anyLabels |= QPDFPageLabelDocumentHelper(*part.source).hasPageLabels();
    if (!anyLabels) return;
    auto numbers = QPDFObjectHandle::newArray();
    Label previous;
    long long index = 0;
    for (const auto& part : parts) {
        QPDFPageLabelDocumentHelper labels(*part.source);
        const bool labelled = labels.hasPageLabels();
        for (int page : part.pages) {
            // The label of the page itself, its start adjusted to the page's place in its range.
            const Label label = labelled ? labelOf(labels.getLabelForPage(page - 1)) : Label{"/D", "", page, false};
            // The /Nums array must begin at page 0, so the first page always opens a range
            // whatever the default `previous` holds.
            if (index == 0 || !label.continues(previous)) {
                numbers.appendItem(QPDFObjectHandle::newInteger(index));
                numbers.appendItem(dictionaryOf(label));
            }
            previous = label;
            ++index;
        }
    }
    // /Nums is flat: page index, dictionary, page index, dictionary, and so on.
    root.replaceKey("/PageLabels", QPDFObjectHandle::newDictionary({{"/Nums", numbers}}));
}

}  // namespace vellora::engine::structure
