// The task list pushed as the dashboard pushes it, and its rows' pictures: the opener's order,
// tasks completed while their collection was open gone on return, the badges' colours, the due
// day in UTC in any zone, the side insets, a tap opening the task's collection, and pictures from
// the cache or a download that lands only in the row still showing its task.

#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/Text.hpp"
#include "Platform/foundation/TimeZone.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/lists/core/GridLayout.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/collections/ui/CollectionDetailViewController.hpp"
#include "Zova/collections/ui/CollectionsRegistration.hpp"
#include "Zova/kit/ResourceImageView.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/ui/journeys/ProgramTaskCell.hpp"
#include "Zova/programs/ui/journeys/TaskListViewController.hpp"
#include "Zova/store/NUVImageType.hpp"
#include "tests/Zova/programs/ui/journeys/journey/ProgramJourneyTestSupport.hpp"
#include "tests/support/backend/HoldGate.hpp"

namespace journeytest {
namespace {

using zova::NUVProgramTask;
using zova::ProgramTaskCell;
using zova::TaskListViewController;
using Tasks = std::vector<std::shared_ptr<NUVProgramTask>>;

// Drives the task list inside a navigation controller and its rows on their own, with tasks saved
// in the test's store. Tests of the list create tasks, push them in a chosen order and read the
// rows back through the grid; tests of pictures load a single row and configure it repeatedly, as
// reuse would. Pictures are told apart by their PNG bytes, each generated from a different seed.
// Files are placed where the shared image fetcher looks for them, so the image kind and the
// recommendation ID together decide which picture a row finds.
constexpr std::int64_t Day = 86'400'000;

// Adds makers for tasks, lists and cached pictures to the journey fixture, along with a counter
// for IDs.
class TaskListViewControllerTest : public ProgramJourneyTest {
protected:
    // Milliseconds since 1970, the unit of the end dates. Day is 24 × 60 × 60 × 1000 = 86,400,000
    // of them, so now() + 2 * Day is due in two days.
    std::int64_t now() const { return platform::Clock::shared().now().millisecondsSince1970(); }
    // The defaults make a plain task: completion unset and already viewed, so it does not count as
    // new. An id of 0 means the next free one. The context is saved each time, so the task is in
    // the store before a list or row uses it.
    std::shared_ptr<NUVProgramTask> task(const std::string& title, std::optional<std::int64_t> end, std::optional<bool> completed = std::nullopt,
                                         bool viewed = true, std::int64_t id = 0) {
        auto made = main()->insert<NUVProgramTask>();
        made->setTitle(title);
        made->setEndDate(end);
        made->setCompleted(completed);
        made->setIsViewed(viewed);
        made->setRecommendationID(id ? id : nextID_++);
        store_->saveContext(main());
        return made;
    }
    // The tasks are set before the push, so the list has its content when it appears. Idling and
    // then forcing the layout makes sure the grid has made its rows, since row() finds only cells
    // that exist.
    std::shared_ptr<TaskListViewController> push(Tasks tasks) {
        auto list = std::make_shared<TaskListViewController>(std::make_shared<platform::GridLayout>());
        list->tasks = std::move(tasks);
        list->gridView()->reloadData();
        navigation->pushViewController(list, false);
        driver->runUntilIdle();
        list->view()->layoutIfNeeded();
        return list;
    }
    // A list whose tasks are unset reads as empty, and a task without a title as an empty string,
    // so a comparison never touches a missing value.
    static std::vector<std::string> titles(const TaskListViewController& list) {
        std::vector<std::string> out;
        for (const auto& each : list.tasks.value_or(Tasks{})) out.push_back(each->title().value_or(""));
        return out;
    }
    // Gives null when the grid has no such cell or the cell is of another type. Items are counted
    // from 0 in the single section 0.
    static std::shared_ptr<ProgramTaskCell> row(TaskListViewController& list, std::size_t item) {
        return std::dynamic_pointer_cast<ProgramTaskCell>(list.gridView()->cellForItem(platform::IndexPath::forItem(item, 0)));
    }
    // A picture of the task kind in the image cache.
    static std::shared_ptr<platform::Image> cachePicture(std::int64_t id, std::uint8_t seed) {
        // Writes to the very path the fetcher gives for this kind and ID, so a row configured
        // afterwards finds the picture without a download. The picture returned is read back from
        // that file, which makes its PNG data comparable with the row's. The checks are EXPECTs
        // because ASSERT cannot be used in a function that returns a value.
        auto path = zova::NUVNetworkImageFetcher::sharedInstance().imagePathForType(zova::NUVImageTypeProgramTask, id);
        EXPECT_TRUE(path);
        EXPECT_TRUE(platform::writeFileAtomically(*path, zovatest::testPNG(seed, 8, 8), 0600));
        return platform::Image::imageWithContentsOfFile(*path);
    }
    // Moves on only for tasks made without an ID. The IDs given by hand start at 9101, clear of
    // the few that are counted from here.
    std::int64_t nextID_ = 9001;
};

TEST_F(TaskListViewControllerTest, TheOrderIsTheOpenersAndTasksCompletedMeanwhileAreGoneOnReturn) {
    // Installed before the tap below, which has to lead from a task to its collection screen.
    zova::installCollectionScreenHooks();
    auto first = task("Walk the floor", now() + 20 * Day);
    auto second = task("Plan the rota", now() + 2 * Day, false);
    auto third = task("Read the handbook", std::nullopt);
    // This order matches neither the order of creation nor the due dates nor the titles, so any
    // sorting done by the list would show.
    auto list = push({third, first, second});
    EXPECT_EQ(list->title(), text(TaskListViewController::TitleKey));
    ASSERT_EQ(list->gridView()->numberOfItems(0), 3u);
    EXPECT_EQ(row(*list, 0)->titleLabel()->text().value_or(""), "Read the handbook");
    EXPECT_TRUE(row(*list, 0)->separatorView()->isHidden());

    // A tap opens the task's collection; it is done there, the other stays.
    ASSERT_TRUE(driver->tap(row(*list, 1))) << driver->lastFailure();
    driver->settle();
    auto collection = std::dynamic_pointer_cast<zova::CollectionDetailViewController>(navigation->topViewController());
    ASSERT_TRUE(collection);
    // The very task object is handed on, not a copy, so completing it below also changes what the
    // list holds.
    EXPECT_EQ(collection->task, first);
    first->setCompleted(true);
    // Unset stays as good as not completed: this task and the one with an explicit false both
    // remain, and only the true one goes.
    third->setCompleted(std::nullopt);
    store_->saveContext(main());
    navigation->popViewController(false);
    driver->runUntilIdle();
    // Checks the list's own tasks here and the grid's count and row next, because the two have to
    // shrink together.
    EXPECT_EQ(titles(*list), (std::vector<std::string>{"Read the handbook", "Plan the rota"}));
    EXPECT_EQ(list->gridView()->numberOfItems(0), 2u);
    EXPECT_EQ(row(*list, 1)->titleLabel()->text().value_or(""), "Plan the rota");

    // No tasks: no rows.
    auto none = push({});
    // An unset list is a different state from the empty one just pushed, and it has to give no
    // rows as well.
    none->tasks.reset();
    none->gridView()->reloadData();
    EXPECT_EQ(none->gridView()->numberOfItems(0), 0u);
}

TEST_F(TaskListViewControllerTest, BadgesTakeTheirColoursAndTheDueDayIsTheUTCDayInEveryZone) {
    // 2033-05-19 00:30 UTC: the day before west of UTC, the same day east of it.
    constexpr std::int64_t HalfPastMidnight = 2'000'075'400'000;
    // Fresh is unviewed and far off, so it is new; Soon and Done are due on the same day and
    // differ only in completion, which is what takes the badge away from Done.
    auto fresh = task("Fresh", now() + 20 * Day, std::nullopt, false);
    auto soon = task("Soon", now() + 2 * Day, false);
    auto done = task("Done", now() + 2 * Day, true);
    auto night = task("Night", HalfPastMidnight);
    struct Case {
        std::shared_ptr<NUVProgramTask> task;
        std::optional<std::string> badge;
        const char* colour;
    };
    const std::vector<Case> cases = {{fresh, platform::Text::uppercased(text(ProgramTaskCell::NewTitleKey)), "Azul"},
                                     {soon, platform::Text::uppercased(text(ProgramTaskCell::DueSoonTitleKey)), "Purply"},
                                     {done, std::nullopt, nullptr}};
    auto list = push({fresh, soon, done, night});
    // Runs over the three cases only. Night is the fourth row of the list and is left to the time
    // zone loop.
    for (std::size_t item = 0; item < cases.size(); ++item) {
        SCOPED_TRACE(cases[item].task->title().value_or(""));
        auto cell = row(*list, item);
        ASSERT_TRUE(cell);
        EXPECT_EQ(!cell->statusButton()->isHidden(), cases[item].badge.has_value());
        EXPECT_FALSE(cell->dueDateLabel()->isHidden());
        EXPECT_TRUE(cell->dueDateLabel()->text());
        // Has to come before the colour check, since a case without a badge has a null colour
        // name.
        if (!cases[item].badge) continue;
        EXPECT_EQ(cell->statusButton()->currentTitle(), cases[item].badge);
        EXPECT_EQ(cell->statusButton()->backgroundColor(), zova::NUVColorAdditions::namedColor(cases[item].colour));
    }
    // At that moment it is 17:30 on May 18 in Los Angeles and 09:30 on May 19 in Tokyo. Formatting
    // in the local zone would therefore give the wrong day in the first of them.
    for (const char* zone : {"America/Los_Angeles", "UTC", "Asia/Tokyo"}) {
        SCOPED_TRACE(zone);
        // The default zone is shared by the whole process. The loop uses only EXPECTs, so a failed
        // check does not keep the reset after it from running.
        platform::TimeZone::setDefault(platform::TimeZone::named(zone));
        auto cell = ProgramTaskCell::loadFromLayout();
        cell->configureTask(*night);
        EXPECT_EQ(cell->dueDateLabel()->text().value_or(""), "May 19, 2033");
    }
    platform::TimeZone::setDefault(std::nullopt);
}

TEST_F(TaskListViewControllerTest, SideInsetsAre20OnAPhoneAndTheReadableGuidesOnARegularWidth) {
    auto list = push({task("Walk the floor", now() + 20 * Day)});
    EXPECT_DOUBLE_EQ(list->sideInset(), TaskListViewController::CompactSideInset);
    EXPECT_DOUBLE_EQ(row(*list, 0)->frame().minX(), TaskListViewController::CompactSideInset);
    EXPECT_DOUBLE_EQ(row(*list, 0)->frame().minY(), TaskListViewController::TopInset);

    // Changes the device under a list already on screen, so the inset has to be worked out again
    // and not only when the list is first shown.
    app->applyProfile(platform::DeviceProfile::tablet());
    driver->runUntilIdle();
    list->view()->layoutIfNeeded();
    auto root = list->view();
    // Without a regular width the readable edge would not be the rule that applies, and the checks
    // below would say nothing.
    ASSERT_EQ(root->traitCollection().horizontalSizeClass, platform::SizeClass::Regular);
    const double readable = readableEdge(*root);
    // Makes sure the two rules give different numbers; otherwise a row still at the compact inset
    // could pass the last check.
    EXPECT_GT(readable, TaskListViewController::CompactSideInset);
    EXPECT_DOUBLE_EQ(row(*list, 0)->frame().minX(), readable);
}

TEST_F(TaskListViewControllerTest, APictureFromTheCacheShowsAtOnceAndALateDownloadLandsOnlyInItsOwnRow) {
    auto cached = task("Cached", now() + 20 * Day, true, true, 9101);
    // Written before the row is configured, because the picture has to be there straight away,
    // with no wait in between.
    const auto picture = cachePicture(9101, 3);
    auto cell = ProgramTaskCell::loadFromLayout();
    cell->configureTask(*cached);
    ASSERT_TRUE(cell->taskImageView()->image());
    EXPECT_EQ(cell->taskImageView()->image()->pngData(), picture->pngData());
    EXPECT_TRUE(cell->taskImageView()->completed()) << "the completion mark";
    EXPECT_FALSE(cell->taskImageView()->isSaved());
    EXPECT_DOUBLE_EQ(cell->taskImageView()->layer()->borderWidth(), 0.5);

    // A download held until the row shows another task.
    zovatest::HoldGate gate;
    // The gate keeps the answer back until releaseAll, which fixes the order of events. The seed 9
    // differs from the cached picture's 3, so the bytes tell which picture landed.
    backend().setHandler("GET", "/img/late.png", gate.holding([](const zova::backend::RecordedRequest&) { return png(9, 8, 8); }));
    auto late = task("Late", now() + 20 * Day, std::nullopt, true, 9102);
    late->setPortraitImageURL(url("/img/late.png"));
    cell->configureTask(*late);
    EXPECT_FALSE(cell->taskImageView()->image()) << "no earlier task's picture while it downloads";
    // The request must have reached the backend before the row moves on; otherwise the row might
    // change before any download had begun, and a late arrival would not be tested.
    ASSERT_TRUE(gate.waitForArrivals(1));
    cell->configureTask(*cached);
    gate.releaseAll();
    // Waits for the late picture's file to appear on disk. Without this the row could keep the
    // right picture simply because nothing had arrived yet. The path is checked before it is
    // dereferenced.
    ASSERT_TRUE(waitFor([&] {
        return zova::NUVNetworkImageFetcher::sharedInstance().imagePathForType(zova::NUVImageTypeProgramTask, 9102) &&
               platform::FileManager::defaultManager().fileExists(
                   *zova::NUVNetworkImageFetcher::sharedInstance().imagePathForType(zova::NUVImageTypeProgramTask, 9102));
    }));
    // Lets whatever follows the download finish, so a picture wrongly delivered to the row would
    // have arrived by now.
    settle();
    ASSERT_TRUE(cell->taskImageView()->image());
    EXPECT_EQ(cell->taskImageView()->image()->pngData(), picture->pngData()) << "the row keeps the task it shows now";

    // Shown again, the downloaded picture comes from the cache; a task with neither clears it.
    cell->configureTask(*late);
    EXPECT_TRUE(cell->taskImageView()->image());
    EXPECT_FALSE(cell->taskImageView()->completed());
    // Gets its ID from the counter, 9001, as the two tasks before it were given theirs. No file
    // was written for that ID and no address is set, so there is nothing to show.
    cell->configureTask(*task("Bare", std::nullopt));
    EXPECT_FALSE(cell->taskImageView()->image());
}

}  // namespace
}  // namespace journeytest

namespace journeytest {
namespace {

TEST_F(TaskListViewControllerTest, ALongTitleWrapsToItsLinesAndTheRowGrowsToHoldItAndTheDate) {
    const std::string longTitle = "Review the store's customer feedback with the whole team and agree two changes for next month";
    auto list = push({task(longTitle, now() + 20 * Day), task("Short", now() + 20 * Day)});
    // One ordinary and one accessibility size, because the title's line limit differs between
    // them; the limit is read from the label and not written down here.
    for (auto category : {platform::ContentSizeCategory::Large, platform::ContentSizeCategory::AccessibilityMedium}) {
        SCOPED_TRACE(std::string(platform::contentSizeCategoryName(category)));
        driver->setContentSizeCategory(category);
        driver->settle();
        list->view()->layoutIfNeeded();
        // Fetched again for each size, as the grid may show another cell for the item after the
        // change.
        auto cell = row(*list, 0);
        ASSERT_TRUE(cell);
        auto title = cell->titleLabel();
        const double line = title->font().lineHeight();
        // Laid out at the cell's width: every line the label may take is shown, and the date sits inside the row.
        const auto titleFrame = title->convertRect(title->bounds(), cell.get());
        EXPECT_GE(titleFrame.height(), line * (title->numberOfLines() - 0.5)) << "the title is cut short";
        const auto date = cell->dueDateLabel();
        // Title and date are both converted to the cell's coordinates, since frames in different
        // parent views could not be compared directly.
        const auto dateFrame = date->convertRect(date->bounds(), cell.get());
        EXPECT_LE(dateFrame.maxY(), cell->bounds().height() + 0.5);
        EXPECT_GE(dateFrame.minY(), titleFrame.maxY() - 0.5) << "the date under the title";
        // Half a point of overlap is allowed for rounding. A row that kept its old height at the
        // larger size would run into the next one.
        EXPECT_LE(row(*list, 0)->frame().maxY(), row(*list, 1)->frame().minY() + 0.5) << "rows do not overlap";
    }
    driver->setContentSizeCategory(platform::ContentSizeCategory::Large);
}

}  // namespace
}  // namespace journeytest

namespace journeytest {
namespace {

TEST_F(TaskListViewControllerTest, ANextStepsRowShowsItsSublevelsPictureAndNoEarlierRowsContent) {
    auto sublevel = main()->insert<zova::NUVProgramSublevel>();
    sublevel->setTitle(std::string("Open the store"));
    sublevel->setRecommendationID(std::int64_t{9201});
    store_->saveContext(main());
    // A sublevel's picture has its own kind and so its own path, which is why cachePicture, which
    // writes for tasks, does not serve here.
    auto path = zova::NUVNetworkImageFetcher::sharedInstance().imagePathForType(zova::NUVImageTypeProgramSublevel, 9201);
    ASSERT_TRUE(path);
    ASSERT_TRUE(platform::writeFileAtomically(*path, zovatest::testPNG(5, 8, 8), 0600));

    auto cell = ProgramTaskCell::loadFromLayout();
    // Completed and with a picture of its own, so the row has a mark, a date and an image that the
    // next-steps content must replace.
    auto withPicture = task("Cached", now() + 20 * Day, true, true, 9202);
    const auto taskPicture = cachePicture(9202, 6);
    cell->configureTask(*withPicture);
    cell->configureNextSteps(*sublevel);
    ASSERT_TRUE(cell->taskImageView()->image());
    // The seeds 5 and 6 give different bytes, so equal data would mean the task's picture had
    // stayed.
    EXPECT_NE(cell->taskImageView()->image()->pngData(), taskPicture->pngData()) << "the sublevel's own picture";
    EXPECT_FALSE(cell->taskImageView()->completed());
    EXPECT_TRUE(cell->dueDateLabel()->isHidden());

    // A sublevel with neither file nor address shows none rather than the row's earlier picture.
    auto bare = main()->insert<zova::NUVProgramSublevel>();
    bare->setRecommendationID(std::int64_t{9203});
    // Fills the row with the task again first; otherwise there would be no earlier picture that
    // could be left behind.
    cell->configureTask(*withPicture);
    cell->configureNextSteps(*bare);
    EXPECT_FALSE(cell->taskImageView()->image());
    // The fallback "-" tells the two cases apart: an untitled sublevel sets an empty title,
    // whereas a title left unset would read as "-".
    EXPECT_EQ(cell->titleLabel()->text().value_or("-"), "");

    // Reused for a task the store deleted meanwhile: nothing of the row before stays.
    cell->configureTask(*withPicture);
    // Nothing is configured afterwards, so clearing has to be done by the reuse step itself. The
    // title becomes unset here, not empty as with the untitled sublevel.
    cell->prepareForReuse();
    EXPECT_FALSE(cell->titleLabel()->text());
    EXPECT_FALSE(cell->taskImageView()->image());
    EXPECT_TRUE(cell->statusButton()->isHidden());
}

}  // namespace
}  // namespace journeytest
