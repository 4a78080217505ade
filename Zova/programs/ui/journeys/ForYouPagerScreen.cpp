/*
 * Registers a factory for the asset pager with the "ForYou" scene.
 */
#include "Zova/programs/ui/journeys/ForYouPagerScreen.hpp"

#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailViewController.hpp"

namespace zova {

void addForYouPagerScreen() {
    const auto scene = NUVStoryboardAdditions::ForYouStoryboardName;
    // The check makes repeated calls harmless: once the identifier is present, a second call
    // returns before adding another factory.
    if (NUVStoryboardAdditions::hasScreen(scene, NUVLearnAssetDetailViewController::StoryboardIdentifier)) return;
    NUVStoryboardAdditions::addScreen(scene, NUVLearnAssetDetailViewController::StoryboardIdentifier,
                                      []() -> NUVStoryboardAdditions::Screen { return NUVLearnAssetDetailViewController::instantiate(); });
}

}  // namespace zova
