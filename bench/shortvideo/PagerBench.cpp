// Paging through 500 short videos on the scripted clock engine, two ways in each round: the pager
// (each page change is the drag's start, the grid moved one page, the new page configured from a
// reused cell, its player handed the next video, the deceleration's end stopping the old page and
// starting the new), against building each page afresh (a new cell from the layout, configured,
// given a new player and started). Counters: pager_ms, fresh_ms and their ratio (medians), and the
// most players holding an item at once in the pager's run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Platform/foundation/URL.hpp"
#include "Platform/media/engine/MediaEngine.hpp"
#include "Platform/media/player/Player.hpp"
#include "Platform/media/playerui/PlayerViewController.hpp"
#include "Platform/media/scripted/ScriptedEngine.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/Model.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/shortvideo/data/NUVShortVideoEntities.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusRecords.hpp"
#include "Zova/shortvideo/ui/ShortVideoUiRegistration.hpp"
#include "Zova/shortvideo/ui/page/ZOVAPlusScrollViewCell.hpp"
#include "Zova/shortvideo/ui/pager/ZOVAPlusScrollPageViewController.hpp"
#include "Zova/store/NUVGalleryStore.hpp"
#include "bench/support/PhoneWindow.hpp"
#include "bench/support/SideBySide.hpp"

namespace {

using zova::ZOVAPlusScrollPageViewController;
using zova::ZOVAPlusScrollViewCell;

constexpr std::size_t PagerBenchVideos = 500;

// The address is the link between a scripted clip and a page: the engine is given this string and
// both runs open it, so all must build it here.
std::string pagerBenchVideo(std::size_t index) { return "https://media.example/bench/short-" + std::to_string(index) + ".m3u8"; }

std::vector<zova::ZovaPlusEntry> pagerBenchEntries() {
    auto context = zova::galleryStoreContext("ShortVideoPagerBench", [](platform::ManagedObjectModelBuilder& builder) {
        (void)zova::registerLearnEntities(builder);
        (void)zova::registerShortVideoEntities(builder);
    });
    // A video is known by its index alone: entry i goes with the address pagerBenchVideo(i), which
    // the record itself does not hold.
    std::vector<zova::ZovaPlusEntry> entries;
    for (std::size_t i = 0; i < PagerBenchVideos; ++i) {
        auto asset = context->insert<zova::NUVZovaPlusAsset>();
        asset->setAssetID(static_cast<std::int64_t>(5000 + i));
        asset->setPrincipalAssetID(static_cast<std::int64_t>(5000 + i));
        asset->setTitle("Short video " + std::to_string(i));
        auto rating = context->insert<zova::NUVZovaPlusRatings>();
        rating->setLikes(static_cast<std::int64_t>(i * 7));
        auto userRating = context->insert<zova::NUVZovaPlusUserRatings>();
        userRating->setViewed(false);
        entries.push_back({asset, rating, userRating});
    }
    return entries;
}

// Counts distinct players, not pages. A reused cell stands in the list once for each page it
// served, and the set reduces these to one player; cells already destroyed, and players without an
// item, are left out.
std::size_t loadedPlayers(const std::vector<std::weak_ptr<ZOVAPlusScrollViewCell>>& pages) {
    std::set<const platform::Player*> loaded;
    for (const auto& weak : pages)
        if (auto page = weak.lock())
            if (auto player = page->playerController()->player(); player && player->currentItem()) loaded.insert(player.get());
    return loaded.size();
}

void BM_PagerBesideFreshPages(benchmark::State& state) {
    benchsupport::PhoneWindow phone;
    zova::registerShortVideoUiLayouts();
    // Each address is scripted as a 30 second clip and the engine made the default before the
    // first page asks for a player.
    auto engine = platform::ScriptedEngine::make();
    for (std::size_t i = 0; i < PagerBenchVideos; ++i) {
        platform::ScriptedEngine::Asset clip;
        clip.duration = 30;
        engine->script(pagerBenchVideo(i), clip);
    }
    platform::MediaEngine::setDefault(engine);
    const auto entries = pagerBenchEntries();
    benchsupport::SideBySide sides;
    // Kept outside the runs and not reset, so it ends as the highest count over all rounds.
    std::size_t most = 0;

    auto pagerRun = [&] {
        auto pager = std::make_shared<ZOVAPlusScrollPageViewController>();
        pager->setZovaPlusAssetsAndRatings(entries);
        phone.window->setRootViewController(platform::NavigationController::withRoot(pager));
        phone.window->layoutIfNeeded();
        auto grid = pager->collectionView();
        // One page is one grid height, which is read only after the window's layout has sized the
        // grid. With a height of 800, page 3 would sit at offset 2400.
        const double height = grid->bounds().height();
        // Weak, so that the list made for counting does not keep cells alive that the grid has let
        // go.
        std::vector<std::weak_ptr<ZOVAPlusScrollViewCell>> seen;
        for (std::size_t i = 0; i < PagerBenchVideos; ++i) {
            // The offset is set by code, not by a finger, so the drag's start and the
            // deceleration's end are reported to the pager by hand, around the move.
            pager->scrollViewWillBeginDragging(*grid);
            grid->setContentOffset({0, height * static_cast<double>(i)});
            // The new offset has to be laid out before the grid is asked for the cell at i.
            grid->layoutIfNeeded();
            auto page = std::dynamic_pointer_cast<ZOVAPlusScrollViewCell>(grid->cellForItem(platform::IndexPath::forItem(i, 0)));
            // Without a cell of the expected type the page is skipped, and the pager gets no end
            // of deceleration for it.
            if (!page) continue;
            // The player gets its video before the deceleration's end, since that call starts the
            // new page. The parsed address is used unchecked, so pagerBenchVideo must keep
            // returning strings that parse.
            page->setupPlayer(pager, *platform::URL::parse(pagerBenchVideo(i)));
            pager->scrollViewDidEndDecelerating(*grid);
            seen.push_back(page);
            // Sampled once the page change is complete, so a higher count during the change itself
            // would not show.
            most = std::max(most, loadedPlayers(seen));
        }
        // Called while the pager is still the window's content, so giving up the players counts
        // towards its side.
        pager->releasePlayers();
        phone.window->setRootViewController(nullptr);
    };
    // The same 500 videos without a grid: the host is a plain controller that only lends its view
    // and stands in for the pager in setupPlayer.
    auto freshRun = [&] {
        auto host = std::make_shared<platform::ViewController>();
        phone.window->setRootViewController(host);
        phone.window->layoutIfNeeded();
        std::shared_ptr<ZOVAPlusScrollViewCell> previous;
        for (std::size_t i = 0; i < PagerBenchVideos; ++i) {
            auto page = ZOVAPlusScrollViewCell::loadFromLayout();
            if (!page) continue;
            // The page fills the host's view, which was laid out above, and is itself laid out
            // before it is configured.
            page->setFrame(host->view()->bounds());
            host->view()->addSubview(page);
            page->layoutIfNeeded();
            const auto& entry = entries[i];
            page->configure(entry.zovaPlusAsset, entry.zovaPlusRating, entry.zovaPlusUserRating);
            page->setupPlayer(host, *platform::URL::parse(pagerBenchVideo(i)));
            page->startPlayback(true, true);
            // The old page is stopped and removed only after the new one has started, so two pages
            // overlap at each change; the first page has none before it. Removing it keeps the
            // host from collecting 500 subviews.
            if (previous) {
                previous->stopPlayback();
                previous->removeFromSuperview();
            }
            previous = page;
        }
        phone.window->setRootViewController(nullptr);
    };
    // The clips, the entries and the window are shared by both runs, and each run leaves the
    // window without a root for the next.
    for (auto _ : state) sides.round(pagerRun, freshRun);
    sides.report(state, "pager", "fresh");
    state.counters["most_loaded_players"] = static_cast<double>(most);
    // The default engine is a process-wide setting that would outlast this function, so the
    // scripted one is taken out again.
    platform::MediaEngine::setDefault(nullptr);
}

}  // namespace

// The iteration count is fixed, so the library does not choose its own: five rounds, with 500
// pages to a run.
BENCHMARK(BM_PagerBesideFreshPages)->Unit(benchmark::kMillisecond)->Iterations(5);
