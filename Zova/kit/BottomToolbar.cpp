/*
 * Makes a pair of toolbar buttons for a screen and shows or hides the toolbar that carries them.
 * The items are stored on the screen, while visibility belongs to its navigation controller, so
 * without one show still stores the items and hide does nothing.
 */
#include "Zova/kit/BottomToolbar.hpp"

#include <string>

#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

using platform::BarButtonItem;

BottomToolbar::Items BottomToolbar::answersAtTheEnds(platform::ViewController& screen, Answer leading, Answer trailing) {
    auto& texts = NUVLocalization::sharedLocalizer();
    // The screen must already be owned by a shared_ptr, so this cannot run from its constructor.
    auto target = screen.shared_from_this();
    auto answer = [&](const Answer& which) {
        return std::make_shared<BarButtonItem>(texts.localizedValueForKey(which.titleKey), BarButtonItem::Style::Plain,
                                               target, platform::Action(which.actionName));
    };
    return {answer(leading), BarButtonItem::flexibleSpace(), answer(trailing)};
}

void BottomToolbar::show(platform::ViewController& screen, const Items& items, bool animated) {
    screen.setToolbarItems(items, false);
    if (auto stack = screen.navigationController()) stack->setToolbarHidden(false, animated);
}

// The screen keeps its items; just the bar is hidden.
void BottomToolbar::hide(platform::ViewController& screen, bool animated) {
    if (auto stack = screen.navigationController()) stack->setToolbarHidden(true, animated);
}

}  // namespace zova
