// The real window and web view (under a virtual display) with a recording request handler in
// place of the router: the scheme door, the injected scripts and the navigation policy.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "gtk_test_support.hpp"
#include "main_window.hpp"
#include "scheme_door.hpp"

namespace vellora::desktop {
namespace {

using test_support::spinUntil;

using namespace std::chrono_literals;

// Served as "/" by answer(); its title "test" is how the tests recognise that the interface is
// still the loaded page.
const char* const kTestPage = R"html(<!doctype html>
<html><head><title>test</title></head><body>
<script>
  // Runs after the injected link script's listener (registered at document start), sees
  // its decision and stops every navigation so the page stays put.
  window.lastDecision = null;
  window.addEventListener('click', (event) => {
    window.lastDecision = event.defaultPrevented;
    event.preventDefault();
  });
</script>
</body></html>)html";

// One request as the handler saw it, copied out so that tests can read it after the request is
// over.
struct Recorded {
  std::string method;
  std::string path;
  std::string body;
  bridge::Headers headers;
  std::map<std::string, std::string> query;
};

class WebViewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "needs a display"; }

  void SetUp() override {
    root_ = scratch_.path();
    options_ = {root_ / "data", root_ / "cache", false, false};
    context_ = createWebContext(options_);
    // Every request through the scheme door goes to answer(), which records it and builds the
    // reply.
    door_ = std::make_unique<SchemeDoor>(
        context_, [this](const bridge::Request& request) { return answer(request); }, workers_, false);
    // URLs the window wants opened outside are handed to the door, which is how they reach the
    // "/ipc/opener/open_url" path recorded here.
    window_ = std::make_unique<MainWindow>(context_, options_, [this](const std::string& url) { door_->openUrl(url); });
    window_->show();
    // Waits, for up to 20 s, until the first load of the page served by answer() has finished.
    ASSERT_TRUE(spinUntil([this] { return !webkit_web_view_is_loading(window_->webView()); }, 20s));
  }

  void TearDown() override {
    gtk_widget_destroy(GTK_WIDGET(window_->window()));
    window_.reset();
    // The window goes first, then the test waits for the worker pool to go idle before the door
    // and context are released, so requests already handed to workers can finish.
    ASSERT_TRUE(workers_.waitIdle(5s));
    door_.reset();
    g_object_unref(context_);
  }

  // Guarded by the mutex because recordedUnder reads the list from the test's thread.
  bridge::Response answer(const bridge::Request& request) {
    {
      const std::lock_guard lock(mutex_);
      recorded_.push_back({request.method, request.path, std::string(request.body.begin(), request.body.end()),
                           request.headers, request.query});
    }
    bridge::Response response;
    // "/" serves the test page, "/ipc/dialog/confirm" answers true, "/failing" gives a 422 with a
    // header and a JSON error, and every other path answers "null".
    if (request.path == "/") {
      response.contentType = "text/html";
      // char_traits length gives the page's byte count without the terminating zero.
      response.body.assign(kTestPage, kTestPage + std::char_traits<char>::length(kTestPage));
    } else if (request.path == "/ipc/dialog/confirm") {
      const std::string text = "true";
      response.body.assign(text.begin(), text.end());
    } else if (request.path == "/failing") {
      response.status = 422;
      response.headers["x-reason"] = "because";
      const std::string text = R"({"error":"Failed to do it"})";
      response.body.assign(text.begin(), text.end());
    } else {
      const std::string text = "null";
      response.body.assign(text.begin(), text.end());
    }
    return response;
  }

  // Returns copies, so callers can look at them without holding the lock.
  std::vector<Recorded> recordedUnder(const std::string& path) {
    const std::lock_guard lock(mutex_);
    std::vector<Recorded> found;
    for (const auto& request : recorded_) {
      if (request.path == path) found.push_back(request);
    }
    return found;
  }


  // Runs the body of an async function in the page and returns its result as JSON text.
  std::string evaluate(const std::string& body) {
    struct Outcome {
      bool done = false;
      std::string json;
    } outcome;
    // The body runs inside an async arrow function and its result goes through JSON.stringify, so
    // results compare as text, e.g. document.title becomes "\"test\"".
    const std::string wrapped = "return JSON.stringify(await (async () => {" + body + "})());";
    webkit_web_view_call_async_javascript_function(
        window_->webView(), wrapped.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
        [](GObject* view, GAsyncResult* result, gpointer data) {
          // `outcome` lives on evaluate's stack; the callback runs from the main loop while
          // spinUntil below is iterating it.
          auto* outcome = static_cast<Outcome*>(data);
          GError* error = nullptr;
          JSCValue* value =
              webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
          if (value) {
            char* text = jsc_value_to_string(value);
            outcome->json = text;
            g_free(text);
            g_object_unref(value);
          } else {
            // A failed script returns its error message in place of JSON, so a mismatched
            // expectation shows what went wrong.
            outcome->json = std::string("script error: ") + error->message;
            g_error_free(error);
          }
          outcome->done = true;
        },
        &outcome);
    EXPECT_TRUE(spinUntil([&] { return outcome.done; }, 20s));
    return outcome.json;
  }

  test_support::ScratchFolder scratch_{"vellora-web-view"};
  std::filesystem::path root_;
  WebViewOptions options_;
  WorkerPool workers_{4};
  WebKitWebContext* context_ = nullptr;
  std::unique_ptr<SchemeDoor> door_;
  std::unique_ptr<MainWindow> window_;
  std::mutex mutex_;
  std::vector<Recorded> recorded_;
};

TEST_F(WebViewTest, DoorCarriesRequestsAndAnswersBothWays) {
  // 300000 bytes in the pattern (i * 7) & 255, e.g. byte 37 is 259 & 255 = 3, to check that a
  // large body arrives whole and in order.
  const std::string result = evaluate(R"js(
    const body = new Uint8Array(300000).map((_, i) => (i * 7) & 255);
    const response = await fetch('/failing?name=a%20b&plus=x+y', {
      method: 'POST', headers: {'X-Custom': 'v1', 'Content-Type': 'application/octet-stream'}, body });
    return [response.status, response.headers.get('content-type'), response.headers.get('x-reason'),
            (await response.json()).error];
  )js");
  // answer() leaves contentType untouched for "/failing", yet the page sees application/json,
  // along with the custom header and the status.
  EXPECT_EQ(result, R"([422,"application/json","because","Failed to do it"])");

  const auto requests = recordedUnder("/failing");
  ASSERT_EQ(requests.size(), 1u);
  const Recorded& request = requests.front();
  EXPECT_EQ(request.method, "POST");
  // The query arrives decoded: "%20" and "+" both become a space.
  EXPECT_EQ(request.query, (std::map<std::string, std::string>{{"name", "a b"}, {"plus", "x y"}}));
  // Header names arrive in lower case; at() throws if one is missing, which fails the test.
  EXPECT_EQ(request.headers.at("x-custom"), "v1");
  EXPECT_EQ(request.headers.at("content-type"), "application/octet-stream");
  ASSERT_EQ(request.body.size(), 300000u);
  bool bodyIntact = true;
  for (std::size_t i = 0; i < request.body.size(); ++i) {
    bodyIntact = bodyIntact && static_cast<std::uint8_t>(request.body[i]) == ((i * 7) & 255);
  }
  EXPECT_TRUE(bodyIntact);
}

TEST_F(WebViewTest, ExternalLinksOpenThroughTheHostWhenMeantForANewWindowOrForAMailOrPhoneHandler) {
  struct Case {
    const char* name;
    const char* setup;  // JS creating `link` (the anchor) and `target` (the clicked node)
    const char* event;  // MouseEvent options
    const char* opened; // URL handed to the host, or nullptr
  };
  // A URL is opened for a _blank target or a Ctrl or Shift click, and mailto or tel links are
  // opened on any plain click; Meta, Alt, the middle button, file URLs, the app's own paths, a
  // missing href and a click the page already prevented open nothing.
  const Case cases[] = {
      {"blank https", "link.href = 'https://example.com/a'; link.target = '_blank';", "{}", "https://example.com/a"},
      {"ctrl http", "link.href = 'http://example.com/b';", "{ctrlKey: true}", "http://example.com/b"},
      {"shift http", "link.href = 'http://example.com/c';", "{shiftKey: true}", "http://example.com/c"},
      {"blank mailto", "link.href = 'mailto:someone@example.com'; link.target = '_blank';", "{}", "mailto:someone@example.com"},
      {"ctrl tel", "link.href = 'tel:+123'; link.target = '';", "{ctrlKey: true}", "tel:+123"},
      {"plain mailto", "link.href = 'mailto:help@example.com?subject=Support%20request';", "{}", "mailto:help@example.com?subject=Support%20request"},
      {"plain tel", "link.href = 'tel:+456';", "{}", "tel:+456"},
      {"span inside link", "link.href = 'https://example.com/d'; link.target = '_blank'; target = document.createElement('span'); link.append(target);", "{}", "https://example.com/d"},
      {"link in shadow root", "const host = document.createElement('div'); document.body.append(host); const root = host.attachShadow({mode: 'open'}); root.append(link); link.href = 'https://example.com/e'; link.target = '_blank'; target = document.createElement('b'); link.append(target);", "{}", "https://example.com/e"},
      {"plain click", "link.href = 'https://example.com/f';", "{}", nullptr},
      {"meta", "link.href = 'https://example.com/g'; link.target = '_blank';", "{metaKey: true}", nullptr},
      {"alt", "link.href = 'https://example.com/h'; link.target = '_blank';", "{altKey: true}", nullptr},
      {"middle button", "link.href = 'https://example.com/i'; link.target = '_blank';", "{button: 1}", nullptr},
      {"file scheme", "link.href = 'file:///tmp/x.pdf'; link.target = '_blank';", "{}", nullptr},
      {"own origin", "link.href = '/crop'; link.target = '_blank';", "{}", nullptr},
      {"no href", "link.target = '_blank';", "{}", nullptr},
      {"page handled it", "link.href = 'https://example.com/j'; link.target = '_blank'; link.addEventListener('click', (e) => e.preventDefault());", "{}", nullptr},
  };
  std::vector<std::string> expectedOpened;
  for (const Case& c : cases) {
    const std::string script = std::string("const link = document.createElement('a'); link.textContent = 'x';"
                                           "document.body.append(link); let target = link;") +
                               c.setup +
                               "window.lastDecision = null;"
                               "target.dispatchEvent(new MouseEvent('click', Object.assign("
                               "{bubbles: true, cancelable: true, composed: true, button: 0}, " +
                               c.event + ")));"
                               "return window.lastDecision;";
    // The page's own listener records whether the click ended up prevented.
    const bool prevented = c.opened != nullptr || std::string_view(c.name) == "page handled it";
    EXPECT_EQ(evaluate(script), prevented ? "true" : "false") << c.name;
    // Each opened URL is expected as a POST body of the form {"url":"..."}, in the order of the
    // cases.
    if (c.opened) expectedOpened.push_back(std::string(R"({"url":")") + c.opened + "\"}");
  }

  // Waits until at least as many open requests arrived as were expected, then pumps another 300 ms
  // so that any extra request still shows up in the comparison.
  ASSERT_TRUE(spinUntil([&] { return recordedUnder("/ipc/opener/open_url").size() >= expectedOpened.size(); }, 10s));
  spinUntil([] { return false; }, 300ms);  // no stragglers
  std::vector<std::string> opened;
  for (const auto& request : recordedUnder("/ipc/opener/open_url")) {
    EXPECT_EQ(request.method, "POST");
    opened.push_back(request.body);
  }
  EXPECT_EQ(opened, expectedOpened);
}

TEST_F(WebViewTest, AlertAndConfirmUseNativeDialogsThroughTheHost) {
  // alert returns undefined at once, while confirm returns a Promise that resolves to the host's
  // answer, which answer() sets to true.
  EXPECT_EQ(evaluate(R"js(
    const alerted = window.alert('Saved "x"');
    const answer = window.confirm('Proceed?');
    return [alerted === undefined, answer instanceof Promise, await answer];
  )js"),
            "[true,true,true]");
  ASSERT_TRUE(spinUntil([&] { return !recordedUnder("/ipc/dialog/message").empty(); }, 10s));
  // The quotes in the alert text arrive escaped inside the JSON body.
  EXPECT_EQ(recordedUnder("/ipc/dialog/message").front().body, R"({"text":"Saved \"x\""})");
  EXPECT_EQ(recordedUnder("/ipc/dialog/confirm").front().body, R"({"text":"Proceed?"})");
}

TEST_F(WebViewTest, FileNavigationIsRefusedSoADroppedFileNeverReplacesTheInterface) {
  // Dropping a file that the page does not take makes the view itself navigate to it (a
  // script cannot, WebKit refuses that already); load_uri starts the same kind of navigation.
  webkit_web_view_load_uri(window_->webView(), "file:///etc/hostname");
  // Nothing signals a refused navigation, so the loop is simply pumped for one second before
  // checking.
  spinUntil([] { return false; }, 1s);
  // The view still shows the app's own address and page, so the file never replaced the interface.
  EXPECT_STREQ(webkit_web_view_get_uri(window_->webView()), "vellora://app/");
  EXPECT_EQ(evaluate("return document.title;"), R"("test")");
}

TEST_F(WebViewTest, MailAndPhoneNavigationsGoToTheOpenerAndNeverReplaceTheInterface) {
  // A navigation the link script did not catch: by the view itself, by a script, and from a
  // link whose click the page stopped before the script saw it.
  webkit_web_view_load_uri(window_->webView(), "mailto:a@example.com");
  // Each script returns null so that evaluate waits for it to finish before the next attempt
  // starts.
  evaluate("location.href = 'tel:+789'; return null;");
  evaluate(R"js(
    const link = document.createElement('a');
    link.href = 'mailto:b@example.com';
    link.addEventListener('click', (event) => event.stopPropagation());
    document.body.append(link);
    link.click();
    return null;
  )js");
  // The three URLs must reach the opener in the same order as the three attempts.
  ASSERT_TRUE(spinUntil([&] { return recordedUnder("/ipc/opener/open_url").size() >= 3; }, 10s));
  std::vector<std::string> opened;
  for (const auto& request : recordedUnder("/ipc/opener/open_url")) opened.push_back(request.body);
  EXPECT_EQ(opened, (std::vector<std::string>{R"({"url":"mailto:a@example.com"})", R"({"url":"tel:+789"})",
                                              R"({"url":"mailto:b@example.com"})"}));
  // After another 500 ms the view must still show the app's page, so none of the three navigations
  // went through.
  spinUntil([] { return false; }, 500ms);
  EXPECT_STREQ(webkit_web_view_get_uri(window_->webView()), "vellora://app/");
  EXPECT_EQ(evaluate("return document.title;"), R"("test")");
}

TEST_F(WebViewTest, RequestsFromOtherOriginsNeverReachTheHost) {
  // A sandboxed frame has an opaque origin, like any foreign page would; a simple POST from it
  // needs no preflight, so only the door's origin check keeps it from the host.
  const std::string result = evaluate(R"js(
    const frame = document.createElement('iframe');
    frame.sandbox = 'allow-scripts';
    frame.srcdoc = `<script>
      fetch('vellora://app/ipc/store/set', {method: 'POST', body: '{"rid":1}'})
        .then((r) => parent.postMessage('status ' + r.status, '*'), () => parent.postMessage('failed', '*'));
    </scr` + `ipt>`;
    const answer = new Promise((resolve) => window.addEventListener('message', (e) => resolve(e.data)));
    document.body.append(frame);
    return await answer;
  )js");
  // The fetch is rejected outright, so the frame reports "failed" rather than a status, and
  // answer() never records the request.
  EXPECT_EQ(result, R"("failed")");
  EXPECT_TRUE(recordedUnder("/ipc/store/set").empty());
}

}  // namespace
}  // namespace vellora::desktop
