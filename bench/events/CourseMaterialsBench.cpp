// The course's resource list and its materials table, each beside a plain table in the same run.
// The resource list: a course of 500 resource items over 2 000 of the learner's stored assets,
// `resourceIDs` set (fetch and course order), a phone screenful of rows laid out and scrolled to
// the end; against the same 500 records fetched by id and shown in a plain table without the
// ordering. The materials table: a course with 200 assessment items and 200 resources in each of
// its pre-work and post-work blocks, built and laid out; against a table of four plain rows.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/lists/controllers/ListViewController.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/events/ui/EventsGroups.hpp"
#include "Zova/events/ui/courselists/CourseResourceListViewController.hpp"
#include "Zova/events/ui/materials/CourseMaterialsDataSourceDelegate.hpp"
#include "Zova/kit/KitRegistration.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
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

// The learner who is signed in and who also owns each stored user record, so the two uses have to
// keep the same value.
constexpr std::int64_t MaterialsLearner = 501;
constexpr int MaterialsAssets = 2000;
// Listed assets are four IDs apart, so 500 of them reach 10000 + 4 * 499 = 11996, just inside the
// stored range of 10000 to 11999. Raising this without raising `MaterialsAssets` would list IDs
// that have no stored record.
constexpr int MaterialsListed = 500;
constexpr int MaterialsPerBlock = 200;
// 2026-07-15 16:00 UTC.
constexpr std::int64_t MaterialsNow = 1784131200000;
constexpr std::int64_t MaterialsDay = 86400000;
// The two courses hang on separate events, because `courseOf` looks a course up by its event ID
// and returns the first one it meets there.
constexpr std::int64_t ListEvent = 1, ListSession = 11, ListCourse = 1100;
constexpr std::int64_t TableEvent = 2, TableSession = 21, TableCourse = 2100;

// Every fourth stored asset, listed in an order of its own (by descending display position).
Array listedResources() {
    // Positions run against the IDs: asset 10000 gets position 500 and asset 11996 gets position
    // 1. A list sorted by position is therefore the exact reverse of one sorted by ID.
    Array items;
    for (int i = 0; i < MaterialsListed; ++i)
        items.push_back(Value(Dictionary{{"assetID", 10000 + 4 * i}, {"displayPosition", MaterialsListed - i}}));
    return items;
}

// `offset` keeps the blocks apart: 0 gives assets 10000 to 10199 for pre-work, 200 gives 10200 to
// 10399 for post-work, all of them among the stored assets.
Array blockResources(int offset) {
    Array items;
    for (int i = 0; i < MaterialsPerBlock; ++i)
        items.push_back(Value(Dictionary{{"assetID", 10000 + offset + i}, {"displayPosition", i + 1}}));
    return items;
}

// The three types take turns, so 200 items make 67 quizzes, 67 surveys and 66 polls, and each kind
// occurs in the block. Even items are passed and completed, odd ones are neither. The offsets in
// use, 0 and 1000, keep the IDs of the two blocks from overlapping.
Array blockAssessments(int offset) {
    static const char* Types[] = {"QUIZ", "SURVEY", "POLL"};
    Array items;
    for (int i = 0; i < MaterialsPerBlock; ++i)
        items.push_back(Value(Dictionary{{"type", Types[i % 3]},
                                         {"assessmentID", offset + i},
                                         {"principalAssessmentID", offset + i},
                                         {"title", "Check " + std::to_string(i)},
                                         {"isPassed", i % 2 == 0},
                                         {"isCompleted", i % 2 == 0},
                                         {"percentage", 0}}));
    return items;
}

Dictionary materialsEvent(std::int64_t eventID, std::int64_t sessionID, Dictionary course) {
    // Two days before the pinned clock, with an end one hour later, so by that clock the event and
    // its single session are already over.
    const std::int64_t start = MaterialsNow - 2 * MaterialsDay;
    return Dictionary{{"id", eventID},
                      {"title", "Event " + std::to_string(eventID)},
                      {"type", "Classroom"},
                      {"status", "attended"},
                      {"eventStatus", "CLOSED"},
                      {"startDateTime", start},
                      {"endDateTime", start + 3600000},
                      {"sessions", Array{Value(Dictionary{{"id", sessionID},
                                                          {"title", "Session"},
                                                          {"startDateTime", start},
                                                          {"endDateTime", start + 3600000},
                                                          {"postResourceActive", true},
                                                          {"course", Value(std::move(course))}})}}};
}

// A plain table: one line of text per row.
class PlainRows : public platform::ListViewController {
public:
    // One entry per row. Fill it before the screen is shown, since the row count and the cell
    // texts are both read straight from it.
    std::vector<std::string> texts;
    std::size_t numberOfRows(platform::ListView&, std::size_t) override { return texts.size(); }
    std::shared_ptr<platform::ListCell> cellForRow(platform::ListView& list, const platform::IndexPath& path) override {
        // The identifier has to match the one registered in `viewDidLoad`. The text is set at each
        // request because a reused cell still carries the text of its former row.
        auto cell = list.dequeueReusableCell("plain", path);
        if (auto label = cell->textLabel()) label->setText(texts[path.row]);
        return cell;
    }
    void viewDidLoad() override {
        ListViewController::viewDidLoad();
        listView()->registerCell<platform::ListCell>("plain");
    }
};

// The materials table's screen: the data source is owned here, as the detail screens own it.
class MaterialsScreen : public platform::ListViewController {
public:
    // Must be set before the view loads: `viewDidLoad` hands it to the data source.
    std::shared_ptr<zova::NUVTrainingCourse> course;
    // Empty until the view has loaded. `materialsTable` reads the section count from it after the
    // screen was shown.
    std::shared_ptr<zova::CourseMaterialsDataSourceDelegate> materials;
    MaterialsScreen() : ListViewController(platform::ListView::Style::Grouped) {}
    void viewDidLoad() override {
        ListViewController::viewDidLoad();
        // The data source needs the list view, so it can only be made once the base class has
        // loaded the view. It is attached before the reload so that the reload asks it for the
        // rows.
        materials = zova::CourseMaterialsDataSourceDelegate::make(course, listView());
        materials->attachToTable();
        listView()->reloadData();
    }
};

// Everything both benchmarks share: one store, one window and the two courses. Members are
// destroyed in reverse order, so the courses go before the store that they were fetched from, and
// the store goes before the container, which is declared first.
struct MaterialsWorld {
    platform::TemporaryContainer container;
    std::unique_ptr<zova::NUVPersistentStore> store;
    benchsupport::PhoneWindow phone;
    std::shared_ptr<zova::NUVTrainingCourse> listCourse, tableCourse;
    std::vector<std::int64_t> listedIDs;

    MaterialsWorld() {
        // The clock is pinned before any record is made, so dates compared with it come out the
        // same on whatever day the benchmark runs.
        platform::Clock::shared().useManualTime(platform::Date::fromMilliseconds(MaterialsNow));
        benchsupport::signInBenchLearner(MaterialsLearner);
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        // The model needs all three groups of entities. The chain stops at the first group that
        // fails, and the run ends there instead of measuring a store with a partial model.
        if (!zova::registerStoreEntities(builder) || !zova::registerLearnEntities(builder) || !zova::registerEventEntities(builder))
            std::abort();
        store = std::make_unique<zova::NUVPersistentStore>(builder);
        // The services get a bare pointer while `store` keeps the ownership, which is why the
        // destructor takes the pointer back from both.
        zova::NUVLearnPersistentService::useStore(store.get());
        zova::NUVTrainingEventsPersistentService::useStore(store.get());
        const auto& main = store->mainObjectContext();
        // Each asset is a pair of records, the user record pointing at its metadata. Time on task
        // runs from 5 to 24, and every third asset is completed: 667 of the 2 000, and 167 of the
        // 500 listed ones.
        for (int i = 0; i < MaterialsAssets; ++i) {
            auto meta = main->insert<zova::NUVLearnAssetMetaData>();
            meta->setAssetID(10000 + i);
            meta->setTitle("Resource " + std::to_string(i));
            meta->setTimeOnTask(5 + i % 20);
            meta->setAssetContentType(std::string("VIDEO"));
            auto user = main->insert<zova::NUVLearnAssetUserData>();
            user->setLearnerID(MaterialsLearner);
            user->setAssetID(10000 + i);
            user->setIsCompleted(i % 3 == 0);
            user->setMetaData(meta);
        }
        // The assets are saved before the events are imported, so the resource IDs in the courses
        // already have stored records behind them.
        if (!main->save()) std::abort();
        Dictionary listed{{"id", ListCourse}, {"title", "Listed"}, {"resources", Dictionary{{"preWork", listedResources()}}}};
        Dictionary table{{"id", TableCourse},
                         {"title", "Materials"},
                         {"resources", Dictionary{{"preWork", blockResources(0)}, {"postWork", blockResources(MaterialsPerBlock)}}},
                         {"assessments", Dictionary{{"preWork", blockAssessments(0)}, {"postWork", blockAssessments(1000)}}}};
        // Both events go through the same import as a real reply, in one call. The completion is
        // empty because the result is checked below, by looking for the two courses.
        zova::NUVTrainingEvent::importEvents(Array{Value(materialsEvent(ListEvent, ListSession, listed)),
                                                   Value(materialsEvent(TableEvent, TableSession, table))},
                                             main, store.get(), [] {});
        (void)main->save();
        // Work that the import left on the main run loop is finished before the courses are
        // fetched.
        settle();
        listCourse = courseOf(ListEvent);
        tableCourse = courseOf(TableEvent);
        if (!listCourse || !tableCourse) std::abort();
        // The same ID formula as in `listedResources`, but in ascending order. The IDs are thus
        // requested in the opposite order to the course's display positions.
        for (int i = 0; i < MaterialsListed; ++i) listedIDs.push_back(10000 + 4 * i);
        // The rows' thumbnails come from the kit's layouts, as in the app.
        zova::registerKitLayouts();
        zova::registerCourseListsLayouts();
        zova::registerMaterialsLayouts();
    }
    // The body of a destructor runs before the members are destroyed, so the services let go of
    // the store while it still exists.
    ~MaterialsWorld() {
        zova::NUVTrainingEventsPersistentService::useStore(nullptr);
        zova::NUVLearnPersistentService::useStore(nullptr);
    }
    // Gives the course of the first session that has one, or null when the event is not stored or
    // no session has a course. The constructor aborts on null, so the benchmarks can use both
    // courses unchecked.
    std::shared_ptr<zova::NUVTrainingCourse> courseOf(std::int64_t eventID) {
        auto event = zova::NUVTrainingEvent::fetchRequestForEventID(eventID, store->mainObjectContext());
        if (!event) return nullptr;
        for (const auto& session : event->sessions().objects())
            if (session->course()) return session->course();
        return nullptr;
    }
    // Drains until a pass reports nothing done, so work queued by the work just run is finished
    // too.
    static void settle() {
        while (platform::RunLoop::main().drainOnce()) {
        }
    }
    // Shown in the window, laid out, scrolled to the end when asked, laid out again; the rows
    // realised at the end.
    std::size_t show(const std::shared_ptr<platform::ListViewController>& screen, bool toEnd) {
        // The screen is wrapped in a navigation controller. The layout comes before the loop is
        // drained, so that what the layout queues is run as well.
        phone.window->setRootViewController(platform::NavigationController::withRoot(screen));
        phone.window->layoutIfNeeded();
        settle();
        auto list = screen->listView();
        // The largest offset is only known after the first layout. The jump is not animated, and
        // the second layout realises the rows at the end.
        if (toEnd) {
            list->setContentOffset(list->maximumContentOffset(), false);
            phone.window->layoutIfNeeded();
            settle();
        }
        return list->visibleCells().size();
    }
    // Each of the four runs below starts with this, so a screen is never built while the one from
    // the turn before is still in the window.
    void clear() {
        phone.window->setRootViewController(nullptr);
        settle();
    }

    std::size_t resourceList() {
        clear();
        auto screen = std::make_shared<zova::CourseResourceListViewController>();
        // Course and IDs are set before `show` puts the screen in the window, so the first layout
        // already has them.
        screen->setCourse(listCourse);
        screen->setResourceIDs(listedIDs);
        const auto rows = show(screen, true);
        // Guards the figure: a list that lost records or showed next to nothing would look fast.
        // All 500 records must be held and at least 4 rows realised.
        if (screen->resources().size() != static_cast<std::size_t>(MaterialsListed) || rows < 4) {
            std::fprintf(stderr, "the resource list held %zu records, %zu rows shown\n", screen->resources().size(), rows);
            std::abort();
        }
        return rows;
    }
    std::size_t plainResources() {
        clear();
        // Fetched anew in each turn, because reading the records is part of the work being
        // compared.
        auto records = zova::NUVLearnPersistentService::fetchAssetsForAssetIDs(listedIDs);
        auto screen = std::make_shared<PlainRows>();
        for (const auto& record : records) {
            // A record that is missing or has no metadata still gives a row, with empty text, so
            // the row count depends on the number of records returned and not on their content.
            auto meta = record ? record->metaData() : nullptr;
            screen->texts.push_back(meta ? meta->title().value_or("") : "");
        }
        if (screen->texts.size() != static_cast<std::size_t>(MaterialsListed)) std::abort();
        return show(screen, true);
    }
    std::size_t materialsTable() {
        clear();
        auto screen = std::make_shared<MaterialsScreen>();
        screen->course = tableCourse;
        const auto rows = show(screen, false);
        // Resources, quizzes, surveys and polls in both blocks.
        auto list = screen->listView();
        // Rows are counted only when there are exactly two sections, so no row count is asked of a
        // section that does not exist. Each block gives four rows whatever its number of items,
        // hence 2 * 4 = 8. With another section count the total is 0 and the check below fails.
        const std::size_t total = list->numberOfSections() == 2 ? list->numberOfRows(0) + list->numberOfRows(1) : 0;
        if (screen->materials->sections().size() != 2 || total != 8) {
            std::fprintf(stderr, "the materials table had %zu rows (%zu shown) in %zu sections\n", total, rows,
                         screen->materials->sections().size());
            std::abort();
        }
        return rows;
    }
    std::size_t fourPlainRows() {
        clear();
        auto screen = std::make_shared<PlainRows>();
        // The four rows of a single block, shown without scrolling just as the materials table is.
        screen->texts = {"Resources", "Quizzes", "Surveys", "Polls"};
        return show(screen, false);
    }
};

MaterialsWorld& materialsWorld() {
    // Built at the first call and never deleted, so its destructor does not run at exit, when
    // other statics may already be gone.
    static auto* shared = new MaterialsWorld();
    return *shared;
}

// `ours` and `plain` are pointers to member functions of `MaterialsWorld`, each returning the
// number of rows shown. Both run on the one shared world.
template <class Ours, class Plain>
void sideBySide(benchmark::State& state, Ours ours, Plain plain, const char* oursName, const char* plainName) {
    // The setting is global to the process, so the former value is kept and put back at the end
    // for benchmarks that run later.
    const bool endedAtOnce = platform::Animation::endsImmediately();
    platform::Animation::setEndsImmediately(true);
    {
        // Taken before the loop, so building the store at the first call falls outside the rounds.
        MaterialsWorld& world = materialsWorld();
        benchsupport::SideBySide turns;
        std::size_t rows = 0, plainRows = 0;
        for (auto _ : state) turns.round([&] { rows = (world.*ours)(); }, [&] { plainRows = (world.*plain)(); });
        turns.report(state, oursName, plainName);
        // The counters hold the rows of the last round, not a sum over the rounds.
        state.counters["rows_shown"] = static_cast<double>(rows);
        state.counters["plain_rows_shown"] = static_cast<double>(plainRows);
        world.clear();
    }
    platform::Animation::setEndsImmediately(endedAtOnce);
}

void BM_CourseResourceListBesidePlainTable(benchmark::State& state) {
    sideBySide(state, &MaterialsWorld::resourceList, &MaterialsWorld::plainResources, "resource_list", "plain_table");
}
// A fixed count of ten rounds, so the library does not choose the number of iterations from the
// time they take.
BENCHMARK(BM_CourseResourceListBesidePlainTable)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_CourseMaterialsTableBesideFourPlainRows(benchmark::State& state) {
    sideBySide(state, &MaterialsWorld::materialsTable, &MaterialsWorld::fourPlainRows, "materials_table", "four_rows");
}
BENCHMARK(BM_CourseMaterialsTableBesideFourPlainRows)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
