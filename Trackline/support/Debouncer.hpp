#pragma once
// Runs a callback once a delay has passed without a new call: every call() moves the callback to
// one full delay after that call. The callback runs on the timer's own serial queue.

#include <functional>
#include <memory>
#include <mutex>

#include "Trackline/support/Repeater.hpp"

namespace trackline {

class Debouncer : public std::enable_shared_from_this<Debouncer> {
public:
    using Callback = std::function<void()>;

    [[nodiscard]] static std::shared_ptr<Debouncer> init(Repeater::Interval delay, Callback callback = {});

    Debouncer(const Debouncer&) = delete;
    Debouncer& operator=(const Debouncer&) = delete;

    Repeater::Interval delay() const { return delay_; }
    // The callback present when the delay runs out is the one that runs.
    Callback callback() const;
    void setCallback(Callback callback);

    // Arms or re-arms the timer.
    void call();

private:
    explicit Debouncer(Repeater::Interval delay, Callback callback) : delay_(delay), callback_(std::move(callback)) {}
    void deliver();

    const Repeater::Interval delay_;
    mutable std::mutex mutex_;
    Callback callback_;
    std::shared_ptr<Repeater> timer_;
};

}  // namespace trackline
