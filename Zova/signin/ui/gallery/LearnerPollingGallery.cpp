/*
 * Registers two catalogue screens that show the sign-in polling view frozen at a chosen moment.
 * Both go through one helper, which hosts the view on a real view model, lets queued main-loop
 * work finish, stops the countdown and then writes the moment's values into the model that the
 * view shares.
 */
#include "Zova/signin/ui/gallery/LearnerPollingGallery.hpp"

#include <memory>

#include "Platform/runtime/RunLoop.hpp"
#include "Platform/runtime/Timer.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/declarative/HostingController.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/signin/ui/LearnerDetailsPollingView.hpp"
#include "Zova/signin/ui/LearnerPollingViewModel.hpp"
#include "Zova/signin/ui/LearnerPollingViewPresenter.hpp"

namespace zova {

namespace {

// The screen shown with its countdown held at a moment: no timer runs, so no sign-in is repeated.
void showPollingAt(platform::Window& window, std::int64_t secondsLeft, bool counting) {
    auto model = std::make_shared<LearnerPollingViewModel>(LearnerPollingViewPresenter::CountDownInterval, [] {});
    window.setRootViewController(std::make_shared<platform::declarative::HostingController>(LearnerDetailsPollingView{model}));
    window.layoutIfNeeded();
    while (platform::RunLoop::main().drainOnce() > 0) {
    }
    // Stopped before the values below are written, because a later tick could overwrite them.
    if (model->countDownTimer) model->countDownTimer->invalidate();
    double interval = double(model->countDownInterval);
    // The share of the interval already spent: of 60 seconds with 40 left, (60 - 40) / 60 fills a
    // third; with 0 left it is 1.
    model->progress.set((interval - double(secondsLeft)) / interval);
    model->timeRemaining.set(LearnerPollingViewModel::formattedTime(secondsLeft));
    model->pollingInProgress.set(counting);
    // The window keeps the controller, the controller's view the model.
}

}  // namespace

void registerLearnerPollingGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("signin.polling", [](platform::Window& window) { showPollingAt(window, 40, true); });
    catalogue.registerScreen("signin.polling.error", [](platform::Window& window) { showPollingAt(window, 0, false); });
}

}  // namespace zova
