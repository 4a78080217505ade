/*
 * Drives the primary menu inside the real root and split view controllers: its rows and headings,
 * selection, hiding after a choice, accessibility posts, the For You badge, the admin header and
 * the search field. Each test calls showMenu() first or after turning to landscape, because it
 * fills `menu` and `table`, which the other helpers read. Delays are checked by advancing the
 * driver's clock just short of the limit and then past it. Staging and view-as are switched
 * through the base fixture, and some tests read the header or the badge again after a switch.
 */
#include <gtest/gtest.h>

#include <functional>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/achievements/ui/AchievementBadgesListVC.hpp"
#include "Zova/alerts/data/AlertsDataSource.hpp"
#include "Zova/collections/ui/SavedContentsViewController.hpp"
#include "Zova/foryou/ui/ForYouViewController.hpp"
#include "Zova/kit/VestraNavigationController.hpp"
#include "Zova/shell/PrimaryMenuButtonTableViewCell.hpp"
#include "Zova/shell/PrimaryMenuTableViewCell.hpp"
#include "Zova/shell/PrimaryMenuTableViewController.hpp"
#include "tests/Zova/shell/NUVAppRootViewControllerTestSupport.hpp"

namespace primarymenutest {
namespace {

using platform::IndexPath;
using platform::SplitDisplayMode;
using zova::PrimaryMenuTableViewCell;

class PrimaryMenuTableViewControllerTest : public roottest::RootControllerTest {
protected:
    void SetUp() override {
        RootControllerTest::SetUp();
        useTablet();
    }
    // The menu stands beside the content only in full-screen landscape; elsewhere it is hidden
    // until toggled, and taps cannot reach it.
    void landscape() {
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(driver->rotate(platform::InterfaceOrientation::LandscapeLeft)) << driver->lastFailure();
        driver->settle();
    }
    // Sets `menu` and `table` again on each call, so a test that rebuilds the root must call it
    // before using cell() or tapRow().
    void showMenu() {
        presentMainScreen();
        menu = root->tavixSplitViewController()->primaryMenuTableViewController();
        ASSERT_TRUE(menu);
        table = menu->tableView();
        ASSERT_TRUE(table);
    }
    std::shared_ptr<platform::ListCell> cell(IndexPath path) const { return table->cellForRow(path); }
    // For You is row 1 of section 1; the result is null if that row has no cell or one of another
    // type.
    std::shared_ptr<PrimaryMenuTableViewCell> forYouCell() const {
        return std::dynamic_pointer_cast<PrimaryMenuTableViewCell>(cell({1, 1}));
    }
    // Handles both kinds of cell. A row without a cell also ends at "(none)", so a missing row
    // fails a title comparison with a readable value instead of crashing.
    std::string titleAt(IndexPath path) const {
        auto found = cell(path);
        if (auto ordinary = std::dynamic_pointer_cast<PrimaryMenuTableViewCell>(found)) return ordinary->title()->text().value_or("");
        if (auto button = std::dynamic_pointer_cast<zova::PrimaryMenuButtonTableViewCell>(found))
            return button->button()->currentTitle().value_or("");
        return "(none)";
    }
    // Settles even when the tap failed, and returns whether it landed. Tests that measure a delay
    // tap through the driver directly, since settling here could let time run on before they look.
    bool tapRow(IndexPath path) {
        auto found = cell(path);
        bool tapped = found && driver->tap(found);
        driver->settle();
        return tapped;
    }
    // Alerts the in-app table really holds: one per kind kept.
    void makeAlerts() {
        zova::AlertsDataSource::shared()->generateMediaUploadAlert();
        driver->runUntilIdle();
        driver->settle();
    }

    std::shared_ptr<zova::PrimaryMenuTableViewController> menu;
    std::shared_ptr<platform::ListView> table;
};

TEST_F(PrimaryMenuTableViewControllerTest, SixRowsInThreeSectionsUnderTheirHeadings) {
    showMenu();
    ASSERT_EQ(table->numberOfSections(), 3u);
    EXPECT_EQ(table->numberOfRows(0), 1u);
    EXPECT_EQ(table->numberOfRows(1), 3u);
    EXPECT_EQ(table->numberOfRows(2), 2u);
    const std::pair<IndexPath, const char*> rows[] = {
        {{0, 0}, "Search"}, {{1, 0}, "Discover"}, {{1, 1}, "For You"}, {{1, 2}, "Achievements"},
    };
    for (const auto& [path, title] : rows) EXPECT_EQ(titleAt(path), title);
    EXPECT_TRUE(std::dynamic_pointer_cast<zova::PrimaryMenuButtonTableViewCell>(cell({2, 0})));
    EXPECT_TRUE(std::dynamic_pointer_cast<zova::PrimaryMenuButtonTableViewCell>(cell({2, 1})));
    EXPECT_FALSE(titleAt({2, 0}).empty());
    EXPECT_FALSE(titleAt({2, 1}).empty());
    // The two button titles are not pinned to a wording; they only have to be present and
    // different.
    EXPECT_NE(titleAt({2, 0}), titleAt({2, 1}));
    // Search has no header; the app's name heads the main section, the manage heading the last.
    EXPECT_FALSE(menu->headerView(0));
    EXPECT_EQ(menu->titleForHeader(*table, 1), "ZOVA");
    auto manage = menu->titleForHeader(*table, 2);
    ASSERT_TRUE(manage);
    EXPECT_FALSE(manage->empty());
    // Getting the key itself back would mean that no text was found for it.
    EXPECT_NE(*manage, "VST.PRIMARYMENU.MANAGE.HEADING.TITLE");
    EXPECT_TRUE(driver->findByText("ZOVA")) << driver->lastFailure();
    // Each ordinary row has its symbol; For You's drawn fallback is in the app's images.
    for (IndexPath path : {IndexPath{0, 0}, IndexPath{1, 0}, IndexPath{1, 1}, IndexPath{1, 2}})
        EXPECT_TRUE(std::static_pointer_cast<PrimaryMenuTableViewCell>(cell(path))->symbolImageView()->image());
    EXPECT_TRUE(platform::Image::named("ForYou"));
    // The menu's own bar stays hidden.
    EXPECT_TRUE(menu->navigationController()->isNavigationBarHidden());
}

TEST_F(PrimaryMenuTableViewControllerTest, TheButtonRowsRefuseSelectionAndPresentKeepingTheOldRow) {
    landscape();
    showMenu();
    // Discover is the row selected at the start, and the one both buttons must leave selected.
    ASSERT_EQ(table->indexPathForSelectedRow(), (IndexPath{1, 0}));
    for (IndexPath path : {IndexPath{2, 0}, IndexPath{2, 1}}) {
        SCOPED_TRACE(path.row);
        // An empty result is how the menu refuses a selection; an ordinary row gets its own path
        // back, as checked at the end.
        EXPECT_EQ(menu->willSelectRow(*table, path), std::nullopt);
        auto button = std::dynamic_pointer_cast<zova::PrimaryMenuButtonTableViewCell>(cell(path));
        ASSERT_TRUE(button);
        ASSERT_TRUE(driver->tap(button->button())) << driver->lastFailure();
        driver->settle();
        auto presented = std::dynamic_pointer_cast<platform::NavigationController>(menu->navigationController()->presentedViewController());
        ASSERT_TRUE(presented);
        // Only the first button's screen is checked by type; for the second it is enough that a
        // navigation controller is presented.
        if (path.row == 0) {
            EXPECT_TRUE(std::dynamic_pointer_cast<zova::SavedContentsViewController>(presented->viewControllers().front()));
        }
        EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{1, 0}));
        EXPECT_EQ(menu->lastSelectedIndexPath(), (IndexPath{1, 0}));
        // The screen is dismissed without animation so that the second button starts with nothing
        // presented.
        presented->dismiss(false);
        driver->settle();
    }
    // The ordinary rows are selectable as asked.
    EXPECT_EQ(menu->willSelectRow(*table, {1, 2}), (IndexPath{1, 2}));
}

// Choosing the chosen row again: a pushed screen goes back to the root.
TEST_F(PrimaryMenuTableViewControllerTest, ChoosingTheChosenRowAgainPopsToTheRoot) {
    landscape();
    showMenu();
    auto split = root->tavixSplitViewController();
    struct Case {
        IndexPath row;
        std::shared_ptr<platform::NavigationController> navigation;
    };
    const Case cases[] = {
        {{1, 1}, root->forYouNavigationController()},
        {{1, 2}, root->achievementsNavigationController()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row.row);
        ASSERT_TRUE(tapRow(c.row));
        EXPECT_EQ(split->secondaryViewController(), c.navigation);
        // The column shows the root screen of the chosen stack, which is still its only one at
        // this point.
        EXPECT_EQ(split->presentedSupplementaryViewController(), c.navigation->viewControllers().front());
        // A plain screen makes the stack two deep, so the second tap has something to pop: 2
        // screens before it, 1 after.
        c.navigation->pushViewController(std::make_shared<platform::ViewController>(), false);
        driver->settle();
        ASSERT_TRUE(tapRow(c.row));
        EXPECT_EQ(c.navigation->viewControllers().size(), 1u);
        // Choosing the same row again must not hide the menu either.
        EXPECT_EQ(split->displayMode(), SplitDisplayMode::PrimaryBeside);
    }
    // A third choice with one screen on the stack keeps the stack and the column.
    ASSERT_TRUE(tapRow({1, 2}));
    EXPECT_EQ(cases[1].navigation->viewControllers().size(), 1u);
    EXPECT_EQ(split->secondaryViewController(), cases[1].navigation);
}

TEST_F(PrimaryMenuTableViewControllerTest, ANewRowHidesTheOverlaidMenuAfterHalfASecondButNeverInFullLandscape) {
    showMenu();
    auto split = root->tavixSplitViewController();
    // Without the turn to landscape the menu would be hidden, so it is laid over the content to
    // make its rows reachable.
    split->setPreferredDisplayMode(SplitDisplayMode::PrimaryOverlay);
    driver->settle();
    ASSERT_EQ(split->displayMode(), SplitDisplayMode::PrimaryOverlay);
    // Tapped through the driver and not with tapRow(), whose settling could run past the half
    // second being measured.
    ASSERT_TRUE(driver->tap(cell({1, 2})));
    driver->advance(0.4);
    // At 0.4 seconds the menu is still there although the content has already changed; 0.2 more
    // makes 0.6, past the half second.
    EXPECT_EQ(split->displayMode(), SplitDisplayMode::PrimaryOverlay);
    EXPECT_EQ(split->secondaryViewController(), root->achievementsNavigationController());
    driver->advance(0.2);
    driver->settle();
    EXPECT_EQ(split->displayMode(), SplitDisplayMode::PrimaryHidden);

    ASSERT_TRUE(driver->rotate(platform::InterfaceOrientation::LandscapeLeft));
    driver->settle();
    ASSERT_EQ(split->displayMode(), SplitDisplayMode::PrimaryBeside);
    ASSERT_TRUE(tapRow({1, 0}));
    // Twice the hiding delay, so a hide that was wrongly scheduled would have happened by now.
    driver->advance(1);
    driver->settle();
    EXPECT_EQ(split->displayMode(), SplitDisplayMode::PrimaryBeside);
    EXPECT_EQ(split->secondaryViewController(), root->discoverNavigationController());
}

// A second after a screen is shown, the screen change is announced with focus on its bar's left
// item (the sidebar toggle), or on nothing without one.
TEST_F(PrimaryMenuTableViewControllerTest, TheShownScreenIsAnnouncedASecondLaterWithItsLeftItem) {
    landscape();
    showMenu();
    // Picks the screen changes out of all recorded posts, in the order they were made; it reads
    // the log afresh on each call.
    auto screenChanges = [] {
        std::vector<platform::Accessibility::Post> found;
        for (const auto& post : platform::Accessibility::shared().posts())
            if (post.kind == platform::Accessibility::PostKind::ScreenChanged) found.push_back(post);
        return found;
    };
    // `screen` is a function so that the controller is looked up after the tap and not when the
    // table is built.
    struct Case {
        IndexPath row;
        std::function<std::shared_ptr<platform::ViewController>()> screen;
    };
    const Case cases[] = {{{1, 1}, [&] { return root->forYouViewController(); }},
                          {{1, 2}, [&] { return root->achievementsViewController(); }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row.row);
        // Posts made while the menu was shown, or by the row before, must not count for this one.
        platform::Accessibility::shared().clearPosts();
        ASSERT_TRUE(driver->tap(cell(c.row)));
        driver->advance(0.9);
        // Nothing may be posted at 0.9 seconds; the next step reaches 1.1, just past the full
        // second.
        EXPECT_TRUE(screenChanges().empty());
        driver->advance(0.2);
        // The screens put the sidebar toggle on their left as they appear; the menu's own post
        // carries it as the focus (the toolkit may announce the column's change too).
        auto items = c.screen()->navigationItem()->leftBarButtonItems();
        ASSERT_FALSE(items.empty());
        auto toggle = items.front();
        auto posts = screenChanges();
        ASSERT_FALSE(posts.empty());
        // One matching post among several is enough. The post holds its element weakly, so it is
        // locked before comparing; `toggle` is known to be an item here, so an expired element
        // cannot match it.
        EXPECT_TRUE(std::any_of(posts.begin(), posts.end(), [&](const auto& post) { return post.element.lock() == toggle; }));
    }
}

TEST_F(PrimaryMenuTableViewControllerTest, TheBadgeShowsTheCountUncappedOutsideAdminModes) {
    struct Case {
        std::int64_t count;
        bool viewAs;
        std::optional<std::string> shown;
    };
    // Zero hides the badge, 150 is shown in full and not shortened, and the same 3 that is shown
    // normally is hidden in view-as.
    const Case cases[] = {{0, false, std::nullopt}, {3, false, "3"}, {150, false, "150"}, {3, true, std::nullopt}};
    showMenu();
    // The same cell serves all rows, so the change from "150" to hidden also shows that the old
    // accessibility value is cleared.
    auto forYou = forYouCell();
    ASSERT_TRUE(forYou);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        setViewAs(c.viewAs);
        menu->setForYouBadge(c.count, *forYou);
        auto badge = forYou->badgeLabel();
        EXPECT_EQ(!badge->isHidden(), c.shown.has_value());
        if (c.shown) {
            EXPECT_EQ(badge->text(), c.shown);
            EXPECT_EQ(forYou->accessibilityValue(), c.shown);
            // Half the height rounds the ends fully: a badge 20 high needs a radius of 10.
            EXPECT_EQ(badge->layer()->cornerRadius(), badge->frame().height() / 2);
        } else {
            EXPECT_EQ(forYou->accessibilityValue(), std::nullopt);
        }
    }
}

// Configuration reads the alert table and skips only staging; the count notification applies the
// admin test, so in view-as the badge shows until the next notification.
TEST_F(PrimaryMenuTableViewControllerTest, TheBadgeFollowsTheAlertTableAndTheAdminModes) {
    makeAlerts();
    // The menu's count comes back through the alerts' own serial queue: one more question behind
    // the menu's marks when its answer has been queued to the main queue, then the main queue runs.
    auto flushAlertCounts = [this] {
        driver->runUntilIdle();
        // Atomic because the answer is set from the alerts' queue while the main thread polls it.
        std::atomic<bool> answered{false};
        zova::AlertsDataSource::shared()->numberOfAlertsThreadSafeWithCompletion(
            [&answered](std::int64_t) { answered = true; });
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&answered] { return answered.load(); }, 10));
        driver->runUntilIdle();
        driver->settle();
    };
    // Mode 0 is the ordinary app, 1 is staging and 2 is view-as. The badge starts visible in modes
    // 0 and 2; after the count notification it is visible in mode 0 alone.
    for (int mode = 0; mode < 3; ++mode) {
        SCOPED_TRACE(mode);
        setStaging(mode == 1);
        setViewAs(mode == 2);
        // The old screens are let go so that showMenu() builds a new menu, whose cells are
        // configured under the mode just set.
        root.reset();
        window->setRootViewController(nullptr);
        showMenu();
        flushAlertCounts();
        auto forYou = forYouCell();
        ASSERT_TRUE(forYou);
        EXPECT_EQ(forYou->badgeLabel()->isHidden(), mode == 1);
        if (mode != 1) {
            // The one alert made at the start, still in the table after each rebuild.
            EXPECT_EQ(forYou->badgeLabel()->text(), "1");
        }
        // Only For You carries one.
        EXPECT_TRUE(std::static_pointer_cast<PrimaryMenuTableViewCell>(cell({1, 0}))->badgeLabel()->isHidden());
        // Makes the menu take the count by its other path, which also looks at view-as. In mode 2
        // this turns the visible "1" into a hidden badge.
        platform::NotificationCenter::defaultCenter().post(zova::AlertsDataSource::AlertCountUpdatedNotification);
        flushAlertCounts();
        // The cell is fetched again because the update may have replaced the one held in `forYou`.
        EXPECT_EQ(forYouCell()->badgeLabel()->isHidden(), mode != 0);
    }
    // Both switches are put back, as the last round leaves view-as on.
    setStaging(false);
    setViewAs(false);
}

TEST_F(PrimaryMenuTableViewControllerTest, TheAdminHeaderPutsTheViewAsBannerBesideOrUnderTheName) {
    setViewAs(true);
    showMenu();
    EXPECT_TRUE(driver->findByText("ZOVA"));
    auto header = menu->headerView(1);
    // The admin stack and its constraints are read only after the header has been asked for.
    ASSERT_TRUE(header);
    auto stack = menu->adminModeStackView();
    ASSERT_TRUE(stack);
    EXPECT_EQ(stack->axis(), platform::LayoutAxis::Horizontal);
    // The trailing constraint belongs to the side-by-side arrangement, so it is active here and
    // must be released once the text size stacks the two vertically.
    EXPECT_TRUE(menu->adminModeLabelTrailing()->isActive());
    EXPECT_FALSE(menu->adminModeLabelRightToLeftConstraint()->isActive());
    driver->setContentSizeCategory(platform::ContentSizeCategory::AccessibilityExtraLarge);
    driver->settle();
    // Called directly so that the menu looks at the new text size now, whether or not the driver
    // has passed the change on.
    menu->traitCollectionDidChange(menu->view()->traitCollection());
    EXPECT_EQ(stack->axis(), platform::LayoutAxis::Vertical);
    EXPECT_FALSE(menu->adminModeLabelTrailing()->isActive());
    // Outside the admin modes the header is the name alone.
    setViewAs(false);
    (void)menu->headerView(1);
    // The stack view made for the admin header is still held, so its presence does not show which
    // header is in use; the number of subviews does.
    EXPECT_EQ(menu->adminModeStackView(), stack);
    EXPECT_EQ(menu->headerView(1)->subviews().size(), 1u);
}

TEST_F(PrimaryMenuTableViewControllerTest, TheSearchFieldPushesSearchOverTheMenuWithAWayBack) {
    landscape();
    showMenu();
    auto holder = menu->navigationController();
    ASSERT_TRUE(menu->searchField());
    // The delegate method is called directly in place of a tap on the field. It agrees to editing
    // and, as a side effect, pushes the search screen onto the menu's own navigation stack.
    EXPECT_TRUE(menu->searchBarShouldBeginEditing(*menu->searchField()));
    driver->settle();
    ASSERT_EQ(holder->viewControllers().size(), 2u);
    EXPECT_TRUE(std::dynamic_pointer_cast<zova::SearchViewController>(holder->topViewController()));
    // The bar hidden over the menu has to appear for search, since the back button used next sits
    // in it; going back must hide it again.
    EXPECT_FALSE(holder->isNavigationBarHidden());
    ASSERT_TRUE(driver->tapBack()) << driver->lastFailure();
    driver->settle();
    EXPECT_EQ(holder->topViewController(), menu);
    EXPECT_TRUE(holder->isNavigationBarHidden());
}

}  // namespace
}  // namespace primarymenutest
