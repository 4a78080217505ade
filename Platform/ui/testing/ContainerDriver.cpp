/*
 * Drives tab bars and page controllers through the TestDriver's touches. Both selectTab()
 * overloads find the bar, settle on an index and hand it to tapItem(), which taps that item's
 * button. A call that fails returns false and leaves the reason in lastFailure_; a later success
 * does not clear it, so read it only after a false.
 */
#include "Platform/ui/testing/ContainerDriver.hpp"

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controllers/TabBar.hpp"
#include "Platform/ui/controllers/TabBarItem.hpp"
#include "Platform/ui/testing/TestDriver.hpp"

namespace platform {

std::shared_ptr<TabBar> ContainerDriver::tabBar() {
    auto bar = std::dynamic_pointer_cast<TabBar>(driver_.findByClass("TabStrip"));
    if (!bar) lastFailure_ = "no tab bar on screen: " + driver_.lastFailure();
    return bar;
}

// The index must be in range; both callers check it first.
bool ContainerDriver::tapItem(const std::shared_ptr<TabBar>& bar, std::size_t index) {
    auto button = bar->buttonFor(*bar->items()[index]);
    if (!driver_.tap(button)) {
        lastFailure_ = driver_.lastFailure();
        return false;
    }
    return true;
}

bool ContainerDriver::selectTab(const std::string& title) {
    auto bar = tabBar();
    if (!bar) return false;
    // With equal titles the first tab wins.
    for (std::size_t i = 0; i < bar->items().size(); ++i)
        if (bar->items()[i]->title() == title) return tapItem(bar, i);
    lastFailure_ = "no tab titled \"" + title + "\"";
    return false;
}

bool ContainerDriver::selectTab(std::size_t index) {
    auto bar = tabBar();
    if (!bar) return false;
    if (index >= bar->items().size()) {
        lastFailure_ = "no tab " + std::to_string(index) + " of " + std::to_string(bar->items().size());
        return false;
    }
    return tapItem(bar, index);
}

bool ContainerDriver::swipePage(const std::shared_ptr<PageViewController>& pages, PageViewController::Direction direction) {
    auto before = pages->viewControllers();
    bool forward = direction == PageViewController::Direction::Forward;
    if (!driver_.swipe(pages->view(), forward ? TestDriver::SwipeDirection::Left : TestDriver::SwipeDirection::Right)) {
        lastFailure_ = driver_.lastFailure();
        return false;
    }
    // A turn counts once the shown controllers differ or a transition is still running; with
    // neither, the swipe was taken but changed nothing, as it may at the last page.
    if (pages->viewControllers() == before && !pages->isTransitioning()) {
        lastFailure_ = "the swipe turned no page";
        return false;
    }
    driver_.advance(PageViewController::TurnDuration);
    return true;
}

}  // namespace platform
