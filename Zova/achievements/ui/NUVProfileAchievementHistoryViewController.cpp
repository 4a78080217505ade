/*
 * Titles the screen and declares its close action on loading, then adds a Done-style item that
 * fires the action when the screen heads a presented stack. Item and action meet only through
 * CloseActionName, so both must use it.
 */
#include "Zova/achievements/ui/NUVProfileAchievementHistoryViewController.hpp"

#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Zova/kit/DismissingDoneItem.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

void NUVProfileAchievementHistoryViewController::close() { dismiss(true); }

void NUVProfileAchievementHistoryViewController::viewDidLoad() {
    ListViewController::viewDidLoad();
    setTitle(NUVLocalization::sharedLocalizer().localizedValueForKey(TitleKey));
    declareAction(CloseActionName, [this](platform::Object*, const platform::Event*) { close(); });
}

void NUVProfileAchievementHistoryViewController::viewWillAppear(bool animated) {
    // This is asked on appearing, when the screen's place in a stack is known. The closeItem_ test
    // keeps a later appearance, such as coming back from a pushed screen, from making a second
    // item.
    ListViewController::viewWillAppear(animated);
    // Pushed, the back button leads away; as the first screen of a presented stack only Close does.
    if (!DismissingDoneItem::isFirstOfPresentedStack(*this) || closeItem_) return;
    closeItem_ = std::make_shared<platform::BarButtonItem>(
        NUVLocalization::sharedLocalizer().localizedValueForKey(CloseTitleKey), platform::BarButtonItem::Style::Done,
        shared_from_this(), platform::Action(CloseActionName));
    navigationItem()->setLeftBarButtonItem(closeItem_);
}

}  // namespace zova
