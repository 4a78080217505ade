/*
 * Keeps the event count in memory, reading the user defaults on construction and writing them in
 * store, which reset also calls.
 */
#include "Trackline/recorder/EventCountMonitor.hpp"

#include <algorithm>

#include "Platform/storage/UserDefaults.hpp"

namespace trackline {

EventCountMonitor::EventCountMonitor(std::int64_t thresholdCount)
    : thresholdCount_(thresholdCount), count_(platform::UserDefaults::standard().integer(CountKey)) {}

void EventCountMonitor::reset() {
    count_ = 0;
    store();
}

void EventCountMonitor::checkCount() {
    // Strictly above: with a threshold of 10, a count of 11 is the first to call the trigger.
    if (count_ > thresholdCount_ && triggerUpload_) triggerUpload_();
}

void EventCountMonitor::raiseTo(std::int64_t atLeast) { count_ = std::max(count_, atLeast); }

void EventCountMonitor::store() const {
    // Every change is on disk when set returns.
    (void)platform::UserDefaults::standard().set(CountKey, platform::Value(count_));
}

}  // namespace trackline
