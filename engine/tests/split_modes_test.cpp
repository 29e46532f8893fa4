/*
 * Tests the split modes on generated documents: splitting every N pages, turning bookmark titles
 * into file names, cutting at bookmarks of a chosen outline level and writing those parts to a
 * zip, and cutting parts under a byte limit. Helpers wrap bytes as a named SourcePdf, add a nested
 * outline with qpdf, and build page content that deflate cannot shrink, so part sizes follow the
 * pages chosen. Page numbers are 1-based throughout, and ranges include both ends.
 */
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "fixtures.hpp"
#include "pdf_inspection.hpp"
#include "vellora/engine/core/error.hpp"
#include "vellora/engine/split/split_modes.hpp"

namespace vellora::engine {
namespace {

using testing::pageTexts;
using Bytes = std::vector<std::uint8_t>;

// The name given here is what default part names come from, as the expected "Book" and "Scan_1"
// show.
std::shared_ptr<SourcePdf> source(const std::string& name, Bytes bytes) {
    return SourcePdf::fromBytes(name, std::make_shared<const Bytes>(std::move(bytes)));
}

struct Bookmark {
    std::string title;
    int page;  // 1-based
    std::vector<Bookmark> children;
};

// The document with an outline of the bookmarks, each leading to the top of its page.
Bytes withOutline(const Bytes& pdf, const std::vector<Bookmark>& bookmarks) {
    QPDF document;
    document.processMemoryFile("outlined", reinterpret_cast<const char*>(pdf.data()), pdf.size());
    const auto pages = document.getAllPages();
    // A lambda cannot name itself, so it takes itself as `self` to recurse into children. Entries
    // are linked through /First, /Last, /Next and /Prev, each points back at its /Parent, and
    // /Count is set to the number of direct entries.
    const auto addEntries = [&](auto& self, QPDFObjectHandle parent, const std::vector<Bookmark>& entries) -> void {
        QPDFObjectHandle previous;
        for (std::size_t index = 0; index < entries.size(); ++index) {
            auto entry = document.makeIndirectObject(QPDFObjectHandle::newDictionary());
            entry.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(entries[index].title));
            entry.replaceKey("/Parent", parent);
            // Bookmark pages are 1-based, so each must lie between 1 and the page count.
            entry.replaceKey("/Dest", QPDFObjectHandle::newArray({pages[entries[index].page - 1], QPDFObjectHandle::newName("/Fit")}));
            if (index == 0) parent.replaceKey("/First", entry);
            if (previous.isInitialized()) {
                previous.replaceKey("/Next", entry);
                entry.replaceKey("/Prev", previous);
            }
            parent.replaceKey("/Last", entry);
            previous = entry;
            self(self, entry, entries[index].children);
        }
        parent.replaceKey("/Count", QPDFObjectHandle::newInteger(static_cast<long long>(entries.size())));
    };
    auto outlines = document.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines >>"));
    addEntries(addEntries, outlines, bookmarks);
    document.getRoot().replaceKey("/Outlines", outlines);
    QPDFWriter writer(document);
    writer.setOutputMemory();
    writer.write();
    const auto buffer = writer.getBufferSharedPointer();
    return {buffer->getBuffer(), buffer->getBuffer() + buffer->getSize()};
}

TEST(SplitModes, EveryNPagesStartsAPartAfterEachN) {
    struct Case {
        int pageCount;
        int every;
        std::vector<int> points;
    };
    // Split points are the first pages of every part after the first. For example, 12 pages every
    // 5 gives parts 1-5, 6-10 and 11-12, hence {6, 11}; when N covers the whole document there is
    // no point.
    const Case cases[] = {{10, 5, {6}}, {12, 5, {6, 11}}, {5, 5, {}}, {3, 1, {2, 3}}, {4, 10, {}}};
    for (const auto& c : cases) EXPECT_EQ(splitPointsEvery(c.pageCount, c.every), c.points) << c.pageCount << "/" << c.every;
}

TEST(SplitModes, TitlesBecomeSafeFileNames) {
    // Forbidden characters become _, leading and trailing dots and spaces go, and white space runs
    // shrink to one space. Reserved device names, with or without an extension, get a trailing _.
    // The last case is cut at the length limit, and the two-byte é is dropped whole rather than
    // split.
    const std::pair<std::string, std::string> cases[] = {
        {"Chapter 1: Intro", "Chapter 1_ Intro"},
        {"a/b\\c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i"},
        {"  ..Hidden..  ", "Hidden"},
        {"Tab\tand   spaces", "Tab and spaces"},
        {"Ünïcødé Kapitel", "Ünïcødé Kapitel"},
        {"con", "con_"},
        {"NUL.txt", "NUL.txt_"},
        {"...", ""},
        {std::string(119, 'x') + "é", std::string(119, 'x')},
    };
    for (const auto& [title, name] : cases) EXPECT_EQ(fileNameFromTitle(title), name) << title;
}

TEST(SplitModes, BookmarksStartPartsNamedAfterTheirTitles) {
    // Top-level bookmarks start at pages 1, 3, 3 and 6 of 8. The second one on page 3 adds no
    // part. "chapter: one" gives a name that differs from "Chapter_ One" only in case, so it is
    // numbered (2).
    const auto pdf = withOutline(testing::buildLabelledPdf("P", 8),
                                 {{"Front / matter", 1, {}},
                                  {"Chapter: One", 3, {{"Section 1.1", 4, {}}, {"Section 1.2", 5, {}}}},
                                  {"Also on three", 3, {}},
                                  {"chapter: one", 6, {{"Section 2.1", 7, {}}}}});
    auto document = source("Book.pdf", pdf);
    const std::vector<SplitPart> topLevel = {
        {{1, 2}, "Front _ matter"}, {{3, 5}, "Chapter_ One"}, {{6, 8}, "chapter_ one (2)"}};
    EXPECT_EQ(partsAtBookmarks(*document), topLevel);
    // At level 2 the sections start at pages 4, 5 and 7. Pages 1 to 3, before the first section,
    // form a part named after the document without .pdf, and each section runs to the page before
    // the next.
    const std::vector<SplitPart> second = {{{1, 3}, "Book"}, {{4, 4}, "Section 1.1"}, {{5, 6}, "Section 1.2"}, {{7, 8}, "Section 2.1"}};
    EXPECT_EQ(partsAtBookmarks(*document, 2), second);

    Bytes archive;
    writePartsArchive(*document, topLevel, appendTo(archive));
    const auto entries = testing::readZip(archive);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(pageTexts(entries.at("Chapter_ One.pdf")), (std::vector<std::string>{"P3", "P4", "P5"}));

    struct Refusal {
        int level;
        const char* message;
    };
    // A document without an outline and one whose outline has no third level are refused with
    // different messages.
    for (const auto& [level, message] : {Refusal{1, "The document has no bookmarks to split at"},
                                         Refusal{3, "The document has no bookmarks to split at at level 3"}}) {
        auto plain = level == 1 ? source("plain.pdf", testing::buildLabelledPdf("P", 3)) : document;
        try {
            partsAtBookmarks(*plain, level);
            ADD_FAILURE() << "split at level " << level;
        } catch (const EngineError& error) {
            EXPECT_STREQ(error.what(), message);
        }
    }
}

// Page content that does not compress: `bytes` of random digits in a comment.
std::string incompressible(std::size_t bytes, unsigned seed) {
    std::mt19937 random(seed);
    // The random characters sit after % in a PDF comment, so they add bytes without drawing
    // anything; the trailing newline ends the comment.
    std::string content = "BT /F1 24 Tf 72 700 Td (Page) Tj ET\n%";
    for (std::size_t index = 0; index < bytes; ++index) content.push_back(static_cast<char>('!' + random() % 90));
    return content + "\n";
}

TEST(SplitModes, PartsStayUnderTheSizeLimitAndAPageAloneLargerIsSaid) {
    std::vector<testing::PageSpec> pages(12);
    for (std::size_t index = 0; index < pages.size(); ++index) {
        // Page 8 alone carries 90000 bytes, more than the 40000 limit; the other pages grow from
        // 8000 bytes by 1000 per page.
        pages[index].content = incompressible(index == 7 ? 90'000 : 8'000 + 1'000 * index, static_cast<unsigned>(index));
    }
    auto document = source("Scan.pdf", testing::buildPdf(pages));
    constexpr std::uint64_t kLimit = 40'000;
    const auto split = partsNoLargerThan(*document, kLimit);
    EXPECT_EQ(split.oversizedPages, std::vector<int>{8});
    std::vector<PageRange> ranges;
    for (const auto& part : split.parts) ranges.push_back(part.pages);
    std::vector<Bytes> written;
    splitPageRanges(*document, ranges, [&written](Bytes part) { written.push_back(std::move(part)); });
    ASSERT_EQ(written.size(), split.parts.size());
    // `next` checks that the parts follow each other without gaps or overlaps and end at page 12.
    int next = 1;
    for (std::size_t index = 0; index < written.size(); ++index) {
        const auto& part = split.parts[index];
        SCOPED_TRACE(part.name);
        EXPECT_EQ(part.name, "Scan_" + std::to_string(index + 1));
        EXPECT_EQ(part.pages.start, next);
        next = part.pages.end + 1;
        if (part.pages.start == 8) {
            EXPECT_EQ(part.pages.end, 8);
            EXPECT_GT(written[index].size(), kLimit);
            continue;
        }
        EXPECT_LE(written[index].size(), kLimit);
        // As many pages as fit: one more page would go over (or is the page that is too large).
        if (part.pages.end < 12 && part.pages.end + 1 != 8) {
            std::vector<Bytes> longer;
            // Re-splits with this part one page longer; the middle range is that longer part, and
            // it must go over the limit.
            splitPageRanges(*document, {{1, part.pages.start - 1}, {part.pages.start, part.pages.end + 1}, {part.pages.end + 2, 12}},
                            [&longer](Bytes bytes) { longer.push_back(std::move(bytes)); });
            EXPECT_GT(longer[1].size(), kLimit);
        }
    }
    EXPECT_EQ(next, 13);

    // A limit larger than the whole file keeps all 12 pages in one part, with no oversized pages.
    const auto whole = partsNoLargerThan(*document, 10'000'000);
    EXPECT_EQ(whole.parts, (std::vector<SplitPart>{{{1, 12}, "Scan_1"}}));
    EXPECT_TRUE(whole.oversizedPages.empty());
}

}  // namespace
}  // namespace vellora::engine
