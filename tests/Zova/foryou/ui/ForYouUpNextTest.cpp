/*
 * Checks For You's up-next rows and its weekly streak card over the learning path fixture's store.
 * Each test opens a new screen at the root of its own navigation controller, then compares what
 * the screen picked with the cells its grid shows, or looks at what a tap pushed or presented. Up
 * next is section 0; the streak card adds section 1 once a streak is stored. A streak is written
 * straight to the main context, so the test makes the open screen appear again to have it read.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/lists/testing/ListDriver.hpp"
#include "Zova/foryou/ui/ForYouUpNextHeaderView.hpp"
#include "Zova/foryou/ui/ForYouViewController.hpp"
#include "Zova/programs/ui/journeys/ContentLockedViewController.hpp"
#include "Zova/programs/ui/journeys/StreakCell.hpp"
#include "Zova/streaks/data/NUVStreaksPersistentService.hpp"
#include "Zova/streaks/data/NUVWeeklyStreak.hpp"
#include "tests/Zova/programs/ui/journeys/pathscreen/LearningPathScreenTestSupport.hpp"

namespace foryouupnexttest {
namespace {

using zova::ForYouViewController;

class ForYouUpNextTest : public pathscreentest::LearningPathScreenTest {
protected:
    // Keeps the navigation controller in forYouNavigation_, since the tests look there for pushed
    // and presented screens. The extra settling gives the screen time to read its entries, which
    // the tests use without a wait of their own.
    std::shared_ptr<ForYouViewController> openForYou() {
        auto screen = std::make_shared<ForYouViewController>();
        forYouNavigation_ = zova::VestraNavigationController::withRoot(screen);
        window->setRootViewController(forYouNavigation_);
        driver->runUntilIdle();
        settle(0.3);
        return screen;
    }
    // Stores a streak for the session's learner, who must exist because the ID is dereferenced. A
    // failed save ends only this method, not the test that called it.
    void storeStreak(std::int64_t count, bool complete) {
        auto context = mainContext();
        auto streak = context->insert<zova::NUVWeeklyStreak>();
        streak->setLearnerID(*zova::NUVAppSession::sharedSession().learnerID());
        // The number comes from the streaks service under its weekly key, so the record doesn't
        // depend on the date the test runs.
        streak->setWeekOfTheYear(zova::NUVStreaksPersistentService::periodNumber(zova::NUVStreaksPersistentService::ShowWeeklyStreaksKey));
        streak->setCount(count);
        streak->setMaxCount(count);
        streak->setComplete(complete);
        ASSERT_TRUE(context->save());
    }
    std::shared_ptr<zova::VestraNavigationController> forYouNavigation_;
};

TEST_F(ForYouUpNextTest, ShowsTheFirstThreeUnfinishedEntriesOfThePathWithoutNumbers) {
    auto screen = openForYou();
    std::vector<std::int64_t> shown;
    for (const auto& entry : screen->upNextEntries) shown.push_back(entry->entityID);
    // The path's first unfinished entries, in its order, the completed ones passed over.
    EXPECT_EQ(shown, (std::vector<std::int64_t>{2001, 2003, 2009}));
    auto grid = screen->collectionView();
    // The three entries checked above are what makes indexing upNextEntries by row valid here.
    for (std::size_t row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        auto cell = std::dynamic_pointer_cast<zova::LearningPathCell>(grid->cellForItem(platform::IndexPath::forItem(row, 0)));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->cellType, zova::LearningPathCell::CellType::ForYou);
        EXPECT_TRUE(cell->numberLabel()->isHidden());
        // The line separates rows, so rows 0 and 1 show it and row 2, the last, hides it.
        EXPECT_EQ(cell->separatorLine()->isHidden(), row == 2);
        // Measured on a cell from the layout: the row is as tall as the cell wants.
        EXPECT_NEAR(cell->frame().height(), ForYouViewController::measuredEntryHeight(screen->upNextEntries[row], grid->bounds().width()), 1);
    }
}

TEST_F(ForYouUpNextTest, SeeAllPushesTheWholePathAndAnEntryTapGoesToThePresenter) {
    auto screen = openForYou();
    auto header = std::dynamic_pointer_cast<zova::ForYouUpNextHeaderView>(
        screen->collectionView()->supplementaryView(platform::GridView::ElementKindSectionHeader, platform::IndexPath::forItem(0, 0)));
    ASSERT_TRUE(header);
    ASSERT_TRUE(driver->tap(header->seeAllButton()));
    driver->runUntilIdle();
    auto path = std::dynamic_pointer_cast<zova::LearningPathViewController>(forYouNavigation_->topViewController());
    ASSERT_TRUE(path);
    // The pushed screen gets the collection For You already has, the whole path and not just the
    // three entries shown.
    EXPECT_EQ(path->learningPathCollection, screen->learningPath);
    EXPECT_TRUE(path->dataSource);
    (void)forYouNavigation_->popViewController(false);
    // Lets the pop finish, so that the next selection acts on For You and not on the path screen.
    driver->runUntilIdle();

    // The second entry is locked behind the gate: the locked sheet.
    ASSERT_TRUE(platform::ListDriver(*driver).selectItem(screen->collectionView(), platform::IndexPath::forItem(1, 0)));
    driver->runUntilIdle();
    // The sheet is a navigation controller around the locked screen, so the presented controller
    // is unwrapped before its content is checked.
    auto sheet = std::dynamic_pointer_cast<platform::NavigationController>(forYouNavigation_->presentedViewController());
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(std::dynamic_pointer_cast<zova::ContentLockedViewController>(sheet->topViewController()));
}

TEST_F(ForYouUpNextTest, TheStreakCardShowsTheCurrentWeeklyStreak) {
    auto screen = openForYou();
    EXPECT_FALSE(screen->weeklyStreak);
    // Without a streak there is no streak section at all, not an empty one; the count goes from 1
    // to 2 below.
    EXPECT_EQ(screen->collectionView()->numberOfSections(), 1u);
    storeStreak(3, true);
    // Read again as the tab appears again.
    screen->viewWillAppear(false);
    settle(0.3);
    ASSERT_TRUE(screen->weeklyStreak);
    EXPECT_EQ(screen->weeklyStreak->count(), 3);
    auto grid = screen->collectionView();
    ASSERT_EQ(grid->numberOfSections(), 2u);
    // The card lies below the up-next rows, so it is scrolled into view before its cell is asked
    // for.
    ASSERT_TRUE(platform::ListDriver(*driver).scrollToRow(grid, platform::IndexPath::forItem(0, 1)));
    EXPECT_TRUE(std::dynamic_pointer_cast<zova::StreakCell>(grid->cellForItem(platform::IndexPath::forItem(0, 1))));
}

}  // namespace
}  // namespace foryouupnexttest
