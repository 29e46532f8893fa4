#include "core/page_copy.hpp"

#include <algorithm>
#include <exception>
#include <map>
#include <utility>

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace vellora::engine {

namespace {

// The last stage of the writer's pipeline. The writer hands over a few bytes at a time, so they
// are gathered and passed to the sink in large pieces (a file write costs a system call).
class SinkPipeline final : public Pipeline {
public:
    static constexpr std::size_t kPieceSize = 1 << 20;

    SinkPipeline(const ByteSink& sink, const std::function<void(std::size_t)>& onWrite)
        : Pipeline("vellora sink", nullptr), sink_(sink), onWrite_(onWrite) {
        buffer_.reserve(kPieceSize);
    }

    void write(unsigned char const* data, size_t length) override {
        buffer_.insert(buffer_.end(), data, data + length);
        if (buffer_.size() >= kPieceSize) flush();
    }
    // The writer finishes its pipeline while it unwinds, where a failure would end the
    // program: a failing sink is reported by rethrowFailure once the writer is done.
    void finish() override {
        try {
            flush();
        } catch (...) {
            if (!failure_) failure_ = std::current_exception();
        }
    }
    void rethrowFailure() const {
        if (failure_) std::rethrow_exception(failure_);
    }

private:
    void flush() {
        if (buffer_.empty()) return;
        if (onWrite_) onWrite_(written_);
        sink_(buffer_.data(), buffer_.size());
        written_ += buffer_.size();
        buffer_.clear();
    }

    const ByteSink& sink_;
    const std::function<void(std::size_t)>& onWrite_;
    std::vector<std::uint8_t> buffer_;
    std::size_t written_ = 0;
    std::exception_ptr failure_;
};

using PageCopies = std::map<QPDFObjGen, QPDFObjectHandle>;

// Points the copy of a destination (`[page /XYZ ...]`) at the copy of its page.
void relinkDestination(QPDFObjectHandle original, QPDFObjectHandle copy, const PageCopies& copies) {
    if (!original.isArray() || !copy.isArray() || original.getArrayNItems() == 0 || copy.getArrayNItems() == 0) return;
    const auto page = copies.find(original.getArrayItem(0).getObjGen());
    if (page != copies.end()) copy.setArrayItem(0, page->second);
}

// The destination of the annotation's action, or null. Most annotations have no action: QPDF
// answers a key asked of a missing one with a warning on standard error, or, for an annotation
// written inside the page's /Annots, by failing.
QPDFObjectHandle actionDestination(QPDFObjectHandle annotation) {
    auto action = annotation.getKey("/A");
    return action.isDictionary() ? action.getKey("/D") : QPDFObjectHandle::newNull();
}

// A page is copied before the pages its links lead to, so those destinations were copied
// empty (the copier never follows a link into another page); they are set once all the pages
// are there. Links to pages left out stay empty.
void relinkAnnotations(const std::vector<std::pair<QPDFObjectHandle, QPDFObjectHandle>>& pages, const PageCopies& copies) {
    for (auto [original, copy] : pages) {
        auto originals = original.getKey("/Annots");
        auto copied = copy.getKey("/Annots");
        if (!originals.isArray() || !copied.isArray() || originals.getArrayNItems() != copied.getArrayNItems()) continue;
        for (int index = 0; index < originals.getArrayNItems(); ++index) {
            auto annotation = originals.getArrayItem(index);
            auto annotationCopy = copied.getArrayItem(index);
            if (!annotation.isDictionary() || !annotationCopy.isDictionary()) continue;
            relinkDestination(annotation.getKey("/Dest"), annotationCopy.getKey("/Dest"), copies);
            relinkDestination(actionDestination(annotation), actionDestination(annotationCopy), copies);
        }
    }
}

}  // namespace

void startEmptyDocument(QPDF& document) {
    document.setSuppressWarnings(true);
    document.emptyPDF();
}

std::vector<int> pageNumbersUpTo(int last) {
    std::vector<int> numbers;
    for (int number = 1; number <= last; ++number) numbers.push_back(number);
    return numbers;
}

void appendPages(QPDF& target, QPDF& source, int first, int last) {
    std::vector<int> pageNumbers;
    for (int number = first; number <= last; ++number) pageNumbers.push_back(number);
    appendPages(target, source, pageNumbers);
}

void appendPages(QPDF& target, QPDF& source, const std::vector<int>& pageNumbers, const CancelToken& cancel) {
    const auto pages = QPDFPageDocumentHelper(source).getAllPages();
    QPDFPageDocumentHelper targetPages(target);
    for (int number : pageNumbers) {
        cancel.throwIfCancelled();
        targetPages.addPage(pages[number - 1], false);
    }
    relinkCopiedPages(target, source, pageNumbers);
}

void relinkCopiedPages(QPDF& target, QPDF& source, const std::vector<int>& pageNumbers) {
    const auto originals = source.getAllPages();
    const auto copiesInOrder = target.getAllPages();
    const std::size_t first = copiesInOrder.size() - std::min(copiesInOrder.size(), pageNumbers.size());
    PageCopies copies;
    std::vector<std::pair<QPDFObjectHandle, QPDFObjectHandle>> copied;
    for (std::size_t index = 0; index < pageNumbers.size() && first + index < copiesInOrder.size(); ++index) {
        auto original = originals.at(pageNumbers[index] - 1);
        copies[original.getObjGen()] = copiesInOrder[first + index];
        copied.emplace_back(original, copiesInOrder[first + index]);
    }
    relinkAnnotations(copied, copies);
}

void writePdfTo(QPDF& document, const ByteSink& sink, const std::function<void(std::size_t)>& onWrite) {
    SinkPipeline pipeline(sink, onWrite);
    QPDFWriter writer(document);
    writer.setOutputPipeline(&pipeline);
    // Outputs are never encrypted, also those of a document protected by an owner password only.
    writer.setPreserveEncryption(false);
    writer.setDecodeLevel(qpdf_dl_none);
    writer.write();
    pipeline.finish();
    pipeline.rethrowFailure();
}

std::vector<std::uint8_t> writeCopiedPdf(QPDF& document) {
    std::vector<std::uint8_t> bytes;
    writePdfTo(document, appendTo(bytes));
    return bytes;
}

}  // namespace vellora::engine
