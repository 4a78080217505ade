/*
 * Turns each SDK call into a Call record and appends it to one process-wide queue, from which
 * calls() reads. The sink's mutex guards every access to that queue, so records from several
 * threads stand in the order they got the lock.
 */
#include "Platform/services/MarketingAnalytics.hpp"

#include <deque>
#include <mutex>

namespace platform {

namespace {

struct AnalyticsSink {
    std::mutex mutex;
    std::deque<MarketingAnalytics::Call> calls;

    void take(MarketingAnalytics::Call call) {
        std::lock_guard lock(mutex);
        calls.push_back(std::move(call));
        // One record is added per lock, so dropping one is enough: the 1001st call pushes out the
        // first.
        if (calls.size() > MarketingAnalytics::RecordedLimit) calls.pop_front();
    }
};

MarketingAnalytics::Call makeCall(MarketingAnalytics::Kind kind, std::string name = {},
                                  std::optional<Dictionary> contextData = std::nullopt) {
    // Log level and extensions start as 0 and empty; setLogLevel and registerExtensions fill
    // theirs in before the record is moved into the sink.
    MarketingAnalytics::Call call{kind, std::move(name), std::move(contextData), 0, {}};
    return call;
}

AnalyticsSink& analyticsSink() {
    // Never deleted, so code that runs during static destruction can still record.
    static AnalyticsSink* sink = new AnalyticsSink();  // lives for the process
    return *sink;
}

}  // namespace

void MarketingAnalytics::trackState(std::string name, std::optional<Dictionary> contextData) {
    analyticsSink().take(makeCall(Kind::State, std::move(name), std::move(contextData)));
}

void MarketingAnalytics::trackAction(std::string name, std::optional<Dictionary> contextData) {
    analyticsSink().take(makeCall(Kind::Action, std::move(name), std::move(contextData)));
}

void MarketingAnalytics::setLogLevel(std::int64_t level) {
    Call call = makeCall(Kind::LogLevel);
    call.logLevel = level;
    analyticsSink().take(std::move(call));
}

void MarketingAnalytics::registerExtensions(std::vector<Extension> extensions, std::function<void()> completion) {
    Call call = makeCall(Kind::RegisterExtensions);
    call.extensions = std::move(extensions);
    analyticsSink().take(std::move(call));
    // Outside the sink's lock: the completion goes on to configure the SDK.
    if (completion) completion();
}

void MarketingAnalytics::configureWithAppID(std::string appID) {
    analyticsSink().take(makeCall(Kind::Configure, std::move(appID)));
}

void MarketingAnalytics::lifecycleStart(std::optional<Dictionary> additionalContextData) {
    analyticsSink().take(makeCall(Kind::LifecycleStart, {}, std::move(additionalContextData)));
}

std::vector<MarketingAnalytics::Call> MarketingAnalytics::calls() {
    auto& sink = analyticsSink();
    std::lock_guard lock(sink.mutex);
    // A copy made under the lock, so later calls or clearCalls do not change what the caller
    // holds.
    return {sink.calls.begin(), sink.calls.end()};
}

void MarketingAnalytics::clearCalls() {
    auto& sink = analyticsSink();
    std::lock_guard lock(sink.mutex);
    sink.calls.clear();
}

}  // namespace platform
