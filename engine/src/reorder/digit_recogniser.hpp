#pragma once

#include <string>

#include "vellora/engine/core/raster.hpp"

namespace tesseract {
class TessBaseAPI;
}

namespace vellora::engine {

// One Tesseract recogniser for printed digits: English data, the neural-network engine only,
// the ten digits as its whole alphabet, its logging off. It reads a strip as one block of text:
// measured on rendered footers, the single-block mode read single digits from 10 to 30 points
// and multi-digit numbers, where the automatic layout analysis found nothing in most strips and
// the single-line mode missed some single digits. Released when destroyed. One thread at a time.
//
// Tesseract and the twenty libraries it brings are loaded when the first recogniser starts, not
// with the program: only page-number detection needs them, and every start would pay for them.
class DigitRecogniser {
public:
    struct Reading {
        std::string text;  // without the white space around it
        double confidence = 0;  // mean over the words, 0 to 100
    };

    // Fails "Could not start the recogniser" when the engine or its English data is missing.
    DigitRecogniser();
    ~DigitRecogniser();
    DigitRecogniser(const DigitRecogniser&) = delete;
    DigitRecogniser& operator=(const DigitRecogniser&) = delete;

    // Reads an opaque raster (read as grey; 2 pixels per point is 144 dots per inch).
    Reading read(const Raster& image);

private:
    tesseract::TessBaseAPI* api_ = nullptr;
};

}  // namespace vellora::engine
