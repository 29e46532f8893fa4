/*
 * Loads Tesseract's shared library at run time and binds each C function the engine uses into one
 * TesseractLibrary record. load binds the symbols in turn. At the first missing one it closes the
 * library and yields nothing, so callers get either a complete record or null. The record sits in
 * a function-local static, so loading runs once, on the first call, and its outcome (failure
 * included) holds for the whole run. A second static supplies the one mutex shared by engine
 * start-up and end.
 */
#include "reorder/tesseract_library.hpp"

#include <dlfcn.h>
#include <stdlib.h>

#include <optional>

namespace vellora::engine {

namespace {

// The library's name as Debian's libtesseract5 installs it.
constexpr const char* kLibraryName = "libtesseract.so.5";

// Casts the symbol's address to the member's own pointer type, so each call goes through the
// declared signature. Returns false when the library exports no such name.
template <typename Function>
bool bind(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

// The 0 passed to setenv leaves a limit that is already in the environment as it is. It runs
// before dlopen so the limit is in place when the thread library loads.
std::optional<TesseractLibrary> load() {
    // The engine's own threads would only compete with ours: pages are read one per core, each
    // by a recogniser of its own. Read when the thread library loads with the engine.
    ::setenv("OMP_THREAD_LIMIT", "1", 0);
    void* library = ::dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library) return std::nullopt;
    TesseractLibrary bound{};
    // The && chain stops at the first missing name and leaves the later members unset, which is
    // why a partial record is never returned.
    const bool complete = bind(library, "TessBaseAPICreate", bound.create) &&
                          bind(library, "TessBaseAPIInit4", bound.init) &&
                          bind(library, "TessBaseAPISetPageSegMode", bound.setPageSegMode) &&
                          bind(library, "TessBaseAPISetVariable", bound.setVariable) &&
                          bind(library, "TessBaseAPISetImage", bound.setImage) &&
                          bind(library, "TessBaseAPISetSourceResolution", bound.setSourceResolution) &&
                          bind(library, "TessBaseAPIGetUTF8Text", bound.getUtf8Text) &&
                          bind(library, "TessDeleteText", bound.deleteText) &&
                          bind(library, "TessBaseAPIMeanTextConf", bound.meanTextConf) &&
                          bind(library, "TessBaseAPIClear", bound.clear) &&
                          bind(library, "TessBaseAPIEnd", bound.end) &&
                          bind(library, "TessBaseAPIDelete", bound.destroy) &&
                          bind(library, "TessBaseAPIRecognize", bound.recognise) &&
                          bind(library, "TessBaseAPIGetIterator", bound.getIterator) &&
                          bind(library, "TessResultIteratorGetPageIterator", bound.pageIteratorOf) &&
                          bind(library, "TessResultIteratorGetUTF8Text", bound.iteratorText) &&
                          bind(library, "TessResultIteratorConfidence", bound.iteratorConfidence) &&
                          bind(library, "TessResultIteratorNext", bound.iteratorNext) &&
                          bind(library, "TessResultIteratorDelete", bound.deleteIterator) &&
                          bind(library, "TessPageIteratorBoundingBox", bound.boundingBox) &&
                          bind(library, "TessPageIteratorBaseline", bound.baseline) &&
                          bind(library, "TessPageIteratorIsAtBeginningOf", bound.isAtBeginningOf) &&
                          bind(library, "TessBaseAPIDetectOrientationScript", bound.detectOrientation) &&
                          bind(library, "TessBaseAPIGetAvailableLanguagesAsVector", bound.availableLanguages) &&
                          bind(library, "TessDeleteTextArray", bound.deleteTextArray);
    if (!complete) {
        ::dlclose(library);
        return std::nullopt;
    }
    // Never closed: recognisers may run until the program ends.
    return bound;
}

}  // namespace

const TesseractLibrary* tesseractLibrary() {
    // A local static is initialised once, even when first calls arrive together. A failed load is
    // kept as nullopt and never retried.
    static const std::optional<TesseractLibrary> library = load();
    return library ? &*library : nullptr;
}

std::mutex& tesseractStartAndEndMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace vellora::engine
