// The asset pager opened on 2 000 stored assets in display order at the 1 000th (the source, the
// display order, the current index, the layout and the current page configured), against the same
// rows fetched with plain SQLite in that order and shown as plain label pages in a grid, side by
// side in one run.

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

#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/lists/core/GridCell.hpp"
#include "Platform/ui/lists/core/ListBase.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/grid/GridViewDataSource.hpp"
#include "Platform/ui/lists/layouts/FlowLayout.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/learn/ui/LearnScreensRegistration.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionViewCell.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailViewController.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "bench/learn/BenchSQLite.hpp"
#include "bench/support/BenchLearner.hpp"
#include "bench/support/PhoneWindow.hpp"

namespace {

// Times opening a detail pager deep inside a long stored list, against a hand-written query
// feeding a grid of labels. The PagerBench constructor writes the same rows once to the app's
// store and to an in-memory SQLite table, and builds the one display order both ways use.
// openPager and openPlain each fill the shared window, stop the clock, check that the wanted page
// is there, then empty the window and the main run loop for the next. The benchmark function
// alternates them and reports medians.
constexpr int PagerBenchAssets = 2000;
constexpr int PagerBenchCurrent = 1000;
// One id for the signed-in learner, the user rows and the plain query's filter; if they differed,
// the two ways would no longer cover the same assets.
constexpr std::int64_t PagerBenchLearner = 4812;

double pagerBenchSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Takes a copy, so the caller's samples keep their order. An even count gives the upper of the two
// middle values: ten samples give the sixth smallest. No samples give 0.
double pagerBenchMedian(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// A plain page: the asset's title on a label.
class PlainPagerBenchPage : public platform::GridCell {
public:
    PlainPagerBenchPage() {
        label->setFrame({16, 120, 343, 44});
        contentView()->addSubview(label);
    }
    // Initialised here, before the constructor body runs, which is why the constructor can use it
    // at once.
    std::shared_ptr<platform::Label> label = std::make_shared<platform::Label>();
};

// Titles must already be in display order, because the item index is used on them directly.
struct PlainPagerBenchRows : platform::GridViewDataSource {
    std::vector<std::string> titles;
    std::size_t numberOfItems(platform::GridView&, std::size_t) override { return titles.size(); }
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView& grid, const platform::IndexPath& path) override {
        auto cell = grid.dequeueReusableCell("page", path);
        // The unchecked cast relies on openPlain registering PlainPagerBenchPage under "page".
        static_cast<PlainPagerBenchPage&>(*cell).label->setText(titles[path.item()]);
        return cell;
    }
};

struct PagerBench : benchsupport::PhoneWindow {
    // Declared before the store, so it is created first and destroyed after it.
    platform::TemporaryContainer container;
    std::unique_ptr<zova::NUVPersistentStore> store;
    // Filled alternately from the front and the back of the id range: n = 0, 1, 2, 3 gives 10000,
    // 11999, 10001, 11998. Each id occurs once, and position 1 000 holds 10500.
    std::vector<std::int64_t> ids;  // the display order: not the fetch's
    std::vector<double> loadMs;     // the pager's view loading: its source, order and index
    sqlite3* db = nullptr;

    PagerBench() {
        benchsupport::signInBenchLearner(PagerBenchLearner);
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        if (!zova::registerStoreEntities(builder) || !zova::registerLearnEntities(builder)) throw std::runtime_error("model");
        store = std::make_unique<zova::NUVPersistentStore>(builder);
        // The service gets a bare pointer while this object keeps ownership, so the destructor has
        // to take it back before the store goes.
        zova::NUVLearnPersistentService::useStore(store.get());
        const auto& main = store->mainObjectContext();
        if (sqlite3_open(":memory:", &db) != SQLITE_OK) throw std::runtime_error("sqlite");
        benchsql::exec(db, "CREATE TABLE asset (id INTEGER PRIMARY KEY, learner INTEGER, title TEXT, published INTEGER)");
        // One transaction spans all the inserts, instead of a commit for each row.
        benchsql::exec(db, "BEGIN");
        for (int n = 0; n < PagerBenchAssets; ++n) {
            const std::int64_t id = 10000 + n;
            const std::string title = "Asset " + std::to_string(id);
            auto meta = main->insert<zova::NUVLearnAssetMetaData>();
            meta->setAssetID(id);
            meta->setPrincipalAssetID(id);
            meta->setTitle(title);
            meta->setDesc(std::string("About ") + title);
            meta->setAssetContentType(std::string("HTML"));
            // Publishing times rise with the id, so sorting by them gives an order other than the
            // display order.
            meta->setPublishedTimestamp(n);
            auto user = main->insert<zova::NUVLearnAssetUserData>();
            user->setAssetID(id);
            user->setLearnerID(PagerBenchLearner);
            user->setMetaData(meta);
            benchsql::Statement insert(db, "INSERT INTO asset VALUES (?, ?, ?, ?)");
            insert.integer(1, id).integer(2, PagerBenchLearner).integer(4, n);
            sqlite3_bind_text(insert.s, 3, title.c_str(), -1, SQLITE_TRANSIENT);
            (void)insert.step();
            // Every other id from the front, then the rest: an order no sort gives.
            ids.push_back(n % 2 == 0 ? 10000 + n / 2 : 10000 + PagerBenchAssets - 1 - n / 2);
        }
        benchsql::exec(db, "COMMIT");
        store->saveContext(main);
        // Scenes and layouts are registered once, before the first openPager, so their cost is in
        // no timing.
        zova::NUVStoryboardAdditions::registerScenes();
        zova::registerLearnLayouts();
    }
    // The order matters: the screen goes first and queued work is drained while the store and the
    // database still exist, then the service lets go of the store. The store itself is destroyed
    // after this body, with the other members.
    ~PagerBench() {
        window->setRootViewController(nullptr);
        drain();
        zova::NUVLearnPersistentService::useStore(nullptr);
        sqlite3_close(db);
    }
    static void drain() {
        // Work run in one pass may queue more, so this repeats until a pass reports nothing done.
        while (platform::RunLoop::main().drainOnce() > 0) {
        }
    }

    // The pager as a list pushes it, until its current page is configured.
    double openPager() {
        auto root = std::make_shared<platform::ViewController>();
        auto stack = platform::NavigationController::withRoot(root);
        window->setRootViewController(stack);
        // The empty root screen is laid out before the clock starts, leaving only the pager's own
        // opening in the measurement.
        window->layoutIfNeeded();
        auto start = std::chrono::steady_clock::now();
        auto pager = zova::NUVLearnAssetDetailViewController::instantiate();
        if (!pager) throw std::runtime_error("no pager");
        // The ids, the order flag and the current id are set before view() below, so that the load
        // works with them.
        pager->setAssetIDs(ids);
        pager->setUseDisplayOrder(true);
        pager->setCurrentAssetID(static_cast<std::uint64_t>(ids[PagerBenchCurrent]));
        pager->setShouldAnimatePaginationHint(false);
        // Asking for the view here makes its loading separately measurable; that time is also part
        // of the total.
        auto loadStart = std::chrono::steady_clock::now();
        (void)pager->view();
        loadMs.push_back(pagerBenchSince(loadStart));
        stack->pushViewController(pager, false);
        window->layoutIfNeeded();
        auto cell = pager->currentCell();
        const double ms = pagerBenchSince(start);
        // Checked after the clock stops: the index must be 1 000 and the configured cell must hold
        // asset 10500, otherwise the timing would describe some other page.
        if (pager->currentAssetIndex() != PagerBenchCurrent || !cell || !cell->asset() ||
            cell->asset()->assetID() != ids[PagerBenchCurrent])
            throw std::runtime_error("the pager did not open on its asset");
        window->setRootViewController(nullptr);
        drain();
        return ms;
    }

    // The same rows with plain SQLite, put in display order and shown as label pages.
    double openPlain() {
        auto start = std::chrono::steady_clock::now();
        std::string sql = "SELECT id, title FROM asset WHERE learner = ? AND id IN (";
        // Gives "?,?,?" with no leading comma, one mark for each id. The learner takes parameter 1
        // and ids[i] takes i + 2, so the last id is parameter 2 001 and the SQLite build must
        // allow that many.
        for (std::size_t i = 0; i < ids.size(); ++i) sql += i ? ",?" : "?";
        sql += ") ORDER BY published DESC, title DESC";
        benchsql::Statement select(db, sql);
        select.integer(1, PagerBenchLearner);
        for (std::size_t i = 0; i < ids.size(); ++i) select.integer(static_cast<int>(i) + 2, ids[i]);
        // Rows arrive sorted by publishing time, so they are looked up by id to restore the
        // display order. A row missing from the result makes at() throw.
        std::unordered_map<std::int64_t, std::string> byID;
        while (sqlite3_step(select.s) == SQLITE_ROW)
            byID.emplace(sqlite3_column_int64(select.s, 0), reinterpret_cast<const char*>(sqlite3_column_text(select.s, 1)));
        auto rows = std::make_shared<PlainPagerBenchRows>();
        rows->titles.reserve(ids.size());
        for (auto id : ids) rows->titles.push_back(byID.at(id));
        auto layout = std::make_shared<platform::FlowLayout>();
        layout->setScrollDirection(platform::FlowLayout::ScrollDirection::Horizontal);
        layout->setItemSize(window->bounds().size);
        layout->setMinimumLineSpacing(10);
        auto grid = std::make_shared<platform::GridView>(window->bounds(), layout);
        grid->registerCell<PlainPagerBenchPage>("page");
        grid->setDataSource(rows);
        window->setRootView(grid);
        // Laid out once before scrolling, so the grid has its content in place, and again
        // afterwards to bring in the page scrolled to.
        window->layoutIfNeeded();
        grid->scrollToItem(platform::IndexPath::forItem(PagerBenchCurrent, 0), platform::ScrollPosition::CenteredHorizontally, false);
        window->layoutIfNeeded();
        const double ms = pagerBenchSince(start);
        if (!grid->cellForItem(platform::IndexPath::forItem(PagerBenchCurrent, 0))) throw std::runtime_error("no plain page");
        window->setRootView(nullptr);
        drain();
        return ms;
    }
};

void BM_AssetPagerOpenAgainstPlainSQLitePages(benchmark::State& state) {
    PagerBench bench;
    std::vector<double> pagerMs, plainMs, ratios;
    bool pagerFirst = true;
    for (auto _ : state) {
        double pager = 0, plain = 0;
        // Taking turns going first, so neither always meets a warm cache.
        if (pagerFirst) pager = bench.openPager(), plain = bench.openPlain();
        else plain = bench.openPlain(), pager = bench.openPager();
        // Over the ten iterations each way goes first five times.
        pagerFirst = !pagerFirst;
        pagerMs.push_back(pager);
        plainMs.push_back(plain);
        // The ratio is taken within an iteration and the median afterwards, so the reported ratio
        // need not equal the quotient of the two median times.
        ratios.push_back(pager / plain);
    }
    state.counters["pager_ms"] = pagerBenchMedian(pagerMs);
    state.counters["plain_sqlite_ms"] = pagerBenchMedian(plainMs);
    state.counters["ratio"] = pagerBenchMedian(ratios);
    state.counters["pager_load_ms"] = pagerBenchMedian(bench.loadMs);
}
BENCHMARK(BM_AssetPagerOpenAgainstPlainSQLitePages)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
