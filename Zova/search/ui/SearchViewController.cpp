/*
 * Gives the tab screen its title key and hands the main storyboard a factory, which makes a new
 * controller each time it is called.
 */
#include "Zova/search/ui/SearchViewController.hpp"

#include <memory>

#include "Zova/kit/NUVStoryboardAdditions.hpp"

namespace zova {

SearchViewController::SearchViewController() : TabScreenController(TitleKey, true) {}

bool SearchViewController::registerScreen() {
    return NUVStoryboardAdditions::addScreen(NUVStoryboardAdditions::MainStoryboardName, StoryboardIdentifier,
                                             [] { return std::make_shared<SearchViewController>(); });
}

}  // namespace zova
