/*
 * Tests the page deletion route, which writes the kept pages to a new file, and the empty-page
 * job, which reports pages without drawn content. Both read an opened document, and deletion
 * leaves the document itself unchanged.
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

TEST(DeletePagesRoutes, KeepsTheListedPagesInANewFileAndSavesUnmarkedDocumentsAsTheyAre) {
  RouterSandbox sandbox;
  Page page(sandbox.router(), "page-1");
  // Four pages whose text reads P1 to P4, so the kept pages can be named by their text.
  const auto [fileId, documentId] = page.openDocument(engine::testing::buildLabelledPdf("P", 4));
  // Bytes of the document before any deletion, to compare against below.
  const auto before = page.call("GET", "documents/" + documentId + "/bytes").body;

  // pagesToKeep counts from 1: keeping 1 and 4 drops pages 2 and 3.
  const Response kept = page.call("POST", "documents/" + documentId + "/delete-pages", {{"pagesToKeep", {1, 4}}});
  ASSERT_EQ(kept.status, 200) << bodyText(kept);
  const json result = bodyJson(kept);
  EXPECT_EQ(result["name"], "deleted_pages.pdf");
  const auto bytes = page.call("GET", "files/" + result["fileId"].get<std::string>()).body;
  EXPECT_EQ(engine::testing::pageTexts(bytes), (std::vector<std::string>{"P1", "P4"}));

  // Without pagesToKeep the document is saved unchanged: the new file equals the earlier bytes,
  // and so does the document.
  const Response unchanged = page.call("POST", "documents/" + documentId + "/delete-pages", json::object());
  ASSERT_EQ(unchanged.status, 200) << bodyText(unchanged);
  EXPECT_EQ(page.call("GET", "files/" + bodyJson(unchanged)["fileId"].get<std::string>()).body, before);
  EXPECT_EQ(page.call("GET", "documents/" + documentId + "/bytes").body, before);

  // Page 5 of a four-page document fails in the engine and is answered as 422 with its message.
  const Response outside = page.call("POST", "documents/" + documentId + "/delete-pages", {{"pagesToKeep", {5}}});
  EXPECT_EQ(outside.status, 422);
  EXPECT_EQ(bodyJson(outside)["error"], "Failed to delete pages: Invalid page number: 5. Document has 4 pages.");
  // A list given as text is refused before it reaches the engine.
  EXPECT_EQ(page.call("POST", "documents/" + documentId + "/delete-pages", {{"pagesToKeep", "1,2"}}).status, 400);
}

TEST(DeletePagesRoutes, FindsEmptyPagesAsAJob) {
  RouterSandbox sandbox;
  Page page(sandbox.router(), "page-1");
  std::vector<engine::testing::PageSpec> pages(3);
  // Pages 1 and 3 carry a black rectangle, while page 2 has nothing drawn.
  pages[0].content = pages[2].content = engine::testing::blackRectangle(72, 300, 300, 250);
  pages[1].content = "";
  const auto [fileId, documentId] = page.openDocument(engine::testing::buildPdf(pages));
  // By document with the default threshold, or by file with 0.01, only page 2 is found, numbered
  // from 1.
  for (const json& body : {json{{"documentId", documentId}}, json{{"fileId", fileId}, {"contentThreshold", 0.01}}}) {
    const Response started = page.call("POST", "jobs/empty-pages", body);
    ASSERT_EQ(started.status, 200) << bodyText(started);
    const json status = page.waitForJob(bodyJson(started)["jobId"]);
    EXPECT_EQ(status["state"], "done") << status.dump();
    EXPECT_EQ(status["progress"], 100);
    EXPECT_EQ(status["result"], (json{{"emptyPages", {2}}}));
  }
  // A threshold of 2, an analysis width of 0 and a body with no source are each refused.
  for (const json& body : {json{{"documentId", documentId}, {"contentThreshold", 2}},
                           json{{"documentId", documentId}, {"analysisWidth", 0}}, json::object()}) {
    EXPECT_EQ(page.call("POST", "jobs/empty-pages", body).status, 400) << body.dump();
  }
}

}  // namespace
}  // namespace vellora::bridge
