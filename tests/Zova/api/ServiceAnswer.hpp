#pragma once
// The answer of one service call that reports success or failure: counts both, keeps the error,
// and waits for the first answer, then a little longer, so that a second one would be seen.

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

#include "ApiTestSupport.hpp"
#include "Platform/foundation/Error.hpp"

namespace apitest {

struct ServiceAnswer {
    std::atomic<int> successes{0};
    std::atomic<int> failures{0};
    std::mutex mutex;
    std::optional<platform::Error> error;

    std::function<void()> success() {
        return [this] { ++successes; };
    }
    std::function<void(const platform::Error&)> failure() {
        return [this](const platform::Error& value) {
            {
                std::lock_guard lock(mutex);
                error = value;
            }
            ++failures;
        };
    }
    // Records a completion's optional error as success (none) or failure.
    void answer(const std::optional<platform::Error>& value) {
        if (value) return failure()(*value);
        ++successes;
    }
    // True when exactly one answer came.
    bool waitForOne(double seconds = 10) {
        if (!waitFor([this] { return successes + failures > 0; }, seconds)) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        platform::RunLoop::main().drainOnce();
        return successes + failures == 1;
    }
    std::optional<platform::Error> takeError() {
        std::lock_guard lock(mutex);
        return error;
    }
    std::string message() {
        auto e = takeError();
        return e ? e->localizedDescription() : std::string();
    }
};

}  // namespace apitest
