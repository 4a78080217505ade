/*
 * Adds one entry to the screen catalogue: a plain list of two sample titles, one short and one
 * long, inside a navigation controller. The callback captures nothing and builds new items and a
 * new list on each run, then makes the result the window's root.
 */
#include "Zova/search/ui/SearchGallery.hpp"

#include <memory>
#include <vector>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/search/ui/AllAssetsListViewController.hpp"

namespace zova {

void registerSearchGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("search.allassets", [](platform::Window& window) {
        std::vector<SearchItem> items;
        for (const char* title : {"Opening the Store Video", "Greeting Visitors: A Guide for the First Week on the Floor"}) {
            // Only the title is set, so the asset stays null, the ID 0 and the identifier empty,
            // unlike an item from forAsset.
            SearchItem item;
            item.title = title;
            items.push_back(std::move(item));
        }
        auto list = std::make_shared<AllAssetsListViewController>(platform::ListView::Style::Plain);
        list->setResources(std::move(items));
        window.setRootViewController(platform::NavigationController::withRoot(list));
    });
}

}  // namespace zova
