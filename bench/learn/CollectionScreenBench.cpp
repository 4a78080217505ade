// The asset collection screen of 2 000 stored assets (the asset-id source, in display order) made,
// fetched from the store and laid out with a screenful of its cells realised, on the phone list and
// the tablet grid, against the same 2 000 rows read with plain SQLite, put in the same order and
// laid out in a grid of plain labels in the same window. Both sides build their views afresh each
// round from an empty window; the median ratio (screen / baseline) is the figure.

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/lists/core/GridCell.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/FlowLayout.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/learn/ui/LearnCollectionGallery.hpp"
#include "Zova/learn/ui/NUVLearnMultipleAssetCollectionViewCellLayouts.hpp"
#include "Zova/learn/ui/NUVLearnMultipleAssetCollectionViewControllerTavix.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "bench/support/BenchLearner.hpp"
#include "bench/support/RawSQLite.hpp"

namespace {

constexpr int ScreenBenchAssets = 2000;
constexpr std::int64_t ScreenBenchLearner = 4911;

void screenBenchSettle() {
    // Stops as soon as a pass of the run loop finds nothing to do. The limit of 1 000 passes keeps
    // work that queues itself again from holding the benchmark forever.
    for (int i = 0; i < 1000 && platform::RunLoop::main().drainOnce() > 0; ++i) {
    }
}

// The label is added once, when the cell is made, and reuse only changes its text. It exists by
// the time the constructor body runs, although it is declared below, because member initialisers
// run first.
class ScreenBenchLabelCell : public platform::GridCell {
public:
    ScreenBenchLabelCell() {
        label->setFrame({16, 0, 300, 44});
        contentView()->addSubview(label);
    }
    std::shared_ptr<platform::Label> label = std::make_shared<platform::Label>();
};

// The baseline's rows, in display order, behind a grid of labels.
class ScreenBenchRows : public platform::GridViewDataSource {
public:
    std::vector<std::string> titles;
    std::size_t numberOfItems(platform::GridView&, std::size_t) override { return titles.size(); }
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView& grid, const platform::IndexPath& path) override {
        // The cast is unchecked and relies on showBaseline registering ScreenBenchLabelCell under
        // "row"; another cell class under that name would break it.
        auto cell = grid.dequeueReusableCell("row", path);
        static_cast<ScreenBenchLabelCell&>(*cell).label->setText(titles[path.row]);
        return cell;
    }
};

// Holds both sides' data and the window they share. Members are destroyed in reverse order, so the
// store goes before the container that was made ahead of it.
struct ScreenBench {
    platform::TemporaryContainer container;
    std::shared_ptr<platform::Application> app = std::make_shared<platform::Application>();
    std::shared_ptr<platform::Window> window;
    std::unique_ptr<zova::NUVPersistentStore> store;
    // The display order, a shuffle that names each asset once: 7919 and 2000 have no common
    // factor, so n * 7919 % 2000 takes each value from 0 to 1999 exactly once. It starts 10 000,
    // 11 919, 11 838. Another asset count must also share no factor with 7919, or IDs would
    // repeat.
    std::vector<std::int64_t> ids;
    sqlite3* raw = nullptr;

    explicit ScreenBench(const platform::DeviceProfile& profile) {
        // The platform's clock stands still at a fixed moment, so what is read from it is the same
        // each round. The timings use steady_clock and are not affected.
        platform::Clock::shared().useManualTime(platform::Date{1'700'000'000});
        platform::Application::setShared(app);
        app->applyProfile(profile);
        window = std::make_shared<platform::Window>();
        window->makeKeyAndVisible();
        benchsupport::signInBenchLearner(ScreenBenchLearner);
        zova::registerLearnCollectionLayouts();
        zova::registerLearnCardLayouts();
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        if (!zova::registerStoreEntities(builder) || !zova::registerLearnEntities(builder)) throw std::runtime_error("model");
        store = std::make_unique<zova::NUVPersistentStore>(builder);
        zova::NUVLearnPersistentService::useStore(store.get());
        raw = benchsqlite::openFresh(container.path() + "/raw",
                                     "CREATE TABLE asset (learnerID INTEGER, assetID INTEGER, title TEXT, published INTEGER,"
                                     " modified INTEGER)");
        benchsqlite::exec(raw, "BEGIN");
        benchsqlite::Statement insert(raw, "INSERT INTO asset VALUES (?, ?, ?, ?, ?)");
        const auto& main = store->mainObjectContext();
        // The same rows go into the store and the SQLite table. The timestamps rise with n, so
        // sorting by newest first gives 11 999 down to 10 000, which is not the order of ids.
        for (int n = 0; n < ScreenBenchAssets; ++n) {
            const std::int64_t id = 10'000 + n;
            const std::string title = "Lesson " + std::to_string(n + 1);
            auto meta = main->insert<zova::NUVLearnAssetMetaData>();
            meta->setAssetID(id);
            meta->setTitle(title);
            meta->setPublishedTimestamp(n);
            meta->setModifiedTimestamp(n);
            meta->setAssetContentType("VIDEO");
            auto user = main->insert<zova::NUVLearnAssetUserData>();
            user->setLearnerID(ScreenBenchLearner);
            user->setAssetID(id);
            user->setMetaData(meta);
            // The values are bound in the order of the table's columns: learner, asset, title,
            // published, modified.
            insert.integer(ScreenBenchLearner).integer(id).text(platform::Value(title)).integer(n).integer(n);
            (void)insert.step();
            // Shuffled, so the display order differs from the fetch order.
            ids.push_back(10'000 + (n * 7919) % ScreenBenchAssets);
        }
        benchsqlite::exec(raw, "COMMIT");
        // Saved and drained here, so that work left over from the inserts does not fall into the
        // first timed round.
        store->saveContext(main);
        screenBenchSettle();
    }
    ~ScreenBench() {
        // The screen is taken down and the run loop drained while the store is still there, since
        // queued work may belong to the screen. The shared application and the clock are put back
        // last, so the next benchmark can set up its own.
        window->setRootViewController(nullptr);
        screenBenchSettle();
        sqlite3_close(raw);
        zova::NUVLearnPersistentService::useStore(nullptr);
        window->setHidden(true);
        window.reset();
        platform::Application::setShared(nullptr);
        platform::Clock::shared().useSystemTime();
    }

    // The screen made, fetched, ordered and laid out; its realised cells count.
    std::size_t showScreen() {
        auto screen = std::make_shared<zova::NUVLearnMultipleAssetCollectionViewControllerTavix>();
        // The IDs and the ordering are set before the screen enters the window, so its first load
        // already uses them.
        screen->setAssetIDs(ids);
        screen->setUseDisplayOrder(true);
        window->setRootViewController(platform::NavigationController::withRoot(screen));
        window->layoutIfNeeded();
        screenBenchSettle();
        auto grid = screen->collectionView();
        const std::size_t shown = grid ? grid->visibleCells().size() : 0;
        // If there is no grid, shown is 0 and the test ends before grid is used. The item count is
        // checked as well as the cells, because a partly loaded list could still fill the screen.
        if (shown == 0 || grid->numberOfItems(0) != std::size_t(ScreenBenchAssets)) throw std::runtime_error("the screen listed nothing");
        return shown;
    }

    // The same rows read with SQLite, put in the ids' order and laid out as labels.
    std::size_t showBaseline() {
        auto rows = std::make_shared<ScreenBenchRows>();
        {
            // The statement has 2 001 parameters, the learner first and then the IDs from
            // parameter 2. The sort does not decide what is shown, as the rows are put in the
            // order of ids afterwards; it makes this side pay for a sorted read too.
            std::string sql = "SELECT assetID, title FROM asset WHERE learnerID = ? AND assetID IN (";
            for (std::size_t i = 0; i < ids.size(); ++i) sql += i ? ",?" : "?";
            sql += ") ORDER BY published DESC, modified DESC, title DESC";
            sqlite3_stmt* select = nullptr;
            if (sqlite3_prepare_v2(raw, sql.c_str(), -1, &select, nullptr) != SQLITE_OK) std::abort();
            sqlite3_bind_int64(select, 1, ScreenBenchLearner);
            for (std::size_t i = 0; i < ids.size(); ++i) sqlite3_bind_int64(select, static_cast<int>(i + 2), ids[i]);
            std::unordered_map<std::int64_t, std::string> byID;
            // SQLite's text pointer is only valid until the next step, so the title is copied into
            // the map straight away.
            while (sqlite3_step(select) == SQLITE_ROW)
                byID.emplace(sqlite3_column_int64(select, 0), reinterpret_cast<const char*>(sqlite3_column_text(select, 1)));
            sqlite3_finalize(select);
            // Each ID was inserted by the constructor, so the look-up finds its title. An ID
            // without a row would give an empty title and still count as an item.
            for (auto id : ids) rows->titles.push_back(byID[id]);
        }
        auto layout = std::make_shared<platform::FlowLayout>();
        // Tall tiles several to a row on the tablet, wide low rows on the phone, so that the
        // baseline fills the window in the same manner as the screen.
        layout->setItemSize(app->profile().idiom == platform::UserInterfaceIdiom::Pad ? platform::Size{190, 345}
                                                                                       : platform::Size{375, 60});
        auto grid = std::make_shared<platform::GridView>(window->bounds(), layout);
        grid->registerCell<ScreenBenchLabelCell>("row");
        grid->setDataSource(rows);
        auto host = std::make_shared<platform::ViewController>();
        host->setView(grid);
        // Wrapped in a navigation controller like the real screen, so both sides pay for that
        // container and the ratio does not include it on one side only.
        window->setRootViewController(platform::NavigationController::withRoot(host));
        window->layoutIfNeeded();
        screenBenchSettle();
        const std::size_t shown = grid->visibleCells().size();
        if (shown == 0) throw std::runtime_error("the baseline showed nothing");
        return shown;
    }
};

double screenBenchMedian(std::vector<double> values) {
    // Sorts its own copy, so the caller's values keep their order. With an even number it takes
    // the upper of the two middle values: of 10 values, the sixth smallest.
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void runScreenBench(benchmark::State& state, const platform::DeviceProfile& profile) {
    ScreenBench bench(profile);
    std::vector<double> screenMs, baselineMs, ratios;
    std::size_t screenCells = 0, baselineCells = 0;
    // Each side timed from an empty window (what the other side left is taken down untimed),
    // the two taking turns going first.
    auto timed = [&](auto&& show) {
        // Taking down the old screen and draining its work come before the clock is read. The
        // measured time runs until show returns, and both show methods drain the run loop
        // themselves, so deferred loading is included.
        bench.window->setRootViewController(nullptr);
        screenBenchSettle();
        auto start = std::chrono::steady_clock::now();
        show();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    bool screenFirst = true;
    for (auto _ : state) {
        double screen = 0, baseline = 0;
        auto runScreen = [&] { screen = timed([&] { screenCells = bench.showScreen(); }); };
        auto runBaseline = [&] { baseline = timed([&] { baselineCells = bench.showBaseline(); }); };
        // The comma runs the left call to its end before the right one. Over 10 rounds each side
        // goes first five times, so an advantage from going second does not favour one of them.
        if (screenFirst) runScreen(), runBaseline();
        else runBaseline(), runScreen();
        screenFirst = !screenFirst;
        screenMs.push_back(screen);
        baselineMs.push_back(baseline);
        // The ratio is taken within a round, where both sides ran under like conditions, and the
        // median is taken afterwards. For rounds of 10/5, 12/4 and 20/10 the ratios are 2, 3 and
        // 2, so the figure is 2, while dividing the medians 12 and 5 would give 2.4.
        ratios.push_back(screen / baseline);
    }
    // The time the library prints for this benchmark covers both sides and the untimed takedowns,
    // so the figures to read are these counters. The cell counts are those of the last round and
    // show whether both sides realised a comparable number of cells.
    state.counters["screen_ms"] = screenBenchMedian(screenMs);
    state.counters["sqlite_labels_ms"] = screenBenchMedian(baselineMs);
    state.counters["ratio"] = screenBenchMedian(ratios);
    state.counters["screen_cells"] = static_cast<double>(screenCells);
    state.counters["baseline_cells"] = static_cast<double>(baselineCells);
}

void BM_CollectionScreenPhoneList(benchmark::State& state) { runScreenBench(state, platform::DeviceProfile::phone()); }
void BM_CollectionScreenTabletGrid(benchmark::State& state) { runScreenBench(state, platform::DeviceProfile::tablet()); }
BENCHMARK(BM_CollectionScreenPhoneList)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_CollectionScreenTabletGrid)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
