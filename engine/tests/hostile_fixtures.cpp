#include "hostile_fixtures.hpp"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>

#include "drawing_fixtures.hpp"
#include "raw_pdf.hpp"

namespace vellora::engine::testing {

namespace {

// The zlib stream of `size` zero bytes (a multiple of 1 MiB), made without compressing them all:
// after the first mebibyte, each further one of zeros compresses to the same flushed bytes,
// since the window holds only zeros; the stream ends with an empty final block and the
// checksum of `size` zeros.
std::string deflatedZeros(std::uint64_t size) {
    constexpr std::uint64_t kChunk = 1 << 20;
    z_stream z{};
    if (deflateInit(&z, Z_BEST_COMPRESSION) != Z_OK) throw std::runtime_error("deflateInit failed");
    std::string zeros(kChunk, '\0');
    auto compress = [&](int flush) {
        std::string out;
        char buffer[1 << 16];
        z.next_in = reinterpret_cast<Bytef*>(zeros.data());
        z.avail_in = flush == Z_FINISH ? 0 : static_cast<uInt>(kChunk);
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, flush);
            out.append(buffer, sizeof buffer - z.avail_out);
        } while (z.avail_out == 0);
        return out;
    };
    std::string out = compress(Z_FULL_FLUSH);
    const std::string repeated = compress(Z_FULL_FLUSH);
    std::string end = compress(Z_FINISH);
    deflateEnd(&z);
    for (std::uint64_t done = 2 * kChunk; done < size; done += kChunk) out += repeated;
    out += repeated;
    // Adler-32 of n zeros: a = 1, b = n mod 65521.
    const auto b = static_cast<std::uint32_t>(size % 65521);
    end.resize(end.size() - 4);
    for (std::uint32_t word = (b << 16) | 1, shift = 32; shift > 0;) end += static_cast<char>((word >> (shift -= 8)) & 0xff);
    return out + end;
}

std::string deflated(const std::string& data) {
    uLongf length = compressBound(data.size());
    std::string out(length, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(data.data()), data.size(),
              Z_BEST_COMPRESSION);
    out.resize(length);
    return out;
}

// kBombInflatedSize zero bytes, deflated twice: a few kilobytes.
const std::string& bombData() {
    static const std::string data = deflated(deflatedZeros(kBombInflatedSize));
    return data;
}

const std::string kBombFilter = "/Filter [/FlateDecode /FlateDecode]";


// Catalogue 1, page tree root 2 with `rootEntries`, and object 4: the content pages draw.
RawPdf pageTree(const std::string& rootEntries, const std::string& content = "0 g 10 10 50 50 re f") {
    RawPdf pdf;
    pdf.add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.add(2, "<< /Type /Pages " + rootEntries + " >>");
    pdf.addStream(4, "", content);
    return pdf;
}

std::string pageUnder(int parent, const std::string& resources = "<< >>") {
    return "<< /Type /Page /Parent " + ref(parent) + " /MediaBox [0 0 200 200] /Resources " + resources +
           " /Contents 4 0 R >>";
}

// One page (object 3) drawing `content` with `resources`.
RawPdf onePage(const std::string& content, const std::string& resources = "<< >>") {
    RawPdf pdf = pageTree("/Kids [3 0 R] /Count 1", content);
    pdf.add(3, pageUnder(2, resources));
    return pdf;
}

std::string formDictionary(const std::string& xobjects) {
    return "/Type /XObject /Subtype /Form /BBox [0 0 200 200] /Resources << /XObject << " + xobjects + " >> >>";
}

std::vector<std::uint8_t> contentBomb() {
    RawPdf pdf = onePage("");
    pdf.addStream(4, kBombFilter, bombData());
    return pdf.bytes();
}

// An image whose samples inflate to kBombInflatedSize bytes (65,536 x 20,480 grey), drawn over
// the page.
std::vector<std::uint8_t> imageBomb() {
    RawPdf pdf = onePage("q 200 0 0 200 0 0 cm /Im0 Do Q", "<< /XObject << /Im0 5 0 R >> >>");
    pdf.addStream(5,
                  "/Type /XObject /Subtype /Image /Width 65536 /Height 20480 /ColorSpace /DeviceGray "
                  "/BitsPerComponent 8 " + kBombFilter,
                  bombData());
    return pdf.bytes();
}

// An image declaring a size no memory holds (10^9 x 10^9 RGB), with a few bytes of data.
std::vector<std::uint8_t> imageDeclaredHuge() {
    RawPdf pdf = onePage("q 200 0 0 200 0 0 cm /Im0 Do Q", "<< /XObject << /Im0 5 0 R >> >>");
    pdf.addStream(5,
                  "/Type /XObject /Subtype /Image /Width 1000000000 /Height 1000000000 /ColorSpace /DeviceRGB "
                  "/BitsPerComponent 16 /Filter /FlateDecode",
                  deflated(std::string(64, '\0')));
    return pdf.bytes();
}

// A page 100,000 points square: at any usual scale its raster is billions of pixels.
std::vector<std::uint8_t> hugePage() {
    RawPdf pdf = pageTree("/Kids [3 0 R] /Count 1");
    pdf.add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100000 100000] /Contents 4 0 R >>");
    return pdf.bytes();
}

// Forms 10, 11, ...: each draws the next, `depth` levels deep; the last fills a square.
std::vector<std::uint8_t> nestedForms(int depth) {
    RawPdf pdf = onePage("/X Do", "<< /XObject << /X 10 0 R >> >>");
    for (int level = 0; level < depth; ++level) {
        const int number = 10 + level;
        if (level + 1 == depth) {
            pdf.addStream(number, formDictionary(""), "0 0 0 rg 10 10 180 180 re f");
        } else {
            pdf.addStream(number, formDictionary("/X " + ref(number + 1)), "/X Do");
        }
    }
    return pdf.bytes();
}

// A form that draws itself.
std::vector<std::uint8_t> selfDrawingForm() {
    RawPdf pdf = onePage("/X Do", "<< /XObject << /X 10 0 R >> >>");
    pdf.addStream(10, formDictionary("/X 10 0 R"), "0 0 0 rg 10 10 50 50 re f /X Do");
    return pdf.bytes();
}

// Resources that contain themselves, shared by the page and a form.
std::vector<std::uint8_t> resourcesLoop() {
    RawPdf pdf = onePage("/X Do /Self Do", "5 0 R");
    pdf.add(5, "<< /XObject << /X 10 0 R >> /Self 5 0 R /Font 5 0 R >>");
    pdf.addStream(10, "/Type /XObject /Subtype /Form /BBox [0 0 200 200] /Resources 5 0 R", "0 g 0 0 20 20 re f /X Do");
    return pdf.bytes();
}

// A page tree `depth` nodes deep (the root, then objects 5, 6, ...) above its one page.
std::vector<std::uint8_t> deepPageTree(int depth) {
    constexpr int kFirstNode = 5;
    RawPdf pdf = pageTree("/Kids [" + ref(kFirstNode) + "] /Count 1");
    int parent = 2;
    for (int number = kFirstNode; number < kFirstNode + depth - 1; parent = number++) {
        pdf.add(number, "<< /Type /Pages /Kids [" + ref(number + 1) + "] /Count 1 /Parent " + ref(parent) + " >>");
    }
    pdf.add(kFirstNode + depth - 1, pageUnder(parent));
    return pdf.bytes();
}

// Two real pages; a node of the tree lists its own ancestor as a kid.
std::vector<std::uint8_t> kidsLoop() {
    RawPdf pdf = pageTree("/Kids [3 0 R 5 0 R] /Count 3");
    pdf.add(3, pageUnder(2));
    pdf.add(5, "<< /Type /Pages /Parent 2 0 R /Kids [6 0 R 2 0 R 5 0 R] /Count 2 >>");
    pdf.add(6, pageUnder(5));
    return pdf.bytes();
}

// A page whose /Parent chain goes round in a circle and never reaches a media box: every
// inherited attribute is looked up along it.
std::vector<std::uint8_t> parentLoop() {
    RawPdf pdf = pageTree("/Kids [3 0 R] /Count 1");
    pdf.add(3, "<< /Type /Page /Parent 5 0 R /Contents 4 0 R >>");
    pdf.add(5, "<< /Type /Pages /Parent 6 0 R >>");
    pdf.add(6, "<< /Type /Pages /Parent 5 0 R >>");
    return pdf.bytes();
}

// A real tree of a million small pages sharing one content stream, 1,000 pages under each of
// 1,000 nodes, every node and page packed into object streams behind a cross-reference stream
// (written directly: building it through a PDF library takes a minute).
std::vector<std::uint8_t> millionPages() {
    constexpr int kNodes = 1000;
    constexpr int kPerNode = 1000;
    constexpr int kPerStream = 1000;
    constexpr int kFirstNode = 4;                             // 1 catalogue, 2 root, 3 content
    constexpr int kFirstPage = kFirstNode + kNodes;
    constexpr int kPacked = kNodes + kNodes * kPerNode;       // objects kFirstNode ...
    constexpr int kFirstStream = kFirstNode + kPacked;
    constexpr int kStreams = kPacked / kPerStream;
    constexpr int kXref = kFirstStream + kStreams;

    auto packedObject = [&](int number) {
        if (number < kFirstPage) {
            std::string kids;
            const int first = kFirstPage + (number - kFirstNode) * kPerNode;
            for (int i = 0; i < kPerNode; ++i) kids += ref(first + i) + " ";
            return "<< /Type /Pages /Parent 2 0 R /Count " + std::to_string(kPerNode) + " /Kids [" + kids + "] >>";
        }
        return "<< /Type /Page /Parent " + ref(kFirstNode + (number - kFirstPage) / kPerNode) +
               " /MediaBox [0 0 4 4] /Contents 3 0 R >>";
    };
    std::string out = "%PDF-1.7\n%\xe2\xe3\xcf\xd3\n";
    std::vector<std::size_t> offsets(kXref + 1, 0);
    auto put = [&](int number, const std::string& body) {
        offsets[number] = out.size();
        out += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
    };
    auto stream = [](const std::string& entries, const std::string& data) {
        return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
    };
    std::string nodes;
    for (int i = 0; i < kNodes; ++i) nodes += ref(kFirstNode + i) + " ";
    put(1, "<< /Type /Catalog /Pages 2 0 R >>");
    put(2, "<< /Type /Pages /Count " + std::to_string(kNodes * kPerNode) + " /Kids [" + nodes + "] >>");
    put(3, stream("", "0 g 1 1 2 2 re f"));
    for (int s = 0; s < kStreams; ++s) {
        std::string header, bodies;
        for (int i = 0; i < kPerStream; ++i) {
            const int number = kFirstNode + s * kPerStream + i;
            header += std::to_string(number) + " " + std::to_string(bodies.size()) + " ";
            bodies += packedObject(number) + "\n";
        }
        put(kFirstStream + s, stream("/Type /ObjStm /N " + std::to_string(kPerStream) + " /First " +
                                         std::to_string(header.size()) + " /Filter /FlateDecode",
                                     deflated(header + bodies)));
    }
    // Cross-reference entries of 1 + 4 + 2 bytes: type, offset or object stream, generation or index.
    std::string entries;
    auto entry = [&](int type, std::uint32_t field, std::uint16_t index) {
        entries += static_cast<char>(type);
        for (int shift = 24; shift >= 0; shift -= 8) entries += static_cast<char>((field >> shift) & 0xff);
        entries += static_cast<char>(index >> 8);
        entries += static_cast<char>(index & 0xff);
    };
    offsets[kXref] = out.size();
    for (int number = 0; number <= kXref; ++number) {
        if (number == 0) {
            entry(0, 0, 0xffff);
        } else if (number >= kFirstNode && number < kFirstStream) {
            const int packed = number - kFirstNode;
            entry(2, static_cast<std::uint32_t>(kFirstStream + packed / kPerStream),
                  static_cast<std::uint16_t>(packed % kPerStream));
        } else {
            entry(1, static_cast<std::uint32_t>(offsets[number]), 0);
        }
    }
    const std::size_t xref = out.size();
    put(kXref, stream("/Type /XRef /Size " + std::to_string(kXref + 1) + " /W [1 4 2] /Root 1 0 R /Filter /FlateDecode",
                      deflated(entries)));
    out += "startxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return {out.begin(), out.end()};
}

}  // namespace

std::vector<std::uint8_t> damagedDocumentId() {
    RawPdf pdf = onePage("0 g 10 10 50 50 re f");
    pdf.addToTrailer("/ID [null <00>]");
    return pdf.bytes();
}

std::vector<std::uint8_t> twoPagesClaimingTenMillion() {
    RawPdf pdf = pageTree("/Kids [3 0 R 5 0 R] /Count 10000000");
    pdf.add(3, pageUnder(2));
    pdf.add(5, pageUnder(2));
    return pdf.bytes();
}

std::vector<std::uint8_t> fannedOutForms(int depth) {
    RawPdf pdf = onePage("/X Do", "<< /XObject << /X 10 0 R >> >>");
    std::string sixteenDraws;
    for (int i = 0; i < 16; ++i) sixteenDraws += "/X Do ";
    for (int level = 0; level < depth; ++level) {
        const int number = 10 + level;
        if (level + 1 == depth) {
            pdf.addStream(number, formDictionary(""), "0 0 0 rg 10 10 1 1 re f");
        } else {
            pdf.addStream(number, formDictionary("/X " + ref(number + 1)), sixteenDraws);
        }
    }
    return pdf.bytes();
}

const std::vector<HostileCase>& hostileCases() {
    static const std::vector<HostileCase> cases{
        {"content stream inflating to 1.25 GiB", contentBomb},
        {"image inflating to 1.25 GiB", imageBomb},
        {"image declaring 10^9 x 10^9 pixels", imageDeclaredHuge},
        {"page 100,000 points square", hugePage},
        {"forms nested 100,000 deep", [] { return nestedForms(100'000); }},
        {"forms each drawing the next 16 times, over 12 levels", [] { return fannedOutForms(12); }},
        {"form drawing itself", selfDrawingForm},
        {"resources containing themselves", resourcesLoop},
        {"page tree 100,000 levels deep", [] { return deepPageTree(100'000); }},
        {"page tree whose kids loop", kidsLoop},
        {"page whose parents loop", parentLoop},
        {"two pages claiming ten million", twoPagesClaimingTenMillion},
        {"a million real pages", millionPages},
        // Drawn in well under a second by pdftoppm; Cairo's patch grids never end.
        {"function shading of 48 million patches",
         [] { return buildFunctionShadingPdf("[0 61200 0 79200]", "[1 0 0 1 0 0]", 0.01, ShadingUse::PatternInForm); }},
        {"function shading stepping backwards",
         [] { return buildFunctionShadingPdf("[0 612 0 792]", "[-1 0 0 1 612 0]", 1, ShadingUse::Directly); }},
    };
    return cases;
}

}  // namespace vellora::engine::testing
