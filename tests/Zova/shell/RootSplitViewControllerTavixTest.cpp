/*
 * Exercises the tablet's split view: its first display mode, the mode toggle, the menu selections
 * and the move between regular and compact width. Cases about geometry put a split view from the
 * storyboard straight into the window, while cases about content let the fixture's root present
 * the main screen, since the selections take their screens from the root as data source. Rotations
 * and resizes go through the shared driver, whose settle() lets the layout finish before results
 * are read. Results are compared in both columns, because a selection has to change the secondary
 * screen and the menu's marked row together.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationBarAppearance.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Zova/collections/ui/SavedContentsViewController.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/kit/VestraNavigationController.hpp"
#include "Zova/shell/PrimaryMenuTableViewController.hpp"
#include "tests/Zova/shell/NUVAppRootViewControllerTestSupport.hpp"

namespace splittavixtest {
namespace {

using platform::IndexPath;
using platform::InterfaceOrientation;
using platform::SplitDisplayMode;
using zova::RootSplitViewControllerTavix;

// Offers two routes to a split view: makeSplit() and showSplit() work without the root controller,
// while menu() needs a root that already has one.
class RootSplitViewControllerTavixTest : public roottest::RootControllerTest {
protected:
    std::shared_ptr<RootSplitViewControllerTavix> makeSplit() {
        // The cast gives null if the storyboard returns another class, so a wrong scene shows up
        // as a failed pointer check.
        return std::dynamic_pointer_cast<RootSplitViewControllerTavix>(zova::NUVStoryboardAdditions::instantiateTavixRootVC());
    }
    // A fresh split view as the window's root, loaded at the window's current size.
    std::shared_ptr<RootSplitViewControllerTavix> showSplit() {
        // Orientation and window size must be set before this call, because the first display mode
        // is chosen from the geometry found at loading.
        auto split = makeSplit();
        window->setRootViewController(split);
        driver->settle();
        return split;
    }
    // A failed ASSERT leaves only this helper, so settle() is skipped but the calling test carries
    // on with the failure recorded.
    void landscape() { ASSERT_TRUE(driver->rotate(InterfaceOrientation::LandscapeLeft)) << driver->lastFailure(); driver->settle(); }
    void tapDisplayModeButton(RootSplitViewControllerTavix& split) {
        // Sends the button's own action to its own target, so the wiring of the item is tested
        // along with the mode change.
        auto item = split.displayModeButtonItem();
        (void)platform::Application::shared()->sendAction(item->action(), item->target(), nullptr, nullptr);
        driver->settle();
    }
    // Looked up afresh through the root on each call, so it follows a replaced split view; it
    // can't be used once root is reset.
    std::shared_ptr<zova::PrimaryMenuTableViewController> menu() const {
        return root->tavixSplitViewController()->primaryMenuTableViewController();
    }
};

TEST_F(RootSplitViewControllerTavixTest, TheMainSceneMakesAFreshSplitViewWithTheMenuAsItsPrimaryColumn) {
    // Two instances are needed to show that neither the controller nor its menu is shared between
    // calls.
    auto first = makeSplit();
    auto second = makeSplit();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->sceneIdentifier(), "SBIDTavixRootVC");
    EXPECT_TRUE(platform::ClassRegistry::shared().isKindOf("Zova.RootSplitViewControllerTavix", "SplitScreen"));
    auto primary = std::dynamic_pointer_cast<platform::NavigationController>(first->primaryViewController());
    ASSERT_TRUE(primary);
    ASSERT_EQ(primary->viewControllers().size(), 1u);
    auto menu = first->primaryMenuTableViewController();
    ASSERT_TRUE(menu);
    // The menu accessor must find the controller at the bottom of the primary navigation stack,
    // not a separate copy.
    EXPECT_EQ(menu, primary->viewControllers().front());
    EXPECT_EQ(menu->className(), "Zova.PrimaryMenuTableViewController");
    EXPECT_NE(menu, second->primaryMenuTableViewController());
    // Both start empty.
    EXPECT_FALSE(first->navigationDataSource());
    EXPECT_FALSE(first->presentedSupplementaryViewController());
    EXPECT_FALSE(menu->navigationDataSource());
}

// The root owns the split view; the split view must not keep the root alive.
TEST_F(RootSplitViewControllerTavixTest, TheDataSourceIsHeldWithoutOwningItAndGivenToTheMenu) {
    useTablet();
    presentMainScreen();
    auto split = root->tavixSplitViewController();
    ASSERT_TRUE(split);
    // The root is cast to the data source interface so that both sides compare as the same pointer
    // type.
    EXPECT_EQ(split->navigationDataSource().get(), static_cast<zova::VestraNavigationDataSource*>(root.get()));
    EXPECT_EQ(menu()->navigationDataSource(), split->navigationDataSource());
    std::weak_ptr<zova::NUVAppRootViewController> gone = root;
    // Taken while the root still exists, because menu() goes through root, which is reset below.
    auto kept = menu();
    // The window and the fixture both hold the root, so both references have to go before it can
    // expire.
    window->setRootViewController(nullptr);
    root.reset();
    driver->runUntilIdle();
    // The local split pointer is still alive here, so expiry proves that the split view holds no
    // strong reference back to the root.
    EXPECT_TRUE(gone.expired());
    // The source reads as null once the root is gone, rather than as a dangling pointer.
    EXPECT_FALSE(split->navigationDataSource());
    // Without a source the selections mark their row and show nothing.
    auto secondary = split->secondaryViewController();
    split->selectForYouTab();
    EXPECT_EQ(split->secondaryViewController(), secondary);
    EXPECT_EQ(kept->lastSelectedIndexPath(), (IndexPath{1, 1}));
    split->selectSearchTab();
    EXPECT_EQ(split->secondaryViewController(), secondary);
    EXPECT_EQ(kept->lastSelectedIndexPath(), (IndexPath{0, 0}));
}

TEST_F(RootSplitViewControllerTavixTest, TheFirstModeFollowsTheGeometryAndTheColumnIsAlways320) {
    struct Case {
        const char* name;
        bool landscape;
        std::optional<platform::Size> window;
        SplitDisplayMode expected;
    };
    // The last row keeps the device in landscape but gives the app a window of 694 by 768,
    // narrower than it is tall, so the device's orientation alone can't decide the mode.
    const Case cases[] = {
        {"full-screen landscape", true, std::nullopt, SplitDisplayMode::PrimaryBeside},
        {"portrait", false, std::nullopt, SplitDisplayMode::PrimaryHidden},
        {"landscape beside another app", true, platform::Size{694, 768}, SplitDisplayMode::PrimaryHidden},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useTablet();
        ASSERT_TRUE(driver->rotate(c.landscape ? InterfaceOrientation::LandscapeLeft : InterfaceOrientation::Portrait));
        if (c.window) driver->resizeWindow(*c.window);
        driver->settle();
        auto split = showSplit();
        // Preferred and actual mode are both read: the first is what the controller asked for, the
        // second what the layout granted.
        EXPECT_EQ(split->preferredDisplayMode(), c.expected);
        EXPECT_EQ(split->displayMode(), c.expected);
        // The split view acts as its own delegate, which is how its mode and collapse answers get
        // used.
        EXPECT_EQ(split->delegate().get(), static_cast<platform::SplitViewControllerDelegate*>(split.get()));
        // The width has to stay at 320 even while the column is hidden, so showing it again needs
        // no new measurement.
        for (auto mode : {SplitDisplayMode::PrimaryBeside, SplitDisplayMode::PrimaryOverlay, SplitDisplayMode::PrimaryHidden}) {
            split->setPreferredDisplayMode(mode);
            driver->settle();
            EXPECT_EQ(split->primaryColumnWidth(), 320);
        }
        window->setRootViewController(nullptr);
        // Gives the window the full screen again, or the 694 wide window of the last row would
        // outlive its case.
        driver->resizeWindow(app->screenBounds().size);
        driver->settle();
    }
}

TEST_F(RootSplitViewControllerTavixTest, TheDisplayModeActionsTargetByGeometryAndMode) {
    // The answer is the mode the call returns, and preferredAfter is the preferred mode it leaves
    // behind. The two are separate because the call can write the preference itself: landscape
    // with an overlay returns beside and stores beside, while landscape with a hidden column
    // returns beside but leaves hidden stored.
    struct Case {
        bool landscape;
        SplitDisplayMode current;
        SplitDisplayMode answer;
        SplitDisplayMode preferredAfter;
    };
    using M = SplitDisplayMode;
    // The split's current mode is never automatic, so the "any other mode" rows cannot be asked.
    const Case cases[] = {
        {true, M::PrimaryHidden, M::PrimaryBeside, M::PrimaryHidden},
        {true, M::PrimaryOverlay, M::PrimaryBeside, M::PrimaryBeside},
        {true, M::PrimaryBeside, M::PrimaryHidden, M::PrimaryBeside},
        {false, M::PrimaryHidden, M::PrimaryOverlay, M::PrimaryHidden},
        {false, M::PrimaryOverlay, M::PrimaryHidden, M::PrimaryOverlay},
        {false, M::PrimaryBeside, M::PrimaryHidden, M::PrimaryHidden},
    };
    useTablet();
    // Portrait has to come first, since the loop only ever rotates towards landscape and never
    // back.
    for (bool inLandscape : {false, true}) {
        if (inLandscape) landscape();
        auto split = showSplit();
        for (const auto& c : cases) {
            if (c.landscape != inLandscape) continue;
            SCOPED_TRACE(std::to_string(int(c.landscape)) + "/" + std::to_string(int(c.current)));
            split->setPreferredDisplayMode(c.current);
            // Checked without settling: the mode must apply at once, or the next call would answer
            // for a different starting mode.
            ASSERT_EQ(split->displayMode(), c.current);
            // Must run before the preference is read, because in two of the six rows this call
            // changes it.
            EXPECT_EQ(split->targetDisplayModeForAction(*split), c.answer);
            EXPECT_EQ(split->preferredDisplayMode(), c.preferredAfter);
        }
        // Collapsing lets the secondary go; every orientation is allowed.
        platform::ViewController secondary, primary;
        EXPECT_TRUE(split->collapseSecondaryOntoPrimary(*split, secondary, primary));
        EXPECT_EQ(split->supportedInterfaceOrientations(), platform::InterfaceOrientationMask::All);
        EXPECT_EQ(split->supportedInterfaceOrientations(*split), platform::InterfaceOrientationMask::All);
        window->setRootViewController(nullptr);
        driver->settle();
    }
}

// Turned to portrait, the column left beside is hidden by the first toggle and stays hidden.
TEST_F(RootSplitViewControllerTavixTest, TheToggleAfterRotatingToPortraitHidesTheColumnForGood) {
    useTablet();
    landscape();
    auto split = showSplit();
    ASSERT_EQ(split->displayMode(), SplitDisplayMode::PrimaryBeside);
    ASSERT_TRUE(driver->rotate(InterfaceOrientation::Portrait));
    driver->settle();
    // Rotation leaves the preference at beside, so the first toggle starts from the portrait and
    // beside row of the table above.
    EXPECT_EQ(split->preferredDisplayMode(), SplitDisplayMode::PrimaryBeside);
    tapDisplayModeButton(*split);
    EXPECT_EQ(split->displayMode(), SplitDisplayMode::PrimaryHidden);
    // The preference has to move to hidden too; left at beside, it could bring the column back at
    // a later layout.
    EXPECT_EQ(split->preferredDisplayMode(), SplitDisplayMode::PrimaryHidden);
    tapDisplayModeButton(*split);
    EXPECT_EQ(split->displayMode(), SplitDisplayMode::PrimaryOverlay);
    tapDisplayModeButton(*split);
    EXPECT_EQ(split->displayMode(), SplitDisplayMode::PrimaryHidden);
    // Back in full-screen landscape the column stands beside again.
    landscape();
    // The last toggle left the column hidden, so it is the rotation that must have chosen beside.
    EXPECT_EQ(split->displayMode(), SplitDisplayMode::PrimaryBeside);
}

TEST_F(RootSplitViewControllerTavixTest, TheShowSelectionsPutTheScreenInTheSecondaryColumnAndMarkItsRow) {
    struct Case {
        const char* name;
        void (RootSplitViewControllerTavix::*select)();
        IndexPath row;
    };
    // Discover is last because the main screen opens on it; every selection then replaces the
    // screen before it, and the check after the loop can expect Discover.
    const Case cases[] = {
        {"For You", &RootSplitViewControllerTavix::selectForYouTab, {1, 1}},
        {"Achievements", &RootSplitViewControllerTavix::selectAchievementsTab, {1, 2}},
        {"Search", &RootSplitViewControllerTavix::selectSearchTab, {0, 0}},
        {"Discover", &RootSplitViewControllerTavix::selectDiscoverTab, {1, 0}},
    };
    useTablet();
    presentMainScreen();
    auto split = root->tavixSplitViewController();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        (split.get()->*c.select)();
        driver->settle();
        auto shown = std::dynamic_pointer_cast<platform::NavigationController>(split->secondaryViewController());
        ASSERT_TRUE(shown);
        ASSERT_FALSE(shown->viewControllers().empty());
        // The supplementary controller is the first screen inside the navigation controller, not
        // the navigation controller itself.
        EXPECT_EQ(split->presentedSupplementaryViewController(), shown->viewControllers().front());
        // The menu's remembered path and the table's own selection are stored apart, so both are
        // compared with the row.
        EXPECT_EQ(menu()->lastSelectedIndexPath(), c.row);
        EXPECT_EQ(menu()->tableView()->indexPathForSelectedRow(), c.row);
        // Discover's home look is a clear bar throughout; Search's a clear edge.
        auto bar = shown->navigationBar();
        // Wrapped in a string because comparing two char pointers would compare addresses.
        if (std::string(c.name) == "Discover") {
            EXPECT_EQ(bar->standardAppearance().backgroundColor, platform::Color::clear());
            EXPECT_FALSE(bar->scrollEdgeAppearance());
        } else {
            ASSERT_TRUE(bar->scrollEdgeAppearance());
            EXPECT_EQ(bar->scrollEdgeAppearance()->backgroundColor, platform::Color::clear());
        }
    }
    // The column must show the very navigation controllers the root owns, not new ones made for
    // the selection.
    EXPECT_EQ(split->secondaryViewController(), root->discoverNavigationController());
    split->selectForYouTab();
    EXPECT_EQ(split->secondaryViewController(), root->forYouNavigationController());
    EXPECT_EQ(split->presentedSupplementaryViewController(), root->forYouViewController());
}

TEST_F(RootSplitViewControllerTavixTest, SavedContentAndProfilePresentOnceAndSelectNothing) {
    useTablet();
    presentMainScreen();
    auto split = root->tavixSplitViewController();
    // Gives a known starting point, row {1,1} and the For You screen, that the two modal
    // selections must leave alone.
    split->selectForYouTab();
    driver->settle();
    auto secondary = split->secondaryViewController();
    // Both modals are presented from the navigation controller around the menu, so that is where
    // they are looked for.
    auto holder = menu()->navigationController();
    ASSERT_TRUE(holder);

    split->selectSavedContentTab();
    driver->settle();
    auto saved = std::dynamic_pointer_cast<zova::VestraNavigationController>(holder->presentedViewController());
    ASSERT_TRUE(saved);
    EXPECT_TRUE(std::dynamic_pointer_cast<zova::SavedContentsViewController>(saved->viewControllers().front()));
    // A second presentation would sit on top of the first, so nothing above it means it was
    // presented once.
    EXPECT_FALSE(saved->presentedViewController());
    EXPECT_EQ(split->secondaryViewController(), secondary);
    EXPECT_EQ(menu()->lastSelectedIndexPath(), (IndexPath{1, 1}));
    // The holder must be free again, or the next lookup would find Saved Content instead of the
    // profile.
    saved->dismiss(false);
    driver->settle();

    split->selectProfileTab();
    driver->settle();
    auto profile = std::dynamic_pointer_cast<platform::NavigationController>(holder->presentedViewController());
    ASSERT_TRUE(profile);
    // Profile comes in a plain navigation controller, which also tells it apart from the Saved
    // Content one.
    EXPECT_FALSE(std::dynamic_pointer_cast<zova::VestraNavigationController>(profile));
    ASSERT_EQ(profile->viewControllers().size(), 1u);
    EXPECT_FALSE(profile->presentedViewController());
    EXPECT_EQ(split->secondaryViewController(), secondary);
    EXPECT_EQ(menu()->lastSelectedIndexPath(), (IndexPath{1, 1}));
}

TEST_F(RootSplitViewControllerTavixTest, WithoutAMenuTheSelectionsDoNothing) {
    useTablet();
    // Built directly with an empty primary stack, since the storyboard's version always arrives
    // with a menu.
    auto split = std::make_shared<RootSplitViewControllerTavix>();
    auto primary = std::make_shared<zova::VestraNavigationController>();
    auto secondary = std::make_shared<platform::ViewController>();
    split->setViewControllers({primary, secondary});
    window->setRootViewController(split);
    driver->settle();
    EXPECT_FALSE(split->primaryMenuTableViewController());
    split->selectDiscoverTab();
    split->selectForYouTab();
    split->selectAchievementsTab();
    split->selectSearchTab();
    split->selectSavedContentTab();
    split->selectProfileTab();
    driver->settle();
    // Checks each place a selection could have left a trace: the secondary column, a modal on
    // either controller, and the supplementary screen.
    EXPECT_EQ(split->secondaryViewController(), secondary);
    EXPECT_FALSE(primary->presentedViewController());
    EXPECT_FALSE(split->presentedViewController());
    EXPECT_FALSE(split->presentedSupplementaryViewController());
}

// The root's size handlers: regular width shows Discover through the split view, compact the
// tab of the screen shown, and regular again marks that screen's row.
TEST_F(RootSplitViewControllerTavixTest, SizeClassChangesKeepTheScreenAndItsRow) {
    useTablet();
    presentMainScreen();
    auto split = root->tavixSplitViewController();
    ASSERT_TRUE(showsSplitOnly());
    EXPECT_EQ(split->secondaryViewController(), root->discoverNavigationController());
    EXPECT_EQ(menu()->lastSelectedIndexPath(), (IndexPath{1, 0}));
    split->selectForYouTab();
    driver->settle();
    // At 600 wide the root changes to its three tabs, and the For You selection must carry over as
    // index 1.
    driver->resizeWindow({600, 1024});
    driver->settle();
    ASSERT_EQ(root->viewControllers().size(), 3u);
    EXPECT_EQ(root->selectedIndex(), 1u);
    driver->resizeWindow({768, 1024});
    driver->settle();
    ASSERT_TRUE(showsSplitOnly());
    // Read from the root again instead of the earlier pointer, so the check holds whether the root
    // kept its split view or built another.
    EXPECT_EQ(root->tavixSplitViewController()->secondaryViewController(), root->forYouNavigationController());
    EXPECT_EQ(menu()->lastSelectedIndexPath(), (IndexPath{1, 1}));
    EXPECT_EQ(menu()->tableView()->indexPathForSelectedRow(), (IndexPath{1, 1}));
}

}  // namespace
}  // namespace splittavixtest
