/*
 * Turns a QPDF document into bytes and edits its information dictionary, using QPDF's writer and
 * object handles; it also prints numbers as plain decimal text.
 */
#include "core/pdf_writing.hpp"

#include <array>
#include <charconv>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDFWriter.hh>

namespace vellora::engine {

std::vector<std::uint8_t> writePdf(QPDF& qpdf) {
    QPDFWriter writer(qpdf);
    writer.setOutputMemory();
    // Outputs are never encrypted, also those of a document protected by an owner password only.
    writer.setPreserveEncryption(false);
    // Derives the file's /ID from the written content rather than from time or chance, so equal
    // documents write equal bytes.
    writer.setDeterministicID(true);
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    const auto* begin = buffer->getBuffer();
    return std::vector<std::uint8_t>(begin, begin + buffer->getSize());
}

void setDocumentInfo(QPDF& qpdf, const std::string& key, const std::string& value) {
    auto trailer = qpdf.getTrailer();
    auto info = trailer.getKey("/Info");
    // A missing /Info key, or one that is not a dictionary, is replaced by a new indirect
    // dictionary.
    if (!info.isDictionary()) {
        info = qpdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        trailer.replaceKey("/Info", info);
    }
    info.replaceKey(key, QPDFObjectHandle::newUnicodeString(value));
}

std::string numberText(double value) {
    if (value == 0) return "0";  // also -0
    // Fixed notation of the shortest round-trip form; the largest and the smallest doubles need a
    // little over 300 characters, so 400 fits any finite value.
    std::array<char, 400> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    return std::string(text.data(), result.ptr);
}

}  // namespace vellora::engine
