/*
 * Tests serveEmbeddedFile over asset tables of Brotli-packed files. It covers exact paths, the
 * fallbacks for missing ones, and content types from extension and then contents. It also checks
 * debug logging of the fallbacks and compares the table built into the program with the built
 * interface on disk. HandMadeTable packs a small file list the same way, so single cases can be
 * set up without a build.
 */
#include "bridge/http/embedded_files.hpp"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_support.hpp"

namespace vellora::bridge {
namespace {

using testing::bodyText;
using testing::readText;
using testing::ScopedEnv;

using FileList = std::vector<std::pair<std::string, std::string>>;

// A small table built the way vellora-embed builds the real one.
class HandMadeTable {
 public:
  // Files are put in path order first, so the table holds them sorted.
  explicit HandMadeTable(FileList files) {
    std::sort(files.begin(), files.end());
    for (auto& [path, text] : files) {
      // The buffer gets the encoder's worst-case size plus 16 bytes; size goes in as the room
      // available and comes back as the number of bytes written.
      std::vector<std::uint8_t> packed(BrotliEncoderMaxCompressedSize(text.size()) + 16);
      std::size_t size = packed.size();
      // Quality 11 with the default window and generic mode; the return value is not checked.
      BrotliEncoderCompress(11, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                            reinterpret_cast<const std::uint8_t*>(text.data()), &size, packed.data());
      // Trims the buffer to the bytes actually written.
      packed.resize(size);
      paths_.push_back(path);
      packed_.push_back(std::move(packed));
      // The unpacked size is kept alongside, so the three vectors stay in step, one slot per path.
      sizes_.push_back(text.size());
    }
    // Entries are made only after every vector has its final size, so an entry that refers into
    // paths_ or packed_ cannot be left pointing at storage moved by a later push_back.
    for (std::size_t i = 0; i < paths_.size(); ++i) entries_.push_back({paths_[i], packed_[i], sizes_[i]});
    // table_ is declared after the vectors it is built from, so it is destroyed before them.
    table_.emplace(entries_);
  }
  // The constructor always sets table_, so dereferencing it here is valid.
  const assets::AssetTable& table() const { return *table_; }

 private:
  std::vector<std::string> paths_;
  std::vector<std::vector<std::uint8_t>> packed_;
  std::vector<std::size_t> sizes_;
  std::vector<assets::EmbeddedFile> entries_;
  std::optional<assets::AssetTable> table_;
};

// Built once, on the first call, and shared by the tests that follow.
const HandMadeTable& siteWithIndex() {
  static const HandMadeTable site(FileList{{"/index.html", "<!doctype html><p>entry</p>"},
                                   {"/about.html", "<!doctype html><p>about</p>"},
                                   {"/docs/index.html", "<!doctype html><p>docs</p>"},
                                   {"/my file.txt", "spaced"},
                                   {"/robots.txt", "User-agent: *"},
                                   {"/empty.json", ""}});
  return site;
}

TEST(EmbeddedFiles, ServesPathsWithTheirFallbacks) {
  struct Case {
    const char* request;
    const char* body;
  };
  // Each request with the body it must get; the last fallback hands interface routes, at any
  // depth, the entry document.
  const Case cases[] = {
      {"/", "<!doctype html><p>entry</p>"},
      {"", "<!doctype html><p>entry</p>"},
      {"/robots.txt", "User-agent: *"},
      {"/robots.txt/", "User-agent: *"},          // one trailing "/" is dropped
      {"/my%20file.txt", "spaced"},               // percent-decoded
      {"/about", "<!doctype html><p>about</p>"},  // path + ".html"
      {"/docs", "<!doctype html><p>docs</p>"},    // path + "/index.html"
      {"/docs/", "<!doctype html><p>docs</p>"},
      {"/crop", "<!doctype html><p>entry</p>"},   // routes of the interface get the entry document
      {"/sign/anything/deeper", "<!doctype html><p>entry</p>"},
      {"/empty.json", ""},
  };
  // Every case answers 200, and none of these answers carries a content-security-policy header.
  for (const auto& c : cases) {
    const Response response = serveEmbeddedFile(siteWithIndex().table(), c.request);
    EXPECT_EQ(response.status, 200) << c.request;
    EXPECT_EQ(bodyText(response), c.body) << c.request;
    EXPECT_FALSE(response.headers.contains("content-security-policy"));
  }
}

TEST(EmbeddedFiles, ContentTypeFollowsExtensionThenContents) {
  EXPECT_EQ(serveEmbeddedFile(siteWithIndex().table(), "/robots.txt").contentType, "text/plain; charset=utf-8");
  EXPECT_EQ(serveEmbeddedFile(siteWithIndex().table(), "/crop").contentType, "text/html; charset=utf-8");
  // An empty JSON file is still typed by its extension, with no charset added.
  EXPECT_EQ(serveEmbeddedFile(siteWithIndex().table(), "/empty.json").contentType, "application/json");

  // Files without an extension: the PNG signature at the start of "/logo" and the doctype at the
  // start of "/page" decide their types.
  const HandMadeTable unnamed(FileList{{"/index.html", "x"}, {"/logo", "\x89PNG\r\n\x1a\n...."}, {"/page", "<!DOCTYPE html>"}});
  EXPECT_EQ(serveEmbeddedFile(unnamed.table(), "/logo").contentType, "image/png");
  EXPECT_EQ(serveEmbeddedFile(unnamed.table(), "/page").contentType, "text/html; charset=utf-8");
}

TEST(EmbeddedFiles, EachFallbackIsLoggedWhenDebugging) {
  // Sets VELLORA_DEBUG for this test only.
  ScopedEnv debug("VELLORA_DEBUG", "1");
  ::testing::internal::CaptureStderr();
  serveEmbeddedFile(siteWithIndex().table(), "/crop");
  const std::string log = ::testing::internal::GetCapturedStderr();
  // The three fallbacks are tried in this order, and each is logged with the path stripped of its
  // leading slash.
  EXPECT_NE(log.find("\"crop\" not found; trying \"crop.html\""), std::string::npos) << log;
  EXPECT_NE(log.find("\"crop\" not found; trying \"crop/index.html\""), std::string::npos) << log;
  EXPECT_NE(log.find("\"crop\" not found; trying \"index.html\""), std::string::npos) << log;
}

TEST(EmbeddedFiles, QuietWithoutDebugging) {
  ScopedEnv debug("VELLORA_DEBUG", "0");
  ::testing::internal::CaptureStderr();
  serveEmbeddedFile(siteWithIndex().table(), "/crop");
  // With VELLORA_DEBUG at 0 nothing at all reaches stderr.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(EmbeddedFiles, NotFoundOnlyWithoutAnEntryDocument) {
  // A table without /index.html has no last fallback, so an unknown path becomes a 404 whose body
  // is a JSON error.
  const HandMadeTable noIndex(FileList{{"/robots.txt", "User-agent: *"}});
  EXPECT_EQ(serveEmbeddedFile(noIndex.table(), "/robots.txt").status, 200);
  const Response missing = serveEmbeddedFile(noIndex.table(), "/crop");
  EXPECT_EQ(missing.status, 404);
  EXPECT_NE(bodyText(missing).find("\"error\""), std::string::npos);
}

TEST(EmbeddedFiles, BuiltInterfaceIsServedByteForByte) {
  // VELLORA_UI_DIST is set at build time to the folder of the built interface.
  const std::filesystem::path dist = VELLORA_UI_DIST;
  const auto& table = assets::embeddedInterface();
  ASSERT_NE(table.find("/index.html"), nullptr);

  std::size_t checked = 0;
  // Every regular file of that folder must be served byte for byte under its path relative to the
  // folder.
  for (const auto& item : std::filesystem::recursive_directory_iterator(dist)) {
    if (!item.is_regular_file()) continue;
    const std::string path = "/" + std::filesystem::relative(item.path(), dist).generic_string();
    const Response response = serveEmbeddedFile(table, path);
    ASSERT_EQ(response.status, 200) << path;
    EXPECT_EQ(bodyText(response), readText(item.path())) << path;
    ++checked;
  }
  // The count equals the table size, so the table holds nothing the folder lacks.
  EXPECT_EQ(checked, table.files().size());

  // Any script under /assets/ will do for checking the JavaScript content type.
  const auto script = std::find_if(table.files().begin(), table.files().end(),
                                   [](const auto& file) { return file.path.starts_with("/assets/") && file.path.ends_with(".js"); });
  ASSERT_NE(script, table.files().end()) << "the interface build has no script under /assets/";
  EXPECT_EQ(serveEmbeddedFile(table, script->path).contentType, "text/javascript; charset=utf-8");
  // An interface route falls back to the built index.html.
  EXPECT_EQ(bodyText(serveEmbeddedFile(table, "/crop")), readText(dist / "index.html"));
}

}  // namespace
}  // namespace vellora::bridge
