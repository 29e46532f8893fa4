#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>

#include <qpdf/QPDFObjectHandle.hh>

namespace vellora::engine {

// The rasteriser draws a form each time content names it, and a form can name others: sixteen
// names over twelve levels make 2.8 * 10^14 draws from a file of a few kilobytes, a page that
// never finishes (a render cannot be aborted from outside). Real pages draw a few thousand.
inline constexpr long long kMaxFormDraws = 1'000'000;
// Forms inside forms; real files nest a handful. Deeper chains would exhaust the stack here and
// in the rasteriser.
inline constexpr int kMaxFormNesting = 1000;

// Counts, page by page, how many times drawing a page draws forms (forms within forms multiplied
// out, in its content and its annotations' appearances), remembering what it has counted so that
// forms shared by many pages are read once.
class FormDrawLimit {
public:
    // Throws EngineError(kTooManyDrawsReason) when `page` draws forms more than kMaxFormDraws
    // times, EngineError(kDeepNestingReason) when its forms nest deeper than kMaxFormNesting.
    // Pages whose forms draw no forms are passed without reading their content: their draws are
    // bounded by the content's length. `inheritedResources` are those of the page's ancestors.
    void refuse(QPDFObjectHandle page, QPDFObjectHandle inheritedResources);

private:
    // Resources and what identifies them for the memo: their own object, or the object holding
    // them directly.
    struct Context {
        QPDFObjectHandle resources;
        QPDFObjGen key;
    };
    using DrawsByName = std::map<std::string, long long>;

    long long drawsOf(QPDFObjectHandle content, const Context& context, int depth);
    long long drawsInside(QPDFObjectHandle form, const Context& inherited, int depth);
    const DrawsByName& drawsByName(QPDFObjectHandle stream);

    std::map<QPDFObjGen, DrawsByName> namesByStream_;
    std::map<std::pair<QPDFObjGen, QPDFObjGen>, long long> drawsInsideForm_;
    std::set<QPDFObjGen> drawing_;  // the forms being counted, outermost first
};

}  // namespace vellora::engine
