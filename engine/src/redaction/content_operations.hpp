#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

namespace vellora::engine::redaction {

// One operator of a content stream with its operands, and where its text lies in the stream.
// An inline image (BI ... ID data EI) is one operation "BI" whose operands are its dictionary's
// keys and values followed by the image data.
struct Operation {
    mutable std::vector<QPDFObjectHandle> operands;  // QPDF reads objects through non-const calls
    std::string op;
    std::size_t begin = 0;  // offset of the first operand (or the operator)
    std::size_t end = 0;    // just after the operator
};

// The most decoded data redaction reads from one page's or form's content, and from one image:
// a stream of a few kilobytes can inflate to gigabytes. Far beyond what any page draws with.
inline constexpr std::size_t kMaxContentBytes = 64u << 20;
inline constexpr std::size_t kMaxImageBytes = 256u << 20;

// The stream's data decoded at `level`. Throws UnsafeContent, naming `what`, when it cannot be
// decoded or would be longer than `limit` bytes (decoding stops there).
std::string decodedData(QPDFObjectHandle stream, qpdf_stream_decode_level_e level, std::size_t limit,
                        const std::string& what);

// The decoded data of a content stream or of an array of them, joined as viewers join them.
// Throws UnsafeContent when a stream cannot be decoded or all of them would decode to more than
// kMaxContentBytes.
std::string contentData(QPDFObjectHandle streamOrArray);

// The operations of content data. Throws UnsafeContent on anything the parser had to guess at
// (a broken token, an operand without operator, an unterminated inline image).
std::vector<Operation> parseOperations(const std::string& data);

// A number as content text.
std::string number(double value);

// Content (or image) data compressed as /FlateDecode, for a stream that gets replaced.
void setFlateData(QPDFObjectHandle stream, const std::string& data);

}  // namespace vellora::engine::redaction
