#pragma once
// The local configuration the app hands the reporter when it enables it. The reporter and its
// service share one object and read it from several queues, so every field sits behind a lock.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zova {

class TarvishReporterConfig {
public:
    static constexpr std::uint64_t MinimumEntriesThreshold = 5;
    static constexpr double MinimumSecondsThreshold = 5.0;

    TarvishReporterConfig() = default;
    TarvishReporterConfig(const TarvishReporterConfig&) = delete;
    TarvishReporterConfig& operator=(const TarvishReporterConfig&) = delete;

    bool useBackgroundNetworkService() const;
    void setUseBackgroundNetworkService(bool value);
    bool connectExternally() const;
    void setConnectExternally(bool value);
    bool installCrashExceptionHandler() const;
    void setInstallCrashExceptionHandler(bool value);
    bool autoCaptureFromAllWindows() const;
    void setAutoCaptureFromAllWindows(bool value);
    // 1 production, 0 acceptance.
    std::uint64_t tarvishEnvironment() const;
    void setTarvishEnvironment(std::uint64_t value);
    std::optional<std::string> customVIP() const;
    void setCustomVIP(std::optional<std::string> value);
    std::uint64_t numberOfEntriesThresholdForUpload() const;
    // Stores at least MinimumEntriesThreshold.
    void setNumberOfEntriesThresholdForUpload(std::uint64_t value);
    double secondsThresholdForUploadingEntries() const;
    // Stores at least MinimumSecondsThreshold (NaN counts as it); a change restarts the shared
    // reporter's upload timer when the reporter is enabled.
    void setSecondsThresholdForUploadingEntries(double value);
    std::optional<std::vector<std::string>> viewControllersToIgnore() const;
    void setViewControllersToIgnore(std::optional<std::vector<std::string>> value);

    // What a period change calls; the reporter core installs its timer restart here.
    using PeriodChangeHandler = std::function<void()>;
    static void setPeriodChangeHandler(PeriodChangeHandler handler);

private:
    mutable std::mutex mutex_;
    bool useBackgroundNetworkService_ = false;
    bool connectExternally_ = false;
    bool installCrashExceptionHandler_ = true;
    bool autoCaptureFromAllWindows_ = true;
    std::uint64_t tarvishEnvironment_ = 0;
    std::optional<std::string> customVIP_;
    std::uint64_t numberOfEntriesThresholdForUpload_ = 100;
    double secondsThresholdForUploadingEntries_ = 60.0;
    std::optional<std::vector<std::string>> viewControllersToIgnore_;
};

}  // namespace zova
