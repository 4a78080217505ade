/*
 * Carries a crash report from the platform's reporter to the back end. Enabling stores one shared
 * reporter behind a lock; a later collection takes it, loads and renders the pending report off
 * the calling thread, captures a metrics event and sends the text with a line of app and device
 * facts. The pending report is purged after a successful send or when it cannot be read, so a
 * failed send leaves it to be found again. Enabling has to come before collecting: without a
 * reporter, a collection answers that there is no report.
 */
#include "Zova/telemetry/crash/NUVCrashReportGenerator.hpp"

#include <cstdio>
#include <utility>
#include <vector>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/services/CrashReport.hpp"
#include "Platform/services/CrashReporter.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Zova/foundation/NUVSystem.hpp"
#include "Zova/telemetry/crash/NUVCrashReportNetworkService.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"

namespace zova {
namespace {

constexpr const char* LogCategory = "crash";

std::string orAbsent(const std::optional<std::string>& value) { return value.value_or(NUVSystem::AbsentObjectText); }

void purgeDamaged(const platform::CrashReporter& reporter, const platform::Error& error) {
    platform::Log::error(LogCategory, "Discarding a pending crash report that cannot be read: " +
                                          error.localizedDescription());
    // A failure to purge is only logged, because the caller has no use for it: it goes on with no
    // report either way.
    platform::Error purgeError;
    if (!reporter.purgePendingCrashReport(&purgeError))
        platform::Log::error(LogCategory, purgeError.localizedDescription());
}

}  // namespace

// The instance is made at the first call, and the language guarantees that concurrent first calls
// make just one.
NUVCrashReportGenerator& NUVCrashReportGenerator::shared() {
    static NUVCrashReportGenerator instance;
    return instance;
}

// The pointer is copied under the lock, so a caller can keep using its reporter after another
// thread has replaced the shared one.
std::shared_ptr<platform::CrashReporter> NUVCrashReportGenerator::crashReporter() const {
    std::lock_guard lock(mutex_);
    return crashReporter_;
}

void NUVCrashReportGenerator::setCrashReporter(std::shared_ptr<platform::CrashReporter> reporter) {
    std::lock_guard lock(mutex_);
    crashReporter_ = std::move(reporter);
}

void NUVCrashReportGenerator::enableCrashReporting() {
    // The program enables it at its start; a later launch step finds it on.
    if (auto current = crashReporter(); current && current->isEnabled()) return;
    const NUVSystem& system = NUVSystem::sharedSystem();
    platform::CrashReporter::Configuration configuration{
        platform::AppContainer::applicationSupportPath() + "/" + CrashReportsFolderName,
        {{"AppName", orAbsent(system.appName())},
         {"AppVersion", orAbsent(system.version())},
         {"BuildVersion", orAbsent(system.buildVersion())},
         {"BuildNumber", orAbsent(system.buildNumber())},
         {"Model", system.model()},
         {"Machine", system.machine()},
         {"SystemName", system.systemName()},
         {"SystemVersion", system.systemVersion()}}};
    auto reporter = std::make_shared<platform::CrashReporter>(std::move(configuration));
    setCrashReporter(reporter);
    platform::Error error;
    if (!reporter->enable(&error)) {
        platform::Log::error(LogCategory, std::string(EnableWarning) + error.localizedDescription());
        // Dropping the reporter makes later collections answer at once with no report, and lets
        // another call to this method try again from the start.
        setCrashReporter(nullptr);
    }
}

void NUVCrashReportGenerator::uploadByCollectingCrashReportSuccess(Success success, Failure failure) {
    pendingCrashReportCompletion([success = std::move(success), failure = std::move(failure)](
                                     const std::optional<std::string>& report) {
        if (!report) {
            // Having nothing to send counts as success, so a caller waiting for one of the two
            // callbacks can go on.
            if (success) success();
            return;
        }
        // Captured as soon as a report has been rendered, whatever becomes of the send.
        NUVMetricsEvent::captureEvent(NUVMetricsEvent::AppCrashedEvent, std::nullopt);
        processCrashReport(*report, success, failure);
    });
}

void NUVCrashReportGenerator::pendingCrashReportCompletion(ReportCompletion completion) {
    auto reporter = shared().crashReporter();
    if (!reporter || !reporter->hasPendingCrashReport()) {
        if (completion) completion(std::nullopt);
        return;
    }
    platform::DispatchQueue::global(platform::DispatchQueue::QualityOfService::Default)
        ->async([reporter, completion = std::move(completion)] {
            // One error serves both steps: it holds the reason of the load or of the parse,
            // whichever failed, and goes into the purge's log line.
            platform::Error error;
            std::optional<std::string> text;
            if (auto bytes = reporter->loadPendingCrashReportData(&error)) {
                if (auto report = platform::CrashReport::parse(*bytes, &error))
                    text = report->textFormat();
                else
                    purgeDamaged(*reporter, error);
            } else {
                purgeDamaged(*reporter, error);
            }
            // Reached on each path of the block; after a purge text is still empty, so the
            // completion sees the same answer as when nothing was pending.
            if (completion) completion(text);
        });
}

void NUVCrashReportGenerator::processCrashReport(const std::string& report, Success success, Failure failure) {
    uploadCrashReport(report, std::move(success), std::move(failure));
}

void NUVCrashReportGenerator::uploadCrashReport(const std::string& report, Success success, Failure failure) {
    NUVCrashReportNetworkService::sendCrashReport(
        report, splunkKeyGenerator(),
        [success = std::move(success)] {
            // The caller hears of the success before the purge, so a purge that fails is logged
            // and does not turn an accepted report into a failure.
            if (success) success();
            if (auto reporter = shared().crashReporter()) {
                platform::Error error;
                if (!reporter->purgePendingCrashReport(&error))
                    platform::Log::error(LogCategory, error.localizedDescription());
            }
        },
        std::move(failure));
}

std::string NUVCrashReportGenerator::splunkKeyGenerator() {
    const NUVSystem& system = NUVSystem::sharedSystem();
    char scale[64];
    // "%f" prints six decimals, so a scale of 3 is sent as "3.000000".
    std::snprintf(scale, sizeof scale, "%f", system.scale());
    // A vector of pairs keeps the fields in the order written here; a map would sort them by key.
    const std::vector<std::pair<const char*, std::string>> fields{
        {"AppName", orAbsent(system.appName())},
        {"Type", CrashType},
        {"AppVersion", orAbsent(system.version())},
        {"ServiceVersion", system.serviceVersion()},
        {"BuildVersion", orAbsent(system.buildVersion())},
        {"BuildNumber", orAbsent(system.buildNumber())},
        {"Model", system.model()},
        {"Machine", system.machine()},
        {"SystemVersion", system.systemVersion()},
        {"SystemName", system.systemName()},
        {"Scale", scale},
        {"DeviceIdentifier", orAbsent(system.deviceIdentifier())},
        {"CrashReporterKey", CrashReporterKey},
    };
    std::string line;
    for (const auto& [key, value] : fields) line += std::string(key) + " = \"" + value + "\" ";
    return line;
}

}  // namespace zova
