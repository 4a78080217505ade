// The crash marker, the leftover events and the crash handler of the reporter: what lets the next
// start notice a session that ended in the foreground and send the events buffered then.

#include <mutex>

#include "Platform/foundation/JSON.hpp"
#include "Platform/runtime/ApplicationState.hpp"
#include "Platform/services/UncaughtExceptionHandler.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Zova/telemetry/reporter/TarvishEventService.hpp"
#include "Zova/telemetry/reporter/TarvishReporter.hpp"
#include "Zova/telemetry/reporter/TarvishReporterConfig.hpp"
#include "Zova/telemetry/reporter/TarvishReporterDelegate.hpp"
#include "Zova/telemetry/reporter/TarvishReporterDevice.hpp"
#include "Zova/telemetry/reporter/TarvishReporterEvent.hpp"
#include "Zova/telemetry/reporter/TarvishReporterSession.hpp"
#include "Zova/telemetry/reporter/TarvishReporterUtils.hpp"

namespace zova {

namespace {

// The handler that was installed before the reporter's own, called after it.
platform::UncaughtExceptionHandler previousExceptionHandler = nullptr;

// An object the writer cannot turn into text becomes "{}", so the result is never empty.
platform::Data bytesOf(const platform::Dictionary& object) {
    std::string text = platform::JSON::write(platform::Value(object)).value_or("{}");
    return platform::Data(text.begin(), text.end());
}

// Shared by the exception path and the app-provided report, so both arrive as the same kind of
// event and differ only in their value. The orientation is the one held now, which for a previous
// session's report is that of the present run.
TarvishReporterEvent crashEvent(std::string value) {
    auto event = TarvishReporterEvent::manual(TarvishReporter::CrashEventIdentifier, std::move(value),
                                              TarvishReporter::ApplicationClassName, 0,
                                              TarvishReporterDevice::currentDevice().currentOrientation());
    event.setActionName(std::string("Crash"));
    return event;
}

// A separator is added only once there is text, so leading empty lines vanish: "", "a", "b" gives
// "a\nb", while "a", "", "b" keeps the gap as "a\n\nb".
std::string joinedLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        if (!text.empty()) text += '\n';
        text += line;
    }
    return text;
}

}  // namespace

// Chosen once, at the first need: the two environments never read each other's items.
std::string TarvishReporter::keyWithSuffix(const char* base) {
    // The lock covers both the test and the fill, so two threads cannot settle on different
    // suffixes.
    std::lock_guard lock(lock_);
    // The reference selects which cached key is filled: any base other than the crashed-sessions
    // one lands in the residue slot.
    std::optional<std::string>& key = std::string_view(base) == CrashedSessionsKeyBase ? crashedSessionsKey_ : residueEventsKey_;
    // Environment 1 gives "_PROD"; 0, or no configuration yet, gives "_UAT". The configuration
    // therefore has to be in place before the first key is asked for, since a later change does
    // not alter a cached key.
    if (!key) key = std::string(base) + (config_ && config_->tarvishEnvironment() != 0 ? "_PROD" : "_UAT");
    return *key;
}

std::string TarvishReporter::crashedSessionsKey() { return keyWithSuffix(CrashedSessionsKeyBase); }
std::string TarvishReporter::residueEventsKey() { return keyWithSuffix(ResidueEventsKeyBase); }

// Writes the running session's identifier as the marker that submitCrashReports looks for at a
// later start. A session that ends normally must therefore call removeCrashIdentifier, or it will
// be reported as crashed.
void TarvishReporter::setCrashIdentifier() {
    if (!enabled_) return;
    // Without a configuration the marker is still written; only an explicit false prevents it.
    if (auto configuration = config(); configuration && !configuration->installCrashExceptionHandler()) return;
    // The queued block holds the reporter weakly, so it neither extends its life nor runs on one
    // that is gone.
    std::weak_ptr<TarvishReporter> weak = weak_from_this();
    TarvishReporterUtils::runOnMainQueue([weak] {
        auto self = weak.lock();
        if (!self) return;
        auto& defaults = platform::UserDefaults::standard();
        // Read when the block runs, not when it was queued. In the background the marker is
        // removed instead, so a process that ends there is not counted as a crash.
        if (platform::ApplicationState::current() == platform::ApplicationState::State::Background) {
            (void)defaults.remove(self->crashedSessionsKey());
            return;
        }
        // Without a session identifier nothing is written, and a marker already stored stays as it
        // was.
        if (auto session = self->sessionID(); session && !session->empty()) {
            if (!defaults.set(self->crashedSessionsKey(), *session))
                self->logError("Could not store the crash marker");
        }
    });
}

// Unlike setCrashIdentifier this checks neither the enabled flag nor the configuration, so a
// marker can still be cleared after either was switched off.
void TarvishReporter::removeCrashIdentifier() {
    std::weak_ptr<TarvishReporter> weak = weak_from_this();
    TarvishReporterUtils::runOnMainQueue([weak] {
        if (auto self = weak.lock()) (void)platform::UserDefaults::standard().remove(self->crashedSessionsKey());
    });
}

// Stores the current record's events for the next start to upload. With no record or an empty
// envelope it returns early and leaves an earlier stored envelope in place.
void TarvishReporter::saveResidueEvents() {
    auto record = currentData();
    if (!record) return;
    const platform::Dictionary envelope = record->eventsJsonValue();
    if (envelope.empty()) return;
    if (!platform::UserDefaults::standard().set(residueEventsKey(), bytesOf(envelope)))
        logError("Could not store the events remaining in this session");
}

// The handler belongs to the process, so it is installed once however many reporters ask.
void TarvishReporter::setExceptionHandler() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        // The old handler must be fetched before ours is set: fetched afterwards it would be our
        // own, and handleUncaughtException would call itself without end.
        previousExceptionHandler = platform::getUncaughtExceptionHandler();
        platform::setUncaughtExceptionHandler(&TarvishReporter::handleUncaughtException);
    });
}

void TarvishReporter::handleUncaughtException(const platform::UncaughtException& exception) {
    // Records before passing the exception on, so the events are stored even if the previous
    // handler does not return. The handler is a plain function without a reporter of its own,
    // hence the shared instance.
    sharedInstance().recordCrash(exception);
    if (previousExceptionHandler) previousExceptionHandler(exception);
}

// On the thread that raised the exception: the marker is only queued when that is not the main one.
void TarvishReporter::recordCrash(const platform::UncaughtException& exception) {
    // Comes before the check for a record, so the marker is requested even when there are no
    // events to store.
    setCrashIdentifier();
    auto record = currentData();
    if (!record) return;
    // Straight into the record: neither the pause rule nor the delegate's notification applies.
    if (!exception.callStackSymbols.empty()) record->addEvent(crashEvent(joinedLines(exception.callStackSymbols)));
    // The whole record is written, crash event included, under the key saveResidueEvents uses, so
    // it replaces what that call stored earlier. Without stack symbols the events buffered so far
    // are still kept.
    const platform::Dictionary envelope = record->eventsJsonValue();
    if (!envelope.empty()) (void)platform::UserDefaults::standard().set(residueEventsKey(), bytesOf(envelope));
}

// Reports what the previous run left behind: first the crashed session, then its unsent events. It
// has to run before the new session sets its own marker; otherwise the running session would be
// reported as crashed and its marker removed at the end.
void TarvishReporter::submitCrashReports() {
    auto& defaults = platform::UserDefaults::standard();
    const std::string markerKey = crashedSessionsKey();
    const std::string residueKey = residueEventsKey();
    const auto marker = defaults.object(markerKey);
    const auto residue = defaults.object(residueKey);
    std::weak_ptr<TarvishReporter> weak = weak_from_this();

    // A marker that is not text, or is empty, is not reported but is still removed below.
    if (marker && marker->text() && !marker->text()->empty()) {
        const std::string crashed = *marker->text();
        auto delegate = this->delegate();
        if (delegate && delegate->provides(TarvishReporterDelegate::Operation::CrashReportForPreviousSession)) {
            auto report = delegate->crashReportForPreviousSessionWithID(*this, crashed);
            if (report && !report->empty()) {
                // A temporary session carries the crashed identifier, so the app's report is filed
                // under the old session instead of the current one. Its device facts are those of
                // this run.
                TarvishReporterSession record(crashed, TarvishReporterDevice::currentDevice());
                record.addEvent(crashEvent(*report));
                const platform::Dictionary envelope = record.eventsJsonValue();
                if (!envelope.empty()) {
                    // Kept in a variable because the log line needs the size before the bytes are
                    // moved into the upload.
                    platform::Data bytes = bytesOf(envelope);
                    logDebug("Attempting to upload crash log of session (" + crashed + ") provided by app (" +
                             std::to_string(bytes.size()) + " bytes)");
                    // The callback copies the identifier and holds the reporter weakly, because it
                    // can run after this function has returned.
                    eventService_->uploadTelemetryData(std::move(bytes), false,
                                                       [weak, crashed](const std::optional<platform::Error>& error) {
                                                           auto self = weak.lock();
                                                           if (!self) return;
                                                           if (error) {
                                                               self->logError("Error when uploading crash log of session (" +
                                                                              crashed + ") provided by app: " +
                                                                              error->localizedDescription());
                                                           } else {
                                                               self->logInfo("Uploaded crash log of session (" + crashed +
                                                                             ") provided by app");
                                                           }
                                                       });
                }
            }
        }
        logDebug("Reporting Crashed Session: " + crashed);
        // Sent for every valid marker, whether or not the app supplied a report above.
        eventService_->reportCrashedSessionWithID(crashed, [weak, crashed](const std::optional<platform::Error>& error) {
            auto self = weak.lock();
            if (!self) return;
            if (error) {
                self->logError("Error Reporting Crash in Session (" + crashed + "): " + error->localizedDescription());
            } else {
                self->logInfo("Reported Crashed Session: " + crashed);
            }
        });
    }

    // Does not depend on the marker: events left by a session that ended without one are sent too.
    // The stored bytes go out as they are, without being parsed again.
    if (residue && residue->data() && !residue->data()->empty()) {
        logDebug("Sending events remaining from previous session");
        eventService_->uploadTelemetryData(*residue->data(), false, [weak](const std::optional<platform::Error>& error) {
            auto self = weak.lock();
            if (!self) return;
            if (error) {
                self->logError("Error when sending events remaining from previous session: " + error->localizedDescription());
            } else {
                self->logInfo("Finished sending events remaining from previous session");
            }
        });
    }
    // Removed without waiting for the uploads: a failed one is not tried again.
    (void)defaults.remove(markerKey);
    (void)defaults.remove(residueKey);
}

}  // namespace zova
