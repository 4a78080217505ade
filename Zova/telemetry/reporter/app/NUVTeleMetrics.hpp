#pragma once
// The app's side of the telemetry reporter: enables it at every launch with the app's thresholds,
// environment and application identifier, disables it on the way to a forced update, forwards
// the app's own events, and as the reporter's delegate supplies the sign-on token fetched from the
// back end (asked for only in app-ID mode; the app enables identifier mode).

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Zova/telemetry/reporter/TarvishReporterDelegate.hpp"

namespace zova {

class TarvishReporterConfig;

class NUVTeleMetrics final : public TarvishReporterDelegate, public std::enable_shared_from_this<NUVTeleMetrics> {
public:
    static constexpr std::uint64_t EntriesThreshold = 20;
    static constexpr double SecondsThreshold = 300;
    // App information key of the build's setting: the reporter's identifier of this app.
    static constexpr const char* ApplicationIdentifierInfoKey = "TarvishReporterApplicationID";
    // Environment details key naming a telemetry service of the environment's own (the local
    // back end's); when present it replaces the built-in host.
    static constexpr const char* TarvishHostKey = "tarvishHost";

    static std::shared_ptr<NUVTeleMetrics> sharedInstance();

    // 1 (production) for "PROD" exactly, else 0 (acceptance).
    static std::uint64_t tarvishEnvironmentFor(const std::optional<std::string>& environment);
    // The configuration enabling passes: 20 entries, 300 seconds, the environment's.
    static std::shared_ptr<TarvishReporterConfig> reporterConfig();
    // Main thread.
    void enable();
    void disable();
    void recordEventWithTelemetricsID(std::string telemetricsID, std::string originatingFrom,
                                      std::optional<std::string> value);
    // Hears every event the app records, enabled or not, on the caller's thread before the reporter
    // does (tests see what a screen recorded without a telemetry service). None removes it.
    using EventObserver = std::function<void(const std::string& telemetricsID, const std::string& originatingFrom,
                                             const std::optional<std::string>& value)>;
    static void setEventObserver(EventObserver observer);

    bool provides(Operation operation) const override { return operation == Operation::NeedsAuthToken; }
    // Completes on the HTTP layer's completion queue.
    void needsAuthTokenByCompleting(TarvishReporter& reporter, TokenCompletion completion) override;

    std::shared_ptr<TarvishAuthToken> tarvishToken() const;

private:
    mutable std::mutex mutex_;
    std::shared_ptr<TarvishAuthToken> tarvishToken_;
};

}  // namespace zova
