#include "vellora/engine/core/source_pdf.hpp"

#include <qpdf/QPDFPageDocumentHelper.hh>

#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

std::shared_ptr<SourcePdf> SourcePdf::openFile(const std::filesystem::path& path) {
    std::shared_ptr<SourcePdf> source(new SourcePdf());
    source->name_ = path.filename().string();
    source->path_ = path;
    source->parse();
    return source;
}

std::shared_ptr<SourcePdf> SourcePdf::fromBytes(std::string name,
                                                std::shared_ptr<const std::vector<std::uint8_t>> bytes) {
    std::shared_ptr<SourcePdf> source(new SourcePdf());
    source->name_ = std::move(name);
    source->bytes_ = std::move(bytes);
    source->parse();
    return source;
}

std::shared_ptr<SourcePdf> SourcePdf::reopen() const {
    return bytes_ ? fromBytes(name_, bytes_) : openFile(path_);
}

void SourcePdf::parse() {
    try {
        qpdf_ = std::make_unique<QPDF>();
        qpdf_->setSuppressWarnings(true);
        if (bytes_) {
            size_ = bytes_->size();
            qpdf_->processMemoryFile(name_.c_str(), reinterpret_cast<const char*>(bytes_->data()), bytes_->size());
        } else {
            std::error_code error;
            size_ = std::filesystem::file_size(path_, error);
            if (error) throw EngineError(path_.string() + ": " + error.message());
            qpdf_->processFile(path_.c_str());
        }
        if (qpdf_->isEncrypted()) throw EngineError("The document is encrypted");
        // Walking the page tree now makes a damaged document fail here, not halfway through a copy.
        pageCount_ = static_cast<int>(QPDFPageDocumentHelper(*qpdf_).getAllPages().size());
    } catch (...) {
        rethrowWithPrefix("Failed to load PDF");
    }
}

}  // namespace vellora::engine
