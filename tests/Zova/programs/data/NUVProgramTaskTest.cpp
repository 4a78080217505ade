// A task item's copy and the values screens read from a task: the compliance window's start, the
// due-soon and new states on the clock, the due texts in UTC and in the device's zone, the local
// timestamps, the kind title of a single entity, and what bad values leave.

#include <gtest/gtest.h>

#include <string>

#include "Zova/archive/NUVConfigPersistentService.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/learn/data/NUVGuidedLearningSection.hpp"
#include "tests/Zova/programs/data/ProgramStoreTestSupport.hpp"

namespace programtasktest {

using namespace programtest;

namespace {

constexpr std::int64_t Minute = 60'000;

// Tests make a task, feed it reply items through update() and read its values back; configure()
// changes the buffer hours between updates.
class NUVProgramTaskTest : public ProgramStoreTest {
protected:
    // A task of the main context, in a program whose monthly flag is given (or without one).
    std::shared_ptr<NUVProgramTask> makeTask(std::optional<std::optional<bool>> monthlyProgram) {
        auto task = main()->insert<NUVProgramTask>();
        // The outer optional says whether there is a program, the inner one is the program's flag,
        // which may itself be unset. So std::nullopt makes a task without a program, and an empty
        // std::optional<bool> makes one whose program has no flag.
        if (monthlyProgram) {
            auto program = main()->insert<NUVProgram>();
            program->setIsMonthlyCompliance(*monthlyProgram);
            task->setProgram(program);
        }
        return task;
    }
    void update(NUVProgramTask& task, const Dictionary& item) { task.updateTaskDetails(item, main()); }
    // Saves first and clears the shared configuration second, so that the next update works with
    // the new hours and not with values read earlier. A failed save ends this helper but not the
    // test, since ASSERT returns from the function it stands in.
    static void configure(Dictionary values) {
        ASSERT_TRUE(zova::NUVConfigPersistentService::saveConfiguration(values));
        zova::NUVConfiguration::sharedConfiguration().clear();
    }
};

TEST_F(NUVProgramTaskTest, ComplianceWindowStartsAfterTheBufferOfTheProgramsKind) {
    configure({{NUVProgramTask::MonthlyBufferKey, 24}, {NUVProgramTask::QuarterlyBufferKey, 48}});
    const auto none = std::optional<std::optional<bool>>();
    // The buffer is in hours and is added to the start date in milliseconds: 1000 + 24 * 3,600,000
    // = 86,401,000 for the monthly buffer, 1000 + 48 * 3,600,000 = 172,801,000 for the quarterly
    // one. The quarterly buffer needs a program whose flag is false; an unset flag and a missing
    // program both fall back to the monthly one. The type is matched with its case.
    struct Case {
        const char* what;
        std::optional<std::optional<bool>> monthlyProgram;
        Value taskType;
        std::optional<std::int64_t> expected;
    } cases[] = {
        {"monthly program", std::optional<bool>(true), "CALENDAR", 86'401'000},
        {"quarterly program", std::optional<bool>(false), "CALENDAR", 172'801'000},
        {"program without the flag", std::optional<bool>(), "CALENDAR", 86'401'000},
        {"no program", none, "CALENDAR", 86'401'000},
        {"lower-case type is no compliance task", std::optional<bool>(true), "calendar", std::nullopt},
        {"another type", std::optional<bool>(true), "GENERIC", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto task = makeTask(c.monthlyProgram);
        update(*task, {{"recommendationType", "TASK"}, {"startDate", 1000}, {"taskType", c.taskType}});
        EXPECT_EQ(task->complianceStartDate(), c.expected);
        EXPECT_EQ(task->isComplianceTask(), c.expected.has_value());
    }

    // A buffer that is no integer keeps the start the task had.
    auto task = makeTask(std::optional<bool>(true));
    // The monthly buffer is still 24 hours here, which gives the start of 86,401,000 that the loop
    // below expects to survive.
    update(*task, {{"startDate", 1000}, {"taskType", "CALENDAR"}});
    // The start date moves to 5000 in each round, so a buffer wrongly read as 24 would show as
    // 86,405,000. A text, a fraction and a boolean are all refused as hours.
    for (Value hours : {Value("24"), Value(1.5), Value(true)}) {
        configure({{NUVProgramTask::MonthlyBufferKey, hours}});
        update(*task, {{"startDate", 5000}, {"taskType", "CALENDAR"}});
        EXPECT_EQ(task->complianceStartDate(), 86'401'000);
    }
    // A floating-point number with a whole value does count as an integer: 5000 + 2 * 3,600,000 =
    // 7,205,000.
    configure({{NUVProgramTask::MonthlyBufferKey, 2.0}});
    update(*task, {{"startDate", 5000}, {"taskType", "CALENDAR"}});
    EXPECT_EQ(task->complianceStartDate(), 7'205'000);
}

TEST_F(NUVProgramTaskTest, DueSoonWithinFiveDaysAndThenNeverNew) {
    // Start of the clock's minute, from integer division. It lets cases place an end by minute and
    // not by the milliseconds that Now may carry.
    const std::int64_t minuteStart = Now / Minute * Minute;
    // Due soon runs from one whole minute to 7,200 minutes (5 * 24 * 60), both ends included. Less
    // than a minute ahead, past and no end at all are not due soon. A task is new when it is
    // neither viewed nor due soon, so an unviewed task that is already past still counts as new.
    struct Case {
        const char* what;
        std::int64_t now;  // the clock
        std::optional<std::int64_t> end;
        bool viewed, dueSoon, isNew;
    } cases[] = {
        {"7,200 minutes ahead", Now, Now + 7'200 * Minute, false, true, false},
        {"7,201 minutes ahead", Now, Now + 7'201 * Minute, false, false, true},
        {"one minute ahead", Now, Now + Minute, false, true, false},
        {"within the current minute", Now + 10'000, minuteStart + 59'999, false, false, true},
        {"minutes counted whole", Now + 59'000, minuteStart + 7'200 * Minute, false, true, false},
        {"past", Now, Now - Minute, false, false, true},
        {"no end", Now, std::nullopt, false, false, true},
        {"viewed and not due soon", Now, Now - Minute, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both answers depend on the time at which they are asked, so the shared clock is set
        // before the task is read.
        platform::Clock::shared().useManualTime(platform::Date::fromMilliseconds(c.now));
        auto task = makeTask(std::nullopt);
        task->setEndDate(c.end);
        task->setIsViewed(c.viewed);
        EXPECT_EQ(task->isDueSoon(), c.dueSoon);
        EXPECT_EQ(task->isNew(), c.isNew);
    }
}

TEST_F(NUVProgramTaskTest, DueTextsNameTheirOwnZonesDay) {
    // The due text holds two kinds of placeholder on purpose: %@ takes the day, while %d and %n
    // have to come out unchanged.
    useTexts({{NUVProgramTask::DueTextKey, "Due %@ (%d%n)"},
              {"NUV.LEARN.COLLECTION.TITLE", "Collection"},
              {"NUV.EVENTS.COURSE.TITLE", "Course"}});
    // 00:30 UTC on July 20 is still July 19 in New York.
    const std::int64_t end = 1784507400000;
    auto task = makeTask(std::nullopt);
    // Without an end date there is no text at all, not an empty one.
    EXPECT_EQ(task->dueDateText(), std::nullopt);
    task->setEndDate(end);
    // The task's own text names the UTC day, the static function below the day in the device's
    // zone. The same timestamp therefore reads July 20 here and July 19 there, and the function's
    // second argument makes no difference for it.
    EXPECT_EQ(task->dueDateText(), "Jul 20, 2026");
    EXPECT_EQ(NUVProgramTask::dueDateTextForTimestampWithTimestamp(static_cast<double>(end), true),
              "Due Jul 19, 2026 (%d%n)");
    EXPECT_EQ(NUVProgramTask::dueDateTextForTimestampWithTimestamp(static_cast<double>(end), false),
              "Due Jul 19, 2026 (%d%n)");

    // A title needs exactly one entity, and its type must be RECOMMENDATION or COURSE in upper
    // case. Two courses give none, although both have the same type.
    struct Case {
        const char* what;
        Array entities;
        std::optional<std::string> title;
    } cases[] = {
        {"a collection", {Value(Dictionary{{"entityId", 1}, {"entityType", "RECOMMENDATION"}})}, "Collection"},
        {"a course", {Value(Dictionary{{"entityId", 1}, {"entityType", "COURSE"}})}, "Course"},
        {"lower case", {Value(Dictionary{{"entityId", 1}, {"entityType", "course"}})}, std::nullopt},
        {"an asset", {Value(Dictionary{{"entityId", 1}, {"entityType", "ASSET"}})}, std::nullopt},
        {"two", {Value(Dictionary{{"entityId", 1}, {"entityType", "COURSE"}}),
                 Value(Dictionary{{"entityId", 2}, {"entityType", "COURSE"}})},
         std::nullopt},
        {"none", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        task->setEntities(Value(c.entities));
        EXPECT_EQ(task->entityTypeTitle(), c.title) << c.what;
    }
}

TEST_F(NUVProgramTaskTest, LocalTimestampsUseTheZonesCurrentOffset) {
    // A January time read in July moves by daylight saving time's four hours, not by five.
    const std::int64_t january = 1768437000000;
    auto task = makeTask(std::nullopt);
    EXPECT_EQ(task->localEndDateTimestamp(), std::nullopt);
    task->setEndDate(january);
    task->setStartDate(january - 1000);
    task->setComplianceStartDate(january + 1000);
    // The local timestamp is the stored one minus the zone's offset at the clock's present time.
    // New York is four hours behind UTC in July, so 14,400,000 ms are added, even though the
    // offset in January itself is five hours.
    EXPECT_EQ(task->localEndDateTimestamp(), static_cast<double>(january + 4 * 3'600'000));
    EXPECT_EQ(task->localStartDateTimestamp(), static_cast<double>(january - 1000 + 4 * 3'600'000));
    EXPECT_EQ(task->localComplianceStartDateTimestamp(), static_cast<double>(january + 1000 + 4 * 3'600'000));
    // The same task answers differently once the zone changes, so the offset is applied when the
    // value is read. Kolkata is 5.5 hours ahead of UTC, hence 19,800,000 ms less.
    platform::TimeZone::setDefault(platform::TimeZone::named("Asia/Kolkata"));
    EXPECT_EQ(task->localEndDateTimestamp(), static_cast<double>(january - 19'800'000));
}

TEST_F(NUVProgramTaskTest, BadValuesSetNothingAndSectionsStayWithoutSections) {
    importLearnAssets();
    auto task = makeTask(std::optional<bool>(true));
    // Lists are filtered entry by entry: "6" and "x" are dropped as texts, while 7.0 stays and
    // equals 7. The number 1 is accepted as true for completed, and the title's character
    // reference is decoded.
    Dictionary good{{"title", "A &amp; B"},
                    {"startDate", 10},
                    {"endDate", 20},
                    {"completed", 1},
                    {"isMandatory", true},
                    {"badgeIDs", Array{5, "6", 7.0}},
                    {"associatedSublevelIds", Array{5, "x", 7}},
                    {"entityDisplayPosition", 3},
                    {"sections", Array{Value(Dictionary{{"sectionId", 77},
                                                        {"requiredForCompletion", 1},
                                                        {"entities", Array{Value(Dictionary{{"entityId", 4001},
                                                                                            {"entityType", "ASSET"}})}}}),
                                       Value(Dictionary{{"sectionId", 78}})}}};
    update(*task, good);
    EXPECT_EQ(task->title(), "A & B");
    EXPECT_EQ(task->completed(), true);
    EXPECT_EQ(task->badgeIDs(), Value(Array{5, 7}));
    EXPECT_EQ(task->associatedSublevelIds(), Value(Array{5, 7}));
    EXPECT_EQ(task->isVisible(), true);
    ASSERT_TRUE(task->section());
    EXPECT_EQ(task->section()->sectionID(), 77) << "only the first section is stored";

    // Wrong types empty their attributes; "sections" that is no list keeps the section's values.
    update(*task, {{"title", 5},
                   {"startDate", "10"},
                   {"endDate", nullptr},
                   {"completed", "1"},
                   {"isMandatory", Array{}},
                   {"badgeIDs", "5"},
                   {"entityDisplayPosition", "3"},
                   {"sections", Dictionary{{"sectionId", 90}}}});
    EXPECT_EQ(task->title(), std::nullopt);
    EXPECT_EQ(task->startDate(), std::nullopt);
    EXPECT_EQ(task->endDate(), std::nullopt);
    EXPECT_EQ(task->completed(), std::nullopt);
    EXPECT_EQ(task->isMandatory(), std::nullopt);
    EXPECT_EQ(task->badgeIDs(), std::nullopt);
    EXPECT_EQ(task->displayPosition(), std::nullopt);
    // The dictionary under "sections" names section 90, but since it is no list the visibility,
    // the completion count and section 77 all stay from the first update.
    EXPECT_EQ(task->isVisible(), true);
    EXPECT_EQ(task->requiredForCompletion(), 1);
    EXPECT_EQ(task->section()->sectionID(), 77);

    // A first section without entities: none stored, not visible.
    update(*task, {{"sections", Array{Value(Dictionary{{"sectionId", 77}})}}});
    // This list is well formed, so it does replace the section's values: what the new section
    // lacks becomes empty instead of staying from before.
    EXPECT_EQ(task->entities(), std::nullopt);
    EXPECT_EQ(task->isVisible(), false);
    EXPECT_EQ(task->requiredForCompletion(), std::nullopt);
}

// Only a non-empty list of section dictionaries replaces the first section's four values: one
// with anything else in it leaves them, for tasks and sublevels alike (they share the rule).
TEST_F(NUVProgramTaskTest, ASectionsListWithAnythingButSectionsKeepsTheFirstSection) {
    importLearnAssets();
    const Value entities = Array{Dictionary{{"entityId", 4001}, {"entityType", "ASSET"}}};
    const Dictionary good{{"sections", Array{Dictionary{{"sectionId", 77}, {"requiredForCompletion", 1}, {"entities", entities}}}}};
    // Every one of its four values differs from the good section's.
    const Value other = Dictionary{{"sectionId", 91}, {"requiredForCompletion", 3}, {"entities", Array{}}};
    struct Case {
        const char* name;
        Value sections;
    };
    // Each list also holds a well-formed section. Code that skipped the bad entry and took the
    // good one would store other's values, and the checks below would see it.
    const Case cases[] = {
        {"a number before a section", Array{5, other}},
        {"a text after a section", Array{other, "sections"}},
        {"a null before a section", Array{Value(), other}},
        {"a list before a section", Array{Array{other}, other}},
    };
    // Generic because tasks and sublevels offer the same accessors without sharing a type here.
    // The ASSERT leaves the lambda before a missing section is dereferenced.
    auto expectKept = [&](const auto& record) {
        ASSERT_TRUE(record.section());
        EXPECT_EQ(record.section()->sectionID(), 77);
        EXPECT_EQ(record.entities(), entities);
        EXPECT_EQ(record.requiredForCompletion(), 1);
        EXPECT_EQ(record.isVisible(), true);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dictionary hostile{{"sections", c.sections}};
        // Fresh records for each case, with the good section stored first, so that there is
        // something to keep and nothing left over from the case before.
        auto task = makeTask(std::nullopt);
        update(*task, good);
        update(*task, hostile);
        expectKept(*task);
        auto sublevel = main()->insert<NUVProgramSublevel>();
        sublevel->updateSublevelDetails(good, main());
        sublevel->updateSublevelDetails(hostile, main());
        expectKept(*sublevel);
    }
}

}  // namespace
}  // namespace programtasktest
