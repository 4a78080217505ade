// The older journey detail against the real store: which program it chooses and shows, its rows
// and their heights on both widths, what a row or the title opens (seen through the scene's
// destinations), staging, the refresh and the program-viewed event read back from the metrics
// store.

#include <gtest/gtest.h>

#include <cmath>

#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/lists/refresh/RefreshControl.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/presentations/PopoverPresentationController.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramsNetworkService.hpp"
#include "Zova/programs/ui/journeys/NUVProgramJourneyDetailCells.hpp"
#include "Zova/programs/ui/journeys/NUVProgramActivityDetailVC.hpp"
#include "Zova/programs/ui/journeys/NUVProgramHistoryVC.hpp"
#include "Zova/programs/ui/journeys/NUVProgramListVC.hpp"
#include "tests/Zova/programs/ui/journeys/journeydetail/JourneyDetailTestSupport.hpp"

namespace journeydetailscreentest {

using namespace zova;
using journeydetailtest::JourneyDetailTest;
namespace sample = zova::journeydetailsample;
using journeydetailtest::RecordingPager;
using journeydetailtest::RecordingScreen;

// The reuse identifiers that rowKinds() returns, so an expected section reads as a short list: {H,
// A, A, A, M} is a header, three task rows and the Show more row.
constexpr const char* H = NUVProgramHeaderCell::ReuseIdentifier;
constexpr const char* F = NUVProgramFeaturedActivityCell::ReuseIdentifier;
constexpr const char* A = NUVProgramActivityCell::ReuseIdentifier;
constexpr const char* M = NUVProgramActivityMoreCell::ReuseIdentifier;

// Tests here store their records, save, sign the learner in, mark a program current and then call
// show(). The order matters, because the screen chooses its program as soon as it is in the
// window.
class JourneyDetailScreenTest : public JourneyDetailTest {
protected:
    // Program 10 with `other` tasks and `featured` ones, its level's current sublevel pending or
    // done; the learner's one program and current.
    std::shared_ptr<NUVProgram> stored(int other, int featured, bool sublevelDone = false) {
        // Tasks get ids from 500 and featured ones from 600, so the two ranges stay apart for the
        // small counts used here. Task i ends in 2 + i days, which makes "Task 0" the soonest and
        // fixes the row order the tests expect.
        auto owner = program(10, "Store Leadership");
        owner->setActivityDescription(std::string("This level's activities."));
        for (int i = 0; i < other; ++i) task(owner, 500 + i, "Task " + std::to_string(i), 2 + i);
        for (int i = 0; i < featured; ++i) task(owner, 600 + i, "Featured " + std::to_string(i), 2 + i, true);
        sample::currentSublevel(main(), owner, 40, "Level 2", 41, "Lead a huddle", sublevelDone);
        // The save has to come before the screen is shown: the program is read on a background
        // context, which does not see records that are still unsaved in the main one.
        save();
        signIn(std::vector<std::shared_ptr<const NUVLearnerProgram>>{member(10, "Store Leadership")});
        makeCurrent(10);
        return owner;
    }
    // Asks the data source directly, so it also works for rows that are not laid out. The cell it
    // returns need not be the one on screen; the rotation test goes through the list itself for
    // that reason.
    std::shared_ptr<platform::ListCell> cell(NUVProgramJourneyDetailVC& screen, std::size_t row, std::size_t section = 0) {
        auto list = screen.listView();
        return list->dataSource()->cellForRow(*list, platform::IndexPath::forRow(row, section));
    }
    // The fallback of -2 marks a row for which the screen gave no height. It stays distinct from
    // -1, which the screen does return for a header row.
    double height(NUVProgramJourneyDetailVC& screen, std::size_t row) {
        return screen.heightForRow(*screen.listView(), platform::IndexPath::forRow(row, 0)).value_or(-2);
    }
    // Follows the order in which a list reports a tap: a row that willSelectRow refuses never
    // reaches didSelectRow. Settling afterwards lets the push or presentation finish before the
    // test looks at the navigation controller.
    void select(NUVProgramJourneyDetailVC& screen, std::size_t row, std::size_t section = 0) {
        auto list = screen.listView();
        const auto path = platform::IndexPath::forRow(row, section);
        if (screen.willSelectRow(*list, path)) screen.didSelectRow(*list, path);
        driver->settle();
    }
};

// Four tasks give five rows both before and after the tap: first the header, three tasks and Show
// more, then the header and all four tasks. With exactly three tasks nothing is held back, so
// there is no Show more row.
TEST_F(JourneyDetailScreenTest, ShowMoreLeavesThreeTasksUntilTappedAndOnlyAboveThree) {
    struct Case {
        int other;
        std::vector<std::string> rows;
        std::vector<std::string> afterMore;  // empty: no Show more row
    } cases[] = {
        {4, {H, A, A, A, M}, {H, A, A, A, A}},
        {3, {H, A, A, A}, {}},
        {0, {H}, {}},
    };
    for (const auto& step : cases) {
        SCOPED_TRACE(step.other);
        stored(step.other, 0);
        auto screen = show();
        ASSERT_TRUE(screen);
        EXPECT_EQ(rowKinds(*screen), step.rows);
        if (!step.afterMore.empty()) {
            // Show more is the last row, index 5 - 1 = 4 in the only case that has it.
            select(*screen, step.rows.size() - 1);
            EXPECT_EQ(rowKinds(*screen), step.afterMore);
            // A later appearance rebuilds the lists: Show more again.
            screen->viewWillAppear(false);
            EXPECT_EQ(rowKinds(*screen), step.rows);
        }
        // The tasks soonest first.
        if (step.other > 0) {
            // Row 0 is the header, so row 1 is the first task, the one ending in two days.
            EXPECT_EQ(std::dynamic_pointer_cast<NUVProgramActivityCell>(cell(*screen, 1))->activityTitle()->text(), std::string("Task 0"));
        }
        // The header stays even when there are no tasks; its description then switches from the
        // program's own text to the localized "no activities" one.
        auto header = std::dynamic_pointer_cast<NUVProgramHeaderCell>(cell(*screen, 0));
        ASSERT_TRUE(header);
        EXPECT_EQ(header->sectionTitle()->text(), text(NUVProgramJourneyDetailVC::ActivitiesTitleKey));
        EXPECT_EQ(header->sectionDescription()->text(),
                  step.other == 0 ? text(NUVProgramJourneyDetailVC::NoActivitiesKey) : std::string("This level's activities."));
        EXPECT_FALSE(header->seeAllHistoryButton()->isHidden());
        // The remainder picks a row that exists in every case: 1 % 5 is 1, a task row 90 points
        // high, while 1 % 1 is 0, the lone header, whose height is reported as -1.
        EXPECT_DOUBLE_EQ(height(*screen, 1 % step.rows.size()), step.other ? 90 : -1);
        // Each case starts from a new store. Without this, stored() would insert program 10 and
        // its tasks a second time beside the records of the case before.
        TearDown();
        SetUp();
    }
}

// On the tablet a lone card is centred, with an inset of (768 - 344) / 2 = 212, while three cards
// start at 16. The row is one card high plus 16, so 193 + 16 = 209. On the phone each card adds
// its own height plus 16 to the row.
TEST_F(JourneyDetailScreenTest, FeaturedCardsAreOneCentredRowWideAndStackedOnAPhone) {
    struct Case {
        platform::DeviceProfile profile;
        int featured;
        double cardWidth, cardHeight, inset, rowHeight;
    } cases[] = {
        {platform::DeviceProfile::tablet(), 1, 344, 193, (768 - 344) / 2.0, 209},
        {platform::DeviceProfile::tablet(), 3, 344, 193, 16, 209},
        {platform::DeviceProfile::phone(), 3, 343, 343 * 193 / 344.0, 0, 3 * (343 * 193 / 344.0 + 16)},
    };
    for (const auto& step : cases) {
        SCOPED_TRACE(step.featured);
        // Applied before the records and the screen are made, so that the first layout already has
        // the width under test. It is repeated for each case because the fixture is set up again
        // in between.
        driver->applyProfile(step.profile);
        stored(2, step.featured);
        auto screen = show();
        ASSERT_TRUE(screen);
        // However many featured tasks there are, they share one row, placed between the header and
        // the other tasks.
        EXPECT_EQ(rowKinds(*screen), (std::vector<std::string>{H, F, A, A}));
        auto row = std::dynamic_pointer_cast<NUVProgramFeaturedActivityCell>(cell(*screen, 1));
        ASSERT_TRUE(row);
        // The size is kept on the cell, so it can be compared without laying out the cards. The
        // tolerance of 0.01 absorbs the fraction in the phone's card height, 343 * 193 / 344.
        EXPECT_NEAR(row->featuredActitvityItemSize.width, step.cardWidth, 0.01);
        EXPECT_NEAR(row->featuredActitvityItemSize.height, step.cardHeight, 0.01);
        EXPECT_NEAR(row->inset, step.inset, 0.01);
        EXPECT_NEAR(height(*screen, 1), step.rowHeight, 0.01);
        EXPECT_EQ(row->featuredActivityCollectionView()->numberOfItems(0), static_cast<std::size_t>(step.featured));
        // The strip's row selects nothing itself; the other tasks follow it.
        select(*screen, 1);
        EXPECT_EQ(shownOnTop(), screen);
        EXPECT_EQ(std::dynamic_pointer_cast<NUVProgramActivityCell>(cell(*screen, 2))->activityTitle()->text(), std::string("Task 0"));
        TearDown();
        SetUp();
    }
    // Pins the phone case's formula to a written-out number: 343 * 193 / 344 is about 192.44, plus
    // 16 is 208.44, and three of those make about 625.32.
    EXPECT_NEAR(3 * (343 * 193 / 344.0 + 16), 625.32, 0.01);
}

// A size change lays the rows out again: the lone card stays centred.
TEST_F(JourneyDetailScreenTest, RotationCentresTheLoneCardAgain) {
    // A tablet is needed here because the centred lone card belongs to the wide layout; the phone
    // case above has an inset of 0.
    driver->applyProfile(platform::DeviceProfile::tablet());
    stored(1, 1);
    auto screen = show();
    ASSERT_TRUE(screen);
    // Looks the cell up in the list on each call instead of keeping a pointer, since the rotation
    // may lay the row out with another cell. It returns null when the row is not on screen, hence
    // the assertion before each use.
    auto row = [&] { return std::dynamic_pointer_cast<NUVProgramFeaturedActivityCell>(screen->listView()->cellForRow(platform::IndexPath::forRow(1, 0))); };
    ASSERT_TRUE(row());
    const double portrait = screen->listView()->bounds().size.width;
    EXPECT_NEAR(row()->inset, (portrait - 344) / 2, 0.01);
    ASSERT_TRUE(driver->rotate(platform::InterfaceOrientation::LandscapeLeft));
    driver->settle();
    const double landscape = screen->listView()->bounds().size.width;
    // Guards the last check: if the list kept its width, the old inset would still match and the
    // test would pass without proving anything.
    ASSERT_GT(landscape, portrait);
    ASSERT_TRUE(row());
    EXPECT_NEAR(row()->inset, (landscape - 344) / 2, 0.01);
}

// Section 1 is the level-up section. A pending sublevel gives it a header and one row; a finished
// one leaves only the header, with another description.
TEST_F(JourneyDetailScreenTest, TheLevelUpRowShowsWhileTheCurrentSublevelIsPending) {
    for (bool done : {false, true}) {
        SCOPED_TRACE(done);
        stored(1, 0, done);
        auto screen = show();
        ASSERT_TRUE(screen);
        ASSERT_EQ(screen->listView()->numberOfSections(), 2u);
        EXPECT_EQ(rowKinds(*screen, 1), (done ? std::vector<std::string>{H} : std::vector<std::string>{H, A}));
        auto header = std::dynamic_pointer_cast<NUVProgramHeaderCell>(cell(*screen, 0, 1));
        EXPECT_EQ(header->sectionTitle()->text(), text(NUVProgramJourneyDetailVC::LevelUpTitleKey));
        EXPECT_EQ(header->sectionDescription()->text(),
                  done ? text(NUVProgramJourneyDetailVC::NoLevelUpKey) : std::string("Finish this step to reach the next level."));
        // The history button belongs to the activities header. Both sections use the same cell
        // type, so this header has to hide it explicitly or a reused cell could show it.
        EXPECT_TRUE(header->seeAllHistoryButton()->isHidden());
        // Checked in both cases: the subtitle names the current level whether or not its sublevel
        // is done.
        EXPECT_EQ(screen->navigationTitleViewSubtitleLabel()->text(), std::string("Level 2"));
        TearDown();
        SetUp();
    }
}

// Several levels or sublevels flagged current: the lowest display position, then the lowest id,
// whatever order the store gives them in.
TEST_F(JourneyDetailScreenTest, OfSeveralCurrentOnesTheLowestPositionIsShown) {
    auto owner = program(10, "Store Leadership");
    task(owner, 501, "A task", 1);
    auto later = sample::currentSublevel(main(), owner, 40, "Level 4", 41, "Later level's step", false);
    later->level()->setDisplayPosition(4);
    auto first = sample::currentSublevel(main(), owner, 30, "Level 3", 33, "Third step", false);
    first->level()->setDisplayPosition(3);
    first->setDisplayPosition(2);
    // The sample helper makes a level along with each sublevel. Here only the sublevel is wanted,
    // so it is moved into level 30 afterwards.
    auto sibling = sample::currentSublevel(main(), owner, 39, "unused", 32, "Second step", false);
    sibling->setDisplayPosition(2);
    sibling->setLevel(first->level());
    auto lowestID = sample::currentSublevel(main(), owner, 38, "unused", 31, "Lowest id, later position", false);
    lowestID->setDisplayPosition(3);
    lowestID->setLevel(first->level());
    // Levels 39 and 38 were made only as a by-product and have lost their sublevels to level 30.
    // Their flag is cleared so that just levels 40 and 30 compete.
    for (const auto& level : owner->levels().objects())
        if (level->ulmarLevelID() == 39 || level->ulmarLevelID() == 38) level->setIsCurrent(false);
    save();
    signIn(std::vector<std::shared_ptr<const NUVLearnerProgram>>{member(10, "Store Leadership")});
    makeCurrent(10);
    auto screen = show();
    ASSERT_TRUE(screen && screen->currentSublevel);
    // Checks the id as well as the subtitle below, because all three sublevels of level 30 would
    // give the same "Level 3".
    EXPECT_EQ(screen->currentSublevel->ulmarSublevelID(), 32);
    EXPECT_EQ(screen->navigationTitleViewSubtitleLabel()->text(), std::string("Level 3"));
}

TEST_F(JourneyDetailScreenTest, ARowOpensTheCardOfItsOneEntityOrTheActivityDetail) {
    auto owner = program(10, "Store Leadership");
    // The tasks end in one, two and three days, so rows 1, 2 and 3 are tasks 501, 502 and 503 in
    // that order, which the selections below rely on.
    task(owner, 501, "A course", 1, false, {sample::entity(7001, "Course")});
    task(owner, 502, "Two entries", 2, false, {sample::entity(7002, "ASSET"), sample::entity(7003, "ASSET")});
    task(owner, 503, "No entity id", 3, false, {sample::entity(std::nullopt, "ASSET")});
    // The sublevel also carries exactly one entity, so its row takes the same path to the card as
    // a task with one entity.
    sample::currentSublevel(main(), owner, 40, "Level 2", 41, "Lead a huddle", false)
        ->setEntities(platform::Value(platform::Array{sample::entity(7100, "RECOMMENDATION")}));
    save();
    signIn(std::vector<std::shared_ptr<const NUVLearnerProgram>>{member(10, "Store Leadership")});
    makeCurrent(10);
    auto screen = show();
    ASSERT_TRUE(screen);

    // One entity: the card, "COURSE" and the task's values.
    select(*screen, 1);
    auto pager = std::dynamic_pointer_cast<RecordingPager>(navigation->topViewController());
    ASSERT_TRUE(pager) << "the card did not open";
    EXPECT_EQ(pager->assetIDs(), std::optional<std::vector<std::int64_t>>(std::vector<std::int64_t>{7001}));
    // The entity was stored with the type "Course"; the pager is handed it in upper case.
    EXPECT_EQ(pager->resourceType(), std::string("COURSE"));
    ASSERT_TRUE(pager->taskInfo());
    EXPECT_EQ((*pager->taskInfo())["title"].textValue(), std::string("A course"));
    // The card gets either the task's values or the sublevel's. The level-up row further down
    // checks the opposite side.
    EXPECT_FALSE(pager->sublevelInfo());
    EXPECT_FALSE(pager->isShownAsModalOnTavix());
    // Back to the journey before the next selection; otherwise the top controller could still be
    // the card just opened.
    navigation->popToRootViewController(false);
    driver->settle();

    // Two entities: the activity detail.
    select(*screen, 2);
    auto detail = std::dynamic_pointer_cast<RecordingScreen>(navigation->topViewController());
    ASSERT_TRUE(detail) << navigation->topViewController()->className() << " " << navigation->viewControllers().size();
    EXPECT_EQ(detail->identifier, NUVProgramJourneyDetailVC::ActivityDetailIdentifier);
    // The back title is emptied here, while opening the history sets a text of its own on the same
    // navigation item.
    EXPECT_EQ(screen->navigationItem()->backButtonTitle(), std::string());
    navigation->popToRootViewController(false);
    driver->settle();

    // One entity without its id: nothing.
    select(*screen, 3);
    // With no id there is nothing to load, so the journey itself must still be on top, with
    // nothing pushed or presented.
    EXPECT_EQ(shownOnTop(), screen);

    // The level-up row: its sublevel's values and "RECOMMENDATION".
    select(*screen, 1, 1);
    pager = std::dynamic_pointer_cast<RecordingPager>(navigation->topViewController());
    ASSERT_TRUE(pager);
    EXPECT_EQ(pager->resourceType(), std::string("RECOMMENDATION"));
    ASSERT_TRUE(pager->sublevelInfo());
    EXPECT_EQ((*pager->sublevelInfo())["title"].textValue(), std::string("Lead a huddle"));
    navigation->popToRootViewController(false);
    driver->settle();

    // Headers select nothing.
    select(*screen, 0);
    select(*screen, 0, 1);
    EXPECT_EQ(shownOnTop(), screen);
}

// On the wide layout the card is presented over the journey, not pushed, so it is looked up as the
// presented controller. The lower-case entity type also checks that the type is turned to upper
// case.
TEST_F(JourneyDetailScreenTest, OnATabletTheCardIsA630PointSheet) {
    driver->applyProfile(platform::DeviceProfile::tablet());
    auto owner = program(10, "Store Leadership");
    task(owner, 501, "A collection", 1, false, {sample::entity(7004, "recommendation")});
    save();
    signIn(std::vector<std::shared_ptr<const NUVLearnerProgram>>{member(10, "Store Leadership")});
    makeCurrent(10);
    auto screen = show();
    ASSERT_TRUE(screen);
    select(*screen, 1);
    auto pager = std::dynamic_pointer_cast<RecordingPager>(navigation->presentedViewController());
    ASSERT_TRUE(pager);
    EXPECT_EQ(pager->resourceType(), std::string("RECOMMENDATION"));
    EXPECT_TRUE(pager->isShownAsModalOnTavix());
    // The same size is checked three ways: as the pager's own setting, as the preferred content
    // size, and through the form sheet style that makes use of that size.
    EXPECT_FALSE(pager->shouldAnimatePaginationHint());
    EXPECT_DOUBLE_EQ(pager->tavixModalSquareSize(), 630);
    EXPECT_EQ(pager->preferredContentSize(), (platform::Size{630, 630}));
    EXPECT_EQ(pager->modalPresentationStyle(), platform::ViewController::ModalPresentationStyle::FormSheet);
}

TEST_F(JourneyDetailScreenTest, SeeHistoryOpensThePastActivitiesWithTheJourneyAsBackTitle) {
    stored(1, 0);
    auto screen = show();
    ASSERT_TRUE(screen);
    auto header = std::dynamic_pointer_cast<NUVProgramHeaderCell>(cell(*screen, 0));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->seeAllHistoryButton()->currentTitle(), text(NUVProgramJourneyDetailVC::SeeHistoryTitleKey));
    // Fires the button's own actions instead of calling the handler, so the test also covers the
    // connection between the reused header cell and the screen.
    header->seeAllHistoryButton()->sendActions(platform::ControlEvent::TouchUpInside);
    driver->settle();
    auto history = std::dynamic_pointer_cast<RecordingScreen>(navigation->topViewController());
    ASSERT_TRUE(history);
    EXPECT_EQ(history->identifier, NUVProgramJourneyDetailVC::ProgramHistoryIdentifier);
    EXPECT_EQ(screen->navigationItem()->backButtonTitle(), text(NUVProgramJourneyDetailVC::HistoryBackTitleKey));
    // Two controllers are the journey and one history screen. The header has been configured more
    // than once by now, by the list and by cell(), so a handler added each time would push a
    // third.
    EXPECT_EQ(navigation->viewControllers().size(), 2u) << "a reused header sent the tap twice";
}

// Program 99 is current but neither stored nor among the learner's. Program 20 is the first in the
// learner's list and is stored, so it is chosen, and it also becomes the current program.
TEST_F(JourneyDetailScreenTest, ACurrentProgramMissingFromTheStoreGivesWayToTheFirstOfTheLearners) {
    task(program(20, "Service Basics"), 900, "Greet every guest", 2);
    save();
    signIn(std::vector<std::shared_ptr<const NUVLearnerProgram>>{member(20, "Service Basics"), member(10, "Store Leadership")});
    makeCurrent(99);
    auto screen = show();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->program->ulmarProgramID(), 20);
    // Read on the background context, kept as the main context's record.
    EXPECT_EQ(screen->program->managedObjectContext(), main());
    EXPECT_EQ(screen->navigationTitleViewTitleLabel()->text(), std::string("Service Basics"));
    // The fallback is written back, so later readers of the current program get 20 and no longer
    // 99.
    ASSERT_TRUE(NUVLearnerDetails::currentProgram());
    EXPECT_EQ(NUVLearnerDetails::currentProgram()->programID()->integerValue(), 20);
    // Shown: its event, with the program's ids.
    auto events = viewedEvents();
    // Exactly one event: the fallback from 99 to 20 must not report a view for the missing program
    // too.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].attributes["ulmarProgramID"].integerValue(), 20);
    EXPECT_EQ(events[0].attributes["recommendationID"].integerValue(), 2000);
    EXPECT_EQ(events[0].attributes["principalRecommendationID"].integerValue(), 20000);
}

TEST_F(JourneyDetailScreenTest, NoProgramToShowLeavesTheListWithoutSectionsAndTheRefreshEnds) {
    // The store does hold a program, but no case names it: it must not be shown merely because it
    // is there.
    program(10, "Store Leadership");
    save();
    struct Case {
        const char* name;
        std::optional<std::vector<std::shared_ptr<const NUVLearnerProgram>>> programs;
        std::optional<std::int64_t> current;
    } cases[] = {
        {"no list", std::nullopt, std::nullopt},
        {"an empty list", std::vector<std::shared_ptr<const NUVLearnerProgram>>{}, std::nullopt},
        {"only programs the store lacks", std::vector<std::shared_ptr<const NUVLearnerProgram>>{member(31, "Gone")}, 30},
    };
    for (const auto& step : cases) {
        SCOPED_TRACE(step.name);
        signIn(step.programs);
        // The current program is kept in the user defaults and signing in does not clear it, so a
        // case without one has to remove it.
        if (step.current) makeCurrent(*step.current);
        else (void)platform::UserDefaults::standard().remove(NUVLearnerDetails::learnerCurrentProgramIdKey());
        // No program is expected, so waiting for one would only run into the timeout and fail. The
        // pause that follows gives a wrong late answer time to appear.
        auto screen = show(false);
        ASSERT_TRUE(screen);
        settle();
        EXPECT_FALSE(screen->program);
        EXPECT_EQ(screen->listView()->numberOfSections(), 0u);
        // With no program to read again, the refresh still has to finish, or the control would go
        // on spinning.
        screen->performPullToRefreshCurrentProgram();
        EXPECT_TRUE(waitFor([&] { return !screen->refreshControl()->isRefreshing(); }));
        EXPECT_TRUE(viewedEvents().empty());
    }
}

// Program 10 is stored and belongs to the learner, yet it is not used as a fallback. A current
// program with unreadable ids ends the choice, unlike one that is merely absent from the store.
TEST_F(JourneyDetailScreenTest, ACurrentProgramWhoseIdsAreNotNumbersStopsTheChoice) {
    program(10, "Store Leadership");
    save();
    signIn(std::vector<std::shared_ptr<const NUVLearnerProgram>>{member(10, "Store Leadership")});
    // Built by hand because member() takes a numeric id. The store id stays valid, so only the
    // program id "ten" can stop the choice.
    NUVLearnerProgram odd;
    odd.programInfo.set("programID", std::string("ten"));
    odd.programInfo.set("storeTrelbyId", Store);
    NUVLearnerDetails::setCurrentProgram(odd);
    auto screen = show(false);
    ASSERT_TRUE(screen);
    settle();
    EXPECT_FALSE(screen->program);
    // Left as it was.
    EXPECT_EQ(NUVLearnerDetails::currentProgram()->programID()->textValue(), std::string("ten"));
}

TEST_F(JourneyDetailScreenTest, StagingHasNoRefreshNoPickerNoHistoryAndNoEvent) {
    auto owner = stored(2, 0);
    // Replaces the sign-in made by stored(). Two programs are given on purpose: with one, the
    // missing picker would prove nothing about staging.
    signIn(std::vector<std::shared_ptr<const NUVLearnerProgram>>{member(10, "Store Leadership"), member(20, "Other")}, true);
    auto screen = show();
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->refreshControl());
    // Black marks a title that cannot be tapped; with a picker available the title takes the
    // global tint colour instead.
    EXPECT_EQ(screen->navigationTitleViewTitleLabel()->textColor(), platform::Color::black());
    EXPECT_TRUE(screen->navigationTitleViewDownArrow()->isHidden());
    EXPECT_TRUE(screen->titleView->gestureRecognizers().empty());
    auto header = std::dynamic_pointer_cast<NUVProgramHeaderCell>(cell(*screen, 0));
    EXPECT_TRUE(header->seeAllHistoryButton()->isHidden());
    EXPECT_TRUE(header->seeHistoryChevron()->isHidden());
    EXPECT_TRUE(viewedEvents().empty());
    ASSERT_TRUE(screen->currentSublevel);
    EXPECT_EQ(screen->currentSublevel->ulmarSublevelID(), 41);

    // The level moves on in the store: an applied program keeps the sublevel found before, a
    // refresh searches again.
    auto next = sample::currentSublevel(main(), owner, 50, "Level 3", 51, "Run the close", false);
    for (const auto& level : owner->levels().objects())
        if (level->ulmarLevelID() == 40) level->setIsCurrent(false);
    save();
    screen->setProgramWithUlmarProgramID(10, Store);
    settle();
    EXPECT_EQ(screen->currentSublevel->ulmarSublevelID(), 41);
    bool refreshed = false;
    // Waits on the completion because staging has no refresh control whose spinning could be
    // watched.
    screen->updateCurrentProgramWithCompletion([&] { refreshed = true; });
    EXPECT_TRUE(waitFor([&] { return refreshed; }));
    EXPECT_EQ(screen->currentSublevel->ulmarSublevelID(), 51);
    EXPECT_EQ(screen->navigationTitleViewSubtitleLabel()->text(), std::string("Level 3"));
}

TEST_F(JourneyDetailScreenTest, TheTitleOpensThePickerOnlyForTwoProgramsAndThePickedOneIsShown) {
    stored(1, 0);
    {
        // The first screen has a block of its own so that this pointer is gone before TearDown()
        // destroys the store its records come from.
        auto screen = show();
        ASSERT_TRUE(screen);
        EXPECT_TRUE(screen->titleView->gestureRecognizers().empty()) << "one program: nothing to pick";
        EXPECT_TRUE(screen->navigationTitleViewDownArrow()->isHidden());
    }
    TearDown();
    SetUp();

    auto owner = stored(1, 0);
    auto other = program(20, "Service Basics");
    task(other, 900, "Greet every guest", 2);
    save();
    // The second sign-in widens the list to two programs, which is what makes the title tappable
    // and shows its arrow.
    signIn(std::vector<std::shared_ptr<const NUVLearnerProgram>>{member(10, "Store Leadership"), member(20, "Service Basics")});
    auto screen = show();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->navigationTitleViewTitleLabel()->textColor(), NUVColorAdditions::globalTintColor());
    EXPECT_FALSE(screen->navigationTitleViewDownArrow()->isHidden());
    ASSERT_EQ(screen->titleView->gestureRecognizers().size(), 1u);
    ASSERT_TRUE(driver->tap(screen->titleView));
    driver->settle();
    auto presented = std::dynamic_pointer_cast<platform::NavigationController>(navigation->presentedViewController());
    ASSERT_TRUE(presented) << "the picker did not open";
    // On a phone the picker comes up modally inside its own navigation controller; the popover is
    // for the tablet, tested below.
    EXPECT_NE(presented->modalPresentationStyle(), platform::ViewController::ModalPresentationStyle::Popover);
    auto picker = std::dynamic_pointer_cast<NUVProgramListVC>(presented->topViewController());
    ASSERT_TRUE(picker);
    auto list = picker->listView();
    // Row 1 is the second program of the learner's list, number 20. The choice is confirmed with
    // the done button, and the wait is needed because the new program is read in the background.
    picker->didSelectRow(*list, platform::IndexPath::forRow(1, 0));
    picker->doneButtonTapped(nullptr);
    driver->settle();
    EXPECT_TRUE(waitFor([&] { return screen->program && screen->program->ulmarProgramID() == 20; }));
    EXPECT_FALSE(navigation->presentedViewController());
    EXPECT_EQ(screen->navigationTitleViewTitleLabel()->text(), std::string("Service Basics"));
    EXPECT_EQ(NUVLearnerDetails::currentProgram()->programID()->integerValue(), 20);
    (void)owner;
}

TEST_F(JourneyDetailScreenTest, OnATabletThePickerIsAPopoverAtTheTappedPoint) {
    driver->applyProfile(platform::DeviceProfile::tablet());
    stored(1, 0);
    // Program 20 is only in the learner's list and not in the store: the picker needs the list
    // alone, and nothing is picked in this test.
    signIn(std::vector<std::shared_ptr<const NUVLearnerProgram>>{member(10, "Store Leadership"), member(20, "Service Basics")});
    auto screen = show();
    ASSERT_TRUE(screen);
    // The segue is performed directly with a known tap point, so the popover's place can be
    // checked exactly. The source rectangle takes its x, 300, from the tap, while its y is 10 and
    // not the tapped 22.
    screen->performSegue(NUVProgramJourneyDetailVC::ShowProgramListTavixSegue, std::make_shared<NUVProgramTapLocation>(300, 22));
    driver->settle();
    auto presented = std::dynamic_pointer_cast<platform::NavigationController>(navigation->presentedViewController());
    ASSERT_TRUE(presented);
    EXPECT_EQ(presented->modalPresentationStyle(), platform::ViewController::ModalPresentationStyle::Popover);
    EXPECT_EQ(presented->topViewController()->preferredContentSize(), (platform::Size{375, 425}));
    auto popover = presented->popoverPresentationController();
    ASSERT_TRUE(popover && popover->sourceRect());
    EXPECT_EQ(*popover->sourceRect(), (platform::Rect{300, 10, 5, 5}));
    // Closed by a tap outside: nothing is picked.
    ASSERT_TRUE(driver->tapOutside());
    driver->settle();
    driver->settle();
    // Leaves the background context time to answer, so that a pick applied by mistake on closing
    // would show up as another program.
    settle();
    EXPECT_FALSE(navigation->presentedViewController());
    EXPECT_EQ(screen->program->ulmarProgramID(), 10);
}

TEST_F(JourneyDetailScreenTest, PullToRefreshAsksForTheWholeListAndEndsAlsoAfterAFailure) {
    stored(2, 0);
    zovatest::ProgramRoutes routes(backend());
    // The list request answers with a server error, so the refresh has to end on its failure path.
    routes.list(zova::backend::BackendReply::json(R"({"errorCode":"DOWN"})", 500));
    auto screen = show();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(screen->refreshControl());
    // Forgets what was sent while the screen came up, so the count below covers the refresh alone.
    backend().clearRequests();
    screen->performPullToRefreshCurrentProgram();
    // Checked straight after the call, before anything has run: without it, a refresh that never
    // began would also pass the wait for its end.
    EXPECT_TRUE(screen->refreshControl()->isRefreshing());
    EXPECT_TRUE(waitFor([&] { return !screen->refreshControl()->isRefreshing(); }));
    std::vector<std::string> paths;
    for (const auto& request : backend().requests()) paths.push_back(request.path);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_NE(paths[0].find("/program/list"), std::string::npos) << paths[0];
    // The rows come from the store, so a failed request leaves them as they were.
    EXPECT_EQ(rowKinds(*screen), (std::vector<std::string>{H, A, A}));
}

TEST_F(JourneyDetailScreenTest, ThePostedProgramListReReadsTheProgram) {
    auto owner = stored(2, 0);
    auto screen = show();
    ASSERT_TRUE(screen);
    // Added and saved while the screen is already showing, so only reading the store again can
    // bring it in. It ends after the other two and makes three tasks, just too few for a Show more
    // row.
    task(owner, 520, "Added by the import", 9);
    save();
    platform::NotificationCenter::defaultCenter().post(NUVProgramsNetworkService::ProgramsFetchedNotification);
    EXPECT_TRUE(waitFor([&] { return screen->nonFeaturedTasks.size() == 3; }));
    EXPECT_EQ(rowKinds(*screen), (std::vector<std::string>{H, A, A, A}));
}

// The refresh is started and the screen let go while its answer is still on the way. The pending
// work may not keep the screen alive, yet whoever asked must still hear that it ended.
TEST_F(JourneyDetailScreenTest, AResultArrivingAfterTheScreenIsGoneIsDroppedAndCompletionsStillRun) {
    stored(2, 0);
    auto screen = show();
    ASSERT_TRUE(screen);
    bool completed = false;
    screen->updateCurrentProgramWithCompletion([&] { completed = true; });
    std::weak_ptr<NUVProgramJourneyDetailVC> gone = screen;
    // The window, the navigation controller and the local pointer each keep the screen alive, so
    // all three are released.
    window->setRootViewController(nullptr);
    navigation.reset();
    screen.reset();
    driver->settle();
    // The completion writes to a local variable of this test, so the test has to wait for it here
    // before it can return.
    EXPECT_TRUE(waitFor([&] { return completed; }));
    EXPECT_TRUE(gone.expired());
}

}  // namespace journeydetailscreentest

namespace journeydetailownerstest {

using namespace zova;
using journeydetailtest::JourneyDetailTest;
namespace sample = zova::journeydetailsample;

// With the past activities and the activity detail their owners contribute to the scene.
class JourneyDetailDestinationsTest : public JourneyDetailTest {
protected:
    // The base set-up puts recording screens under the destinations' identifiers, so the scene is
    // emptied and the real ones are registered. The reset drops the journey detail's own
    // contribution too, which is why it is registered again.
    void SetUp() override {
        JourneyDetailTest::SetUp();
        NUVStoryboardAdditions::resetForTesting();
        registerProgramHistoryLayouts();
        registerActivityDetailLayouts();
        registerJourneyDetailLayouts();
    }
};

// The other tests only see which destination opens; this one checks what the real destinations are
// handed.
TEST_F(JourneyDetailDestinationsTest, TheHistoryGetsTheProgramAndTheActivityDetailTheRowsTask) {
    auto owner = program(10, "Store Leadership");
    // Two entities are needed: a task with one would open the card instead of the activity detail.
    auto twoEntries = task(owner, 502, "Two entries", 2, false, {sample::entity(7002, "ASSET"), sample::entity(7003, "ASSET")});
    save();
    signIn(std::vector<std::shared_ptr<const NUVLearnerProgram>>{member(10, "Store Leadership")});
    makeCurrent(10);
    auto screen = show();
    ASSERT_TRUE(screen);

    screen->seeAllHistoryTapped();
    driver->settle();
    auto history = std::dynamic_pointer_cast<NUVProgramHistoryVC>(navigation->topViewController());
    ASSERT_TRUE(history);
    EXPECT_EQ(history->program, screen->program);
    navigation->popToRootViewController(false);
    driver->settle();

    auto list = screen->listView();
    screen->didSelectRow(*list, platform::IndexPath::forRow(1, 0));
    driver->settle();
    auto detail = std::dynamic_pointer_cast<NUVProgramActivityDetailVC>(navigation->topViewController());
    ASSERT_TRUE(detail);
    ASSERT_TRUE(detail->task);
    // Compared by object id, so the check holds whether or not the detail has the same instance as
    // the test.
    EXPECT_EQ(detail->task->objectID(), twoEntries->objectID());
    // The detail was opened from a task row, so it must have the task alone and no sublevel.
    EXPECT_FALSE(detail->subLevel);
}

}  // namespace journeydetailownerstest
