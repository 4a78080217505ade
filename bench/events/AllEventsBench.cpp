// The all-events list over 2 000 stored events spread over 24 months, each with 3 sessions (each
// with its course) and a venue: the three lists read as For You reads them, the list made from
// its scene and given them, opened on a phone, sorted by date (newest first) with a screenful laid
// out, then re-sorted by title and laid out again. Against the same rows read with plain SQLite
// from the store's own file, put into the three lists by the same rules in plain code, sorted by
// start and then by title with plain comparisons, each order shown as a screenful of plain labels,
// in the same run, taking turns going first.

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Platform/foundation/Text.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/events/ui/EventsGroups.hpp"
#include "Zova/events/ui/allevents/AllEventsViewController.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "bench/support/BenchLearner.hpp"
#include "bench/support/PhoneWindow.hpp"
#include "bench/support/SideBySide.hpp"

namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;

constexpr std::int64_t AllEventsLearner = 501;
constexpr int AllEventsCount = 2000;
// Session ids are the event number times 10 plus the session number, so event 12 has 121 to 123.
// Above 10 sessions they would collide: an eleventh session of event 1 would be 21, the first of
// event 2.
constexpr int AllEventsSessions = 3;
// 2026-07-15 16:00 UTC; the events run from 12 months before to 12 months after.
constexpr std::int64_t AllEventsNow = 1784131200000;
constexpr std::int64_t AllEventsDay = 86400000;
constexpr std::int64_t AllEventsFirstStart = AllEventsNow - 365 * AllEventsDay;
// 24 months over 2 000 events.
constexpr std::int64_t AllEventsStep = 730 * AllEventsDay / AllEventsCount;

// Coming events mostly invited or waitlisted, past ones attended and closed: the list opens on a
// long Invited list.
Array allEventsReply() {
    static const char* Types[] = {"Classroom", "Virtual", "In Store", "Challenge"};
    static const char* Coming[] = {"invited", "waitlisted", "invited", "registered", "invited"};
    static const char* Ended[] = {"attended", "attended", "no show", "cancelled", "attended"};
    Array events;
    for (int e = 1; e <= AllEventsCount; ++e) {
        const std::int64_t start = AllEventsFirstStart + static_cast<std::int64_t>(e) * AllEventsStep;
        // Judged by start here but by end in showBaseline; the two agree because no event spans
        // AllEventsNow. Event 999 ends 5.76 hours before it, and event 1000, starting at that very
        // instant, counts as coming.
        const bool ended = start < AllEventsNow;
        Array sessions;
        for (int s = 1; s <= AllEventsSessions; ++s) {
            const std::int64_t sessionID = e * 10 + s;
            Dictionary course{{"id", sessionID * 100},
                              {"title", "Course " + std::to_string(sessionID)},
                              {"isCompleted", ended},
                              {"assessments", Value(Dictionary{{"preWork", Array{Value(Dictionary{{"type", "QUIZ"}, {"isPassed", ended}})}},
                                                               {"postWork", Array{}}})}};
            sessions.push_back(Value(Dictionary{{"id", sessionID},
                                                {"title", "Session " + std::to_string(s)},
                                                {"startDateTime", start + (s - 1) * 3600000LL},
                                                {"endDateTime", start + s * 3600000LL},
                                                {"location", "Room " + std::to_string(s)},
                                                {"course", Value(std::move(course))}}));
        }
        Dictionary venue{{"id", e + 50000}, {"name", "Hall " + std::to_string(e)}, {"addressLine1", "1 Main St"},
                         {"city", "Boston"}, {"stateName", "Massachusetts"},    {"countryName", "United States"}};
        // Titles not in date order, so the title sort has work to do.
        const std::string title = std::string(e % 2 ? "Product " : "sales ") + std::to_string((e * 7919) % AllEventsCount) + " launch";
        // The event ends when its last session does, three hours after its start. Of the 1001
        // coming events, the 200 with e % 5 == 3 are registered and the other 801 are invited or
        // waitlisted.
        events.push_back(Value(Dictionary{{"id", e},
                                          {"title", title},
                                          {"type", Types[e % 4]},
                                          {"status", ended ? Ended[e % 5] : Coming[e % 5]},
                                          {"eventStatus", ended ? "CLOSED" : "OPEN"},
                                          {"startDateTime", start},
                                          {"endDateTime", start + AllEventsSessions * 3600000LL},
                                          {"timeZone", "America/New_York"},
                                          {"sessions", Value(std::move(sessions))},
                                          {"venue", Value(std::move(venue))}}));
    }
    return events;
}

// Holds what both sides share: the imported store, a second, direct connection to its database
// file, and one phone window that each side clears and refills in turn. Members are destroyed in
// reverse order, so the store goes before the container.
struct AllEventsWorld {
    platform::TemporaryContainer container;
    std::unique_ptr<zova::NUVPersistentStore> store;
    benchsupport::PhoneWindow phone;
    sqlite3* raw = nullptr;

    // The clock and the learner are set before the import, and the plain connection is opened
    // last, when the rows have been imported. sqlite3_open would create a missing file rather than
    // fail, so a wrong path shows up only when showBaseline prepares its query.
    AllEventsWorld() {
        platform::Clock::shared().useManualTime(platform::Date::fromMilliseconds(AllEventsNow));
        benchsupport::signInBenchLearner(AllEventsLearner);
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        if (!zova::registerStoreEntities(builder) || !zova::registerLearnEntities(builder) || !zova::registerEventEntities(builder))
            std::abort();
        store = std::make_unique<zova::NUVPersistentStore>(builder);
        zova::NUVLearnPersistentService::useStore(store.get());
        zova::NUVTrainingEventsPersistentService::useStore(store.get());
        auto context = store->newBackgroundContext();
        const Array reply = allEventsReply();
        context->performAndWait([&] { zova::NUVTrainingEvent::importEvents(reply, context, store.get(), [] {}); });
        // The reminders are rebuilt on other queues after the import.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        context->performAndWait([] {});
        settle();
        zova::registerAllEventsLayouts();
        if (sqlite3_open(zova::NUVPersistentStore::commonDatabasePath().c_str(), &raw) != SQLITE_OK) std::abort();
    }
    // The services were given a bare pointer to the store, so they are pointed at nothing here,
    // before the member that owns it is destroyed. sqlite3_close accepts null.
    ~AllEventsWorld() {
        sqlite3_close(raw);
        zova::NUVTrainingEventsPersistentService::useStore(nullptr);
        zova::NUVLearnPersistentService::useStore(nullptr);
    }
    // Runs main-queue work until a pass finds none, including work queued by earlier passes. There
    // is no limit on passes, so work that keeps requeuing itself would never let this return.
    static void settle() {
        while (platform::RunLoop::main().drainOnce()) {
        }
    }
    std::size_t rowsShown(platform::ListView& list) {
        phone.window->layoutIfNeeded();
        settle();
        return list.visibleCells().size();
    }

    // Ours: the lists read, the list made and shown, date then title.
    void showList(std::size_t& rows, std::size_t& firstRows) {
        phone.window->setRootViewController(nullptr);
        settle();
        auto screen = zova::AllEventsViewController::instantiate();
        bool answered = false;
        zova::NUVTrainingEventsPersistentService::fetchEventsForForYou(
            [&](const zova::AllEventsViewController::Events& invited, const zova::AllEventsViewController::Events& active,
                const zova::AllEventsViewController::Events& past) {
                screen->events = zova::AllEventsViewController::EventLists{invited, active, past};
                answered = true;
            });
        (void)platform::RunLoop::main().runUntil([&] { return answered; }, 10);
        // The callback writes to locals of this method by reference, so returning after a
        // timed-out wait could let a late answer write to a dead frame; stopping the process rules
        // that out.
        if (!answered) std::abort();
        phone.window->setRootViewController(platform::NavigationController::withRoot(screen));
        auto list = screen->listView();
        screen->sortByKeyChosen(zova::EventSortByType::EventDateAscending);
        firstRows = rowsShown(*list);
        screen->sortByKeyChosen(zova::EventSortByType::EventTitleAscending);
        rows = rowsShown(*list);
        // Guards against timing an empty or nearly empty screen. The generated data has 801 events
        // for the invited list, well over 500; the row count tested is the one after the title
        // sort.
        if (rows < 4 || !screen->filteredEvents || screen->filteredEvents->size() < 500) {
            std::fprintf(stderr, "the list showed %zu rows of %zu\n", rows, screen->filteredEvents ? screen->filteredEvents->size() : 0);
            std::abort();
        }
    }

    // Plain: the same rows from SQLite, the same three lists, the two orders as plain labels.
    struct Row {
        std::string title, type, status, place, dates;
        std::int64_t start = 0, end = 0;
        bool closed = false;
    };
    // Reads through SQLite alone, splits the rows by status and time, then sorts and shows the
    // invited list twice. Returns the number of labels in the title-ordered screen, as the count
    // restarts with each one shown.
    std::size_t showBaseline() {
        phone.window->setRootViewController(nullptr);
        settle();
        sqlite3_stmt* s = nullptr;
        const char* sql =
            "SELECT e.title, e.type, e.status, e.eventStatus, e.startDate, e.endDate, v.venueName, v.city FROM NUVTrainingEvent e "
            "LEFT JOIN NUVTrainingEventVenue v ON e.venue = v.Z_PK WHERE e.learnerID = ?";
        if (sqlite3_prepare_v2(raw, sql, -1, &s, nullptr) != SQLITE_OK) std::abort();
        sqlite3_bind_int64(s, 1, AllEventsLearner);
        // Copies at once, since SQLite's pointer is good only until the next step or finalize.
        // Null becomes an empty string, as for an event with no venue, which the LEFT JOIN still
        // returns; its place would read as a bare comma and space.
        auto text = [&](int c) {
            const unsigned char* t = sqlite3_column_text(s, c);
            return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
        };
        std::vector<Row> invited, active, past;
        while (sqlite3_step(s) == SQLITE_ROW) {
            Row row{text(0), text(1), text(2), text(6) + ", " + text(7), "", sqlite3_column_int64(s, 4), sqlite3_column_int64(s, 5),
                    platform::Text::lowercased(text(3)) == "closed"};
            // Whole days since the epoch, with no date formatting: an event from 16:00 to 19:00
            // UTC on the manual clock's date gives 20649 - 20649.
            row.dates = std::to_string(row.start / AllEventsDay) + " - " + std::to_string(row.end / AllEventsDay);
            const bool ended = row.end < AllEventsNow;
            // An empty status counts as open. Rows that match neither test below fall into past
            // whatever their status, so no row is lost: the generated events split into 801
            // invited, 200 active and 999 past.
            const bool open = row.status == "invited" || row.status == "waitlisted" || row.status.empty();
            if (open && !ended && !row.closed) invited.push_back(std::move(row));
            else if ((row.status == "registered" || row.status == "attended" || row.status == "attending") && !ended && !row.closed)
                active.push_back(std::move(row));
            else past.push_back(std::move(row));
        }
        sqlite3_finalize(s);
        if (invited.size() + active.size() + past.size() != static_cast<std::size_t>(AllEventsCount)) std::abort();
        // An alias, not a copy: the sorts below reorder invited in place and show reads whatever
        // order it then has, so each sort must come before its show.
        auto& shown = invited;
        std::size_t labels = 0;
        auto show = [&] {
            auto stack = std::make_shared<platform::StackView>();
            stack->setAxis(platform::LayoutAxis::Vertical);
            stack->setSpacing(8);
            // Rows to fill the window at a height of 120 each, plus one for a partly visible row:
            // a window 840 high gives 7 + 1 = 8 rows, and so 40 labels.
            const auto fits = static_cast<std::size_t>(phone.window->bounds().height() / 120) + 1;
            labels = 0;
            for (std::size_t i = 0; i < shown.size() && i < fits; ++i)
                for (const std::string* part : {&shown[i].type, &shown[i].title, &shown[i].dates, &shown[i].place, &shown[i].status}) {
                    auto label = std::make_shared<platform::Label>();
                    label->setText(*part);
                    stack->addArrangedSubview(label);
                    ++labels;
                }
            auto host = std::make_shared<platform::ViewController>();
            stack->setFrame(phone.window->bounds());
            host->view()->addSubview(stack);
            phone.window->setRootViewController(platform::NavigationController::withRoot(host));
            phone.window->layoutIfNeeded();
            settle();
        };
        std::stable_sort(shown.begin(), shown.end(), [](const Row& a, const Row& b) { return a.start > b.start; });
        show();
        // The generated titles are distinct, as 7919 and 2000 share no factor: events 1 and 2 get
        // the numbers 1919 and 1838. Equal titles would keep their newest-first order, the sort
        // being stable.
        std::stable_sort(shown.begin(), shown.end(),
                         [](const Row& a, const Row& b) { return platform::Text::localizedCaseInsensitiveCompare(a.title, b.title) < 0; });
        show();
        return labels;
    }
};

// Built on the first call and kept until the process ends, so the import and its wait are paid
// once and stay out of the timed rounds.
AllEventsWorld& allEventsWorld() {
    static auto* shared = new AllEventsWorld();
    return *shared;
}

void BM_AllEventsListBesideRawSQLiteLabels(benchmark::State& state) {
    // The setting outlives this benchmark, so the earlier value is kept and put back at the end.
    const bool endedAtOnce = platform::Animation::endsImmediately();
    platform::Animation::setEndsImmediately(true);
    {
        AllEventsWorld& world = allEventsWorld();
        benchsupport::SideBySide turns;
        std::size_t rows = 0, firstRows = 0, labels = 0;
        for (auto _ : state) turns.round([&] { world.showList(rows, firstRows); }, [&] { labels = world.showBaseline(); });
        turns.report(state, "list", "sqlite_labels");
        state.counters["rows_shown"] = static_cast<double>(rows);
        state.counters["baseline_labels"] = static_cast<double>(labels);
        // The last screen is taken down and its queued work run before the animation setting is
        // restored below.
        world.phone.window->setRootViewController(nullptr);
        AllEventsWorld::settle();
    }
    platform::Animation::setEndsImmediately(endedAtOnce);
}
BENCHMARK(BM_AllEventsListBesideRawSQLiteLabels)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
