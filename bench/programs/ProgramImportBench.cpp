// The program import against the same work done straight on SQLite, in the same run: the reply of
// BenchProgramReply.hpp imported into an empty store, and again into the store that holds it
// (nothing changes). The SQLite baseline inserts the same rows in one transaction with prepared
// statements, making the lookups the import makes: the stored programs of the reply, each
// current level's sections, each first section by its ID, and the availability count of every
// task and sublevel over the learner's learn records.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "Platform/foundation/JSON.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Zova/foundation/NUVStringAdditions.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "bench/programs/BenchProgramReply.hpp"
#include "bench/support/RawSQLite.hpp"

namespace {

using namespace benchprograms;

// Built on the first call and kept for the process, so all three benchmarks import the very same
// items. Callers that time their work call it once beforehand, or the first pass would include
// building the reply.
const Array& reply() {
    static const Array* shared = new Array(benchProgramItems());
    return *shared;
}

// Runs one import on the context's queue and waits for it. The completion has to run before
// performAndWait returns: the count starts at zero, so a completion that came later, or not at
// all, ends the run at the check below.
void importReply(zova::NUVPersistentStore& store, const zova::NUVPersistentStore::Context& context) {
    std::size_t programs = 0;
    context->performAndWait([&] {
        zova::NUVProgram::insertOrUpdatePrograms(reply(), context, &store, [&](const auto& list, const auto& failure) {
            if (failure || !list) std::abort();
            programs = list->size();
        });
    });
    // The number of programs handed back must match the reply, so an import that quietly dropped
    // some can't pass as a fast one.
    if (programs != static_cast<std::size_t>(Programs)) std::abort();
}

void BM_ImportIntoEmptyStore(benchmark::State& state) {
    (void)reply();
    // Only importReply runs with the clock on. Opening the store, adding the learn records and
    // taking it all down again happen while it is paused.
    for (auto _ : state) {
        state.PauseTiming();
        // A new store for each pass: a second import into the same one would find its programs
        // already stored and measure the other benchmark's case.
        auto store = world().openWithLearnRecords();
        auto context = store->newBackgroundContext();
        state.ResumeTiming();
        importReply(*store, context);
        state.PauseTiming();
        // The order matters: the context goes first, the world forgets the store, and queued main
        // loop work is run while the store still exists. Only then is the store destroyed.
        context.reset();
        World::useStore(nullptr);
        while (platform::RunLoop::main().drainOnce()) {
        }
        store.reset();
        // The clock has to be running when a pass ends, because the next pass begins by pausing it
        // and the library checks that it was running.
        state.ResumeTiming();
    }
}

// The first import fills the store before the loop, so each timed pass compares the reply with
// rows that already match it.
void BM_ImportUnchangedReply(benchmark::State& state) {
    auto store = world().openWithLearnRecords();
    auto context = store->newBackgroundContext();
    importReply(*store, context);
    int saves = 0;
    // Observing starts after the first import, so that import's save is not counted. Passing the
    // context limits the count to its own saves.
    auto observation = platform::NotificationCenter::defaultCenter().observe(
        platform::ManagedObjectContext::DidSaveNotification, context.get(), nullptr,
        [&](const platform::Notification&) { ++saves; });
    for (auto _ : state) importReply(*store, context);
    // Nothing changed, so nothing was saved.
    state.counters["saves"] = saves;
    // The store outlives the context and the queued work here too; it is destroyed when the
    // function returns.
    context.reset();
    World::useStore(nullptr);
    while (platform::RunLoop::main().drainOnce()) {
    }
}

// ---- The same work straight on SQLite ----

const char* Schema = R"(
CREATE TABLE meta(pk INTEGER PRIMARY KEY, assetID INTEGER, principalAssetID INTEGER, type TEXT, title TEXT);
CREATE TABLE userdata(pk INTEGER PRIMARY KEY, learnerID INTEGER, assetID INTEGER, meta INTEGER);
CREATE INDEX userdata_meta ON userdata(meta);
CREATE TABLE program(pk INTEGER PRIMARY KEY, recommendationID INTEGER, learnerID INTEGER, title TEXT, desc TEXT,
  partNumber TEXT, publishDate INTEGER, modifiedDate INTEGER, expirationDate INTEGER, principalID INTEGER, type TEXT,
  portrait TEXT, landscape TEXT, featured INTEGER, ulmarProgramID INTEGER, store INTEGER, status TEXT,
  entryDate INTEGER, monthly INTEGER, currentLevel INTEGER, nextLevel INTEGER, resource INTEGER, workshop INTEGER);
CREATE TABLE level(pk INTEGER PRIMARY KEY, program INTEGER, levelID INTEGER, ulmarLevelID INTEGER, learnerID INTEGER,
  title TEXT, description TEXT, isCurrent INTEGER, displayPosition INTEGER, badgeIDs BLOB, image TEXT, warning TEXT,
  workshopCount INTEGER, resetIntervalMonths INTEGER, hidden INTEGER, taskModules BLOB, modifiedDate INTEGER,
  currentSubLevel INTEGER);
CREATE INDEX level_program ON level(program);
CREATE TABLE lsection(pk INTEGER PRIMARY KEY, sectionId INTEGER, ulmarLevelID INTEGER, learnerID INTEGER,
  sectionType TEXT, ulmarProgramID INTEGER, title TEXT, ord INTEGER, entities BLOB);
CREATE TABLE gsection(pk INTEGER PRIMARY KEY, sectionID INTEGER, required INTEGER, entities BLOB, badgeIDs BLOB);
CREATE TABLE item(pk INTEGER PRIMARY KEY, kind TEXT, recommendationID INTEGER, learnerID INTEGER, parent INTEGER,
  title TEXT, desc TEXT, partNumber TEXT, publishDate INTEGER, modifiedDate INTEGER, expirationDate INTEGER,
  principalID INTEGER, type TEXT, portrait TEXT, landscape TEXT, featured INTEGER, completed INTEGER, viewed INTEGER,
  ulmarCompletion INTEGER, mandatory INTEGER, ulmarID INTEGER, ulmarProgramID INTEGER, store INTEGER,
  additionalText TEXT, entryDate INTEGER, startDate INTEGER, endDate INTEGER, taskType TEXT, badgeIDs BLOB,
  associated BLOB, entities BLOB, required INTEGER, visible INTEGER, displayPosition INTEGER, isCurrent INTEGER,
  section INTEGER);
CREATE INDEX item_parent ON item(parent);
)";

using benchsqlite::exec;
using benchsqlite::Statement;

// Holds the prepared statements for one database. They are initialised from db, so db must stay
// the first member, the tables must exist before an object is made, and the object must be gone
// before the database is closed. Values are bound in the order of the question marks, and step
// gives the first column of a row, or nothing when there is none.
struct RawImport {
    sqlite3* db;
    Statement findPrograms{db, "SELECT pk FROM program WHERE learnerID = ?"};
    Statement insertProgram{db,
                            "INSERT INTO program(recommendationID, learnerID, title, desc, partNumber, publishDate, "
                            "modifiedDate, expirationDate, principalID, type, portrait, landscape, featured, "
                            "ulmarProgramID, store, status, entryDate, monthly) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"};
    Statement insertLevel{db,
                          "INSERT INTO level(program, levelID, ulmarLevelID, learnerID, title, description, isCurrent, "
                          "displayPosition, badgeIDs, image, warning, workshopCount, resetIntervalMonths, hidden, "
                          "taskModules, modifiedDate) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"};
    // A level's section is identified by three values together, so the same section ID under
    // another level or learner is a different row. Sections of tasks and sublevels, below, go by
    // their ID alone.
    Statement findLevelSection{db, "SELECT pk FROM lsection WHERE sectionId = ? AND ulmarLevelID = ? AND learnerID = ?"};
    Statement insertLevelSection{db,
                                 "INSERT INTO lsection(sectionId, ulmarLevelID, learnerID, sectionType, ulmarProgramID, "
                                 "title, ord, entities) VALUES(?,?,?,?,?,?,?,?)"};
    Statement findSection{db, "SELECT pk FROM gsection WHERE sectionID = ?"};
    Statement insertSection{db, "INSERT INTO gsection(sectionID, required, entities, badgeIDs) VALUES(?,?,?,?)"};
    // Counts the learner's records that make a sublevel available: those for asset ?2 that are
    // neither course nor recommendation, and recommendations whose principal asset is ?3. The left
    // join keeps records without metadata, and the IS NULL test is needed to count them, because
    // NOT IN on a null type is not true.
    Statement sublevelAvailable{db,
                                "SELECT COUNT(*) FROM userdata u LEFT JOIN meta m ON m.pk = u.meta WHERE "
                                "(u.learnerID = ?1 AND u.assetID = ?2 AND (m.type IS NULL OR m.type NOT IN "
                                "('COURSE', 'RECOMMENDATION'))) OR (u.learnerID = ?1 AND m.principalAssetID = ?3 AND "
                                "m.type = 'RECOMMENDATION')"};
    // A task has three ways to be available: assets ?2 and ?3 count when the type is neither
    // course nor recommendation, and ?4 only when it is a course. The numbered parameters let the
    // learner be bound once and used in each part.
    Statement taskAvailable{db,
                            "SELECT COUNT(*) FROM userdata u LEFT JOIN meta m ON m.pk = u.meta WHERE "
                            "(u.learnerID = ?1 AND u.assetID = ?2 AND (m.type IS NULL OR m.type NOT IN "
                            "('COURSE', 'RECOMMENDATION'))) OR (u.learnerID = ?1 AND u.assetID = ?3 AND (m.type IS "
                            "NULL OR m.type NOT IN ('COURSE', 'RECOMMENDATION'))) OR (u.learnerID = ?1 AND "
                            "u.assetID = ?4 AND m.type = 'COURSE')"};
    // Tasks and sublevels share this table, told apart by kind. The 35 values are bound over
    // several lines in item, in exactly this column order, so a column added here needs its
    // binding at the same place there.
    Statement insertItem{db,
                         "INSERT INTO item(kind, recommendationID, learnerID, parent, title, desc, partNumber, "
                         "publishDate, modifiedDate, expirationDate, principalID, type, portrait, landscape, featured, "
                         "completed, viewed, ulmarCompletion, mandatory, ulmarID, ulmarProgramID, store, "
                         "additionalText, entryDate, startDate, endDate, taskType, badgeIDs, associated, entities, "
                         "required, visible, displayPosition, isCurrent, section) "
                         "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"};
    // A separate update, because the program row is inserted before its levels and their row keys
    // aren't known until then.
    Statement updateCurrent{db, "UPDATE program SET currentLevel = ?, nextLevel = ? WHERE pk = ?"};

    // The stored section of the first section dictionary, found or inserted.
    std::int64_t section(const Value& first) {
        // Items that share a section ID share one row: the first inserts it and the later ones get
        // its key back from the lookup.
        auto found = findSection.integer(first["sectionId"]).step();
        if (found) return *found;
        insertSection.integer(first["sectionId"]).integer(first["requiredForCompletion"]).json(first["entities"]).json(Value(Array{}));
        (void)insertSection.step();
        // Gives the key of the latest insert on this connection, so it must be read before any
        // other insert runs. It equals pk, since an INTEGER PRIMARY KEY is the row ID itself.
        return sqlite3_last_insert_rowid(db);
    }
    // Writes one task or sublevel. The parent is the program's row for a task and the level's row
    // for a sublevel, and position and current come from the reference that named the item, not
    // from the item itself.
    void item(const Value& it, const char* kind, std::int64_t parent, std::int64_t available, std::int64_t position,
              std::int64_t current) {
        const Value& first = (*it["sections"].array())[0];
        // The section is found or inserted first because its key is the last value bound to the
        // item's row.
        std::int64_t sectionRow = section(first);
        insertItem.text(Value(kind)).integer(it["recommendationID"]).integer(Learner).integer(parent);
        insertItem.decoded(it["title"]).decoded(it["desc"]).text(it["partNumber"]);
        for (const char* key : {"publishDate", "modifiedDate", "expirationDate", "principalID"}) insertItem.integer(it[key]);
        insertItem.text(it["recommendationType"]).url(it["portraitImageURL"]).url(it["landscapeImageURL"]);
        for (const char* key : {"featured", "completed", "isViewed", "ulmarCompletion", "isMandatory"}) insertItem.integer(it[key]);
        // The first letter is enough to tell "TASK" from "SUBLEVEL". The two kinds keep their ID
        // under different keys in the reply but in one column here.
        insertItem.integer(it[kind[0] == 'T' ? "ulmarTaskID" : "ulmarSubLevelID"]).integer(it["ulmarProgramID"]).integer(it["storeTrelbyId"]);
        insertItem.text(it["additionalText"]).integer(it["programEntryDate"]).integer(it["startDate"]).integer(it["endDate"]);
        insertItem.text(it["taskType"]).json(it["badgeIDs"]).json(it["associatedSublevelIds"]).json(first["entities"]);
        // The availability count becomes a flag in the visible column: 3 matching records store 1,
        // none stores 0.
        insertItem.integer(first["requiredForCompletion"]).integer(available > 0).integer(position).integer(current).integer(sectionRow);
        (void)insertItem.step();
    }

    // Goes over the reply twice: first to index the levels, sublevels and tasks, then to write
    // each program with its levels, their sublevels and at last its tasks. Parents are inserted
    // before children, because a child's row holds its parent's key.
    void run(const Array& items) {
        // One transaction holds all the writes. Without it SQLite would commit after each insert,
        // and the time would be mostly that of the commits.
        exec(db, "BEGIN");
        (void)findPrograms.integer(Learner).step();
        // The item lookups by kind and ID, as the import makes them.
        std::unordered_map<std::int64_t, const Value*> levels, sublevels, tasks;
        // Indexing comes first so that a program can refer to items that stand later in the reply.
        // The maps hold pointers into items, which must stay unchanged while this runs. Levels are
        // keyed by ulmarLevelID and the other two by recommendationID, matching what the
        // references below carry. With a repeated ID, emplace keeps the first item.
        for (const Value& it : items) {
            const std::string* kind = it["recommendationType"].text();
            if (*kind == "LEVEL") levels.emplace(*it["ulmarLevelID"].integerValue(), &it);
            else if (*kind == "SUBLEVEL") sublevels.emplace(*it["recommendationID"].integerValue(), &it);
            else if (*kind == "TASK") tasks.emplace(*it["recommendationID"].integerValue(), &it);
        }
        for (const Value& p : items) {
            if (p["recommendationType"] != Value("PROGRAM")) continue;
            insertProgram.integer(p["recommendationID"]).integer(Learner).decoded(p["title"]).decoded(p["desc"]);
            insertProgram.text(p["partNumber"]);
            for (const char* key : {"publishDate", "modifiedDate", "expirationDate", "principalID"}) insertProgram.integer(p[key]);
            insertProgram.text(p["recommendationType"]).url(p["portraitImageURL"]).url(p["landscapeImageURL"]);
            insertProgram.integer(p["featured"]).integer(p["ulmarProgramID"]).integer(p["storeTrelbyId"]).text(p["status"]);
            // The comparison gives 1 for a monthly calendar view and 0 for any other value.
            insertProgram.integer(p["programEntryDate"]).integer(p["calendarTaskView"] == Value("MONTHLY"));
            (void)insertProgram.step();
            std::int64_t programRow = sqlite3_last_insert_rowid(db);
            // Zero stands for no such level; SQLite hands out row keys from 1 in these tables, so
            // it can't be mistaken for a real one.
            std::int64_t current = 0, next = 0;
            for (const Value& section : *p["sections"].array()) {
                // A program's sections mix levels and tasks. This loop takes the levels and the
                // one further down takes the tasks.
                if (section["sectionType"] != Value("LEVEL")) continue;
                insertLevel.integer(programRow).integer(section["sectionId"]).integer(section["ulmarLevelID"]).integer(Learner);
                insertLevel.decoded(section["title"]).decoded(section["description"]).integer(section["isCurrent"]);
                insertLevel.integer(section["displayPosition"]).json(section["badgeIDs"]).url(section["userFacingImageURL"]);
                insertLevel.decoded(section["warningMessage"]).integer(section["workshopCount"]);
                insertLevel.integer(section["resetIntervalMonths"]).integer(section["hidden"]).json(section["taskModules"]);
                insertLevel.integer(p["modifiedDate"]);
                (void)insertLevel.step();
                // Read at once, because the section and item inserts below change the last row ID.
                std::int64_t levelRow = sqlite3_last_insert_rowid(db);
                if (section["isCurrent"] == Value(1)) {
                    current = levelRow;
                    // The program's section describes the level only briefly; the level's own
                    // sections are on its separate item. That item has to be in the reply, as at
                    // throws for an unknown ID.
                    const Value& levelItem = *levels.at(*section["ulmarLevelID"].integerValue());
                    for (const Value& own : *levelItem["sections"].array()) {
                        auto found = findLevelSection.integer(own["sectionId"]).integer(levelItem["ulmarLevelID"]).integer(Learner).step();
                        // A section already stored is left as it is, so one that appears twice is
                        // inserted once.
                        if (found) continue;
                        insertLevelSection.integer(own["sectionId"]).integer(own["ulmarLevelID"]).integer(Learner);
                        insertLevelSection.text(own["sectionType"]).integer(own["ulmarProgramID"]).text(own["title"]);
                        insertLevelSection.integer(own["order"]).json(own["entities"]);
                        (void)insertLevelSection.step();
                    }
                }
                // The next level is the one at display position 2, whichever level is current.
                if (section["displayPosition"] == Value(2)) next = levelRow;
                for (const Value& reference : *section["entities"].array()) {
                    const Value& sub = *sublevels.at(*reference["entityId"].integerValue());
                    // The query needs two IDs from the sublevel's first section: entity 0 is
                    // matched as a plain asset and entity 1 as a recommendation's principal asset.
                    // Both must be there, as they are read by index.
                    const Array& entities = *(*sub["sections"].array())[0]["entities"].array();
                    auto count = sublevelAvailable.integer(Learner).integer(entities[0]["entityId"]).integer(entities[1]["entityId"]).step();
                    // COUNT(*) gives a row even when nothing matches, so an empty result arrives
                    // as 0 and the item is stored as not visible. The fallback of 1 applies only
                    // when step returns nothing.
                    item(sub, "SUBLEVEL", levelRow, count.value_or(1), *reference["entityDisplayPosition"].integerValue(),
                         *reference["isCurrent"].integerValue());
                }
            }
            // Runs once all levels of the program are in, when both keys are known or still zero.
            updateCurrent.integer(current).integer(next).integer(programRow);
            (void)updateCurrent.step();
            // Tasks hang from the program's row rather than a level's, and are stored with
            // isCurrent 0.
            for (const Value& section : *p["sections"].array()) {
                if (section["sectionType"] != Value("TASK")) continue;
                for (const Value& reference : *section["entities"].array()) {
                    const Value& task = *tasks.at(*reference["entityId"].integerValue());
                    const Array& entities = *(*task["sections"].array())[0]["entities"].array();
                    // Entities 0 and 1 are matched as plain assets and entity 2 as a course, so a
                    // task's first section must hold at least three.
                    auto count = taskAvailable.integer(Learner).integer(entities[0]["entityId"]).integer(entities[1]["entityId"]).integer(entities[2]["entityId"]).step();
                    item(task, "TASK", programRow, count.value_or(1), *reference["entityDisplayPosition"].integerValue(), 0);
                }
            }
        }
        // The commit is inside the timed call, so writing the rows to the file is part of the
        // measured work.
        exec(db, "COMMIT");
    }
};

void BM_SameWorkOnSQLite(benchmark::State& state) {
    (void)reply();
    std::string folder = world().container.path() + "/raw";
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass starts from a new file. With the old one in place, creating the tables again
        // would fail.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        sqlite3* db = nullptr;
        if (sqlite3_open((folder + "/raw.sqlite").c_str(), &db) != SQLITE_OK) std::abort();
        exec(db, "PRAGMA journal_mode=DELETE");
        exec(db, Schema);
        // The learn records go in under a transaction of their own, closed before the import
        // begins its one, since SQLite doesn't nest BEGIN.
        exec(db, "BEGIN");
        // Records up to 4000 are resources, 4001 to 4500 courses and the rest recommendations.
        // Only the last kind has a principal asset other than its own ID: record 4501 points to
        // 14501.
        for (int n = 1; n <= LearnRecords; ++n) {
            std::string type = n > 4500 ? "RECOMMENDATION" : n > 4000 ? "COURSE" : "RESOURCE";
            // Both inserts go in one string, so last_insert_rowid() in the second is the key of
            // the metadata row just written. That links each user record to its own metadata.
            std::string sql = "INSERT INTO meta(assetID, principalAssetID, type, title) VALUES(" + std::to_string(n) + "," +
                              std::to_string(n > 4500 ? n + 10000 : n) + ",'" + type + "','Asset');" +
                              "INSERT INTO userdata(learnerID, assetID, meta) VALUES(" + std::to_string(Learner) + "," +
                              std::to_string(n) + ",last_insert_rowid())";
            exec(db, sql.c_str());
        }
        exec(db, "COMMIT");
        {
            // The statements are prepared here with the clock paused, so only running them is
            // timed. The inner block destroys them before sqlite3_close, which refuses to close a
            // database that still has unfinalized statements.
            RawImport raw{db};
            state.ResumeTiming();
            raw.run(reply());
            state.PauseTiming();
        }
        sqlite3_close(db);
        state.ResumeTiming();
    }
}

}  // namespace

// The fixed count gives each benchmark three passes however long they take, so each reported time
// is an average over three.
BENCHMARK(BM_ImportIntoEmptyStore)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportUnchangedReply)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SameWorkOnSQLite)->Unit(benchmark::kMillisecond)->Iterations(3);

// Defines main, so it can stand only once among the files linked into one executable.
BENCHMARK_MAIN();
