// The month-grouped event list over 2 000 stored events across 24 months (3 sessions each, with a
// course, and a venue), against the same rows read with plain SQLite, in the same run, the two
// taking turns going first: (a) the list loading them (fetch, order, month sections, reload) with
// a phone screenful realised and laid out, against the rows read, sorted and grouped by month in
// plain code and a screenful of plain labels laid out; (c) "store demo" typed letter by letter
// into its search, against a plain substring filter over the same fields for each prefix and a
// screenful of labels laid out. The median ratio (list / baseline) is the figure.

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/events/ui/monthlist/NUVEventsListVC.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "bench/support/BenchLearner.hpp"
#include "bench/support/PhoneWindow.hpp"
#include "bench/support/RawSQLite.hpp"
#include "bench/support/SideBySide.hpp"

namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;

constexpr std::int64_t MonthLearner = 501;
constexpr int MonthEvents = 2000;
constexpr int MonthSessions = 3;
// Session ids are built as e * 10 + s, so this count has to stay below 10 or the ids of
// neighbouring events would collide.
constexpr int MonthRows = 12;
constexpr std::int64_t MonthDay = 86'400'000;
// 2026-07-15 16:00 UTC; the events run from twelve months before to twelve after.
constexpr std::int64_t MonthNow = 1784131200000;
// The first event lands one step after this instant and the last one 730 days after it, which is
// 365 days past the manual clock's time.
constexpr std::int64_t MonthFirst = MonthNow - 365 * MonthDay;
const char* const MonthTyped = "store demo";

// One row of the baseline, with its sessions flattened into a bare list of texts, because the
// plain filter only asks whether a word occurs in them. readRaw fills this by position, so the
// order of the fields matters there.
struct RawEvent {
    std::int64_t id;
    std::string title, titleDesc, status, type, venueAddress;
    std::int64_t start, end;
    std::vector<std::string> sessionTexts;  // titles, course titles and descriptions, locations
};

// The first word changes with each event and the second after every eight, so the pairs repeat
// every 64 events. Event 8 is "Store Demo day 8" and event 1 is "Demo Store day 1". Over 2000
// events, 64 titles hold both words of the typed search, 32 in each order.
std::string titleOf(int e) {
    static const char* Words[] = {"Store", "Demo", "Launch", "Service", "Product", "Visual", "Team", "Holiday"};
    return std::string(Words[e % 8]) + " " + Words[(e / 8) % 8] + " day " + std::to_string(e);
}

// Builds the events in the shape the importer takes. The same array feeds the store and the raw
// tables, so both sides of the comparison hold the same data. The cycles of 4 types, 5 statuses
// and every third event unviewed are fixed by the event number, so each run sees identical rows.
Array monthReply() {
    static const char* Types[] = {"Classroom", "Virtual", "In Store", "Challenge"};
    static const char* Statuses[] = {"Registered", "Invited", "Attended", "Waitlisted", "Declined"};
    Array events;
    for (int e = 1; e <= MonthEvents; ++e) {
        // The step is 730 days / 2000 = 31,536,000 ms, or 8.76 hours, which puts two or three
        // events on a day. MonthDay is 64-bit, so the product of about 63 billion does not
        // overflow.
        const std::int64_t start = MonthFirst + static_cast<std::int64_t>(e) * (730 * MonthDay / MonthEvents);
        Array sessions;
        for (int s = 1; s <= MonthSessions; ++s) {
            // Event 12 gets sessions 121, 122 and 123. The ids must be unique across events
            // because the raw session table uses them as its primary key.
            const std::int64_t id = e * 10 + s;
            sessions.push_back(Value(Dictionary{{"id", id},
                                                {"title", "Session " + std::to_string(s)},
                                                {"startDateTime", start + (s - 1) * 3600000LL},
                                                {"endDateTime", start + s * 3600000LL},
                                                {"location", "Room " + std::to_string(s)},
                                                {"course", Value(Dictionary{{"id", id * 100},
                                                                            {"title", "Course " + std::to_string(id)},
                                                                            {"description", "What the course teaches"}})}}));
        }
        events.push_back(Value(Dictionary{{"id", e},
                                          {"title", titleOf(e)},
                                          {"description", "An event"},
                                          {"type", Types[e % 4]},
                                          {"status", Statuses[e % 5]},
                                          {"isViewed", e % 3 == 0 ? 0 : 1},
                                          {"startDateTime", start},
                                          {"endDateTime", start + MonthSessions * 3600000LL},
                                          {"sessions", Value(std::move(sessions))},
                                          {"venue", Value(Dictionary{{"id", e + 50000},
                                                                     {"name", "Hall " + std::to_string(e)},
                                                                     {"formattedAddress", std::to_string(e) + " Main St, Portland"}})}}));
    }
    return events;
}

// Holds what both benchmarks share: the store filled through the app's importer, the raw SQLite
// copy and the window. The container is declared first, so its path exists before anything opens a
// database under it.
struct MonthWorld {
    platform::TemporaryContainer container;
    std::unique_ptr<zova::NUVPersistentStore> store;
    sqlite3* raw = nullptr;
    benchsupport::PhoneWindow phone;

    // The order matters. The old database folder is removed before the store opens, all three
    // entity groups are registered before the store is built from them, and the services are given
    // the store before one of them is asked for a context. A failed step aborts, since timings
    // over a half-built fixture would mean nothing.
    MonthWorld() {
        benchsupport::signInBenchLearner(MonthLearner);
        platform::Clock::shared().useManualTime(platform::Date::fromMilliseconds(MonthNow));
        std::filesystem::remove_all(container.path() + "/Documents/Database");
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        if (!zova::registerStoreEntities(builder) || !zova::registerLearnEntities(builder) || !zova::registerEventEntities(builder))
            std::abort();
        store = std::make_unique<zova::NUVPersistentStore>(builder);
        zova::NUVLearnPersistentService::useStore(store.get());
        zova::NUVTrainingEventsPersistentService::useStore(store.get());
        const Array events = monthReply();
        auto context = zova::NUVTrainingEventsPersistentService::backgroundContext();
        if (!context) std::abort();
        // The block captures the events by reference, which holds because performAndWait does not
        // return until the block has run.
        context->performAndWait([&] { zova::NUVTrainingEvent::importEvents(events, context, store.get(), [] {}); });
        // The pause, the empty block and the drain let work that follows the import settle before
        // the first round, so that it does not spill into the measured time.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        context->performAndWait([] {});
        drain();
        writeRaw(events);
        zova::NUVEventsListVC::registerLayouts();
    }
    // Copies the reply into two plain tables. A course is folded into its session's row and a
    // venue into its event's row as an address, so the baseline reads without joins. The
    // dereferences rely on monthReply having put a venue, a sessions array and a course in place
    // each time.
    void writeRaw(const Array& events) {
        raw = benchsqlite::openFresh(container.path() + "/raw",
                                     "CREATE TABLE event(id INTEGER PRIMARY KEY, title TEXT, titleDesc TEXT, status TEXT, type TEXT, "
                                     "start INTEGER, end INTEGER, address TEXT);"
                                     "CREATE TABLE session(id INTEGER PRIMARY KEY, event INTEGER, title TEXT, location TEXT, "
                                     "courseTitle TEXT, courseDesc TEXT)");
        // One transaction covers all 8000 inserts; without it SQLite would commit each row on its
        // own, which makes the setup far slower.
        benchsqlite::exec(raw, "BEGIN");
        benchsqlite::Statement event(raw, "INSERT INTO event VALUES(?,?,?,?,?,?,?,?)");
        benchsqlite::Statement session(raw, "INSERT INTO session VALUES(?,?,?,?,?,?)");
        for (const auto& value : events) {
            const Dictionary& e = *value.dictionary();
            // The INSERT names no columns, so the values are bound in the order of the CREATE
            // TABLE: id, title, description, status and type here, then start, end and address.
            event.integer(e["id"]).text(e["title"]).text(e["description"]).text(e["status"]).text(e["type"]);
            (void)event.integer(e["startDateTime"]).integer(e["endDateTime"]).text((*e["venue"].dictionary())["formattedAddress"]).insert();
            for (const auto& s : *e["sessions"].array()) {
                const Dictionary& d = *s.dictionary();
                const Dictionary& course = *d["course"].dictionary();
                session.integer(d["id"]).integer(e["id"]).text(d["title"]).text(d["location"]).text(course["title"]);
                (void)session.text(course["description"]).insert();
            }
        }
        benchsqlite::exec(raw, "COMMIT");
    }
    // Runs the main loop until a pass reports no work. The cap of 1000 passes keeps work that
    // reschedules itself from holding the benchmark forever.
    static void drain() {
        for (int i = 0; i < 1000 && platform::RunLoop::main().drainOnce() > 0; ++i) {
        }
    }
};

MonthWorld& monthWorld() {
    // Built on the first call and kept for the life of the process, so both benchmarks reuse one
    // fixture and no teardown runs at exit.
    static MonthWorld* shared = new MonthWorld();
    return *shared;
}

// Reads the events in start order, then attaches the session texts in a second pass through a map
// from event id to row index. Texts are copied into strings because SQLite's pointers last only
// until the next step; a NULL column becomes an empty string.
std::vector<RawEvent> readRaw(sqlite3* db) {
    std::vector<RawEvent> rows;
    benchsqlite::Statement read(db, "SELECT id, title, titleDesc, status, type, start, end, address FROM event ORDER BY start, title");
    // Indexes are stored, not pointers, because the vector may move its rows as it grows.
    std::map<std::int64_t, std::size_t> at;
    while (sqlite3_step(read.s) == SQLITE_ROW) {
        auto column = [&](int i) {
            auto text = sqlite3_column_text(read.s, i);
            return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
        };
        at[sqlite3_column_int64(read.s, 0)] = rows.size();
        // Column 7, the address, comes before columns 5 and 6 because RawEvent declares
        // venueAddress ahead of start and end.
        rows.push_back(RawEvent{sqlite3_column_int64(read.s, 0), column(1), column(2), column(3), column(4), column(7),
                                sqlite3_column_int64(read.s, 5), sqlite3_column_int64(read.s, 6), {}});
    }
    benchsqlite::Statement sessions(db, "SELECT event, title, location, courseTitle, courseDesc FROM session");
    while (sqlite3_step(sessions.s) == SQLITE_ROW) {
        // Each session must name an event already read: for an unknown id the map would insert
        // index 0 and the texts would go to the first row.
        auto& row = rows[at[sqlite3_column_int64(sessions.s, 0)]];
        for (int i = 1; i <= 4; ++i)
            if (auto text = sqlite3_column_text(sessions.s, i)) row.sessionTexts.emplace_back(reinterpret_cast<const char*>(text));
    }
    return rows;
}

// Each event is compared only with the one before it, so the input must be sorted by start;
// otherwise a month would appear as several groups. Months follow the process's local time zone,
// and empty input gives no groups.
std::vector<std::vector<const RawEvent*>> groupByMonth(const std::vector<const RawEvent*>& events) {
    std::vector<std::vector<const RawEvent*>> months;
    int last = -1;
    for (const auto* event : events) {
        std::time_t seconds = static_cast<std::time_t>(event->start / 1000);
        std::tm parts{};
        localtime_r(&seconds, &parts);
        // Counting months from 1900 keeps the same month of different years apart: December 2026
        // is 126 * 12 + 11 = 1523 and January 2027 is 127 * 12 + 0 = 1524. The initial -1 matches
        // no month in the fixture, so the first event opens a group.
        const int month = parts.tm_year * 12 + parts.tm_mon;
        if (month != last) months.emplace_back();
        last = month;
        months.back().push_back(event);
    }
    return months;
}

bool containsFolded(const std::string& text, const std::string& word) {
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, which bytes outside ASCII can be where char is signed. An empty word is found in
    // any non-empty text but not in an empty one.
    auto it = std::search(text.begin(), text.end(), word.begin(), word.end(),
                          [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); });
    return it != text.end();
}

// A screenful of plain labels for the first rows of the months, laid out in the window.
void layOutLabels(platform::Window& window, const std::vector<std::vector<const RawEvent*>>& months) {
    auto root = std::make_shared<platform::ViewController>();
    auto stack = std::make_shared<platform::StackView>();
    stack->setAxis(platform::LayoutAxis::Vertical);
    int rows = 0;
    for (const auto& month : months) {
        for (const auto* event : month) {
            // Twelve rows of three labels make 36 at most. The thirteenth event of a month ends
            // the inner loop, and the check after it ends the outer one, also when a month
            // finishes exactly on the twelfth row.
            if (rows++ >= MonthRows) break;
            for (const std::string* text : {&event->title, &event->type, &event->status}) {
                auto label = std::make_shared<platform::Label>();
                label->setText(*text);
                stack->addArrangedSubview(label);
            }
        }
        if (rows >= MonthRows) break;
    }
    stack->setFrame(window.bounds());
    root->view()->addSubview(stack);
    window.setRootViewController(root);
    window.layoutIfNeeded();
}

// Opens the list and returns once its events are fetched and its cells laid out. The first layout
// comes before the wait, and the second lays out what the fetch and the drained work changed.
std::shared_ptr<zova::NUVEventsListVC> openList(platform::Window& window) {
    auto list = zova::NUVEventsListVC::instantiate();
    window.setRootViewController(platform::NavigationController::withRoot(list));
    window.layoutIfNeeded();
    while (!list->fetchedEvents) platform::RunLoop::main().drainOnce();
    MonthWorld::drain();
    window.layoutIfNeeded();
    // The fixture runs from July 2025 to July 2027 and so touches 25 calendar months. A list with
    // too few months or no cells aborts, so that an empty screen is not timed as a fast one.
    if (list->arrayOfMonths.size() < 24 || list->listView()->visibleCells().empty()) std::abort();
    return list;
}

void BM_MonthListLoad(benchmark::State& state) {
    // The first call builds the whole fixture, and it happens before the loop so that the setup is
    // not timed.
    auto& world = monthWorld();
    auto& window = *world.phone.window;
    benchsupport::SideBySide runs;
    for (auto _ : state) {
        runs.round([&] { (void)openList(window); },
                   [&] {
                       auto rows = readRaw(world.raw);
                       std::vector<const RawEvent*> ordered;
                       for (const auto& row : rows) ordered.push_back(&row);
                       // The query already orders by start and title; the sort is here as part of
                       // the baseline's work. Being stable, it keeps the title order among equal
                       // starts.
                       std::stable_sort(ordered.begin(), ordered.end(), [](auto* a, auto* b) { return a->start < b->start; });
                       layOutLabels(window, groupByMonth(ordered));
                   });
        // Clearing the window lies outside both lambdas, so it counts for neither side, and the
        // next round starts without the last screen.
        window.setRootViewController(nullptr);
        MonthWorld::drain();
    }
    runs.report(state, "list", "sqlite");
}

void BM_MonthListSearchTyping(benchmark::State& state) {
    auto& world = monthWorld();
    auto& window = *world.phone.window;
    benchsupport::SideBySide runs;
    const std::string typed = MonthTyped;
    for (auto _ : state) {
        // Opening the list and reading the rows are paused out, which leaves only the typing and
        // filtering to be measured.
        state.PauseTiming();
        auto list = openList(window);
        auto rows = readRaw(world.raw);
        state.ResumeTiming();
        runs.round(
            [&] {
                // Ten prefixes are typed, from "s" to "store demo". The handler is called directly
                // with the same text the bar was given, and each letter is followed by a layout,
                // as the baseline does.
                for (std::size_t n = 1; n <= typed.size(); ++n) {
                    list->searchBar()->setText(typed.substr(0, n));
                    list->searchTextChanged(typed.substr(0, n));
                    window.layoutIfNeeded();
                }
            },
            [&] {
                for (std::size_t n = 1; n <= typed.size(); ++n) {
                    std::vector<std::string> words;
                    // The baseline splits the text with the list's own searchWords, so both sides
                    // look for the same words.
                    for (const auto& word : zova::NUVEventsListVC::searchWords(typed.substr(0, n))) words.push_back(word);
                    std::vector<const RawEvent*> matches;
                    for (const auto& row : rows) {
                        // Every word must occur in at least one field, though different words may
                        // match different fields. With no words the flag stays true and every row
                        // matches.
                        bool all = true;
                        for (const auto& word : words) {
                            bool found = containsFolded(row.title, word) || containsFolded(row.titleDesc, word) ||
                                         containsFolded(row.status, word) || containsFolded(row.venueAddress, word);
                            for (const auto& text : row.sessionTexts) found = found || containsFolded(text, word);
                            all = all && found;
                        }
                        if (all) matches.push_back(&row);
                    }
                    // The matches keep the start order of readRaw, which groupByMonth depends on.
                    layOutLabels(window, groupByMonth(matches));
                }
            });
        state.PauseTiming();
        window.setRootViewController(nullptr);
        MonthWorld::drain();
        state.ResumeTiming();
    }
    runs.report(state, "list", "sqlite");
}

}  // namespace

// The iteration count is fixed, so the library does not choose its own number of rounds.
BENCHMARK(BM_MonthListLoad)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MonthListSearchTyping)->Unit(benchmark::kMillisecond)->Iterations(5);
