#include "vellora/engine/compress/compress.hpp"

#include <mutex>

#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "compress/identical_streams.hpp"
#include "compress/image_recompression.hpp"
#include "core/pdf_loading.hpp"
#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

namespace {

void validate(const CompressOptions& options) {
    if (options.lossless) return;
    if (options.dpi < 36 || options.dpi > 1200) throw EngineError("Invalid resolution: choose 36 to 1200 dpi");
    if (options.quality < 1 || options.quality > 100) throw EngineError("Invalid quality: choose 1 to 100");
}

// Page contents in one stream each, and the resources no content uses left out (the writer then
// drops the objects only they referenced). What a page draws is the same.
void tidyPages(QPDF& qpdf) {
    for (auto& page : QPDFPageDocumentHelper(qpdf).getAllPages()) {
        page.coalesceContentStreams();
        page.removeUnreferencedResources();
    }
}

std::vector<std::uint8_t> writeTightly(QPDF& qpdf) {
    // The Flate level is the library's global setting: the best one suits every document we write.
    static std::once_flag bestFlate;
    std::call_once(bestFlate, [] { Pl_Flate::setCompressionLevel(9); });
    QPDFWriter writer(qpdf);
    writer.setOutputMemory();
    writer.setPreserveEncryption(false);
    writer.setDeterministicID(true);
    writer.setObjectStreamMode(qpdf_o_generate);
    writer.setCompressStreams(true);
    writer.setDecodeLevel(qpdf_dl_generalized);
    writer.setRecompressFlate(true);
    writer.write();
    const auto buffer = writer.getBufferSharedPointer();
    const auto* begin = buffer->getBuffer();
    return std::vector<std::uint8_t>(begin, begin + buffer->getSize());
}

}  // namespace

CompressResult compressPDF(std::span<const std::uint8_t> input, const CompressOptions& options) {
    validate(options);
    CompressResult result;
    result.before = input.size();
    try {
        QPDF qpdf;
        loadPdf(qpdf, PdfInput{.bytes = input, .path = {}});
        if (!options.lossless) result.images = recompressImages(qpdf, options);
        tidyPages(qpdf);
        shareIdenticalStreams(qpdf);
        result.bytes = writeTightly(qpdf);
    } catch (...) {
        rethrowWithPrefix("Failed to compress PDF");
    }
    if (result.bytes.size() >= input.size()) {
        result.bytes.assign(input.begin(), input.end());
        result.alreadySmallest = true;
        result.images = {.downsampled = 0, .kept = result.images.kept + result.images.downsampled};
    }
    result.after = result.bytes.size();
    return result;
}

}  // namespace vellora::engine
