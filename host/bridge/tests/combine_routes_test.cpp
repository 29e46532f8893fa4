/*
 * Tests the combine routes, checking that the layout plan served for the preview matches where the
 * combine job actually draws each page. Plan rectangles are compared with placement matrices read
 * from the output PDF, for plain pages and for pages with a quarter turn. The tests also check
 * that settings leaving no room for content are reported, and that malformed settings are refused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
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
using engine::testing::PageSpec;

// Four pages per sheet, a 100-point border at top and bottom, and spacing set to maximize.
const json kFourUp = {{"layoutMode", "4up"}, {"borderSize", {{"top", 100}, {"bottom", 100}}}, {"spacingMode", "maximize"}};

TEST(CombineRoutes, LayoutsForThePreviewAreTheOutputsOwn) {
  RouterSandbox sandbox;
  Page page(sandbox.router(), "page-1");
  // Five 800 x 800 pages at four per sheet need two sheets; the second has one real page and three
  // empty slots.
  const auto [fileId, documentId] = page.openDocument(buildPdf(5, PageSpec{.width = 800, .height = 800}));

  const Response answer = page.call("POST", "documents/" + documentId + "/combine-layouts", {{"config", kFourUp}});
  ASSERT_EQ(answer.status, 200) << bodyText(answer);
  const json plan = bodyJson(answer);
  EXPECT_EQ(plan["sheetWidth"], 800);
  EXPECT_EQ(plan["rows"], 2);
  EXPECT_EQ(plan["columns"], 2);
  EXPECT_EQ(plan["sheetCount"], 2);
  EXPECT_FALSE(plan.contains("problem"));
  // The second slot of the first sheet, which holds page 2.
  const json& topRight = plan["layouts"][0]["sourcePages"][1];
  // Content height is 800 - 100 - 100 = 600, giving two rows of 300. With y measured from the
  // bottom, the top row spans 400 to 700, and maximised spacing pushes the right column to x = 800
  // - 300 = 500.
  EXPECT_EQ(topRight["targetRect"], (json{{"x", 500}, {"y", 400}, {"width", 300}, {"height", 300}}));
  EXPECT_EQ(topRight["rotation"], 0);
  const json& lastSlot = plan["layouts"][1]["sourcePages"][3];
  EXPECT_EQ(lastSlot["isVirtual"], true);
  // An empty slot is marked virtual and points at no source page.
  EXPECT_EQ(lastSlot["sourcePageIndex"], -1);

  // The job draws page 2 exactly there.
  auto [result, bytes] = page.runToFile("combine", {{"fileId", fileId}, {"config", kFourUp}});
  EXPECT_EQ(result["name"], "combined.pdf");
  const auto sheets = inspectPages(bytes);
  ASSERT_EQ(sheets.size(), 2u);
  // Scale 0.375 shrinks the 800-point page to the 300-point slot (800 × 0.375 = 300), and the
  // translation 500 400 is the slot's corner from the plan.
  EXPECT_NE(sheets[0].content.find("q 0.375 0 0 0.375 500 400 cm /P2 Do Q"), std::string::npos) << sheets[0].content;

  // Settings without room for content: no layouts, the reason instead.
  const json tooWide = {{"borderSize", {{"left", 400}, {"right", 400}}}};
  const json refused = bodyJson(page.call("POST", "documents/" + documentId + "/combine-layouts", {{"config", tooWide}}));
  EXPECT_EQ(refused["problem"], "Crop, padding and border settings leave no space for content");
  EXPECT_TRUE(refused["layouts"].empty());
  // Even when no layouts are returned, the sheet count is still reported.
  EXPECT_EQ(refused["sheetCount"], 3);
}

TEST(CombineRoutes, RotatedPagesFillTheSlotsThePreviewShows) {
  // Stored 800 x 600 with a quarter turn: displayed 600 x 800 portrait.
  RouterSandbox sandbox;
  Page page(sandbox.router(), "page-1");
  const auto [fileId, documentId] = page.openDocument(buildPdf(2, PageSpec{.width = 800, .height = 600, .rotation = 90}));

  // An empty config takes the defaults. The assertions below show this as two rows on a sheet the
  // size of the displayed page.
  const json plan = bodyJson(page.call("POST", "documents/" + documentId + "/combine-layouts", {{"config", json::object()}}));
  EXPECT_EQ(plan["sheetWidth"], 600);
  EXPECT_EQ(plan["sheetHeight"], 800);
  EXPECT_EQ(plan["rows"], 2);
  const json& slot = plan["layouts"][0]["sourcePages"][0]["targetRect"];

  // The job maps page 1's box (0, 0, 800, 600) onto exactly that slot.
  auto [result, bytes] = page.runToFile("combine", {{"fileId", fileId}, {"config", json::object()}});
  const auto sheets = inspectPages(bytes);
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].mediaBox.urx, 600);
  EXPECT_EQ(sheets[0].mediaBox.ury, 800);
  std::smatch placed;
  ASSERT_TRUE(std::regex_search(sheets[0].content, placed,
                                std::regex(R"(q (\S+) (\S+) (\S+) (\S+) (\S+) (\S+) cm /P1 Do Q)")));
  double m[6];
  for (int i = 0; i < 6; ++i) m[i] = std::stod(placed[i + 1].str());
  // Applies the matrix [a b c d e f] to a point the PDF way: x' = a·u + c·v + e and y' = b·u + d·v
  // + f.
  const auto x = [&](double u, double v) { return m[0] * u + m[2] * v + m[4]; };
  const auto y = [&](double u, double v) { return m[1] * u + m[3] * v + m[5]; };
  // Mapping opposite corners of the stored box and taking min and max gives the drawn bounds
  // whatever the rotation. Those bounds must equal the slot to within 1e-3.
  EXPECT_NEAR(std::min(x(0, 0), x(800, 600)), slot["x"].get<double>(), 1e-3);
  EXPECT_NEAR(std::max(x(0, 0), x(800, 600)), slot["x"].get<double>() + slot["width"].get<double>(), 1e-3);
  EXPECT_NEAR(std::min(y(0, 0), y(800, 600)), slot["y"].get<double>(), 1e-3);
  EXPECT_NEAR(std::max(y(0, 0), y(800, 600)), slot["y"].get<double>() + slot["height"].get<double>(), 1e-3);
}

TEST(CombineRoutes, ReportsFailuresAndRefusesMalformedSettings) {
  RouterSandbox sandbox;
  Page page(sandbox.router(), "page-1");
  const auto [fileId, documentId] = page.openDocument(buildPdf(2));

  // A left border of 600 passes request validation but fails inside the job, so the route answers
  // 200 and the job ends "failed".
  const Response started = page.call("POST", "jobs/combine", {{"documentId", documentId}, {"config", {{"borderSize", {{"left", 600}}}}}});
  ASSERT_EQ(started.status, 200);
  const json status = page.waitForJob(bodyJson(started)["jobId"]);
  EXPECT_EQ(status["state"], "failed");
  EXPECT_EQ(status["error"], "Failed to combine pages. Please try again. Border values must be between 0 and 500 points");

  // Four configs follow: a missing config, an unknown layout "3up", a string where a number
  // belongs and a number where a boolean belongs. Both routes must refuse each one with 400.
  for (const json& config : {json(nullptr), json{{"layoutMode", "3up"}}, json{{"pageCrop", {{"left", "10"}}}},
                             json{{"decorations", {{"drawSeparators", 1}}}}}) {
    SCOPED_TRACE(config.dump());
    json body = {{"documentId", documentId}};
    // The null entry produces a body with no config at all.
    if (!config.is_null()) body["config"] = config;
    EXPECT_EQ(page.call("POST", "jobs/combine", body).status, 400);
    EXPECT_EQ(page.call("POST", "documents/" + documentId + "/combine-layouts", body).status, 400);
  }
}

}  // namespace
}  // namespace vellora::bridge
