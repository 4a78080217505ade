/*
 * Counts down by the clock and repeats the back-end sign-in on the way. startCountDown sets up a
 * repeating timer whose closure keeps one Countdown record across firings; a second mark lowers
 * the count, and a count divisible by PollingPeriod calls pollLearnerDetails. The published values
 * carry the state to the view, while a success stops the timer and runs the completion. The
 * closures hold the model weakly through weak_from_this, so it must be owned by a shared_ptr
 * before startCountDown, or no update reaches it.
 */
#include "Zova/signin/ui/LearnerPollingViewModel.hpp"

#include <cmath>
#include <cstdio>
#include <optional>

#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Timer.hpp"
#include "Zova/signin/NUVLoginHandler.hpp"

namespace zova {

namespace {

// A clock reading a hair short of a whole second still counts as that second.
constexpr double SecondMarkTolerance = 1e-6;

}  // namespace

LearnerPollingViewModel::LearnerPollingViewModel(std::int64_t interval, std::function<void()> completion)
    : countDownInterval(interval), onSuccessfullCompletion(std::move(completion)) {
    timeRemaining.set(formattedTime(countDownInterval));
}

LearnerPollingViewModel::~LearnerPollingViewModel() { stopCountDown(); }

std::string LearnerPollingViewModel::formattedTime(std::int64_t seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%2d:%02d", int(seconds / 60), int(seconds % 60));
    return text;
}

void LearnerPollingViewModel::stopCountDown() {
    if (countDownTimer) countDownTimer->invalidate();
}

void LearnerPollingViewModel::startCountDown() {
    stopCountDown();
    struct Countdown {
        platform::Date start;
        std::int64_t marksRun = 0;
        std::int64_t secondsLeft = 0;
    };
    auto countdown = std::make_shared<Countdown>(Countdown{platform::Clock::shared().now(), 0, countDownInterval});
    const double interval = double(countDownInterval);
    countDownTimer = platform::Timer::scheduledTimerWithTimeInterval(
        TickInterval, true, [weak = weak_from_this(), countdown, interval](platform::Timer& timer) {
            double elapsed = platform::Clock::shared().now().timeIntervalSince(countdown->start);
            auto self = weak.lock();
            if (self && interval > 0) self->progress.set(elapsed / interval);
            // With an interval of 60, marks 15, 30, 45 and 60 leave 45, 30, 15 and 0 seconds and
            // each of them polls. Mark 61 finds nothing left and ends the polling, so the poll at
            // zero has about a second to be answered. A late firing at 3.2 s, after mark 1, runs
            // marks 2 and 3 here.
            auto marks = std::int64_t(std::floor(elapsed + SecondMarkTolerance));
            while (countdown->marksRun < marks) {
                ++countdown->marksRun;
                if (countdown->secondsLeft > 0) {
                    --countdown->secondsLeft;
                    if (countdown->secondsLeft % PollingPeriod == 0 && self) self->pollLearnerDetails();
                    if (self) self->timeRemaining.set(formattedTime(countdown->secondsLeft));
                } else {
                    if (self) self->pollingInProgress.set(false);
                    timer.invalidate();
                    return;
                }
            }
        });
}

void LearnerPollingViewModel::restartPolling() {
    stopCountDown();
    // Undoes what the timer's closure set when the time ran out; startCountDown itself resets none
    // of the published values.
    pollingInProgress.set(true);
    timeRemaining.set(formattedTime(countDownInterval));
    progress.set(0);
    startCountDown();
}

void LearnerPollingViewModel::pollLearnerDetails() {
    NUVLoginHandler::handlerInstance().performLoginWithAttempts(
        1, true, [weak = weak_from_this()](const std::optional<platform::Error>& error) {
            // A failed repeat (8000 included) changes nothing: the next mark repeats it.
            if (error) return;
            // The model is locked inside the queued block, so its timer and completion are handled
            // on the main thread.
            platform::DispatchQueue::main()->async([weak] {
                auto self = weak.lock();
                if (!self) return;
                self->stopCountDown();
                self->countDownTimer = nullptr;
                if (self->onSuccessfullCompletion) self->onSuccessfullCompletion();
            });
        });
}

}  // namespace zova
