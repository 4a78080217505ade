/*
 * Drives observers from a platform timer source through a four-state machine. A timer firing
 * enters at sourceFired, which drops stale ones, and goes on to tick, which sets the state to
 * executing, calls the observers and finishes the Repeater when its mode is used up. Pausing and
 * finishing both go through suspend, so that state and source change together. A reset never
 * reschedules a source: it tears the old one down, builds another and raises the generation by
 * which late firings are recognised.
 */
#include "Trackline/support/Repeater.hpp"

#include <cmath>
#include <limits>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/TimerSource.hpp"

namespace trackline {

namespace {
constexpr auto int64Max = std::numeric_limits<std::int64_t>::max();
constexpr auto int64Min = std::numeric_limits<std::int64_t>::min();

DispatchTimeInterval secondsTimes(std::int64_t n, std::int64_t factor) {
    std::int64_t product = 0;
    // Callers pass positive factors only, so the sign of n tells at which end the product
    // overflowed: a huge negative count of days becomes int64Min.
    if (__builtin_mul_overflow(n, factor, &product)) product = n < 0 ? int64Min : int64Max;
    return DispatchTimeInterval::seconds(product);
}

// The shortest period a repeating source is given (a zero or negative interval would repeat at
// once): one microsecond, well above the clock's resolution at present-day dates.
constexpr double shortestRepeat = 0.000001;
}  // namespace

std::string_view Repeater::State::description() const {
    switch (value) {
        case paused: return "idle/paused";
        case running: return "running";
        case executing: return "executing";
        case finished: return "finished";
    }
    return {};
}

DispatchTimeInterval Repeater::Interval::dispatchDuration() const {
    switch (unit_) {
        case Unit::nanoseconds: return DispatchTimeInterval::nanoseconds(count_);
        case Unit::microseconds: return DispatchTimeInterval::microseconds(count_);
        case Unit::milliseconds: return DispatchTimeInterval::milliseconds(count_);
        case Unit::minutes: return secondsTimes(count_, 60);
        case Unit::hours: return secondsTimes(count_, 3600);
        case Unit::days: return secondsTimes(count_, 86400);
        case Unit::seconds: break;
    }
    // Fractions of a millisecond are cut towards zero: 1.2345 s gives 1234 ms and 0.0004 s gives
    // 0, a period that buildTimerSource raises for repeating modes.
    const double ms = std::trunc(seconds_ * 1000.0);
    // NaN fails both range tests below and would reach the cast, where converting it is undefined.
    if (std::isnan(ms)) return DispatchTimeInterval::milliseconds(0);
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (ms >= 9223372036854775808.0) return DispatchTimeInterval::milliseconds(int64Max);
    // Strictly less, unlike the upper test, because -2^63 itself still fits.
    if (ms < -9223372036854775808.0) return DispatchTimeInterval::milliseconds(int64Min);
    return DispatchTimeInterval::milliseconds(static_cast<std::int64_t>(ms));
}

Repeater::Repeater(Interval interval, Mode mode, DispatchTimeInterval tolerance,
                   std::shared_ptr<platform::DispatchQueue> queue)
    : mode_(mode),
      remainingIterations_(mode.countIterations()),
      interval_(interval),
      tolerance_(tolerance),
      queue_(queue ? std::move(queue) : platform::DispatchQueue::serial("com.repeat.queue")) {}

std::shared_ptr<Repeater> Repeater::init(Interval interval, Mode mode, DispatchTimeInterval tolerance,
                                         std::shared_ptr<platform::DispatchQueue> queue, Observer observer) {
    // The source is built after construction because buildTimerSource calls weak_from_this, which
    // yields an empty pointer until a shared_ptr owns the object.
    std::shared_ptr<Repeater> repeater(new Repeater(interval, mode, tolerance, std::move(queue)));
    std::lock_guard lock(repeater->mutex_);
    repeater->buildTimerSource();
    repeater->observe(std::move(observer));
    return repeater;
}

std::shared_ptr<Repeater> Repeater::once(Interval after, std::shared_ptr<platform::DispatchQueue> queue,
                                         Observer observer) {
    auto repeater = init(after, Mode::once(), DispatchTimeInterval::nanoseconds(0), std::move(queue), std::move(observer));
    repeater->start();
    return repeater;
}

std::shared_ptr<Repeater> Repeater::every(Interval interval, std::optional<std::int64_t> count,
                                          std::shared_ptr<platform::DispatchQueue> queue, Observer observer) {
    // An absent count means repeating without end.
    auto mode = count ? Mode::finite(*count) : Mode::infinite();
    auto repeater = init(interval, mode, DispatchTimeInterval::nanoseconds(0), std::move(queue), std::move(observer));
    repeater->start();
    return repeater;
}

Repeater::~Repeater() {
    std::lock_guard lock(mutex_);
    observers_.clear();
    tearDownTimerSource();
}

Repeater::State Repeater::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

std::optional<std::int64_t> Repeater::remainingIterations() const {
    std::lock_guard lock(mutex_);
    return remainingIterations_;
}

Repeater::Interval Repeater::interval() const {
    std::lock_guard lock(mutex_);
    return interval_;
}

void Repeater::setOnStateChanged(StateObserver callback) {
    std::lock_guard lock(mutex_);
    onStateChanged_ = std::move(callback);
}

void Repeater::setState(State state) {
    // Assigned before the callback runs, so a callback that asks for state() already sees the new
    // value. Callers hold the lock.
    state_ = state;
    // A copy: the callback may replace itself.
    if (auto callback = onStateChanged_) callback(*this, state);
}

Repeater::ObserverToken Repeater::observe(Observer observer) {
    std::lock_guard lock(mutex_);
    // The counter starts at 0, so the observer handed to init gets 1, and removing an observer
    // does not free its id for the next one.
    const ObserverToken id = nextObserverID_ + 1;  // wraps to 0 after the largest id
    nextObserverID_ = id;
    observers_[id] = std::move(observer);
    return id;
}

void Repeater::remove(ObserverToken observer) {
    std::lock_guard lock(mutex_);
    observers_.erase(observer);
}

void Repeater::removeAllObservers(bool thenStop) {
    std::lock_guard lock(mutex_);
    observers_.clear();
    if (thenStop && state_.isRunning()) suspend(state_, State::paused);
}

// Acts only when the state is still `from`. That keeps a source from being suspended twice, for
// example when an observer has already paused the Repeater during the tick that would now finish
// it.
bool Repeater::suspend(State from, State to) {
    if (state_ != from) return false;
    if (timer_) timer_->suspend();
    setState(to);
    return true;
}

bool Repeater::start() {
    std::lock_guard lock(mutex_);
    if (state_.isRunning()) return false;
    if (state_.isFinished()) {
        // A finished Repeater starts over with its full count and a new source. The lock is taken
        // a second time in there, which the recursive mutex permits.
        reset(std::nullopt, true);
        return true;
    }
    setState(State::running);
    timer_->resume();
    return true;
}

bool Repeater::pause() {
    std::lock_guard lock(mutex_);
    if (!state_.isRunning()) return false;
    return suspend(state_, State::paused);
}

void Repeater::reset(std::optional<Interval> interval, bool restart) {
    std::lock_guard lock(mutex_);
    // Must come before the teardown, which relies on the state to know whether the source is
    // suspended.
    if (state_.isRunning()) suspend(state_, State::paused);
    // Only the finite mode has a count to restore; in the others remainingIterations_ stays empty.
    if (auto count = mode_.countIterations()) remainingIterations_ = *count;
    if (interval) interval_ = *interval;
    tearDownTimerSource();
    buildTimerSource();
    setState(State::paused);
    if (restart) {
        timer_->resume();
        setState(State::running);
    }
}

void Repeater::fire(bool andPause) {
    std::lock_guard lock(mutex_);
    if (!state_.isRunning()) {
        callObservers();
        return;
    }
    tick();
    // Tested again because the tick may have finished the Repeater or an observer may have paused
    // it. With one iteration left, fire(true) ends in finished, not paused.
    if (andPause && state_.isRunning()) suspend(state_, State::paused);
}

void Repeater::callObservers() {
    // Those present when the firing began, even if one of them removes another.
    const auto present = observers_;
    for (const auto& [id, observer] : present)
        if (observer) observer(*this);
}

void Repeater::tick() {
    // Nothing sets the state back to running after an ordinary firing: it stays executing until a
    // pause, finish or reset, and isRunning() counts both.
    setState(State::executing);
    callObservers();
    switch (mode_.kind) {
        case Mode::Kind::once: suspend(State::executing, State::finished); break;
        case Mode::Kind::infinite: break;
        case Mode::Kind::finite:
            // With a count of 3 the remainder goes 2, 1, 0 and the third firing finishes. Firings
            // by hand through a running Repeater use up the count as well.
            if (remainingIterations_ && --*remainingIterations_ == 0) suspend(State::executing, State::finished);
            break;
    }
}

void Repeater::sourceFired(std::uint64_t generation) {
    std::lock_guard lock(mutex_);
    // A firing that was already queued when the source was suspended or replaced.
    if (generation != generation_ || !state_.isRunning()) return;
    tick();
}

void Repeater::buildTimerSource() {
    timer_ = platform::TimerSource::create(queue_);
    const double period = timeInterval(interval_.dispatchDuration());
    const double leeway = timeInterval(tolerance_);
    if (mode_.kind == Mode::Kind::once)
        timer_->schedule(period, std::nullopt, leeway);
    else
        timer_->schedule(period, std::max(period, shortestRepeat), leeway);
    const auto generation = ++generation_;
    // Held weakly, since the Repeater owns the source and a strong pointer in its handler would
    // keep both alive for ever. The generation is copied, so the handler keeps the number of the
    // source it belongs to.
    timer_->setEventHandler([weak = weak_from_this(), generation] {
        if (auto self = weak.lock()) self->sourceFired(generation);
    });
}

void Repeater::tearDownTimerSource() {
    if (!timer_) return;
    // The handler is emptied and the source cancelled before the resume below, so that resuming
    // does not bring one more firing.
    timer_->setEventHandler({});
    timer_->cancel();
    // In these two states the source is suspended; this resume balances that before the pointer is
    // dropped.
    if (state_ == State::paused || state_ == State::finished) timer_->resume();
    timer_.reset();
}

}  // namespace trackline
