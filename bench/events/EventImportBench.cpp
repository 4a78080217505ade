// The events list import against the same rows inserted straight into SQLite, in the same run:
// 2 000 events of 3 sessions, each session with its course, and a venue per event, imported into
// an empty store and then again into the store that holds them (nothing changes). The SQLite
// baseline inserts the same rows with prepared statements in one transaction, with the same text
// work (HTML entities, percent-encoding, the lower-cased status) and the course work as JSON.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "Platform/foundation/Text.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "bench/support/BenchLearner.hpp"
#include "bench/support/RawSQLite.hpp"

namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;

constexpr std::int64_t Learner = 501;
constexpr int Events = 2000;
// 2 000 events make 6 000 sessions, 6 000 courses and 2 000 venues: 16 000 rows for the SQLite
// side to insert.
constexpr int SessionsPerEvent = 3;
// 2026-07-15 16:00 UTC; the events start from a month before to two months after.
constexpr std::int64_t Start = 1784131200000 - 30LL * 86400000;

// Builds the course work of one session. Resources take the IDs `first` to `first + 2` and the
// assessments `first` and `first + 1`, so callers must keep their `first` values at least three
// apart. The assessments are returned beside the two resource lists, and `makeReply` moves them
// under their own key.
Value workItems(std::int64_t first) {
    Array resources, assessments;
    for (int n = 0; n < 3; ++n)
        resources.push_back(Value(Dictionary{{"assetID", first + n}, {"displayPosition", n}, {"title", "Asset"}}));
    assessments.push_back(Value(Dictionary{{"type", "QUIZ"}, {"isPassed", false}, {"id", first}}));
    assessments.push_back(Value(Dictionary{{"type", "SURVEY"}, {"isCompleted", true}, {"id", first + 1}}));
    return Value(Dictionary{{"preWork", Value(resources)}, {"postWork", Value(Array{})}, {"assessments", Value(assessments)}});
}

Array makeReply() {
    static const char* Types[] = {"Classroom", "Virtual", "InStore", "Online"};
    static const char* Statuses[] = {"Registered", "Invited", "Attended", "Waitlisted", "Declined"};
    Array events;
    for (int e = 1; e <= Events; ++e) {
        // A step of 3 888 000 ms is 64.8 minutes, and 2 000 steps make exactly 90 days. The count
        // starts at 1, so event 2 000 starts 90 days after `Start`.
        std::int64_t start = Start + static_cast<std::int64_t>(e) * 3888000LL;  // 45 min apart over 90 days
        Array sessions;
        for (int s = 1; s <= SessionsPerEvent; ++s) {
            // Unique as long as an event has fewer than ten sessions: event 12, session 3 gives
            // 123. Its work items then start at 1230 and its course is 12300, so those stay
            // distinct between sessions too.
            std::int64_t sessionID = e * 10 + s;
            Value work = workItems(sessionID * 10);
            // The title holds an HTML entity and the portrait address a space, so that the
            // decoding and the percent-encoding have something to change on both sides.
            Dictionary course{{"id", sessionID * 100},
                              {"title", "Course &amp; practice " + std::to_string(sessionID)},
                              {"description", "What the course teaches"},
                              {"partNumber", "CRS-" + std::to_string(sessionID)},
                              {"portraitImageUrl", "https://img.example/course " + std::to_string(sessionID) + ".png"},
                              {"landscapeImageUrl", "https://img.example/course-wide.png"},
                              {"darkModeImageURL", "https://img.example/course-dark.png"},
                              {"status", "ACTIVE"},
                              {"isCompleted", false},
                              {"principalId", sessionID * 100 + 7},
                              {"incompleteResources", 3},
                              {"incompleteAssessments", 1},
                              {"resources", Value(Dictionary{{"preWork", work["preWork"]}, {"postWork", work["postWork"]}})},
                              {"assessments", Value(Dictionary{{"preWork", work["assessments"]}, {"postWork", Value(Array{})}})},
                              {"badgeIDs", Value(Array{Value(sessionID)})},
                              {"timeOnTask", 45},
                              {"primaryCollectionPrincipalId", 9000 + e}};
            // Sessions follow each other without a gap, one hour each. The third ends three hours
            // after the start, which is also the end of the event.
            sessions.push_back(Value(Dictionary{{"id", sessionID},
                                                {"title", "Session " + std::to_string(s)},
                                                {"description", "Part &quot;" + std::to_string(s) + "&quot;"},
                                                {"startDateTime", start + (s - 1) * 3600000LL},
                                                {"endDateTime", start + s * 3600000LL},
                                                {"location", "Room " + std::to_string(s)},
                                                {"isActive", 1},
                                                {"sessionEnded", 0},
                                                {"postResourceActive", 0},
                                                {"course", Value(std::move(course))}}));
        }
        Dictionary venue{{"id", e + 50000},           {"name", "Hall " + std::to_string(e)}, {"addressLine1", "1 Main St"},
                         {"city", "Paris"},           {"postalcode", "75001"},              {"countryName", "France"},
                         {"countryCode", "FR"},       {"stateName", "Ile-de-France"},       {"stateCode", "IDF"}};
        // Types and statuses rotate with `e`. The statuses are capitalised, which gives the
        // lower-casing real work.
        events.push_back(Value(Dictionary{{"id", e},
                                          {"title", "Event &amp; launch " + std::to_string(e)},
                                          {"description", "An event"},
                                          {"type", Types[e % 4]},
                                          {"status", Statuses[e % 5]},
                                          {"eventStatus", "OPEN"},
                                          {"startDateTime", start},
                                          {"endDateTime", start + SessionsPerEvent * 3600000LL},
                                          {"creationDateTime", Start - 86400000},
                                          {"registrationCutOffTime", start - 86400000},
                                          {"timeZone", "Europe/Paris"},
                                          {"imageURL", "https://img.example/event " + std::to_string(e) + ".png"},
                                          {"localeCode", "en_US"},
                                          {"registrationUrl", "https://events.example/register"},
                                          {"sessions", Value(std::move(sessions))},
                                          {"venue", Value(std::move(venue))}}));
    }
    return events;
}

// Built once and never freed. All the benchmarks read this same object, and they ask for it before
// their timed loops so that building it is not measured.
const Array& reply() {
    static const Array* shared = new Array(makeReply());
    return *shared;
}

// Signs the learner in and owns the folder in which the stores are opened. It does not own the
// stores: each belongs to the benchmark that opened it.
struct World {
    platform::TemporaryContainer container;
    World() { benchsupport::signInBenchLearner(Learner); }
    // The services are detached before the database folder is removed, so they do not point at a
    // store whose files are going away. The caller owns the returned store, while the services
    // hold only a pointer to it, so they have to be detached again before it is destroyed.
    std::unique_ptr<zova::NUVPersistentStore> openEmpty() {
        useStore(nullptr);
        std::filesystem::remove_all(container.path() + "/Documents/Database");
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        if (!zova::registerStoreEntities(builder) || !zova::registerLearnEntities(builder) ||
            !zova::registerEventEntities(builder))
            std::abort();
        auto store = std::make_unique<zova::NUVPersistentStore>(builder);
        useStore(store.get());
        return store;
    }
    // Both services are switched together, so they are never left on two different stores. Null
    // detaches them.
    static void useStore(zova::NUVPersistentStore* store) {
        zova::NUVLearnPersistentService::useStore(store);
        zova::NUVTrainingEventsPersistentService::useStore(store);
    }
};

World& world() {
    static World* shared = new World();
    return *shared;
}

// Waits until the context has run the import, so the time measured around it covers the whole
// call. The completion has to have run exactly once by then, or the benchmark stops.
void importReply(zova::NUVPersistentStore& store, const zova::NUVPersistentStore::Context& context) {
    int completions = 0;
    context->performAndWait([&] { zova::NUVTrainingEvent::importEvents(reply(), context, &store, [&] { ++completions; }); });
    if (completions != 1) std::abort();
}

// The reminders are rebuilt after the import on other queues; let them finish outside the timing.
void settle(const zova::NUVPersistentStore::Context& context) {
    // Three places are waited for in turn: the other queues get a fixed 300 ms, the empty block
    // comes back once the context has reached it, and the main run loop is drained last.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    context->performAndWait([] {});
    while (platform::RunLoop::main().drainOnce()) {
    }
}

std::size_t storedEvents(const zova::NUVPersistentStore::Context& context) {
    std::size_t count = 0;
    context->performAndWait([&] {
        // A failed fetch counts as 0 events, so it fails the caller's comparison with 2 000 just
        // as missing rows would.
        count = context->fetch<zova::NUVTrainingEvent>(platform::Fetch<zova::NUVTrainingEvent>()).value_or(zova::NUVTrainingEvent::Events{}).size();
    });
    return count;
}

void BM_ImportIntoEmptyStore(benchmark::State& state) {
    (void)reply();
    for (auto _ : state) {
        // Only the import itself is timed. Opening the store, letting it settle, checking it and
        // closing it are all done with the timer paused.
        state.PauseTiming();
        auto store = world().openEmpty();
        auto context = store->newBackgroundContext();
        state.ResumeTiming();
        importReply(*store, context);
        state.PauseTiming();
        settle(context);
        // Checked in each pass, so an import that dropped or doubled events cannot pass for a fast
        // one.
        if (storedEvents(context) != static_cast<std::size_t>(Events)) std::abort();
        // The order matters: the context is released, the services are detached and the main run
        // loop is drained before the store goes, so that nothing drained there finds it destroyed.
        context.reset();
        World::useStore(nullptr);
        while (platform::RunLoop::main().drainOnce()) {
        }
        store.reset();
        // The timer has to be running at the end of the body, because the next pass begins by
        // pausing it.
        state.ResumeTiming();
    }
}

// The first import fills the store outside the loop. Each timed import then meets rows that
// already hold the same values, so what is measured is finding and comparing them.
void BM_ImportUnchangedList(benchmark::State& state) {
    auto store = world().openEmpty();
    auto context = store->newBackgroundContext();
    importReply(*store, context);
    settle(context);
    for (auto _ : state) {
        importReply(*store, context);
        // Settling is left out of the time but done in each pass, so that work left over from one
        // import does not run into the next.
        state.PauseTiming();
        settle(context);
        state.ResumeTiming();
    }
    // After four imports of the same list there must still be 2 000 events, which shows that
    // repeated imports update rows and do not add any.
    if (storedEvents(context) != static_cast<std::size_t>(Events)) std::abort();
    context.reset();
    World::useStore(nullptr);
    while (platform::RunLoop::main().drainOnce()) {
    }
}

// ---- The same rows straight into SQLite ----

const char* Schema = R"(
CREATE TABLE event(pk INTEGER PRIMARY KEY, eventID INTEGER, learnerID INTEGER, title TEXT, titleDesc TEXT, type TEXT,
  status TEXT, eventStatus TEXT, startDate INTEGER, endDate INTEGER, createdDate INTEGER, cutOff INTEGER, timezone TEXT,
  imageURL TEXT, localeCode TEXT, registrationURL TEXT, isViewed INTEGER, sortOrder INTEGER, venue INTEGER);
CREATE INDEX event_id ON event(eventID, learnerID);
CREATE TABLE session(pk INTEGER PRIMARY KEY, event INTEGER, sessionID INTEGER, eventID INTEGER, learnerID INTEGER,
  title TEXT, titleDesc TEXT, startDate INTEGER, endDate INTEGER, location TEXT, isActive INTEGER, sessionEnded INTEGER,
  postResourceActive INTEGER, course INTEGER);
CREATE INDEX session_event ON session(event);
CREATE TABLE course(pk INTEGER PRIMARY KEY, session INTEGER, courseID INTEGER, sessionID INTEGER, eventID INTEGER,
  learnerID INTEGER, title TEXT, titleDesc TEXT, partNumber TEXT, portrait TEXT, landscape TEXT, dark TEXT, status TEXT,
  isCompleted INTEGER, principalCourseID INTEGER, incompleteResources INTEGER, incompleteAssessments INTEGER,
  resources BLOB, assessments BLOB, badgeIDs BLOB, isPostWorkActive INTEGER, duration INTEGER, primaryCollection INTEGER);
CREATE INDEX course_session ON course(session);
CREATE TABLE venue(pk INTEGER PRIMARY KEY, event INTEGER, venueID INTEGER, eventID INTEGER, learnerID INTEGER,
  addressLine1 TEXT, city TEXT, postalcode TEXT, country TEXT, countryCode TEXT, state TEXT, stateCode TEXT, name TEXT);
CREATE INDEX venue_event ON venue(event);
)";

// `db` has to stay the first member: the statements are initialised after it, in order of
// declaration, and each of them is given that handle.
struct RawInsert {
    sqlite3* db;
    using Statement = benchsqlite::Statement;
    // `venue` is left out of the column list, since the venue's row number is not known until its
    // own row is in. `linkVenue` fills it later.
    Statement event{db,
                    "INSERT INTO event(eventID, learnerID, title, titleDesc, type, status, eventStatus, startDate, "
                    "endDate, createdDate, cutOff, timezone, imageURL, localeCode, registrationURL, isViewed, sortOrder) "
                    "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"};
    Statement session{db,
                      "INSERT INTO session(event, sessionID, eventID, learnerID, title, titleDesc, startDate, endDate, "
                      "location, isActive, sessionEnded, postResourceActive) VALUES(?,?,?,?,?,?,?,?,?,?,?,?)"};
    // 22 placeholders. In `run` the values are bound over six lines that must keep this column
    // order, because a placeholder is known only by its place.
    Statement course{db,
                     "INSERT INTO course(session, courseID, sessionID, eventID, learnerID, title, titleDesc, partNumber, "
                     "portrait, landscape, dark, status, isCompleted, principalCourseID, incompleteResources, "
                     "incompleteAssessments, resources, assessments, badgeIDs, isPostWorkActive, duration, "
                     "primaryCollection) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"};
    // Sessions and courses point at each other. The course row needs the session's number when it
    // is inserted, so the session gets the course's number afterwards.
    Statement linkCourse{db, "UPDATE session SET course = ? WHERE pk = ?"};
    Statement venue{db,
                    "INSERT INTO venue(event, venueID, eventID, learnerID, addressLine1, city, postalcode, country, "
                    "countryCode, state, stateCode, name) VALUES(?,?,?,?,?,?,?,?,?,?,?,?)"};
    Statement linkVenue{db, "UPDATE event SET venue = ? WHERE pk = ?"};

    // Parents go in before children, so that each child can store its parent's row number. One
    // event takes 12 statements: the event, three times session, course and link, then the venue
    // and its link. That is 24 000 for the whole reply, all in one transaction.
    void run(const Array& events) {
        benchsqlite::exec(db, "BEGIN");
        for (const Value& e : events) {
            // Null when the status is missing or is not text. An empty value is bound in that
            // case, so there is nothing to lower-case.
            const std::string* status = e["status"].text();
            event.integer(e["id"]).integer(Learner).decoded(e["title"]).decoded(e["description"]).text(e["type"]);
            event.text(status ? Value(platform::Text::lowercased(*status)) : Value()).text(e["eventStatus"]);
            event.integer(e["startDateTime"]).integer(e["endDateTime"]).integer(e["creationDateTime"]);
            event.integer(e["registrationCutOffTime"]).text(e["timeZone"]).url(e["imageURL"]).text(e["localeCode"]);
            event.text(e["registrationUrl"]).integer(e["isViewed"]).integer(1);
            // The number of the new row, needed by the sessions, the venue and the last update of
            // this event.
            std::int64_t eventRow = event.insert();
            for (const Value& s : *e["sessions"].array()) {
                session.integer(eventRow).integer(s["id"]).integer(e["id"]).integer(Learner).decoded(s["title"]);
                session.decoded(s["description"]).integer(s["startDateTime"]).integer(s["endDateTime"]);
                session.decoded(s["location"]).integer(s["isActive"]).integer(s["sessionEnded"]).integer(s["postResourceActive"]);
                std::int64_t sessionRow = session.insert();
                const Value& c = s["course"];
                course.integer(sessionRow).integer(c["id"]).integer(s["id"]).integer(e["id"]).integer(Learner);
                course.decoded(c["title"]).decoded(c["description"]).text(c["partNumber"]).url(c["portraitImageUrl"]);
                course.url(c["landscapeImageUrl"]).url(c["darkModeImageURL"]).text(c["status"]).integer(c["isCompleted"]);
                course.integer(c["principalId"]).integer(c["incompleteResources"]).integer(c["incompleteAssessments"]);
                // The work lists go in as whole JSON columns, not as rows of their own, so the
                // number of resources changes the size of a row but not the number of rows.
                course.json(c["resources"]).json(c["assessments"]).json(c["badgeIDs"]).integer(s["isActive"]);
                course.integer(c["timeOnTask"]).integer(c["primaryCollectionPrincipalId"]);
                std::int64_t courseRow = course.insert();
                // Bound in the order of the SQL text: first the course to set, then the session
                // row to find.
                linkCourse.integer(courseRow).integer(sessionRow);
                (void)linkCourse.insert();
            }
            const Value& v = e["venue"];
            venue.integer(eventRow).integer(v["id"]).integer(e["id"]).integer(Learner).decoded(v["addressLine1"]);
            venue.text(v["city"]).text(v["postalcode"]).text(v["countryName"]).text(v["countryCode"]).text(v["stateName"]);
            venue.text(v["stateCode"]).text(v["name"]);
            std::int64_t venueRow = venue.insert();
            linkVenue.integer(venueRow).integer(eventRow);
            (void)linkVenue.insert();
        }
        // The commit is inside the timed call, so the cost of writing the transaction out is part
        // of the baseline.
        benchsqlite::exec(db, "COMMIT");
    }
};

void BM_SameRowsOnSQLite(benchmark::State& state) {
    (void)reply();
    // A folder of its own beside the store's database folder, so `openEmpty` does not remove it.
    std::string folder = world().container.path() + "/raw";
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass starts from a new database with its tables and indexes in place, and making it
        // is not timed.
        sqlite3* db = benchsqlite::openFresh(folder, Schema);
        {
            // The statements are prepared while the timer is still paused. The inner block ends
            // their life before the connection is closed, since SQLite will not close a connection
            // that has unfinished statements.
            RawInsert raw{db};
            state.ResumeTiming();
            raw.run(reply());
            state.PauseTiming();
        }
        sqlite3_close(db);
        state.ResumeTiming();
    }
}

}  // namespace

// Three passes each, since a single pass already handles 2 000 events and the setup between passes
// is slow.
BENCHMARK(BM_ImportIntoEmptyStore)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportUnchangedList)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SameRowsOnSQLite)->Unit(benchmark::kMillisecond)->Iterations(3);

// Defines `main`, which runs all the benchmarks registered in the program it is linked into. A
// program can have only one.
BENCHMARK_MAIN();
