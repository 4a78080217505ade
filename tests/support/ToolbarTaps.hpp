#pragma once
// A touch on a navigation stack's bottom toolbar, at the middle of the item titled so, through
// the test driver as a user taps it (the toolbar draws its items itself, so there is no view to
// find). False when the toolbar is hidden or has no such item. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/Toolbar.hpp"
#include "Platform/ui/testing/TestDriver.hpp"

namespace zovatest {

inline bool tapToolbarItem(platform::TestDriver& driver, platform::NavigationController& stack, const std::string& title) {
    if (stack.isToolbarHidden()) return false;
    auto toolbar = stack.toolbar();
    if (!toolbar->window()) return false;
    for (const auto& slot : toolbar->slots()) {
        if (slot.item->title() != title) continue;
        driver.tapAt(toolbar->convertPointToWindow(slot.frame.center()));
        return true;
    }
    return false;
}

// The titles of the toolbar's items in order, a space as "".
inline std::vector<std::string> toolbarTitles(platform::NavigationController& stack) {
    std::vector<std::string> titles;
    for (const auto& item : stack.toolbar()->items()) titles.push_back(item->title());
    return titles;
}

}  // namespace zovatest
