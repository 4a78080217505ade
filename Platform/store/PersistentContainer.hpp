#pragma once
// A named model with its coordinator, its store descriptions (one SQLite file per
// configuration), the main-queue view context and new private contexts.

#include <memory>
#include <string>
#include <vector>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/PersistentStoreCoordinator.hpp"

namespace platform {

class PersistentContainer {
public:
    PersistentContainer(std::string name, std::shared_ptr<const ManagedObjectModel> model);

    const std::string& name() const { return name_; }
    const std::shared_ptr<const ManagedObjectModel>& managedObjectModel() const { return model_; }
    const std::shared_ptr<PersistentStoreCoordinator>& persistentStoreCoordinator() const { return coordinator_; }

    // Set before loading.
    std::vector<PersistentStoreDescription> persistentStoreDescriptions;
    // Loads the described stores synchronously; the handler hears of each (see the coordinator).
    void loadPersistentStores(const PersistentStoreCoordinator::LoadHandler& handler);

    // The main-queue context, made on first use.
    const std::shared_ptr<ManagedObjectContext>& viewContext();
    // A new private-queue context on each call.
    [[nodiscard]] std::shared_ptr<ManagedObjectContext> newBackgroundContext() const;

private:
    std::string name_;
    std::shared_ptr<const ManagedObjectModel> model_;
    std::shared_ptr<PersistentStoreCoordinator> coordinator_;
    std::shared_ptr<ManagedObjectContext> viewContext_;
};

}  // namespace platform
