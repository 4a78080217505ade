#pragma once
// The reporter's own client of the telemetry service: throttle check, remote configuration (and
// with it, in identifier mode, the bearer token), session metadata, event batches and crashed
// sessions. Every request goes through one routine that attaches the held token, refreshes it when
// needed, retries failed attempts under one counter shared by all requests, and turns failed
// replies into errors. Its own URL session; the app's HTTP layer is not involved.
//
// Queues: requests are prepared and started one at a time on the service queue; replies and the
// callers' completions arrive on the delivery queue, which may run several at once. The
// addresses, the counter and the held token are guarded, so any thread may read them.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/net/URLRequest.hpp"

namespace platform {
class DispatchQueue;
struct HTTPURLResponse;
class URLSession;
struct URLSessionConfiguration;
}  // namespace platform

namespace zova {

class TarvishAuthTokenInterface;
class TarvishReporter;
class TarvishReporterConfig;
class TarvishReporterRemoteConfig;

class TarvishEventService : public std::enable_shared_from_this<TarvishEventService> {
public:
    // App information keys of the build's settings: the built-in https hosts by environment.
    static constexpr const char* ProductionHostInfoKey = "TarvishReporterProductionHost";
    static constexpr const char* AcceptanceHostInfoKey = "TarvishReporterAcceptanceHost";
    static constexpr std::uint64_t RetryLimit = 3;
    static constexpr double TokenWaitSeconds = 60;
    static constexpr std::int64_t RetriesExhaustedCode = -100;
    static constexpr std::int64_t InvalidTokenCode = -1;
    // Every request of a service whose environment has no host and no custom host set.
    static constexpr std::int64_t NoServiceHostCode = -2;

    using Completion = std::function<void(const std::optional<platform::Error>& error)>;
    using ThrottleCompletion = std::function<void(bool allowed, const std::optional<platform::Error>& error)>;
    using ConfigCompletion = std::function<void(const std::shared_ptr<const TarvishReporterRemoteConfig>& remote,
                                                const std::optional<platform::Error>& error)>;
    using ReplyCompletion = std::function<void(const platform::Data& body,
                                               const std::shared_ptr<const platform::HTTPURLResponse>& response,
                                               const std::optional<platform::Error>& error)>;

    // The process's service.
    static std::shared_ptr<TarvishEventService> sharedInstance();
    // A service of its own (tests; each reporter takes one).
    [[nodiscard]] static std::shared_ptr<TarvishEventService> make();

    // The reporter whose delegate supplies tokens and whose log takes the service's lines.
    void setReporter(std::weak_ptr<TarvishReporter> reporter);
    // Identifier mode exactly when a tarvishID is set.
    void setTarvishID(std::optional<std::string> tarvishID);
    std::optional<std::string> tarvishID() const;
    void setAppID(std::uint64_t appID);
    std::uint64_t appID() const { return appID_; }
    void setModuleID(std::uint64_t moduleID);
    std::uint64_t moduleID() const { return moduleID_; }

    // Addresses, URL session and queues from the configuration (shared with the reporter), the
    // counter back to 0; a held token stays held.
    void initializeWithConfig(std::shared_ptr<TarvishReporterConfig> config);
    void resetRetryCounter();
    std::uint64_t retryCounter() const { return retryCounter_; }
    std::string eventVIP() const;
    std::string configVIP() const;
    std::shared_ptr<TarvishAuthTokenInterface> authToken() const;
    void setAuthToken(std::shared_ptr<TarvishAuthTokenInterface> token);

    void checkThrottlingWithCompletionHandler(ThrottleCompletion completion);
    void fetchConfigWithCompletionHandler(ConfigCompletion completion);
    void uploadSessionData(platform::Data bytes, const std::string& sessionID, Completion completion);
    void uploadTelemetryData(platform::Data bytes, bool retryFailedRequest, Completion completion);
    void reportCrashedSessionWithID(const std::string& sessionID, Completion completion);

    // The host: the custom one when set, else the built-in host of the environment (1 production,
    // 0 acceptance), none for any other.
    static std::optional<std::string> hostForTarvishEventServiceUsingConfig(const TarvishReporterConfig& config);
    // Whether a reply may be cached: never one that came over https.
    static bool shouldCacheResponseForURL(const platform::URL& url);
    // Trust for TLS: a PEM file of the only authorities trusted (tests' own authority); none: the
    // system's. Read by each initialisation.
    static void setCertificateAuthorityFile(std::optional<std::string> path);

    // The error the service hands out for a failed reply, from the response, its body and the
    // connection error.
    platform::Error parseErrorFromResponse(const platform::HTTPURLResponse* response, const platform::Data& body,
                                           const std::optional<platform::Error>& connectionError);

private:
    TarvishEventService() = default;
    platform::URLRequest requestWithServicePath(const std::string& path, const std::string& method) const;
    void sendRequest(platform::URLRequest request, bool retryFailedRequest, bool requiresAuth, ReplyCompletion completion);
    void startRequest(platform::URLRequest request, bool retryFailedRequest, bool requiresAuth, ReplyCompletion completion);
    void getAuthTokenWithCompletionHandler(Completion completion);
    void holdJWTFrom(const platform::HTTPURLResponse* response);
    void upload(const std::string& path, platform::Data bytes, bool retry, Completion completion);
    std::string apiVersion() const;
    void logDebug(const std::string& text) const;
    void logInfo(const std::string& text) const;
    void logError(const std::string& text) const;

    mutable std::mutex mutex_;
    std::string eventVIP_;
    std::string configVIP_;
    std::optional<std::string> host_;
    std::atomic<std::uint64_t> retryCounter_ = 0;
    std::atomic<std::uint64_t> appID_ = 0;
    std::atomic<std::uint64_t> moduleID_ = 0;
    std::optional<std::string> tarvishID_;
    std::shared_ptr<platform::URLSession> session_;
    std::shared_ptr<platform::DispatchQueue> delegateQ_;
    std::shared_ptr<platform::DispatchQueue> serviceQ_;
    std::shared_ptr<TarvishAuthTokenInterface> authToken_;
    std::shared_ptr<TarvishReporterConfig> config_;
    std::weak_ptr<TarvishReporter> reporter_;
};

}  // namespace zova
