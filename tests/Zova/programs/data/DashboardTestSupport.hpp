#pragma once
// Programs built by hand on the main context of a real store (with the streak records), in a
// zone the test picks, for the compliance rules, the program details and the dashboard values.
// Times: the clock stands at the support's Now (mid-July 2026); the back end sends a task's
// times as wall-clock times in UTC, which the rules read back as the same wall-clock time here.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/TimeZone.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/programs/data/NUVProgramLevelJourney.hpp"
#include "Zova/streaks/data/NUVMonthlyStreak.hpp"
#include "Zova/streaks/data/NUVStreaksEntities.hpp"
#include "tests/Zova/programs/data/ProgramStoreTestSupport.hpp"

namespace dashboardtest {

using namespace programtest;
using zova::NUVProgramLevelJourney;

constexpr std::int64_t Day = 86'400'000;
constexpr std::int64_t ProgramID = 7;
constexpr std::int64_t StoreID = 3;
constexpr std::int64_t LevelID = 70;

// Milliseconds of a UTC wall-clock time (days from the civil date).
constexpr std::int64_t utc(int year, int month, int day, int hour = 12) {
    year -= month <= 2;
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yoe = year - era * 400;
    const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const std::int64_t days = static_cast<std::int64_t>(era) * 146097 + doe - 719468;
    return days * Day + static_cast<std::int64_t>(hour) * 3'600'000;
}

class DashboardTest : public ProgramStoreTest {
protected:
    bool registerMoreEntities(platform::ManagedObjectModelBuilder& builder) override {
        return zova::registerStreakEntities(builder);
    }

public:
    // Helpers the cases of a table call on the fixture.
    void useZone(const char* name) {
        auto zone = platform::TimeZone::named(name);
        ASSERT_TRUE(zone) << name;
        platform::TimeZone::setDefault(*zone);
    }
    // The zone's offset now, in milliseconds (what the rules add to a server time).
    static std::int64_t offset() { return -zova::NUVDateAdditions::absoluteDateFromTimestamp(0).millisecondsSince1970(); }
    // The server time that the rules read as the local instant.
    static std::int64_t serverFor(std::int64_t localInstant) { return localInstant + offset(); }
    // A local wall-clock time as an instant in the current zone.
    static std::int64_t local(int year, int month, int day, int hour = 12) {
        return zova::NUVDateAdditions::absoluteDateFromTimestamp(utc(year, month, day, hour)).millisecondsSince1970();
    }
    static void setNow(std::int64_t ms) { platform::Clock::shared().set(platform::Date{static_cast<double>(ms) / 1000.0}); }

    // A program of the signed-in learner with a current level (the relation and the flag).
    std::shared_ptr<NUVProgram> makeProgram(std::optional<std::int64_t> entry, std::int64_t programID = ProgramID,
                                            std::int64_t storeID = StoreID) {
        auto program = main()->insert<NUVProgram>();
        program->setLearnerID(learner());
        program->setUlmarProgramID(programID);
        program->setStoreTrelbyID(storeID);
        program->setProgramEntryDate(entry);
        program->setTitle("Program " + std::to_string(programID));
        auto level = main()->insert<NUVProgramLevel>();
        level->setUlmarLevelID(LevelID);
        level->setIsCurrent(true);
        level->setProgram(program);
        program->setCurrentLevel(level);
        return program;
    }
    // A compliance task over the days of the month (12:00 on the 1st to 12:00 on the 28th).
    std::shared_ptr<NUVProgramTask> addTask(const std::shared_ptr<NUVProgram>& program, int year, int month,
                                            std::int64_t position = 1, const char* view = "MONTHLY") {
        auto task = main()->insert<NUVProgramTask>();
        task->setProgram(program);
        task->setLearnerID(learner());
        task->setRecommendationID(static_cast<std::int64_t>(program->tasks().count()) + 1);
        task->setIsComplianceTask(true);
        task->setTaskType("CALENDAR");
        task->setCalendarTaskView(std::string(view));
        task->setDisplayPosition(position);
        task->setStartDate(utc(year, month, 1));
        task->setEndDate(utc(year, month, 28));
        return task;
    }
    std::shared_ptr<NUVProgramLevelJourney> addJourney(std::optional<std::int64_t> entry,
                                                       std::optional<Value> completions = std::nullopt) {
        auto journey = main()->insert<NUVProgramLevelJourney>();
        journey->setProgramId(ProgramID);
        journey->setLevelId(LevelID);
        journey->setLearnerID(learner());
        journey->setLevelEntryDate(entry);
        journey->setTasksCompletions(std::move(completions));
        return journey;
    }
    void save() { store().saveContext(main()); }
};

}  // namespace dashboardtest
