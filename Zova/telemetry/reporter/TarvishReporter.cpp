/*
 * Runs telemetry sessions from enabling to shutdown. Enabling passes the throttle check, fetches
 * the remote configuration and uploads session metadata, whose success sets enabled_. Recorded
 * events wait in pending_, are drained on the callback queue into currentData_, and leave as one
 * batch when the threshold is reached, the timer fires or a flush is asked for. lock_ guards the
 * session's fields, pendingLock_ the waiting list and the delegate. Exhausted retries disable the
 * reporter automatically, and a later remote configuration can enable it again.
 */
#include "Zova/telemetry/reporter/TarvishReporter.hpp"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/UUID.hpp"
#include "Platform/runtime/ApplicationState.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/runtime/MemoryWarning.hpp"
#include "Platform/runtime/Timer.hpp"
#include "Platform/storage/Device.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Zova/telemetry/reporter/TarvishEventService.hpp"
#include "Zova/telemetry/reporter/TarvishReporterConfig.hpp"
#include "Zova/telemetry/reporter/TarvishReporterDelegate.hpp"
#include "Zova/telemetry/reporter/TarvishReporterDevice.hpp"
#include "Zova/telemetry/reporter/TarvishReporterEvent.hpp"
#include "Zova/telemetry/reporter/TarvishReporterLocation.hpp"
#include "Zova/telemetry/reporter/TarvishReporterLocationManager.hpp"
#include "Zova/telemetry/reporter/TarvishReporterRemoteConfig.hpp"
#include "Zova/telemetry/reporter/TarvishReporterSession.hpp"
#include "Zova/telemetry/reporter/TarvishReporterUtils.hpp"

namespace zova {

namespace {

constexpr double RelocationDistance = 1000;
constexpr double ShortestKeptRemainder = 5;
constexpr const char* LogCategory = "telemetry";

// Declared apart from its definition to carry the attribute that lets the compiler check arguments
// against the format.
std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatted(const char* format, ...) {
    // Longer text is cut to 511 characters; vsnprintf still terminates it.
    char buffer[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    return buffer;
}

std::string newSessionID() {
    std::string text = platform::UUID().uuidString();
    std::erase(text, '-');
    return text;
}

// If the object can't be written the result is "{}", so the bytes are valid JSON either way.
platform::Data compactJSON(const platform::Dictionary& object) {
    std::string text = platform::JSON::write(platform::Value(object)).value_or("{}");
    return platform::Data(text.begin(), text.end());
}

// A missing key or a value that is not an array counts as 0 events.
std::size_t eventsIn(const platform::Dictionary& envelope) {
    const platform::Value* events = envelope.find("movosEvents");
    return events && events->array() ? events->array()->size() : 0;
}

std::string orientationNow() { return TarvishReporterDevice::currentDevice().currentOrientation(); }

}  // namespace

TarvishReporter& TarvishReporter::sharedInstance() {
    // Built on first use, once even with several threads calling, and held for the rest of the
    // process, so the returned reference stays valid.
    static const std::shared_ptr<TarvishReporter> shared =
        make(TarvishEventService::sharedInstance(), TarvishReporterLocationManager::sharedInstance());
    return *shared;
}

std::shared_ptr<TarvishReporter> TarvishReporter::make(std::shared_ptr<TarvishEventService> service,
                                                       std::shared_ptr<TarvishReporterLocationManager> locations) {
    std::shared_ptr<TarvishReporter> reporter(new TarvishReporter(std::move(service), std::move(locations)));
    // The service gets a weak reference, which exists only once a shared_ptr owns the reporter;
    // the constructor would be too early.
    reporter->eventService_->setReporter(reporter);
    // The device facts are gathered once per process, on the main thread.
    TarvishReporterUtils::runOnMainQueue([] { (void)TarvishReporterDevice::currentDevice(); });
    return reporter;
}

TarvishReporter::TarvishReporter(std::shared_ptr<TarvishEventService> service,
                                 std::shared_ptr<TarvishReporterLocationManager> locations)
    : eventService_(std::move(service)),
      locations_(std::move(locations)),
      callBackQ_(platform::DispatchQueue::serial("com.trelby.tarvish.callback")),
      uploadQ_(platform::DispatchQueue::serial("com.trelby.tarvish.upload")) {}

TarvishReporter::~TarvishReporter() {
    if (uploadTimer_) uploadTimer_->invalidate();
}

bool TarvishReporter::sharedEnabled() { return sharedInstance().enabled(); }

void TarvishReporter::sharedRecordEvent(TarvishReporterEvent event) { sharedInstance().recordEvent(std::move(event)); }

std::optional<std::string> TarvishReporter::sessionID() const {
    std::lock_guard lock(lock_);
    return sessionID_;
}

std::shared_ptr<TarvishReporterConfig> TarvishReporter::config() const {
    std::lock_guard lock(lock_);
    return config_;
}

std::shared_ptr<TarvishReporterDelegate> TarvishReporter::delegate() const {
    std::lock_guard lock(pendingLock_);
    // The delegate is held weakly, so this is null once its owner has let it go.
    return delegate_.lock();
}

// Events recorded before the change keep the delegate they were recorded under.
void TarvishReporter::setDelegate(const std::shared_ptr<TarvishReporterDelegate>& delegate) {
    std::lock_guard lock(pendingLock_);
    // The stamp must come before the assignment and under the same lock: an event recorded between
    // the two would otherwise be given to the wrong delegate.
    pending_.stampDelegate(delegate_.lock());
    delegate_ = delegate;
}

std::optional<std::string> TarvishReporter::tarvishID() const {
    std::lock_guard lock(lock_);
    return tarvishID_;
}

std::shared_ptr<TarvishReporterSession> TarvishReporter::currentData() const {
    std::lock_guard lock(lock_);
    return currentData_;
}

// The version test applies to the mobile platform only: on our own platform it passes.
bool TarvishReporter::osVersionSupported() const {
    const auto& device = platform::Device::current();
    if (device.systemName() == "Linux") return true;
    const std::string version = device.systemVersion();
    char* end = nullptr;
    // strtod reads the leading number: "9.3.5" gives 9.3 and passes, "8.0.1" gives 8.0 and does
    // not. Text without a leading number leaves end at the start and fails.
    const double number = std::strtod(version.c_str(), &end);
    return end != version.c_str() && number > 8.0;
}

void TarvishReporter::enableTarvishReporterWithTarvishID(const std::string& tarvishID,
                                                         std::shared_ptr<TarvishReporterConfig> config,
                                                         std::shared_ptr<TarvishReporterDelegate> delegate) {
    if (!osVersionSupported()) {
        logError(formatted("%s not supported in Movos", "enableTarvishReporterWithTarvishID:config:delegate:"));
        return;
    }
    {
        std::lock_guard lock(lock_);
        // Must be set before commonInit, which chooses identifier mode by the presence of this
        // value.
        tarvishID_ = tarvishID;
    }
    logInfo("TarvishReporter (v" + libraryVersion() + ") enabled. TarvishID (" + tarvishID + ")");
    commonInit(std::move(config), std::move(delegate));
}

void TarvishReporter::enableTarvishReporterWithAppID(std::uint64_t appID, std::shared_ptr<TarvishReporterConfig> config,
                                                     std::shared_ptr<TarvishReporterDelegate> delegate) {
    // A single ID serves as both application and module ID.
    enableTarvishReporterWithAppID(appID, appID, std::move(config), std::move(delegate));
}

void TarvishReporter::enableTarvishReporterWithAppID(std::uint64_t appID, std::uint64_t moduleID,
                                                     std::shared_ptr<TarvishReporterConfig> config,
                                                     std::shared_ptr<TarvishReporterDelegate> delegate) {
    if (!osVersionSupported()) {
        logError("Unsupported OS Version: " + platform::Device::current().systemVersion());
        return;
    }
    appID_ = appID;
    moduleID_ = moduleID;
    {
        std::lock_guard lock(lock_);
        // An identifier left from an earlier call would make commonInit choose identifier mode and
        // ignore the two IDs.
        tarvishID_.reset();
    }
    logInfo(formatted("TarvishReporter (v%s) enabled. AppID (%li) ModuleID (%li)", LibraryVersion,
                      static_cast<long>(appID), static_cast<long>(moduleID)));
    commonInit(std::move(config), std::move(delegate));
}

// Starts the chain that leads to a session. The configuration must not be null, since it is
// dereferenced below; the delegate may be null. Nothing is enabled when this returns: the throttle
// check, the remote configuration and the metadata upload still have to succeed.
void TarvishReporter::commonInit(std::shared_ptr<TarvishReporterConfig> config,
                                 std::shared_ptr<TarvishReporterDelegate> delegate) {
    if (enabled_) return;
    std::optional<std::string> identifier;
    {
        std::lock_guard lock(lock_);
        config_ = config;
        identifier = tarvishID_;
    }
    // Set before the log lines below, so that a delegate that takes log lines receives them.
    setDelegate(delegate);
    std::weak_ptr<TarvishReporter> weak = weak_from_this();
    // The handler belongs to the configuration class, not to this reporter, so it holds the
    // reporter weakly and does not prolong its life.
    TarvishReporterConfig::setPeriodChangeHandler([weak] {
        if (auto self = weak.lock()) self->resetUploadTimer();
    });
    locations_->startLocationMonitoring();
    // The mode and its IDs reach the service before the first request, the throttle check below.
    if (identifier) {
        eventService_->setTarvishID(identifier);
    } else {
        eventService_->setTarvishID(std::nullopt);
        eventService_->setAppID(appID_);
        eventService_->setModuleID(moduleID_);
    }
    eventService_->initializeWithConfig(config);

    logDebug(formatted("TarvishReporter Build (%s)", BuildNumber));
    logInfo(formatted("Upload Frequency: %i events or %.0f seconds", static_cast<int>(config->numberOfEntriesThresholdForUpload()),
                      config->secondsThresholdForUploadingEntries()));
    logInfo("Event VIP: " + eventService_->eventVIP());
    if (delegate && delegate->provides(TarvishReporterDelegate::Operation::UploadRecordedData))
        logInfo("Delegate is going to upload logs.");
    // In identifier mode crash reports wait for handleRemoteConfig, because the bearer token
    // arrives with the remote configuration. With an application ID they can go at once.
    if (!identifier) submitCrashReports();
    checkCanEnableTelemetry([weak](bool allowed) {
        if (!allowed) return;
        TarvishReporterUtils::runOnMainQueue([weak] {
            auto self = weak.lock();
            if (!self) return;
            self->fetchRemoteConfigAndSubmitCrashReports(true);
            self->enableTelemetryActions();
        });
    });
}

// Reduces the service's reply to one yes or no: an error counts as no. The answer runs on the
// service's delivery queue, and does not run at all once the reporter is gone, so callers must not
// rely on it for cleanup.
void TarvishReporter::checkCanEnableTelemetry(std::function<void(bool)> answer) {
    std::weak_ptr<TarvishReporter> weak = weak_from_this();
    eventService_->checkThrottlingWithCompletionHandler(
        [weak, answer = std::move(answer)](bool allowed, const std::optional<platform::Error>& error) {
            auto self = weak.lock();
            if (!self) return;
            if (error) {
                self->logError("Error when checking if telemetry can be enabled: " + error->localizedDescription());
                self->logInfo("Tarvish Reporter Disabled.");
                answer(false);
            } else if (!allowed) {
                self->logInfo("TarvishReporter auto-disabled because of throttling by Tarvish Server.");
                answer(false);
            } else {
                answer(true);
            }
        });
}

void TarvishReporter::fetchRemoteConfigAndSubmitCrashReports(bool submit) {
    // An inactive application fetches nothing. Callers register the observers regardless, so the
    // notification that the application became active brings the next fetch.
    if (platform::ApplicationState::current() == platform::ApplicationState::State::Inactive) return;
    logInfo("Fetching config details from Tarvish.");
    std::weak_ptr<TarvishReporter> weak = weak_from_this();
    eventService_->fetchConfigWithCompletionHandler(
        [weak, submit](const std::shared_ptr<const TarvishReporterRemoteConfig>& remote,
                       const std::optional<platform::Error>& error) {
            auto self = weak.lock();
            if (!self) return;
            if (error) {
                self->logError(std::string("Error in _fetchRemoteConfigAndSubmitCrashReports: ") +
                               error->localizedDescription());
                // Only exhausted retries switch the reporter off. After any other error the state
                // stays as it was, and a session that was already enabled goes on.
                if (isServiceRetriesExhaustedError(*error)) {
                    self->logError("Tarvish reporter auto-disabled after continous service errors.");
                    self->autoDisableTelemetry();
                } else {
                    self->logInfo("Tarvish Reporter Disabled.");
                }
                return;
            }
            self->handleRemoteConfig(*remote, submit);
        });
}

// On the service's delivery queue.
void TarvishReporter::handleRemoteConfig(const TarvishReporterRemoteConfig& remote, bool submit) {
    logInfo("Fetch remote config suceeded.");
    // A token is needed for these reports in identifier mode, and this reply has just brought it.
    // Fetches on return to the foreground pass false and skip them.
    if (tarvishID() && submit) submitCrashReports();
    // There are three cases: the server forbids telemetry, the reporter runs or is starting, or it
    // was disabled automatically and this good reply brings it back.
    if (remote.forceDisableTelemetry()) {
        logInfo("Force Disable Telemetry from Tarvish Server.");
        autoDisableTelemetry();
    } else if (!autoDisabled_) {
        // Still false until the first metadata upload succeeds, so a first configuration opens a
        // session. For a running one, metadata is sent again only if the device facts changed; a
        // new session uploads them anyway.
        const bool wasEnabled = enabled_;
        const bool changed = TarvishReporterDevice::currentDevice().updateWithRemoteConfig(remote);
        if (!wasEnabled) {
            resetSessionID();
            logInfo("SessionID: " + sessionID().value_or(""));
        } else if (changed) {
            logInfo("Uploading Session metadata because of device metadata is updated.");
            uploadSessionMetadata();
        }
        if (auto configuration = config(); configuration && configuration->installCrashExceptionHandler())
            setExceptionHandler();
    } else {
        autoEnableTelemetry();
    }
    if (remote.maskUnknownDeviceConfigs()) logInfo("Unknown device configs will be masked");
}

// Gives the session a new ID and updates the record under one lock, so no reader sees the new ID
// with the old record. The upload follows outside the lock, as it serialises JSON.
void TarvishReporter::resetSessionID() {
    {
        std::lock_guard lock(lock_);
        sessionID_ = newSessionID();
        startNewData();
    }
    uploadSessionMetadata();
}

// Under the lock. With `removeEvents` false the caller has taken the events out already, and any
// recorded since stay for the next batch.
void TarvishReporter::startNewData() {
    const std::string session = sessionID_.value_or("");
    // An existing record is kept and only refreshed, so events that joined it since the last batch
    // are not lost.
    if (currentData_) {
        currentData_->setSessionId(session);
        const auto recorded = currentData_->location();
        const auto latest = locations_->lastKnownLocation();
        // At a distance of exactly 1000 the location is renewed, below it the old one stays;
        // without both locations there is nothing to compare. handleLocationUpdated takes lock_
        // again on this thread, so lock_ has to allow recursive locking.
        if (recorded && recorded->location() && latest && recorded->location()->distanceFrom(*latest) >= RelocationDistance)
            handleLocationUpdated();
        currentData_->setPersonPDID(personPDID_);
        return;
    }
    // Reached for the first session and after disableTelemetryActions has dropped the record.
    currentData_ = std::make_shared<TarvishReporterSession>(session, TarvishReporterDevice::currentDevice());
    currentData_->setLocation(
        TarvishReporterLocation(locations_->lastKnownPlaceMark(), locations_->lastKnownLocation(), location_));
    currentData_->setPersonPDID(personPDID_);
}

// Sends the current record's description. Without a record or with empty JSON nothing is sent, and
// then enabled_ does not change either. Also used to announce new device facts or a new location
// in a running session.
void TarvishReporter::uploadSessionMetadata() {
    auto record = currentData();
    if (!record) return;
    const platform::Dictionary json = record->jsonValue();
    if (json.empty()) return;
    std::weak_ptr<TarvishReporter> weak = weak_from_this();
    eventService_->uploadSessionData(compactJSON(json), sessionID().value_or(""),
                                     [weak](const std::optional<platform::Error>& error) {
                                         auto self = weak.lock();
                                         if (!self) return;
                                         if (error) {
                                             self->logError("Session Metada Upload Error: " + error->localizedDescription());
                                             if (isServiceRetriesExhaustedError(*error)) self->autoDisableTelemetry();
                                             return;
                                         }
                                         // This must precede the timer reset, because
                                         // resetUploadTimerOnMain does nothing while the reporter
                                         // is disabled.
                                         self->enabled_ = true;
                                         self->resetUploadTimer();
                                         self->setCrashIdentifier();
                                         self->logInfo("Session metadata uploaded.");
                                     });
}

void TarvishReporter::handleLocationUpdated() {
    std::shared_ptr<TarvishReporterSession> record;
    {
        std::lock_guard lock(lock_);
        // The shared pointer keeps the record alive even if another thread disables the reporter
        // and drops currentData_.
        record = currentData_;
        if (!record) return;
        record->setLocation(
            TarvishReporterLocation(locations_->lastKnownPlaceMark(), locations_->lastKnownLocation(), location_));
    }
    logInfo("Uploading Session metadata because of location change.");
    uploadSessionMetadata();
}

void TarvishReporter::setLocation(std::optional<std::string> location) {
    {
        std::lock_guard lock(lock_);
        // Only two equal texts count as unchanged; passing none always goes on.
        if (location_ && location && *location_ == *location) return;
        location_ = std::move(location);
    }
    // While disabled the text is just stored, and startNewData puts it into the next new record.
    if (enabled_) handleLocationUpdated();
}

std::optional<std::string> TarvishReporter::location() const {
    std::lock_guard lock(lock_);
    return location_;
}

void TarvishReporter::setPersonPDID(std::optional<std::string> personPDID) {
    std::lock_guard lock(lock_);
    if (personPDID_ == personPDID) return;
    personPDID_ = std::move(personPDID);
    // While disabled the value waits in personPDID_ until startNewData copies it into a record.
    if (enabled_ && currentData_) currentData_->setPersonPDID(personPDID_);
}

std::optional<std::string> TarvishReporter::personPDID() const {
    std::lock_guard lock(lock_);
    return personPDID_;
}

void TarvishReporter::recordEventWithTelemetricsID(std::string telemetricsID, std::string originatingFrom,
                                                   std::optional<std::string> value) {
    if (!enabled_) return;
    enqueueManual(telemetricsID, originatingFrom, value, 0);
}

// A manual event is made on the callback queue, with the moment of the call; it passes a pause.
void TarvishReporter::recordTimedEventWithTelemetricsID(std::string telemetricsID, std::string originatingFrom,
                                                        std::optional<std::string> value, double time) {
    if (!enabled_) return;
    enqueueManual(telemetricsID, originatingFrom, value, time);
}

void TarvishReporter::recordEvent(TarvishReporterEvent event) {
    // A pause stops every kind of event here except manual ones.
    if (paused_ && event.eventType() != ManualEventType) return;
    bool first;
    {
        std::lock_guard lock(pendingLock_);
        // Read before the append: only the event that ends the empty state schedules a drain. The
        // drain takes the whole list under the same lock, so a later event finds it empty and
        // schedules the next one, and none is left waiting.
        first = pending_.empty();
        pending_.appendMade(std::make_unique<TarvishReporterEvent>(std::move(event)));
    }
    if (first) scheduleDrain();
}

// The caller's whole cost: a short lock, an append of the texts to one buffer and of a small entry,
// and one operation on the callback queue when the list was empty. The two buffers take turns and
// keep their room, so a steady stream of events allocates nothing. Every kind of event goes
// through the one list, so they join the session in the order they were recorded; one recorded
// while a batch is taken out joins the next batch (the session takes its events out in one step).
void TarvishReporter::enqueueManual(const std::string& telemetricsID, const std::string& originatingFrom,
                                    const std::optional<std::string>& value, double elapsedTime) {
    // Taken on the caller's thread, since the event itself is built later and would otherwise
    // carry the time of the drain.
    const platform::Date moment = platform::Clock::shared().now();
    bool first;
    {
        std::lock_guard lock(pendingLock_);
        first = pending_.empty();
        pending_.appendManual(moment, elapsedTime, telemetricsID, originatingFrom, value);
    }
    if (first) scheduleDrain();
}

void TarvishReporter::scheduleDrain() {
    // The strong reference keeps the reporter alive until its waiting events have been handled. It
    // requires that a shared_ptr owns the reporter.
    callBackQ_->async([self = shared_from_this()] { self->drainRecordings(); });
}

// On the callback queue. The delegate of each event is the one set when it was recorded.
void TarvishReporter::drainRecordings() {
    std::shared_ptr<TarvishReporterDelegate> current;
    {
        std::lock_guard lock(pendingLock_);
        // draining_ was cleared by the previous run, so callers continue with an empty list that
        // already has memory. Only this serial queue uses draining_ outside the lock.
        pending_.swap(draining_);
        draining_.handSpareChunksTo(pending_);
        current = delegate_.lock();
    }
    // Visited without pendingLock_, so callers can record during a long drain, and a delegate may
    // record an event or change the delegate from within its callback.
    draining_.forEach([&](const TarvishPendingRecordings::Entry& entry) {
        std::optional<TarvishReporterEvent> made;
        if (!entry.made) {
            std::optional<std::string> value;
            // The entry's texts are views into memory that is reused after clear(), so the event
            // gets copies.
            if (entry.value) value.emplace(*entry.value);
            // The orientation is the one at drain time; only the capture time comes from the
            // moment of the call.
            made.emplace(TarvishReporterEvent::manual(std::string(entry.telemetricsID), std::move(value),
                                                      std::string(entry.originatingFrom), entry.elapsedTime,
                                                      orientationNow()));
            made->setCaptureTime(entry.moment);
        }
        const TarvishReporterEvent& event = entry.made ? *entry.made : *made;
        // A stamped entry may hold a null delegate, meaning none was set when it was recorded. It
        // must not fall back to the current one.
        const auto& delegate = entry.stamped ? *entry.delegate : current;
        if (delegate && delegate->provides(TarvishReporterDelegate::Operation::RecordedEvent))
            delegate->recordedEvent(*this, event);
        // Without a session the delegate still hears of the event, but it joins no batch.
        if (auto record = currentData()) record->addEvent(event);
        // Tested after each event and not once at the end, which limits the batch size: with a
        // threshold of 50, a drain of 120 events into an empty session yields two batches of 50
        // and leaves 20.
        updateRecordedData();
    });
    // Runs outside the lock, because touching the pages of used chunks can take long and would
    // hold up recording threads.
    draining_.clear();
    std::lock_guard lock(pendingLock_);
    // The emptied list keeps its first chunk and passes the others to the one being filled, so the
    // next burst finds memory already touched.
    draining_.handSpareChunksTo(pending_);
}

void TarvishReporter::updateRecordedData() { uploadDataOverideConfig(false); }

void TarvishReporter::uploadDataOverideConfig(bool overrideConfig) {
    // Held across the whole step, because the main thread and the callback queue both come here.
    // uploadData takes pendingLock_ through delegate() while this is held, so the order is lock_
    // first; taking lock_ under pendingLock_ could deadlock.
    std::lock_guard lock(lock_);
    const std::size_t count = currentData_ ? currentData_->eventCount() : 0;
    const std::uint64_t threshold = config_ ? config_->numberOfEntriesThresholdForUpload() : 0;
    // With a threshold of 100, 99 events wait and 100 go; an override sends even a single event.
    // Without a configuration only an override sends.
    const bool due = (overrideConfig && count > 0) || (currentData_ && config_ && count >= threshold);
    if (!due) return;
    uploadInProgress_ = true;
    // A copy of the pointer keeps the record alive during the upload and lets the test below
    // notice that it was replaced or dropped.
    const auto record = currentData_;
    uploadData(*record);
    // An upload that failed at once may have disabled the reporter, which dropped the record.
    if (currentData_ == record) startNewData();
    uploadInProgress_ = false;
}

// Called with lock_ held. The batch goes one of two ways: to a delegate that uploads by itself, or
// to the service with retries. Either way the events have left the record, and no later step puts
// them back.
void TarvishReporter::uploadData(TarvishReporterSession& record) {
    // The events leave the record in the same step: one recorded meanwhile joins the next batch.
    const platform::Dictionary envelope = record.takeEvents();
    if (envelope.empty()) {
        logDebug("Nothing to upload.");
        return;
    }
    // Counted now for the log line in the completion, which keeps only the serialised bytes.
    const std::size_t count = eventsIn(envelope);
    platform::Data bytes = compactJSON(envelope);
    logDebug(formatted("Attempting to upload events (%lli bytes)", static_cast<long long>(bytes.size())));
    std::shared_ptr<TarvishReporter> self = shared_from_this();
    auto delegate = this->delegate();
    if (delegate && delegate->provides(TarvishReporterDelegate::Operation::UploadRecordedData)) {
        // The delegate's work runs on the upload queue, so a slow one blocks neither the lock nor
        // the draining of events. The strong references keep both objects alive until it has run.
        uploadQ_->async([self, delegate, bytes = std::move(bytes)] { delegate->uploadRecordedData(*self, bytes); });
        logDebug("Delegated upload task to app.");
        return;
    }
    std::weak_ptr<TarvishReporter> weak = self;
    // The completion keeps its own copy of the bytes, so that didUploadData can hand the delegate
    // exactly what was sent.
    eventService_->uploadTelemetryData(bytes, true, [weak, count, bytes](const std::optional<platform::Error>& error) {
        auto self = weak.lock();
        if (!self) return;
        if (error) {
            self->logError("Event Upload Error: " + error->localizedDescription());
            if (isServiceRetriesExhaustedError(*error)) self->autoDisableTelemetry();
            return;
        }
        self->logDebug(formatted("%i Events uploaded.", static_cast<int>(count)));
        auto delegate = self->delegate();
        if (delegate && delegate->provides(TarvishReporterDelegate::Operation::DidUploadData))
            delegate->didUploadData(*self, bytes);
    });
}

// May be called from any thread. The timer and its remaining time have no lock; they are changed
// on the main thread, which is why the work moves there.
void TarvishReporter::resetUploadTimer() {
    std::weak_ptr<TarvishReporter> weak = weak_from_this();
    TarvishReporterUtils::runOnMainQueue([weak] {
        if (auto self = weak.lock()) self->resetUploadTimerOnMain();
    });
}

void TarvishReporter::resetUploadTimerOnMain() {
    if (!enabled_) return;
    auto configuration = config();
    if (!configuration) return;
    if (uploadTimer_) uploadTimer_->invalidate();
    double interval = configuration->secondsThresholdForUploadingEntries();
    // Resumes a period cut short by invalidateTimer. With a period of 60 seconds, 42 left means
    // the next firing comes after 42; with 3 left, which is within the limit of 5, the full 60
    // start again.
    if (timerRemainingTime_ > ShortestKeptRemainder) {
        interval = timerRemainingTime_;
        timerRemainingTime_ = 0;
    }
    logDebug(formatted("Timer scheduled in %f seconds", interval));
    std::weak_ptr<TarvishReporter> weak = weak_from_this();
    // Repeats with the chosen interval, even a resumed remainder; timeToUpload then restores the
    // configured period.
    uploadTimer_ = platform::Timer::scheduledTimerWithTimeInterval(interval, true, [weak](platform::Timer& timer) {
        if (auto self = weak.lock()) self->timeToUpload(timer);
    });
}

void TarvishReporter::invalidateTimer() {
    std::weak_ptr<TarvishReporter> weak = weak_from_this();
    TarvishReporterUtils::runOnMainQueue([weak] {
        auto self = weak.lock();
        if (!self) return;
        if (!self->uploadTimer_) {
            self->timerRemainingTime_ = 0;
            return;
        }
        // The time left is computed before the timer is dropped. A fire date already past counts
        // as 0, so the next timer gets a full period.
        const double remaining = self->uploadTimer_->fireDate().timeIntervalSince(platform::Clock::shared().now());
        self->timerRemainingTime_ = remaining > 0 ? remaining : 0;
        self->uploadTimer_->invalidate();
        self->uploadTimer_.reset();
    });
}

// Main thread.
void TarvishReporter::timeToUpload(platform::Timer& timer) {
    logDebug("Upload timer fired.");
    std::shared_ptr<TarvishReporter> self = shared_from_this();
    // Queued behind any drain already waiting, so those events can join this batch, and the JSON
    // work stays off the main thread.
    callBackQ_->async([self] { self->uploadDataOverideConfig(true); });
    auto configuration = config();
    // Differs after a resumed remainder or a changed configuration: a timer that ran for 42
    // seconds is replaced by one of the configured 60.
    if (configuration && timer.timeInterval() != configuration->secondsThresholdForUploadingEntries())
        resetUploadTimerOnMain();
}

// Names the view controller on top as the place of the event; without one nothing is recorded. A
// null type leaves the type that element() gave the event.
void TarvishReporter::recordApplicationEvent(const char* identifier, const char* action, const char* type) {
    if (!enabled_) return;
    auto top = TarvishReporterUtils::topMostViewController();
    if (!top) return;
    auto event = TarvishReporterEvent::element(identifier, std::string(top->className()), ApplicationClassName,
                                               orientationNow());
    event.setActionName(std::string(action));
    if (type) event.setEventType(type);
    recordEvent(std::move(event));
}

void TarvishReporter::enableTelemetryActions() {
    std::weak_ptr<TarvishReporter> weak = weak_from_this();
    TarvishReporterUtils::runOnMainQueue([weak] {
        auto self = weak.lock();
        // Registered once per reporter. Disabling leaves the observers in place, so a return to
        // the foreground can fetch a configuration that ends an automatic disabling.
        if (!self || self->observersRegistered_) return;
        self->observersRegistered_ = true;
        auto& center = platform::NotificationCenter::defaultCenter();
        // Delivered on the posting thread and moved to the main thread from there (at once when it
        // is the main thread, so the termination save runs before the process ends).
        auto onMain = [weak](void (*reaction)(TarvishReporter&, const platform::Notification&)) {
            // The notification is captured by value, because the reaction may run after the
            // posting call has returned. The reporter is held weakly in both steps, so neither a
            // registration nor a queued reaction keeps it alive.
            return [weak, reaction](const platform::Notification& notification) {
                TarvishReporterUtils::runOnMainQueue([weak, reaction, notification] {
                    if (auto self = weak.lock()) reaction(*self, notification);
                });
            };
        };
        self->observations_.push_back(center.observe(
            TarvishReporterLocationManager::LocationUpdatedNotification, self->locations_.get(), nullptr,
            onMain([](TarvishReporter& reporter, const platform::Notification&) { reporter.handleLocationUpdated(); })));
        self->observations_.push_back(center.observe(
            platform::Application::WillTerminateNotification, nullptr, nullptr,
            onMain([](TarvishReporter& reporter, const platform::Notification&) { reporter.saveResidueEvents(); })));
        self->observations_.push_back(center.observe(
            platform::Application::DidBecomeActiveNotification, nullptr, nullptr,
            onMain([](TarvishReporter& reporter, const platform::Notification&) {
                // Picks up the time left that the background reaction stored.
                reporter.resetUploadTimerOnMain();
                reporter.recordApplicationEvent("Application_Foreground", "App Foreground", "Auto");
                reporter.fetchRemoteConfigAndSubmitCrashReports(false);
                reporter.setCrashIdentifier();
            })));
        self->observations_.push_back(center.observe(
            platform::Application::DidEnterBackgroundNotification, nullptr, nullptr,
            onMain([](TarvishReporter& reporter, const platform::Notification&) {
                // Stores the time left in the upload period before anything else here runs.
                reporter.invalidateTimer();
                reporter.recordApplicationEvent("Application_Background", "App Background", "Auto");
                reporter.flushMetricsData();
                reporter.removeCrashIdentifier();
            })));
        self->observations_.push_back(center.observe(
            platform::Application::UserDidTakeScreenshotNotification, nullptr, nullptr,
            onMain([](TarvishReporter& reporter, const platform::Notification&) {
                reporter.recordApplicationEvent("Application_ScreenGrab", "Screen Grab", nullptr);
            })));
        // The platform posts the low-memory broadcast without a sender; one from the application
        // counts too.
        self->observations_.push_back(center.observe(
            platform::ApplicationDidReceiveMemoryWarningNotification, nullptr, nullptr,
            onMain([](TarvishReporter& reporter, const platform::Notification& notification) {
                auto application = platform::Application::shared();
                // The pointer is compared only when there is a sender, so a broadcast without one
                // passes and one from another object does not.
                const bool fromApplication = !notification.object || notification.object == application.get();
                if (fromApplication && platform::ApplicationState::current() != platform::ApplicationState::State::Background)
                    reporter.recordApplicationEvent("Application_LowMemory", "Low Memory", "System");
            })));
    });
}

void TarvishReporter::pause() {
    logInfo("TarvishReporter Paused.");
    // Set before the flush, so automatic events stop joining while the last batch is being sent.
    paused_ = true;
    flushMetricsData();
}

void TarvishReporter::resume() {
    logInfo("TarvishReporter Resumed.");
    paused_ = false;
}

void TarvishReporter::flushMetricsData() {
    if (!enabled_) return;
    logDebug("Flushing events.");
    // Takes what has already been drained into the session; events still in pending_ go with a
    // later batch.
    uploadDataOverideConfig(true);
}

void TarvishReporter::disableTarvishReporter() {
    if (enabled_) {
        // Cleared first, because disableTelemetryActions sends the last events only when the
        // reporter was not disabled automatically.
        autoDisabled_ = false;
        logInfo("TarvishReporter Disabled. SessionID: " + sessionID().value_or(""));
    }
    disableTelemetryActions();
}

void TarvishReporter::disableTelemetryActions() {
    // Must come before the record is dropped below. After an automatic disabling nothing is sent:
    // the service has just failed or refused, and another failing upload could lead back here.
    if (enabled_ && !autoDisabled_) uploadDataOverideConfig(true);
    invalidateTimer();
    enabled_ = false;
    removeCrashIdentifier();
    // The session and its record go together. A later enabling therefore starts with a fresh
    // record, and events drained until then join no batch.
    std::lock_guard lock(lock_);
    sessionID_.reset();
    currentData_.reset();
}

void TarvishReporter::resetSession() {
    // A reset needs an earlier enabling: an identifier or an application ID other than 0, and a
    // configuration.
    if ((appID_ == 0 && !tarvishID()) || !config()) {
        logError("Can't Reset");
        return;
    }
    logDebug("Reset telemetry session.");
    // Comes before the closing upload, so that one starts with a full allowance of retries.
    eventService_->resetRetryCounter();
    if (auto session = sessionID(); session && !session->empty()) {
        logInfo("Closing telemetry session (" + *session + ")");
        uploadDataOverideConfig(true);
    }
    // From here the path is that of a first enabling: enabled_ becomes false, so the next remote
    // configuration opens a session with a new ID.
    autoDisabled_ = false;
    disableTelemetryActions();
    logInfo("Opening new telemetry session.");
    std::weak_ptr<TarvishReporter> weak = weak_from_this();
    checkCanEnableTelemetry([weak](bool allowed) {
        if (!allowed) return;
        TarvishReporterUtils::runOnMainQueue([weak] {
            auto self = weak.lock();
            if (!self) return;
            self->fetchRemoteConfigAndSubmitCrashReports(true);
            self->enableTelemetryActions();
        });
    });
}

void TarvishReporter::autoDisableTelemetry() {
    // Set first, so the call below skips its final upload and handleRemoteConfig later knows that
    // it may enable the reporter again.
    autoDisabled_ = true;
    disableTelemetryActions();
    logInfo("Tarvish reporter auto-disabled");
}

// Opens a session as a first enabling does: without one every later event would be dropped.
void TarvishReporter::autoEnableTelemetry() {
    autoDisabled_ = false;
    // The counter is shared by all requests; left at its limit, it would spoil the metadata upload
    // that follows.
    eventService_->resetRetryCounter();
    enableTelemetryActions();
    // Unlike a first enabling, this does not wait for the metadata upload to succeed, so events
    // are accepted at once.
    enabled_ = true;
    resetSessionID();
    logInfo("Tarvish reporter auto-enabled. SessionID: " + sessionID().value_or(""));
}

bool TarvishReporter::isServiceRetriesExhaustedError(const platform::Error& error) {
    // The domain is tested too, since another domain may use the same number for something else.
    return error.domain == TarvishReporterUtils::ErrorDomain && error.code == RetriesExhaustedCode;
}

void TarvishReporter::logMessage(const std::string& line, unsigned level) {
    if (line.empty()) return;
    // This takes pendingLock_, so code that holds that lock must not log. A delegate that takes
    // log lines replaces the platform log instead of adding to it.
    auto delegate = this->delegate();
    if (delegate && delegate->provides(TarvishReporterDelegate::Operation::LogMessage)) {
        delegate->logMessage(*this, line, level);
        return;
    }
    // Levels above 2 are lowered to 2, the error level, so the cast gets a value in the range used
    // here.
    platform::Log::write(LogCategory, static_cast<platform::Log::Level>(level > 2 ? 2 : level), line);
}

void TarvishReporter::logDebug(const std::string& text) { logMessage("TarvishReporter Debug: " + text, 0); }
void TarvishReporter::logInfo(const std::string& text) { logMessage("TarvishReporter Info: " + text, 1); }
void TarvishReporter::logError(const std::string& text) { logMessage("TarvishReporter Error: " + text, 2); }

}  // namespace zova
