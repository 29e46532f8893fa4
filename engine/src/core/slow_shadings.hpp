#pragma once

#include <map>

#include <qpdf/QPDFObjectHandle.hh>

namespace vellora::engine {

// The rasteriser's Cairo backend cuts a function-based shading (ShadingType 1) into mesh patches
// ten units of the shading's own space wide: its /Matrix decides their number, not the scale of
// the page. A domain large against the matrix makes millions of patches (minutes and gigabytes
// for a page drawn in a fraction of a second otherwise), and a mirrored or turned matrix a step
// that never reaches the end of the domain. Past this many patches a page is drawn by the pixel
// renderer, which evaluates the shading once per pixel.
inline constexpr double kMaxShadingPatches = 100'000;

// Finds, page by page, whether what a page draws (its content's resources, the forms, patterns,
// soft masks and Type 3 glyphs they name, its annotations' appearances) holds a function-based
// shading the Cairo backend would take too long over. Remembers what it has looked at, so that
// resources shared by many pages are read once.
class SlowShadingScan {
public:
    bool pageHasOne(QPDFObjectHandle page);

private:
    bool resourcesHaveOne(QPDFObjectHandle resources, int depth);
    bool drawingHasOne(QPDFObjectHandle stream, int depth);  // a form, pattern or glyph procedure
    bool patternHasOne(QPDFObjectHandle pattern, int depth);
    bool fontHasOne(QPDFObjectHandle font, int depth);
    bool extGStateHasOne(QPDFObjectHandle state, int depth);
    template <typename Look>
    bool remembered(QPDFObjectHandle object, Look look);

    std::map<QPDFObjGen, bool> seen_;  // indirect objects looked at (false while being looked at)
};

// Whether the Cairo backend would draw `shading` as more than kMaxShadingPatches patches, or
// without end.
bool isSlowFunctionShading(QPDFObjectHandle shading);

}  // namespace vellora::engine
