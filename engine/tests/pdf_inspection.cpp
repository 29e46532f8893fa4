#include "pdf_inspection.hpp"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <stdexcept>

#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

namespace vellora::engine::testing {

namespace {

Box boxOf(QPDFObjectHandle array) {
    const auto r = array.getArrayAsRectangle();
    return {r.llx, r.lly, r.urx, r.ury};
}

}  // namespace

std::vector<PageFacts> inspectPages(const std::vector<std::uint8_t>& pdf) {
    QPDF qpdf;
    qpdf.processMemoryFile("result", reinterpret_cast<const char*>(pdf.data()), pdf.size());
    std::vector<PageFacts> facts;
    for (auto& page : QPDFPageDocumentHelper(qpdf).getAllPages()) {
        PageFacts fact;
        fact.mediaBox = boxOf(page.getAttribute("/MediaBox", false));
        if (auto crop = page.getObjectHandle().getKey("/CropBox"); crop.isArray()) fact.cropBox = boxOf(crop);
        if (auto rotate = page.getAttribute("/Rotate", false); rotate.isInteger()) {
            fact.rotation = rotate.getIntValueAsInt();
        }
        Pl_Buffer buffer("content");
        page.pipeContents(&buffer);
        auto bytes = buffer.getBufferSharedPointer();
        fact.content.assign(reinterpret_cast<const char*>(bytes->getBuffer()), bytes->getSize());
        facts.push_back(fact);
    }
    return facts;
}

namespace {

// What pdftotext prints for the document with the given options.
std::string runPdftotext(const std::vector<std::uint8_t>& pdf, const std::string& options) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("vellora-text-" + std::to_string(::getpid()) + "-" + std::to_string(pdf.size()) + ".pdf");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(pdf.data()), static_cast<std::streamsize>(pdf.size()));
    const std::string command = "pdftotext " + options + " '" + path.string() + "' - 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe) throw std::runtime_error("pdftotext did not start");
    std::string text;
    std::array<char, 4096> chunk{};
    while (const auto read = std::fread(chunk.data(), 1, chunk.size(), pipe.get())) text.append(chunk.data(), read);
    pipe.reset();
    std::filesystem::remove(path);
    return text;
}

}  // namespace

std::string extractText(const std::vector<std::uint8_t>& pdf) { return runPdftotext(pdf, ""); }

std::vector<WordBox> extractWordBoxes(const std::vector<std::uint8_t>& pdf) {
    const std::string html = runPdftotext(pdf, "-bbox");
    static const std::regex word(
        R"re(<page |<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
    std::vector<WordBox> words;
    int page = 0;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it) {
        const auto& match = *it;
        if (!match[1].matched) {
            ++page;
            continue;
        }
        words.push_back({page, match[5].str(), std::stod(match[1].str()), std::stod(match[2].str()),
                         std::stod(match[3].str()), std::stod(match[4].str())});
    }
    return words;
}

}  // namespace vellora::engine::testing
