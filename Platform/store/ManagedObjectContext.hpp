#pragma once
// A scratch pad of records over a coordinator: its own identity map (one object per row), change
// tracking, save, rollback and refresh.
//
// Queues. A main-queue context belongs to the main thread; a private-queue context owns a serial
// queue. perform() runs a block on the context's queue later; performAndWait() runs it now, inline
// when already on that queue (re-entrant), otherwise waiting for the queue (for a main-queue
// context: for the main thread). Every other operation must run on the context's queue, and so
// must every use of its objects' accessors. Builds with ZOVA_CHECK_QUEUES (the dev preset and every
// Debug build) check this on each operation and accessor and abort naming the queue.
//
// Helpers for what every import and screen does, typed by the keys of TypedKey.hpp:
//
//     auto task = context->firstOrInsert(Task::ulmarTaskIDKey == id && Task::learnerIDKey == learner);
//     auto found = context->first(Task::ulmarTaskIDKey == id);           // optional: none on failure
//     auto list = context->all(Task::learnerIDKey == learner, Task::endDateKey.ascending());
//
// firstOrInsert gives the first record matching every equality, or a new one with those values
// set: the rule of at most one record per key (and learner) that imports keep. A failed fetch
// inserts nothing and gives none.
//
// Saving. A save writes its inserts, its changed columns only, and its deletions in one SQLite
// transaction: all of it or nothing, across files. Properties the context did not change keep
// what is stored (the property-object-trump merge policy). An object whose row is gone (deleted
// elsewhere or by a batch delete) is neither written again nor an error. After a save the context
// posts DidSaveNotification on the default NotificationCenter (object: the context) with the
// object IDs under the keys below; other contexts take them in only through
// mergeChangesFromContextDidSave.
//
// Fetching reads the database and overlays the context's pending changes: returned objects keep
// their unsaved values (the stored ones are refreshed from the rows read), deleted objects are left
// out, and while the context has changes the predicate is checked again in memory on changed and
// inserted objects of the entity, so a pending insert or change that matches is included and one
// that no longer matches is left out; order, offset and limit are then applied in memory. The
// limit of that overlay: an object without changes of its own is judged on what is stored, also
// where its predicate looks through relationships to changed objects. The first to-many read of
// an object a fetch gave reads that relationship for the others of that fetch too (up to 500 at a
// time, one statement), as they were stored then.
//
// Batch deletes act on the database only: no record is loaded, delete rules do not run (related
// rows keep their now dangling references; join-table rows go with the rows) and no context is
// told. Fetches read the database, so they no longer return the deleted records. A to-one whose
// row is gone reads as none and to-many members whose rows are gone are skipped, except that a
// context which still holds the object keeps it, with its last values, until it reads the row
// again (refresh, existingObjectWithID, a fault firing): then the object counts as deleted.
// Saving a held object whose row is gone writes nothing for it and does not fail.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/store/FetchRequest.hpp"
#include "Platform/store/ManagedObject.hpp"
#include "Platform/store/PersistentStoreCoordinator.hpp"
#include "Platform/store/internal/ChangedObjects.hpp"

namespace platform {

namespace sqlite {
class Statement;
}

class ManagedObjectContext : public std::enable_shared_from_this<ManagedObjectContext> {
public:
    enum class ConcurrencyType { MainQueue, PrivateQueue };
    // The one policy: saved changed properties win, unchanged ones keep what is stored.
    enum class MergePolicy { PropertyObjectTrump };

    static constexpr const char* DidSaveNotification = "ManagedObjectContextDidSaveNotification";
    // userInfo keys; each a Dictionary from entity name to an Array of primary keys (integers).
    static constexpr const char* InsertedObjectsKey = "inserted";
    static constexpr const char* UpdatedObjectsKey = "updated";
    static constexpr const char* DeletedObjectsKey = "deleted";
    // The IDs under one of those keys (IDs of entities this context's model lacks are skipped).
    std::vector<ObjectID> objectIDs(const Notification& notification, const char* key) const;

    [[nodiscard]] static std::shared_ptr<ManagedObjectContext> make(ConcurrencyType type,
                                                      std::shared_ptr<PersistentStoreCoordinator> coordinator);
    ~ManagedObjectContext();

    ConcurrencyType concurrencyType() const { return type_; }
    const std::shared_ptr<PersistentStoreCoordinator>& persistentStoreCoordinator() const { return coordinator_; }
    MergePolicy mergePolicy() const { return MergePolicy::PropertyObjectTrump; }
    void setMergePolicy(MergePolicy) {}
    void perform(Block block);
    void performAndWait(const Block& block);
    // The serial queue of a private context; the main queue for a main-queue context.
    const std::shared_ptr<DispatchQueue>& queue() const { return queue_; }

    // A new object of the entity, inserted; nothing for an unknown entity or a left-out file.
    [[nodiscard]] std::shared_ptr<ManagedObject> insertNewObject(std::string_view entityName, Error* error = nullptr);
    template <class T>
    [[nodiscard]] std::shared_ptr<T> insert(Error* error = nullptr) {
        auto object = insertNewObject(T::entityName(), error);
        // Made by the declaration T itself makes, the object is a T: no dynamic cast needed.
        if constexpr (requires { typename T::StoreSelf; })
            if constexpr (std::is_same_v<typename T::StoreSelf, T>)
                if (object && &object->entity().declaration() == T::storeDeclaration())
                    return std::static_pointer_cast<T>(object);
        return std::dynamic_pointer_cast<T>(object);
    }
    // Marks the object deleted and applies its relationships' delete rules (nullify, cascade).
    void deleteObject(const std::shared_ptr<ManagedObject>& object);
    // Deletes what fetching the request and deleting each record would (pending values judged as
    // a fetch judges them, the same change reports, saved by the next save), without reading the
    // rows: of an entity without relationships, a record this context does not hold is deleted by
    // its key alone. A limit or offset, or relationships, take the fetch. The number deleted.
    [[nodiscard]] std::optional<std::size_t> deleteObjects(const FetchRequest& request, Error* error = nullptr);

    // Nothing on failure (the error tells why).
    [[nodiscard]] std::optional<std::vector<std::shared_ptr<ManagedObject>>> fetch(const FetchRequest& request,
                                                                                 Error* error = nullptr);
    template <class T>
    [[nodiscard]] std::optional<std::vector<std::shared_ptr<T>>> fetch(const FetchRequest& request, Error* error = nullptr) {
        auto objects = fetch(request, error);
        if (!objects) return std::nullopt;
        std::vector<std::shared_ptr<T>> typed;
        typed.reserve(objects->size());
        for (auto& object : *objects)
            if (auto t = std::dynamic_pointer_cast<T>(object)) typed.push_back(std::move(t));
        return typed;
    }
    [[nodiscard]] std::optional<std::vector<ObjectID>> fetchObjectIDs(const FetchRequest& request, Error* error = nullptr);
    // One dictionary per record with the request's propertiesToFetch (no value: no key). A name may
    // be a path through to-one relationships ("metaData.title"), read in the same query.
    [[nodiscard]] std::optional<std::vector<Dictionary>> fetchDictionaries(const FetchRequest& request,
                                                                         Error* error = nullptr);
    [[nodiscard]] std::optional<std::size_t> count(const FetchRequest& request, Error* error = nullptr);
    // Deletes the matching rows in the database (see above); the number deleted.
    [[nodiscard]] std::optional<std::size_t> executeBatchDelete(const FetchRequest& request, Error* error = nullptr);

    // The first record (in row order) matching; an empty pointer for none, nothing on failure.
    template <class T>
    [[nodiscard]] std::optional<std::shared_ptr<T>> first(const Where<T>& where, Error* error = nullptr) {
        auto found = fetch<T>(Fetch<T>(where).limit(1), error);
        if (!found) return std::nullopt;
        return found->empty() ? nullptr : found->front();
    }
    // Every record matching, in the order given (then row order).
    template <class T, class... S>
    [[nodiscard]] std::optional<std::vector<std::shared_ptr<T>>> all(const Where<T>& where, const S&... sorts) {
        return fetch<T>(Fetch<T>(where).sortedBy(sorts...));
    }
    // See above; none when the fetch or the insert failed.
    template <class T>
    [[nodiscard]] std::shared_ptr<T> firstOrInsert(const Match<T>& match, Error* error = nullptr) {
        auto found = first<T>(match, error);
        if (!found) return nullptr;
        if (*found) return *found;
        auto object = insert<T>(error);
        if (object)
            for (const auto& [key, value] : match.values())
                if (!object->setValue(key, value)) {
                    deleteObject(object);
                    if (error) *error = storeError(StoreInvalidRequest, "cannot set " + key + " of a new " + T::entityName());
                    return nullptr;
                }
        return object;
    }

    // The object of the ID, registered here or a fault to be read on first use (not checked).
    std::shared_ptr<ManagedObject> objectWithID(const ObjectID& id);
    // The object of the ID, read now; nothing when its row does not exist.
    [[nodiscard]] std::shared_ptr<ManagedObject> existingObjectWithID(const ObjectID& id, Error* error = nullptr);
    std::shared_ptr<ManagedObject> objectRegisteredForID(const ObjectID& id) const;

    bool hasChanges() const {
        checkQueue();
        return !changed_.empty() || !deletedKeys_.empty();
    }
    std::vector<std::shared_ptr<ManagedObject>> insertedObjects() const;
    std::vector<std::shared_ptr<ManagedObject>> updatedObjects() const;
    // Records deleted by key alone come as objects (faults) from here on.
    std::vector<std::shared_ptr<ManagedObject>> deletedObjects();

    // Without changes it does nothing and succeeds.
    [[nodiscard]] bool save(Error* error = nullptr);
    // Discards every unsaved insert, change and deletion.
    void rollback();
    // mergeChanges: re-reads the stored values and keeps the unsaved changes on top; otherwise the
    // object's unsaved changes are dropped and it is read again on next use.
    void refresh(const std::shared_ptr<ManagedObject>& object, bool mergeChanges);
    // refresh of every object registered here; with mergeChanges, one without unsaved changes is
    // read again on its next use instead of at once.
    void refreshAllObjects(bool mergeChanges);
    // Takes in another context's save: objects registered here are re-read (keeping own unsaved
    // changes), deleted ones leave the context, and fetched-results lists hear of it.
    void mergeChangesFromContextDidSave(const Notification& notification);

    // Inserted, updated and deleted IDs since the last report, as fetched-results lists hear them.
    struct Changes {
        std::vector<ObjectID> inserted, updated, deleted;
        bool empty() const { return inserted.empty() && updated.empty() && deleted.empty(); }
    };
    using ChangeObserver = std::function<void(const Changes&)>;
    // Reports the changes made since the last call to the change observers. Runs by itself on the
    // context's queue after a change, and before a save.
    void processPendingChanges();
    std::uint64_t addChangeObserver(ChangeObserver observer);
    void removeChangeObserver(std::uint64_t token);

private:
    friend class ManagedObject;
    ManagedObjectContext(ConcurrencyType type, std::shared_ptr<PersistentStoreCoordinator> coordinator);

    void checkQueue() const {
#ifdef ZOVA_CHECK_QUEUES
        if (!onQueue()) offQueue();
#endif
    }
    [[nodiscard]] bool onQueue() const;
    [[noreturn]] void offQueue() const;

    // Object plumbing for ManagedObject.
    void fulfill(ManagedObject& object);
    void didChange(ManagedObject& object);
    std::shared_ptr<ManagedObject> objectForKey(const EntityDescription& entity, std::int64_t key);
    // The objects of the keys in their order (those whose rows are gone left out); the rows not
    // registered here read together.
    std::vector<std::shared_ptr<ManagedObject>> objectsForKeys(const EntityDescription& entity,
                                                               const std::vector<std::int64_t>& keys);
    std::vector<std::int64_t> members(ManagedObject& object, const PropertyDescription& toMany);
    void relate(ManagedObject& a, const PropertyDescription& property, ManagedObject& b);
    void unrelate(ManagedObject& a, const PropertyDescription& property, ManagedObject& b);
    void linkInverse(ManagedObject& b, const PropertyDescription& inverse, ManagedObject& a);
    void removeRaw(ManagedObject& x, const PropertyDescription& property, std::int64_t key);
    void setSlotRaw(ManagedObject& x, std::size_t slot, std::optional<Value>&& value);
    void toManyAdd(ManagedObject& x, const PropertyDescription& property, std::int64_t key);
    void toManyRemove(ManagedObject& x, const PropertyDescription& property, std::int64_t key);
    ManagedObject::ToMany& toManyState(ManagedObject& x, const PropertyDescription& property);

    // Fetch plumbing.
    [[nodiscard]] std::optional<std::vector<std::shared_ptr<ManagedObject>>> fetchObjects(const FetchRequest& request, bool overlay,
                                                                           Error* error);
    // The IDs of the matching rows as stored (no pending changes looked at).
    [[nodiscard]] std::optional<std::vector<ObjectID>> storedObjectIDs(const FetchRequest& request,
                                                                       const EntityDescription& entity, Error* error);
    // `row` holds `reader`'s readColumns() from `firstColumn` on; `version`: the coordinator's data
    // version while it is read (0: unknown).
    [[nodiscard]] std::shared_ptr<ManagedObject> materialize(const EntityDescription& entity, const EntityDescription& reader,
                                               std::int64_t key, const sqlite::Statement& row, int firstColumn,
                                               std::uint64_t version);
    void prefetch(const std::vector<std::shared_ptr<ManagedObject>>& objects, const EntityDescription& entity,
                  std::string_view keyPath);
    [[nodiscard]] std::optional<Value> valueAtKeyPath(ManagedObject& object, std::string_view keyPath);
    bool evaluate(const Predicate& predicate, ManagedObject& object);
    void registerObject(const std::shared_ptr<ManagedObject>& object);
    // A new object of a record deleted by key becomes a deleted object like any other.
    void adoptDeletedKey(const std::shared_ptr<ManagedObject>& object);
    void forget(const ObjectID& id);
    // `version`: the coordinator's fresh data version (0: unknown); an object read at it stays.
    void reload(ManagedObject& object, bool keepChanges, std::uint64_t version);
    [[nodiscard]] std::uint64_t freshDataVersion(const EntityDescription* entity = nullptr);
    void noteChange(std::vector<ObjectID> Changes::*list, const ObjectID& id);

    ConcurrencyType type_;
    std::shared_ptr<PersistentStoreCoordinator> coordinator_;
    std::shared_ptr<DispatchQueue> queue_;
    detail::RootTables<std::weak_ptr<ManagedObject>> registered_;
    std::size_t sweepAt_ = 1024;
    // The entity of the last insert, its file known to be loaded (files are only ever added):
    // imports insert runs of one kind.
    const EntityDescription* lastInserted_ = nullptr;
    // Objects with unsaved inserts, changes or deletions, held strongly until saved or rolled back.
    detail::ChangedObjects changed_;
    // Records deleted by deleteObjects with no object here, until saved or rolled back.
    std::unordered_set<ObjectID, ObjectIDHash> deletedKeys_;
    Changes pendingReport_;
    bool reportScheduled_ = false;
    std::uint64_t nextObserver_ = 1;
    std::vector<std::pair<std::uint64_t, ChangeObserver>> observers_;
};

}  // namespace platform
