// The learner's saved content with 5 000 saved items, a third each learn assets, collections and
// short videos, all with their stored content: the rows built and ordered by title, against the
// same 5 000 titles read with plain SQLite and sorted in SQL, side by side in one run (the median
// ratio, rows / SQLite, is the figure); then the switch of those rows to the content-type order,
// and one search keystroke over them. Then the screen: opened on the phone in the title order (its
// rows built, applied and a screenful laid out) against those SQLite titles laid out as a
// screenful of plain labels, side by side; and its switch to the content-type order, laid out.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/Model.hpp"
#include "Zova/collections/data/SavedContentRows.hpp"
#include "Zova/collections/ui/CollectionsRegistration.hpp"
#include "Zova/collections/ui/SavedContentsViewController.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/data/NUVDiscoverEntities.hpp"
#include "Zova/discover/data/NUVUserContentState.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/shortvideo/data/NUVShortVideoEntities.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusPersistentService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/shell/AppWiring.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusRecords.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "bench/support/BenchLearner.hpp"
#include "bench/support/PhoneWindow.hpp"
#include "bench/support/RawSQLite.hpp"
#include "bench/support/SideBySide.hpp"

namespace {

using zova::SavedAsset;
using zova::SavedContentRows;
using zova::SortByType;

constexpr int SavedItems = 5000;
constexpr std::int64_t SavedLearner = 4913;
constexpr std::int64_t FirstSavedID = 40'000;

void savedBenchSettle() {
    for (int i = 0; i < 1000 && platform::RunLoop::main().drainOnce() > 0; ++i) {
    }
}

// Titles that do not come in ID order: a word picked by the ID, then the ID.
std::string savedBenchTitle(const char* kind, std::int64_t id) {
    static const char* const words[] = {"Selling", "Greeting", "Returns", "Stock", "Displays", "Service", "Safety",
                                        "Payments", "Products", "Teamwork", "Care", "Closing"};
    return std::string(words[(id * 7919) % 12]) + " " + kind + " " + std::to_string(id);
}

struct SavedBenchStore {
    platform::TemporaryContainer container;
    std::unique_ptr<zova::NUVPersistentStore> store;
    sqlite3* raw = nullptr;

    SavedBenchStore() {
        platform::Clock::shared().useManualTime(platform::Date{1'766'000'000});
        benchsupport::signInBenchLearner(SavedLearner);
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        if (!zova::registerStoreEntities(builder) || !zova::registerLearnEntities(builder) ||
            !zova::registerEventEntities(builder) || !zova::registerShortVideoEntities(builder) ||
            !zova::registerDiscoverEntities(builder))
            throw std::runtime_error("model");
        store = std::make_unique<zova::NUVPersistentStore>(builder);
        use(store.get());
        raw = benchsqlite::openFresh(container.path() + "/raw",
                                     "CREATE TABLE saved (learnerID INTEGER, kind TEXT, assetID INTEGER, timestamp INTEGER,"
                                     " isSaved INTEGER);"
                                     "CREATE TABLE content (kind TEXT, assetID INTEGER, title TEXT);"
                                     "CREATE INDEX savedByLearner ON saved (learnerID, isSaved);"
                                     "CREATE UNIQUE INDEX contentByID ON content (kind, assetID)");
        fill();
    }
    ~SavedBenchStore() {
        savedBenchSettle();
        sqlite3_close(raw);
        use(nullptr);
        store.reset();
        platform::Clock::shared().useSystemTime();
    }
    SavedBenchStore(const SavedBenchStore&) = delete;
    SavedBenchStore& operator=(const SavedBenchStore&) = delete;

    static void use(zova::NUVPersistentStore* to) {
        zova::DiscoverPersistentService::useStore(to);
        zova::NUVLearnPersistentService::useStore(to);
        zova::NUVZovaPlusPersistentService::useStore(to);
    }

    // The saved items' titles read, joined and sorted in SQL (lower case, as the rows compare).
    std::vector<std::string> rawTitlesByTitle() const {
        sqlite3_stmt* s = nullptr;
        const char* sql =
            "SELECT c.title FROM saved s JOIN content c ON c.kind = (CASE s.kind WHEN 'ASSET' THEN 'ASSET' WHEN 'ZOVAPLUS'"
            " THEN 'ZOVAPLUS' ELSE 'RECOMMENDATION' END) AND c.assetID = s.assetID WHERE s.learnerID = ? AND s.isSaved = 1"
            " ORDER BY lower(c.title)";
        if (sqlite3_prepare_v2(raw, sql, -1, &s, nullptr) != SQLITE_OK) std::abort();
        sqlite3_bind_int64(s, 1, SavedLearner);
        std::vector<std::string> titles;
        titles.reserve(SavedItems);
        while (sqlite3_step(s) == SQLITE_ROW)
            titles.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        return titles;
    }

private:
    void fill() {
        const auto& main = store->mainObjectContext();
        benchsqlite::exec(raw, "BEGIN");
        benchsqlite::Statement savedRow(raw, "INSERT INTO saved VALUES (?, ?, ?, ?, 1)");
        benchsqlite::Statement contentRow(raw, "INSERT INTO content VALUES (?, ?, ?)");
        for (int n = 0; n < SavedItems; ++n) {
            const std::int64_t id = FirstSavedID + n;
            const char* kind = n % 3 == 0 ? "ASSET" : n % 3 == 1 ? "RECOMMENDATION" : "ZOVAPLUS";
            std::string title;
            if (n % 3 == 0) {
                title = savedBenchTitle("lesson", id);
                auto meta = main->insert<zova::NUVLearnAssetMetaData>();
                meta->setAssetID(id);
                meta->setPrincipalAssetID(id);
                meta->setTitle(title);
                auto record = main->insert<zova::NUVLearnAssetUserData>();
                record->setAssetID(id);
                record->setLearnerID(SavedLearner);
                record->setMetaData(meta);
            } else if (n % 3 == 1) {
                title = savedBenchTitle("collection", id);
                auto meta = main->insert<zova::NUVGuidedLearningMetaData>();
                meta->setGuidedLearningID(id);
                meta->setPrincipalID(id);
                meta->setTitle(title);
                auto record = main->insert<zova::NUVGuidedLearningUserData>();
                record->setGuidedLearningID(id);
                record->setLearnerID(SavedLearner);
                record->setGuidedLearningMetaData(meta);
            } else {
                title = savedBenchTitle("clip", id);
                auto video = main->insert<zova::NUVZovaPlusAsset>();
                video->setAssetID(id);
                video->setLearnerID(SavedLearner);
                video->setTitle(title);
            }
            auto saved = main->insert<zova::NUVSavedContent>();
            saved->setAssetID(id);
            saved->setPrincipalAssetID(id);
            saved->setAssetType(std::string(kind));
            saved->setTimestamp(1'765'000'000'000 + n * 1000);
            saved->setLearnerID(SavedLearner);
            saved->setIsSaved(true);
            saved->setOffline(false);
            savedRow.integer(SavedLearner).text(platform::Value(std::string(kind))).integer(id).integer(1'765'000'000'000 + n * 1000);
            (void)savedRow.step();
            contentRow.text(platform::Value(std::string(kind))).integer(id).text(platform::Value(title));
            (void)contentRow.step();
        }
        benchsqlite::exec(raw, "COMMIT");
        if (!main->save()) throw std::runtime_error("save");
        savedBenchSettle();
    }
};

std::vector<SavedAsset> savedBenchRows(SortByType order) {
    auto rows = SavedContentRows::build(order);
    if (!rows || rows->size() != std::size_t(SavedItems)) {
        std::fprintf(stderr, "built %zu rows\n", rows ? rows->size() : 0);
        std::abort();
    }
    return std::move(*rows);
}

void BM_SavedRowsByTitleBesideRawSQLite(benchmark::State& state) {
    SavedBenchStore data;
    benchsupport::SideBySide sides;
    std::size_t rows = 0, titles = 0;
    for (auto _ : state) {
        sides.round([&] { rows = savedBenchRows(SortByType::TitleAscending).size(); },
                    [&] { titles = data.rawTitlesByTitle().size(); });
    }
    if (titles != std::size_t(SavedItems)) std::abort();
    sides.report(state, "rows", "sqlite");
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_SavedRowsByTitleBesideRawSQLite)->Unit(benchmark::kMillisecond)->Iterations(15);

// The rows a screen holds, switched to the content-type order (what a second sort pick does
// before the list applies them).
void BM_SavedRowsSwitchToContentType(benchmark::State& state) {
    SavedBenchStore data;
    auto byTitle = savedBenchRows(SortByType::TitleAscending);
    for (auto _ : state) {
        auto rows = byTitle;
        SavedContentRows::sort(rows, SortByType::ContentTypeAscending);
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_SavedRowsSwitchToContentType)->Unit(benchmark::kMillisecond)->Iterations(15);

// One keystroke of the search field: every row tested against the text.
void BM_SavedRowsSearchKeystroke(benchmark::State& state) {
    SavedBenchStore data;
    auto rows = savedBenchRows(SortByType::TitleAscending);
    const std::optional<std::string> text("returns 4012");
    std::size_t matched = 0;
    for (auto _ : state) {
        matched = 0;
        for (const auto& row : rows) matched += SavedContentRows::matchesSearch(row, text) ? 1 : 0;
        benchmark::DoNotOptimize(matched);
    }
    state.counters["matched"] = double(matched);
}
BENCHMARK(BM_SavedRowsSearchKeystroke)->Unit(benchmark::kMillisecond)->Iterations(15);


// ---- The screen ----------------------------------------------------------------------------------

double savedScreenMedian(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double savedScreenMs(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// The screen's saved-list request must find no server: a local back end another process runs on
// its usual port would answer with its own list and the import would change this store.
const bool savedScreenNoBackEnd = [] { return ::setenv("ZOVA_LOCAL_BACKEND_PORT", "1", 1) == 0; }();

// The app's layouts and hooks (the rows' cells come from them), the store the bench's own; the
// screen opens in the title order, as the learner's session last left it.
struct SavedScreenBench {
    SavedBenchStore data;
    benchsupport::PhoneWindow phone;

    SavedScreenBench() {
        zova::AppWiring::install();
        zova::registerCollectionsLayouts();
        zova::NUVAppSession::sharedSession().setSavedContentSortBy(zova::rawValue(SortByType::TitleAscending));
    }
    ~SavedScreenBench() {
        phone.window->setRootViewController(nullptr);
        savedBenchSettle();
    }
    SavedScreenBench(const SavedScreenBench&) = delete;
    SavedScreenBench& operator=(const SavedScreenBench&) = delete;

    void clear() {
        phone.window->setRootViewController(nullptr);
        savedBenchSettle();
    }

    // Opened as the app opens it: pushed, appearing (its saved-list request answers at once: the
    // bench has no back end), the answer's reload of the store's rows, then a screenful laid out.
    std::shared_ptr<zova::SavedContentsViewController> showScreen() {
        if (!savedScreenNoBackEnd) std::abort();
        auto screen = std::make_shared<zova::SavedContentsViewController>();
        phone.window->setRootViewController(platform::NavigationController::withRoot(screen));
        phone.window->layoutIfNeeded();
        // Polled by the list's row count: a copy of the shown rows at each turn would be timed too.
        const bool reloaded = platform::RunLoop::main().runUntil(
            [&] {
                auto list = screen->tableView();
                return list->numberOfSections() == 1 && list->numberOfRows(0) == std::size_t(SavedItems);
            },
            10);
        phone.window->layoutIfNeeded();
        savedBenchSettle();
        auto list = screen->tableView();
        if (!reloaded || !list || list->visibleCells().empty() || screen->selectedSortOption != SortByType::TitleAscending) {
            std::fprintf(stderr, "the saved screen showed %zu rows, %zu cells\n", screen->shownRows().size(),
                         list ? list->visibleCells().size() : 0);
            std::abort();
        }
        return screen;
    }

    // The SQLite titles in their order, a screenful of them as labels in a stack.
    std::size_t showBaseline() {
        auto titles = data.rawTitlesByTitle();
        auto stack = std::make_shared<platform::StackView>();
        stack->setAxis(platform::LayoutAxis::Vertical);
        stack->setSpacing(8);
        const auto fits = static_cast<std::size_t>(phone.window->bounds().height() / 44) + 1;
        std::size_t labels = 0;
        for (const auto& title : titles) {
            if (labels >= fits) break;
            auto label = std::make_shared<platform::Label>();
            label->setText(title);
            stack->addArrangedSubview(label);
            ++labels;
        }
        auto host = std::make_shared<platform::ViewController>();
        stack->setFrame(phone.window->bounds());
        host->view()->addSubview(stack);
        phone.window->setRootViewController(platform::NavigationController::withRoot(host));
        phone.window->layoutIfNeeded();
        savedBenchSettle();
        if (titles.size() != std::size_t(SavedItems) || labels < fits) std::abort();
        return labels;
    }
};

void BM_SavedScreenByTitleBesideRawSQLiteLabels(benchmark::State& state) {
    const bool endedAtOnce = platform::Animation::endsImmediately();
    platform::Animation::setEndsImmediately(true);
    {
        SavedScreenBench bench;
        std::vector<double> screenMs, baselineMs, ratios, switchMs;
        std::size_t cells = 0, labels = 0;
        bool screenFirst = true;
        for (auto _ : state) {
            double screen = 0, baseline = 0;
            auto runScreen = [&] {
                bench.clear();
                // The last round's pick was stored in the session.
                zova::NUVAppSession::sharedSession().setSavedContentSortBy(zova::rawValue(SortByType::TitleAscending));
                auto start = std::chrono::steady_clock::now();
                auto shown = bench.showScreen();
                screen = savedScreenMs(start);
                cells = shown->tableView()->visibleCells().size();
                // The second sort pick: the shown rows ordered by content type, applied, laid out.
                start = std::chrono::steady_clock::now();
                shown->applySortKey(static_cast<int>(zova::SortKey::ContentType), false);
                bench.phone.window->layoutIfNeeded();
                savedBenchSettle();
                switchMs.push_back(savedScreenMs(start));
                if (zova::sortKeyOf(shown->selectedSortOption) != zova::SortKey::ContentType ||
                    shown->shownRows().size() != std::size_t(SavedItems))
                    std::abort();
            };
            auto runBaseline = [&] {
                bench.clear();
                auto start = std::chrono::steady_clock::now();
                labels = bench.showBaseline();
                baseline = savedScreenMs(start);
            };
            if (screenFirst) runScreen(), runBaseline();
            else runBaseline(), runScreen();
            screenFirst = !screenFirst;
            screenMs.push_back(screen);
            baselineMs.push_back(baseline);
            ratios.push_back(screen / baseline);
        }
        bench.clear();
        state.counters["screen_ms"] = savedScreenMedian(screenMs);
        state.counters["sqlite_labels_ms"] = savedScreenMedian(baselineMs);
        state.counters["ratio"] = savedScreenMedian(ratios);
        state.counters["switch_ms"] = savedScreenMedian(switchMs);
        state.counters["screen_cells"] = static_cast<double>(cells);
        state.counters["baseline_labels"] = static_cast<double>(labels);
    }
    platform::Animation::setEndsImmediately(endedAtOnce);
}
BENCHMARK(BM_SavedScreenByTitleBesideRawSQLiteLabels)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
