// The learning path screen over a path of 300 entries in 12 sections (every third completed, the
// pictures on disk) in the store: the screen made as For You makes it, its sections fetched, the
// data source and snapshot built and a phone screenful laid out in a navigation controller; then
// the completed entries shown and hidden once. Against the same 300 rows read with plain SQLite
// from the store's own file (the sections' titles and the assets' titles and completion) and laid
// out as labels in a stack, the same screenful, in the same run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/lists/core/GridLayout.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/api/NUVConsole.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningSection.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "Zova/programs/ui/journeys/LearningPathViewController.hpp"
#include "Zova/store/NUVImageType.hpp"
#include "bench/programs/DashboardBenchRows.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace {

using namespace benchprograms;

// With PathEntriesPerSection this gives 12 * 25 = 300 rows. The baseline aborts unless its two
// queries return 12 titles and 300 assets, so filling and reading both have to follow these
// constants.
constexpr int PathSections = 12;
constexpr int PathEntriesPerSection = 25;
constexpr std::int64_t PathCollection = 77001;
constexpr std::int64_t PathPrincipal = 77000;
// Past the learn records the world makes.
constexpr std::int64_t PathFirstAsset = 60001;

// Calls drainOnce until it returns false, so work that was queued by the work just run is handled
// as well before this returns.
void pathSettle() {
    while (platform::RunLoop::main().drainOnce()) {
    }
}

// Takes the samples by value, so sorting leaves the caller's list in its measured order. With an
// even count it picks the upper of the two middle values: ten samples give index 5, the sixth
// smallest. An empty list gives 0 instead of an index out of range.
double pathMedian(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Ids run on without gaps, in path order: section 0, entry 0 is 60001, section 1, entry 0 is
// 60026, and section 11, entry 24 is 60001 + 275 + 24 = 60300. The baseline counts on this for its
// BETWEEN range and for sorting by assetID.
std::int64_t pathAsset(int section, int entry) { return PathFirstAsset + section * PathEntriesPerSection + entry; }

// The path's assets, sections and collection, saved through the store; a small picture per asset.
void fillPath(zova::NUVPersistentStore& store) {
    auto context = store.newBackgroundContext();
    // performAndWait blocks until the block has run, so the records are saved before the pictures
    // are written and before the constructor looks the collection up.
    context->performAndWait([&] {
        auto meta = context->insert<zova::NUVGuidedLearningMetaData>();
        meta->setGuidedLearningID(PathCollection);
        meta->setPrincipalID(PathPrincipal);
        meta->setTitle(std::string("Bench Path"));
        meta->setRecommendationType(std::string("LEARNING"));
        auto collection = context->insert<zova::NUVGuidedLearningUserData>();
        collection->setGuidedLearningID(PathCollection);
        collection->setLearnerID(Learner);
        collection->setGuidedLearningMetaData(meta);
        platform::Dictionary position;
        position.set("entityId", platform::Value(std::int64_t{6}));
        collection->setTruePosition(platform::Value(std::move(position)));
        for (int s = 0; s < PathSections; ++s) {
            platform::Array entities;
            for (int e = 0; e < PathEntriesPerSection; ++e) {
                // The same id serves as the asset's id, its principal id and the entity's id,
                // which lets the section's entity list and the asset records be matched by number
                // alone.
                const std::int64_t id = pathAsset(s, e);
                auto assetMeta = context->insert<zova::NUVLearnAssetMetaData>();
                assetMeta->setAssetID(id);
                assetMeta->setPrincipalAssetID(id);
                assetMeta->setResourceAssetType(std::string("RESOURCE"));
                assetMeta->setTitle("Path asset " + std::to_string(id));
                auto asset = context->insert<zova::NUVLearnAssetUserData>();
                asset->setLearnerID(Learner);
                asset->setAssetID(id);
                // Counts over the whole path and not per section, so the pattern shifts: section 0
                // completes entries 0, 3, 6 and so on, while section 1 starts at 25 and first
                // completes entry 2 (27 % 3 == 0). In all 100 of the 300 are completed.
                asset->setIsCompleted((s * PathEntriesPerSection + e) % 3 == 0);
                asset->setMetaData(assetMeta);
                platform::Dictionary entity;
                entity.set("entityType", platform::Value(std::string("ASSET")));
                entity.set("entityId", platform::Value(id));
                entity.set("entityPrincipalId", platform::Value(id));
                // Entries 0, 5, 10, 15 and 20 of a section are mandatory, five of its 25.
                entity.set("isMandatory", platform::Value(e % 5 == 0));
                entities.push_back(platform::Value(std::move(entity)));
            }
            auto section = context->insert<zova::NUVGuidedLearningSection>();
            section->setSectionID(s + 1);
            section->setTitle("Section " + std::to_string(s + 1));
            // Positions start at 1 and rise with s. The baseline sorts the sections by this
            // column, and its row arithmetic needs that order to agree with the asset ids.
            section->setDisplayPosition(s + 1);
            section->setSectionType(std::string("DEFAULT"));
            section->setCompleted(false);
            // A section refers to its assets only through this array of dictionaries, in display
            // order; no asset record points back to its section.
            section->setEntities(platform::Value(std::move(entities)));
            // This relationship ties the section to the path. The baseline's join goes through it,
            // so a section without it would be missing from the titles.
            section->setMetaData(meta);
        }
        // A failed save ends the process, since the timings would otherwise be taken over an empty
        // or partial path.
        if (!context->save()) std::abort();
    });
    auto& images = zova::NUVNetworkImageFetcher::sharedInstance();
    // Four bytes for each of 40 * 40 pixels, 6400 bytes of the same value. The picture is encoded
    // once, and the same PNG is written for all 300 assets.
    platform::Data pixels(40 * 40 * 4, 0x80);
    auto png = platform::Image::withPixels(40, 40, std::move(pixels))->pngData();
    // The fetcher itself names each file, so the pictures lie where it would look for them. An
    // asset without a path, or a picture that could not be encoded, is skipped without an error.
    for (int s = 0; s < PathSections; ++s)
        for (int e = 0; e < PathEntriesPerSection; ++e)
            if (auto path = images.imagePathForType(zova::NUVImageTypeResources, pathAsset(s, e)); path && png)
                (void)platform::writeFileAtomically(*path, *png, 0600);
}

// Holds what both sides of the comparison share: one window, one store and the file under it.
// showScreen and showBaseline each replace the window's root controller, so they run one after the
// other, with the window emptied in between by the caller.
struct LearningPathBench {
    zova::backend::LocalBackend backend;
    std::shared_ptr<platform::Application> app = std::make_shared<platform::Application>();
    std::shared_ptr<platform::Window> window;
    std::unique_ptr<zova::NUVPersistentStore> store;
    // A second, direct connection to the store's own file. It is opened after fillPath has saved,
    // so it reads the same rows the screen is built from.
    std::unique_ptr<Db> raw;
    // Fetched once on the main context and handed to each new screen, which keeps this lookup out
    // of the timings.
    std::shared_ptr<zova::NUVGuidedLearningUserData> collection;

    LearningPathBench() {
        // Swallows console output, so that writing log lines does not count towards the measured
        // times.
        zova::NUVConsole::setSink([](zova::NUVConsole::Level, const std::string&) {});
        // The reply is in place before the port is published through the environment, so a request
        // that finds the back end also finds its answer: an empty list of positions.
        backend.setReply("GET", "/NUVService/recommendation/truePosition/*",
                         zova::backend::BackendReply::json(R"({"truePositions":[]})"));
        ::setenv(zova::NUVCommon::LocalBackendPortSetting, std::to_string(backend.port()).c_str(), 1);
        platform::Application::setShared(app);
        app->applyProfile(platform::DeviceProfile::phone());
        window = std::make_shared<platform::Window>();
        window->makeKeyAndVisible();
        zova::registerProgramsLayouts();
        store = world().openWithLearnRecords();
        // The path is saved from a background context, and the loop is drained before the main
        // context is asked for the collection.
        fillPath(*store);
        pathSettle();
        // The result has two layers: the fetch can fail, or it can succeed and find nothing. Both
        // end the process, as there would be no path to show.
        auto found = store->mainObjectContext()->first<zova::NUVGuidedLearningUserData>(
            zova::NUVGuidedLearningUserData::guidedLearningIDKey == PathCollection);
        if (!found || !*found) std::abort();
        collection = *found;
        raw = std::make_unique<Db>(zova::NUVPersistentStore::commonDatabasePath());
    }
    ~LearningPathBench() {
        // The controller is taken off and its queued work drained while the window, the
        // application and the store still exist. The store member itself is destroyed only after
        // this body, by which time the direct connection is closed and the world has been given a
        // null store.
        window->setRootViewController(nullptr);
        pathSettle();
        window.reset();
        platform::Application::setShared(nullptr);
        raw.reset();
        World::useStore(nullptr);
    }

    // Lays out first, then drains the loop, so work queued by the layout falls inside the caller's
    // timing. The count covers the cells on screen, not the 300 entries.
    std::size_t visibleCells(const std::shared_ptr<zova::LearningPathViewController>& screen) {
        window->layoutIfNeeded();
        pathSettle();
        return screen->gridView()->visibleCells().size();
    }

    std::shared_ptr<zova::LearningPathViewController> showScreen(std::size_t& cells) {
        auto screen = std::make_shared<zova::LearningPathViewController>(std::make_shared<platform::GridLayout>());
        // The sections are asked for before the screen enters the window, so the fetch is part of
        // the first build's time.
        screen->fetchSections(collection);
        window->setRootViewController(platform::NavigationController::withRoot(screen));
        cells = visibleCells(screen);
        // A floor that catches an empty or nearly empty screen, whose short times would look like
        // a good result.
        if (cells < 5) {
            std::fprintf(stderr, "the path showed %zu cells\n", cells);
            std::abort();
        }
        return screen;
    }

    // The sections' titles and the assets' titles and completion, in the path's order, as labels
    // until a screenful.
    std::size_t showBaseline() {
        Stmt sections(*raw, "SELECT s.title FROM NUVGuidedLearningSection s JOIN NUVGuidedLearningMetaData m ON s.metaData = m.Z_PK "
                            "WHERE m.guidedLearningID = ? ORDER BY s.displayPosition");
        // Sorting by assetID gives the path's order only because pathAsset rises with section and
        // entry. The learner and the id range keep out the other learn records in the store.
        Stmt assets(*raw, "SELECT m.title, u.isCompleted FROM NUVLearnAssetUserData u JOIN NUVLearnAssetMetaData m ON u.metaData = m.Z_PK "
                          "WHERE u.learnerID = ? AND u.assetID BETWEEN ? AND ? ORDER BY u.assetID");
        std::vector<std::string> titles;
        sections.bind(1, PathCollection);
        while (sections.row()) titles.push_back(sections.text(0));
        struct Row {
            std::string title;
            bool completed;
        };
        std::vector<Row> rows;
        // The range is 60001 to 60300, both ends included.
        assets.bind(1, Learner).bind(2, pathAsset(0, 0)).bind(3, pathAsset(PathSections - 1, PathEntriesPerSection - 1));
        while (assets.row()) rows.push_back({assets.text(0), assets.integer(1) != 0});
        // The loops below index rows by section and entry without a bounds check, so both counts
        // must be exact before they run.
        if (titles.size() != PathSections || rows.size() != PathSections * PathEntriesPerSection) std::abort();
        auto stack = std::make_shared<platform::StackView>();
        stack->setAxis(platform::LayoutAxis::Vertical);
        stack->setSpacing(8);
        std::size_t labels = 0;
        // One row per 44 points of window height, plus one for a row cut off at the bottom. A
        // height of 800 gives 18 + 1 = 19 labels.
        const auto fits = static_cast<std::size_t>(window->bounds().height() / 44) + 1;
        // Once the screenful is reached further calls return at once, so the loops may run through
        // the whole path without making more views.
        auto add = [&](const std::string& text) {
            if (labels >= fits) return;
            auto label = std::make_shared<platform::Label>();
            label->setText(text);
            stack->addArrangedSubview(label);
            ++labels;
        };
        for (std::size_t s = 0; s < titles.size(); ++s) {
            add(titles[s]);
            for (int e = 0; e < PathEntriesPerSection; ++e) {
                // Turns section and entry into the flat row index: section 3, entry 4 is row 79.
                const auto& row = rows[s * PathEntriesPerSection + e];
                // Completed entries are left out to match the screen before its first toggle.
                // Section 0 thus adds its title, then entries 1, 2, 4, 5 and so on.
                if (!row.completed) add(row.title);
            }
        }
        auto host = std::make_shared<platform::ViewController>();
        stack->setFrame(window->bounds());
        host->view()->addSubview(stack);
        // Wrapped in a navigation controller, laid out and drained just as the screen is, so those
        // costs fall on both sides.
        window->setRootViewController(platform::NavigationController::withRoot(host));
        window->layoutIfNeeded();
        pathSettle();
        return labels;
    }
};

// One for the process, never taken down: the app reads the back end's port once.
LearningPathBench& learningPathBench() {
    static auto* shared = new LearningPathBench();
    return *shared;
}

void BM_LearningPathScreenBesideRawSQLiteLabels(benchmark::State& state) {
    // The setting is shared by the whole process, so the old value is kept and put back at the end
    // for the benchmarks that run after this one.
    const bool endedAtOnce = platform::Animation::endsImmediately();
    platform::Animation::setEndsImmediately(true);
    {
        // The first call builds the world and fills the store. It stands before the loop so that
        // none of this is timed.
        LearningPathBench& bench = learningPathBench();
        std::vector<double> firstMs, showMs, hideMs, baselineMs;
        std::size_t cells = 0, labels = 0;
        auto since = [](std::chrono::steady_clock::time_point start) {
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        };
        // The side that goes first changes each round, so neither one always profits from caches
        // the other has warmed. Ten rounds give five of each order.
        bool screenFirst = true;
        // The library's own time covers the whole body, with both sides and the clearing up. The
        // figures to compare are the counters set after the loop.
        for (auto _ : state) {
            auto runScreen = [&] {
                // The previous root is taken down and drained before the clock starts, so its
                // teardown is not charged to the build.
                bench.window->setRootViewController(nullptr);
                pathSettle();
                auto start = std::chrono::steady_clock::now();
                auto screen = bench.showScreen(cells);
                firstMs.push_back(since(start));
                start = std::chrono::steady_clock::now();
                // The first toggle shows the completed entries and the second hides them again.
                // Both work on the screen just built, so their times hold the change and its
                // layout but no construction.
                screen->toggleCompletedEntities();
                (void)bench.visibleCells(screen);
                showMs.push_back(since(start));
                start = std::chrono::steady_clock::now();
                screen->toggleCompletedEntities();
                (void)bench.visibleCells(screen);
                hideMs.push_back(since(start));
                // The appearance's request answered before the screen goes.
                (void)bench.backend.waitForRequests(1, 10);
                (void)platform::RunLoop::main().runUntil([] { return false; }, 0.02);
                // Cleared only after the wait and the short run of the loop, whose condition is
                // never true and so lasts its full 0.02 seconds. Requests left here would let the
                // next round's wait end on an old one.
                bench.backend.clearRequests();
                bench.window->setRootViewController(nullptr);
                pathSettle();
            };
            auto runBaseline = [&] {
                bench.window->setRootViewController(nullptr);
                pathSettle();
                // The clock covers the two queries, the making of the labels and the layout, as
                // the screen's covers its fetch, snapshot and layout.
                auto start = std::chrono::steady_clock::now();
                labels = bench.showBaseline();
                baselineMs.push_back(since(start));
            };
            if (screenFirst) runScreen(), runBaseline();
            else runBaseline(), runScreen();
            screenFirst = !screenFirst;
        }
        // The ratios below divide one median by another; they are not medians of per-round ratios.
        // A first build of 30 ms against a baseline of 10 ms gives 3.
        const double baseline = pathMedian(baselineMs);
        state.counters["first_build_ms"] = pathMedian(firstMs);
        state.counters["show_completed_ms"] = pathMedian(showMs);
        state.counters["hide_completed_ms"] = pathMedian(hideMs);
        state.counters["sqlite_labels_ms"] = baseline;
        state.counters["first_build_ratio"] = pathMedian(firstMs) / baseline;
        state.counters["show_ratio"] = pathMedian(showMs) / baseline;
        state.counters["hide_ratio"] = pathMedian(hideMs) / baseline;
        // Both counts come from the last round and show whether the two sides drew about the same
        // number of rows.
        state.counters["screen_cells"] = static_cast<double>(cells);
        state.counters["baseline_labels"] = static_cast<double>(labels);
    }
    platform::Animation::setEndsImmediately(endedAtOnce);
}
BENCHMARK(BM_LearningPathScreenBesideRawSQLiteLabels)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
