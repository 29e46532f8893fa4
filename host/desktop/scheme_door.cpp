/*
 * Serves the page's private-scheme requests. On the main thread it copies each WebKit request into
 * a bridge::Request, first checking the Origin header and reading any body asynchronously. It then
 * answers the request on a WorkerPool thread and sends the bridge::Response back to WebKit from a
 * main-loop idle callback. Each request travels as a heap-allocated Exchange that holds a
 * shared_ptr to State, and every path ends in finish(), which deletes the Exchange. State's atomic
 * `open` flag and `closing` cancellable let the destructor turn every request still in flight into
 * an error.
 */
#include "scheme_door.hpp"

#include <atomic>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app_config.hpp"

namespace vellora::desktop {
namespace {

// 1 << 20 is 1,048,576 bytes, the most one asynchronous read asks for. Larger bodies take several
// reads.
constexpr gsize kBodyChunk = 1 << 20;

std::string lowerCase(const char* text) {
  // Header names are lowercased so lookups such as "origin" match whatever case the page sent.
  gchar* lowered = g_ascii_strdown(text, -1);
  std::string result(lowered);
  g_free(lowered);
  return result;
}

// Fills path and query from the request URI. Returns false when the URI cannot be parsed.
bool parseUri(const char* uri, bridge::Request& request) {
  // G_URI_FLAGS_ENCODED leaves the path percent-encoded as received. Only the query parameters are
  // decoded, by g_uri_parse_params.
  GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_ENCODED, nullptr);
  if (!parsed) return false;
  const char* path = g_uri_get_path(parsed);
  request.path = *path ? path : "/";
  if (const char* query = g_uri_get_query(parsed); query && *query) {
    if (GHashTable* params = g_uri_parse_params(query, -1, "&", G_URI_PARAMS_WWW_FORM, nullptr)) {
      GHashTableIter iter;
      gpointer key = nullptr;
      gpointer value = nullptr;
      g_hash_table_iter_init(&iter, params);
      while (g_hash_table_iter_next(&iter, &key, &value)) {
        request.query[static_cast<const char*>(key)] = static_cast<const char*>(value);
      }
      g_hash_table_unref(params);
    }
  }
  g_uri_unref(parsed);
  return true;
}

void copyHeaders(SoupMessageHeaders* headers, bridge::Request& request) {
  if (!headers) return;
  soup_message_headers_foreach(
      headers,
      [](const char* name, const char* value, gpointer target) {
        auto& copied = *static_cast<bridge::Headers*>(target);
        auto& slot = copied[lowerCase(name)];
        // Repeated headers are joined as HTTP allows: two Accept lines "a" and "b" become "a, b".
        slot = slot.empty() ? value : slot + ", " + value;
      },
      &request.headers);
}

GInputStream* bodyStream(std::vector<std::uint8_t>&& body) {
  // The vector moves to the heap and GBytes deletes it when its last reference drops. The stream
  // keeps a reference, so the body is handed to WebKit without being copied.
  auto* owned = new std::vector<std::uint8_t>(std::move(body));
  GBytes* bytes = g_bytes_new_with_free_func(
      owned->data(), owned->size(),
      [](gpointer data) { delete static_cast<std::vector<std::uint8_t>*>(data); }, owned);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  return stream;
}

}  // namespace

struct SchemeDoor::State {
  Handler handler;
  WorkerPool& workers;  // used only while the door is open
  bool logRequests;
  // Atomic because worker threads read it while the main thread clears it in the destructor.
  std::atomic<bool> open{true};
  GCancellable* closing = g_cancellable_new();  // stops body reads when the door closes

  State(Handler answerWith, WorkerPool& pool, bool log)
      : handler(std::move(answerWith)), workers(pool), logRequests(log) {}
  ~State() { g_object_unref(closing); }
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  // Any exception from the handler becomes a 500 response, so a throwing handler cannot leave a
  // request unanswered or end a worker thread.
  bridge::Response answer(const bridge::Request& request) const {
    try {
      return handler(request);
    } catch (const std::exception& error) {
      return bridge::Response::error(500, error.what());
    } catch (...) {
      return bridge::Response::error(500, "Unknown error");
    }
  }
};

// One request on its way from WebKit to the router and back. Keeps the WebKit request alive
// across the hop to the worker thread.
struct SchemeDoor::Exchange {
  std::shared_ptr<State> door;
  // Referenced in the constructor and released in the destructor, so it stays valid while the
  // Exchange is on a worker thread.
  WebKitURISchemeRequest* webkitRequest;
  // Owned reference (transfer full), released in the destructor.
  GInputStream* body = nullptr;
  bridge::Request request;
  bridge::Response response;

  Exchange(std::shared_ptr<State> owner, WebKitURISchemeRequest* source)
      : door(std::move(owner)), webkitRequest(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(source))) {}
  ~Exchange() {
    if (body) g_object_unref(body);
    g_object_unref(webkitRequest);
  }
  Exchange(const Exchange&) = delete;
  Exchange& operator=(const Exchange&) = delete;
};

SchemeDoor::SchemeDoor(WebKitWebContext* context, Handler handler, WorkerPool& workers,
                       bool logRequests)
    : state_(std::make_shared<State>(std::move(handler), workers, logRequests)) {
  // The context may outlive the door, so it holds its own share of the state.
  webkit_web_context_register_uri_scheme(context, config::kScheme, &SchemeDoor::onRequest,
                                         new std::shared_ptr<State>(state_),
                                         [](gpointer data) { delete static_cast<std::shared_ptr<State>*>(data); });
  // Secure and CORS-enabled registration lets pages on this scheme use fetch() with request
  // bodies.
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, config::kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, config::kScheme);
}

SchemeDoor::~SchemeDoor() {
  // The flag is cleared before cancelling, so any read callback woken by the cancellation already
  // sees the door as closed.
  state_->open = false;
  g_cancellable_cancel(state_->closing);
}

void SchemeDoor::onRequest(WebKitURISchemeRequest* webkitRequest, gpointer state) {
  // The Exchange stays a raw pointer until finish() takes ownership. Each return below must
  // therefore end in exactly one finish(), directly or after the asynchronous read or worker hop.
  auto* exchange = new Exchange(*static_cast<std::shared_ptr<State>*>(state), webkitRequest);
  if (!exchange->door->open) {
    finish(exchange);
    return;
  }
  bridge::Request& request = exchange->request;
  const char* method = webkit_uri_scheme_request_get_http_method(webkitRequest);
  // A missing method is treated as GET.
  request.method = method ? method : "GET";
  copyHeaders(webkit_uri_scheme_request_get_http_headers(webkitRequest), request);

  if (!parseUri(webkit_uri_scheme_request_get_uri(webkitRequest), request)) {
    exchange->response = bridge::Response::error(400, "malformed request address");
    finish(exchange);
    return;
  }
  // Only pages of our own origin may use the host. Cross-origin requests always carry an
  // Origin header; same-origin ones carry ours or none.
  if (const auto origin = request.headers.find("origin");
      origin != request.headers.end() && origin->second != config::kOrigin) {
    // The check compares the whole string with config::kOrigin, so a different scheme, host or
    // port is refused with 403 before any body is read.
    exchange->response = bridge::Response::error(403, "requests from " + origin->second + " are refused");
    finish(exchange);
    return;
  }
  if (GInputStream* body = webkit_uri_scheme_request_get_http_body(webkitRequest)) {
    exchange->body = G_INPUT_STREAM(body);  // transfer full
    readBody(exchange);
  } else {
    dispatch(exchange);
  }
}

// Reads the body without blocking the main thread, chunk by chunk, then dispatches.
void SchemeDoor::readBody(Exchange* exchange) {
  // The `closing` cancellable stops a pending read when the door is destroyed. The callback then
  // gets an error and finish() reports the closed window.
  g_input_stream_read_bytes_async(
      exchange->body, kBodyChunk, G_PRIORITY_DEFAULT, exchange->door->closing,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* exchange = static_cast<Exchange*>(data);
        GError* error = nullptr;
        GBytes* chunk = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &error);
        if (!chunk) {
          exchange->response = bridge::Response::error(400, std::string("cannot read the request body: ") +
                                                      error->message);
          g_error_free(error);
          finish(exchange);
          return;
        }
        gsize size = 0;
        const auto* bytes = static_cast<const std::uint8_t*>(g_bytes_get_data(chunk, &size));
        exchange->request.body.insert(exchange->request.body.end(), bytes, bytes + size);
        g_bytes_unref(chunk);
        // A read that returns zero bytes marks the end of the stream. Only then is the whole body
        // dispatched.
        if (size == 0) {
          dispatch(exchange);
        } else {
          readBody(exchange);
        }
      },
      exchange);
}

void SchemeDoor::dispatch(Exchange* exchange) {
  if (!exchange->door->open) {
    finish(exchange);
    return;
  }
  // The Exchange is touched by one thread at a time: the main thread until posting, the worker
  // until g_idle_add_full, then the main thread again in finish().
  exchange->door->workers.post([exchange] {
    // Checked again on the worker, since the door may close while the task is queued. The handler
    // is then skipped and finish() sends the error.
    if (exchange->door->open) exchange->response = exchange->door->answer(exchange->request);
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          finish(static_cast<Exchange*>(data));
          return G_SOURCE_REMOVE;
        },
        exchange, nullptr);
  });
}

void SchemeDoor::openUrl(const std::string& url) const {
  bridge::Request request;
  request.method = "POST";
  request.path = "/ipc/opener/open_url";
  request.headers["content-type"] = "application/json";
  const std::string body = nlohmann::json{{"url", url}}.dump();
  request.body.assign(body.begin(), body.end());
  // The task holds its own copy of the state, so it can still run after the door is gone. Unlike
  // page requests, it does not check `open`.
  state_->workers.post([state = state_, url, request = std::move(request)] {
    const bridge::Response response = state->answer(request);
    // Non-200 answers are always written to standard error, and successful ones only when logging
    // is on.
    if (response.status != 200 || state->logRequests) {
      std::fprintf(stderr, "vellora: open %s -> %d %.*s\n", url.c_str(), response.status,
                   static_cast<int>(response.body.size()), reinterpret_cast<const char*>(response.body.data()));
    }
  });
}

// Main thread: hands the router's answer, with its headers, to WebKit; once the door is
// closed, only an error.
void SchemeDoor::finish(Exchange* exchange) {
  // The unique_ptr deletes the Exchange on every return, which also releases the WebKit request
  // and the body stream.
  const std::unique_ptr<Exchange> owned(exchange);
  if (!exchange->door->open) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_CLOSED, "the window has been closed");
    webkit_uri_scheme_request_finish_error(exchange->webkitRequest, error);
    g_error_free(error);
    return;
  }
  bridge::Response& response = exchange->response;
  if (exchange->door->logRequests) {
    std::fprintf(stderr, "vellora: %s %s -> %d\n", exchange->request.method.c_str(),
                 exchange->request.path.c_str(), response.status);
  }
  // The length is read before the body is moved into the stream.
  const auto length = static_cast<gint64>(response.body.size());
  GInputStream* stream = bodyStream(std::move(response.body));
  WebKitURISchemeResponse* webkitResponse = webkit_uri_scheme_response_new(stream, length);
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(webkitResponse, static_cast<guint>(response.status), nullptr);
  webkit_uri_scheme_response_set_content_type(webkitResponse, response.contentType.c_str());
  // Without explicit headers fetch() in the page sees none, not even the content type.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // Content-Type is set first, so a Content-Type in response.headers replaces it.
  soup_message_headers_replace(headers, "Content-Type", response.contentType.c_str());
  for (const auto& [name, value] : response.headers) {
    soup_message_headers_replace(headers, name.c_str(), value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(webkitResponse, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(exchange->webkitRequest, webkitResponse);
  g_object_unref(webkitResponse);
}

}  // namespace vellora::desktop
