// Every page operation on a PDF from outside. The first byte chooses the operation (and, above
// the operation count, a variant of it); the rest is the PDF. Each operation is kept small:
// renders at a fraction of a point per pixel, a few fixed pages. A document an operation
// reports as made must load again.
#include <array>
#include <memory>
#include <numeric>
#include <string_view>

#include "fixtures.hpp"
#include "fuzz_support.hpp"
#include "vellora/engine/combine/combine_pages.hpp"
#include "vellora/engine/compare/compare_documents.hpp"
#include "vellora/engine/compare/compare_json.hpp"
#include "vellora/engine/compare/diff_lines.hpp"
#include "vellora/engine/crop/crop_pdf.hpp"
#include "vellora/engine/crop/flatten_cropped.hpp"
#include "vellora/engine/delete_pages/delete_pages.hpp"
#include "vellora/engine/delete_pages/empty_pages.hpp"
#include "vellora/engine/deskew/skew_detection.hpp"
#include "vellora/engine/deskew/straighten_pdf.hpp"
#include "vellora/engine/flatten/flatten.hpp"
#include "vellora/engine/merge/merge_documents.hpp"
#include "vellora/engine/page_numbers/page_numbers.hpp"
#include "vellora/engine/pipeline/rect_effect_service.hpp"
#include "vellora/engine/reorder/reorder_pages.hpp"
#include "vellora/engine/signature/signature_service.hpp"
#include "vellora/engine/split/split_document.hpp"

namespace {

using namespace vellora;
using Bytes = std::vector<std::uint8_t>;

constexpr double kSmallScale = 0.25;
// Reordering and deleting list every page; beyond this the input is a page-tree test, which
// loading covers.
constexpr int kMostPagesListed = 200;

// The other document of merges and comparisons: two labelled pages of real text.
const Bytes& otherDocument() {
    static const Bytes document = engine::testing::buildLabelledPdf("Other page ", 2);
    return document;
}

std::shared_ptr<engine::SourcePdf> sourceOf(const Bytes& pdf) {
    return engine::SourcePdf::fromBytes("fuzz.pdf", std::make_shared<const Bytes>(pdf));
}

void flatten(const Bytes& pdf, bool) {
    fuzz::requireLoadable(engine::flattenPDF(pdf, {.scale = kSmallScale, .threads = 1}), "flatten");
}

void areas(const Bytes& pdf, bool redact) {
    std::vector<engine::EffectArea> list = {
        {.page = 0, .x = 10, .y = 10, .width = 120, .height = 40, .method = "blur", .radius = 4},
        {.page = 0, .x = 200, .y = 300, .width = 80, .height = 80, .method = "pixelate", .radius = 8,
         .showBorder = true},
        {.page = 1, .x = 0, .y = 0, .width = 50, .height = 700, .method = "cutout"},
        {.page = 0, .method = "inner-outline", .fullPage = true},
        {.page = 0, .x = 40, .y = 500, .width = 300, .height = 30, .method = "add-text", .text = "Fuzz",
         .clearBackground = true},
    };
    const Bytes result = engine::processPDF(pdf, list, {.scale = kSmallScale, .redact = redact});
    fuzz::requireLoadable(result, redact ? "redact" : "area effects");
}

void crop(const Bytes& pdf, bool flattened) {
    const engine::CropBounds margins{.left = 12, .top = 30, .right = 5, .bottom = 40};
    if (flattened) {
        const Bytes result = engine::flattenCroppedPDF(pdf, {.cropBounds = margins, .scale = kSmallScale});
        fuzz::requireLoadable(result, "flatten cropped");
        return;
    }
    const auto document = engine::Document::load(pdf);
    fuzz::requireLoadable(engine::cropPDFAsync(*document, margins), "crop");
    fuzz::refusalAllowed([&] { fuzz::requireLoadable(engine::cropPageToPDF(*document, 1, margins), "crop page"); });
    fuzz::refusalAllowed([&] { engine::cropPage(*document, 1, margins, kSmallScale); });
}

void sign(const Bytes& pdf, bool) {
    const std::vector<engine::SignaturePlacement> placements = {
        {.id = "a", .page = 0, .x = 20, .y = 30, .width = 120, .height = 40},
        {.id = "b", .page = 1, .x = -10, .y = 500, .width = 60, .height = 200},
    };
    const Bytes result = engine::SignatureService::applySignatures(
        pdf, placements, {.signaturePath = "M 0 0.5 L 0.3 0.1 L 0.6 0.9 L 1 0.5", .signatureColor = "#1a2b3c"});
    fuzz::requireLoadable(result, "sign");
}

void split(const Bytes& pdf, bool) {
    const auto source = sourceOf(pdf);
    for (const Bytes& part : engine::splitDocument(*source, {2, 3})) fuzz::requireLoadable(part, "split");
}

void merge(const Bytes& pdf, bool inputFirst) {
    auto input = sourceOf(pdf);
    auto other = sourceOf(otherDocument());
    const engine::MergeSources sources = inputFirst ? engine::MergeSources{input, other}
                                                    : engine::MergeSources{other, input, input->reopen()};
    fuzz::requireLoadable(engine::mergeDocuments(sources), "merge");
}

// Every page number of the document, last first.
std::vector<int> reversedPages(int pageCount) {
    std::vector<int> pages(pageCount);
    std::iota(pages.rbegin(), pages.rend(), 1);
    return pages;
}

void reorder(const Bytes& pdf, bool) {
    const auto document = engine::Document::load(pdf);
    if (document->pageCount() > kMostPagesListed) return;
    fuzz::requireLoadable(engine::reorderPages(*document, reversedPages(document->pageCount())), "reorder");
}

void deletePages(const Bytes& pdf, bool inPlace) {
    const auto document = engine::Document::load(pdf);
    const int pageCount = document->pageCount();
    if (pageCount > kMostPagesListed) return;
    // Page 1 goes, unless it is the only one.
    std::vector<int> keep = reversedPages(pageCount);
    if (keep.size() > 1) keep.pop_back();
    if (!inPlace) {
        fuzz::requireLoadable(engine::deletePages(*document, keep), "delete pages");
        return;
    }
    const auto source = sourceOf(pdf);
    Bytes result;
    engine::deletePages(*source, keep, engine::appendTo(result));
    fuzz::requireLoadable(result, "delete pages from a source");
}

void findEmptyPages(const Bytes& pdf, bool) { engine::detectEmptyPages(pdf, {.analysisWidth = 20, .threads = 1}); }

void combine(const Bytes& pdf, bool fourUp) {
    const auto document = engine::Document::load(pdf);
    engine::CombineConfig config;
    config.layoutMode = fourUp ? engine::LayoutMode::FourUp : engine::LayoutMode::TwoUp;
    config.borderSize = {.left = 10, .right = 10, .top = 20, .bottom = 20};
    config.decorations = {.drawPageOutline = true, .drawSeparators = true};
    engine::combinePreview(*document, config);
    fuzz::requireLoadable(engine::combinePDF(*document, config), "combine");
}

void deskew(const Bytes& pdf, bool) {
    engine::detectDocumentSkew(pdf, {.resolution = 120});
    const auto document = engine::Document::load(pdf);
    fuzz::requireLoadable(engine::straightenPDF(*document, {{0, 3.5}, {1, -12}}), "straighten");
}

void pageNumbers(const Bytes& pdf, bool styled) {
    const auto document = engine::Document::load(pdf);
    const engine::PageNumberSettings settings{.fontSize = styled ? 30.0 : 12.0, .isBold = styled, .isItalic = styled};
    fuzz::refusalAllowed([&] { engine::numberedPagePreview(*document, 1, settings, kSmallScale); });
    fuzz::requireLoadable(engine::addPageNumbers(*document, settings), "page numbers");
}

void compareText(const Bytes& pdf, bool byPages) {
    const engine::CompareFile input{"application/pdf", pdf};
    const engine::CompareFile other{"application/pdf", otherDocument()};
    engine::ComparisonResult comparison = engine::compareDocuments(input, other, {.compareByPages = byPages});
    for (engine::PageResult& page : comparison.pageResults) {
        engine::resolvePendingDiff(page);
        if (!page.diffBlocks) continue;
        for (const engine::DiffLine& line : engine::diffLines(*page.diffBlocks)) engine::toJson(line);
    }
    engine::toJson(comparison);
}

// The document's bytes as an open document hands them out (GET /api/documents/<id>/bytes).
void saveUnchanged(const Bytes& pdf, bool) {
    fuzz::requireLoadable(engine::Document::load(pdf)->serialize(), "save");
}

// Reading printed page numbers (Tesseract) is left out: one page takes about a second.
using Operation = void (*)(const Bytes& pdf, bool variant);
constexpr std::array<Operation, 14> kOperations = {
    flatten, areas,  crop,   sign,        split,       merge,         reorder,
    deletePages, findEmptyPages, combine, deskew, pageNumbers, compareText, saveUnchanged,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const Operation operation = kOperations[data[0] % kOperations.size()];
    const bool variant = (data[0] / kOperations.size()) % 2 == 1;
    const Bytes pdf = fuzz::bytesOf(data + 1, size - 1);
    fuzz::refusalAllowed([&] { operation(pdf, variant); });
    return 0;
}
