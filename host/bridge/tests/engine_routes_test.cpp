/*
 * Tests the engine routes of the bridge router, each in a fresh RouterSandbox with Page clients
 * bound to a session id. The routes open files by path or upload and load them as documents or
 * proxies, which can render, report pages and save, but only under the sandbox home. Background
 * jobs report progress through GET jobs/<id> and can be cancelled, and single requests can be
 * cancelled by the id sent with them. Every file, document, proxy, job and request belongs to the
 * session that made it, and ending that session releases them all. Jobs that write new files, such
 * as flatten and area effects, answer with a file id of the same session.
 */
#include "bridge/api/engine_routes.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "api_page.hpp"
#include "fixtures.hpp"
#include "hostile_fixtures.hpp"
#include "pdf_inspection.hpp"
#include "test_support.hpp"
#include "vellora/engine/core/pdf_service.hpp"

namespace vellora::bridge {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::bodyJson;
using testing::Page;
using testing::RouterSandbox;
using engine::testing::buildPdf;
using engine::testing::buildTextPdf;
using engine::testing::decodePng;

TEST(EngineRoutes, OpensRendersAndSavesAFileByPath) {
  RouterSandbox sandbox;
  Page page(sandbox.router(), "page-1");
  engine::testing::PageSpec rotated;
  rotated.width = 300;
  rotated.height = 400;
  // A second page of 300 x 400 turned 90 degrees, to tell the document's own view from the
  // rendered one.
  rotated.rotation = 90;
  const auto pdf = buildPdf({engine::testing::PageSpec{}, rotated});
  // Written under the sandbox home, the only place files/open accepts; a path outside it gets a
  // 403 below.
  testing::writeText(sandbox.home() / "input.pdf", std::string(pdf.begin(), pdf.end()));

  const Response opened = page.call("POST", "files/open", {{"path", (sandbox.home() / "input.pdf").string()}});
  ASSERT_EQ(opened.status, 200) << testing::bodyText(opened);
  const json record = bodyJson(opened);
  EXPECT_EQ(record["name"], "input.pdf");
  EXPECT_EQ(record["size"], pdf.size());
  EXPECT_EQ(record["type"], "application/pdf");
  // lastModified is the file's write time, moved from file_clock to the system clock and given in
  // milliseconds since the epoch.
  const auto modified = std::chrono::file_clock::to_sys(fs::last_write_time(sandbox.home() / "input.pdf"));
  EXPECT_EQ(record["lastModified"],
            std::chrono::duration_cast<std::chrono::milliseconds>(modified.time_since_epoch()).count());

  const json loaded = bodyJson(page.call("POST", "documents", {{"fileId", record["fileId"]}}));
  EXPECT_EQ(loaded["pageCount"], 2);
  const std::string documentId = loaded["documentId"];
  // The document's view gives each page's stored size plus its rotation, not the turned size.
  EXPECT_EQ(bodyJson(page.call("GET", "documents/" + documentId + "/pages")),
            (json{{{"width", 612}, {"height", 792}, {"rotation", 0}}, {{"width", 300}, {"height", 400}, {"rotation", 90}}}));
  EXPECT_EQ(bodyJson(page.call("POST", "documents/" + documentId + "/page-dimensions", {{"page", 2}}))["rotation"], 90);

  // At scale 1 one point is one pixel, so page 1 renders to 612 x 792.
  const Response render = page.call("POST", "documents/" + documentId + "/render", {{"page", 1}, {"scale", 1}});
  ASSERT_EQ(render.status, 200) << testing::bodyText(render);
  EXPECT_EQ(render.contentType, "image/png");
  EXPECT_EQ(render.headers.at("x-image-width"), "612");
  EXPECT_EQ(render.headers.at("x-image-height"), "792");
  EXPECT_EQ(decodePng(render.body).raster.width, 612);

  const Response thumbnail = page.call("POST", "documents/" + documentId + "/thumbnail", {{"page", 2}});
  EXPECT_EQ(thumbnail.headers.at("x-image-width"), "150");  // rotated page: 400 x 300 viewport
  // The turned page is 400 wide by 300 high. At a width of 150 the height is 300 x 150 / 400 =
  // 112.5, which comes out as 112.
  EXPECT_EQ(thumbnail.headers.at("x-image-height"), "112");

  const json proxy = bodyJson(page.call("POST", "documents/" + documentId + "/proxy"));
  EXPECT_EQ(proxy["pageCount"], 2);
  const std::string proxyPath = "proxies/" + proxy["proxyId"].get<std::string>();
  // The rasteriser's view: rotation applied, no rotation field.
  EXPECT_EQ(bodyJson(page.call("GET", proxyPath + "/pages")),
            (json{{{"width", 612}, {"height", 792}}, {{"width", 400}, {"height", 300}}}));
  // A width of 306 halves the 612-point page, so the height is 792 / 2 = 396.
  EXPECT_EQ(page.call("POST", proxyPath + "/render", {{"page", 1}, {"width", 306}}).headers.at("x-image-height"), "396");
  // Scale 0.5 reaches the same 306 pixels from the other side.
  EXPECT_EQ(page.call("POST", proxyPath + "/render", {{"page", 1}, {"scale", 0.5}}).headers.at("x-image-width"), "306");
  // A proxy render needs a width or a scale; with neither it is refused.
  EXPECT_EQ(page.call("POST", proxyPath + "/render", {{"page", 1}}).status, 400);
  EXPECT_EQ(page.call("DELETE", proxyPath).status, 200);
  // Deleting the proxy frees its id at once.
  EXPECT_EQ(page.call("POST", proxyPath + "/render", {{"page", 1}, {"scale", 1}}).status, 404);

  const Response serialised = page.call("GET", "documents/" + documentId + "/bytes");
  EXPECT_EQ(serialised.contentType, "application/pdf");
  // The document serialises to bytes that begin with the PDF header.
  EXPECT_EQ(std::string(serialised.body.begin(), serialised.body.begin() + 5), "%PDF-");

  const std::string fileId = record["fileId"];
  const fs::path target = sandbox.home() / "out" / "copy.pdf";
  fs::create_directories(target.parent_path());
  // Saving a file to a path under the home writes the stored bytes unchanged.
  ASSERT_EQ(page.call("POST", "files/" + fileId + "/save", {{"path", target.string()}}).status, 200);
  EXPECT_EQ(testing::readText(target), std::string(pdf.begin(), pdf.end()));
  // A target outside the home is refused with 403, and no file is created.
  EXPECT_EQ(page.call("POST", "files/" + fileId + "/save", {{"path", (sandbox.outside() / "x.pdf").string()}}).status, 403);
  EXPECT_FALSE(fs::exists(sandbox.outside() / "x.pdf"));
}

TEST(EngineRoutes, DroppedFilesAndFailures) {
  RouterSandbox sandbox;
  Page page(sandbox.router(), "page-1");
  const std::string text = "this is not a PDF";
  // The name arrives percent-encoded and the last-modified time as text; the record holds the
  // decoded name and the number.
  const Response uploaded = page.upload({text.begin(), text.end()}, "my%20notes.PDF", "1700000000123");
  const json record = bodyJson(uploaded);
  EXPECT_EQ(record["name"], "my notes.PDF");
  EXPECT_EQ(record["lastModified"], 1700000000123);
  // The type follows the .PDF extension, whatever the case of its letters, even though the
  // contents are text.
  EXPECT_EQ(record["type"], "application/pdf");
  EXPECT_EQ(testing::bodyText(page.call("GET", "files/" + record["fileId"].get<std::string>())), text);

  // Only loading looks at the contents, and it fails with 422 and a message behind the route's
  // prefix.
  const Response failed = page.call("POST", "documents", {{"fileId", record["fileId"]}});
  EXPECT_EQ(failed.status, 422);
  EXPECT_TRUE(bodyJson(failed)["error"].get<std::string>().starts_with("Failed to load PDF: ")) << testing::bodyText(failed);

  const auto [fileId, documentId] = page.openDocument(buildPdf(1));
  // Page 5 of a one-page document fails in the engine (422), while a negative scale is caught in
  // the request (400).
  const Response outside = page.call("POST", "documents/" + documentId + "/render", {{"page", 5}});
  EXPECT_EQ(outside.status, 422);
  EXPECT_TRUE(bodyJson(outside)["error"].get<std::string>().starts_with("Failed to render page 5")) << testing::bodyText(outside);
  EXPECT_EQ(page.call("POST", "documents/" + documentId + "/render", {{"page", 1}, {"scale", -1}}).status, 400);
  EXPECT_EQ(page.call("POST", "files/open", {{"path", (sandbox.outside() / "a.pdf").string()}}).status, 403);
  // An empty upload with no name is refused.
  EXPECT_EQ(page.upload({}, "", "0").status, 400);
  EXPECT_EQ(page.call("GET", "nothing/here").status, 404);

  // A request built directly, not through a Page, carries no session id, and the router refuses it
  // with 400.
  Request noSession = testing::post("/api/documents", {{"fileId", fileId}});
  EXPECT_EQ(sandbox.router().handle(noSession).status, 400);
}

// An opened document is never written over, under any name and through any route, as the
// command line never writes over an input.
TEST(EngineRoutes, NothingIsSavedOverAnOpenedDocument) {
  RouterSandbox sandbox;
  Page page(sandbox.router(), "page-1");
  const auto pdf = buildPdf(1);
  const fs::path input = sandbox.home() / "input.pdf";
  testing::writeText(input, std::string(pdf.begin(), pdf.end()));
  // Both links, and the path through "sub/.." below, all lead to the input, so each must be caught
  // even though it is spelt differently.
  fs::create_symlink(input, sandbox.home() / "alias.pdf");
  fs::create_hard_link(input, sandbox.home() / "hard.pdf");
  const json opened = bodyJson(page.call("POST", "files/open", {{"path", input.string()}}));
  // A different file, to try saving over the input.
  const std::string otherId = bodyJson(page.upload(buildPdf(3), "other.pdf", "0"))["fileId"];

  for (const fs::path& target : {input, sandbox.home() / "alias.pdf", sandbox.home() / "hard.pdf",
                                 sandbox.home() / "sub" / ".." / "input.pdf"}) {
    const Response refused = page.call("POST", "files/" + otherId + "/save", {{"path", target.string()}});
    EXPECT_EQ(refused.status, 422) << target;
    EXPECT_EQ(bodyJson(refused)["error"], "The output file must not be the input file " + target.string());
    // The file-writing IPC route takes its target from a header and refuses the same targets.
    Request write = testing::post("/ipc/fs/write_file", json::object());
    write.headers["x-vellora-path"] = target.string();
    EXPECT_EQ(sandbox.router().handle(write).status, 422) << target;
  }
  // After every attempt the input still holds its bytes.
  EXPECT_EQ(testing::readText(input), std::string(pdf.begin(), pdf.end()));
  // The rule concerns targets only: the opened file itself can still be saved under another name.
  EXPECT_EQ(page.call("POST", "files/" + opened["fileId"].get<std::string>() + "/save",
                      {{"path", (sandbox.home() / "copy.pdf").string()}}).status, 200);
}

// The name sent with a dropped file is only ever a name: the parts of its split archive stay in
// the folder they are unpacked into.
TEST(EngineRoutes, ADroppedFilesNameIsReducedToASafeBaseName) {
  RouterSandbox sandbox;
  Page page(sandbox.router(), "page-1");
  // Each name sent, with the name kept. Folder parts are dropped and backslashes are treated as
  // separators too. Each of <, > and the newline is replaced by "_", and ".." alone becomes
  // "document".
  const std::vector<std::pair<std::string, std::string>> names{
      {"..%2F..%2F..%2Foutside%2Fx.pdf", "x.pdf"},
      {"..%5C..%5Cwin.pdf", "win.pdf"},
      {"a%3Cb%3E%0A.pdf", "a_b_.pdf"},
      {"..", "document"},
  };
  for (const auto& [sent, kept] : names) {
    EXPECT_EQ(bodyJson(page.upload(buildPdf(1), sent, "0"))["name"], kept) << sent;
  }

  const std::string fileId = bodyJson(page.upload(buildPdf(2), "..%2F..%2F..%2Foutside%2Fx.pdf", "0"))["fileId"];
  // splitPoints {2} splits the two pages into two parts, named after the reduced base name x with
  // a part number.
  const json status = page.waitForJob(bodyJson(page.call("POST", "jobs/split", {{"fileId", fileId}, {"splitPoints", {2}}}))["jobId"]);
  ASSERT_EQ(status["state"], "done") << status.dump();
  const Response archive = page.call("GET", "files/" + status["result"]["fileId"].get<std::string>());
  std::vector<std::string> entries;
  for (const auto& [name, bytes] : engine::testing::readZip(archive.body)) entries.push_back(name);
  EXPECT_EQ(entries, (std::vector<std::string>{"x_1.pdf", "x_2.pdf"}));
}

// A split planned by the engine comes back as parts the page may send again; the names it sends
// become archive entries, so they are made safe again, and parts that do not cover the document
// in order are refused.
TEST(EngineRoutes, PlannedSplitPartsAreCheckedAndTheirNamesMadeSafe) {
  RouterSandbox sandbox;
  Page page(sandbox.router(), "page-1");
  const std::string fileId = bodyJson(page.upload(buildPdf(4), "Scan.pdf", "0"))["fileId"];
  const json plan = page.waitForJob(
      bodyJson(page.call("POST", "jobs/split-plan", {{"fileId", fileId}, {"mode", "size"}, {"maxBytes", 10'000'000}}))["jobId"]);
  ASSERT_EQ(plan["state"], "done") << plan.dump();
  EXPECT_EQ(plan["result"], json::parse(R"({"parts": [{"start": 1, "end": 4, "name": "Scan_1"}], "oversizedPages": []})"));

  // The names come back from the page: one tries to climb out of the folder, and one is only dots.
  const json parts = json::parse(R"([{"start": 1, "end": 2, "name": "../../outside/evil"}, {"start": 3, "end": 4, "name": "..."}])");
  const json status = page.waitForJob(bodyJson(page.call("POST", "jobs/split", {{"fileId", fileId}, {"parts", parts}}))["jobId"]);
  ASSERT_EQ(status["state"], "done") << status.dump();
  const Response archive = page.call("GET", "files/" + status["result"]["fileId"].get<std::string>());
  std::vector<std::string> entries;
  for (const auto& [name, bytes] : engine::testing::readZip(archive.body)) entries.push_back(name);
  // The slashes of the first name became "_". The dotted name fell back to the file's name with
  // its part number, 2, and each entry got .pdf.
  EXPECT_EQ(entries, (std::vector<std::string>{"Scan_2.pdf", "_.._outside_evil.pdf"}));

  // Refused at once: a first part not starting at 1, overlapping parts, a part without an end, and
  // no parts.
  for (const char* faulty : {R"([{"start": 2, "end": 4}])", R"([{"start": 1, "end": 2}, {"start": 2, "end": 4}])",
                             R"([{"start": 1}])", R"([])"}) {
    EXPECT_EQ(page.call("POST", "jobs/split", {{"fileId", fileId}, {"parts", json::parse(faulty)}}).status, 400) << faulty;
  }
  // Well-formed lists that do not fit the 4 pages pass the request check and fail only in the job:
  // one stops at page 2, the other runs to page 5.
  for (const char* unmatched : {R"([{"start": 1, "end": 2}])", R"([{"start": 1, "end": 5}])"}) {
    const json failed =
        page.waitForJob(bodyJson(page.call("POST", "jobs/split", {{"fileId", fileId}, {"parts", json::parse(unmatched)}}))["jobId"]);
    EXPECT_EQ(failed["state"], "failed") << unmatched;
    EXPECT_NE(failed.dump().find("The parts do not match the document's 4 pages"), std::string::npos) << failed.dump();
  }
  // Pages mode without its other fields is refused.
  EXPECT_EQ(page.call("POST", "jobs/split-plan", {{"fileId", fileId}, {"mode", "pages"}}).status, 400);
}

// A protected file answers that it needs its password (missing, then wrong) until the right one
// opens it; from then on the file holds the plain document, which every later reader takes.
TEST(EngineRoutes, AProtectedFileOpensWithItsPassword) {
  RouterSandbox sandbox;
  Page page(sandbox.router(), "page-1");
  // A file needing "open sesame" to open, uploaded like any other.
  const std::string fileId =
      bodyJson(page.upload(engine::testing::buildEncryptedPdf("open sesame", "owner"), "locked.pdf", "0"))["fileId"];
  struct Attempt {
    json body;
    const char* error;
    bool wrong;
  };
  // First with no password, then a wrong one. Loading answers 422 with passwordRequired each time,
  // and wrongPassword tells the two cases apart.
  for (const auto& attempt : {Attempt{{{"fileId", fileId}}, "Failed to load PDF: the file is protected by a password", false},
                              Attempt{{{"fileId", fileId}, {"password", "guess"}}, "Failed to load PDF: the password is wrong", true}}) {
    const Response refused = page.call("POST", "documents", attempt.body);
    EXPECT_EQ(refused.status, 422);
    EXPECT_EQ(bodyJson(refused), (json{{"error", attempt.error}, {"passwordRequired", true}, {"wrongPassword", attempt.wrong}}));
  }
  // A proxy cannot be opened from the locked file either.
  EXPECT_EQ(page.call("POST", "proxies", {{"fileId", fileId}}).status, 422);

  // Once the right password is given, the stored file holds the plain document, so the proxy, a
  // second load without password and the raw bytes all see it unlocked.
  const Response opened = page.call("POST", "documents", {{"fileId", fileId}, {"password", "open sesame"}});
  ASSERT_EQ(opened.status, 200) << testing::bodyText(opened);
  EXPECT_EQ(bodyJson(opened)["pageCount"], 1);
  EXPECT_EQ(page.call("POST", "proxies", {{"fileId", fileId}}).status, 200);
  EXPECT_EQ(page.call("POST", "documents", {{"fileId", fileId}}).status, 200);
  const Response bytes = page.call("GET", "files/" + fileId);
  // No /Encrypt dictionary is left in the stored bytes.
  EXPECT_EQ(testing::bodyText(bytes).find("/Encrypt"), std::string::npos);
  EXPECT_NE(engine::testing::extractText(bytes.body).find("Vellora test page"), std::string::npos);

  // This file loads with no password in the request.
  const std::string restricted =
      bodyJson(page.upload(engine::testing::buildEncryptedPdf("", "owner"), "restricted.pdf", "0"))["fileId"];
  EXPECT_EQ(page.call("POST", "documents", {{"fileId", restricted}}).status, 200);
}

// Documents nested deeply enough to overflow QPDF's recursion once took the whole program down;
// now they fail as any unreadable file does, and the router goes on serving.
TEST(EngineRoutes, DeeplyNestedDocumentsFailToLoadAndTheRouterGoesOn) {
  RouterSandbox sandbox;
  Page page(sandbox.router(), "page-1");
  // Only the hostile cases whose names contain "deep".
  for (const auto& hostile : engine::testing::hostileCases()) {
    if (hostile.name.find("deep") == std::string::npos) continue;
    const std::string fileId = bodyJson(page.upload(hostile.build(), "hostile.pdf", "0"))["fileId"];
    const Response failed = page.call("POST", "documents", {{"fileId", fileId}});
    EXPECT_EQ(failed.status, 422) << hostile.name;
    EXPECT_EQ(bodyJson(failed)["error"], "Failed to load PDF: the file nests its parts too deeply") << hostile.name;
    // The split job reads the same file and fails with the same reason at the end of its error.
    const Response split = page.call("POST", "jobs/split", {{"fileId", fileId}, {"splitPoints", {2}}});
    const json status = page.waitForJob(bodyJson(split)["jobId"]);
    EXPECT_EQ(status["state"], "failed") << hostile.name;
    EXPECT_TRUE(status["error"].get<std::string>().ends_with("the file nests its parts too deeply")) << status.dump();
  }
  // A normal file still loads afterwards, so the router survived the failures.
  EXPECT_EQ(page.call("POST", "documents", {{"fileId", bodyJson(page.upload(buildPdf(1), "a.pdf", "0"))["fileId"]}}).status,
            200);
}

TEST(EngineRoutes, OpensProxiesFromFilesAndRawBytes) {
  RouterSandbox sandbox;
  Page page(sandbox.router(), "page-1");
  const auto pdf = buildPdf(3);
  const std::string fileId = bodyJson(page.upload(pdf, "doc.pdf", "0"))["fileId"];

  // Opening a proxy from a file leaves the stored bytes as they were.
  const Response fromFile = page.call("POST", "proxies", {{"fileId", fileId}});
  ASSERT_EQ(fromFile.status, 200) << testing::bodyText(fromFile);
  EXPECT_EQ(bodyJson(fromFile)["pageCount"], 3);
  EXPECT_EQ(testing::bodyText(page.call("GET", "files/" + fileId)), std::string(pdf.begin(), pdf.end()));

  // Raw bytes sent with an octet-stream content type open a proxy without a file id. The session
  // header is set by hand, since this request bypasses Page.
  Request raw;
  raw.method = "POST";
  raw.path = "/api/proxies";
  raw.headers = {{"x-vellora-session", "page-1"}, {"content-type", "application/octet-stream"}};
  raw.body = pdf;
  const Response fromBytes = sandbox.router().handle(raw);
  ASSERT_EQ(fromBytes.status, 200) << testing::bodyText(fromBytes);
  const std::string proxyId = bodyJson(fromBytes)["proxyId"];
  // The proxy renders page 3 of the three.
  EXPECT_EQ(page.call("POST", "proxies/" + proxyId + "/render", {{"page", 3}, {"width", 100}}).status, 200);

  // Only the four header bytes: the damaged file gives 422 with a non-empty message.
  raw.body = {'%', 'P', 'D', 'F'};
  const Response damaged = sandbox.router().handle(raw);
  EXPECT_EQ(damaged.status, 422);
  EXPECT_FALSE(bodyJson(damaged)["error"].get<std::string>().empty());
  EXPECT_EQ(page.call("POST", "proxies", {{"fileId", "file-999"}}).status, 404);
}

TEST(EngineRoutes, HandlesBelongToTheirSession) {
  RouterSandbox sandbox;
  Page first(sandbox.router(), "first");
  Page second(sandbox.router(), "second");
  const auto [fileId, documentId] = first.openDocument(buildPdf(2));

  // Another session's handles answer 404, just like ids that do not exist.
  EXPECT_EQ(second.call("GET", "documents/" + documentId + "/pages").status, 404);
  EXPECT_EQ(second.call("GET", "files/" + fileId).status, 404);
  EXPECT_EQ(second.call("DELETE", "documents/" + documentId).status, 404);
  EXPECT_EQ(first.call("GET", "documents/" + documentId + "/pages").status, 200);

  // Session end takes its session from the query and has an empty body.
  Request end = testing::post("/api/session/end", nullptr);
  end.body.clear();
  end.query["session"] = "first";
  EXPECT_EQ(sandbox.router().handle(end).status, 200);
  // Ending the session frees its documents and files.
  EXPECT_EQ(first.call("GET", "documents/" + documentId + "/pages").status, 404);
  EXPECT_EQ(first.call("GET", "files/" + fileId).status, 404);

  // Deleting frees one handle only.
  const auto [otherFile, otherDocument] = second.openDocument(buildPdf(1));
  // Deleting a document leaves the file it came from. Deleting the file twice finds nothing the
  // second time.
  EXPECT_EQ(second.call("DELETE", "documents/" + otherDocument).status, 200);
  EXPECT_EQ(second.call("GET", "documents/" + otherDocument + "/pages").status, 404);
  EXPECT_EQ(second.call("GET", "files/" + otherFile).status, 200);
  EXPECT_EQ(second.call("DELETE", "files/" + otherFile).status, 200);
  EXPECT_EQ(second.call("DELETE", "files/" + otherFile).status, 404);
}

TEST(Jobs, ThumbnailsOfEveryPageWithProgress) {
  RouterSandbox sandbox;
  Page page(sandbox.router(), "page-1");
  const auto [fileId, documentId] = page.openDocument(buildTextPdf(6));

  // A thumbnail job for every page at width 120.
  const Response started = page.call("POST", "jobs/thumbnails", {{"documentId", documentId}, {"width", 120}});
  ASSERT_EQ(started.status, 200) << testing::bodyText(started);
  const std::string jobId = bodyJson(started)["jobId"];

  std::vector<int> seen;
  json status;
  // Polls with wait 5000 and records each progress value until the job stops running.
  do {
    status = bodyJson(page.call("GET", "jobs/" + jobId, nullptr, {{"wait", "5000"}}));
    seen.push_back(status["progress"]);
  } while (status["state"] == "running");
  EXPECT_EQ(status["state"], "done") << status.dump();
  // Progress never falls between polls and ends at 100.
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_EQ(seen.back(), 100);

  const json images = status["result"]["images"];
  ASSERT_EQ(images.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    // Images come in page order, numbered from 1, each fetched by its own id.
    EXPECT_EQ(images[i]["page"], i + 1);
    const Response image = page.call("GET", "images/" + images[i]["imageId"].get<std::string>());
    ASSERT_EQ(image.status, 200);
    EXPECT_EQ(image.headers.at("x-image-width"), "120");
    EXPECT_EQ(decodePng(image.body).raster.width, 120);
  }
  // A finished job cannot be cancelled, so the answer is 409.
  EXPECT_EQ(page.call("POST", "jobs/" + jobId + "/cancel").status, 409);  // already done
  // Jobs belong to their session too.
  EXPECT_EQ(Page(sandbox.router(), "other").call("GET", "jobs/" + jobId).status, 404);
}

TEST(Jobs, CancelStopsAJobMidway) {
  RouterSandbox sandbox;
  Page page(sandbox.router(), "page-1");
  // 150 text pages drawn at width 900, too much work to finish before the cancel below.
  const auto [fileId, documentId] = page.openDocument(buildTextPdf(150));
  const json proxy = bodyJson(page.call("POST", "documents/" + documentId + "/proxy"));
  const std::string jobId =
      bodyJson(page.call("POST", "jobs/thumbnails", {{"proxyId", proxy["proxyId"]}, {"width", 900}}))["jobId"];

  // Cancelled as soon as it is started, not after some progress: however many cores draw its
  // 150 pages, it cannot have finished by then.
  EXPECT_EQ(page.call("POST", "jobs/" + jobId + "/cancel").status, 200);
  const json status = page.waitForJob(jobId);
  // A cancelled job has state "cancelled", an error naming it, progress below 100 and no result.
  EXPECT_EQ(status["state"], "cancelled");
  EXPECT_NE(status["error"].get<std::string>().find("cancelled"), std::string::npos);
  EXPECT_LT(status["progress"], 100);
  EXPECT_FALSE(status.contains("result"));
}

TEST(Jobs, EndingTheSessionCancelsItsJobs) {
  RouterSandbox sandbox;
  Page page(sandbox.router(), "page-1");
  const auto [fileId, documentId] = page.openDocument(buildTextPdf(150));
  const std::string jobId =
      bodyJson(page.call("POST", "jobs/thumbnails", {{"documentId", documentId}, {"width", 900}}))["jobId"];
  Request end = testing::get("/api/session/end");
  end.method = "POST";
  end.query["session"] = "page-1";
  // The session ends right after the job starts.
  EXPECT_EQ(sandbox.router().handle(end).status, 200);
  // The job goes with the session.
  EXPECT_EQ(page.call("GET", "jobs/" + jobId).status, 404);
  // The router shuts down without waiting for the 150 pages (the test would time out otherwise).
}

// A render slow enough (dense text at 8 x 72 dpi) to be cancelled while it runs.
class SlowRender {
 public:
  // The thread starts at construction and renders page 1 at scale 8 under the given request id.
  // answer_ is declared before thread_, so it exists before the thread writes it. The captured
  // page must outlive this object.
  SlowRender(Page& page, const std::string& proxyId, std::string requestId)
      : thread_([&page, proxyId, requestId = std::move(requestId), this] {
          answer_ = page.call("POST", "proxies/" + proxyId + "/render", {{"page", 1}, {"scale", 8}}, {}, requestId);
        }) {}

  // Must be called exactly once before the object goes away: a second join throws, and a
  // std::thread still joinable when destroyed ends the program.
  Response answer() {
    thread_.join();
    return answer_;
  }

 private:
  Response answer_;
  std::thread thread_;
};

// A cancelled request answers 422 with "cancelled" in its error.
bool answeredCancelled(const Response& response) {
  return response.status == 422 &&
         bodyJson(response)["error"].get<std::string>().find("cancelled") != std::string::npos;
}

TEST(RequestCancellation, CancelsTheRequestCarryingTheId) {
  RouterSandbox sandbox;
  Page page(sandbox.router(), "page-1");
  const auto [fileId, documentId] = page.openDocument(buildTextPdf(2));
  const std::string proxyId = bodyJson(page.call("POST", "documents/" + documentId + "/proxy"))["proxyId"];

  // One render drawing, one queued behind it on the proxy's worker; both cancelled.
  SlowRender drawing(page, proxyId, "render-1");
  // On the same proxy, so it waits behind the first render.
  SlowRender queued(page, proxyId, "render-2");
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // let both reach the engine
  // A cancel answers the body "null". The queued request is cancelled first, then the one drawing.
  EXPECT_EQ(testing::bodyText(page.call("POST", "requests/render-2/cancel")), "null");
  EXPECT_EQ(testing::bodyText(page.call("POST", "requests/render-1/cancel")), "null");
  EXPECT_PRED1(answeredCancelled, queued.answer());
  EXPECT_PRED1(answeredCancelled, drawing.answer());

  // A cancel that arrives before its request: the request starts cancelled.
  EXPECT_EQ(page.call("POST", "requests/render-3/cancel").status, 200);
  // render-3 was cancelled before it was sent, so it answers cancelled straight away.
  EXPECT_PRED1(answeredCancelled,
               page.call("POST", "documents/" + documentId + "/render", {{"page", 1}}, {}, "render-3"));

  // Other ids, requests without an id and other sessions are untouched.
  EXPECT_EQ(page.call("POST", "documents/" + documentId + "/thumbnail", {{"page", 2}}, {}, "render-4").status, 200);
  EXPECT_EQ(page.call("POST", "requests/render-4/cancel").status, 200);  // finished: nothing to do
  // A request without an id cannot be reached by any cancel.
  EXPECT_EQ(page.call("POST", "proxies/" + proxyId + "/render", {{"page", 2}, {"width", 100}}).status, 200);
  // Cancelling render-5 in another session does not touch page-1's render-5 below.
  EXPECT_EQ(Page(sandbox.router(), "page-2").call("POST", "requests/render-5/cancel").status, 200);
  EXPECT_EQ(page.call("POST", "proxies/" + proxyId + "/render", {{"page", 2}, {"width", 100}}, {}, "render-5").status,
            200);

  // Cancelling takes POST only.
  EXPECT_EQ(page.call("GET", "requests/render-5/cancel").status, 404);
  // A request id of 129 characters is refused.
  EXPECT_EQ(page.call("POST", "proxies/" + proxyId + "/render", {{"page", 1}, {"width", 10}}, {},
                      std::string(129, 'x')).status,
            400);
}

TEST(RequestCancellation, EndingTheSessionCancelsItsRequests) {
  RouterSandbox sandbox;
  Page page(sandbox.router(), "page-1");
  const auto [fileId, documentId] = page.openDocument(buildTextPdf(1));
  const std::string proxyId = bodyJson(page.call("POST", "documents/" + documentId + "/proxy"))["proxyId"];
  // The render is given time to reach the engine; ending the session must then cancel it.
  SlowRender drawing(page, proxyId, "render-1");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // let it reach the engine
  Request end = testing::post("/api/session/end", nullptr);
  end.body.clear();
  end.query["session"] = "page-1";
  EXPECT_EQ(sandbox.router().handle(end).status, 200);
  EXPECT_PRED1(answeredCancelled, drawing.answer());
}

}  // namespace
}  // namespace vellora::bridge

namespace vellora::bridge {
namespace {

TEST(DocumentJobs, FlattenAnswersANewFileOfTheSession) {
  RouterSandbox sandbox;
  Page page(sandbox.router(), "page-1");
  const auto [fileId, documentId] = page.openDocument(buildPdf(2));

  // Flatten by file id at scale 1.
  const Response started = page.call("POST", "jobs/flatten", {{"fileId", fileId}, {"scale", 1}});
  ASSERT_EQ(started.status, 200) << testing::bodyText(started);
  const json status = page.waitForJob(bodyJson(started)["jobId"]);
  ASSERT_EQ(status["state"], "done") << status.dump();
  const json result = status["result"];
  EXPECT_EQ(result["name"], "doc.pdf");
  // The answer is a new file id, not the source's.
  EXPECT_NE(result["fileId"], fileId);

  const Response bytes = page.call("GET", "files/" + result["fileId"].get<std::string>());
  ASSERT_EQ(bytes.status, 200);
  // The reported size matches the fetched bytes.
  EXPECT_EQ(result["size"], bytes.body.size());
  // Loaded directly with the engine: still two pages, 612 points wide.
  const auto flattened = engine::loadPDF(bytes.body);
  EXPECT_EQ(engine::getPageCount(*flattened), 2);
  EXPECT_EQ(engine::getPageDimensions(*flattened, 1).width, 612);
  // The result belongs to this page load only.
  EXPECT_EQ(Page(sandbox.router(), "other").call("GET", "files/" + result["fileId"].get<std::string>()).status, 404);
}

TEST(DocumentJobs, FlattenRefusesBadRequestsAndCanBeCancelled) {
  RouterSandbox sandbox;
  Page page(sandbox.router(), "page-1");
  const auto [fileId, documentId] = page.openDocument(buildTextPdf(40));
  // Unknown file 404, negative scale 400, no source 400.
  EXPECT_EQ(page.call("POST", "jobs/flatten", {{"fileId", "file-999999"}}).status, 404);
  EXPECT_EQ(page.call("POST", "jobs/flatten", {{"fileId", fileId}, {"scale", -2}}).status, 400);
  EXPECT_EQ(page.call("POST", "jobs/flatten", json::object()).status, 400);

  // Cancelled once the flattening has started, so that its own message is the answer.
  const std::string jobId = bodyJson(page.call("POST", "jobs/flatten", {{"fileId", fileId}, {"scale", 4}}))["jobId"];
  json status;
  // Polls until progress moves past 0 or the job stops running; 40 pages at scale 4 keep it
  // running long enough.
  do {
    status = bodyJson(page.call("GET", "jobs/" + jobId, nullptr, {{"wait", "5000"}}));
  } while (status["state"] == "running" && status["progress"] == 0);
  // If the job already ended, the cancel cannot be checked.
  ASSERT_EQ(status["state"], "running") << "the job ended before it could be cancelled";
  EXPECT_EQ(page.call("POST", "jobs/" + jobId + "/cancel").status, 200);
  status = page.waitForJob(jobId);
  EXPECT_EQ(status["state"], "cancelled");
  // Flatten's own cancel message, not a generic one.
  EXPECT_EQ(status["error"], "Flatten operation was cancelled");
  EXPECT_FALSE(status.contains("result"));
}

}  // namespace
}  // namespace vellora::bridge

namespace vellora::bridge {
namespace {

// One cutout area on page index 0, 200 x 100 points from (100, 500), which the next test fills
// with black.
const json kCutout = {{"page", 0}, {"x", 100}, {"y", 500}, {"width", 200}, {"height", 100}, {"method", "cutout"}};

TEST(DocumentJobs, AreaEffectsBurnTheAreasIntoANewFile) {
  RouterSandbox sandbox;
  Page page(sandbox.router(), "page-1");
  // Both pages get a black rectangle exactly under the cutout.
  const auto [fileId, documentId] =
      page.openDocument(buildPdf(2, {.content = engine::testing::blackRectangle(100, 500, 200, 100)}));
  const Response started =
      page.call("POST", "jobs/area-effects",
                {{"fileId", fileId}, {"areas", json::array({kCutout})}, {"applyToAllPages", true}, {"scale", 1}});
  ASSERT_EQ(started.status, 200) << testing::bodyText(started);
  const json status = page.waitForJob(bodyJson(started)["jobId"]);
  ASSERT_EQ(status["state"], "done") << status.dump();
  const Response bytes = page.call("GET", "files/" + status["result"]["fileId"].get<std::string>());
  auto proxy = engine::PdfProxy::open(bytes.body);
  for (int n = 1; n <= 2; ++n) {
    // Point (200, 242) is the area's centre. x is 100 + 200 / 2 = 200, and y 500 + 100 / 2 = 550
    // from the bottom becomes row 792 - 550 = 242 from the top. White there means the black was
    // cut out.
    const auto raster = proxy->render(n, engine::fixedScale(1));
    EXPECT_TRUE(engine::testing::isWhite(raster, 200, 792 - 550)) << "page " << n;
  }

  const json badArea = {{"page", 0}, {"x", "left"}, {"y", 0}, {"width", 1}, {"height", 1}, {"method", "blur"}};
  const Response refused = page.call("POST", "jobs/area-effects", {{"fileId", fileId}, {"areas", json::array({badArea})}});
  EXPECT_EQ(refused.status, 400);
  // Areas are numbered from 1 in the message.
  EXPECT_EQ(bodyJson(refused)["error"], "Invalid area 1: field \"x\" must be a number");
  // A body without areas is refused.
  EXPECT_EQ(page.call("POST", "jobs/area-effects", {{"fileId", fileId}}).status, 400);
}

TEST(DocumentJobs, AreaEffectsWithRedactTakeOutTheTextAndListFlattenedPages) {
  RouterSandbox sandbox;
  Page page(sandbox.router(), "page-1");
  const auto [fileId, documentId] = page.openDocument(buildPdf(2));
  // Over "Vellora" of "Vellora test page" (24 points, from 72, 700) on both pages.
  const json area = {{"page", 0}, {"x", 60}, {"y", 690}, {"width", 90}, {"height", 30}, {"method", "blur"}, {"radius", 5}};
  // A structured binding is captured by copy: clang 14 (the sanitised build) cannot capture one.
  const auto runJob = [&, fileId = fileId](bool redact) {
    const Response started = page.call("POST", "jobs/area-effects",
                                       {{"fileId", fileId}, {"areas", json::array({area})}, {"applyToAllPages", true},
                                        {"scale", 1}, {"redact", redact}});
    EXPECT_EQ(started.status, 200) << testing::bodyText(started);
    return page.waitForJob(bodyJson(started)["jobId"]);
  };
  // With redact the text under the area is taken out, leaving "test page" on both pages, and
  // flattenedPages lists no page.
  const json redacted = runJob(true);
  ASSERT_EQ(redacted["state"], "done") << redacted.dump();
  EXPECT_EQ(redacted["result"]["flattenedPages"], json::array());
  const Response bytes = page.call("GET", "files/" + redacted["result"]["fileId"].get<std::string>());
  EXPECT_EQ(engine::testing::pageTexts(bytes.body), (std::vector<std::string>{"test page", "test page"}));

  // Without redact the blur only covers the word: the text remains, and no flattenedPages field is
  // sent.
  const json covered = runJob(false);
  ASSERT_EQ(covered["state"], "done") << covered.dump();
  EXPECT_FALSE(covered["result"].contains("flattenedPages"));
  const Response coveredBytes = page.call("GET", "files/" + covered["result"]["fileId"].get<std::string>());
  EXPECT_EQ(engine::testing::pageTexts(coveredBytes.body)[0], "Vellora test page");
}

TEST(EffectsPreview, AnswersTheTransparentOverlayOfThePage) {
  RouterSandbox sandbox;
  Page page(sandbox.router(), "page-1");
  const auto [fileId, documentId] = page.openDocument(buildPdf(1));
  const std::string proxyId = bodyJson(page.call("POST", "documents/" + documentId + "/proxy"))["proxyId"];
  // Overlay for one page at the default scale.
  const Response overlay =
      page.call("POST", "proxies/" + proxyId + "/effects-preview", {{"page", 1}, {"areas", json::array({kCutout})}});
  ASSERT_EQ(overlay.status, 200) << testing::bodyText(overlay);
  EXPECT_EQ(overlay.headers.at("x-image-width"), "1224");  // scale 2 unless asked
  const auto image = decodePng(overlay.body).raster;
  // Pixel (5, 5), at four bytes per pixel, has alpha 0: the overlay is transparent away from the
  // areas.
  EXPECT_EQ(image.row(5)[5 * 4 + 3], 0);
  // At scale 2 the cutout's centre lies at (400, 484), and it is white.
  EXPECT_TRUE(engine::testing::isWhite(image, 400, (792 - 550) * 2));
  // A body without a page is refused.
  EXPECT_EQ(page.call("POST", "proxies/" + proxyId + "/effects-preview", {{"areas", json::array()}}).status, 400);

  // Cancelled through its request id.
  EXPECT_EQ(page.call("POST", "requests/preview-1/cancel").status, 200);
  // preview-1 was cancelled before the request, so it answers cancelled.
  const Response cancelled = page.call("POST", "proxies/" + proxyId + "/effects-preview",
                                       {{"page", 1}, {"areas", json::array({kCutout})}}, {}, "preview-1");
  EXPECT_PRED1(answeredCancelled, cancelled);
}

}  // namespace
}  // namespace vellora::bridge
