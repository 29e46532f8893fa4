/*
 * Tests the file-system scope behind the router's fs/ and dialog/ calls. Paths under the sandbox's
 * home and temp folders are allowed, and so are paths picked in a dialog; anything else is
 * answered 403 with an error message. Symbolic links and ".." are resolved before the check,
 * including links swapped in while requests run. Failures inside the scope, such as a missing
 * file, an existing folder, or a non-regular or oversize file, answer 422 instead. Writes go
 * through writeRequest, and FileSystemScope is also driven directly from several threads.
 */
#include "bridge/services/file_system_scope.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "bridge/services/file_io.hpp"

#include "test_support.hpp"

namespace vellora::bridge {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::bodyJson;
using testing::bodyText;
using testing::readText;
using testing::RouterSandbox;
using testing::writeText;

// Builds a raw fs/write_file request: the path travels in the x-vellora-path header and the file
// contents replace the JSON body as raw bytes.
Request writeRequest(const fs::path& path, const std::string& contents) {
  Request request = testing::post("/ipc/fs/write_file", json::object());
  // Spaces and non-ASCII characters travel percent-encoded.
  std::string encoded;
  // Works byte by byte, so each byte of a multi-byte UTF-8 character such as é is encoded on its
  // own.
  for (unsigned char c : path.string()) {
    static const char* hex = "0123456789ABCDEF";
    if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
      encoded.push_back(static_cast<char>(c));
    } else {
      // High half of the byte, then low half: a space, byte 0x20, becomes "%20".
      encoded += {'%', hex[c >> 4], hex[c & 15]};
    }
  }
  request.headers["x-vellora-path"] = encoded;
  request.body.assign(contents.begin(), contents.end());
  return request;
}

TEST(FileSystemScope, ReadsInsideAndRefusesOutside) {
  RouterSandbox sandbox;
  writeText(sandbox.home() / "notes.txt", "at home");
  writeText(sandbox.temp() / "scratch.txt", "in temp");
  writeText(sandbox.outside() / "secret.txt", "outside");

  EXPECT_EQ(bodyText(sandbox.call("fs/read_file", {{"path", (sandbox.home() / "notes.txt").string()}})), "at home");
  EXPECT_EQ(bodyJson(sandbox.call("fs/read_text_file", {{"path", (sandbox.temp() / "scratch.txt").string()}})), "in temp");

  // Each path ends outside the scope: directly, through ".." from home, through ".." past a folder
  // that doesn't exist, or as a relative path.
  const std::string escapes[] = {
      (sandbox.outside() / "secret.txt").string(),
      (sandbox.home() / ".." / "outside" / "secret.txt").string(),
      (sandbox.home() / "missing" / ".." / ".." / "outside" / "secret.txt").string(),
      "outside/secret.txt",  // relative paths are refused
  };
  for (const auto& path : escapes) {
    const Response refused = sandbox.call("fs/read_file", {{"path", path}});
    EXPECT_EQ(refused.status, 403) << path;
    EXPECT_TRUE(bodyJson(refused)["error"].is_string());
  }
  // fs/exists is gated too, so it cannot probe for files outside.
  EXPECT_EQ(sandbox.call("fs/exists", {{"path", (sandbox.outside() / "secret.txt").string()}}).status, 403);
}

TEST(FileSystemScope, SymbolicLinksAreFollowedBeforeTheCheck) {
  RouterSandbox sandbox;
  writeText(sandbox.outside() / "secret.txt", "outside");
  // door links a folder and secret-link.txt links a file; both sit inside home but point outside.
  fs::create_directory_symlink(sandbox.outside(), sandbox.home() / "door");
  fs::create_symlink(sandbox.outside() / "secret.txt", sandbox.home() / "secret-link.txt");
  // A dangling link would make a write create its target outside.
  fs::create_symlink(sandbox.outside() / "planted.txt", sandbox.home() / "dangling.txt");

  EXPECT_EQ(sandbox.call("fs/read_file", {{"path", (sandbox.home() / "door" / "secret.txt").string()}}).status, 403);
  EXPECT_EQ(sandbox.call("fs/read_file", {{"path", (sandbox.home() / "secret-link.txt").string()}}).status, 403);
  EXPECT_EQ(sandbox.router().handle(writeRequest(sandbox.home() / "door" / "new.txt", "x")).status, 403);
  // The write is refused even though the link's target doesn't exist yet, and the checks below
  // confirm nothing was created outside.
  EXPECT_EQ(sandbox.router().handle(writeRequest(sandbox.home() / "dangling.txt", "x")).status, 403);
  EXPECT_FALSE(fs::exists(sandbox.outside() / "new.txt"));
  EXPECT_FALSE(fs::exists(sandbox.outside() / "planted.txt"));

  // A link that stays inside is fine.
  writeText(sandbox.home() / "real.txt", "real");
  fs::create_symlink(sandbox.home() / "real.txt", sandbox.home() / "alias.txt");
  EXPECT_EQ(bodyText(sandbox.call("fs/read_file", {{"path", (sandbox.home() / "alias.txt").string()}})), "real");
}

TEST(FileSystemScope, PathsPickedInADialogAreAllowedForTheRun) {
  RouterSandbox sandbox;
  const fs::path picked = sandbox.outside() / "picked file.pdf";
  const fs::path neighbour = sandbox.outside() / "neighbour.pdf";
  writeText(picked, "%PDF-picked");
  writeText(neighbour, "%PDF-other");

  // Before the dialog, the file is out of scope.
  EXPECT_EQ(sandbox.call("fs/read_file", {{"path", picked.string()}}).status, 403);
  sandbox.platform().queueAnswers({{"open", {picked.string()}}});
  const Response chosen = sandbox.call(
      "dialog/open", {{"title", "Open"}, {"filters", {{{"name", "PDF Files"}, {"extensions", {"pdf"}}}}},
                      {"multiple", false}, {"directory", false}});
  EXPECT_EQ(bodyJson(chosen), picked.string());
  EXPECT_EQ(bodyText(sandbox.call("fs/read_file", {{"path", picked.string()}})), "%PDF-picked");
  // The grant covers only the picked file, not the rest of its folder.
  EXPECT_EQ(sandbox.call("fs/read_file", {{"path", neighbour.string()}}).status, 403);

  // A save dialog's answer may not exist yet; it becomes writable.
  const fs::path target = sandbox.outside() / "processed_picked.pdf";
  sandbox.platform().queueAnswers({{"save", {target.string()}}});
  EXPECT_EQ(bodyJson(sandbox.call("dialog/save", {{"title", "Save"}, {"defaultPath", "processed_picked.pdf"}})),
            target.string());
  EXPECT_EQ(sandbox.router().handle(writeRequest(target, "%PDF-result")).status, 200);
  EXPECT_EQ(readText(target), "%PDF-result");

  // Nothing queued: the dialog was cancelled.
  EXPECT_TRUE(bodyJson(sandbox.call("dialog/open", {{"multiple", true}})).is_null());
}

TEST(FileSystemScope, MultipleChoiceAnswersAList) {
  RouterSandbox sandbox;
  const fs::path a = sandbox.outside() / "a.pdf";
  const fs::path b = sandbox.outside() / "b.pdf";
  writeText(a, "A");
  writeText(b, "B");
  // Each queued answer to a multiple-choice open is itself a list, so the outer array holds one
  // answer of two paths.
  sandbox.platform().queueAnswers({{"open", json::array({json::array({a.string(), b.string()})})}});
  EXPECT_EQ(bodyJson(sandbox.call("dialog/open", {{"multiple", true}})), (json{a.string(), b.string()}));
  EXPECT_EQ(bodyText(sandbox.call("fs/read_file", {{"path", b.string()}})), "B");
}

TEST(FileSystemScope, WritesANewFileAndFoldersInScope) {
  RouterSandbox sandbox;
  const fs::path folder = sandbox.home() / "out" / "deeper";
  // With recursive set, both missing levels are created.
  EXPECT_EQ(sandbox.call("fs/mkdir", {{"path", folder.string()}, {"recursive", true}}).status, 200);
  const fs::path target = folder / "résumé 1.pdf";
  EXPECT_EQ(bodyJson(sandbox.call("fs/exists", {{"path", target.string()}})), false);
  // Writing twice to the same name shows a write also overwrites; the second contents win.
  EXPECT_EQ(sandbox.router().handle(writeRequest(target, "first")).status, 200);
  EXPECT_EQ(sandbox.router().handle(writeRequest(target, "second")).status, 200);
  EXPECT_EQ(readText(target), "second");
  EXPECT_EQ(bodyJson(sandbox.call("fs/exists", {{"path", target.string()}})), true);

  const json listing = bodyJson(sandbox.call("fs/read_dir", {{"path", folder.string()}}));
  ASSERT_EQ(listing.size(), 1u) << listing.dump();  // no temporary file left behind
  EXPECT_EQ(listing[0]["name"], "résumé 1.pdf");
  EXPECT_EQ(listing[0]["isFile"], true);

  // Without recursive, an existing folder is an error. Failures inside the scope answer 422 rather
  // than 403.
  EXPECT_EQ(sandbox.call("fs/mkdir", {{"path", folder.string()}}).status, 422);  // already there
  EXPECT_EQ(sandbox.call("fs/read_file", {{"path", (folder / "missing.pdf").string()}}).status, 422);
}

// Swaps `path` between what is there and a symbolic link to `outside` until stopped, each swap
// one rename, as someone racing the door's check would.
class LinkSwapper {
 public:
  // stop_ is declared before thread_, so it is already false when the thread starts reading it.
  LinkSwapper(fs::path path, fs::path outside, bool folder)
      : thread_([this, path = std::move(path), outside = std::move(outside), folder] {
          const fs::path spare = path.string() + ".spare";
          // Even rounds put a link to outside in place, odd rounds a real folder or file.
          for (int round = 0; !stop_; ++round) {
            std::error_code ignored;
            fs::remove_all(spare, ignored);
            if (round % 2 == 0) {
              fs::create_symlink(outside, spare);
            } else if (folder) {
              fs::create_directory(spare);
            } else {
              writeText(spare, "inside");
            }
            fs::remove_all(path.string() + ".old", ignored);
            // A folder cannot be renamed over a non-empty one: move the old one aside first.
            fs::rename(path, path.string() + ".old", ignored);
            fs::rename(spare, path, ignored);
          }
        }) {}
  // Stops and joins the thread; the tests close the swapper's block before checking, so no swap
  // overlaps the final checks.
  ~LinkSwapper() {
    stop_ = true;
    thread_.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST(FileSystemScope, ALinkSwappedInAfterTheCheckLeadsNowhere) {
  RouterSandbox sandbox;
  writeText(sandbox.outside() / "secret.txt", "outside");
  const fs::path file = sandbox.home() / "doc.txt";
  writeText(file, "inside");
  int readOutside = 0;
  {
    // The file keeps alternating between a real file and a link to secret.txt while it is read;
    // any read returning "outside" means a link was followed.
    LinkSwapper swapper(file, sandbox.outside() / "secret.txt", false);
    for (int i = 0; i < 1000; ++i) {
      const Response read = sandbox.call("fs/read_file", {{"path", file.string()}});
      if (read.status == 200 && bodyText(read) == "outside") ++readOutside;
    }
  }
  EXPECT_EQ(readOutside, 0);

  const fs::path folder = sandbox.home() / "out";
  fs::create_directory(folder);
  {
    // Here the folder itself alternates with a link to outside while files and folders are created
    // through it; afterwards outside must still hold only secret.txt.
    LinkSwapper swapper(folder, sandbox.outside(), true);
    for (int i = 0; i < 1000; ++i) {
      sandbox.router().handle(writeRequest(folder / ("written-" + std::to_string(i) + ".txt"), "x"));
      sandbox.call("fs/mkdir", {{"path", (folder / ("made-" + std::to_string(i))).string()}});
    }
  }
  std::vector<std::string> outsideNames;
  for (const auto& entry : fs::directory_iterator(sandbox.outside())) outsideNames.push_back(entry.path().filename());
  EXPECT_EQ(outsideNames, std::vector<std::string>{"secret.txt"});
}

TEST(FileSystemScope, OnlyRegularFilesAreReadAndThoseWithinTheLimit) {
  RouterSandbox sandbox;
  const fs::path pipe = sandbox.home() / "pipe";
  // 0600: readable and writable only by the owner.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // Opening a pipe to read would wait for a writer; it is refused at once instead.
  for (const char* operation : {"fs/read_file", "fs/read_text_file"}) {
    const Response refused = sandbox.call(operation, {{"path", pipe.string()}});
    EXPECT_EQ(refused.status, 422) << operation;
    EXPECT_NE(bodyJson(refused)["error"].get<std::string>().find("not a regular file"), std::string::npos);
  }
  const fs::path huge = sandbox.home() / "huge.pdf";
  writeText(huge, "");
  fs::resize_file(huge, kMaxReadBytes + 1);  // sparse: costs no disk
  const Response tooLarge = sandbox.call("fs/read_file", {{"path", huge.string()}});
  EXPECT_EQ(tooLarge.status, 422);
  EXPECT_NE(bodyJson(tooLarge)["error"].get<std::string>().find("larger than 512 MB"), std::string::npos);
  // A folder that holds the pipe still lists normally.
  EXPECT_EQ(sandbox.call("fs/read_dir", {{"path", sandbox.home().string()}}).status, 200);
}

TEST(FileSystemScope, ConcurrentChecksAndGrantsAreSafe) {
  testing::TempDir root;
  fs::create_directories(root.path() / "inside");
  FileSystemScope scope;
  scope.allowTree(root.path() / "inside");
  std::vector<std::thread> threads;
  // Four threads each grant 200 picked paths while resolving a path under inside. i runs from 0 to
  // 199, so picked-3-199 is granted and picked-3-200 never is.
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        scope.allowPicked(root.path() / ("picked-" + std::to_string(t) + "-" + std::to_string(i)));
        // The file doesn't exist, yet resolving it inside the allowed tree must succeed.
        EXPECT_NO_THROW(scope.resolve(root.path() / "inside" / "file"));
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_NO_THROW(scope.resolve(root.path() / "picked-3-199"));
  EXPECT_THROW(scope.resolve(root.path() / "picked-3-200"), std::exception);
}

}  // namespace
}  // namespace vellora::bridge
