/*
 * Opens one fixed collection by tapping its spotlight on Discover, checks that the right screen
 * came up, records it and goes back. The stored data is consulted first, so a collection or
 * spotlight that is not stored ends the step early as a success instead of running into a timeout.
 * The same pair of IDs is then used to find the cell on screen. The step expects Discover to be
 * selected already and leaves it on top again.
 */
#include "Zova/demo/DemoDriver.hpp"

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/collections/ui/CollectionDetailViewController.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/data/NUVSpotlight.hpp"
#include "Zova/discover/tab/CompactFeaturedCollectionViewCell.hpp"
#include "Zova/discover/tab/DiscoverViewController.hpp"
#include "Zova/discover/tab/LargeFeaturedCollectionViewCell.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/shell/NUVAppRootViewController.hpp"

namespace zova {
namespace {

// The spotlight a Discover cell shows, whichever of the two spotlight cells it is.
std::shared_ptr<NUVSpotlight> demoCellSpotlight(const std::shared_ptr<platform::GridCell>& cell) {
    if (auto large = std::dynamic_pointer_cast<LargeFeaturedCollectionViewCell>(cell)) return large->spotlight();
    if (auto compact = std::dynamic_pointer_cast<CompactFeaturedCollectionViewCell>(cell)) return compact->spotlight();
    return nullptr;
}

// Sums the rows over the sections: sections of 3, 0 and 5 rows give 8.
std::size_t demoListedRows(platform::ListView& list) {
    std::size_t rows = 0;
    for (std::size_t section = 0; section < list.numberOfSections(); ++section) rows += list.numberOfRows(section);
    return rows;
}

}  // namespace

bool DemoDriver::openCollection() {
    const char* step = "Collection";
    auto discover = discoverOnShow(step);
    if (!discover) return false;
    auto tabs = root();
    auto stack = tabs->discoverNavigationController();
    auto grid = discover->collectionView();
    // As for the first spotlight: what the sync stored decides, and a tenant whose collections or
    // spotlights failed to arrive leaves the step out and the road goes on.
    auto stored = NUVLearnPersistentService::fetchRecommendationForID(CollectionID);
    auto collection = stored ? stored->guidedLearningMetaData() : nullptr;
    auto spotlights = DiscoverPersistentService::fetchSpotlights();
    // A spotlight counts when its type is RECOMMENDATION and its entity ID equals either ID of the
    // collection: with a principal ID of P1 and an own ID of G1, both P1 and G1 match. The
    // separate test of ID keeps a spotlight without one from equalling an unset ID, as two empty
    // optionals compare equal.
    const bool hasSpotlight = collection && spotlights &&
                              std::any_of(spotlights->begin(), spotlights->end(), [&](const auto& spotlight) {
                                  auto ID = spotlight ? spotlight->entityID() : std::nullopt;
                                  return spotlight && spotlight->entityType() == std::string("RECOMMENDATION") && ID &&
                                         (ID == collection->principalID() || ID == collection->guidedLearningID());
                              });
    if (!hasSpotlight) {
        out_ << step << ": " << CollectionID << (collection ? " has no spotlight stored" : " is not stored") << "; not opened\n";
        return true;
    }

    // The spotlight names the collection by its principal ID (or its own).
    std::shared_ptr<platform::GridCell> cell;
    // Looks through the cells now visible and does not scroll, so the wait lasts until the
    // spotlight is on screen. The matching cell is kept for the tap.
    auto showsCollection = [&] {
        for (const auto& visible : grid->visibleCells()) {
            auto spotlight = demoCellSpotlight(visible);
            if (!spotlight || spotlight->entityType() != std::string("RECOMMENDATION")) continue;
            auto ID = spotlight->entityID();
            if (ID && (ID == collection->principalID() || ID == collection->guidedLearningID())) {
                cell = visible;
                return true;
            }
        }
        return false;
    };
    if (!waitFor(step, showsCollection)) return false;
    if (!tapWhenReachable(step, cell)) return false;

    std::shared_ptr<CollectionDetailViewController> screen;
    // The collection may come up pushed on Discover's stack or presented over the tabs. A
    // presented controller wins, and if it is a navigation controller its top screen is the one
    // examined. Anything still moving in counts as not opened yet.
    auto opened = [&] {
        if (stack->transitionCoordinator()) return false;
        auto shown = stack->topViewController();
        if (auto presented = tabs->presentedViewController()) {
            if (presented->isBeingPresented()) return false;
            auto presentedStack = std::dynamic_pointer_cast<platform::NavigationController>(presented);
            shown = presentedStack ? presentedStack->topViewController() : presented;
        }
        screen = std::dynamic_pointer_cast<CollectionDetailViewController>(shown);
        return screen && screen->isViewLoaded();
    };
    if (!waitFor(step, opened)) return false;
    // Checked after the wait and not inside it, so a wrong collection is reported at once and by
    // name of the problem, not as a timeout.
    if (!screen->collection || screen->collection->guidedLearningID() != CollectionID)
        return failed(step, "the screen opened for another collection");
    record("CollectionDetailViewController");
    // The counts come from the opened screen, the title from the stored collection; a screen
    // without a list reports 0 rows.
    auto list = screen->listView();
    out_ << step << ": " << CollectionID << " \"" << collection->title().value_or("") << "\" opened with "
         << screen->currentSections().size() << " sections, " << (list ? demoListedRows(*list) : 0) << " rows\n";

    if (!backToDiscover(step, discover, "DiscoverAfterTheCollection")) return false;
    out_ << step << ": back on Discover\n";
    return true;
}

}  // namespace zova
