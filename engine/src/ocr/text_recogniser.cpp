#include "ocr/text_recogniser.hpp"

#include <algorithm>
#include <memory>

#include "reorder/tesseract_library.hpp"
#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

namespace {

const TesseractLibrary& libraryOrFail(const char* message) {
    const TesseractLibrary* tesseract = tesseractLibrary();
    if (!tesseract) throw EngineError(message);
    return *tesseract;
}

// Started with its logging sent nowhere from the first moment, so nothing is written even while
// the models load. Null when the data is missing.
tesseract::TessBaseAPI* startEngine(const TesseractLibrary& tesseract, const char* languages, TessOcrEngineMode mode) {
    const std::lock_guard lock(tesseractStartAndEndMutex());
    tesseract::TessBaseAPI* api = tesseract.create();
    char debugFile[] = "debug_file";
    char nowhere[] = "/dev/null";
    char* names[] = {debugFile};
    char* values[] = {nowhere};
    if (tesseract.init(api, nullptr, languages, mode, nullptr, 0, names, values, 1, FALSE) != 0) {
        tesseract.destroy(api);
        return nullptr;
    }
    return api;
}

void endEngine(tesseract::TessBaseAPI* api) {
    if (!api) return;
    const TesseractLibrary* tesseract = tesseractLibrary();
    const std::lock_guard lock(tesseractStartAndEndMutex());
    tesseract->end(api);
    tesseract->destroy(api);
}

// A line's box is at most this many times its middle word's height: measured on clean lines of
// prose, the box is 1.1 to 1.3 times it.
constexpr double kLineHeightPerWordHeight = 1.3;

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The y of the line through the baseline's two ends at x; the box's bottom when there is none.
double baselineAt(double x, int x1, int y1, int x2, int y2, double fallback) {
    if (x2 == x1) return y1 == y2 ? y1 : fallback;
    return y1 + (y2 - y1) * (x - x1) / static_cast<double>(x2 - x1);
}

// A speck of dust beside a line stretches its box, and so the words' height; the line's words
// are mostly clean, and their usual height tells the line's.
void boundLineHeights(std::vector<RecognisedWord>& words, std::size_t lineStart) {
    if (lineStart >= words.size()) return;
    std::vector<double> heights;
    for (std::size_t k = lineStart; k < words.size(); ++k) heights.push_back(words[k].bottom - words[k].top);
    std::nth_element(heights.begin(), heights.begin() + static_cast<long>(heights.size() / 2), heights.end());
    const double bound = kLineHeightPerWordHeight * heights[heights.size() / 2];
    for (std::size_t k = lineStart; k < words.size(); ++k) words[k].lineHeight = std::min(words[k].lineHeight, bound);
}

}  // namespace

TextRecogniser::TextRecogniser(const std::string& languages) {
    const TesseractLibrary& tesseract = libraryOrFail("Could not start the recogniser");
    api_ = startEngine(tesseract, languages.c_str(), tesseract::OEM_LSTM_ONLY);
    if (!api_) throw EngineError("Could not start the recogniser");
    tesseract.setPageSegMode(api_, tesseract::PSM_AUTO);
    // Scans are dark text on light paper: reading every doubtful line again inverted, as the
    // engine does by default, costs time and finds nothing.
    tesseract.setVariable(api_, "tessedit_do_invert", "0");
}

TextRecogniser::~TextRecogniser() { endEngine(api_); }

std::vector<RecognisedWord> TextRecogniser::read(const GreyImage& image, int dpi) {
    const TesseractLibrary& tesseract = *tesseractLibrary();
    std::vector<RecognisedWord> words;
    if (image.width <= 0 || image.height <= 0) return words;
    tesseract.setImage(api_, image.pixels.data(), image.width, image.height, 1, image.width);
    tesseract.setSourceResolution(api_, dpi);
    if (tesseract.recognise(api_, nullptr) != 0) {
        tesseract.clear(api_);
        throw EngineError("The recogniser failed");
    }
    const std::unique_ptr<TessResultIterator, decltype(tesseract.deleteIterator)> iterator(tesseract.getIterator(api_),
                                                                                           tesseract.deleteIterator);
    if (iterator) {
        TessPageIterator* page = tesseract.pageIteratorOf(iterator.get());
        Box line;
        int baseline[4] = {0, 0, 0, 0};
        bool haveBaseline = false;
        std::size_t lineStart = 0;
        do {
            if (tesseract.isAtBeginningOf(page, tesseract::RIL_TEXTLINE)) {
                boundLineHeights(words, lineStart);
                lineStart = words.size();
                tesseract.boundingBox(page, tesseract::RIL_TEXTLINE, &line.left, &line.top, &line.right, &line.bottom);
                haveBaseline = tesseract.baseline(page, tesseract::RIL_TEXTLINE, &baseline[0], &baseline[1], &baseline[2], &baseline[3]);
            }
            const std::unique_ptr<char, decltype(tesseract.deleteText)> text(tesseract.iteratorText(iterator.get(), tesseract::RIL_WORD),
                                                                             tesseract.deleteText);
            Box box;
            if (!text || !tesseract.boundingBox(page, tesseract::RIL_WORD, &box.left, &box.top, &box.right, &box.bottom)) continue;
            const std::string word(text.get());
            if (word.find_first_not_of(" \t\r\n") == std::string::npos) continue;
            RecognisedWord read;
            read.text = word;
            read.left = box.left;
            read.top = box.top;
            read.right = box.right;
            read.bottom = box.bottom;
            const double middle = (box.left + box.right) / 2.0;
            read.baseline = haveBaseline ? baselineAt(middle, baseline[0], baseline[1], baseline[2], baseline[3], box.bottom)
                                         : box.bottom;
            read.lineHeight = std::max(line.bottom - line.top, box.bottom - box.top);
            read.confidence = tesseract.iteratorConfidence(iterator.get(), tesseract::RIL_WORD);
            words.push_back(std::move(read));
        } while (tesseract.iteratorNext(iterator.get(), tesseract::RIL_WORD));
        boundLineHeights(words, lineStart);
    }
    tesseract.clear(api_);
    return words;
}

OrientationDetector::OrientationDetector() {
    const TesseractLibrary& tesseract = libraryOrFail("Could not start the orientation detection");
    // The orientation data is made for the older engine only.
    api_ = startEngine(tesseract, "osd", tesseract::OEM_TESSERACT_ONLY);
    if (!api_) throw EngineError("Could not start the orientation detection");
    tesseract.setPageSegMode(api_, tesseract::PSM_OSD_ONLY);
}

OrientationDetector::~OrientationDetector() { endEngine(api_); }

OrientationReading OrientationDetector::detect(const GreyImage& image, int dpi) {
    const TesseractLibrary& tesseract = *tesseractLibrary();
    if (image.width <= 0 || image.height <= 0) return {};
    tesseract.setImage(api_, image.pixels.data(), image.width, image.height, 1, image.width);
    tesseract.setSourceResolution(api_, dpi);
    int degrees = 0;
    float confidence = 0;
    const char* script = nullptr;
    float scriptConfidence = 0;
    const bool found = tesseract.detectOrientation(api_, &degrees, &confidence, &script, &scriptConfidence);
    // The script's name points into the engine's own tables (the header's advice to delete it
    // predates that): it is not ours to free.
    tesseract.clear(api_);
    if (!found) return {};
    // The detector gives the clockwise turn the text has; the rest of a full turn undoes it.
    return {(360 - ((degrees % 360) + 360) % 360) % 360, confidence};
}

std::vector<std::string> installedOcrLanguages() {
    static const std::vector<std::string> languages = [] {
        std::vector<std::string> found;
        const TesseractLibrary* tesseract = tesseractLibrary();
        if (!tesseract) return found;
        tesseract::TessBaseAPI* api = startEngine(*tesseract, "eng", tesseract::OEM_LSTM_ONLY);
        if (!api) return found;
        if (char** names = tesseract->availableLanguages(api)) {
            for (char** name = names; *name; ++name) {
                if (std::string(*name) != "osd") found.emplace_back(*name);
            }
            tesseract->deleteTextArray(names);
        }
        endEngine(api);
        std::sort(found.begin(), found.end());
        return found;
    }();
    return languages;
}

}  // namespace vellora::engine
