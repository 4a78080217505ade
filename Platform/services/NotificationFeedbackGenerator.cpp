#include "Platform/services/NotificationFeedbackGenerator.hpp"

#include <deque>
#include <mutex>

#include "Platform/runtime/Clock.hpp"

namespace platform {

namespace {

struct FeedbackRecords {
    std::mutex mutex;
    std::deque<NotificationFeedbackGenerator::Played> played;
    std::size_t preparations = 0;
};

FeedbackRecords& feedbackRecords() {
    static FeedbackRecords* records = new FeedbackRecords();  // lives for the process
    return *records;
}

}  // namespace

void NotificationFeedbackGenerator::prepare() {
    auto& records = feedbackRecords();
    std::lock_guard lock(records.mutex);
    ++records.preparations;
}

void NotificationFeedbackGenerator::notificationOccurred(FeedbackType type) {
    double time = Clock::shared().now().timeIntervalSince1970;
    auto& records = feedbackRecords();
    std::lock_guard lock(records.mutex);
    records.played.push_back({type, time});
    if (records.played.size() > RecordedLimit) records.played.pop_front();
}

std::vector<NotificationFeedbackGenerator::Played> NotificationFeedbackGenerator::played() {
    auto& records = feedbackRecords();
    std::lock_guard lock(records.mutex);
    return {records.played.begin(), records.played.end()};
}

std::size_t NotificationFeedbackGenerator::preparations() {
    auto& records = feedbackRecords();
    std::lock_guard lock(records.mutex);
    return records.preparations;
}

void NotificationFeedbackGenerator::clearRecords() {
    auto& records = feedbackRecords();
    std::lock_guard lock(records.mutex);
    records.played.clear();
    records.preparations = 0;
}

}  // namespace platform
