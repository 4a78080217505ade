#include "Platform/net/internal/NetworkThread.hpp"

#include <curl/curl.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Platform/net/URLError.hpp"
#include "Platform/net/URLSessionConfiguration.hpp"

namespace platform::net {
namespace {

using SteadyClock = std::chrono::steady_clock;

}  // namespace

// The transfers below are fields of NetworkThread::State, so they are not file-local.
struct Transfer {
    NetworkThread::TransferID id = 0;
    TransferSetup setup;
    TransferEvents events;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string url;
    char errorText[CURL_ERROR_SIZE] = {0};

    FILE* upload = nullptr;
    FILE* download = nullptr;
    Data body;

    HTTPURLResponse pending;  // the header block being read
    bool inHeaderBlock = false;
    std::shared_ptr<HTTPURLResponse> response;
    bool writeFailed = false;
    bool bodyTooLarge = false;
    std::int64_t headerBytes = 0;      // of this request's replies so far
    std::int64_t headerLimitPassed = 0;  // the limit the header passed, if it did

    SteadyClock::time_point lastActivity = SteadyClock::now();
    curl_off_t lastProgress[4] = {-1, -1, -1, -1};

    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);  // still set only when the handle was not pooled
        if (headers) curl_slist_free_all(headers);
        if (upload) std::fclose(upload);
        if (download) std::fclose(download);
    }
    void touch() { lastActivity = SteadyClock::now(); }
    bool keepsBodyInMemory() const { return !setup.downloadPath; }
    // Stops a memory transfer whose body passes the limit, before any more of it is read: what a
    // curl callback returns to abort.
    size_t refuseBody() {
        bodyTooLarge = true;
        Data().swap(body);
        return 0;
    }
};

// A transfer taken off the multi handle, with what its owner is told; handed over once the
// multi handle is let go.
struct Finished {
    std::unique_ptr<Transfer> transfer;
    TransferResult result;
};

namespace {

bool isLineBreak(char c) { return c == '\r' || c == '\n'; }
bool isBadNameCharacter(char c) { return c == ':' || c == ' ' || c == '\t' || isLineBreak(c); }

bool isRedirect(const HTTPURLResponse& response) {
    int s = response.statusCode;
    return (s == 301 || s == 302 || s == 303 || s == 307 || s == 308) && response.valueForHTTPHeaderField("Location");
}

// A length the reply announces for its body as sent; with a content coding the decoded body
// is what counts, so only its bytes are.
bool announcesTooLargeBody(const Transfer& t, const HTTPURLResponse& response) {
    if (!t.keepsBodyInMemory() || t.setup.request.httpMethod == "HEAD") return false;
    auto coding = response.valueForHTTPHeaderField("Content-Encoding");
    if (coding && !coding->empty() && *coding != "identity") return false;
    return response.expectedContentLength() > t.setup.maximumBodySize;
}

size_t onHeaderLine(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t length = size * count;
    t->touch();
    // Stopped here, below libcurl's own limit for a whole header (300 KiB), which libcurl
    // reports only as a failure to receive.
    t->headerBytes += static_cast<std::int64_t>(length);
    if (t->headerBytes > URLSessionConfiguration::MaximumResponseHeaderSize) {
        t->headerLimitPassed = URLSessionConfiguration::MaximumResponseHeaderSize;
        return 0;
    }
    std::string_view line(data, length);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (line.starts_with("HTTP/")) {
        t->pending = HTTPURLResponse{};
        char* urlText = nullptr;
        curl_easy_getinfo(t->easy, CURLINFO_EFFECTIVE_URL, &urlText);
        // Parsed only after a redirect: the request's own URL is at hand.
        if (urlText && t->url == urlText)
            t->pending.url = t->setup.request.url;
        else if (auto url = urlText ? URL::parse(urlText) : std::nullopt)
            t->pending.url = *url;
        size_t space = line.find(' ');
        int status = 0;
        if (space != std::string_view::npos) std::from_chars(line.data() + space + 1, line.data() + line.size(), status);
        t->pending.statusCode = status;
        t->inHeaderBlock = true;
    } else if (line.empty()) {
        if (!t->inHeaderBlock) return length;
        t->inHeaderBlock = false;
        if (t->pending.statusCode >= 100 && t->pending.statusCode < 200) return length;
        bool final = !isRedirect(t->pending);
        if (!final) t->headerBytes = 0;  // the next reply is another request's
        if (t->events.onHeaders) t->events.onHeaders(t->pending, final);
        if (final) {
            if (announcesTooLargeBody(*t, t->pending)) return t->refuseBody();
            t->response = std::make_shared<HTTPURLResponse>(t->pending);
            // A resumed download that the server answers in full starts over.
            if (t->download && t->setup.resumeOffset > 0 && t->response->statusCode != 206) {
                if (ftruncate(fileno(t->download), 0) != 0) t->writeFailed = true;
                std::rewind(t->download);
            }
        }
    } else if (t->inHeaderBlock) {
        size_t colon = line.find(':');
        if (colon != std::string_view::npos) {
            size_t start = line.find_first_not_of(" \t", colon + 1);
            t->pending.allHeaderFields.emplace_back(line.substr(0, colon),
                                                    start == std::string_view::npos ? "" : line.substr(start));
        }
    }
    return length;
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t length = size * count;
    t->touch();
    if (t->download) {
        if (std::fwrite(data, 1, length, t->download) != length) {
            t->writeFailed = true;
            return 0;
        }
    } else {
        if (static_cast<std::int64_t>(t->body.size() + length) > t->setup.maximumBodySize) return t->refuseBody();
        t->body.insert(t->body.end(), data, data + length);
    }
    return length;
}

size_t onUploadRead(char* buffer, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    t->touch();
    size_t n = std::fread(buffer, 1, size * count, t->upload);
    return std::ferror(t->upload) ? CURL_READFUNC_ABORT : n;
}

int onUploadSeek(void* user, curl_off_t offset, int origin) {
    auto* t = static_cast<Transfer*>(user);
    return fseeko(t->upload, offset, origin) == 0 ? CURL_SEEKFUNC_OK : CURL_SEEKFUNC_FAIL;
}

int onProgress(void* user, curl_off_t toReceive, curl_off_t received, curl_off_t toSend, curl_off_t sent) {
    auto* t = static_cast<Transfer*>(user);
    curl_off_t now[4] = {sent, toSend, received, toReceive};
    if (std::equal(now, now + 4, t->lastProgress)) return 0;
    std::copy(now, now + 4, t->lastProgress);
    t->touch();
    if (t->events.onProgress) t->events.onProgress(sent, toSend, received, toReceive);
    return 0;
}

URLError::Code codeFor(CURLcode code) {
    switch (code) {
    case CURLE_COULDNT_CONNECT: return URLError::CannotConnectToHost;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return URLError::CannotFindHost;
    case CURLE_OPERATION_TIMEDOUT: return URLError::TimedOut;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM: return URLError::NetworkConnectionLost;
    case CURLE_SSL_CONNECT_ERROR: return URLError::SecureConnectionFailed;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE: return URLError::ServerCertificateUntrusted;
    case CURLE_UNSUPPORTED_PROTOCOL: return URLError::UnsupportedURL;
    case CURLE_URL_MALFORMAT: return URLError::BadURL;
    case CURLE_TOO_MANY_REDIRECTS: return URLError::HTTPTooManyRedirects;
    case CURLE_WRITE_ERROR: return URLError::CannotWriteToFile;
    case CURLE_WEIRD_SERVER_REPLY: return URLError::BadServerResponse;
    default: return URLError::Unknown;
    }
}

// Set while this thread drives the multi handle: a transfer's event that starts or cancels
// another transfer must not try to take the multi handle again.
thread_local bool driving = false;

struct DrivingScope {
    DrivingScope() { driving = true; }
    ~DrivingScope() { driving = false; }
    DrivingScope(const DrivingScope&) = delete;
    DrivingScope& operator=(const DrivingScope&) = delete;
};

}  // namespace

struct NetworkThread::State {
    std::atomic<TransferID> nextID{1};

    std::mutex commandsMutex;  // the three lists below
    std::vector<std::unique_ptr<Transfer>> toStart;
    std::vector<TransferID> toCancel;
    std::vector<Finished> failedToStart;

    std::mutex multiMutex;  // the multi handle and everything below; held only while curl runs
    CURLM* multi = nullptr;
    int epoll = -1;
    int wakeup = -1;  // eventfd in the epoll set: queued commands, or a deadline moved earlier
    std::unordered_map<TransferID, std::unique_ptr<Transfer>> running;
    // Sockets in the epoll set. A connection curl stops watching stays in the set, parked, until
    // curl watches it again or it wakes the loop: a kept-alive connection costs one epoll call
    // between its transfers, not two. Each entry has a generation, which its epoll events carry:
    // an event read before a drive that closed the socket (and the process reused its number)
    // names a generation no longer watched and is dropped without touching the number.
    struct Watch {
        std::uint32_t events;
        bool parked;
        std::uint32_t generation;
    };
    std::unordered_map<curl_socket_t, Watch> watched;
    std::uint32_t lastGeneration = 0;  // 0 is the wake-up descriptor's
    // Connection sockets, which curl closes through onCloseSocket. Any other socket (the
    // resolver's) is closed without a word after curl stops watching it, so it is never parked.
    std::unordered_set<curl_socket_t> connections;
    std::atomic<std::size_t> runningCount{0};  // running.size(), read without the lock
    std::optional<SteadyClock::time_point> curlDeadline;  // curl's timer
    SteadyClock::time_point loopWakesAt = SteadyClock::time_point::max();  // while the loop sleeps
    std::vector<Finished> finished;  // taken off the handle, not handed over yet

    std::mutex handlesMutex;
    // Reset handles kept for the next transfers: making one anew costs more than a reset.
    std::vector<CURL*> idleHandles;

    State();
    void run();
    void wake();
    // With multiMutex held: runs queued commands, curl's due timer and the sockets that are
    // ready, ends transfers that went quiet too long; returns what finished.
    std::vector<Finished> driveLocked(const epoll_event* ready, int count);
    SteadyClock::time_point nextDeadlineLocked() const;
    void handOver(std::vector<Finished> done);

    // On the caller's thread: the easy handle with every option; an error when it cannot start.
    [[nodiscard]] std::optional<Error> prepare(Transfer& t);
    CURL* takeHandle();
    void returnHandle(CURL* easy);
    void finishLocked(TransferID id, std::optional<Error> error);
    void readMessagesLocked();

    static int onSocket(CURL*, curl_socket_t socket, int what, void* state, void* assigned);
    static int onTimer(CURLM*, long milliseconds, void* state);
    static int onSocketOptions(void* state, curl_socket_t socket, curlsocktype purpose);
    static int onCloseSocket(void* state, curl_socket_t socket);
    // Watches a socket curl has not handed over before, under a new generation.
    void watchLocked(curl_socket_t socket, std::uint32_t events);
};

namespace {

std::uint64_t eventTag(int socket, std::uint32_t generation) {
    return (static_cast<std::uint64_t>(generation) << 32) | static_cast<std::uint32_t>(socket);
}

}  // namespace

NetworkThread::State::State() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi = curl_multi_init();
    curl_multi_setopt(multi, CURLMOPT_PIPELINING, CURLPIPE_MULTIPLEX);
    curl_multi_setopt(multi, CURLMOPT_SOCKETFUNCTION, onSocket);
    curl_multi_setopt(multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi, CURLMOPT_TIMERFUNCTION, onTimer);
    curl_multi_setopt(multi, CURLMOPT_TIMERDATA, this);
    epoll = epoll_create1(EPOLL_CLOEXEC);
    wakeup = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (epoll < 0 || wakeup < 0) {
        std::perror("platform.net: the network loop cannot make its epoll set");
        std::abort();
    }
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = eventTag(wakeup, 0);
    epoll_ctl(epoll, EPOLL_CTL_ADD, wakeup, &event);
}

NetworkThread& NetworkThread::shared() {
    // Never destroyed: transfers may still finish while the process exits.
    static NetworkThread* instance = new NetworkThread();
    return *instance;
}

NetworkThread::NetworkThread() : state_(new State) {
    std::thread([state = state_] {
        pthread_setname_np(pthread_self(), "platform.net");
        state->run();
    }).detach();
}

NetworkThread::TransferID NetworkThread::start(TransferSetup setup, TransferEvents events) {
    auto t = std::make_unique<Transfer>();
    t->setup = std::move(setup);
    t->events = std::move(events);
    t->id = state_->nextID++;
    TransferID id = t->id;
    auto error = state_->prepare(*t);
    std::lock_guard lock(state_->commandsMutex);
    if (error)
        state_->failedToStart.push_back(Finished{std::move(t), TransferResult{std::move(error), nullptr, {}, 0}});
    else
        state_->toStart.push_back(std::move(t));
    return id;
}

void NetworkThread::cancel(TransferID id) {
    {
        std::lock_guard lock(state_->commandsMutex);
        state_->toCancel.push_back(id);
    }
    kick();
}

void NetworkThread::kick() {
    State& s = *state_;
    std::unique_lock lock(s.multiMutex, std::defer_lock);
    // Only an idle loop is worth sparing a wake-up: with transfers running it is busy with them,
    // and a caller driving meanwhile would queue it behind the multi handle's lock.
    if (driving || s.runningCount.load() > 0 || !lock.try_lock()) {
        s.wake();
        return;
    }
    std::vector<Finished> done;
    {
        DrivingScope scope;
        done = s.driveLocked(nullptr, 0);
    }
    // The sleeping loop must come round sooner if this moved the next deadline earlier.
    if (s.nextDeadlineLocked() < s.loopWakesAt) s.wake();
    lock.unlock();
    s.handOver(std::move(done));
}

void NetworkThread::State::wake() {
    std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(wakeup, &one, sizeof one);
}

void NetworkThread::State::run() {
    std::array<epoll_event, 64> ready{};
    int count = 0;
    for (;;) {
        std::vector<Finished> done;
        int waitMilliseconds;
        {
            std::lock_guard lock(multiMutex);
            {
                DrivingScope scope;
                done = driveLocked(ready.data(), count);
            }
            auto now = SteadyClock::now();
            auto deadline = nextDeadlineLocked();
            auto wait = deadline <= now ? 0 : std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
            // Idle, the loop still looks round now and then (a lost wake-up costs this much at most).
            waitMilliseconds = static_cast<int>(std::min<long long>(wait, 10000));
            loopWakesAt = now + std::chrono::milliseconds(waitMilliseconds);
        }
        handOver(std::move(done));
        count = epoll_wait(epoll, ready.data(), static_cast<int>(ready.size()), waitMilliseconds);
        if (count < 0) count = 0;  // EINTR
        std::lock_guard lock(multiMutex);
        loopWakesAt = SteadyClock::time_point::min();  // awake: it looks at every deadline anyway
    }
}

std::vector<Finished> NetworkThread::State::driveLocked(const epoll_event* ready, int count) {
    int stillRunning = 0;
    for (int i = 0; i < count; ++i) {
        auto socket = static_cast<int>(ready[i].data.u64 & 0xffffffffU);
        auto generation = static_cast<std::uint32_t>(ready[i].data.u64 >> 32);
        if (generation == 0) {
            std::uint64_t counter;
            [[maybe_unused]] auto drained = ::read(wakeup, &counter, sizeof counter);
            continue;
        }
        auto found = watched.find(socket);
        // Stale: the set is level-triggered, so a live socket that is still ready comes round again.
        if (found == watched.end() || found->second.generation != generation) continue;
        if (found->second.parked) {
            // An idle connection that stirs (the server closed it, say) is curl's to find out
            // when it next looks at it; until then it leaves the set.
            epoll_ctl(epoll, EPOLL_CTL_DEL, socket, nullptr);
            watched.erase(found);
            continue;
        }
        int mask = 0;
        if (ready[i].events & EPOLLIN) mask |= CURL_CSELECT_IN;
        if (ready[i].events & EPOLLOUT) mask |= CURL_CSELECT_OUT;
        if (ready[i].events & (EPOLLERR | EPOLLHUP)) mask |= CURL_CSELECT_ERR;
        curl_multi_socket_action(multi, socket, mask, &stillRunning);
    }

    std::vector<std::unique_ptr<Transfer>> starting;
    std::vector<TransferID> cancelling;
    {
        std::lock_guard lock(commandsMutex);
        starting.swap(toStart);
        cancelling.swap(toCancel);
        for (auto& failed : failedToStart) finished.push_back(std::move(failed));
        failedToStart.clear();
    }
    for (auto& t : starting) {
        TransferID id = t->id;
        t->touch();
        CURL* easy = t->easy;
        running.emplace(id, std::move(t));
        runningCount = running.size();
        curl_multi_add_handle(multi, easy);
    }
    for (TransferID id : cancelling) {
        auto it = running.find(id);
        if (it != running.end()) finishLocked(id, URLError::make(URLError::Cancelled, "cancelled", it->second->url));
    }

    // curl asks for "at once" again while it works through a step; a few rounds, then the wait
    // of the loop (zero) takes over.
    for (int round = 0; round < 4 && curlDeadline && *curlDeadline <= SteadyClock::now(); ++round) {
        curlDeadline.reset();
        curl_multi_socket_action(multi, CURL_SOCKET_TIMEOUT, 0, &stillRunning);
    }
    readMessagesLocked();

    auto now = SteadyClock::now();
    std::vector<TransferID> expired;
    for (const auto& [id, t] : running)
        if (now - t->lastActivity > std::chrono::duration<double>(t->setup.inactivityTimeout)) expired.push_back(id);
    for (TransferID id : expired)
        finishLocked(id, URLError::make(URLError::TimedOut, "The request timed out.", running.at(id)->url));
    return std::exchange(finished, {});
}

SteadyClock::time_point NetworkThread::State::nextDeadlineLocked() const {
    auto deadline = SteadyClock::time_point::max();
    if (curlDeadline) deadline = *curlDeadline;
    for (const auto& [id, t] : running) {
        auto quiet = t->lastActivity + std::chrono::duration_cast<SteadyClock::duration>(
                                           std::chrono::duration<double>(t->setup.inactivityTimeout));
        deadline = std::min(deadline, quiet);
    }
    return deadline;
}

void NetworkThread::State::readMessagesLocked() {
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &t);
        CURLcode code = message->data.result;
        std::optional<Error> error;
        if (code != CURLE_OK || !t->response) {
            // libcurl keeps a header line in a buffer of at most CURL_MAX_HTTP_HEADER bytes and
            // reports a longer one as running out of memory.
            if (code == CURLE_OUT_OF_MEMORY && !t->response && !t->headerLimitPassed)
                t->headerLimitPassed = CURL_MAX_HTTP_HEADER;
            std::string text = t->errorText[0] ? t->errorText : curl_easy_strerror(code);
            URLError::Code mapped = t->bodyTooLarge || t->headerLimitPassed ? URLError::DataLengthExceedsMaximum
                                    : t->writeFailed                        ? URLError::CannotWriteToFile
                                    : code == CURLE_OK                      ? URLError::BadServerResponse
                                                                            : codeFor(code);
            if (t->bodyTooLarge)
                text = "The reply is larger than the limit of " + std::to_string(t->setup.maximumBodySize) + " bytes.";
            if (t->headerLimitPassed)
                text = "The reply's header is larger than the limit of " + std::to_string(t->headerLimitPassed) +
                       " bytes.";
            error = URLError::make(mapped, text, t->url);
            error->userInfo.set("TransportCode", static_cast<int>(code));
        }
        finishLocked(t->id, std::move(error));
    }
}

void NetworkThread::State::finishLocked(TransferID id, std::optional<Error> error) {
    auto it = running.find(id);
    if (it == running.end()) return;
    std::unique_ptr<Transfer> t = std::move(it->second);
    running.erase(it);
    runningCount = running.size();
    curl_multi_remove_handle(multi, t->easy);

    TransferResult result;
    result.error = std::move(error);
    result.response = t->response;
    result.body = std::move(t->body);
    // Files are closed before anyone looks at them.
    if (t->upload) std::fclose(std::exchange(t->upload, nullptr));
    if (t->download) {
        std::fflush(t->download);
        result.bytesOnDisk = ftello(t->download);
        std::fclose(std::exchange(t->download, nullptr));
    }
    finished.push_back(Finished{std::move(t), std::move(result)});
}

void NetworkThread::State::handOver(std::vector<Finished> done) {
    for (auto& [t, result] : done) {
        if (auto onFinish = std::move(t->events.onFinish)) onFinish(std::move(result));
        // After the hand-over: resetting the handle need not delay it.
        if (t->easy) returnHandle(std::exchange(t->easy, nullptr));
    }
}

CURL* NetworkThread::State::takeHandle() {
    {
        std::lock_guard lock(handlesMutex);
        if (!idleHandles.empty()) {
            CURL* easy = idleHandles.back();
            idleHandles.pop_back();
            return easy;
        }
    }
    return curl_easy_init();
}

void NetworkThread::State::returnHandle(CURL* easy) {
    curl_easy_reset(easy);
    std::lock_guard lock(handlesMutex);
    if (idleHandles.size() < 32)
        idleHandles.push_back(easy);
    else
        curl_easy_cleanup(easy);
}

int NetworkThread::State::onSocket(CURL*, curl_socket_t socket, int what, void* user, void*) {
    auto* s = static_cast<State*>(user);
    auto found = s->watched.find(socket);
    if (what == CURL_POLL_REMOVE) {
        if (found == s->watched.end()) return 0;
        if (s->connections.count(socket)) {
            // Parked, not taken out: a kept-alive connection is usually watched again soon.
            found->second.parked = true;
        } else {
            epoll_ctl(s->epoll, EPOLL_CTL_DEL, socket, nullptr);
            s->watched.erase(found);
        }
        return 0;
    }
    std::uint32_t events = 0;
    if (what == CURL_POLL_IN || what == CURL_POLL_INOUT) events |= EPOLLIN;
    if (what == CURL_POLL_OUT || what == CURL_POLL_INOUT) events |= EPOLLOUT;
    if (found == s->watched.end()) {
        s->watchLocked(socket, events);
        return 0;
    }
    epoll_event event{};
    event.events = events;
    event.data.u64 = eventTag(socket, found->second.generation);
    if (found->second.parked) {
        found->second.parked = false;
        // Should curl ever close a parked connection past onCloseSocket, its number is new here.
        if (epoll_ctl(s->epoll, EPOLL_CTL_MOD, socket, &event) != 0) {
            s->watched.erase(found);
            s->watchLocked(socket, events);
            return 0;
        }
    } else if (found->second.events != events) {
        epoll_ctl(s->epoll, EPOLL_CTL_MOD, socket, &event);
    }
    found->second.events = events;
    return 0;
}

void NetworkThread::State::watchLocked(curl_socket_t socket, std::uint32_t events) {
    if (++lastGeneration == 0) lastGeneration = 1;
    epoll_event event{};
    event.events = events;
    event.data.u64 = eventTag(socket, lastGeneration);
    epoll_ctl(epoll, EPOLL_CTL_ADD, socket, &event);
    watched.insert_or_assign(socket, Watch{events, false, lastGeneration});
}

int NetworkThread::State::onSocketOptions(void* user, curl_socket_t socket, curlsocktype purpose) {
    if (purpose == CURLSOCKTYPE_IPCXN) static_cast<State*>(user)->connections.insert(socket);
    return CURL_SOCKOPT_OK;
}

int NetworkThread::State::onCloseSocket(void* user, curl_socket_t socket) {
    // curl closes connections only inside multi calls, so with multiMutex held.
    auto* s = static_cast<State*>(user);
    s->connections.erase(socket);
    s->watched.erase(socket);  // closing takes it out of the epoll set
    return ::close(socket);
}

int NetworkThread::State::onTimer(CURLM*, long milliseconds, void* user) {
    auto* s = static_cast<State*>(user);
    if (milliseconds < 0)
        s->curlDeadline.reset();
    else
        s->curlDeadline = SteadyClock::now() + std::chrono::milliseconds(milliseconds);
    return 0;
}

std::optional<Error> NetworkThread::State::prepare(Transfer& t) {
    const URLRequest& request = t.setup.request;
    t.url = request.url.absoluteString();
    const auto& scheme = request.url.scheme();
    if (!scheme || (*scheme != "http" && *scheme != "https"))
        return URLError::make(URLError::UnsupportedURL, "unsupported URL", t.url);

    CURL* easy = t.easy = takeHandle();
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(easy, CURLOPT_URL, t.url.c_str());
    curl_easy_setopt(easy, CURLOPT_STREAM_WEIGHT, t.setup.streamWeight);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorText);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_SOCKOPTFUNCTION, onSocketOptions);
    curl_easy_setopt(easy, CURLOPT_SOCKOPTDATA, this);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, onCloseSocket);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, this);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
    // http and https only, redirects included: libcurl would otherwise follow a redirect to
    // ftp, and speaks file, smb and others, none of which a session may reach.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 16L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(t.setup.inactivityTimeout * 1000));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(t.setup.resourceTimeout * 1000));
    if (t.setup.certificateAuthorityFile) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, t.setup.certificateAuthorityFile->c_str());
        curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    }
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeaderLine);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);

    const std::string& method = request.httpMethod;
    bool sendsBody = method != "GET" && method != "HEAD" &&
                     ((request.httpBody && !request.httpBody->empty()) || t.setup.bodyFile);
    if (method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (sendsBody && t.setup.bodyFile) {
        t.upload = std::fopen(t.setup.bodyFile->c_str(), "rb");
        if (!t.upload) return URLError::make(URLError::CannotOpenFile, "cannot open " + *t.setup.bodyFile, t.url);
        fseeko(t.upload, 0, SEEK_END);
        curl_off_t size = ftello(t.upload);
        std::rewind(t.upload);
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, size);
        curl_easy_setopt(easy, CURLOPT_READFUNCTION, onUploadRead);
        curl_easy_setopt(easy, CURLOPT_READDATA, &t);
        curl_easy_setopt(easy, CURLOPT_SEEKFUNCTION, onUploadSeek);
        curl_easy_setopt(easy, CURLOPT_SEEKDATA, &t);
    } else if (sendsBody) {
        const Data& body = *request.httpBody;
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
    } else if (method == "POST" || method == "PUT" || method == "PATCH") {
        // An empty body still says so: Content-Length 0.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(0));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, "");
    }
    if (method != "GET" && method != "HEAD" && method != "POST")
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());

    std::string line;
    for (const auto& [name, value] : request.allHTTPHeaderFields) {
        // A line break inside a field would start a header of the caller's text's choosing.
        if (name.empty() || std::any_of(name.begin(), name.end(), isBadNameCharacter)) continue;
        // "Name;" is how libcurl sends a header with an empty value.
        line.assign(name).append(value.empty() ? ";" : ": ");
        std::size_t valueStart = line.size();
        line.append(value);
        std::replace_if(line.begin() + static_cast<std::ptrdiff_t>(valueStart), line.end(), isLineBreak, ' ');
        t.headers = curl_slist_append(t.headers, line.c_str());
    }
    // A body goes with the type the caller gave or none: libcurl would call it a form, and a
    // pre-signed storage URL may sign the type it was made for.
    if (method != "GET" && method != "HEAD" && !request.valueForHTTPHeaderField("Content-Type"))
        t.headers = curl_slist_append(t.headers, "Content-Type:");
    // The client sends the body without waiting for a 100 Continue.
    t.headers = curl_slist_append(t.headers, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.headers);

    if (t.setup.downloadPath) {
        // The user's alone, as everything the app writes.
        int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (t.setup.resumeOffset > 0 ? O_APPEND : O_TRUNC);
        int fd = ::open(t.setup.downloadPath->c_str(), flags, 0600);
        t.download = fd >= 0 ? ::fdopen(fd, t.setup.resumeOffset > 0 ? "ab" : "wb") : nullptr;
        if (fd >= 0 && !t.download) ::close(fd);
        if (!t.download) return URLError::make(URLError::CannotCreateFile, "cannot create " + *t.setup.downloadPath, t.url);
    }
    return std::nullopt;
}

}  // namespace platform::net
