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

// The decoded data of a content stream or of an array of them, joined as viewers join them.
// Throws UnsafeContent when a stream cannot be decoded.
std::string contentData(QPDFObjectHandle streamOrArray);

// The operations of content data. Throws UnsafeContent on anything the parser had to guess at
// (a broken token, an operand without operator, an unterminated inline image).
std::vector<Operation> parseOperations(const std::string& data);

// A number as content text.
std::string number(double value);

// Content (or image) data compressed as /FlateDecode, for a stream that gets replaced.
void setFlateData(QPDFObjectHandle stream, const std::string& data);

}  // namespace vellora::engine::redaction
