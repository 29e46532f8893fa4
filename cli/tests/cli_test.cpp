// Runs the real vellora-cli binary on documents written to a temporary folder.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "fixtures.hpp"
#include "pdf_inspection.hpp"
#include "vellora/engine/core/pdf_service.hpp"

namespace vellora::engine {
namespace {

namespace fs = std::filesystem;
using testing::Box;
using testing::PageSpec;

struct CliRun {
    int exitCode;
    std::string out;
    std::string err;
};

class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vellora-cli-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        writeFile("letter.pdf",
                  testing::buildPdf(
                      {PageSpec{},
                       PageSpec{.width = 792, .height = 612, .cropBox = Box{0, 0, 700, 600}, .rotation = 90}}));
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    void writeFile(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        std::ofstream(path(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                          static_cast<std::streamsize>(bytes.size()));
    }

    static std::string readText(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Arguments are paths inside our own temporary folder and fixed words, so
    // plain single quotes are enough for the shell.
    CliRun run(const std::string& arguments) const {
        const auto out = dir_ / "stdout.txt";
        const auto err = dir_ / "stderr.txt";
        const std::string command = std::string("'") + VELLORA_CLI_PATH + "' " + arguments + " >'" +
                                    out.string() + "' 2>'" + err.string() + "'";
        const int status = std::system(command.c_str());
        CliRun result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readText(out), readText(err)};
        fs::remove(out);
        fs::remove(err);
        return result;
    }

    testing::DecodedPng png(const std::string& name) const {
        const std::string text = readText(dir_ / name);
        return testing::decodePng({text.begin(), text.end()});
    }

    std::size_t fileCount() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    }

    fs::path dir_;
};

TEST_F(CliTest, InfoPrintsPageCountAndPageSizesAsJson) {
    const CliRun result = run("info '" + path("letter.pdf") + "'");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto expected = nlohmann::json::parse(R"({"pageCount": 2, "pages": [
        {"width": 612, "height": 792, "rotation": 0},
        {"width": 700, "height": 600, "rotation": 90}]})");
    EXPECT_EQ(nlohmann::json::parse(result.out), expected);
}

TEST_F(CliTest, RenderFollowsTheScaleRules) {
    struct Case {
        const char* options;
        int width;
        int height;
    };
    const Case cases[] = {
        {"--page 1", 918, 1188},
        {"--page 1 --max-width 150", 306, 396},
        {"--page 1 --max-width 900 --max-height 1200", 900, 1164},
        {"--page 1 --scale 3 --max-width 100", 1836, 2376},
        {"--page 1 --thumb-width 150", 150, 194},
        {"--page=2 --scale=1", 600, 700},  // crop box 700 x 600, rotated by 90
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        const CliRun result =
            run("render '" + path("letter.pdf") + "' " + c.options + " -o '" + path("out.png") + "'");
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const auto image = png("out.png");
        EXPECT_EQ(image.raster.width, c.width);
        EXPECT_EQ(image.raster.height, c.height);
    }
}

TEST_F(CliTest, RenderWritesTheSamePixelsAsTheEngine) {
    ASSERT_EQ(run("render '" + path("letter.pdf") + "' --page 1 -o '" + path("out.png") + "'").exitCode, 0);
    const auto document = loadPDF(testing::buildPdf({PageSpec{}}));
    EXPECT_EQ(png("out.png").raster.pixels, renderPage(*document, 1).pixels);
}

TEST_F(CliTest, RenderAllPagesWritesOneFilePerPage) {
    writeFile("five.pdf", testing::buildTextPdf(5));
    const CliRun result =
        run("render '" + path("five.pdf") + "' --page all --thumb-width 120 -o '" + path("page-%d.png") + "'");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto document = loadPDF(testing::buildTextPdf(5));
    for (int page = 1; page <= 5; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(png("page-" + std::to_string(page) + ".png").raster.pixels,
                  renderPageThumbnail(*document, page, 120).pixels);
    }
    EXPECT_EQ(fileCount(), 2u + 5u);  // the two inputs and five pages, no temporary files
}

TEST_F(CliTest, FailuresPrintTheEngineMessageAndWriteNothing) {
    writeFile("bad.pdf", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'd', 'f'});
    writeFile("locked.pdf", testing::buildEncryptedPdf("user", "owner"));
    struct Case {
        std::string arguments;
        std::string messageStart;
    };
    const std::string out = " -o '" + path("out.png") + "'";
    const Case cases[] = {
        {"info '" + path("bad.pdf") + "'", "Failed to load PDF: "},
        {"render '" + path("bad.pdf") + "' --page 1" + out, "Failed to load PDF: "},
        {"render '" + path("locked.pdf") + "' --page 1" + out, "Failed to load PDF: "},
        {"flatten '" + path("locked.pdf") + "' -o '" + path("out.png") + "'", "Failed to load PDF: "},
        {"render '" + path("letter.pdf") + "' --page 3" + out,
         "Failed to render page 3: Invalid page number: 3. Document has 2 pages."},
        {"info '" + path("missing.pdf") + "'", "Cannot read " + path("missing.pdf") + ": "},
        {"render '" + dir_.string() + "' --page 1" + out, "Cannot read " + dir_.string() + ": "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const CliRun result = run(c.arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err.rfind(c.messageStart, 0), 0u) << result.err;
        EXPECT_FALSE(fs::exists(path("out.png")));
    }
    EXPECT_EQ(fileCount(), 3u);
}

TEST_F(CliTest, FlattenWritesImagePagesOfTheSameSize) {
    const CliRun result = run("flatten '" + path("letter.pdf") + "' --dpi 4 -o '" + path("flat.pdf") + "'");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string text = readText(dir_ / "flat.pdf");
    const auto flat = loadPDF({text.begin(), text.end()});
    ASSERT_EQ(getPageCount(*flat), 2);
    EXPECT_EQ(getPageDimensions(*flat, 1).width, 612);
    EXPECT_EQ(getPageDimensions(*flat, 1).height, 792);
    // The rotated 700 x 600 page, upright.
    EXPECT_EQ(getPageDimensions(*flat, 2).width, 600);
    EXPECT_EQ(getPageDimensions(*flat, 2).height, 700);
    EXPECT_EQ(getPageDimensions(*flat, 2).rotation, 0);
    // At quality 4 a 612-point page is 2448 image pixels wide.
    EXPECT_EQ(renderPage(*flat, 1, RenderOptions{.maxWidth = {}, .maxHeight = {}, .scale = 4}).pixels,
              renderPage(*loadPDF(testing::buildPdf({PageSpec{}})), 1, RenderOptions{.maxWidth = {}, .maxHeight = {}, .scale = 4}).pixels);
}

TEST_F(CliTest, FlattenNeverWritesOverItsInput) {
    const std::string before = readText(dir_ / "letter.pdf");
    const CliRun result = run("flatten '" + path("letter.pdf") + "' -o '" + dir_.string() + "/./letter.pdf'");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("must not be the input file"), std::string::npos) << result.err;
    EXPECT_EQ(readText(dir_ / "letter.pdf"), before);
    EXPECT_EQ(fileCount(), 1u);
}

TEST_F(CliTest, ApplyBurnsAnAreaToolConfigurationIn) {
    writeFile("boxes.pdf", testing::buildPdf(2, PageSpec{.content = testing::blackRectangle(100, 500, 200, 100)}));
    const auto writeConfig = [this](const std::string& name, const std::string& text) {
        writeFile(name, std::vector<std::uint8_t>(text.begin(), text.end()));
    };
    writeConfig("hide.json", R"({"tool": "hide", "version": 1, "applyToAllPages": false, "areas": [
        {"id": "a", "page": 1, "x": 90, "y": 490, "width": 220, "height": 120, "method": "cutout", "radius": 10,
         "showBorder": false}]})");
    // Save toner over whole pages: k = 1 without outlines lightens every ink to white.
    writeConfig("toner.json", R"({"tool": "save-toner", "effectMethod": "inner-outline", "factor": 1.0,
        "drawOutline": false, "applicationMode": "whole-page", "version": 1, "areas": []})");

    const auto blackPixels = [this](const std::string& name, int page) {
        const std::string text = readText(dir_ / name);
        const Raster raster = renderPage(*loadPDF({text.begin(), text.end()}), page,
                                         RenderOptions{.maxWidth = {}, .maxHeight = {}, .scale = 1});
        int count = 0;
        for (int y = 0; y < raster.height; ++y) {
            for (int x = 0; x < raster.width; ++x) count += testing::isBlack(raster, x, y);
        }
        return count;
    };
    ASSERT_EQ(run("apply --config '" + path("hide.json") + "' '" + path("boxes.pdf") + "' -o '" + path("hidden.pdf") +
                  "' --dpi 2").exitCode, 0);
    EXPECT_GT(blackPixels("hidden.pdf", 1), 19000);  // page 1 has no area
    EXPECT_EQ(blackPixels("hidden.pdf", 2), 0);
    ASSERT_EQ(run("apply --config '" + path("toner.json") + "' '" + path("boxes.pdf") + "' -o '" + path("toner.pdf") +
                  "' --dpi 1").exitCode, 0);
    EXPECT_EQ(blackPixels("toner.pdf", 1), 0);
    EXPECT_EQ(blackPixels("toner.pdf", 2), 0);
}

TEST_F(CliTest, ApplyNamesWhatIsWrongWithAConfiguration) {
    struct Case {
        std::string config;
        std::string message;
    };
    const Case cases[] = {
        {"{\"tool\": ", "[json.exception.parse_error"},
        {"[1, 2]", "Invalid JSON format"},
        {R"({"version": 1})", "Missing tool identifier in config"},
        {R"({"tool": "combine"})", "Unknown tool \"combine\" in config"},
        {R"({"tool": "hide", "areas": [{"page": 0, "x": 1}]})", "Invalid area 1: field \"y\" is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config);
        writeFile("config.json", std::vector<std::uint8_t>(c.config.begin(), c.config.end()));
        const CliRun result =
            run("apply --config '" + path("config.json") + "' '" + path("letter.pdf") + "' -o '" + path("out.pdf") + "'");
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err.rfind(c.message, 0), 0u) << result.err;
        EXPECT_FALSE(fs::exists(path("out.pdf")));
    }
}

TEST_F(CliTest, ApplyCropsAndSignsFromTheirConfigurations) {
    const auto writeConfig = [this](const std::string& name, const std::string& text) {
        writeFile(name, std::vector<std::uint8_t>(text.begin(), text.end()));
    };
    writeFile("three.pdf", testing::buildPdf(3));
    // Only even margins edited: odd pages keep the base margins.
    writeConfig("crop.json", R"({"tool": "crop", "version": 1, "cropMode": "odd-even",
        "cropBaseBounds": {"left": 20, "top": 20, "right": 20, "bottom": 20},
        "cropEvenBounds": {"left": 50, "top": 10, "right": 50, "bottom": 10}})");
    writeConfig("sign.json", R"({"tool": "sign", "version": 1, "signaturePath": "M0.000 0.500 L1.000 0.500",
        "signatureColor": "#0000FF", "signatures": [
        {"id": "a", "page": 0, "x": 231, "y": 358.5, "width": 150, "height": 75},
        {"id": "b", "page": 5, "x": 231, "y": 358.5, "width": 150, "height": 75}]})");

    ASSERT_EQ(run("apply --config '" + path("crop.json") + "' '" + path("three.pdf") + "' -o '" + path("cropped.pdf") +
                  "'").exitCode, 0);
    const std::string cropped = readText(dir_ / "cropped.pdf");
    const auto pages = testing::inspectPages({cropped.begin(), cropped.end()});
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_DOUBLE_EQ(pages[0].cropBox->llx, 20);
    EXPECT_DOUBLE_EQ(pages[1].cropBox->llx, 50);
    EXPECT_DOUBLE_EQ(pages[2].cropBox->llx, 20);

    ASSERT_EQ(run("apply --config '" + path("sign.json") + "' '" + path("three.pdf") + "' -o '" + path("signed.pdf") +
                  "'").exitCode, 0);
    const std::string signedPdf = readText(dir_ / "signed.pdf");
    const auto signedPages = testing::inspectPages({signedPdf.begin(), signedPdf.end()});
    EXPECT_NE(signedPages[0].content.find("150 0 0 -150 231 433.5 cm"), std::string::npos);
    EXPECT_NE(signedPages[0].content.find("0 0 1 RG"), std::string::npos);
    EXPECT_EQ(signedPages[1].content.find(" RG"), std::string::npos);

    writeConfig("bad-crop.json", R"({"tool": "crop", "cropBaseBounds": {"left": 1, "top": 1, "right": 1}})");
    const CliRun bad = run("apply --config '" + path("bad-crop.json") + "' '" + path("three.pdf") + "' -o '" +
                           path("bad.pdf") + "'");
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(bad.err.rfind("Invalid crop bounds: \"bottom\" must be a number", 0), 0u) << bad.err;
    EXPECT_FALSE(fs::exists(path("bad.pdf")));
}

TEST_F(CliTest, UsageErrorsExitWithTwo) {
    const std::string render = "render '" + path("letter.pdf") + "'";
    const std::string cases[] = {
        render + " -o x.png",                                     // no --page
        render + " --page all -o '" + path("one.png") + "'",      // no %d for many pages
        render + " --page 1 --thumb-width 100 --scale 2 -o x.png",  // two size rules
        render + " --page 1 --scale -1 -o x.png",
        render + " --page 1",                                     // no output
        "info '" + path("letter.pdf") + "' --bogus",
        "flatten '" + path("letter.pdf") + "' --dpi 5 -o x.pdf",
        "flatten '" + path("letter.pdf") + "'",  // no output
        "apply '" + path("letter.pdf") + "' -o x.pdf",  // no configuration
        "apply --config c.json '" + path("letter.pdf") + "' -o x.pdf --dpi -1",
        "nonsense",
        "",
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments);
        EXPECT_EQ(run(arguments).exitCode, 2);
    }
}

TEST_F(CliTest, HelpIsAvailableEverywhere) {
    for (const char* arguments : {"--help", "info --help", "render --help", "render -h", "flatten --help", "apply --help"}) {
        SCOPED_TRACE(arguments);
        const CliRun result = run(arguments);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.out.rfind("Usage: vellora-cli", 0), 0u) << result.out;
    }
}

TEST_F(CliTest, MergeJoinsTheFilesInTheOrderGiven) {
    writeFile("A.pdf", testing::buildLabelledPdf("A", 2));
    writeFile("B.pdf", testing::buildLabelledPdf("B", 1));
    writeFile("C.pdf", testing::buildLabelledPdf("C", 3));
    const std::string before = readText(dir_ / "A.pdf");
    const CliRun result = run("merge '" + path("C.pdf") + "' '" + path("A.pdf") + "' '" + path("B.pdf") + "' '" +
                              path("A.pdf") + "' -o '" + path("all.pdf") + "'");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(nlohmann::json::parse(result.out), (nlohmann::json{{"output", path("all.pdf")}, {"pageCount", 8}}));
    EXPECT_TRUE(result.err.empty()) << "progress only goes to a terminal";
    const std::string merged = readText(dir_ / "all.pdf");
    EXPECT_EQ(testing::pageTexts({merged.begin(), merged.end()}),
              (std::vector<std::string>{"C1", "C2", "C3", "A1", "A2", "B1", "A1", "A2"}));
    EXPECT_EQ(readText(dir_ / "A.pdf"), before);
}

TEST_F(CliTest, SplitWritesTheArchiveOfTheParts) {
    writeFile("Report.pdf", testing::buildLabelledPdf("P", 10));
    const CliRun result = run("split '" + path("Report.pdf") + "' --at 8,4 -o '" + path("parts.zip") + "'");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto printed = nlohmann::json::parse(result.out);
    EXPECT_EQ(printed["documents"], nlohmann::json::parse(R"([{"name": "Report_1.pdf", "start": 1, "end": 3},
        {"name": "Report_2.pdf", "start": 4, "end": 7}, {"name": "Report_3.pdf", "start": 8, "end": 10}])"));
    const std::string zip = readText(dir_ / "parts.zip");
    const auto entries = testing::readZip({zip.begin(), zip.end()});
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(testing::pageTexts(entries.at("Report_2.pdf")), (std::vector<std::string>{"P4", "P5", "P6", "P7"}));

    ASSERT_EQ(run("split '" + path("Report.pdf") + "' -o '" + path("whole.zip") + "'").exitCode, 0);
    const std::string whole = readText(dir_ / "whole.zip");
    EXPECT_EQ(testing::readZip({whole.begin(), whole.end()}).at("Report_1.pdf").size() > 0, true);
}

TEST_F(CliTest, MergeAndSplitRefuseBadInputAndWriteNothing) {
    writeFile("locked.pdf", testing::buildEncryptedPdf("user", "owner"));
    const std::string letter = "'" + path("letter.pdf") + "'";
    const std::string out = " -o '" + path("out.pdf") + "'";
    struct Case {
        std::string arguments;
        int exitCode;
        std::string messageStart;
    };
    const Case cases[] = {
        {"merge " + letter + out, 1, "At least two documents are required for combining"},
        {"merge " + letter + " '" + path("locked.pdf") + "'" + out, 1, "Failed to load PDF: "},
        {"merge " + letter + " " + letter + " -o " + letter, 1, "The output file must not be the input file"},
        {"split '" + path("locked.pdf") + "'" + out, 1, "Failed to load PDF: "},
        {"split " + letter + " --at 2,x" + out, 2, ""},
        {"split " + letter + " --at 0" + out, 2, ""},
        {"merge" + out, 2, ""},
        {"split " + letter, 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const CliRun result = run(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_EQ(result.err.rfind(c.messageStart, 0), 0u) << result.err;
        EXPECT_FALSE(fs::exists(path("out.pdf")));
    }
    EXPECT_EQ(fileCount(), 2u);
    for (const char* arguments : {"merge --help", "split --help"}) {
        EXPECT_EQ(run(arguments).out.rfind("Usage: vellora-cli", 0), 0u);
    }
}

}  // namespace
}  // namespace vellora::engine
