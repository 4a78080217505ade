#pragma once
// Frames on the clock at a fixed rate, each handed to the main queue with the clock's time when
// it fired. Main thread. A frame already on the main queue is dropped once the timer stopped
// (or started again) or is gone.

#include <functional>
#include <memory>
#include <string_view>

#include "Platform/foundation/Value.hpp"

namespace platform::ar {

class FrameTimer {
public:
    using FrameHandler = std::function<void(Date at)>;

    explicit FrameTimer(double framesPerSecond) : interval_(1.0 / framesPerSecond) {}
    ~FrameTimer();
    FrameTimer(const FrameTimer&) = delete;
    FrameTimer& operator=(const FrameTimer&) = delete;
    std::string_view className() const { return "FrameTimer"; }

    // The first frame comes an interval after now; starting a running timer starts it afresh.
    void start(FrameHandler handler);
    void stop();
    bool isRunning() const { return run_ != nullptr; }

private:
    struct Run;
    double interval_;
    std::shared_ptr<Run> run_;
};

}  // namespace platform::ar
