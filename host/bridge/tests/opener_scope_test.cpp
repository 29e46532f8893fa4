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

}  // namespace
}  // namespace vellora::bridge
