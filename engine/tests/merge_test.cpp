/*
 * Tests merging PDF sources into one document. The fixture writes byte buffers into a temporary
 * folder named for the process, so SourcePdf opens them by path. Each test passes those sources to
 * mergeDocuments and checks the merged page texts, the QPDF structure check, annotation links,
 * progress reports or the exact refusal message. failureOf turns a thrown EngineError into its
 * message so that refusals compare as strings. emptyPdf builds a pageless document in memory.
 * Sources are shared pointers, so one source can appear several times in a list.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include "damaged_fixtures.hpp"
#include "fixtures.hpp"
#include "pdf_inspection.hpp"
#include "vellora/engine/core/error.hpp"
#include "vellora/engine/merge/merge_documents.hpp"

namespace vellora::engine {
namespace {

using testing::buildLabelledPdf;
using testing::pageTexts;
using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

// Documents written to a folder of their own, opened by path as the command line does.
class MergeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps two test processes running at once out of each other's folder.
        // Tests in one process reuse this folder in turn, because TearDown empties it after each
        // test.
        folder_ = fs::temp_directory_path() / ("vellora-merge-" + std::to_string(::getpid()));
        // create_directories makes any missing parents and does nothing if the folder already
        // exists.
        fs::create_directories(folder_);
    }
    // remove_all deletes the folder with every file the test wrote, so a file left by one test
    // never stands in for another's.
    void TearDown() override { fs::remove_all(folder_); }

    fs::path write(const std::string& name, const Bytes& bytes) {
        const auto path = folder_ / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the path is returned and opened. Writing an existing name replaces its bytes,
        // which the reopen test relies on.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path;
    }
    std::shared_ptr<SourcePdf> open(const std::string& name, const Bytes& bytes) {
        // Any load refusal, such as a file with no pages or a password, is thrown from here as an
        // EngineError.
        return SourcePdf::openFile(write(name, bytes));
    }
    static Bytes read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        // Reading to the end in binary mode gives the exact bytes, so a source file can be
        // compared before and after a merge.
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    fs::path folder_;
};

// Returns the EngineError message, or an empty string when the merge succeeds. Exceptions of other
// types pass through to the test.
std::string failureOf(const MergeSources& sources, const MergeOptions& options = {}) {
    try {
        mergeDocuments(sources, options);
    } catch (const EngineError& error) {
        return error.what();
    }
    // No refusal message checked in this file is empty, so an empty string can only mean success.
    return "";
}

Bytes emptyPdf() {
    QPDF qpdf;
    // emptyPDF yields a document with no pages, which openFile must refuse.
    qpdf.emptyPDF();
    QPDFWriter writer(qpdf);
    writer.setOutputMemory();
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    // The writer's buffer is copied byte for byte, from its start to start plus size, into the
    // returned vector.
    return {buffer->getBuffer(), buffer->getBuffer() + buffer->getSize()};
}

// Given C, A, B, the output must be C's three pages, then A's two, then B's one. A's bytes are
// read before and after to show the merge never writes to its sources.
TEST_F(MergeTest, JoinsThePagesInTheOrderGivenAndLeavesTheSourcesAlone) {
    const auto a = write("A.pdf", buildLabelledPdf("A", 2));
    const auto b = write("B.pdf", buildLabelledPdf("B", 1));
    const auto c = write("C.pdf", buildLabelledPdf("C", 3));
    const Bytes aBefore = read(a);
    std::vector<int> progress;
    MergeOptions options;
    options.progress = [&progress](int percent) { progress.push_back(percent); };

    const Bytes merged =
        mergeDocuments({SourcePdf::openFile(c), SourcePdf::openFile(a), SourcePdf::openFile(b)}, options);
    EXPECT_EQ(pageTexts(merged), (std::vector<std::string>{"C1", "C2", "C3", "A1", "A2", "B1"}));
    EXPECT_TRUE(testing::passesQpdfCheck(merged));
    EXPECT_EQ(read(a), aBefore);
    ASSERT_FALSE(progress.empty());
    // is_sorted accepts repeats, so a percentage reported twice still passes. Only a drop fails
    // the test.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 100);
}

TEST_F(MergeTest, FilesOpenedTogetherReadAsTheirBytesDoAndKeepTheirOrder) {
    // Large enough that objects and the cross-reference table lie across many read blocks.
    const Bytes big = buildLabelledPdf("Big", 400);
    // Guards the premise above: if the fixture shrank below 64 KiB, the file path would no longer
    // be tested with a large file.
    ASSERT_GT(big.size(), 64u * 1024);
    // Merging in-memory copies gives the reference page texts. The same bytes opened from disk
    // must read the same.
    const Bytes fromBytes = mergeDocuments(
        {SourcePdf::fromBytes("Big.pdf", std::make_shared<Bytes>(big)), SourcePdf::fromBytes("A.pdf", std::make_shared<Bytes>(buildLabelledPdf("A", 2)))});

    // openFiles keeps the order of the given paths, shown here by the first name and the second
    // page count.
    const auto sources = SourcePdf::openFiles({write("Big.pdf", big), write("A.pdf", buildLabelledPdf("A", 2))});
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[0]->name(), "Big.pdf");
    EXPECT_EQ(sources[1]->pageCount(), 2);
    const Bytes fromFiles = mergeDocuments(sources);
    EXPECT_EQ(pageTexts(fromFiles), pageTexts(fromBytes));
    EXPECT_TRUE(testing::passesQpdfCheck(fromFiles));

    try {
        // The batch fails as a whole even though the readable C.pdf comes first. The one error
        // must name missing.pdf.
        SourcePdf::openFiles({write("C.pdf", buildLabelledPdf("C", 1)), folder_ / "missing.pdf", folder_ / "gone.pdf"});
        FAIL() << "a missing file opened";
    } catch (const EngineError& error) {
        EXPECT_NE(std::string(error.what()).find("missing.pdf"), std::string::npos) << error.what();
    }
}

TEST_F(MergeTest, AFileListedTwiceGivesItsPagesTwice) {
    const auto a = open("A.pdf", buildLabelledPdf("A", 2));
    // The same shared source appears twice. Its pages must be copied at both places, giving A1 A2
    // on each side of B1.
    const Bytes merged = mergeDocuments({a, open("B.pdf", buildLabelledPdf("B", 1)), a});
    EXPECT_EQ(pageTexts(merged), (std::vector<std::string>{"A1", "A2", "B1", "A1", "A2"}));
    EXPECT_TRUE(testing::passesQpdfCheck(merged));
}

TEST_F(MergeTest, RefusesWhatCannotBeMerged) {
    const auto a = open("A.pdf", buildLabelledPdf("A", 2));
    // Zero and one source get the same message before any page is read. validateDocuments applies
    // only the count rule, so one source listed twice passes.
    EXPECT_EQ(failureOf({}), "At least two documents are required for combining");
    EXPECT_EQ(failureOf({a}), "At least two documents are required for combining");
    EXPECT_THROW(validateDocuments({a}), EngineError);
    EXPECT_NO_THROW(validateDocuments({a, a}));

    // A document without pages never becomes a source.
    try {
        // Every load refusal in this file begins with "Failed to load PDF: ".
        open("Empty.pdf", emptyPdf());
        FAIL() << "a document without pages opened";
    } catch (const EngineError& error) {
        EXPECT_STREQ(error.what(), "Failed to load PDF: the file has no pages that can be shown");
    }

    try {
        open("Locked.pdf", testing::buildEncryptedPdf("user", "owner"));
        FAIL() << "a file locked with a password opened";
    } catch (const EngineError& error) {
        EXPECT_STREQ(error.what(), "Failed to load PDF: the file is protected by a password");
    }
    // A path with no file behind it is also reported as an EngineError.
    EXPECT_THROW(SourcePdf::openFile(folder_ / "missing.pdf"), EngineError);
}

// Opening a source again skips the checks the first opening made, unless its file changed.
TEST_F(MergeTest, AReopenedSourceReadsItsFileAnewWhenTheFileChanged) {
    const auto first = open("Doc.pdf", buildLabelledPdf("A", 3));
    // Opening the unchanged file again gives a second source of the same three pages, and the two
    // merge side by side.
    const auto same = first->reopen();
    EXPECT_EQ(same->pageCount(), 3);
    EXPECT_EQ(pageTexts(mergeDocuments({first, same})), (std::vector<std::string>{"A1", "A2", "A3", "A1", "A2", "A3"}));

    // The same name is overwritten with five pages. reopen must read the new file rather than keep
    // the first count of three.
    write("Doc.pdf", buildLabelledPdf("B", 5));
    const auto changed = first->reopen();
    EXPECT_EQ(changed->pageCount(), 5);
    EXPECT_EQ(pageTexts(mergeDocuments({changed, changed->reopen()})),
              (std::vector<std::string>{"B1", "B2", "B3", "B4", "B5", "B1", "B2", "B3", "B4", "B5"}));

    // Now the bytes are not a PDF at all. reopen must fail with a load error, and only the message
    // prefix is fixed.
    write("Doc.pdf", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'P', 'D', 'F'});
    try {
        first->reopen();
        FAIL() << "a file that is no longer a PDF opened again";
    } catch (const EngineError& error) {
        // rfind starting from position 0 returns 0 only when the message begins with the prefix.
        EXPECT_EQ(std::string(error.what()).rfind("Failed to load PDF: ", 0), 0u) << error.what();
    }
}

TEST_F(MergeTest, StopsWithOperationAbortedWhenCancelled) {
    MergeOptions options;
    // Cancelled before the call, so the merge must throw "Operation aborted" instead of returning
    // bytes.
    options.cancel.cancel();
    EXPECT_EQ(failureOf({open("A.pdf", buildLabelledPdf("A", 2)), open("B.pdf", buildLabelledPdf("B", 1))}, options),
              "Operation aborted");
}

TEST_F(MergeTest, KeepsAnnotationsAndLinksOfEveryDocument) {
    // The first of two pages carries a square annotation and a link to page 2. Behind A's single
    // page, these land at result indexes 1 and 2.
    std::vector<testing::PageSpec> pages(2);
    pages[0].annotation = testing::Box{100, 100, 200, 200};
    pages[0].linkToPage = 2;
    const auto linked = open("Linked.pdf", testing::buildPdf(pages));
    const Bytes merged = mergeDocuments({open("A.pdf", buildLabelledPdf("A", 1)), linked});
    EXPECT_TRUE(testing::passesQpdfCheck(merged));

    QPDF result;
    result.processMemoryFile("merged", reinterpret_cast<const char*>(merged.data()), merged.size());
    auto resultPages = result.getAllPages();
    ASSERT_EQ(resultPages.size(), 3u);
    auto annotations = resultPages[1].getKey("/Annots");
    ASSERT_EQ(annotations.getArrayNItems(), 2);
    EXPECT_EQ(annotations.getArrayItem(0).getKey("/Subtype").getName(), "/Square");
    // The link's destination must be the merged copy of its target page. A destination still
    // pointing at the source page would compare unequal.
    EXPECT_EQ(annotations.getArrayItem(1).getKey("/Dest").getArrayItem(0).getObjGen(), resultPages[2].getObjGen());
}

// Annotations as real files write them: one inside the page's /Annots, a popup, a reply, none
// with an action. Their links to each other and to their page lead to the copies, and QPDF has
// nothing to say on standard error.
TEST_F(MergeTest, MergesAnnotationsWithPopupsAndReplies) {
    const auto annotated = open("Annotated.pdf", testing::annotatedWithPopups());
    ::testing::internal::CaptureStderr();
    // The annotated file is listed twice after A, so its page appears at indexes 1 and 2, each
    // with its own copies.
    const Bytes merged = mergeDocuments({open("A.pdf", buildLabelledPdf("A", 1)), annotated, annotated});
    // Any warning QPDF prints while copying the annotations would make the captured stderr
    // non-empty.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(testing::passesQpdfCheck(merged));

    QPDF result;
    result.processMemoryFile("merged", reinterpret_cast<const char*>(merged.data()), merged.size());
    auto resultPages = result.getAllPages();
    ASSERT_EQ(resultPages.size(), 3u);
    for (std::size_t page : {1u, 2u}) {
        SCOPED_TRACE(page);
        auto annotations = resultPages[page].getKey("/Annots");
        ASSERT_EQ(annotations.getArrayNItems(), 4);
        auto note = annotations.getArrayItem(0);
        auto popup = annotations.getArrayItem(1);
        auto highlight = annotations.getArrayItem(2);
        // The order is note, popup, highlight, then the annotation the highlight replies to. Each
        // reference must resolve inside the same page's copies.
        EXPECT_EQ(note.getKey("/Popup").getObjGen(), popup.getObjGen());
        EXPECT_EQ(highlight.getKey("/IRT").getObjGen(), annotations.getArrayItem(3).getObjGen());
        EXPECT_EQ(popup.getKey("/P").getObjGen(), resultPages[page].getObjGen());
    }
    // A file listed twice gives its annotations twice, not shared.
    EXPECT_NE(resultPages[1].getKey("/Annots").getArrayItem(1).getObjGen(),
              resultPages[2].getKey("/Annots").getArrayItem(1).getObjGen());
}

// The user sees the plain message; what failed stays with it for the details and the log.
TEST_F(MergeTest, AFailureKeepsItsCause) {
    const MergeSources sources{open("A.pdf", buildLabelledPdf("A", 1)), open("B.pdf", buildLabelledPdf("B", 1))};
    try {
        // The lambda receives the merged bytes. Throwing from it makes the merge fail after
        // reading has succeeded, and the EngineError must keep the thrown text as its detail.
        mergeDocuments(sources, [](const std::uint8_t*, std::size_t) { throw std::runtime_error("disk full"); });
        FAIL() << "merged";
    } catch (const EngineError& error) {
        EXPECT_STREQ(error.what(), "Failed to combine documents. Please try again.");
        EXPECT_EQ(error.detail(), "disk full");
    }
}

TEST_F(MergeTest, SharesBytesAlreadyInMemory) {
    // The source is built from a buffer the test still holds. The merged pages show that this
    // shared buffer was read.
    auto bytes = std::make_shared<const Bytes>(buildLabelledPdf("M", 2));
    const Bytes merged = mergeDocuments({SourcePdf::fromBytes("m.pdf", bytes), open("B.pdf", buildLabelledPdf("B", 1))});
    EXPECT_EQ(pageTexts(merged), (std::vector<std::string>{"M1", "M2", "B1"}));
}

}  // namespace
}  // namespace vellora::engine
