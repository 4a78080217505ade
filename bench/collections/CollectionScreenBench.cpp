// The collection screen opened on the phone for a stored collection of 50 sections of 40 assets
// (2 000 assets with the learner's records): made, the section fetch read, the snapshot applied,
// header and footer filled and fitted, pushed in a navigation controller in an empty window and
// one screenful of rows realised and laid out; against the same 2 000 titles read with one plain
// SQLite join and a screenful of them laid out as plain labels in a stack in the same window.
// Each side builds its views afresh each round, the two taking turns going first; the median
// ratio (screen / baseline) is the figure. Beside it, on a screen left open: one 40-row section
// collapsed and expanded again, each laid out.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/collections/ui/CollectionDetailViewController.hpp"
#include "Zova/collections/ui/CollectionSectionHeaderView.hpp"
#include "Zova/collections/ui/CollectionsRegistration.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/shell/AppWiring.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "bench/collections/CollectionBenchStore.hpp"

namespace {

using zova::CollectionDetailViewController;

// The stores the screen and its rows read, and the metrics events' context, for the life of the
// bench: all on the bench's store (another connection to its file would lock it).
struct ScreenStores {
    std::shared_ptr<platform::ManagedObjectContext> events;
    explicit ScreenStores(zova::NUVPersistentStore* store) : events(store->persistentContainer()->newBackgroundContext()) {
        use(store);
        auto& metrics = zova::NUVMetricsEventManager::sharedInstance();
        metrics.stopMonitoringEventCreation();
        metrics.setMetricsEventObjectContext(events);
    }
    ~ScreenStores() {
        events->performAndWait([] {});
        zova::NUVMetricsEventManager::sharedInstance().setMetricsEventObjectContext(nullptr);
        use(nullptr);
    }
    ScreenStores(const ScreenStores&) = delete;
    ScreenStores& operator=(const ScreenStores&) = delete;
    static void use(zova::NUVPersistentStore* store) {
        zova::NUVAchievementPersistentService::setStore(store);
        zova::NUVTrainingEventsPersistentService::useStore(store);
        zova::NUVProgramPersistenceService::useStore(store);
        zova::DiscoverPersistentService::useStore(store);
    }
};

platform::ManagedObjectModelBuilder& screenBenchModel() {
    // Every feature's entities, layouts and hooks, as the app has them at launch.
    zova::AppWiring::install();
    return zova::NUVPersistentStore::sharedModelBuilder();
}

struct ScreenBench {
    std::shared_ptr<platform::Application> app = std::make_shared<platform::Application>();
    std::shared_ptr<platform::Window> window;
    benchcollections::CollectionStore data{&screenBenchModel()};
    ScreenStores stores{data.store.get()};

    ScreenBench() {
        platform::Application::setShared(app);
        app->applyProfile(platform::DeviceProfile::phone());
        window = std::make_shared<platform::Window>();
        window->makeKeyAndVisible();
        zova::registerCollectionsLayouts();
        zova::installCollectionScreenHooks();
    }
    ~ScreenBench() {
        window->setRootViewController(nullptr);
        benchcollections::settle();
        window->setHidden(true);
        window.reset();
        platform::Application::setShared(nullptr);
    }

    // Opened as its callers open it: the record set, the opening run, then shown.
    std::shared_ptr<CollectionDetailViewController> showScreen(std::size_t& rowsShown) {
        auto screen = std::make_shared<CollectionDetailViewController>();
        screen->collection = data.collection;
        screen->configureForCollection();
        window->setRootViewController(platform::NavigationController::withRoot(screen));
        window->layoutIfNeeded();
        benchcollections::settle();
        auto list = screen->listView();
        rowsShown = list ? list->visibleCells().size() : 0;
        if (rowsShown == 0 || !list || list->numberOfSections() != std::size_t(benchcollections::Sections)) {
            std::fprintf(stderr, "the screen showed %zu rows in %zu sections\n", rowsShown, list ? list->numberOfSections() : 0);
            std::abort();
        }
        return screen;
    }

    // The titles read with SQLite; the header's texts, then section titles and their entries'
    // titles until a screenful, as labels in a stack.
    std::size_t showBaseline() {
        auto sections = benchcollections::readRawSections(data.raw);
        auto stack = std::make_shared<platform::StackView>();
        stack->setAxis(platform::LayoutAxis::Vertical);
        stack->setSpacing(8);
        std::size_t labels = 0, read = 0;
        const auto fits = static_cast<std::size_t>(window->bounds().height() / 44) + 1;
        auto add = [&](const std::string& text) {
            if (labels >= fits) return;
            auto label = std::make_shared<platform::Label>();
            label->setText(text);
            stack->addArrangedSubview(label);
            ++labels;
        };
        add("Everything on the floor");
        add("Fifty sections of forty lessons each, from the first day to the last.");
        add("800 required, 700 completed");
        for (const auto& section : sections) {
            add(section.title);
            for (const auto& title : section.entries) {
                add(title);
                ++read;
            }
        }
        auto host = std::make_shared<platform::ViewController>();
        stack->setFrame(window->bounds());
        host->view()->addSubview(stack);
        window->setRootViewController(platform::NavigationController::withRoot(host));
        window->layoutIfNeeded();
        benchcollections::settle();
        if (read != std::size_t(benchcollections::Sections) * benchcollections::EntriesPerSection || labels < fits) std::abort();
        return labels;
    }
};

double screenBenchMedian(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_CollectionScreenBesideRawSQLiteLabels(benchmark::State& state) {
    const bool endedAtOnce = platform::Animation::endsImmediately();
    platform::Animation::setEndsImmediately(true);
    {
        ScreenBench bench;
        std::vector<double> screenMs, baselineMs, ratios;
        std::size_t rows = 0, labels = 0;
        // Each side timed from an empty window: what the other side left is taken down untimed.
        auto timed = [&](auto&& show) {
            bench.window->setRootViewController(nullptr);
            benchcollections::settle();
            auto start = std::chrono::steady_clock::now();
            show();
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        };
        bool screenFirst = true;
        for (auto _ : state) {
            double screen = 0, baseline = 0;
            auto runScreen = [&] { screen = timed([&] { (void)bench.showScreen(rows); }); };
            auto runBaseline = [&] { baseline = timed([&] { labels = bench.showBaseline(); }); };
            if (screenFirst) runScreen(), runBaseline();
            else runBaseline(), runScreen();
            screenFirst = !screenFirst;
            screenMs.push_back(screen);
            baselineMs.push_back(baseline);
            ratios.push_back(screen / baseline);
        }
        bench.window->setRootViewController(nullptr);
        benchcollections::settle();
        state.counters["screen_ms"] = screenBenchMedian(screenMs);
        state.counters["sqlite_labels_ms"] = screenBenchMedian(baselineMs);
        state.counters["ratio"] = screenBenchMedian(ratios);
        state.counters["screen_rows"] = static_cast<double>(rows);
        state.counters["baseline_labels"] = static_cast<double>(labels);
    }
    platform::Animation::setEndsImmediately(endedAtOnce);
}
BENCHMARK(BM_CollectionScreenBesideRawSQLiteLabels)->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_CollectionSectionCollapseAndExpand(benchmark::State& state) {
    const bool endedAtOnce = platform::Animation::endsImmediately();
    platform::Animation::setEndsImmediately(true);
    {
        ScreenBench bench;
        std::size_t rows = 0;
        auto screen = bench.showScreen(rows);
        auto list = screen->listView();
        // The first section's header as the list shows it, else one the screen fills for it.
        auto header = std::dynamic_pointer_cast<zova::CollectionSectionHeaderView>(list->headerView(0));
        if (!header) {
            header = std::dynamic_pointer_cast<zova::CollectionSectionHeaderView>(
                list->dequeueReusableHeaderFooterView(CollectionDetailViewController::SectionHeaderIdentifier));
            if (!header) std::abort();
            screen->configureSectionHeader(*header, 0);
        }
        std::vector<double> collapseMs, expandMs;
        auto tapFirstHeader = [&] {
            auto start = std::chrono::steady_clock::now();
            screen->sectionTappedWithRecognizer(header.get());
            bench.window->layoutIfNeeded();
            benchcollections::settle();
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        };
        for (auto _ : state) {
            collapseMs.push_back(tapFirstHeader());
            const std::size_t collapsed = list->numberOfRows(0);
            expandMs.push_back(tapFirstHeader());
            const std::size_t expanded = list->numberOfRows(0);
            if (collapsed != 0 || expanded != std::size_t(benchcollections::EntriesPerSection)) {
                std::fprintf(stderr, "the first section held %zu rows collapsed, %zu expanded\n", collapsed, expanded);
                std::abort();
            }
        }
        state.counters["collapse_ms"] = screenBenchMedian(collapseMs);
        state.counters["expand_ms"] = screenBenchMedian(expandMs);
        bench.window->setRootViewController(nullptr);
    }
    platform::Animation::setEndsImmediately(endedAtOnce);
}
BENCHMARK(BM_CollectionSectionCollapseAndExpand)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
