// Every page operation on a PDF from outside. The first byte chooses the operation (and, above
// the operation count, a variant of it); the rest is the PDF. Each input costs one operation,
// kept small: renders at most fuzz::kLongestSide pixels on a page's longer side, one thread,
// and a document of more than fuzz::kFewPages pages cut to its first pages before any
// operation writes it. A document an operation reports as made must load again.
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

// The input as every operation gets it, and the scale of its renders.
struct Input {
    // The input's first pages as bytes. The document field holds the same bytes loaded, so
    // operations on bytes and operations on a Document see the same pages.
    Bytes pdf;
    std::shared_ptr<engine::Document> document;
    // The render scale that fuzz::smallScale chose for this document, used by every operation that
    // renders.
    double scale;
};

// The other document of merges and comparisons: two labelled pages of real text.
const Bytes& otherDocument() {
    // Built on the first call and kept for the whole process, so every input is merged and
    // compared against the same two pages.
    static const Bytes document = engine::testing::buildLabelledPdf("Other page ", 2);
    return document;
}

// The bytes are copied into a shared const vector that the SourcePdf can keep alive; "fuzz.pdf" is
// only the name it carries.
std::shared_ptr<engine::SourcePdf> sourceOf(const Bytes& pdf) {
    return engine::SourcePdf::fromBytes("fuzz.pdf", std::make_shared<const Bytes>(pdf));
}

// The variant is unused, so both choice bytes of flatten run the same work. One thread keeps each
// input to the cost of a single operation.
void flatten(const Input& input, bool) {
    fuzz::requireLoadable(engine::flattenPDF(input.pdf, {.scale = input.scale, .threads = 1}), "flatten");
}

void areas(const Input& input, bool redact) {
    // The list covers blur, pixelate with a border, a cutout on page 1 as the records number
    // pages, a full-page inner outline with no rectangle, and added text that clears its
    // background.
    std::vector<engine::EffectArea> list = {
        {.page = 0, .x = 10, .y = 10, .width = 120, .height = 40, .method = "blur", .radius = 4},
        {.page = 0, .x = 200, .y = 300, .width = 80, .height = 80, .method = "pixelate", .radius = 8,
         .showBorder = true},
        {.page = 1, .x = 0, .y = 0, .width = 50, .height = 700, .method = "cutout"},
        {.page = 0, .method = "inner-outline", .fullPage = true},
        {.page = 0, .x = 40, .y = 500, .width = 300, .height = 30, .method = "add-text", .text = "Fuzz",
         .clearBackground = true},
    };
    // The variant sets redact, and it also picks the name that fuzz::requireLoadable reports if
    // the result does not load.
    const Bytes result = engine::processPDF(input.pdf, list, {.scale = input.scale, .redact = redact});
    fuzz::requireLoadable(result, redact ? "redact" : "area effects");
}

// With the variant, only the flattening crop runs. Without it, the whole document is cropped and
// the result must load, while the single-page crop and its render are allowed to refuse.
void crop(const Input& input, bool flattened) {
    const engine::CropBounds margins{.left = 12, .top = 30, .right = 5, .bottom = 40};
    if (flattened) {
        const Bytes result = engine::flattenCroppedPDF(input.pdf, {.cropBounds = margins, .scale = input.scale});
        fuzz::requireLoadable(result, "flatten cropped");
        return;
    }
    const engine::Document& document = *input.document;
    fuzz::requireLoadable(engine::cropPDFAsync(document, margins), "crop");
    fuzz::refusalAllowed([&] { fuzz::requireLoadable(engine::cropPageToPDF(document, 1, margins), "crop page"); });
    fuzz::refusalAllowed([&] { engine::cropPage(document, 1, margins, input.scale); });
}

void sign(const Input& input, bool) {
    // The second placement has a negative x, so part of it lies left of the page origin. The
    // path's coordinates stay within 0 to 1.
    const std::vector<engine::SignaturePlacement> placements = {
        {.id = "a", .page = 0, .x = 20, .y = 30, .width = 120, .height = 40},
        {.id = "b", .page = 1, .x = -10, .y = 500, .width = 60, .height = 200},
    };
    const Bytes result = engine::SignatureService::applySignatures(
        input.pdf, placements, {.signaturePath = "M 0 0.5 L 0.3 0.1 L 0.6 0.9 L 1 0.5", .signatureColor = "#1a2b3c"});
    fuzz::requireLoadable(result, "sign");
}

void split(const Input& input, bool) {
    const auto source = sourceOf(input.pdf);
    // Split points 2 and 3 divide the document into parts, and each part is required to load.
    for (const Bytes& part : engine::splitDocument(*source, {2, 3})) fuzz::requireLoadable(part, "split");
}

void merge(const Input& input, bool inputFirst) {
    auto source = sourceOf(input.pdf);
    auto other = sourceOf(otherDocument());
    // Without the variant, the input comes first. With it, the input comes second and third, the
    // third time through source->reopen(), so the same bytes are merged through two sources.
    const engine::MergeSources sources = inputFirst ? engine::MergeSources{source, other}
                                                    : engine::MergeSources{other, source, source->reopen()};
    fuzz::requireLoadable(engine::mergeDocuments(sources), "merge");
}

// Every page number of the document, last first.
std::vector<int> reversedPages(int pageCount) {
    std::vector<int> pages(pageCount);
    // iota fills from the back. For a pageCount of 3, the last slot gets 1, giving {3, 2, 1}; a
    // pageCount of 0 gives an empty list.
    std::iota(pages.rbegin(), pages.rend(), 1);
    return pages;
}

void reorder(const Input& input, bool) {
    const engine::Document& document = *input.document;
    fuzz::requireLoadable(engine::reorderPages(document, reversedPages(document.pageCount())), "reorder");
}

void deletePages(const Input& input, bool inPlace) {
    const int pageCount = input.document->pageCount();
    // Page 1 goes, unless it is the only one.
    std::vector<int> keep = reversedPages(pageCount);
    // The list is descending, so its last element is page 1. For 3 pages, keep becomes {3, 2}; for
    // 1 page, it stays {1}.
    if (keep.size() > 1) keep.pop_back();
    if (!inPlace) {
        fuzz::requireLoadable(engine::deletePages(*input.document, keep), "delete pages");
        return;
    }
    // The in-place variant deletes from a SourcePdf over the raw bytes and appends the output to
    // result through engine::appendTo, instead of returning it.
    const auto source = sourceOf(input.pdf);
    Bytes result;
    engine::deletePages(*source, keep, engine::appendTo(result));
    fuzz::requireLoadable(result, "delete pages from a source");
}

void findEmptyPages(const Input& input, bool) {
    // Only completion is checked; the detection result is discarded.
    engine::detectEmptyPages(input.pdf, {.analysisWidth = 20, .threads = 1});
}

void combine(const Input& input, bool fourUp) {
    const engine::Document& document = *input.document;
    engine::CombineConfig config;
    config.layoutMode = fourUp ? engine::LayoutMode::FourUp : engine::LayoutMode::TwoUp;
    config.borderSize = {.left = 10, .right = 10, .top = 20, .bottom = 20};
    config.decorations = {.drawPageOutline = true, .drawSeparators = true};
    // The preview's result is discarded. It runs before combinePDF, so the layout code meets the
    // input first.
    engine::combinePreview(document, config);
    fuzz::requireLoadable(engine::combinePDF(document, config), "combine");
}

void deskew(const Input& input, bool) {
    // The analysis resolution equals fuzz::kLongestSide, which keeps skew detection within the
    // fuzzer's render bound. Straightening then gets fixed angles for pages 0 and 1, independent
    // of what detection found.
    engine::detectDocumentSkew(input.pdf, {.resolution = static_cast<int>(fuzz::kLongestSide), .threads = 1});
    fuzz::requireLoadable(engine::straightenPDF(*input.document, {{0, 3.5}, {1, -12}}), "straighten");
}

void pageNumbers(const Input& input, bool styled) {
    // A const Input still yields a non-const Document, because the document is reached through the
    // shared pointer.
    engine::Document& document = *input.document;
    const engine::PageNumberSettings settings{.fontSize = styled ? 30.0 : 12.0, .isBold = styled, .isItalic = styled};
    // The preview of page 1 may refuse, but numbering the whole document must produce a loadable
    // PDF.
    fuzz::refusalAllowed([&] { engine::numberedPagePreview(document, 1, settings, input.scale); });
    fuzz::requireLoadable(engine::addPageNumbers(document, settings), "page numbers");
}

void compareText(const Input& input, bool byPages) {
    const engine::CompareFile base{"application/pdf", input.pdf};
    const engine::CompareFile other{"application/pdf", otherDocument()};
    engine::ComparisonResult comparison = engine::compareDocuments(base, other, {.compareByPages = byPages});
    for (engine::PageResult& page : comparison.pageResults) {
        // Each page's pending diff is resolved before diffBlocks is read, and pages that still
        // have none are skipped. Every line and the whole comparison are turned into JSON only to
        // run that code.
        engine::resolvePendingDiff(page);
        if (!page.diffBlocks) continue;
        for (const engine::DiffLine& line : engine::diffLines(*page.diffBlocks)) engine::toJson(line);
    }
    engine::toJson(comparison);
}

// The document's bytes as an open document hands them out (GET /api/documents/<id>/bytes).
void saveUnchanged(const Input& input, bool) {
    // Nothing changes the document first, so this checks that serialising a document that was only
    // loaded still gives a loadable PDF.
    fuzz::requireLoadable(input.document->serialize(), "save");
}

// Reading printed page numbers (Tesseract) is left out: one page takes about a second.
using Operation = void (*)(const Input& input, bool variant);
// Each operation's position here is the choice byte that make_fuzz_corpus writes for it, so
// reordering the entries changes what every existing seed runs.
constexpr std::array<Operation, fuzz::kPageOperations> kOperations = {
    flatten, areas,  crop,   sign,        split,       merge,         reorder,
    deletePages, findEmptyPages, combine, deskew, pageNumbers, compareText, saveUnchanged,
};

}  // namespace

// Library setup runs once, before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUpLibraries();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An empty input has no choice byte and is ignored.
    if (size < 1) return 0;
    // With N entries, the byte's remainder picks the operation and the parity of its quotient
    // picks the variant. For N = 14, byte 17 gives index 3 (sign) with the variant, and byte 30
    // gives index 2 (crop) without it.
    const Operation operation = kOperations[data[0] % kOperations.size()];
    const bool variant = (data[0] / kOperations.size()) % 2 == 1;
    // Loading and page trimming also sit inside refusalAllowed, so an input that is not a readable
    // PDF counts as a refusal.
    fuzz::refusalAllowed([&] {
        fuzz::FewPages input = fuzz::firstPages(fuzz::bytesOf(data + 1, size - 1));
        // The scale is taken while input.document is still set, because the next line moves the
        // document into the Input.
        const double scale = fuzz::smallScale(*input.document);
        operation({std::move(input.pdf), std::move(input.document), scale}, variant);
    });
    return 0;
}
