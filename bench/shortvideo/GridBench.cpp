// The see-all grid over 2 000 short videos, two ways in each round: Most viewed with New chosen
// through the sheet's report and one phone screenful of thumbnails laid out, against the same
// 2 000 unfiltered and laid out. Counters: options_ms, plain_ms and their ratio (medians), and the
// shown count of the options' run.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/runtime/RunLoop.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/Model.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/lists/core/GridLayout.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/shortvideo/data/NUVShortVideoEntities.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusRecords.hpp"
#include "Zova/shortvideo/ui/ShortVideoUiRegistration.hpp"
#include "Zova/shortvideo/ui/grid/ZOVAPlusSeeAllViewController.hpp"
#include "Zova/store/NUVGalleryStore.hpp"
#include "bench/support/PhoneWindow.hpp"
#include "bench/support/SideBySide.hpp"

namespace {

using zova::ZOVAPlusSeeAllViewController;

// Kept below 2003, the divisor used for the order in gridBenchEntries, so that no two videos share
// an order.
constexpr std::size_t GridBenchVideos = 2000;

// Views and orders scattered, every third video viewed.
std::vector<zova::ZovaPlusEntry> gridBenchEntries() {
    // Both entity groups are registered before the first insert, because the records made below
    // come from this model.
    auto context = zova::galleryStoreContext("ShortVideoGridBench", [](platform::ManagedObjectModelBuilder& builder) {
        (void)zova::registerLearnEntities(builder);
        (void)zova::registerShortVideoEntities(builder);
    });
    std::vector<zova::ZovaPlusEntry> entries;
    // IDs run from 9000 to 10999, and the asset and principal IDs are equal.
    for (std::size_t i = 0; i < GridBenchVideos; ++i) {
        const auto n = static_cast<std::int64_t>(i);
        auto asset = context->insert<zova::NUVZovaPlusAsset>();
        asset->setAssetID(9000 + n);
        asset->setPrincipalAssetID(9000 + n);
        asset->setTitle("Short video " + std::to_string(i));
        // 7919 and 2003 have no common factor, so the orders are distinct but jump about: n = 1
        // gives 1910, n = 2 gives 1817.
        asset->setOrder((n * 7919) % 2003);
        auto rating = context->insert<zova::NUVZovaPlusRatings>();
        // Distinct for the same reason, which leaves a sort by views no ties: n = 1 gives 4687, n
        // = 10 gives 46870, n = 11 wraps to 1536.
        rating->setViews((n * 104729) % 50021);
        rating->setLikes(n % 97);
        auto userRating = context->insert<zova::NUVZovaPlusUserRatings>();
        // 667 of the 2000 are viewed (0, 3, ... 1998) and 1333 are not.
        userRating->setViewed(i % 3 == 0);
        entries.push_back({asset, rating, userRating});
    }
    return entries;
}

// Drains until a turn finds nothing to do. The cap of 1000 turns keeps work that posts itself
// again from hanging the run; reaching it is not reported.
void gridBenchSettle() {
    for (int i = 0; i < 1000 && platform::RunLoop::main().drainOnce() > 0; ++i) {
    }
}

void BM_GridOptionsBesidePlainGrid(benchmark::State& state) {
    benchsupport::PhoneWindow phone;
    zova::registerShortVideoUiLayouts();
    // Built once before the rounds, so filling the store is in neither side's time and both sides
    // show the same records.
    const auto entries = gridBenchEntries();
    const std::vector<std::string> options{ZOVAPlusSeeAllViewController::optionText(ZOVAPlusSeeAllViewController::MostViewedKey),
                                           ZOVAPlusSeeAllViewController::optionText(ZOVAPlusSeeAllViewController::NewKey)};
    benchsupport::SideBySide sides;
    std::size_t shown = 0;

    // One body for both sides, so that beyond the two steps guarded by chosen they do the same
    // work.
    auto run = [&](bool chosen) {
        auto grid = std::make_shared<ZOVAPlusSeeAllViewController>(std::make_shared<platform::GridLayout>());
        grid->setZovaPlusAssetsAndRatings(entries);
        phone.window->setRootViewController(platform::NavigationController::withRoot(grid));
        phone.window->layoutIfNeeded();
        // Applied to a grid already laid out with all the videos, so the options' side pays for
        // the plain layout too.
        if (chosen) grid->applyFilterValues(options);
        gridBenchSettle();
        phone.window->layoutIfNeeded();
        benchmark::DoNotOptimize(grid->gridView()->visibleCells().size());
        // Read before the teardown; each options' run overwrites it, so the counter holds the last
        // one's count.
        if (chosen) shown = grid->filteredZovaPlusAssetsAndRatings()->size();
        // The teardown belongs to the run on both sides, and the next run starts from a window
        // without a root.
        phone.window->setRootViewController(nullptr);
        gridBenchSettle();
    };
    for (auto _ : state) sides.round([&] { run(true); }, [&] { run(false); });
    sides.report(state, "options", "plain");
    state.counters["shown"] = static_cast<double>(shown);
}

}  // namespace

BENCHMARK(BM_GridOptionsBesidePlainGrid)->Unit(benchmark::kMillisecond)->Iterations(5);
