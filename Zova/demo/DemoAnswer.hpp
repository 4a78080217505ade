#pragma once
// One asynchronous answer the demo waits for on the main run loop, and the waits built on it. The
// callback shares the answer, so one that comes after the demo gave up lands in a live object.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "Platform/runtime/RunLoop.hpp"

namespace zova {

template <typename Result>
class DemoAnswer {
public:
    void set(Result value) {
        std::lock_guard lock(mutex_);
        if (!result_) result_.emplace(std::move(value));
    }
    std::optional<Result> result() const {
        std::lock_guard lock(mutex_);
        return result_;
    }
    bool arrived() const { return result().has_value(); }

    // Starts the operation with a callback for its answer and runs the main loop until it
    // arrives; nothing when it did not within the time.
    template <typename Start>
    static std::optional<Result> await(double seconds, Start start) {
        auto answer = std::make_shared<DemoAnswer>();
        start(std::function<void(Result)>([answer](Result value) { answer->set(std::move(value)); }));
        (void)platform::RunLoop::main().runUntil([&answer] { return answer->arrived(); }, seconds);
        return answer->result();
    }

private:
    mutable std::mutex mutex_;
    std::optional<Result> result_;
};

// Nothing: the step succeeded; otherwise why it failed. Silence within the time is an error too.
using DemoStepError = std::optional<std::string>;

template <typename Start>
DemoStepError awaitDemoStep(double seconds, Start start) {
    auto result = DemoAnswer<DemoStepError>::await(seconds, std::move(start));
    if (!result) return "no answer within " + std::to_string(static_cast<int>(seconds)) + " seconds";
    return *result;
}

}  // namespace zova
