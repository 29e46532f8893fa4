/*
 * Drives the OCR routes through a page on a sandboxed router and scores recognition against the
 * words each synthetic scan was built from. One test mixes a page that already has text with an
 * upside-down scan. The other checks that flattening and straightening keep words readable only
 * when asked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "api_page.hpp"
#include "fixtures.hpp"
#include "pdf_inspection.hpp"
#include "scan_fixtures.hpp"

namespace vellora::bridge {
namespace {

using nlohmann::json;
using testing::bodyJson;
using testing::bodyText;
using testing::Page;
using testing::RouterSandbox;

std::vector<std::string> knownWords(const engine::testing::ScannedPage& scan) {
  std::vector<std::string> words;
  for (const auto& word : scan.words) words.push_back(word.text);
  return words;
}

// Takes the text of the zero-based page index from the produced PDF, splits it into words and
// scores it against the known words. The at() call makes an index past the last page throw.
double accuracyOfPage(const std::vector<std::uint8_t>& pdf, std::size_t index, const std::vector<std::string>& known) {
  return engine::testing::wordAccuracy(known, engine::testing::wordsOf(engine::testing::pageTexts(pdf).at(index)));
}

TEST(OcrRoutes, MarksThePagesReadsTheScansAndListsTheLanguages) {
  RouterSandbox sandbox;
  Page page(sandbox.router(), "page-1");
  // Turned by 180 degrees at 150 dpi without speckle, so the ocr job has a rotation to report.
  const auto scan = engine::testing::buildScannedPage({.dpi = 150, .turn = 180, .speckled = false});
  const auto [fileId, documentId] =
      page.openDocument(engine::testing::joinPdfs({engine::testing::buildTextPdf(1), scan.pdf}));

  const Response kinds = page.call("POST", "documents/" + documentId + "/text-pages", json::object());
  ASSERT_EQ(kinds.status, 200) << bodyText(kinds);
  // The joined file is the one-page text PDF followed by the scan, so page 1 reports text and page
  // 2 does not.
  EXPECT_EQ(bodyJson(kinds)["hasText"], json::array({true, false}));
  const Response languages = page.call("POST", "tools/ocr-languages", json::object());
  ASSERT_EQ(languages.status, 200) << bodyText(languages);
  const auto listed = bodyJson(languages)["languages"];
  EXPECT_NE(std::find(listed.begin(), listed.end(), "eng"), listed.end()) << listed;
  EXPECT_EQ(std::find(listed.begin(), listed.end(), "osd"), listed.end()) << listed;

  auto [result, bytes] = page.runToFile("ocr", {{"documentId", documentId}});
  EXPECT_EQ(result["name"], "searchable.pdf");
  // The report uses one-based pages. Only the scan, page 2, is recognised, and page 1 is skipped.
  // Page 2 is reported turned by the 180 degrees it was built with.
  EXPECT_EQ(result["recognised"], json::array({2}));
  EXPECT_EQ(result["skipped"], json::array({1}));
  EXPECT_EQ(result["turned"], json::parse(R"([{"page": 2, "rotation": 180}])"));
  // Index 1 is the zero-based index of page 2, the recognised scan.
  EXPECT_GE(accuracyOfPage(bytes, 1, knownWords(scan)), 0.98);

  const Response refused = page.call("POST", "jobs/ocr", {{"documentId", documentId}, {"language", "xyz"}});
  // An unknown language is not refused when the job starts: the request still gets 200, and the
  // failure only shows in the job's final state.
  ASSERT_EQ(refused.status, 200) << bodyText(refused);
  const json failed = page.waitForJob(bodyJson(refused)["jobId"]);
  EXPECT_EQ(failed["state"], "failed") << failed.dump();
  EXPECT_NE(failed.dump().find("Language not installed: xyz"), std::string::npos) << failed.dump();
}

// "Keep text searchable" after Secure Flattening, and Straighten's "Make text searchable": the
// result's page images read again, so its words are found; without the option they are gone.
TEST(OcrRoutes, FlatteningAndStraighteningCanKeepTheTextSearchable) {
  RouterSandbox sandbox;
  Page page(sandbox.router(), "page-1");
  const auto scan = engine::testing::buildScannedPage({.dpi = 150, .speckled = false});
  const auto [fileId, documentId] = page.openDocument(scan.pdf);
  const auto known = knownWords(scan);

  struct Case {
    const char* job;
    json body;
    bool searchable;
  };
  // The flatten without the option must leave page 1 with no text at all. Every case marked
  // searchable must read back at 0.98 accuracy or better.
  const Case cases[] = {
      {"flatten", {{"fileId", fileId}, {"scale", 2}}, false},
      {"flatten", {{"fileId", fileId}, {"scale", 3}, {"searchable", true}}, true},
      {"deskew", {{"documentId", documentId}, {"angles", json::object()}, {"searchable", true}}, true},
      {"deskew", {{"documentId", documentId}, {"angles", json::object()}, {"flatten", true}, {"scale", 3}, {"searchable", true}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.job) + " " + c.body.dump());
    const auto [result, bytes] = page.runToFile(c.job, c.body);
    if (c.searchable) {
      EXPECT_GE(accuracyOfPage(bytes, 0, known), 0.98);
    } else {
      EXPECT_EQ(engine::testing::pageTexts(bytes).at(0), "");
    }
  }
}

}  // namespace
}  // namespace vellora::bridge
