#pragma once
// The count trigger: counts recorded events and asks for an upload while the count is above the
// threshold. The count is "EventCount" of the user defaults, read when the monitor is made and
// stored whenever it is reset or the recorder lets go of it. Between those it lives here only: a
// write of the defaults file per event would cost more than the event. After an end without a
// store, the recorder raises it to the records of the log file it continues, which are exactly
// the events since the last reset.
//
// Used on the recorder's queue only.

#include <cstdint>
#include <functional>

namespace trackline {

class EventCountMonitor {
public:
    static constexpr const char* CountKey = "EventCount";

    explicit EventCountMonitor(std::int64_t thresholdCount);

    std::int64_t thresholdCount() const { return thresholdCount_; }
    std::int64_t count() const { return count_; }
    void setTriggerUpload(std::function<void()> trigger) { triggerUpload_ = std::move(trigger); }

    void increment() { ++count_; }
    // To 0, stored.
    void reset();
    // Calls the trigger when the count is above the threshold; the count stays.
    void checkCount();
    void raiseTo(std::int64_t atLeast);
    void store() const;

private:
    const std::int64_t thresholdCount_;
    std::int64_t count_;
    std::function<void()> triggerUpload_;
};

}  // namespace trackline
