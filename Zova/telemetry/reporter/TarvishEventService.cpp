/*
 * Sends telemetry over HTTP: session data, events, crash marks, a throttle check and the remote
 * configuration fetch. Requests pass through sendRequest, which checks the shared retry count and
 * the host, then reach startRequest on a serial queue, where a token is found or refreshed before
 * the HTTP task starts. Retryable failures loop back into sendRequest until RetryLimit, and a 2xx
 * reply clears the count. A Tarvish ID switches from app-supplied tokens to tokens taken from
 * replies and changes the paths, so it has to be set before initializeWithConfig, which in turn
 * has to precede the first request.
 */
#include "Zova/telemetry/reporter/TarvishEventService.hpp"

#include <cinttypes>
#include <cstdio>

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/Text.hpp"
#include "Platform/net/HTTPURLResponse.hpp"
#include "Platform/net/URLSession.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/DispatchSemaphore.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Zova/telemetry/reporter/TarvishAuthToken.hpp"
#include "Zova/telemetry/reporter/TarvishJWTToken.hpp"
#include "Zova/telemetry/reporter/TarvishReporter.hpp"
#include "Zova/telemetry/reporter/TarvishReporterConfig.hpp"
#include "Zova/telemetry/reporter/TarvishReporterDelegate.hpp"
#include "Zova/telemetry/reporter/TarvishReporterRemoteConfig.hpp"
#include "Zova/telemetry/reporter/TarvishReporterUtils.hpp"

namespace zova {

namespace {

constexpr const char* TarvishIDHeader = "X-Trelby-Tarvish-ID";

// Guards the authority path below, which belongs to the process and not to one service, hence a
// mutex apart from each service's mutex_. As function-local statics, both exist from their first
// use, whatever the order of static initialisation.
std::mutex& trustMutex() {
    static std::mutex mutex;
    return mutex;
}

std::optional<std::string>& trustedAuthorityFile() {
    static std::optional<std::string> path;
    return path;
}

platform::Error serviceError(const std::string& message, std::int64_t code) {
    return *TarvishReporterUtils::errorWithMessage(message, code);
}

std::string bodyText(const platform::Data& body) { return std::string(body.begin(), body.end()); }

// The reply's JSON object, or none.
std::optional<platform::Dictionary> replyObject(const platform::Data& body) {
    auto value = platform::JSON::parse(body);
    if (!value || !value->dictionary()) return std::nullopt;
    return *value->dictionary();
}

platform::Data bytesOf(const platform::Value& value) {
    // A value that cannot be written becomes an empty JSON object instead of an empty body.
    std::string text = platform::JSON::write(value).value_or("{}");
    return platform::Data(text.begin(), text.end());
}

}  // namespace

std::shared_ptr<TarvishEventService> TarvishEventService::sharedInstance() {
    static const std::shared_ptr<TarvishEventService> shared = make();
    return shared;
}

std::shared_ptr<TarvishEventService> TarvishEventService::make() {
    // The asynchronous callbacks keep the service alive through shared_from_this, which needs a
    // shared_ptr owner, so a new service is handed out already held by one.
    return std::shared_ptr<TarvishEventService>(new TarvishEventService());
}

void TarvishEventService::setReporter(std::weak_ptr<TarvishReporter> reporter) {
    std::lock_guard lock(mutex_);
    // Held weakly, so the service does not keep its reporter alive. Once the reporter is gone, log
    // lines are dropped and asking the app for a token ends with InvalidTokenCode.
    reporter_ = std::move(reporter);
}

void TarvishEventService::setTarvishID(std::optional<std::string> tarvishID) {
    std::lock_guard lock(mutex_);
    tarvishID_ = std::move(tarvishID);
}

std::optional<std::string> TarvishEventService::tarvishID() const {
    std::lock_guard lock(mutex_);
    return tarvishID_;
}

void TarvishEventService::setAppID(std::uint64_t appID) { appID_ = appID; }
void TarvishEventService::setModuleID(std::uint64_t moduleID) { moduleID_ = moduleID; }

std::optional<std::string> TarvishEventService::hostForTarvishEventServiceUsingConfig(const TarvishReporterConfig& config) {
    // A custom host wins over the environment, but an empty string counts as no custom host and
    // falls through to the bundle's entry.
    if (auto custom = config.customVIP(); custom && !custom->empty()) return custom;
    const char* key = nullptr;
    switch (config.tarvishEnvironment()) {
        case 1: key = ProductionHostInfoKey; break;
        case 0: key = AcceptanceHostInfoKey; break;
        // Environments other than 0 and 1 have no bundle key, so without a custom host they yield
        // none, and sendRequest later answers with NoServiceHostCode.
        default: return std::nullopt;
    }
    const platform::Value* host = platform::Bundle::main()->infoDictionary().find(key);
    if (!host || !host->text() || host->text()->empty()) return std::nullopt;
    return *host->text();
}

bool TarvishEventService::shouldCacheResponseForURL(const platform::URL& url) {
    const auto& scheme = url.scheme();
    // The scheme is compared in lower case, so "HTTPS" also gives false, while "http" or a URL
    // without a scheme gives true.
    return !(scheme && platform::Text::lowercased(*scheme) == "https");
}

void TarvishEventService::setCertificateAuthorityFile(std::optional<std::string> path) {
    std::lock_guard lock(trustMutex());
    // Read only when initializeWithConfig builds its session; a session that exists already keeps
    // the setting it was made with.
    trustedAuthorityFile() = std::move(path);
}

std::string TarvishEventService::apiVersion() const { return tarvishID() ? "2.0" : "1.1.5"; }

// The config must not be null, as it is read at once. The Tarvish ID is sampled here to choose
// between the two path families, so setting it afterwards changes the API version and headers but
// not the stored paths. Session and queues are built before mutex_ is taken, and then all fields
// are replaced under one lock, so no reader sees half of the old setup and half of the new.
void TarvishEventService::initializeWithConfig(std::shared_ptr<TarvishReporterConfig> config) {
    auto host = hostForTarvishEventServiceUsingConfig(*config);
    const bool identifierMode = tarvishID().has_value();
    // No URL cache exists in the platform, and every request reloads: nothing is ever cached.
    auto configuration = platform::URLSessionConfiguration::defaultSessionConfiguration();
    configuration.requestCachePolicy = platform::URLRequestCachePolicy::ReloadIgnoringLocalCacheData;
    {
        std::lock_guard lock(trustMutex());
        configuration.certificateAuthorityFile = trustedAuthorityFile();
    }
    // Background traffic has no class of its own on this platform; the flag only changes nothing.
    auto delegateQueue = platform::DispatchQueue::concurrent("com.trelby.tarvish.delegate");
    auto session = platform::URLSession::sessionWithConfiguration(configuration, delegateQueue);
    auto serviceQueue = platform::DispatchQueue::serial("com.trelby.tarvish.service");
    std::lock_guard lock(mutex_);
    config_ = std::move(config);
    host_ = host;
    // Without a host the two addresses are bare paths. They are not sent anywhere, because
    // sendRequest checks host_ itself and not these strings.
    const std::string base = host.value_or("");
    configVIP_ = base + (identifierMode ? "/api/v2/cid/config/TarvishReporterConfig" : "/api/config/TarvishReporterConfig");
    eventVIP_ = base + (identifierMode ? "/api/v2/cid/service" : "/api/v1-1/service");
    session_ = std::move(session);
    delegateQ_ = std::move(delegateQueue);
    serviceQ_ = std::move(serviceQueue);
    retryCounter_ = 0;
}

void TarvishEventService::resetRetryCounter() {
    // The exchange reads and clears in one step, so the message appears only when there was
    // something to reset and a concurrent increment is not lost between the two.
    if (retryCounter_.exchange(0) != 0) logInfo("Retry counter reset");
}

std::string TarvishEventService::eventVIP() const {
    std::lock_guard lock(mutex_);
    return eventVIP_;
}

std::string TarvishEventService::configVIP() const {
    std::lock_guard lock(mutex_);
    return configVIP_;
}

std::shared_ptr<TarvishAuthTokenInterface> TarvishEventService::authToken() const {
    std::lock_guard lock(mutex_);
    return authToken_;
}

void TarvishEventService::setAuthToken(std::shared_ptr<TarvishAuthTokenInterface> token) {
    std::lock_guard lock(mutex_);
    authToken_ = std::move(token);
}

platform::URLRequest TarvishEventService::requestWithServicePath(const std::string& path, const std::string& method) const {
    // An address that does not parse gives an empty URL instead of an error here; the failure then
    // shows when the request is sent.
    platform::URLRequest request(platform::URL::parse(eventVIP() + path).value_or(platform::URL()));
    request.httpMethod = method;
    return request;
}

// Entry point for first tries and for retries alike. The two refusals below call the completion
// synchronously on the caller's thread; otherwise the work moves to the service queue and the
// completion comes later from there or from a callback. The request passed in carries no token
// headers, since startRequest adds those to a copy.
void TarvishEventService::sendRequest(platform::URLRequest request, bool retry, bool requiresAuth,
                                      ReplyCompletion completion) {
    request.setValue("application/json", "Content-Type");
    std::shared_ptr<platform::DispatchQueue> serviceQueue;
    bool hasHost = false;
    {
        std::lock_guard lock(mutex_);
        serviceQueue = serviceQ_;
        hasHost = host_.has_value();
    }
    // The count is shared by the requests of this service, so failures of one can exhaust the
    // tries of another. At the limit, new requests are refused too, until a 2xx reply to one still
    // under way, resetRetryCounter or a new initializeWithConfig sets it back to 0.
    if (retryCounter_ >= RetryLimit) {
        char message[160];
        std::snprintf(message, sizeof message,
                      "Cannot upload because a valid PD T9 token could not be obtained after %i attempts.",
                      static_cast<int>(retryCounter_.load()));
        completion({}, nullptr, serviceError(message, RetriesExhaustedCode));
        return;
    }
    if (!serviceQueue || !hasHost) {
        // Not initialised, or an environment without a host and no custom one: nothing can be sent.
        std::uint64_t environment = 0;
        {
            std::lock_guard lock(mutex_);
            if (config_) environment = config_->tarvishEnvironment();
        }
        completion({}, nullptr,
                   serviceError("No telemetry service host for environment " + std::to_string(environment),
                                NoServiceHostCode));
        return;
    }
    serviceQueue->async([self = shared_from_this(), request = std::move(request), retry, requiresAuth,
                         completion = std::move(completion)]() mutable {
        self->startRequest(std::move(request), retry, requiresAuth, std::move(completion));
    });
}

// On the service queue.
void TarvishEventService::startRequest(platform::URLRequest request, bool retry, bool requiresAuth,
                                       ReplyCompletion completion) {
    // Read once, so the token checked for expiry is the same object that signs the request, even
    // if another thread replaces the held one meanwhile.
    auto token = authToken();
    if (requiresAuth && (!token || token->hasExpired())) {
        // Shared ownership matters: the wait below can time out and this method return before the
        // refresh completes, and the late completion still signals a live semaphore.
        auto refreshed = std::make_shared<platform::DispatchSemaphore>(0);
        getAuthTokenWithCompletionHandler([self = shared_from_this(), request, retry, requiresAuth, completion,
                                           refreshed](const std::optional<platform::Error>& error) {
            if (error) {
                completion({}, nullptr, error);
            } else if (auto held = self->authToken(); held && !held->hasExpired()) {
                // A refresh counts as a try, which bounds a cycle of tokens that are obtained but
                // rejected. From 0, a refresh makes 1, a 401 makes 2, the next refresh 3, the next
                // 401 4, until RetryLimit stops it.
                ++self->retryCounter_;
                // Goes through sendRequest again, so the limit is checked anew and the request is
                // queued behind the work already waiting.
                self->sendRequest(request, retry, requiresAuth, completion);
            } else {
                completion({}, nullptr, serviceError("App Provided nil/invalid auth token", InvalidTokenCode));
            }
            refreshed->signal();
        });
        // The request goes on from the refresh's completion, whenever that comes.
        (void)refreshed->waitUntil(platform::Clock::shared().now().addingTimeInterval(TokenWaitSeconds));
        return;
    }
    // Only the copy is signed. The callback keeps the unsigned request, so a retry takes whatever
    // token is held by then and carries no headers from an old one.
    platform::URLRequest signedRequest = request;
    // A held token is attached even when the request does not require one, without a look at its
    // expiry in that case.
    if (token) token->attachToRequest(signedRequest);
    std::shared_ptr<platform::URLSession> session;
    {
        std::lock_guard lock(mutex_);
        session = session_;
    }
    auto task = session->dataTaskWithRequest(
        std::move(signedRequest),
        [self = shared_from_this(), request = std::move(request), retry, requiresAuth, completion = std::move(completion)](
            const platform::Data& data, const std::shared_ptr<const platform::HTTPURLResponse>& response,
            const std::optional<platform::Error>& error) {
            // No response gives status 0, which falls outside 200 to 299 and so counts as a
            // failure.
            const int status = response ? response->statusCode : 0;
            if (!error && status >= 200 && status <= 299) {
                self->retryCounter_ = 0;
                completion(data, response, std::nullopt);
                return;
            }
            platform::Error parsed = self->parseErrorFromResponse(response.get(), data, error);
            // Without retry the first failure goes straight to the caller and leaves the shared
            // count untouched.
            if (!retry) {
                self->logError("Error when uploading to Tarvish: " + parsed.localizedDescription());
                completion(data, response, parsed);
                return;
            }
            const std::uint64_t counter = ++self->retryCounter_;
            if (status == 401 || status == 403) {
                self->logError("Authentication Error when uploading to Tarvish.");
                // Dropping the rejected token makes the retry of a request that requires one go
                // through a refresh, where keeping it would send the same token again until it
                // expired.
                self->setAuthToken(nullptr);
            } else {
                self->logError("Error when uploading to Tarvish: " + parsed.localizedDescription());
            }
            self->logDebug("Retry counter updated to: " + std::to_string(counter));
            self->logInfo("Retrying request");
            // The retry is queued at once, without a delay. When the count reaches the limit, the
            // caller receives RetriesExhaustedCode and not the error of the last try.
            self->sendRequest(request, true, requiresAuth, completion);
        });
    task->resume();
}

platform::Error TarvishEventService::parseErrorFromResponse(const platform::HTTPURLResponse* response,
                                                            const platform::Data& body,
                                                            const std::optional<platform::Error>& connectionError) {
    // A transport error is passed on unchanged and takes precedence over anything in the body.
    if (connectionError) return *connectionError;
    const int status = response ? response->statusCode : 0;
    if (auto object = replyObject(body)) {
        const platform::Value* message = object->find("error");
        if (message && message->text() && !message->text()->empty()) {
            // The code may come as an integer, another number or text. A body with error "bad" and
            // errorCode "12" gives message "bad" and code 12; a missing errorCode, or text that
            // does not start with a number, gives 0.
            std::int64_t code = 0;
            if (const platform::Value* errorCode = object->find("errorCode")) {
                if (auto integer = errorCode->integerValue()) {
                    code = *integer;
                } else if (auto number = errorCode->numberValue()) {
                    code = static_cast<std::int64_t>(*number);
                } else if (errorCode->text()) {
                    code = std::strtoll(errorCode->text()->c_str(), nullptr, 10);
                }
            }
            return serviceError(*message->text(), code);
        }
    } else {
        logError("Unable to parse error Response: " + bodyText(body));
    }
    // Used when the body is no JSON object or has no usable error text; the status then doubles as
    // the code, so a 503 gives "Unexpected server error (503)" with code 503. Callers also come
    // here with a 2xx reply whose body is not an object, which can give the same message with 200.
    return serviceError("Unexpected server error (" + std::to_string(status) + ")", status);
}

void TarvishEventService::holdJWTFrom(const platform::HTTPURLResponse* response) {
    // tarvishID() takes mutex_ itself, so it has to be asked before the lock below.
    if (!tarvishID() || !response) return;
    std::lock_guard lock(mutex_);
    // A token already held is kept, so a new one is taken only after the old was dropped, as a
    // refresh or a 401 does first.
    if (authToken_) return;
    authToken_ = TarvishJWTToken::fromHTTPResponse(*response);
}

void TarvishEventService::checkThrottlingWithCompletionHandler(ThrottleCompletion completion) {
    platform::URLRequest request = requestWithServicePath("/throttleCheck", "GET");
    const auto identifier = tarvishID();
    if (identifier) request.setValue(*identifier, TarvishIDHeader);
    // With a Tarvish ID the request must not require a token, because its reply is one of the
    // places a token comes from. Without an ID it needs the app's token like an upload.
    sendRequest(std::move(request), true, !identifier,
                [self = shared_from_this(), completion = std::move(completion)](
                    const platform::Data& body, const std::shared_ptr<const platform::HTTPURLResponse>& response,
                    const std::optional<platform::Error>& error) {
                    if (error) {
                        completion(false, error);
                        return;
                    }
                    auto object = replyObject(body);
                    if (!object) {
                        completion(false, self->parseErrorFromResponse(response.get(), body, std::nullopt));
                        return;
                    }
                    self->holdJWTFrom(response.get());
                    const platform::Value* allowed = object->find("allowEvents");
                    // A missing or non-boolean allowEvents means events are not allowed, and it is
                    // reported without an error.
                    completion(allowed && allowed->boolValue().value_or(false), std::nullopt);
                });
}

void TarvishEventService::fetchConfigWithCompletionHandler(ConfigCompletion completion) {
    // Read once, so the header and the token requirement below agree even if the ID changes
    // meanwhile.
    const auto identifier = tarvishID();
    platform::URLRequest request(platform::URL::parse(configVIP() + "?platform=Movos&clientVersion=" + apiVersion())
                                     .value_or(platform::URL()));
    if (identifier) request.setValue(*identifier, TarvishIDHeader);
    sendRequest(std::move(request), true, !identifier,
                [self = shared_from_this(), completion = std::move(completion)](
                    const platform::Data& body, const std::shared_ptr<const platform::HTTPURLResponse>& response,
                    const std::optional<platform::Error>& error) {
                    if (error) {
                        completion(nullptr, error);
                        return;
                    }
                    auto parsed = platform::JSON::parse(body);
                    if (!parsed || !parsed->dictionary()) {
                        completion(nullptr, self->parseErrorFromResponse(response.get(), body, std::nullopt));
                        return;
                    }
                    // Has to run before the completion: a token refresh in identifier mode arrives
                    // through this fetch, and its completion looks for the held token straight
                    // away.
                    self->holdJWTFrom(response.get());
                    auto remote = std::make_shared<const TarvishReporterRemoteConfig>(&*parsed);
                    std::string path;
                    if (remote->serviceRelativeURI() && remote->serviceRelativeURI()->text())
                        path = *remote->serviceRelativeURI()->text();
                    self->logDebug("relative Service path from remote config: " + (path.empty() ? "(null)" : path));
                    bool updated = false;
                    {
                        std::lock_guard lock(self->mutex_);
                        // The path is looked for anywhere in the current address. With an address
                        // ending in "/api/v1-1/service", the path "api/v1-1/service" changes
                        // nothing, whereas "api/v3/service" gives the host followed by
                        // "/api/v3/service". The slash is added here, so the path is expected
                        // without a leading one. A custom host keeps its address.
                        if (!path.empty() && self->eventVIP_.find(path) == std::string::npos) {
                            const auto custom = self->config_ ? self->config_->customVIP() : std::nullopt;
                            if ((!custom || custom->empty()) && self->host_) self->eventVIP_ = *self->host_ + "/" + path;
                            updated = true;
                        }
                    }
                    // Logging waits until the lock is released, because the log methods take
                    // mutex_ themselves.
                    if (updated) {
                        self->logInfo("Updated to new service path (" + path + ")");
                    } else {
                        self->logDebug("Continuing with existing service path");
                    }
                    completion(remote, std::nullopt);
                });
}

// Common path of the three uploads: a POST that requires a token and of whose reply only the error
// reaches the caller.
void TarvishEventService::upload(const std::string& path, platform::Data bytes, bool retry, Completion completion) {
    platform::URLRequest request = requestWithServicePath(path, "POST");
    request.httpBody = std::move(bytes);
    sendRequest(std::move(request), retry, true,
                [completion = std::move(completion)](const platform::Data&,
                                                     const std::shared_ptr<const platform::HTTPURLResponse>&,
                                                     const std::optional<platform::Error>& error) { completion(error); });
}

void TarvishEventService::uploadSessionData(platform::Data bytes, const std::string& sessionID, Completion completion) {
    upload("/Session/" + sessionID, std::move(bytes), true, std::move(completion));
}

void TarvishEventService::uploadTelemetryData(platform::Data bytes, bool retryFailedRequest, Completion completion) {
    upload("/events", std::move(bytes), retryFailedRequest, std::move(completion));
}

void TarvishEventService::reportCrashedSessionWithID(const std::string& sessionID, Completion completion) {
    // Sent without retry, so one failed send reports back at once; a missing or expired token is
    // still refreshed first.
    upload("/Session/" + sessionID + "/crash", bytesOf(platform::Dictionary{{"crashed", true}}), false,
           std::move(completion));
}

// On the service queue, inside the waiting operation.
void TarvishEventService::getAuthTokenWithCompletionHandler(Completion completion) {
    std::shared_ptr<TarvishReporter> reporter;
    {
        std::lock_guard lock(mutex_);
        reporter = reporter_.lock();
        // The old token goes before the new one is asked for. In identifier mode this is required,
        // since holdJWTFrom does not replace a token that is still held.
        authToken_.reset();
    }
    auto delegate = reporter ? reporter->delegate() : nullptr;
    if (tarvishID()) {
        logInfo("Fetching new JWT using TarvishID...");
        fetchConfigWithCompletionHandler(
            [self = shared_from_this(), completion](const std::shared_ptr<const TarvishReporterRemoteConfig>&,
                                                    const std::optional<platform::Error>& error) {
                if (error) self->logError("Error when fetching new JWT token: " + error->localizedDescription());
                // Passes on only the error. Whether the reply brought a usable token is decided by
                // startRequest, which looks at the held one.
                completion(error);
            });
        return;
    }
    // All three are needed: the reporter is handed to the delegate as an argument, and the
    // delegate has to declare that it provides this operation.
    if (!reporter || !delegate || !delegate->provides(TarvishReporterDelegate::Operation::NeedsAuthToken)) {
        constexpr const char* Message = "Delegate does not provide T9 token.";
        logError(Message);
        completion(serviceError(Message, InvalidTokenCode));
        return;
    }
    logInfo("Asking for new T9 token from app...");
    delegate->needsAuthTokenByCompleting(
        *reporter, [self = shared_from_this(), completion](std::shared_ptr<TarvishAuthToken> token,
                                                           const std::optional<platform::Error>& error) {
            if (error) {
                self->logError("Error when fetching T9 token: " + error->localizedDescription());
            } else {
                std::string validity;
                // A time to live of 3600000 milliseconds reads "valid for 3600 seconds"; with 0,
                // which sets no expiry, the text stays blank.
                if (token && token->ttl() > 0) validity = "valid for " + std::to_string(token->ttl() / 1000) + " seconds";
                self->logInfo("App provided T9 token " + validity);
            }
            if (token) {
                // The IDs are filled in before the token is published, so no request can be signed
                // with it while they are unset.
                token->setPdAppID(self->appID_);
                token->setModuleID(self->moduleID_);
            }
            // Stored before the completion runs, because the completion reads the held token to
            // decide whether to go on. A null token without an error is stored as well and ends
            // there as InvalidTokenCode.
            self->setAuthToken(token);
            completion(error);
        });
}

void TarvishEventService::logDebug(const std::string& text) const {
    // The lock covers only the step from weak to shared pointer and is released before the
    // reporter is called, so a reporter that calls back into this service does not meet its own
    // lock. The shared pointer keeps the reporter alive for the call.
    if (auto reporter = [&] { std::lock_guard lock(mutex_); return reporter_.lock(); }())
        reporter->logMessage("TarvishEventService Debug: " + text, 0);
}

void TarvishEventService::logInfo(const std::string& text) const {
    if (auto reporter = [&] { std::lock_guard lock(mutex_); return reporter_.lock(); }())
        reporter->logMessage("TarvishEventService Info: " + text, 1);
}

void TarvishEventService::logError(const std::string& text) const {
    if (auto reporter = [&] { std::lock_guard lock(mutex_); return reporter_.lock(); }())
        reporter->logMessage("TarvishEventService Error: " + text, 2);
}

}  // namespace zova
