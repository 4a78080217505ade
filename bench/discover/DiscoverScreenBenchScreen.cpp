/*
 * Builds a Discover screen in the given window and returns how many cells became visible, laying
 * out once before the main queue's work is run and once after it.
 */
#include "bench/discover/DiscoverScreenBenchScreen.hpp"

#include <memory>

#include "Platform/runtime/RunLoop.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/discover/tab/DiscoverTabRegistration.hpp"
#include "Zova/discover/tab/DiscoverViewController.hpp"

namespace benchdiscover {

void prepareDiscoverScreens() { zova::registerDiscoverTabLayouts(); }

std::size_t showDiscoverScreen(platform::Window& window) {
    auto screen = std::make_shared<zova::DiscoverViewController>();
    window.setRootViewController(platform::NavigationController::withRoot(screen));
    window.layoutIfNeeded();
    // The applies, the short-video read and the programs read come as queued main-queue work.
    for (int i = 0; i < 1000 && platform::RunLoop::main().drainOnce() > 0; ++i) {
    }
    // The drained work can change the content, so the cells are counted only after this second
    // layout; a missing list counts as 0.
    window.layoutIfNeeded();
    auto list = screen->collectionView();
    return list ? list->visibleCells().size() : 0;
}

}  // namespace benchdiscover
