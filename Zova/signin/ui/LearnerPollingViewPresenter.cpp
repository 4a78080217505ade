/*
 * Builds the polling screen: a 60-second countdown model with the caller's completion, and a
 * hosting controller around the view that observes it. No timer runs yet; that takes a call of
 * startCountDown.
 */
#include "Zova/signin/ui/LearnerPollingViewPresenter.hpp"

#include "Platform/ui/declarative/HostingController.hpp"
#include "Zova/signin/ui/LearnerDetailsPollingView.hpp"
#include "Zova/signin/ui/LearnerPollingViewModel.hpp"

namespace zova {

std::shared_ptr<platform::ViewController> LearnerPollingViewPresenter::learnerPollingViewController(
    std::function<void()> completion) {
    auto model = std::make_shared<LearnerPollingViewModel>(CountDownInterval, std::move(completion));
    return std::make_shared<platform::declarative::HostingController>(LearnerDetailsPollingView{model});
}

}  // namespace zova
