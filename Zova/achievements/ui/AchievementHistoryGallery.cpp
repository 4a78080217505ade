/*
 * Registers a catalogue screen that opens the award history over an empty root controller.
 */
#include "Zova/achievements/ui/AchievementHistoryGallery.hpp"

#include <memory>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/achievements/ui/NUVProfileAchievementHistoryViewController.hpp"

namespace zova {

void registerAchievementHistoryGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("achievements.history", [](platform::Window& window) {
        auto below = std::make_shared<platform::ViewController>();
        // The empty controller becomes the window's root first, so that it is on screen to present
        // from; the presentation is not animated, so the history stands there at once.
        window.setRootViewController(below);
        below->present(platform::NavigationController::withRoot(std::make_shared<NUVProfileAchievementHistoryViewController>()),
                       false);
    });
}

}  // namespace zova
