/*
 * Wraps one Tesseract handle for reading digits from rendered strips. The constructor creates and
 * initialises the handle, and the destructor ends it, both under the shared start-and-end mutex.
 * read greys the RGBA raster, hands it over with its resolution, takes the UTF-8 text, trims it,
 * reads the mean confidence, and clears the image, so each call stands alone.
 */
#include "reorder/digit_recogniser.hpp"

#include <memory>
#include <string_view>
#include <vector>

#include "reorder/tesseract_library.hpp"
#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

namespace {

// The strips are rendered at 2 pixels per point; saying so spares the engine its guess.
constexpr int kStripDpi = 144;

// Weights red, green and blue by 299, 587 and 114 thousandths, adding 500 to round. Pure red 255
// gives (76245 + 500) / 1000 = 76. Alpha is ignored and each pixel is read as 4 bytes.
std::vector<std::uint8_t> greyOf(const Raster& image) {
    std::vector<std::uint8_t> grey(static_cast<std::size_t>(image.width) * image.height);
    for (std::size_t pixel = 0; pixel < grey.size(); ++pixel) {
        const std::uint8_t* rgba = image.pixels.data() + pixel * 4;
        grey[pixel] = static_cast<std::uint8_t>((rgba[0] * 299 + rgba[1] * 587 + rgba[2] * 114 + 500) / 1000);
    }
    return grey;
}

}  // namespace

DigitRecogniser::DigitRecogniser() {
    const TesseractLibrary* tesseract = tesseractLibrary();
    if (!tesseract) throw EngineError("Could not start the recogniser");
    // Creating and initialising are serialised with every other recogniser's start and end; a
    // failed init is destroyed while still locked.
    const std::lock_guard lock(tesseractStartAndEndMutex());
    api_ = tesseract->create();
    // Set at start-up so that nothing is written even while the models load.
    char debugFile[] = "debug_file";
    char nowhere[] = "/dev/null";
    char* names[] = {debugFile};
    char* values[] = {nowhere};
    if (tesseract->init(api_, nullptr, "eng", tesseract::OEM_LSTM_ONLY, nullptr, 0, names, values, 1, FALSE) != 0) {
        tesseract->destroy(api_);
        throw EngineError("Could not start the recogniser");
    }
    tesseract->setPageSegMode(api_, tesseract::PSM_SINGLE_BLOCK);
    tesseract->setVariable(api_, "tessedit_char_whitelist", "0123456789");
}

DigitRecogniser::~DigitRecogniser() {
    const TesseractLibrary* tesseract = tesseractLibrary();
    const std::lock_guard lock(tesseractStartAndEndMutex());
    tesseract->end(api_);
    tesseract->destroy(api_);
}

DigitRecogniser::Reading DigitRecogniser::read(const Raster& image) {
    if (image.width <= 0 || image.height <= 0) throw EngineError("Nothing to read");
    const TesseractLibrary* tesseract = tesseractLibrary();
    const auto grey = greyOf(image);
    // One byte per pixel and a row stride equal to the width, matching greyOf's packed layout.
    tesseract->setImage(api_, grey.data(), image.width, image.height, 1, image.width);
    tesseract->setSourceResolution(api_, kStripDpi);
    // The text is freed with the library's own deleter on every path out.
    const std::unique_ptr<char, decltype(tesseract->deleteText)> text(tesseract->getUtf8Text(api_),
                                                                      tesseract->deleteText);
    if (!text) {
        // Clearing before throwing leaves the handle without the old image for the next read.
        tesseract->clear(api_);
        throw EngineError("The recogniser failed");
    }
    // The engine ends every line with a line break; breaks and spaces between digits stay.
    std::string_view read = text.get();
    const auto first = read.find_first_not_of(" \n\r\t\f");
    // Trims white space at both ends only; an all-white result becomes empty.
    read = first == std::string_view::npos ? std::string_view() : read.substr(first, read.find_last_not_of(" \n\r\t\f") - first + 1);
    // Confidence is read before clear, while the recognition result still exists.
    Reading reading{std::string(read), static_cast<double>(tesseract->meanTextConf(api_))};
    tesseract->clear(api_);
    return reading;
}

}  // namespace vellora::engine
