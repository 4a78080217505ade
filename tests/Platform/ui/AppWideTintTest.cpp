/*
 * Checks how a tint set for all bars of a kind reaches existing and later bars, and how it ranks
 * against a bar's own tint and the window's. SetUp() builds a tab bar controller whose first tab
 * holds a navigation controller, so both kinds of bar exist before a test sets anything. The
 * app-wide values are static and are cleared after each test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Control.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/TabBar.hpp"
#include "Platform/ui/controllers/TabBarController.hpp"
#include "Platform/ui/controllers/TabBarItem.hpp"
#include "UITestFixture.hpp"

namespace ui_appwidetinttest {

using namespace platform;

class AppWideTintTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // Gray differs from every theme colour used below, so a bar showing it must be following
        // its window.
        window->setTintColor(Color::gray());
        // existingBar() relies on the navigation controller being the first tab.
        tabs->setViewControllers({NavigationController::withRoot(std::make_shared<ViewController>()),
                                  std::make_shared<ViewController>()});
        window->setRootViewController(tabs);
        driver->runUntilIdle();
    }
    // The app-wide values outlive any one test.
    void TearDown() override {
        NavigationBar::setAppearanceTintColor(std::nullopt);
        TabBar::setAppearanceTintColor(std::nullopt);
        UITest::TearDown();
    }
    std::shared_ptr<NavigationBar> existingBar() {
        // The cast is unchecked and holds only while SetUp() puts a navigation controller in
        // front.
        return std::static_pointer_cast<NavigationController>(tabs->viewControllers().front())->navigationBar();
    }
    std::optional<Color> selectedTabColour(TabBar& bar) {
        // The bar must have a selected item, since it is dereferenced. A missing button gives no
        // colour, so the comparison fails without a crash.
        auto button = bar.buttonFor(*bar.selectedItem());
        return button ? button->titleColorForState(ControlState::Selected) : std::nullopt;
    }
    std::shared_ptr<TabBarController> tabs = std::make_shared<TabBarController>();
};

TEST_F(AppWideTintTest, OneTintGoesOnEveryBarAliveAndEveryBarMadeLater) {
    const Color theme(0.1, 0.4, 0.8);
    EXPECT_EQ(existingBar()->tintColor(), Color::gray()) << "before: the window's tint";
    NavigationBar::setAppearanceTintColor(theme);
    TabBar::setAppearanceTintColor(theme);
    EXPECT_EQ(NavigationBar::appearanceTintColor(), theme);
    EXPECT_EQ(existingBar()->tintColor(), theme);
    EXPECT_EQ(tabs->tabBar()->tintColor(), theme);
    EXPECT_EQ(selectedTabColour(*tabs->tabBar()), theme) << "the selected item is drawn in the tint";

    auto later = NavigationController::withRoot(std::make_shared<ViewController>());
    EXPECT_EQ(later->navigationBar()->tintColor(), theme) << "a bar made later, even before it is on screen";
    auto laterTabs = std::make_shared<TabBarController>();
    laterTabs->setViewControllers({std::make_shared<ViewController>()});
    EXPECT_EQ(laterTabs->tabBar()->tintColor(), theme);
    EXPECT_EQ(selectedTabColour(*laterTabs->tabBar()), theme);

    // A bar's own tint stands until the next app-wide change.
    later->navigationBar()->setTintColor(Color::red());
    EXPECT_EQ(later->navigationBar()->tintColor(), Color::red());
    EXPECT_EQ(existingBar()->tintColor(), theme);
    const Color next(0.9, 0.2, 0.1);
    // Setting the app-wide value again also replaces the red this bar was given directly.
    NavigationBar::setAppearanceTintColor(next);
    EXPECT_EQ(later->navigationBar()->tintColor(), next);
    EXPECT_EQ(tabs->tabBar()->tintColor(), theme) << "each kind of bar has its own";

    NavigationBar::setAppearanceTintColor(std::nullopt);
    TabBar::setAppearanceTintColor(std::nullopt);
    EXPECT_EQ(existingBar()->tintColor(), Color::gray()) << "without one the bars follow their window again";
    EXPECT_EQ(selectedTabColour(*tabs->tabBar()), Color::gray());
}

TEST_F(AppWideTintTest, ABarThatIsGoneIsForgotten) {
    {
        // The navigation controller and its bar go away at the end of this scope, before the tint
        // is set, so the update must reach only bars that still exist.
        auto gone = NavigationController::withRoot(std::make_shared<ViewController>());
        (void)gone->navigationBar();
    }
    NavigationBar::setAppearanceTintColor(Color::red());  // under ASan a dangling bar would show here
    EXPECT_EQ(existingBar()->tintColor(), Color::red());
}

}  // namespace ui_appwidetinttest
