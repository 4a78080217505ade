/*
 * Carries a session's task from resume() to its one completion. resume() passes the per-host limit
 * if one is set, start() turns the request and session settings into a transfer for the network
 * thread, and that transfer's events come back through callbacks that keep the task alive. The end
 * of a transfer moves to the delegate queue, where finished() may ask the account context for
 * headers and run start() a second time; otherwise complete() settles state, error and response,
 * and the subclass's deliver() calls the user. mutex_ guards the state, transfer id, response and
 * changed request, and is released before handlers run.
 */
#include "Platform/net/URLSessionTask.hpp"

#include <unistd.h>

#include <cstdlib>

#include <utility>

#include "Platform/foundation/JSON.hpp"
#include "Platform/net/HTTPCookieStorage.hpp"
#include "Platform/net/URLError.hpp"
#include "Platform/net/URLSession.hpp"
#include "Platform/net/URLSessionAccountContext.hpp"
#include "Platform/net/internal/NetworkThread.hpp"
#include "Platform/runtime/DispatchQueue.hpp"

namespace platform {
namespace {

// Shared by all sessions of the process, so two tasks of different sessions never have the same
// identifier.
std::atomic<std::uint64_t> nextTaskIdentifier{1};

}  // namespace

URLSessionTask::URLSessionTask(std::shared_ptr<URLSession> session, URLRequest request)
    : session_(std::move(session)), identifier_(nextTaskIdentifier++), originalRequest_(std::move(request)) {}

URLSessionTask::~URLSessionTask() = default;

// Returns a copy made under the lock, since an account context's answer can rewrite
// changedRequest_ from another thread.
URLRequest URLSessionTask::currentRequest() const {
    std::lock_guard lock(mutex_);
    return changedRequest_ ? *changedRequest_ : originalRequest_;
}

std::shared_ptr<const HTTPURLResponse> URLSessionTask::response() const {
    std::lock_guard lock(mutex_);
    return response_;
}

URLSessionTask::State URLSessionTask::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

std::optional<Error> URLSessionTask::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

void URLSessionTask::resume() {
    {
        std::lock_guard lock(mutex_);
        // Only the first call gets past this: the state turns Running before a slot is asked for,
        // so resuming a task that waits for one does nothing.
        if (state_ != State::Suspended) return;
        state_ = State::Running;
    }
    if (session_->configuration().httpMaximumConnectionsPerHost > 0 && !session_->admit(shared_from_this(), hostSlot()))
        return;  // started by the session when a slot of its host frees
    startAdmitted();
}

// Notes whether the task holds a slot, which complete() uses to give back exactly what was taken.
// It locks mutex_ itself, so callers must not hold it.
void URLSessionTask::startAdmitted() {
    {
        std::lock_guard lock(mutex_);
        admitted_ = session_->configuration().httpMaximumConnectionsPerHost > 0;
    }
    start();
}

// Built from the original request, which never changes, so the key released in complete() equals
// the one asked for in resume(). An absent port is written as 0.
std::string URLSessionTask::hostSlot() const {
    const URL& url = originalRequest_.url;
    return url.scheme().value_or("") + "://" + url.host().value_or("") + ":" + std::to_string(url.port().value_or(0));
}

void URLSessionTask::setPriority(float priority) {
    priority_ = priority < 0 ? 0.0f : (priority > 1 ? 1.0f : priority);
}

// A suspended task, one waiting for a slot and one whose reply is with the account context all
// have no transfer id, so their end is queued here. A running transfer is cancelled on the network
// thread instead and ends through onFinish and finished().
void URLSessionTask::cancel() {
    std::uint64_t transfer = 0;
    bool neverStarted = false;
    {
        std::lock_guard lock(mutex_);
        if (state_ == State::Canceling || state_ == State::Completed) return;
        neverStarted = state_ == State::Suspended;
        state_ = State::Canceling;
        transfer = transfer_;
    }
    if (neverStarted || transfer == 0) {
        // Nothing runs (or the account context holds the reply): end here; complete() turns any
        // result into the cancellation.
        net::TransferResult result;
        session_->delegateQueue()->async([self = shared_from_this(), result]() mutable { self->complete(std::move(result)); });
    } else {
        net::NetworkThread::shared().cancel(transfer);
    }
}

// Runs once per attempt, so everything is built afresh from currentRequest(), which on the second
// attempt holds the account context's headers.
void URLSessionTask::start() {
    if (auto error = startError()) {
        net::TransferResult result;
        result.error = std::move(error);
        session_->delegateQueue()->async([self = shared_from_this(), result]() mutable { self->complete(std::move(result)); });
        return;
    }
    const URLSessionConfiguration& configuration = session_->configuration();
    URLRequest request = currentRequest();
    for (const auto& [name, value] : configuration.httpAdditionalHeaders)
        if (!request.valueForHTTPHeaderField(name)) request.allHTTPHeaderFields.emplace_back(name, value);
    std::shared_ptr<HTTPCookieStorage> cookies;
    if (configuration.httpShouldSetCookies && request.httpShouldHandleCookies) {
        cookies = session_->cookieStorage();
        // A Cookie header set by the caller replaces the stored cookies, but cookies from the
        // replies are still kept.
        if (!request.valueForHTTPHeaderField("Cookie"))
            for (auto& field : HTTPCookie::requestHeaderFieldsWithCookies(cookies->cookiesForURL(request.url)))
                request.allHTTPHeaderFields.push_back(std::move(field));
    }

    net::TransferSetup setup;
    setup.request = std::move(request);
    setup.inactivityTimeout = setup.request.timeoutInterval.value_or(configuration.timeoutIntervalForRequest);
    setup.resourceTimeout = configuration.timeoutIntervalForResource;
    setup.certificateAuthorityFile = configuration.certificateAuthorityFile;
    // The process's own trusted authorities (the local back end's in tests and demos) stand in for
    // the system's when the session names none.
    if (!setup.certificateAuthorityFile)
        if (const char* authorities = std::getenv(URLSessionConfiguration::CertificateAuthoritySetting);
            authorities && *authorities)
            setup.certificateAuthorityFile = authorities;
    setup.bodyFile = bodyFile_;
    setup.downloadPath = downloadPath();
    setup.resumeOffset = resumeOffset();
    setup.maximumBodySize = configuration.maximumResponseBodySize;
    // Maps 0..1 onto the HTTP/2 weights 1..256, rounding to nearest: 0 gives 1, 0.5 gives 1 + 128
    // = 129, and 1 gives 256.
    setup.streamWeight = 1 + static_cast<long>(priority_.load() * 255 + 0.5f);
    if (setup.request.httpBody) bytesToSend_ = static_cast<std::int64_t>(setup.request.httpBody->size());

    net::TransferEvents events;
    auto self = shared_from_this();
    events.onHeaders = [self, cookies](const HTTPURLResponse& response, bool final) {
        // Done before the check of final, so cookies set by a redirect are stored too; only the
        // last reply becomes response_.
        if (cookies) cookies->setCookies(HTTPCookie::cookiesWithResponseHeaderFields(response.allHeaderFields, response.url));
        if (!final) return;
        std::lock_guard lock(self->mutex_);
        self->response_ = std::make_shared<HTTPURLResponse>(response);
    };
    events.onProgress = [self](std::int64_t sent, std::int64_t toSend, std::int64_t received, std::int64_t toReceive) {
        bool uploadMoved = sent != self->bytesSent_;
        bool downloadMoved = received != self->bytesReceived_;
        self->bytesSent_ = sent;
        if (toSend > 0) self->bytesToSend_ = toSend;
        self->bytesReceived_ = received;
        // libcurl reports 0 for a length it doesn't know, which handlers see as -1.
        self->bytesToReceive_ = toReceive > 0 ? toReceive : -1;
        const auto& queue = self->session_->delegateQueue();
        if (uploadMoved && self->uploadProgress_)
            queue->async([self, sent, total = self->bytesToSend_.load()] { self->uploadProgress_(sent, total); });
        if (downloadMoved && self->downloadProgress_)
            queue->async([self, received, total = self->bytesToReceive_.load()] { self->downloadProgress_(received, total); });
    };
    events.onFinish = [self](net::TransferResult result) {
        self->session_->delegateQueue()->async(
            [self, result = std::move(result)]() mutable { self->finished(std::move(result)); });
    };

    {
        // Checking the state and storing the id under one lock leaves cancel() no gap: either it
        // came first and nothing starts, or it finds the id to cancel.
        std::lock_guard lock(mutex_);
        if (state_ != State::Running) return;
        transfer_ = net::NetworkThread::shared().start(std::move(setup), std::move(events));
    }
    // Outside the task's lock: the transfer's own events take it.
    net::NetworkThread::shared().kick();
}

// On the delegate queue.
void URLSessionTask::finished(net::TransferResult result) {
    const auto& context = session_->configuration().accountContext;
    bool ask = false;
    {
        std::lock_guard lock(mutex_);
        // From here cancel() must end the task itself, as no transfer is left to report back.
        transfer_ = 0;
        // retried_ limits this to one question per task; a second reply with a relevant status is
        // delivered as it is.
        ask = context && !retried_ && state_ == State::Running && !result.error && result.response &&
              context->relevantHTTPStatusCodes().count(result.response->statusCode) > 0;
        retried_ = retried_ || ask;
    }
    if (!ask) return complete(std::move(result));

    auto self = shared_from_this();
    auto response = result.response;
    // Shared because std::function needs a copyable callback; it keeps the first reply for
    // delivery if there is no retry.
    auto shared = std::make_shared<net::TransferResult>(std::move(result));
    context->getTrelbyIDHeadersForResponse(
        session_, self, *response, [self, shared](bool retry, std::optional<HTTPHeaderFields> headers) {
            if (retry && headers && !headers->empty()) {
                {
                    std::lock_guard lock(self->mutex_);
                    if (!self->changedRequest_) self->changedRequest_ = self->originalRequest_;
                    for (auto& [name, value] : *headers) self->changedRequest_->setValue(value, name);
                    // The refused reply must not show in response() while the second attempt runs.
                    self->response_.reset();
                }
                // Not startAdmitted(): the task still holds its slot. If it was cancelled
                // meanwhile, start() stops at its state check.
                self->start();
                return;
            }
            self->session_->delegateQueue()->async([self, shared] { self->complete(std::move(*shared)); });
        });
}

// On the delegate queue; the only place a task completes.
void URLSessionTask::complete(net::TransferResult result) {
    bool freeSlot = false;
    {
        std::lock_guard lock(mutex_);
        // A second call is possible, when a cancel during the account context's question is
        // followed by its answer; the first one wins.
        if (state_ == State::Completed) return;
        freeSlot = std::exchange(admitted_, false);
        // Cancellation wins even over a reply that arrived whole.
        if (state_ == State::Canceling) {
            result.error = URLError::make(URLError::Cancelled, "cancelled", originalRequest_.url.absoluteString());
        }
        state_ = State::Completed;
        error_ = result.error;
        if (result.response) response_ = result.response;
    }
    // After the lock, since deliver() takes it again through response(), and before the
    // completion, so a slow handler does not hold the slot.
    if (freeSlot) session_->leave(hostSlot());
    deliver(result);
}

void URLSessionDataTask::deliver(net::TransferResult& result) {
    // A partly received body is never passed on with an error.
    if (result.error) result.body.clear();
    if (completion_) completion_(result.body, response(), result.error);
    // Drops whatever the handler captured, possibly this task itself, which would otherwise keep
    // it alive.
    completion_ = nullptr;
}

void URLSessionDownloadTask::cancelByProducingResumeData(ResumeDataHandler handler) {
    {
        // Stored before cancelling, because the completion may run on the delegate queue at once.
        std::lock_guard lock(resumeMutex_);
        resumeHandler_ = std::move(handler);
    }
    cancel();
}

std::optional<Data> URLSessionDownloadTask::resumeData(const net::TransferResult& result) const {
    auto response = this->response();
    // Only a 200 or 206 body is part of the wanted file; after a 404, say, the bytes on disk are
    // an error page.
    if (result.bytesOnDisk <= 0 || !response || (response->statusCode != 200 && response->statusCode != 206))
        return std::nullopt;
    // The original request, so headers added by an account context stay out of the resume data.
    URLRequest request = originalRequest();
    Array headers;
    // These describe the earlier attempt's range, not the bytes now on disk.
    for (const auto& [name, value] : request.allHTTPHeaderFields)
        if (name != "Range" && name != "If-Range") headers.push_back(Array{name, value});
    Dictionary resume{{"URL", request.url.absoluteString()},
                      {"method", request.httpMethod},
                      {"headerFields", headers},
                      {"path", path_},
                      {"bytesReceived", result.bytesOnDisk}};
    // ETag is preferred, Last-Modified is used without one, and with neither the entry is left
    // out.
    if (auto validator = response->valueForHTTPHeaderField("ETag"))
        resume.set("validator", *validator);
    else if (auto modified = response->valueForHTTPHeaderField("Last-Modified"))
        resume.set("validator", *modified);
    auto text = JSON::write(resume);
    if (!text) return std::nullopt;
    return Data(text->begin(), text->end());
}

void URLSessionDownloadTask::deliver(net::TransferResult& result) {
    std::optional<Data> resume;
    if (result.error) resume = resumeData(result);
    // Added before either handler runs, so the completion's error carries the same data that the
    // resume handler gets.
    if (resume) result.error->userInfo.set(URLError::ResumeDataKey, *resume);
    ResumeDataHandler handler;
    {
        // Moved out so that it runs once and without the lock.
        std::lock_guard lock(resumeMutex_);
        handler = std::move(resumeHandler_);
    }
    if (handler) handler(resume);
    std::optional<std::string> location;
    if (!result.error) location = path_;
    if (completion_) completion_(location, response(), result.error);
    completion_ = nullptr;
    // Kept only while resume data points at it.
    if (!resume) ::unlink(path_.c_str());
}

}  // namespace platform
