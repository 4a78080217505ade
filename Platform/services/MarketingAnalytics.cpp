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
        if (calls.size() > MarketingAnalytics::RecordedLimit) calls.pop_front();
    }
};

AnalyticsSink& analyticsSink() {
    static AnalyticsSink* sink = new AnalyticsSink();  // lives for the process
    return *sink;
}

}  // namespace

void MarketingAnalytics::trackState(std::string name, std::optional<Dictionary> contextData) {
    analyticsSink().take({Kind::State, std::move(name), std::move(contextData)});
}

void MarketingAnalytics::trackAction(std::string name, std::optional<Dictionary> contextData) {
    analyticsSink().take({Kind::Action, std::move(name), std::move(contextData)});
}

std::vector<MarketingAnalytics::Call> MarketingAnalytics::calls() {
    auto& sink = analyticsSink();
    std::lock_guard lock(sink.mutex);
    return {sink.calls.begin(), sink.calls.end()};
}

void MarketingAnalytics::clearCalls() {
    auto& sink = analyticsSink();
    std::lock_guard lock(sink.mutex);
    sink.calls.clear();
}

}  // namespace platform
