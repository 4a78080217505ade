#pragma once
// The hosted marketing-analytics SDK as the app hands it screen states and user actions, each
// with optional context data. Nothing leaves the device here: the stand-in is a sink that keeps
// every call in order (the most recent 1000), which tests read. Any thread.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"

namespace platform {

class MarketingAnalytics {
public:
    enum class Kind { State, Action };
    struct Call {
        Kind kind;
        std::string name;
        std::optional<Dictionary> contextData;
    };
    static constexpr std::size_t RecordedLimit = 1000;

    static void trackState(std::string name, std::optional<Dictionary> contextData);
    static void trackAction(std::string name, std::optional<Dictionary> contextData);

    // Oldest first.
    static std::vector<Call> calls();
    static void clearCalls();
};

}  // namespace platform
