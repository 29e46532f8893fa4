#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/poppler_document.hpp"
#include "ocr/text_layer.hpp"
#include "ocr/text_recogniser.hpp"
#include "vellora/engine/core/pdf_proxy.hpp"

namespace vellora::engine {

// What reading a page found: the turn that makes it upright and its words, placed in the page
// as displayed once turned.
struct PageReading {
    int uprightTurn = 0;
    std::vector<PlacedWord> words;
};

// One worker's means of reading pages of one document: its own rasteriser documents and, once
// the first page needs them, its own recogniser and orientation detector. One thread at a time.
class PageReader {
public:
    PageReader(std::shared_ptr<PdfProxy> proxy, GObjectPtr<PopplerDocument> text, std::string languages);
    ~PageReader();

    // Whether the page (1-based) has real text (hasRealText).
    bool hasText(int pageNumber, const CancelToken& cancel);

    // The page rendered at `dpi`, turned upright when `orient` asks and the detection is sure,
    // levelled, recognised.
    PageReading read(int pageNumber, int dpi, bool orient, const CancelToken& cancel);

    // The page's orientation as read() would detect it.
    OrientationReading orientation(int pageNumber, int dpi, const CancelToken& cancel);

private:
    struct Picture {
        GreyImage image;
        double scale = 1;  // pixels per point
    };
    Picture render(int pageNumber, int dpi, const CancelToken& cancel);
    OrientationDetector& detector();
    TextRecogniser& recogniser();

    std::shared_ptr<PdfProxy> proxy_;
    GObjectPtr<PopplerDocument> text_;
    std::string languages_;
    std::unique_ptr<OrientationDetector> detector_;
    std::unique_ptr<TextRecogniser> recogniser_;
};

}  // namespace vellora::engine
