/*
 * Builds one learner's data from program numbers and the clock, and writes it to two places for
 * timing side by side. taskRows and completionsJSON make a program's values; fillStore puts them
 * into the app's store in one save, and fillRaw into new SQLite tables in one transaction. Both
 * fills must stay in step, field by field, or the two sides would no longer do the same work. Db
 * and Stmt are thin owners of SQLite handles: a statement is bound, stepped with row, read, then
 * reset before its next use, and must be gone before its Db closes.
 */
#pragma once
// The dashboard benchmarks' learner: 30 programs of 40 tasks (a compliance task a month for the
// last 20 months, the rest list and other tasks), each with its current level's modules, a
// journey of completions and a monthly streak, written once through the app's store and once as
// plain SQLite tables holding the same values.

#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramLevelJourney.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/streaks/data/NUVMonthlyStreak.hpp"
#include "bench/programs/BenchProgramReply.hpp"

namespace benchprograms {

using zova::NUVDateAdditions;

inline constexpr int DashboardPrograms = 30;
inline constexpr int DashboardTasks = 40;
// Thirty days, not a calendar month. Tasks spaced by it can fall twice in one month (the 1st and
// the 31st) or miss one (31 January to 2 March in a common year).
inline constexpr std::int64_t MonthMs = 30LL * 86'400'000;

// A compliance task per month for the last 20 months, the rest list and other tasks.
struct TaskRow {
    std::int64_t ID, start, end, position;
    bool compliance, completed;
    std::string type;
};
// Program p's tasks get the IDs p * 1000 + t, so program 3's run from 3000 to 3039; IDs stay
// distinct while a program has at most 1000 tasks.
inline std::vector<TaskRow> taskRows(int p) {
    std::vector<TaskRow> rows;
    const std::int64_t now = NUVDateAdditions::currentTimeInMilliseconds();
    for (int t = 0; t < DashboardTasks; ++t) {
        bool compliance = t < 20;
        // Task 0 starts 19 * 30 + 5 = 575 days ago and task 19 five days ago. The other twenty
        // start yesterday and share one end, so among those equally completed the title decides
        // their order.
        std::int64_t start = compliance ? now - (19 - t) * MonthMs - 5 * 86'400'000LL : now - 86'400'000LL;
        rows.push_back({p * 1000 + t, start, start + 20 * 86'400'000LL, t, compliance, t % 3 == 0,
                        compliance ? "CALENDAR" : (t % 2 ? "LIST" : "OTHER")});
    }
    return rows;
}
// The third module has no requiredCount, which the SQLite side counts as 0, so the level needs 4 +
// 2 = 6 completions.
inline const char* Modules = R"([{"moduleType":"list","requiredCount":4,"displayPosition":1},
  {"moduleType":"CALENDAR","requiredCount":2,"warningMessageThreshold":12,"displayPosition":2},
  {"moduleType":"other","displayPosition":3}])";
// Steps by three to match the tasks that taskRows marks completed (t % 3 == 0). That gives 14
// entries, seven calendar (0 to 18) and seven list (21 to 39). A size above 1 means an entry
// follows the bracket, so a comma is due.
inline std::string completionsJSON(int p) {
    std::string json = "[";
    for (int t = 0; t < DashboardTasks; t += 3)
        json += std::string(json.size() > 1 ? "," : "") + "{\"id\":" + std::to_string(p * 1000 + t) + ",\"taskType\":\"" +
                (t < 20 ? "calendar" : "list") + "\"}";
    return json + "]";
}

inline void fillStore(zova::NUVPersistentStore& store) {
    auto main = store.mainObjectContext();
    main->performAndWait([&] {
        for (int p = 1; p <= DashboardPrograms; ++p) {
            auto program = main->insert<zova::NUVProgram>();
            program->setLearnerID(Learner);
            program->setUlmarProgramID(p);
            program->setStoreTrelbyID(Store);
            program->setTitle("Program " + std::to_string(1000 - p));
            // 720 days back, before the oldest compliance task starts, so the entry date rules out
            // none of the tasks.
            program->setProgramEntryDate(NUVDateAdditions::currentTimeInMilliseconds() - 24 * MonthMs);
            auto level = main->insert<zova::NUVProgramLevel>();
            level->setUlmarLevelID(p * 10);
            level->setIsCurrent(true);
            level->setTaskModules(platform::JSON::parse(Modules));
            level->setProgram(program);
            program->setCurrentLevel(level);
            for (const TaskRow& row : taskRows(p)) {
                auto task = main->insert<zova::NUVProgramTask>();
                task->setProgram(program);
                task->setUlmarTaskID(row.ID);
                task->setStartDate(row.start);
                task->setEndDate(row.end);
                task->setDisplayPosition(row.position);
                task->setIsComplianceTask(row.compliance);
                task->setCalendarTaskView(std::string("MONTHLY"));
                task->setCompleted(row.completed);
                task->setTaskType(row.type);
                task->setTitle("Task " + std::to_string(row.ID));
                task->setEntities(Value(Array{Dictionary{{"entityId", row.ID % 4000 + 1}, {"entityType", "ASSET"}}}));
            }
            auto journey = main->insert<zova::NUVProgramLevelJourney>();
            journey->setLearnerID(Learner);
            journey->setProgramId(p);
            // Must equal the level's ID set above, since the journey is looked up by program,
            // level and learner together.
            journey->setLevelId(p * 10);
            journey->setTasksCompletions(platform::JSON::parse(completionsJSON(p)));
            auto streak = main->insert<zova::NUVMonthlyStreak>();
            streak->setLearnerID(Learner);
            streak->setProgramID(p);
            streak->setCount(p);
        }
        // Saved once, after all the programs are inserted and still inside the context's block.
        store.saveContext(main);
    });
}

// Owns the connection and closes it when destroyed, so it is passed by reference: a copy would
// close the same handle twice.
struct Db {
    sqlite3* db = nullptr;
    explicit Db(const std::string& path) {
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) std::abort();
    }
    ~Db() { sqlite3_close(db); }
    void exec(const char* sql) const {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
    }
};
struct Stmt {
    sqlite3_stmt* s = nullptr;
    // Preparing checks the SQL against the tables, so they have to exist by now; a failure ends
    // the run.
    Stmt(const Db& db, const char* sql) {
        if (sqlite3_prepare_v2(db.db, sql, -1, &s, nullptr) != SQLITE_OK) std::abort();
    }
    ~Stmt() { sqlite3_finalize(s); }
    // Parameters count from 1, while the columns in integer and text count from 0. Returning the
    // statement lets calls be chained.
    Stmt& bind(int i, std::int64_t v) {
        sqlite3_bind_int64(s, i, v);
        return *this;
    }
    // For a query, true means a row is ready to read. An INSERT does its work in this one call and
    // returns false, as it yields no row.
    bool row() { return sqlite3_step(s) == SQLITE_ROW; }
    void reset() { sqlite3_reset(s); }
    std::int64_t integer(int c) const { return sqlite3_column_int64(s, c); }
    // Copies the text, because SQLite's pointer lasts only until the next step or reset. NULL
    // becomes an empty string.
    std::string text(int c) const {
        const unsigned char* t = sqlite3_column_text(s, c);
        return t ? reinterpret_cast<const char*>(t) : "";
    }
};

inline void fillRaw(const Db& db) {
    // The closing BEGIN puts all the inserts below into one transaction; without it each of the
    // 1,200 task rows would be committed by itself.
    db.exec(R"(
CREATE TABLE program(pk INTEGER PRIMARY KEY, learnerID INTEGER, ulmarProgramID INTEGER, store INTEGER, title TEXT,
  entry INTEGER);
CREATE TABLE level(pk INTEGER PRIMARY KEY, program INTEGER, ulmarLevelID INTEGER, modules TEXT);
CREATE TABLE task(pk INTEGER PRIMARY KEY, program INTEGER, ulmarTaskID INTEGER, start INTEGER, end INTEGER,
  position INTEGER, compliance INTEGER, view TEXT, completed INTEGER, type TEXT, title TEXT, entities TEXT);
CREATE INDEX task_program ON task(program);
CREATE TABLE journey(pk INTEGER PRIMARY KEY, learnerID INTEGER, programId INTEGER, levelId INTEGER, entry INTEGER,
  completions TEXT);
CREATE TABLE streak(pk INTEGER PRIMARY KEY, learnerID INTEGER, programID INTEGER, count INTEGER);
BEGIN;)");
    // The key is bound to p rather than left to SQLite, so the level and task rows can name their
    // program without reading it back.
    Stmt program(db, "INSERT INTO program VALUES(?, ?, ?, ?, ?, ?)");
    Stmt level(db, "INSERT INTO level VALUES(NULL, ?, ?, ?)");
    // The view is a literal, so parameter numbers after it lag behind the columns: completed is
    // the ninth column but parameter 7.
    Stmt task(db, "INSERT INTO task VALUES(NULL, ?, ?, ?, ?, ?, ?, 'MONTHLY', ?, ?, ?, ?)");
    Stmt journey(db, "INSERT INTO journey VALUES(NULL, ?, ?, ?, NULL, ?)");
    Stmt streak(db, "INSERT INTO streak VALUES(NULL, ?, ?, ?)");
    // SQLITE_TRANSIENT has SQLite take its own copy, needed because most callers pass a temporary
    // string that is gone before the statement runs.
    auto text = [](Stmt& s, int i, const std::string& t) {
        sqlite3_bind_text(s.s, i, t.c_str(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
    };
    for (int p = 1; p <= DashboardPrograms; ++p) {
        program.bind(1, p).bind(2, Learner).bind(3, p).bind(4, Store);
        text(program, 5, "Program " + std::to_string(1000 - p));
        program.bind(6, NUVDateAdditions::currentTimeInMilliseconds() - 24 * MonthMs);
        program.row();
        program.reset();
        level.bind(1, p).bind(2, p * 10);
        text(level, 3, Modules);
        level.row();
        level.reset();
        for (const TaskRow& row : taskRows(p)) {
            task.bind(1, p).bind(2, row.ID).bind(3, row.start).bind(4, row.end).bind(5, row.position);
            task.bind(6, row.compliance).bind(7, row.completed);
            text(task, 8, row.type);
            text(task, 9, "Task " + std::to_string(row.ID));
            text(task, 10, "[{\"entityId\":" + std::to_string(row.ID % 4000 + 1) + ",\"entityType\":\"ASSET\"}]");
            task.row();
            task.reset();
        }
        journey.bind(1, Learner).bind(2, p).bind(3, p * 10);
        text(journey, 4, completionsJSON(p));
        journey.row();
        journey.reset();
        streak.bind(1, Learner).bind(2, p).bind(3, p);
        streak.row();
        streak.reset();
    }
    db.exec("COMMIT");
}

}  // namespace benchprograms
