#include "Platform/ar/internal/FrameTimer.hpp"

#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/DispatchQueue.hpp"

namespace platform::ar {

struct FrameTimer::Run {
    FrameHandler handler;
    Clock::Token tick = 0;
};

FrameTimer::~FrameTimer() { stop(); }

void FrameTimer::start(FrameHandler handler) {
    stop();
    auto run = std::make_shared<Run>();
    run->handler = std::move(handler);
    std::weak_ptr<Run> weak = run;
    Clock& clock = Clock::shared();
    run->tick = clock.scheduleRepeating(clock.now().addingTimeInterval(interval_), interval_, [weak] {
        // On the clock's thread or inside an advance: read the frame's time now, run it on main.
        Date at = Clock::shared().now();
        DispatchQueue::main()->async([weak, at] {
            // Held for the call: the handler may stop the timer.
            if (auto current = weak.lock()) current->handler(at);
        });
    });
    run_ = std::move(run);
}

void FrameTimer::stop() {
    if (!run_) return;
    Clock::shared().cancel(run_->tick);
    run_.reset();
}

}  // namespace platform::ar
