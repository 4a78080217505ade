// A program's compliance periods, its compliance task of a month, and the warning and alert rules,
// in a zone with daylight saving time and in one east of GMT.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Zova/programs/data/ProgramDashboardValues.hpp"
#include "tests/Zova/programs/data/DashboardTestSupport.hpp"

namespace programcompliancetest {

using namespace dashboardtest;
using Status = zova::ProgramComplianceKinds::ActivityStatus;

namespace {

// The parameter is a zone name, so every case runs once per zone. Expected instants are built with
// local(), which follows the default zone; the expected month titles are the same in both.
class NUVProgramComplianceTest : public DashboardTest, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        DashboardTest::SetUp();
        // The zone is set before a test body runs, because the tables there call local() while
        // they are being built.
        useZone(GetParam());
        // Fixed texts keep the spoken values and the quarter label independent of the app's own
        // wording.
        useTexts(Dictionary{{zova::ProgramComplianceKinds::CompletedSpokenKey, "done"},
                            {zova::ProgramComplianceKinds::InactiveSpokenKey, "not done"},
                            {zova::ProgramComplianceKinds::ActiveSpokenKey, "open"},
                            {"VST.PROGRAM.QUARTER.SONAREL.TITLE", "%@ to %@"}});
    }
    // The program's periods as "Mon/yy" titles.
    static std::vector<std::string> titles(const std::vector<zova::ComplianceActivity>& periods) {
        // The activity ID ends in a two-digit year from its seventh character on: "04/01/26" with
        // the title "Apr" gives "Apr/26".
        std::vector<std::string> out;
        for (const auto& period : periods) out.push_back(period.title + "/" + period.activityID.substr(6));
        return out;
    }
};

// Builds the twelve expected titles from a first month and a step of 1 for monthly or 3 for
// quarterly periods. months(2022, 3, 3) runs Mar/22, Jun/22, Sep/22, Dec/22, Mar/23 and so on to
// Dec/24.
std::vector<std::string> months(int year, int month, int step) {
    static const char* names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::vector<std::string> out;
    for (int i = 0; i < 12; ++i) {
        // The year is not padded to two digits, so the titles match only for years whose last two
        // digits are 10 or more.
        out.push_back(std::string(names[month - 1]) + "/" + std::to_string(year % 100));
        // Passing December carries into the next year: month 12 plus 3 is 15, which becomes month
        // 3 of the following year.
        month += step;
        while (month > 12) month -= 12, ++year;
    }
    return out;
}

TEST_P(NUVProgramComplianceTest, MonthlyProgramEnteredThreeMonthsAgo) {
    // The entry falls on the 10th, yet the first period is dated the 1st of April: periods cover
    // whole months.
    auto program = makeProgram(local(2026, 4, 10));
    addTask(program, 2026, 9);  // makes the program monthly
    save();
    auto periods = program->complianceActivities();
    ASSERT_EQ(periods.size(), 12u);
    EXPECT_EQ(titles(periods), months(2026, 4, 1));
    // The locale's pattern for the skeleton, not the skeleton's own characters.
    EXPECT_EQ(periods[0].activityID, "04/01/26");
    EXPECT_EQ(periods[0].accessibilityLabel, "April");
    std::vector<Status> expected(12, Status::inactive);
    // None of these four months has a task. The running month already counts as missed then,
    // though it has not ended.
    for (int i = 0; i <= 3; ++i) expected[i] = Status::missed;  // April to July, July being now
    std::vector<Status> statuses;
    for (const auto& period : periods) statuses.push_back(period.activityStaus);
    EXPECT_EQ(statuses, expected);
    // A missed period is spoken with the same text as an inactive one.
    EXPECT_EQ(periods[3].accessibilityValue, "not done");
    // Index 5 is April plus five months. The task is attached although its month still lies ahead.
    EXPECT_TRUE(periods[5].complianceTask) << "the September period carries its task";
    EXPECT_FALSE(periods[4].complianceTask);
    EXPECT_FALSE(periods[5].streakLevel);
}

// The clock stands in July 2026, and a monthly start moves forward in steps of six months once it
// lies twelve or more months back. July 2025 is 12 back and moves to January 2026; February 2025
// is 17 back and moves to August 2025, whose twelfth month is July 2026; January 2025 is 18 back
// and moves by 12. Quarterly starts stay where they are.
TEST_P(NUVProgramComplianceTest, WhereThePeriodsStart) {
    struct Case {
        const char* what;
        std::optional<std::int64_t> programEntry;
        // A reset shifts the start only once its month count has run out. January 2026 plus 6 is
        // July, already reached, so the periods start there; February plus 6 is August, still
        // ahead, so they start in February. January 2025 moves to July 2025 by the reset, and then
        // by the usual six months to January 2026.
        std::optional<std::int64_t> resetMonths;
        // The comparison is case-sensitive: only "MONTHLY" gives single months, and "monthly"
        // falls through to quarters.
        const char* view;
        std::vector<std::string> expected;
    } cases[] = {
        {"anchor 12 months back: the anchor month + 6", local(2025, 7, 3), std::nullopt, "MONTHLY", months(2026, 1, 1)},
        {"17 months back: still + 6, July last", local(2025, 2, 3), std::nullopt, "MONTHLY", months(2025, 8, 1)},
        {"18 months back: + 12", local(2025, 1, 3), std::nullopt, "MONTHLY", months(2026, 1, 1)},
        {"quarterly, years ago: no move", local(2022, 3, 10), std::nullopt, "QUARTERLY", months(2022, 3, 3)},
        {"lower-case monthly is quarterly", local(2026, 2, 10), std::nullopt, "monthly", months(2026, 2, 3)},
        {"a reset that has passed", local(2026, 1, 10), 6, "MONTHLY", months(2026, 7, 1)},
        {"a reset still ahead", local(2026, 2, 10), 6, "MONTHLY", months(2026, 2, 1)},
        {"a reset applies once", local(2025, 1, 10), 6, "MONTHLY", months(2026, 1, 1)},
        {"a future entry", local(2026, 10, 2), std::nullopt, "MONTHLY", months(2026, 10, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto program = makeProgram(c.programEntry, ProgramID + 100);
        program->currentLevel()->setResetIntervalMonths(c.resetMonths);
        // The task is there for its view. January 2030 lies beyond the last period of every row,
        // so it cannot attach to one.
        addTask(program, 2030, 1, 1, c.view);
        auto periods = program->complianceActivities();
        EXPECT_EQ(titles(periods), c.expected);
        if (std::string(c.view) != "MONTHLY") {
            // The separator at index 7 means that the quarter's first part fills exactly seven
            // characters.
            EXPECT_EQ(periods[0].accessibilityLabel.find(" to "), 7u) << periods[0].accessibilityLabel;
        }
        main()->deleteObject(program);
    }
}

TEST_P(NUVProgramComplianceTest, PeriodsBeforeAndAfterNow) {
    // A quarterly program entered years ago has only past periods; a future entry only future ones.
    auto old = makeProgram(local(2022, 3, 10));
    // With no task to make it monthly the program counts in quarters, and its twelfth starts in
    // December 2024, well before now.
    for (const auto& period : old->complianceActivities()) EXPECT_EQ(period.activityStaus, Status::missed);
    auto future = makeProgram(local(2026, 10, 2), ProgramID + 1);
    // This task makes the program monthly, and its 2030 date keeps it out of the listed months,
    // October 2026 to September 2027.
    addTask(future, 2030, 1);
    for (const auto& period : future->complianceActivities()) EXPECT_EQ(period.activityStaus, Status::inactive);
}

// With a journey the later of the two entries wins, and a missing one counts as 0: no program
// entry and a journey entry of -5 give 0. Without a journey the program's entry is returned as it
// is, even when negative.
TEST_P(NUVProgramComplianceTest, ComplianceEntry) {
    struct Case {
        std::optional<std::int64_t> program, journey;
        bool hasJourney;
        std::int64_t expected;
    } cases[] = {
        {local(2026, 3, 1), local(2026, 5, 1), true, local(2026, 5, 1)},
        {local(2026, 5, 1), local(2026, 3, 1), true, local(2026, 5, 1)},
        {std::nullopt, local(2026, 5, 1), true, local(2026, 5, 1)},
        {std::nullopt, -5, true, 0},
        {std::nullopt, std::nullopt, true, 0},
        {local(2026, 3, 1), std::nullopt, false, local(2026, 3, 1)},
        {-7, std::nullopt, false, -7},
    };
    for (const Case& c : cases) {
        auto program = makeProgram(c.program);
        auto journey = c.hasJourney ? addJourney(c.journey) : nullptr;
        save();
        EXPECT_EQ(program->complianceEntryTimestamp(), c.expected);
        main()->deleteObject(program);
        // The journey is tied to the program by IDs, not by a relation, so it is deleted on its
        // own; left behind, it would match the next row's program, which has the same IDs.
        if (journey) main()->deleteObject(journey);
        save();
    }
}

TEST_P(NUVProgramComplianceTest, PeriodStatuses) {
    using Setup = std::function<void(DashboardTest&, const std::shared_ptr<NUVProgram>&, std::vector<std::shared_ptr<NUVProgramTask>>&)>;
    // A task counts as journeyed when the completions hold a dictionary with its ID. 31 is the ID
    // given to each row's first task below; a bare number 31 in the array does not count.
    const Value journeyed = Value(Array{Dictionary{{"id", 31}}});
    struct Case {
        const char* what;
        const char* view;
        int taskMonth;  // of 2026
        std::optional<Value> completions;
        // Runs after the task and the journey exist and before the save, so it can change either
        // the task or the program.
        Setup setup;
        // The program is entered in January 2026, so a monthly index is the month minus one: June
        // is 5. In quarters, index 1 is April to June.
        int period;  // the period of interest
        Status expected;
        // A plainly complete period hands out no task, while one completed without a journey or
        // before the level does.
        bool carriesTask;
    } cases[] = {
        {"completed, journeyed", "MONTHLY", 6, journeyed, [](auto&, auto&, auto& t) { t[0]->setCompleted(true); }, 5,
         Status::complete, false},
        {"completed, not journeyed", "MONTHLY", 6, std::nullopt, [](auto&, auto&, auto& t) { t[0]->setCompleted(true); }, 5,
         Status::completeWithOutJourney, true},
        {"journey completions of another shape", "MONTHLY", 6, Value(Array{Value(31)}),
         [](auto&, auto&, auto& t) { t[0]->setCompleted(true); }, 5, Status::completeWithOutJourney, true},
        {"completed before the level, monthly, journeyed", "MONTHLY", 6, journeyed,
         [](auto&, const std::shared_ptr<NUVProgram>& p, auto& t) {
             // Completed on June 2, a day before the level was reached, the task belongs to the
             // past; the journey still lists it, which picks pastComplete over the variant without
             // a journey.
             t[0]->setCompleted(true);
             t[0]->setCompletionDate(local(2026, 6, 2));
             p->currentLevel()->setLevelReachedDate(local(2026, 6, 3));
         },
         5, Status::pastComplete, true},
        {"completed before the program entry, monthly", "MONTHLY", 6, std::nullopt,
         [](auto&, const std::shared_ptr<NUVProgram>& p, auto& t) {
             // No level date is set here, so the program's entry is the limit. The new entry stays
             // in January, which keeps June at index 5.
             t[0]->setCompleted(true);
             t[0]->setCompletionDate(local(2025, 12, 2));
             p->setProgramEntryDate(local(2026, 1, 1) + 1);
         },
         5, Status::pastCompleteWithOutJourney, true},
        {"completed before the level, quarterly", "QUARTERLY", 4, journeyed,
         [](auto&, const std::shared_ptr<NUVProgram>& p, auto& t) {
             // The same order of dates as in the monthly row, but a quarterly program makes no
             // such distinction and reports a plain complete.
             t[0]->setCompleted(true);
             t[0]->setCompletionDate(local(2026, 4, 2));
             p->currentLevel()->setLevelReachedDate(local(2026, 4, 3));
         },
         1, Status::complete, false},
        {"completed with a future start", "MONTHLY", 9, journeyed, [](auto&, auto&, auto& t) { t[0]->setCompleted(true); },
         8, Status::inactive, true},
        {"open now", "MONTHLY", 7, std::nullopt, [](auto&, auto&, auto&) {}, 6, Status::active, true},
        {"open now but invisible", "MONTHLY", 7, std::nullopt, [](auto&, auto&, auto& t) { t[0]->setIsVisible(false); }, 6,
         Status::inactive, true},
        {"open in a past month", "MONTHLY", 6, std::nullopt, [](auto&, auto&, auto&) {}, 5, Status::missed, true},
        {"open in a later month", "MONTHLY", 8, std::nullopt, [](auto&, auto&, auto&) {}, 7, Status::inactive, true},
        {"no end", "MONTHLY", 6, std::nullopt, [](auto&, auto&, auto& t) { t[0]->setEndDate(std::nullopt); }, 5,
         Status::inactive, true},
        {"start at its end", "MONTHLY", 6, std::nullopt, [](auto&, auto&, auto& t) { t[0]->setEndDate(t[0]->startDate()); },
         5, Status::inactive, true},
        {"a lower position decides", "MONTHLY", 6, journeyed,
         [](DashboardTest& test, const std::shared_ptr<NUVProgram>& p, auto& t) {
             t[0]->setCompleted(true);
             t[0]->setDisplayPosition(2);
             // June now has two tasks, a completed one at position 2 and this open one at position
             // 1. The open one is chosen, so the month reads missed instead of complete.
             auto other = test.addTask(p, 2026, 6, 1);
             // The later start shows that the position decides, not the earlier start date.
             other->setStartDate(utc(2026, 6, 3));
         },
         5, Status::missed, true},
        {"a quarterly task starting in the quarter's second month", "QUARTERLY", 5, std::nullopt,
         [](auto&, auto&, auto&) {}, 1, Status::missed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto program = makeProgram(local(2026, 1, 1));
        std::vector<std::shared_ptr<NUVProgramTask>> tasks{addTask(program, 2026, c.taskMonth, 1, c.view)};
        tasks[0]->setUlmarTaskID(31);
        // The journey has no entry date, which counts as 0 and leaves the compliance entry at the
        // program's own date.
        auto journey = addJourney(std::nullopt, c.completions);
        c.setup(*this, program, tasks);
        save();
        auto periods = program->complianceActivities();
        // The size is asserted first because the row's index is used on the vector unchecked.
        ASSERT_EQ(periods.size(), 12u);
        EXPECT_EQ(periods[c.period].activityStaus, c.expected);
        EXPECT_EQ(periods[c.period].complianceTask != nullptr, c.carriesTask);
        // A quarter finds its task by the quarter's first month. May opens none of the quarters
        // January, April, July and October, so the task appears nowhere in the list.
        if (std::string(c.what).find("second month") != std::string::npos) {
            for (const auto& period : periods) EXPECT_FALSE(period.complianceTask);
        }
        main()->deleteObject(program);
        main()->deleteObject(journey);
        save();
    }
}

TEST_P(NUVProgramComplianceTest, CurrentTaskAtTheEdgesOfItsWindow) {
    auto program = makeProgram(local(2026, 1, 1));
    auto task = addTask(program, 2026, 7);
    // The task stores noon in UTC, and the rules read it as noon in the zone under test: 16:00 UTC
    // for New York in July, 06:30 UTC for Kolkata.
    std::int64_t start = local(2026, 7, 1, 12);
    std::int64_t end = local(2026, 7, 28, 12);
    save();
    // Both ends belong to the window, and one millisecond outside either end no task is current.
    for (auto [at, found] : std::vector<std::pair<std::int64_t, bool>>{
             {start, true}, {end, true}, {end + 1, false}, {start - 1, false}, {Now, true}}) {
        setNow(at);
        EXPECT_EQ(program->currentComplianceTask() == task, found) << at - start;
    }
    // A task that ended by the compliance entry is no month's task.
    setNow(Now);
    // With the entry at the task's very end the task is dropped; one millisecond earlier it counts
    // again, so its end must be strictly later than the entry.
    program->setProgramEntryDate(end);
    EXPECT_FALSE(program->complianceTaskForMonth(platform::Clock::shared().now()));
    program->setProgramEntryDate(end - 1);
    EXPECT_EQ(program->complianceTaskForMonth(platform::Clock::shared().now()), task);
}

TEST_P(NUVProgramComplianceTest, Warning) {
    // The list module is passed over, and "Calendar" matches whatever its case. The threshold 2
    // asks for open tasks in the two months before July.
    const Value calendarModule = Value(Array{Dictionary{{"moduleType", "list"}},
                                             Dictionary{{"moduleType", "Calendar"}, {"warningMessageThreshold", 2}}});
    struct Case {
        const char* what;
        // Each month listed gets an uncompleted task. Threshold 2 looks at June and May, so {6}
        // alone fails for want of a May task; threshold 3 also needs April, which no row has.
        std::vector<int> openMonths;  // of 2026, besides July
        // The type must match as a whole word and the threshold must be a positive number, not
        // text. With 2 to the power of 60 the walk back has to stop at the first month without a
        // task, since counting through all of them would not finish.
        Value modules;
        bool julyCompleted;
        bool expected;
    } cases[] = {
        {"two open months before", {5, 6}, calendarModule, false, true},
        {"the month before last without a task", {6}, calendarModule, false, false},
        {"this month's task completed", {5, 6}, calendarModule, true, false},
        {"threshold 3, two months on record", {5, 6},
         Value(Array{Dictionary{{"moduleType", "CALENDAR"}, {"warningMessageThreshold", 3}}}), false, false},
        {"a longer module type", {5, 6},
         Value(Array{Dictionary{{"moduleType", "calendars"}, {"warningMessageThreshold", 2}}}), false, false},
        {"threshold 0", {5, 6}, Value(Array{Dictionary{{"moduleType", "calendar"}, {"warningMessageThreshold", 0}}}), false,
         false},
        {"threshold as text", {5, 6}, Value(Array{Dictionary{{"moduleType", "calendar"}, {"warningMessageThreshold", "2"}}}),
         false, false},
        {"modules of another shape", {5, 6}, Value(Array{Value("calendar")}), false, false},
        {"a huge threshold ends", {5, 6},
         Value(Array{Dictionary{{"moduleType", "calendar"}, {"warningMessageThreshold", std::int64_t{1} << 60}}}), false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The entry lies before all of the row's tasks, so none is dropped for having ended by
        // then.
        auto program = makeProgram(local(2025, 1, 1));
        program->currentLevel()->setTaskModules(c.modules);
        addTask(program, 2026, 7)->setCompleted(c.julyCompleted);
        for (int month : c.openMonths) addTask(program, 2026, month);
        save();
        EXPECT_EQ(program->shouldShowComplianceWarning(), c.expected);
        main()->deleteObject(program);
        save();
    }
}

// The alert needs an open task this month, an open one last month, and a moment past the first
// fortnight of the month.
TEST_P(NUVProgramComplianceTest, MissedAlert) {
    struct Case {
        const char* what;
        // Only an explicit false silences the alert; an unset value behaves like true.
        std::optional<bool> optOut;
        bool julyCompleted;
        bool juneTask;
        // July 1 at 0:00 plus 14 days is July 15 at 0:00 in the zone under test. That instant is
        // still too early, and the next millisecond is late enough.
        std::int64_t at;
        bool expected;
    } cases[] = {
        {"mid-month, June open", std::nullopt, false, true, Now, true},
        {"opt-out enabled", true, false, true, Now, true},
        {"opt-out disabled", false, false, true, Now, false},
        {"July completed", std::nullopt, true, true, Now, false},
        {"June without a task", std::nullopt, false, false, Now, false},
        {"exactly the first + 14 days", std::nullopt, false, true, local(2026, 7, 15, 0), false},
        {"a millisecond later", std::nullopt, false, true, local(2026, 7, 15, 0) + 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setNow(c.at);
        auto program = makeProgram(local(2025, 1, 1));
        program->setOptOutEnabled(c.optOut);
        auto july = addTask(program, 2026, 7);
        july->setCompleted(c.julyCompleted);
        if (c.juneTask) addTask(program, 2026, 6);
        save();
        EXPECT_EQ(program->shouldShowMissedComplianceAlert(), c.expected);
        main()->deleteObject(program);
        save();
    }
}

// Test names may not contain a slash, so each zone is mapped to a plain word. Any zone not
// starting with "Amer" becomes Kolkata, so a third zone needs a branch of its own to keep the
// names unique.
INSTANTIATE_TEST_SUITE_P(Zones, NUVProgramComplianceTest, testing::Values("America/New_York", "Asia/Kolkata"),
                         [](const auto& info) { return std::string(info.param).substr(0, 4) == "Amer" ? "NewYork" : "Kolkata"; });

}  // namespace
}  // namespace programcompliancetest
