/*
 * Turns clock deadlines into handler calls on a dispatch queue, with suspension and replaceable
 * schedules. A firing goes from fireFromClock through deliverLocked to runHandler, and
 * cancellation, generation and suspension are checked again at the end because they can change
 * while it waits in the queue. A firing that meets a suspension is remembered in heldBack, and the
 * resume that brings the count to 0 delivers it. One mutex guards the state, and the handler runs
 * with it released.
 */
#include "Platform/runtime/TimerSource.hpp"

#include <mutex>

#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/Fatal.hpp"

namespace platform {

struct TimerSource::State {
    mutable std::mutex mutex;
    std::shared_ptr<DispatchQueue> queue;
    Block handler;
    long suspensions = 1;
    bool cancelled = false;
    // A firing that came while suspended, delivered on resume.
    bool heldBack = false;
    // A firing handed to the queue and not run yet; further firings fold into it.
    bool deliveryPending = false;
    // Counts schedules, so that firings of a replaced schedule are dropped.
    std::uint64_t generation = 0;
    Clock::Token token = 0;
    double leeway = 0;
};

TimerSource::TimerSource(PrivateTag, std::shared_ptr<DispatchQueue> queue) : state_(std::make_unique<State>()) {
    state_->queue = std::move(queue);
}

std::shared_ptr<TimerSource> TimerSource::create(std::shared_ptr<DispatchQueue> queue) {
    return std::make_shared<TimerSource>(PrivateTag{}, std::move(queue));
}

TimerSource::~TimerSource() {
    // No lock is needed, since the last owner is gone. Token 0 means nothing was scheduled.
    if (state_->token) Clock::shared().cancel(state_->token);
}

void TimerSource::schedule(double deadlineSeconds, std::optional<double> repeating, double leeway) {
    std::lock_guard lock(state_->mutex);
    if (state_->cancelled) return;
    auto& clock = Clock::shared();
    if (state_->token) clock.cancel(state_->token);
    state_->heldBack = false;
    state_->leeway = leeway;
    // If schedule 1 is replaced by schedule 2, a late call still carrying 1 no longer matches and
    // is dropped.
    std::uint64_t generation = ++state_->generation;
    // Negative delays and NaN count as 0, so the deadline is now.
    Date first = clock.now().addingTimeInterval(deadlineSeconds > 0 ? deadlineSeconds : 0);
    // Weak, so the clock's entry does not keep the source alive and releasing it can reach the
    // destructor, which cancels the entry.
    auto fire = [weak = weak_from_this(), generation] {
        if (auto self = weak.lock()) self->fireFromClock(generation);
    };
    state_->token = repeating ? clock.scheduleRepeating(first, *repeating, fire) : clock.schedule(first, fire);
}

void TimerSource::setEventHandler(Block handler) {
    std::unique_lock lock(state_->mutex);
    // The old handler ends up in the parameter and is destroyed after the unlock, so destructors
    // of its captures may call back into this source.
    std::swap(state_->handler, handler);
    lock.unlock();
}

void TimerSource::resume() {
    std::lock_guard lock(state_->mutex);
    if (state_->suspensions == 0) detail::fatal("TimerSource resumed while not suspended");
    // After two suspends on a running source the count is 2; the first resume leaves 1 and
    // delivers nothing, the second reaches 0 and delivers a held firing.
    if (--state_->suspensions == 0 && state_->heldBack) {
        state_->heldBack = false;
        deliverLocked();
    }
}

void TimerSource::suspend() {
    std::lock_guard lock(state_->mutex);
    ++state_->suspensions;
}

void TimerSource::cancel() {
    // Outlives the locked scope, so the handler's captures are destroyed with the mutex free.
    Block released;
    Clock::Token token;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->cancelled) return;
        state_->cancelled = true;
        released = std::move(state_->handler);
        state_->handler = nullptr;
        token = state_->token;
    }
    if (token) Clock::shared().cancel(token);
}

bool TimerSource::isCancelled() const {
    std::lock_guard lock(state_->mutex);
    return state_->cancelled;
}

double TimerSource::leeway() const {
    std::lock_guard lock(state_->mutex);
    return state_->leeway;
}

void TimerSource::fireFromClock(std::uint64_t generation) {
    std::lock_guard lock(state_->mutex);
    if (state_->cancelled || generation != state_->generation) return;
    if (state_->suspensions > 0)
        state_->heldBack = true;
    else
        deliverLocked();
}

// The caller must hold the mutex. The queued block takes it again in runHandler, so it must not
// run inside async. That block owns the source, which therefore lives until the block has run.
void TimerSource::deliverLocked() {
    if (state_->cancelled || state_->deliveryPending) return;
    state_->deliveryPending = true;
    state_->queue->async([self = shared_from_this(), generation = state_->generation] { self->runHandler(generation); });
}

void TimerSource::runHandler(std::uint64_t generation) {
    Block handler;
    {
        std::lock_guard lock(state_->mutex);
        state_->deliveryPending = false;
        if (state_->cancelled || generation != state_->generation) return;
        // Suspended after the firing was queued: it goes back to being held for the next resume.
        if (state_->suspensions > 0) {
            state_->heldBack = true;
            return;
        }
        // Copied, so the handler may replace itself or cancel the source while it runs.
        handler = state_->handler;
    }
    if (handler) handler();
}

}  // namespace platform
