// The program detail's task rows against the store and the local back end: collapsed to three with
// Show more, which tap expands; what is listed (no compliance task, no task without the flag, the
// open sublevel last) in which order; a tasks section that stays once added.

#include <string>
#include <vector>

#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Zova/kit/ShowMoreCell.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/cells/ProgramDetailCell.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "tests/Zova/programs/ui/journeys/detail/ProgramDetailTestSupport.hpp"

namespace programdetailtest {
namespace {

using Sublevel = Detail::Sublevel;

// A null entry becomes "?" and an entry without a title becomes an empty string, so either one
// shows up as a mismatch in the comparison instead of a crash.
std::vector<std::string> titles(const ProgramDetailViewController& screen) {
    std::vector<std::string> shown;
    for (const auto& entry : screen.programTasks) shown.push_back(entry ? std::string(entry->title().value_or("")) : "?");
    return shown;
}

// tasks(3) gives Task 1, Task 2 and Task 3 with end values 1, 2 and 3. As the values rise, the
// list keeps the order of creation and no tie has to be settled by title.
std::vector<Detail::Task> tasks(int count) {
    std::vector<Detail::Task> made;
    for (int i = 0; i < count; ++i) made.push_back({"Task " + std::to_string(i + 1), i + 1});
    return made;
}

TEST_F(ProgramDetailTest, ThreeTasksShowWithoutShowMoreMoreShowThreeUntilShowMoreIsTapped) {
    struct Case {
        int tasks;
        // The Show more row is counted here. Three tasks give 3 rows, four give 3 + 1 = 4 and five
        // also give 3 + 1 = 4. With four tasks the count is the same collapsed or expanded, so the
        // kind of the last cell has to be checked as well.
        std::size_t collapsedRows;
        bool showMore;
    };
    // The open sublevel is a fourth entry of its own: completed here, so only the tasks count.
    for (const Case c : {Case{3, 3, false}, Case{4, 4, true}, Case{5, 4, true}}) {
        SCOPED_TRACE(c.tasks);
        store({tasks(c.tasks), Sublevel::completed});
        auto screen = open();
        ASSERT_EQ(screen->programTasks.size(), static_cast<std::size_t>(c.tasks));
        ASSERT_EQ(rows(*screen, Kind::programTasks), c.collapsedRows);
        // Safe to dereference: rows() has just found a nonzero count, and it answers 0 when the
        // section is missing.
        auto section = *indexOf(*screen, Kind::programTasks);
        // The cell is asked of the screen itself and not of the list, so it does not depend on the
        // row being scrolled into view.
        auto last = screen->cellForRow(*screen->listView(), platform::IndexPath::forRow(c.collapsedRows - 1, section));
        if (!c.showMore) {
            EXPECT_TRUE(std::dynamic_pointer_cast<zova::ProgramDetailCell>(last));
            navigation->popToRootViewController(false);
            driver->runUntilIdle();
            continue;
        }
        // The fourth task is reached only through Show more.
        ASSERT_TRUE(std::dynamic_pointer_cast<zova::ShowMoreCell>(last));
        EXPECT_EQ(last->textLabel()->text().value_or(""),
                  zova::NUVLocalization::sharedLocalizer().localizedValueForKey("VST.SHOWMORE.TITLE"));
        // Row 3 is the Show more row while the section is collapsed. After the tap the same index
        // holds the fourth task, which the loop below confirms.
        ASSERT_TRUE(tapRow(*screen, Kind::programTasks, 3));
        EXPECT_FALSE(screen->shouldShowMoreProgramRow);
        // The rows expand in place, and no screen is pushed.
        EXPECT_EQ(top(), screen);
        ASSERT_EQ(rows(*screen, Kind::programTasks), static_cast<std::size_t>(c.tasks));
        for (std::size_t row = 0; row < screen->programTasks.size(); ++row) {
            auto cell = std::dynamic_pointer_cast<zova::ProgramDetailCell>(
                screen->cellForRow(*screen->listView(), platform::IndexPath::forRow(row, section)));
            ASSERT_TRUE(cell) << row;
            EXPECT_EQ(cell->titleLabel()->text().value_or(""), titles(*screen)[row]);
            EXPECT_FALSE(cell->chevronImage()->isHidden());
            // The separator is hidden on the last row alone: with five tasks, rows 0 to 3 show it
            // and row 4 does not.
            EXPECT_EQ(cell->separatorView()->isHidden(), row + 1 == screen->programTasks.size()) << row;
        }
        // The next case stores a different program and pushes a screen of its own, so this one has
        // to leave the stack first.
        navigation->popToRootViewController(false);
        driver->runUntilIdle();
    }
}

TEST_F(ProgramDetailTest, OpenNonComplianceTasksByEndDateFeaturedAndTitleThenTheOpenSublevel) {
    struct Case {
        const char* name;
        Detail::Program program;
        std::vector<std::string> shown;
    };
    // In the first case Sooner comes first with end value 1. Three tasks share the value 3: Zulu
    // is featured and leads, then Alpha and Beta follow by title. Later, with 9, is the last task,
    // and the sublevel closes the list.
    const std::vector<Case> cases = {
        {"equal end dates: featured first, then by title",
         {{{"Beta", 3}, {"Alpha", 3}, {"Zulu", 3, true}, {"Later", 9}, {"Sooner", 1}}, Sublevel::open},
         {"Sooner", "Zulu", "Alpha", "Beta", "Later", "Greet every visitor"}},
        {"compliance tasks dropped", {{{"Check", 2, false, "CALENDAR"}, {"Stock", 4}}, Sublevel::open}, {"Stock", "Greet every visitor"}},
        {"a completed sublevel is not listed", {{{"Stock", 4}}, Sublevel::completed}, {"Stock"}},
        {"only compliance tasks and an open sublevel", {{{"Check", 2, false, "CALENDAR"}}, Sublevel::open}, {"Greet every visitor"}},
        // Last: a later import without its sections leaves the stored flag as it was.
        {"an invisible sublevel is not listed", {{{"Stock", 4}}, Sublevel::invisible}, {"Stock"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one store, and each import goes over the one before. A task left over
        // from an earlier case would appear in the titles compared below.
        store(c.program);
        // The screen is not pushed here: the list is filled once the store answers, so no view and
        // no refresh are needed.
        auto screen = loaded();
        EXPECT_EQ(titles(*screen), c.shown);
        // The type of the last entry is checked too, so a task that merely carried the sublevel's
        // title would not pass. back() is valid because each case expects at least one title.
        EXPECT_EQ(std::dynamic_pointer_cast<zova::NUVProgramSublevel>(screen->programTasks.back()) != nullptr,
                  c.shown.back() == "Greet every visitor");
        EXPECT_EQ(screen->navigationItem()->title().value_or(""), "Store Host Program");
        // Found on the background context, held as the main context's record.
        EXPECT_EQ(screen->program->managedObjectContext(), zova::NUVProgramPersistenceService::store().mainObjectContext());
    }
}

TEST_F(ProgramDetailTest, OnlyComplianceTasksAndAClosedSublevelGiveNoTasksSection) {
    store({{{"Check", 2, false, "CALENDAR"}}, Sublevel::completed});
    auto screen = loaded();
    EXPECT_TRUE(screen->programTasks.empty());
    // The section was not added at all, unlike in the test further down, where one that was added
    // earlier stays without rows.
    EXPECT_EQ(screen->sections, std::vector<Kind>{Kind::summary});
}

TEST_F(ProgramDetailTest, ATaskWithoutTheComplianceFlagIsDropped) {
    store({{{"Stock", 4}, {"Unflagged", 5}}, Sublevel::completed});
    // The import always sets the flag; an older record may lack it.
    std::atomic<bool> done{false};
    // The record is changed and saved inside the callback, while it is in the hands of the context
    // that fetched it. The test waits on an atomic flag because the callback may come on another
    // thread.
    zova::NUVProgramPersistenceService::fetchProgramByUlmarProgramID(Detail::ProgramID, Detail::StoreID, [&](const auto& program) {
        if (program) {
            for (const auto& task : program->tasks().objects())
                if (task->title().value_or("") == std::string("Unflagged")) task->setIsComplianceTask(std::nullopt);
            // Without this save the change would stay in the fetching context, and the screen's
            // own read would still find the flag set.
            EXPECT_TRUE(program->managedObjectContext()->save());
        }
        // Set whether or not a program was found, so the wait below ends in both cases.
        done = true;
    });
    ASSERT_TRUE(settleUntil([&] { return done.load(); }));
    settle();
    auto screen = loaded();
    // Unflagged is an ordinary task apart from its missing flag, so an absent value is treated
    // like true here and not like false.
    EXPECT_EQ(titles(*screen), std::vector<std::string>{"Stock"});
}

TEST_F(ProgramDetailTest, ATasksSectionStaysWithoutRowsWhenALaterReadFindsNone) {
    store({{{"Stock", 4}}, Sublevel::open});
    auto screen = open();
    ASSERT_TRUE(indexOf(*screen, Kind::programTasks));
    // The back end now has nothing open: the next refresh stores that.
    detail->serve({{}, Sublevel::completed});
    // The screen is already showing, so the test raises the refresh flag and calls viewWillAppear
    // itself to start the refresh that coming back to the screen would start.
    screen->toggleRefreshRequired();
    screen->viewWillAppear(false);
    ASSERT_TRUE(quiet(screen));
    // The end of the refresh and the new read of the store are separate steps, so the emptied list
    // gets a wait of its own.
    ASSERT_TRUE(settleUntil([&] { return screen->programTasks.empty(); }));
    EXPECT_EQ(screen->sections, (std::vector<Kind>{Kind::summary, Kind::programTasks}));
    // rows() also answers 0 for a section that is missing. The check of the sections above is what
    // shows that this one is present and empty.
    EXPECT_EQ(rows(*screen, Kind::programTasks), 0u);
}

TEST_F(ProgramDetailTest, IdsTheStoreLacksLeaveTheSummaryAlone) {
    // loaded() cannot be used here, because it waits for a program and these ids yield none.
    auto screen = std::make_shared<ProgramDetailViewController>();
    screen->setProgramWithUlmarProgramID(999, Detail::StoreID);
    navigation->pushViewController(screen, false);
    driver->runUntilIdle();
    settle();
    EXPECT_EQ(screen->program, nullptr);
    EXPECT_EQ(screen->sections, std::vector<Kind>{Kind::summary});
    EXPECT_EQ(screen->listView()->numberOfRows(0), 1u);
    EXPECT_FALSE(screen->navigationItem()->title());
    // Nothing to refresh without a program: the flag waits.
    EXPECT_TRUE(programRequests().empty());
    EXPECT_TRUE(screen->isRefreshRequired);
}

}  // namespace
}  // namespace programdetailtest
