// The demo's learning path step: on For You, See All above the up-next entries opens the learner's
// learning path; it is recorded, then the demo goes back to For You.

#include <memory>
#include <ostream>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/demo/DemoDriver.hpp"
#include "Zova/foryou/ui/ForYouUpNextHeaderView.hpp"
#include "Zova/foryou/ui/ForYouViewController.hpp"
#include "Zova/programs/ui/journeys/LearningPathViewController.hpp"
#include "Zova/shell/NUVAppRootViewController.hpp"

namespace zova {

bool DemoDriver::openLearningPath() {
    constexpr const char* step = "Learning path";
    auto tabs = root();
    auto navigation = tabs ? tabs->forYouNavigationController() : nullptr;
    auto forYou = navigation ? std::dynamic_pointer_cast<ForYouViewController>(navigation->topViewController()) : nullptr;
    if (!forYou) return failed(step, "For You is not on top of its tab");
    // A learner without a learning path (or whose recommendations failed) has no up-next section.
    if (!forYou->learningPath || forYou->upNextEntries.empty()) {
        out_ << step << ": no learning path with entries to come; not opened\n";
        return true;
    }
    std::shared_ptr<ForYouUpNextHeaderView> header;
    if (!waitFor(step, [&] {
            header = std::dynamic_pointer_cast<ForYouUpNextHeaderView>(forYou->collectionView()->supplementaryView(
                platform::GridView::ElementKindSectionHeader, platform::IndexPath::forItem(0, 0)));
            return header != nullptr;
        }))
        return false;
    if (!tapWhenReachable(step, header->seeAllButton())) return false;
    std::shared_ptr<LearningPathViewController> path;
    if (!waitFor(step, [&] {
            path = std::dynamic_pointer_cast<LearningPathViewController>(navigation->topViewController());
            return path && path->dataSource;
        }))
        return false;
    record("LearningPath");
    out_ << step << ": opened with See All (" << path->dataSource->snapshot().numberOfItems() << " rows, \""
         << path->progressText.value_or("") << "\")\n";
    (void)navigation->popViewController(false);
    return waitFor(step, [&] { return navigation->topViewController() == forYou; });
}

}  // namespace zova
