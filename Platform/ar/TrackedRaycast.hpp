#pragma once
// A raycast the session repeats as tracking improves, until it is stopped. Only the handle is
// here: its owner says what stopping does. Main thread.

#include <functional>
#include <string_view>
#include <utility>

namespace platform::ar {

class TrackedRaycast {
public:
    explicit TrackedRaycast(std::function<void()> onStop = {}) : onStop_(std::move(onStop)) {}
    TrackedRaycast(const TrackedRaycast&) = delete;
    TrackedRaycast& operator=(const TrackedRaycast&) = delete;
    std::string_view className() const { return "TrackedRaycast"; }

    // No more updates; the owner hears it once, however often it is called.
    void stop() {
        if (stopped_) return;
        stopped_ = true;
        if (auto onStop = std::exchange(onStop_, {})) onStop();
    }
    bool isStopped() const { return stopped_; }

private:
    std::function<void()> onStop_;
    bool stopped_ = false;
};

}  // namespace platform::ar
