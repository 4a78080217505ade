/*
 * Runs an HTTP or HTTPS server on loopback whose replies are chosen per route and whose requests
 * are kept for inspection. A listening thread hands each accepted socket to a pool thread, where
 * RecordingServer wraps it in a Connection and lets httplib parse one request after another.
 * BackendState::handle then rebuilds the request from the raw bytes, records it, picks a route and
 * turns the BackendReply into an httplib response. All threads share BackendState: its mutex
 * guards routes and requests, and its stopping flag ends every wait so that stop() can join.
 */
#include "tools/backend/core/LocalBackend.hpp"

#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
// The library's backlog of 5 drops the SYNs of a burst of new connections, which the client then
// sends again a second later.
#define CPPHTTPLIB_LISTEN_BACKLOG 128
#include <httplib.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "Platform/foundation/ASCIIText.hpp"
#include "tools/backend/core/TestCertificates.hpp"

namespace zova::backend {
namespace {

// Waits for incoming data are cut into slices of this length, so a stop is noticed within about 20
// ms.
constexpr int kPollSliceMs = 20;
constexpr int kIdleConnectionMs = 5000;
// Checked after the bytes are appended, so one large write can take the gathered output well past
// this size before it is flushed.
constexpr size_t kFlushBytes = 64 * 1024;

using platform::ASCIIText::equalsIgnoringCase;

}  // namespace

// A field of BackendState, so not file-local.
struct Route {
    std::string method;
    std::string path;
    LocalBackend::Handler handler;

    // The star counts only as the last character; anywhere else in the path it is matched
    // literally.
    bool isPrefix() const { return !path.empty() && path.back() == '*'; }
    bool matches(const std::string& m, const std::string& p) const {
        if (method != m) return false;
        if (isPrefix()) return p.compare(0, path.size() - 1, path, 0, path.size() - 1) == 0;
        return p == path;
    }
};

struct BackendState {
    using Mode = LocalBackend::Mode;
    Mode mode = Mode::HTTP;
    int port = 0;
    std::string authorityPath;
    // Stays null in HTTP mode, which is how a Connection knows to speak plain text.
    SSL_CTX* tls = nullptr;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    // Atomic because connection loops read it without taking the mutex.
    std::atomic<bool> stopping{false};

    // Guards routes and requests. Handlers must run without it, since they may call back into
    // LocalBackend, which locks it again.
    mutable std::mutex mutex;
    // Signalled both for a new request and for a stop, so each waiter has to recheck its own
    // condition after waking.
    mutable std::condition_variable changed;
    std::vector<Route> routes;
    std::vector<RecordedRequest> requests;

    // Sends what the reply has written so far, then waits up to `seconds`; false when the
    // server is stopping.
    bool pause(double seconds);

    void handle(const httplib::Request& req, httplib::Response& res);
};


namespace {

// One accepted connection, plain or TLS. Every byte handed to the HTTP parser is kept, so the
// request can be recorded as it stood on the wire (the parser itself sorts the headers).
class Connection final : public httplib::Stream {
public:
    Connection(int fd, SSL_CTX* tls, BackendState& state) : fd_(fd), state_(state) {
        // Headers and body leave in separate writes; without this they wait for delayed ACKs.
        int on = 1;
        setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        if (tls) {
            ssl_ = SSL_new(tls);
            SSL_set_fd(ssl_, fd_);
        }
    }
    // The order matters: gathered output goes first, then the TLS closing message, then the
    // socket. A dropped connection skips the TLS message so that the client sees an abrupt end.
    ~Connection() override {
        flush();
        if (ssl_) {
            if (!dropped_) SSL_shutdown(ssl_);
            SSL_free(ssl_);
        }
        // A child process spawned meanwhile (the web engine's) may hold a copy of the socket:
        // closing ours alone would leave the connection open, and a client reusing it would wait
        // for a reply nobody reads the request for.
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
    }

    bool handshake() {
        if (!ssl_) return true;
        // A client that connects and then stays silent would otherwise hold the pool thread in
        // SSL_accept without limit. The timeout remains set on the socket for later reads.
        timeval tv{5, 0};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        return SSL_accept(ssl_) == 1;
    }

    // True when a request starts within the idle time of a kept-alive connection.
    bool waitForRequest() { return buffered() || waitReadable(kIdleConnectionMs); }

    // Discards the unsent output and shuts the socket both ways. From then on write() fails, and
    // the loop in RecordingServer leaves once it sees dropped(). The descriptor itself is closed
    // by the destructor.
    void drop() {
        dropped_ = true;
        out_.clear();
        ::shutdown(fd_, SHUT_RDWR);
    }
    bool dropped() const { return dropped_; }
    bool peerClosed() const {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0) return false;
        if (p.revents & (POLLHUP | POLLERR)) return true;
        char byte;
        // A peek of 0 bytes means the peer has ended its side. MSG_PEEK leaves waiting data in
        // place for the next read.
        return ::recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
    }

    // Moves the text out and leaves wire_ empty, so that each request starts its own record.
    std::string takeWireText() { return std::exchange(wire_, {}); }

    bool is_readable() const override { return buffered() || const_cast<Connection*>(this)->waitReadable(5000); }
    bool is_writable() const override {
        if (dropped_ || state_.stopping) return false;
        pollfd p{fd_, POLLOUT, 5000};
        return ::poll(&p, 1, 5000) > 0 && !(p.revents & (POLLHUP | POLLERR));
    }

    ssize_t read(char* ptr, size_t size) override {
        if (pos_ == len_ && !fill()) return -1;
        size_t n = std::min(size, len_ - pos_);
        std::memcpy(ptr, buffer_ + pos_, n);
        // Recorded here and not in fill(), because buffer_ may already hold the start of the next
        // request, which must not end up in this one's record.
        wire_.append(buffer_ + pos_, n);
        pos_ += n;
        return static_cast<ssize_t>(n);
    }

    // Kept until the reply is complete, a pause comes or much has gathered: the header block and
    // a short body leave in one segment, as from a production server, not in two.
    ssize_t write(const char* ptr, size_t size) override {
        if (dropped_) return -1;
        out_.append(ptr, size);
        if (out_.size() >= kFlushBytes && !flush()) return -1;
        // Success here may only mean that the bytes were gathered; a send error shows up at a
        // later flush.
        return static_cast<ssize_t>(size);
    }

    // Loops because one call may send only a part. Whatever could not be sent is thrown away,
    // since out_ is cleared in either case, and the result is false.
    bool flush() {
        size_t done = 0;
        while (done < out_.size()) {
            if (dropped_) break;
            ssize_t n = ssl_ ? SSL_write(ssl_, out_.data() + done, static_cast<int>(out_.size() - done))
                             : ::send(fd_, out_.data() + done, out_.size() - done, MSG_NOSIGNAL);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        bool sent = done == out_.size();
        out_.clear();
        return sent;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { address(false, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { address(true, ip, port); }
    socket_t socket() const override { return fd_; }

private:
    // OpenSSL may hold decrypted bytes that poll() on the socket cannot see; without asking
    // SSL_pending, a request already received could wait for the whole timeout.
    bool buffered() const { return pos_ < len_ || (ssl_ && SSL_pending(ssl_) > 0); }

    bool waitReadable(int timeoutMs) {
        for (int waited = 0; waited < timeoutMs && !state_.stopping; waited += kPollSliceMs) {
            pollfd p{fd_, POLLIN, 0};
            int r = ::poll(&p, 1, kPollSliceMs);
            // A hang-up also counts as readable; the read that follows then reports the end of the
            // connection.
            if (r > 0) return true;
            // An interrupted poll is tried again but still uses up one slice of the timeout.
            if (r < 0 && errno != EINTR) return false;
        }
        return false;
    }

    // Called only when buffer_ is used up, since it overwrites the buffer from the start. False
    // covers timeout, stop, a closed peer and a read error alike.
    bool fill() {
        if (!(ssl_ && SSL_pending(ssl_) > 0) && !waitReadable(5000)) return false;
        ssize_t n = ssl_ ? SSL_read(ssl_, buffer_, sizeof buffer_) : ::recv(fd_, buffer_, sizeof buffer_, 0);
        if (n <= 0) return false;
        pos_ = 0;
        len_ = static_cast<size_t>(n);
        return true;
    }

    void address(bool local, std::string& ip, int& port) const {
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        int r = local ? getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len)
                      : getpeername(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        char host[64] = {0};
        // Any result other than an IPv4 address leaves the port at -1 and the address empty.
        port = -1;
        if (r == 0 && addr.ss_family == AF_INET) {
            auto* in = reinterpret_cast<sockaddr_in*>(&addr);
            inet_ntop(AF_INET, &in->sin_addr, host, sizeof host);
            port = ntohs(in->sin_port);
        }
        ip = host;
    }

    int fd_;
    SSL* ssl_ = nullptr;
    BackendState& state_;
    char buffer_[16384];
    size_t pos_ = 0;
    size_t len_ = 0;
    std::string wire_;
    std::string out_;
    bool dropped_ = false;
};

// httplib passes handlers only the request and response, so this is how handle() and pause() reach
// the connection. It works because a connection is served on a single thread, and it is set only
// while process_request runs.
thread_local Connection* currentConnection = nullptr;

}  // namespace

// Flushing first lets the client see earlier pieces before the silence begins. The wait releases
// the mutex, and a wake-up caused by a new request does not shorten it, because only stopping
// satisfies the condition.
bool BackendState::pause(double seconds) {
    if (currentConnection) currentConnection->flush();
    std::unique_lock lock(mutex);
    return !changed.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return stopping.load(); });
}

namespace {

// The parser of the HTTP library over connections of our own (see Connection).
class RecordingServer final : public httplib::Server {
public:
    explicit RecordingServer(BackendState& state) : state_(state) {}

private:
    // Serves one socket for its whole life, so a kept-alive connection holds its pool thread until
    // it idles out, closes or is dropped. The socket is closed by the Connection's destructor on
    // each way out.
    bool process_and_close_socket(socket_t sock) override {
        ::fcntl(sock, F_SETFD, ::fcntl(sock, F_GETFD) | FD_CLOEXEC);  // not for processes the app spawns
        Connection connection(sock, state_.tls, state_);
        if (!connection.handshake()) return true;
        while (!state_.stopping && connection.waitForRequest()) {
            bool closed = false;
            currentConnection = &connection;
            // Clears text left by a request that never reached handle(), for example one the
            // parser rejected.
            connection.takeWireText();
            bool ok = process_request(connection, false, closed, {});
            // write() only gathers output, so without this a short reply would stay in memory
            // while the client waits for it.
            connection.flush();
            currentConnection = nullptr;
            if (!ok || closed || connection.dropped()) break;
        }
        return true;
    }

    BackendState& state_;
};

// Works on the raw bytes to keep header order, spelling and percent-encoding, and takes from the
// parsed request only the method and, where needed, the body.
RecordedRequest parseWireText(const std::string& wire, const httplib::Request& req) {
    RecordedRequest recorded;
    recorded.method = req.method;
    size_t headerEnd = wire.find("\r\n\r\n");
    std::string head = wire.substr(0, headerEnd);
    size_t lineEnd = head.find("\r\n");
    std::string requestLine = head.substr(0, lineEnd);
    // For "GET /a%20b?x=1 HTTP/1.1" the target starts at 4 and the last space is at 14, which
    // gives "/a%20b?x=1", then path "/a%20b" and query "x=1".
    size_t targetStart = requestLine.find(' ') + 1;
    std::string target = requestLine.substr(targetStart, requestLine.rfind(' ') - targetStart);
    size_t question = target.find('?');
    recorded.path = target.substr(0, question);
    if (question != std::string::npos) recorded.query = target.substr(question + 1);

    size_t at = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    while (at < head.size()) {
        size_t end = head.find("\r\n", at);
        // The blank line was cut off with the separator, so the last header has no line end of its
        // own.
        if (end == std::string::npos) end = head.size();
        std::string line = head.substr(at, end - at);
        size_t colon = line.find(':');
        if (colon != std::string::npos) {
            size_t valueStart = line.find_first_not_of(" \t", colon + 1);
            recorded.headers.emplace_back(line.substr(0, colon),
                                          valueStart == std::string::npos ? "" : line.substr(valueStart));
        }
        at = end + 2;
    }
    bool chunked = recorded.header("Transfer-Encoding").value_or("").find("chunked") != std::string::npos;
    // A chunked body on the wire has chunk sizes mixed in, so the parser's decoded body is used
    // instead.
    if (chunked || headerEnd == std::string::npos) {
        recorded.body = req.body;
    } else {
        recorded.body = wire.substr(headerEnd + 4);
    }
    return recorded;
}

std::string headerValue(const HeaderList& headers, std::string_view name, std::string fallback) {
    for (const auto& [key, value] : headers)
        if (equalsIgnoringCase(key, name)) return value;
    return fallback;
}

}  // namespace

void BackendState::handle(const httplib::Request& req, httplib::Response& res) {
    Connection* connection = currentConnection;
    // Must happen once per request, as taking the text empties it.
    RecordedRequest recorded = parseWireText(connection->takeWireText(), req);
    // Replies go out exactly as given: the HTTP library would otherwise compress them for a
    // client that accepts it, and cut them to a requested range itself. (The request object
    // is the library's own mutable one, handed to handlers as const.)
    auto& mutableRequest = const_cast<httplib::Request&>(req);
    mutableRequest.headers.erase("Accept-Encoding");
    mutableRequest.ranges.clear();

    LocalBackend::Handler handler;
    {
        std::lock_guard lock(mutex);
        // Recorded before the route is looked up, so requests that end in a 404 are kept as well.
        requests.push_back(recorded);
        const Route* best = nullptr;
        for (const auto& route : routes) {
            // HEAD is answered by the GET route, while the record keeps the method as sent.
            if (!route.matches(recorded.method == "HEAD" ? "GET" : recorded.method, recorded.path)) continue;
            if (!best || (best->isPrefix() && (!route.isPrefix() || route.path.size() >= best->path.size())))
                best = &route;
        }
        // Copied so that it can run after the lock is released, even if another thread replaces
        // the route meanwhile.
        if (best) handler = best->handler;
    }
    // Sent before the handler runs, so waitForRequests() can return while the reply is still being
    // made.
    changed.notify_all();

    BackendReply reply = handler ? handler(recorded) : BackendReply::json("{}", 404);
    if (reply.delaySeconds > 0 && !pause(reply.delaySeconds)) {
        connection->drop();
        return;
    }

    res.status = reply.status;
    // Type and length are left out because the content calls below supply them; set_header adds
    // entries, so copying them would send them twice. Other repeated names all go through.
    for (const auto& [name, value] : reply.headers)
        if (!equalsIgnoringCase(name, "Content-Type") && !equalsIgnoringCase(name, "Content-Length"))
            res.set_header(name, value);
    std::string contentType = headerValue(reply.headers, "Content-Type", "application/octet-stream");

    switch (reply.ending) {
    case BackendReply::Ending::Complete:
        if (reply.pieceIntervalSeconds > 0 && reply.pieceSize > 0) {
            // The provider runs after handle() has returned, hence the copy of the reply. A
            // 10-byte body with pieceSize 4 goes out as 4, 4 and 2 bytes, with pauses before the
            // second and third; at offset 10 the reply is done.
            res.set_chunked_content_provider(contentType, [this, reply](size_t offset, httplib::DataSink& sink) {
                if (offset >= reply.body.size()) {
                    sink.done();
                    return true;
                }
                if (offset > 0 && !pause(reply.pieceIntervalSeconds)) return false;
                size_t n = std::min(reply.pieceSize, reply.body.size() - offset);
                return sink.write(reply.body.data() + offset, n);
            });
            break;
        }
        res.set_content(reply.body, contentType);
        if (reply.body.empty()) res.set_header("Content-Length", "0");
        break;
    case BackendReply::Ending::Drop:
        connection->drop();
        break;
    case BackendReply::Ending::Truncated:
        // The promised length exceeds the body even when that is empty: 3 bytes promise 7, none
        // promise 1. Returning false then ends the reply early.
        res.set_content_provider(reply.body.size() * 2 + 1, contentType,
                                 [body = reply.body](size_t, size_t, httplib::DataSink& sink) {
                                     sink.write(body.data(), body.size());
                                     return false;
                                 });
        break;
    case BackendReply::Ending::NeverEnds:
        res.set_chunked_content_provider(
            contentType, [this, connection, body = reply.body, sent = false](size_t, httplib::DataSink& sink) mutable {
                if (!sent) {
                    sent = true;
                    // An empty chunk marks the end of a chunked reply, so an empty body must not
                    // be written.
                    if (!body.empty()) sink.write(body.data(), body.size());
                    return true;
                }
                // The first pause also flushes the headers and body. Polling every 20 ms frees the
                // thread soon after a stop or after the client leaves.
                return pause(0.02) && !connection->peerClosed();
            });
        break;
    }
}

std::optional<std::string> RecordedRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (equalsIgnoringCase(key, name)) return value;
    return std::nullopt;
}

// Keeps arrival order and repeats, so a header sent twice is listed twice.
std::vector<std::string> RecordedRequest::headerNames() const {
    std::vector<std::string> names;
    for (const auto& entry : headers) names.push_back(entry.first);
    return names;
}

BackendReply BackendReply::json(std::string body, int status) {
    return text(std::move(body), "application/json", status);
}

BackendReply BackendReply::text(std::string body, std::string contentType, int status) {
    BackendReply reply;
    reply.status = status;
    reply.headers = {{"Content-Type", std::move(contentType)}};
    reply.body = std::move(body);
    return reply;
}

LocalBackend::LocalBackend(Mode mode, int port) : state_(std::make_unique<BackendState>()) {
    state_->mode = mode;
    if (mode == Mode::HTTPS) {
        TestCertificates certificates = TestCertificates::make();
        static std::atomic<int> counter{0};
        // Process ID and counter keep the files of parallel processes, and of several back ends in
        // one process, apart.
        state_->authorityPath = (std::filesystem::temp_directory_path() /
                                 ("zova-backend-ca-" + std::to_string(::getpid()) + "-" +
                                  std::to_string(counter++) + ".pem"))
                                    .string();
        std::ofstream(state_->authorityPath) << certificates.authorityPEM;

        state_->tls = SSL_CTX_new(TLS_server_method());
        SSL_CTX_set_min_proto_version(state_->tls, TLS1_2_VERSION);
        auto load = [](const std::string& text) {
            // The BIO reads the string in place, so certificates has to outlive both BIOs.
            return std::unique_ptr<BIO, decltype(&BIO_free)>(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())),
                                                             BIO_free);
        };
        auto certBio = load(certificates.serverCertificatePEM);
        auto keyBio = load(certificates.serverKeyPEM);
        X509* cert = PEM_read_bio_X509(certBio.get(), nullptr, nullptr, nullptr);
        EVP_PKEY* key = PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr);
        bool ok = cert && key && SSL_CTX_use_certificate(state_->tls, cert) == 1 &&
                  SSL_CTX_use_PrivateKey(state_->tls, key) == 1;
        // The context holds its own references by now, so ours are released whether or not loading
        // worked.
        X509_free(cert);
        EVP_PKEY_free(key);
        if (!ok) throw std::runtime_error("local back end: cannot load the test certificate");
    }

    auto server = std::make_unique<RecordingServer>(*state_);
    // Each open connection takes up a thread, so this many clients can be served side by side.
    server->new_task_queue = [] { return new httplib::ThreadPool(32); };
    auto handler = [state = state_.get()](const httplib::Request& req, httplib::Response& res) {
        state->handle(req, res);
    };
    // httplib sends HEAD requests to the Get handlers too. The catch-all patterns leave all
    // routing to handle().
    server->Get(".*", handler);
    server->Post(".*", handler);
    server->Put(".*", handler);
    server->Patch(".*", handler);
    server->Delete(".*", handler);
    server->Options(".*", handler);
    if (port == 0) {
        state_->port = server->bind_to_any_port("127.0.0.1");
    } else if (server->bind_to_port("127.0.0.1", port)) {
        state_->port = port;
    }
    // Covers both ways of binding: a failed search for a free port gives a negative number, and a
    // failed fixed port leaves the initial 0.
    if (state_->port <= 0) throw std::runtime_error("local back end: cannot bind a port on 127.0.0.1");
    state_->server = std::move(server);
    // Binding came first, so the port is already known here. The constructor then waits for the
    // server to run, so that a stop() right afterwards has a running server to end.
    state_->thread = std::thread([server = state_->server.get()] { server->listen_after_bind(); });
    while (!state_->server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LocalBackend::~LocalBackend() {
    // Must come first: the connection threads use the TLS context until the join inside has
    // returned.
    stop();
    if (state_->tls) SSL_CTX_free(state_->tls);
    if (!state_->authorityPath.empty()) std::filesystem::remove(state_->authorityPath);
}

void LocalBackend::stop() {
    // Only the first call does the work; later ones, such as the destructor's, return here.
    if (state_->stopping.exchange(true)) return;
    // The flag is set before this wake-up, so paused replies see it and give up. The join would
    // otherwise have to wait for them.
    state_->changed.notify_all();
    state_->server->stop();
    state_->thread.join();
}

int LocalBackend::port() const { return state_->port; }

std::string LocalBackend::baseURL() const {
    return std::string(state_->mode == Mode::HTTPS ? "https" : "http") + "://127.0.0.1:" + std::to_string(state_->port);
}

// Empty in HTTP mode. The file lasts until the destructor removes it, so it is still there after
// stop().
const std::string& LocalBackend::certificateAuthorityPath() const { return state_->authorityPath; }

void LocalBackend::setReply(const std::string& method, const std::string& path, BackendReply reply) {
    // The stored reply is copied for each request, so it can answer any number of times.
    setHandler(method, path, [reply = std::move(reply)](const RecordedRequest&) { return reply; });
}

void LocalBackend::setHandler(const std::string& method, const std::string& path, Handler handler) {
    std::lock_guard lock(state_->mutex);
    auto& routes = state_->routes;
    // Removing the old entry keeps each method and path unique. A request that has already copied
    // the old handler still finishes with it.
    routes.erase(std::remove_if(routes.begin(), routes.end(),
                                [&](const Route& r) { return r.method == method && r.path == path; }),
                 routes.end());
    routes.push_back(Route{method, path, std::move(handler)});
}

void LocalBackend::removeRoute(const std::string& method, const std::string& path) {
    std::lock_guard lock(state_->mutex);
    auto& routes = state_->routes;
    routes.erase(std::remove_if(routes.begin(), routes.end(),
                                [&](const Route& r) { return r.method == method && r.path == path; }),
                 routes.end());
}

// Returns a copy made under the lock, because connection threads may append at any moment.
std::vector<RecordedRequest> LocalBackend::requests() const {
    std::lock_guard lock(state_->mutex);
    return state_->requests;
}

// Also restarts the count that waitForRequests() compares with.
void LocalBackend::clearRequests() {
    std::lock_guard lock(state_->mutex);
    state_->requests.clear();
}

// Counts requests already recorded since the last clear, so it may return at once. False means the
// time ran out first; stop() does not cut the wait short.
bool LocalBackend::waitForRequests(std::size_t count, double timeoutSeconds) const {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                                    [&] { return state_->requests.size() >= count; });
}

}  // namespace zova::backend
