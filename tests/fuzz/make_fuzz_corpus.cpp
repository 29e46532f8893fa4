// Writes the seed corpus of every fuzz target from the tests' own document builders:
//   make_fuzz_corpus FOLDER [EXTRA.pdf...]
// FOLDER/<target>/ gets one file per seed; EXTRA files (bench/make_text_pdf's documents) join
// the PDFs. Every PDF is also written once more with its streams uncompressed and without
// object streams, so that mutations meet content operators and objects in plain text. A
// document target's seed is a PDF behind the byte that chooses what the target does with it.
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "fixtures.hpp"
#include "fuzz_support.hpp"
#include "redaction_fixtures.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vellora::engine::testing;
using Bytes = std::vector<std::uint8_t>;

// Every operation of page_operations_fuzzer.cpp with its variant.
constexpr int kOperationBytes = 2 * vellora::fuzz::kPageOperations;

// The PDF behind the byte that chooses what the target does with it.
Bytes withChoice(int choice, const Bytes& pdf) {
    // The choice keeps only its low byte and leads, with the PDF after it unchanged; the document
    // fuzzers split input the same way, with data[0] picking the work and data + 1 onward the
    // file. Callers pass reading indexes and operation numbers below kOperationBytes.
    Bytes seed{static_cast<std::uint8_t>(choice)};
    seed.insert(seed.end(), pdf.begin(), pdf.end());
    return seed;
}

// The stream is a temporary that flushes and closes at the end of this statement. The size is cast
// to std::streamsize because write takes a signed count. Binary mode keeps PDF bytes and line ends
// exactly as built.
void writeBytes(const fs::path& file, const Bytes& bytes) {
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// Text seeds are written byte for byte with no trailing newline, so configs, scripts and paths
// reach their fuzzers exactly as listed below.
void writeText(const fs::path& file, const std::string& text) { writeBytes(file, Bytes(text.begin(), text.end())); }

// Reads an extra PDF whole in binary mode; istreambuf_iterator copies every byte, including the
// whitespace that formatted extraction would skip.
Bytes readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Rewrites a PDF through qpdf: streams that generalized filters can decode are stored decoded and
// not compressed again, and objects are written at top level instead of inside object streams.
// Streams with specialized filters stay encoded. qpdf throws on a file it cannot parse, and
// nothing here catches that, so such an extra file ends the program.
Bytes uncompressed(const Bytes& pdf) {
    QPDF qpdf;
    qpdf.processMemoryFile("seed", reinterpret_cast<const char*>(pdf.data()), pdf.size());
    QPDFWriter writer(qpdf);
    writer.setOutputMemory();
    writer.setCompressStreams(false);
    writer.setDecodeLevel(qpdf_dl_generalized);
    writer.setObjectStreamMode(qpdf_o_disable);
    writer.write();
    // The writer's output buffer is copied into a byte vector, so the result does not depend on
    // the writer or its buffer after return.
    const auto buffer = writer.getBufferSharedPointer();
    return {buffer->getBuffer(), buffer->getBuffer() + buffer->getSize()};
}

// Each sample gives the mutator a different structure: rotations with a crop box, a page without
// contents, a link annotation to page 2, a media box with a negative origin, tilted text lines, a
// filled rectangle, page labels, footer numbers out of order, a scanned page, Type 3 text, text in
// forms shared by pages, and cairo-set text that includes non-Latin characters.
std::vector<Bytes> samplePdfs() {
    // The rectangle of the annotation on the first page of the third sample.
    const Box corner{400, 600, 560, 760};
    return {
        buildPdf(1),
        buildPdf({PageSpec{.rotation = 90}, PageSpec{.cropBox = Box{36, 36, 500, 700}, .rotation = 270},
                  PageSpec{.withoutContents = true}}),
        buildPdf({PageSpec{.annotation = corner, .linkToPage = 2}, PageSpec{.mediaBox = Box{-100, 50, 400, 600}}}),
        buildPdf(1, PageSpec{.content = tiltedTextLines(3.5)}),
        buildPdf(1, PageSpec{.content = blackRectangle(100, 500, 200, 100)}),
        buildLabelledPdf("Page ", 3),
        buildFooterNumberedPdf({"3", "1", "2"}),
        buildTextPdf(1),
        scannedPagePdf("Scanned words", 120),
        type3TextPdf({{"TYPE THREE"}}),
        formPagesPdf({{"Shared form text"}}),
        cairoTextPdf("DejaVu Sans", {{"Text set by cairo"}, {"\u0416\u0438\u0437\u043d\u044c", 72, 140}}),
    };
}

// One seed for each tool that the config readers and appliers handle (hide, save-toner, add-text,
// crop in two modes, sign, combine, page-number) and one unknown tool for the refusal path. The
// list ends with two bare values, an area list and a bounds record, which reach the field readers
// because json_configs_fuzzer also passes the whole parsed value to them.
std::vector<std::string> configs() {
    return {
        R"({"tool": "hide", "version": 1, "applyToAllPages": false, "areas": [{"id": "a", "page": 0, "x": 60,
            "y": 600, "width": 300, "height": 100, "method": "cutout", "radius": 10, "showBorder": false}]})",
        R"({"tool": "hide", "applyToAllPages": true, "areas": [{"page": 1, "x": 10, "y": 10, "width": 50,
            "height": 50, "method": "blur", "radius": 6, "showBorder": true}]})",
        R"({"tool": "save-toner", "effectMethod": "inner-outline", "factor": 0.8, "balance": 0.4,
            "drawOutline": true, "retainColors": true, "applicationMode": "whole-page", "version": 1, "areas": []})",
        R"({"tool": "add-text", "effectMethod": "add-text", "applyToAllPages": true, "applicationMode":
            "draw-areas", "version": 1, "areas": [{"id": "t", "page": 0, "x": 500, "y": 700, "width": 100,
            "height": 80, "method": "add-text", "radius": 5, "text": "CONFIDENTIAL", "fontSize": 12,
            "clearBackground": true, "showBorder": false}]})",
        R"({"tool": "hide", "areas": [{"page": 0, "fullPage": true, "method": "pixelate", "radius": 12}]})",
        R"({"tool": "crop", "version": 1, "cropMode": "odd-even", "cropBaseBounds": {"left": 20, "top": 20,
            "right": 20, "bottom": 20}, "cropEvenBounds": {"left": 50, "top": 10, "right": 50, "bottom": 10}})",
        R"({"tool": "crop", "version": 1, "cropMode": "individual", "cropBaseBounds": {"left": 1, "top": 2,
            "right": 3, "bottom": 4}, "cropIndividualBounds": [{"page": 1, "bounds": {"left": 9, "top": 9,
            "right": 9, "bottom": 9}}]})",
        R"({"tool": "sign", "version": 1, "signaturePath": "M0 0.5 L0.3 0.1 L1 0.5", "signatureColor": "#0000FF",
            "signatures": [{"id": "a", "page": 0, "x": 231, "y": 358.5, "width": 150, "height": 75},
            {"id": "b", "page": 1, "x": 10, "y": 10, "width": 40, "height": 90}]})",
        R"({"tool": "combine", "version": 1, "combineConfig": {"layoutMode": "4up", "pageCrop": {"left": 5,
            "right": 5, "top": 5, "bottom": 5}, "pagePadding": {"left": 2, "right": 2, "top": 2, "bottom": 2},
            "borderSize": {"left": 10, "right": 10, "top": 10, "bottom": 10}, "spacingMode": "maximize",
            "decorations": {"drawPageOutline": true, "drawSeparators": true}}})",
        R"({"tool": "combine", "combineConfig": {"layoutMode": "2up", "spacingMode": "minimize"}})",
        R"({"tool": "page-number", "version": 1, "pageNumberConfig": {"fontSize": 18, "isBold": true,
            "isItalic": true, "bottomMargin": 30}})",
        R"({"tool": "no-such-tool", "version": 1})",
        R"([{"page": 0, "x": 1, "y": 2, "width": 3, "height": 4, "method": "blur", "radius": 1}])",
        R"({"left": 1, "top": 2, "right": 3, "bottom": 4})",
    };
}

// Scripts for bridge_router_fuzzer.cpp (its comment describes the form).
std::vector<std::string> bridgeScripts() {
    // Header lines end at an empty line, and the body follows it. This prefix adds a JSON content
    // type that most scripts below leave out, so requests with and without it both occur. Lines of
    // === split one script into several requests, so a job can be followed by a wait, a cancel or
    // a delete of {job}.
    const std::string json = "content-type: application/json\n\n";
    return {
        "GET /api/documents/{doc}/pages\n\n",
        "POST /api/documents/{doc}/render\n" + json + R"({"page": 1, "scale": 0.1})",
        "POST /api/documents/{doc}/thumbnail\n" + json + R"({"page": 2, "width": 20})" +
            "\n===\nPOST /api/documents/{doc}/page-dimensions\n\n{\"page\": 2}",
        "POST /api/proxies/{proxy}/render\nx-vellora-request: r1\n\n{\"page\": 1, \"width\": 30}"
        "\n===\nPOST /api/requests/r1/cancel\n\n",
        "POST /api/proxies/{proxy}/effects-preview\n\n" R"({"page": 1, "scale": 0.1, "areas": [{"page": 0, "x": 10,
            "y": 10, "width": 80, "height": 40, "method": "blur", "radius": 3}]})",
        "GET /api/proxies/{proxy}/pages\n\n===\nPOST /api/proxies/{proxy}/detect-skew\n\n{\"page\": 1, \"resolution\": 100}",
        "POST /api/jobs/flatten\n\n{\"fileId\": \"{file}\", \"scale\": 0.1}\n===\nGET /api/jobs/{job}?wait=20\n\n"
        "\n===\nGET /api/files/{result}\n\n",
        "POST /api/jobs/crop\n\n{\"documentId\": \"{doc}\", \"bounds\": {\"left\": 5, \"top\": 5, \"right\": 5, "
        "\"bottom\": 5}}\n===\nPOST /api/jobs/{job}/cancel\n\n===\nDELETE /api/jobs/{job}\n\n",
        "POST /api/jobs/sign\n\n" R"({"fileId": "{file}", "signaturePath": "M0 0 L1 1", "signatures": [{"page": 0,
            "x": 10, "y": 10, "width": 50, "height": 20}]})",
        "POST /api/jobs/split\n\n{\"fileId\": \"{file}\", \"splitPoints\": [2]}",
        "POST /api/jobs/merge-documents\n\n{\"fileIds\": [\"{file}\", \"{file}\"]}",
        "POST /api/jobs/page-numbers\n\n{\"documentId\": \"{doc}\", \"pageNumberConfig\": {\"fontSize\": 9}}",
        "POST /api/jobs/deskew\n\n{\"documentId\": \"{doc}\", \"angles\": {\"0\": 2.5}}",
        "POST /api/jobs/combine\n\n{\"documentId\": \"{doc}\", \"config\": {\"layoutMode\": \"4up\"}}"
        "\n===\nPOST /api/documents/{doc}/combine-layouts\n\n{\"config\": {\"layoutMode\": \"2up\"}}",
        "POST /api/documents/{doc}/cropped-preview\n\n" R"({"page": 1, "scale": 0.1, "bounds": {"left": 5,
            "top": 5, "right": 5, "bottom": 5}})",
        "POST /api/documents/{doc}/cropped-pdf\n\n" R"({"page": 2, "bounds": {"left": 5, "top": 5, "right": 5,
            "bottom": 5}})",
        "POST /api/documents/{doc}/numbered-preview\n\n{\"page\": 1, \"scale\": 0.1}",
        "POST /api/documents/{doc}/delete-pages\n\n{\"pagesToKeep\": [2]}",
        "POST /api/documents/{doc}/reorder\n\n{\"order\": [2, 1]}",
        "POST /api/jobs/empty-pages\n\n{\"documentId\": \"{doc}\", \"analysisWidth\": 10}",
        "POST /api/jobs/compare\n\n{\"baseFileId\": \"{file}\", \"compareFileId\": \"{file}\"}"
        "\n===\nGET /api/jobs/{job}?wait=50\n\n",
        "POST /api/jobs/thumbnails\n\n{\"documentId\": \"{doc}\", \"width\": 10}",
        "POST /api/jobs/area-effects\n\n" R"({"fileId": "{file}", "scale": 0.1, "redact": true, "areas": [{"page": 0,
            "x": 0, "y": 0, "width": 300, "height": 300, "method": "cutout"}]})",
        "POST /api/files/{file}/save\n\n{\"path\": \"{home}/saved.pdf\"}\n===\n"
        "POST /api/files/open\n\n{\"path\": \"{home}/saved.pdf\"}",
        "POST /api/files/open\n\n{\"path\": \"{outside}/../home/../outside/x.pdf\"}",
        "POST /api/jobs/batch\n\n" R"({"paths": ["{home}/saved.pdf"], "output": "{home}/out.zip",
            "config": {"tool": "page-number"}})",
        "POST /api/documents/{doc}/proxy\n\n===\nGET /api/documents/{doc}/bytes\n\n===\nDELETE /api/documents/{doc}\n\n",
        "POST /ipc/fs/write_file\nx-vellora-path: {home}/w%20x.pdf\n\n%PDF-1.4\n===\n"
        "POST /ipc/fs/read_dir\n\n{\"path\": \"{home}\"}\n===\nPOST /ipc/fs/read_file\n\n{\"path\": \"{home}/w x.pdf\"}",
        "POST /ipc/fs/mkdir\n\n{\"path\": \"{home}/a/b\", \"recursive\": true}\n===\n"
        "POST /ipc/fs/exists\n\n{\"path\": \"{outside}\"}",
        "POST /ipc/store/load\n\n{\"file\": \"settings.json\"}\n===\n"
        "POST /ipc/store/set\n\n{\"rid\": 1, \"key\": \"k\", \"value\": [1, {\"a\": null}]}\n===\n"
        "POST /ipc/store/save\n\n{\"rid\": 1}",
        "POST /ipc/app/version\n\n{}\n===\nPOST /ipc/window/set_size\n\n{\"width\": 10, \"height\": 10, \"logical\": true}",
        "POST /ipc/opener/open_url\n\n{\"url\": \"https://example.invalid/\"}\n===\nPOST /ipc/event/next\n\n{\"after\": 0}",
        "GET /\n\n===\nGET /index.html\n\n===\nHEAD /missing/file.js\n\n",
        "POST /api/session/end?session={session}\n\n",
    };
}

// Each path points at one entry of the tree that scope_paths_fuzzer builds, where {root} becomes
// the folder holding allowed and outside. The entries are a file inside, a .. escape to the picked
// file, a link to a folder outside, dangling links out and in, a link loop, a link from outside
// back in, redundant separators and dots, a relative path, the root folder and the allowed folder
// itself.
std::vector<std::string> scopePaths() {
    return {"{root}/allowed/sub/file.pdf", "{root}/allowed/../outside/picked.pdf", "{root}/allowed/out/folder",
            "{root}/allowed/dangling-out", "{root}/allowed/dangling-in", "{root}/allowed/loop/x",
            "{root}/outside/back-in/new.pdf", "{root}/allowed/sub/./../sub//new/deeper/", "relative/path",
            "/", "{root}/allowed"};
}

// Creates the folder and its parents, leaving an existing one in place, then writes seed i to the
// file seed-i through writeSeed. An existing file of the same name is truncated and replaced.
template <typename Seed, typename Write>
void writeAll(const fs::path& folder, const std::vector<Seed>& seeds, Write writeSeed) {
    fs::create_directories(folder);
    for (std::size_t i = 0; i < seeds.size(); ++i) writeSeed(folder / ("seed-" + std::to_string(i)), seeds[i]);
}

}  // namespace

// Exits with 2 and a usage line when no folder is given; every argument after the folder is read
// as an extra PDF.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "Usage: make_fuzz_corpus FOLDER [EXTRA.pdf...]\n";
        return 2;
    }
    const fs::path out = argv[1];
    std::vector<Bytes> pdfs;
    // The built samples come first and the extras after them, so which document a seed file holds
    // depends on how many extras are passed.
    std::vector<Bytes> sources = samplePdfs();
    for (int i = 2; i < argc; ++i) sources.push_back(readFile(argv[i]));
    // Each source is followed by its uncompressed rewrite, so even positions of pdfs hold
    // documents as built and odd positions their plain copies; the operation loop below relies on
    // that layout.
    for (const Bytes& pdf : sources) {
        pdfs.push_back(pdf);
        pdfs.push_back(uncompressed(pdf));
    }
    std::vector<Bytes> readings;
    for (const Bytes& pdf : pdfs) {
        // One seed per reading for every PDF. The choice byte is the reading's index, which
        // pdf_document_fuzzer maps back with data[0] % kReadings.size().
        for (int reading = 0; reading < vellora::fuzz::kDocumentReadings; ++reading) {
            readings.push_back(withChoice(reading, pdf));
        }
    }
    writeAll(out / "pdf_document", readings, writeBytes);

    // Every operation and variant with each of a few documents (the first of each pair of
    // sample PDFs: compressed and plain).
    std::vector<Bytes> operations;
    // Operation numbers cover both halves of kOperationBytes: page_operations_fuzzer takes choice
    // % N as the operation and (choice / N) % 2 as its variant, so each operation appears once
    // without its variant and once with it.
    for (int operation = 0; operation < kOperationBytes; ++operation) {
        // Starting at operation % 4 and stepping by 7 spreads the documents across operations, and
        // because 7 is odd the picked indexes alternate between built and plain copies. With the
        // 12 samples and no extras, pdfs has 24 entries, and operation 5 starts at 1, giving
        // indexes 1, 8, 15 and 22.
        for (std::size_t i = operation % 4; i < pdfs.size(); i += 7) operations.push_back(withChoice(operation, pdfs[i]));
    }
    writeAll(out / "page_operations", operations, writeBytes);
    // The text corpora need no choice byte, because each of those fuzzers reads its whole input as
    // one config, script or path.
    writeAll(out / "json_configs", configs(), writeText);
    writeAll(out / "bridge_router", bridgeScripts(), writeText);
    writeAll(out / "scope_paths", scopePaths(), writeText);
    return 0;
}
