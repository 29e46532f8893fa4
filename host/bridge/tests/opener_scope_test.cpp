#include "bridge/services/opener_scope.hpp"

#include <gtest/gtest.h>

#include "test_support.hpp"

namespace vellora::bridge {
namespace {

TEST(OpenerScope, OnlyMailTelephoneAndWebAddresses) {
  const std::pair<const char*, bool> cases[] = {
      {"https://example.org/help", true},
      {"http://example.org", true},
      {"HTTPS://EXAMPLE.ORG", true},
      {"mailto:help@example.org", true},
      {"tel:+4912345", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.org", false},
      {"vellora://app/", false},
      {"https:example.org", false},
      {" https://example.org", false},
      {"https://example.org/\n--flag", false},
      {"/usr/bin/xterm", false},
      {"https://", false},
      {"", false},
  };
  for (const auto& [url, allowed] : cases) EXPECT_EQ(isOpenableUrl(url), allowed) << url;
}

TEST(OpenerScope, RefusedUrlsNeverReachThePlatform) {
  testing::RouterSandbox sandbox;
  EXPECT_EQ(sandbox.call("opener/open_url", {{"url", "file:///etc/passwd"}}).status, 403);
  EXPECT_EQ(sandbox.call("opener/open_url", {{"url", "https://example.org/"}}).status, 200);
  EXPECT_EQ(sandbox.platform().openedUrls(), std::vector<std::string>{"https://example.org/"});
}

// Opening or revealing a file is for what the user saved in this run, and nothing else: not a
// file picked to open, not a folder, not a saved path that is no plain file any more.
TEST(OpenerScope, OnlySavedFilesAreOpenedOrShown) {
  namespace fs = std::filesystem;
  testing::RouterSandbox sandbox;
  const fs::path saved = sandbox.outside() / "report.pdf";
  const fs::path opened = sandbox.outside() / "input.pdf";
  const fs::path link = sandbox.outside() / "link.pdf";
  const fs::path gone = sandbox.outside() / "gone.pdf";
  testing::writeText(opened, "%PDF-input");
  sandbox.platform().queueAnswers({{"open", {opened.string()}}, {"save", {saved.string(), link.string(), gone.string()}}});
  sandbox.call("dialog/open", {{"multiple", false}});
  for (int i = 0; i < 3; ++i) sandbox.call("dialog/save", {{"title", "Save"}});
  testing::writeText(saved, "%PDF-saved");
  // A saved name turned into a link to another file is judged by where it leads.
  fs::create_symlink(opened, link);

  const std::pair<fs::path, int> cases[] = {
      {saved, 200},
      {sandbox.outside() / "sub/../report.pdf", 200},
      {opened, 403},
      {link, 403},
      {gone, 403},
      {sandbox.outside(), 403},
      {"report.pdf", 403},
      {"/etc/passwd", 403},
  };
  for (const char* operation : {"opener/open_path", "opener/show_in_folder"}) {
    for (const auto& [path, status] : cases) {
      EXPECT_EQ(sandbox.call(operation, {{"path", path.string()}}).status, status) << operation << " " << path;
    }
  }
  // The platform is handed the file's canonical path, whatever spelling the page used.
  const std::string canonical = fs::canonical(saved).string();
  EXPECT_EQ(sandbox.platform().openedPaths(), (std::vector<std::string>{"open " + canonical, "open " + canonical,
                                                                         "show " + canonical, "show " + canonical}));
}

}  // namespace
}  // namespace vellora::bridge
