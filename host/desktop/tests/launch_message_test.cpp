/*
 * Tests the launch request codec and the second-launch report. Encoding followed by decoding must
 * give back any argument list and working directory. Decoding has to refuse truncated, forged,
 * trailing or incomplete bytes. formatArgumentList and reportSecondLaunch must produce exactly the
 * text that a second launch prints.
 */
#include "launch_message.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace vellora::desktop {
namespace {

TEST(LaunchMessage, RoundTripsArgumentsAndWorkingDirectory) {
  // An empty argument, spaces, a newline and non-ASCII letters show that the encoding does not
  // depend on separators or on the characters used.
  const LaunchRequest request{{"build/bin/vellora", "--x", "", "two words", "ünï\ncode"}, "/home/u/dir"};
  EXPECT_EQ(decodeLaunchRequest(encodeLaunchRequest(request)), request);
  const LaunchRequest bare{{}, ""};
  EXPECT_EQ(decodeLaunchRequest(encodeLaunchRequest(bare)), bare);
}

TEST(LaunchMessage, RefusesMalformedBytes) {
  const auto good = encodeLaunchRequest({{"a", "bc"}, "/cwd"});
  // Each entry has to be refused by itself; the forged ones claim more strings or bytes than
  // actually follow.
  std::vector<std::vector<std::uint8_t>> bad = {
      {},                                        // nothing
      {good.begin(), good.end() - 1},            // truncated string
      {0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0},      // forged string count
      {1, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f},      // forged string length
      {0, 0, 0, 0},                              // no working directory
  };
  // A complete message followed by one extra byte must also fail, so the decoder has to use up
  // exactly all of its input.
  auto trailing = good;
  trailing.push_back(0);
  bad.push_back(trailing);
  for (const auto& bytes : bad) EXPECT_FALSE(decodeLaunchRequest(bytes)) << bytes.size() << " bytes";
}

TEST(LaunchMessage, FormatsArgumentListWithEscapes) {
  EXPECT_EQ(formatArgumentList({}), "[]");
  EXPECT_EQ(formatArgumentList({"build/bin/vellora", "--x"}), R"(["build/bin/vellora", "--x"])");
  EXPECT_EQ(formatArgumentList({"say \"hi\"", "a\\b", "l1\nl2\x01"}),
            R"(["say \"hi\"", "a\\b", "l1\nl2\u0001"])");
}

TEST(LaunchMessage, ReportsThreeLines) {
  std::ostringstream out;
  reportSecondLaunch(out, {{"vellora", "--second-arg"}, "/tmp/here"});
  EXPECT_EQ(out.str(),
            "🔄 Single instance: Second launch detected\n"
            "   Args: [\"vellora\", \"--second-arg\"]\n"
            "   CWD: /tmp/here\n");
}

}  // namespace
}  // namespace vellora::desktop
