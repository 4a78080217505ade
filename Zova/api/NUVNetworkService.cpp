/*
 * Builds the HTTP services the app talks through, fills in their headers and tracks their running
 * tasks for the whole process. The factories choose a base URL from the environment entry, the
 * learner kind and, for newly created services, the staging mode; updateDynamicHeaders then copies
 * the session's state onto the request serializer. A started task enters one registry shared by
 * the services, and taskDidFinish takes it out and delivers either its result or a cancellation
 * error. That choice depends on a shared flag, which cancelAllRunningServices sets and the next
 * registration clears, and on a logout in progress.
 */
#include "Zova/api/NUVNetworkService.hpp"

#include <algorithm>
#include <cctype>
#include <vector>

#include "Platform/foundation/TimeZone.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/net/HTTPCookie.hpp"
#include "Platform/net/HTTPCookieStorage.hpp"
#include "Platform/net/URLError.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Zova/api/CURLLog.hpp"
#include "Zova/api/NUVNetworking.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/foundation/NUVSystem.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/session/NUVProfileStagingAudienceSelection.hpp"

namespace zova {
namespace {

using platform::URL;
using TaskPointer = platform::HTTPSessionManager::TaskPointer;

// The mutex guards the vector, which holds shared pointers and so keeps a registered task alive
// until it is taken out.
struct RunningServices {
    std::mutex mutex;
    std::vector<TaskPointer> tasks;
};

// Lives for the process: a request finishing on another thread while the process exits still
// takes itself out.
RunningServices& runningServices() {
    static RunningServices* registry = new RunningServices();
    return *registry;
}

// Process-wide and atomic, because it is read and written without the registry's mutex.
std::atomic<bool> cancelFlag{false};

// One concurrent queue for every service that passes through initSerializers, so completions of
// different requests can run at the same time and must not rely on each other's order.
const std::shared_ptr<platform::DispatchQueue>& networkingQueue() {
    static const auto queue = platform::DispatchQueue::concurrent(NUVNetworkService::CompletionQueueLabel);
    return queue;
}

// The current environment's entry, read once per process.
const platform::Dictionary& environmentDetails() {
    // Without an environment entry this is an empty dictionary, and the lookups below fall back to
    // empty text and false.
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
    // The scheme is added only so that the text parses as a URL; "h:8443" then yields "h". A text
    // that does not parse, or has no host, is returned unchanged.
    auto url = URL::parse("http://" + host);
    if (url && url->host()) return *url->host();
    return host;
}

std::string uppercased(std::string text) {
    // Taking the character as unsigned matters: toupper is undefined for negative values, which a
    // plain char above 127 can have.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// The session as one refresh of the dynamic headers sees it.
struct RequestFacts {
    std::optional<std::int64_t> learnerID;
    bool isViewAsMode = false;
    std::optional<std::int64_t> principalLearnerID;
    std::optional<std::string> authToken;
    std::string trackingSessionID;
    std::optional<std::string> pdToken;
    bool shouldShowAnswers = false;
    bool isStagingOn = false;
    std::vector<std::string> stagingAudienceIDs;
    std::optional<std::string> stagingLocaleCode;
    std::optional<std::string> stagingScope;
    bool isTrainingMode = false;
    bool isCorpUser = false;
};

// Collects everything from the session in one pass, so that updateDynamicHeaders needs no further
// session call once it has locked the serializer. Without learner details, the principal ID and
// both tokens stay empty.
RequestFacts requestFacts() {
    NUVAppSession& session = NUVAppSession::sharedSession();
    RequestFacts facts;
    facts.learnerID = session.learnerID();
    facts.isCorpUser = session.isCorpUser();
    facts.isViewAsMode = session.isViewAsMode();
    if (auto details = session.learnerDetails()) {
        facts.principalLearnerID = details->principalLearnerID;
        facts.authToken = details->authToken;
        facts.pdToken = details->pdToken;
    }
    facts.isStagingOn = session.isStagingOn();
    // The audience selection is used only while staging is on; otherwise the staging fields keep
    // their empty defaults even if a selection exists.
    if (auto selection = session.userSelectedAudiences(); selection && facts.isStagingOn) {
        for (std::int64_t identifier : selection->allSelectedAudienceIDs())
            facts.stagingAudienceIDs.push_back(std::to_string(identifier));
        if (selection->locale)
            facts.stagingLocaleCode = (*selection->locale)[NUVProfileStagingAudienceSelection::LocaleCodeKey].textValue();
        facts.stagingScope = selection->scope;
    }
    facts.trackingSessionID = session.trackingSessionID();
    facts.shouldShowAnswers = session.shouldShowAnswers();
    facts.isTrainingMode = session.isTrainingMode();
    return facts;
}

bool isCorpUser() { return NUVAppSession::sharedSession().isCorpUser(); }

}  // namespace

NUVNetworkService::NUVNetworkService(std::optional<URL> baseURL,
                                     std::optional<platform::URLSessionConfiguration> configuration)
    : HTTPSessionManager(std::move(baseURL), std::move(configuration)) {}

// Keeps two services, one for corp users and one for the others, and picks between them on each
// call, so a change of learner kind takes effect at the next call. Callers should ask again
// instead of holding on to the result, as asking is also what refreshes the dynamic headers.
std::shared_ptr<NUVNetworkService> NUVNetworkService::sharedService() {
    static std::once_flag corpOnce, plainOnce;
    static std::shared_ptr<NUVNetworkService> corpService, plainService;
    bool corp = isCorpUser();
    std::once_flag& once = corp ? corpOnce : plainOnce;
    std::shared_ptr<NUVNetworkService>& service = corp ? corpService : plainService;
    // Each service is made once, even when several threads ask first at the same moment, and its
    // base URL is settled then; later calls renew only the headers.
    std::call_once(once, [&service] { service = serviceWithBaseURL(URL::parse(baseURL())); });
    // Two threads asking for the same service refresh its headers one after the other.
    std::lock_guard lock(service->serviceMutex_);
    service->updateDynamicHeaders();
    return service;
}

std::shared_ptr<NUVNetworkService> NUVNetworkService::serviceWithBaseURL(const std::optional<URL>& url) {
    return initWithBaseURL(url, NUVJSONRequestSerializer::serializer(), NUVJSONResponseSerializer::serializer());
}

// A separate service on each call, with the staging or normal base URL in force at that moment.
// The null serializers leave those of the session manager in place, so errors are not handled by
// the JSON serializers that serviceWithBaseURL passes.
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

// Skips initSerializers and updateDynamicHeaders, so content requests get neither the learner's
// token nor the other app headers from this class, and the request timeout set in initWithBaseURL
// does not apply.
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
    // The time becomes the end of the session identifier: at 1234 ms it is the prefix followed by
    // "1234". A background session is known to the system by its identifier, so services alive
    // together need different ones.
    auto milliseconds = static_cast<std::uint64_t>(platform::Clock::shared().now().millisecondsSince1970());
    auto configuration = platform::URLSessionConfiguration::backgroundSessionConfiguration(
        BackgroundIdentifierPrefix + std::to_string(milliseconds));
    auto service = std::shared_ptr<NUVNetworkService>(new NUVNetworkService(url, std::move(configuration)));
    service->initSerializers(std::move(requestSerializer), std::move(responseSerializer));
    return service;
}

// Sets what stays the same for the life of a service; values that follow the session belong in
// updateDynamicHeaders. A null serializer means keep the present one.
void NUVNetworkService::initSerializers(std::shared_ptr<platform::HTTPRequestSerializer> request,
                                        std::shared_ptr<platform::HTTPResponseSerializer> response) {
    setCompletionQueue(networkingQueue());
    if (request) setRequestSerializer(std::move(request));
    if (response) setResponseSerializer(std::move(response));
    // Fetched after the replacement above, so the headers land on the serializer that will build
    // the requests. Fetched earlier, they would go to the one just replaced.
    auto serializer = requestSerializer();
    serializer->setValue(userAgent(), "User-Agent");
    serializer->setValue(version(), "App-Version");
    serializer->setValue(deviceIdentifier(), "Device-ID");
    serializer->setValue(AppType, "App-Type");
    serializer->setValue("application/json", "Accept");
    // Replies come from the server and not from the local URL cache, even when a cached copy
    // exists.
    serializer->setCachePolicy(platform::URLRequestCachePolicy::ReloadIgnoringLocalCacheData);
    serializer->setHTTPShouldHandleCookies(true);
}

// Staging is read at the time of the call. A service already made keeps the URL it was given, so a
// switch of staging mode needs a new service.
std::optional<URL> NUVNetworkService::serviceBaseURL() {
    return URL::parse(NUVAppSession::sharedSession().isStagingOn() ? baseStagingURL() : baseURL());
}

// The learner kind is looked up on every call, so the result can differ before and after a
// sign-in.
std::string NUVNetworkService::baseURL() {
    return hostURL("hostIsSecure", isCorpUser() ? "host-corp" : "host");
}

std::string NUVNetworkService::baseStagingURL() {
    static const std::string staging =
        hostURL("hostIsSecureStaging", isCorpUser() ? "hostStaging-corp" : "hostStaging");
    return staging;
}

std::string NUVNetworkService::domain() {
    return environmentText(isCorpUser() ? "host-corp" : "host");
}

// Uses the plain host for corp users too, unlike baseURL.
std::string NUVNetworkService::baseDeepLinkURL() { return hostURL("hostIsSecure", "host"); }

// Returns the configured text as it is; no scheme is put in front, unlike the API base URLs.
std::string NUVNetworkService::contentBaseURL() {
    static const std::string content = environmentText("contentHost");
    return content;
}

std::string NUVNetworkService::contentSecureBaseURL() {
    static const std::string content = environmentText("contentHostSecure");
    return content;
}

// Encodes first and replaces commas afterwards: "a,b" becomes "a%2Cb". In the opposite order the
// percent sign of "%2C" would itself be encoded, giving "a%252Cb".
std::string NUVNetworkService::listPathSegment(std::string_view text) {
    std::string segment;
    for (char c : platform::percentEncode(text, platform::URLCharacterSet::PathSegment)) {
        if (c == ',')
            segment += "%2C";
        else
            segment += c;
    }
    return segment;
}

std::string NUVNetworkService::appendBaseName(std::string_view path) {
    // Drops all leading slashes so that exactly one joins the two parts: "users", "/users" and
    // "//users" each give "/NUVService/users". An empty path or one of slashes alone gives the
    // base path without a slash at its end.
    auto first = path.find_first_not_of('/');
    if (first == std::string_view::npos) return APIBasePath;
    return std::string(APIBasePath) + "/" + std::string(path.substr(first));
}

// One path for every task.

void NUVNetworkService::taskWillStart(const TaskPointer& task) { addToRunningServices(task); }

// The task leaves the registry before its callback runs, so a callback that counts or cancels the
// running services no longer meets its own task.
void NUVNetworkService::taskDidFinish(FinishedTask finished, Delivery deliver) {
    removeFromRunningServices(finished.task);
    // Read once and kept, because a registration on another thread can clear the flag at any time;
    // printing and delivery then follow the same decision.
    bool suppressed = callbacksSuppressed();
    CURLLog& log = CURLLog::sharedInstance();
    if (finished.kind == FinishedTask::Kind::Download) {
        // A download prints after its completion, and not at all while suppressed.
        if (suppressed) {
            // The file path goes together with the result, so a caller that looks at the path
            // before the error does not take the download as done.
            finished.filePath.reset();
            finished.error = cancellationError();
            return deliver(finished);
        }
        deliver(finished);
        return log.logCURLRequest(finished.request, finished.response, finished.error);
    }
    // Printed before the suppression below replaces the outcome, so the log shows the real reply
    // or error and not the substituted cancellation. A HEAD request has no body, hence the form
    // without a reply.
    if (finished.error)
        log.logCURLForTask(finished.task, *finished.error);
    else if (finished.kind == FinishedTask::Kind::Head)
        log.logCURLForTask(finished.task);
    else
        log.logCURLForTask(finished.task, finished.reply);
    if (suppressed) {
        finished.reply.reset();
        finished.error = cancellationError();
    }
    deliver(finished);
}

// The registry.

void NUVNetworkService::cancelAllRunningServices() {
    // Set before any task is cancelled, so a completion that runs at once on another thread
    // already finds callbacks suppressed.
    cancelFlag.store(true);
    std::vector<TaskPointer> tasks;
    {
        RunningServices& registry = runningServices();
        std::lock_guard lock(registry.mutex);
        // The swap empties the registry in one step under the lock. When a cancelled task finishes
        // later, its removal finds nothing and changes nothing.
        tasks.swap(registry.tasks);
    }
    // Cancelled in registry order, outside the lock: their completions take it.
    for (const auto& task : tasks) task->cancel();
    // The first call fetches the hook, the second runs it. It comes last, after the services' own
    // tasks have been told to stop.
    imageFetcherCancelHook()();
}

platform::Hook<void()>& NUVNetworkService::imageFetcherCancelHook() {
    static platform::Hook<void()> hook;
    return hook;
}

// Registering a task also ends the suppression, for all services and not just the one that made
// it. The flag is cleared ahead of the null check, so a null task does this too, although it is
// not stored.
void NUVNetworkService::addToRunningServices(const TaskPointer& task) {
    cancelFlag.store(false);
    if (!task) return;
    RunningServices& registry = runningServices();
    std::lock_guard lock(registry.mutex);
    registry.tasks.push_back(task);
}

void NUVNetworkService::removeFromRunningServices(const TaskPointer& task) {
    if (!task) return;
    RunningServices& registry = runningServices();
    std::lock_guard lock(registry.mutex);
    // Compares pointers and does nothing if the task is absent, so calling it twice for one task
    // is harmless.
    std::erase(registry.tasks, task);
}

// A count for the moment of the call; tasks on other threads may start or finish before the caller
// uses it.
std::size_t NUVNetworkService::runningServicesCount() {
    RunningServices& registry = runningServices();
    std::lock_guard lock(registry.mutex);
    return registry.tasks.size();
}

bool NUVNetworkService::callbacksSuppressed() {
    return cancelFlag.load() || NUVAppSession::sharedSession().isUserLogOutInProgress();
}

platform::Error NUVNetworkService::cancellationError() {
    return platform::URLError::make(platform::URLError::Cancelled, "cancelled", "");
}

// Domain and code must both match, since a code has meaning only within its domain. A task's own
// cancelled error matches just as the substituted one does.
bool NUVNetworkService::isCancellation(const platform::Error& error) {
    return error.domain == platform::URLError::Domain && error.code == platform::URLError::Cancelled;
}

// No error means not cancelled, so a completion can pass its optional error straight in.
bool NUVNetworkService::isCancellation(const std::optional<platform::Error>& error) {
    return error && isCancellation(*error);
}

// Headers.

void NUVNetworkService::updateDynamicHeaders() {
    // Read before the serializer is locked, which keeps session calls out of the locked section.
    const RequestFacts facts = requestFacts();
    auto serializer = requestSerializer();
    // The whole group of headers changes under one hold of the lock. The block calls setValue on
    // the same serializer, so that lock has to allow re-entry from its own thread.
    serializer->performWhileLocked([&] {
        // Takes an optional so that an absent fact can be passed as nullopt; making no call would
        // leave the value of an earlier refresh on the serializer.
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
        set("Tracking-Session", facts.trackingSessionID);
        set("Timestamp", std::to_string(platform::Clock::shared().now().millisecondsSince1970()));
        set("TimeZone", platform::TimeZone::defaultTimeZone().identifier());
        // The token travels as a cookie as well as the headers around it, and only when the
        // environment also supplies a cookie name.
        if (facts.pdToken) {
            if (auto name = NUVCommon::cookieName()) {
                platform::HTTPCookie cookie;
                cookie.name = *name;
                cookie.value = *facts.pdToken;
                // The port is cut off because a cookie's domain holds a host name only.
                cookie.domain = cookieDomain(domain());
                cookie.path = "/";
                // Limits the cookie to HTTPS requests; discard below makes it a session cookie,
                // not one kept with an expiry date.
                cookie.secure = true;
                cookie.discard = true;
                platform::HTTPCookieStorage::sharedHTTPCookieStorage()->setCookie(cookie);
            }
        }
        set("showAnswers", flag(facts.shouldShowAnswers));
        // The else branch clears all four staging headers, as the shared service outlives a
        // staging session and would otherwise go on sending them.
        if (facts.isStagingOn) {
            set("Stage", "true");
            // The separator is added only when text is already there, so 12 and 34 give "12,34".
            // An empty selection passes nullopt instead of an empty header value.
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
// These read the shared NUVSystem on each call and keep no copy here. The optional ones may be
// absent; initSerializers passes the version and device identifier on to setValue in that form.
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
