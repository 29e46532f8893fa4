/*
 * Exercises the page-number routes through a page on a sandboxed router. The numbering job writes
 * a new file while the open document stays byte-for-byte the same. The flatten option bakes the
 * numbers into page images, and the preview route renders a single numbered page. Malformed
 * settings are refused with status 400.
 */
#include <gtest/gtest.h>

#include <sstream>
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
using engine::testing::buildPdf;
using engine::testing::extractText;

const json kSettings = {{"fontSize", 14}, {"isBold", true}, {"isItalic", false}, {"bottomMargin", 30}};

TEST(PageNumberRoutes, NumbersAFreshCopyAndLeavesTheOpenDocumentAsItWas) {
  RouterSandbox sandbox;
  Page page(sandbox.router(), "page-1");
  const auto [fileId, documentId] = page.openDocument(buildPdf(3));
  // Snapshot of the open document's bytes, compared at the end to show the job left it unchanged.
  const auto before = page.call("GET", "documents/" + documentId + "/bytes").body;

  auto [result, bytes] =
      page.runToFile("page-numbers", {{"documentId", documentId}, {"pageNumberConfig", kSettings}});
  EXPECT_EQ(result["name"], "numbered.pdf");
  // The extracted text separates pages with form feeds. Each of the first three pages must contain
  // its own one-based number, and the final count proves three pages were seen.
  std::stringstream pages(extractText(bytes));
  int number = 0;
  for (std::string text; std::getline(pages, text, '\f') && number < 3;) {
    EXPECT_NE(text.find(std::to_string(++number)), std::string::npos) << text;
  }
  EXPECT_EQ(number, 3);
  EXPECT_EQ(page.call("GET", "documents/" + documentId + "/bytes").body, before);

  // Started from the uploaded file rather than the open document, without pageNumberConfig and
  // with a chosen name, which the result then carries.
  std::tie(result, bytes) = page.runToFile("page-numbers", {{"fileId", fileId}, {"name", "numbered_doc.pdf"}});
  EXPECT_EQ(result["name"], "numbered_doc.pdf");
  EXPECT_NE(extractText(bytes).find("3"), std::string::npos);
}

TEST(PageNumberRoutes, SecureFlatteningTurnsTheNumberedPagesIntoImages) {
  RouterSandbox sandbox;
  Page page(sandbox.router(), "page-1");
  const auto [fileId, documentId] = page.openDocument(buildPdf(2));
  auto [result, bytes] = page.runToFile(
      "page-numbers", {{"documentId", documentId}, {"pageNumberConfig", kSettings}, {"flatten", true}, {"scale", 1}});
  const auto pages = engine::testing::inspectPages(bytes);
  ASSERT_EQ(pages.size(), 2u);
  // Page 2's content stream has no Tj text-showing operator left, and the word Vellora cannot be
  // extracted from the file.
  EXPECT_EQ(pages[1].content.find(" Tj"), std::string::npos);
  EXPECT_EQ(extractText(bytes).find("Vellora"), std::string::npos);

  // The number is in the image: the bottom centre of the flattened page has ink.
  const Response render = page.call("POST", "documents",
                                    {{"fileId", bodyJson(page.upload(bytes, "flat.pdf", "0"))["fileId"]}});
  ASSERT_EQ(render.status, 200) << bodyText(render);
  const Response image = page.call("POST", "documents/" + bodyJson(render)["documentId"].get<std::string>() + "/render",
                                   {{"page", 2}, {"scale", 1}});
  const auto raster = engine::testing::decodePng(image.body).raster;
  bool ink = false;
  // Columns 290 to 319 and rows 752 to 761 counted from the top of the 792-row render at scale 1.
  // That is 31 to 40 pixels above the bottom, where a 14-point number with a 30-point bottom
  // margin falls. One non-white pixel is enough.
  for (int x = 290; x < 320; ++x) {
    for (int y = 792 - 40; y < 792 - 30; ++y) ink = ink || !engine::testing::isWhite(raster, x, y);
  }
  EXPECT_TRUE(ink);
}

TEST(PageNumberRoutes, PreviewsOneNumberedPage) {
  RouterSandbox sandbox;
  Page page(sandbox.router(), "page-1");
  // A 600 by 800 page rotated 90 degrees shows as 800 by 600. Its preview at scale 2 is therefore
  // 1600 by 1200 pixels.
  engine::testing::PageSpec turned{.width = 600, .height = 800, .rotation = 90};
  const auto [fileId, documentId] = page.openDocument(buildPdf(std::vector<engine::testing::PageSpec>{{}, turned}));
  const Response preview =
      page.call("POST", "documents/" + documentId + "/numbered-preview", {{"page", 2}, {"pageNumberConfig", kSettings}});
  ASSERT_EQ(preview.status, 200) << bodyText(preview);
  EXPECT_EQ(preview.headers.at("x-image-width"), "1600");  // the turned page at scale 2
  EXPECT_EQ(preview.headers.at("x-image-height"), "1200");

  // The two-page document has no page 3. This is a processing failure (422) carrying the wrapped
  // engine message, not a malformed request.
  const Response missing = page.call("POST", "documents/" + documentId + "/numbered-preview", {{"page", 3}});
  EXPECT_EQ(missing.status, 422);
  EXPECT_EQ(bodyJson(missing)["error"], "Failed to generate page number preview: Invalid page number: 3");
}

TEST(PageNumberRoutes, RefusesMalformedSettings) {
  RouterSandbox sandbox;
  Page page(sandbox.router(), "page-1");
  const auto [fileId, documentId] = page.openDocument(buildPdf(1));
  // Each body has one fault: a font size of 100, a non-boolean italic flag, a negative flatten
  // scale, or no document or file to number.
  const json bodies[] = {
      {{"documentId", documentId}, {"pageNumberConfig", {{"fontSize", 100}}}},
      {{"documentId", documentId}, {"pageNumberConfig", {{"isItalic", "yes"}}}},
      {{"documentId", documentId}, {"flatten", true}, {"scale", -1}},
      {{"pageNumberConfig", kSettings}},
  };
  for (const auto& body : bodies) {
    EXPECT_EQ(page.call("POST", "jobs/page-numbers", body).status, 400) << body.dump();
  }
  // The preview route checks its settings the same way, so a string bottom margin is also a 400.
  EXPECT_EQ(page.call("POST", "documents/" + documentId + "/numbered-preview",
                      {{"page", 1}, {"pageNumberConfig", {{"bottomMargin", "low"}}}})
                .status,
            400);
}

}  // namespace
}  // namespace vellora::bridge
