#include "reorder/digit_recogniser.hpp"

#include <tesseract/baseapi.h>

#include <string_view>
#include <vector>

#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

namespace {

// The strips are rendered at 2 pixels per point; saying so spares the engine its guess.
constexpr int kStripDpi = 144;

std::vector<std::uint8_t> greyOf(const Raster& image) {
    std::vector<std::uint8_t> grey(static_cast<std::size_t>(image.width) * image.height);
    for (std::size_t pixel = 0; pixel < grey.size(); ++pixel) {
        const std::uint8_t* rgba = image.pixels.data() + pixel * 4;
        grey[pixel] = static_cast<std::uint8_t>((rgba[0] * 299 + rgba[1] * 587 + rgba[2] * 114 + 500) / 1000);
    }
    return grey;
}

}  // namespace

DigitRecogniser::DigitRecogniser() : api_(std::make_unique<tesseract::TessBaseAPI>()) {
    // Set at start-up so that nothing is written even while the models load.
    std::vector<std::string> names{"debug_file"};
    std::vector<std::string> values{"/dev/null"};
    if (api_->Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY, nullptr, 0, &names, &values, false) != 0) {
        api_.reset();
        throw EngineError("Could not start the recogniser");
    }
    api_->SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
    api_->SetVariable("tessedit_char_whitelist", "0123456789");
}

DigitRecogniser::~DigitRecogniser() {
    if (api_) api_->End();
}

DigitRecogniser::Reading DigitRecogniser::read(const Raster& image) {
    if (image.width <= 0 || image.height <= 0) throw EngineError("Nothing to read");
    const auto grey = greyOf(image);
    api_->SetImage(grey.data(), image.width, image.height, 1, image.width);
    api_->SetSourceResolution(kStripDpi);
    std::unique_ptr<char[]> text(api_->GetUTF8Text());
    if (!text) {
        api_->Clear();
        throw EngineError("The recogniser failed");
    }
    // The engine ends every line with a line break; breaks and spaces between digits stay.
    std::string_view read = text.get();
    const auto first = read.find_first_not_of(" \n\r\t\f");
    read = first == std::string_view::npos ? std::string_view() : read.substr(first, read.find_last_not_of(" \n\r\t\f") - first + 1);
    Reading reading{std::string(read), static_cast<double>(api_->MeanTextConf())};
    api_->Clear();
    return reading;
}

}  // namespace vellora::engine
