#include "Zova/collections/ui/CollectionsRegistration.hpp"

#include <memory>

#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/events/ui/EventSessionDetailViewController.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"

namespace zova {

void registerCollectionRowsScreens() {
    (void)EventSessionDetailViewController::registerScreen();
    // The router's course route and the event sheets open the same session screen a course row does.
    ContentScreenHooks::sessionDetailHook().install([](const ContentScreenHooks::SessionDetail& detail) -> ContentScreenHooks::Screen {
        auto screen = std::dynamic_pointer_cast<EventSessionDetailViewController>(
            NUVStoryboardAdditions::instantiateEventSessionDetailVC());
        if (!screen) return nullptr;
        screen->session = detail.session;
        screen->showLinkToEvent = detail.showLinkToEvent;
        screen->unavailableSession = detail.unavailableSession;
        return screen;
    });
}

void registerCollectionRowsGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
