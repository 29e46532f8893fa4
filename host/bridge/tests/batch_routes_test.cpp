/*
 * Tests the batch job route end to end. Files chosen through scripted dialogs, or written into the
 * sandbox home, are processed with a crop configuration and packed into a zip archive. The tests
 * check the job's final state and detail record, the archive's entry list and the job's release.
 * They also check the partial output left when one input fails, and that malformed or out-of-scope
 * requests are refused before any output appears.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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

// Crops 10 from every side of every page; used as the valid configuration in each request.
const json kCrop = {{"tool", "crop"},
                    {"version", 1},
                    {"cropMode", "all"},
                    {"cropBaseBounds", {{"left", 10}, {"top", 10}, {"right", 10}, {"bottom", 10}}}};

// Writes a generated PDF of the given page count to the path.
void writePdf(const std::filesystem::path& path, int pages) {
  const auto bytes = buildPdf(pages);
  testing::writeText(path, std::string(bytes.begin(), bytes.end()));
}

// Lists entry names one per line into a text file beside the archive, using the unzip tool through
// the shell.
std::string zipListing(const std::filesystem::path& zip) {
  const auto listing = zip.parent_path() / "listing.txt";
  EXPECT_EQ(std::system(("unzip -Z1 '" + zip.string() + "' >'" + listing.string() + "'").c_str()), 0);
  return testing::readText(listing);
}

TEST(BatchRoutes, PickedFilesGoIntoTheChosenArchiveWithTheStateAsDetail) {
  RouterSandbox sandbox;
  Page page(sandbox.router(), "page-1");
  // The files come from a folder outside the usual ones: picking them is what allows reading.
  const auto picked = sandbox.outside();
  for (const char* name : {"one.pdf", "two.pdf", "three.pdf"}) writePdf(picked / name, 2);
  // The open answer is one list of three paths, standing for a single multi-select pick, and the
  // save answer names the archive. The two dialog calls below consume them in that order.
  sandbox.platform().queueAnswers({{"open", {{(picked / "one.pdf").string(), (picked / "two.pdf").string(),
                                              (picked / "three.pdf").string()}}},
                                   {"save", {(picked / "batch_processed.zip").string()}}});
  // The returned list is passed unchanged as the job's paths, so the archive entries follow the
  // pick order.
  const json paths = bodyJson(sandbox.call("dialog/open", {{"title", ""}, {"filters", json::array()}, {"multiple", true},
                                                          {"directory", false}}));
  const json output = bodyJson(sandbox.call("dialog/save", {{"title", ""}, {"filters", json::array()}}));

  const Response started = page.call("POST", "jobs/batch", {{"paths", paths}, {"output", output}, {"config", kCrop}});
  ASSERT_EQ(started.status, 200) << bodyText(started);
  const json status = page.waitForJob(bodyJson(started)["jobId"]);
  ASSERT_EQ(status["state"], "done") << status.dump();
  EXPECT_EQ(status["result"]["files"], 3);
  // After all three files, currentFileIndex equals totalFiles, and both the per-file name and the
  // error are null.
  EXPECT_EQ(status["detail"],
            json({{"status", "completed"}, {"progress", 100}, {"currentFileIndex", 3}, {"totalFiles", 3},
                  {"currentFileName", nullptr}, {"error", nullptr}}));
  // Entries keep the input file names and their order.
  EXPECT_EQ(zipListing(picked / "batch_processed.zip"), "one.pdf\ntwo.pdf\nthree.pdf\n");

  // Released: the engine forgets the job.
  const std::string jobId = bodyJson(started)["jobId"];
  EXPECT_EQ(page.call("DELETE", "jobs/" + jobId).status, 200);
  EXPECT_EQ(page.call("GET", "jobs/" + jobId).status, 404);
}

TEST(BatchRoutes, AFailingFileFailsTheJobAndKeepsTheFilesBeforeIt) {
  RouterSandbox sandbox;
  Page page(sandbox.router(), "page-1");
  writePdf(sandbox.home() / "good.pdf", 1);
  // A PDF header with no objects after it, so loading fails at the second file after good.pdf
  // succeeded.
  testing::writeText(sandbox.home() / "bad.pdf", "%PDF-1.7 nothing");
  const auto archive = sandbox.home() / "out.zip";
  const Response started = page.call(
      "POST", "jobs/batch",
      {{"paths", {(sandbox.home() / "good.pdf").string(), (sandbox.home() / "bad.pdf").string()}},
       {"output", archive.string()},
       {"config", kCrop}});
  const json status = page.waitForJob(bodyJson(started)["jobId"]);
  EXPECT_EQ(status["state"], "failed");
  // rfind at position 0 checks that the error starts with the load-failure text.
  EXPECT_EQ(status["error"].get<std::string>().rfind("Failed to load PDF: ", 0), 0u) << status.dump();
  EXPECT_EQ(status["detail"]["status"], "error");
  EXPECT_EQ(status["detail"]["currentFileName"], "bad.pdf");
  // The archive still holds the entry written before the failure.
  EXPECT_EQ(zipListing(archive), "good.pdf\n");
}

TEST(BatchRoutes, RefusesRequestsBeforeAnythingRuns) {
  RouterSandbox sandbox;
  Page page(sandbox.router(), "page-1");
  const std::string input = (sandbox.home() / "in.pdf").string();
  writePdf(input, 1);
  const std::string output = (sandbox.home() / "out.zip").string();
  const std::string outside = (sandbox.outside() / "x.pdf").string();
  writePdf(outside, 1);
  // Each case pairs a body with its expected status. The 400 cases are an unknown tool, a missing
  // config, "type" given instead of config, empty paths, and output equal to an input. The 403
  // cases are an input outside the allowed folders and an output outside them.
  const std::pair<json, int> cases[] = {
      {{{"paths", {input}}, {"output", output}, {"config", {{"tool", "no-such-tool"}}}}, 400},
      {{{"paths", {input}}, {"output", output}}, 400},
      {{{"paths", {input}}, {"output", output}, {"type", "resize"}}, 400},
      {{{"paths", json::array()}, {"output", output}, {"config", kCrop}}, 400},
      {{{"paths", {input}}, {"output", input}, {"config", kCrop}}, 400},
      {{{"paths", {outside}}, {"output", output}, {"config", kCrop}}, 403},
      {{{"paths", {input}}, {"output", (sandbox.outside() / "out.zip").string()}, {"config", kCrop}}, 403},
  };
  for (const auto& [body, expected] : cases) {
    SCOPED_TRACE(body.dump());
    EXPECT_EQ(page.call("POST", "jobs/batch", body).status, expected);
  }
  // None of the refused requests created the archive.
  EXPECT_FALSE(std::filesystem::exists(output));
}

}  // namespace
}  // namespace vellora::bridge
