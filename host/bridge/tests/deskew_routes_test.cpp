/*
 * Tests skew detection, reached through a document or through its proxy, and the deskew job, which
 * writes straightened pages to a new file. Pages are drawn with text lines at a known tilt, so the
 * measured angle can be checked against it.
 */
#include <gtest/gtest.h>

#include <cmath>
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
using engine::testing::PageSpec;

// A page whose text lines are drawn tilted by the given angle in degrees.
PageSpec tilted(double angle) {
  PageSpec spec;
  spec.content = engine::testing::tiltedTextLines(angle);
  return spec;
}

TEST(DeskewRoutes, DetectsAPageThroughTheDocumentOrItsProxy) {
  RouterSandbox sandbox;
  Page page(sandbox.router(), "page-1");
  // Page 1 is straight and page 2 is tilted by -3.4, so reading -3.4 shows the page number is
  // honoured.
  const auto [fileId, documentId] = page.openDocument(buildPdf({tilted(0), tilted(-3.4)}));
  const std::string proxyId = bodyJson(page.call("POST", "documents/" + documentId + "/proxy"))["proxyId"];
  // The same checks run through both routes, so both must agree.
  for (const std::string& source : {"documents/" + documentId, "proxies/" + proxyId}) {
    // Page 2 counts from 1; the threshold is the grey level under which a pixel counts as ink.
    const Response detected = page.call("POST", source + "/detect-skew", {{"page", 2}, {"threshold", 200}});
    ASSERT_EQ(detected.status, 200) << bodyText(detected);
    EXPECT_NEAR(bodyJson(detected)["angle"].get<double>(), -3.4, 0.05) << source;
    // A page that cannot be rendered has no measurable tilt.
    EXPECT_EQ(bodyJson(page.call("POST", source + "/detect-skew", {{"page", 9}}))["angle"], 0) << source;
    // A body with no page is refused.
    EXPECT_EQ(page.call("POST", source + "/detect-skew", json::object()).status, 400) << source;
  }
}

TEST(DeskewRoutes, RefusesAnInkThresholdThatIsNoGreyLevel) {
  RouterSandbox sandbox;
  Page page(sandbox.router(), "page-1");
  const auto [fileId, documentId] = page.openDocument(buildPdf({tilted(-3.4)}));
  // Below 0, above 255, and a value far beyond any integer range are all refused with the same
  // message.
  for (const double threshold : {-1.0, 256.0, 1e300}) {
    const Response refused = page.call("POST", "documents/" + documentId + "/detect-skew", {{"page", 1}, {"threshold", threshold}});
    EXPECT_EQ(refused.status, 400) << threshold;
    EXPECT_EQ(bodyJson(refused)["error"], "Field \"threshold\" must be a grey level from 0 to 255") << threshold;
  }
  // 255 itself is still a grey level and is accepted.
  const Response edge = page.call("POST", "documents/" + documentId + "/detect-skew", {{"page", 1}, {"threshold", 255}});
  EXPECT_EQ(edge.status, 200) << bodyText(edge);
}

TEST(DeskewRoutes, StraightensAFreshCopyAndLeavesTheOpenDocumentAsItWas) {
  RouterSandbox sandbox;
  Page page(sandbox.router(), "page-1");
  const auto [fileId, documentId] = page.openDocument(buildPdf({tilted(2), tilted(2)}));
  const auto before = page.call("GET", "documents/" + documentId + "/bytes").body;

  // The angle keys count pages from 0. Key "1" straightens only the second page, which alone gets
  // the straightened content drawn.
  auto [result, bytes] = page.runToFile("deskew", {{"documentId", documentId}, {"angles", {{"1", 2}}}});
  EXPECT_EQ(result["name"], "straightened.pdf");
  const auto pages = engine::testing::inspectPages(bytes);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].content.find("/StraightenedContent Do"), std::string::npos);
  EXPECT_NE(pages[1].content.find("/StraightenedContent Do"), std::string::npos);
  // The open document keeps its bytes; only the new file is straightened.
  EXPECT_EQ(page.call("GET", "documents/" + documentId + "/bytes").body, before);

  std::tie(result, bytes) =
      page.runToFile("deskew", {{"fileId", fileId}, {"angles", {{"0", 2}}}, {"flatten", true}, {"scale", 1}});
  EXPECT_EQ(engine::testing::inspectPages(bytes)[0].content.find("/StraightenedContent"), std::string::npos);
}

TEST(DeskewRoutes, RefusesMalformedAngles) {
  RouterSandbox sandbox;
  Page page(sandbox.router(), "page-1");
  const auto [fileId, documentId] = page.openDocument(buildPdf(1));
  // Refused in turn: angles as an array, a key that is no number, a negative key, an angle given
  // as text, and no document or file id.
  const json bodies[] = {
      {{"documentId", documentId}, {"angles", json::array({1})}},
      {{"documentId", documentId}, {"angles", {{"first", 1}}}},
      {{"documentId", documentId}, {"angles", {{"-1", 1}}}},
      {{"documentId", documentId}, {"angles", {{"0", "two"}}}},
      {{"angles", {{"0", 1}}}},
  };
  for (const auto& body : bodies) {
    EXPECT_EQ(page.call("POST", "jobs/deskew", body).status, 400) << body.dump();
  }
}

}  // namespace
}  // namespace vellora::bridge
