#include "Platform/net/internal/NetworkThread.hpp"

#include <curl/curl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Platform/net/URLError.hpp"

namespace platform::net {
namespace {

using SteadyClock = std::chrono::steady_clock;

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
    std::int64_t received = 0;
    bool writeFailed = false;

    SteadyClock::time_point lastActivity = SteadyClock::now();
    curl_off_t lastProgress[4] = {-1, -1, -1, -1};

    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);  // still set only when the handle was not pooled
        if (headers) curl_slist_free_all(headers);
        if (upload) std::fclose(upload);
        if (download) std::fclose(download);
    }
    void touch() { lastActivity = SteadyClock::now(); }
};

bool isRedirect(const HTTPURLResponse& response) {
    int s = response.statusCode;
    return (s == 301 || s == 302 || s == 303 || s == 307 || s == 308) && response.valueForHTTPHeaderField("Location");
}

size_t onHeaderLine(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t length = size * count;
    t->touch();
    std::string line(data, length);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.rfind("HTTP/", 0) == 0) {
        t->pending = HTTPURLResponse{};
        char* urlText = nullptr;
        curl_easy_getinfo(t->easy, CURLINFO_EFFECTIVE_URL, &urlText);
        if (auto url = urlText ? URL::parse(urlText) : std::nullopt) t->pending.url = *url;
        size_t space = line.find(' ');
        t->pending.statusCode = space == std::string::npos ? 0 : std::atoi(line.c_str() + space + 1);
        t->inHeaderBlock = true;
    } else if (line.empty()) {
        if (!t->inHeaderBlock) return length;
        t->inHeaderBlock = false;
        if (t->pending.statusCode >= 100 && t->pending.statusCode < 200) return length;
        bool final = !isRedirect(t->pending);
        if (t->events.onHeaders) t->events.onHeaders(t->pending, final);
        if (final) {
            t->response = std::make_shared<HTTPURLResponse>(t->pending);
            // A resumed download that the server answers in full starts over.
            if (t->download && t->setup.resumeOffset > 0 && t->response->statusCode != 206) {
                if (ftruncate(fileno(t->download), 0) != 0) t->writeFailed = true;
                std::rewind(t->download);
            }
        }
    } else if (t->inHeaderBlock) {
        size_t colon = line.find(':');
        if (colon != std::string::npos) {
            size_t start = line.find_first_not_of(" \t", colon + 1);
            t->pending.allHeaderFields.emplace_back(line.substr(0, colon),
                                                    start == std::string::npos ? "" : line.substr(start));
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
        t->body.insert(t->body.end(), data, data + length);
    }
    t->received += static_cast<std::int64_t>(length);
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

}  // namespace

struct NetworkThread::State {
    CURLM* multi = nullptr;
    std::mutex mutex;  // guards the two command lists and nextID
    std::deque<std::unique_ptr<Transfer>> toStart;
    std::deque<TransferID> toCancel;
    TransferID nextID = 1;
    // Network thread only.
    std::unordered_map<TransferID, std::unique_ptr<Transfer>> running;
    // Reset handles kept for the next transfers: making one anew costs more than a reset.
    std::vector<CURL*> idleHandles;

    void run();
    void begin(std::unique_ptr<Transfer> t);
    void finish(TransferID id, std::optional<Error> error);
    void checkTimeouts();
};

NetworkThread& NetworkThread::shared() {
    // Never destroyed: transfers may still finish while the process exits.
    static NetworkThread* instance = new NetworkThread();
    return *instance;
}

NetworkThread::NetworkThread() : state_(new State) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    state_->multi = curl_multi_init();
    curl_multi_setopt(state_->multi, CURLMOPT_PIPELINING, CURLPIPE_MULTIPLEX);
    std::thread([state = state_] {
        pthread_setname_np(pthread_self(), "platform.net");
        state->run();
    }).detach();
}

NetworkThread::TransferID NetworkThread::start(TransferSetup setup, TransferEvents events) {
    auto t = std::make_unique<Transfer>();
    t->setup = std::move(setup);
    t->events = std::move(events);
    TransferID id;
    {
        std::lock_guard lock(state_->mutex);
        id = t->id = state_->nextID++;
        state_->toStart.push_back(std::move(t));
    }
    curl_multi_wakeup(state_->multi);
    return id;
}

void NetworkThread::cancel(TransferID id) {
    {
        std::lock_guard lock(state_->mutex);
        state_->toCancel.push_back(id);
    }
    curl_multi_wakeup(state_->multi);
}

void NetworkThread::State::run() {
    for (;;) {
        std::deque<std::unique_ptr<Transfer>> starting;
        std::deque<TransferID> cancelling;
        {
            std::lock_guard lock(mutex);
            starting.swap(toStart);
            cancelling.swap(toCancel);
        }
        for (auto& t : starting) begin(std::move(t));
        for (TransferID id : cancelling) {
            auto it = running.find(id);
            if (it != running.end())
                finish(id, URLError::make(URLError::Cancelled, "cancelled", it->second->url));
        }

        int stillRunning = 0;
        curl_multi_perform(multi, &stillRunning);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &t);
            CURLcode code = message->data.result;
            std::optional<Error> error;
            if (code != CURLE_OK || !t->response) {
                std::string text = t->errorText[0] ? t->errorText : curl_easy_strerror(code);
                URLError::Code mapped = t->writeFailed ? URLError::CannotWriteToFile
                                        : code == CURLE_OK ? URLError::BadServerResponse
                                                           : codeFor(code);
                error = URLError::make(mapped, text, t->url);
                error->userInfo.set("TransportCode", static_cast<int>(code));
            }
            finish(t->id, std::move(error));
        }
        checkTimeouts();
        // Time-outs are checked at least this often while transfers run.
        curl_multi_poll(multi, nullptr, 0, running.empty() ? 10000 : 25, nullptr);
    }
}

void NetworkThread::State::begin(std::unique_ptr<Transfer> t) {
    const URLRequest& request = t->setup.request;
    t->url = request.url.absoluteString();
    auto fail = [&](URLError::Code code, const std::string& text) {
        TransferID id = t->id;
        running.emplace(id, std::move(t));
        finish(id, URLError::make(code, text, running.at(id)->url));
    };
    const auto& scheme = request.url.scheme();
    if (!scheme || (*scheme != "http" && *scheme != "https")) return fail(URLError::UnsupportedURL, "unsupported URL");

    CURL* easy = nullptr;
    if (idleHandles.empty()) {
        easy = curl_easy_init();
    } else {
        easy = idleHandles.back();
        idleHandles.pop_back();
    }
    t->easy = easy;
    curl_easy_setopt(easy, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(easy, CURLOPT_URL, t->url.c_str());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorText);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 16L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(t->setup.inactivityTimeout * 1000));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(t->setup.resourceTimeout * 1000));
    if (t->setup.certificateAuthorityFile) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, t->setup.certificateAuthorityFile->c_str());
        curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    }
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeaderLine);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, t.get());
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);

    const std::string& method = request.httpMethod;
    bool sendsBody = method != "GET" && method != "HEAD" &&
                     ((request.httpBody && !request.httpBody->empty()) || t->setup.bodyFile);
    if (method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (sendsBody && t->setup.bodyFile) {
        t->upload = std::fopen(t->setup.bodyFile->c_str(), "rb");
        if (!t->upload) return fail(URLError::CannotOpenFile, "cannot open " + *t->setup.bodyFile);
        fseeko(t->upload, 0, SEEK_END);
        curl_off_t size = ftello(t->upload);
        std::rewind(t->upload);
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, size);
        curl_easy_setopt(easy, CURLOPT_READFUNCTION, onUploadRead);
        curl_easy_setopt(easy, CURLOPT_READDATA, t.get());
        curl_easy_setopt(easy, CURLOPT_SEEKFUNCTION, onUploadSeek);
        curl_easy_setopt(easy, CURLOPT_SEEKDATA, t.get());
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

    for (const auto& [name, given] : request.allHTTPHeaderFields) {
        // A line break inside a field would start a header of the caller's text's choosing.
        if (name.empty() || name.find_first_of(":\r\n \t") != std::string::npos) continue;
        std::string value = given;
        std::replace_if(value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
        // "Name;" is how libcurl sends a header with an empty value.
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        t->headers = curl_slist_append(t->headers, line.c_str());
    }
    // The client sends the body without waiting for a 100 Continue.
    t->headers = curl_slist_append(t->headers, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headers);

    if (t->setup.downloadPath) {
        t->download = std::fopen(t->setup.downloadPath->c_str(), t->setup.resumeOffset > 0 ? "ab" : "wb");
        if (!t->download) return fail(URLError::CannotCreateFile, "cannot create " + *t->setup.downloadPath);
    }

    TransferID id = t->id;
    t->touch();
    curl_multi_add_handle(multi, easy);
    running.emplace(id, std::move(t));
}

void NetworkThread::State::finish(TransferID id, std::optional<Error> error) {
    auto it = running.find(id);
    if (it == running.end()) return;
    std::unique_ptr<Transfer> t = std::move(it->second);
    running.erase(it);
    if (t->easy) {
        curl_multi_remove_handle(multi, t->easy);
        if (idleHandles.size() < 32) {
            curl_easy_reset(t->easy);
            idleHandles.push_back(std::exchange(t->easy, nullptr));
        }
    }

    TransferResult result;
    result.error = std::move(error);
    result.response = t->response;
    result.body = std::move(t->body);
    if (t->download) {
        std::fflush(t->download);
        result.bytesOnDisk = ftello(t->download);
    }
    auto onFinish = std::move(t->events.onFinish);
    t.reset();  // files closed before anyone looks at them
    if (onFinish) onFinish(std::move(result));
}

void NetworkThread::State::checkTimeouts() {
    auto now = SteadyClock::now();
    std::vector<TransferID> expired;
    for (const auto& [id, t] : running) {
        if (now - t->lastActivity > std::chrono::duration<double>(t->setup.inactivityTimeout)) expired.push_back(id);
    }
    for (TransferID id : expired)
        finish(id, URLError::make(URLError::TimedOut, "The request timed out.", running.at(id)->url));
}

}  // namespace platform::net
