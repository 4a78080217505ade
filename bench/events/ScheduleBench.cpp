// The schedule of one stored event of 200 sessions over 60 days (each with a course, some with an
// open quiz, some completed, most with a place), against a plain list of the same 200 titles and
// interval texts without day grouping or course checks, in the same run, the two taking turns
// going first. Each round reads the event from the store, opens the screen with a phone
// screenful realised and laid out (the schedule's day headers too), then scrolls to the end and
// lays out again. The median ratio (schedule / plain) is the figure.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Platform/foundation/DateIntervalFormatter.hpp"
#include "Platform/foundation/TimeZone.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/lists/controllers/ListViewController.hpp"
#include "Platform/ui/lists/table/ListCell.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/events/ui/EventsGroups.hpp"
#include "Zova/events/ui/schedule/EventScheduleViewController.hpp"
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

constexpr std::int64_t ScheduleLearner = 501;
constexpr std::int64_t ScheduleEventID = 4242;
constexpr int ScheduleSessions = 200;
constexpr int ScheduleDays = 60;
constexpr std::int64_t ScheduleHour = 3'600'000;
// Declared as 64-bit, so the offsets built from it, up to 61 days or about 5.3 billion ms, do not
// overflow.
constexpr std::int64_t ScheduleDay = 24 * ScheduleHour;
// 2026-07-15 16:00 UTC; the sessions start the next day.
constexpr std::int64_t ScheduleNow = 1784131200000;

// Builds one event whose sessions vary by their number: every third course has an open quiz (67 in
// all), every fifth is completed (40), and every fourth session has no location (50). The
// remainders overlap, so session 0 has a completed course, an open quiz and no place, and the
// screen meets mixed cases.
Array scheduleReply() {
    Array sessions;
    for (int s = 0; s < ScheduleSessions; ++s) {
        const std::int64_t id = 70000 + s;
        // 200 over 60 days: three or four a day, from 9:00 on.
        const std::int64_t start = ScheduleNow + ScheduleDay + (s % ScheduleDays) * ScheduleDay + (s / ScheduleDays) * 2 * ScheduleHour;
        Dictionary course{{"id", id * 10}, {"title", "Course " + std::to_string(s)}, {"isCompleted", s % 5 == 0 ? 1 : 0}};
        // The quiz has to be set before the course is moved into the session below, after which
        // the local dictionary no longer holds the data.
        if (s % 3 == 0)
            course.set("assessments", Dictionary{{"preWork", Array{Value(Dictionary{{"type", "QUIZ"},
                                                                                    {"assessmentID", id},
                                                                                    {"title", "Quiz " + std::to_string(s)},
                                                                                    {"isPassed", false},
                                                                                    {"isCompleted", false}})}}});
        Dictionary session{{"id", id},
                           {"title", "Session " + std::to_string(s) + ": the range and the floor"},
                           {"startDateTime", start},
                           {"endDateTime", start + 90 * 60000},
                           {"course", Value(std::move(course))}};
        if (s % 4 != 0) session.set("location", "Room " + std::to_string(s % 12));
        sessions.push_back(Value(std::move(session)));
    }
    // The event ends 61 days after the clock's time. The last day's sessions start 60 days after
    // it and finish within hours, so the event's span covers them all.
    return Array{Value(Dictionary{{"id", ScheduleEventID},
                                  {"title", "Summer training camp"},
                                  {"type", "Classroom"},
                                  {"status", "Registered"},
                                  {"startDateTime", ScheduleNow + ScheduleDay},
                                  {"endDateTime", ScheduleNow + (ScheduleDays + 1) * ScheduleDay},
                                  {"sessions", Value(std::move(sessions))}})};
}

// Holds the store with its single event and the window, shared by all rounds. The container comes
// first because the store's files live under its path.
struct ScheduleWorld {
    platform::TemporaryContainer container;
    std::unique_ptr<zova::NUVPersistentStore> store;
    benchsupport::PhoneWindow phone;

    // The clock and the time zone are set before anything is imported or shown, since the day
    // grouping depends on the zone. The old database folder goes before the store opens, and the
    // services receive the store before a context is requested from them.
    ScheduleWorld() {
        benchsupport::signInBenchLearner(ScheduleLearner);
        platform::Clock::shared().useManualTime(platform::Date::fromMilliseconds(ScheduleNow));
        // Sessions from 12:00 to 18:00 in this zone: each fixture day is one calendar day.
        platform::TimeZone::setDefault(platform::TimeZone::named("America/New_York"));
        std::filesystem::remove_all(container.path() + "/Documents/Database");
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        if (!zova::registerStoreEntities(builder) || !zova::registerLearnEntities(builder) || !zova::registerEventEntities(builder))
            std::abort();
        store = std::make_unique<zova::NUVPersistentStore>(builder);
        zova::NUVLearnPersistentService::useStore(store.get());
        zova::NUVTrainingEventsPersistentService::useStore(store.get());
        const Array events = scheduleReply();
        auto context = zova::NUVTrainingEventsPersistentService::backgroundContext();
        if (!context) std::abort();
        // The wait keeps the events captured by reference alive for as long as the block needs
        // them.
        context->performAndWait([&] { zova::NUVTrainingEvent::importEvents(events, context, store.get(), [] {}); });
        // The pause, the empty block and the drain give work that follows the import time to
        // settle before the event is read back.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        context->performAndWait([] {});
        drain();
        zova::registerScheduleLayouts();
        auto event = storedEvent();
        // Reads the event back through the main context, as the rounds will, and stops if it is
        // missing or does not have all 200 sessions. An event without a session list counts as
        // having none.
        if (!event || event->sessionsArray().value_or(zova::NUVTrainingEvent::Sessions{}).size() != ScheduleSessions) std::abort();
    }
    // Fetches by id on each call. Both sides call it inside their measured block, so the cost of
    // the read falls on each alike.
    std::shared_ptr<zova::NUVTrainingEvent> storedEvent() const {
        return zova::NUVTrainingEvent::fetchRequestForEventID(ScheduleEventID, store->mainObjectContext());
    }
    static void drain() {
        // Stops at the first pass that reports no work, or after 1000 passes if work keeps
        // arriving.
        for (int i = 0; i < 1000 && platform::RunLoop::main().drainOnce() > 0; ++i) {
        }
    }
};

ScheduleWorld& scheduleWorld() {
    // Created once and never deleted, so the store outlives every screen that reads from it.
    static ScheduleWorld* shared = new ScheduleWorld();
    return *shared;
}

// The baseline: one section of subtitle rows, the title over the interval text.
class PlainScheduleList : public platform::ListViewController {
public:
    // Has to be filled before the controller goes into the window, because the row count and the
    // cells are read from it during layout.
    std::vector<std::shared_ptr<zova::NUVTrainingSession>> sessions;
    std::size_t numberOfRows(platform::ListView&, std::size_t) override { return sessions.size(); }
    std::shared_ptr<platform::ListCell> cellForRow(platform::ListView& list, const platform::IndexPath& path) override {
        // Cells that scroll away can come back for other rows, so both texts are set on every
        // call; a new cell is made only when none is waiting under this identifier.
        auto cell = list.dequeueReusableCell("plain");
        if (!cell) cell = std::make_shared<platform::ListCell>(platform::ListCell::Style::Subtitle, "plain");
        const auto& session = sessions[path.row];
        cell->textLabel()->setText(session->title());
        const auto start = session->startDate(), end = session->endDate();
        // Uses the schedule screen's own time template, so both lists show times in the same form.
        // A formatter is made for each cell, and a missing date is shown as the epoch.
        cell->detailTextLabel()->setText(platform::DateIntervalFormatter(zova::EventScheduleViewController::TimeTemplate)
                                             .string(platform::Date::fromMilliseconds(start.value_or(0)),
                                                     platform::Date::fromMilliseconds(end.value_or(0))));
        return cell;
    }
};

void scrollToEnd(platform::Window& window, const std::shared_ptr<platform::ListView>& list) {
    // The furthest offset is the content height less the visible height: 2000 over 800 gives 1200.
    // Content shorter than the list would give a negative number, so it is held at 0. The layout
    // afterwards is what brings in the cells at the new position.
    list->setContentOffset({0, std::max(0.0, list->contentSize().height - list->bounds().height())});
    window.layoutIfNeeded();
}

void BM_ScheduleScreenfulAndScroll(benchmark::State& state) {
    // The fixture is built here, ahead of the loop, so that the import is not part of a round.
    auto& world = scheduleWorld();
    auto& window = *world.phone.window;
    benchsupport::SideBySide runs;
    for (auto _ : state) {
        runs.round(
            [&] {
                auto screen = std::make_shared<zova::EventScheduleViewController>();
                // The event is assigned before the screen enters the window, so that it is there
                // when the first layout asks for rows.
                screen->event = world.storedEvent();
                window.setRootViewController(platform::NavigationController::withRoot(screen));
                window.layoutIfNeeded();
                auto list = screen->listView();
                // The 200 sessions fill 60 days: 200 = 3 * 60 + 20, so the first 20 days have four
                // and the other 40 have three. A wrong day count, no cells or no first header
                // aborts, so a screen that did less work cannot pass as a quick one.
                if (screen->arrayOfDays().size() != ScheduleDays || list->visibleCells().empty() || !list->headerView(0)) std::abort();
                scrollToEnd(window, list);
            },
            [&] {
                auto screen = std::make_shared<PlainScheduleList>();
                auto event = world.storedEvent();
                // A missing event or session list becomes an empty list, which the check on
                // visible cells below then turns into an abort.
                screen->sessions = event ? event->sessionsArray().value_or(zova::NUVTrainingEvent::Sessions{})
                                         : zova::NUVTrainingEvent::Sessions{};
                window.setRootViewController(platform::NavigationController::withRoot(screen));
                window.layoutIfNeeded();
                auto list = screen->listView();
                if (list->visibleCells().empty()) std::abort();
                scrollToEnd(window, list);
            });
        // Takes the last screen down outside both measured blocks and runs what that leaves
        // queued, so it does not fall into the next round.
        window.setRootViewController(nullptr);
        ScheduleWorld::drain();
    }
    runs.report(state, "schedule", "plain");
}

}  // namespace

// Nine rounds are run whatever their speed, because a fixed count replaces the library's own
// choice.
BENCHMARK(BM_ScheduleScreenfulAndScroll)->Unit(benchmark::kMillisecond)->Iterations(9);
