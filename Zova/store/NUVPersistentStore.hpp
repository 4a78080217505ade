#pragma once
// The app's one object store: one model with three configurations, each in its own SQLite file
// under D/"Database", one coordinator, the main context for screens and private contexts for
// imports. Every context it makes keeps the property-object-trump policy: a save's changed
// properties win, the others keep what is stored.
//
// The model is open: each feature library adds its entities through a function of its own
// (registerStoreEntities below, registerTelemetryEntities, ...) to sharedModelBuilder(), and
// AppWiring::install calls those functions before anything uses the store; sharedStore() seals the
// builder when it first opens. A registration refused (an entity twice, one after the store
// opened) is logged; an entity twice also makes the open fail: the store then has no entity at all.
// Tests that make their own store pass a builder with their own registrations.
//
// The save observer (added by the constructor, for the store's lifetime) hears every save of a
// context on this store's coordinator, on the saving thread, and merges it into the main context
// on the main queue, so objects that screens hold show what imports saved and fetched-results
// lists hear of it. Saves of contexts marked with doNotMergeSavesOf (the metrics events' context:
// many small saves no screen shows) and of the main context itself are skipped.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/Hook.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/store/PersistentStoreCoordinator.hpp"

namespace platform {
class EntityDeclaration;
class ManagedObjectContext;
class ManagedObjectModel;
class ManagedObjectModelBuilder;
class PersistentContainer;
}  // namespace platform

namespace zova {

class NUVPersistentStore {
public:
    static constexpr const char* ContainerName = "Database";
    static constexpr const char* CommonConfig = "CommonConfig";
    static constexpr const char* HistoryConfig = "HistoryConfig";
    static constexpr const char* EventConfig = "EventConfig";

    using Context = std::shared_ptr<platform::ManagedObjectContext>;
    using CompletionBlock = std::function<void()>;
    using EntityCompletionBlock = std::function<void(const std::string& entityName)>;

    // The app's store, made on first call (the three stores loaded before it returns) with the
    // model of sharedModelBuilder(), which it seals.
    static NUVPersistentStore& sharedStore();
    // Where the features register their entities for the app's store. Any thread.
    static platform::ManagedObjectModelBuilder& sharedModelBuilder();
    // A builder with the store's three configurations and no entity yet.
    static platform::ManagedObjectModelBuilder newModelBuilder();
    // Adds the entities to the configuration; a refused one is logged and makes the result false.
    [[nodiscard]] static bool registerEntities(platform::ManagedObjectModelBuilder& builder, const std::string& configuration,
                                               const std::vector<const platform::EntityDeclaration*>& entities);

    // A store over the files of the current documents folder, with the model the builder makes
    // (sealing it). The app uses sharedStore(); tests make their own to get fresh files.
    explicit NUVPersistentStore(platform::ManagedObjectModelBuilder& builder);
    ~NUVPersistentStore();
    NUVPersistentStore(const NUVPersistentStore&) = delete;
    NUVPersistentStore& operator=(const NUVPersistentStore&) = delete;

    // Saves of this context are not merged into any store's main context (see above).
    static void doNotMergeSavesOf(const Context& context);

    const Context& mainObjectContext() const { return mainObjectContext_; }
    void setMainObjectContext(Context context) { mainObjectContext_ = std::move(context); }
    const Context& privateObjectContext() const { return privateObjectContext_; }
    void setPrivateObjectContext(Context context) { privateObjectContext_ = std::move(context); }
    // Built on first access; a store that fails to load is logged and left out.
    const std::shared_ptr<platform::PersistentContainer>& persistentContainer();
    void setPersistentContainer(std::shared_ptr<platform::PersistentContainer> container);
    const std::shared_ptr<const platform::ManagedObjectModel>& managedObjectModel();
    void setManagedObjectModel(std::shared_ptr<const platform::ManagedObjectModel> model);

    // A new private context, or none while no learner is signed in.
    Context newBackgroundContext();

    static platform::PersistentStoreDescription getStoreDescriptionForConfiguration(const std::string& configuration,
                                                                                   const std::string& path);
    // The database files; each folder is created when missing.
    static std::string commonDatabasePath();
    static std::string historyDatabasePath();
    static std::string eventDatabasePath();

    // Saves with rollback off. Runs on the context's queue (waiting for it when called elsewhere).
    void saveContext(const Context& context);
    // Nothing without changes. A failed save is logged; with rollback on the context's changes are
    // discarded, with rollback off they stay pending for a later save.
    void saveContext(const Context& context, bool shouldRollbackOnFailure);

    // The sign-in sweep: batch-deletes every communication and learn asset metadata record on the
    // private context, then calls the completion on that context's queue. Both entities live above
    // this library, which names them through the two sweep hooks their libraries install at
    // launch; an entity whose hook is not installed is not swept.
    void checkForCorruptedDataCompletionHander(const CompletionBlock& completion);
    void deleteCorruptedCommunicationMetaDataCompletionHander(const CompletionBlock& completion);
    static platform::Hook<std::string()>& communicationMetaDataSweepHook();
    void deleteCorruptedLearnAssetMetaDataCompletionHander(const CompletionBlock& completion);

    // Deletes every object of the named entities in the context (unsaved), in list order on the
    // context's queue; the completion runs once there, after the last of the list.
    static void removeAllObjects(const std::vector<std::string>& entityNames, const Context& context,
                                 const CompletionBlock& completion);
    // Deletes every object of one entity in the context (unsaved) on its queue, then calls the
    // completion there with the entity name. A failed fetch, or no context, deletes nothing.
    static void deleteObjects(const std::string& entityName, const Context& context,
                              const EntityCompletionBlock& completion);

    // Removes the database file of one configuration and its side files. The open connection keeps
    // the removed file until the process ends; the next launch makes a new one.
    void resetStoreWithConfiguration(const std::string& configuration, const std::string& path,
                                     const platform::Dictionary& options);

    // Installed by the learn library at launch: the name of its asset metadata entity.
    static platform::Hook<std::string()>& learnAssetSweepHook();

private:
    void deleteAllObjectsOfEntity(const std::string& entityName, const CompletionBlock& completion);
    void addSaveObserver();

    std::shared_ptr<const platform::ManagedObjectModel> managedObjectModel_;
    std::shared_ptr<platform::PersistentContainer> persistentContainer_;
    Context mainObjectContext_;
    Context privateObjectContext_;
    platform::NotificationCenter::Observation saveObserver_;
    bool modelValid_ = true;
};

// The entities of this library in CommonConfig (none since the metadata moved to the features).
[[nodiscard]] bool registerStoreEntities(platform::ManagedObjectModelBuilder& builder);

}  // namespace zova
