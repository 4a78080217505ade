// The history list: one section of the items in their order, task and badge rows under their own
// reuse identifiers (a reused row never mixes the two), a record of the wrong kind left unfilled,
// its title and list settings, a close button only when it is presented, and a badge row opening
// the badge hook's screen (pushed on a phone, a form sheet sized with the text on a tablet).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeUserData.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/programs/data/NUVProgramHistory.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/programs/ui/NUVProgramScreens.hpp"
#include "Zova/programs/ui/journeys/ProgramHistoryTableViewCell.hpp"
#include "Zova/programs/ui/journeys/ProgramHistoryTableViewController.hpp"
#include "tests/Zova/programs/ui/journeys/history/ProgramRowsTestSupport.hpp"

namespace programhistorylisttest {

using zova::HistoryItem;
using zova::HistoryType;
using zova::ProgramHistoryTableViewCell;
using zova::ProgramHistoryTableViewController;

// Tests drive a real list screen: taskItem() and badgeItem() insert records into the store's main
// context without saving them, shown() puts a screen holding the items at the root of a new
// navigation controller, and row() and line() read back the laid-out cells. The navigation
// controller is kept in navigation_, which only shown() sets, so a test that presents over it or
// asks for its top screen has to call shown() first.
class ProgramHistoryListTest : public programrowstest::ProgramRowsTest {
protected:
    // Leaves assetType at its default, which the tests below expect to be listed under the task
    // identifier.
    HistoryItem taskItem(const std::string& title) {
        auto record = main()->insert<zova::NUVProgramHistory>();
        record->setTitle(title);
        record->setCompleted(true);
        // The badge record's timestamp below has the same value, so the dates of mixed items
        // suggest no order of their own.
        record->setCompletionDate(std::int64_t{1'990'000'000'000});
        HistoryItem item;
        item.history = record;
        item.title = title;
        return item;
    }
    // Unlike a task, a badge keeps its title on a separate definition record, which is linked
    // through setMetaData. The kind has to be set by hand, because an item is otherwise listed as
    // a task.
    HistoryItem badgeItem(const std::string& title) {
        auto definition = main()->insert<zova::NUVAchievementBadgeMetaData>();
        definition->setTitle(title);
        auto record = main()->insert<zova::NUVAchievementBadgeUserData>();
        record->setBadgeID(std::int64_t{500});
        record->setTimestamp(std::int64_t{1'990'000'000'000});
        record->setMetaData(definition);
        HistoryItem item;
        item.history = record;
        item.title = title;
        item.assetType = HistoryType::Badge;
        return item;
    }
    // Each call replaces both navigation_ and the window's root, so a later call in the same test
    // starts a fresh stack.
    std::shared_ptr<ProgramHistoryTableViewController> shown(std::vector<HistoryItem> history) {
        auto screen = std::make_shared<ProgramHistoryTableViewController>();
        // The items go in before the screen reaches the window, so its first load already finds
        // them.
        screen->history = std::move(history);
        navigation_ = platform::NavigationController::withRoot(screen);
        window->setRootViewController(navigation_);
        driver->runUntilIdle();
        return screen;
    }
    // Looks in section 0 only. The result is null when there is no cell or the cell is of another
    // class, so callers check it or go through line().
    std::shared_ptr<ProgramHistoryTableViewCell> row(ProgramHistoryTableViewController& screen, std::size_t index) {
        return std::dynamic_pointer_cast<ProgramHistoryTableViewCell>(screen.listView()->cellForRow(platform::IndexPath::forRow(index, 0)));
    }
    // What a row shows: its kind's reuse identifier and its title or badge text.
    std::string line(ProgramHistoryTableViewController& screen, std::size_t index) {
        auto cell = row(screen, index);
        if (!cell) return "<no row>";
        // The kind is judged by which views are visible, not by the reuse identifier. A cell with
        // the badge identifier but its task views showing would give the badge identifier followed
        // by the task title, and the comparison would fail.
        const bool badge = !cell->imageAndLabelContainerView()->isHidden() && cell->taskStackView()->isHidden();
        auto shown = badge ? cell->imageAndLabelLabel()->text() : cell->titleLabel()->text();
        // A label without text reads as "<empty>", which keeps it apart from a missing row and
        // from a label holding an empty string.
        return cell->reuseIdentifier() + " " + shown.value_or("<empty>");
    }

    std::shared_ptr<platform::NavigationController> navigation_;
};

TEST_F(ProgramHistoryListTest, ListsTheItemsInOrderEachKindUnderItsIdentifier) {
    // The kinds alternate, so rows grouped by kind would come out in a different order from the
    // expected lines.
    auto screen = shown({taskItem("Stock count"), badgeItem("Safety star"), taskItem("Cash office audit"), badgeItem("Explorer")});
    auto list = screen->listView();
    EXPECT_EQ(list->numberOfSections(), 1u);
    ASSERT_EQ(list->numberOfRows(0), 4u);
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < 4; ++i) lines.push_back(line(*screen, i));
    EXPECT_EQ(lines, (std::vector<std::string>{"ProgramHistoryTableViewCellTask Stock count", "ProgramHistoryTableViewCellBadges Safety star",
                                               "ProgramHistoryTableViewCellTask Cash office audit", "ProgramHistoryTableViewCellBadges Explorer"}));
    for (std::size_t i = 0; i < 4; ++i) {
        auto cell = row(*screen, i);
        EXPECT_EQ(cell->selectionStyle(), platform::ListCell::SelectionStyle::None);
        EXPECT_EQ(cell->tableView(), list);
    }
    EXPECT_EQ(screen->navigationItem()->title(), text(ProgramHistoryTableViewController::TitleKey));
    EXPECT_EQ(list->separatorStyle(), platform::ListView::SeparatorStyle::None);
    EXPECT_DOUBLE_EQ(list->estimatedRowHeight(), 90);
    EXPECT_EQ(list->rowHeight(), platform::ListView::AutomaticDimension);
    EXPECT_EQ(list->backgroundColor(), zova::NUVColorAdditions::namedColor("Program Dashboard Background"));
    EXPECT_FALSE(list->cellLayoutMarginsFollowReadableWidth()) << "a phone is compact";

    // Emptied and reloaded: no rows.
    screen->history.clear();
    // The vector is changed directly on the screen, so the list is told to reload before its rows
    // are counted.
    list->reloadData();
    driver->runUntilIdle();
    EXPECT_EQ(list->numberOfRows(0), 0u);
}

// An item whose record is of the other kind keeps an unfilled row of its own kind.
TEST_F(ProgramHistoryListTest, ARecordOfTheWrongKindLeavesItsRowUnfilled) {
    // The helper makes a true task record, and only the item's kind is changed afterwards. The
    // item then says badge while its record is still a task; the next item is the reverse.
    auto task = taskItem("Really a task");
    task.assetType = HistoryType::Badge;
    auto badge = badgeItem("Really a badge");
    badge.assetType = HistoryType::Task;
    // No record is set and the kind stays at its default, so the third case expects the task
    // identifier.
    HistoryItem none;
    auto screen = shown({task, badge, none});
    struct Case {
        std::size_t row;
        const char* identifier;
    } cases[] = {{0, ProgramHistoryTableViewCell::BadgeReuseIdentifier},
                 {1, ProgramHistoryTableViewCell::TaskReuseIdentifier},
                 {2, ProgramHistoryTableViewCell::TaskReuseIdentifier}};
    // The identifier must follow the item's kind even when the record disagrees: row 0 holds a
    // task record but is marked as a badge, so it gets the badge identifier. The missing date and
    // ornament style then show that nothing was filled in from the record.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        auto cell = row(*screen, c.row);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->reuseIdentifier(), c.identifier);
        EXPECT_FALSE(cell->date()) << "left unfilled";
        EXPECT_FALSE(cell->timelineOrnamentStyle());
    }
}

// Made and loaded before it is in a window, on a tablet: the rows keep to the readable width.
TEST_F(ProgramHistoryListTest, OnARegularWidthTheRowsFollowTheReadableWidth) {
    // The profile is applied before the screen exists, so the list is set up with the tablet's
    // width already in force.
    driver->applyProfile(platform::DeviceProfile::tablet());
    auto screen = std::make_shared<ProgramHistoryTableViewController>();
    screen->history = {taskItem("Wide")};
    // Asking for the list here loads it while the screen has no window yet. The setting must be
    // right at that point, not only once the screen is shown.
    EXPECT_TRUE(screen->listView()->cellLayoutMarginsFollowReadableWidth());
    window->setRootViewController(platform::NavigationController::withRoot(screen));
    driver->runUntilIdle();
    auto cell = row(*screen, 0);
    ASSERT_TRUE(cell);
    EXPECT_GT(cell->dateLabel()->frame().minX(), 40) << "inside the readable width, not at the edge";
}

TEST_F(ProgramHistoryListTest, PresentedItHasACloseButtonPushedItHasNone) {
    // Here the screen is the root of its stack, with nothing presented, which stands for the
    // pushed case.
    auto pushed = shown({taskItem("One")});
    EXPECT_TRUE(pushed->navigationItem()->rightBarButtonItems().empty());

    auto presented = std::make_shared<ProgramHistoryTableViewController>();
    presented->history = {taskItem("Two")};
    // The screen is presented inside a navigation controller of its own, so that wrapper is what
    // navigation_ reports as presented, and what close() has to take away.
    navigation_->present(platform::NavigationController::withRoot(presented), false);
    driver->runUntilIdle();
    const auto& items = presented->navigationItem()->rightBarButtonItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items.front()->title(), text(ProgramHistoryTableViewController::CloseTitleKey));
    EXPECT_EQ(items.front()->style(), platform::BarButtonItem::Style::Done);
    presented->close();
    // Moves the test's clock on so the dismissal can finish before the presented controller is
    // checked.
    advance(1);
    EXPECT_FALSE(navigation_->presentedViewController());
}

// What the badge hook was given, shown as its screen.
class BadgeScreen : public platform::ViewController {
public:
    // A copy of the hook's argument, so a test can still inspect it after the hook has returned.
    zova::NUVProgramScreens::BadgeDetail detail;
};

// Adds a badge hook that answers with a BadgeScreen, so a test can tell from made_ whether a
// screen was asked for, and from the navigation controller where it was shown. The hook is
// installed after the base set-up and removed before the base teardown.
class ProgramHistoryBadgeDetailTest : public ProgramHistoryListTest {
protected:
    void SetUp() override {
        ProgramHistoryListTest::SetUp();
        // The closure captures this fixture, so it must not stay installed once the test is over;
        // TearDown resets it.
        zova::NUVProgramScreens::badgeDetailHook().install([this](const zova::NUVProgramScreens::BadgeDetail& detail) {
            auto screen = std::make_shared<BadgeScreen>();
            screen->detail = detail;
            ++made_;
            return std::static_pointer_cast<platform::ViewController>(screen);
        });
    }
    void TearDown() override {
        zova::NUVProgramScreens::badgeDetailHook().reset();
        ProgramHistoryListTest::TearDown();
    }
    void tapRow(ProgramHistoryTableViewController& screen, std::size_t index) {
        auto cell = row(screen, index);
        // A fatal assertion leaves only this helper, not the calling test, so the checks after a
        // failed tapRow() still run.
        ASSERT_TRUE(cell);
        EXPECT_TRUE(driver->tap(cell));
        // The tap is handled first, then the clock is moved on so that a push or presentation it
        // started can finish before the test looks at the stack.
        driver->runUntilIdle();
        advance(1);
    }
    // Counts calls to the hook. Zero proves that no screen was even requested, which is stronger
    // than seeing none on the stack.
    int made_ = 0;
};

TEST_F(ProgramHistoryBadgeDetailTest, OnAPhoneABadgeRowPushesItsDetailTaskRowsOpenNothing) {
    // Kept in a local so its record can be compared later with the one the hook received.
    auto badge = badgeItem("Safety star");
    auto screen = shown({taskItem("Walk"), badge});
    // The task row is tapped first, while made_ is still 0 and the list is on top, so whatever the
    // badge row opens cannot hide a screen opened by the task.
    tapRow(*screen, 0);
    EXPECT_EQ(made_, 0);
    EXPECT_EQ(navigation_->topViewController(), screen);

    tapRow(*screen, 1);
    auto detail = std::dynamic_pointer_cast<BadgeScreen>(navigation_->topViewController());
    ASSERT_TRUE(detail) << "pushed on the list's stack";
    // Compares the record itself, not its title: the hook must receive the very record the item
    // holds.
    EXPECT_EQ(detail->detail.badge, badge.history);
    EXPECT_EQ(detail->detail.tableStyle, platform::ListView::Style::InsetGrouped);
    EXPECT_FALSE(detail->detail.upNext);
    EXPECT_FALSE(navigation_->presentedViewController());
}

TEST_F(ProgramHistoryBadgeDetailTest, OnATabletItIsAFormSheetSizedWithTheText) {
    driver->applyProfile(platform::DeviceProfile::tablet());
    struct Case {
        platform::ContentSizeCategory category;
    } cases[] = {{platform::ContentSizeCategory::Large}, {platform::ContentSizeCategory::AccessibilityLarge}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.category));
        // The text size is set before the screen is built and tapped, and the expected sheet size
        // is worked out for the same category.
        driver->setContentSizeCategory(c.category);
        auto screen = shown({badgeItem("Safety star")});
        tapRow(*screen, 0);
        auto sheet = std::dynamic_pointer_cast<platform::NavigationController>(navigation_->presentedViewController());
        ASSERT_TRUE(sheet);
        EXPECT_TRUE(std::dynamic_pointer_cast<BadgeScreen>(sheet->topViewController()));
        EXPECT_EQ(sheet->modalPresentationStyle(), platform::ViewController::ModalPresentationStyle::FormSheet);
        const platform::FontMetrics metrics(platform::TextStyle::Title1);
        // The sheet is expected to start from 375 by 544 and scale both sides by the Title1
        // metrics, so width and height grow together with the text.
        EXPECT_DOUBLE_EQ(sheet->preferredContentSize().width, metrics.scaledValue(375, c.category));
        EXPECT_DOUBLE_EQ(sheet->preferredContentSize().height, metrics.scaledValue(544, c.category));
        EXPECT_EQ(navigation_->topViewController(), screen) << "nothing pushed";
        // The sheet is taken down before the next pass, because shown() then replaces the
        // navigation controller that presents it.
        navigation_->dismiss(false);
        advance(1);
    }
}

// A badge item holding a task record, or nothing: its row opens nothing.
TEST_F(ProgramHistoryBadgeDetailTest, ABadgeRowOfTheWrongKindOpensNothing) {
    auto wrong = taskItem("Really a task");
    wrong.assetType = HistoryType::Badge;
    // Marked as a badge but with no record set, so the tap handling must cope with a missing
    // record as well as a wrong one.
    HistoryItem empty;
    empty.assetType = HistoryType::Badge;
    auto screen = shown({wrong, empty});
    tapRow(*screen, 0);
    tapRow(*screen, 1);
    // One check covers both taps: the hook must not be called for either row.
    EXPECT_EQ(made_, 0);
    EXPECT_EQ(navigation_->topViewController(), screen);
}

}  // namespace programhistorylisttest
