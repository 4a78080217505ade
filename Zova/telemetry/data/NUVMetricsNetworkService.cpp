/*
 * Wraps the caller's two callbacks in one shared outcome, posts the events under a single key, and
 * passes a dictionary reply on through a process-wide hook.
 */
#include "Zova/telemetry/data/NUVMetricsNetworkService.hpp"

#include <utility>

#include "Zova/api/NUVOutcome.hpp"

namespace zova {

void NUVMetricsNetworkService::sendEvents(const platform::Array& events, Success success, Failure failure) {
    NUVOutcome<> outcome(std::move(success), std::move(failure));
    sharedService()->POST(
        appendBaseName(MetricsPath), platform::Dictionary{{EventsKey, events}},
        [outcome](const TaskPointer&, const std::optional<platform::Value>& reply) {
            outcome.succeed();
            // A reply that is absent or not a dictionary skips the hook but still counts as
            // success.
            if (reply && reply->dictionary()) awardsReplyHook()(*reply->dictionary());
        },
        outcome.onFailure());
}

platform::Hook<void(const platform::Dictionary& reply)>& NUVMetricsNetworkService::awardsReplyHook() {
    static platform::Hook<void(const platform::Dictionary& reply)> hook;
    return hook;
}

}  // namespace zova
