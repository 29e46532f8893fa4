#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "content_operations.hpp"
#include "font_metrics.hpp"
#include "geometry.hpp"
#include "text_redaction.hpp"
#include "vellora/engine/redaction/redact_page.hpp"

namespace vellora::engine::redaction {

// The parts of the graphics state redaction follows.
struct GraphicsState {
    Matrix ctm;
    TextState text;
    double lineWidth = 1;
};

// Where a content stream finds its resources, and how it adds one of its own (a redacted copy of
// an XObject or graphics state it uses) to a category ("/XObject", "/ExtGState") without
// changing what other pages or forms see.
struct ContentResources {
    mutable QPDFObjectHandle resources;  // may be null
    std::function<std::string(const std::string& category, QPDFObjectHandle resource)> add;
};

// Fonts measured once per document walk.
class FontCache {
public:
    const FontMetrics& metricsOf(QPDFObjectHandle font);

private:
    std::map<QPDFObjGen, std::unique_ptr<FontMetrics>> shared_;
    std::vector<std::unique_ptr<FontMetrics>> direct_;
};

// Rewrites one content stream (a page's or a form's) with what the areas cover taken out.
class ContentRedactor {
public:
    ContentRedactor(QPDF& qpdf, const std::vector<PageBox>& areas, FontCache& fonts, PageRedaction& counts,
                    int depth = 0);

    // The new content, or nothing when no operation meets an area.
    std::optional<std::string> redact(const std::string& data, const ContentResources& resources,
                                      const GraphicsState& initial);

    // The resources (category, name) the new content no longer uses, every use having been
    // replaced by a redacted copy: the originals must leave the resources, or the file keeps
    // what lay under the areas.
    std::vector<std::pair<std::string, std::string>> replacedResources() const;

private:
    struct Output;
    void pathOperation(const Operation& op);
    void paintPath(const Operation& op, Output& out);
    void showText(const Operation& op, QPDFObjectHandle text, const std::string& before, Output& out);
    void drawXObject(const Operation& op, const ContentResources& resources, Output& out);
    void setGraphicsState(const Operation& op, const ContentResources& resources, Output& out);
    std::optional<QPDFObjectHandle> redactedForm(QPDFObjectHandle form, const ContentResources& resources,
                                                 const Matrix& ctm);
    void drawInlineImage(const Operation& op, Output& out);
    void setTextState(const Operation& op, const ContentResources& resources);
    std::string clipAway(const Matrix& ctm) const;
    void noteUse(const std::string& category, const Operation& op, bool replaced);
    std::string textOf(const Operation& op) const { return data_->substr(op.begin, op.end - op.begin); }

    QPDF& qpdf_;
    const std::vector<PageBox>& areas_;
    FontCache& fonts_;
    PageRedaction& counts_;
    int depth_;
    const std::string* data_ = nullptr;
    // Crossing paintings are drawn as they are, the whole content inside one clip that takes
    // the areas away (for knockout groups).
    bool clipsOnce_ = false;
    std::set<std::pair<std::string, std::string>> replaced_;
    std::set<std::pair<std::string, std::string>> kept_;

    GraphicsState state_;
    std::vector<GraphicsState> saved_;
    Matrix textMatrix_;
    Matrix lineMatrix_;
    std::vector<std::string> pathOps_;
    std::optional<PageBox> pathBounds_;
    std::string pendingClip_;
    Point pathStart_;
    Point pathPoint_;
};

}  // namespace vellora::engine::redaction
