/*
 * Gives a screen a localized Done button that dismisses it, and tells callers whether the screen
 * is the root of a presented stack. The two functions are independent: install does not make that
 * check itself.
 */
#include "Zova/kit/DismissingDoneItem.hpp"

#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

std::shared_ptr<platform::BarButtonItem> DismissingDoneItem::install(platform::ViewController& screen) {
    // The handler lives in the screen, so the screen is there whenever it runs.
    screen.declareAction(ActionName, [&screen](platform::Object*, const platform::Event*) { screen.dismiss(true); });
    // The item targets the screen by action name, so the name here must be the one declared above.
    auto item = std::make_shared<platform::BarButtonItem>(
        NUVLocalization::sharedLocalizer().localizedValueForKey(TitleKey), platform::BarButtonItem::Style::Done,
        screen.shared_from_this(), platform::Action(ActionName));
    screen.navigationItem()->setRightBarButtonItem(item);
    return item;
}

bool DismissingDoneItem::isFirstOfPresentedStack(const platform::ViewController& screen) {
    auto stack = screen.navigationController();
    // The empty check has to come before front(), which is undefined on an empty list. Screens are
    // compared by address, so the second screen of a presented stack gives false.
    return stack && stack->presentingViewController() && !stack->viewControllers().empty() &&
           stack->viewControllers().front().get() == &screen;
}

}  // namespace zova
