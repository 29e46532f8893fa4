// Runs the real vellora-cli binary on documents written to a temporary folder.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "compress_fixtures.hpp"
#include "damaged_fixtures.hpp"
#include "redaction_fixtures.hpp"
#include "fixtures.hpp"
#include "pdf_inspection.hpp"
#include "scan_fixtures.hpp"
#include "vellora/engine/core/pdf_service.hpp"

namespace vellora::engine {
namespace {

namespace fs = std::filesystem;
using testing::Box;
using testing::PageSpec;

// What one run of the binary left: its exit status (-1 when it did not exit normally, for example
// when a signal ended it) and everything it printed on each stream.
struct CliRun {
    int exitCode;
    std::string out;
    std::string err;
};

// Each test gets a fresh folder from mkdtemp that holds letter.pdf. Several tests count the
// folder's files, so the helpers remove their own scratch files as soon as they have read them.
class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vellora-cli-test-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place inside the string's buffer, which is why
        // pattern.data() is passed and pattern itself is read afterwards as the folder's name.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // letter.pdf has two pages: a default page, which info reports as 612 x 792, and a 792 x
        // 612 page with a 700 x 600 crop box turned by 90 degrees. Many tests rely on exactly
        // these two pages.
        writeFile("letter.pdf",
                  testing::buildPdf(
                      {PageSpec{},
                       PageSpec{.width = 792, .height = 612, .cropBox = Box{0, 0, 700, 600}, .rotation = 90}}));
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // Written in binary mode so that the bytes land unchanged; an existing file of that name is
    // replaced.
    void writeFile(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        std::ofstream(path(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                          static_cast<std::streamsize>(bytes.size()));
    }

    // A file that cannot be opened reads as an empty string, which the tests that compare outputs
    // rely on.
    static std::string readText(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Arguments are paths inside our own temporary folder and fixed words, so
    // plain single quotes are enough for the shell.
    CliRun run(const std::string& arguments) const {
        // Both streams go to files in the test folder rather than pipes; run deletes them again so
        // that fileCount sees only what the command wrote.
        const auto out = dir_ / "stdout.txt";
        const auto err = dir_ / "stderr.txt";
        const std::string command = std::string("'") + VELLORA_CLI_PATH + "' " + arguments + " >'" +
                                    out.string() + "' 2>'" + err.string() + "'";
        // The arguments are pasted into a shell line, so every test quotes its own paths;
        // std::system returns a wait status, which WIFEXITED and WEXITSTATUS decode.
        const int status = std::system(command.c_str());
        CliRun result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readText(out), readText(err)};
        fs::remove(out);
        fs::remove(err);
        return result;
    }

    // Each (arguments, message) is refused as a usage error naming the message, and `output` is
    // never written.
    template <std::size_t N>
    void expectUsageErrors(const std::pair<std::string, std::string> (&cases)[N], const std::string& output) const {
        // A usage error must exit with 2, as opposed to 1 for a failure, and its message may
        // appear anywhere on standard error, unlike expectRefusals, which checks the start.
        for (const auto& [arguments, message] : cases) {
            SCOPED_TRACE(arguments);
            const CliRun result = run(arguments);
            EXPECT_EQ(result.exitCode, 2);
            EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
            EXPECT_FALSE(fs::exists(path(output)));
        }
    }

    testing::DecodedPng png(const std::string& name) const {
        const std::string text = readText(dir_ / name);
        return testing::decodePng({text.begin(), text.end()});
    }

    // Counts the folder's top-level entries, subfolders included, so a leftover temporary file or
    // output makes the count differ.
    std::size_t fileCount() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    }

    // A command that must fail: its exit status and the start of what it says on standard error.
    struct Refusal {
        // An empty messageStart matches any standard error, so such a refusal checks only the exit
        // status.
        std::string arguments;
        int exitCode;
        std::string messageStart;
    };
    // Each command exits as listed, says so, and leaves no out.pdf behind.
    void expectRefusals(std::initializer_list<Refusal> refusals) {
        for (const auto& refusal : refusals) {
            SCOPED_TRACE(refusal.arguments);
            const CliRun result = run(refusal.arguments);
            EXPECT_EQ(result.exitCode, refusal.exitCode);
            // rfind with position 0 can only match at the very start, so this checks a prefix.
            EXPECT_EQ(result.err.rfind(refusal.messageStart, 0), 0u) << result.err;
            EXPECT_FALSE(fs::exists(path("out.pdf")));
        }
    }

    fs::path dir_;
};

// The second page reports its crop box, 700 x 600, not its 792 x 612 media box, and its rotation
// is given apart from the size rather than swapping it.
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
    // The default page of 612 x 792 points renders at 1.5 pixels a point: 918 x 1188. With
    // --max-width 150 the expected size is half scale, 306 x 396, not 150 wide. For 900 x 1200 the
    // width binds: 900 / 612 ≈ 1.4706, and 792 × 1.4706 ≈ 1164.7 gives 1164. An explicit --scale 3
    // wins over --max-width, giving 1836 x 2376. A thumb width of 150 keeps the ratio: 792 × 150 /
    // 612 ≈ 194.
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

// Page 1 of letter.pdf is a default page, so it must give the same pixels as the engine rendering
// a one-page default document directly.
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
    // %d in the output pattern becomes the page number, giving page-1.png to page-5.png next to
    // letter.pdf and five.pdf.
    EXPECT_EQ(fileCount(), 2u + 5u);  // the two inputs and five pages, no temporary files
}

TEST_F(CliTest, FailuresPrintTheEngineMessageAndWriteNothing) {
    writeFile("bad.pdf", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'd', 'f'});
    writeFile("empty.pdf", {});
    writeFile("locked.pdf", testing::buildEncryptedPdf("user", "owner"));
    struct Case {
        std::string arguments;
        std::string messageStart;
    };
    const std::string out = " -o '" + path("out.png") + "'";
    // Each case must exit with 1 and start standard error with the given text; a folder passed as
    // the input is refused while reading, like a missing file.
    const Case cases[] = {
        {"info '" + path("bad.pdf") + "'", "Failed to load PDF: the file is not a PDF\n"},
        {"info '" + path("empty.pdf") + "'", "Failed to load PDF: the file is empty\n"},
        {"render '" + path("bad.pdf") + "' --page 1" + out, "Failed to load PDF: the file is not a PDF\n"},
        {"render '" + path("locked.pdf") + "' --page 1" + out, "Failed to load PDF: the file is protected by a password\n"},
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
    // Only the four inputs remain: letter.pdf, bad.pdf, empty.pdf and locked.pdf, with no output
    // and no temporary file.
    EXPECT_EQ(fileCount(), 4u);
}

// --dpi 4 is the quality factor here; the rotated page comes out upright with its sides swapped,
// 600 x 700, and rotation 0.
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

// The first run must shrink the file and report both sizes as the real file sizes; no "message"
// key is printed when it did.
TEST_F(CliTest, CompressReportsSizesAndNeverWritesALargerFile) {
    writeFile("repeated.pdf", testing::buildRepeatedImagePdf(4));
    const CliRun first = run("compress '" + path("repeated.pdf") + "' --lossless -o '" + path("small.pdf") + "'");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const auto report = nlohmann::json::parse(first.out);
    EXPECT_EQ(report["before"], fs::file_size(path("repeated.pdf")));
    EXPECT_EQ(report["after"], fs::file_size(path("small.pdf")));
    EXPECT_LT(report["after"].get<std::size_t>(), report["before"].get<std::size_t>());
    EXPECT_FALSE(report.contains("message"));

    // Compressing the result again gains nothing: its bytes are written unchanged.
    const CliRun again = run("compress '" + path("small.pdf") + "' --lossless -o '" + path("again.pdf") + "'");
    ASSERT_EQ(again.exitCode, 0) << again.err;
    const auto unchanged = nlohmann::json::parse(again.out);
    EXPECT_EQ(unchanged["after"], unchanged["before"]);
    EXPECT_EQ(unchanged["message"], "Already as small as it can be made");
    EXPECT_EQ(readText(path("again.pdf")), readText(path("small.pdf")));

    writeFile("photo.pdf", testing::buildPhotoAndScanPdf());
    const CliRun smaller = run("compress '" + path("photo.pdf") + "' --dpi 150 --quality 70 -o '" + path("photo-small.pdf") + "'");
    ASSERT_EQ(smaller.exitCode, 0) << smaller.err;
    const auto images = nlohmann::json::parse(smaller.out)["images"];
    // Each of the photo document's three images is downsampled at 150 dpi and none is kept, while
    // the text stays the same.
    EXPECT_EQ(images, (nlohmann::json{{"downsampled", 3}, {"kept", 0}}));
    const std::string written = readText(path("photo-small.pdf"));
    EXPECT_EQ(testing::extractText({written.begin(), written.end()}), testing::extractText(testing::buildPhotoAndScanPdf()));

    // --lossless together with --dpi, or a missing -o, is a usage error, and out.pdf must not
    // appear.
    expectUsageErrors({{"compress '" + path("small.pdf") + "' --lossless --dpi 100 -o '" + path("out.pdf") + "'",
                        "--lossless takes no --dpi or --quality"},
                       {"compress '" + path("small.pdf") + "'", "-o"}},
                      "out.pdf");
}

TEST_F(CliTest, NoCommandWritesOverAnInputUnderAnyName) {
    const std::string config = R"({"tool": "crop", "cropBaseBounds": {"left": 1, "top": 1, "right": 1, "bottom": 1}})";
    writeFile("crop.json", std::vector<std::uint8_t>(config.begin(), config.end()));
    fs::create_directory(dir_ / "sub");
    fs::create_symlink(dir_ / "letter.pdf", dir_ / "symlink.pdf");
    fs::create_hard_link(dir_ / "letter.pdf", dir_ / "hardlink.pdf");
    fs::create_symlink(dir_ / "crop.json", dir_ / "config-link.json");
    fs::copy_file(dir_ / "letter.pdf", dir_ / "page-1.pdf");
    const std::string letter = "'" + path("letter.pdf") + "'";
    const std::string apply = "apply --config '" + path("crop.json") + "' " + letter;
    // Each case names an input again as the output, under another spelling: the same path, a
    // pattern whose page 1 resolves to the input, a symbolic link, paths through "." or "..", a
    // hard link, a link given as the input, and the configuration file or a link to it for apply.
    const std::string cases[] = {
        "render " + letter + " --page 1 -o " + letter,
        // Page 1 of the pattern would land on the input.
        "render '" + path("page-1.pdf") + "' --page all -o '" + dir_.string() + "/sub/../page-%d.pdf'",
        "render " + letter + " --page 1 -o '" + path("symlink.pdf") + "'",
        "flatten " + letter + " -o '" + dir_.string() + "/./letter.pdf'",
        "flatten " + letter + " -o '" + dir_.string() + "/sub/../letter.pdf'",
        "flatten " + letter + " -o '" + path("hardlink.pdf") + "'",
        "flatten '" + path("symlink.pdf") + "' -o " + letter,
        apply + " -o " + letter,
        apply + " -o '" + path("crop.json") + "'",
        apply + " -o '" + path("config-link.json") + "'",
    };
    const std::string pdfBefore = readText(dir_ / "letter.pdf");
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments);
        const CliRun result = run(arguments);
        // Every case fails with 1, and afterwards the inputs keep their bytes and the links stay
        // links.
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find("must not be the input file"), std::string::npos) << result.err;
        EXPECT_EQ(readText(dir_ / "letter.pdf"), pdfBefore);
        EXPECT_EQ(readText(dir_ / "page-1.pdf"), pdfBefore);
        EXPECT_EQ(readText(dir_ / "crop.json"), config);
        EXPECT_TRUE(fs::is_symlink(dir_ / "symlink.pdf"));
        EXPECT_TRUE(fs::is_symlink(dir_ / "config-link.json"));
        // letter.pdf and hardlink.pdf share one file, so its link count must stay 2; a
        // replace-by-rename would have split them.
        EXPECT_EQ(fs::hard_link_count(dir_ / "letter.pdf"), 2u);
    }
    // letter.pdf, crop.json, sub, symlink.pdf, hardlink.pdf, config-link.json and page-1.pdf make
    // 7.
    EXPECT_EQ(fileCount(), 7u);  // nothing written, no temporary file left
}

TEST_F(CliTest, ApplyBurnsAnAreaToolConfigurationIn) {
    // Both pages of boxes.pdf carry a black 200 x 100 rectangle at 100, 500; at scale 1 that is
    // about 20000 black pixels, hence the 19000 bound below.
    writeFile("boxes.pdf", testing::buildPdf(2, PageSpec{.content = testing::blackRectangle(100, 500, 200, 100)}));
    const auto writeConfig = [this](const std::string& name, const std::string& text) {
        writeFile(name, std::vector<std::uint8_t>(text.begin(), text.end()));
    };
    // "page": 1 is zero-based, so the area lies on the second page; it covers the rectangle with
    // 10 points to spare on each side (90 to 310 across, 490 to 610 up).
    writeConfig("hide.json", R"({"tool": "hide", "version": 1, "applyToAllPages": false, "areas": [
        {"id": "a", "page": 1, "x": 90, "y": 490, "width": 220, "height": 120, "method": "cutout", "radius": 10,
         "showBorder": false}]})");
    // Save toner over whole pages: k = 1 without outlines lightens every ink to white.
    writeConfig("toner.json", R"({"tool": "save-toner", "effectMethod": "inner-outline", "factor": 1.0,
        "drawOutline": false, "applicationMode": "whole-page", "version": 1, "areas": []})");

    // Renders the written page at scale 1 and counts the pixels testing::isBlack accepts.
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
                  "' --dpi 4").exitCode, 0);
    EXPECT_GT(blackPixels("hidden.pdf", 1), 19000);  // page 1 has no area
    EXPECT_EQ(blackPixels("hidden.pdf", 2), 0);
    ASSERT_EQ(run("apply --config '" + path("toner.json") + "' '" + path("boxes.pdf") + "' -o '" + path("toner.pdf") +
                  "' --dpi 4").exitCode, 0);
    EXPECT_EQ(blackPixels("toner.pdf", 1), 0);
    EXPECT_EQ(blackPixels("toner.pdf", 2), 0);
}

TEST_F(CliTest, RedactTakesOutTheWordsUnderTheAreasAndListsFlattenedPages) {
    const auto writeText = [this](const std::string& name, const std::string& text) {
        writeFile(name, std::vector<std::uint8_t>(text.begin(), text.end()));
    };
    // Over "Vellora" of page 1's "Vellora test page" (24 points, from 72, 700).
    writeText("areas.json", R"([{"page": 0, "x": 60, "y": 690, "width": 90, "height": 30}])");
    const CliRun redacted = run("redact '" + path("letter.pdf") + "' --areas '" + path("areas.json") + "' -o '" +
                                path("redacted.pdf") + "'");
    ASSERT_EQ(redacted.exitCode, 0) << redacted.err;
    // An empty flattenedPages list means no page had to be turned into an image to take the words
    // out.
    EXPECT_EQ(nlohmann::json::parse(redacted.out)["flattenedPages"], nlohmann::json::array());
    const std::string text = readText(dir_ / "redacted.pdf");
    const auto pages = testing::pageTexts({text.begin(), text.end()});
    EXPECT_EQ(pages.at(0), "test page");

    // A Hide Content configuration through apply redacts the same way and says so.
    writeText("hide.json", R"({"tool": "hide", "areas": [{"page": 0, "x": 60, "y": 600, "width": 500, "height": 150,
        "method": "blur", "radius": 5}]})");
    const CliRun applied = run("apply --config '" + path("hide.json") + "' '" + path("letter.pdf") + "' -o '" +
                               path("applied.pdf") + "' --dpi 4");
    ASSERT_EQ(applied.exitCode, 0) << applied.err;
    // apply prints exactly this one line for a hide configuration, and the blurred box over the
    // whole line leaves page 1 without text.
    EXPECT_EQ(applied.out, "{\"flattenedPages\":[]}\n");
    const std::string appliedText = readText(dir_ / "applied.pdf");
    EXPECT_EQ(testing::pageTexts({appliedText.begin(), appliedText.end()}).at(0), "");

    // Valid JSON of the wrong shape must be refused with exit 1, and the file count checks that
    // not even a temporary file stays behind.
    writeText("not-areas.json", R"({"areas": 3})");
    const std::size_t files = fileCount();
    const CliRun refused = run("redact '" + path("letter.pdf") + "' --areas '" + path("not-areas.json") + "' -o '" +
                               path("never.pdf") + "'");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("Invalid areas: expected a list of areas"), std::string::npos) << refused.err;
    EXPECT_EQ(fileCount(), files);
}

// What a shell command prints on standard output, and whether it succeeded.
std::pair<bool, std::string> shellOutput(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {false, out};
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) && WEXITSTATUS(status) == 0, out};
}

std::string lowered(std::string text) {
    // std::tolower takes an unsigned char value or EOF, hence the cast before lowering each byte.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

TEST_F(CliTest, RedactFindsThePlantedSecretsAndLeavesThemNowhere) {
    const auto planted = testing::plantedSecretsPdf();
    writeFile("planted.pdf", planted);
    const CliRun redacted = run("redact '" + path("planted.pdf") +
                                "' --find 'ada quillfeather' --pattern email --pattern card -o '" + path("clean.pdf") + "'");
    ASSERT_EQ(redacted.exitCode, 0) << redacted.err;
    const auto said = nlohmann::json::parse(redacted.out);
    EXPECT_EQ(said["flattenedPages"], nlohmann::json::array());
    // At least ten matches, and every kind of hidden data named below must report one removal or
    // more.
    EXPECT_GE(said["matches"].size(), 10u);
    for (const char* kind : {"documentInformation", "metadata", "embeddedFiles", "actions", "thumbnails",
                             "hiddenLayerContent", "privateData", "fieldValues", "outlineTitles", "annotations"}) {
        EXPECT_GE(said["hiddenDataRemoved"][kind].get<int>(), 1) << kind;
    }

    const std::string cleanText = readText(dir_ / "clean.pdf");
    const std::vector<std::uint8_t> clean(cleanText.begin(), cleanText.end());
    // qpdf rewrites the output uncompressed and without object streams, and dumps its objects as
    // JSON, so that a secret left in any stream or object would show up in plain text.
    const auto [qdfMade, qdf] = shellOutput("qpdf --qdf --object-streams=disable '" + path("clean.pdf") + "' -");
    const auto [jsonMade, json] = shellOutput("qpdf --json '" + path("clean.pdf") + "'");
    ASSERT_TRUE(qdfMade && jsonMade);
    EXPECT_TRUE(testing::passesQpdfCheck(clean));
    const std::string plantedText = lowered(testing::extractText(planted));
    // Checks the fixture first, so that the absence checks below cannot pass on a document that
    // never held the secrets.
    for (const char* secret : {"quillfeather", "ada.q@example.org", "4111 1111"}) {
        ASSERT_NE(plantedText.find(secret), std::string::npos) << secret << " was not planted";
    }
    const std::string text = lowered(testing::extractText(clean));
    // The card number is also searched without spaces, and "draft wording" stands for content that
    // must not survive in the text, the raw file or the objects.
    for (const char* secret : {"quillfeather", "ada.q@example.org", "4111 1111", "4111111111111111", "draft wording"}) {
        EXPECT_EQ(text.find(secret), std::string::npos) << secret << " in the text";
        EXPECT_EQ(lowered(qdf).find(secret), std::string::npos) << secret << " in the file";
        EXPECT_EQ(lowered(json).find(secret), std::string::npos) << secret << " in the objects";
    }
    EXPECT_NE(json.find("Terms and conditions"), std::string::npos);  // the outline stays

    // Every other word keeps its text and its place.
    const auto secretWord = [](const std::string& word) {
        const std::string w = lowered(word);
        return w == "ada" || w.find("quillfeather") != std::string::npos || w.find("ada.q@") != std::string::npos ||
               w == "4111" || w == "1111" || w == "1111." || w == "draft" || w == "wording" || w == "only";
    };
    const auto before = testing::extractWordBoxes(planted);
    const auto after = testing::extractWordBoxes(clean);
    std::size_t kept = 0;
    for (const auto& word : before) {
        if (secretWord(word.text)) continue;
        const bool found = std::any_of(after.begin(), after.end(), [&](const testing::WordBox& w) {
            return w.page == word.page && w.text == word.text && std::abs(w.xMin - word.xMin) < 0.5 &&
                   std::abs(w.yMin - word.yMin) < 0.5;
        });
        EXPECT_TRUE(found) << "page " << word.page << ": \"" << word.text << "\"";
        kept += found;
    }
    // More than 40 kept words makes sure the comparison above ran over real content.
    EXPECT_GT(kept, 40u);
}

TEST_F(CliTest, RedactDryRunListsTheMatchesAndWritesNothing) {
    writeFile("planted.pdf", testing::plantedSecretsPdf());
    const std::size_t files = fileCount();
    // --dry-run lists what --pattern card and the regular expression find and writes nothing,
    // although -o is given.
    const CliRun listed =
        run("redact '" + path("planted.pdf") + "' --pattern card --regex 'Ada Q[a-z]+' --dry-run -o '" + path("never.pdf") + "'");
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(fileCount(), files);
    const auto matches = nlohmann::json::parse(listed.out)["matches"];
    std::vector<std::pair<int, std::string>> found;
    for (const auto& match : matches) {
        found.emplace_back(match["page"].get<int>(), match["text"].get<std::string>());
        EXPECT_GT(match["box"]["width"].get<double>(), 0);
    }
    // The matches come in page order, with both patterns' hits on a page listed together; the
    // regular expression finds the full name on every page.
    const std::vector<std::pair<int, std::string>> expected{
        {1, "Ada Quillfeather"}, {1, "Ada Quillfeather"}, {2, "Ada Quillfeather"}, {2, "4111 1111 1111 1111"},
        {3, "Ada Quillfeather"}, {4, "Ada Quillfeather"}, {5, "Ada Quillfeather"}, {5, "4111 1111 1111 1111"}};
    EXPECT_EQ(found, expected);

    // Black boxes, and the hidden data kept when asked.
    ASSERT_EQ(run("redact '" + path("planted.pdf") + "' --find Quillfeather --fill black --keep-hidden-data -o '" +
                  path("black.pdf") + "'").exitCode, 0);
    const std::string black = readText(dir_ / "black.pdf");
    EXPECT_NE(black.find("Statement for Ada Quillfeather"), std::string::npos);  // the title stays
    const auto raster = engine::renderPage(*engine::loadPDF({black.begin(), black.end()}), 1,
                                           RenderOptions{.maxWidth = {}, .maxHeight = {}, .scale = 1});
    int blackPixels = 0;
    for (int y = 0; y < raster.height; ++y) {
        for (int x = 0; x < raster.width; ++x) blackPixels += testing::isBlack(raster, x, y);
    }
    EXPECT_GT(blackPixels, 300);

    // A bad regular expression or an unknown pattern fails with 1, not with the usage status 2.
    const std::pair<std::string, std::string> refusals[] = {
        {"redact '" + path("planted.pdf") + "' --regex '(' -o '" + path("out.pdf") + "'",
         "Invalid regular expression: a parenthesis is not closed or not opened"},
        {"redact '" + path("planted.pdf") + "' --pattern passport -o '" + path("out.pdf") + "'", "Unknown pattern \"passport\""},
    };
    for (const auto& [arguments, message] : refusals) {
        const CliRun refused = run(arguments);
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_NE(refused.err.find(message), std::string::npos) << refused.err;
    }
    EXPECT_FALSE(fs::exists(path("out.pdf")));
}

TEST_F(CliTest, ApplyNamesWhatIsWrongWithAConfiguration) {
    struct Case {
        std::string config;
        std::string message;
    };
    const std::string config = path("config.json");
    const Case cases[] = {
        {"{\"tool\": ", "Invalid JSON in " + config + ": parse error at line 1, column 10: "},
        {"{\n  \"tool\": \"hide\",\n  \"areas\": [}\n", "Invalid JSON in " + config + ": parse error at line 3, column 13: "},
        {"[1, 2]", "Invalid JSON format"},
        // A number no double holds is the parser's out_of_range, not a parse_error (found by fuzzing).
        {R"({"tool": "crop", "cropBaseBounds": {"left": 33E333}})",
         "Invalid JSON in " + config + ": parse error: number overflow parsing '33E333'\n"},
        {R"({"version": 1})", "Missing tool identifier in config"},
        {R"({"tool": "no-such-tool"})", "A \"no-such-tool\" configuration cannot be applied to files"},
        {R"({"tool": "combine"})", "Invalid combine configuration: \"combineConfig\" is missing"},
        {R"({"tool": "hide", "areas": [{"page": 0, "x": 1}]})", "Invalid area 1: field \"y\" is missing"},
        {R"({"tool": "hide", "areas": [
            {"id": "a", "page": 0, "x": 1, "y": 1, "width": 9, "height": 9, "method": "blur"},
            {"id": "b", "page": 1, "x": 1, "y": 1, "width": 9, "height": 9, "method": "smudge"}]})",
         "Invalid area 2 (\"b\"): unknown method \"smudge\" (known: blur, pixelate, cutout, inner-outline, add-text)\n"},
        {R"({"tool": "hide", "areas": [
            {"id": "far", "page": 4, "x": 1, "y": 1, "width": 9, "height": 9, "method": "cutout"}]})",
         "Invalid area 1 (\"far\"): page 5 is not in the document, which has 2 pages\n"},
        {R"({"tool": "save-toner", "applicationMode": "whole-page", "effectMethod": "bleach"})",
         "Invalid area 1 (\"full-page-process\"): unknown method \"bleach\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config);
        writeFile("config.json", std::vector<std::uint8_t>(c.config.begin(), c.config.end()));
        const CliRun result =
            run("apply --config '" + config + "' '" + path("letter.pdf") + "' -o '" + path("out.pdf") + "'");
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err.rfind(c.message, 0), 0u) << result.err;
        EXPECT_FALSE(fs::exists(path("out.pdf")));
    }
    // Applied to every page, an area from a page this file lacks is drawn on each of its pages.
    const std::string allPages = R"({"tool": "hide", "applyToAllPages": true, "areas": [
        {"id": "far", "page": 4, "x": 1, "y": 1, "width": 9, "height": 9, "method": "cutout"}]})";
    writeFile("config.json", std::vector<std::uint8_t>(allPages.begin(), allPages.end()));
    const CliRun applied = run("apply --config '" + config + "' '" + path("letter.pdf") + "' -o '" + path("out.pdf") +
                               "' --dpi 4");
    EXPECT_EQ(applied.exitCode, 0) << applied.err;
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
    // The first signature sits on page 0, the first page; the second names page 5 of a three-page
    // file and must not make apply fail.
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
    // The placement matrix scales the unit path by the width, 150, flips it vertically and moves
    // it to the box's top: 358.5 + 75 = 433.5. #0000FF becomes the stroke colour 0 0 1.
    EXPECT_NE(signedPages[0].content.find("150 0 0 -150 231 433.5 cm"), std::string::npos);
    EXPECT_NE(signedPages[0].content.find("0 0 1 RG"), std::string::npos);
    // The second page has no signature, so no stroke colour is set on it.
    EXPECT_EQ(signedPages[1].content.find(" RG"), std::string::npos);

    writeConfig("bad-crop.json", R"({"tool": "crop", "cropBaseBounds": {"left": 1, "top": 1, "right": 1}})");
    const CliRun bad = run("apply --config '" + path("bad-crop.json") + "' '" + path("three.pdf") + "' -o '" +
                           path("bad.pdf") + "'");
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(bad.err.rfind("Invalid crop bounds: \"bottom\" must be a number", 0), 0u) << bad.err;
    EXPECT_FALSE(fs::exists(path("bad.pdf")));
}

TEST_F(CliTest, ApplyCombinesPagesFromTheConfiguration) {
    const auto writeConfig = [this](const std::string& name, const std::string& text) {
        writeFile(name, std::vector<std::uint8_t>(text.begin(), text.end()));
    };
    writeFile("five.pdf", testing::buildPdf(5));
    // A 4up layout of five pages needs two sheets: pages 1 to 4 on the first, page 5 alone on the
    // second.
    writeConfig("combine.json", R"({"tool": "combine", "version": 1, "combineConfig": {"layoutMode": "4up",
        "pageCrop": {"left": 0, "right": 0, "top": 0, "bottom": 0},
        "pagePadding": {"left": 0, "right": 0, "top": 0, "bottom": 0},
        "borderSize": {"left": 0, "right": 0, "top": 0, "bottom": 0},
        "spacingMode": "evenly", "decorations": {"drawPageOutline": true, "drawSeparators": false}}})");
    ASSERT_EQ(run("apply --config '" + path("combine.json") + "' '" + path("five.pdf") + "' -o '" +
                  path("combined.pdf") + "'").exitCode, 0);
    const std::string combined = readText(dir_ / "combined.pdf");
    const auto sheets = testing::inspectPages({combined.begin(), combined.end()});
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_NE(sheets[0].content.find("/P4 Do"), std::string::npos);
    EXPECT_NE(sheets[1].content.find("/P5 Do"), std::string::npos);

    // A 600-point left border is outside the allowed 0 to 500 and must fail without writing
    // bad.pdf.
    writeConfig("wide-border.json", R"({"tool": "combine", "combineConfig": {"borderSize": {"left": 600}}})");
    const CliRun bad = run("apply --config '" + path("wide-border.json") + "' '" + path("five.pdf") + "' -o '" +
                           path("bad.pdf") + "'");
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(bad.err.rfind("Failed to combine pages. Please try again. Border values must be between 0 and 500 points", 0),
              0u) << bad.err;
    EXPECT_FALSE(fs::exists(path("bad.pdf")));
}

TEST_F(CliTest, ApplyNumbersThePagesFromAPageNumberConfiguration) {
    const std::string config = R"({"tool": "page-number", "version": 1,
        "pageNumberConfig": {"fontSize": 18, "isBold": true, "isItalic": true, "bottomMargin": 40}})";
    writeFile("numbers.json", std::vector<std::uint8_t>(config.begin(), config.end()));
    writeFile("three.pdf", testing::buildPdf(3));
    const CliRun result =
        run("apply --config '" + path("numbers.json") + "' '" + path("three.pdf") + "' -o '" + path("numbered.pdf") + "'");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string numbered = readText(dir_ / "numbered.pdf");
    const auto pages = testing::inspectPages({numbered.begin(), numbered.end()});
    ASSERT_EQ(pages.size(), 3u);
    // "3 " in 18-point Helvetica is (556 + 278) / 1000 x 18 = 15.012 points wide.
    EXPECT_NE(pages[2].content.find("18 Tf\n298.494 40 Td\n(3 ) Tj"), std::string::npos) << pages[2].content;
    EXPECT_NE(numbered.find("/Helvetica-BoldOblique"), std::string::npos);

    // A font size of 100 is over the 72-point limit and is refused with exit 1.
    const std::string tooLarge = R"({"tool": "page-number", "pageNumberConfig": {"fontSize": 100}})";
    writeFile("large.json", std::vector<std::uint8_t>(tooLarge.begin(), tooLarge.end()));
    const CliRun refused =
        run("apply --config '" + path("large.json") + "' '" + path("three.pdf") + "' -o '" + path("large.pdf") + "'");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err.rfind("Invalid page number settings: \"fontSize\" must be from 6 to 72", 0), 0u) << refused.err;
    EXPECT_FALSE(fs::exists(path("large.pdf")));
}

TEST_F(CliTest, BatchArchivesEveryResultInOrderAndKeepsWhatWasDoneWhenAFileFails) {
    const auto writeText = [this](const std::string& name, const std::string& text) {
        writeFile(name, std::vector<std::uint8_t>(text.begin(), text.end()));
    };
    writeText("crop.json", R"({"tool": "crop", "version": 1, "cropMode": "all",
        "cropBaseBounds": {"left": 20, "top": 20, "right": 20, "bottom": 20}})");
    writeFile("b.pdf", testing::buildPdf(2));
    writeFile("a.pdf", testing::buildPdf(1));
    writeText("broken.pdf", "%PDF-1.7 nothing else");
    // unzip -Z1 prints one entry name per line, so the listing compares as a single string.
    const auto zipNames = [this](const std::string& zip) {
        const auto listing = dir_ / "listing.txt";
        std::system(("unzip -Z1 '" + path(zip) + "' >'" + listing.string() + "'").c_str());
        return readText(listing);
    };

    // Entries follow the order of the arguments, b.pdf before a.pdf, not the alphabetical order.
    const CliRun done = run("batch --config '" + path("crop.json") + "' -o '" + path("out.zip") + "' '" + path("b.pdf") +
                            "' '" + path("a.pdf") + "' '" + path("letter.pdf") + "'");
    ASSERT_EQ(done.exitCode, 0) << done.err;
    EXPECT_EQ(done.err, "");  // no progress line when standard error is not a terminal
    const auto summary = nlohmann::json::parse(done.out);
    EXPECT_EQ(summary["status"], "completed");
    EXPECT_EQ(summary["archivedFiles"], 3);
    EXPECT_EQ(zipNames("out.zip"), "b.pdf\na.pdf\nletter.pdf\n");
    // unzip -tq checks every entry's data; status 0 means the archive reads back whole.
    EXPECT_EQ(std::system(("unzip -tq '" + path("out.zip") + "' >/dev/null").c_str()), 0);

    // broken.pdf fails after a.pdf was added: the run exits 1 and says "error", yet the archive
    // keeps a.pdf.
    const CliRun failed = run("batch --config '" + path("crop.json") + "' -o '" + path("partial.zip") + "' '" +
                              path("a.pdf") + "' '" + path("broken.pdf") + "' '" + path("b.pdf") + "'");
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.err.rfind(path("broken.pdf") + ": Failed to load PDF: ", 0), 0u) << failed.err;
    EXPECT_EQ(nlohmann::json::parse(failed.out)["status"], "error");
    EXPECT_EQ(zipNames("partial.zip"), "a.pdf\n");

    // A failure before any file was added leaves no archive behind.
    const CliRun nothing = run("batch --config '" + path("crop.json") + "' -o '" + path("none.zip") + "' '" +
                               path("broken.pdf") + "'");
    EXPECT_EQ(nothing.exitCode, 1);
    EXPECT_FALSE(fs::exists(path("none.zip")));
}

// A 40-file batch split into 4 shards run by GNU parallel: the shards' archives, joined, are the
// one-machine batch entry by entry (names, order, bytes), and joining refuses parts that do not
// make up one whole batch.
class ShardedBatchTest : public CliTest {
protected:
    // Forty files, so four shards take ten each.
    static constexpr int kFiles = 40;

    void SetUp() override {
        CliTest::SetUp();
        writeText("crop.json", R"({"tool": "crop", "version": 1, "cropMode": "all",
            "cropBaseBounds": {"left": 20, "top": 20, "right": 20, "bottom": 20}})");
        fs::create_directory(dir_ / "in");
        std::string manifest = "# the batch, in order\n\n";
        for (int index = 0; index < kFiles; ++index) {
            // Names out of alphabetical order, so that the order kept is the list's.
            const std::string name = "doc-" + std::to_string((index * 7) % kFiles) + ".pdf";
            // Page counts cycle through 1 to 5, so entries differ in size and a mix-up in the join
            // would change bytes.
            writeFile("in/" + name, testing::buildPdf(1 + index % 5));
            manifest += "in/" + name + "\n";
            files_ += " '" + path("in/" + name) + "'";
        }
        // The manifest starts with a comment line and a blank line, which a manifest may hold.
        writeText("files.txt", manifest);
    }

    void writeText(const std::string& name, const std::string& text) const {
        writeFile(name, std::vector<std::uint8_t>(text.begin(), text.end()));
    }

    std::string shardCommand(const std::string& manifest, const std::string& shard, const std::string& out) const {
        return "batch --config '" + path("crop.json") + "' --manifest '" + path(manifest) + "' --shard " + shard +
               " -o '" + path(out) + "'";
    }

    // Runs the shards of `manifest` as separate processes through GNU parallel, 4 at once.
    void runShardsInParallel(const std::string& manifest, int shards, const std::string& prefix) const {
        // Runs in the test folder so that the manifest's relative paths resolve there; seq gives 1
        // to N, each {} becomes one shard number, and --halt now,fail=1 stops the others at the
        // first failure, making the whole command fail.
        const std::string command = "cd '" + dir_.string() + "' && parallel -j4 --halt now,fail=1 '" +
                                    VELLORA_CLI_PATH + "' batch --config crop.json --manifest " + manifest +
                                    " --shard {}/" + std::to_string(shards) + " -o " + prefix + "{}.zip ::: $(seq " +
                                    std::to_string(shards) + ") >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    std::vector<std::string> entryNames(const std::string& zip) const {
        const auto listing = dir_ / "listing.txt";
        std::system(("unzip -Z1 '" + path(zip) + "' >'" + listing.string() + "'").c_str());
        std::vector<std::string> names;
        std::istringstream lines(readText(listing));
        for (std::string line; std::getline(lines, line);) names.push_back(line);
        return names;
    }

    // unzip -p writes the one entry's bytes to a file, which readText reads back.
    std::string entryBytes(const std::string& zip, const std::string& entry) const {
        const auto bytes = dir_ / "entry.bin";
        std::system(("unzip -p '" + path(zip) + "' '" + entry + "' >'" + bytes.string() + "'").c_str());
        return readText(bytes);
    }

    std::string files_;
};

TEST_F(ShardedBatchTest, FourShardsThroughGnuParallelJoinToTheOneMachineBatch) {
    const CliRun single = run("batch --config '" + path("crop.json") + "' -o '" + path("single.zip") + "'" + files_);
    ASSERT_EQ(single.exitCode, 0) << single.err;
    runShardsInParallel("files.txt", 4, "part");

    // Each shard holds its record and every fourth file of the list, under the batch's names.
    const auto singleNames = entryNames("single.zip");
    ASSERT_EQ(singleNames.size(), static_cast<std::size_t>(kFiles));
    const auto second = entryNames("part2.zip");
    // Each shard archive holds a record first and then its ten files.
    ASSERT_EQ(second.size(), 1u + kFiles / 4);
    EXPECT_EQ(second[0], "vellora-shard.json");
    for (std::size_t position = 1; position < second.size(); ++position)
        EXPECT_EQ(second[position], singleNames[1 + (position - 1) * 4]);
    const auto record = nlohmann::json::parse(entryBytes("part2.zip", "vellora-shard.json"));
    EXPECT_EQ(record["shard"], 2);
    EXPECT_EQ(record["shards"], 4);
    EXPECT_EQ(record["totalFiles"], kFiles);

    // Parts in any order join into the list's order.
    const CliRun joined = run("batch --merge-archives '" + path("joined.zip") + "' '" + path("part3.zip") + "' '" +
                              path("part1.zip") + "' '" + path("part4.zip") + "' '" + path("part2.zip") + "'");
    ASSERT_EQ(joined.exitCode, 0) << joined.err;
    const auto summary = nlohmann::json::parse(joined.out);
    EXPECT_EQ(summary["status"], "completed");
    EXPECT_EQ(summary["archivedFiles"], kFiles);
    ASSERT_EQ(entryNames("joined.zip"), singleNames);
    for (const auto& name : singleNames) {
        SCOPED_TRACE(name);
        const std::string expected = entryBytes("single.zip", name);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(entryBytes("joined.zip", name), expected);
    }
    EXPECT_EQ(std::system(("unzip -tq '" + path("joined.zip") + "' >/dev/null").c_str()), 0);
}

TEST_F(ShardedBatchTest, JoiningRefusesPartsThatAreNotOneWholeBatch) {
    runShardsInParallel("files.txt", 4, "part");
    runShardsInParallel("files.txt", 2, "half");
    // Another batch: the same files but one.
    writeText("fewer.txt", "in/doc-0.pdf\nin/doc-7.pdf\nin/doc-14.pdf\n");
    runShardsInParallel("fewer.txt", 4, "other");
    ASSERT_EQ(run("batch --config '" + path("crop.json") + "' -o '" + path("single.zip") + "'" + files_).exitCode, 0);
    // A shard whose batch stopped at a damaged file.
    writeText("in/broken.pdf", "%PDF-1.7 nothing else");
    writeText("broken.txt", "in/doc-0.pdf\nin/broken.pdf\nin/doc-14.pdf\nin/doc-21.pdf\n");
    // Shards take every N-th file, so shard 2 of 2 holds broken.pdf and doc-21 and stops; shard 1
    // of 2 holds doc-0 and doc-14 and succeeds.
    const CliRun stopped = run(shardCommand("broken.txt", "2/2", "stopped2.zip"));
    EXPECT_EQ(stopped.exitCode, 1);
    ASSERT_EQ(run(shardCommand("broken.txt", "1/2", "stopped1.zip")).exitCode, 0);

    const auto parts = [this](std::initializer_list<const char*> names) {
        std::string list;
        for (const char* name : names) list += " '" + path(name) + "'";
        return list;
    };
    // Each bad set of parts must fail with 1 and leave no joined.zip: a shard missing, one given
    // twice, a shard of another split, of another batch, a plain batch archive, a file that is no
    // archive, and a shard whose run stopped.
    const std::pair<std::string, std::string> cases[] = {
        {parts({"part1.zip", "part2.zip", "part4.zip"}), "Shard 3/4 is missing"},
        {parts({"part1.zip", "part2.zip", "part2.zip", "part3.zip", "part4.zip"}), "Shard 2/4 is given twice"},
        {parts({"part1.zip", "half2.zip", "part3.zip", "part4.zip"}), "is shard 2/2, not one of 4"},
        {parts({"part1.zip", "other2.zip", "part3.zip", "part4.zip"}), "comes from another batch"},
        {parts({"single.zip"}), "single.zip is not a shard archive of a batch"},
        {parts({"files.txt"}), "files.txt is not a shard archive of a batch"},
        {parts({"stopped1.zip", "stopped2.zip"}), "stopped2.zip is incomplete: its shard 2/2 did not finish"},
    };
    for (const auto& [given, message] : cases) {
        SCOPED_TRACE(given);
        const CliRun result = run("batch --merge-archives '" + path("joined.zip") + "'" + given);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
        EXPECT_FALSE(fs::exists(path("joined.zip")));
    }
}

TEST_F(ShardedBatchTest, RefusesShardsAndListsItCannotUse) {
    const std::string config = "batch --config '" + path("crop.json") + "' -o '" + path("out.zip") + "'";
    writeText("empty.txt", "# nothing yet\n\n");
    writeText("broken.json", "[\"in/doc-0.pdf\", ");
    const std::pair<std::string, std::string> cases[] = {
        {config + " --shard 0/4" + files_, "--shard expects I/N"},
        {config + " --shard 5/4" + files_, "--shard expects I/N"},
        {config + " --shard 1/0" + files_, "--shard expects I/N"},
        {config + " --shard -1/4" + files_, "--shard expects I/N"},
        {config + " --shard 2" + files_, "--shard expects I/N"},
        {config + " --shard 1/4x" + files_, "--shard expects I/N"},
        {config + " --shard a/b" + files_, "--shard expects I/N"},
        {config + " --manifest '" + path("files.txt") + "'" + files_, "not both"},
        {config + " --manifest '" + path("empty.txt") + "'", "lists no file"},
        {config + " --manifest '" + path("broken.json") + "'", "is not a JSON array of paths"},
        {config + " --manifest '" + path("missing.txt") + "'", "cannot read the manifest"},
        {"batch --merge-archives '" + path("out.zip") + "'", "expected the PART.zip archives"},
        {"batch --merge-archives '" + path("out.zip") + "' --shard 1/2 '" + path("in/doc-0.pdf") + "'",
         "--merge-archives takes no --shard"},
    };
    expectUsageErrors(cases, "out.zip");
}

TEST_F(ShardedBatchTest, AShardReadsAJsonManifestAndRefusesNamesTheWholeBatchRepeats) {
    fs::create_directory(dir_ / "lists");
    // Relative to the manifest's own folder; a shard past the end of the list still delivers
    // its record, so that the join sees every shard.
    writeText("lists/files.json", R"(["../in/doc-0.pdf", ")" + path("in/doc-7.pdf") + R"("])");
    const CliRun first = run(shardCommand("lists/files.json", "1/3", "p1.zip"));
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // batchFiles counts the whole batch, 2, not the shard's share.
    EXPECT_EQ(nlohmann::json::parse(first.out)["batchFiles"], 2);
    ASSERT_EQ(run(shardCommand("lists/files.json", "2/3", "p2.zip")).exitCode, 0);
    // Three shards for two files leave shard 3 with nothing; it still writes an archive holding
    // only its record.
    const CliRun empty = run(shardCommand("lists/files.json", "3/3", "p3.zip"));
    ASSERT_EQ(empty.exitCode, 0) << empty.err;
    EXPECT_EQ(entryNames("p3.zip"), std::vector<std::string>{"vellora-shard.json"});
    const CliRun joined = run("batch --merge-archives '" + path("joined.zip") + "' '" + path("p1.zip") + "' '" +
                              path("p2.zip") + "' '" + path("p3.zip") + "'");
    ASSERT_EQ(joined.exitCode, 0) << joined.err;
    EXPECT_EQ(entryNames("joined.zip"), (std::vector<std::string>{"doc-0.pdf", "doc-7.pdf"}));

    // Two files of one name would clash only in the whole batch, so every shard refuses them.
    fs::create_directory(dir_ / "again");
    writeFile("again/doc-7.pdf", testing::buildPdf(1));
    writeText("clash.txt", "in/doc-0.pdf\nin/doc-7.pdf\nagain/doc-7.pdf\n");
    // Shard 1 of 2 takes list positions 0 and 2, so in/doc-7.pdf is not among its files, yet the
    // clash with again/doc-7.pdf is still refused.
    const CliRun clash = run(shardCommand("clash.txt", "1/2", "clash.zip"));
    EXPECT_EQ(clash.exitCode, 1);
    EXPECT_NE(clash.err.find("again/doc-7.pdf: File already exists"), std::string::npos) << clash.err;
    EXPECT_FALSE(fs::exists(path("clash.zip")));
}

TEST_F(CliTest, BatchRefusesArgumentsAndConfigurationsItCannotUse) {
    const auto writeText = [this](const std::string& name, const std::string& text) {
        writeFile(name, std::vector<std::uint8_t>(text.begin(), text.end()));
    };
    writeText("unknown.json", R"({"tool": "no-such-tool", "version": 1})");
    writeText("broken.json", R"({"tool": )");
    const std::string letter = " '" + path("letter.pdf") + "'";
    const std::string out = " -o '" + path("out.zip") + "'";
    // Unlike apply, which fails with 1 on a bad configuration, batch refuses these as usage errors
    // with 2.
    const std::pair<std::string, std::string> cases[] = {
        {"batch --config '" + path("unknown.json") + "'" + out + letter, "A \"no-such-tool\" configuration cannot be applied"},
        {"batch --config '" + path("broken.json") + "'" + out + letter, "parse error at line 1"},
        {"batch --config '" + path("missing.json") + "'" + out + letter, "missing.json"},
        {"batch --config '" + path("unknown.json") + "'" + out, "expected at least one FILE"},
        {"batch" + out + letter, "--config CONFIG.json is required"},
        {"batch --config '" + path("unknown.json") + "'" + letter, "-o OUT.zip is required"},
    };
    expectUsageErrors(cases, "out.zip");
}

TEST_F(CliTest, UsageErrorsExitWithTwo) {
    const std::string render = "render '" + path("letter.pdf") + "'";
    // Every case here must exit with 2; those that give --dpi must also name the allowed values 4,
    // 6 and 8.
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
        "apply --config c.json '" + path("letter.pdf") + "' -o x.pdf --dpi 2",
        "apply --config c.json '" + path("letter.pdf") + "' -o x.pdf --dpi 6.5",
        "redact '" + path("letter.pdf") + "' -o x.pdf",  // no areas
        "redact '" + path("letter.pdf") + "' --find x --fill grey -o x.pdf",
        "redact '" + path("letter.pdf") + "' --areas a.json --dry-run",  // nothing to list
        "redact --areas a.json -o x.pdf",                 // no file
        "nonsense",
        "",
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments);
        const CliRun result = run(arguments);
        EXPECT_EQ(result.exitCode, 2);
        if (arguments.find("--dpi") != std::string::npos) {
            EXPECT_NE(result.err.find("--dpi must be 4, 6 or 8"), std::string::npos) << result.err;
        }
    }
}

TEST_F(CliTest, VersionIsTheProjectVersion) {
    const CliRun result = run("--version");
    EXPECT_EQ(result.exitCode, 0);
    // VELLORA_VERSION is a string literal joined to the text at compile time.
    EXPECT_EQ(result.out, "vellora-cli " VELLORA_VERSION "\n");
}

TEST_F(CliTest, HelpIsAvailableEverywhere) {
    for (const char* arguments :
         {"--help", "info --help", "render --help", "render -h", "flatten --help", "apply --help", "batch --help", "redact --help"}) {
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
    // A.pdf is given twice and comes out twice: 3 + 2 + 1 + 2 = 8 pages, in the order given.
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
    // The start pages are given out of order, and the parts still come out in page order.
    const CliRun result = run("split '" + path("Report.pdf") + "' --at 8,4 -o '" + path("parts.zip") + "'");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto printed = nlohmann::json::parse(result.out);
    EXPECT_EQ(printed["documents"], nlohmann::json::parse(R"([{"name": "Report_1.pdf", "start": 1, "end": 3},
        {"name": "Report_2.pdf", "start": 4, "end": 7}, {"name": "Report_3.pdf", "start": 8, "end": 10}])"));
    const std::string zip = readText(dir_ / "parts.zip");
    const auto entries = testing::readZip({zip.begin(), zip.end()});
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(testing::pageTexts(entries.at("Report_2.pdf")), (std::vector<std::string>{"P4", "P5", "P6", "P7"}));

    // Without an option the archive holds one document, Report_1.pdf, covering the whole file.
    ASSERT_EQ(run("split '" + path("Report.pdf") + "' -o '" + path("whole.zip") + "'").exitCode, 0);
    const std::string whole = readText(dir_ / "whole.zip");
    EXPECT_EQ(testing::readZip({whole.begin(), whole.end()}).at("Report_1.pdf").size() > 0, true);
}

// Every command that names pages reads ranges the same way.
TEST_F(CliTest, PageCommandsNamePagesByRanges) {
    writeFile("Report.pdf", testing::buildLabelledPdf("P", 6));
    writeFile("B.pdf", testing::buildLabelledPdf("B", 3));
    const std::string report = "'" + path("Report.pdf") + "'";
    const std::string out = " -o '" + path("out.pdf") + "'";
    struct Case {
        std::string arguments;
        std::vector<std::string> pages;
    };
    // On six pages z is 6 and r2 is 5; "r2, 2,2" deletes 5 and 2 once each. z-1 runs backwards,
    // and FILE:RANGES picks pages per merged file.
    const Case cases[] = {
        {"delete " + report + " --pages '1-2, z'", {"P3", "P4", "P5"}},
        {"delete " + report + " --pages 'r2, 2,2'", {"P1", "P3", "P4", "P6"}},
        {"reorder " + report + " --order z-1", {"P6", "P5", "P4", "P3", "P2", "P1"}},
        {"reorder " + report + " --order '4-z, 1 - 3'", {"P4", "P5", "P6", "P1", "P2", "P3"}},
        {"merge " + report + ":'5-z, 1' '" + path("B.pdf") + ":r1'", {"P5", "P6", "P1", "B3"}},
        {"merge '" + path("B.pdf") + "' " + report + ":2", {"B1", "B2", "B3", "P2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const CliRun result = run(c.arguments + out);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const std::string written = readText(dir_ / "out.pdf");
        EXPECT_EQ(testing::pageTexts({written.begin(), written.end()}), c.pages);
        fs::remove(path("out.pdf"));
    }
    // r2 is page 5, so parts start at 1, 3 and 5.
    const CliRun split = run("split " + report + " --at '3, r2' -o '" + path("parts.zip") + "'");
    ASSERT_EQ(split.exitCode, 0) << split.err;
    EXPECT_EQ(nlohmann::json::parse(split.out)["documents"], nlohmann::json::parse(R"([{"name": "Report_1.pdf", "start": 1, "end": 2},
        {"name": "Report_2.pdf", "start": 3, "end": 4}, {"name": "Report_3.pdf", "start": 5, "end": 6}])"));
    writeFile("Twenty.pdf", testing::buildLabelledPdf("T", 20));
    // A start page past the end fails with 1, exactly with this one line, and writes nothing.
    const CliRun outside = run("split '" + path("Twenty.pdf") + "' --at 30 -o '" + path("none.zip") + "'");
    EXPECT_EQ(outside.exitCode, 1);
    EXPECT_EQ(outside.err, "Invalid page number: 30. Document has 20 pages.\n");
    EXPECT_FALSE(fs::exists(path("none.zip")));
}

TEST_F(CliTest, SplitCutsEveryNPagesOrBySize) {
    writeFile("Report.pdf", testing::buildLabelledPdf("P", 12));
    const std::string report = "'" + path("Report.pdf") + "'";
    // Twelve pages in fives give 1-5, 6-10 and 11-12.
    const CliRun every = run("split " + report + " --every 5 -o '" + path("every.zip") + "'");
    ASSERT_EQ(every.exitCode, 0) << every.err;
    EXPECT_EQ(nlohmann::json::parse(every.out)["documents"], nlohmann::json::parse(R"([{"name": "Report_1.pdf", "start": 1, "end": 5},
        {"name": "Report_2.pdf", "start": 6, "end": 10}, {"name": "Report_3.pdf", "start": 11, "end": 12}])"));

    // No page fits in 100 bytes, so each of the twelve is its own document and listed as
    // oversized, each with a warning.
    const CliRun sized = run("split " + report + " --max-size 100 -o '" + path("sized.zip") + "'");
    ASSERT_EQ(sized.exitCode, 0) << sized.err;
    const auto printed = nlohmann::json::parse(sized.out);
    EXPECT_EQ(printed["documents"].size(), 12u) << "no page fits in 100 bytes";
    EXPECT_EQ(printed["oversizedPages"].size(), 12u);
    EXPECT_EQ(sized.err.rfind("Page 1 alone is larger than 100 bytes; it is a document of its own.\n", 0), 0u) << sized.err;
    const CliRun roomy = run("split " + report + " --max-size 10MB -o '" + path("roomy.zip") + "'");
    EXPECT_EQ(nlohmann::json::parse(roomy.out)["documents"].size(), 1u);

    const std::string out = " -o '" + path("out.zip") + "'";
    const std::pair<std::string, std::string> usage[] = {
        {"split " + report + " --every 0" + out, "--every needs a positive whole number"},
        {"split " + report + " --every 2 --at 3" + out, "choose one of --at, --every, --bookmarks and --max-size"},
        {"split " + report + " --level 2" + out, "--level goes with --bookmarks"},
        {"split " + report + " --max-size 10XB" + out, "--max-size needs a size such as 10MB"},
        {"split " + report + " --max-size 0" + out, "--max-size needs a size such as 10MB"},
    };
    expectUsageErrors(usage, "out.zip");
    // With no bookmarks in the file, --bookmarks fails with 1 instead of writing one document.
    const CliRun noBookmarks = run("split " + report + " --bookmarks" + out);
    EXPECT_EQ(noBookmarks.exitCode, 1);
    EXPECT_EQ(noBookmarks.err, "The document has no bookmarks to split at\n");
}

// A duplex scan: the fronts, and the backs from the last page when the stack was turned over.
TEST_F(CliTest, MergeCollatesFrontsAndBacks) {
    writeFile("F3.pdf", testing::buildLabelledPdf("F", 3));
    writeFile("B3.pdf", testing::buildLabelledPdf("B", 3));
    writeFile("B2.pdf", testing::buildLabelledPdf("B", 2));
    struct Case {
        std::string backs;
        bool reverse;
        std::vector<std::string> pages;
    };
    // Without --reverse-second the backs are taken in order; with it from the last. When the backs
    // are one short, the last front ends the document.
    const Case cases[] = {
        {"B3.pdf", false, {"F1", "B1", "F2", "B2", "F3", "B3"}},
        {"B3.pdf", true, {"F1", "B3", "F2", "B2", "F3", "B1"}},
        {"B2.pdf", false, {"F1", "B1", "F2", "B2", "F3"}},
        {"B2.pdf", true, {"F1", "B2", "F2", "B1", "F3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.backs + (c.reverse ? " reversed" : ""));
        const CliRun result = run(std::string("merge --collate ") + (c.reverse ? "--reverse-second '" : "'") + path("F3.pdf") +
                                  "' '" + path(c.backs) + "' -o '" + path("out.pdf") + "'");
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(nlohmann::json::parse(result.out)["pageCount"], c.pages.size());
        const std::string written = readText(dir_ / "out.pdf");
        EXPECT_EQ(testing::pageTexts({written.begin(), written.end()}), c.pages);
        fs::remove(path("out.pdf"));
    }
}

TEST_F(CliTest, MergeAndSplitRefuseBadInputAndWriteNothing) {
    writeFile("locked.pdf", testing::buildEncryptedPdf("user", "owner"));
    const std::string letter = "'" + path("letter.pdf") + "'";
    const std::string out = " -o '" + path("out.pdf") + "'";
    // Missing or malformed arguments give 2 with no message checked; bad content gives 1 with its
    // message.
    expectRefusals({
        {"merge " + letter + out, 1, "At least two documents are required for combining"},
        {"merge " + letter + " '" + path("locked.pdf") + "'" + out, 1, "Failed to load PDF: "},
        {"merge " + letter + " " + letter + " -o " + letter, 1, "The output file must not be the input file"},
        {"split '" + path("locked.pdf") + "'" + out, 1, "Failed to load PDF: "},
        {"split " + letter + " --at 2,x" + out, 2, ""},
        {"split " + letter + " --at 0" + out, 1, "Invalid page number: 0. Document has 2 pages."},
        {"split " + letter + " --at 3" + out, 1, "Invalid page number: 3. Document has 2 pages."},
        {"merge " + letter + ":1-3 " + letter + out, 1, "Invalid page range: 1-3. Document has 2 pages."},
        {"merge " + letter + ":x " + letter + out, 2, ""},
        {"merge --collate " + letter + out, 2, ""},
        {"merge --reverse-second " + letter + " " + letter + out, 2, ""},
        {"merge" + out, 2, ""},
        {"split " + letter, 2, ""},
    });
    // Only letter.pdf and locked.pdf remain.
    EXPECT_EQ(fileCount(), 2u);
    for (const char* arguments : {"merge --help", "split --help"}) {
        EXPECT_EQ(run(arguments).out.rfind("Usage: vellora-cli", 0), 0u);
    }
}

// Every command that reads a document says why it cannot, in the same words whichever library
// gave up, on one line of its own and with nothing a library said, and writes nothing.
TEST_F(CliTest, EveryCommandRefusesUnreadableFilesInTheSameWords) {
    writeFile("empty.pdf", {});
    const std::string text = "Just some text, certainly not a PDF document.\n";
    writeFile("text.pdf", {text.begin(), text.end()});
    auto damaged = testing::buildPdf(3);
    // Keeps the first 16 bytes, the start of the PDF header, and fills the rest with x, y and z,
    // so the file looks like a PDF but holds nothing readable.
    for (std::size_t i = 16; i < damaged.size(); ++i) damaged[i] = static_cast<std::uint8_t>('x' + i % 3);
    writeFile("damaged.pdf", damaged);
    writeFile("no-pages.pdf", testing::noPageAnywhere());
    const std::string config = R"({"tool": "page-number", "pageNumberConfig": {}})";
    writeFile("numbers.json", {config.begin(), config.end()});
    writeFile("areas.json", {'[', ']'});

    const std::pair<const char*, const char*> inputs[] = {
        {"empty.pdf", "the file is empty"},
        {"text.pdf", "the file is not a PDF"},
        {"damaged.pdf", "the file is damaged and cannot be repaired"},
        {"no-pages.pdf", "the file has no pages that can be shown"},
    };
    // FILE stands for the input; every output goes to out.* in the folder.
    const std::string commands[] = {
        "info FILE",
        "merge FILE LETTER -o OUT.pdf",
        "merge LETTER FILE -o OUT.pdf",
        "split FILE -o OUT.zip",
        "delete FILE --pages 1 -o OUT.pdf",
        "reorder FILE --order 1 -o OUT.pdf",
        "rotate FILE --angle 90 -o OUT.pdf",
        "export-images FILE -o OUT.zip",
        "render FILE --page 1 -o OUT.png",
        "flatten FILE -o OUT.pdf",
        "apply --config NUMBERS FILE -o OUT.pdf",
        "redact FILE --areas AREAS -o OUT.pdf",
        "deskew FILE -o OUT.pdf",
        "blank-pages FILE",
        "page-numbers-detect FILE",
    };
    const auto substitute = [&](std::string command, const std::string& file) {
        const std::pair<std::string, std::string> names[] = {
            {"FILE", path(file)},           {"LETTER", path("letter.pdf")}, {"OUT", path("out")},
            {"NUMBERS", path("numbers.json")}, {"AREAS", path("areas.json")},
        };
        for (const auto& [name, value] : names) {
            // Each placeholder is replaced by its quoted path, and the search resumes past the
            // inserted text (the value plus two quotes), so a path holding a placeholder word is
            // not replaced again.
            for (auto at = command.find(name); at != std::string::npos; at = command.find(name, at + value.size() + 2)) {
                command.replace(at, name.size(), "'" + value + "'");
            }
        }
        return command;
    };
    for (const auto& [file, reason] : inputs) {
        for (const auto& command : commands) {
            SCOPED_TRACE(substitute(command, file));
            const CliRun result = run(substitute(command, file));
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_EQ(result.err, std::string("Failed to load PDF: ") + reason + "\n");
        }
        // compare and batch word the failure differently: compare prints only the reason and exits
        // with 2, and batch prefixes the file's path.
        SCOPED_TRACE(file);
        const CliRun compared = run(substitute("compare FILE LETTER", file));
        EXPECT_EQ(compared.exitCode, 2);
        EXPECT_EQ(compared.err, std::string(reason) + "\n");
        const CliRun batch = run(substitute("batch --config NUMBERS -o OUT.zip FILE", file));
        EXPECT_EQ(batch.exitCode, 1);
        EXPECT_EQ(batch.err, path(file) + ": Failed to load PDF: " + reason + "\n");
    }
    for (const char* output : {"out.pdf", "out.zip", "out.png"}) EXPECT_FALSE(fs::exists(path(output))) << output;
}

// Every command that reads a document opens a protected one with the password from a file (or
// the command line), asks for it without one, says when it is wrong, and writes its outputs
// without encryption. The password itself is never printed.
TEST_F(CliTest, EveryCommandOpensProtectedFilesWithTheirPassword) {
    const std::string password = "correct horse";
    writeFile("locked.pdf", testing::encryptPdf(testing::buildLabelledPdf("Page", 2), password, "owner"));
    writeFile("password.txt", {password.begin(), password.end()});
    const std::string wrong = "battery staple\n";
    writeFile("wrong.txt", {wrong.begin(), wrong.end()});
    const std::string config = R"({"tool": "page-number", "pageNumberConfig": {}})";
    writeFile("numbers.json", {config.begin(), config.end()});
    writeFile("areas.json", {'[', ']'});

    struct Command {
        std::string arguments;  // FILE stands for the protected input, OUT for out.*
        int exitCode;           // with the right password
        const char* output;     // what it writes, if anything
    };
    // exitCode is the status with the right password; compare gives 1 because the protected
    // document's text differs from letter.pdf.
    const Command commands[] = {
        {"info FILE", 0, nullptr},
        {"merge FILE LETTER -o OUT.pdf", 0, "out.pdf"},
        {"split FILE --at 2 -o OUT.zip", 0, "out.zip"},
        {"delete FILE --pages 1 -o OUT.pdf", 0, "out.pdf"},
        {"reorder FILE --order 2,1 -o OUT.pdf", 0, "out.pdf"},
        {"rotate FILE --angle 90 -o OUT.pdf", 0, "out.pdf"},
        {"export-images FILE --dpi 72 -o OUT.zip", 0, "out.zip"},
        {"render FILE --page 1 -o OUT.png", 0, "out.png"},
        {"flatten FILE --dpi 4 -o OUT.pdf", 0, "out.pdf"},
        {"apply --config NUMBERS FILE -o OUT.pdf", 0, "out.pdf"},
        {"redact FILE --areas AREAS -o OUT.pdf", 0, "out.pdf"},
        {"deskew FILE -o OUT.pdf", 0, "out.pdf"},
        {"blank-pages FILE", 0, nullptr},
        {"page-numbers-detect FILE", 0, nullptr},
        {"compare FILE LETTER", 1, nullptr},
        {"batch --config NUMBERS -o OUT.zip FILE", 0, "out.zip"},
    };
    const auto substitute = [&](std::string command) {
        const std::pair<std::string, std::string> names[] = {
            {"FILE", path("locked.pdf")},      {"LETTER", path("letter.pdf")}, {"OUT", path("out")},
            {"NUMBERS", path("numbers.json")}, {"AREAS", path("areas.json")},
        };
        for (const auto& [name, value] : names) {
            for (auto at = command.find(name); at != std::string::npos; at = command.find(name, at + value.size() + 2)) {
                command.replace(at, name.size(), "'" + value + "'");
            }
        }
        return command;
    };
    const auto written = [&](const char* name) {
        const std::string text = readText(dir_ / name);
        return std::vector<std::uint8_t>(text.begin(), text.end());
    };
    for (const auto& command : commands) {
        const std::string arguments = substitute(command.arguments);
        SCOPED_TRACE(arguments);
        const bool batch = command.arguments.starts_with("batch");
        const bool compare = command.arguments.starts_with("compare");

        // Without a password every command stops and asks for one (batch only names the file), and
        // compare again exits with 2.
        const CliRun refused = run(arguments);
        EXPECT_EQ(refused.exitCode, compare ? 2 : 1);
        if (batch) {
            EXPECT_EQ(refused.err, path("locked.pdf") + ": Failed to load PDF: the file is protected by a password\n");
        } else {
            EXPECT_EQ(refused.err, std::string(compare ? "" : "Failed to load PDF: ") +
                                       "the file is protected by a password\nGive its password with --password-file FILE.\n");
        }
        // A wrong password is named as such and writes nothing.
        const CliRun mistaken = run(arguments + " --password-file '" + path("wrong.txt") + "'");
        EXPECT_EQ(mistaken.exitCode, compare ? 2 : 1);
        EXPECT_NE(mistaken.err.find("Failed to load PDF: the password is wrong\n"), std::string::npos) << mistaken.err;
        if (command.output) {
            EXPECT_FALSE(fs::exists(path(command.output)));
        }

        const CliRun opened = run(arguments + " --password-file '" + path("password.txt") + "'");
        EXPECT_EQ(opened.exitCode, command.exitCode) << opened.err;
        // Neither password may appear in anything a run prints.
        for (const auto& said : {refused.out, refused.err, mistaken.err, opened.out, opened.err}) {
            EXPECT_EQ(said.find("horse"), std::string::npos) << said;
            EXPECT_EQ(said.find("battery"), std::string::npos) << said;
        }
        if (!command.output) continue;
        const std::string output = command.output;
        // Every written PDF, directly or inside an archive, must come out without encryption and
        // with at least one page.
        if (output.ends_with(".pdf")) {
            EXPECT_FALSE(testing::isEncryptedPdf(written(command.output)));
            EXPECT_GE(testing::inspectPages(written(command.output)).size(), 1u);
        } else if (output.ends_with(".zip")) {
            const auto entries = testing::readZip(written(command.output));
            EXPECT_FALSE(entries.empty());
            for (const auto& [name, pdf] : entries) EXPECT_FALSE(testing::isEncryptedPdf(pdf)) << name;
        } else {
            EXPECT_GT(png(command.output).raster.width, 0);
        }
        fs::remove(path(command.output));
    }

    // The password on the command line works too; both at once, an empty one or an unreadable
    // file are refused.
    const std::string info = "info '" + path("locked.pdf") + "'";
    const CliRun given = run(info + " --password 'correct horse'");
    ASSERT_EQ(given.exitCode, 0) << given.err;
    EXPECT_EQ(nlohmann::json::parse(given.out)["pageCount"], 2);
    // Giving both a password and a password file, or an empty password, is a usage error; a
    // password file that cannot be read is a failure with 1.
    EXPECT_EQ(run(info + " --password x --password-file '" + path("password.txt") + "'").exitCode, 2);
    EXPECT_EQ(run(info + " --password ''").exitCode, 2);
    const CliRun unreadable = run(info + " --password-file '" + path("missing.txt") + "'");
    EXPECT_EQ(unreadable.exitCode, 1);
    EXPECT_EQ(unreadable.err, "Cannot read the password file " + path("missing.txt") + "\n");
    // A file protected by an owner password only opens without one.
    writeFile("restricted.pdf", testing::encryptPdf(testing::buildLabelledPdf("Page", 2), "", "owner"));
    // With only an owner password the document opens without one, and the output is again written
    // unencrypted.
    const CliRun restricted = run("delete '" + path("restricted.pdf") + "' --pages 1 -o '" + path("out.pdf") + "'");
    ASSERT_EQ(restricted.exitCode, 0) << restricted.err;
    EXPECT_FALSE(testing::isEncryptedPdf(written("out.pdf")));
}

// A document only the rasteriser can read is handed, with the command, to the program that
// carries it, and comes out with all its pages.
TEST_F(CliTest, PageCommandsReadDamagedDocumentsWithTheRasteriser) {
    writeFile("damaged.pdf", testing::treeListingItself());
    const std::string damaged = "'" + path("damaged.pdf") + "'";
    const CliRun info = run("info " + damaged);
    ASSERT_EQ(info.exitCode, 0) << info.err;
    // The damaged document still reports its four pages, merges to 4 + 2 = 6 pages with nothing on
    // standard error, and takes page numbers on all four.
    EXPECT_EQ(nlohmann::json::parse(info.out)["pageCount"], 4);

    const CliRun merged = run("merge " + damaged + " '" + path("letter.pdf") + "' -o '" + path("merged.pdf") + "'");
    ASSERT_EQ(merged.exitCode, 0) << merged.err;
    EXPECT_EQ(merged.err, "");
    const std::string bytes = readText(dir_ / "merged.pdf");
    const auto texts = testing::pageTexts({bytes.begin(), bytes.end()});
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[3], "Page 4");

    const std::string config = R"({"tool": "page-number", "pageNumberConfig": {}})";
    writeFile("numbers.json", {config.begin(), config.end()});
    const CliRun numbered =
        run("apply --config '" + path("numbers.json") + "' " + damaged + " -o '" + path("numbered.pdf") + "'");
    ASSERT_EQ(numbered.exitCode, 0) << numbered.err;
    const std::string numberedBytes = readText(dir_ / "numbered.pdf");
    EXPECT_EQ(testing::inspectPages({numberedBytes.begin(), numberedBytes.end()}).size(), 4u);
}

TEST_F(CliTest, DeskewDetectsEveryPageToTwoDecimals) {
    writeFile("scan.pdf", testing::buildPdf({PageSpec{.content = testing::tiltedTextLines(2.37)},
                                             PageSpec{.content = testing::tiltedTextLines(0)},
                                             PageSpec{.content = ""}}));
    const CliRun result = run("deskew '" + path("scan.pdf") + "' --detect");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto angles = nlohmann::json::parse(result.out).at("angles");
    ASSERT_EQ(angles.size(), 3u) << result.out;
    EXPECT_NEAR(angles[0].get<double>(), 2.37, 0.05);
    // The angle must already be rounded to two decimals, so multiplying by 100, rounding and
    // dividing gives it back exactly.
    EXPECT_EQ(angles[0].get<double>(), std::round(angles[0].get<double>() * 100) / 100);
    EXPECT_EQ(angles[1], 0.0);
    EXPECT_EQ(angles[2], 0.0);  // a blank page stays level
    // --detect writes nothing, leaving letter.pdf and scan.pdf.
    EXPECT_EQ(fileCount(), 2u) << "--detect writes nothing";
}

TEST_F(CliTest, DeskewStraightensTheDetectedOrTheListedPages) {
    writeFile("scan.pdf", testing::buildPdf({PageSpec{.content = testing::tiltedTextLines(-1.8)},
                                             PageSpec{.content = testing::tiltedTextLines(3.1)}}));
    const std::string before = readText(dir_ / "scan.pdf");
    CliRun result = run("deskew '" + path("scan.pdf") + "' -o '" + path("straight.pdf") + "'");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(nlohmann::json::parse(result.out)["output"], path("straight.pdf"));
    // Detecting again on the straightened output must find every page within 0.05 degrees of
    // level.
    result = run("deskew '" + path("straight.pdf") + "' --detect");
    const nlohmann::json detected = nlohmann::json::parse(result.out);  // outlives the loop over its member
    for (const auto& angle : detected["angles"]) EXPECT_NEAR(angle.get<double>(), 0, 0.05);

    // --angles 2:3.1 turns page 2 alone, so page 1 gets no straightened content and the report
    // lists 0.0 for it.
    result = run("deskew '" + path("scan.pdf") + "' --angles 2:3.1 -o '" + path("second.pdf") + "'");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(nlohmann::json::parse(result.out)["angles"], nlohmann::json::parse("[0.0, 3.1]"));
    const std::string second = readText(dir_ / "second.pdf");
    const auto pages = testing::inspectPages({second.begin(), second.end()});
    EXPECT_EQ(pages[0].content.find("/StraightenedContent"), std::string::npos);
    EXPECT_NE(pages[1].content.find("/StraightenedContent Do"), std::string::npos);
    EXPECT_EQ(readText(dir_ / "scan.pdf"), before);
}

TEST_F(CliTest, DeskewRefusesBadArgumentsAndWritesNothing) {
    const std::string letter = "'" + path("letter.pdf") + "'";
    const std::string out = " -o '" + path("out.pdf") + "'";
    // A page past the end or writing over the input fails with 1; --detect with -o, an angle
    // without a page, page 0, a non-number or no output is a usage error with 2.
    const std::pair<std::string, int> cases[] = {
        {"deskew " + letter + " --angles 3:1" + out, 1},  // the file has two pages
        {"deskew " + letter + " --angles 1:1 -o " + letter, 1},
        {"deskew " + letter + " --detect" + out, 2},
        {"deskew " + letter + " --angles 1" + out, 2},
        {"deskew " + letter + " --angles 0:1" + out, 2},
        {"deskew " + letter + " --angles 1:x" + out, 2},
        {"deskew " + letter, 2},
    };
    for (const auto& [arguments, exitCode] : cases) {
        SCOPED_TRACE(arguments);
        const CliRun result = run(arguments);
        EXPECT_EQ(result.exitCode, exitCode) << result.err;
        EXPECT_FALSE(fs::exists(path("out.pdf")));
    }
    EXPECT_EQ(fileCount(), 1u);
    EXPECT_EQ(run("deskew --help").out.rfind("Usage: vellora-cli deskew", 0), 0u);
}

TEST_F(CliTest, DeleteKeepsTheOtherPagesAndBlankPagesListsTheEmptyOnes) {
    writeFile("Report.pdf", testing::buildLabelledPdf("P", 5));
    const std::string before = readText(dir_ / "Report.pdf");
    // Pages are given as 5,2 and reported sorted as 2 and 5; three of five remain.
    const CliRun deleted = run("delete '" + path("Report.pdf") + "' --pages 5,2 -o '" + path("short.pdf") + "'");
    ASSERT_EQ(deleted.exitCode, 0) << deleted.err;
    EXPECT_EQ(nlohmann::json::parse(deleted.out),
              (nlohmann::json{{"output", path("short.pdf")}, {"deletedPages", {2, 5}}, {"pageCount", 3}}));
    const std::string shortened = readText(dir_ / "short.pdf");
    EXPECT_EQ(testing::pageTexts({shortened.begin(), shortened.end()}), (std::vector<std::string>{"P1", "P3", "P4"}));
    EXPECT_EQ(readText(dir_ / "Report.pdf"), before);

    std::vector<PageSpec> pages(4);
    pages[0].content = pages[2].content = testing::blackRectangle(72, 300, 300, 250);
    pages[1].content = "";
    pages[3].content = testing::blackRectangle(300, 400, 24, 24);  // a speck
    writeFile("blanks.pdf", testing::buildPdf(pages));
    const CliRun blank = run("blank-pages '" + path("blanks.pdf") + "'");
    ASSERT_EQ(blank.exitCode, 0) << blank.err;
    // Page 4 carries only a 24 x 24 point speck, blank at the default sensitivity; at 0.01 only
    // the empty page 2 is blank.
    EXPECT_EQ(nlohmann::json::parse(blank.out), (nlohmann::json{{"blankPages", {2, 4}}}));
    EXPECT_TRUE(blank.err.empty()) << "progress only goes to a terminal";
    const CliRun strict = run("blank-pages '" + path("blanks.pdf") + "' --sensitivity 0.01");
    EXPECT_EQ(nlohmann::json::parse(strict.out), (nlohmann::json{{"blankPages", {2}}}));
}

TEST_F(CliTest, DeleteAndBlankPagesRefuseBadRequestsAndWriteNothing) {
    const std::string letter = "'" + path("letter.pdf") + "'";
    const std::string out = " -o '" + path("out.pdf") + "'";
    // Deleting every page is refused, as is a page past the end; sensitivity must lie above 0 and
    // at most 100, so both 0 and 101 are usage errors.
    expectRefusals({
        {"delete " + letter + " --pages 1,2" + out, 1, "At least one page must remain in the document\n"},
        {"delete " + letter + " --pages 3" + out, 1, "Invalid page number: 3. Document has 2 pages.\n"},
        {"delete '" + path("missing.pdf") + "' --pages 1" + out, 1, "Failed to load PDF: "},
        {"delete " + letter + out, 2, ""},
        {"delete " + letter + " --pages 1,x" + out, 2, ""},
        {"delete " + letter + " --pages 1", 2, ""},
        {"blank-pages '" + path("missing.pdf") + "'", 1, "Cannot read "},
        {"blank-pages " + letter + " --sensitivity 0", 2, ""},
        {"blank-pages " + letter + " --sensitivity 101", 2, ""},
    });
    EXPECT_EQ(fileCount(), 1u);
    for (const char* arguments : {"delete --help", "blank-pages --help"}) {
        EXPECT_EQ(run(arguments).out.rfind("Usage: vellora-cli", 0), 0u);
    }
    EXPECT_NE(run("--help").out.find("  blank-pages list the"), std::string::npos);
}

TEST_F(CliTest, ReorderWritesThePagesInTheOrderListed) {
    writeFile("Report.pdf", testing::buildLabelledPdf("P", 3));
    const std::string before = readText(dir_ / "Report.pdf");
    const CliRun result = run("reorder '" + path("Report.pdf") + "' --order 3,1,2 -o '" + path("out.pdf") + "'");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(nlohmann::json::parse(result.out), (nlohmann::json{{"output", path("out.pdf")}, {"order", {3, 1, 2}}}));
    const std::string reordered = readText(dir_ / "out.pdf");
    EXPECT_EQ(testing::pageTexts({reordered.begin(), reordered.end()}), (std::vector<std::string>{"P3", "P1", "P2"}));
    EXPECT_EQ(readText(dir_ / "Report.pdf"), before);
}

TEST_F(CliTest, ReorderRefusesFaultyOrdersAndWritesNothing) {
    writeFile("Report.pdf", testing::buildLabelledPdf("P", 3));
    const std::string report = "'" + path("Report.pdf") + "'";
    const std::string out = " -o '" + path("out.pdf") + "'";
    // Failures are checked word for word, so each message is the whole of standard error.
    const Refusal cases[] = {
        {"reorder " + report + " --order 1,2" + out, 1, "Failed to reorder pages: Invalid page order: expected 3 pages, got 2\n"},
        {"reorder " + report + " --order 1,2,2" + out, 1,
         "Failed to reorder pages: Invalid page order: duplicate or missing pages found\n"},
        {"reorder " + report + " --order 0,1,2" + out, 1, "Invalid page number: 0. Document has 3 pages.\n"},
        {"reorder " + report + " --order 1-z,1" + out, 1,
         "Failed to reorder pages: Invalid page order: expected 3 pages, got 4\n"},
        {"reorder " + report + " --order 1,x,2" + out, 2, ""},
        {"reorder " + report + out, 2, ""},
        {"page-numbers-detect", 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const CliRun result = run(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode);
        // Failures with 1 must print exactly the message; usage errors are checked by status only.
        if (c.exitCode == 1) {
            EXPECT_EQ(result.err, c.messageStart);
        }
        EXPECT_FALSE(fs::exists(path("out.pdf")));
    }
    for (const char* arguments : {"reorder --help", "page-numbers-detect --help"}) {
        EXPECT_EQ(run(arguments).out.rfind("Usage: vellora-cli", 0), 0u);
    }
}

TEST_F(CliTest, RotateTurnsTheListedPagesAndRefusesOtherAngles) {
    writeFile("Report.pdf", testing::buildPdf({PageSpec{}, PageSpec{.rotation = 90}, PageSpec{.rotation = 270}}));
    const std::string report = "'" + path("Report.pdf") + "'";
    const std::string out = " -o '" + path("out.pdf") + "'";
    const std::string before = readText(dir_ / "Report.pdf");
    struct Case {
        std::string arguments;
        std::vector<int> pages;
        std::vector<int> rotations;
    };
    // Angles add to the current rotation modulo 360: 90 turns page 2 from 90 to 180 and page 3
    // from 270 to 0, -90 turns 0 into 270, and 180 turns page 3 from 270 to 90. Pages are reported
    // sorted.
    const Case cases[] = {
        {"--pages 2-z --angle 90", {2, 3}, {0, 180, 0}},
        {"--angle -90", {1, 2, 3}, {270, 0, 180}},
        {"--pages 'z, 1' --angle 180", {1, 3}, {180, 90, 90}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const CliRun result = run("rotate " + report + " " + c.arguments + out);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const auto printed = nlohmann::json::parse(result.out);
        EXPECT_EQ(printed["pages"], nlohmann::json(c.pages));
        const std::string rotated = readText(dir_ / "out.pdf");
        std::vector<int> rotations;
        for (const auto& page : testing::inspectPages({rotated.begin(), rotated.end()})) rotations.push_back(page.rotation);
        EXPECT_EQ(rotations, c.rotations);
        fs::remove(path("out.pdf"));
    }
    EXPECT_EQ(readText(dir_ / "Report.pdf"), before);

    expectRefusals({
        {"rotate " + report + " --angle 45" + out, 2, "vellora-cli rotate: --angle must be 90, 180, 270 or -90, not '45'"},
        {"rotate " + report + " --pages 1" + out, 2, "vellora-cli rotate: --angle is missing"},
        {"rotate " + report + " --pages 4 --angle 90" + out, 1, "Invalid page number: 4. Document has 3 pages."},
    });
}

TEST_F(CliTest, ExportImagesArchivesThePagesNamedAfterTheFile) {
    writeFile("Report.pdf", testing::buildLabelledPdf("P", 3));
    const CliRun result = run("export-images '" + path("Report.pdf") + "' --pages 'z, 1' --dpi 72 -o '" + path("pages.zip") + "'");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(nlohmann::json::parse(result.out)["pages"], nlohmann::json({1, 3}));
    const std::string zip = readText(dir_ / "pages.zip");
    const auto entries = testing::readZip({zip.begin(), zip.end()});
    ASSERT_EQ(entries.size(), 2u);
    // At 72 dpi one point is one pixel, so a 612 x 792 page gives a 612 x 792 image; entries are
    // named after the file with three-digit page numbers.
    const auto first = testing::decodePng(entries.at("Report_page_001.png"));
    EXPECT_EQ(std::pair(first.raster.width, first.raster.height), std::pair(612, 792));
    EXPECT_TRUE(entries.contains("Report_page_003.png"));

    const std::string report = "'" + path("Report.pdf") + "'";
    const std::string out = " -o '" + path("out.pdf") + "'";
    expectRefusals({
        {"export-images " + report + " --dpi 700" + out, 2, "vellora-cli export-images: --dpi must be from 72 to 600"},
        {"export-images " + report + " --format gif" + out, 2, "vellora-cli export-images: --format must be png or jpeg, not 'gif'"},
        {"export-images " + report + " --pages 4" + out, 1, "Invalid page number: 4. Document has 3 pages."},
    });
}

TEST_F(CliTest, ApplyTurnsThePagesOfARotateConfiguration) {
    const std::string config = R"({"tool": "rotate", "version": 1, "rotateConfig": {"pages": "1", "angle": 270}})";
    writeFile("rotate.json", std::vector<std::uint8_t>(config.begin(), config.end()));
    writeFile("two.pdf", testing::buildPdf(2));
    const CliRun result = run("apply --config '" + path("rotate.json") + "' '" + path("two.pdf") + "' -o '" + path("out.pdf") + "'");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string rotated = readText(dir_ / "out.pdf");
    const auto pages = testing::inspectPages({rotated.begin(), rotated.end()});
    ASSERT_EQ(pages.size(), 2u);
    // "pages": "1" with angle 270 turns only the first page.
    EXPECT_EQ(pages[0].rotation, 270);
    EXPECT_EQ(pages[1].rotation, 0);
}

TEST_F(CliTest, PageNumbersStampsTheFormatFromTheChosenPage) {
    writeFile("Report.pdf", testing::buildPdf(10, PageSpec{.content = ""}));
    // Numbering starts at page 2 with the label 1, and {total} counts only the numbered pages: 10
    // − 1 = 9. Page 1 stays blank.
    const CliRun result = run("page-numbers '" + path("Report.pdf") + "' --format 'Page {n} of {total}' --from-page 2 --labels"
                              " --position bottom-right -o '" + path("out.pdf") + "'");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(nlohmann::json::parse(result.out), (nlohmann::json{{"output", path("out.pdf")}, {"numberedPages", 9}}));
    const std::string written = readText(dir_ / "out.pdf");
    const auto texts = testing::pageTexts({written.begin(), written.end()});
    ASSERT_EQ(texts.size(), 10u);
    EXPECT_EQ(texts[0], "");
    EXPECT_EQ(texts[1], "Page 1 of 9");
    EXPECT_EQ(texts[9], "Page 9 of 9");

    const std::string out = " -o '" + path("none.pdf") + "'";
    const std::string report = "'" + path("Report.pdf") + "'";
    // Each bad value is refused as a usage error, with no none.pdf written.
    const std::pair<std::string, std::string> usage[] = {
        {"page-numbers " + report + " --format Page" + out, "\"format\" must hold {n}"},
        {"page-numbers " + report + " --position middle" + out, "\"position\" must be bottom-center"},
        {"page-numbers " + report + " --color blue" + out, "\"color\" must be #rrggbb"},
        {"page-numbers " + report + " --start 0" + out, "--start needs a positive whole number"},
    };
    expectUsageErrors(usage, "none.pdf");
}

TEST_F(CliTest, PageNumbersDetectPrintsEachPageTheSuggestionAndTheVerdict) {
    writeFile("Scan.pdf", testing::buildFooterNumberedPdf({"2", "3", "1"}, 28));
    const CliRun result = run("page-numbers-detect '" + path("Scan.pdf") + "'");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto printed = nlohmann::json::parse(result.out);
    ASSERT_EQ(printed["pages"].size(), 3u);
    EXPECT_EQ(printed["pages"][0]["page"], 1);
    EXPECT_EQ(printed["pages"][0]["number"], 2);
    EXPECT_EQ(printed["pages"][0]["text"], "2");
    EXPECT_GT(printed["pages"][0]["confidence"].get<int>(), 60);
    // The footers read 2, 3 and 1, so the suggested order puts page 3 (number 1) first, then page
    // 1, then page 2.
    EXPECT_EQ(printed["suggestion"], nlohmann::json({3, 1, 2}));
    EXPECT_EQ(printed["status"], "✓ Pages reordered successfully!");
    EXPECT_EQ(fileCount(), 2u) << "nothing is written";
}

TEST_F(CliTest, CompareExitsByWhetherTheTextDiffersSoItCanGateABuild) {
    const auto saying = [](const std::string& second) {
        return testing::buildPdf({PageSpec{.content = "BT /F1 18 Tf 72 700 Td (Same first page) Tj ET"},
                                  PageSpec{.content = "BT /F1 18 Tf 72 700 Td (" + second + ") Tj ET"}});
    };
    writeFile("v1.pdf", saying("The quick brown fox"));
    writeFile("v2.pdf", saying("The quick red fox"));
    writeFile("v3.pdf", saying("fox brown quick The"));
    writeFile("notes.txt", {'h', 'i'});
    const std::string v1 = "'" + path("v1.pdf") + "'";

    const CliRun differs = run("compare " + v1 + " '" + path("v2.pdf") + "'");
    EXPECT_EQ(differs.exitCode, 1) << differs.err;
    // Differing text exits with 1 and lists only the changed page, its removed and added lines.
    EXPECT_EQ(differs.out, "Page 2 (Modified, Similarity 60%)\n- The quick brown fox\n+ The quick red fox\n");

    const CliRun json = run("compare " + v1 + " '" + path("v2.pdf") + "' --json --whole");
    EXPECT_EQ(json.exitCode, 1) << json.err;
    EXPECT_EQ(nlohmann::json::parse(json.out), nlohmann::json::parse(R"({"basePageCount": 2, "comparePageCount": 2,
        "pages": [{"pageNumber": 1, "status": "modified", "similarity": 0.75,
                   "lines": [{"type": "removed", "text": "The quick brown fox"}, {"type": "added", "text": "The quick red fox"}]}]})"));

    // The same words in another order are no textual difference.
    const CliRun same = run("compare " + v1 + " '" + path("v3.pdf") + "' --json");
    // The same words in another order on the page count as equal: exit 0 and an empty page list.
    EXPECT_EQ(same.exitCode, 0) << same.err;
    EXPECT_EQ(nlohmann::json::parse(same.out)["pages"], nlohmann::json::array());

    const CliRun notPdf = run("compare " + v1 + " '" + path("notes.txt") + "'");
    EXPECT_EQ(notPdf.exitCode, 2);
    // A file that is no PDF, a missing file, a missing second file or an unknown option all exit
    // with 2.
    EXPECT_EQ(notPdf.err, "Both files must be valid PDFs\n");
    EXPECT_EQ(run("compare " + v1 + " '" + path("missing.pdf") + "'").exitCode, 2);
    EXPECT_EQ(run("compare " + v1).exitCode, 2);
    EXPECT_EQ(run("compare " + v1 + " " + v1 + " --frobnicate").exitCode, 2);
}

TEST_F(CliTest, CompareVisualExitsByWhetherThePagesLookDifferent) {
    const auto saying = [](const std::string& second, int pages) {
        std::vector<PageSpec> specs{PageSpec{.content = "BT /F1 18 Tf 72 700 Td (Same first page) Tj ET"},
                                    PageSpec{.content = "BT /F1 18 Tf 72 700 Td (" + second + ") Tj ET"}};
        specs.resize(static_cast<std::size_t>(pages), PageSpec{});
        return testing::buildPdf(specs);
    };
    writeFile("v1.pdf", saying("The quick brown fox", 2));
    writeFile("v2.pdf", saying("The quick red fox", 3));
    const std::string both = "compare '" + path("v1.pdf") + "' '" + path("v2.pdf") + "' --visual";

    const CliRun json = run(both + " --json --dpi 50 --diff '" + path("marked.pdf") + "'");
    EXPECT_EQ(json.exitCode, 1) << json.err;
    const auto printed = nlohmann::json::parse(json.out);
    EXPECT_EQ(printed["basePageCount"], 2);
    EXPECT_EQ(printed["comparePageCount"], 3);
    ASSERT_EQ(printed["pages"].size(), 2u);
    EXPECT_EQ(printed["pages"][0]["pageNumber"], 2);
    EXPECT_EQ(printed["pages"][0]["status"], "modified");
    EXPECT_GT(printed["pages"][0]["changedShare"].get<double>(), 0);
    // The second document's extra page is listed as added and wholly changed; the marked-up diff
    // holds one page for each of the two listed pages.
    EXPECT_EQ(printed["pages"][1], nlohmann::json::parse(R"({"pageNumber": 3, "status": "added", "changedShare": 1.0})"));
    const std::string marked = readText(dir_ / "marked.pdf");
    EXPECT_EQ(testing::inspectPages({marked.begin(), marked.end()}).size(), 2u);

    const CliRun same = run("compare '" + path("v1.pdf") + "' '" + path("v1.pdf") + "' --visual --tolerance 0");
    EXPECT_EQ(same.exitCode, 0) << same.err;
    EXPECT_EQ(same.out, "");
    // A tolerance of 2, --dpi 5000, or --whole with --visual is refused with 2 and prints nothing
    // on standard output.
    for (const char* faulty : {" --tolerance 2", " --dpi 5000", " --whole"}) {
        const CliRun refused = run(both + faulty);
        EXPECT_EQ(refused.exitCode, 2) << faulty;
        EXPECT_EQ(refused.out, "") << faulty;
    }
    EXPECT_EQ(run("compare '" + path("v1.pdf") + "' '" + path("v2.pdf") + "' --dpi 50").exitCode, 2) << "--dpi goes with --visual";
}

TEST_F(CliTest, CompareWholeListsOnlyTheChangedLinesOfALongDocument) {
    const auto versions = testing::buildReportVersions();
    writeFile("report-v1.pdf", versions.original);
    writeFile("report-v2.pdf", versions.revision);
    const CliRun whole = run("compare '" + path("report-v1.pdf") + "' '" + path("report-v2.pdf") + "' --whole");
    ASSERT_EQ(whole.exitCode, 1) << whole.err;
    std::string expected = "- " + versions.removedLines[0] + "\n+ " + versions.addedLines[0] + "\n- " +
                           versions.removedLines[1] + "\n+ " + versions.addedLines[1] + "\n";
    for (auto line = versions.addedLines.begin() + 2; line != versions.addedLines.end(); ++line) expected += "+ " + *line + "\n";
    const auto header = whole.out.find('\n');
    ASSERT_NE(header, std::string::npos);
    // The first line is a "Whole document" header; after it come only the changed lines, with two
    // removed and added pairs first and then the remaining additions.
    EXPECT_EQ(whole.out.substr(0, whole.out.find(" (")), "Whole document");
    EXPECT_EQ(whole.out.substr(header + 1), expected);
}

}  // namespace
}  // namespace vellora::engine

namespace vellora::engine {
namespace {

TEST_F(CliTest, OcrMakesScansSearchableAndTurnsThemUpright) {
    const auto scan = testing::buildScannedPage({.dpi = 150, .turn = 90, .speckled = false});
    writeFile("Mixed.pdf", testing::joinPdfs({testing::buildTextPdf(1), scan.pdf}));
    const std::string mixed = "'" + path("Mixed.pdf") + "'";
    std::vector<std::string> known;
    for (const auto& word : scan.words) known.push_back(word.text);
    const auto bytesOf = [&](const char* name) {
        const std::string text = readText(path(name));
        return std::vector<std::uint8_t>(text.begin(), text.end());
    };
    // An uninstalled language fails with 1; ocr without -o and orient with both --detect and -o
    // are usage errors.
    expectRefusals({
        {"ocr " + mixed + " --language xyz -o '" + path("out.pdf") + "'", 1, "Language not installed: xyz\n"},
        {"ocr " + mixed, 2, ""},
        {"orient " + mixed + " --detect -o '" + path("out.pdf") + "'", 2, ""},
    });

    const CliRun result = run("ocr " + mixed + " --rotate-pages -o '" + path("out.pdf") + "'");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The text page 1 is skipped, and the scan on page 2 is read and given rotation 270 to turn
    // its 90-degree turn upright.
    EXPECT_EQ(nlohmann::json::parse(result.out),
              nlohmann::json({{"output", path("out.pdf")},
                              {"recognised", {2}},
                              {"skipped", {1}},
                              {"turned", {{{"page", 2}, {"rotation", 270}}}}}));
    const auto written = bytesOf("out.pdf");
    EXPECT_EQ(testing::inspectPages(written)[1].rotation, 270);
    // At least 98% of the scan's known words must be found in the recognised text.
    EXPECT_GE(testing::wordAccuracy(known, testing::wordsOf(testing::pageTexts(written)[1])), 0.98);

    // The same through a processing configuration, which turns pages upright unless told not to.
    std::ofstream(path("ocr.json")) << R"({"tool": "ocr", "ocrConfig": {"language": "eng"}})";
    // The configuration turns pages upright by default, so the result matches the --rotate-pages
    // run.
    const CliRun applied = run("apply " + mixed + " --config '" + path("ocr.json") + "' -o '" + path("applied.pdf") + "'");
    ASSERT_EQ(applied.exitCode, 0) << applied.err;
    const auto appliedBytes = bytesOf("applied.pdf");
    EXPECT_EQ(testing::inspectPages(appliedBytes)[1].rotation, 270);
    EXPECT_GE(testing::wordAccuracy(known, testing::wordsOf(testing::pageTexts(appliedBytes)[1])), 0.98);
}

TEST_F(CliTest, OrientDetectsOrTurnsPagesShownSideways) {
    writeFile("Sideways.pdf", testing::buildScannedPage({.dpi = 150, .turn = 90, .speckled = false}).pdf);
    const std::string sideways = "'" + path("Sideways.pdf") + "'";
    const CliRun detected = run("orient " + sideways + " --detect");
    ASSERT_EQ(detected.exitCode, 0) << detected.err;
    const auto pages = nlohmann::json::parse(detected.out)["pages"];
    ASSERT_EQ(pages.size(), 1u);
    // The page scanned at a 90-degree turn is detected as needing a 270-degree turn; without
    // --detect that rotation is written into the page.
    EXPECT_EQ(pages[0]["turn"], 270);
    EXPECT_EQ(pages[0]["turned"], true);

    const CliRun turned = run("orient " + sideways + " -o '" + path("upright.pdf") + "'");
    ASSERT_EQ(turned.exitCode, 0) << turned.err;
    EXPECT_EQ(nlohmann::json::parse(turned.out)["pages"][0]["rotation"], 270);
    const std::string written = readText(path("upright.pdf"));
    EXPECT_EQ(testing::inspectPages({written.begin(), written.end()})[0].rotation, 270);
}

}  // namespace
}  // namespace vellora::engine
