/*
 * Turns the end of a waiting period into an upload request. scheduleFirstUpload() picks the first
 * wait from the stored time; later waits run on the debouncer. Both timers go through postCheck()
 * to the queue, where uploadIfEventsRecorded() calls the trigger or starts a new period. After a
 * trigger nothing here re-arms the timer or stores the time, so the next period needs a call to
 * restartTimer().
 */
#include "Trackline/recorder/FrequencyMonitor.hpp"

#include <cmath>

#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Trackline/support/Console.hpp"
#include "Trackline/support/Debouncer.hpp"

namespace trackline {

namespace {
// A wait whose milliseconds do not fit 64 bits cannot be a timer's.
constexpr double LongestWaitMilliseconds = 9.2e18;
}  // namespace

FrequencyMonitor::FrequencyMonitor(Repeater::Interval frequency, std::shared_ptr<platform::DispatchQueue> queue,
                                   EventCount eventCount)
    : frequency_(frequency), queue_(std::move(queue)), eventCount_(std::move(eventCount)) {}

std::shared_ptr<FrequencyMonitor> FrequencyMonitor::make(Repeater::Interval frequency,
                                                         std::shared_ptr<platform::DispatchQueue> queue,
                                                         EventCount eventCount) {
    // Shared ownership is required, because postCheck() relies on weak_from_this(). The private
    // constructor rules out make_shared.
    return std::shared_ptr<FrequencyMonitor>(new FrequencyMonitor(frequency, std::move(queue), std::move(eventCount)));
}

FrequencyMonitor::~FrequencyMonitor() = default;

// The block owns the queue but not the monitor, so a timer firing late posts a check that finds
// nothing to do.
std::function<void()> FrequencyMonitor::postCheck() {
    return [weak = weak_from_this(), queue = queue_] {
        queue->async([weak] {
            if (auto self = weak.lock()) self->uploadIfEventsRecorded();
        });
    };
}

void FrequencyMonitor::scheduleFirstUpload() {
    const double period = timeInterval(frequency_.dispatchDuration());
    const double now = platform::Clock::shared().now().timeIntervalSince1970;
    const double last = platform::UserDefaults::standard().real(LastUploadKey);
    // Created before the cases below, since restartTimer() does nothing without it, and even the
    // immediate check may need a new period.
    debouncer_ = Debouncer::init(frequency_, postCheck());
    // With a period of 60 and now at 1000, a last time of 970 leaves 30, 930 leaves -10 (check at
    // once) and 1010 leaves 70.
    const double remaining = period - (now - last);
    // A period of never is the largest double; times 1000 it becomes infinite and takes this
    // branch too.
    if (last == 0 || !std::isfinite(last) || !std::isfinite(remaining) ||
        std::fabs(remaining * 1000.0) >= LongestWaitMilliseconds) {
        restartTimer();
        return;
    }
    if (remaining <= 0) {
        uploadIfEventsRecorded();
        return;
    }
    const auto check = postCheck();
    repeater_ = Repeater::init(Repeater::Interval::seconds(remaining), Repeater::Mode::once(),
                               DispatchTimeInterval::nanoseconds(0), nullptr, [check](Repeater&) { check(); });
    repeater_->start();
}

void FrequencyMonitor::restartTimer() {
    if (debouncer_) debouncer_->call();
}

void FrequencyMonitor::uploadIfEventsRecorded() {
    if (eventCount_ && eventCount_() >= 1) {
        if (triggerUpload_) triggerUpload_();
        return;
    }
    Console::print("No events to upload. Restarting upload timer");
    restartTimer();
}

}  // namespace trackline
