#pragma once
// Sends metrics events to the back end: one POST of {"events": [...]} to "/metrics" through the
// shared service. The back end answers with award logs, which go on to the achievements engine
// through awardsReplyHook once the caller has heard of the success.

#include <functional>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/Hook.hpp"
#include "Zova/api/NUVNetworkService.hpp"

namespace zova {

class NUVMetricsNetworkService : public NUVNetworkService {
public:
    static constexpr const char* MetricsPath = "/metrics";
    static constexpr const char* EventsKey = "events";

    using Success = std::function<void()>;
    using Failure = std::function<void(const platform::Error& error)>;

    NUVMetricsNetworkService() = delete;

    // Exactly one of the callbacks, once, on the HTTP completion queue. After the success, a
    // reply object (not an empty body) goes to awardsReplyHook.
    static void sendEvents(const platform::Array& events, Success success, Failure failure);

    // A reply that may carry awards (a metrics upload's, a game score's) for the achievements
    // engine, which installs itself here at launch. Callers above telemetry hand theirs through
    // it too.
    static platform::Hook<void(const platform::Dictionary& reply)>& awardsReplyHook();
};

}  // namespace zova
