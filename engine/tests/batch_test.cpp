// Batch processing on real files: configurations applied file by file into a ZIP archive that
// libarchive, unzip and Python's zipfile all read back.
#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>
#include <stdlib.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "fixtures.hpp"
#include "pdf_inspection.hpp"
#include "vellora/engine/batch/batch_processor.hpp"
#include "vellora/engine/batch/config_appliers.hpp"
#include "vellora/engine/archive/stream_zipper.hpp"
#include "vellora/engine/core/error.hpp"
#include "vellora/engine/core/pdf_service.hpp"

namespace vellora::engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::PageSpec;

// One archive member as read back: its UTF-8 name and its content.
struct Entry {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

// Reads every entry of an in-memory ZIP with libarchive, in archive order, and restores the
// caller's LC_CTYPE afterwards.
std::vector<Entry> readZip(const std::vector<std::uint8_t>& zip) {
    // The reader hands out UTF-8 names only under a UTF-8 locale.
    const std::string previousLocale = std::setlocale(LC_CTYPE, nullptr);
    std::setlocale(LC_CTYPE, "C.UTF-8");
    archive* reader = archive_read_new();
    archive_read_support_format_zip(reader);
    EXPECT_EQ(archive_read_open_memory(reader, zip.data(), zip.size()), ARCHIVE_OK);
    std::vector<Entry> entries;
    archive_entry* entry = nullptr;
    // ARCHIVE_WARN still gives a usable header; the loop ends at the end of the archive or on an
    // error.
    for (int status; (status = archive_read_next_header(reader, &entry)) == ARCHIVE_OK || status == ARCHIVE_WARN;) {
        const char* name = archive_entry_pathname_utf8(entry);
        // A name libarchive cannot give as UTF-8 becomes empty.
        Entry read{name ? name : "", {}};
        std::uint8_t buffer[65536];
        // Reads in 64 KiB chunks until 0 (the end of the entry) or a negative error.
        for (la_ssize_t n; (n = archive_read_data(reader, buffer, sizeof buffer)) > 0;) {
            read.bytes.insert(read.bytes.end(), buffer, buffer + n);
        }
        entries.push_back(std::move(read));
    }
    archive_read_free(reader);
    std::setlocale(LC_CTYPE, previousLocale.c_str());
    return entries;
}

std::vector<std::string> namesOf(const std::vector<Entry>& entries) {
    std::vector<std::string> names;
    for (const auto& entry : entries) names.push_back(entry.name);
    return names;
}

// The /Producer of the trailer's /Info as UTF-8, or an empty string when there is none.
std::string producerOf(const std::vector<std::uint8_t>& pdf) {
    return loadPDF(pdf)->withQpdf([](QPDF& qpdf) {
        auto info = qpdf.getTrailer().getKey("/Info");
        return info.isDictionary() && info.hasKey("/Producer") ? info.getKey("/Producer").getUTF8Value() : "";
    });
}

class BatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in the buffer it is given, so the string itself becomes the
        // new directory's path.
        std::string pattern = (fs::temp_directory_path() / "vellora-batch-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Writes the bytes under dir_/folder/name and returns the path together with the bare name.
    // The folder lets two inputs share a name, as in the repeated-name test.
    BatchInput input(const std::string& name, const std::vector<std::uint8_t>& bytes, const std::string& folder = "") {
        fs::create_directories(dir_ / folder);
        const auto path = dir_ / folder / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return {path, name};
    }

    struct Run {
        BatchOutcome outcome;
        std::vector<BatchState> states;
        std::vector<std::uint8_t> zip;
        std::vector<Entry> entries;
    };

    // Also checks that unzip and Python's zipfile accept the archive, partial or not.
    Run run(const json& config, const std::vector<BatchInput>& inputs, BatchOptions options = {}) {
        Run result;
        auto onState = options.onState;
        // Captures result by reference, so it may only be called while runBatch runs.
        options.onState = [&](const BatchState& state) {
            result.states.push_back(state);
            if (onState) onState(state);
        };
        result.outcome = runBatch({std::string(kApplyProcessingConfig), config}, inputs,
                                  [&](const std::uint8_t* data, std::size_t size) {
                                      result.zip.insert(result.zip.end(), data, data + size);
                                  },
                                  options);
        result.entries = readZip(result.zip);
        // An empty archive is not checked by the outside tools.
        if (!result.entries.empty()) expectStandardZip(result.zip, result.entries.size());
        return result;
    }

    void expectStandardZip(const std::vector<std::uint8_t>& zip, std::size_t entries) {
        const auto path = dir_ / "check.zip";
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(zip.data()), zip.size());
        // unzip -t tests every entry's CRC; any failure gives a non-zero status.
        EXPECT_EQ(std::system(("unzip -tq '" + path.string() + "' >/dev/null").c_str()), 0);
        // The script exits with the entry count, so a failed assertion (status 1) or a wrong count
        // fails the check; counts must stay under 256 to fit the exit status.
        const std::string python = "python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
                                   "assert z.testzip() is None; sys.exit(len(z.namelist()))\" '" +
                                   path.string() + "'";
        const int status = std::system(python.c_str());
        EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(entries));
        fs::remove(path);
    }

    fs::path dir_;
};

// Odd-even cropping: the base margins on odd pages and the even margins on even pages.
const json kCropOddEven = json::parse(R"({"tool": "crop", "version": 1, "cropMode": "odd-even",
    "cropBaseBounds": {"left": 20, "top": 20, "right": 20, "bottom": 20},
    "cropEvenBounds": {"left": 50, "top": 10, "right": 50, "bottom": 10}})");

TEST_F(BatchTest, AddTextOnAllPagesMovesTheBoxToTheNearestEdgesOfEveryPageSize) {
    // A text box near the top-right corner of page 0 of a Letter page.
    const json config = json::parse(R"({"tool": "add-text", "effectMethod": "add-text", "applyToAllPages": true,
        "applicationMode": "draw-areas", "version": 1, "areas": [{"id": "t", "page": 0, "x": 500, "y": 700,
        "width": 100, "height": 80, "method": "add-text", "radius": 5, "text": "CONFIDENTIAL", "fontSize": 12,
        "clearBackground": true, "showBorder": false}]})");
    // The box is drawn on each file's first page; pages of another size get it at the same
    // distances from their nearest edges.
    const PageSpec a4{.width = 595, .height = 842};
    // Letter is 612 by 792, so the box at 500,700 of size 100 by 80 leaves 12 points to the right
    // and 12 to the top edge.
    const auto result = run(config, {input("letter.pdf", testing::buildPdf(2)),
                                     input("mixed.pdf", testing::buildPdf({PageSpec{}, a4, a4}))});
    ASSERT_EQ(result.outcome.state.status, BatchStatus::Completed);
    ASSERT_EQ(namesOf(result.entries), (std::vector<std::string>{"letter.pdf", "mixed.pdf"}));
    for (const auto& page : testing::inspectPages(result.entries[0].bytes)) {
        // The cm matrix scales the 100 by 80 box and moves it to 500,700, so it marks where the
        // box was drawn.
        EXPECT_NE(page.content.find("q 100 0 0 80 500 700 cm"), std::string::npos) << page.content;
    }
    const auto mixed = testing::inspectPages(result.entries[1].bytes);
    ASSERT_EQ(mixed.size(), 3u);
    EXPECT_NE(mixed[0].content.find("q 100 0 0 80 500 700 cm"), std::string::npos) << mixed[0].content;
    for (const auto& page : {mixed[1], mixed[2]}) {
        // On A4 (595 by 842) the same 12-point gaps give x = 595 - 12 - 100 = 483 and y = 842 - 12
        // - 80 = 750.
        EXPECT_NE(page.content.find("q 100 0 0 80 483 750 cm"), std::string::npos) << page.content;
    }
    // Files written by the batch carry the batch processor's name as producer.
    EXPECT_EQ(producerOf(result.entries[1].bytes), kBatchProcessorName);
}

// Add Text boxes at the same place on the given pages (0-based) of every file.
json addTextOnPages(std::initializer_list<int> pages) {
    json areas = json::array();
    for (const int page : pages) {
        areas.push_back({{"id", "t" + std::to_string(page)}, {"page", page}, {"x", 500}, {"y", 700}, {"width", 100},
                         {"height", 80}, {"method", "add-text"}, {"radius", 5}, {"text", "DRAFT"}, {"fontSize", 12},
                         {"clearBackground", true}, {"showBorder", false}});
    }
    return {{"tool", "add-text"}, {"version", 1}, {"applicationMode", "draw-areas"}, {"areas", areas}};
}

TEST_F(BatchTest, AreasOnPagesAShorterFileLacksAreSkippedThere) {
    // The areas are on 0-based pages 0 and 2, so the two-page file has only the first.
    const auto result = run(addTextOnPages({0, 2}), {input("three.pdf", testing::buildPdf(3)),
                                                     input("two.pdf", testing::buildPdf(2))});
    ASSERT_EQ(result.outcome.state.status, BatchStatus::Completed) << result.outcome.state.error.value_or("");
    ASSERT_EQ(namesOf(result.entries), (std::vector<std::string>{"three.pdf", "two.pdf"}));
    const auto boxed = [](const testing::PageFacts& page) {
        return page.content.find("q 100 0 0 80 500 700 cm") != std::string::npos;
    };
    const auto three = testing::inspectPages(result.entries[0].bytes);
    // The third page gets its box, and the second, which has no area, does not.
    EXPECT_EQ((std::vector<bool>{boxed(three[0]), boxed(three[1]), boxed(three[2])}), (std::vector<bool>{true, false, true}));
    const auto two = testing::inspectPages(result.entries[1].bytes);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ((std::vector<bool>{boxed(two[0]), boxed(two[1])}), (std::vector<bool>{true, false}));

    // One file alone, as `apply` runs it, still refuses the area it lacks.
    const auto twoPages = testing::buildPdf(2);
    try {
        applyAreaToolConfig(twoPages, addTextOnPages({0, 2}), {});
        ADD_FAILURE() << "no error";
    } catch (const EngineError& error) {
        // The message gives the page as 1-based, so 0-based page 2 is "page 3".
        EXPECT_STREQ(error.what(), "Invalid area 2 (\"t2\"): page 3 is not in the document, which has 2 pages");
    }
}

TEST_F(BatchTest, AFileThatHasNoneOfTheAreasFailsAsUnchangedAfterTheFilesBefore) {
    // The only area is on the third page, which one.pdf lacks, so that file would come out
    // unchanged.
    const auto result = run(addTextOnPages({2}), {input("three.pdf", testing::buildPdf(3)),
                                                  input("one.pdf", testing::buildPdf(1)),
                                                  input("four.pdf", testing::buildPdf(4))});
    const auto& state = result.outcome.state;
    EXPECT_EQ(state.status, BatchStatus::Error);
    EXPECT_EQ(state.error, "The file would be unchanged: no area is on its 1 page");
    EXPECT_EQ(state.currentFileName, "one.pdf");
    // three.pdf, handled before the failing file, is delivered, and four.pdf is not.
    EXPECT_EQ(namesOf(result.entries), std::vector<std::string>{"three.pdf"});
}

TEST_F(BatchTest, WholePageModeChangesFilesAsTheToolsDownloadDoes) {
    // Save toner over whole pages with no areas drawn: k = 1 without outlines whitens all ink.
    const json config = json::parse(R"({"tool": "save-toner", "effectMethod": "inner-outline", "factor": 1.0,
        "drawOutline": false, "applicationMode": "whole-page", "version": 1, "areas": []})");
    const auto source = testing::buildPdf(2);
    const auto result = run(config, {input("text.pdf", source)});
    ASSERT_EQ(result.outcome.state.status, BatchStatus::Completed);
    ASSERT_NE(result.entries.at(0).bytes, source);
    // Checks that the source had text, so the blank render below comes from the tool and not from
    // an empty source.
    EXPECT_NE(testing::extractText(source).find("Vellora test page"), std::string::npos);
    for (int page = 1; page <= 2; ++page) {
        // Each page is rendered at half scale, and no pixel may be black.
        const Raster raster = renderPage(*loadPDF(result.entries[0].bytes), page, RenderOptions{.maxWidth = {}, .maxHeight = {}, .scale = 0.5});
        for (int y = 0; y < raster.height; ++y) {
            for (int x = 0; x < raster.width; ++x) ASSERT_FALSE(testing::isBlack(raster, x, y));
        }
    }
}

TEST_F(BatchTest, CropOddEvenWithOnlyEvenMarginsEditedKeepsTheBaseMarginsOnOddPages) {
    const auto result = run(kCropOddEven, {input("three.pdf", testing::buildPdf(3))});
    ASSERT_EQ(result.outcome.state.status, BatchStatus::Completed);
    const auto pages = testing::inspectPages(result.entries.at(0).bytes);
    ASSERT_EQ(pages.size(), 3u);
    // Odd pages keep the base left margin of 20.
    EXPECT_DOUBLE_EQ(pages[0].cropBox->llx, 20);
    EXPECT_DOUBLE_EQ(pages[1].cropBox->llx, 50);
    // An even page's top margin of 10 leaves the Letter height 792 - 10 = 782 as the crop box's
    // top.
    EXPECT_DOUBLE_EQ(pages[1].cropBox->ury, 782);
    EXPECT_DOUBLE_EQ(pages[2].cropBox->llx, 20);
    EXPECT_EQ(producerOf(result.entries[0].bytes), kBatchProcessorName);
}

TEST_F(BatchTest, SignDrawsOnlyThePlacementsOnPagesTheFileHas) {
    const json config = json::parse(R"({"tool": "sign", "version": 1, "signaturePath": "M0 0.5 L1 0.5",
        "signatureColor": "#0000FF", "signatures": [
        {"id": "a", "page": 0, "x": 231, "y": 358.5, "width": 150, "height": 75},
        {"id": "b", "page": 2, "x": 231, "y": 358.5, "width": 150, "height": 75}]})");
    // Placement b is on the third page, which a one-page file lacks, so only a is drawn.
    const auto result = run(config, {input("one.pdf", testing::buildPdf(1))});
    ASSERT_EQ(result.outcome.state.status, BatchStatus::Completed);
    const auto pages = testing::inspectPages(result.entries.at(0).bytes);
    ASSERT_EQ(pages.size(), 1u);
    std::size_t strokes = 0;
    // Counts stroke operators on lines of their own; at moves past each match so the same one is
    // not found again.
    for (std::size_t at = 0; (at = pages[0].content.find("\nS\n", at)) != std::string::npos; ++at) ++strokes;
    EXPECT_EQ(strokes, 1u);
    // #0000FF becomes the stroking colour 0 0 1.
    EXPECT_NE(pages[0].content.find("0 0 1 RG"), std::string::npos);
    EXPECT_EQ(producerOf(result.entries[0].bytes), kBatchProcessorName);
}

TEST_F(BatchTest, ARepeatedNameEndsTheBatchWithTheFirstFileDelivered) {
    // " same.pdf " is trimmed to "same.pdf" and clashes with the second input, even though the two
    // lie in different folders.
    const auto result = run(kCropOddEven, {input(" same.pdf ", testing::buildPdf(1), "a"),
                                           input("same.pdf", testing::buildPdf(2), "b"),
                                           input("other.pdf", testing::buildPdf(1))});
    EXPECT_EQ(result.outcome.state.status, BatchStatus::Error);
    EXPECT_EQ(result.outcome.state.error, "File already exists");
    // The error is reported at the second file, and other.pdf after it is never archived.
    EXPECT_EQ(result.outcome.state.currentFileIndex, 1);
    EXPECT_EQ(namesOf(result.entries), std::vector<std::string>{"same.pdf"});  // trimmed
}

TEST_F(BatchTest, ADamagedFileInTheMiddleIsTheBatchErrorAndEarlierFilesAreDelivered) {
    // Serially and with three files at once, the outcome must be the same: the error stays at
    // broken.pdf, and only the files before it are archived even if last.pdf was already
    // processed.
    for (unsigned parallel : {1u, 3u}) {
        SCOPED_TRACE(parallel);
        const std::string junk = "%PDF-1.7 this is no document";
        const auto result = run(kCropOddEven,
                                {input("first.pdf", testing::buildPdf(1)), input("second.pdf", testing::buildPdf(2)),
                                 input("broken.pdf", {junk.begin(), junk.end()}), input("last.pdf", testing::buildPdf(1))},
                                {.parallelFiles = parallel});
        const auto& state = result.outcome.state;
        EXPECT_EQ(state.status, BatchStatus::Error);
        // Only the start of the message is fixed; the loader's details follow it.
        EXPECT_EQ(state.error->rfind("Failed to load PDF: ", 0), 0u) << *state.error;
        EXPECT_EQ(state.currentFileIndex, 2);
        EXPECT_EQ(state.currentFileName, "broken.pdf");
        EXPECT_EQ(namesOf(result.entries), (std::vector<std::string>{"first.pdf", "second.pdf"}));
        EXPECT_EQ(result.outcome.archivedFiles, 2u);
    }
}

TEST_F(BatchTest, CancellingDuringTheThirdOfFiveFilesDeliversTheFirstThree) {
    for (unsigned parallel : {1u, 2u, 5u, 16u}) {
        SCOPED_TRACE(parallel);
        std::vector<BatchInput> inputs;
        for (int i = 1; i <= 5; ++i) inputs.push_back(input("file" + std::to_string(i) + ".pdf", testing::buildPdf(i)));
        BatchOptions options{.parallelFiles = parallel};
        // Cancels as soon as the third file (index 2) starts processing; the lambda holds its own
        // copy of options.cancel and is marked mutable so it can call cancel on it.
        options.onState = [cancel = options.cancel](const BatchState& state) mutable {
            if (state.status == BatchStatus::Processing && state.currentFileIndex == 2) cancel.cancel();
        };
        const auto result = run(kCropOddEven, inputs, options);
        EXPECT_EQ(result.outcome.state.status, BatchStatus::Cancelled);
        EXPECT_EQ(result.outcome.state.error, "Processing cancelled");
        // The file being processed when the cancel came is still finished and archived, and
        // nothing after it is.
        EXPECT_EQ(namesOf(result.entries), (std::vector<std::string>{"file1.pdf", "file2.pdf", "file3.pdf"}));
        EXPECT_EQ(testing::inspectPages(result.entries[2].bytes).size(), 3u);

        // The states walk the files in order, whatever runs at once.
        std::vector<int> shown;
        for (const auto& state : result.states) shown.push_back(state.currentFileIndex);
        // Three Processing states for indices 0 to 2, then the final Cancelled state, still at
        // index 2.
        EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 2}));
        // One file of five done gives 20 percent.
        EXPECT_EQ(result.states[1].progress, 20);
        EXPECT_EQ(result.states[2].currentFileName, "file3.pdf");
    }
}

TEST_F(BatchTest, ACompletedBatchEndsAtOneHundredWithNoCurrentFile) {
    const auto result = run(kCropOddEven, {input("a.pdf", testing::buildPdf(1)), input("b.pdf", testing::buildPdf(1)),
                                           input("c.pdf", testing::buildPdf(1))});
    const auto& last = result.states.back();
    EXPECT_EQ(last.status, BatchStatus::Completed);
    EXPECT_EQ(last.progress, 100);
    // A completed batch reports the file count as its index and no file name.
    EXPECT_EQ(last.currentFileIndex, 3);
    EXPECT_FALSE(last.currentFileName);
    // 1 of 3 done gives 33 and 2 of 3 gives 67 (66.7 rounded).
    EXPECT_EQ(result.states[1].progress, 33);
    EXPECT_EQ(result.states[2].progress, 67);
}

TEST_F(BatchTest, RequestsNoToolAppliesFailBeforeAnythingIsWritten) {
    struct Case {
        BatchRequest request;
        std::string message;
    };
    const Case cases[] = {
        {{"apply-processing-config", json::parse(R"({"tool": "no-such-tool", "version": 1})")},
         "A \"no-such-tool\" configuration cannot be applied to files (tools that can: hide, save-toner, add-text, crop, sign, combine, page-number, rotate, ocr)"},
        {{"apply-processing-config", nullptr}, "Missing processing configuration"},
        {{"resize", nullptr}, "Unknown batch request type \"resize\""},
    };
    const auto file = input("a.pdf", testing::buildPdf(1));
    // Each case must throw before the sink receives a single byte.
    for (const auto& c : cases) {
        bool written = false;
        try {
            runBatch(c.request, {file}, [&](const std::uint8_t*, std::size_t) { written = true; });
            ADD_FAILURE() << c.message;
        } catch (const EngineError& error) {
            EXPECT_EQ(error.what(), c.message);
        }
        EXPECT_FALSE(written);
    }
}

TEST_F(BatchTest, TheDiagnosticRequestStampsEveryPage) {
    const auto source = testing::buildPdf(2);
    std::vector<std::uint8_t> zip;
    // The diagnostic request stamps each page with red "Batch processed" text and sets its own
    // producer name.
    const auto outcome = runBatch({std::string(kProcessPdf), nullptr}, {input("a.pdf", source)},
                                  [&](const std::uint8_t* data, std::size_t size) { zip.insert(zip.end(), data, data + size); });
    ASSERT_EQ(outcome.state.status, BatchStatus::Completed);
    const auto stamped = readZip(zip).at(0).bytes;
    const auto pages = testing::inspectPages(stamped);
    for (const auto& page : pages) EXPECT_NE(page.content.find("0.95 0.1 0.1 rg 5 772 Td (Batch processed) Tj"), std::string::npos);
    EXPECT_EQ(producerOf(stamped), "Batch Processor Worker");
}

TEST(StreamZipper, StoresEntriesCompressedUnderUtf8Names) {
    std::vector<std::uint8_t> zip;
    StreamZipper zipper([&](const std::uint8_t* data, std::size_t size) { zip.insert(zip.end(), data, data + size); });
    // 100,000 identical bytes compress well, so the archive stays under 4000 bytes only if they
    // are deflated.
    const std::vector<std::uint8_t> repetitive(100000, 'a');
    zipper.addFile("Rapport März.pdf", repetitive);
    // A blank name is refused.
    EXPECT_THROW(zipper.addFile("  ", repetitive), EngineError);
    // Names an unpacking program would place outside its folder.
    for (const char* name : {"../x.pdf", "a/../../x.pdf", "/etc/x.pdf", "..", "a\\b.pdf"}) {
        EXPECT_THROW(zipper.addFile(name, repetitive), EngineError) << name;
    }
    // Two dots inside a name are allowed; only a ".." path part is refused.
    zipper.addFile("x..y.pdf", repetitive);
    zipper.finish();
    EXPECT_LT(zip.size(), 4000u);  // deflated
    const auto entries = readZip(zip);
    // The refused names added no entry, so only the two accepted files are there.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "Rapport März.pdf");
    EXPECT_EQ(entries[1].name, "x..y.pdf");
    EXPECT_EQ(entries[0].bytes, repetitive);
    // Once finish has run, no more files can be added.
    EXPECT_THROW(zipper.addFile("late.pdf", repetitive), EngineError);
}

// The split's parts go in as they are: the archive holds their bytes once, plus headers.
TEST(StreamZipper, StoredEntriesKeepTheirBytesAsTheyAre) {
    std::vector<std::uint8_t> zip;
    StreamZipper zipper([&](const std::uint8_t* data, std::size_t size) { zip.insert(zip.end(), data, data + size); },
                        ZipMethod::Store);
    const std::vector<std::uint8_t> repetitive(100000, 'a');
    zipper.addFile("part_1.pdf", repetitive);
    zipper.addFile("part_2.pdf", repetitive);
    zipper.finish();
    // Stored entries keep all 200,000 bytes, and headers add less than 1000.
    EXPECT_GT(zip.size(), 2 * repetitive.size());
    EXPECT_LT(zip.size(), 2 * repetitive.size() + 1000);
    const auto entries = readZip(zip);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].name, "part_2.pdf");
    EXPECT_EQ(entries[0].bytes, repetitive);
    EXPECT_EQ(entries[1].bytes, repetitive);
}

// An abandoned archive (a cancelled split or batch) writes no more to its sink and frees the
// writer's buffers: the sanitised run found them leaked when the archive was only freed.
TEST(StreamZipper, AnUnfinishedArchiveWritesNothingMoreWhenAbandoned) {
    std::vector<std::uint8_t> zip;
    std::size_t writtenBeforeAbandoning = 0;
    {
        StreamZipper zipper([&](const std::uint8_t* data, std::size_t size) { zip.insert(zip.end(), data, data + size); });
        zipper.addFile("part_1.pdf", std::vector<std::uint8_t>(50000, 'x'));
        writtenBeforeAbandoning = zip.size();
    }
    // Destroying the zipper without finish writes nothing further, such as a central directory, to
    // the sink.
    EXPECT_EQ(zip.size(), writtenBeforeAbandoning);
}

}  // namespace
}  // namespace vellora::engine
