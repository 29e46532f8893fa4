// Requests from the page through the router, as either door hands them over, against a real
// engine session. The input is a short script of requests in HTTP's shape:
//
//   POST /api/documents/{doc}/render?x=1
//   x-vellora-request: r1
//
//   {"page": 1, "scale": 0.1}
//   ===
//   (the next request)
//
// Before a script that names {file}, {doc} or {proxy} runs, the session holds a file, a document
// and a rasteriser document opened from a real PDF; {file}, {doc}, {proxy}, {session}, {home}
// and {outside} stand for their handles and for a folder inside and one outside the file-system
// scope, {job} and {result} for the last job and file id an answer named. Every answer must be
// one the router promises: a known status, and for a failure a JSON body {"error": message}.
#include <chrono>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "bridge/http/uri.hpp"
#include "fixtures.hpp"
#include "fuzz_support.hpp"
#include "test_support.hpp"

namespace {

using namespace vellora;
using bridge::Request;
using bridge::Response;
using nlohmann::json;

constexpr std::size_t kMostRequests = 8;
constexpr std::string_view kSeparator = "\n===\n";

bridge::testing::RouterSandbox& sandbox() {
    // Long polls return at once, so that a script asking for one does not stall the run.
    static bridge::testing::RouterSandbox instance(std::chrono::milliseconds(5), std::chrono::milliseconds(50));
    return instance;
}

const std::vector<std::uint8_t>& samplePdf() {
    static const auto pdf = engine::testing::buildPdf({
        engine::testing::PageSpec{.annotation = engine::testing::Box{100, 100, 200, 150}, .linkToPage = 2},
        engine::testing::PageSpec{.width = 300, .height = 400, .rotation = 90},
    });
    return pdf;
}

void replaceAll(std::string& text, std::string_view placeholder, const std::string& value) {
    for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size())) {
        text.replace(at, placeholder.size(), value);
    }
}

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string_view nextLine(std::string_view& text) {
    const auto end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    return line;
}

void readQuery(std::string_view query, Request& request) {
    while (!query.empty()) {
        const auto end = query.find('&');
        const std::string_view pair = query.substr(0, end);
        const auto equals = pair.find('=');
        request.query[bridge::percentDecode(pair.substr(0, equals))] =
            equals == std::string_view::npos ? "" : bridge::percentDecode(pair.substr(equals + 1));
        query.remove_prefix(end == std::string_view::npos ? query.size() : end + 1);
    }
}

Request requestOf(std::string_view text, const std::string& session) {
    Request request;
    const std::string_view start = nextLine(text);
    const auto space = start.find(' ');
    request.method = std::string(start.substr(0, space));
    const std::string_view target = space == std::string_view::npos ? "" : start.substr(space + 1);
    const auto question = target.find('?');
    request.path = std::string(target.substr(0, question));
    if (question != std::string_view::npos) readQuery(target.substr(question + 1), request);
    request.headers["x-vellora-session"] = session;
    for (std::string_view line = nextLine(text); !line.empty(); line = nextLine(text)) {
        const auto colon = line.find(':');
        const std::string_view value = colon == std::string_view::npos ? "" : line.substr(colon + 1);
        request.headers[lowerCase(std::string(line.substr(0, colon)))] =
            std::string(value.starts_with(' ') ? value.substr(1) : value);
    }
    request.body.assign(text.begin(), text.end());
    return request;
}

// What the router promises about any answer.
void checkAnswer(const Request& request, const Response& response) {
    static const std::set<int> known = {200, 303, 400, 403, 404, 409, 422};
    bool sound = known.contains(response.status);
    if (sound && response.status >= 400) {
        const json body = json::parse(response.body.begin(), response.body.end(), nullptr, false);
        sound = body.is_object() && body.contains("error") && body["error"].is_string();
    }
    if (!sound) {
        std::fprintf(stderr, "%s %s answered %d: %.*s\n", request.method.c_str(), request.path.c_str(),
                     response.status, static_cast<int>(response.body.size()),
                     reinterpret_cast<const char*>(response.body.data()));
        std::abort();
    }
}

std::string field(const Response& response, const char* name) {
    const json body = json::parse(response.body.begin(), response.body.end(), nullptr, false);
    return body.is_object() && body.contains(name) && body[name].is_string() ? body[name].get<std::string>() : "";
}

// What a placeholder of the script stands for.
using Handles = std::map<std::string, std::string>;

std::string withHandles(std::string_view text, const Handles& handles) {
    std::string result(text);
    for (const auto& [placeholder, value] : handles) replaceAll(result, placeholder, value);
    return result;
}

// The handles a page has once it has opened a document.
struct SessionHandles {
    std::string file;
    std::string document;
    std::string proxy;
};

SessionHandles openSample(bridge::Router& router, const std::string& session) {
    Request upload;
    upload.method = "POST";
    upload.path = "/api/files";
    upload.headers = {{"x-vellora-session", session}, {"x-file-name", "sample.pdf"}};
    upload.body = samplePdf();
    SessionHandles handles;
    handles.file = field(router.handle(upload), "fileId");
    const json fileBody = {{"fileId", handles.file}};
    auto opened = bridge::testing::post("/api/documents", fileBody);
    opened.headers["x-vellora-session"] = session;
    handles.document = field(router.handle(opened), "documentId");
    auto proxied = bridge::testing::post("/api/proxies", fileBody);
    proxied.headers["x-vellora-session"] = session;
    handles.proxy = field(router.handle(proxied), "proxyId");
    return handles;
}

// Cancels the job and waits until it has ended (at most about 30 s: longer is a hang).
void finish(bridge::Router& router, const std::string& session, const std::string& job) {
    Request cancel = bridge::testing::post("/api/jobs/" + job + "/cancel", json::object());
    cancel.headers["x-vellora-session"] = session;
    router.handle(cancel);
    Request status = bridge::testing::get("/api/jobs/" + job);
    status.headers["x-vellora-session"] = session;
    status.query["wait"] = "50";
    for (int poll = 0; poll < 600 && field(router.handle(status), "state") == "running"; ++poll) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUpLibraries();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bridge::Router& router = sandbox().router();
    static int sessions = 0;
    const std::string session = "fuzz-" + std::to_string(++sessions);
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    // Opening the sample costs three requests; a script that names none of its handles does
    // without it (and the handles stand for nothing).
    const bool namesSample = rest.find("{file}") != std::string_view::npos ||
                             rest.find("{doc}") != std::string_view::npos ||
                             rest.find("{proxy}") != std::string_view::npos;
    const SessionHandles opened = namesSample ? openSample(router, session) : SessionHandles{};

    auto& box = sandbox();
    Handles handles = {{"{file}", opened.file},       {"{doc}", opened.document},
                       {"{proxy}", opened.proxy},     {"{session}", session},
                       {"{home}", box.home().string()}, {"{outside}", box.outside().string()},
                       {"{job}", "job-0"},            {"{result}", "file-0"}};
    std::set<std::string> jobs;
    for (std::size_t count = 0; count < kMostRequests && !rest.empty(); ++count) {
        const auto end = rest.find(kSeparator);
        const Request request = requestOf(withHandles(rest.substr(0, end), handles), session);
        const Response response = router.handle(request);
        checkAnswer(request, response);
        if (const std::string job = field(response, "jobId"); !job.empty()) {
            handles["{job}"] = job;
            jobs.insert(job);
        }
        if (const std::string file = field(response, "fileId"); !file.empty()) handles["{result}"] = file;
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + kSeparator.size());
    }
    // Jobs this script started end before the next script runs (and before the process exits),
    // so that each input is checked for leaks on its own.
    for (const std::string& job : jobs) finish(router, session, job);
    // The page goes away: everything of its session is freed.
    Request end = bridge::testing::post("/api/session/end", json::object());
    end.query["session"] = session;
    router.handle(end);
    return 0;
}
