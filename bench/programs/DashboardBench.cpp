// The dashboard's reads against the same reads straight on SQLite, in one run: the learner's 30
// programs of 40 tasks through fetchProgramWithDetails, then for one of them its compliance
// periods, the compliance warning (threshold 12) and its level activities. The SQLite side reads
// the same rows (programs by title, each program's tasks in the dashboard's order, its streak and
// journey; the compliance tasks; a journey look-up for each candidate task of each month the
// warning visits, as the code makes them) and does the same counting over what it read.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramLevelJourney.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/programs/data/ProgramDashboardDataController.hpp"
#include "Zova/programs/data/ProgramDashboardValues.hpp"
#include "Zova/streaks/data/NUVMonthlyStreak.hpp"
#include "bench/programs/BenchProgramReply.hpp"
#include "bench/programs/DashboardBenchRows.hpp"

namespace {

using namespace benchprograms;
using zova::NUVDateAdditions;

// Times the app's own path. The store is opened and filled before the loop, so that work stays out
// of the timing. Each pass fetches all the programs, then carries on with the first record alone.
void BM_DashboardReads(benchmark::State& state) {
    auto store = world().openWithLearnRecords();
    fillStore(*store);
    std::size_t periods = 0;
    for (auto _ : state) {
        std::vector<zova::ProgramWithDetails> records;
        bool done = false;
        // The callback writes to records and done by reference, so the run loop is drained until
        // done is set, before records is read and before either goes out of scope.
        zova::NUVProgramPersistenceService::fetchProgramWithDetails(std::nullopt, std::nullopt, [&](const auto& found) {
            records = found;
            done = true;
        });
        while (!done) platform::RunLoop::main().drainOnce();
        // Stops the run unless a pass got all 30 programs; the SQLite side makes the same check,
        // so a short read cannot pass for a fast one.
        if (records.size() != static_cast<std::size_t>(DashboardPrograms)) std::abort();
        const auto& first = records.front();
        periods += first.program->complianceActivities().size();
        benchmark::DoNotOptimize(first.program->shouldShowComplianceWarning());
        zova::ProgramDashboardDataController controller(first.program, first.currentLevelJourney, first.currentSublevel,
                                                        {}, first.tasks);
        controller.buildProgramLevelActivities();
        benchmark::DoNotOptimize(controller.currentLevelProgress);
    }
    // periods adds up over all passes, so dividing by the iterations gives the figure for one
    // pass. The SQLite side reports the same counter, where each pass adds twelve.
    state.counters["periods"] = static_cast<double>(periods) / static_cast<double>(state.iterations());
    // The store is taken out of use and the run loop drained while the local store still exists,
    // so work already queued runs before the store is destroyed at the end of the function.
    World::useStore(nullptr);
    while (platform::RunLoop::main().drainOnce()) {
    }
}

// ---- The same reads straight on SQLite ----


struct RawTask {
    // The field order matters: the rows are filled by position from columns 0 to 6 of the tasks
    // query, so a field moved here must move there too.
    std::int64_t ID, start, end, position;
    bool compliance, completed;
    std::string type;
};

void BM_SameReadsOnSQLite(benchmark::State& state) {
    // Declared before the statements so that it is destroyed after them: SQLite refuses to close a
    // connection that still has unfinalized statements.
    Db db(world().container.path() + "/raw-dashboard.sqlite");
    // fillRaw creates its tables without IF NOT EXISTS and aborts on an error, so tables left in
    // the file by an earlier call have to go first.
    db.exec("DROP TABLE IF EXISTS program; DROP TABLE IF EXISTS level; DROP TABLE IF EXISTS task;"
            "DROP TABLE IF EXISTS journey; DROP TABLE IF EXISTS streak;");
    fillRaw(db);
    // The title order decides which program the later steps use. Titles run from "Program 999" for
    // program 1 down to "Program 970" for program 30, so program 30 comes first.
    Stmt programs(db, "SELECT pk, ulmarProgramID, store, entry FROM program WHERE learnerID = ? "
                      "ORDER BY title COLLATE NOCASE");
    Stmt tasks(db, "SELECT ulmarTaskID, start, end, position, compliance, completed, type, entities FROM task "
                   "WHERE program = ? ORDER BY completed, end, title");
    Stmt levels(db, "SELECT ulmarLevelID, modules FROM level WHERE program = ?");
    Stmt streak(db, "SELECT count FROM streak WHERE learnerID = ? AND programID = ? LIMIT 1");
    Stmt journey(db, "SELECT entry, completions FROM journey WHERE programId = ? AND levelId = ? AND learnerID = ? LIMIT 1");
    std::size_t periods = 0;
    for (auto _ : state) {
        // Programs already met, as pairs of program ID and store. A repeated pair is skipped
        // before its tasks are read, so the first row in title order wins.
        std::vector<std::pair<std::int64_t, std::int64_t>> seen;
        std::vector<RawTask> firstTasks;
        std::string firstModules, firstCompletions;
        std::int64_t firstEntry = 0, firstID = 0, firstLevel = 0;
        programs.bind(1, Learner);
        while (programs.row()) {
            std::pair key{programs.integer(1), programs.integer(2)};
            if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
            seen.push_back(key);
            std::vector<RawTask> read;
            tasks.bind(1, programs.integer(0));
            while (tasks.row()) {
                read.push_back({tasks.integer(0), tasks.integer(1), tasks.integer(2), tasks.integer(3),
                                tasks.integer(4) != 0, tasks.integer(5) != 0, tasks.text(6)});
                benchmark::DoNotOptimize(tasks.text(7));
            }
            // A stepped statement has to be reset before it is bound again; otherwise SQLite
            // rejects the new value and the next program would be read with the old one.
            tasks.reset();
            levels.bind(1, programs.integer(0));
            std::int64_t levelID = levels.row() ? levels.integer(0) : 0;
            std::string modules = levels.text(1);
            levels.reset();
            streak.bind(1, Learner).bind(2, key.first);
            benchmark::DoNotOptimize(streak.row());
            streak.reset();
            journey.bind(1, key.first).bind(2, levelID).bind(3, Learner);
            std::string completions = journey.row() ? journey.text(1) : "";
            journey.reset();
            // True for the first program in title order and no other. Its rows are kept for the
            // counting below, while the other programs are read for the cost of reading alone.
            if (seen.size() == 1) {
                firstTasks = std::move(read);
                firstModules = modules;
                firstCompletions = completions;
                firstEntry = programs.integer(3);
                firstID = key.first;
                firstLevel = levelID;
            }
        }
        programs.reset();
        if (seen.size() != static_cast<std::size_t>(DashboardPrograms)) std::abort();

        // Runs the journey query at each call and returns the later of the journey's and the
        // program's entry. The type check tells NULL from a real 0; fillRaw leaves the journey's
        // entry NULL, so here the program's entry comes back.
        auto lookUpEntry = [&] {
            journey.bind(1, firstID).bind(2, firstLevel).bind(3, Learner);
            std::int64_t entry = firstEntry;
            if (journey.row() && sqlite3_column_type(journey.s, 0) != SQLITE_NULL) entry = std::max(entry, journey.integer(0));
            journey.reset();
            return entry;
        };
        // The tasks arrive with the uncompleted ones first, so the compliance tasks are sorted
        // back by position, which in this data is oldest first. The first match in a month is then
        // the one with the lowest position.
        std::vector<RawTask> compliance;
        for (const auto& task : firstTasks)
            if (task.compliance) compliance.push_back(task);
        std::stable_sort(compliance.begin(), compliance.end(), [](const auto& a, const auto& b) { return a.position < b.position; });
        auto completions = platform::JSON::parse(firstCompletions);
        // Twelve periods from the entry's month on, each matched against the compliance tasks.
        platform::Date start = NUVDateAdditions::startOfMonth(platform::Date::fromMilliseconds(lookUpEntry()));
        auto monthOf = [](std::int64_t ms) {
            return NUVDateAdditions::startOfMonth(NUVDateAdditions::absoluteDateFromTimestamp(ms));
        };
        for (int i = 0; i < 12; ++i) {
            for (const auto& task : compliance)
                if (monthOf(task.start) == start) {
                    for (const auto& entry : *completions->array())
                        benchmark::DoNotOptimize(entry["id"].integerValue() == task.ID);
                    break;
                }
            // No month has more than 31 days, so 32 days after the first of a month falls in the
            // next one, and startOfMonth brings it back to the first: 1 January gives 2 February,
            // then 1 February.
            start = NUVDateAdditions::startOfMonth(start.addingTimeInterval(32 * 86400.0));
            ++periods;
        }
        // The warning: twelve months back, a journey look-up for each candidate task.
        platform::Date cursor = NUVDateAdditions::firstDayOfPreviousMonth(platform::Date::fromMilliseconds(
            NUVDateAdditions::currentTimeInMilliseconds()));
        int missed = 0;
        for (int i = 0; i < 12; ++i) {
            // The look-up stands last in the condition, so it runs just for a compliance task of
            // the cursor's month. The first task to pass settles the month, completed or not; of
            // two in one month, the uncompleted one is met first.
            for (const auto& task : firstTasks)
                if (task.compliance && monthOf(task.start) == cursor && lookUpEntry() < task.end) {
                    if (!task.completed) ++missed;
                    break;
                }
            cursor = NUVDateAdditions::firstDayOfPreviousMonth(cursor);
        }
        benchmark::DoNotOptimize(missed);
        // The level activities: the modules, the completions by kind and the tasks by kind.
        auto modules = platform::JSON::parse(firstModules);
        std::int64_t required = 0, done = 0;
        for (const auto& module : *modules->array()) {
            std::string type = module["moduleType"].textValue().value_or("");
            // Modules and tasks write their kinds in differing case, so both are lowered; the
            // completions are lower case already. Taking unsigned char keeps a negative char away
            // from tolower, where it would be undefined.
            std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::tolower(c); });
            std::int64_t count = 0;
            for (const auto& entry : *completions->array())
                if (entry["taskType"].textValue() == type) ++count;
            for (const auto& task : firstTasks) {
                std::string kind = task.type;
                std::transform(kind.begin(), kind.end(), kind.begin(), [](unsigned char c) { return std::tolower(c); });
                if (kind == type) benchmark::DoNotOptimize(count);
            }
            required += module["requiredCount"].integerValue().value_or(0);
            // Capped at the need, so a surplus in one module cannot make up for another. With 7
            // list and 7 calendar completions against needs of 4 and 2, done is 4 + 2 + 0 = 6 of
            // 6.
            done += std::min(count, module["requiredCount"].integerValue().value_or(0));
        }
        // With nothing required the level counts as complete, which also avoids dividing by zero.
        benchmark::DoNotOptimize(required ? static_cast<float>(done) / static_cast<float>(required) : 1.0f);
    }
    state.counters["periods"] = static_cast<double>(periods) / static_cast<double>(state.iterations());
}

}  // namespace

// The fixed count gives both sides the same number of passes and spares the library trial runs,
// each of which would fill the store again.
BENCHMARK(BM_DashboardReads)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SameReadsOnSQLite)->Unit(benchmark::kMillisecond)->Iterations(20);
