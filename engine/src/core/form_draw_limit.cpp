#include "core/form_draw_limit.hpp"

#include <algorithm>
#include <exception>
#include <vector>

#include <qpdf/QPDF.hh>

#include "core/bounded_stream_data.hpp"
#include "core/unreadable_pdf.hpp"
#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

namespace {

// Content read to count draws: past this the rest is not looked at (draws beyond it are bounded
// by the data's length, as on a page without nested forms).
constexpr std::size_t kMaxCountedContentBytes = 64u << 20;

long long capped(long long draws) { return std::min(draws, kMaxFormDraws + 1); }

bool isForm(QPDFObjectHandle object) {
    return object.isStream() && object.getDict().getKey("/Subtype").isNameAndEquals("/Form");
}

QPDFObjectHandle xobjectsOf(QPDFObjectHandle resources) {
    return resources.isDictionary() ? resources.getKey("/XObject") : QPDFObjectHandle::newNull();
}

// Whether any form named in `resources` names forms itself (or inherits names, having no
// resources of its own).
bool nestsForms(QPDFObjectHandle resources) {
    auto xobjects = xobjectsOf(resources);
    if (!xobjects.isDictionary()) return false;
    for (auto& [name, xobject] : xobjects.ditems()) {
        if (!isForm(xobject)) continue;
        auto own = xobject.getDict().getKey("/Resources");
        if (!own.isDictionary()) return true;
        auto inner = xobjectsOf(own);
        if (!inner.isDictionary()) continue;
        for (auto& [innerName, innerObject] : inner.ditems()) {
            if (isForm(innerObject)) return true;
        }
    }
    return false;
}

// The forms an annotation may show: its normal appearance, or each of its states (one is shown).
std::vector<QPDFObjectHandle> normalAppearances(QPDFObjectHandle annotation) {
    auto appearances = annotation.isDictionary() ? annotation.getKey("/AP") : QPDFObjectHandle::newNull();
    auto normal = appearances.isDictionary() ? appearances.getKey("/N") : QPDFObjectHandle::newNull();
    std::vector<QPDFObjectHandle> forms;
    if (isForm(normal)) {
        forms.push_back(normal);
    } else if (normal.isDictionary()) {
        for (auto& [state, form] : normal.ditems()) {
            if (isForm(form)) forms.push_back(form);
        }
    }
    return forms;
}

class DoCounter : public QPDFObjectHandle::ParserCallbacks {
public:
    explicit DoCounter(std::map<std::string, long long>& counts) : counts_(counts) {}

    void handleObject(QPDFObjectHandle object) override {
        if (object.isOperator() && object.getOperatorValue() == "Do" && !lastName_.empty()) {
            counts_[lastName_] = capped(counts_[lastName_] + 1);
        }
        lastName_ = object.isName() ? object.getName() : "";
    }
    void handleEOF() override {}

private:
    std::map<std::string, long long>& counts_;
    std::string lastName_;
};

}  // namespace

const FormDrawLimit::DrawsByName& FormDrawLimit::drawsByName(QPDFObjectHandle stream) {
    const auto [entry, added] = namesByStream_.try_emplace(stream.getObjGen());
    DrawsByName& counts = entry->second;
    if (!added) return counts;
    std::string data;
    // Undecodable or overlong data is counted as far as it was read, as the rasteriser draws it.
    decodeWithin(stream, qpdf_dl_generalized, kMaxCountedContentBytes, data);
    QPDF scratch;
    scratch.emptyPDF();
    scratch.setSuppressWarnings(true);
    DoCounter counter(counts);
    try {
        QPDFObjectHandle::parseContentStream(scratch.newStream(data), &counter);
    } catch (const std::exception&) {
        // Broken content: what came before the break is drawn.
    }
    return counts;
}

long long FormDrawLimit::drawsOf(QPDFObjectHandle content, const Context& context, int depth) {
    std::vector<QPDFObjectHandle> streams;
    if (content.isArray()) {
        for (auto& item : content.aitems()) {
            if (item.isStream()) streams.push_back(item);
        }
    } else if (content.isStream()) {
        streams.push_back(content);
    }
    auto xobjects = xobjectsOf(context.resources);
    if (!xobjects.isDictionary()) return 0;
    long long total = 0;
    for (auto& stream : streams) {
        for (const auto& [name, times] : drawsByName(stream)) {
            auto xobject = xobjects.getKey(name);
            if (!isForm(xobject)) continue;
            total = capped(total + times * (1 + drawsInside(xobject, context, depth + 1)));
            if (total > kMaxFormDraws) return total;
        }
    }
    return total;
}

long long FormDrawLimit::drawsInside(QPDFObjectHandle form, const Context& inherited, int depth) {
    if (depth > kMaxFormNesting) throw EngineError(kDeepNestingReason);
    auto own = form.getDict().getKey("/Resources");
    const Context context = own.isDictionary()
                                ? Context{own, own.isIndirect() ? own.getObjGen() : form.getObjGen()}
                                : inherited;
    const std::pair key{form.getObjGen(), context.key};
    if (auto known = drawsInsideForm_.find(key); known != drawsInsideForm_.end()) return known->second;
    // A form named inside itself is not drawn again there. (After a throw the counter is
    // discarded, so what is left in drawing_ then does not matter.)
    if (!drawing_.insert(form.getObjGen()).second) return 0;
    const long long draws = drawsOf(form, context, depth);
    drawing_.erase(form.getObjGen());
    drawsInsideForm_[key] = draws;
    return draws;
}

void FormDrawLimit::refuse(QPDFObjectHandle page, QPDFObjectHandle inheritedResources) {
    auto own = page.getKey("/Resources");
    auto resources = own.isDictionary() ? own : inheritedResources;
    const Context context{resources, resources.isIndirect() ? resources.getObjGen() : page.getObjGen()};
    long long total = nestsForms(resources) ? drawsOf(page.getKey("/Contents"), context, 0) : 0;
    auto annotations = page.getKey("/Annots");
    if (annotations.isArray()) {
        const Context none{QPDFObjectHandle::newNull(), QPDFObjGen()};
        for (auto& annotation : annotations.aitems()) {
            long long most = 0;
            for (auto& form : normalAppearances(annotation)) most = std::max(most, drawsInside(form, none, 1));
            total = capped(total + most);
        }
    }
    if (total > kMaxFormDraws) throw EngineError(kTooManyDrawsReason);
}

}  // namespace vellora::engine
