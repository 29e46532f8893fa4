/*
 * Draws a signature path onto chosen pages as stroked PDF content. applySignatures loads the
 * bytes, and applySignaturesToDocument stamps each usable placement. For each one, displayedFrame
 * maps it into the page as shown and supplies the matrix back to page space. drawing then writes
 * the stroke, using y values rescaled by scalePathHeight, and stamp brackets the page's existing
 * content so the drawing starts from the default graphics state. Placements on pages out of range,
 * or with non-finite or non-positive size, are skipped without error.
 */
#include "vellora/engine/signature/signature_service.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <sstream>

#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include "core/page_geometry.hpp"
#include "core/pdf_writing.hpp"
#include "signature/signature_path.hpp"
#include "vellora/engine/core/error.hpp"
#include "vellora/engine/core/pdf_service.hpp"

namespace vellora::engine {

namespace {

constexpr double kStrokeWidthPoints = 2;

// Gives fixed four decimals for y values written back into path text; 0.5 × 3 gives "1.5000".
std::string fourDecimals(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", value == 0 ? 0.0 : value);  // no "-0.0000" for -0
    return text;
}

bool isUsable(const SignaturePlacement& placement) {
    return std::isfinite(placement.x) && std::isfinite(placement.y) && std::isfinite(placement.width) &&
           std::isfinite(placement.height) && placement.width > 0 && placement.height > 0;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Placements arrive in the page's unrotated space, measured from its visible box (the editor
// maps what the user drew there). A turned page still shows the signature upright where it was
// put: the drawing is made in the frame as displayed and turned back into page space.
struct DisplayedFrame {
    std::string toPage;              // "cm" operands from the displayed frame to the page, or empty
    SignaturePlacement placement;    // the placement as displayed
};

// Width and height are those of the unturned box. At rotation 90 on a box 600 wide, a placement
// with x=10 and width=20 shows at y = 600−10−20 = 570, with its width and height swapped.
// Rotations that are not a multiple of 90 fall to default and are drawn as if unturned.
DisplayedFrame displayedFrame(QPDFPageObjectHelper& page, const SignaturePlacement& placement) {
    const auto box = visibleBoxOf(page);
    const double left = box.llx;
    const double bottom = box.lly;
    const double w = box.urx - box.llx;
    const double h = box.ury - box.lly;
    // Brings any stored value into 0..359: −90 gives 270 and 450 gives 90.
    const int rotation = ((storedRotation(page) % 360) + 360) % 360;

    DisplayedFrame frame{{}, placement};
    auto& shown = frame.placement;
    std::array<double, 6> matrix{1, 0, 0, 1, 0, 0};
    switch (rotation) {
        case 90:
            shown.x = placement.y;
            shown.y = w - placement.x - placement.width;
            std::swap(shown.width, shown.height);
            matrix = {0, 1, -1, 0, w, 0};
            break;
        case 180:
            shown.x = w - placement.x - placement.width;
            shown.y = h - placement.y - placement.height;
            matrix = {-1, 0, 0, -1, w, h};
            break;
        case 270:
            shown.x = h - placement.y - placement.height;
            shown.y = placement.x;
            std::swap(shown.width, shown.height);
            matrix = {0, -1, 1, 0, 0, h};
            break;
        default:
            break;
    }
    // The shift to the box's lower-left corner applies in every case, so an unturned page whose
    // box does not start at 0,0 still gets a cm.
    matrix[4] += left;
    matrix[5] += bottom;
    // Only the identity matrix leaves toPage empty, in which case drawing writes no cm.
    if (matrix != std::array<double, 6>{1, 0, 0, 1, 0, 0}) {
        for (double value : matrix) frame.toPage += numberText(value) + ' ';
    }
    return frame;
}

// The stroked path: origin at the placement's top-left corner, one path unit = the placement's
// width, y pointing down the page; the line width is 2 points on the page.
std::string drawing(const std::string& path, const DisplayedFrame& frame, const RgbColour& colour) {
    const auto& placement = frame.placement;
    // Path y values are multiplied by height/width, so after the cm below scales both axes by
    // width, path y 1 reaches the placement's bottom. Example: width 200 and height 50 give k =
    // 0.25, and 1 × 0.25 × 200 = 50 points down from the top.
    const std::string scaledPath = SignatureService::scalePathHeight(path, placement.height / placement.width);
    std::ostringstream content;
    content << "q\n";
    if (!frame.toPage.empty()) content << frame.toPage << "cm\n";
    // x is scaled by width from placement.x, and y by −width from the top edge, so y grows down
    // the page. Line width is measured in this scaled space, so 2/200 = 0.01 is needed for 2
    // points on the page.
    content << numberText(placement.width) << " 0 0 " << numberText(-placement.width) << ' '
            << numberText(placement.x) << ' ' << numberText(placement.y + placement.height) << " cm\n"
            << numberText(colour.red) << ' ' << numberText(colour.green) << ' ' << numberText(colour.blue)
            << " RG\n"
            << numberText(kStrokeWidthPoints / placement.width) << " w\n";
    bool hasCurrentPoint = false;
    for (const auto& piece : signature_path::split(scaledPath)) {
        // Plain text, and commands whose numbers did not parse, draw nothing.
        if (!piece.command || !piece.x || !piece.y) continue;
        // A line needs a point to start from; a stray "L" starts a new stroke instead.
        const char op = piece.command == 'M' || !hasCurrentPoint ? 'm' : 'l';
        content << numberText(*piece.x) << ' ' << numberText(*piece.y) << ' ' << op << '\n';
        hasCurrentPoint = true;
    }
    content << "S\nQ\n";
    return content.str();
}

void stamp(QPDF& qpdf, QPDFPageObjectHelper& page, const std::string& drawingContent) {
    // Whatever state the page content leaves behind must not bend the signature.
    page.addPageContents(qpdf.newStream("q\n"), true);
    // This appended stream opens with the Q matching the q put before the page's content, which
    // restores the default state before the drawing. The drawing then brackets itself in q/Q.
    page.addPageContents(qpdf.newStream("Q\n" + drawingContent), false);
}

}  // namespace

// Keeps each command's x text as written and rewrites only y, with a single space between them:
// "M1 2" with k 0.5 becomes "M1 1.0000". All other pieces, including commands whose numbers failed
// to parse, are copied unchanged.
std::string SignatureService::scalePathHeight(const std::string& path, double k) {
    std::string scaled;
    scaled.reserve(path.size() + path.size() / 4);
    for (const auto& piece : signature_path::split(path)) {
        if (piece.command && piece.x && piece.y) {
            scaled += piece.command;
            scaled += piece.xText;
            scaled += ' ';
            scaled += fourDecimals(*piece.y * k);
        } else {
            scaled += piece.text;
        }
    }
    return scaled;
}

RgbColour SignatureService::parseColour(const std::string& colour) {
    std::string hex = colour;
    // Removes only the first '#', wherever it stands.
    if (const auto hash = hex.find('#'); hash != std::string::npos) hex.erase(hash, 1);
    std::vector<int> digits;
    for (char c : hex) digits.push_back(hexDigit(c));
    // Any non-hex character anywhere gives the default-constructed colour.
    for (int digit : digits) {
        if (digit < 0) return {};
    }
    if (digits.size() == 6) {
        return {(digits[0] * 16 + digits[1]) / 255.0, (digits[2] * 16 + digits[3]) / 255.0,
                (digits[4] * 16 + digits[5]) / 255.0};
    }
    // Three digits expand each digit to a pair, since f×17 = 255, so "#f80" matches "#ff8800". Any
    // other length gives the default colour.
    if (digits.size() == 3) return {digits[0] * 17 / 255.0, digits[1] * 17 / 255.0, digits[2] * 17 / 255.0};
    return {};
}

void SignatureService::applySignaturesToDocument(Document& document, const std::vector<SignaturePlacement>& placements,
                                                 const SignatureOptions& options) {
    // With no path there is nothing to draw, and the document is left untouched.
    if (options.signaturePath.empty()) return;
    const RgbColour colour = parseColour(options.signatureColor);
    document.withQpdf([&](QPDF& qpdf) {
        auto pages = QPDFPageDocumentHelper(qpdf).getAllPages();
        for (const auto& placement : placements) {
            if (options.cancel.cancelled()) throw EngineError("Operation cancelled");
            // page is zero-based here, and placements outside the document are dropped silently.
            if (placement.page < 0 || placement.page >= static_cast<int>(pages.size())) continue;
            if (!isUsable(placement)) continue;
            auto& page = pages[placement.page];
            stamp(qpdf, page, drawing(options.signaturePath, displayedFrame(page, placement), colour));
        }
    });
}

std::vector<std::uint8_t> SignatureService::applySignatures(std::vector<std::uint8_t> bytes,
                                                            const std::vector<SignaturePlacement>& placements,
                                                            const SignatureOptions& options) {
    auto document = loadPDF(std::move(bytes));
    applySignaturesToDocument(*document, placements, options);
    return document->serialize();
}

}  // namespace vellora::engine
