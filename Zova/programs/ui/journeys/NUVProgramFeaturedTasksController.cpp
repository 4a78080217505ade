/*
 * Turns an optional list of tasks into one section of cards and reports a tap to a weakly held
 * delegate. All three callbacks index the same list by item number, so a change to it must be
 * followed by a grid reload.
 */
#include "Zova/programs/ui/journeys/NUVProgramFeaturedTasksController.hpp"

#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/programs/ui/journeys/NUVProgramJourneyDetailActivityInfo.hpp"
#include "Zova/programs/ui/journeys/NUVProgramJourneyDetailCells.hpp"

namespace zova {

// An unset list counts as empty, and a section other than 0 has no items.
std::size_t NUVProgramFeaturedTasksController::numberOfItems(platform::GridView&, std::size_t section) {
    return section == 0 && featuredTasks ? featuredTasks->size() : 0;
}

std::shared_ptr<platform::GridCell> NUVProgramFeaturedTasksController::cellForItem(platform::GridView& grid,
                                                                                   const platform::IndexPath& path) {
    auto dequeued = grid.dequeueReusableCell(CardReuseIdentifier, path);
    auto card = std::dynamic_pointer_cast<NUVProgramFeaturedActivityCollectionViewCell>(dequeued);
    // A cell of another class, an index past the end or a null task leaves the dequeued cell as it
    // came.
    if (card && featuredTasks && path.item() < featuredTasks->size() && (*featuredTasks)[path.item()])
        card->configureWithTask(*(*featuredTasks)[path.item()]);
    return dequeued;
}

void NUVProgramFeaturedTasksController::didSelectItem(platform::GridView&, const platform::IndexPath& path) {
    auto delegate = featuredTaskNavigationDelegate.lock();
    if (!delegate || !featuredTasks || path.item() >= featuredTasks->size()) return;
    delegate->showActivityDetail(
        std::make_shared<NUVProgramActivityInfo>(NUVProgramSectionType::ProgramActivities, (*featuredTasks)[path.item()]));
}

}  // namespace zova
