#include "Platform/runtime/Clock.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

#include "Platform/runtime/Fatal.hpp"

namespace platform {

namespace {

// The only place that reads the system clock.
Date systemNow() {
    using namespace std::chrono;
    return Date{duration<double>(system_clock::now().time_since_epoch()).count()};
}

// The first deadline of the rhythm (deadline + k * interval) that lies after `reached`.
Date nextAfter(Date deadline, double interval, Date reached) {
    double steps = std::floor(reached.timeIntervalSince(deadline) / interval) + 1;
    Date next = deadline.addingTimeInterval(std::max(steps, 1.0) * interval);
    while (next <= reached) {
        Date bumped = next.addingTimeInterval(interval);
        // An interval below the resolution of a date at this time adds nothing.
        if (bumped <= next) return Date{std::nextafter(reached.timeIntervalSince1970, HUGE_VAL)};
        next = bumped;
    }
    return next;
}

}  // namespace

struct Clock::State {
    struct Entry {
        Token token;
        double interval;  // 0 for a one-shot entry
        std::shared_ptr<std::function<void()>> fire;
    };
    // Ties in deadline fire in the order they were scheduled.
    using Key = std::pair<Date, std::uint64_t>;

    mutable std::mutex mutex;
    std::condition_variable changed;
    bool manual = false;
    // `manual` for readers of the time that take no lock: with the system's clock they need none.
    std::atomic<bool> manualMirror = false;
    Date manualNow;
    bool advancing = false;
    std::mutex advanceMutex;  // one set/advance at a time
    std::map<Key, Entry> entries;
    std::unordered_map<Token, Key> keys;
    std::uint64_t nextSequence = 0;
    Token nextToken = 1;

    Date nowLocked() const { return manual ? manualNow : systemNow(); }

    void insertLocked(Date deadline, Entry entry) {
        Key key{deadline, nextSequence++};
        keys[entry.token] = key;
        entries.emplace(key, std::move(entry));
    }

    // Takes the earliest entry out (a repeating one goes back at its next deadline after
    // `reached`), calls it with the lock released, and returns with the lock held again.
    void fireFirst(std::unique_lock<std::mutex>& lock, Date reached) {
        auto it = entries.begin();
        Date deadline = it->first.first;
        Entry entry = std::move(it->second);
        entries.erase(it);
        auto fire = entry.fire;
        if (entry.interval > 0)
            insertLocked(nextAfter(deadline, entry.interval, reached), std::move(entry));
        else
            keys.erase(entry.token);
        lock.unlock();
        (*fire)();
        // The entry's captures are released here, outside the lock.
        fire.reset();
        entry = {};
        lock.lock();
    }

    void run() {
        std::unique_lock lock(mutex);
        for (;;) {
            if (!entries.empty() && !advancing) {
                Date now = nowLocked();
                Date first = entries.begin()->first.first;
                if (first <= now) {
                    fireFirst(lock, now);
                    continue;
                }
                if (!manual) {
                    // Capped so that a change of the system time is noticed soon enough.
                    double wait = std::min(first.timeIntervalSince(now), 1.0);
                    changed.wait_for(lock, std::chrono::duration<double>(wait));
                    continue;
                }
            }
            changed.wait(lock);
        }
    }
};

Clock& Clock::shared() {
    // Never destroyed: its thread runs until the process ends.
    static Clock* clock = new Clock();
    return *clock;
}

Clock::Clock() : state_(std::make_unique<State>()) {
    std::thread([state = state_.get()] { state->run(); }).detach();
}

Clock::~Clock() = default;

Date Clock::now() const {
    if (!state_->manualMirror.load(std::memory_order_acquire)) return systemNow();
    std::lock_guard lock(state_->mutex);
    return state_->nowLocked();
}

void Clock::useManualTime(Date start) {
    std::lock_guard lock(state_->mutex);
    state_->manual = true;
    state_->manualMirror.store(true, std::memory_order_release);
    state_->manualNow = start;
    state_->changed.notify_all();
}

void Clock::useSystemTime() {
    std::lock_guard lock(state_->mutex);
    state_->manual = false;
    state_->manualMirror.store(false, std::memory_order_release);
    state_->changed.notify_all();
}

bool Clock::isManual() const {
    std::lock_guard lock(state_->mutex);
    return state_->manual;
}

void Clock::set(Date date) {
    std::lock_guard advancing(state_->advanceMutex);
    std::unique_lock lock(state_->mutex);
    if (!state_->manual) detail::fatal("Clock::set and Clock::advance need the manual clock");
    state_->advancing = true;
    state_->manualNow = std::min(state_->manualNow, date);
    while (!state_->entries.empty() && state_->entries.begin()->first.first <= date) {
        state_->manualNow = std::max(state_->manualNow, state_->entries.begin()->first.first);
        state_->fireFirst(lock, date);
    }
    state_->manualNow = date;
    state_->advancing = false;
    state_->changed.notify_all();
}

void Clock::advance(double seconds) {
    set(now().addingTimeInterval(seconds));
}

Clock::Token Clock::schedule(Date deadline, std::function<void()> fire) {
    std::lock_guard lock(state_->mutex);
    Token token = state_->nextToken++;
    state_->insertLocked(deadline, {token, 0, std::make_shared<std::function<void()>>(std::move(fire))});
    state_->changed.notify_all();
    return token;
}

Clock::Token Clock::scheduleRepeating(Date first, double interval, std::function<void()> fire) {
    if (!(interval > 0)) detail::fatal("Clock::scheduleRepeating needs an interval above zero");
    std::lock_guard lock(state_->mutex);
    Token token = state_->nextToken++;
    state_->insertLocked(first, {token, interval, std::make_shared<std::function<void()>>(std::move(fire))});
    state_->changed.notify_all();
    return token;
}

void Clock::cancel(Token token) {
    State::Entry removed;
    {
        std::lock_guard lock(state_->mutex);
        auto key = state_->keys.find(token);
        if (key == state_->keys.end()) return;
        auto it = state_->entries.find(key->second);
        removed = std::move(it->second);
        state_->entries.erase(it);
        state_->keys.erase(key);
    }
    // `removed` releases its captures here, outside the lock.
}

std::optional<Date> Clock::deadline(Token token) const {
    std::lock_guard lock(state_->mutex);
    auto key = state_->keys.find(token);
    if (key == state_->keys.end()) return std::nullopt;
    return key->second.first;
}

}  // namespace platform
