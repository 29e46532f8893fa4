#include "reorder/tesseract_library.hpp"

#include <dlfcn.h>

#include <optional>

namespace vellora::engine {

namespace {

// The library's name as Debian's libtesseract5 installs it.
constexpr const char* kLibraryName = "libtesseract.so.5";

template <typename Function>
bool bind(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

std::optional<TesseractLibrary> load() {
    void* library = ::dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library) return std::nullopt;
    TesseractLibrary bound{};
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
                          bind(library, "TessBaseAPIDelete", bound.destroy);
    if (!complete) {
        ::dlclose(library);
        return std::nullopt;
    }
    // Never closed: recognisers may run until the program ends.
    return bound;
}

}  // namespace

const TesseractLibrary* tesseractLibrary() {
    static const std::optional<TesseractLibrary> library = load();
    return library ? &*library : nullptr;
}

}  // namespace vellora::engine
