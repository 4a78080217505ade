#include "Platform/media/internal/LoopbackBridge.hpp"

#include <httplib.h>
#include <openssl/rand.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "Platform/foundation/Encoding.hpp"
#include "Platform/foundation/FileIO.hpp"
#include "Platform/media/engine/MediaError.hpp"
#include "Platform/media/internal/ResourceFetch.hpp"
#include "Platform/media/loading/AssetResourceLoader.hpp"
#include "Platform/runtime/Log.hpp"

namespace platform::media_detail {

namespace {

// How long a reply may wait for the delegate's first answer before the client hears 504.
constexpr double FirstAnswerSeconds = 30;
// Far above any playlist or segment.
constexpr std::size_t MaxBodyBytes = 256u * 1024 * 1024;

constexpr std::string_view PlaylistMark = "#EXTM3U";
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

std::string_view textOf(const Data& bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

// Whether the bytes so far may still begin a playlist, after an optional UTF-8 byte-order mark;
// `whole`: whether they do.
bool beginsPlaylist(const Data& bytes, bool whole) {
    std::string_view text = textOf(bytes);
    if (!whole && ByteOrderMark.starts_with(text)) return true;
    if (text.starts_with(ByteOrderMark)) text.remove_prefix(ByteOrderMark.size());
    return text.starts_with(PlaylistMark) || (!whole && PlaylistMark.starts_with(text));
}

bool startsAsPlaylist(const Data& bytes) { return beginsPlaylist(bytes, true); }
bool mayBePlaylist(const Data& bytes) { return beginsPlaylist(bytes, false); }

// A reply's body: the asset's own playlist rewritten, anything else as it came.
std::string replyBody(const Data& bytes, const LoopbackBridge::Rewrite& rewrite) {
    if (rewrite && startsAsPlaylist(bytes)) return rewrite(textOf(bytes));
    return std::string(textOf(bytes));
}

std::string randomToken() {
    unsigned char bytes[20];
    if (RAND_bytes(bytes, sizeof bytes) != 1) return {};
    return Hex::encode(Data(bytes, bytes + sizeof bytes));
}

}  // namespace

// One reply in the making: what the loading request's sink has handed over.
struct BridgeReply {
    std::mutex mutex;
    std::condition_variable changed;
    bool answered = false;  // a response, bytes or the finish came
    bool finished = false;
    bool cancelled = false;  // by the bridge: nobody is told
    std::string target;      // what the client asked for (path and query)
    std::optional<Error> error;
    std::shared_ptr<const HTTPURLResponse> response;
    Data body;
    std::size_t sent = 0;
};

// One token's asset.
struct BridgeRegistration {
    std::string scheme;   // the asset's, or "file"
    std::string host;
    std::string folder;   // file: the folder the paths are under
    std::weak_ptr<AssetResourceLoader> loader;
    LoopbackBridge::Observer observer;
    LoopbackBridge::Rewrite rewrite;
    std::function<void(const Error&)> failureObserver;
    std::string assetPath;  // the registered URL's path and query, as the bridge sees it asked
    bool dependentClosed = false;  // the item stops: requests but the asset's own get 503
    // The requests in the loader and the replies waiting on them.
    std::map<std::shared_ptr<AssetResourceLoadingRequest>, std::shared_ptr<BridgeReply>> running;
};

namespace {

using RunningRequests = std::map<std::shared_ptr<AssetResourceLoadingRequest>, std::shared_ptr<BridgeReply>>;

// Cancels the requests in their loader and ends the replies waiting on them: a cancelled request
// tells its sink nothing.
void cancelRunning(const std::weak_ptr<AssetResourceLoader>& loader, const RunningRequests& running) {
    auto l = loader.lock();
    for (const auto& [request, reply] : running) {
        if (l) l->cancel(request);
        std::lock_guard lock(reply->mutex);
        if (reply->finished) continue;
        reply->finished = reply->answered = reply->cancelled = true;
        reply->error = MediaError::make(MediaError::Network, "cancelled");
        reply->changed.notify_all();
    }
}

}  // namespace

struct LoopbackBridge::State {
    std::mutex mutex;
    std::map<std::string, BridgeRegistration> registrations;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;
    // Replies of each token still being served, and who waits for none.
    std::map<std::string, int> serving;
    std::map<std::string, std::vector<std::function<void()>>> idleWaiters;

    void handle(const httplib::Request& req, httplib::Response& res);
    void doneServing(const std::string& token);
};

namespace {

// Held by a reply until it is sent, or by the handler when it answers at once.
struct ServingMark {
    ServingMark(LoopbackBridge::State* s, std::string t) : state(s), token(std::move(t)) {}
    ServingMark(const ServingMark&) = delete;
    ServingMark& operator=(const ServingMark&) = delete;
    ~ServingMark() { state->doneServing(token); }
    LoopbackBridge::State* state;
    std::string token;
};

}  // namespace

void LoopbackBridge::State::doneServing(const std::string& token) {
    std::vector<std::function<void()>> waiters;
    {
        std::lock_guard lock(mutex);
        auto it = serving.find(token);
        if (it == serving.end() || --it->second > 0) return;
        serving.erase(it);
        if (auto w = idleWaiters.find(token); w != idleWaiters.end()) {
            waiters = std::move(w->second);
            idleWaiters.erase(w);
        }
    }
    for (auto& waiter : waiters) waiter();
}

void LoopbackBridge::State::handle(const httplib::Request& req, httplib::Response& res) {
    // "/<token>/<host>/<path>"
    const std::string& path = req.path;
    std::size_t tokenEnd = path.find('/', 1);
    std::string token = path.substr(1, tokenEnd == std::string::npos ? std::string::npos : tokenEnd - 1);
    std::string target = req.target;
    std::string rest = tokenEnd == std::string::npos ? "" : path.substr(tokenEnd);
    BridgeRegistration registration;
    std::shared_ptr<ServingMark> mark;
    {
        std::lock_guard lock(mutex);
        auto it = registrations.find(token);
        if (it == registrations.end() || token.size() < 32) {
            res.status = 404;
            return;
        }
        if (it->second.dependentClosed && target != it->second.assetPath) {
            res.status = 503;
            return;
        }
        ++serving[token];
        mark = std::make_shared<ServingMark>(this, token);
        registration.scheme = it->second.scheme;
        registration.host = it->second.host;
        registration.folder = it->second.folder;
        registration.loader = it->second.loader;
        registration.observer = it->second.observer;
        registration.failureObserver = it->second.failureObserver;
        if (target == it->second.assetPath) registration.rewrite = it->second.rewrite;
    }
    // "/<host>/<path>" of the asset's own scheme.
    std::size_t hostEnd = rest.find('/', 1);
    std::string host = hostEnd == std::string::npos ? rest.substr(1) : rest.substr(1, hostEnd - 1);
    std::string resourcePath = hostEnd == std::string::npos ? "/" : rest.substr(hostEnd);
    if (registration.scheme == "file") {
        std::string file = registration.folder + resourcePath;
        if (file.find("/../") != std::string::npos) {
            res.status = 404;
            return;
        }
        auto bytes = readFile(file);
        if (!bytes) {
            res.status = 404;
            return;
        }
        if (registration.observer) registration.observer(URL::fileURL(file), *bytes);
        res.status = 200;
        res.set_content(replyBody(*bytes, registration.rewrite), resourcePath.ends_with(".m3u8") ? "application/vnd.apple.mpegurl" : "application/octet-stream");
        return;
    }
    auto loader = registration.loader.lock();
    std::string text = registration.scheme + "://" + host + resourcePath;
    if (!req.params.empty()) {
        std::string query;
        for (const auto& [name, value] : req.params)
            query += (query.empty() ? "" : "&") + percentEncode(name, URLCharacterSet::QueryItem) + "=" +
                     percentEncode(value, URLCharacterSet::QueryItem);
        text += "?" + query;
    }
    auto url = URL::parse(text);
    if (!loader || !url) {
        res.status = 404;
        return;
    }
    URLRequest request(*url);
    if (req.has_header("Range")) request.setValue(req.get_header_value("Range"), "Range");
    auto reply = std::make_shared<BridgeReply>();
    reply->target = target;
    AssetResourceLoadingRequest::Sink sink;
    sink.onResponse = [reply](const std::shared_ptr<const HTTPURLResponse>& response) {
        std::lock_guard lock(reply->mutex);
        reply->response = response;
        reply->answered = true;
        reply->changed.notify_all();
    };
    sink.onData = [reply](const Data& bytes) {
        std::lock_guard lock(reply->mutex);
        if (reply->body.size() + bytes.size() > MaxBodyBytes) return;
        reply->body.insert(reply->body.end(), bytes.begin(), bytes.end());
        reply->answered = true;
        reply->changed.notify_all();
    };
    sink.onFinish = [reply](const std::optional<Error>& error) {
        std::lock_guard lock(reply->mutex);
        reply->finished = true;
        reply->answered = true;
        reply->error = error;
        reply->changed.notify_all();
    };
    auto loading = loader->load(request, std::move(sink));
    {
        std::lock_guard lock(mutex);
        auto it = registrations.find(token);
        if (it != registrations.end()) it->second.running.emplace(loading, reply);
    }
    auto forget = [this, token, loading] {
        std::lock_guard lock(mutex);
        auto it = registrations.find(token);
        if (it != registrations.end()) it->second.running.erase(loading);
    };
    std::shared_ptr<const HTTPURLResponse> response;
    std::optional<Data> whole;
    {
        std::unique_lock lock(reply->mutex);
        // The asset's own playlist goes out rewritten: it waits for its whole body. Enough of the
        // first bytes tell a playlist.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(FirstAnswerSeconds);
        auto complete = [&] {
            return reply->answered &&
                   (!registration.rewrite || reply->finished || reply->error || !mayBePlaylist(reply->body));
        };
        if (!reply->changed.wait_until(lock, deadline, complete)) {
            lock.unlock();
            loader->cancel(loading);
            forget();
            res.status = 504;
            return;
        }
        if (reply->error) {
            // Failed before the first byte, or finished failed by the time we look.
            Error error = *reply->error;
            bool cancelled = reply->cancelled;
            lock.unlock();
            forget();
            if (registration.failureObserver && !cancelled) registration.failureObserver(error);
            res.status = 502;
            return;
        }
        response = reply->response;
        if (reply->finished) whole = reply->body;
    }
    res.status = response && response->statusCode > 0 ? response->statusCode : 200;
    std::string contentType = "application/octet-stream";
    if (response)
        if (auto type = response->valueForHTTPHeaderField("Content-Type")) contentType = *type;
    std::weak_ptr<AssetResourceLoader> weakLoader = loader;
    URL asked = *url;
    auto observer = registration.observer;
    auto failureObserver = registration.failureObserver;
    if (whole) {
        // Answered whole already (playlists, most segments): one reply with its length.
        forget();
        if (observer) observer(asked, *whole);
        res.set_content(replyBody(*whole, registration.rewrite), contentType);
        return;
    }
    // The bytes as they come. With the delegate's length the reply says it, so a body cut short
    // is one the client can tell.
    auto pump = [reply, loading, weakLoader, asked, observer, failureObserver](httplib::DataSink& out,
                                                                               std::size_t room) {
        std::unique_lock lock(reply->mutex);
        reply->changed.wait_for(lock, std::chrono::milliseconds(50),
                                [&] { return reply->finished || reply->sent < reply->body.size(); });
        if (!out.is_writable()) {
            lock.unlock();
            if (auto l = weakLoader.lock()) l->cancel(loading);
            return false;
        }
        std::size_t from = reply->sent;
        std::size_t count = std::min(reply->body.size() - from, room);  // never past the length said
        // The byte that completes the length said waits for the finish: how the request ended
        // decides whether the client gets a whole body.
        if (count > 0 && count == room && !reply->finished) --count;
        if (count > 0 && !(reply->finished && from + count == reply->body.size())) {
            reply->sent = from + count;
            std::string piece(reinterpret_cast<const char*>(reply->body.data() + from), count);
            lock.unlock();
            return out.write(piece.data(), piece.size());
        }
        if (!reply->finished) return true;
        Data body = reply->body;
        std::optional<Error> error = reply->error;
        bool cancelled = reply->cancelled;
        reply->sent = from + count;
        lock.unlock();
        if (error) {
            // Closed without the rest: the client sees a broken body, not a short one.
            if (failureObserver && !cancelled) failureObserver(*error);
            return false;
        }
        if (observer) observer(asked, body);
        if (count > 0 && !out.write(reinterpret_cast<const char*>(body.data() + from), count)) return false;
        if (out.done) out.done();
        return true;
    };
    auto release = [forget, reply, loading, weakLoader, mark](bool success) {
        forget();
        bool finished;
        {
            std::lock_guard lock(reply->mutex);
            finished = reply->finished;
        }
        if (!success && !finished)
            if (auto l = weakLoader.lock()) l->cancel(loading);
    };
    std::int64_t length = response ? response->expectedContentLength() : -1;
    if (length >= 0 && static_cast<std::uint64_t>(length) <= MaxBodyBytes)
        res.set_content_provider(static_cast<std::size_t>(length), contentType,
                                 [pump](std::size_t, std::size_t room, httplib::DataSink& out) { return pump(out, room); },
                                 release);
    else
        res.set_chunked_content_provider(contentType, [pump](std::size_t, httplib::DataSink& out) {
                                             return pump(out, std::numeric_limits<std::size_t>::max());
                                         },
                                         release);
}

LoopbackBridge& LoopbackBridge::shared() {
    // Never destroyed: its server thread lives as long as the process.
    static LoopbackBridge* bridge = new LoopbackBridge();
    return *bridge;
}

LoopbackBridge::LoopbackBridge() : state_(std::make_shared<State>()) {
    auto* state = state_.get();
    state->server = std::make_unique<httplib::Server>();
    state->server->new_task_queue = [] { return new httplib::ThreadPool(8); };
    // Small writes (headers, chunks) go out at once: no wait on the peer's delayed acknowledgement.
    state->server->set_tcp_nodelay(true);
    state->server->Get(".*", [state](const httplib::Request& req, httplib::Response& res) {
        state->handle(req, res);
        // A reply that went through closes its connection: an idle kept-alive one would hold a
        // worker until its timeout, and a stopped pipeline leaves its connections open. An error
        // reply keeps it: closing it as the error arrives races the client's HTTP library, which
        // then crashed on its own thread.
        if (res.status < 400) res.set_header("Connection", "close");
    });
    state->port = state->server->bind_to_any_port("127.0.0.1");
    if (state->port <= 0) {
        Log::error("media", "the loopback bridge could not listen on 127.0.0.1");
        state->port = 0;
        return;
    }
    state->thread = std::thread([state] { state->server->listen_after_bind(); });
    state->thread.detach();
}

int LoopbackBridge::port() const { return state_->port; }

std::optional<URL> LoopbackBridge::registerAsset(const URL& url, std::shared_ptr<AssetResourceLoader> loader,
                                                 Observer observer, Rewrite rewrite) {
    if (state_->port == 0) return std::nullopt;
    std::string token = randomToken();
    if (token.empty()) return std::nullopt;
    BridgeRegistration registration;
    registration.scheme = url.scheme().value_or("");
    registration.loader = loader;
    registration.observer = std::move(observer);
    registration.rewrite = std::move(rewrite);
    std::string hostAndPath;
    if (url.isFileURL()) {
        std::string path = url.path();
        std::size_t slash = path.rfind('/');
        registration.folder = path.substr(0, slash);
        hostAndPath = "/local" + path.substr(slash);
    } else {
        auto host = url.percentEncodedHost();
        if (!host || host->empty()) return std::nullopt;
        std::string authority = *host;
        if (url.port()) authority += ":" + std::to_string(*url.port());
        registration.host = authority;
        hostAndPath = "/" + authority + url.percentEncodedPath();
        if (url.query()) hostAndPath += "?" + *url.query();
    }
    registration.assetPath = "/" + token + hostAndPath;
    {
        std::lock_guard lock(state_->mutex);
        state_->registrations[token] = std::move(registration);
    }
    return URL::parse("http://127.0.0.1:" + std::to_string(state_->port) + "/" + token + hostAndPath);
}

void LoopbackBridge::onLoadFailure(const std::string& token, std::function<void(const Error& error)> observer) {
    std::lock_guard lock(state_->mutex);
    auto it = state_->registrations.find(token);
    if (it != state_->registrations.end()) it->second.failureObserver = std::move(observer);
}

void LoopbackBridge::cancelDependentRequests(const std::string& token) {
    RunningRequests dependent;
    std::weak_ptr<AssetResourceLoader> loader;
    {
        std::lock_guard lock(state_->mutex);
        auto it = state_->registrations.find(token);
        if (it == state_->registrations.end()) return;
        it->second.dependentClosed = true;
        for (auto r = it->second.running.begin(); r != it->second.running.end();) {
            if (r->second->target == it->second.assetPath) {
                ++r;
                continue;
            }
            dependent.insert(*r);
            r = it->second.running.erase(r);
        }
        loader = it->second.loader;
    }
    cancelRunning(loader, dependent);
}

bool LoopbackBridge::isServing(const std::string& token) const {
    std::lock_guard lock(state_->mutex);
    return state_->serving.count(token) > 0;
}

void LoopbackBridge::whenIdle(const std::string& token, std::function<void()> then) {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->serving.count(token)) {
            state_->idleWaiters[token].push_back(std::move(then));
            return;
        }
    }
    then();
}

void LoopbackBridge::unregister(const std::string& token) {
    RunningRequests running;
    std::weak_ptr<AssetResourceLoader> loader;
    {
        std::lock_guard lock(state_->mutex);
        auto it = state_->registrations.find(token);
        if (it == state_->registrations.end()) return;
        running = std::move(it->second.running);
        loader = it->second.loader;
        state_->registrations.erase(it);
        state_->idleWaiters.erase(token);
    }
    cancelRunning(loader, running);
}

std::string LoopbackBridge::tokenOf(const URL& bridgeURL) {
    std::string path = bridgeURL.percentEncodedPath();
    std::size_t end = path.find('/', 1);
    return path.size() > 1 ? path.substr(1, end == std::string::npos ? std::string::npos : end - 1) : "";
}

}  // namespace platform::media_detail
