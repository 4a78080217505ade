#pragma once
// Starting the marketing-analytics SDK for a learner who allows product analytics: its log level,
// its five extensions, and once they are registered the application identifier of the current
// environment and the start of its lifecycle tracking with the common analytics data. The session
// decides whether to start (NUVAppSession::startProductAnalyticsIfPossible); installSessionHook
// gives it these steps.

#include <cstdint>

namespace zova {

struct NUVProductAnalytics {
    static constexpr std::int64_t LogLevel = 2;
    // The environment details' entry naming the SDK's application identifier.
    static constexpr const char* AppIDKey = "adobeAnalyticsID";
    static constexpr const char* LogCategory = "analytics";

    // Without an identifier in the environment the SDK is left unconfigured (one log line).
    static void start();
    // NUVAppSession::productAnalyticsHook runs start.
    static void installSessionHook();
};

}  // namespace zova
