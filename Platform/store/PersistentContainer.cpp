/*
 * Ties a model to one coordinator, which the view context and every background context made here
 * share.
 */
#include "Platform/store/PersistentContainer.hpp"

namespace platform {

// The coordinator is built from the member model_, as the parameter has been moved from by then;
// model_ must stay declared before coordinator_.
PersistentContainer::PersistentContainer(std::string name, std::shared_ptr<const ManagedObjectModel> model)
    : name_(std::move(name)), model_(std::move(model)), coordinator_(std::make_shared<PersistentStoreCoordinator>(model_)) {}

void PersistentContainer::loadPersistentStores(const PersistentStoreCoordinator::LoadHandler& handler) {
    coordinator_->loadPersistentStores(persistentStoreDescriptions, handler);
}

const std::shared_ptr<ManagedObjectContext>& PersistentContainer::viewContext() {
    if (!viewContext_) viewContext_ = ManagedObjectContext::make(ManagedObjectContext::ConcurrencyType::MainQueue, coordinator_);
    return viewContext_;
}

// The container keeps no reference to it.
std::shared_ptr<ManagedObjectContext> PersistentContainer::newBackgroundContext() const {
    return ManagedObjectContext::make(ManagedObjectContext::ConcurrencyType::PrivateQueue, coordinator_);
}

}  // namespace platform
