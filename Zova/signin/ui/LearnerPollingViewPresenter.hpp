#pragma once
// The screen a learner whose account is still being prepared sees after signing on: a hosting
// controller showing the polling view over a one-minute countdown model.

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {
class ViewController;
}

namespace zova {

class LearnerPollingViewPresenter {
public:
    static constexpr std::int64_t CountDownInterval = 60;

    LearnerPollingViewPresenter() = delete;

    // The completion runs on the main thread once a repeated sign-in succeeded.
    static std::shared_ptr<platform::ViewController> learnerPollingViewController(std::function<void()> completion);
};

}  // namespace zova
