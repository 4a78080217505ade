#include "Zova/signin/ui/LearnerPollingViewPresenter.hpp"

#include "Platform/ui/controllers/ViewController.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/signin/ui/SignInPlainScreen.hpp"

namespace zova {

std::shared_ptr<platform::ViewController> LearnerPollingViewPresenter::learnerPollingViewController(
    std::function<void()> /*completion*/) {
    return std::make_shared<SignInPlainScreen>(NUVLocalization::sharedLocalizer().localizedValueForKey(TitleKey));
}

}  // namespace zova
