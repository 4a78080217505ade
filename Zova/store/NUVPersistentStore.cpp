#include "Zova/store/NUVPersistentStore.hpp"

#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/Model.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/foundation/NUVFileManagerAdditions.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVArrayTransformer.hpp"
#include "Zova/store/NUVCommunicationAssetMetaData.hpp"
#include "Zova/store/NUVEventUserData.hpp"
#include "Zova/store/NUVLearnAssetMetaData.hpp"
#include "Zova/store/internal/StoreLog.hpp"

namespace zova {

namespace {

// Which configuration (file) holds which entity.
std::shared_ptr<const platform::ManagedObjectModel> compiledModel() {
    NUVArrayTransformer::registerTransformer();
    platform::Error error;
    auto model = platform::ManagedObjectModel::make(
        {
            {NUVPersistentStore::CommonConfig,
             {platform::entity<NUVLearnAssetMetaData>(), platform::entity<NUVCommunicationAssetMetaData>()}},
            {NUVPersistentStore::HistoryConfig, {}},
            {NUVPersistentStore::EventConfig, {platform::entity<NUVEventUserData>()}},
        },
        &error);
    if (!model) detail::storeLog("The object model is invalid: " + error.localizedDescription());
    return model;
}

std::string databasePath(const char* name) {
    std::string folder = NUVApplicationAdditions::applicationDocumentsDirectoryPath() + "/Database/" + name;
    const platform::FileManager& fileManager = platform::FileManager::defaultManager();
    if (!fileManager.isDirectory(folder)) NUVFileManagerAdditions::createPath(fileManager, folder);
    return folder + "/" + name + ".sqlite";
}

}  // namespace

NUVPersistentStore& NUVPersistentStore::sharedStore() {
    static NUVPersistentStore* store = new NUVPersistentStore();  // lives for the process
    return *store;
}

NUVPersistentStore::NUVPersistentStore() {
    auto& container = persistentContainer();
    privateObjectContext_ = container->newBackgroundContext();
    mainObjectContext_ = container->viewContext();
    privateObjectContext_->setMergePolicy(platform::ManagedObjectContext::MergePolicy::PropertyObjectTrump);
    mainObjectContext_->setMergePolicy(platform::ManagedObjectContext::MergePolicy::PropertyObjectTrump);
}

const std::shared_ptr<const platform::ManagedObjectModel>& NUVPersistentStore::managedObjectModel() {
    if (!managedObjectModel_) managedObjectModel_ = compiledModel();
    return managedObjectModel_;
}

void NUVPersistentStore::setManagedObjectModel(std::shared_ptr<const platform::ManagedObjectModel> model) {
    managedObjectModel_ = std::move(model);
}

const std::shared_ptr<platform::PersistentContainer>& NUVPersistentStore::persistentContainer() {
    if (persistentContainer_) return persistentContainer_;
    auto container = std::make_shared<platform::PersistentContainer>(ContainerName, managedObjectModel());
    container->persistentStoreDescriptions = {
        getStoreDescriptionForConfiguration(CommonConfig, commonDatabasePath()),
        getStoreDescriptionForConfiguration(HistoryConfig, historyDatabasePath()),
        getStoreDescriptionForConfiguration(EventConfig, eventDatabasePath()),
    };
    container->loadPersistentStores([](const platform::PersistentStoreDescription&, const std::optional<platform::Error>& error) {
        if (error) detail::storeLog("Failed to load persistent store: " + error->localizedDescription());
        else detail::storeLog("Persistent store loaded successfully", platform::Log::Level::Info);
    });
    persistentContainer_ = std::move(container);
    return persistentContainer_;
}

void NUVPersistentStore::setPersistentContainer(std::shared_ptr<platform::PersistentContainer> container) {
    persistentContainer_ = std::move(container);
}

NUVPersistentStore::Context NUVPersistentStore::newBackgroundContext() {
    if (!NUVAppSession::sharedSession().learnerID()) return nullptr;
    return persistentContainer()->newBackgroundContext();
}

platform::PersistentStoreDescription NUVPersistentStore::getStoreDescriptionForConfiguration(
    const std::string& configuration, const std::string& path) {
    return platform::PersistentStoreDescription{configuration, path};
}

std::string NUVPersistentStore::commonDatabasePath() { return databasePath("CommonDatabase"); }
std::string NUVPersistentStore::historyDatabasePath() { return databasePath("HistoryDatabase"); }
std::string NUVPersistentStore::eventDatabasePath() { return databasePath("EventDatabase"); }

void NUVPersistentStore::saveContext(const Context& context) { saveContext(context, false); }

void NUVPersistentStore::saveContext(const Context& context, bool shouldRollbackOnFailure) {
    if (!context) return;
    context->performAndWait([&] {
        if (!context->hasChanges()) return;
        platform::Error error;
        if (context->save(&error)) return;
        detail::storeLog("Failed to save context: " + error.localizedDescription());
        if (shouldRollbackOnFailure) context->rollback();
    });
}

void NUVPersistentStore::deleteAllObjectsOfEntity(const char* entityName, const CompletionBlock& completion) {
    Context context = privateObjectContext_;
    context->perform([this, context, entityName, completion] {
        // A failed batch delete leaves the records for the next sweep.
        context->executeBatchDelete(platform::FetchRequest(entityName));
        saveContext(context, true);
        if (completion) completion();
    });
}

void NUVPersistentStore::deleteCorruptedCommunicationMetaDataCompletionHander(const CompletionBlock& completion) {
    deleteAllObjectsOfEntity(NUVCommunicationAssetMetaData::entityName(), completion);
}

void NUVPersistentStore::deleteCorruptedLearnAssetMetaDataCompletionHander(const CompletionBlock& completion) {
    deleteAllObjectsOfEntity(NUVLearnAssetMetaData::entityName(), completion);
}

void NUVPersistentStore::checkForCorruptedDataCompletionHander(const CompletionBlock& completion) {
    deleteCorruptedCommunicationMetaDataCompletionHander(
        [this, completion] { deleteCorruptedLearnAssetMetaDataCompletionHander(completion); });
}

void NUVPersistentStore::removeAllObjects(const std::vector<std::string>& entityNames, const Context& context,
                                          const CompletionBlock& completion) {
    if (entityNames.empty()) {
        if (completion) completion();
        return;
    }
    // The last by position, so a list that names its last entity twice completes once.
    for (std::size_t i = 0; i < entityNames.size(); ++i) {
        bool last = i + 1 == entityNames.size();
        deleteObjects(entityNames[i], context, [last, completion](const std::string&) {
            if (last && completion) completion();
        });
    }
}

void NUVPersistentStore::deleteObjects(const std::string& entityName, const Context& context,
                                       const EntityCompletionBlock& completion) {
    // A service that asked before sign-in has no context: nothing to delete.
    if (!context) {
        if (completion) completion(entityName);
        return;
    }
    context->perform([entityName, context, completion] {
        platform::FetchRequest request(entityName);
        if (auto identities = context->fetchObjectIDs(request)) {
            for (const auto& identity : *identities)
                if (auto object = context->objectWithID(identity)) context->deleteObject(object);
        }
        if (completion) completion(entityName);
    });
}

void NUVPersistentStore::resetStoreWithConfiguration(const std::string& configuration, const std::string& path,
                                                     const platform::Dictionary&) {
    const auto& descriptions = persistentContainer()->persistentStoreDescriptions;
    bool described = false;
    for (const auto& description : descriptions) described = described || description.configuration == configuration;
    if (!described) {
        detail::storeLog("Unresolved error: no store of configuration " + configuration);
        return;
    }
    const platform::FileManager& fileManager = platform::FileManager::defaultManager();
    for (const char* suffix : {"", "-shm", "-wal", "-journal"}) fileManager.removeItem(path + suffix);
}

}  // namespace zova
