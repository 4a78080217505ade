#include "Zova/discover/ui/DiscoverUiRegistration.hpp"

#include <unistd.h>

#include <memory>

#include "Platform/store/Model.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/discover/ui/ActivityDetailPresentationController.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/store/NUVGalleryStore.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

// A throwaway store of the event entities for the fixture records, in this process's temporary
// folder, emptied when first asked for.
const std::shared_ptr<platform::ManagedObjectContext>& routerGalleryContext() {
    return galleryStoreContext("RouterGallery", [](platform::ManagedObjectModelBuilder& builder) {
        (void)registerEventEntities(builder);
    });
}

std::shared_ptr<NUVTrainingEvent> routerGalleryEvent(std::int64_t id, const char* title) {
    auto event = routerGalleryContext()->insert<NUVTrainingEvent>();
    if (!event) return nullptr;
    event->setEventID(id);
    event->setTitle(std::string(title));
    return event;
}

// The screen the router presents from, keeping the router for as long as it shows.
std::shared_ptr<platform::NavigationController> routerGalleryHome(platform::Window& window,
                                                                  const std::shared_ptr<ActivityDetailPresentationController>& router) {
    auto home = std::make_shared<platform::ViewController>();
    home->setTitle("Discover");
    home->view()->setBackgroundColor(platform::SystemColor::systemBackground());
    home->setAttachedValue("router", router);
    auto navigation = platform::NavigationController::withRoot(home);
    window.setRootViewController(navigation);
    return navigation;
}

// The router presents and pushes animated: the picture is taken once the transition ended.
void routerGallerySettle() {
    for (int turn = 0; turn < 3; ++turn) {
        for (int i = 0; i < 1000 && platform::RunLoop::main().drainOnce() > 0; ++i) {
        }
        if (platform::Clock::shared().isManual()) platform::Clock::shared().advance(0.5);
    }
}

}  // namespace

void registerDiscoverRouterGallery(platform::ScreenCatalogue& catalogue) {
    // An event's session: the event, its schedule and the session in a form sheet of the event
    // kind (best seen on a tablet), each a stand-in until the event screens are installed.
    catalogue.registerScreen("discover.router.sheet", [](platform::Window& window) {
        auto router = std::make_shared<ActivityDetailPresentationController>();
        auto navigation = routerGalleryHome(window, router);
        auto event = routerGalleryEvent(5101, "Store Launch Day");
        auto session = routerGalleryContext()->insert<NUVTrainingSession>();
        if (!session) return;
        session->setSessionID(6101);
        session->setTitle(std::string("Morning Walkthrough"));
        auto info = ActivityEntityInfo::forEntity("eventsession", 6101);
        info.setObject(ActivityEntityInfo::EntityKey, session);
        info.setObject(ActivityEntityInfo::EventKey, event);
        router->presentEntityInfo(info, navigation, false, "", 0);
        routerGallerySettle();
    });
    // An event pushed: the stand-in of the event detail, titled by the screen it stands in for.
    catalogue.registerScreen("discover.router.standin", [](platform::Window& window) {
        auto router = std::make_shared<ActivityDetailPresentationController>();
        auto navigation = routerGalleryHome(window, router);
        auto event = routerGalleryEvent(5102, "Regional Kickoff");
        auto eventInfo = ActivityEntityInfo::forEntity("event", 5102);
        eventInfo.setObject(ActivityEntityInfo::EntityKey, event);
        router->presentEntityInfo(eventInfo, navigation, false, "", 0);
        routerGallerySettle();
    });
}

}  // namespace zova
