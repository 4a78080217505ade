/*
 * Puts one container after another at the window's root and checks whose status bar answers the
 * window reports after a push, a tab change, a split collapse or a presentation. The screens give
 * fixed answers, and the window keeps the last ones it read. A test that alters a screen's answer
 * must therefore call setNeedsStatusBarAppearanceUpdate to see it, whereas the containers have the
 * window read again by themselves. Animated changes have to be settled by the driver before the
 * result is checked.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/resources/Scene.hpp"
#include "Platform/ui/controllers/SplitViewController.hpp"
#include "Platform/ui/core/StatusBarStyle.hpp"
#include "Platform/ui/controllers/TabBarController.hpp"
#include "UITestFixture.hpp"

namespace ui_statusbartest {

using namespace platform;

// Answers what it is told; the window only learns a changed answer when it is asked to read again.
class StatusScreen : public ViewController {
public:
    StatusScreen(StatusBarStyle style, bool hidden) : style(style), hidden(hidden) {}
    StatusBarStyle preferredStatusBarStyle() const override { return style; }
    bool prefersStatusBarHidden() const override { return hidden; }
    // Public and mutable, so that a test can change an answer the window has already read; writing
    // to these fields notifies nobody.
    StatusBarStyle style;
    bool hidden;
};

std::shared_ptr<StatusScreen> screen(StatusBarStyle style, bool hidden = false) {
    return std::make_shared<StatusScreen>(style, hidden);
}

class StatusBarTest : public UITest {
protected:
    // Settles before returning, so that the checks after it see the window at rest with the new
    // root in place.
    void show(const std::shared_ptr<ViewController>& root) {
        window->setRootViewController(root);
        driver->settle();
    }
    StatusBarStyle style() const { return window->statusBarStyle(); }
    bool hidden() const { return window->isStatusBarHidden(); }
};

TEST_F(StatusBarTest, TheWindowPollsTheRootOnlyWhenAskedAndTheSceneShowsWhatItRead) {
    // The numbers are pinned as well as the names, since the comparisons below would still pass if
    // the enumerators were renumbered.
    EXPECT_EQ(int(StatusBarStyle::LightContent), 1);
    EXPECT_EQ(int(StatusBarStyle::DarkContent), 3);
    auto root = screen(StatusBarStyle::LightContent, true);
    show(root);
    EXPECT_EQ(style(), StatusBarStyle::LightContent) << "a new root is read at once";
    EXPECT_TRUE(hidden());

    root->style = StatusBarStyle::DarkContent;
    root->hidden = false;
    driver->settle();
    EXPECT_EQ(style(), StatusBarStyle::LightContent) << "a changed answer waits for the controller's call";
    EXPECT_TRUE(hidden());
    root->setNeedsStatusBarAppearanceUpdate();
    // Nothing is settled between the call and this check: the window must have read the new
    // answers by the time the call returns.
    EXPECT_EQ(style(), StatusBarStyle::DarkContent);
    EXPECT_FALSE(hidden());
    auto scene = app->connectedScene();
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->statusBarStyle(), StatusBarStyle::DarkContent);
    EXPECT_FALSE(scene->isStatusBarHidden());

    // A child that is not named as the decider asks the window too, but the root still decides.
    auto child = screen(StatusBarStyle::LightContent, true);
    // The child answers the opposite of the root in both respects, light and hidden against dark
    // and shown, so a window that listened to it would fail both checks below.
    root->addChild(child);
    child->didMoveToParent(root.get());
    child->setNeedsStatusBarAppearanceUpdate();
    EXPECT_EQ(style(), StatusBarStyle::DarkContent);
    EXPECT_FALSE(hidden());
}

TEST_F(StatusBarTest, EachContainerNamesItsDecidingChildAndReadsAgainWhenItChanges) {
    auto top = screen(StatusBarStyle::LightContent);
    auto bottom = screen(StatusBarStyle::DarkContent, true);
    // The two screens differ in style and in hidden, so each change of decider flips both values
    // the window reports.
    auto navigation = NavigationController::withRoot(bottom);
    show(navigation);
    EXPECT_EQ(window->statusBarStyleController(), bottom);
    EXPECT_EQ(style(), StatusBarStyle::DarkContent);
    EXPECT_TRUE(hidden());
    navigation->pushViewController(top, true);
    driver->settle();
    EXPECT_EQ(style(), StatusBarStyle::LightContent) << "the pushed top decides once the push is over";
    EXPECT_FALSE(hidden());
    navigation->popViewController(true);
    driver->settle();
    EXPECT_EQ(style(), StatusBarStyle::DarkContent);

    auto first = screen(StatusBarStyle::LightContent);
    auto second = screen(StatusBarStyle::DarkContent, true);
    auto tabs = std::make_shared<TabBarController>();
    // The first tab wraps its screen in a navigation and the second is a bare screen, so the walk
    // passes two containers for one and a single container for the other.
    tabs->setViewControllers({NavigationController::withRoot(first), second});
    show(tabs);
    EXPECT_EQ(window->statusBarStyleController(), first) << "the selected tab, then its navigation's top";
    EXPECT_EQ(style(), StatusBarStyle::LightContent);
    // No settling follows: selecting a tab in code has to make the window read again before it
    // returns.
    tabs->setSelectedIndex(1);
    EXPECT_EQ(style(), StatusBarStyle::DarkContent);
    EXPECT_TRUE(hidden());
}

TEST_F(StatusBarTest, TheSplitsSecondaryDecidesAndItsPrimaryWhileCollapsed) {
    // Applied before the split is shown so that it starts out expanded. The ASSERT further down
    // ends the test if it did not, because a collapsed split would name the menu instead of the
    // content.
    driver->applyProfile(DeviceProfile::tablet());
    auto menu = screen(StatusBarStyle::LightContent);
    auto content = screen(StatusBarStyle::DarkContent, true);
    auto split = std::make_shared<SplitViewController>();
    // The first controller is the primary and the second the secondary; the two give opposite
    // answers.
    split->setViewControllers({menu, content});
    show(split);
    ASSERT_FALSE(split->isCollapsed());
    EXPECT_EQ(window->statusBarHiddenController(), content);
    EXPECT_EQ(style(), StatusBarStyle::DarkContent);
    EXPECT_TRUE(hidden());
    // At a width of 320 the split collapses, and the decider moves from the content to the menu
    // without either screen asking for an update.
    driver->resizeWindow({320, 1024});
    ASSERT_TRUE(split->isCollapsed());
    EXPECT_EQ(window->statusBarStyleController(), menu);
    EXPECT_EQ(style(), StatusBarStyle::LightContent) << "collapsing reads again";
    EXPECT_FALSE(hidden());
}

// Style and hidden are two walks: a container may leave one of them to itself.
class StyleOnlyNavigation : public NavigationController {
public:
    bool prefersStatusBarHidden() const override { return true; }
    // Null ends the walk for hidden at this controller, so its own true counts although the top
    // screen answers false. The walk for style is not overridden and still goes down to the top.
    std::shared_ptr<ViewController> childViewControllerForStatusBarHidden() const override { return nullptr; }
};

TEST_F(StatusBarTest, StyleAndHiddenAreDecidedApart) {
    auto top = screen(StatusBarStyle::LightContent, false);
    auto navigation = std::make_shared<StyleOnlyNavigation>();
    navigation->setViewControllers({top}, false);
    show(navigation);
    EXPECT_EQ(window->statusBarStyleController(), top);
    EXPECT_EQ(window->statusBarHiddenController(), navigation);
    EXPECT_EQ(style(), StatusBarStyle::LightContent);
    EXPECT_TRUE(hidden());
}

TEST_F(StatusBarTest, AFullScreenPresentationDecidesWhileASheetLeavesItToThePresenter) {
    auto root = screen(StatusBarStyle::DarkContent);
    auto navigation = NavigationController::withRoot(root);
    show(navigation);

    auto sheet = screen(StatusBarStyle::LightContent, true);
    root->present(sheet, true);
    driver->settle();
    EXPECT_EQ(style(), StatusBarStyle::DarkContent);
    EXPECT_FALSE(hidden());
    // The sheet is taken off and settled first, so that the cover is presented from a root with
    // nothing over it.
    sheet->dismiss(true);
    driver->settle();

    auto cover = screen(StatusBarStyle::LightContent, true);
    // Set before presenting, since the sheet above, shown with the style it had by default, left
    // the bar to its presenter.
    cover->setModalPresentationStyle(ViewController::ModalPresentationStyle::FullScreen);
    root->present(cover, true);
    driver->settle();
    EXPECT_EQ(window->statusBarStyleController(), cover);
    EXPECT_EQ(style(), StatusBarStyle::LightContent);
    EXPECT_TRUE(hidden());

    // The covered root's view has left the window; its call still reaches the window, whose
    // walk goes on to the cover.
    root->style = StatusBarStyle::Default;
    root->setNeedsStatusBarAppearanceUpdate();
    EXPECT_EQ(style(), StatusBarStyle::LightContent);
    cover->style = StatusBarStyle::DarkContent;
    cover->setNeedsStatusBarAppearanceUpdate();
    EXPECT_EQ(style(), StatusBarStyle::DarkContent);

    cover->dismiss(true);
    driver->settle();
    EXPECT_EQ(window->statusBarStyleController(), root);
    // The root's answer became Default while it was covered. Bringing back the DarkContent read
    // before the presentation would fail here, so the dismissal has to read anew.
    EXPECT_EQ(style(), StatusBarStyle::Default) << "after the dismissal the navigation's top decides again";
    EXPECT_FALSE(hidden());
}

}  // namespace ui_statusbartest
