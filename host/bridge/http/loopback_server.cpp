/*
 * Serves the router over HTTP on the loopback address with one reading thread and a pool of worker
 * threads. The reading thread polls the listener, an eventfd and every connection it holds,
 * assembles each request's head and body, and answers refusals itself. A complete request moves,
 * together with its connection, into a `Job` on a shared queue; a worker answers it and, for
 * keep-alive, hands the connection back through `returned` and wakes the reading thread.
 * Connections are owned by exactly one place at a time: `reading`, a job, or `returned`. `stop()`
 * sets `stopping`, wakes the reading thread, shuts down sockets being answered and waits until
 * `run()` has ended.
 */
#include "bridge/http/loopback_server.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "bridge/http/access_token.hpp"
#include "bridge/http/door_policy.hpp"
#include "bridge/http/request_head.hpp"
#include "bridge/http/test_routes.hpp"
#include "bridge/http/uri.hpp"

namespace vellora::bridge {

namespace {

using Clock = std::chrono::steady_clock;

// Used both to bind the listener and to build `url()`, so the two always agree.
constexpr const char* kLoopbackAddress = "127.0.0.1";
// Workers answer requests that have fully arrived; slow and idle clients hold none.
constexpr std::size_t kWorkerThreads = 32;
// Long polls beyond this many are answered at once, so they never take every worker.
constexpr int kMaxWaitingLongPolls = 8;
// Connections beyond this many push out the one idle the longest.
constexpr std::size_t kMaxConnections = 512;
// After a refusal, what the client still sends is read and dropped for this long before the
// connection closes: closing with unread bytes would reset it, and the client lose the answer.
constexpr auto kLingerAfterRefusal = std::chrono::seconds(1);
// Size of the stack buffer `readFrom` reads into; a read shorter than this means the socket is
// drained for now.
constexpr std::size_t kReadChunk = 64 * 1024;

// Statuses not listed still go out with their number, only the phrase becomes "Status".
const char* reasonPhrase(int status) {
  switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 204: return "No Content";
    case 303: return "See Other";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 422: return "Unprocessable Content";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

// Content-Length is always the body's size, even when the body is left out for HEAD, so a HEAD
// answer announces the length a GET would get.
std::string responseHead(const Response& response, bool keepAlive) {
  std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + reasonPhrase(response.status) + "\r\n";
  head += "Content-Type: " + response.contentType + "\r\n";
  head += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
  for (const auto& [name, value] : response.headers) head += name + ": " + value + "\r\n";
  head += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
  return head;
}

// Writes everything to the non-blocking socket, waiting while it is full; false when the peer
// is gone or has read nothing for kWriteStallTimeout.
bool writeAll(int fd, std::vector<iovec> pieces, std::chrono::milliseconds stall) {
  // `first` indexes the first piece not yet fully written. A partial write advances through the
  // pieces: with pieces of 100 and 50 bytes and 120 written, `first` becomes 1 and that piece
  // starts 20 bytes in with 30 left.
  std::size_t first = 0;
  while (first < pieces.size()) {
    msghdr message{};
    message.msg_iov = pieces.data() + first;
    message.msg_iovlen = pieces.size() - first;
    // MSG_NOSIGNAL: a client that went away is an error here, not a signal that ends the door.
    const ssize_t written = ::sendmsg(fd, &message, MSG_NOSIGNAL);
    if (written < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN) return false;
      // Waits up to `stall` for room in the socket; a timeout, a poll error or a hang-up gives up
      // on the client.
      pollfd waiting{fd, POLLOUT, 0};
      if (::poll(&waiting, 1, static_cast<int>(stall.count())) <= 0 || (waiting.revents & (POLLERR | POLLHUP)) != 0) return false;
      continue;
    }
    auto left = static_cast<std::size_t>(written);
    while (first < pieces.size() && left >= pieces[first].iov_len) left -= pieces[first++].iov_len;
    if (first < pieces.size()) {
      pieces[first].iov_base = static_cast<char*>(pieces[first].iov_base) + left;
      pieces[first].iov_len -= left;
    }
  }
  return true;
}

// The head string must outlive the write because the first iovec points into it; with `withBody`
// false only the head is sent.
bool sendResponse(int fd, const Response& response, bool keepAlive, bool withBody, std::chrono::milliseconds stall) {
  std::string head = responseHead(response, keepAlive);
  std::vector<iovec> pieces{{head.data(), head.size()}};
  if (withBody && !response.body.empty()) {
    pieces.push_back({const_cast<std::uint8_t*>(response.body.data()), response.body.size()});
  }
  return writeAll(fd, std::move(pieces), stall);
}

// Splits on '&' and turns '+' into a space before percent-decoding, so an encoded "%2B" still ends
// up as '+'. An item without '=' gets an empty value, empty items are skipped, and `emplace` keeps
// the first value of a repeated name: "a=1&&b&a=2" gives a="1", b="".
void decodeQuery(const std::string& query, std::map<std::string, std::string>& into) {
  std::string_view rest = query;
  while (!rest.empty()) {
    const auto end = std::min(rest.find('&'), rest.size());
    std::string item(rest.substr(0, end));
    rest.remove_prefix(std::min(end + 1, rest.size()));
    std::replace(item.begin(), item.end(), '+', ' ');
    const auto equals = item.find('=');
    if (item.empty()) continue;
    into.emplace(percentDecode(item.substr(0, equals)),
                 equals == std::string::npos ? std::string() : percentDecode(item.substr(equals + 1)));
  }
}

// HTTP/1.0 keeps the connection only when asked; any other version keeps it unless the lower-cased
// Connection header contains "close".
bool wantsKeepAlive(const RequestHead& head) {
  std::string connection = head.header("connection");
  std::transform(connection.begin(), connection.end(), connection.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (head.version == "HTTP/1.0") return connection.find("keep-alive") != std::string::npos;
  return connection.find("close") == std::string::npos;
}

// The body length a head announces; nullopt when it is malformed or ambiguous.
std::optional<std::size_t> contentLength(const RequestHead& head) {
  if (head.count("content-length") == 0) return 0;
  if (head.count("content-length") > 1) return std::nullopt;
  const std::string value = head.header("content-length");
  std::size_t length = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
  if (error != std::errc() || end != value.data() + value.size() || value.empty()) return std::nullopt;
  return length;
}

// One client connection: owned by the reading thread while a request arrives, by a worker
// while it is answered.
struct Connection {
  // `lastActivity` starts at accept, so a client that never sends is timed as idle from then.
  explicit Connection(int fd) : fd(fd), lastActivity(Clock::now()) {}
  // The destructor closes the socket, so erasing a connection from any container ends it.
  ~Connection() { ::close(fd); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  int fd;
  std::string received;          // bytes of requests not yet taken
  std::vector<std::uint8_t> body;  // of the request whose head was accepted
  std::size_t lineBreaks = 0;    // seen in the head so far
  std::size_t scanned = 0;       // of `received`, searched for the end of the head
  std::optional<RequestHead> head;
  std::size_t bodyLength = 0;
  bool closing = false;          // refused: answered, and only drained until it closes
  Clock::time_point refusedAt{};
  Clock::time_point requestStarted{};
  Clock::time_point lastActivity;

  // Bytes of a next request, or an accepted head, make the connection mid-request; eviction and
  // the timeouts treat such connections differently from idle ones.
  bool midRequest() const { return head.has_value() || !received.empty(); }
  bool collectingBody() const { return head.has_value() && body.size() < bodyLength; }

  // Bytes from the socket: the accepted request's body (held once, handed to the router as it
  // is), then what follows it; nothing once the connection is refused.
  void take(const char* data, std::size_t size) {
    if (closing) return;
    if (collectingBody()) {
      const std::size_t part = std::min(size, bodyLength - body.size());
      body.insert(body.end(), data, data + part);
      data += part;
      size -= part;
    }
    received.append(data, size);
  }
  // `received` is kept, since it may already hold the next request; the body was moved out by
  // `dispatch`.
  void startNextRequest() {
    head.reset();
    bodyLength = scanned = lineBreaks = 0;
    requestStarted = Clock::now();
  }
};

// The connection travels with its request; `holdsLongPollSlot` tells `answer` whether it must give
// back a slot of `waitingLongPolls`.
struct Job {
  std::unique_ptr<Connection> connection;
  Request request;
  bool keepAlive = true;
  bool headOnly = false;
  bool holdsLongPollSlot = false;
};

}  // namespace

// Shared by the reading thread, the workers and the thread calling `stop()`. `reading` is touched
// only by the reading thread; `jobs`, `busy` and `returned` only under `mutex`; `running` only
// under `runMutex`.
struct LoopbackServer::State {
  State(Router& router, ScriptedPlatform& platform, TestRoutes testRoutes, LoopbackTimeouts timeouts)
      : router(router), platform(platform), testRoutes(testRoutes == TestRoutes::On), timeouts(timeouts) {
    // Each server draws a new token; `token()` and `url()` hand out this value.
    door.token = newAccessToken();
    door.testRoutes = this->testRoutes;
  }

  ~State() {
    if (listener >= 0) ::close(listener);
    if (wakeup >= 0) ::close(wakeup);
  }

  // Port 0 lets the kernel choose; `getsockname` reads back the port actually bound so `port()`
  // and `url()` report it.
  void bind(int port) {
    listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // The eventfd is what workers and `stop()` write to so that a waiting `poll` returns at once.
    wakeup = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (listener < 0 || wakeup < 0) throw std::runtime_error("Cannot create the listening socket");
    const int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, kLoopbackAddress, &address.sin_addr);
    socklen_t length = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 128) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("Cannot listen on " + std::string(kLoopbackAddress) + ":" + std::to_string(port));
    }
    door.port = ntohs(address.sin_port);
  }

  // A failed write is ignored: a count already pending in the eventfd wakes the poll just as well.
  void wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(wakeup, &one, sizeof one);
  }

  // --- the reading thread ---

  void readLoop() {
    // Rebuilt each turn because `reading` changes; slot 0 is the eventfd, slot 1 the listener, the
    // rest the connections.
    std::vector<pollfd> watched;
    while (!stopping) {
      takeReturnedConnections();
      watched.clear();
      watched.push_back({wakeup, POLLIN, 0});
      watched.push_back({listener, POLLIN, 0});
      for (const auto& connection : reading) watched.push_back({connection->fd, POLLIN, 0});
      // The 250 ms timeout lets `dropTimedOut` run even when no socket is active.
      if (::poll(watched.data(), watched.size(), 250) < 0 && errno != EINTR) break;
      if ((watched[0].revents & POLLIN) != 0) {
        std::uint64_t count = 0;
        // Reading resets the eventfd counter to zero, so the next poll can block again.
        [[maybe_unused]] const auto read = ::read(wakeup, &count, sizeof count);
      }
      if (stopping) break;
      if ((watched[1].revents & POLLIN) != 0) acceptAll();
      // Walk by descriptor: `reading` changes while requests are taken out of it.
      for (std::size_t i = 2; i < watched.size(); ++i) {
        if (watched[i].revents != 0) readFrom(watched[i].fd);
      }
      dropTimedOut();
    }
    // Clearing closes every connection still held by the reading thread.
    reading.clear();
  }

  void acceptAll() {
    while (true) {
      // Accepts until the queue is empty (EAGAIN) so one wake-up takes every pending client.
      const int fd = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) return;
      // Evicting before adding keeps `reading` at no more than kMaxConnections.
      if (reading.size() >= kMaxConnections) dropLongestIdle();
      auto connection = std::make_unique<Connection>(fd);
      connection->startNextRequest();
      reading.push_back(std::move(connection));
    }
  }

  void dropLongestIdle() {
    // `false < true`, so connections with nothing received come first, oldest activity first; only
    // when every connection is mid-request is the one quiet the longest dropped.
    auto idle = std::min_element(reading.begin(), reading.end(), [](const auto& a, const auto& b) {
      return std::make_pair(a->midRequest(), a->lastActivity) < std::make_pair(b->midRequest(), b->lastActivity);
    });
    if (idle != reading.end()) reading.erase(idle);
  }

  std::vector<std::unique_ptr<Connection>>::iterator findReading(int fd) {
    return std::find_if(reading.begin(), reading.end(), [fd](const auto& c) { return c->fd == fd; });
  }

  // Looked up by descriptor because earlier calls in the same turn may have erased or moved
  // entries.
  void readFrom(int fd) {
    const auto found = findReading(fd);
    if (found == reading.end()) return;
    Connection& connection = **found;
    char buffer[kReadChunk];
    // Bounded per turn, so one fast sender cannot starve the others.
    for (int turn = 0; turn < 16; ++turn) {
      const ssize_t count = ::read(fd, buffer, sizeof buffer);
      // Zero bytes means the peer closed; any error other than EAGAIN or EINTR also drops the
      // connection.
      if (count == 0 || (count < 0 && errno != EAGAIN && errno != EINTR)) {
        reading.erase(found);
        return;
      }
      if (count < 0) break;
      // The head timeout counts from the first byte of a new request, not from the last answer.
      if (!connection.midRequest()) connection.requestStarted = Clock::now();
      connection.lastActivity = Clock::now();
      connection.take(buffer, static_cast<std::size_t>(count));
      if (static_cast<std::size_t>(count) < sizeof buffer) break;
    }
    // Runs even when nothing was read this turn, which happens on EAGAIN after a spurious wake.
    if (!advance(found)) reading.erase(found);
  }

  // Moves the connection on with what it has received; false when it is to be closed.
  bool advance(std::vector<std::unique_ptr<Connection>>::iterator at) {
    // Three stages: no head yet, so look for one; head accepted but body short, so wait; body
    // complete, so hand off. A refused connection stays only to be drained.
    Connection& connection = **at;
    if (!connection.closing && !connection.head) readHead(connection);
    if (connection.closing || !connection.head) return true;
    if (connection.body.size() < connection.bodyLength) return true;
    // `dispatch` takes the connection out, leaving an empty pointer that the erase removes.
    dispatch(std::move(*at));
    reading.erase(at);
    return true;
  }

  // Reads the head once it is complete and answers what the head alone decides.
  void readHead(Connection& connection) {
    const std::string& received = connection.received;
    const std::size_t from = connection.scanned;
    // Only bytes added since the last scan are counted, and the search starts three bytes back so
    // a "\r\n\r\n" split across two reads is still found.
    connection.lineBreaks += static_cast<std::size_t>(std::count(received.begin() + from, received.end(), '\n'));
    const auto end = received.find("\r\n\r\n", from >= 3 ? from - 3 : 0);
    connection.scanned = received.size();
    if (end == std::string::npos) {
      // The size and line limits are checked only while the head is incomplete; a complete head is
      // measured by `parseRequestHead`.
      if (received.size() > kMaxHeadBytes || connection.lineBreaks > kMaxHeaderLines + 1) {
        refuse(connection, Response::error(431, "The request head is larger than 64 kB or 100 lines"));
      }
      return;
    }
    HeadParse parse = parseRequestHead(received);
    if (parse.outcome == HeadParse::Outcome::TooLarge) {
      return refuse(connection, Response::error(431, "The request head is larger than 64 kB or 100 lines"));
    }
    if (parse.outcome != HeadParse::Outcome::Complete) {
      return refuse(connection, Response::error(400, "Malformed request"));
    }
    const RequestHead& head = parse.head;
    const auto length = contentLength(head);
    // Transfer-Encoding is refused whether or not a Content-Length came with it.
    if (head.count("transfer-encoding") > 0) {
      return refuse(connection, Response::error(411, "Bodies are sent with a Content-Length"));
    }
    if (!length) return refuse(connection, Response::error(400, "Malformed Content-Length"));
    // Whatever answer `answerFromHead` gives is sent as a refusal, with Connection: close, before
    // any body is read.
    if (auto answer = answerFromHead(head, door)) return refuse(connection, *answer);
    if (*length > bodyLimit(head)) {
      return refuse(connection, Response::error(413, "The request body is larger than this route takes"));
    }
    // "100 Continue" is sent only after every check has passed, so a refused client is never
    // invited to send its body.
    if (head.header("expect") == "100-continue") {
      static constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
      [[maybe_unused]] const auto written = ::send(connection.fd, kContinue, sizeof kContinue - 1, MSG_NOSIGNAL);
    }
    // Bytes after the head up to the announced length become the body; the rest stays in
    // `received`. With a 200-byte head, 260 bytes received and length 40, the body gets 40 and 20
    // remain.
    const std::size_t bodyHere = std::min(*length, connection.received.size() - parse.length);
    connection.body.reserve(*length);
    connection.body.assign(connection.received.begin() + static_cast<std::ptrdiff_t>(parse.length),
                           connection.received.begin() + static_cast<std::ptrdiff_t>(parse.length + bodyHere));
    connection.received.erase(0, parse.length + bodyHere);
    connection.bodyLength = *length;
    connection.head = std::move(parse.head);
  }

  // Refusals are short; a socket buffer takes them whole, so the reading thread never waits.
  // The connection then only drains what the client still sends, and closes.
  static void refuse(Connection& connection, const Response& answer) {
    // Sent with Connection: close; shutting down the write side tells the client the answer is
    // complete while its further bytes are still read and dropped until `dropTimedOut` closes it.
    const std::string whole = responseHead(answer, false) + std::string(answer.body.begin(), answer.body.end());
    [[maybe_unused]] const auto written = ::send(connection.fd, whole.data(), whole.size(), MSG_NOSIGNAL);
    ::shutdown(connection.fd, SHUT_WR);
    connection.closing = true;
    connection.received.clear();
    connection.refusedAt = Clock::now();
  }

  void dispatch(std::unique_ptr<Connection> connection) {
    RequestHead head = std::move(*connection->head);
    Job job;
    // HEAD is routed as GET; `headOnly` then drops the body when sending.
    job.request.method = head.method == "HEAD" ? "GET" : head.method;
    job.request.path = head.path();
    decodeQuery(head.query(), job.request.query);
    for (auto& [name, value] : head.headers) job.request.headers[name] = std::move(value);
    job.request.body = std::move(connection->body);
    // A moved-from vector is left unspecified, so it is emptied explicitly before the next request
    // fills it.
    connection->body = {};
    job.keepAlive = wantsKeepAlive(head);
    job.headOnly = head.method == "HEAD";
    if (isLongPoll(head)) {
      // `fetch_add` returns the count before the increment: with 8 already waiting it returns 8,
      // the slot is not held, the increment is undone and the route is told not to wait.
      job.holdsLongPollSlot = waitingLongPolls.fetch_add(1) < kMaxWaitingLongPolls;
      if (!job.holdsLongPollSlot) {
        waitingLongPolls.fetch_sub(1);
        job.request.mayWait = false;
      }
    }
    // Reset before handing off, so a connection coming back from a worker is ready to read its
    // next head.
    connection->startNextRequest();
    job.connection = std::move(connection);
    {
      std::lock_guard lock(mutex);
      // `stop()` uses `busy` to shut down sockets that workers are writing to.
      busy.insert(job.connection->fd);
      jobs.push_back(std::move(job));
    }
    jobReady.notify_one();
  }

  void dropTimedOut() {
    const auto now = Clock::now();
    // Refused connections close after the linger; with a head accepted, a body pause beyond
    // `stall`; with partial head bytes, a head older than `head`; with nothing pending, silence
    // beyond `idle`.
    std::erase_if(reading, [now, this](const auto& connection) {
      if (connection->closing) return now - connection->refusedAt > kLingerAfterRefusal;
      if (connection->head) return now - connection->lastActivity > timeouts.stall;
      if (!connection->received.empty()) return now - connection->requestStarted > timeouts.head;
      return now - connection->lastActivity > timeouts.idle;
    });
  }

  // Swapping under the lock keeps the lock held only for the swap, not for the parsing that
  // follows.
  void takeReturnedConnections() {
    std::vector<std::unique_ptr<Connection>> back;
    {
      std::lock_guard lock(mutex);
      back.swap(returned);
    }
    for (auto& connection : back) {
      // The idle timer restarts when the answer is sent, not when the request arrived.
      connection->lastActivity = Clock::now();
      reading.push_back(std::move(connection));
      // A request pipelined behind the last one may already be here.
      if (!reading.back()->received.empty() && !advance(std::prev(reading.end()))) reading.pop_back();
    }
  }

  // --- the workers ---

  void workLoop() {
    while (true) {
      Job job;
      {
        std::unique_lock lock(mutex);
        // Workers return on `stopping` even with jobs queued; `run()` clears those jobs, closing
        // their connections.
        jobReady.wait(lock, [&] { return stopping || !jobs.empty(); });
        if (stopping || jobs.empty()) return;
        job = std::move(jobs.front());
        jobs.pop_front();
      }
      answer(job);
    }
  }

  // With test routes on they are tried first and the router gets only what they leave. The
  // long-poll slot is given back before the write, so a slow reader does not hold it.
  void answer(Job& job) {
    std::optional<Response> response;
    if (testRoutes) response = answerTestRoute(job.request, router, platform);
    if (!response) response = router.handle(job.request);
    if (job.holdsLongPollSlot) waitingLongPolls.fetch_sub(1);
    const bool sent = sendResponse(job.connection->fd, *response, job.keepAlive, !job.headOnly, timeouts.stall);
    std::lock_guard lock(mutex);
    busy.erase(job.connection->fd);
    // A connection is handed back only when the whole answer went out, keep-alive was asked for
    // and the server is not stopping; otherwise the job's destruction closes it.
    if (sent && job.keepAlive && !stopping) {
      returned.push_back(std::move(job.connection));
      // Wakes the reading thread so the connection is watched again without waiting out the poll
      // timeout.
      wake();
    }
  }

  Router& router;
  ScriptedPlatform& platform;
  const bool testRoutes;
  const LoopbackTimeouts timeouts;
  DoorIdentity door;
  int listener = -1;
  int wakeup = -1;
  std::atomic<bool> stopping{false};
  std::atomic<int> waitingLongPolls{0};

  std::vector<std::unique_ptr<Connection>> reading;  // the reading thread's own

  std::mutex mutex;
  std::condition_variable jobReady;
  std::deque<Job> jobs;
  std::set<int> busy;  // descriptors of connections being answered
  // Kept-alive connections answered by workers, waiting for the reading thread to take them back
  // into `reading`.
  std::vector<std::unique_ptr<Connection>> returned;

  std::mutex runMutex;
  std::condition_variable runEnded;
  // True while `run()` is inside its loop; `stop()` waits on `runEnded` until it is false again.
  bool running = false;
};

// Binding here means `port()` and `url()` are valid before `run()` starts.
LoopbackServer::LoopbackServer(Router& router, ScriptedPlatform& platform, int port, TestRoutes testRoutes,
                               LoopbackTimeouts timeouts)
    : state_(std::make_unique<State>(router, platform, testRoutes, timeouts)) {
  state_->bind(port);
}

LoopbackServer::~LoopbackServer() { stop(); }

int LoopbackServer::port() const { return state_->door.port; }

const std::string& LoopbackServer::token() const { return state_->door.token; }

std::string LoopbackServer::url() const {
  return "http://" + std::string(kLoopbackAddress) + ":" + std::to_string(port()) + "/#token=" + token();
}

// `stopping` is checked under `runMutex`, so a `stop()` that came first makes `run()` return at
// once. The reading loop runs on the calling thread.
void LoopbackServer::run() {
  State& state = *state_;
  {
    std::lock_guard lock(state.runMutex);
    if (state.stopping) return;
    state.running = true;
  }
  std::vector<std::thread> workers;
  for (std::size_t i = 0; i < kWorkerThreads; ++i) workers.emplace_back([&state] { state.workLoop(); });
  state.readLoop();
  // `stopping` is already true here, so every worker woken leaves its loop after its current
  // answer.
  state.jobReady.notify_all();
  for (auto& worker : workers) worker.join();
  {
    std::lock_guard lock(state.mutex);
    // Jobs never taken and connections never taken back are destroyed here, closing their sockets.
    state.jobs.clear();
    state.returned.clear();
  }
  {
    std::lock_guard lock(state.runMutex);
    state.running = false;
  }
  state.runEnded.notify_all();
}

// Holds `runMutex` until the wait releases it; when `run()` is not running, `running` is false and
// the wait returns at once, which also lets the destructor call this safely.
void LoopbackServer::stop() {
  State& state = *state_;
  std::unique_lock lock(state.runMutex);
  state.stopping = true;
  state.wake();
  // Workers end once their requests are answered: answer the long polls, and make the writes
  // to clients fail at once.
  state.router.stopWaiting();
  {
    std::lock_guard busyLock(state.mutex);
    // Shutting down both directions makes a worker's pending write fail at once instead of waiting
    // out `stall`.
    for (const int fd : state.busy) ::shutdown(fd, SHUT_RDWR);
  }
  state.jobReady.notify_all();
  state.runEnded.wait(lock, [&] { return !state.running; });
}

}  // namespace vellora::bridge
