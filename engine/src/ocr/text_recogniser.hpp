#pragma once

#include <string>
#include <vector>

#include "ocr/grey_image.hpp"

namespace tesseract {
class TessBaseAPI;
}

namespace vellora::engine {

// A word as the recogniser read it, in pixels of the picture read (origin top-left).
struct RecognisedWord {
    std::string text;  // UTF-8
    double left = 0, top = 0, right = 0, bottom = 0;
    double baseline = 0;    // the baseline of its line below the word's middle
    double lineHeight = 0;  // the height of its line's box
    double confidence = 0;  // 0 to 100
};

// One Tesseract recogniser of whole pages: the neural-network engine, the languages asked for
// ("eng", "eng+deu"), its logging off, the automatic layout analysis. Released when
// destroyed; one thread at a time. Loaded on first use, as every recogniser of the engine.
class TextRecogniser {
public:
    // Fails "Could not start the recogniser" when the engine or a language's data is missing.
    explicit TextRecogniser(const std::string& languages);
    ~TextRecogniser();
    TextRecogniser(const TextRecogniser&) = delete;
    TextRecogniser& operator=(const TextRecogniser&) = delete;

    // The words of the picture in reading order; `dpi` is its resolution.
    std::vector<RecognisedWord> read(const GreyImage& image, int dpi);

private:
    tesseract::TessBaseAPI* api_ = nullptr;
};

// Which way a page's text reads: the clockwise turn that makes it upright, and how sure the
// detector is (Tesseract's orientation confidence, about 0 to 50 on a page of text).
struct OrientationReading {
    int uprightTurn = 0;  // 0, 90, 180 or 270
    double confidence = 0;
};

// Tesseract's orientation and script detection (its "osd" data). One thread at a time.
class OrientationDetector {
public:
    // Fails "Could not start the orientation detection" when the engine or its data is missing.
    OrientationDetector();
    ~OrientationDetector();
    OrientationDetector(const OrientationDetector&) = delete;
    OrientationDetector& operator=(const OrientationDetector&) = delete;

    // A picture in which nothing could be judged reads upright with confidence 0.
    OrientationReading detect(const GreyImage& image, int dpi);

private:
    tesseract::TessBaseAPI* api_ = nullptr;
};

// The languages whose data is installed ("eng", "deu", ...), sorted, without the orientation
// data; empty when the engine cannot start.
std::vector<std::string> installedOcrLanguages();

}  // namespace vellora::engine
