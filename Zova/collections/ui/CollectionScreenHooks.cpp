/*
 * Connects the content screen hooks to the collection detail screen, which serves collections,
 * tasks and sublevels alike. Each callback builds a new screen, sets the input for its kind and
 * runs the matching load step before handing the screen over. The callbacks capture nothing, so
 * they depend only on their arguments.
 */
#include <memory>

#include "Zova/collections/ui/CollectionDetailViewController.hpp"
#include "Zova/collections/ui/CollectionsRegistration.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"

namespace zova {

// The router opens collections, tasks and sublevels through these; each answers the screen with
// its sections already loaded, ready to push or present.
void installCollectionScreenHooks() {
    ContentScreenHooks::collectionDetailHook().install(
        [](const ContentScreenHooks::Collection& collection, const ContentScreenHooks::Collection& parent) -> ContentScreenHooks::Screen {
            auto screen = std::make_shared<CollectionDetailViewController>();
            // Both inputs are assigned before configureForCollection, which takes no arguments and
            // so can't be handed them later.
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
    // Installed from here too, so one call to this function covers these hooks as well.
    installWrapperScreenHooks();
    installParentCollectionsHook();
}

}  // namespace zova
