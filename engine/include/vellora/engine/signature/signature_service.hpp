#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vellora/engine/core/cancel.hpp"
#include "vellora/engine/core/document.hpp"

namespace vellora::engine {

// One copy of the signature on a page: 0-based page index, rectangle in points in the page's
// unrotated space, from the bottom-left corner of its visible box. On a turned page the
// signature is drawn upright as the page is displayed.
struct SignaturePlacement {
    std::string id;
    int page = 0;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

struct SignatureOptions {
    // "M x y L x y ..." in a unit square, y downwards; nothing is drawn without one.
    std::string signaturePath;
    // "#rrggbb" or "#rgb"; anything else is black.
    std::string signatureColor = "#000000";
    CancelToken cancel;
};

struct RgbColour {
    double red = 0;
    double green = 0;
    double blue = 0;
};

// Stamps the signature as a vector drawing: every placement gets the path stroked 2 points
// wide in the signature colour, scaled to the placement's rectangle.
class SignatureService {
public:
    // Loads the bytes ("Failed to load PDF: <reason>"), stamps, and returns the saved bytes.
    static std::vector<std::uint8_t> applySignatures(std::vector<std::uint8_t> bytes,
                                                     const std::vector<SignaturePlacement>& placements,
                                                     const SignatureOptions& options);

    // Placements on pages the document does not have are skipped; a cancelled token ends the
    // stamping with "Operation cancelled" before the next placement.
    static void applySignaturesToDocument(Document& document, const std::vector<SignaturePlacement>& placements,
                                          const SignatureOptions& options);

    // The path with every y multiplied by `k` (height / width of a placement), written with
    // four decimals, so that the drawing spans 1 by k units. Pairs that do not parse stay.
    static std::string scalePathHeight(const std::string& path, double k);

    static RgbColour parseColour(const std::string& colour);
};

}  // namespace vellora::engine
