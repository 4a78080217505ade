// The award history's least form: a plain list, titled; Close only where it is the first screen
// of a presented stack, and Close dismisses that stack.
#include <gtest/gtest.h>

#include <memory>

#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Zova/achievements/ui/NUVProfileAchievementHistoryViewController.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace achievementhistorytest {
namespace {

using platform::NavigationController;
using platform::ViewController;
using History = zova::NUVProfileAchievementHistoryViewController;

// Expected texts come from the same localizer as the app's, so the tests do not depend on the
// wording of one language.
std::string text(const char* key) { return zova::NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

class NUVProfileAchievementHistoryViewControllerTest : public UITest {};

TEST_F(NUVProfileAchievementHistoryViewControllerTest, PresentedInItsOwnStackItClosesByItsCloseItem) {
    auto host = std::make_shared<ViewController>();
    window->setRootViewController(host);
    auto history = std::make_shared<History>();
    // Presented with animation, so the driver has to settle before the screen and its bar can be
    // examined or tapped.
    host->present(NavigationController::withRoot(history), true);
    driver->settle();

    EXPECT_EQ(history->listView()->style(), platform::ListView::Style::Plain);
    EXPECT_EQ(history->title(), text(History::TitleKey));
    // Asserted because front() on an empty list is undefined.
    ASSERT_EQ(history->navigationItem()->leftBarButtonItems().size(), 1u);
    EXPECT_EQ(history->navigationItem()->leftBarButtonItems().front()->style(), platform::BarButtonItem::Style::Done);
    // The item is found by its localized title, so a wrong title fails here just as a missing item
    // would.
    ASSERT_TRUE(driver->tapBarItem(text(History::CloseTitleKey))) << driver->lastFailure();
    driver->settle();
    // The host is asked, because the whole presented stack must go and not just the history inside
    // it.
    EXPECT_EQ(host->presentedViewController(), nullptr);
}

TEST_F(NUVProfileAchievementHistoryViewControllerTest, PushedOrAtTheWindowsRootItHasNoCloseItem) {
    // The history is the second screen here, in a stack that was not presented, so its place at
    // the left belongs to going back.
    auto pushedOnto = NavigationController::withRoot(std::make_shared<ViewController>());
    window->setRootViewController(pushedOnto);
    auto pushed = std::make_shared<History>();
    pushedOnto->pushViewController(pushed, false);
    driver->settle();
    EXPECT_TRUE(pushed->navigationItem()->leftBarButtonItems().empty());

    // Now it is the first screen of its stack, but the stack is the window's root. Being first is
    // thus not enough for a Close item; the stack must also be presented.
    auto atRoot = std::make_shared<History>();
    window->setRootViewController(NavigationController::withRoot(atRoot));
    driver->settle();
    EXPECT_TRUE(atRoot->navigationItem()->leftBarButtonItems().empty()) << "nothing to dismiss";
    // Looks for the item on screen as well, since the empty list above speaks only for the
    // navigation item.
    EXPECT_FALSE(driver->tapBarItem(text(History::CloseTitleKey)));
}

}  // namespace
}  // namespace achievementhistorytest
