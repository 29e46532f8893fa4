/*
 * Reads page and form content for redaction and writes rewritten content back. decodedData decodes
 * one stream within a byte limit, and contentData joins a page's content streams under
 * kMaxContentBytes. parseOperations splits the joined text into Operation records with their
 * offsets, using OperationCollector. setFlateData stores rewritten data compressed. Anything the
 * parser could not read exactly throws UnsafeContent instead of being guessed at.
 */
#include "content_operations.hpp"

#include <libdeflate.h>

#include <algorithm>
#include <memory>

#include "core/bounded_stream_data.hpp"
#include "core/pdf_writing.hpp"
#include "vellora/engine/redaction/redact_page.hpp"

namespace vellora::engine::redaction {

namespace {

// Receives tokens from qpdf's content parser in order and gathers operands in pending_ until an
// operator closes them into an Operation.
class OperationCollector : public QPDFObjectHandle::ParserCallbacks {
public:
    void handleObject(QPDFObjectHandle object, size_t offset, size_t length) override {
        if (!object.isOperator()) {
            // begin is the offset of the first operand; an operator that arrives with no operands
            // gets its own offset as begin.
            if (pending_.operands.empty()) pending_.begin = offset;
            pending_.operands.push_back(object);
            return;
        }
        const std::string op = object.getOperatorValue();
        if (inlineImage_) {
            // ID and the data are operands of the inline image; EI ends it.
            if (op == "ID") return;
            if (op != "EI") throw UnsafeContent("unexpected " + op + " in an inline image");
            // EI ends the image, and the end offset includes EI itself, so the BI operation spans
            // the whole inline image.
            inlineImage_ = false;
            finish(offset + length);
            return;
        }
        if (pending_.operands.empty()) pending_.begin = offset;
        pending_.op = op;
        // BI stays pending, so the dictionary entries and image data that follow are collected as
        // its operands.
        if (op == "BI") {
            inlineImage_ = true;
            return;
        }
        finish(offset + length);
    }

    // Any state left over at the end means the content was cut short; it is refused rather than
    // completed.
    void handleEOF() override {
        if (inlineImage_) throw UnsafeContent("unterminated inline image");
        if (!pending_.operands.empty()) throw UnsafeContent("operands without an operator at the end");
    }

    std::vector<Operation> operations;

private:
    void finish(std::size_t end) {
        pending_.end = end;
        operations.push_back(std::move(pending_));
        pending_ = Operation{};
    }

    Operation pending_;
    bool inlineImage_ = false;
};

}  // namespace

std::string decodedData(QPDFObjectHandle stream, qpdf_stream_decode_level_e level, std::size_t limit,
                        const std::string& what) {
    std::string data;
    switch (decodeWithin(stream, level, limit, data)) {
        case BoundedDecode::complete:
            return data;
        case BoundedDecode::overLimit:
            // limit >> 20 turns bytes into MiB for the message, so kMaxContentBytes reads as 64.
            throw UnsafeContent(what + " that decodes to more than " + std::to_string(limit >> 20) + " MiB");
        case BoundedDecode::undecodable:
            break;
    }
    throw UnsafeContent(what + " that cannot be decoded");
}

std::string contentData(QPDFObjectHandle streamOrArray) {
    std::vector<QPDFObjectHandle> streams;
    if (streamOrArray.isArray()) {
        for (auto& item : streamOrArray.aitems()) streams.push_back(item);
    } else if (streamOrArray.isStream()) {
        streams.push_back(streamOrArray);
    } else if (!streamOrArray.isNull()) {
        throw UnsafeContent("contents that are not a stream");
    }
    std::string data;
    for (auto& stream : streams) {
        if (!stream.isStream()) throw UnsafeContent("contents that are not a stream");
        // Each stream gets only the budget earlier streams left. The min keeps the subtraction
        // from wrapping when the added newlines push data past the limit: a first stream of
        // exactly 64 MiB leaves 0 for the next.
        const std::size_t left = kMaxContentBytes - std::min(data.size(), kMaxContentBytes);
        data += decodedData(stream, qpdf_dl_generalized, left, "a content stream");
        data += '\n';  // streams join as if separated by white space
    }
    return data;
}

std::vector<Operation> parseOperations(const std::string& data) {
    QPDF scratch;  // collects the parser's warnings
    scratch.emptyPDF();
    // Warnings are only kept from being printed; anyWarnings still reports them below.
    scratch.setSuppressWarnings(true);
    auto stream = scratch.newStream(data);
    OperationCollector collector;
    try {
        QPDFObjectHandle::parseContentStream(stream, &collector);
    } catch (const UnsafeContent&) {
        throw;
    } catch (const std::exception& error) {
        throw UnsafeContent(std::string("unreadable content: ") + error.what());
    }
    // qpdf recovers from some broken tokens with a warning instead of throwing, and those cases
    // are refused here too.
    if (scratch.anyWarnings()) throw UnsafeContent("content the parser had to repair");
    return std::move(collector.operations);
}

std::string number(double value) { return numberText(value); }

void setFlateData(QPDFObjectHandle stream, const std::string& data) {
    std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> compressor(
        libdeflate_alloc_compressor(6), libdeflate_free_compressor);
    if (!compressor) throw std::bad_alloc();
    std::string packed(libdeflate_zlib_compress_bound(compressor.get(), data.size()), '\0');
    // The buffer is allocated at the worst-case bound and then shrunk to the compressed size.
    packed.resize(libdeflate_zlib_compress(compressor.get(), data.data(), data.size(), packed.data(), packed.size()));
    // The null decode parameters go with the new /FlateDecode filter and replace any parameters
    // that belonged to the old data.
    stream.replaceStreamData(packed, QPDFObjectHandle::newName("/FlateDecode"), QPDFObjectHandle::newNull());
}

}  // namespace vellora::engine::redaction
