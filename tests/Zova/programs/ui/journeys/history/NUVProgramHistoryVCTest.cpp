// The past-activities screen against the real store and the local back end: loading until the
// history request has completed, then the stored records by month (newest first, equal dates by
// title, a record without month under an empty title), the no-activities view, a failed request
// showing what is stored, the images notification from another queue, and its row's texts,
// colours and pictures (a reused row keeps nothing of the record before).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/resources/SceneResource.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/programs/data/NUVProgramHistory.hpp"
#include "Zova/programs/ui/journeys/NUVProgramHistoryCell.hpp"
#include "Zova/programs/ui/journeys/NUVProgramHistoryVC.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "tests/Zova/programs/ui/journeys/history/HistoryScreenTestSupport.hpp"

namespace pastactivitiestest {

using historyscreentest::Record;
using zova::NUVProgramHistoryCell;
using zova::NUVProgramHistoryVC;

// 2026 in UTC afternoons, so New York shows the same days.
constexpr std::int64_t March20 = 1774018800000;
// 15:00 UTC, 11:00 in New York. Two records of the first test share this moment, so only their
// titles can order them.
constexpr std::int64_t March10 = 1773154800000;
// 15:00 UTC, 10:00 in New York, where winter time is five hours behind.
constexpr std::int64_t January15 = 1768489200000;

// The colour a completed row's status text is compared with; a missed row has its own.
const platform::Color Black(0, 0, 0, 1);

// Opens the screen the way the app's storyboard makes it and reads its rows back through the list,
// so the tests check what the list shows and not only the screen's arrays.
class PastActivitiesTest : public historyscreentest::HistoryScreenTest {
protected:
    // Answers null after a recorded failure if the scene gives no such screen, so callers assert
    // the result before using it.
    std::shared_ptr<NUVProgramHistoryVC> open(const std::shared_ptr<zova::NUVProgram>& program) {
        auto screen = std::dynamic_pointer_cast<NUVProgramHistoryVC>(
            zova::NUVStoryboardAdditions::forYouStoryboard()->instantiateViewController(NUVProgramHistoryVC::StoryboardIdentifier));
        // An EXPECT, since gtest's ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(screen) << "the scene makes the screen";
        if (!screen) return nullptr;
        // Set before the window takes the screen, so the program is there when the view first
        // loads.
        screen->program = program;
        window->setRootViewController(platform::NavigationController::withRoot(screen));
        driver->runUntilIdle();
        return screen;
    }
    // Takes the section first, while IndexPath::forRow takes the row first. Null when the list has
    // no cell there or the cell is of another class.
    std::shared_ptr<NUVProgramHistoryCell> row(NUVProgramHistoryVC& screen, std::size_t section, std::size_t index) {
        return std::dynamic_pointer_cast<NUVProgramHistoryCell>(screen.listView()->cellForRow(platform::IndexPath::forRow(index, section)));
    }
    // A missing row or text adds a placeholder instead of being skipped, so the result has one
    // entry per row and a failed comparison shows which place is wrong.
    std::vector<std::string> titles(NUVProgramHistoryVC& screen, std::size_t section) {
        std::vector<std::string> shown;
        for (std::size_t i = 0; i < screen.listView()->numberOfRows(section); ++i) {
            auto cell = row(screen, section, i);
            shown.push_back(cell ? cell->activityTitle()->text().value_or("<none>") : "<no row>");
        }
        return shown;
    }
};

// Holds the history reply back to look at the loading state, then releases it and checks grouping
// and order.
TEST_F(PastActivitiesTest, LoadsThenListsTheMonthsNewestFirst) {
    auto program = importProgram();
    ASSERT_TRUE(program);
    zovatest::HoldGate gate;
    // Given out of order on purpose: January comes first, and "Count" stands before "Audit" on the
    // same day, so the order received cannot pass for the sorted one.
    routes_->historyHeld(gate, {Record::done("Greeting", January15), Record::done("Count", March10), Record::done("Walk", March20),
                                Record::done("Audit", March10), Record::undatedSublevel("Second steps")});
    // Drops the requests of importProgram, so the lists checked below hold only what the screen
    // asked for.
    backend().clearRequests();
    auto screen = open(program);
    ASSERT_TRUE(screen);
    // Once the request has arrived and is held, the screen is certainly still waiting, and the
    // checks up to releaseAll cannot race with the reply.
    ASSERT_TRUE(gate.waitForArrivals(1));
    auto list = screen->listView();
    ASSERT_TRUE(screen->loadingView);
    EXPECT_EQ(list->backgroundView(), screen->loadingView);
    EXPECT_EQ(screen->loadingLabel()->text(), text(NUVProgramHistoryVC::LoadingKey));
    // The empty list leaves its background, the loading view, to be seen.
    EXPECT_EQ(list->numberOfSections(), 0u);
    EXPECT_EQ(requestsTo("/NUVService/program/history/"), (std::vector<std::string>{"/NUVService/program/history/10?storeTrelbyId=7"}));

    gate.releaseAll();
    ASSERT_TRUE(waitFor([&] { return !screen->arrayOfMonths.empty(); }));
    // The months are filled before the list has necessarily laid out its rows; this lets the
    // pending reload finish before rows are read.
    driver->runUntilIdle();
    EXPECT_EQ(screen->arrayOfMonths, (std::vector<std::string>{"Mar 2026", "Jan 2026", ""}));
    ASSERT_EQ(list->numberOfSections(), 3u);
    // March 20 comes first; "Audit" and "Count" share March 10 and follow by title.
    EXPECT_EQ(titles(*screen, 0), (std::vector<std::string>{"Walk", "Audit", "Count"}));
    EXPECT_EQ(titles(*screen, 1), (std::vector<std::string>{"Greeting"}));
    EXPECT_EQ(titles(*screen, 2), (std::vector<std::string>{"Second steps"})) << "no date: no month";
    // The background view may stay attached, but must be hidden once there are rows.
    EXPECT_TRUE(list->backgroundView() && list->backgroundView()->isHidden());
    EXPECT_EQ(screen->navigationItem()->title(), text(NUVProgramHistoryVC::TitleKey));
    EXPECT_DOUBLE_EQ(list->rowHeight(), NUVProgramHistoryVC::RowHeight);

    // The program is asked for again once the history has come.
    ASSERT_TRUE(waitFor([&] { return !requestsTo("/NUVService/program/10").empty(); }));
    // The history address has "history" where this prefix has "10", so the earlier history request
    // is not counted here.
    EXPECT_EQ(requestsTo("/NUVService/program/10").front(), "/NUVService/program/10?storeTrelbyId=7");
}

// Three ways to the same view: an empty reply, a program without ids and no program. Only the
// first has to wait for the back end.
TEST_F(PastActivitiesTest, WithoutRecordsOrIdsTheNoActivitiesViewShows) {
    auto program = importProgram();
    ASSERT_TRUE(program);
    routes_->history({});
    auto screen = open(program);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitFor([&] { return screen->listView()->backgroundView() == screen->noActivitiesView; }));
    EXPECT_EQ(screen->noActivitiesLabel()->text(), text(NUVProgramHistoryVC::NoActivitiesKey));
    EXPECT_FALSE(screen->noActivitiesView->isHidden());

    // A program without its back-end ids: at once, and nothing is asked.
    ASSERT_TRUE(waitFor([&] { return !requestsTo("/NUVService/program/10").empty(); })) << "the first screen's refresh";
    // Lets the first screen's remaining work end before the requests are cleared; a late one would
    // otherwise be counted against the second screen.
    settle();
    auto bare = main()->insert<zova::NUVProgram>();
    backend().clearRequests();
    auto second = open(bare);
    ASSERT_TRUE(second);
    // Checked without waiting, since no reply is due that could bring the view later.
    EXPECT_EQ(second->listView()->backgroundView(), second->noActivitiesView);
    settle();
    // The prefix covers both the history request and the program's own. It is read after settle,
    // so a request sent late would show up too.
    EXPECT_TRUE(requestsTo("/NUVService/program/").empty());

    // And no program at all.
    auto none = open(nullptr);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->listView()->backgroundView(), none->noActivitiesView);
}

// The record is stored by a successful import first; only then do the routes begin to fail, so the
// row shown can only come from the store.
TEST_F(PastActivitiesTest, AFailedRequestShowsWhatIsStored) {
    auto program = importProgram();
    ASSERT_TRUE(program);
    storeHistory({Record::done("Stored walk", March20)});
    // Has to follow storeHistory, which sets the same history route to answer with records.
    routes_->historyFails();
    routes_->listFails();
    auto screen = open(program);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitFor([&] { return !screen->arrayOfMonths.empty(); }));
    driver->runUntilIdle();
    EXPECT_EQ(titles(*screen, 0), (std::vector<std::string>{"Stored walk"}));
    // One record before and one after: the failed reply neither removed nor doubled it.
    EXPECT_EQ(program->history().objects().size(), 1u) << "nothing stored was lost";
}

// Checks both kinds of row, then stores a picture behind the screen's back and expects the
// notification alone to bring it in.
TEST_F(PastActivitiesTest, RowsShowCompletionOrMissedAndTheImagesNotificationReloadsOnMain) {
    auto program = importProgram();
    ASSERT_TRUE(program);
    // Both dates lie in March 2026, so the two records are rows 0 and 1 of section 0, the later
    // one first.
    routes_->history({Record::done("Walk", March20, 4501), Record::missed("Count", March10, 4502)});
    auto screen = open(program);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitFor([&] { return !screen->arrayOfMonths.empty(); }));
    driver->runUntilIdle();

    auto done = row(*screen, 0, 0);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->completionStatusLabel()->text(), "Completed Mar 20, 2026");
    EXPECT_EQ(done->completionStatusLabel()->textColor(), Black);
    EXPECT_FALSE(done->completionImageView()->isHidden());
    // Also the starting point of the check at the end: a picture seen there must have come with
    // the reload.
    EXPECT_FALSE(done->activityImageView()->image()) << "no history picture stored yet";

    auto missed = row(*screen, 0, 1);
    ASSERT_TRUE(missed);
    EXPECT_EQ(missed->completionStatusLabel()->text(), text(NUVProgramHistoryCell::MissedKey));
    EXPECT_EQ(missed->completionStatusLabel()->textColor(), *zova::NUVColorAdditions::colorFromHexString("#FF9500"));
    EXPECT_TRUE(missed->completionImageView()->isHidden());

    // A downloader that stored the picture posts from its own queue; the rows reload on main.
    auto path = zova::NUVPersistentService::learnAssetImagePathForType(zova::NUVAssetImageTypeProgramHistory, 4501);
    ASSERT_TRUE(path);
    // The file is written before the notification is posted, so the reloaded row finds it. Its
    // path is made from 4501, the id given to "Walk".
    ASSERT_TRUE(writePicture(*path, 3));
    bool posted = false;
    platform::DispatchQueue::global()->async([&posted] {
        platform::NotificationCenter::defaultCenter().post(NUVProgramHistoryVC::ImagesFetchedNotification);
        posted = true;
    });
    ASSERT_TRUE(waitFor([&] { return posted; }));
    // Runs what the notification queued on the main queue; until then the list still shows the old
    // rows.
    driver->runUntilIdle();
    // Asked for again, as a reload may put another cell in this place and `done` may no longer be
    // the one shown.
    auto reloaded = row(*screen, 0, 0);
    ASSERT_TRUE(reloaded);
    EXPECT_TRUE(reloaded->activityImageView()->image()) << "the stored picture after the reload";
}

// A row reused for a record without picture or completion date shows neither of the record before.
TEST_F(PastActivitiesTest, AReusedRowKeepsNothingOfTheRecordBefore) {
    auto path = zova::NUVPersistentService::learnAssetImagePathForType(zova::NUVAssetImageTypeProgramHistory, 4601);
    ASSERT_TRUE(path);
    // Written before the cell is configured, because the picture is expected directly after that
    // call.
    ASSERT_TRUE(writePicture(*path, 4));
    auto first = main()->insert<zova::NUVProgramHistory>();
    first->setTitle(std::string("With picture"));
    // The same id as in the picture's path; the second record's 4602 gets no file in this test.
    first->setRecommendationID(std::int64_t{4601});
    first->setCompleted(true);
    first->setCompletionDate(March20);
    auto second = main()->insert<zova::NUVProgramHistory>();
    second->setTitle(std::string("Without"));
    second->setRecommendationID(std::int64_t{4602});
    second->setCompleted(true);

    // One cell configured twice stands for a list reusing a row, without depending on when a list
    // would do so.
    auto cell = NUVProgramHistoryCell::loadFromLayout();
    ASSERT_TRUE(cell);
    cell->configureWithHistory(*first);
    // This and the next assertion make sure there is something to clear; otherwise the checks
    // after the second call would pass on a cell that never showed a picture or text.
    ASSERT_TRUE(cell->activityImageView()->image());
    ASSERT_TRUE(cell->completionStatusLabel()->text());
    cell->configureWithHistory(*second);
    EXPECT_FALSE(cell->activityImageView()->image());
    EXPECT_FALSE(cell->completionStatusLabel()->text());
    EXPECT_FALSE(cell->completionImageView()->isHidden()) << "completed, if undated";
    EXPECT_EQ(cell->activityTitle()->text(), "Without");
}

// A later build keeps every month an earlier one listed, even one left without records.
TEST_F(PastActivitiesTest, AMonthOnceListedStaysWhenItsRecordsAreGone) {
    auto program = main()->insert<zova::NUVProgram>();  // no back-end ids: nothing is asked
    auto march = main()->insert<zova::NUVProgramHistory>();
    // Filled through the record's own JSON reading, with the type and date keys, and not field by
    // field through setters.
    march->updateWithJSON({{"recommendationType", "TASK"}, {"title", "Walk"}, {"completed", true}, {"completionDate", March20}});
    auto january = main()->insert<zova::NUVProgramHistory>();
    january->updateWithJSON({{"recommendationType", "TASK"}, {"title", "Greeting"}, {"completed", true}, {"completionDate", January15}});
    program->history().add(march);
    program->history().add(january);
    auto screen = open(program);
    ASSERT_TRUE(screen);
    // Called by hand, as without back-end ids no history request completes to start it.
    screen->buildHistorySections();
    driver->runUntilIdle();
    // The starting state: both months have to be listed before one of them can be seen to stay.
    ASSERT_EQ(screen->arrayOfMonths, (std::vector<std::string>{"Mar 2026", "Jan 2026"}));

    // Only the link from the program is removed. The second build runs on the same screen, whose
    // arrayOfMonths still holds "Jan 2026".
    program->history().remove(january);
    screen->buildHistorySections();
    driver->runUntilIdle();
    EXPECT_EQ(screen->arrayOfMonths, (std::vector<std::string>{"Mar 2026", "Jan 2026"}));
    // Two sections, with no rows in the second: code that reads a section's first record must
    // allow for an empty month.
    ASSERT_EQ(screen->listView()->numberOfSections(), 2u);
    EXPECT_EQ(screen->listView()->numberOfRows(1), 0u) << "listed, without rows";
    EXPECT_EQ(titles(*screen, 0), (std::vector<std::string>{"Walk"}));
}

}  // namespace pastactivitiestest
