/*
 * Rewrites content so that nothing drawn over the redaction areas stays in it. redact walks the
 * parsed operations while tracking the graphics state, the text and line matrices and the path
 * being built, and emits one text piece per operation. Text shows lose the glyphs inside the
 * areas; paths are dropped when inside an area or clipped when they only meet one; inline images
 * are left out; image XObjects are replaced by painted-out copies. Form XObjects and soft-mask
 * groups go through a nested ContentRedactor that shares the areas, font cache and counts. Copies
 * are added to resources under new names, and noteUse records which originals are still drawn.
 */
#include "content_redactor.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "image_redaction.hpp"

namespace vellora::engine::redaction {

namespace {

// Forms nested deeper than this throw instead of recursing further, so a form that draws itself
// and meets an area ends in UnsafeContent.
constexpr int kMaximumFormDepth = 12;
// Far beyond any page: the outer edge of the region that stays when an area is clipped away.
constexpr double kFarAway = 1e5;

// Construction operators only extend the pending path. A painting operator then decides what
// happens to it, and the stroking operators among them widen its bounds by the reach of the line.
const std::set<std::string> kPathConstruction{"m", "l", "c", "v", "y", "h", "re"};
const std::set<std::string> kPathPainting{"S", "s", "f", "F", "f*", "B", "B*", "b", "b*", "n"};
const std::set<std::string> kStroking{"S", "s", "B", "B*", "b", "b*"};

// Every number the geometry uses passes through here, so a missing, non-numeric or infinite
// operand throws and later computations only ever see finite values.
double operandNumber(const Operation& op, std::size_t index) {
    if (index >= op.operands.size() || !op.operands[index].isNumber()) {
        throw UnsafeContent("operator " + op.op + " without its numbers");
    }
    const double value = op.operands[index].getNumericValue();
    if (!std::isfinite(value)) throw UnsafeContent("operator " + op.op + " with a number out of range");
    return value;
}

Matrix operandMatrix(const Operation& op) {
    return {operandNumber(op, 0), operandNumber(op, 1), operandNumber(op, 2),
            operandNumber(op, 3), operandNumber(op, 4), operandNumber(op, 5)};
}

// A missing or wrongly sized /Matrix gives the default Matrix, the same value BT gives the text
// matrix. A six-item array containing a non-number throws.
Matrix arrayMatrix(QPDFObjectHandle array) {
    if (!array.isArray() || array.getArrayNItems() != 6) return {};
    double m[6];
    for (int i = 0; i < 6; ++i) {
        auto item = array.getArrayItem(i);
        if (!item.isNumber()) throw UnsafeContent("a broken matrix");
        m[i] = item.getNumericValue();
    }
    return {m[0], m[1], m[2], m[3], m[4], m[5]};
}

// Looks the name up in one category of the resources. Anything missing or of the wrong type gives
// null, which callers treat as nothing to redact.
QPDFObjectHandle resource(const ContentResources& resources, const char* category, QPDFObjectHandle name) {
    if (!resources.resources.isDictionary() || !name.isName()) return QPDFObjectHandle::newNull();
    auto group = resources.resources.getKey(category);
    return group.isDictionary() ? group.getKey(name.getName()) : QPDFObjectHandle::newNull();
}

// Builds closed path text for the points: three points give "x0 y0 m x1 y1 l x2 y2 l h ". It needs
// at least one point.
std::string polygon(const std::vector<Point>& points) {
    std::string path = number(points[0].x) + " " + number(points[0].y) + " m";
    for (std::size_t i = 1; i < points.size(); ++i) path.append(" ").append(number(points[i].x)).append(" ").append(number(points[i].y)).append(" l");
    return path + " h ";
}

// Returns the corners in order around the box, so the transformed polygon still traces the outline
// even when the matrix rotates or skews it.
std::vector<Point> corners(const PageBox& box, const Matrix& m) {
    return {m.apply({box.llx, box.lly}), m.apply({box.urx, box.lly}), m.apply({box.urx, box.ury}),
            m.apply({box.llx, box.ury})};
}

}  // namespace

// Indirect fonts get their metrics built once per object, shared by every redactor that uses this
// cache. Direct fonts have no identity to key on, so each call builds them anew. Each FontMetrics
// sits behind a unique_ptr, so the returned reference stays valid as the containers grow.
const FontMetrics& FontCache::metricsOf(QPDFObjectHandle font) {
    if (font.isIndirect()) {
        auto& slot = shared_[font.getObjGen()];
        if (!slot) slot = std::make_unique<FontMetrics>(FontMetrics::of(font));
        return *slot;
    }
    direct_.push_back(std::make_unique<FontMetrics>(FontMetrics::of(font)));
    return *direct_.back();
}

// The rewritten stream: one piece per operation, and the marked-content sequences open around
// the current operation, so that a sequence whose text lost glyphs also loses the replacement
// text (/ActualText) that would still tell them.
struct ContentRedactor::Output {
    std::vector<std::string> pieces;
    bool changed = false;
    // A BDC or BMC opened in the output. piece indexes its own text so that the operator can be
    // rewritten after the whole stream has been seen.
    struct Marked {
        std::size_t piece;
        QPDFObjectHandle properties;  // an inline property list, else null
        std::string tag;
        // Set when text shown while this sequence was open lost glyphs.
        bool touched = false;
    };
    std::vector<Marked> open;
    std::vector<Marked> closed;

    // Marks all open sequences, outer ones included, because the replacement text of an outer
    // sequence also covers the inner text.
    void touchText() {
        for (auto& marked : open) marked.touched = true;
    }
};

ContentRedactor::ContentRedactor(QPDF& qpdf, const std::vector<PageBox>& areas, FontCache& fonts,
                                 PageRedaction& counts, int depth)
    : qpdf_(qpdf), areas_(areas), fonts_(fonts), counts_(counts), depth_(depth) {}

// Only the address of data is kept, so data must outlive the call. The tracked state restarts from
// initial on every call.
std::optional<std::string> ContentRedactor::redact(const std::string& data, const ContentResources& resources,
                                                   const GraphicsState& initial) {
    data_ = &data;
    state_ = initial;
    const auto operations = parseOperations(data);
    Output out;
    for (const Operation& op : operations) {
        const std::string& name = op.op;
        if (kPathConstruction.count(name)) {
            pathOperation(op);
        } else if (name == "W" || name == "W*") {
            // A clip operator takes effect with the next painting operator, so its text is held
            // and emitted together with the path.
            pendingClip_ = textOf(op);
        } else if (kPathPainting.count(name)) {
            paintPath(op, out);
        } else if (name == "q") {
            // q pushes the tracked state and Q restores it. An unmatched Q leaves the current
            // state as it is, but its text is still passed on.
            saved_.push_back(state_);
            out.pieces.push_back(textOf(op));
        } else if (name == "Q") {
            if (!saved_.empty()) {
                state_ = saved_.back();
                saved_.pop_back();
            }
            out.pieces.push_back(textOf(op));
        } else if (name == "cm") {
            state_.ctm = operandMatrix(op).then(state_.ctm);
            out.pieces.push_back(textOf(op));
        } else if (name == "Tj" || name == "TJ") {
            // The string or array to show is the last operand.
            if (op.operands.empty()) throw UnsafeContent(name + " without text");
            showText(op, op.operands.back(), "", out);
        } else if (name == "'" || name == "\"") {
            if (op.operands.empty()) throw UnsafeContent(name + " without text");
            std::string before;
            if (name == "\"") {
                state_.text.wordSpacing = operandNumber(op, 0);
                state_.text.charSpacing = operandNumber(op, 1);
                before = number(state_.text.wordSpacing) + " Tw " + number(state_.text.charSpacing) + " Tc ";
            }
            lineMatrix_ = Matrix::translation(0, -state_.text.leading).then(lineMatrix_);
            textMatrix_ = lineMatrix_;
            showText(op, op.operands.back(), before + "T* ", out);
        } else if (name == "Do") {
            drawXObject(op, resources, out);
        } else if (name == "gs") {
            setGraphicsState(op, resources, out);
        } else if (name == "BI") {
            drawInlineImage(op, out);
        } else if (name == "sh") {
            // A shading fills the whole current clip, so wherever it lies it gets the areas
            // clipped away inside its own q/Q, and it always counts as clipped. Under clipsOnce_
            // the whole content is already clipped, so no extra clip is added.
            out.pieces.push_back(clipsOnce_ ? textOf(op) : "q " + clipAway(state_.ctm) + textOf(op) + " Q");
            out.changed = true;
            ++counts_.pathsClipped;
        } else if (name == "BDC" || name == "BMC") {
            Output::Marked marked{out.pieces.size(), QPDFObjectHandle::newNull(), name};
            // Only an inline property dictionary can be rewritten in place. A BDC that names a
            // property resource keeps null properties and is never rewritten.
            if (name == "BDC" && op.operands.size() == 2 && op.operands[1].isDictionary()) {
                marked.properties = op.operands[1];
                marked.tag = op.operands[0].unparseBinary();
            }
            out.open.push_back(marked);
            out.pieces.push_back(textOf(op));
        } else if (name == "EMC") {
            // An EMC with no open sequence is passed on and has no effect on the tracking.
            if (!out.open.empty()) {
                out.closed.push_back(out.open.back());
                out.open.pop_back();
            }
            out.pieces.push_back(textOf(op));
        } else {
            // Every other operator is passed on unchanged. Text state operators and w still update
            // what later text and strokes are measured with.
            setTextState(op, resources);
            if (name == "w") state_.lineWidth = operandNumber(op, 0);
            out.pieces.push_back(textOf(op));
        }
    }
    // Unchanged content gives nullopt, so callers can keep the original stream and its resources
    // as they are.
    if (!out.changed) return std::nullopt;

    // Sequences still open at the end are checked as well.
    for (auto& marked : out.open) out.closed.push_back(marked);
    for (auto& marked : out.closed) {
        if (!marked.touched || !marked.properties.isInitialized() || marked.properties.isNull()) continue;
        auto properties = marked.properties.shallowCopy();
        // The shallow copy loses /ActualText, /Alt and /E, so touched text is not restated by its
        // replacement text, while the original dictionary stays untouched.
        for (const char* key : {"/ActualText", "/Alt", "/E"}) properties.removeKey(key);
        out.pieces[marked.piece] = marked.tag + " " + properties.unparseBinary() + " BDC";
    }
    // A knockout form's content is wrapped in a single clip built from the initial matrix instead
    // of clipping each painting separately.
    std::string content = clipsOnce_ ? "q " + clipAway(initial.ctm) + "\n" : "";
    for (const auto& piece : out.pieces) {
        content += piece;
        content += '\n';
    }
    if (clipsOnce_) content += "Q\n";
    return content;
}

// BT resets both text matrices. Td, TD, T* and Tm set the line matrix and start the text matrix
// from it. Tz is a percentage, so 50 gives a scale of 0.5. TD with 0 -14 also sets the leading to
// 14.
void ContentRedactor::setTextState(const Operation& op, const ContentResources& resources) {
    const std::string& name = op.op;
    TextState& text = state_.text;
    if (name == "BT") {
        textMatrix_ = lineMatrix_ = Matrix{};
    } else if (name == "Tc") {
        text.charSpacing = operandNumber(op, 0);
    } else if (name == "Tw") {
        text.wordSpacing = operandNumber(op, 0);
    } else if (name == "Tz") {
        text.horizontalScale = operandNumber(op, 0) / 100;
    } else if (name == "TL") {
        text.leading = operandNumber(op, 0);
    } else if (name == "Ts") {
        text.rise = operandNumber(op, 0);
    } else if (name == "Tf") {
        // Reading operand 1 first proves there are two operands, so operands[0] below exists. A
        // font name missing from the resources leaves no metrics.
        text.fontSize = operandNumber(op, 1);
        auto font = resource(resources, "/Font", op.operands[0]);
        text.font = font.isDictionary() ? &fonts_.metricsOf(font) : nullptr;
    } else if (name == "Td" || name == "TD") {
        const double ty = operandNumber(op, 1);
        if (name == "TD") text.leading = -ty;
        lineMatrix_ = Matrix::translation(operandNumber(op, 0), ty).then(lineMatrix_);
        textMatrix_ = lineMatrix_;
    } else if (name == "Tm") {
        textMatrix_ = lineMatrix_ = operandMatrix(op);
    } else if (name == "T*") {
        lineMatrix_ = Matrix::translation(0, -text.leading).then(lineMatrix_);
        textMatrix_ = lineMatrix_;
    }
}

// Only name operands are recorded. The same name can land in both sets when it is drawn both
// replaced and unchanged.
void ContentRedactor::noteUse(const std::string& category, const Operation& op, bool replaced) {
    if (op.operands.empty() || !op.operands[0].isName()) return;
    (replaced ? replaced_ : kept_).insert({category, op.operands[0].getName()});
}

// A name replaced at one use but drawn unchanged at another is kept: an image drawn once over an
// area and once clear of all areas is not listed.
std::vector<std::pair<std::string, std::string>> ContentRedactor::replacedResources() const {
    std::vector<std::pair<std::string, std::string>> unused;
    for (const auto& use : replaced_) {
        if (!kept_.count(use)) unused.push_back(use);
    }
    return unused;
}

// Applies the ExtGState's /Font and /LW to the tracked state. If its soft-mask group meets an
// area, the group is redacted in the current matrix, and a copy of the parameters holding a copied
// mask is added under a new name.
void ContentRedactor::setGraphicsState(const Operation& op, const ContentResources& resources, Output& out) {
    auto parameters = op.operands.empty() ? QPDFObjectHandle::newNull() : resource(resources, "/ExtGState", op.operands[0]);
    auto keep = [&] {
        noteUse("/ExtGState", op, false);
        out.pieces.push_back(textOf(op));
    };
    // Without a parameter dictionary, the operator is passed on as it is.
    if (!parameters.isDictionary()) return keep();
    auto font = parameters.getKey("/Font");
    if (font.isArray() && font.getArrayNItems() == 2 && font.getArrayItem(1).isNumber()) {
        state_.text.font = &fonts_.metricsOf(font.getArrayItem(0));
        state_.text.fontSize = font.getArrayItem(1).getNumericValue();
    }
    if (parameters.getKey("/LW").isNumber()) state_.lineWidth = parameters.getKey("/LW").getNumericValue();

    // A soft mask's group is drawn too (readers extract its words), in the space current here.
    auto mask = parameters.getKey("/SMask");
    auto group = mask.isDictionary() ? mask.getKey("/G") : QPDFObjectHandle::newNull();
    const auto redacted = group.isStream() ? redactedForm(group, resources, state_.ctm) : std::nullopt;
    if (!redacted) return keep();
    auto maskCopy = mask.shallowCopy();
    maskCopy.replaceKey("/G", *redacted);
    auto parametersCopy = parameters.shallowCopy();
    parametersCopy.replaceKey("/SMask", maskCopy);
    noteUse("/ExtGState", op, true);
    out.changed = true;
    // The new name is written through a name object, so any character that needs escaping comes
    // out in content syntax.
    out.pieces.push_back(QPDFObjectHandle::newName(resources.add("/ExtGState", parametersCopy)).unparseBinary() + " gs");
}

// Glyph removal itself is done by the free function redaction::showText. The original operator is
// kept when nothing is removed; otherwise a TJ with the replacement array is emitted and every
// open marked sequence is marked as touched.
void ContentRedactor::showText(const Operation& op, QPDFObjectHandle text, const std::string& before, Output& out) {
    ShownText shown = redaction::showText(text, state_.text, textMatrix_, state_.ctm, areas_);
    if (shown.glyphsRemoved == 0) {
        out.pieces.push_back(textOf(op));
        return;
    }
    counts_.glyphsRemoved += shown.glyphsRemoved;
    for (const PageBox& box : shown.reachingOut) addBounded(counts_.reachingOut, box);
    out.touchText();
    out.changed = true;
    out.pieces.push_back(before + shown.replacement.unparseBinary() + " TJ");
}

// re records its four corners and sets the start and current point to its origin: 10 20 30 40 re
// gives (10,20), (40,20), (10,60) and (40,60). h only returns the current point to the start.
// Other operators read their operands in pairs, and the loop always reads at least one pair, so an
// operator with too few numbers throws.
void ContentRedactor::pathOperation(const Operation& op) {
    const std::string& name = op.op;
    std::vector<Point> points;
    if (name == "re") {
        const double x = operandNumber(op, 0), y = operandNumber(op, 1);
        const double w = operandNumber(op, 2), h = operandNumber(op, 3);
        points = {{x, y}, {x + w, y}, {x, y + h}, {x + w, y + h}};
        pathStart_ = pathPoint_ = {x, y};
    } else if (name == "h") {
        pathPoint_ = pathStart_;
    } else {
        if (name == "v") points.push_back(pathPoint_);  // the first control point is the current point
        for (std::size_t i = 0; i + 1 < op.operands.size() || i == 0; i += 2) {
            points.push_back({operandNumber(op, i), operandNumber(op, i + 1)});
        }
        pathPoint_ = points.back();
        if (name == "m") pathStart_ = pathPoint_;
    }
    // Points go to page space through the CTM and widen the running bounds. Curve control points
    // are included, and since a Bezier curve lies within the hull of its control points, the
    // bounds contain the whole path.
    for (Point& p : points) p = state_.ctm.apply(p);
    if (!points.empty()) {
        PageBox box = boundsOf(points);
        if (pathBounds_) box = boundsOf({{box.llx, box.lly}, {box.urx, box.ury}, {pathBounds_->llx, pathBounds_->lly},
                                         {pathBounds_->urx, pathBounds_->ury}});
        pathBounds_ = box;
    }
    // The text is held until a painting operator decides what gets written.
    pathOps_.push_back(textOf(op));
}

// The pending path, clip and bounds are taken and reset first, so every exit leaves a clean start
// for the next path.
void ContentRedactor::paintPath(const Operation& op, Output& out) {
    std::string path;
    for (const auto& piece : pathOps_) path += piece + " ";
    const std::string clip = pendingClip_;
    std::optional<PageBox> bounds = pathBounds_;
    pathOps_.clear();
    pathBounds_.reset();
    pendingClip_.clear();

    const std::string unchanged = path + (clip.empty() ? "" : clip + " ") + textOf(op);
    // n paints nothing, and a path made only of h has no bounds; both pass through as they are.
    if (op.op == "n" || !bounds) {
        out.pieces.push_back(unchanged);
        return;
    }
    if (kStroking.count(op.op)) {
        const Matrix& m = state_.ctm;
        // The reach is half the line width, but at least half a unit, scaled by the longer axis of
        // the CTM. A width of 4 under a uniform scale of 2 reaches 4 units past the path.
        const double reach = std::max(state_.lineWidth, 1.0) / 2 * std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
        bounds = PageBox{bounds->llx - reach, bounds->lly - reach, bounds->urx + reach, bounds->ury + reach};
    }
    // A painting wholly inside an area is dropped. Any clip set with it is still set by an
    // unpainted path, so later drawing stays clipped the same way.
    if (insideAny(*bounds, areas_)) {
        ++counts_.pathsRemoved;
        out.changed = true;
        if (!clip.empty()) out.pieces.push_back(path + clip + " n");
        return;
    }
    if (!meetsAny(*bounds, areas_)) {
        out.pieces.push_back(unchanged);
        return;
    }
    ++counts_.pathsClipped;
    out.changed = true;
    if (clipsOnce_) {
        out.pieces.push_back(unchanged);
        return;
    }
    // The painting without the areas; a clip it also set stays set after the saved state ends.
    const std::string paint = op.op;
    // The painting runs inside q/Q with the areas clipped away. The clip it set is set again after
    // Q, because Q would otherwise undo it.
    out.pieces.push_back("q " + clipAway(state_.ctm) + path + paint + " Q" + (clip.empty() ? "" : " " + path + clip + " n"));
}

// Builds one even-odd clip per area: a far square with the area cut out as a hole, both mapped
// back from page space to user space through the inverse CTM. Successive clips intersect, so what
// remains visible is everything outside all the areas.
std::string ContentRedactor::clipAway(const Matrix& ctm) const {
    const auto toUser = ctm.inverse();
    if (!toUser) return "0 0 0 0 re W n ";  // nothing the current matrix draws can be seen
    std::string clip;
    const PageBox far{-kFarAway, -kFarAway, kFarAway, kFarAway};
    for (const PageBox& area : areas_) {
        clip += polygon(corners(far, *toUser)) + polygon(corners(area, *toUser)) + "W* n ";
    }
    return clip;
}

// An inline image lands on the unit square mapped by the CTM. An image that meets an area produces
// no piece at all, and if it also reaches beyond the areas, that box is recorded in reachingOut.
void ContentRedactor::drawInlineImage(const Operation& op, Output& out) {
    const PageBox bounds = transformed(PageBox{0, 0, 1, 1}, state_.ctm);
    if (!meetsAny(bounds, areas_)) {
        out.pieces.push_back(textOf(op));
        return;
    }
    // Inline images are small by rule; one that meets an area is left out whole.
    ++counts_.imagesPainted;
    if (!insideAny(bounds, areas_)) addBounded(counts_.reachingOut, bounds);
    out.changed = true;
}

// Images that meet an area are replaced by a painted-out copy from paintedOutImage, and forms are
// handled by redactedForm. Anything else, including a form in which nothing changed, is drawn as
// before.
void ContentRedactor::drawXObject(const Operation& op, const ContentResources& resources, Output& out) {
    auto keep = [&] {
        noteUse("/XObject", op, false);
        out.pieces.push_back(textOf(op));
    };
    auto replaceWith = [&](QPDFObjectHandle copy) {
        noteUse("/XObject", op, true);
        out.changed = true;
        out.pieces.push_back(QPDFObjectHandle::newName(resources.add("/XObject", copy)).unparseBinary() + " Do");
    };
    auto xobject = op.operands.empty() ? QPDFObjectHandle::newNull() : resource(resources, "/XObject", op.operands[0]);
    if (!xobject.isStream()) return keep();
    auto dict = xobject.getDict();
    if (dict.getKey("/Subtype").isNameAndEquals("/Image")) {
        if (!meetsAny(transformed(PageBox{0, 0, 1, 1}, state_.ctm), areas_)) return keep();
        ++counts_.imagesPainted;
        return replaceWith(paintedOutImage(qpdf_, xobject, state_.ctm, areas_));
    }
    const auto redacted = dict.getKey("/Subtype").isNameAndEquals("/Form") ? redactedForm(xobject, resources, state_.ctm)
                                                                            : std::nullopt;
    if (!redacted) return keep();
    replaceWith(*redacted);
}

// The form's /Matrix followed by the current CTM maps the form to the page. A /BBox clear of every
// area returns nullopt without parsing, while a missing or non-rectangle /BBox falls through to
// parsing.
std::optional<QPDFObjectHandle> ContentRedactor::redactedForm(QPDFObjectHandle xobject,
                                                              const ContentResources& resources, const Matrix& ctm) {
    auto dict = xobject.getDict();
    const Matrix toPage = arrayMatrix(dict.getKey("/Matrix")).then(ctm);
    auto bbox = dict.getKey("/BBox");
    if (bbox.isRectangle()) {
        const auto r = bbox.getArrayAsRectangle();
        if (!meetsAny(transformed(PageBox{std::min(r.llx, r.urx), std::min(r.lly, r.ury), std::max(r.llx, r.urx),
                                          std::max(r.lly, r.ury)},
                                  toPage),
                      areas_)) {
            return std::nullopt;
        }
    }
    // Depth is checked only after the bounds test, so deep forms that lie clear of the areas still
    // pass.
    if (depth_ >= kMaximumFormDepth) throw UnsafeContent("forms nested too deeply");

    // A copy of the form for this page, with resources of its own for the copies it may add.
    auto copy = xobject.copyStream();
    auto formResources = dict.getKey("/Resources");
    const bool inherited = !formResources.isDictionary();
    if (inherited) formResources = resources.resources;
    // The copy gets its own shallow copies of the resource dictionary and of its /XObject and
    // /ExtGState entries, so names added or removed below leave the original form and the page's
    // resources unchanged.
    formResources = formResources.isDictionary() ? formResources.shallowCopy() : QPDFObjectHandle::newDictionary();
    for (const char* category : {"/XObject", "/ExtGState"}) {
        auto entries = formResources.getKey(category);
        formResources.replaceKey(category, entries.isDictionary() ? entries.shallowCopy() : QPDFObjectHandle::newDictionary());
    }
    copy.getDict().replaceKey("/Resources", formResources);
    auto added = std::make_shared<std::set<std::pair<std::string, std::string>>>();
    // Each copy added inside the form is stored under a fresh name from getUniqueResourceName and
    // recorded in added. The captured handle refers to formResources, the same copy the form now
    // names.
    ContentResources inner{formResources, [formResources, added](const std::string& category, QPDFObjectHandle copy) mutable {
                               int suffix = 1;
                               const std::string name = formResources.getUniqueResourceName("/VelloraRedacted", suffix);
                               formResources.getKey(category).replaceKey(name, copy);
                               added->insert({category, name});
                               return name;
                           }};
    // The form starts from the state current where it is used, with its own matrix folded into the
    // CTM.
    GraphicsState formState = state_;
    formState.ctm = toPage;
    ContentRedactor nested(qpdf_, areas_, fonts_, counts_, depth_ + 1);
    // In a knockout group each painting replaces those beneath it, and a renderer emulating that
    // composes a painting clipped on its own differently at its edges: the whole group is clipped.
    auto group = dict.getKey("/Group");
    nested.clipsOnce_ = group.isDictionary() && group.getKey("/K").isBool() && group.getKey("/K").getBoolValue();
    const auto content = nested.redact(contentData(xobject), inner, formState);
    if (!content) return std::nullopt;
    // Originals that every use inside the form replaced are dropped from the copy.
    for (const auto& [category, name] : nested.replacedResources()) formResources.getKey(category).removeKey(name);
    // Resources taken from the page name what the page draws, this very form among them, and
    // the originals of what the page redacts: the copy keeps only what its content draws.
    if (inherited) {
        // With inherited resources, names the form's content never kept and that were not added
        // here are removed.
        for (const char* category : {"/XObject", "/ExtGState"}) {
            auto entries = formResources.getKey(category);
            for (const auto& name : entries.getKeys()) {
                if (!nested.kept_.count({category, name}) && !added->count({category, name})) entries.removeKey(name);
            }
        }
    }
    // The copy keeps the form's dictionary, with the rewritten content compressed as /FlateDecode.
    setFlateData(copy, *content);
    return copy;
}

}  // namespace vellora::engine::redaction
