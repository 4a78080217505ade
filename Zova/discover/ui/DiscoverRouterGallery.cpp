#include "Zova/discover/ui/DiscoverUiRegistration.hpp"

#include <unistd.h>

#include <memory>

#include "Platform/runtime/Log.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/discover/ui/ActivityDetailPresentationController.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

// A throwaway store of the event entities for the fixture records, in this process's temporary
// folder, emptied when first asked for.
const std::shared_ptr<platform::ManagedObjectContext>& routerGalleryContext() {
    static std::shared_ptr<platform::PersistentContainer> container;
    if (!container) {
        auto builder = NUVPersistentStore::newModelBuilder();
        (void)registerStoreEntities(builder);
        (void)registerEventEntities(builder);
        platform::Error error;
        auto model = builder.build(&error);
        if (!model) platform::Log::error("discover", "router gallery: " + error.localizedDescription());
        container = std::make_shared<platform::PersistentContainer>("RouterGallery", model);
        const std::string folder =
            platform::AppContainer::temporaryPath() + "/gallery-stores/RouterGallery-" + std::to_string(::getpid());
        const auto& files = platform::FileManager::defaultManager();
        (void)files.removeItem(folder);
        (void)files.createDirectory(folder, true);
        for (const char* configuration :
             {NUVPersistentStore::CommonConfig, NUVPersistentStore::HistoryConfig, NUVPersistentStore::EventConfig})
            container->persistentStoreDescriptions.push_back({configuration, folder + "/" + configuration + ".sqlite"});
        container->loadPersistentStores([](const platform::PersistentStoreDescription& store, const std::optional<platform::Error>& failed) {
            if (failed) platform::Log::error("discover", "router gallery: " + store.path + ": " + failed->localizedDescription());
        });
    }
    return container->viewContext();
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
        auto event = routerGalleryEvent(5101, "Store Launch Day");
        auto session = routerGalleryContext()->insert<NUVTrainingSession>();
        if (!session) return;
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
        auto event = routerGalleryEvent(5102, "Regional Kickoff");
        auto eventInfo = ActivityEntityInfo::forEntity("event", 5102);
        eventInfo.setObject(ActivityEntityInfo::EntityKey, event);
        router->presentEntityInfo(eventInfo, navigation, false, "", 0);
    });
}

}  // namespace zova
