/*
 * Runs a block on the main queue when a clock deadline is reached, once or repeatedly. The clock
 * calls dueFromClock, which queues one firing at a time, and fireOnMain then runs the block; fire
 * takes a shorter path and runs it on the caller's thread. Validity, block and the pending flag
 * are shared under one mutex, which is released before the block runs. Invalidation is final, and
 * both firing paths check for it under that mutex.
 */
#include "Platform/runtime/Timer.hpp"

#include <mutex>

#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/DispatchQueue.hpp"

namespace platform {

namespace {
constexpr double shortestInterval = 0.0001;
}

struct Timer::State {
    mutable std::mutex mutex;
    double interval;
    bool repeats;
    Handler block;
    bool valid = true;
    // A firing handed to the main queue and not run yet; further firings fold into it.
    bool pending = false;
    Date fireDate;
    Clock::Token token = 0;
};

Timer::Timer(PrivateTag, double interval, bool repeats, Handler block) : state_(std::make_unique<State>()) {
    state_->interval = interval;
    state_->repeats = repeats;
    state_->block = std::move(block);
}

// Defined here because unique_ptr needs the complete State to delete it.
Timer::~Timer() = default;

std::shared_ptr<Timer> Timer::scheduledTimerWithTimeInterval(double interval, bool repeats, Handler block) {
    // 0 and -5 both become 0.0001, and so does NaN, because a comparison with NaN is false.
    interval = interval > shortestInterval ? interval : shortestInterval;
    auto timer = std::make_shared<Timer>(PrivateTag{}, interval, repeats, std::move(block));
    auto& clock = Clock::shared();
    // Held while scheduling, so a firing that arrives at once on another thread waits in
    // dueFromClock until the token is stored.
    std::lock_guard lock(timer->state_->mutex);
    Date first = clock.now().addingTimeInterval(interval);
    timer->state_->fireDate = first;
    // The clock's entry holds the timer: the run loop keeps it alive until it is invalidated.
    auto fire = [timer] { timer->dueFromClock(); };
    timer->state_->token = repeats ? clock.scheduleRepeating(first, interval, fire) : clock.schedule(first, fire);
    return timer;
}

void Timer::dueFromClock() {
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->valid || state_->pending) return;
        state_->pending = true;
    }
    DispatchQueue::main()->async([self = shared_from_this()] { self->fireOnMain(); });
}

void Timer::fireOnMain() {
    Handler block;
    {
        std::lock_guard lock(state_->mutex);
        // Cleared before the block runs, so a deadline reached during a long block can queue the
        // next firing.
        state_->pending = false;
        if (!state_->valid) return;
        // Copied so that the block can call invalidate(), which empties the stored one, while it
        // is still running.
        block = state_->block;
    }
    if (block) block(*this);
    if (!state_->repeats) invalidate();
}

void Timer::fire() {
    Handler block;
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->valid) return;
        block = state_->block;
    }
    if (block) block(*this);
    if (!state_->repeats) invalidate();
}

void Timer::invalidate() {
    // Declared outside the locked scope, so whatever the block captured is destroyed after the
    // mutex is released.
    Handler released;
    Clock::Token token;
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->valid) return;
        state_->valid = false;
        released = std::move(state_->block);
        state_->block = nullptr;
        token = state_->token;
    }
    Clock::shared().cancel(token);
}

bool Timer::isValid() const {
    std::lock_guard lock(state_->mutex);
    return state_->valid;
}

Date Timer::fireDate() const {
    std::lock_guard lock(state_->mutex);
    if (state_->valid) {
        // Without a deadline from the clock, the last stored date stands.
        if (auto next = Clock::shared().deadline(state_->token)) state_->fireDate = *next;
    }
    return state_->fireDate;
}

double Timer::timeInterval() const {
    // Needs no lock, since the constructor alone writes the interval.
    return state_->interval;
}

bool Timer::repeats() const {
    return state_->repeats;
}

}  // namespace platform
