// The course-work screen of one event with 120 sessions over 40 days (three a day), each course
// with 4 assessments and 6 resources of pre-work, read from the store: the screen made and built
// (buildCourseWork; the day items derived at every request), a phone screenful realised and laid
// out, then scrolled to the end a screenful at a time. Against the same sessions read with plain
// SQLite from a database of their own (the course work stored as JSON text and parsed in plain
// code), grouped by day, ordered the same way (to do first; surveys, quizzes, polls, resources)
// and laid out as plain labels in a stack, scrolled alike. Both in the same rounds, taking turns
// going first.

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Platform/foundation/Calendar.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/Locale.hpp"
#include "Platform/foundation/TimeZone.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/events/ui/EventsGroups.hpp"
#include "Zova/events/ui/coursework/CourseWorkCollectionViewController.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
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

constexpr std::int64_t WorkLearner = 501;
constexpr std::int64_t WorkEvent = 5101;
constexpr int WorkDays = 40;
constexpr int WorkSessionsPerDay = 3;
// 120 sessions with 4 + 6 items each make 1 200 items, which is the value the `labels` counter
// reaches.
constexpr int WorkSessions = WorkDays * WorkSessionsPerDay;
constexpr int WorkAssessments = 4;
constexpr int WorkResources = 6;
// 2026-07-18 09:00 in New York; sessions at 09:00, 12:00 and 15:00 each day.
constexpr std::int64_t WorkStart = 1784379600000;
constexpr std::int64_t WorkHour = 3'600'000;
// A fixed 24 hours. The 40 days run from July into late August, with no clock change in New York,
// so each day's sessions keep their local hours.
constexpr std::int64_t WorkDay = 24 * WorkHour;

void workSettle() {
    while (platform::RunLoop::main().drainOnce()) {
    }
}

// Each session gets two quizzes, a survey and a poll. `done` shifts with the session so that
// finished and open items mix: in session 0 items 0 and 3 are done, in session 1 item 2.
Array workAssessments(int s) {
    static const char* Kinds[] = {"QUIZ", "SURVEY", "POLL", "QUIZ"};
    Array items;
    for (int a = 0; a < WorkAssessments; ++a) {
        const bool done = (s + a) % 3 == 0;
        Dictionary item{{"type", Kinds[a]}, {"title", "Check " + std::to_string(s) + "." + std::to_string(a)},
                        {"assessmentID", s * 10 + a}, {"principalAssessmentID", s * 10 + a + 100000}, {"isCompleted", done}};
        // Only quizzes carry `isPassed`, and the baseline reads that key for quizzes and
        // `isCompleted` for the rest. Here both hold the same value.
        if (std::string(Kinds[a]) == "QUIZ") item.set("isPassed", done);
        items.push_back(Value(std::move(item)));
    }
    return items;
}

// Positions count down from 6 to 1 while the list counts up, so ordering by position has real work
// to do. IDs step by ten per session, which leaves room for the six resources without overlap.
Array workResources(int s) {
    Array items;
    for (int r = 0; r < WorkResources; ++r)
        items.push_back(Value(Dictionary{{"title", "Reading " + std::to_string(s) + "." + std::to_string(r)},
                                         {"assetID", s * 10 + r + 200000},
                                         {"displayPosition", WorkResources - r},
                                         {"isCompleted", (s + r) % 4 == 0}}));
    return items;
}

// The quotient picks the day and the remainder the hour. Session 7 is 7 / 3 = 2 days after the
// start and 7 % 3 = 1 step of three hours in, so it begins at 12:00 on the third day. The result
// grows with `s`.
std::int64_t workSessionStart(int s) { return WorkStart + (s / WorkSessionsPerDay) * WorkDay + (s % WorkSessionsPerDay) * 3 * WorkHour; }

Dictionary workEventJSON() {
    Array sessions;
    for (int s = 0; s < WorkSessions; ++s) {
        // All the work is pre-work and the post-work lists are empty, matching the `Pre` type the
        // screen is made with and the two lists the baseline stores.
        Dictionary course{{"id", 7000 + s},
                          {"title", "Course " + std::to_string(s)},
                          {"assessments", Dictionary{{"preWork", workAssessments(s)}, {"postWork", Array{}}}},
                          {"resources", Dictionary{{"preWork", workResources(s)}, {"postWork", Array{}}}}};
        sessions.push_back(Value(Dictionary{{"id", 9000 + s},
                                            {"title", "Session " + std::to_string(s)},
                                            {"startDateTime", workSessionStart(s)},
                                            {"endDateTime", workSessionStart(s) + WorkHour},
                                            {"course", std::move(course)}}));
    }
    // The event ends with its last session: session 119 starts at 15:00 on the fortieth day, so
    // the end is 16:00.
    return Dictionary{{"id", WorkEvent},
                      {"title", "Store opening programme"},
                      {"type", "Classroom"},
                      {"status", "Registered"},
                      {"eventStatus", "Open"},
                      {"startDateTime", WorkStart},
                      {"endDateTime", workSessionStart(WorkSessions - 1) + WorkHour},
                      {"sessions", std::move(sessions)}};
}

// One plain item of the baseline.
struct PlainItem {
    int kind = 0;  // surveys, quizzes, polls, resources
    bool done = false;
    std::int64_t position = 0;
    std::string title;
};

// Holds the same data twice, in the app's store and in a plain SQLite database, both under one
// temporary container. `raw` is a bare handle and is closed by hand in the destructor.
struct CourseWorkBench {
    platform::TemporaryContainer container;
    benchsupport::PhoneWindow phone;
    std::unique_ptr<zova::NUVPersistentStore> store;
    std::shared_ptr<zova::NUVTrainingEvent> event;
    sqlite3* raw = nullptr;

    CourseWorkBench() {
        // The time zone decides which sessions share a day. In Tokyo, for example, 09:00 New York
        // time is 22:00 and 12:00 is 01:00 the next day, so each day's sessions would split and
        // there would be 41 days instead of the 40 that `showScreen` demands.
        platform::TimeZone::setDefault(platform::TimeZone::named("America/New_York"));
        platform::Locale::setCurrent("en_US");
        benchsupport::signInBenchLearner(WorkLearner);
        zova::registerCourseWorkLayouts();
        // Removes any database folder in the container before the store is opened, so the import
        // starts from nothing.
        std::filesystem::remove_all(container.path() + "/Documents/Database");
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        if (!zova::registerStoreEntities(builder) || !zova::registerLearnEntities(builder) || !zova::registerEventEntities(builder))
            std::abort();
        store = std::make_unique<zova::NUVPersistentStore>(builder);
        zova::NUVLearnPersistentService::useStore(store.get());
        zova::NUVTrainingEventsPersistentService::useStore(store.get());
        // The one reply feeds both sides: it is imported into the store here and copied into
        // SQLite by `fillRaw` below.
        const Array reply{Value(workEventJSON())};
        auto context = store->newBackgroundContext();
        int completions = 0;
        // The import runs on the background context while this thread waits. The completion must
        // have run exactly once by the time the wait is over; none or several ends the run.
        context->performAndWait([&] { zova::NUVTrainingEvent::importEvents(reply, context, store.get(), [&] { ++completions; }); });
        if (completions != 1) std::abort();
        workSettle();
        // Fetched through the main context, since the screen uses the event on the main thread,
        // and kept for all rounds.
        event = zova::NUVTrainingEvent::fetchRequestForEventID(WorkEvent, store->mainObjectContext());
        if (!event) std::abort();
        fillRaw(reply);
    }
    // The screen is taken down and the run loop drained first, while the event and the store that
    // the screen uses are still there.
    ~CourseWorkBench() {
        phone.window->setRootViewController(nullptr);
        workSettle();
        if (raw) sqlite3_close(raw);
    }

    // Writes one row per session, with its two pre-work lists as JSON. Nothing is grouped or
    // sorted here, so the baseline has that work to do at each reading.
    void fillRaw(const Array& reply) {
        raw = benchsqlite::openFresh(container.path() + "/raw",
                                     "CREATE TABLE session (id INTEGER PRIMARY KEY, event INTEGER, startDate INTEGER, "
                                     "assessments BLOB, resources BLOB)");
        // One transaction for all 120 rows, so there is a single commit instead of one per row.
        benchsqlite::exec(raw, "BEGIN");
        benchsqlite::Statement insert(raw, "INSERT INTO session VALUES (?, ?, ?, ?, ?)");
        for (const Value& each : *reply.front()["sessions"].array()) {
            const Value& course = each["course"];
            // The five placeholders are bound in column order, three here and the two JSON columns
            // on the next line.
            insert.integer(each["id"]).integer(WorkEvent).integer(each["startDateTime"]);
            insert.json(course["assessments"]["preWork"]).json(course["resources"]["preWork"]);
            (void)insert.insert();
        }
        benchsqlite::exec(raw, "COMMIT");
    }

    // Scrolls a screenful at a time to the end, laying out at each step; the steps taken.
    static int scrollToEnd(platform::ScrollView& scroll, platform::Window& window) {
        // Counts the moves, not the layouts: a view that already stands at its end returns 0.
        int steps = 0;
        const double page = scroll.bounds().height();
        for (;;) {
            window.layoutIfNeeded();
            // Worked out again at each step, because the content height may change as rows are
            // realised. Content shorter than a page gives 0, and the loop stops at once.
            const double end = std::max(0.0, scroll.contentSize().height - page);
            const double at = scroll.contentOffset().y;
            if (at >= end) break;
            // The last step is cut to the end. With a page of 800 and content of 2 500 the end is
            // 1 700, and the offsets are 0, 800, 1 600 and 1 700: three steps.
            scroll.setContentOffset({0, std::min(end, at + page)}, false);
            ++steps;
        }
        return steps;
    }

    std::size_t showScreen() {
        // The event is shared by all rounds but the screen is new in each, so making it and
        // deriving its items count every time.
        auto screen = zova::CourseWorkCollectionViewController::make(event, zova::CourseWorkType::Pre);
        if (!screen) std::abort();
        phone.window->setRootViewController(platform::NavigationController::withRoot(screen));
        phone.window->layoutIfNeeded();
        workSettle();
        auto grid = screen->gridView();
        // Counted before the scrolling, so it is the number of rows in the first screenful.
        const std::size_t first = grid->visibleCells().size();
        // One section per day is expected. Fewer than 5 rows or another number of days means the
        // screen is not showing the imported work, and its time would mean nothing.
        if (first < 5 || grid->numberOfSections() != static_cast<std::size_t>(WorkDays)) {
            std::fprintf(stderr, "the screen showed %zu rows in %zu days\n", first, grid->numberOfSections());
            std::abort();
        }
        // At least ten steps prove that the content really is many screens long and was scrolled
        // through. The baseline has to meet the same bound.
        if (scrollToEnd(*grid, *phone.window) < 10) std::abort();
        return first;
    }

    // The whole path from the database to the last screenful runs in each call, and nothing is
    // kept from the round before. The result is the number of item labels, without the day
    // headers.
    std::size_t showBaseline() {
        // Read and parsed.
        struct Session {
            std::int64_t start;
            std::vector<PlainItem> items;
        };
        std::vector<Session> sessions;
        sessions.reserve(WorkSessions);
        sqlite3_stmt* read = nullptr;
        // Ordering by start date is what lets the grouping below work in one pass, comparing each
        // session only with the one before it.
        if (sqlite3_prepare_v2(raw, "SELECT startDate, assessments, resources FROM session WHERE event = ? ORDER BY startDate", -1,
                               &read, nullptr) != SQLITE_OK)
            std::abort();
        sqlite3_bind_int64(read, 1, WorkEvent);
        // SQLite gives a null pointer for an empty blob, so an empty text stands in for it. The
        // pointer is good only until the next step of the statement, so the parsing is done right
        // away.
        auto parse = [](sqlite3_stmt* s, int column) {
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(s, column));
            return platform::JSON::parse(std::string_view(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(s, column))));
        };
        while (sqlite3_step(read) == SQLITE_ROW) {
            // Result columns count from 0, while the bound parameter above counts from 1.
            Session session{sqlite3_column_int64(read, 0), {}};
            auto assessments = parse(read, 1);
            auto resources = parse(read, 2);
            if (!assessments || !resources) std::abort();
            for (const Value& a : *assessments->array()) {
                const std::string type = a["type"].textValue().value_or("");
                // Surveys rank first, quizzes second, and any other type falls in with the polls.
                const int kind = type == "SURVEY" ? 0 : type == "QUIZ" ? 1 : 2;
                // A missing flag counts as not done, and a missing title becomes empty text.
                session.items.push_back({kind, a[kind == 1 ? "isPassed" : "isCompleted"].boolValue().value_or(false), 0,
                                         a["title"].textValue().value_or("")});
            }
            // Rank 3 puts resources after all the assessments. Only they carry a position.
            for (const Value& r : *resources->array())
                session.items.push_back({3, r["isCompleted"].boolValue().value_or(false), r["displayPosition"].integerValue().value_or(0),
                                         r["title"].textValue().value_or("")});
            sessions.push_back(std::move(session));
        }
        sqlite3_finalize(read);
        if (sessions.size() != static_cast<std::size_t>(WorkSessions)) std::abort();

        // Grouped by day and ordered, as labels.
        const platform::Calendar calendar = platform::Calendar::current();
        using Unit = platform::Calendar::Unit;
        auto stack = std::make_shared<platform::StackView>();
        stack->setAxis(platform::LayoutAxis::Vertical);
        stack->setSpacing(8);
        std::size_t labels = 0;
        // Collects the items of one day across its sessions. `flush` sorts them, turns them into
        // labels and empties the vector for the next day.
        std::vector<PlainItem> day;
        platform::DateComponents lastDay;
        auto flush = [&](std::int64_t start) {
            // The first session reaches `flush` before anything has been collected, and this keeps
            // it from adding a header with no items.
            if (day.empty()) return;
            std::stable_sort(day.begin(), day.end(), [](const PlainItem& a, const PlainItem& b) {
                // Open items come first, then the kinds by rank, then resources by position, and
                // the title settles the rest. Titles compare as text: on the fourth day "Reading
                // 10.5" and "Reading 9.5" are both open at position 1, and the one with 10 comes
                // first.
                if (a.done != b.done) return !a.done;
                if (a.kind != b.kind) return a.kind < b.kind;
                if (a.kind == 3 && a.position != b.position) return a.position < b.position;
                return a.title < b.title;
            });
            auto header = std::make_shared<platform::Label>();
            header->setText(zova::NUVDateAdditions::stringFromTemplate(zova::NUVDateAdditions::dateFromTimeStamp(static_cast<double>(start)),
                                                                       "EEEE MMM d yyyy"));
            stack->addArrangedSubview(header);
            for (const auto& item : day) {
                auto label = std::make_shared<platform::Label>();
                label->setText(item.done ? item.title + " Completed" : item.title);
                stack->addArrangedSubview(label);
                ++labels;
            }
            day.clear();
        };
        // Start of the first session of the day being collected. `flush` formats it as the header,
        // so it may change only after the previous day has been flushed.
        std::int64_t dayStart = 0;
        for (auto& session : sessions) {
            const auto components = calendar.components({Unit::Month, Unit::Day, Unit::Year},
                                                        zova::NUVDateAdditions::dateFromTimeStamp(static_cast<double>(session.start)));
            if (!(components == lastDay)) {
                flush(dayStart);
                dayStart = session.start;
                lastDay = components;
            }
            for (auto& item : session.items) day.push_back(std::move(item));
        }
        // The loop flushes a day only when the next one begins, so the last day is still waiting
        // here.
        flush(dayStart);

        auto host = std::make_shared<platform::ViewController>();
        auto scroll = std::make_shared<platform::ScrollView>();
        host->view()->addSubview(scroll);
        scroll->setFrame(phone.window->bounds());
        // The stack is placed by its frame, not by constraints of its own, so its frame has to
        // count in the layout.
        stack->setTranslatesAutoresizingMaskIntoConstraints(true);
        const double width = phone.window->bounds().width();
        // The height is measured at the window's width. Frame and content size both use it, and
        // `scrollToEnd` finds the end from that content size.
        const double height = stack->systemLayoutSizeFitting({width, 0}, 1000, 50).height;
        stack->setFrame({0, 0, width, height});
        // Unlike the grid, which realises cells as they are needed, this view holds all 1 200 item
        // labels and 40 headers from the start.
        scroll->addSubview(stack);
        scroll->setContentSize({width, height});
        phone.window->setRootViewController(platform::NavigationController::withRoot(host));
        phone.window->layoutIfNeeded();
        workSettle();
        if (scrollToEnd(*scroll, *phone.window) < 10) std::abort();
        return labels;
    }
};

CourseWorkBench& courseWorkBench() {
    // Created at the first call and kept until the process ends. The benchmark asks for it before
    // its loop, so the import and the filling of SQLite stay out of the rounds.
    static auto* shared = new CourseWorkBench();
    return *shared;
}

void BM_CourseWorkScreenBesideRawSQLiteLabels(benchmark::State& state) {
    const bool endedAtOnce = platform::Animation::endsImmediately();
    platform::Animation::setEndsImmediately(true);
    {
        auto& bench = courseWorkBench();
        benchsupport::SideBySide timing;
        std::size_t rows = 0, labels = 0;
        for (auto _ : state) {
            timing.round([&] { rows = bench.showScreen(); }, [&] { labels = bench.showBaseline(); });
            // The window is emptied after the round is over, so the next round's first side does
            // not have to replace the last screen of this one.
            bench.phone.window->setRootViewController(nullptr);
            workSettle();
        }
        timing.report(state, "screen", "labels");
        // The two counters measure different things: the first screenful of the grid against all
        // the item labels of the baseline.
        state.counters["first_rows"] = static_cast<double>(rows);
        state.counters["labels"] = static_cast<double>(labels);
    }
    platform::Animation::setEndsImmediately(endedAtOnce);
}
BENCHMARK(BM_CourseWorkScreenBesideRawSQLiteLabels)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
