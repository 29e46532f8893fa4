/*
 * Checks the compare routes through a sandboxed router. A compare job scores each page pair of two
 * uploaded files. A separate compare-diff request then works out the word-level difference of one
 * page from the comparison the job leaves in the session. pdfSaying builds two-page files that
 * share their first page, so every difference sits on page 2, and uploaded turns bytes into a file
 * id. A diff needs the comparison id of a finished job, answers only in the session that ran it,
 * and stops answering once compare-release is sent.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "api_page.hpp"
#include "fixtures.hpp"

namespace vellora::bridge {
namespace {

using nlohmann::json;
using testing::bodyJson;
using testing::bodyText;
using testing::Page;
using testing::RouterSandbox;
using engine::testing::buildPdf;
using engine::testing::PageSpec;

// The second page carries the given text in the same place as the first page's text, so two files
// built here differ only in those words.
std::vector<std::uint8_t> pdfSaying(const std::string& second) {
  PageSpec first, other;
  first.content = "BT /F1 18 Tf 72 700 Td (Same first page) Tj ET";
  other.content = "BT /F1 18 Tf 72 700 Td (" + second + ") Tj ET";
  return buildPdf({first, other});
}

std::string uploaded(Page& page, const std::vector<std::uint8_t>& bytes, const std::string& name) {
  // Uploads with a last-modified time of "0" and takes the file id from the JSON answer; the
  // status of the upload is not checked here.
  return bodyJson(page.upload(bytes, name, "0"))["fileId"];
}

TEST(CompareRoutes, TheJobScoresPagesAndTheDiffRequestMarksTheChangedWords) {
  RouterSandbox sandbox;
  Page page(sandbox.router(), "page-1");
  const std::string base = uploaded(page, pdfSaying("The quick brown fox"), "v1.pdf");
  const std::string changed = uploaded(page, pdfSaying("The quick red fox"), "v2.pdf");

  const Response started = page.call("POST", "jobs/compare", {{"baseFileId", base}, {"compareFileId", changed}});
  ASSERT_EQ(started.status, 200) << bodyText(started);
  const json status = page.waitForJob(bodyJson(started)["jobId"]);
  ASSERT_EQ(status["state"], "done") << status.dump();
  const json& result = status["result"];
  EXPECT_EQ(result["basePageCount"], 2);
  ASSERT_EQ(result["pageResults"].size(), 2u);
  EXPECT_EQ(result["pageResults"][0]["status"], "match");
  const json& modified = result["pageResults"][1];
  EXPECT_EQ(modified["status"], "modified");
  // The job only flags the modified page; its word diff is worked out later, by compare-diff.
  EXPECT_TRUE(modified["diffPending"].get<bool>());
  EXPECT_FALSE(modified.contains("rawBaseBlocks"));  // the blocks stay in the engine

  // Page numbers in a diff request start at 1, so page 2 here is pageResults[1].
  const json page2 = {{"comparisonId", result["comparisonId"]}, {"pageNumber", 2}};
  const Response diff = page.call("POST", "tools/compare-diff", page2);
  ASSERT_EQ(diff.status, 200) << bodyText(diff);
  const json answer = bodyJson(diff);
  std::vector<std::string> changedWords;
  for (const auto& block : answer["compareBlocks"]) {
    // Of "The quick brown fox" against "The quick red fox" only "red" differs, so this collects
    // the single entry "red:changed".
    if (block["diffType"] != "match") changedWords.push_back(block["text"].get<std::string>() + ":" + block["diffType"].get<std::string>());
  }
  EXPECT_EQ(changedWords, std::vector<std::string>{"red:changed"});
  // One line per side: the old text as removed from the base, then the new one placed on the
  // compare file.
  ASSERT_EQ(answer["lines"].size(), 2u);
  EXPECT_EQ(answer["lines"][0]["type"], "removed");
  EXPECT_EQ(answer["lines"][0]["text"], "The quick brown fox");
  EXPECT_EQ(answer["lines"][1]["target"], "compare");
  // Asked again, the difference is the same one, kept.
  EXPECT_EQ(bodyJson(page.call("POST", "tools/compare-diff", page2)), answer);
  const json unchanged = bodyJson(page.call("POST", "tools/compare-diff", {{"comparisonId", result["comparisonId"]}, {"pageNumber", 1}}));
  // A page the job scored as a match diffs to an empty array, not a missing field.
  EXPECT_EQ(unchanged["lines"], json::array());

  Page other(sandbox.router(), "page-2");
  EXPECT_EQ(other.call("POST", "tools/compare-diff", page2).status, 404);  // another session's
  ASSERT_EQ(page.call("POST", "tools/compare-release", {{"comparisonId", result["comparisonId"]}}).status, 200);
  // After release the same request finds nothing, just as for a foreign session.
  EXPECT_EQ(page.call("POST", "tools/compare-diff", page2).status, 404);
}

TEST(CompareRoutes, PagesOnlyOneFileHasComeWithTheirLines) {
  RouterSandbox sandbox;
  Page page(sandbox.router(), "page-1");
  const std::string shorter = uploaded(page, buildPdf({PageSpec{.content = "BT /F1 18 Tf 72 700 Td (Same first page) Tj ET"}}), "v1.pdf");
  const std::string longer = uploaded(page, pdfSaying("A page of its own"), "v2.pdf");
  // Each tuple holds base, compare, the page status, the line type and its target. Swapping the
  // files turns a page added on the compare side into a missing one whose line is removed from the
  // base.
  for (const auto& [base, compare, status, type, target] :
       {std::tuple{shorter, longer, "added", "added", "compare"}, std::tuple{longer, shorter, "missing", "removed", "base"}}) {
    const Response started = page.call("POST", "jobs/compare", {{"baseFileId", base}, {"compareFileId", compare}});
    const json done = page.waitForJob(bodyJson(started)["jobId"]);
    ASSERT_EQ(done["state"], "done") << done.dump();
    const json& second = done["result"]["pageResults"][1];
    EXPECT_EQ(second["status"], status);
    ASSERT_EQ(second["diffLines"].size(), 1u) << second.dump();
    const json& line = second["diffLines"][0];
    EXPECT_EQ(line["type"], type);
    EXPECT_EQ(line["target"], target);
    EXPECT_EQ(line["text"], "A page of its own");
    EXPECT_EQ(line["pageNumber"], 2);
    // A positive width shows the line was located on the page, not only reported.
    EXPECT_GT(line["bbox"]["width"].get<double>(), 0);
    // A page still to be diffed has no lines yet.
    EXPECT_FALSE(done["result"]["pageResults"][0].contains("diffLines"));
  }
}

TEST(CompareRoutes, RefusesWhatItCannotCompare) {
  RouterSandbox sandbox;
  Page page(sandbox.router(), "page-1");
  const std::string pdf = uploaded(page, pdfSaying("text"), "v1.pdf");
  const std::string text = uploaded(page, {'h', 'i'}, "notes.txt");

  const Response started = page.call("POST", "jobs/compare", {{"baseFileId", pdf}, {"compareFileId", text}});
  // The start is accepted; that the text file is no PDF only shows once the job runs, as a failed
  // state with this error.
  ASSERT_EQ(started.status, 200) << bodyText(started);
  const json status = page.waitForJob(bodyJson(started)["jobId"]);
  EXPECT_EQ(status["state"], "failed");
  EXPECT_EQ(status["error"], "Both files must be valid PDFs");

  // A body missing a required field is refused at once with 400, before any job starts; an unknown
  // tool name is a 404.
  EXPECT_EQ(page.call("POST", "jobs/compare", {{"baseFileId", pdf}}).status, 400);
  EXPECT_EQ(page.call("POST", "tools/compare-diff", {{"pageNumber", 1}}).status, 400);
  EXPECT_EQ(page.call("POST", "tools/unknown", json::object()).status, 404);
}

}  // namespace
}  // namespace vellora::bridge
