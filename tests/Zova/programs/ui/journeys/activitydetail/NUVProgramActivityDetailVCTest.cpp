// The activity detail over the stored fixture: the header's texts, date and progress, the rows and
// their ticks, what a tap opens (and records), the return from the pager's sheet and a rotation.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/foundation/TimeZone.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/ProgressView.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/lists/testing/ListDriver.hpp"
#include "Zova/learn/data/NUVGuidedLearningSectionEntity.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/programs/ui/journeys/NUVProgramActivityDetailCell.hpp"
#include "Zova/programs/ui/journeys/NUVProgramActivityDetailVC.hpp"
#include "tests/Zova/programs/ui/journeys/activitydetail/ActivityDetailTestSupport.hpp"

namespace activitydetailtest {
namespace {

using zova::NUVLearnAssetDetailViewController;
using zova::NUVProgramActivityDetailCell;
using zova::NUVProgramActivityDetailVC;

// Opens the detail screen on the fixture's task or level-up activity, pushes it on the navigation
// stack and reads its header and rows, or taps a row and looks at what was opened and recorded.
// The activity is set before the push, because the screen fills itself from it when it appears.
// Rows are reached by scrolling, so reading them moves the list. The store, the recorded events
// and the navigation stack last through a whole test, so tests that open several screens pop to
// the root between rounds.
class NUVProgramActivityDetailVCTest : public ActivityScreensTest {
protected:
    // Exactly one of task and subLevel is set, which decides the kind of activity shown. If the
    // scene gives no screen, the failure is recorded and a bare one is returned, so callers can
    // dereference the result without a null check.
    std::shared_ptr<NUVProgramActivityDetailVC> open(bool sublevel = false) {
        auto screen = fromScene<NUVProgramActivityDetailVC>(NUVProgramActivityDetailVC::StoryboardIdentifier);
        EXPECT_TRUE(screen);
        if (!screen) return std::make_shared<NUVProgramActivityDetailVC>();
        if (sublevel)
            screen->subLevel = fixture.sublevel;
        else
            screen->task = fixture.task;
        push(screen);
        return screen;
    }
    // Scrolls first, so that the list has a cell for the row when it is asked for one. The result
    // is null if there is none or if it is of another class.
    std::shared_ptr<NUVProgramActivityDetailCell> row(NUVProgramActivityDetailVC& screen, std::size_t index) {
        auto list = screen.listView();
        const auto path = platform::IndexPath::forRow(index, 0);
        EXPECT_TRUE(platform::ListDriver(*driver).scrollToRow(list, path));
        return std::dynamic_pointer_cast<NUVProgramActivityDetailCell>(list->cellForRow(path));
    }
    // False means either that the row has no cell or that the tap did not land. It settles before
    // returning, so a push or a presentation started by the tap is finished when the caller looks.
    bool tapRow(NUVProgramActivityDetailVC& screen, std::size_t index) {
        auto cell = row(screen, index);
        if (!cell) return false;
        const bool tapped = driver->tap(cell);
        settle();
        return tapped;
    }
    // "title|kind|completed" of each row; "-" for a hidden kind.
    std::vector<std::string> rows(NUVProgramActivityDetailVC& screen) {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < screen.listView()->numberOfRows(0); ++i) {
            auto cell = row(screen, i);
            // A missing cell is kept as "?", so the later rows keep their positions in the
            // comparison.
            if (!cell) {
                out.push_back("?");
                continue;
            }
            auto kind = cell->activityType();
            // The tick is read from whether its image view is hidden. A completed plain asset
            // reads "Greeting Visitors Video|-|done".
            out.push_back(cell->activityTitle()->text().value_or("") + "|" + (kind->isHidden() ? "-" : kind->text().value_or("")) + "|" +
                          (cell->completionImageView()->isHidden() ? "open" : "done"));
        }
        return out;
    }
    // The pager pushed above the screen (it may have pushed on itself since).
    std::shared_ptr<NUVLearnAssetDetailViewController> pushedPager() {
        // Searches from the root upwards and returns the first pager found, so one left over from
        // an earlier round would hide the new one.
        for (const auto& controller : navigation->viewControllers())
            if (auto pager = std::dynamic_pointer_cast<NUVLearnAssetDetailViewController>(controller)) return pager;
        std::string stack;
        for (const auto& controller : navigation->viewControllers()) stack += std::string(controller->className()) + " ";
        // Lists the classes on the stack and tells whether something was presented, which
        // separates a pager shown as a sheet from one that never opened.
        ADD_FAILURE() << "no pager in " << stack << (navigation->presentedViewController() ? "(something presented)" : "");
        return nullptr;
    }
};

TEST_F(NUVProgramActivityDetailVCTest, ATaskShowsItsTextsItsUTCDueDateAndItsSectionsEntries) {
    for (const char* zone : {"UTC", "America/Los_Angeles", "Asia/Tokyo"}) {
        SCOPED_TRACE(zone);
        // Set before the screen is opened, because the date text is made while it is configured.
        // The same instant is 16:59:59 on the 31st in Los Angeles, so that zone alone would not
        // reveal a date read in local time.
        platform::TimeZone::setDefault(platform::TimeZone::named(zone));
        auto screen = open();
        EXPECT_EQ(screen->navigationItem()->title(), text(NUVProgramActivityDetailVC::TaskTitleKey));
        EXPECT_EQ(screen->activityTitle()->text(), "July safety check");
        // 23:59:59 UTC on the 31st is already August in Tokyo: the day is read in UTC.
        EXPECT_FALSE(screen->activityDueDate()->isHidden());
        EXPECT_EQ(screen->activityDueDate()->text(), "Jul 31, 2026");
        // The next round then opens its screen on the root and not on top of this one.
        navigation->popToRootViewController(false);
        settle();
    }
    // The default zone is still Tokyo here, from the last round; the fixture's TearDown puts it
    // back.
    auto screen = open();
    EXPECT_TRUE(screen->activityImage()->image()) << "the task's landscape picture";
    // Four entries, one completed, three required: the three-value text and a third of the bar.
    EXPECT_EQ(screen->totalEntityCount, 4);
    EXPECT_EQ(screen->completedEntityCount, 1);
    // The bar divides by the three required entries and not by all four, which would give a
    // quarter.
    EXPECT_FLOAT_EQ(screen->activityProgress()->progress(), 1.0f / 3.0f);
    EXPECT_EQ(screen->activityProgressDescription()->text(), "1 of 3 required completed (4 available)");
    // Plain assets hide the kind label, while the course and the collection show theirs. The order
    // is that of the section's entries.
    EXPECT_EQ(rows(*screen), (std::vector<std::string>{"Greeting Visitors Video|-|done", "Opening the Store Video|-|open",
                                                        "Closing the Store Course|" + text(NUVProgramActivityDetailCell::CourseTitleKey) + "|open",
                                                        "Service Recovery|" + text(NUVProgramActivityDetailCell::CollectionTitleKey) + "|open"}));
    // The header holds every line of the description and is as wide as the list.
    auto header = screen->listView()->tableHeaderView();
    ASSERT_EQ(header, screen->tableHeader());
    EXPECT_EQ(header->frame().size.width, screen->listView()->bounds().width());
    auto description = screen->activityDescription();
    // Asks the label how high it must be for its present width and compares that with its frame,
    // so a header measured at another width would cut the text and fail here.
    EXPECT_GE(description->frame().size.height, description->sizeThatFits({description->frame().size.width, 0}).height - 0.5);
    EXPECT_GT(description->frame().size.height, 30) << "the description wraps";
}

TEST_F(NUVProgramActivityDetailVCTest, ALevelUpActivityHidesTheDateAndUsesTheTwoValueTextWhenAllAreRequired) {
    auto screen = open(true);
    EXPECT_EQ(screen->navigationItem()->title(), text(NUVProgramActivityDetailVC::SublevelTitleKey));
    EXPECT_EQ(screen->activityType, zova::ActivityType::Sublevel);
    EXPECT_TRUE(screen->activityDueDate()->isHidden());
    EXPECT_EQ(screen->activityTitle()->text(), "Open the store on your own");
    // Both entries are required, so total and required are 2 and the shorter text is used; one of
    // the two is completed, hence the half bar below.
    EXPECT_EQ(screen->activityProgressDescription()->text(), "1 of 2 completed");
    EXPECT_FLOAT_EQ(screen->activityProgress()->progress(), 0.5f);
    EXPECT_EQ(screen->listView()->numberOfRows(0), 2u);
}

TEST_F(NUVProgramActivityDetailVCTest, TheBarAndTextFollowEntriesCompletedAndRequired) {
    struct Case {
        std::int64_t total, completed, required;
        float fraction;
        bool twoValueText;
    };
    // In order: 3 of 4 gives 0.75; 5 of 4 would be 1.25 and is held at 1; 4 done with 6 required
    // but only 5 available gives 0 and not 4/6, and becomes 1 once all 5 are done. Only equal
    // total and required counts choose the short text.
    const std::vector<Case> cases = {
        {3, 0, 0, 1.0f, false},   // nothing required: full
        {5, 3, 4, 0.75f, false},  // a share of the required
        {5, 5, 4, 1.0f, false},   // capped
        {5, 4, 6, 0.0f, false},   // fewer entries than required: empty until all are done
        {5, 5, 6, 1.0f, false},
        {4, 2, 4, 0.5f, true},    // total = required
        {0, 0, 3, 0.0f, false},   // no entries: empty, no division
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.total) + "/" + std::to_string(c.completed) + "/" + std::to_string(c.required));
        // Both functions are called on the class with plain counts, so these combinations need no
        // stored records and no screen.
        EXPECT_FLOAT_EQ(NUVProgramActivityDetailVC::progressFraction(c.total, c.completed, c.required), c.fraction);
        const auto shown = NUVProgramActivityDetailVC::progressText(c.total, c.completed, c.required);
        const auto done = std::to_string(c.completed), total = std::to_string(c.total), required = std::to_string(c.required);
        // Counts of 4, 2, 4 read "2 of 4 completed"; counts of 5, 3, 4 read "3 of 4 required
        // completed (5 available)".
        EXPECT_EQ(shown, c.twoValueText ? done + " of " + total + " completed"
                                        : done + " of " + required + " required completed (" + total + " available)");
    }
}

TEST_F(NUVProgramActivityDetailVCTest, ACourseOpensThePagerWithEventsOnSelectionAndRecordsNoVisit) {
    auto screen = open();
    ASSERT_TRUE(tapRow(*screen, 2));
    auto pager = pushedPager();
    ASSERT_TRUE(pager) << "pushed on a phone";
    EXPECT_EQ(pager->assetIDs(), (std::vector<std::int64_t>{ActivityDetailFixture::Course}));
    EXPECT_EQ(pager->resourceType(), "COURSE");
    EXPECT_TRUE(pager->goToEventsOnCourseSelection());
    EXPECT_FALSE(pager->isShownAsModalOnTavix());
    // Gives a late event time to reach the store. Without this wait the check for its absence
    // could pass merely by looking too early.
    settle();
    for (const auto& name : storedEventNames()) EXPECT_NE(name, "AssetVisitedFromProgramEvent");
}

TEST_F(NUVProgramActivityDetailVCTest, AnAssetRecordsTheVisitFirstThenOpensThePager) {
    for (bool sublevel : {false, true}) {
        SCOPED_TRACE(sublevel ? "sublevel" : "task");
        auto screen = open(sublevel);
        // Events pile up over both rounds, so the second round already finds the first one's
        // visit. The new one is recognised by the growth in number.
        const auto before = storedEvents();
        ASSERT_TRUE(tapRow(*screen, 1));
        auto pager = pushedPager();
        ASSERT_TRUE(pager);
        EXPECT_EQ(pager->assetIDs(), (std::vector<std::int64_t>{ActivityDetailFixture::OpenAsset}));
        // A plain asset passes no resource type, unlike a course, which passes "COURSE".
        EXPECT_EQ(pager->resourceType(), std::nullopt);
        EXPECT_FALSE(pager->goToEventsOnCourseSelection());
        // The event is stored some time after the tap, so the test waits for the number to grow
        // before reading the last one.
        ASSERT_TRUE(settleUntil([&] { return storedEvents().size() > before.size(); }));
        // Kept in a local, because the reference taken next points into this vector.
        auto events = storedEvents();
        const auto& visit = events.back();
        EXPECT_EQ(visit.name, "AssetVisitedFromProgramEvent");
        EXPECT_EQ(visit.attributes.find("assetId")->integerValue(), ActivityDetailFixture::OpenAsset);
        // The same row is tapped in both rounds, so the recommendation has to come from the
        // activity that is open and not from the asset.
        EXPECT_EQ(visit.attributes.find("recommendationID")->integerValue(),
                  sublevel ? ActivityDetailFixture::SublevelRecommendationID : ActivityDetailFixture::TaskRecommendationID);
        // Takes this round's pager off the stack; pushedPager() would otherwise return it again in
        // the second round.
        navigation->popToRootViewController(false);
        settle();
    }
}

TEST_F(NUVProgramActivityDetailVCTest, ACollectionPushesTheGuidedLearningScreenWithItsSections) {
    auto screen = open();
    ASSERT_TRUE(tapRow(*screen, 3));
    auto guided = std::dynamic_pointer_cast<zova::NUVLearnGuidedLearningTavix>(navigation->topViewController());
    ASSERT_TRUE(guided);
    // A screen of the right class could still have been pushed without its data, so the record is
    // checked before it is read, and the sections after it.
    ASSERT_TRUE(guided->guidedLearningUserData());
    EXPECT_EQ(guided->guidedLearningUserData()->guidedLearningID(), ActivityDetailFixture::Collection);
    ASSERT_EQ(guided->sections().size(), 1u);
    EXPECT_EQ(guided->sections().front().sectionID(), 4303);
}

TEST_F(NUVProgramActivityDetailVCTest, OnARegularWidthThePagerIsASixHundredThirtyPointSheet) {
    // The profile must be in place before the tap, since the width at that moment decides between
    // a push and a sheet.
    driver->applyProfile(platform::DeviceProfile::tablet());
    settle();
    auto screen = open();
    ASSERT_TRUE(tapRow(*screen, 0));
    auto pager = std::dynamic_pointer_cast<NUVLearnAssetDetailViewController>(navigation->presentedViewController());
    ASSERT_TRUE(pager) << "presented, not pushed";
    // The detail screen is still on top of the stack, so the pager was not pushed as well as
    // presented.
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_EQ(pager->modalPresentationStyle(), platform::ViewController::ModalPresentationStyle::FormSheet);
    EXPECT_EQ(pager->preferredContentSize().width, 630);
    EXPECT_EQ(pager->preferredContentSize().height, 630);
    EXPECT_TRUE(pager->isShownAsModalOnTavix());
    EXPECT_FALSE(pager->shouldAnimatePaginationHint());
    EXPECT_EQ(pager->tavixModalSquareSize(), 630);
    EXPECT_EQ(pager->assetIDs(), (std::vector<std::int64_t>{ActivityDetailFixture::CompletedAsset}));
}

TEST_F(NUVProgramActivityDetailVCTest, ClosingThePagersSheetShowsNewTicksAndCounts) {
    auto screen = open();
    // The starting count, without which the 2 below would not prove a change.
    ASSERT_EQ(screen->completedEntityCount, 1);
    // The pager completed the second asset while it was up.
    for (const auto& entity : screen->section->entities)
        if (auto record = entity.assetUserData(); record && record->assetID() == ActivityDetailFixture::OpenAsset) {
            // Changes the stored record directly, as completing the asset would. The save comes
            // before the notification, so the screen finds the new value when it counts again.
            record->setIsCompleted(true);
            ASSERT_TRUE(record->managedObjectContext()->save());
        }
    // No sheet is really up in this test: the notification alone has to make the screen count its
    // entries again and refresh its rows.
    platform::NotificationCenter::defaultCenter().post(NUVLearnAssetDetailViewController::ModalDismissNotification);
    settle();
    EXPECT_EQ(screen->completedEntityCount, 2);
    EXPECT_EQ(screen->activityProgressDescription()->text(), "2 of 3 required completed (4 available)");
    EXPECT_FLOAT_EQ(screen->activityProgress()->progress(), 2.0f / 3.0f);
    // Index 1 is the asset that was just completed; its row read "open" before.
    EXPECT_EQ(rows(*screen)[1], "Opening the Store Video|-|done");
}

TEST_F(NUVProgramActivityDetailVCTest, ARotationMeasuresTheHeaderAgain) {
    auto screen = open();
    // A copy of the size, since the header's frame changes with the rotation.
    const auto portrait = screen->listView()->tableHeaderView()->frame().size;
    ASSERT_TRUE(driver->rotate(platform::InterfaceOrientation::LandscapeLeft));
    settle();
    const auto landscape = screen->listView()->tableHeaderView()->frame().size;
    // The screen keeps the size it last laid out for, and this must now be the landscape one.
    EXPECT_EQ(screen->lastLayoutSize.width, screen->view()->bounds().width());
    EXPECT_EQ(landscape.width, screen->listView()->bounds().width());
    EXPECT_GT(landscape.width, portrait.width);
    // The wider description takes fewer lines; the picture keeps its cap: the header is not the
    // portrait height stretched.
    EXPECT_NE(landscape.height, portrait.height);
    (void)driver->rotate(platform::InterfaceOrientation::Portrait);
    settle();
    // Turning back gives the first height again, so measuring depends on the width alone and
    // nothing adds up over repeated rotations.
    EXPECT_EQ(screen->listView()->tableHeaderView()->frame().size.height, portrait.height);
}

TEST_F(NUVProgramActivityDetailVCTest, AnEntryWithoutItsObjectShowsNothingAndAReusedRowShowsItsKindAgain) {
    // Loaded outside the list, so the test itself decides the order of prepareForReuse() and
    // setDetails(). The screen below only supplies real entries.
    auto cell = NUVProgramActivityDetailCell::loadFromLayout();
    ASSERT_TRUE(cell);
    auto screen = open();
    // A course row, then a plain asset's row without its record.
    cell->setDetails(screen->section->entities[2]);
    EXPECT_EQ(cell->activityTitle()->text(), "Closing the Store Course");
    EXPECT_TRUE(cell->activityImageView()->image());
    zova::NUVGuidedLearningSectionEntity orphan;
    // Has a type and an id but no record behind them, so the cell knows the kind and has nothing
    // to show for it.
    orphan.values = platform::Dictionary{{"entityType", "ASSET"}, {"entityId", 9999}};
    cell->prepareForReuse();
    EXPECT_FALSE(cell->activityType()->isHidden());
    cell->setDetails(orphan);
    EXPECT_EQ(cell->activitySubType, zova::ActivitySubType::Asset);
    // The title, picture and tick must be cleared here, or the row would go on showing the course
    // it held before.
    EXPECT_EQ(cell->activityTitle()->text(), "");
    EXPECT_FALSE(cell->activityImageView()->image());
    EXPECT_TRUE(cell->completionImageView()->isHidden());
    EXPECT_TRUE(cell->activityType()->isHidden());
    // An entry without a kind keeps the last one.
    cell->setDetails(screen->section->entities[3]);
    EXPECT_EQ(cell->activitySubType, zova::ActivitySubType::Collection);
    zova::NUVGuidedLearningSectionEntity untyped;
    cell->setDetails(untyped);
    // Only the kind is kept from the entry before; the title is still cleared. The cell's kind
    // therefore describes the current entry only when that entry names one.
    EXPECT_EQ(cell->activitySubType, zova::ActivitySubType::Collection);
    EXPECT_EQ(cell->activityTitle()->text(), "");
}

TEST_F(NUVProgramActivityDetailVCTest, WithoutAnActivityOrAfterItsTaskIsGoneTheScreenStaysEmpty) {
    auto empty = fromScene<NUVProgramActivityDetailVC>(NUVProgramActivityDetailVC::StoryboardIdentifier);
    ASSERT_TRUE(empty);
    push(empty);
    // With neither a task nor a level-up activity set, the screen falls back to the level-up kind.
    EXPECT_EQ(empty->activityType, zova::ActivityType::Sublevel);
    EXPECT_EQ(empty->listView()->numberOfRows(0), 0u);
    // An absent text and an empty one both count as empty here.
    EXPECT_EQ(empty->activityTitle()->text().value_or(""), "");
    navigation->popToRootViewController(false);
    settle();

    // The task's values name a task the store no longer has: nothing is shown, nothing else lost.
    auto screen = open();
    screen->taskData = platform::Dictionary{{"ulmarTaskID", 9999}, {"ulmarProgramID", ActivityDetailFixture::ProgramID},
                                            {"storeTrelbyID", ActivityDetailFixture::StoreID}};
    // With the task cleared, configureView() has to look it up by the ids in taskData.
    screen->task = nullptr;
    screen->configureView();
    // A failed lookup also drops the ids, so the test has to set them again before the next
    // attempt.
    EXPECT_FALSE(screen->taskData);
    EXPECT_EQ(screen->activityTitle()->text().value_or(""), "");
    EXPECT_EQ(screen->activityDueDate()->text().value_or(""), "");
    // The stored task comes back through its ids.
    screen->taskData = platform::Dictionary{{"ulmarTaskID", ActivityDetailFixture::TaskID}, {"ulmarProgramID", ActivityDetailFixture::ProgramID},
                                            {"storeTrelbyID", ActivityDetailFixture::StoreID}};
    screen->configureView();
    // Compares with the fixture's own task, so the lookup must lead back to that object and not
    // just to one with the same texts.
    EXPECT_EQ(screen->task, fixture.task);
    EXPECT_EQ(screen->activityTitle()->text(), "July safety check");
}

}  // namespace
}  // namespace activitydetailtest
