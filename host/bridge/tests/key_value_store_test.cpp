#include "bridge/services/key_value_store.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

#include "bridge/services/file_io.hpp"
#include "test_support.hpp"

namespace vellora::bridge {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::bodyJson;
using testing::readText;
using testing::RouterSandbox;

// Makes every write beyond `bytes` fail with EFBIG, as a full disk would, for the scope.
class FileSizeLimit {
 public:
  // The current limit is saved first so the destructor can restore it. Only the soft limit
  // rlim_cur is lowered and the hard limit stays as it was.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    // A write past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write fails with EFBIG instead. The old handler is kept for the destructor.
    previousHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit old_{};
  sighandler_t previousHandler_;
};

// Sorting makes comparison with an expected list independent of directory order. The tests use
// this to prove that no temporary file is left beside the target.
std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& item : fs::directory_iterator(folder)) names.push_back(item.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(KeyValueStore, ValuesSurviveARestart) {
  RouterSandbox sandbox;
  const json windowState = {{"width", 1500}, {"height", 1000}, {"x", 10}, {"y", -20}, {"maximized", false}};
  const int rid = bodyJson(sandbox.call("store/load", {{"file", "settings.json"}}))["rid"];
  EXPECT_EQ(bodyJson(sandbox.call("store/get", {{"rid", rid}, {"key", "window-state"}})),
            (json{{"exists", false}, {"value", nullptr}}));
  sandbox.call("store/set", {{"rid", rid}, {"key", "window-state"}, {"value", windowState}});
  sandbox.call("store/set", {{"rid", rid}, {"key", "__migration_complete"}, {"value", true}});
  // After set and before save, nothing has been written to the data folder.
  EXPECT_FALSE(fs::exists(sandbox.dataFolder() / "settings.json")) << "the file is written on save";
  ASSERT_EQ(sandbox.call("store/save", {{"rid", rid}}).status, 200);
  // Only settings.json is present, so saving left no intermediate file behind.
  EXPECT_EQ(namesIn(sandbox.dataFolder()), std::vector<std::string>{"settings.json"});

  sandbox.restart();
  const int again = bodyJson(sandbox.call("store/load", {{"file", "settings.json"}}))["rid"];
  EXPECT_EQ(bodyJson(sandbox.call("store/get", {{"rid", again}, {"key", "window-state"}})),
            (json{{"exists", true}, {"value", windowState}}));
  // The expected order is not insertion order: "__migration_complete" comes before "window-state",
  // as '_' sorts before 'w'.
  EXPECT_EQ(bodyJson(sandbox.call("store/keys", {{"rid", again}})), (json{"__migration_complete", "window-state"}));
  EXPECT_EQ(bodyJson(sandbox.call("store/length", {{"rid", again}})), 2);
  EXPECT_EQ(bodyJson(sandbox.call("store/entries", {{"rid", again}}))[0], (json{"__migration_complete", true}));
  EXPECT_EQ(bodyJson(sandbox.call("store/delete", {{"rid", again}, {"key", "window-state"}})), true);
  EXPECT_EQ(bodyJson(sandbox.call("store/has", {{"rid", again}, {"key", "window-state"}})), false);

  // reload brings back what the file holds.
  sandbox.call("store/reload", {{"rid", again}});
  // The delete was never saved, so reload brings the key back from settings.json.
  EXPECT_EQ(bodyJson(sandbox.call("store/has", {{"rid", again}, {"key", "window-state"}})), true);
  sandbox.call("store/clear", {{"rid", again}});
  EXPECT_EQ(bodyJson(sandbox.call("store/values", {{"rid", again}})), json::array());
}

TEST(KeyValueStore, StoreNamesArePlainFileNames) {
  RouterSandbox sandbox;
  // Each name climbs out of the folder, names the folder itself, is empty, is absolute, or
  // contains a separator of either kind. All are refused with 403.
  for (const char* name : {"../escape.json", "..", ".", "", "a/b.json", "/etc/passwd", "a\\b.json"}) {
    EXPECT_EQ(sandbox.call("store/load", {{"file", name}}).status, 403) << name;
  }
  // An rid that store/load never returned answers 404.
  EXPECT_EQ(sandbox.call("store/get", {{"rid", 99}, {"key", "x"}}).status, 404);
  // A leading dot and an extension other than .json are both accepted.
  EXPECT_EQ(sandbox.call("store/load", {{"file", ".settings.dat"}}).status, 200);
}

TEST(KeyValueStore, ACorruptFileIsReportedNotOverwritten) {
  RouterSandbox sandbox;
  fs::create_directories(sandbox.dataFolder());
  testing::writeText(sandbox.dataFolder() / "settings.json", "{not json");
  const Response refused = sandbox.call("store/load", {{"file", "settings.json"}});
  // Loading answers 422 instead of starting an empty store, and the line below checks that the
  // unparsable bytes are still on disk.
  EXPECT_EQ(refused.status, 422);
  EXPECT_NE(bodyJson(refused)["error"].get<std::string>().find("Failed to load store"), std::string::npos);
  EXPECT_EQ(readText(sandbox.dataFolder() / "settings.json"), "{not json");
}

TEST(KeyValueStore, AFailedSaveKeepsTheOldFileAndLeavesNoTemporaryFile) {
  RouterSandbox sandbox;
  const int rid = bodyJson(sandbox.call("store/load", {{"file", "settings.json"}}))["rid"];
  sandbox.call("store/set", {{"rid", rid}, {"key", "small"}, {"value", 1}});
  ASSERT_EQ(sandbox.call("store/save", {{"rid", rid}}).status, 200);
  const std::string saved = readText(sandbox.dataFolder() / "settings.json");

  // 64 KiB of 'x' makes the next save far larger than the 4096-byte limit set below.
  sandbox.call("store/set", {{"rid", rid}, {"key", "big"}, {"value", std::string(64 * 1024, 'x')}});
  {
    // The limit lasts only for this block, so the checks after it read files with the old limit
    // restored.
    FileSizeLimit limit(4096);
    const Response failed = sandbox.call("store/save", {{"rid", rid}});
    EXPECT_EQ(failed.status, 422);
  }
  EXPECT_EQ(readText(sandbox.dataFolder() / "settings.json"), saved);
  EXPECT_EQ(namesIn(sandbox.dataFolder()), std::vector<std::string>{"settings.json"});
}

TEST(AtomicWrite, AFailedWriteKeepsTheOldFile) {
  testing::TempDir folder;
  const fs::path target = folder.path() / "document.pdf";
  testing::writeText(target, "old contents");
  // An uncommon permission set, checked after a successful replace to show that the new file takes
  // the target's mode.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  const std::vector<std::uint8_t> large(256 * 1024, 7);
  {
    // A 1024-byte limit against a 256 KiB payload makes the write fail partway through.
    FileSizeLimit limit(1024);
    EXPECT_THROW(writeFileAtomically(target, large), std::system_error);
  }
  EXPECT_EQ(readText(target), "old contents");
  EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"document.pdf"});

  writeFileAtomically(target, large);
  EXPECT_EQ(fs::file_size(target), large.size());
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // Targeting a directory throws, and the folder listing stays the same.
  EXPECT_THROW(writeFileAtomically(folder.path(), large), std::system_error);  // a folder is not replaced
  EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"document.pdf"});
}

}  // namespace
}  // namespace vellora::bridge
