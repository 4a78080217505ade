#pragma once
// Small fixtures shared by the framework's tests.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Trackline/support/Console.hpp"

namespace trackline::test {

// Catches the framework's console lines for the life of the object.
class ConsoleCapture {
public:
    ConsoleCapture() {
        trackline::Console::setSink([this](std::string_view line) {
            std::lock_guard lock(mutex_);
            lines_.emplace_back(line);
        });
    }
    ~ConsoleCapture() { trackline::Console::setSink({}); }

    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

// The process on a manual clock, started at 2024-05-06 14:37:59 UTC; back to system time after.
class ManualClock {
public:
    static constexpr double Start = 1715006279.0;
    ManualClock() { platform::Clock::shared().useManualTime(platform::Date{Start}); }
    ~ManualClock() { platform::Clock::shared().useSystemTime(); }
    void advance(double seconds) { platform::Clock::shared().advance(seconds); }
    double now() const { return platform::Clock::shared().now().timeIntervalSince1970; }
};

// Waits until everything queued on a serial queue so far has run.
inline void drain(const std::shared_ptr<platform::DispatchQueue>& queue) { queue->sync([] {}); }

// Counts signals from other threads and waits for them with a timeout.
class Signal {
public:
    void notify() {
        std::lock_guard lock(mutex_);
        ++count_;
        changed_.notify_all();
    }
    // True when the count reached n within the timeout.
    bool waitFor(int n, std::chrono::milliseconds timeout = std::chrono::milliseconds(2000)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return count_ >= n; });
    }
    int count() const {
        std::lock_guard lock(mutex_);
        return count_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
};

}  // namespace trackline::test
