#pragma once
// What happened to a hosted playback session, as its controller's delegate hears it. A plain value.

#include <optional>
#include <string>

#include "Platform/foundation/Error.hpp"

namespace platform {

struct HostedLifecycleEvent {
    // The session's item is ready to play.
    static constexpr const char* Ready = "ready";
    // The video has no playable source, or its item failed: `error` says why.
    static constexpr const char* Fail = "fail";
    // The session's item played to its end.
    static constexpr const char* End = "end";

    std::string eventType;
    std::optional<Error> error;

    std::string className() const { return "HostedLifecycleEvent"; }
};

}  // namespace platform
