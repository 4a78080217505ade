#include <memory>

#include "Zova/collections/ui/CollectionDetailViewController.hpp"
#include "Zova/collections/ui/CollectionsRegistration.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/events/ui/EventSessionDetailViewController.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"

namespace zova {

// The router opens collections, tasks and sublevels through these; each answers the screen with
// its sections already loaded, ready to push or present. Courses open the session screen.
void installCollectionScreenHooks() {
    ContentScreenHooks::collectionDetailHook().install(
        [](const ContentScreenHooks::Collection& collection, const ContentScreenHooks::Collection& parent) -> ContentScreenHooks::Screen {
            auto screen = std::make_shared<CollectionDetailViewController>();
            screen->collection = collection;
            screen->parentCollection = parent;
            screen->configureForCollection();
            return screen;
        });
    ContentScreenHooks::taskDetailHook().install([](const std::shared_ptr<NUVProgramTask>& task) -> ContentScreenHooks::Screen {
        auto screen = std::make_shared<CollectionDetailViewController>();
        screen->task = task;
        screen->loadTaskSections();
        return screen;
    });
    ContentScreenHooks::sublevelDetailHook().install(
        [](const std::shared_ptr<NUVProgramSublevel>& sublevel) -> ContentScreenHooks::Screen {
            auto screen = std::make_shared<CollectionDetailViewController>();
            screen->sublevel = sublevel;
            screen->loadSublevelSections();
            return screen;
        });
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
    installWrapperScreenHooks();
    installParentCollectionsHook();
}

}  // namespace zova
