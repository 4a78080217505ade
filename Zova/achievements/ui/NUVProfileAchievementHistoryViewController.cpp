#include "Zova/achievements/ui/NUVProfileAchievementHistoryViewController.hpp"

#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

void NUVProfileAchievementHistoryViewController::close() { dismiss(true); }

void NUVProfileAchievementHistoryViewController::viewDidLoad() {
    ListViewController::viewDidLoad();
    setTitle(NUVLocalization::sharedLocalizer().localizedValueForKey(TitleKey));
    declareAction(CloseActionName, [this](platform::Object*, const platform::Event*) { close(); });
}

void NUVProfileAchievementHistoryViewController::viewWillAppear(bool animated) {
    ListViewController::viewWillAppear(animated);
    // Pushed, the back button leads away; as the first screen of a presented stack only Close does.
    auto stack = navigationController();
    bool modalRoot = stack && stack->presentingViewController() && !stack->viewControllers().empty() &&
                     stack->viewControllers().front().get() == this;
    if (!modalRoot || closeItem_) return;
    closeItem_ = std::make_shared<platform::BarButtonItem>(
        NUVLocalization::sharedLocalizer().localizedValueForKey(CloseTitleKey), platform::BarButtonItem::Style::Done,
        shared_from_this(), platform::Action(CloseActionName));
    navigationItem()->setLeftBarButtonItem(closeItem_);
}

}  // namespace zova
