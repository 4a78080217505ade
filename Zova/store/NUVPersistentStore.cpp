/*
 * Opens one object store split over three SQLite files and passes work between its contexts and
 * their queues. Construction seals the model, builds the container from it, takes the two contexts
 * and last attaches the save observer, which needs both the coordinator and the main context. A
 * save on another context of the same coordinator travels from the saving thread to the main queue
 * and is merged there. Deletions and saves run as blocks on the queue of the context they touch,
 * so a completion normally arrives on that queue and not on the caller's thread.
 */
#include "Zova/store/NUVPersistentStore.hpp"

#include <algorithm>
#include <mutex>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/Model.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/foundation/NUVFileManagerAdditions.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVArrayTransformer.hpp"
#include "Zova/store/internal/StoreLog.hpp"

namespace zova {

namespace {

// Guards the list below, because a context may be marked on one thread while another thread is
// saving and asks about it. The list is shared by all stores of the process.
std::mutex unmergedMutex;
std::vector<std::weak_ptr<platform::ManagedObjectContext>>& unmergedContexts() {
    static auto* contexts = new std::vector<std::weak_ptr<platform::ManagedObjectContext>>();  // lives for the process
    return *contexts;
}

// Compares only with contexts that are still alive, so a new context that happens to get the
// address of a destroyed marked one is not mistaken for it.
bool isUnmerged(const void* context) {
    std::lock_guard lock(unmergedMutex);
    for (const auto& weak : unmergedContexts())
        if (auto held = weak.lock(); held && held.get() == context) return true;
    return false;
}

// The model of the registrations; an invalid one is logged and replaced by a model without
// entities, so nothing half-made is ever opened.
std::shared_ptr<const platform::ManagedObjectModel> sealedModel(platform::ManagedObjectModelBuilder& builder, bool* valid) {
    // Comes before the seal, so the transformer is in place before any store opens with the model.
    NUVArrayTransformer::registerTransformer();
    platform::Error error;
    auto model = builder.seal(&error);
    *valid = model != nullptr;
    if (model) return model;
    detail::storeLog("The object model is invalid: " + error.localizedDescription());
    // The substitute still has the three configurations, so the container can be built as usual;
    // the false flag is what keeps its stores from loading.
    return NUVPersistentStore::newModelBuilder().build();
}

// Each database gets a folder of its own, which also holds SQLite's side files: "EventDatabase"
// gives Database/EventDatabase/EventDatabase.sqlite under the documents folder. The path is
// returned even when the folder could not be created.
std::string databasePath(const char* name) {
    std::string folder = NUVApplicationAdditions::applicationDocumentsDirectoryPath() + "/Database/" + name;
    const platform::FileManager& fileManager = platform::FileManager::defaultManager();
    if (!fileManager.isDirectory(folder)) (void)NUVFileManagerAdditions::createPath(fileManager, folder);
    return folder + "/" + name + ".sqlite";
}

}  // namespace

NUVPersistentStore& NUVPersistentStore::sharedStore() {
    // Never deleted, so no destructor runs at process exit while queued blocks may still use the
    // store. The static initialisation runs once even when several threads ask together.
    static NUVPersistentStore* store = new NUVPersistentStore(sharedModelBuilder());  // lives for the process
    return *store;
}

platform::ManagedObjectModelBuilder& NUVPersistentStore::sharedModelBuilder() {
    static auto* builder = new platform::ManagedObjectModelBuilder(newModelBuilder());  // lives for the process
    return *builder;
}

platform::ManagedObjectModelBuilder NUVPersistentStore::newModelBuilder() {
    // These names must stay in step with the store descriptions in persistentContainer(), which
    // pair each configuration with its file.
    return platform::ManagedObjectModelBuilder({CommonConfig, HistoryConfig, EventConfig});
}

bool NUVPersistentStore::registerEntities(platform::ManagedObjectModelBuilder& builder, const std::string& configuration,
                                          const std::vector<const platform::EntityDeclaration*>& entities) {
    bool all = true;
    for (const platform::EntityDeclaration* entity : entities) {
        platform::Error error;
        // A refusal does not end the loop: if the second of three entities is refused, the first
        // and third are still added and the result is false.
        if (builder.add(configuration, entity, &error)) continue;
        detail::storeLog("Failed to register an entity: " + error.localizedDescription());
        all = false;
    }
    return all;
}

// With an empty list the registration loop never runs, so this returns true and leaves the builder
// as it was.
bool registerStoreEntities(platform::ManagedObjectModelBuilder& builder) {
    return NUVPersistentStore::registerEntities(
        builder, NUVPersistentStore::CommonConfig,
        {});
}

NUVPersistentStore::NUVPersistentStore(platform::ManagedObjectModelBuilder& builder) {
    bool valid = false;
    managedObjectModel_ = sealedModel(builder, &valid);
    // Must be set before the first persistentContainer() call, which reads it to decide whether to
    // load the stores and then caches the container.
    modelValid_ = valid;
    auto& container = persistentContainer();
    privateObjectContext_ = container->newBackgroundContext();
    mainObjectContext_ = container->viewContext();
    privateObjectContext_->setMergePolicy(platform::ManagedObjectContext::MergePolicy::PropertyObjectTrump);
    mainObjectContext_->setMergePolicy(platform::ManagedObjectContext::MergePolicy::PropertyObjectTrump);
    addSaveObserver();
}

NUVPersistentStore::~NUVPersistentStore() = default;

// The observer keeps nothing alive: it holds the main context weakly and the coordinator as a bare
// address that is only compared. It stays bound to the main context of this moment; a later
// setMainObjectContext does not redirect it.
void NUVPersistentStore::addSaveObserver() {
    std::weak_ptr<platform::ManagedObjectContext> main = mainObjectContext_;
    auto coordinator = persistentContainer_->persistentStoreCoordinator();
    saveObserver_ = platform::NotificationCenter::defaultCenter().observe(
        platform::ManagedObjectContext::DidSaveNotification, nullptr, nullptr,
        [main, coordinator = coordinator.get()](const platform::Notification& notification) {
            // Runs on the saving thread while the saving context is inside save(), so it is alive.
            const auto* saver = static_cast<const platform::ManagedObjectContext*>(notification.object);
            if (!saver || saver->persistentStoreCoordinator().get() != coordinator) return;
            auto target = main.lock();
            // The main context already has its own changes, so merging its own save would be
            // pointless.
            if (!target || target.get() == saver || isUnmerged(saver)) return;
            // Queued without waiting, so the saver goes on at once and the main context lags until
            // the block runs. The block owns a copy of the notification and looks the main context
            // up again, since it may be gone by then.
            platform::DispatchQueue::main()->async([main, notification] {
                if (auto context = main.lock()) context->mergeChangesFromContextDidSave(notification);
            });
        });
}

void NUVPersistentStore::doNotMergeSavesOf(const Context& context) {
    if (!context) return;
    std::lock_guard lock(unmergedMutex);
    auto& contexts = unmergedContexts();
    // Dropping expired entries on each call keeps the list from growing with dead contexts. A
    // context marked twice is listed twice, which does not change the lookup.
    contexts.erase(std::remove_if(contexts.begin(), contexts.end(), [](const auto& weak) { return weak.expired(); }),
                   contexts.end());
    contexts.push_back(context);
}

const std::shared_ptr<const platform::ManagedObjectModel>& NUVPersistentStore::managedObjectModel() {
    // The constructor has already set a model, so this fallback, which has no entities, serves
    // only after a null one was set.
    if (!managedObjectModel_) managedObjectModel_ = newModelBuilder().build();
    return managedObjectModel_;
}

void NUVPersistentStore::setManagedObjectModel(std::shared_ptr<const platform::ManagedObjectModel> model) {
    // A container that is already built is not rebuilt; the new model counts only when
    // persistentContainer() next has to make one.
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
    if (!modelValid_) {
        // Nothing opens with a model that is not whole.
        detail::storeLog("Failed to load persistent store: the object model is invalid");
    } else {
        container->loadPersistentStores([](const platform::PersistentStoreDescription&, const std::optional<platform::Error>& error) {
            if (error) detail::storeLog("Failed to load persistent store: " + error->localizedDescription());
            else detail::storeLog("Persistent store loaded successfully", platform::Log::Level::Info);
        });
    }
    // Kept even when nothing was loaded, so the constructor can still take contexts from it and
    // later calls do not try again.
    persistentContainer_ = std::move(container);
    return persistentContainer_;
}

void NUVPersistentStore::setPersistentContainer(std::shared_ptr<platform::PersistentContainer> container) {
    // The two contexts and the save observer stay with the previous container. After null, the
    // next persistentContainer() call builds a new one.
    persistentContainer_ = std::move(container);
}

NUVPersistentStore::Context NUVPersistentStore::newBackgroundContext() {
    // Callers must expect null here; saveContext, deleteObjects and doNotMergeSavesOf all accept
    // it.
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
    // Waiting for the block is what allows the capture by reference: the caller's arguments
    // outlive it.
    context->performAndWait([&] {
        if (!context->hasChanges()) return;
        platform::Error error;
        if (context->save(&error)) return;
        detail::storeLog("Failed to save context: " + error.localizedDescription());
        // Discards all pending changes of the context, not just those that made the save fail.
        if (shouldRollbackOnFailure) context->rollback();
    });
}

platform::Hook<std::string()>& NUVPersistentStore::learnAssetSweepHook() {
    static auto* hook = new platform::Hook<std::string()>();  // lives for the process
    return *hook;
}

void NUVPersistentStore::deleteAllObjectsOfEntity(const std::string& entityName, const CompletionBlock& completion) {
    // A copy of the pointer, so the queued block keeps working on this context even if
    // setPrivateObjectContext replaces it meanwhile.
    Context context = privateObjectContext_;
    context->perform([this, context, entityName, completion] {
        // A failed batch delete leaves the records for the next sweep.
        platform::Error error;
        if (!entityName.empty() && !context->executeBatchDelete(platform::FetchRequest(entityName), &error))
            detail::storeLog("The sweep could not delete " + entityName + ": " + error.localizedDescription());
        // Runs even when the delete failed or was skipped, and also writes whatever else was
        // pending on this context; if that save fails, those changes are discarded. The completion
        // follows in either case.
        saveContext(context, true);
        if (completion) completion();
    });
}

platform::Hook<std::string()>& NUVPersistentStore::communicationMetaDataSweepHook() {
    static auto* hook = new platform::Hook<std::string()>();  // lives for the process
    return *hook;
}

// The first call fetches the hook and the second runs it. No result becomes an empty name, which
// skips the delete but not the save and completion.
void NUVPersistentStore::deleteCorruptedCommunicationMetaDataCompletionHander(const CompletionBlock& completion) {
    // Without the communications library nothing of its is swept; the completion still comes.
    deleteAllObjectsOfEntity(communicationMetaDataSweepHook()().value_or(std::string()), completion);
}

void NUVPersistentStore::deleteCorruptedLearnAssetMetaDataCompletionHander(const CompletionBlock& completion) {
    // Without the learn library nothing of its is swept; the completion still comes.
    deleteAllObjectsOfEntity(learnAssetSweepHook()().value_or(std::string()), completion);
}

void NUVPersistentStore::checkForCorruptedDataCompletionHander(const CompletionBlock& completion) {
    // The second sweep is started from the first one's completion, so the caller's completion
    // comes after both. A failed first delete does not stop the second.
    deleteCorruptedCommunicationMetaDataCompletionHander(
        [this, completion] { deleteCorruptedLearnAssetMetaDataCompletionHander(completion); });
}

void NUVPersistentStore::removeAllObjects(const std::vector<std::string>& entityNames, const Context& context,
                                          const CompletionBlock& completion) {
    // Without this the loop would not run at all and the completion would never come.
    if (entityNames.empty()) {
        if (completion) completion();
        return;
    }
    // The last by position, so a list that names its last entity twice completes once.
    for (std::size_t i = 0; i < entityNames.size(); ++i) {
        // With three names, positions 0 and 1 give false and 2 gives true. This relies on the
        // context running its blocks in the order they were queued.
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
        // Called directly on the caller's thread, before this method returns.
        if (completion) completion(entityName);
        return;
    }
    context->perform([entityName, context, completion] {
        platform::FetchRequest request(entityName);
        // Objects are deleted one by one through the context, not by a batch delete, so the
        // deletions stay pending until a save and a rollback can still undo them.
        if (auto identities = context->fetchObjectIDs(request)) {
            for (const auto& identity : *identities)
                if (auto object = context->objectWithID(identity)) context->deleteObject(object);
        }
        if (completion) completion(entityName);
    });
}

// Only the configuration name is checked against the container; the files removed are those of the
// given path, so the caller must pass the path that belongs to it.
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
    // For a path ending in EventDatabase.sqlite this also removes EventDatabase.sqlite-shm, -wal
    // and -journal. A leftover log or journal could otherwise be applied to a new database of the
    // same name. Results are ignored because some of these files are normally absent, depending on
    // SQLite's journal mode.
    for (const char* suffix : {"", "-shm", "-wal", "-journal"}) (void)fileManager.removeItem(path + suffix);
}

}  // namespace zova
