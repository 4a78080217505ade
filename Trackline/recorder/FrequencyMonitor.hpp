#pragma once
// The timer trigger: asks for an upload one period after the last upload trigger, continuing at
// start-up the period that ran when the process last stopped ("EventLastUpload" of the user
// defaults). A period that ends with no event counted starts a new one instead.
//
// Used on one serial queue (the recorder's): its timers only post their check there and never
// wait for it. Releasing the monitor stops its timers.

#include <cstdint>
#include <functional>
#include <memory>

#include "Trackline/support/Repeater.hpp"

namespace platform {
class DispatchQueue;
}

namespace trackline {

class Debouncer;

class FrequencyMonitor : public std::enable_shared_from_this<FrequencyMonitor> {
public:
    static constexpr const char* LastUploadKey = "EventLastUpload";
    using EventCount = std::function<std::int64_t()>;

    // Checks run on queue; eventCount gives the events counted since the last trigger.
    [[nodiscard]] static std::shared_ptr<FrequencyMonitor> make(Repeater::Interval frequency,
                                                                std::shared_ptr<platform::DispatchQueue> queue,
                                                                EventCount eventCount);
    ~FrequencyMonitor();
    FrequencyMonitor(const FrequencyMonitor&) = delete;
    FrequencyMonitor& operator=(const FrequencyMonitor&) = delete;

    Repeater::Interval frequency() const { return frequency_; }
    void setTriggerUpload(std::function<void()> trigger) { triggerUpload_ = std::move(trigger); }

    // Once, after the trigger is set. No stored time (also one that is not finite, or that
    // leaves a wait no timer can hold): a full period. A period already over: the check now,
    // on the calling thread. Otherwise a one-shot timer for what is left, which is longer than a
    // period when the stored time lies ahead of now.
    void scheduleFirstUpload();
    // The end of the period moves to one full period from now.
    void restartTimer();
    // With events counted, the trigger; without, a message and a new period.
    void uploadIfEventsRecorded();

private:
    FrequencyMonitor(Repeater::Interval frequency, std::shared_ptr<platform::DispatchQueue> queue, EventCount eventCount);
    // What the timers run: the check, handed to the queue.
    std::function<void()> postCheck();

    const Repeater::Interval frequency_;
    const std::shared_ptr<platform::DispatchQueue> queue_;
    const EventCount eventCount_;
    std::shared_ptr<Repeater> repeater_;
    std::shared_ptr<Debouncer> debouncer_;
    std::function<void()> triggerUpload_;
};

}  // namespace trackline
