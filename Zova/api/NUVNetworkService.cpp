#include "Zova/api/NUVNetworkService.hpp"

#include <algorithm>
#include <cctype>
#include <vector>

#include "Platform/foundation/TimeZone.hpp"
#include "Platform/net/HTTPCookie.hpp"
#include "Platform/net/HTTPCookieStorage.hpp"
#include "Platform/net/URLError.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Zova/api/CURLLog.hpp"
#include "Zova/api/NUVNetworking.hpp"
#include "Zova/api/NUVSessionBridge.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/foundation/NUVSystem.hpp"

namespace zova {
namespace {

using platform::URL;
using TaskPointer = platform::HTTPSessionManager::TaskPointer;

struct RunningServices {
    std::mutex mutex;
    std::vector<std::pair<TaskPointer, const NUVNetworkService*>> tasks;
};

RunningServices& runningServices() {
    static RunningServices registry;
    return registry;
}

std::atomic<bool> cancelFlag{false};

const std::shared_ptr<platform::DispatchQueue>& networkingQueue() {
    static const auto queue = platform::DispatchQueue::concurrent(NUVNetworkService::CompletionQueueLabel);
    return queue;
}

// The current environment's entry, read once per process.
const platform::Dictionary& environmentDetails() {
    static const platform::Dictionary details = NUVCommon::environmentDetails().value_or(platform::Dictionary{});
    return details;
}

std::string environmentText(const char* key) { return environmentDetails()[key].textValue().value_or(""); }

std::string hostURL(const char* secureKey, const char* hostKey) {
    bool secure = environmentDetails()[secureKey].boolValue().value_or(false);
    return std::string("http") + (secure ? "s" : "") + "://" + environmentText(hostKey);
}

// The host part of a host text that may carry a port.
std::string cookieDomain(const std::string& host) {
    auto url = URL::parse("http://" + host);
    if (url && url->host()) return *url->host();
    return host;
}

std::string uppercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

}  // namespace

NUVNetworkService::NUVNetworkService(std::optional<URL> baseURL,
                                     std::optional<platform::URLSessionConfiguration> configuration)
    : HTTPSessionManager(std::move(baseURL), std::move(configuration)) {}

NUVNetworkService::~NUVNetworkService() {
    // Only this service's own tasks leave the registry; they run on, unreachable by cancel-all.
    RunningServices& registry = runningServices();
    std::lock_guard lock(registry.mutex);
    std::erase_if(registry.tasks, [this](const auto& entry) { return entry.second == this; });
}

std::shared_ptr<NUVNetworkService> NUVNetworkService::sharedService() {
    static std::once_flag corpOnce, plainOnce;
    static std::shared_ptr<NUVNetworkService> corpService, plainService;
    bool corp = NUVSessionBridge::isCorpUser();
    std::once_flag& once = corp ? corpOnce : plainOnce;
    std::shared_ptr<NUVNetworkService>& service = corp ? corpService : plainService;
    std::call_once(once, [&service] { service = serviceWithBaseURL(URL::parse(baseURL())); });
    std::lock_guard lock(service->serviceMutex_);
    service->updateDynamicHeaders();
    return service;
}

std::shared_ptr<NUVNetworkService> NUVNetworkService::serviceWithBaseURL(const std::optional<URL>& url) {
    return initWithBaseURL(url, NUVJSONRequestSerializer::serializer(), NUVJSONResponseSerializer::serializer());
}

std::shared_ptr<NUVNetworkService> NUVNetworkService::createNewService() {
    auto service = initWithBaseURL(serviceBaseURL(), nullptr, nullptr);
    service->updateDynamicHeaders();
    return service;
}

std::shared_ptr<NUVNetworkService> NUVNetworkService::createNewBackgroundService() {
    auto service = initWithBaseURLBackgroundService(serviceBaseURL(), nullptr, nullptr);
    service->updateDynamicHeaders();
    return service;
}

std::shared_ptr<NUVNetworkService> NUVNetworkService::contentDownloadService() {
    return std::shared_ptr<NUVNetworkService>(
        new NUVNetworkService(URL::parse(contentBaseURL()), platform::URLSessionConfiguration::defaultSessionConfiguration()));
}

std::shared_ptr<NUVNetworkService> NUVNetworkService::initWithBaseURL(
    const std::optional<URL>& url, std::shared_ptr<platform::HTTPRequestSerializer> requestSerializer,
    std::shared_ptr<platform::HTTPResponseSerializer> responseSerializer) {
    auto configuration = platform::URLSessionConfiguration::defaultSessionConfiguration();
    configuration.timeoutIntervalForRequest = RequestTimeoutInterval;
    auto service = std::shared_ptr<NUVNetworkService>(new NUVNetworkService(url, std::move(configuration)));
    service->initSerializers(std::move(requestSerializer), std::move(responseSerializer));
    return service;
}

std::shared_ptr<NUVNetworkService> NUVNetworkService::initWithBaseURLBackgroundService(
    const std::optional<URL>& url, std::shared_ptr<platform::HTTPRequestSerializer> requestSerializer,
    std::shared_ptr<platform::HTTPResponseSerializer> responseSerializer) {
    auto milliseconds = static_cast<std::uint64_t>(platform::Clock::shared().now().millisecondsSince1970());
    auto configuration = platform::URLSessionConfiguration::backgroundSessionConfiguration(
        BackgroundIdentifierPrefix + std::to_string(milliseconds));
    auto service = std::shared_ptr<NUVNetworkService>(new NUVNetworkService(url, std::move(configuration)));
    service->initSerializers(std::move(requestSerializer), std::move(responseSerializer));
    return service;
}

void NUVNetworkService::initSerializers(std::shared_ptr<platform::HTTPRequestSerializer> request,
                                        std::shared_ptr<platform::HTTPResponseSerializer> response) {
    setCompletionQueue(networkingQueue());
    if (request) setRequestSerializer(std::move(request));
    if (response) setResponseSerializer(std::move(response));
    auto serializer = requestSerializer();
    serializer->setValue(userAgent(), "User-Agent");
    serializer->setValue(version(), "App-Version");
    serializer->setValue(deviceIdentifier(), "Device-ID");
    serializer->setValue(AppType, "App-Type");
    serializer->setValue("application/json", "Accept");
    serializer->setCachePolicy(platform::URLRequestCachePolicy::ReloadIgnoringLocalCacheData);
    serializer->setHTTPShouldHandleCookies(true);
}

std::optional<URL> NUVNetworkService::serviceBaseURL() {
    return URL::parse(NUVSessionBridge::isStagingOn() ? baseStagingURL() : baseURL());
}

std::string NUVNetworkService::baseURL() {
    return hostURL("hostIsSecure", NUVSessionBridge::isCorpUser() ? "host-corp" : "host");
}

std::string NUVNetworkService::baseStagingURL() {
    static const std::string staging =
        hostURL("hostIsSecureStaging", NUVSessionBridge::isCorpUser() ? "hostStaging-corp" : "hostStaging");
    return staging;
}

std::string NUVNetworkService::domain() {
    return environmentText(NUVSessionBridge::isCorpUser() ? "host-corp" : "host");
}

std::string NUVNetworkService::baseDeepLinkURL() { return hostURL("hostIsSecure", "host"); }

std::string NUVNetworkService::contentBaseURL() {
    static const std::string content = environmentText("contentHost");
    return content;
}

std::string NUVNetworkService::contentSecureBaseURL() {
    static const std::string content = environmentText("contentHostSecure");
    return content;
}

std::string NUVNetworkService::appendBaseName(std::string_view path) {
    auto first = path.find_first_not_of('/');
    if (first == std::string_view::npos) return APIBasePath;
    return std::string(APIBasePath) + "/" + std::string(path.substr(first));
}

// Verbs.

TaskPointer NUVNetworkService::GET(const std::string& URLString, const platform::Value& parameters, Success success,
                                   Failure failure) {
    platform::Error error;
    auto request = requestWithMethod("GET", URLString, parameters);
    if (!request) error = platform::URLError::make(platform::URLError::BadURL, "unsupported URL", URLString);
    return run(std::move(request), error, false, std::move(success), std::move(failure), nullptr);
}

TaskPointer NUVNetworkService::HEAD(const std::string& URLString, const platform::Value& parameters,
                                    HeadSuccess success, Failure failure) {
    platform::Error error;
    auto request = requestWithMethod("HEAD", URLString, parameters);
    if (!request) error = platform::URLError::make(platform::URLError::BadURL, "unsupported URL", URLString);
    return run(
        std::move(request), error, true,
        [success = std::move(success)](const TaskPointer& task, const std::optional<platform::Value>&) {
            if (success) success(task);
        },
        std::move(failure), nullptr);
}

TaskPointer NUVNetworkService::POST(const std::string& URLString, const platform::Value& parameters, Success success,
                                    Failure failure) {
    platform::Error error;
    auto request = requestWithMethod("POST", URLString, parameters);
    if (!request) error = platform::URLError::make(platform::URLError::BadURL, "unsupported URL", URLString);
    return run(std::move(request), error, false, std::move(success), std::move(failure), nullptr);
}

TaskPointer NUVNetworkService::POST(const std::string& URLString, const platform::Value& parameters,
                                    std::function<void(platform::MultipartFormData&)> constructingBody,
                                    Progress uploadProgress, Success success, Failure failure) {
    platform::Error error;
    std::optional<platform::URLRequest> request;
    if (auto url = resolve(URLString))
        request = requestSerializer()->multipartFormRequestWithMethod("POST", url->absoluteString(), parameters,
                                                                      constructingBody, &error);
    else
        error = platform::URLError::make(platform::URLError::BadURL, "unsupported URL", URLString);
    return run(std::move(request), error, false, std::move(success), std::move(failure), std::move(uploadProgress));
}

TaskPointer NUVNetworkService::PUT(const std::string& URLString, const platform::Value& parameters, Success success,
                                   Failure failure) {
    platform::Error error;
    auto request = requestWithMethod("PUT", URLString, parameters);
    if (!request) error = platform::URLError::make(platform::URLError::BadURL, "unsupported URL", URLString);
    return run(std::move(request), error, false, std::move(success), std::move(failure), nullptr);
}

TaskPointer NUVNetworkService::PATCH(const std::string& URLString, const platform::Value& parameters, Success success,
                                     Failure failure) {
    platform::Error error;
    auto request = requestWithMethod("PATCH", URLString, parameters);
    if (!request) error = platform::URLError::make(platform::URLError::BadURL, "unsupported URL", URLString);
    return run(std::move(request), error, false, std::move(success), std::move(failure), nullptr);
}

TaskPointer NUVNetworkService::DELETE(const std::string& URLString, const platform::Value& parameters,
                                      Success success, Failure failure) {
    platform::Error error;
    auto request = requestWithMethod("DELETE", URLString, parameters);
    if (!request) error = platform::URLError::make(platform::URLError::BadURL, "unsupported URL", URLString);
    return run(std::move(request), error, false, std::move(success), std::move(failure), nullptr);
}

std::optional<platform::URLRequest> NUVNetworkService::requestWithMethod(const std::string& method,
                                                                         const std::string& URLString,
                                                                         const platform::Value& parameters) const {
    auto url = resolve(URLString);
    if (!url) return std::nullopt;
    return requestSerializer()->requestWithMethod(method, *url, parameters);
}

TaskPointer NUVNetworkService::run(std::optional<platform::URLRequest> request, const platform::Error& buildError,
                                   bool isHead, Success success, Failure failure, Progress uploadProgress) {
    if (!request) {
        if (failure) completionQueue()->async([failure, buildError] { failure(nullptr, buildError); });
        return nullptr;
    }
    auto holder = std::make_shared<std::weak_ptr<platform::URLSessionTask>>();
    // Runs on the completion queue; the task is alive while it runs.
    auto completion = [holder, isHead, success = std::move(success), failure = std::move(failure)](
                          const std::shared_ptr<const platform::HTTPURLResponse>&,
                          const std::optional<platform::Value>& reply, const std::optional<platform::Error>& error) {
        TaskPointer task = holder->lock();
        removeFromRunningServices(task);
        if (error)
            CURLLog::sharedInstance().logCURLForTask(task, *error);
        else if (isHead)
            CURLLog::sharedInstance().logCURLForTask(task);
        else
            CURLLog::sharedInstance().logCURLForTask(task, reply);
        if (callbacksSuppressed()) {
            if (failure) failure(task, cancellationError());
        } else if (error) {
            if (failure) failure(task, *error);
        } else if (success) {
            success(task, reply);
        }
    };
    auto task = dataTaskWithRequest(std::move(*request), std::move(uploadProgress), nullptr, std::move(completion));
    *holder = task;
    addToRunningServices(task, this);
    task->resume();
    return task;
}

NUVNetworkService::DownloadCompletion NUVNetworkService::registeredDownloadCompletion(
    std::optional<platform::URLRequest> request, std::shared_ptr<std::weak_ptr<platform::URLSessionTask>> holder,
    DownloadCompletion completion) {
    return [request = std::move(request), holder, completion = std::move(completion)](
               const std::shared_ptr<const platform::HTTPURLResponse>& response,
               const std::optional<std::string>& filePath, const std::optional<platform::Error>& error) {
        removeFromRunningServices(holder->lock());
        if (callbacksSuppressed()) {
            if (completion) completion(response, std::nullopt, cancellationError());
            return;
        }
        if (completion) completion(response, filePath, error);
        CURLLog::sharedInstance().logCURLRequest(request, response, error);
    };
}

std::shared_ptr<platform::URLSessionDownloadTask> NUVNetworkService::downloadTaskWithRequest(
    platform::URLRequest request, Progress progress, Destination destination, DownloadCompletion completion) {
    auto holder = std::make_shared<std::weak_ptr<platform::URLSessionTask>>();
    auto task = HTTPSessionManager::downloadTaskWithRequest(
        request, std::move(progress), std::move(destination),
        registeredDownloadCompletion(request, holder, std::move(completion)));
    *holder = task;
    addToRunningServices(task, this);
    return task;
}

std::shared_ptr<platform::URLSessionDownloadTask> NUVNetworkService::downloadTaskWithResumeData(
    const platform::Data& resumeData, Progress progress, Destination destination, DownloadCompletion completion) {
    auto holder = std::make_shared<std::weak_ptr<platform::URLSessionTask>>();
    auto task = HTTPSessionManager::downloadTaskWithResumeData(
        resumeData, std::move(progress), std::move(destination),
        registeredDownloadCompletion(std::nullopt, holder, std::move(completion)));
    *holder = task;
    addToRunningServices(task, this);
    return task;
}

// The registry.

void NUVNetworkService::cancelAllRunningServices() {
    cancelFlag.store(true);
    std::vector<std::pair<TaskPointer, const NUVNetworkService*>> tasks;
    {
        RunningServices& registry = runningServices();
        std::lock_guard lock(registry.mutex);
        tasks.swap(registry.tasks);
    }
    // Cancelled in registry order, outside the lock: their completions take it.
    for (const auto& entry : tasks) entry.first->cancel();
}

void NUVNetworkService::addToRunningServices(const TaskPointer& task, const NUVNetworkService* owner) {
    cancelFlag.store(false);
    if (!task) return;
    RunningServices& registry = runningServices();
    std::lock_guard lock(registry.mutex);
    registry.tasks.emplace_back(task, owner);
}

void NUVNetworkService::removeFromRunningServices(const TaskPointer& task) {
    if (!task) return;
    RunningServices& registry = runningServices();
    std::lock_guard lock(registry.mutex);
    std::erase_if(registry.tasks, [&task](const auto& entry) { return entry.first == task; });
}

std::size_t NUVNetworkService::runningServicesCount() {
    RunningServices& registry = runningServices();
    std::lock_guard lock(registry.mutex);
    return registry.tasks.size();
}

bool NUVNetworkService::callbacksSuppressed() {
    return cancelFlag.load() || NUVSessionBridge::isUserLogOutInProgress();
}

platform::Error NUVNetworkService::cancellationError() {
    return platform::URLError::make(platform::URLError::Cancelled, "cancelled", "");
}

bool NUVNetworkService::isCancellation(const platform::Error& error) {
    return error.domain == platform::URLError::Domain && error.code == platform::URLError::Cancelled;
}

bool NUVNetworkService::isCancellation(const std::optional<platform::Error>& error) {
    return error && isCancellation(*error);
}

// Headers.

void NUVNetworkService::updateDynamicHeaders() {
    const NUVSessionBridge::RequestFacts facts = NUVSessionBridge::requestFacts();
    auto serializer = requestSerializer();
    serializer->performWhileLocked([&] {
        auto set = [&serializer](const char* field, std::optional<std::string> value) {
            serializer->setValue(std::move(value), field);
        };
        auto flag = [](bool value) { return std::string(value ? "true" : "false"); };

        set("Learner-ID", facts.learnerID ? std::optional(std::to_string(*facts.learnerID)) : std::nullopt);
        set("tenant", "ZOVA");
        set("Admin-ID", facts.isViewAsMode && facts.principalLearnerID
                            ? std::optional(std::to_string(*facts.principalLearnerID))
                            : std::nullopt);
        set("Auth-Token", facts.authToken);
        if (facts.trackingSessionID) set("Tracking-Session", facts.trackingSessionID);
        set("Timestamp", std::to_string(platform::Clock::shared().now().millisecondsSince1970()));
        set("TimeZone", platform::TimeZone::defaultTimeZone().identifier());
        if (facts.pdToken) {
            if (auto name = NUVCommon::cookieName()) {
                platform::HTTPCookie cookie;
                cookie.name = *name;
                cookie.value = *facts.pdToken;
                cookie.domain = cookieDomain(domain());
                cookie.path = "/";
                cookie.secure = true;
                cookie.discard = true;
                platform::HTTPCookieStorage::sharedHTTPCookieStorage()->setCookie(cookie);
            }
        }
        set("showAnswers", flag(facts.shouldShowAnswers));
        if (facts.isStagingOn) {
            set("Stage", "true");
            std::string audiences;
            for (const auto& identifier : facts.stagingAudienceIDs)
                audiences += (audiences.empty() ? "" : ",") + identifier;
            set("Audience-ID", facts.stagingAudienceIDs.empty() ? std::nullopt : std::optional(audiences));
            if (facts.stagingLocaleCode) set("Audience-Locale", facts.stagingLocaleCode);
            set("Scope", facts.stagingScope ? std::optional(uppercased(*facts.stagingScope)) : std::nullopt);
        } else {
            set("Audience-ID", std::nullopt);
            set("Audience-Locale", std::nullopt);
            set("Stage", std::nullopt);
            set("Scope", std::nullopt);
        }
        set("Service-Version", serviceVersion());
        set("Training-Mode", flag(facts.isTrainingMode));
        set("useTrelbyConnect", flag(facts.isCorpUser));
        set("validateVxToken", "false");
    });
}

// Facts.

std::string NUVNetworkService::userAgent() const { return NUVSystem::sharedSystem().userAgent(); }
std::optional<std::string> NUVNetworkService::appName() const { return NUVSystem::sharedSystem().appName(); }
std::optional<std::string> NUVNetworkService::version() const { return NUVSystem::sharedSystem().version(); }
std::string NUVNetworkService::serviceVersion() const { return NUVSystem::sharedSystem().serviceVersion(); }
std::optional<std::string> NUVNetworkService::buildVersion() const { return NUVSystem::sharedSystem().buildVersion(); }
std::optional<std::string> NUVNetworkService::buildNumber() const { return NUVSystem::sharedSystem().buildNumber(); }
std::string NUVNetworkService::model() const { return NUVSystem::sharedSystem().model(); }
std::string NUVNetworkService::machine() const { return NUVSystem::sharedSystem().machine(); }
std::string NUVNetworkService::systemVersion() const { return NUVSystem::sharedSystem().systemVersion(); }
std::string NUVNetworkService::systemName() const { return NUVSystem::sharedSystem().systemName(); }
double NUVNetworkService::scale() const { return NUVSystem::sharedSystem().scale(); }
std::optional<std::string> NUVNetworkService::deviceIdentifier() const {
    return NUVSystem::sharedSystem().deviceIdentifier();
}
std::optional<std::string> NUVNetworkService::displayVersion() const {
    return NUVSystem::sharedSystem().displayVersion();
}

}  // namespace zova
