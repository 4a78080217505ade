/*
 * Opens a named on-disk store for fixture records on first request and hands out its view context
 * from then on. The first call builds the model from the shared and the caller's entities, clears
 * a folder, describes one file per configuration and loads them; later calls find the container in
 * a static map and skip all of this.
 */
#include "Zova/store/NUVGalleryStore.hpp"

#include <unistd.h>

#include <map>

#include "Platform/runtime/Log.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/Model.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

const std::shared_ptr<platform::ManagedObjectContext>& galleryStoreContext(
    const std::string& name, const std::function<void(platform::ManagedObjectModelBuilder&)>& registerEntities) {
    static std::map<std::string, std::shared_ptr<platform::PersistentContainer>> containers;
    auto& container = containers[name];
    if (!container) {
        auto builder = NUVPersistentStore::newModelBuilder();
        (void)registerStoreEntities(builder);
        // May be empty. It counts only on the first call for a name, since later calls build no
        // model.
        if (registerEntities) registerEntities(builder);
        platform::Error error;
        auto model = builder.build(&error);
        if (!model) platform::Log::error("store", name + ": " + error.localizedDescription());
        container = std::make_shared<platform::PersistentContainer>(name, model);
        // The process ID keeps processes running at once apart; the folder is cleared below
        // because an ended process may have left one under the same number.
        const std::string folder = platform::AppContainer::temporaryPath() + "/gallery-stores/" + name + "-" + std::to_string(::getpid());
        const auto& files = platform::FileManager::defaultManager();
        (void)files.removeItem(folder);
        (void)files.createDirectory(folder, true);
        for (const char* configuration :
             {NUVPersistentStore::CommonConfig, NUVPersistentStore::HistoryConfig, NUVPersistentStore::EventConfig})
            container->persistentStoreDescriptions.push_back({configuration, folder + "/" + configuration + ".sqlite"});
        container->loadPersistentStores([name](const platform::PersistentStoreDescription& store, const std::optional<platform::Error>& failed) {
            // A store that fails to load is logged and the context is still returned.
            if (failed) platform::Log::error("store", name + ": " + store.path + ": " + failed->localizedDescription());
        });
    }
    return container->viewContext();
}

}  // namespace zova
