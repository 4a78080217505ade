#pragma once
// The telemetry reporter: checks with the service that events may be sent, fetches the remote
// configuration, opens a session, records events and uploads them in batches when a threshold of
// entries is reached, on a repeating timer, when the app goes to the background, when paused and
// on a flush. It switches itself off when the service forces it or its retries run out. Two
// modes: identifier mode (a text application identifier, bearer tokens from the service) and
// app-ID mode (numeric IDs, sign-on tokens from the delegate).
//
// Threads: the enabling operations, disable, pause, resume and the setters run on the caller's
// thread (the main thread in the app). Recording and timer batches run on the reporter's serial
// callback queue, batches handed to the delegate on its upload queue; the service's completions
// arrive on its delivery queue. The upload timer and its remaining time belong to the main thread
// (every start and stop goes there); flags are atomic, the session, its record, the location and
// the person identifier are guarded.
//
// Batches are lossy by design: a batch whose upload failed is not kept.

#include <atomic>
#include <functional>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Zova/telemetry/reporter/TarvishPendingRecordings.hpp"

namespace platform {
class DispatchQueue;
class Timer;
struct UncaughtException;
}  // namespace platform

namespace zova {

class TarvishEventService;
class TarvishReporterConfig;
class TarvishReporterDelegate;
class TarvishReporterEvent;
class TarvishReporterLocationManager;
class TarvishReporterRemoteConfig;
class TarvishReporterSession;

class TarvishReporter : public std::enable_shared_from_this<TarvishReporter> {
public:
    static constexpr const char* LibraryVersion = "2.0.3";
    static constexpr const char* BuildNumber = "53";
    // The class name the application events and the crash event carry: our platform's own.
    static constexpr const char* ApplicationClassName = "Application";
    static constexpr const char* CrashedSessionsKeyBase = "TarvishCrashedSessionIDKey";
    static constexpr const char* ResidueEventsKeyBase = "TarvishResidueEvents";
    static constexpr const char* CrashEventIdentifier = "Application_Crash_StackSymbols";
    // The retries-exhausted code of the service's errors.
    static constexpr std::int64_t RetriesExhaustedCode = -100;
    // Event types.
    static constexpr const char* ManualEventType = "Manual";

    static std::string libraryVersion() { return LibraryVersion; }
    static std::string buildNumber() { return BuildNumber; }
    // The process's reporter, over the shared event service and location manager.
    static TarvishReporter& sharedInstance();
    // A reporter of its own (tests): its own service and location manager.
    [[nodiscard]] static std::shared_ptr<TarvishReporter> make(std::shared_ptr<TarvishEventService> service,
                                                               std::shared_ptr<TarvishReporterLocationManager> locations);
    // The shared reporter's flag and recording path, for the automatic capture.
    static bool sharedEnabled();
    static void sharedRecordEvent(TarvishReporterEvent event);

    // Identifier mode.
    void enableTarvishReporterWithTarvishID(const std::string& tarvishID, std::shared_ptr<TarvishReporterConfig> config,
                                            std::shared_ptr<TarvishReporterDelegate> delegate);
    // App-ID mode, the module ID equal to the application ID.
    void enableTarvishReporterWithAppID(std::uint64_t appID, std::shared_ptr<TarvishReporterConfig> config,
                                        std::shared_ptr<TarvishReporterDelegate> delegate);
    void enableTarvishReporterWithAppID(std::uint64_t appID, std::uint64_t moduleID,
                                        std::shared_ptr<TarvishReporterConfig> config,
                                        std::shared_ptr<TarvishReporterDelegate> delegate);
    void recordEventWithTelemetricsID(std::string telemetricsID, std::string originatingFrom,
                                      std::optional<std::string> value);
    void recordTimedEventWithTelemetricsID(std::string telemetricsID, std::string originatingFrom,
                                           std::optional<std::string> value, double time);
    void pause();
    void resume();
    void flushMetricsData();
    void setLocation(std::optional<std::string> location);
    std::optional<std::string> location() const;
    void setPersonPDID(std::optional<std::string> personPDID);
    std::optional<std::string> personPDID() const;
    void resetSession();
    void disableTarvishReporter();

    bool enabled() const { return enabled_; }
    bool paused() const { return paused_; }
    bool autoDisabled() const { return autoDisabled_; }
    std::optional<std::string> sessionID() const;
    std::shared_ptr<TarvishReporterConfig> config() const;
    std::shared_ptr<TarvishReporterDelegate> delegate() const;
    // Held weakly.
    void setDelegate(const std::shared_ptr<TarvishReporterDelegate>& delegate);
    std::uint64_t appID() const { return appID_; }
    std::uint64_t moduleID() const { return moduleID_; }
    std::optional<std::string> tarvishID() const;
    const std::shared_ptr<TarvishEventService>& eventService() const { return eventService_; }
    // The open record (tests read its events).
    std::shared_ptr<TarvishReporterSession> currentData() const;
    // Main thread: the timer and its remaining time live there.
    std::shared_ptr<platform::Timer> uploadTimer() const { return uploadTimer_; }
    double timerRemainingTime() const { return timerRemainingTime_; }

    // Records an event (the callers test enabled).
    void recordEvent(TarvishReporterEvent event);
    // Restarts the upload timer (any thread: it moves to the main thread).
    void resetUploadTimer();
    // A finished line to the delegate, else to the log.
    void logMessage(const std::string& line, unsigned level);

    // Crash marker and leftover events of a previous run.
    std::string crashedSessionsKey();
    std::string residueEventsKey();
    void setCrashIdentifier();
    void removeCrashIdentifier();
    void setExceptionHandler();
    void submitCrashReports();
    // The termination observer's save of the buffered events.
    void saveResidueEvents();

    ~TarvishReporter();

private:
    static constexpr std::size_t CacheLine = 64;
    TarvishReporter(std::shared_ptr<TarvishEventService> service, std::shared_ptr<TarvishReporterLocationManager> locations);
    bool osVersionSupported() const;
    void commonInit(std::shared_ptr<TarvishReporterConfig> config, std::shared_ptr<TarvishReporterDelegate> delegate);
    void checkCanEnableTelemetry(std::function<void(bool)> answer);
    void fetchRemoteConfigAndSubmitCrashReports(bool submit);
    void handleRemoteConfig(const TarvishReporterRemoteConfig& remote, bool submit);
    void resetSessionID();
    void startNewData();
    void uploadSessionMetadata();
    void handleLocationUpdated();
    void updateRecordedData();
    void uploadDataOverideConfig(bool overrideConfig);
    void uploadData(TarvishReporterSession& record);
    void invalidateTimer();
    void timeToUpload(platform::Timer& timer);
    void enableTelemetryActions();
    void disableTelemetryActions();
    void autoDisableTelemetry();
    void autoEnableTelemetry();
    static bool isServiceRetriesExhaustedError(const platform::Error& error);
    void recordApplicationEvent(const char* identifier, const char* action, const char* type);
    void resetUploadTimerOnMain();
    void logDebug(const std::string& text);
    void logInfo(const std::string& text);
    void logError(const std::string& text);
    static void handleUncaughtException(const platform::UncaughtException& exception);
    void recordCrash(const platform::UncaughtException& exception);
    std::string keyWithSuffix(const char* base);

    std::shared_ptr<TarvishEventService> eventService_;
    std::shared_ptr<TarvishReporterLocationManager> locations_;
    std::shared_ptr<platform::DispatchQueue> callBackQ_;
    std::shared_ptr<platform::DispatchQueue> uploadQ_;

    // The fields a recording call touches each sit on cache lines that the callback queue does
    // not write per event: it takes `lock_` and sets `uploadInProgress_` for every event and batch,
    // and a caller reading `enabled_` beside them waited for the line on every call.
    alignas(CacheLine) std::atomic<bool> paused_ = false;
    std::atomic<bool> enabled_ = false;
    alignas(CacheLine) std::atomic<bool> uploadInProgress_ = false;
    std::atomic<bool> autoDisabled_ = false;
    std::atomic<std::uint64_t> appID_ = 0;
    std::atomic<std::uint64_t> moduleID_ = 0;

    // Guards the fields below; re-entrant because a batch check holds it across the upload and
    // the restart of the record, which read them.
    alignas(CacheLine) mutable std::recursive_mutex lock_;
    std::optional<std::string> location_;
    std::optional<std::string> sessionID_;
    std::shared_ptr<TarvishReporterConfig> config_;
    std::optional<std::string> personPDID_;
    std::optional<std::string> tarvishID_;
    std::shared_ptr<TarvishReporterSession> currentData_;
    std::optional<std::string> crashedSessionsKey_;
    std::optional<std::string> residueEventsKey_;

    void enqueueManual(const std::string& telemetricsID, const std::string& originatingFrom,
                       const std::optional<std::string>& value, double elapsedTime);
    void scheduleDrain();
    void drainRecordings();

    // Apart from the lock above, which a batch holds across its upload: recording takes it on the
    // caller's thread.
    alignas(CacheLine) mutable std::mutex pendingLock_;
    std::weak_ptr<TarvishReporterDelegate> delegate_;
    TarvishPendingRecordings pending_;
    // The callback queue's only.
    alignas(CacheLine) TarvishPendingRecordings draining_;

    // Main thread only.
    alignas(CacheLine) std::shared_ptr<platform::Timer> uploadTimer_;
    double timerRemainingTime_ = 0;
    bool observersRegistered_ = false;
    std::vector<platform::NotificationCenter::Observation> observations_;
};

}  // namespace zova
