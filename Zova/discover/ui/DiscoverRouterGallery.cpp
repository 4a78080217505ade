#include "Zova/discover/ui/DiscoverUiRegistration.hpp"

#include <memory>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/discover/ui/ActivityDetailPresentationController.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"

namespace zova {

namespace {

// The screen the router presents from, keeping the router for as long as it shows.
std::shared_ptr<platform::NavigationController> routerGalleryHome(platform::Window& window,
                                                                  const std::shared_ptr<ActivityDetailPresentationController>& router) {
    auto home = std::make_shared<platform::ViewController>();
    home->setTitle("Discover");
    home->setAttachedValue("router", router);
    auto navigation = platform::NavigationController::withRoot(home);
    window.setRootViewController(navigation);
    return navigation;
}

}  // namespace

void registerDiscoverRouterGallery(platform::ScreenCatalogue& catalogue) {
    // An event's session: the event, its schedule and the session in a form sheet of the event
    // kind (best seen on a tablet), each a stand-in until the event screens are installed.
    catalogue.registerScreen("discover.router.sheet", [](platform::Window& window) {
        auto router = std::make_shared<ActivityDetailPresentationController>();
        auto navigation = routerGalleryHome(window, router);
        auto event = std::make_shared<NUVTrainingEvent>();
        event->setEventID(5101);
        event->setTitle(std::string("Store Launch Day"));
        auto session = std::make_shared<NUVTrainingSession>();
        session->setSessionID(6101);
        session->setTitle(std::string("Morning Walkthrough"));
        auto info = ActivityEntityInfo::forEntity("eventsession", 6101);
        info.setObject(ActivityEntityInfo::EntityKey, session);
        info.setObject(ActivityEntityInfo::EventKey, event);
        router->presentEntityInfo(info, navigation, false, "", 0);
    });
    // An event pushed: the stand-in of the event detail, titled by the screen it stands in for.
    catalogue.registerScreen("discover.router.standin", [](platform::Window& window) {
        auto router = std::make_shared<ActivityDetailPresentationController>();
        auto navigation = routerGalleryHome(window, router);
        auto event = std::make_shared<NUVTrainingEvent>();
        event->setEventID(5102);
        event->setTitle(std::string("Regional Kickoff"));
        auto eventInfo = ActivityEntityInfo::forEntity("event", 5102);
        eventInfo.setObject(ActivityEntityInfo::EntityKey, event);
        router->presentEntityInfo(eventInfo, navigation, false, "", 0);
    });
}

}  // namespace zova
