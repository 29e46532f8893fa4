/*
 * Checks that reordering pages produces a new file while the open document keeps its order. It
 * also checks that the page-number detection job reports every page and suggests the order that
 * sorts pages by their printed numbers.
 */
#include <gtest/gtest.h>

#include <string>

#include "api_page.hpp"
#include "fixtures.hpp"
#include "pdf_inspection.hpp"

namespace vellora::bridge {
namespace {

using nlohmann::json;
using testing::bodyJson;
using testing::bodyText;
using testing::Page;
using testing::RouterSandbox;

TEST(ReorderRoutes, ReorderIsANewFileAndTheOpenDocumentKeepsItsOrder) {
  RouterSandbox sandbox;
  Page page(sandbox.router(), "page-1");
  const auto [fileId, documentId] = page.openDocument(engine::testing::buildLabelledPdf("P", 3));

  // The order is one-based and names the source page for each new position, so {2, 3, 1} gives P2,
  // P3, P1.
  const Response reordered = page.call("POST", "documents/" + documentId + "/reorder", {{"order", {2, 3, 1}}});
  ASSERT_EQ(reordered.status, 200) << bodyText(reordered);
  const json result = bodyJson(reordered);
  EXPECT_EQ(result["name"], "reordered.pdf");
  const Response file = page.call("GET", "files/" + result["fileId"].get<std::string>());
  EXPECT_EQ(engine::testing::pageTexts(file.body), (std::vector<std::string>{"P2", "P3", "P1"}));
  const Response original = page.call("GET", "documents/" + documentId + "/bytes");
  EXPECT_EQ(engine::testing::pageTexts(original.body), (std::vector<std::string>{"P1", "P2", "P3"}));

  // A repeated page is a 422 with the engine's message. An order sent as a string instead of an
  // array is a 400.
  const Response refused = page.call("POST", "documents/" + documentId + "/reorder", {{"order", {1, 1, 2}}});
  EXPECT_EQ(refused.status, 422);
  EXPECT_EQ(bodyJson(refused)["error"], "Failed to reorder pages: Invalid page order: duplicate or missing pages found");
  EXPECT_EQ(page.call("POST", "documents/" + documentId + "/reorder", {{"order", "3,1,2"}}).status, 400);
}

TEST(ReorderRoutes, DetectionJobReportsEachPageInOrderAndSuggestsTheOrder) {
  RouterSandbox sandbox;
  Page page(sandbox.router(), "page-1");
  const auto [fileId, documentId] = page.openDocument(engine::testing::buildFooterNumberedPdf({"2", "3", "1"}, 28));
  const Response started = page.call("POST", "jobs/detect-page-numbers", {{"documentId", documentId}});
  ASSERT_EQ(started.status, 200) << bodyText(started);
  const json status = page.waitForJob(bodyJson(started)["jobId"]);
  ASSERT_EQ(status["state"], "done") << status.dump();
  EXPECT_EQ(status["detail"]["total"], 3);
  EXPECT_EQ(status["detail"]["pages"].size(), 3u);
  EXPECT_EQ(status["detail"]["pages"][2]["page"], 3);
  // The printed footers are 2, 3, 1, so printed 1 is on page 3, printed 2 on page 1 and printed 3
  // on page 2. That gives the suggestion 3, 1, 2.
  EXPECT_EQ(status["result"]["suggestion"], json({3, 1, 2}));
  EXPECT_EQ(status["result"]["status"], "✓ Pages reordered successfully!");
  EXPECT_EQ(status["result"]["pages"][0]["number"], 2);
}

}  // namespace
}  // namespace vellora::bridge
