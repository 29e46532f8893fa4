/*
 * Reads produced PDFs back for tests. QPDF runs in-process to report page boxes, rotation and
 * content streams, and libarchive lists ZIP entries. pdftotext and qpdf run as command-line tools
 * through runOnFile, which writes the bytes to a temporary file, runs a shell command on it, and
 * returns the captured standard output and exit status. Every function takes the document bytes
 * and works on its own, with no shared state.
 */
#include "pdf_inspection.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <unistd.h>

#include <array>
#include <cctype>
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

// A PDF rectangle array becomes a Box in llx, lly, urx, ury order.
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
        // getAttribute also finds attributes inherited from the page tree. The crop box, by
        // contrast, is read from the page's own dictionary only.
        fact.mediaBox = boxOf(page.getAttribute("/MediaBox", false));
        if (auto crop = page.getObjectHandle().getKey("/CropBox"); crop.isArray()) fact.cropBox = boxOf(crop);
        if (auto rotate = page.getAttribute("/Rotate", false); rotate.isInteger()) {
            fact.rotation = rotate.getIntValueAsInt();
        }
        Pl_Buffer buffer("content");
        // pipeContents writes every content stream of the page, decoded, into one buffer.
        page.pipeContents(&buffer);
        auto bytes = buffer.getBufferSharedPointer();
        fact.content.assign(reinterpret_cast<const char*>(bytes->getBuffer()), bytes->getSize());
        facts.push_back(fact);
    }
    return facts;
}

namespace {

// Runs `command FILE after` on the document written to a temporary file.
struct CommandOutput {
    std::string text;
    // Stays -1 until pclose returns the command's wait status.
    int status = -1;
};

// The file name is built from the process id and the document size. The file is removed again
// after the command has finished.
CommandOutput runOnFile(const std::vector<std::uint8_t>& pdf, const std::string& command, const std::string& after = "") {
    const auto path = std::filesystem::temp_directory_path() /
                      ("vellora-inspect-" + std::to_string(::getpid()) + "-" + std::to_string(pdf.size()) + ".pdf");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(pdf.data()), static_cast<std::streamsize>(pdf.size()));
    // The path is single-quoted for the shell. Standard error is discarded, so text holds only
    // standard output. A trailing "-" in after sends pdftotext output to standard output.
    const std::string line = command + " '" + path.string() + "' " + after + " 2>/dev/null";
    // The deleter closes the pipe if anything below throws. Releasing it before the explicit
    // pclose keeps that call's return value as the status.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(line.c_str(), "r"), ::pclose);
    if (!pipe) throw std::runtime_error(command + " did not start");
    CommandOutput output;
    std::array<char, 4096> chunk{};
    while (const auto read = std::fread(chunk.data(), 1, chunk.size(), pipe.get())) output.text.append(chunk.data(), read);
    output.status = ::pclose(pipe.release());
    std::filesystem::remove(path);
    return output;
}

}  // namespace

// Unlike inspectPages, the bytes stay encoded. A '|' follows every stream, so a page with one
// stream also ends in '|'.
std::vector<std::string> rawPageContents(const std::vector<std::uint8_t>& pdf) {
    QPDF qpdf;
    qpdf.processMemoryFile("pdf", reinterpret_cast<const char*>(pdf.data()), pdf.size());
    std::vector<std::string> contents;
    for (auto& page : QPDFPageDocumentHelper(qpdf).getAllPages()) {
        std::string all;
        for (auto& stream : page.getPageContents()) {
            const auto data = stream.getRawStreamData();
            all.append(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
            all += '|';
        }
        contents.push_back(all);
    }
    return contents;
}

std::string extractText(const std::vector<std::uint8_t>& pdf) {
    return runOnFile(pdf, "pdftotext", "-").text;
}

std::vector<std::string> pageTexts(const std::vector<std::uint8_t>& pdf, TextOrder order) {
    // Layout reuses extractText. Content order uses pdftotext's -raw mode.
    const std::string text = order == TextOrder::Layout ? extractText(pdf) : runOnFile(pdf, "pdftotext -raw", "-").text;
    std::vector<std::string> pages;
    std::size_t start = 0;
    // pdftotext ends every page with a form feed.
    for (std::size_t end; (end = text.find('\f', start)) != std::string::npos; start = end + 1) {
        std::string page = text.substr(start, end - start);
        while (!page.empty() && std::isspace(static_cast<unsigned char>(page.back()))) page.pop_back();
        pages.push_back(page);
    }
    return pages;
}

// The status is the wait status from pclose, so 0 means the tool exited with 0.
bool passesQpdfCheck(const std::vector<std::uint8_t>& pdf) { return runOnFile(pdf, "qpdf --check").status == 0; }

bool passesQpdfJson(const std::vector<std::uint8_t>& pdf) { return runOnFile(pdf, "qpdf --json").status == 0; }

std::string uncompressedFile(const std::vector<std::uint8_t>& pdf) {
    return runOnFile(pdf, "qpdf --qdf --object-streams=disable", "-").text;
}

// Each entry is sized from its header and must read back in exactly that many bytes, or the call
// throws. The loop ends at the first header that is not ARCHIVE_OK, and a repeated name keeps the
// last entry.
std::map<std::string, std::vector<std::uint8_t>> readZip(const std::vector<std::uint8_t>& zip) {
    std::unique_ptr<archive, decltype(&archive_read_free)> reader(archive_read_new(), archive_read_free);
    archive_read_support_format_zip(reader.get());
    if (archive_read_open_memory(reader.get(), zip.data(), zip.size()) != ARCHIVE_OK) {
        throw std::runtime_error("not a ZIP archive");
    }
    std::map<std::string, std::vector<std::uint8_t>> entries;
    archive_entry* entry = nullptr;
    while (archive_read_next_header(reader.get(), &entry) == ARCHIVE_OK) {
        std::vector<std::uint8_t> content(static_cast<std::size_t>(archive_entry_size(entry)));
        if (archive_read_data(reader.get(), content.data(), content.size()) != static_cast<la_ssize_t>(content.size())) {
            throw std::runtime_error("damaged ZIP entry");
        }
        entries[archive_entry_pathname_utf8(entry)] = std::move(content);
    }
    return entries;
}

std::vector<WordBox> extractWordBoxes(const std::vector<std::uint8_t>& pdf) {
    const std::string html = runOnFile(pdf, "pdftotext -bbox", "-").text;
    // The alternation matches either a page start tag, with no groups matched, or a word element.
    // Each page tag advances the counter, so words carry 1-based page numbers. Word text is
    // captured as it appears in the markup.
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
