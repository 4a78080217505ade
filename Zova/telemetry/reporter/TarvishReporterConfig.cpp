/*
 * Guards the reporter's settings with one mutex per object and tells a process-wide handler when
 * the upload period changes. Plain settings go through a generated getter and setter pair, while
 * the two upload thresholds are written by hand because they raise low values to a minimum. The
 * period handler sits behind a mutex of its own, apart from the settings.
 */
#include "Zova/telemetry/reporter/TarvishReporterConfig.hpp"

#include <algorithm>
#include <cmath>

namespace zova {

namespace {

// Function-local statics are built on first use, so a handler can be installed even while other
// files' static objects are still being initialised.
std::mutex& periodHandlerMutex() {
    static std::mutex mutex;
    return mutex;
}

TarvishReporterConfig::PeriodChangeHandler& periodHandler() {
    static TarvishReporterConfig::PeriodChangeHandler handler;
    return handler;
}

}  // namespace

// Getters return a copy made under the lock, so a caller never holds a reference to a string or
// list that another thread is replacing.
#define ZOVA_CONFIG_ACCESSORS(Type, getter, setter, field)       \
    Type TarvishReporterConfig::getter() const {                 \
        std::lock_guard lock(mutex_);                            \
        return field;                                            \
    }                                                            \
    void TarvishReporterConfig::setter(Type value) {             \
        std::lock_guard lock(mutex_);                            \
        field = std::move(value);                                \
    }

ZOVA_CONFIG_ACCESSORS(bool, useBackgroundNetworkService, setUseBackgroundNetworkService, useBackgroundNetworkService_)
ZOVA_CONFIG_ACCESSORS(bool, connectExternally, setConnectExternally, connectExternally_)
ZOVA_CONFIG_ACCESSORS(bool, installCrashExceptionHandler, setInstallCrashExceptionHandler, installCrashExceptionHandler_)
ZOVA_CONFIG_ACCESSORS(bool, autoCaptureFromAllWindows, setAutoCaptureFromAllWindows, autoCaptureFromAllWindows_)
ZOVA_CONFIG_ACCESSORS(std::uint64_t, tarvishEnvironment, setTarvishEnvironment, tarvishEnvironment_)
ZOVA_CONFIG_ACCESSORS(std::optional<std::string>, customVIP, setCustomVIP, customVIP_)
ZOVA_CONFIG_ACCESSORS(std::optional<std::vector<std::string>>, viewControllersToIgnore, setViewControllersToIgnore,
                      viewControllersToIgnore_)

#undef ZOVA_CONFIG_ACCESSORS

std::uint64_t TarvishReporterConfig::numberOfEntriesThresholdForUpload() const {
    std::lock_guard lock(mutex_);
    return numberOfEntriesThresholdForUpload_;
}

void TarvishReporterConfig::setNumberOfEntriesThresholdForUpload(std::uint64_t value) {
    std::lock_guard lock(mutex_);
    // For example, 3 is stored as 5, while 20 is stored unchanged.
    numberOfEntriesThresholdForUpload_ = std::max(value, MinimumEntriesThreshold);
}

double TarvishReporterConfig::secondsThresholdForUploadingEntries() const {
    std::lock_guard lock(mutex_);
    return secondsThresholdForUploadingEntries_;
}

void TarvishReporterConfig::setSecondsThresholdForUploadingEntries(double value) {
    // NaN needs its own test: it compares false with everything, so std::max(value, minimum) would
    // return the NaN.
    const double stored = std::isnan(value) ? MinimumSecondsThreshold : std::max(value, MinimumSecondsThreshold);
    bool changed = false;
    {
        std::lock_guard lock(mutex_);
        // The clamped value is compared, not the argument: with 5.0 stored, setting 2.0 changes
        // nothing and the handler is not called.
        changed = stored != secondsThresholdForUploadingEntries_;
        secondsThresholdForUploadingEntries_ = stored;
    }
    if (!changed) return;
    // The handler is copied out and called with neither mutex held, so it can read this
    // configuration or install another handler without deadlocking.
    PeriodChangeHandler handler;
    {
        std::lock_guard lock(periodHandlerMutex());
        handler = periodHandler();
    }
    if (handler) handler();
}

// There is one handler for all configuration objects; a new one replaces the last, and an empty
// one turns the notification off.
void TarvishReporterConfig::setPeriodChangeHandler(PeriodChangeHandler handler) {
    std::lock_guard lock(periodHandlerMutex());
    periodHandler() = std::move(handler);
}

}  // namespace zova
