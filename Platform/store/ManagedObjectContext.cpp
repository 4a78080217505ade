/*
 * Keeps the records of one working context, tracks which of them have unsaved changes and tells
 * observers about them. Objects are found through registered_, which holds them weakly, while
 * changed_ holds changed ones strongly, so an edit is not lost when the caller lets go of the
 * object. Value and relationship edits made here end in setSlotRaw, toManyAdd or toManyRemove,
 * which keep the change count exact and then call didChange. That updates changed_ and gathers a
 * report, which processPendingChanges later hands to the observers. The context's own members have
 * no lock, so calls must come from its queue.
 */
#include "Platform/store/ManagedObjectContext.hpp"

#include <algorithm>
#include <unordered_set>

#include "Platform/runtime/Fatal.hpp"
#include "Platform/store/internal/ContextSupport.hpp"
#include "Platform/store/internal/CoordinatorState.hpp"
#include "Platform/store/internal/Rows.hpp"
#include "Platform/store/internal/SqlCompiler.hpp"
#include "Platform/store/internal/Sqlite.hpp"
#include "Platform/store/internal/TextMatch.hpp"

namespace platform {

using detail::bindAll;
using detail::containsKey;
using detail::CoordinatorState;
using detail::eraseValue;
using detail::failStep;
using detail::modelEntity;
using detail::prepare;
using detail::Prepared;
using detail::PrefetchChunk;
using detail::selectColumns;
using sqlite::Statement;

// A context must be owned by a shared_ptr: weak_from_this gives each record its context_ and the
// queued report its way back, and both would be empty otherwise.
std::shared_ptr<ManagedObjectContext> ManagedObjectContext::make(ConcurrencyType type,
                                                                 std::shared_ptr<PersistentStoreCoordinator> coordinator) {
    return std::shared_ptr<ManagedObjectContext>(new ManagedObjectContext(type, std::move(coordinator)));
}

// A main-queue context shares the one main queue. Any other type gets a serial queue of its own,
// so its blocks run one at a time.
ManagedObjectContext::ManagedObjectContext(ConcurrencyType type, std::shared_ptr<PersistentStoreCoordinator> coordinator)
    : type_(type),
      coordinator_(std::move(coordinator)),
      queue_(type == ConcurrencyType::MainQueue ? DispatchQueue::main() : DispatchQueue::serial("platform.store.context")) {}

ManagedObjectContext::~ManagedObjectContext() = default;

void ManagedObjectContext::perform(Block block) { queue_->async(std::move(block)); }

bool ManagedObjectContext::onQueue() const {
    // For a main-queue context the thread decides, not the queue, so code running on the main
    // thread outside a dispatched block passes as well.
    return type_ == ConcurrencyType::MainQueue ? isMainThread() : queue_->isCurrent();
}

void ManagedObjectContext::offQueue() const {
    std::string running = DispatchQueue::currentLabel();
    // An empty label means that the caller runs on no labelled queue; the message then at least
    // tells the main thread from other threads.
    std::string where = running.empty() ? (isMainThread() ? "the main thread" : "a thread outside any queue")
                                        : "queue \"" + running + "\"";
    if (type_ == ConcurrencyType::MainQueue)
        detail::fatal("a main-queue store context was used off the main thread, on " + where);
    detail::fatal("a store context of queue \"" + queue_->label() + "\" was used off its queue, on " + where +
                  " (use perform or performAndWait)");
}

void ManagedObjectContext::performAndWait(const Block& block) {
    // Already on the queue, the block runs directly: a sync onto the queue one is running on would
    // wait for itself. Nested calls work for the same reason.
    if (onQueue()) block();
    else queue_->sync(block);
}

// ---- Identity map -----------------------------------------------------------------------------

void ManagedObjectContext::registerObject(const std::shared_ptr<ManagedObject>& object) {
    *registered_.tryEmplace(object->objectID()).first = object;
    // Entries of objects that have gone away pile up and are swept out when the table reaches the
    // limit. The next limit is twice what is left, but at least 1024: 3000 survivors give 6000,
    // 100 give 1024. This spreads the cost of a sweep over many registrations.
    if (registered_.size() >= sweepAt_) {
        registered_.retain([](const std::weak_ptr<ManagedObject>& held) { return !held.expired(); });
        sweepAt_ = std::max<std::size_t>(1024, registered_.size() * 2);
    }
}

void ManagedObjectContext::forget(const ObjectID& id) { registered_.erase(id); }

std::shared_ptr<ManagedObject> ManagedObjectContext::objectRegisteredForID(const ObjectID& id) const {
    checkQueue();
    const std::weak_ptr<ManagedObject>* held = registered_.find(id);
    // An expired entry looks like a missing one. The caller may then make a new object, and
    // registerObject writes it over the old entry.
    return held ? held->lock() : nullptr;
}

// Does not read the row: an id that is not registered gives a fault, which loads on its first
// read. Whether the record exists is therefore not checked here; existingObjectWithID does that.
std::shared_ptr<ManagedObject> ManagedObjectContext::objectWithID(const ObjectID& id) {
    checkQueue();
    if (!id) return nullptr;
    if (auto object = objectRegisteredForID(id)) return object;
    auto object = id.entity->declaration().factory()();
    object->model_ = coordinator_->model();
    object->entity_ = id.entity;
    object->context_ = weak_from_this();
    object->primaryKey_ = id.primaryKey;
    object->state_ = ManagedObject::State::Registered;
    object->fault_ = true;
    registerObject(object);
    adoptDeletedKey(object);
    return object;
}

void ManagedObjectContext::adoptDeletedKey(const std::shared_ptr<ManagedObject>& object) {
    // deletedKeys_ marks records as deleted by key alone, without an object. When an object
    // appears for such a key, the mark moves over to it and to changed_, so a deletion is kept in
    // one place at a time.
    if (deletedKeys_.empty() || !deletedKeys_.erase(object->objectID())) return;
    object->deleted_ = true;
    changed_.set(object->objectID(), object);
    object->tracked_ = true;
}

std::shared_ptr<ManagedObject> ManagedObjectContext::existingObjectWithID(const ObjectID& id, Error* error) {
    checkQueue();
    std::shared_ptr<ManagedObject> object;
    if (id) {
        object = objectRegisteredForID(id);
        // A record inserted here and not yet saved has no row to check and is returned as it is.
        if (object && !object->isInserted()) {
            // Read now: a row that is gone is noticed here.
            reload(*object, true, freshDataVersion(&object->entity()));
            if (object->deleted_) object = nullptr;
        } else if (!object) {
            object = objectForKey(*id.entity, id.primaryKey);
        }
    }
    // The error is written only when nothing was found. An empty id has no entity to name, hence
    // the question mark.
    if (!object && error)
        *error = storeError(StoreObjectNotFound, "no record " + (id ? id.entity->name() : std::string("?")) + " " +
                                                     std::to_string(id.primaryKey));
    return object;
}

// ---- Changes ----------------------------------------------------------------------------------

std::shared_ptr<ManagedObject> ManagedObjectContext::insertNewObject(std::string_view entityName, Error* error) {
    checkQueue();
    auto& state = coordinator_->state();
    // Inserts often come in runs of one entity. A repeat of the last name skips the model look-up,
    // the lock and the check for a loaded store.
    const EntityDescription* entity = lastInserted_ && lastInserted_->name() == entityName ? lastInserted_ : nullptr;
    if (!entity) {
        entity = modelEntity(*coordinator_->model(), entityName, error);
        if (!entity) return nullptr;
        // Checked before the object is made, so a failure leaves nothing registered and uses up no
        // key.
        std::lock_guard lock(state.mutex);
        if (!state.schemas.count(entity->root()->configuration())) {
            if (error)
                *error = storeError(StoreUnavailable, "the store of configuration " + entity->root()->configuration() +
                                                          " is not loaded");
            return nullptr;
        }
        lastInserted_ = entity;
    }
    auto object = entity->declaration().factory()();
    object->model_ = coordinator_->model();
    object->entity_ = entity;
    object->context_ = weak_from_this();
    // The key is given out now and not at the save, so that objectID is fixed from the start and
    // relationships can store it at once.
    object->primaryKey_ = state.allocateKey(*entity);
    object->state_ = ManagedObject::State::Inserted;
    // Imports insert runs of like records: the one inserted just before holds as many values as
    // this one will, so its values are sized once instead of growing a few at a time.
    if (const auto* table = changed_.ofRoot(entity->root())) {
        // The neighbour is found by its key: a record with key 8 looks for 7. If that one is
        // missing, of another entity or not new, only the reservation is skipped.
        const auto* previous = table->find(object->primaryKey_ - 1);
        if (previous && previous->object->entity_ == entity && previous->object->isInserted()) {
            object->values_.reserve(previous->object->values_.size());
            object->values_.reserveApart(previous->object->values_.apartSize());
        }
    }
    // entity_ and primaryKey_ must be set by now, since objectID is built from them and both
    // tables file the object under it.
    registerObject(object);
    changed_.set(object->objectID(), object);
    object->tracked_ = true;
    noteChange(&Changes::inserted, object->objectID());
    return object;
}

void ManagedObjectContext::noteChange(std::vector<ObjectID> Changes::*list, const ObjectID& id) {
    // With nobody listening nothing is gathered, so an observer does not hear of changes made
    // before the first one was added.
    if (observers_.empty()) return;
    (pendingReport_.*list).push_back(id);
    // One queued report covers all changes up to the moment it runs: ten edits in one block give
    // one call with ten entries. An id changed twice is listed twice.
    if (reportScheduled_) return;
    reportScheduled_ = true;
    // Held weakly, so that a waiting report does not keep the context alive.
    queue_->async([weak = weak_from_this()] {
        if (auto context = weak.lock()) context->processPendingChanges();
    });
}

void ManagedObjectContext::didChange(ManagedObject& object) {
    // hasChanges looks at the state, the deleted mark and changeCount_, so callers must bring
    // these up to date before they call.
    if (object.hasChanges()) {
        // tracked_ mirrors whether changed_ holds the object and saves a look-up on each edit. The
        // two must be changed together.
        if (!object.tracked_) {
            changed_.set(object.objectID(), object.shared_from_this());
            object.tracked_ = true;
        }
        noteChange(object.isInserted() ? &Changes::inserted : &Changes::updated, object.objectID());
    } else {
        // The edits have cancelled out, so the strong hold is released. It is still reported as an
        // update, because the value that observers saw last has changed.
        changed_.erase(object.objectID());
        object.tracked_ = false;
        noteChange(&Changes::updated, object.objectID());
    }
}

// Sets this side only. Keeping the inverse in step is up to relate, unrelate and linkInverse.
void ManagedObjectContext::setSlotRaw(ManagedObject& x, std::size_t slot, std::optional<Value>&& value) {
    // Without loading first, the stored value would not be there to compare with or to keep as the
    // original.
    if (x.fault_) fulfill(x);
    const bool apart = x.isApart(slot);
    auto& values = x.values_;
    if (x.state_ == ManagedObject::State::Inserted && !apart) {
        // One look-up finds the slot, compares and sets.
        if (values.setIfChanged(slot, value)) didChange(x);
        return;
    }
    const Value* current = values.get(slot, apart);
    // Setting an equal value, or null where there is none, must not mark the record as changed.
    if (current ? value && *value == *current : !value) return;
    if (x.state_ == ManagedObject::State::Inserted) {
        values.set(slot, apart, std::move(value));
    } else if (std::optional<Value>* original = values.original(slot)) {
        // Example with 5 stored: setting 7 keeps 5 as the original and raises the count to 1,
        // setting 9 only replaces the value, and setting 5 again restores the slot and brings the
        // count back to 0. A slot is thus counted once, however often it is set.
        if (original->has_value() == value.has_value() && (!value || *value == **original)) {
            // Back to what is stored: no change any more.
            values.restore(slot);
            --x.changeCount_;
        } else {
            values.set(slot, apart, std::move(value));
        }
    } else {
        // The original has to be kept before set overwrites it. A stored null is kept as well, as
        // an entry with an empty optional.
        values.keepOriginal(slot, apart, values.value(slot, apart));
        values.set(slot, apart, std::move(value));
        ++x.changeCount_;
    }
    didChange(x);
}

ManagedObject::ToMany& ManagedObjectContext::toManyState(ManagedObject& x, const PropertyDescription& property) {
    if (ManagedObject::ToMany* members = x.findToMany(property.slot)) return *members;
    // Each entry is allocated on its own, so a reference returned earlier stays good when the
    // vector grows for another slot.
    x.toMany_.emplace_back(property.slot, std::make_unique<ManagedObject::ToMany>());
    return *x.toMany_.back().second;
}

void ManagedObjectContext::toManyAdd(ManagedObject& x, const PropertyDescription& property, std::int64_t key) {
    auto& state = toManyState(x, property);
    // added and removed describe the difference from the stored members. Adding a key whose
    // removal is pending just cancels that removal and takes its count back.
    if (containsKey(state.removed, key)) {
        eraseValue(state.removed, key);
        --x.changeCount_;
    } else if (!containsKey(state.added, key) && !(state.loaded && containsKey(state.stored, key))) {
        // If the stored members were not read yet, the key is noted without knowing whether it is
        // among them, which avoids a read just for that.
        state.added.push_back(key);
        ++x.changeCount_;
    } else {
        return;
    }
    didChange(x);
}

void ManagedObjectContext::toManyRemove(ManagedObject& x, const PropertyDescription& property, std::int64_t key) {
    auto& state = toManyState(x, property);
    // The mirror of toManyAdd: a key that was only added here is taken back, and nothing remains
    // to be saved for it.
    if (containsKey(state.added, key)) {
        eraseValue(state.added, key);
        --x.changeCount_;
    } else if (!containsKey(state.removed, key) && (!state.loaded || containsKey(state.stored, key))) {
        // With the members not loaded the removal is noted in any case; once they are loaded, a
        // key that is not among them is ignored.
        state.removed.push_back(key);
        ++x.changeCount_;
    } else {
        return;
    }
    didChange(x);
}

void ManagedObjectContext::removeRaw(ManagedObject& x, const PropertyDescription& property, std::int64_t key) {
    if (property.isToOne()) {
        auto current = x.slotValue(property.slot);
        // Cleared only while it still holds this key. If the to-one holds 9 and the key to remove
        // is 4, the link to 9 stays.
        if (current && current->integerValue() == key) setSlotRaw(x, property.slot, std::nullopt);
    } else {
        toManyRemove(x, property, key);
    }
}

// Second half of relate: a already refers to b, and this makes b refer back.
void ManagedObjectContext::linkInverse(ManagedObject& b, const PropertyDescription& inverse, ManagedObject& a) {
    if (inverse.isToMany()) {
        toManyAdd(b, inverse, a.primaryKey_);
        return;
    }
    auto old = b.slotValue(inverse.slot);
    if (old && old->integerValue() == a.primaryKey_) return;
    // b can have only one partner here. If b (key 2) pointed to record 1 and a has key 3, record 1
    // first drops 2 from its side, then b stores 3. The inverse of the inverse exists because the
    // model checks that partners name each other.
    if (old && old->integerValue())
        if (auto previous = objectForKey(*inverse.destinationEntity, *old->integerValue()))
            removeRaw(*previous, *inverse.inverseProperty, b.primaryKey_);
    // The raw setters do not follow inverses, which keeps the two sides from updating each other
    // without end.
    setSlotRaw(b, inverse.slot, Value(a.primaryKey_));
}

void ManagedObjectContext::relate(ManagedObject& a, const PropertyDescription& property, ManagedObject& b) {
    if (property.isToOne()) {
        auto old = a.slotValue(property.slot);
        // Already linked to this record, so there is nothing to change or report.
        if (old && old->integerValue() == b.primaryKey_) return;
        // The old target has to drop a from its inverse side, or it would go on listing a record
        // that now points elsewhere.
        if (old && old->integerValue() && property.inverseProperty)
            if (auto previous = objectForKey(*property.destinationEntity, *old->integerValue()))
                removeRaw(*previous, *property.inverseProperty, a.primaryKey_);
        setSlotRaw(a, property.slot, Value(b.primaryKey_));
    } else {
        toManyAdd(a, property, b.primaryKey_);
    }
    // A one-way relationship has no inverse property and ends here.
    if (property.inverseProperty) linkInverse(b, *property.inverseProperty, a);
}

void ManagedObjectContext::unrelate(ManagedObject& a, const PropertyDescription& property, ManagedObject& b) {
    // Both sides are edited by key, and a to-one side that holds another key by now is left alone.
    removeRaw(a, property, b.primaryKey_);
    if (property.inverseProperty) removeRaw(b, *property.inverseProperty, a.primaryKey_);
}

void ManagedObjectContext::deleteObject(const std::shared_ptr<ManagedObject>& object) {
    checkQueue();
    // The test of deleted_ also ends the recursion of a cascade: if A leads to B and B back to A,
    // A is already marked when it is reached again.
    if (!object || object->deleted_ || object->context_.lock().get() != this ||
        object->state_ == ManagedObject::State::Detached)
        return;
    // A fault stays one unless a to-one must be read for its delete rule.
    object->deleted_ = true;
    // Held strongly from here on, so that the deletion is not forgotten when the caller drops the
    // object.
    changed_.set(object->objectID(), object);
    object->tracked_ = true;
    noteChange(&Changes::deleted, object->objectID());
    for (const PropertyDescription* property : object->entity().properties()) {
        if (property->isAttribute()) continue;
        std::vector<std::shared_ptr<ManagedObject>> related;
        if (property->isToOne()) {
            if (auto target = object->toOneAt(property->slot)) related.push_back(std::move(target));
        } else {
            related = object->toManyAt(property->slot);
        }
        for (auto& r : related) {
            // Cascade deletes the related record along with its own relationships. With the other
            // rules the related record only loses its link back; the deleted object's own side is
            // left as it is.
            if (property->deleteRule == DeleteRule::Cascade) deleteObject(r);
            else if (property->inverseProperty) removeRaw(*r, *property->inverseProperty, object->primaryKey_);
        }
    }
}

std::vector<std::shared_ptr<ManagedObject>> ManagedObjectContext::insertedObjects() const {
    checkQueue();
    std::vector<std::shared_ptr<ManagedObject>> out;
    changed_.forEach([&](const ObjectID&, const std::shared_ptr<ManagedObject>& object) {
        // A record inserted and deleted again before a save appears in none of the three lists,
        // since the store never knew it.
        if (object->isInserted() && !object->deleted_) out.push_back(object);
    });
    return out;
}

std::vector<std::shared_ptr<ManagedObject>> ManagedObjectContext::updatedObjects() const {
    checkQueue();
    std::vector<std::shared_ptr<ManagedObject>> out;
    changed_.forEach([&](const ObjectID&, const std::shared_ptr<ManagedObject>& object) {
        if (object->isUpdated() && !object->deleted_) out.push_back(object);
    });
    return out;
}

std::vector<std::shared_ptr<ManagedObject>> ManagedObjectContext::deletedObjects() {
    checkQueue();
    // Copied first, because objectWithID adopts each key and thereby erases it from deletedKeys_,
    // which must not happen while that set is being walked.
    std::vector<ObjectID> keys(deletedKeys_.begin(), deletedKeys_.end());
    // Makes a fault for each record deleted by key only and files it in changed_ as deleted, so
    // that the loop below finds it.
    for (const ObjectID& id : keys) (void)objectWithID(id);
    std::vector<std::shared_ptr<ManagedObject>> out;
    changed_.forEach([&](const ObjectID&, const std::shared_ptr<ManagedObject>& object) {
        if (object->deleted_ && !object->isInserted()) out.push_back(object);
    });
    return out;
}

// ---- Save, rollback, refresh ------------------------------------------------------------------
// ---- Rollback, refresh, merge ----------------------------------------------------------------

void ManagedObjectContext::rollback() {
    checkQueue();
    // The tables are emptied before anything is undone. The list takes over the strong pointers,
    // so each object lives until its turn.
    auto objects = std::move(changed_);
    changed_.clear();
    std::vector<std::pair<ObjectID, std::shared_ptr<ManagedObject>>> list;
    list.reserve(objects.size());
    objects.forEach([&](const ObjectID& id, const std::shared_ptr<ManagedObject>& object) { list.emplace_back(id, object); });
    objects.clear();
    auto keys = std::move(deletedKeys_);
    deletedKeys_.clear();
    // Records deleted by key are back again; having no object to reset, they are only reported.
    for (const ObjectID& id : keys) noteChange(&Changes::updated, id);
    for (auto& [id, object] : list) {
        object->tracked_ = false;
        // A new record has no stored state to go back to, so it is cut off from the context.
        // Observers are told of a deletion, the counterpart of the insert reported earlier.
        if (object->isInserted()) {
            object->state_ = ManagedObject::State::Detached;
            object->context_.reset();
            forget(id);
            noteChange(&Changes::deleted, id);
            continue;
        }
        object->values_.discardChanges();
        // Only the pending changes go; stored members that were already read stay loaded.
        for (auto& [slot, members] : object->toMany_) {
            members->added.clear();
            members->removed.clear();
        }
        object->changeCount_ = 0;
        object->deleted_ = false;
        noteChange(&Changes::updated, id);
    }
}

std::uint64_t ManagedObjectContext::freshDataVersion(const EntityDescription* entity) {
    auto& state = coordinator_->state();
    // The coordinator's state is shared with other contexts on other queues, hence the lock.
    std::lock_guard lock(state.mutex);
    return state.freshDataVersion(entity);
}

// Brings a registered record in line with the store; new and detached ones are skipped. With
// keepChanges the unsaved edits survive and the row is read at once. Without it they are dropped,
// a pending deletion too, and the record becomes a fault for its next read. Neither reads again
// what was already read at the given version, but version 0 means unknown and does not allow that
// shortcut.
void ManagedObjectContext::reload(ManagedObject& object, bool keepChanges, std::uint64_t version) {
    if (object.state_ != ManagedObject::State::Registered) return;
    if (!keepChanges) {
        object.values_.discardChanges();
        for (auto& [slot, members] : object.toMany_) {
            members->added.clear();
            members->removed.clear();
        }
        object.changeCount_ = 0;
        object.deleted_ = false;
        changed_.erase(object.objectID());
        object.tracked_ = false;
    }
    // Read at this version: reading again would give the same values and members.
    if (!object.fault_ && version != 0 && object.readVersion_ == version) return;
    // added and removed are not touched here, so kept edits apply on top of the members read next.
    for (auto& [slot, members] : object.toMany_) {
        members->loaded = false;
        members->stored.clear();
    }
    object.fault_ = true;
    if (keepChanges) fulfill(object);
}

void ManagedObjectContext::refresh(const std::shared_ptr<ManagedObject>& object, bool mergeChanges) {
    checkQueue();
    // An object of another context is ignored; it may only be used on that context's queue.
    if (!object || object->context_.lock().get() != this) return;
    reload(*object, mergeChanges, freshDataVersion(&object->entity()));
    noteChange(&Changes::updated, object->objectID());
}

void ManagedObjectContext::refreshAllObjects(bool mergeChanges) {
    checkQueue();
    // Reading rows again may register more objects: refresh the ones held now.
    std::vector<std::shared_ptr<ManagedObject>> objects;
    objects.reserve(registered_.size());
    registered_.forEach([&](std::int64_t, const std::weak_ptr<ManagedObject>& held) {
        if (auto object = held.lock()) objects.push_back(std::move(object));
    });
    // One without unsaved changes has nothing to keep: it is read again on its next use, as a
    // refresh without merging leaves it, instead of a read per object now.
    const std::uint64_t version = freshDataVersion();
    // One version serves all objects, so the lock is taken once and those already read at that
    // version stay loaded.
    for (const auto& object : objects) {
        reload(*object, mergeChanges && changed_.contains(object->objectID()), version);
        noteChange(&Changes::updated, object->objectID());
    }
}

void ManagedObjectContext::mergeChangesFromContextDidSave(const Notification& notification) {
    checkQueue();
    // The notice of this context's own save brings nothing new.
    if (notification.object == this) return;
    auto inserted = objectIDs(notification, InsertedObjectsKey);
    auto updated = objectIDs(notification, UpdatedObjectsKey);
    auto deleted = objectIDs(notification, DeletedObjectsKey);
    // Relationship members may have moved with any of them.
    registered_.forEach([](std::int64_t, const std::weak_ptr<ManagedObject>& held) {
        if (auto object = held.lock())
            for (auto& [slot, members] : object->toMany_) {
                members->loaded = false;
                members->stored.clear();
            }
    });
    // A fault is skipped, as it will read the new row on first use anyway. Version 0 forces the
    // read for the others, and unsaved edits made here are kept over the merged values.
    for (const ObjectID& id : updated)
        if (auto object = objectRegisteredForID(id); object && !object->fault_) reload(*object, true, 0);
    for (const ObjectID& id : deleted) {
        // A deletion of the same record still pending here has been carried out by the other save.
        deletedKeys_.erase(id);
        if (auto object = objectRegisteredForID(id)) {
            // Unsaved edits of a record deleted elsewhere are given up. The caller's pointer stays
            // usable, but the object is detached, marked as deleted and without a context.
            changed_.erase(id);
            object->tracked_ = false;
            object->state_ = ManagedObject::State::Detached;
            object->deleted_ = true;
            object->context_.reset();
        }
        forget(id);
    }
    // Inserted records are only reported; their objects are made when someone asks for them.
    for (const ObjectID& id : inserted) noteChange(&Changes::inserted, id);
    for (const ObjectID& id : updated) noteChange(&Changes::updated, id);
    for (const ObjectID& id : deleted) noteChange(&Changes::deleted, id);
    // Reports at once instead of waiting for the queue. A block that noteChange has queued
    // meanwhile finds an empty report and returns.
    processPendingChanges();
}

std::vector<ObjectID> ManagedObjectContext::objectIDs(const Notification& notification, const char* key) const {
    std::vector<ObjectID> ids;
    // The notification maps each entity name to an array of primary keys. A missing entry gives an
    // empty list, and names this context's model does not know or keys that are not integers are
    // skipped.
    const Dictionary* byEntity = notification.userInfo[key].dictionary();
    if (!byEntity) return ids;
    for (const auto& [name, keys] : *byEntity) {
        const EntityDescription* entity = coordinator_->model()->entity(name);
        if (!entity || !keys.array()) continue;
        for (const Value& k : *keys.array())
            if (auto pk = k.integerValue()) ids.push_back(ObjectID{entity, *pk});
    }
    return ids;
}

void ManagedObjectContext::processPendingChanges() {
    checkQueue();
    // Reset before the observers run, so that a change made by one of them schedules a new report.
    reportScheduled_ = false;
    if (pendingReport_.empty()) return;
    // Taken out first, so that changes noted during the calls go into the next report and not into
    // the one being read.
    Changes report = std::move(pendingReport_);
    pendingReport_ = Changes();
    // Walked as a copy, because an observer may add or remove observers. One removed during this
    // report may still be called this once.
    auto observers = observers_;
    for (auto& [token, observer] : observers) observer(report);
}

std::uint64_t ManagedObjectContext::addChangeObserver(ChangeObserver observer) {
    checkQueue();
    observers_.emplace_back(nextObserver_, std::move(observer));
    // Tokens count upwards and are not given out again, so an old token cannot remove a later
    // observer.
    return nextObserver_++;
}

void ManagedObjectContext::removeChangeObserver(std::uint64_t token) {
    checkQueue();
    // An unknown token matches nothing and leaves the list as it is.
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(), [&](const auto& o) { return o.first == token; }),
                     observers_.end());
}

}  // namespace platform
