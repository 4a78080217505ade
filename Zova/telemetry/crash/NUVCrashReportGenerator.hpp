#pragma once
// The app's crash reports: the crash capture is switched on early in every launch; the
// non-critical sync later collects the report of the last crash, renders it as text, records an
// "AppCrashedEvent", and sends it with the key line of app and device facts. A report the back
// end accepted is purged; one that could not be sent stays pending for the next run.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/foundation/Error.hpp"

namespace platform {
class CrashReporter;
}

namespace zova {

class NUVCrashReportGenerator {
public:
    static constexpr const char* CrashReportsFolderName = "CrashReports";
    static constexpr const char* EnableWarning = "Warning: Could not enable crash reporter: ";
    static constexpr const char* CrashType = "ZOVA Crash";
    static constexpr const char* CrashReporterKey = "TODO";

    using Success = std::function<void()>;
    using Failure = std::function<void(const platform::Error& error)>;
    using ReportCompletion = std::function<void(const std::optional<std::string>& report)>;

    static NUVCrashReportGenerator& shared();

    // Makes, keeps and enables the reporter over the container's crash reports folder. When
    // enabling fails it logs the warning with the error, keeps no reporter, and the app runs on
    // without crash capture (later collections find no report).
    void enableCrashReporting();

    // Exactly one of the callbacks is called: success also when there is no report.
    static void uploadByCollectingCrashReportSuccess(Success success, Failure failure);
    // No reporter or no pending report: none at once, on the calling thread. Otherwise on the
    // shared default-priority queue: the rendered text, or none for a report that cannot be
    // loaded or parsed (logged and purged, so that it is not found again at every launch).
    static void pendingCrashReportCompletion(ReportCompletion completion);
    static void processCrashReport(const std::string& report, Success success, Failure failure);
    // Sends the report; on success calls success, then purges it. On failure it stays pending.
    static void uploadCrashReport(const std::string& report, Success success, Failure failure);
    // The 13 fields, each `Key = "value" ` (one space after the closing quote, so the line ends
    // with one); a fact the platform lacks prints as "(null)", as in the user agent.
    static std::string splunkKeyGenerator();

    std::shared_ptr<platform::CrashReporter> crashReporter() const;
    void setCrashReporter(std::shared_ptr<platform::CrashReporter> reporter);

private:
    NUVCrashReportGenerator() = default;
    mutable std::mutex mutex_;
    std::shared_ptr<platform::CrashReporter> crashReporter_;
};

}  // namespace zova
