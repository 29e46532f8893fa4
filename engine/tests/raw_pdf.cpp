/*
 * Serialises a RawPdf in this order: the header, then each object in ascending number order with
 * its byte offset noted, then the optional earlier trailer. A cross-reference table and a final
 * trailer follow, and startxref points at that table.
 */
#include "raw_pdf.hpp"

#include <cstdio>

namespace vellora::engine::testing {

void RawPdf::addStream(int number, const std::string& dictionaryEntries, const std::string& data) {
    // /Length is the byte count of data as given; the newline before endstream is not counted.
    add(number, "<< " + dictionaryEntries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
                    "\nendstream");
}

std::vector<std::uint8_t> RawPdf::bytes() const {
    std::string out = "%PDF-1.7\n%\xe2\xe3\xcf\xd3\n";
    // Numbers run from 0 to the highest one added, so at least one object must have been added.
    // Numbers that were never added become free entries with offset 0.
    const int size = objects_.rbegin()->first + 1;
    std::vector<std::size_t> offsets(size, 0);
    for (const auto& [number, body] : objects_) {
        offsets[number] = out.size();
        out += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
    }
    if (!earlierTrailer_.empty()) out += "trailer\n<< " + earlierTrailer_ + " >>\n";
    const std::size_t xref = out.size();
    out += "xref\n0 " + std::to_string(size) + "\n0000000000 65535 f \n";
    for (int number = 1; number < size; ++number) {
        char line[21];
        const std::size_t offset = offsets[number] ? offsets[number] + offsetError_ : 0;
        // Each entry is exactly 20 bytes: snprintf writes 20 characters plus its terminator into
        // 21, and only the 20 are appended.
        std::snprintf(line, sizeof line, "%010zu %05d %c \n", offset, 0, offsets[number] ? 'n' : 'f');
        out.append(line, 20);
    }
    out += "trailer\n<< /Size " + std::to_string(size) + " /Root " + root_ + trailerEntries_ + " >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return {out.begin(), out.end()};
}

}  // namespace vellora::engine::testing
