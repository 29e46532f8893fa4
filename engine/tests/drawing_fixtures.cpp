/*
 * Builds small PDF documents in memory with qpdf for rasteriser tests. Each public builder starts
 * from an empty document, creates the fonts, functions, shadings or forms it needs as objects, and
 * then adds its pages. Pages are added either through onePage or, for the multi-page case,
 * directly. All builders end in written, which serialises the whole document into a byte vector.
 * The helper form wraps drawing content in a Form XObject, which is then used either as a page
 * XObject or as an annotation appearance.
 */
#include "drawing_fixtures.hpp"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <sstream>
#include <string>

namespace vellora::engine::testing {

namespace {

// The bounding box spans the whole Letter page, so the form clips nothing the page would show. The
// form's content looks up names only in the `resources` given here, not in the page's resources.
QPDFObjectHandle form(QPDF& qpdf, const std::string& content, QPDFObjectHandle resources) {
    auto stream = qpdf.newStream(content);
    stream.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    stream.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    stream.getDict().replaceKey("/BBox", QPDFObjectHandle::parse("[0 0 612 792]"));
    stream.getDict().replaceKey("/Resources", resources);
    return stream;
}

// Serialises the entire document as it stands and copies the writer's buffer into a byte vector.
// Every page must therefore already be added when this runs.
std::vector<std::uint8_t> written(QPDF& qpdf) {
    QPDFWriter writer(qpdf);
    writer.setOutputMemory();
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    return {buffer->getBuffer(), buffer->getBuffer() + buffer->getSize()};
}

// Adds exactly one page and returns the finished file. `/Annots` is set only when `annotations` is
// an array, so the null default leaves it out. `/Rotate` is set only for a non-zero rotation: 90
// gives `/Rotate 90`, while 0 leaves the key absent.
std::vector<std::uint8_t> onePage(QPDF& qpdf, const std::string& content, QPDFObjectHandle resources,
                                  QPDFObjectHandle annotations = QPDFObjectHandle::newNull(), int rotation = 0) {
    auto page = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>");
    if (rotation != 0) page.replaceKey("/Rotate", QPDFObjectHandle::newInteger(rotation));
    page.replaceKey("/Contents", qpdf.newStream(content));
    page.replaceKey("/Resources", resources);
    if (annotations.isArray()) page.replaceKey("/Annots", annotations);
    // The page is made indirect before it is added, and `false` appends it after any existing
    // pages.
    QPDFPageDocumentHelper(qpdf).addPage(QPDFPageObjectHelper(qpdf.makeIndirectObject(page)), false);
    return written(qpdf);
}

}  // namespace

// The same `domain` string goes into both the function and the shading, so the two domains always
// agree.
std::vector<std::uint8_t> buildFunctionShadingPdf(const std::string& domain, const std::string& matrix, double shrink,
                                                  ShadingUse use) {
    QPDF qpdf;
    qpdf.emptyPDF();
    // A calculator function dropping x and y for (0, 0.5, 1): the colour alone tells it drew.
    auto function = qpdf.newStream("{ pop pop 0 0.5 1 }");
    function.getDict().replaceKey("/FunctionType", QPDFObjectHandle::newInteger(4));
    function.getDict().replaceKey("/Domain", QPDFObjectHandle::parse(domain));
    function.getDict().replaceKey("/Range", QPDFObjectHandle::parse("[0 1 0 1 0 1]"));
    auto shading = QPDFObjectHandle::parse("<< /ShadingType 1 /ColorSpace /DeviceRGB >>");
    shading.replaceKey("/Domain", QPDFObjectHandle::parse(domain));
    shading.replaceKey("/Matrix", QPDFObjectHandle::parse(matrix));
    shading.replaceKey("/Function", function);
    // Made indirect once, so the page resources, the pattern and the annotation's form all refer
    // to this one shading object.
    shading = qpdf.makeIndirectObject(shading);
    auto shadingResources = QPDFObjectHandle::parse("<< /Shading << >> >>");
    shadingResources.getKey("/Shading").replaceKey("/Sh0", shading);
    // std::to_string writes six decimals. A shrink of 0.5 gives "0.500000 0 0 0.500000 0 0", a
    // uniform scale about the origin.
    const std::string scale = std::to_string(shrink);
    const std::string shrinking = scale + " 0 0 " + scale + " 0 0";
    // The q ... Q pair keeps the scale from reaching anything drawn after the shading.
    const std::string paint = "q " + shrinking + " cm /Sh0 sh Q";
    switch (use) {
        case ShadingUse::Directly:
            return onePage(qpdf, paint, shadingResources);
        case ShadingUse::PatternInForm: {
            auto pattern = QPDFObjectHandle::parse("<< /Type /Pattern /PatternType 2 >>");
            pattern.replaceKey("/Shading", shading);
            // The pattern carries the same scale in its /Matrix that the other two cases apply
            // with `cm`.
            pattern.replaceKey("/Matrix", QPDFObjectHandle::parse("[" + shrinking + "]"));
            auto formResources = QPDFObjectHandle::parse("<< /Pattern << >> >>");
            formResources.getKey("/Pattern").replaceKey("/P0", qpdf.makeIndirectObject(pattern));
            auto pageResources = QPDFObjectHandle::parse("<< /XObject << >> >>");
            pageResources.getKey("/XObject").replaceKey(
                "/Fm0", form(qpdf, "/Pattern cs /P0 scn 0 0 612 792 re f", formResources));
            return onePage(qpdf, "/Fm0 Do", pageResources);
        }
        case ShadingUse::AnnotationFill: {
            auto annotation =
                QPDFObjectHandle::parse("<< /Type /Annot /Subtype /Square /F 4 /Rect [0 0 612 792] /AP << >> >>");
            annotation.getKey("/AP").replaceKey("/N", form(qpdf, paint, shadingResources));
            // The page content is empty and the resources are empty, so only the annotation's
            // normal appearance paints anything.
            return onePage(qpdf, "", QPDFObjectHandle::newDictionary(),
                           QPDFObjectHandle::newArray({qpdf.makeIndirectObject(annotation)}));
        }
    }
    // Reached only for a `use` value outside the three enumerators.
    return {};
}

std::vector<std::uint8_t> buildSelfDrawingType3Pdf(int rotation) {
    QPDF qpdf;
    qpdf.emptyPDF();
    auto font = qpdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0]"
        " /FirstChar 97 /LastChar 97 /Widths [1000] /Encoding << /Type /Encoding /Differences [97 /a] >>"
        " /CharProcs << >> /Resources << /Font << >> >> >>"));
    font.getKey("/CharProcs")
        .replaceKey("/a", qpdf.newStream("1000 0 0 0 1000 1000 d1 0 0 1000 1000 re f BT /T1 250 Tf 0 0 Td (a) Tj ET"));
    // The font lists itself as /T1 in its own resources, so the glyph procedure's `Tj` shows the
    // same glyph again.
    font.getKey("/Resources").getKey("/Font").replaceKey("/T1", font);
    auto resources = QPDFObjectHandle::parse("<< /Font << >> >>");
    resources.getKey("/Font").replaceKey("/T1", font);
    // At 200 Tf the FontMatrix scales the glyph's 1000-unit box to 200 units, giving (100,
    // 300)-(300, 500). Inside the glyph, 250 Tf on the same matrix draws the next copy at
    // 250/1000, a quarter.
    return onePage(qpdf, "BT /T1 200 Tf 100 300 Td (a) Tj ET", resources, QPDFObjectHandle::newNull(), rotation);
}

std::vector<std::uint8_t> buildSystemFontsPdf(int pageCount) {
    QPDF qpdf;
    qpdf.emptyPDF();
    // The font dictionary, and the resources holding it, are shared by every page.
    auto fonts = QPDFObjectHandle::newDictionary();
    fonts.replaceKey("/F0", qpdf.makeIndirectObject(
                                QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")));
    fonts.replaceKey("/F1", qpdf.makeIndirectObject(
                                QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>")));
    auto resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/Font", fonts);
    for (int page = 0; page < pageCount; ++page) {
        // Every word switches font, so that the rasteriser lets go of one and takes up the other.
        std::ostringstream content;
        content << "BT 36 760 Td\n";
        for (int line = 0; line < 60; ++line) {
            // `word % 2` alternates /F0 and /F1. That is 12 words on each of 60 lines, 720 a page,
            // and each word reads "word" plus the page index, for example "word3".
            for (int word = 0; word < 12; ++word) content << "/F" << word % 2 << " 9 Tf (word" << page << ") Tj ";
            // Moves down 12 units for each line of 9-point text.
            content << "0 -12 Td\n";
        }
        content << "ET\n";
        auto pageObject = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>");
        pageObject.replaceKey("/Contents", qpdf.newStream(content.str()));
        pageObject.replaceKey("/Resources", resources);
        QPDFPageDocumentHelper(qpdf).addPage(QPDFPageObjectHelper(qpdf.makeIndirectObject(pageObject)), false);
    }
    return written(qpdf);
}

}  // namespace vellora::engine::testing
