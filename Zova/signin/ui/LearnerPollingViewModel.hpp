#pragma once
// The state of the polling screen: a one-minute countdown that repeats the back-end sign-in every
// 15 seconds with the sign-on token the login handler still holds, and the error state once the
// minute ran out. Main thread only (the sign-in's answer is moved there).
//
// The countdown's timer fires every millisecond, but the time is the clock's: the toolkit's timers
// coalesce missed firings into one, so each firing takes the elapsed time from the clock and runs
// every second mark passed since the last one, in order.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Platform/foundation/Value.hpp"
#include "Platform/ui/declarative/ObservableObject.hpp"
#include "Platform/ui/declarative/Published.hpp"

namespace platform {
class Timer;
}

namespace zova {

class LearnerPollingViewModel : public platform::declarative::ObservableObject,
                                public std::enable_shared_from_this<LearnerPollingViewModel> {
public:
    static constexpr double TickInterval = 0.001;
    static constexpr std::int64_t PollingPeriod = 15;

    // Sets the text to the formatted interval; starts no timer.
    LearnerPollingViewModel(std::int64_t countDownInterval, std::function<void()> onSuccessfullCompletion);
    ~LearnerPollingViewModel() override;

    // "%2d:%02d" of whole minutes and seconds: 60 reads " 1:00".
    static std::string formattedTime(std::int64_t seconds);

    // Replaces a running countdown with a fresh one.
    void startCountDown();
    // The retry button: a fresh minute from an empty ring.
    void restartPolling();
    // One repeat of the back-end sign-in; a success ends the screen through the completion.
    void pollLearnerDetails();

    std::int64_t countDownInterval;
    std::function<void()> onSuccessfullCompletion;
    platform::declarative::Published<std::string> timeRemaining{*this, "0:00"};
    // The share of the countdown elapsed, by the clock.
    platform::declarative::Published<double> progress{*this, 0};
    platform::declarative::Published<bool> pollingInProgress{*this, true};
    std::shared_ptr<platform::Timer> countDownTimer;

private:
    void stopCountDown();
};

}  // namespace zova
