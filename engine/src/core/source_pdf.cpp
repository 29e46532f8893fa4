/*
 * Opens a PDF from a path or shared bytes into a QPDF document, remembering size, modification
 * time and page count, and reopens it later into a fresh document. openFiles opens many files at
 * once on worker threads and also reads each one's page objects there. reopen tries a quick reload
 * that reuses the page count already accepted, when a file is unchanged in size and modification
 * time, and falls back to a full parse.
 */
#include "vellora/engine/core/source_pdf.hpp"

#include <algorithm>
#include <set>
#include <thread>

#include <qpdf/QPDFPageDocumentHelper.hh>

#include "core/ordered_work.hpp"

#include "core/pdf_loading.hpp"
#include "vellora/engine/core/error.hpp"

namespace vellora::engine {

std::shared_ptr<SourcePdf> SourcePdf::openFile(const std::filesystem::path& path) {
    std::shared_ptr<SourcePdf> source(new SourcePdf());
    // Only the file name is kept as the name; the full path is kept apart for reading.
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

std::vector<std::shared_ptr<SourcePdf>> SourcePdf::openFiles(const std::vector<std::filesystem::path>& paths) {
    const int count = static_cast<int>(paths.size());
    // From one thread up to the hardware's count, never more than the files: 16 cores and 3 paths
    // give 3 threads, no paths give 1.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, static_cast<unsigned>(std::max(count, 1)));
    OrderedWork<std::shared_ptr<SourcePdf>> opening(threads, count, 2 * static_cast<int>(threads),
                                                    [&](unsigned, int item, const CancelToken&) {
                                                        auto source = openFile(paths[item]);
                                                        source->readObjectsOfPages();
                                                        return source;
                                                    });
    std::vector<std::shared_ptr<SourcePdf>> sources;
    // Taken by index from 0, so the result follows the order of paths.
    for (int item = 0; item < count; ++item) sources.push_back(opening.take(item));
    return sources;
}

std::shared_ptr<SourcePdf> SourcePdf::reopen() const {
    std::shared_ptr<SourcePdf> again(new SourcePdf());
    again->name_ = name_;
    again->path_ = path_;
    again->bytes_ = bytes_;
    // A failed quick reload falls through to a full parse, which builds a new QPDF and may throw.
    if (!again->parseAgain(*this)) again->parse();
    return again;
}

// The document read as `accepted` was, when it is still the same; false otherwise.
bool SourcePdf::parseAgain(const SourcePdf& accepted) {
    qpdf_ = std::make_unique<QPDF>();
    if (bytes_) {
        size_ = bytes_->size();
        // In-memory bytes skip the size and time check that files get.
        if (!reloadAcceptedPdf(*qpdf_, {*bytes_, std::nullopt}, accepted.pageCount_)) return false;
    } else {
        std::error_code sizeError;
        std::error_code timeError;
        size_ = std::filesystem::file_size(path_, sizeError);
        modified_ = std::filesystem::last_write_time(path_, timeError);
        // A stat failure or any change in size or time sends reopen to a full parse, which reports
        // the error.
        if (sizeError || timeError || size_ != accepted.size_ || modified_ != accepted.modified_) return false;
        if (!reloadAcceptedPdf(*qpdf_, {{}, path_}, accepted.pageCount_)) return false;
    }
    pageCount_ = accepted.pageCount_;
    return true;
}

void SourcePdf::parse() {
    try {
        qpdf_ = std::make_unique<QPDF>();
        if (bytes_) {
            size_ = bytes_->size();
            loadPdf(*qpdf_, {*bytes_, std::nullopt});
        } else {
            // One error_code serves both calls, each checked right after its own.
            std::error_code error;
            size_ = std::filesystem::file_size(path_, error);
            if (error) throw EngineError(path_.string() + ": " + error.message());
            modified_ = std::filesystem::last_write_time(path_, error);
            if (error) throw EngineError(path_.string() + ": " + error.message());
            loadPdf(*qpdf_, {{}, path_});
        }
        pageCount_ = static_cast<int>(QPDFPageDocumentHelper(*qpdf_).getAllPages().size());
    } catch (...) {
        // Every failure, EngineError included, leaves through rethrowWithPrefix.
        rethrowWithPrefix("Failed to load PDF");
    }
}

// Parses every object the pages use (not stream data) now rather than while pages are copied,
// so that the sources of a merge are read at once on their own threads while copying, which
// goes one page at a time into one document, finds the objects ready.
void SourcePdf::readObjectsOfPages() {
    std::set<QPDFObjGen> seen;
    std::vector<QPDFObjectHandle> pending;
    for (auto& page : QPDFPageDocumentHelper(*qpdf_).getAllPages()) pending.push_back(page.getObjectHandle());
    while (!pending.empty()) {
        QPDFObjectHandle object = pending.back();
        pending.pop_back();
        // Indirect objects are walked once, which stops at loops and shared objects; direct ones
        // cannot loop.
        if (object.isIndirect() && !seen.insert(object.getObjGen()).second) continue;
        // Only the stream dictionary is walked; its data is left unread.
        if (object.isStream()) object = object.getDict();
        if (object.isArray()) {
            for (auto& item : object.aitems()) pending.push_back(item);
        } else if (object.isDictionary()) {
            for (auto& [key, value] : object.ditems()) {
                // /Parent would lead back up the page tree.
                if (key != "/Parent") pending.push_back(value);
            }
        }
    }
}

}  // namespace vellora::engine
