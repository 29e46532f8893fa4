#include "ocr/page_reader.hpp"

#include <cmath>

#include "ocr/scanned_pages.hpp"
#include "vellora/engine/core/error.hpp"
#include "vellora/engine/deskew/skew_detection.hpp"
#include "vellora/engine/deskew/straighten_pdf.hpp"
#include "vellora/engine/ocr/make_searchable.hpp"

namespace vellora::engine {

namespace {

// Ink for the skew detection, as it finds it on rendered pages.
constexpr int kSkewInkLevel = 200;

InkMask inkMaskOf(const GreyImage& image) {
    InkMask mask{image.width, image.height, std::vector<std::uint8_t>(image.pixels.size())};
    for (std::size_t k = 0; k < mask.ink.size(); ++k) mask.ink[k] = image.pixels[k] < kSkewInkLevel ? 1 : 0;
    return mask;
}

// The recognised words in points of the displayed page, origin bottom-left: each word's middle
// taken back from the levelled picture to where it lies on the page, and its box, one line high,
// centred there.
std::vector<PlacedWord> placedWords(const std::vector<RecognisedWord>& words, const GreyImage& image, double scale,
                                    double levelling) {
    constexpr double kMiddleAboveBaseline = kTextLayerAscent - 0.5;
    constexpr double kMostMiddleShift = 0.35;
    std::vector<PlacedWord> placed;
    placed.reserve(words.size());
    const double pageHeight = image.height / scale;
    for (const RecognisedWord& word : words) {
        // The line's baseline keeps its words level; a word whose own box disagrees with it (the
        // line found across two lines of a page) is placed by its box.
        double middleY = word.baseline - kMiddleAboveBaseline * word.lineHeight;
        const double boxMiddle = (word.top + word.bottom) / 2;
        if (std::abs(middleY - boxMiddle) > kMostMiddleShift * word.lineHeight) middleY = boxMiddle;
        const PixelPoint middle =
            beforeLevelling({(word.left + word.right) / 2, middleY}, image.width, image.height, levelling);
        PlacedWord place;
        place.text = word.text;
        place.width = (word.right - word.left) / scale;
        place.fontSize = word.lineHeight / scale;
        place.x = middle.x / scale - place.width / 2;
        place.y = pageHeight - middle.y / scale - kMiddleAboveBaseline * place.fontSize;
        placed.push_back(std::move(place));
    }
    return placed;
}

}  // namespace

PageReader::PageReader(std::shared_ptr<PdfProxy> proxy, GObjectPtr<PopplerDocument> text, std::string languages)
    : proxy_(std::move(proxy)), text_(std::move(text)), languages_(std::move(languages)) {}

PageReader::~PageReader() = default;

bool PageReader::hasText(int pageNumber, const CancelToken& cancel) {
    GObjectPtr<PopplerPage> page(poppler_document_get_page(text_.get(), pageNumber - 1));
    if (!page) return false;
    return hasRealText(page.get(), *proxy_, pageNumber, cancel);
}

PageReader::Picture PageReader::render(int pageNumber, int dpi, const CancelToken& cancel) {
    Raster raster = proxy_->render(pageNumber, withinPixelBudget(dpi / 72.0), cancel);
    const ViewportSize size = proxy_->viewportSize(pageNumber);
    Picture picture{greyOf(raster), size.width > 0 ? raster.width / size.width : dpi / 72.0};
    return picture;
}

OrientationDetector& PageReader::detector() {
    if (!detector_) detector_ = std::make_unique<OrientationDetector>();
    return *detector_;
}

TextRecogniser& PageReader::recogniser() {
    if (!recogniser_) recogniser_ = std::make_unique<TextRecogniser>(languages_);
    return *recogniser_;
}

OrientationReading PageReader::orientation(int pageNumber, int dpi, const CancelToken& cancel) {
    const Picture picture = render(pageNumber, dpi, cancel);
    return detector().detect(halved(picture.image), static_cast<int>(std::lround(picture.scale * 36)));
}

PageReading PageReader::read(int pageNumber, int dpi, bool orient, const CancelToken& cancel) {
    Picture picture = render(pageNumber, dpi, cancel);
    const int resolution = static_cast<int>(std::lround(picture.scale * 72));
    PageReading reading;
    if (orient) {
        // The way text reads shows as well at half the resolution, at a quarter of the cost.
        const OrientationReading found = detector().detect(halved(picture.image), resolution / 2);
        if (found.uprightTurn != 0 && found.confidence >= kOrientationConfidence) {
            reading.uprightTurn = found.uprightTurn;
            picture.image = turnedClockwise(picture.image, found.uprightTurn);
        }
    }
    cancel.throwIfCancelled();
    // Tilted lines cost the recogniser a fifth of their words; levelled, it reads nearly all.
    double levelling = calculateSkewFromInkMask(inkMaskOf(picture.image));
    if (std::abs(levelling) < kStraightenDeadBand) levelling = 0;
    GreyImage straightened;
    if (levelling != 0) straightened = levelled(picture.image, levelling);
    const GreyImage& image = levelling != 0 ? straightened : picture.image;
    cancel.throwIfCancelled();
    reading.words = placedWords(recogniser().read(image, resolution), image, picture.scale, levelling);
    return reading;
}

}  // namespace vellora::engine
