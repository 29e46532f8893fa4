#pragma once

#include <tesseract/capi.h>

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
};

// The library, loaded once and kept for the rest of the run; null when it cannot be loaded or
// lacks a function.
const TesseractLibrary* tesseractLibrary();

}  // namespace vellora::engine
