#pragma once

#include <tesseract/capi.h>

#include <mutex>

// Tesseract's C interface, loaded on first use (see DigitRecogniser). Each member has the type
// of the function it is bound to, so a changed declaration fails to compile here.
namespace vellora::engine {

struct TesseractLibrary {
    decltype(&TessBaseAPICreate) create;
    decltype(&TessBaseAPIInit4) init;
    decltype(&TessBaseAPISetPageSegMode) setPageSegMode;
    decltype(&TessBaseAPISetVariable) setVariable;
    decltype(&TessBaseAPISetImage) setImage;
    decltype(&TessBaseAPISetSourceResolution) setSourceResolution;
    decltype(&TessBaseAPIGetUTF8Text) getUtf8Text;
    decltype(&TessDeleteText) deleteText;
    decltype(&TessBaseAPIMeanTextConf) meanTextConf;
    decltype(&TessBaseAPIClear) clear;
    decltype(&TessBaseAPIEnd) end;
    decltype(&TessBaseAPIDelete) destroy;
    // Whole-page reading word by word, orientation detection and the installed languages.
    decltype(&TessBaseAPIRecognize) recognise;
    decltype(&TessBaseAPIGetIterator) getIterator;
    decltype(&TessResultIteratorGetPageIterator) pageIteratorOf;
    decltype(&TessResultIteratorGetUTF8Text) iteratorText;
    decltype(&TessResultIteratorConfidence) iteratorConfidence;
    decltype(&TessResultIteratorNext) iteratorNext;
    decltype(&TessResultIteratorDelete) deleteIterator;
    decltype(&TessPageIteratorBoundingBox) boundingBox;
    decltype(&TessPageIteratorBaseline) baseline;
    decltype(&TessPageIteratorIsAtBeginningOf) isAtBeginningOf;
    decltype(&TessBaseAPIDetectOrientationScript) detectOrientation;
    decltype(&TessBaseAPIGetAvailableLanguagesAsVector) availableLanguages;
    decltype(&TessDeleteTextArray) deleteTextArray;
};

// The library, loaded once and kept for the rest of the run; null when it cannot be loaded or
// lacks a function.
const TesseractLibrary* tesseractLibrary();

// Tesseract keeps some parameters (its debug file among them) in globals that every engine's
// start-up and end write; engines started or ended on several threads at once would write them
// together. Every engine is started and ended under this lock; reading pages touches only each
// engine's own state.
std::mutex& tesseractStartAndEndMutex();

}  // namespace vellora::engine
