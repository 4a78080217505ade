#pragma once
// The hosted marketing-analytics SDK as the app hands it screen states and user actions, each
// with optional context data, and as the app starts it: the log level, the extensions it
// registers, the application identifier it is configured with and the start of its lifecycle
// tracking. Nothing leaves the device here: the stand-in is a sink that keeps every call in order
// (the most recent 1000), which tests read. Its registration completes at once, on the caller's
// thread, after the call is kept. Any thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"

namespace platform {

class MarketingAnalytics {
public:
    enum class Kind { State, Action, LogLevel, RegisterExtensions, Configure, LifecycleStart };
    enum class Extension { Analytics, UserProfile, Signal, Lifecycle, Identity };
    struct Call {
        Kind kind;
        // The state or action; the identifier a configure call names.
        std::string name;
        // A state's or action's data; the lifecycle start's additional data.
        std::optional<Dictionary> contextData;
        std::int64_t logLevel = 0;
        std::vector<Extension> extensions;
    };
    static constexpr std::size_t RecordedLimit = 1000;

    static void trackState(std::string name, std::optional<Dictionary> contextData);
    static void trackAction(std::string name, std::optional<Dictionary> contextData);

    static void setLogLevel(std::int64_t level);
    // Kept in the order given; the completion (which may be empty) runs once they are registered.
    static void registerExtensions(std::vector<Extension> extensions, std::function<void()> completion);
    static void configureWithAppID(std::string appID);
    static void lifecycleStart(std::optional<Dictionary> additionalContextData);

    // Oldest first.
    static std::vector<Call> calls();
    static void clearCalls();
};

}  // namespace platform
