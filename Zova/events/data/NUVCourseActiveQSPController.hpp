#pragma once
// Asks the back end every 60 s which quizzes, surveys and polls are active for the sessions of
// the learner's events that are not "CLOSED", and hands every non-empty answer to the alerts
// data source. Without sessions it sleeps until the next stored event starts. Paused in the
// background, off while a sync runs. The timer is on the main run loop; arming cancels the
// pending one, and a cancelled request arms nothing.

#include <cstdint>
#include <memory>

#include "Platform/runtime/NotificationCenter.hpp"

namespace platform {
class Timer;
}

namespace zova {

class NUVCourseActiveQSPController : public std::enable_shared_from_this<NUVCourseActiveQSPController> {
public:
    static constexpr std::int64_t PollInterval = 60;
    static constexpr const char* ClosedEventStatus = "CLOSED";

    // Made on first use; it then observes the application's background and foreground broadcasts
    // for the process.
    static std::shared_ptr<NUVCourseActiveQSPController> sharedInstance();

    // Main thread. Arming waits pollTime seconds (the value last stored).
    void start();
    void startPollingForActiveQSP() { start(); }
    void stop();
    void stopPollingForActiveQSP() { stop(); }
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();

    std::int64_t pollTime() const { return pollTime_; }
    bool isWaiting() const;

private:
    NUVCourseActiveQSPController() = default;
    void observeApplication();
    void poll();
    void pollSessions(const std::vector<std::int64_t>& sessionIDs);
    void sleepUntilNextStart();

    std::shared_ptr<platform::Timer> pollTimer_;
    std::int64_t pollTime_ = PollInterval;
    platform::NotificationCenter::Observation background_;
    platform::NotificationCenter::Observation foreground_;
};

}  // namespace zova
