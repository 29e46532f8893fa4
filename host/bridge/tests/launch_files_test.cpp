/*
 * Tests how files handed to the program at launch become paths the page can open. launchFilePaths
 * turns command-line arguments into absolute paths against a given working folder.
 * router().openFiles queues paths, posts an "open-files" event and lets the page read files in
 * each file's folder. launch/take hands the queue to the page once.
 */
#include "bridge/services/launch_files.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_support.hpp"

namespace vellora::bridge {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::bodyJson;
using testing::bodyText;
using testing::RouterSandbox;
using testing::writeText;

TEST(LaunchFiles, CommandLineArgumentsBecomeAbsolutePaths) {
  const fs::path cwd = "/home/ada/letters";
  const std::vector<std::string> args = {
      "report.pdf", "--new-window", "-x", "../scans/page 1.pdf", "/srv/shared/plan.pdf",
      "file:///home/ada/My%20Files/f%C3%BCr.pdf", "file://localhost/tmp/a.pdf", "file://server/share/b.pdf",
      "--", "-dash.pdf", ""};
  const std::vector<fs::path> expected = {
      "/home/ada/letters/report.pdf", "/home/ada/letters/../scans/page 1.pdf", "/srv/shared/plan.pdf",
      "/home/ada/My Files/für.pdf",    "/tmp/a.pdf",               "/home/ada/letters/-dash.pdf"};
  EXPECT_EQ(launchFilePaths(args, cwd), expected);
  EXPECT_TRUE(launchFilePaths({}, cwd).empty());
}

TEST(LaunchFiles, OpenedFilesJoinTheScopeAndAreTakenOnce) {
  RouterSandbox sandbox;
  const fs::path document = sandbox.outside() / "launched.pdf";
  const fs::path neighbour = sandbox.outside() / "neighbour.pdf";
  writeText(document, "%PDF-launched");
  writeText(neighbour, "%PDF-neighbour");
  // Before any launch the neighbour is outside the scope, so its later readability comes from
  // openFiles alone.
  EXPECT_EQ(sandbox.call("fs/read_file", {{"path", neighbour.string()}}).status, 403);
  EXPECT_EQ(bodyJson(sandbox.call("launch/take")), json::array());

  // Reached through ".." and a link: the page gets the file's own path.
  fs::create_directory_symlink(sandbox.outside(), sandbox.home() / "shortcut");
  // temp/../home/shortcut leads through the link to outside(). Because the queued path expected
  // below is document itself, the router resolves the path before queueing it.
  sandbox.router().openFiles({sandbox.temp() / ".." / "home" / "shortcut" / "launched.pdf"});

  const auto events = bodyJson(sandbox.call("event/next", {{"after", 0}}))["events"];
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["name"], "open-files");
  EXPECT_EQ(bodyJson(sandbox.call("launch/take")), json::array({document.string()}));
  // A second take returns an empty array, since the first take emptied the queue.
  EXPECT_EQ(bodyJson(sandbox.call("launch/take")), json::array());
  // The file's folder is readable for the rest of the run, and nothing beside it.
  EXPECT_EQ(bodyText(sandbox.call("fs/read_file", {{"path", neighbour.string()}})), "%PDF-neighbour");
  // Climbing with ".." from the granted folder leaves it, and the read stays refused.
  EXPECT_EQ(sandbox.call("fs/read_file", {{"path", (sandbox.outside() / ".." / "elsewhere.txt").string()}}).status,
            403);

  // A file that does not exist still reaches the page, which says it cannot be read.
  const fs::path missing = sandbox.outside() / "gone" / "missing.pdf";
  // The path is queued as given even though neither the file nor its folder exists.
  sandbox.router().openFiles({missing});
  EXPECT_EQ(bodyJson(sandbox.call("launch/take")), json::array({missing.string()}));
}

}  // namespace
}  // namespace vellora::bridge
