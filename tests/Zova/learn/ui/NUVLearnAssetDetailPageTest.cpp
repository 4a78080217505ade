/*
 * Drives the asset detail page through the cases that decide its content: which rows it lists,
 * what the title row says, how high rows are, which stored event belongs to a course, and how
 * completion broadcasts and reconfiguration affect it. A typical test stores records, shows the
 * page through the shared fixture, then reads the table. The fixture keeps one page within a test,
 * so tests that loop over cases also exercise configuring it again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AssetPageTestSupport.hpp"
#include "Platform/runtime/testing/LogCapture.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionViewCellUIManagerPalmet.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailDelegate.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailDescriptionTableViewCell.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailTitleTableViewCell.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"

namespace learnpagetest {
namespace {

using zova::NUVLearnAssetDetailRowKind;
using zova::NUVLearnAssetDetailTitleTableViewCell;

std::vector<std::string> rowNames(const NUVLearnAssetDetailCollectionViewCell& page) {
    std::vector<std::string> names;
    for (auto kind : page.rowDataSource()) names.emplace_back(zova::describeNameForRowKind(kind));
    return names;
}

platform::Dictionary taskInfo(std::optional<std::int64_t> endDate = std::int64_t(1790000000000)) {
    platform::Dictionary info{{"title", "Week 1: the floor"}, {"titleDesc", "Watch before your first shift."},
                              {"isMandatory", true}, {"recommendationID", std::int64_t(77)}};
    // Without a date the key is left out altogether, not stored as null; the title row then shows
    // no due date.
    if (endDate) info.set("endDate", *endDate);
    return info;
}

double rowHeight(NUVLearnAssetDetailCollectionViewCell& page, std::size_t row) {
    // Asks the table for the row's rectangle, not for a cell. Outside a program a video's rows are
    // 0 title, 1 overview, 2 rating, 3 filler.
    auto table = page.tableView();
    return table->rectForRow(platform::IndexPath::forRow(row, 0)).height();
}

using AssetPageRowsTest = AssetPageTest;

// Two things pick the rows in these cases. Being in a task or sublevel swaps the overview for the
// two activity rows, and the content type decides on the rating: course, training shell and
// recommendation go without it, video and document have it. A page with no asset gets the rating
// too.
TEST_F(AssetPageRowsTest, RowListsFollowTheContentTypeAndTheProgramContext) {
    struct Case {
        const char* name;
        std::optional<std::string> type;
        bool hasAsset;
        bool inTask;
        bool inSublevel;
        std::vector<std::string> rows;
    } cases[] = {
        {"course outside a program", "COURSE", true, false, false, {"title", "overview", "filler"}},
        {"training shell outside", "TRAININGSHELL", true, false, false, {"title", "overview", "filler"}},
        {"recommendation in a sublevel", "RECOMMENDATION", true, false, true,
         {"title", "activityDescription", "activityTitleAndDescription", "filler"}},
        {"video in a task", "VIDEO", true, true, false,
         {"title", "activityDescription", "activityTitleAndDescription", "rating", "filler"}},
        {"document outside", "DOCUMENT", true, false, false, {"title", "overview", "rating", "filler"}},
        {"no asset", std::nullopt, false, false, false, {"title", "overview", "rating", "filler"}},
    };
    std::int64_t id = 7100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto asset = c.hasAsset ? storeAsset({.id = ++id, .type = c.type}) : nullptr;
        // The same dictionary serves as task or sublevel info, since here just its presence
        // matters.
        auto page = showPage(asset, c.inTask ? std::optional(taskInfo()) : std::nullopt,
                             c.inSublevel ? std::optional(taskInfo()) : std::nullopt);
        ASSERT_TRUE(page);
        EXPECT_EQ(rowNames(*page), c.rows);
        EXPECT_EQ(page->isActivityOrSublevel(), c.inTask || c.inSublevel);
        // The table shows the rows, each from the cell of its kind.
        auto table = page->tableView();
        ASSERT_EQ(table->numberOfRows(0), c.rows.size());
        for (std::size_t row = 0; row < c.rows.size(); ++row) {
            auto cell = table->cellForRow(platform::IndexPath::forRow(row, 0));
            ASSERT_TRUE(cell) << "row " << row;
            EXPECT_EQ(cell->reuseIdentifier(), zova::reuseIdentifierForRowKind(page->rowDataSource()[row]));
        }
    }
}

TEST_F(AssetPageRowsTest, TheTitleRowShowsTheTasksTitleAndDueDateInsideAProgram) {
    // One asset serves all cases, so the title can change with the program context alone; the
    // first case shows that the asset's own title is used without one.
    auto asset = storeAsset({.title = "Greeting guests"});
    struct Case {
        const char* name;
        std::optional<platform::Dictionary> task, sublevel;
        std::string title;
        bool dueShown;
    } cases[] = {
        {"outside a program", std::nullopt, std::nullopt, "Greeting guests", false},
        {"in a task", taskInfo(), std::nullopt, "Week 1: the floor", true},
        {"task without an end date", taskInfo(std::nullopt), std::nullopt, "Week 1: the floor", false},
        {"in a sublevel only", std::nullopt, platform::Dictionary{{"title", "Level 2"}, {"titleDesc", "Two videos"}},
         "Level 2", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = showPage(asset, c.task, c.sublevel);
        auto title = std::dynamic_pointer_cast<NUVLearnAssetDetailTitleTableViewCell>(
            page->tableView()->cellForRow(platform::IndexPath::forRow(0, 0)));
        ASSERT_TRUE(title);
        EXPECT_EQ(title->titleLabel()->text().value_or(""), c.title);
        EXPECT_EQ(!title->dueDateLabel()->isHidden(), c.dueShown);
        if (c.dueShown) {
            // The timestamp must equal taskInfo's default end date. The expected text comes from
            // the task's own formatter, so the test does not hard-code a date format.
            EXPECT_EQ(title->dueDateLabel()->text().value_or(""),
                      zova::NUVProgramTask::dueDateTextForTimestampWithTimestamp(1790000000000, true));
        }
        // Row 1 is the activity description here, and its text comes from the sublevel's
        // titleDesc, not from the asset.
        if (c.sublevel) {
            auto description = page->tableView()->cellForRow(platform::IndexPath::forRow(1, 0));
            ASSERT_TRUE(description);
            EXPECT_EQ(description->textLabel()->text().value_or(""), "Two videos");
        }
    }
}

TEST_F(AssetPageRowsTest, ARecordWithoutMetaDataShowsEmptyRowsAndChangesNothingStored) {
    // Without metadata there is no content type, title or description to read, so the row list is
    // the same as for no asset.
    auto asset = storeAsset({.id = 7200, .withMetaData = false});
    auto page = showPage(asset);
    ASSERT_TRUE(page);
    EXPECT_EQ(rowNames(*page), (std::vector<std::string>{"title", "overview", "rating", "filler"}));
    auto overview = std::dynamic_pointer_cast<zova::NUVLearnAssetDetailDescriptionTableViewCell>(
        page->tableView()->cellForRow(platform::IndexPath::forRow(1, 0)));
    ASSERT_TRUE(overview);
    EXPECT_EQ(overview->assetDescriptionLabel()->text().value_or(""), "");
    EXPECT_GE(rowHeight(*page, 1), 1.0);
    // storeAsset saved the context, so a pending change now would come from showing the page.
    EXPECT_FALSE(main()->hasChanges());
}

TEST_F(AssetPageRowsTest, RatingAndFillerHeightsFollowTrainingModeAndTheTexts) {
    auto app = platform::Application::shared();
    const double screen = app->screenBounds().height();
    const double bar = app->statusBarFrame().height();
    struct Case {
        const char* name;
        bool training;
        std::string description;
        double rating;
    } cases[] = {
        {"learner", false, "Short.", 154},
        {"training", true, "Short.", 42},
        {"texts taller than the screen", false, std::string(3000, 'w') + " end", 154},
    };
    std::int64_t id = 7300;
    // Filled by the first case and read by the training case, so the learner case has to run
    // first; -1 marks it as not yet set.
    double fillerOutsideTraining = -1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zova::NUVAppSession::sharedSession().setTrainingMode(c.training);
        auto asset = storeAsset({.id = ++id, .title = "Greeting guests", .description = c.description});
        auto page = showPage(asset);
        auto table = page->tableView();
        EXPECT_DOUBLE_EQ(rowHeight(*page, 2), c.rating);
        // The filler takes what the fixed parts and the texts leave of the screen. With a screen
        // of 812, a bar of 44, a title of 30, a description of 50 and a rating row of 154: 812 -
        // 44 - 132 - 30 - 50 - 154 = 402. Texts that need more than the screen would make it
        // negative, hence the lower bound of 0.
        const double expected =
            std::max(0.0, screen - bar - 132 - NUVLearnAssetDetailTitleTableViewCell::heightForTitle("Greeting guests") -
                              zova::NUVLearnAssetDetailDescriptionTableViewCell::heightForCellWithDescription(
                                  c.description, table->bounds().width()) -
                              c.rating);
        EXPECT_DOUBLE_EQ(rowHeight(*page, 3), expected);
        if (!c.training && c.description == "Short.") fillerOutsideTraining = expected;
        if (c.training) {
            // Title and description match the first case, so the filler grows by exactly what the
            // rating row loses: 154 - 42 = 112.
            EXPECT_DOUBLE_EQ(rowHeight(*page, 3), fillerOutsideTraining + 112);
        }
        if (c.description.size() > 100) {
            EXPECT_EQ(rowHeight(*page, 3), 0);
        }
        // The phone's title row fills the table's first screen.
        EXPECT_DOUBLE_EQ(rowHeight(*page, 0), table->frame().height() - window_->safeAreaInsets().bottom);
    }
}

TEST_F(AssetPageRowsTest, TheTitleHeightIsTheBoldTitleInItsBoxRoundedUp) {
    // An empty title takes no height at all; there is no minimum of one line.
    EXPECT_EQ(NUVLearnAssetDetailTitleTableViewCell::heightForTitle(""), 0);
    const double one = NUVLearnAssetDetailTitleTableViewCell::heightForTitle("Greeting");
    const double three = NUVLearnAssetDetailTitleTableViewCell::heightForTitle(
        "Greeting guests at the door with a name and an offer of help before they ask");
    EXPECT_GT(one, 20);
    EXPECT_EQ(one, std::ceil(one));
    // The long text has to wrap in the title's box, so its height must pass twice that of a single
    // word.
    EXPECT_GT(three, 2 * one);
}

using AssetPageEventTest = AssetPageTest;

// The cases pin down one rule: an event counts if one of its sessions has the page's course; among
// those a running one wins, then the first upcoming one, then the first past one. A lone matching
// event is taken even when it is over.
TEST_F(AssetPageEventTest, TheCourseEventIsChosenFromTheStoredEvents) {
    using eventtest::Day;
    using eventtest::Now;
    struct EventFixture {
        std::int64_t start, end;
        bool teaches;
    };
    struct Case {
        const char* name;
        std::vector<EventFixture> events;
        // Index into the events, -1: none.
        int chosen;
    } cases[] = {
        {"one past and two upcoming: the first upcoming",
         {{Now - 5 * Day, Now - 4 * Day, true}, {Now + 2 * Day, Now + 3 * Day, true}, {Now + 6 * Day, Now + 7 * Day, true}}, 1},
        {"a running one wins", {{Now + 2 * Day, Now + 3 * Day, true}, {Now - Day, Now + Day, true}}, 1},
        {"only past ones: the first", {{Now - 9 * Day, Now - 8 * Day, true}, {Now - 5 * Day, Now - 4 * Day, true}}, 0},
        {"a single event is taken as it is", {{Now - 9 * Day, Now - 8 * Day, true}}, 0},
        {"no event for the course", {{Now + 2 * Day, Now + 3 * Day, false}}, -1},
    };
    std::int64_t next = 100;
    std::int64_t courseID = 8000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Events of earlier cases stay in the store. A new course ID per case, 8001 to 8005, keeps
        // them from matching, and the other course's ID, 500 higher, never meets that range.
        ++courseID;
        std::vector<std::shared_ptr<zova::NUVTrainingEvent>> made;
        for (const auto& fixture : c.events) {
            auto event = main()->insert<zova::NUVTrainingEvent>();
            event->setEventID(++next);
            event->setLearnerID(eventtest::Learner);
            event->setStatus(std::string("registered"));
            event->setStartDate(fixture.start);
            event->setEndDate(fixture.end);
            // A session for another course first: the page takes the session of its own.
            auto other = main()->insert<zova::NUVTrainingSession>();
            other->setSessionID(++next);
            auto otherCourse = main()->insert<zova::NUVTrainingCourse>();
            otherCourse->setCourseID(courseID + 500);
            other->setCourse(otherCourse);
            event->sessions().add(other);
            if (fixture.teaches) {
                auto session = main()->insert<zova::NUVTrainingSession>();
                session->setSessionID(++next);
                auto course = main()->insert<zova::NUVTrainingCourse>();
                course->setCourseID(courseID);
                session->setCourse(course);
                event->sessions().add(session);
            }
            made.push_back(event);
        }
        store().saveContext(main());
        // The asset ID doubles as the course ID, which ties the page to the sessions made above.
        auto page = showPage(storeAsset({.id = courseID, .type = "COURSE"}));
        // The event exists but has a session for the other course alone, so the page must end up
        // with neither event nor course.
        if (c.chosen < 0) {
            EXPECT_FALSE(page->event());
            EXPECT_FALSE(page->course());
            continue;
        }
        ASSERT_TRUE(page->event());
        // In the running case the chosen index is 1: the event from Now - Day to Now + Day beats
        // the upcoming one made before it.
        EXPECT_EQ(page->event()->eventID(), made[std::size_t(c.chosen)]->eventID());
        ASSERT_TRUE(page->course());
        EXPECT_EQ(page->course()->courseID(), courseID);
        // Reuse forgets them.
        page->prepareForReuse();
        EXPECT_FALSE(page->event());
        EXPECT_FALSE(page->course());
    }
}

TEST_F(AssetPageEventTest, WithoutALearnerTheLookupLogsOnceAndChangesNothing) {
    auto page = showPage(storeAsset({.id = 8100, .type = "COURSE"}));
    // The page is configured while a learner is still signed in, and the log capture starts after
    // that, so the count below covers the one direct call.
    signOut();
    platform::LogCapture log;
    page->setApplicableEventForCouseID(8100);
    int lines = 0;
    for (const auto& entry : log.entries())
        if (entry.text == "learnerID is nil") ++lines;
    EXPECT_EQ(lines, 1);
    EXPECT_FALSE(page->event());
    EXPECT_FALSE(page->course());
}

using AssetPageBroadcastTest = AssetPageTest;

TEST_F(AssetPageBroadcastTest, ACompletionBroadcastShowsTheMarkForThePagesAssetOnly) {
    auto page = showPage(storeAsset({.id = 7400, .completed = false}));
    auto mark = page->uiManager()->completionImageView();
    ASSERT_TRUE(mark);
    EXPECT_TRUE(mark->isHidden());
    auto& center = platform::NotificationCenter::defaultCenter();
    // 7401 is not this page's asset, so the mark has to stay hidden even after the queue has run.
    center.post(zova::NUVLearnPersistentService::LearnAssetCompletedNotification, nullptr,
                platform::Dictionary{{"assetID", std::int64_t(7401)}});
    driver_->runUntilIdle();
    EXPECT_TRUE(mark->isHidden());
    center.post(zova::NUVLearnPersistentService::LearnAssetCompletedNotification, nullptr,
                platform::Dictionary{{"assetID", std::int64_t(7400)}});
    // Handed to the main queue: nothing before the queue runs.
    EXPECT_TRUE(mark->isHidden());
    driver_->runUntilIdle();
    EXPECT_FALSE(mark->isHidden());
}

TEST_F(AssetPageBroadcastTest, AReleasedPageIgnoresABroadcastAlreadyOnItsWay) {
    auto page = showPage(storeAsset({.id = 7450}));
    // Held separately so the mark outlives the page and can be read after the release.
    auto mark = page->uiManager()->completionImageView();
    ASSERT_TRUE(mark);
    platform::NotificationCenter::defaultCenter().post(zova::NUVLearnPersistentService::LearnAssetCompletedNotification,
                                                       nullptr, platform::Dictionary{{"assetID", std::int64_t(7450)}});
    // The window, this local pointer and the fixture's page_ each hold the page. All three must
    // let go, or the page would live on and the queued hand-over would find it.
    page->removeFromSuperview();
    page.reset();
    page_.reset();
    driver_->runUntilIdle();
    // The hand-over found no page: the mark it would have shown stays hidden.
    EXPECT_TRUE(mark->isHidden());
}

TEST_F(AssetPageBroadcastTest, ConfiguringAgainReplacesTheManagerAndLeavesOneTable) {
    auto asset = storeAsset({.id = 7500});
    auto page = showPage(asset);
    // A weak pointer, so the test does not itself keep the first manager alive; it expires once
    // the page has dropped it.
    std::weak_ptr<zova::NUVLearnAssetDetailCollectionViewCellUIManagerPalmet> first = page->uiManager();
    // Counted after the first configuration as the baseline: a view added later and not removed
    // would raise it.
    const auto subviews = page->contentView()->subviews().size();
    showPage(asset);
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(page->contentView()->subviews().size(), subviews);
    auto tables = [&] {
        return std::count_if(page->contentView()->subviews().begin(), page->contentView()->subviews().end(),
                             [](const auto& view) { return std::dynamic_pointer_cast<platform::ListView>(view) != nullptr; });
    };
    EXPECT_EQ(tables(), 1);
    // Back to the first screen of rows: offset 0 is the top, the window's insets add nothing.
    page->tableView()->setContentOffset({0, 300});
    page->repositionTitle();
    driver_->runUntilIdle();
    EXPECT_EQ(page->tableView()->contentOffset().y, 0);
    EXPECT_EQ(page->tableView()->adjustedContentInset().top, 0);
    // Reuse lets the manager go and keeps the table in the page.
    page->prepareForReuse();
    EXPECT_FALSE(page->uiManager());
    ASSERT_TRUE(page->tableView());
    EXPECT_EQ(page->tableView()->superview(), page->contentView());
    // Showing the page after reuse has to take up the kept table, not add a second one.
    showPage(asset);
    EXPECT_EQ(tables(), 1);
    EXPECT_EQ(page->contentView()->subviews().size(), subviews);
}

}  // namespace
}  // namespace learnpagetest

namespace learnpagetest {
namespace {

// A pager as the page finds it: the controller of the view around its collection view.
class BarHoldingScreen : public platform::ViewController, public zova::NUVLearnAssetDetailCustomBarHolder {
public:
    std::string_view className() const override { return "BarHoldingScreen"; }
    std::shared_ptr<platform::View> customNavigationBar() const override { return bar; }
    std::shared_ptr<platform::View> bar;
};

using AssetPageLayoutTest = AssetPageTest;

TEST_F(AssetPageLayoutTest, OnAPhoneTheTableStartsBelowThePagersBar) {
    auto screen = std::make_shared<BarHoldingScreen>();
    window_->setRootViewController(screen);
    auto root = screen->view();
    // Assigned before the page is configured, so the bar is there to be found when the table is
    // placed.
    screen->bar = add(root, {0, 0, 375, 88});
    // Starts at 0 like the page, behind the bar, so the table's top at 88 has to come from the bar
    // and not from its parents' frames.
    auto collection = add(root, {0, 0, 375, 812});
    page_ = NUVLearnAssetDetailCollectionViewCell::make();
    ASSERT_TRUE(page_);
    page_->setFrame({0, 0, 375, 812});
    collection->addSubview(page_);
    page_->initWithAsset(storeAsset({.id = 7990}), 0, nullptr, true);
    driver_->runUntilIdle();
    auto table = page_->tableView();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->convertRect(table->bounds(), nullptr).origin.y, 88);
    // Without a pager around it the table keeps the page's top.
    auto alone = NUVLearnAssetDetailCollectionViewCell::make();
    ASSERT_TRUE(alone);
    alone->setFrame({0, 0, 375, 812});
    // Added to the window itself, not under the screen's view, so this page has no bar holder
    // around it even though the screen is still the root controller.
    window_->addSubview(alone);
    alone->initWithAsset(storeAsset({.id = 7991}), 0, nullptr, true);
    driver_->runUntilIdle();
    EXPECT_EQ(alone->tableView()->convertRect(alone->tableView()->bounds(), nullptr).origin.y, 0);
}

}  // namespace
}  // namespace learnpagetest
