/*
 * Tests the crop and sign routes. Crop and sign jobs write new files from margins, per-page bounds
 * or a stored configuration. The cropped preview and cropped PDF are made for one page, and
 * malformed bodies are refused. Secure flattening turns the output pages into images. Each test
 * opens a document in a fresh sandbox and reads the written file back with inspectPages to check
 * its page boxes and content streams.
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
using engine::testing::buildPdf;
using engine::testing::inspectPages;

// Margins in points from each edge. On a 612 x 792 page they leave 612 - 10 - 30 = 572 by 792 - 20
// - 40 = 732, the sizes the preview tests expect.
const json kMargins = {{"left", 10}, {"top", 20}, {"right", 30}, {"bottom", 40}};

TEST(CropRoutes, CropJobMakesANewFileFromMarginsOrAConfiguration) {
  RouterSandbox sandbox;
  Page page(sandbox.router(), "page-1");
  // Each 600 x 800 page is turned 90 degrees, so the margins are read in the turned view: the top
  // margin of 20 lands on the crop box's llx.
  engine::testing::PageSpec turned{.width = 600, .height = 800, .rotation = 90};
  const auto [fileId, documentId] = page.openDocument(buildPdf({turned, turned, turned}));

  auto [result, bytes] = page.runJobToFile("crop", {{"documentId", documentId}, {"bounds", kMargins}});
  EXPECT_EQ(result["name"], "cropped.pdf");
  // With plain bounds every page gets the same crop.
  for (const auto& facts : inspectPages(bytes)) EXPECT_DOUBLE_EQ(facts.cropBox->llx, 20);

  // From the file, page by page: null leaves a page as it is.
  std::tie(result, bytes) = page.runJobToFile(
      "crop", {{"fileId", fileId}, {"pageBounds", {kMargins, nullptr}}, {"name", "cropped_doc.pdf"}});
  EXPECT_EQ(result["name"], "cropped_doc.pdf");
  auto pages = inspectPages(bytes);
  EXPECT_TRUE(pages[0].cropBox.has_value());
  EXPECT_FALSE(pages[1].cropBox.has_value());
  EXPECT_FALSE(pages[2].cropBox.has_value());

  // A processing configuration in odd-even mode with only even margins: odd pages use the base.
  const json config = {{"tool", "crop"},
                       {"version", 1},
                       {"cropMode", "odd-even"},
                       {"cropBaseBounds", {{"left", 0}, {"top", 0}, {"right", 0}, {"bottom", 0}}},
                       {"cropEvenBounds", kMargins}};
  // In odd-even mode pages 1 and 3 take the all-zero base bounds, still written as a crop box with
  // llx 0. Page 2 takes the even margins and gets llx 20.
  std::tie(result, bytes) = page.runJobToFile("crop", {{"documentId", documentId}, {"config", config}});
  pages = inspectPages(bytes);
  EXPECT_DOUBLE_EQ(pages[0].cropBox->llx, 0);
  EXPECT_DOUBLE_EQ(pages[1].cropBox->llx, 20);
  EXPECT_DOUBLE_EQ(pages[2].cropBox->llx, 0);
}

TEST(CropRoutes, RefusesMalformedBodies) {
  RouterSandbox sandbox;
  Page page(sandbox.router(), "page-1");
  const auto [fileId, documentId] = page.openDocument(buildPdf(1));
  const json incomplete = {{"left", 10}, {"top", 20}, {"right", 30}};
  // Refused in turn: no bounds at all, bounds together with a config, bounds lacking bottom,
  // pageBounds that is not an array, a cropMode that is not a string, and no document or file id.
  const json bodies[] = {
      {{"documentId", documentId}},
      {{"documentId", documentId}, {"bounds", kMargins}, {"config", {{"tool", "crop"}}}},
      {{"documentId", documentId}, {"bounds", incomplete}},
      {{"documentId", documentId}, {"pageBounds", kMargins}},
      {{"documentId", documentId}, {"config", {{"cropMode", 1}}}},
      {{"bounds", kMargins}},
  };
  for (const auto& body : bodies) {
    SCOPED_TRACE(body.dump());
    EXPECT_EQ(page.call("POST", "jobs/crop", body).status, 400);
  }
  // A well-formed body naming an unknown file is a 404 rather than a 400.
  EXPECT_EQ(page.call("POST", "jobs/crop", {{"fileId", "file-999999"}, {"bounds", kMargins}}).status, 404);
}

TEST(CropRoutes, CroppedPreviewAndOnePagePdf) {
  RouterSandbox sandbox;
  Page page(sandbox.router(), "page-1");
  const auto [fileId, documentId] = page.openDocument(buildPdf(2));

  // Page 2 at scale 1 renders to the 572 x 732 area left inside the margins.
  const Response preview = page.call("POST", "documents/" + documentId + "/cropped-preview",
                                     {{"page", 2}, {"bounds", kMargins}, {"scale", 1}});
  ASSERT_EQ(preview.status, 200) << bodyText(preview);
  EXPECT_EQ(preview.headers.at("x-image-width"), "572");
  EXPECT_EQ(preview.headers.at("x-image-height"), "732");
  EXPECT_EQ(engine::testing::decodePng(preview.body).raster.width, 572);

  const Response pdf =
      page.call("POST", "documents/" + documentId + "/cropped-pdf", {{"page", 1}, {"bounds", kMargins}});
  ASSERT_EQ(pdf.status, 200) << bodyText(pdf);
  EXPECT_EQ(pdf.contentType, "application/pdf");
  // The cropped area becomes the whole media box of the one-page file.
  EXPECT_DOUBLE_EQ(inspectPages(pdf.body)[0].mediaBox.urx, 572);

  // Left and right together take 800 points from a 612-point width, leaving 612 - 800 = -188,
  // while the height stays 792. The engine refuses this, and the route answers 422 with the
  // engine's message behind its own prefix.
  const json tooWide = {{"left", 400}, {"top", 0}, {"right", 400}, {"bottom", 0}};
  const Response refused =
      page.call("POST", "documents/" + documentId + "/cropped-preview", {{"page", 1}, {"bounds", tooWide}});
  EXPECT_EQ(refused.status, 422);
  EXPECT_EQ(bodyJson(refused)["error"],
            "Failed to generate cropped preview: Invalid crop bounds: resulting dimensions would be -188x792");
}

TEST(SignRoutes, SignJobStampsThePlacementsItCan) {
  RouterSandbox sandbox;
  Page page(sandbox.router(), "page-1");
  const auto source = buildPdf(1);
  const auto [fileId, documentId] = page.openDocument(source);
  // Page numbers start at 0 here. Placement "b" names page 2 of a one-page file and is left out,
  // while "a" is stamped.
  const json placements = {
      {{"id", "a"}, {"page", 0}, {"x", 231}, {"y", 358.5}, {"width", 150}, {"height", 75}},
      {{"id", "b"}, {"page", 2}, {"x", 231}, {"y", 358.5}, {"width", 150}, {"height", 75}},
  };
  auto [result, bytes] = page.runJobToFile("sign",
                                   {{"fileId", fileId},
                                    {"signatures", placements},
                                    {"signaturePath", "M0.000 0.500 L1.000 0.500"},
                                    {"signatureColor", "#0000FF"}});
  EXPECT_EQ(result["name"], "signed.pdf");
  const auto pages = inspectPages(bytes);
  ASSERT_EQ(pages.size(), 1u);
  // The path is drawn in a unit box scaled by the width 150 on both axes with y flipped, and
  // placed at x 231 and y 358.5 + 75 = 433.5.
  EXPECT_NE(pages[0].content.find("150 0 0 -150 231 433.5 cm"), std::string::npos);
  // "#0000FF" turns into the stroke colour 0 0 1.
  EXPECT_NE(pages[0].content.find("0 0 1 RG"), std::string::npos);

  // No placements: the file comes back as it was.
  std::tie(result, bytes) = page.runJobToFile("sign", {{"fileId", fileId}, {"signatures", json::array()}});
  // With an empty list the output is the source byte for byte.
  EXPECT_EQ(bytes, source);

  // A placement with only a page number is refused with 400.
  EXPECT_EQ(page.call("POST", "jobs/sign", {{"documentId", documentId}, {"signatures", {{{"page", 0}}}}}).status,
            400);
}

}  // namespace
}  // namespace vellora::bridge

namespace vellora::bridge {
namespace {

// With flatten the cropped and signed pages are drawn into images: their visible size survives,
// while their text and vector strokes do not.
TEST(CropRoutes, SecureFlatteningTurnsTheCroppedAndSignedPagesIntoImages) {
  RouterSandbox sandbox;
  Page page(sandbox.router(), "page-1");
  const auto [fileId, documentId] = page.openDocument(buildPdf(2));

  auto [result, bytes] =
      page.runJobToFile("crop", {{"documentId", documentId}, {"bounds", kMargins}, {"flatten", true}, {"scale", 1}});
  auto pages = inspectPages(bytes);
  ASSERT_EQ(pages.size(), 2u);
  // The flattened file may keep its visible area as a crop box or only as the media box, so
  // whichever is present is measured.
  const auto visible = pages[0].cropBox.value_or(pages[0].mediaBox);
  EXPECT_DOUBLE_EQ(visible.urx - visible.llx, 572);
  EXPECT_DOUBLE_EQ(visible.ury - visible.lly, 732);
  // The test page's text no longer extracts once the page is an image.
  EXPECT_EQ(engine::testing::extractText(bytes).find("Vellora"), std::string::npos);

  const json placement = {{"page", 0}, {"x", 231}, {"y", 358.5}, {"width", 150}, {"height", 75}};
  std::tie(result, bytes) = page.runJobToFile("sign",
                                      {{"fileId", fileId},
                                       {"signatures", {placement}},
                                       {"signaturePath", "M0 0.5 L1 0.5"},
                                       {"flatten", true},
                                       {"scale", 1}});
  pages = inspectPages(bytes);
  // Tests the signed page rather than the cropped one, since result and bytes were replaced by the
  // sign job.
  EXPECT_EQ(pages[0].content.find(" RG"), std::string::npos);  // no vector signature left
  EXPECT_EQ(engine::testing::extractText(bytes).find("Vellora"), std::string::npos);

  // With flatten a scale of 0 is refused before any job starts.
  EXPECT_EQ(page.call("POST", "jobs/sign", {{"fileId", fileId}, {"flatten", true}, {"scale", 0}}).status, 400);
}

}  // namespace
}  // namespace vellora::bridge
