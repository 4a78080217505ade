#include "Zova/collections/ui/CollectionsRegistration.hpp"

#include <memory>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/events/ui/EventSessionDetailViewController.hpp"

namespace zova {

// The session screen registers itself with the events ui.
void registerCollectionRowsScreens() {}

void registerCollectionRowsGallery(platform::ScreenCatalogue& catalogue) {
    // What a course row opens when the learner holds no session of the course.
    catalogue.registerScreen("collections.session-detail", [](platform::Window& window) {
        auto screen = std::make_shared<EventSessionDetailViewController>();
        UnavailableSession course;
        course.title = std::string("Pricing Labels Course");
        course.titleDesc = std::string("Pricing Labels: a short course for the store team.");
        course.sessionID = 2015;
        course.principalSessionID = 2015;
        screen->unavailableSession = course;
        window.setRootViewController(platform::NavigationController::withRoot(screen));
    });
}

}  // namespace zova
