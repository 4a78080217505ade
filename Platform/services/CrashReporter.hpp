#pragma once
// Catches the app's crashes and keeps the record of the last one until it is purged.
//
// Linux has no kernel exception ports: signal handlers stand in for them. enable() installs
// handlers for SIGABRT, SIGILL, SIGSEGV, SIGFPE, SIGBUS and SIGTRAP (not SIGPIPE) that run on an
// alternate stack of the enabling thread and write, with async-signal-safe calls only, a record
// to a file opened at enable: the signal, the time, the crashing thread's call-stack addresses,
// the modules loaded at enable with their load addresses and the app's facts (formatted at
// enable). The record then replaces the pending report, and the handler chains to the handler
// that was there before and re-raises with the default action. An uncaught C++ exception
// (UncaughtExceptionHandler) is recorded with its type and reason before the abort it ends in.
// No symbols are resolved on the device.
//
// One reporter per process can be enabled; it stays enabled for the life of the process.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"

namespace platform {

class CrashReporter {
public:
    static constexpr const char* ErrorDomain = "platform.CrashReporter";
    enum ErrorCode : std::int64_t { AlreadyEnabled = 1, CannotWrite = 2, NoPendingReport = 3, ReportTooLarge = 4 };
    // A pending report longer than this is not loaded.
    static constexpr std::size_t MaximumReportSize = 4 * 1024 * 1024;

    struct Configuration {
        // Made (0700) at enable; the records in it are 0600.
        std::string reportsDirectory;
        // Written into every record, in this order (a line break in a value becomes a space).
        std::vector<std::pair<std::string, std::string>> facts;
    };

    explicit CrashReporter(Configuration configuration);

    [[nodiscard]] bool enable(Error* error = nullptr);
    bool isEnabled() const { return enabled_; }

    bool hasPendingCrashReport() const;
    [[nodiscard]] std::optional<Data> loadPendingCrashReportData(Error* error = nullptr) const;
    [[nodiscard]] bool purgePendingCrashReport(Error* error = nullptr) const;

    std::string pendingReportPath() const;

private:
    Configuration configuration_;
    bool enabled_ = false;
};

}  // namespace platform
