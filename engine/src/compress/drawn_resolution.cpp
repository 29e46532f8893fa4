/*
 * Measures how finely each image is drawn. Page content is parsed operator by operator while a
 * graphics-state stack tracks the current transformation matrix. Each image drawn with Do gets a
 * pixels-per-inch figure from its size in pixels against its drawn size. Form XObjects are entered
 * with their own matrix and resources by a nested collector that shares the result map and the set
 * of forms currently open. An image drawn more than once keeps its lowest figure.
 */
#include "compress/drawn_resolution.hpp"

#include <array>
#include <cmath>
#include <set>
#include <vector>

#include <qpdf/QPDFPageDocumentHelper.hh>

namespace vellora::engine {

namespace {

using Matrix = std::array<double, 6>;  // a b c d e f

// Composes two PDF matrices as row vectors: the result applies m first, then n. This is how a cm
// matrix combines with the current matrix.
Matrix multiply(const Matrix& m, const Matrix& n) {
    return {m[0] * n[0] + m[1] * n[2],        m[0] * n[1] + m[1] * n[3],
            m[2] * n[0] + m[3] * n[2],        m[2] * n[1] + m[3] * n[3],
            m[4] * n[0] + m[5] * n[2] + n[4], m[4] * n[1] + m[5] * n[3] + n[5]};
}

// Forms inside forms deeper than this are not followed (a hostile document may nest them endlessly).
constexpr int kMaxFormDepth = 12;

class ResolutionCollector : public QPDFObjectHandle::ParserCallbacks {
public:
    ResolutionCollector(std::map<QPDFObjGen, double>& resolutions, QPDFObjectHandle resources, Matrix start, int depth,
                        std::set<QPDFObjGen>& openForms)
        : resolutions_(resolutions), resources_(resources), openForms_(openForms), depth_(depth) {
        stack_.push_back(start);
    }

    // Operands pile up until an operator arrives and are then cleared, whatever the operator was,
    // so a malformed operator cannot leave operands for the next one.
    void handleObject(QPDFObjectHandle object) override {
        if (!object.isOperator()) {
            operands_.push_back(object);
            return;
        }
        const std::string op = object.getOperatorValue();
        if (op == "q") {
            stack_.push_back(stack_.back());
        } else if (op == "Q") {
            // The bottom entry, the starting matrix, is never popped, so an unbalanced Q cannot
            // empty the stack.
            if (stack_.size() > 1) stack_.pop_back();
        } else if (op == "cm" && operands_.size() == 6) {
            Matrix m{};
            bool numbers = true;
            for (int i = 0; i < 6; ++i) {
                numbers = numbers && operands_[i].getValueAsNumber(m[i]);
            }
            // A single non-numeric operand drops the whole cm instead of applying a partial
            // matrix.
            if (numbers) stack_.back() = multiply(m, stack_.back());
        } else if (op == "Do" && operands_.size() == 1 && operands_[0].isName()) {
            draw(operands_[0].getName());
        }
        operands_.clear();
    }
    void handleEOF() override {}

private:
    void draw(const std::string& name) {
        auto xobjects = resources_.isDictionary() ? resources_.getKey("/XObject") : QPDFObjectHandle::newNull();
        if (!xobjects.isDictionary()) return;
        auto xobject = xobjects.getKey(name);
        if (!xobject.isStream()) return;
        auto dictionary = xobject.getDict();
        const Matrix& ctm = stack_.back();
        if (dictionary.getKey("/Subtype").isNameAndEquals("/Image")) {
            // This is the length of the image's unit edge after transformation, so rotation or
            // skew does not distort the measure. A 300-pixel-wide image under [0 144 -144 0 0 0]
            // spans 2 inches, which gives 150 ppi.
            const double drawnWidth = std::hypot(ctm[0], ctm[1]) / 72;   // inches
            const double drawnHeight = std::hypot(ctm[2], ctm[3]) / 72;
            auto width = dictionary.getKey("/Width");
            auto height = dictionary.getKey("/Height");
            if (!width.isInteger() || !height.isInteger() || drawnWidth <= 0 || drawnHeight <= 0) return;
            // The lower of the two axis figures is kept, which is the coarser direction.
            const double resolution = std::min(width.getIntValue() / drawnWidth, height.getIntValue() / drawnHeight);
            auto [entry, inserted] = resolutions_.emplace(xobject.getObjGen(), resolution);
            // A smaller figure means a larger drawing, so keeping the minimum protects the image's
            // largest use.
            if (!inserted) entry->second = std::min(entry->second, resolution);
        } else if (dictionary.getKey("/Subtype").isNameAndEquals("/Form") && depth_ < kMaxFormDepth &&
                   !openForms_.contains(xobject.getObjGen())) {
            Matrix start = ctm;
            auto matrix = dictionary.getKey("/Matrix");
            if (matrix.isArray() && matrix.getArrayNItems() == 6) {
                Matrix m{};
                bool numbers = true;
                for (int i = 0; i < 6; ++i) numbers = numbers && matrix.getArrayItem(i).getValueAsNumber(m[i]);
                if (numbers) start = multiply(m, ctm);
            }
            auto formResources = dictionary.getKey("/Resources");
            // Only forms on the current chain are blocked, and each is removed again on return. A
            // form drawn twice side by side is therefore measured both times, while a form that
            // draws itself stops.
            openForms_.insert(xobject.getObjGen());
            // A form without its own resources reads its parent's.
            ResolutionCollector inner(resolutions_, formResources.isDictionary() ? formResources : resources_, start,
                                      depth_ + 1, openForms_);
            xobject.parseAsContents(&inner);
            openForms_.erase(xobject.getObjGen());
        }
    }

    std::map<QPDFObjGen, double>& resolutions_;
    QPDFObjectHandle resources_;
    std::set<QPDFObjGen>& openForms_;
    int depth_;
    std::vector<Matrix> stack_;
    std::vector<QPDFObjectHandle> operands_;
};

}  // namespace

std::map<QPDFObjGen, double> drawnResolutions(QPDF& qpdf) {
    std::map<QPDFObjGen, double> resolutions;
    for (auto& page : QPDFPageDocumentHelper(qpdf).getAllPages()) {
        std::set<QPDFObjGen> openForms;
        // Each page starts from the identity matrix in default user space, where 72 units make one
        // inch.
        ResolutionCollector collector(resolutions, page.getAttribute("/Resources", false), Matrix{1, 0, 0, 1, 0, 0}, 0,
                                      openForms);
        // Content that does not parse is measured as far as it reads; the images it draws
        // later are not listed, and so stay as they are.
        try {
            page.parseContents(&collector);
        } catch (const std::exception&) {
        }
    }
    return resolutions;
}

}  // namespace vellora::engine
