#pragma once
// The screen a learner whose account is still being prepared sees after signing on. Its least
// form: a plain screen with the launch title; it never completes, so a staged learner stays on it
// until the app is closed.

#include <functional>
#include <memory>

namespace platform {
class ViewController;
}

namespace zova {

class LearnerPollingViewPresenter {
public:
    static constexpr const char* TitleKey = "VST.LAUNCH.TITLE";

    LearnerPollingViewPresenter() = delete;

    // The completion is for the repeated sign-in that ends the screen; this form never calls it.
    static std::shared_ptr<platform::ViewController> learnerPollingViewController(std::function<void()> completion);
};

}  // namespace zova
