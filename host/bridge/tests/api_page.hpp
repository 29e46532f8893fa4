/*
 * Test helper that sends API requests through a Router as one page session would. It has shortcuts
 * for uploading and opening a document, polling a job until it leaves "running" and fetching the
 * file a job produced. Every request carries the same session header, so state created by one call
 * is visible to later calls through the same Page.
 */
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "bridge/http/router.hpp"
#include "test_support.hpp"

namespace vellora::bridge::testing {

// Calls /api/... as one page load (session) would.
class Page {
 public:
  Page(Router& router, std::string session) : router_(router), session_(std::move(session)) {}

  Response call(const std::string& method, const std::string& path, const nlohmann::json& body = nullptr,
                std::map<std::string, std::string> query = {}, const std::string& requestId = "") {
    Request request;
    request.method = method;
    request.path = "/api/" + path;
    request.query = std::move(query);
    request.headers["x-vellora-session"] = session_;
    // The request-id header is sent only when a non-empty id is given.
    if (!requestId.empty()) request.headers["x-vellora-request"] = requestId;
    // A null body sends neither a content type nor bytes, which is how GET and DELETE calls are
    // made.
    if (!body.is_null()) {
      request.headers["content-type"] = "application/json";
      const std::string text = body.dump();
      request.body.assign(text.begin(), text.end());
    }
    return router_.handle(request);
  }

  Response upload(const std::vector<std::uint8_t>& bytes, const std::string& encodedName, const std::string& modified) {
    Request request;
    request.method = "POST";
    request.path = "/api/files";
    request.headers = {{"x-vellora-session", session_}, {"x-file-name", encodedName}, {"x-file-last-modified", modified}};
    request.body = bytes;
    return router_.handle(request);
  }

  // Opens the bytes as a document: {fileId, documentId}.
  std::pair<std::string, std::string> openDocument(const std::vector<std::uint8_t>& bytes) {
    // The upload uses the fixed name "doc.pdf" and modification time "0". The fileId it returns is
    // then loaded as a document.
    const std::string fileId = bodyJson(upload(bytes, "doc.pdf", "0"))["fileId"];
    const Response loaded = call("POST", "documents", {{"fileId", fileId}});
    EXPECT_EQ(loaded.status, 200) << bodyText(loaded);
    return {fileId, bodyJson(loaded)["documentId"]};
  }

  nlohmann::json waitForJob(const std::string& jobId) {
    for (;;) {
      // Each poll passes wait=2000 to the server. The loop itself has no limit, so a job that
      // stays "running" keeps the test waiting.
      nlohmann::json status = bodyJson(call("GET", "jobs/" + jobId, nullptr, {{"wait", "2000"}}));
      if (status["state"] != "running") return status;
    }
  }

  // Starts a job that makes a file, waits for it and fetches the file: {result record, bytes}.
  std::pair<nlohmann::json, std::vector<std::uint8_t>> runToFile(const std::string& kind, const nlohmann::json& body) {
    const Response started = call("POST", "jobs/" + kind, body);
    EXPECT_EQ(started.status, 200) << bodyText(started);
    const nlohmann::json status = waitForJob(bodyJson(started)["jobId"]);
    EXPECT_EQ(status["state"], "done") << status.dump();
    EXPECT_EQ(status["progress"], 100);
    const nlohmann::json result = status["result"];
    const Response file = call("GET", "files/" + result["fileId"].get<std::string>());
    EXPECT_EQ(file.status, 200);
    // The size reported in the job result must match the bytes actually fetched.
    EXPECT_EQ(result["size"], file.body.size());
    return {result, file.body};
  }

 private:
  Router& router_;
  std::string session_;
};

}  // namespace vellora::bridge::testing
