#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <qpdf/QPDF.hh>

namespace vellora::engine {

// Writes the document to bytes; the same document always gives the same bytes.
std::vector<std::uint8_t> writePdf(QPDF& qpdf);

// Sets one entry of the document information dictionary ("/Author", "/Producer", ...),
// creating the dictionary when the document has none.
void setDocumentInfo(QPDF& qpdf, const std::string& key, const std::string& value);

// A number as PDF content and user messages show it: the shortest text that reads back as
// the same value, in plain decimal notation ("540", "-12.5", "0.013333333333333334").
std::string numberText(double value);

}  // namespace vellora::engine
