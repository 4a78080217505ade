#pragma once
// The app's one HTTP layer: base URLs by environment, learner kind and staging mode; the static
// and dynamic header sets; the JSON serializers that enrich errors with the reply body; one
// concurrent completion queue; a class-wide registry of running tasks with cancel-all; and the
// printing of every finished request.
//
// Suppression: after cancelAllRunningServices (until the next task is registered) and while a
// logout is in progress, a finishing task delivers no result. Its caller still hears from it
// exactly once: failure (or a download's completion) receives cancellationError(), so a caller
// that waits is released and a caller that acts on results tests isCancellation() and does
// nothing.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/net/HTTPSessionManager.hpp"
#include "Platform/runtime/Hook.hpp"

namespace zova {

class NUVNetworkService : public platform::HTTPSessionManager {
public:
    static constexpr const char* CompletionQueueLabel = "com.nuv.networking.completion.queue";
    static constexpr const char* APIBasePath = "/NUVService";
    // Seconds a request may go without any byte moving (an inactivity limit, not a cap on the
    // whole transfer, so long downloads are not cut).
    static constexpr double RequestTimeoutInterval = 300;
    static constexpr const char* BackgroundIdentifierPrefix = "com.trelby.ZOVA.";
    static constexpr const char* AppType = "Movos";

    using Success = HTTPSessionManager::Success;
    using HeadSuccess = HTTPSessionManager::HeadSuccess;
    using Failure = HTTPSessionManager::Failure;
    using Progress = HTTPSessionManager::Progress;
    using Destination = HTTPSessionManager::Destination;
    using DownloadCompletion = HTTPSessionManager::DownloadCompletion;

    // Factories.
    static std::shared_ptr<NUVNetworkService> sharedService();
    [[nodiscard]] static std::shared_ptr<NUVNetworkService> serviceWithBaseURL(const std::optional<platform::URL>& url);
    static std::shared_ptr<NUVNetworkService> createNewService();
    [[nodiscard]] static std::shared_ptr<NUVNetworkService> createNewBackgroundService();
    static std::shared_ptr<NUVNetworkService> contentDownloadService();
    [[nodiscard]] static std::shared_ptr<NUVNetworkService> initWithBaseURL(const std::optional<platform::URL>& url,
                                                              std::shared_ptr<platform::HTTPRequestSerializer> requestSerializer,
                                                              std::shared_ptr<platform::HTTPResponseSerializer> responseSerializer);
    [[nodiscard]] static std::shared_ptr<NUVNetworkService> initWithBaseURLBackgroundService(
        const std::optional<platform::URL>& url, std::shared_ptr<platform::HTTPRequestSerializer> requestSerializer,
        std::shared_ptr<platform::HTTPResponseSerializer> responseSerializer);
    void initSerializers(std::shared_ptr<platform::HTTPRequestSerializer> requestSerializer,
                         std::shared_ptr<platform::HTTPResponseSerializer> responseSerializer);

    // URLs.
    [[nodiscard]] static std::optional<platform::URL> serviceBaseURL();
    static std::string baseURL();
    static std::string baseStagingURL();
    // The API host of the current learner kind: the cookie domain.
    static std::string domain();
    static std::string baseDeepLinkURL();
    static std::string contentBaseURL();
    static std::string contentSecureBaseURL();
    static std::string appendBaseName(std::string_view path);
    // A caller's text as one path segment of a list route: "/", "?", "#" and "," (the list's
    // separator) cannot change the request.
    static std::string listPathSegment(std::string_view text);

    // The verbs, the task methods and requestWithMethod are the session manager's: every task any
    // of them makes passes through taskWillStart and taskDidFinish below, also when the service is
    // held as a platform::HTTPSessionManager.

    // The registry: every task a service made until it finishes or is cancelled, whichever
    // service made it and whether or not that service is still held. cancelAllRunningServices
    // cancels them in the order they were registered, then calls imageFetcherCancelHook; with the
    // image fetcher's hook installed it runs on the main thread (that cancel-all runs the main loop).
    static void cancelAllRunningServices();
    static void addToRunningServices(const TaskPointer& task);
    static void removeFromRunningServices(const TaskPointer& task);
    static std::size_t runningServicesCount();
    // The image fetcher installs its own cancel-all here.
    static platform::Hook<void()>& imageFetcherCancelHook();

    // What a suppressed completion delivers, and how callers recognise it.
    static platform::Error cancellationError();
    static bool isCancellation(const platform::Error& error);
    static bool isCancellation(const std::optional<platform::Error>& error);

    void updateDynamicHeaders();

    // The app and device facts of NUVSystem.
    std::string userAgent() const;
    [[nodiscard]] std::optional<std::string> appName() const;
    std::optional<std::string> version() const;
    std::string serviceVersion() const;
    [[nodiscard]] std::optional<std::string> buildVersion() const;
    std::optional<std::string> buildNumber() const;
    std::string model() const;
    std::string machine() const;
    std::string systemVersion() const;
    std::string systemName() const;
    double scale() const;
    [[nodiscard]] std::optional<std::string> deviceIdentifier() const;
    std::optional<std::string> displayVersion() const;

protected:
    NUVNetworkService(std::optional<platform::URL> baseURL, std::optional<platform::URLSessionConfiguration> configuration);

    // Registers the task.
    void taskWillStart(const TaskPointer& task) override;
    // Takes the task off the registry, prints it (a data task before its callback, a download
    // after), and while callbacks are suppressed delivers cancellationError() instead.
    void taskDidFinish(FinishedTask finished, Delivery deliver) override;

private:
    [[nodiscard]] static bool callbacksSuppressed();

    std::mutex serviceMutex_;
};

}  // namespace zova
