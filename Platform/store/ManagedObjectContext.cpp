#include "Platform/store/ManagedObjectContext.hpp"

#include <algorithm>
#include <unordered_set>

#include "Platform/store/internal/CoordinatorState.hpp"
#include "Platform/store/internal/Rows.hpp"
#include "Platform/store/internal/SqlCompiler.hpp"
#include "Platform/store/internal/Sqlite.hpp"
#include "Platform/store/internal/TextMatch.hpp"

namespace platform {

using detail::CoordinatorState;
using sqlite::Statement;

namespace {

// Statements whose text grows with their data (long IN lists) are not kept.
constexpr std::size_t CachedStatementLimit = 2048;
constexpr std::size_t PrefetchChunk = 500;

// A cached statement, or one of its own for long texts.
struct Prepared {
    Statement* cached = nullptr;
    std::optional<Statement> owned;
    Statement* get() { return owned ? &*owned : cached; }
    Statement* operator->() { return get(); }
    explicit operator bool() const { return cached || owned; }
};

Prepared prepare(CoordinatorState& state, const std::string& sql, Error* error) {
    Prepared p;
    if (sql.size() <= CachedStatementLimit) p.cached = state.statement(sql, error);
    else p.owned = state.connection.prepare(sql, error);
    return p;
}

void bindAll(Statement& statement, const std::vector<Value>& binds) {
    for (std::size_t i = 0; i < binds.size(); ++i) detail::bindOperand(statement, static_cast<int>(i + 1), binds[i]);
}

bool failStep(CoordinatorState& state, const std::string& what, Error* error) {
    if (error) *error = state.connection.lastError(what);
    return false;
}

std::string selectColumns(const EntityDescription& entity, const std::string& alias) {
    std::string sql = alias + ".Z_PK, " + alias + ".Z_ENT";
    for (const PropertyDescription* column : entity.tableColumns()) sql += ", " + alias + "." + sqlite::quoted(column->name);
    return sql;
}

Value encodeIDs(const std::vector<ObjectID>& ids) {
    Dictionary byEntity;
    for (const ObjectID& id : ids) {
        Value* list = byEntity.find(id.entity->name());
        if (!list) {
            byEntity.set(id.entity->name(), Value(Array{}));
            list = byEntity.find(id.entity->name());
        }
        list->array()->push_back(Value(id.primaryKey));
    }
    return Value(std::move(byEntity));
}

template <class T>
void eraseValue(std::vector<T>& list, const T& value) {
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

bool contains(const std::vector<std::int64_t>& list, std::int64_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

const EntityDescription* modelEntity(const ManagedObjectModel& model, std::string_view name, Error* error) {
    const EntityDescription* entity = model.entity(name);
    if (!entity && error) *error = storeError(StoreInvalidRequest, "no entity " + std::string(name) + " in the model");
    return entity;
}

}  // namespace

std::shared_ptr<ManagedObjectContext> ManagedObjectContext::make(ConcurrencyType type,
                                                                 std::shared_ptr<PersistentStoreCoordinator> coordinator) {
    return std::shared_ptr<ManagedObjectContext>(new ManagedObjectContext(type, std::move(coordinator)));
}

ManagedObjectContext::ManagedObjectContext(ConcurrencyType type, std::shared_ptr<PersistentStoreCoordinator> coordinator)
    : type_(type),
      coordinator_(std::move(coordinator)),
      queue_(type == ConcurrencyType::MainQueue ? DispatchQueue::main() : DispatchQueue::serial("platform.store.context")) {}

ManagedObjectContext::~ManagedObjectContext() = default;

void ManagedObjectContext::perform(Block block) { queue_->async(std::move(block)); }

void ManagedObjectContext::performAndWait(const Block& block) {
    bool here = type_ == ConcurrencyType::MainQueue ? isMainThread() : queue_->isCurrent();
    if (here) block();
    else queue_->sync(block);
}

// ---- Identity map -----------------------------------------------------------------------------

void ManagedObjectContext::registerObject(const std::shared_ptr<ManagedObject>& object) {
    registered_[object->objectID()] = object;
    if (registered_.size() >= sweepAt_) {
        for (auto it = registered_.begin(); it != registered_.end();) it = it->second.expired() ? registered_.erase(it) : ++it;
        sweepAt_ = std::max<std::size_t>(1024, registered_.size() * 2);
    }
}

void ManagedObjectContext::forget(const ObjectID& id) { registered_.erase(id); }

std::shared_ptr<ManagedObject> ManagedObjectContext::objectRegisteredForID(const ObjectID& id) const {
    auto it = registered_.find(id);
    return it == registered_.end() ? nullptr : it->second.lock();
}

std::shared_ptr<ManagedObject> ManagedObjectContext::materialize(const EntityDescription& entity, std::int64_t key,
                                                                 const Statement& row, int firstColumn) {
    auto [entry, added] = registered_.try_emplace(ObjectID{&entity, key});
    std::shared_ptr<ManagedObject> object = added ? nullptr : entry->second.lock();
    if (!object) {
        object = entity.declaration().factory()();
        object->model_ = coordinator_->model();
        object->entity_ = &entity;
        object->context_ = weak_from_this();
        object->primaryKey_ = key;
        object->state_ = ManagedObject::State::Registered;
        object->slots_.resize(entity.properties().size());
        entry->second = object;
        if (registered_.size() >= sweepAt_) registerObject(object);
    }
    const auto& columns = entity.tableColumns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const PropertyDescription* column = columns[i];
        if (!entity.isKindOf(column->owner)) continue;
        object->slots_[column->slot].stored = detail::readColumn(row, firstColumn + static_cast<int>(i), *column);
    }
    object->fault_ = false;
    return object;
}

void ManagedObjectContext::fulfill(ManagedObject& object) {
    if (!object.fault_) return;
    object.fault_ = false;
    auto& state = coordinator_->state();
    std::lock_guard lock(state.mutex);
    auto table = state.table(object.entity());
    if (!table) return;
    auto statement = prepare(state, "SELECT " + selectColumns(object.entity(), "t0") + " FROM " + *table +
                                        " t0 WHERE t0.Z_PK = ?1", nullptr);
    if (!statement) return;
    statement->bindInteger(1, object.primaryKey_);
    if (statement->step() == Statement::Step::Row) {
        auto self = object.shared_from_this();
        materialize(object.entity(), object.primaryKey_, *statement.get(), 2);
    } else if (object.state_ == ManagedObject::State::Registered) {
        // The row is gone (deleted elsewhere or by a batch delete): from now on it counts as deleted.
        object.deleted_ = true;
    }
    statement->reset();
}

std::shared_ptr<ManagedObject> ManagedObjectContext::objectForKey(const EntityDescription& entity, std::int64_t key) {
    if (auto object = objectRegisteredForID(ObjectID{&entity, key})) return object->deleted_ ? nullptr : object;
    auto& state = coordinator_->state();
    std::lock_guard lock(state.mutex);
    auto table = state.table(entity);
    if (!table) return nullptr;
    auto statement = prepare(state, "SELECT " + selectColumns(entity, "t0") + " FROM " + *table + " t0 WHERE t0.Z_PK = ?1",
                             nullptr);
    if (!statement) return nullptr;
    statement->bindInteger(1, key);
    std::shared_ptr<ManagedObject> object;
    if (statement->step() == Statement::Step::Row) {
        const EntityDescription* actual = coordinator_->model()->entity(statement->text(1));
        if (actual && actual->isKindOf(entity.root())) object = materialize(*actual, key, *statement.get(), 2);
    }
    statement->reset();
    return object;
}

std::shared_ptr<ManagedObject> ManagedObjectContext::objectWithID(const ObjectID& id) {
    if (!id) return nullptr;
    if (auto object = objectRegisteredForID(id)) return object;
    auto object = id.entity->declaration().factory()();
    object->model_ = coordinator_->model();
    object->entity_ = id.entity;
    object->context_ = weak_from_this();
    object->primaryKey_ = id.primaryKey;
    object->state_ = ManagedObject::State::Registered;
    object->slots_.resize(id.entity->properties().size());
    object->fault_ = true;
    registerObject(object);
    return object;
}

std::shared_ptr<ManagedObject> ManagedObjectContext::existingObjectWithID(const ObjectID& id, Error* error) {
    std::shared_ptr<ManagedObject> object;
    if (id) {
        object = objectRegisteredForID(id);
        if (object && !object->isInserted()) {
            // Read now: a row that is gone is noticed here.
            reload(*object, true);
            if (object->deleted_) object = nullptr;
        } else if (!object) {
            object = objectForKey(*id.entity, id.primaryKey);
        }
    }
    if (!object && error)
        *error = storeError(StoreObjectNotFound, "no record " + (id ? id.entity->name() : std::string("?")) + " " +
                                                     std::to_string(id.primaryKey));
    return object;
}

// ---- Changes ----------------------------------------------------------------------------------

std::shared_ptr<ManagedObject> ManagedObjectContext::insertNewObject(std::string_view entityName, Error* error) {
    const EntityDescription* entity = modelEntity(*coordinator_->model(), entityName, error);
    if (!entity) return nullptr;
    auto& state = coordinator_->state();
    {
        std::lock_guard lock(state.mutex);
        if (!state.schemas.count(entity->root()->configuration())) {
            if (error)
                *error = storeError(StoreUnavailable, "the store of configuration " + entity->root()->configuration() +
                                                          " is not loaded");
            return nullptr;
        }
    }
    auto object = entity->declaration().factory()();
    object->model_ = coordinator_->model();
    object->entity_ = entity;
    object->context_ = weak_from_this();
    object->primaryKey_ = state.allocateKey(*entity);
    object->state_ = ManagedObject::State::Inserted;
    object->slots_.resize(entity->properties().size());
    registerObject(object);
    changed_[object->objectID()] = object;
    object->tracked_ = true;
    noteChange(&Changes::inserted, object->objectID());
    return object;
}

void ManagedObjectContext::noteChange(std::vector<ObjectID> Changes::*list, const ObjectID& id) {
    if (observers_.empty()) return;
    (pendingReport_.*list).push_back(id);
    if (reportScheduled_) return;
    reportScheduled_ = true;
    queue_->async([weak = weak_from_this()] {
        if (auto context = weak.lock()) context->processPendingChanges();
    });
}

void ManagedObjectContext::didChange(ManagedObject& object) {
    if (object.hasChanges()) {
        if (!object.tracked_) {
            changed_[object.objectID()] = object.shared_from_this();
            object.tracked_ = true;
        }
        noteChange(object.isInserted() ? &Changes::inserted : &Changes::updated, object.objectID());
    } else {
        changed_.erase(object.objectID());
        object.tracked_ = false;
        noteChange(&Changes::updated, object.objectID());
    }
}

void ManagedObjectContext::setSlotRaw(ManagedObject& x, std::size_t slot, std::optional<Value> value) {
    if (x.fault_) fulfill(x);
    auto& s = x.slots_[slot];
    auto same = [](const std::optional<Value>& a, const std::optional<Value>& b) { return a.has_value() == b.has_value() && (!a || *a == *b); };
    if (x.state_ == ManagedObject::State::Inserted) {
        if (same(value, s.stored)) return;
        s.stored = std::move(value);
    } else if (s.pending) {
        if (same(value, s.stored)) {
            s.pending.reset();
            --x.changeCount_;
        } else {
            *s.pending = std::move(value);
        }
    } else {
        if (same(value, s.stored)) return;
        s.pending = std::make_unique<std::optional<Value>>(std::move(value));
        ++x.changeCount_;
    }
    didChange(x);
}

ManagedObject::ToMany& ManagedObjectContext::toManyState(ManagedObject& x, const PropertyDescription& property) {
    if (x.toMany_.size() < x.slots_.size()) x.toMany_.resize(x.slots_.size());
    auto& state = x.toMany_[property.slot];
    if (!state) state = std::make_unique<ManagedObject::ToMany>();
    return *state;
}

void ManagedObjectContext::toManyAdd(ManagedObject& x, const PropertyDescription& property, std::int64_t key) {
    auto& state = toManyState(x, property);
    if (contains(state.removed, key)) {
        eraseValue(state.removed, key);
        --x.changeCount_;
    } else if (!contains(state.added, key) && !(state.loaded && contains(state.stored, key))) {
        state.added.push_back(key);
        ++x.changeCount_;
    } else {
        return;
    }
    didChange(x);
}

void ManagedObjectContext::toManyRemove(ManagedObject& x, const PropertyDescription& property, std::int64_t key) {
    auto& state = toManyState(x, property);
    if (contains(state.added, key)) {
        eraseValue(state.added, key);
        --x.changeCount_;
    } else if (!contains(state.removed, key) && (!state.loaded || contains(state.stored, key))) {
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
        if (current && current->integerValue() == key) setSlotRaw(x, property.slot, std::nullopt);
    } else {
        toManyRemove(x, property, key);
    }
}

void ManagedObjectContext::linkInverse(ManagedObject& b, const PropertyDescription& inverse, ManagedObject& a) {
    if (inverse.isToMany()) {
        toManyAdd(b, inverse, a.primaryKey_);
        return;
    }
    auto old = b.slotValue(inverse.slot);
    if (old && old->integerValue() == a.primaryKey_) return;
    if (old && old->integerValue())
        if (auto previous = objectForKey(*inverse.destinationEntity, *old->integerValue()))
            removeRaw(*previous, *inverse.inverseProperty, b.primaryKey_);
    setSlotRaw(b, inverse.slot, Value(a.primaryKey_));
}

void ManagedObjectContext::relate(ManagedObject& a, const PropertyDescription& property, ManagedObject& b) {
    if (property.isToOne()) {
        auto old = a.slotValue(property.slot);
        if (old && old->integerValue() == b.primaryKey_) return;
        if (old && old->integerValue() && property.inverseProperty)
            if (auto previous = objectForKey(*property.destinationEntity, *old->integerValue()))
                removeRaw(*previous, *property.inverseProperty, a.primaryKey_);
        setSlotRaw(a, property.slot, Value(b.primaryKey_));
    } else {
        toManyAdd(a, property, b.primaryKey_);
    }
    if (property.inverseProperty) linkInverse(b, *property.inverseProperty, a);
}

void ManagedObjectContext::unrelate(ManagedObject& a, const PropertyDescription& property, ManagedObject& b) {
    removeRaw(a, property, b.primaryKey_);
    if (property.inverseProperty) removeRaw(b, *property.inverseProperty, a.primaryKey_);
}

std::vector<std::int64_t> ManagedObjectContext::members(ManagedObject& object, const PropertyDescription& toMany) {
    auto& state = toManyState(object, toMany);
    if (!state.loaded) {
        state.loaded = true;
        state.stored.clear();
        if (object.state_ == ManagedObject::State::Registered) {
            auto& coordinator = coordinator_->state();
            std::lock_guard lock(coordinator.mutex);
            detail::SqlCompiler names(coordinator);
            const EntityDescription& destination = *toMany.destinationEntity;
            std::string destinationTable = names.table(destination);
            std::string sql;
            if (toMany.usesJoinTable()) {
                auto join = coordinator.joinTable(toMany);
                const char* source = toMany.joinSourceIsFirst ? "Z_1" : "Z_2";
                const char* target = toMany.joinSourceIsFirst ? "Z_2" : "Z_1";
                if (join && !destinationTable.empty())
                    sql = "SELECT d.Z_PK FROM " + *join + " j JOIN " + destinationTable + " d ON d.Z_PK = j." + target +
                          " WHERE j." + source + " = " + names.bind(Value(object.primaryKey_));
            } else if (!destinationTable.empty()) {
                sql = "SELECT d.Z_PK FROM " + destinationTable + " d WHERE d." +
                      sqlite::quoted(toMany.inverseProperty->name) + " = " + names.bind(Value(object.primaryKey_));
            }
            if (!sql.empty()) {
                sql += names.kindFilter("d", destination) + " ORDER BY d.Z_PK";
                auto statement = prepare(coordinator, sql, nullptr);
                if (statement) {
                    bindAll(*statement.get(), names.binds);
                    while (statement->step() == Statement::Step::Row) state.stored.push_back(statement->integer(0));
                    statement->reset();
                }
            }
        }
    }
    std::vector<std::int64_t> keys;
    keys.reserve(state.stored.size() + state.added.size());
    const EntityDescription& destination = *toMany.destinationEntity;
    auto alive = [&](std::int64_t key) {
        auto registered = objectRegisteredForID(ObjectID{&destination, key});
        return !registered || !registered->deleted_;
    };
    for (std::int64_t key : state.stored)
        if (!contains(state.removed, key) && alive(key)) keys.push_back(key);
    for (std::int64_t key : state.added)
        if (!contains(keys, key) && alive(key)) keys.push_back(key);
    return keys;
}

void ManagedObjectContext::deleteObject(const std::shared_ptr<ManagedObject>& object) {
    if (!object || object->deleted_ || object->context_.lock().get() != this ||
        object->state_ == ManagedObject::State::Detached)
        return;
    // A fault stays one unless a to-one must be read for its delete rule.
    object->deleted_ = true;
    changed_[object->objectID()] = object;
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
            if (property->deleteRule == DeleteRule::Cascade) deleteObject(r);
            else if (property->inverseProperty) removeRaw(*r, *property->inverseProperty, object->primaryKey_);
        }
    }
}

std::vector<std::shared_ptr<ManagedObject>> ManagedObjectContext::insertedObjects() const {
    std::vector<std::shared_ptr<ManagedObject>> out;
    for (auto& [id, object] : changed_)
        if (object->isInserted() && !object->deleted_) out.push_back(object);
    return out;
}

std::vector<std::shared_ptr<ManagedObject>> ManagedObjectContext::updatedObjects() const {
    std::vector<std::shared_ptr<ManagedObject>> out;
    for (auto& [id, object] : changed_)
        if (object->isUpdated() && !object->deleted_) out.push_back(object);
    return out;
}

std::vector<std::shared_ptr<ManagedObject>> ManagedObjectContext::deletedObjects() const {
    std::vector<std::shared_ptr<ManagedObject>> out;
    for (auto& [id, object] : changed_)
        if (object->deleted_ && !object->isInserted()) out.push_back(object);
    return out;
}

// ---- Save, rollback, refresh ------------------------------------------------------------------

bool ManagedObjectContext::save(Error* error) {
    processPendingChanges();
    if (changed_.empty()) return true;
    std::vector<std::shared_ptr<ManagedObject>> objects;
    objects.reserve(changed_.size());
    for (auto& [id, object] : changed_) objects.push_back(object);
    std::sort(objects.begin(), objects.end(), [](const auto& a, const auto& b) {
        return a->entity_->root()->index() != b->entity_->root()->index()
                   ? a->entity_->root()->index() < b->entity_->root()->index()
                   : a->primaryKey_ < b->primaryKey_;
    });
    std::vector<ObjectID> inserted, updated, deleted;
    auto& state = coordinator_->state();
    const ManagedObjectModel& model = *coordinator_->model();
    {
        std::lock_guard lock(state.mutex);
        Error failure;
        auto exec = [&](const std::string& sql) {
            auto statement = prepare(state, sql, &failure);
            return statement && statement->step() == Statement::Step::Done;
        };
        if (!exec("BEGIN IMMEDIATE")) {
            if (error) *error = storeError(StoreSaveFailed, "save: " + failure.localizedDescription());
            return false;
        }
        Prepared lastInsert;
        std::vector<const PropertyDescription*> lastColumns, columns;
        const EntityDescription* lastEntity = nullptr;
        std::unordered_map<const EntityDescription*, std::optional<std::string>> tables;
        auto write = [&]() -> bool {
            for (auto& object : objects) {
                const EntityDescription& entity = *object->entity_;
                auto known = tables.find(entity.root());
                if (known == tables.end()) known = tables.emplace(entity.root(), state.table(entity)).first;
                const auto& table = known->second;
                if (!table) {
                    failure = storeError(StoreUnavailable, "the store of configuration " + entity.root()->configuration() +
                                                               " is not loaded");
                    return false;
                }
                const auto& properties = entity.properties();
                if (object->deleted_) {
                    if (object->isInserted()) continue;
                    auto statement = prepare(state, "DELETE FROM " + *table + " WHERE Z_PK = ?1", &failure);
                    if (!statement) return false;
                    statement->bindInteger(1, object->primaryKey_);
                    if (statement->step() != Statement::Step::Done) return failStep(state, "delete", &failure);
                    for (const PropertyDescription* join : model.joinRelationships()) {
                        for (const char* side : {"Z_1", "Z_2"}) {
                            const EntityDescription* end = side[2] == '1' ? join->owner : join->destinationEntity;
                            if (end->root() != entity.root()) continue;
                            auto joinTable = state.joinTable(*join);
                            if (!joinTable) continue;
                            auto clear = prepare(state, "DELETE FROM " + *joinTable + " WHERE " + side + " = ?1", &failure);
                            if (!clear) return false;
                            clear->bindInteger(1, object->primaryKey_);
                            if (clear->step() != Statement::Step::Done) return failStep(state, "delete", &failure);
                        }
                    }
                    deleted.push_back(object->objectID());
                    continue;
                }
                columns.clear();
                bool insert = object->isInserted();
                for (const PropertyDescription* property : properties) {
                    if (property->isToMany()) continue;
                    const auto& slot = object->slots_[property->slot];
                    if (insert ? slot.stored.has_value() : slot.changed()) columns.push_back(property);
                }
                if (insert) {
                    // Imports insert runs of records with the same columns: one statement serves them.
                    if (!lastInsert || columns != lastColumns || &entity != lastEntity) {
                        std::string sql = "INSERT INTO " + *table + " (Z_PK, Z_ENT", values = "?1, ?2";
                        for (std::size_t i = 0; i < columns.size(); ++i) {
                            sql += ", " + sqlite::quoted(columns[i]->name);
                            values += ", ?" + std::to_string(i + 3);
                        }
                        lastInsert = prepare(state, sql + ") VALUES (" + values + ")", &failure);
                        if (!lastInsert) return false;
                        lastColumns = columns;
                        lastEntity = &entity;
                    } else {
                        lastInsert->reset();
                    }
                    Prepared& statement = lastInsert;
                    statement->bindInteger(1, object->primaryKey_);
                    statement->bindText(2, entity.name());
                    for (std::size_t i = 0; i < columns.size(); ++i)
                        if (!detail::bindSlot(*statement.get(), static_cast<int>(i + 3),
                                              object->slots_[columns[i]->slot].stored, *columns[i], &failure))
                            return false;
                    if (statement->step() != Statement::Step::Done) return failStep(state, "insert", &failure);
                    inserted.push_back(object->objectID());
                } else if (!columns.empty()) {
                    std::string sql = "UPDATE " + *table + " SET ";
                    for (std::size_t i = 0; i < columns.size(); ++i)
                        sql += (i ? ", " : "") + sqlite::quoted(columns[i]->name) + " = ?" + std::to_string(i + 2);
                    auto statement = prepare(state, sql + " WHERE Z_PK = ?1", &failure);
                    if (!statement) return false;
                    statement->bindInteger(1, object->primaryKey_);
                    for (std::size_t i = 0; i < columns.size(); ++i)
                        if (!detail::bindSlot(*statement.get(), static_cast<int>(i + 2),
                                              *object->slots_[columns[i]->slot].pending, *columns[i], &failure))
                            return false;
                    if (statement->step() != Statement::Step::Done) return failStep(state, "update", &failure);
                    // A row deleted meanwhile stays deleted.
                    if (state.connection.changes() > 0) updated.push_back(object->objectID());
                } else if (object->changeCount_ > 0) {
                    updated.push_back(object->objectID());
                }
                for (const PropertyDescription* property : properties) {
                    if (!property->isToMany() || !property->usesJoinTable() || !property->joinSourceIsFirst) continue;
                    if (property->slot >= object->toMany_.size() || !object->toMany_[property->slot]) continue;
                    auto joinTable = state.joinTable(*property);
                    if (!joinTable) {
                        failure = storeError(StoreUnavailable, "the store of " + property->name + " is not loaded");
                        return false;
                    }
                    const auto& members = *object->toMany_[property->slot];
                    for (std::int64_t key : members.added) {
                        auto statement = prepare(state, "INSERT OR IGNORE INTO " + *joinTable + " (Z_1, Z_2) VALUES (?1, ?2)",
                                                 &failure);
                        if (!statement) return false;
                        statement->bindInteger(1, object->primaryKey_);
                        statement->bindInteger(2, key);
                        if (statement->step() != Statement::Step::Done) return failStep(state, "relate", &failure);
                    }
                    for (std::int64_t key : members.removed) {
                        auto statement = prepare(state, "DELETE FROM " + *joinTable + " WHERE Z_1 = ?1 AND Z_2 = ?2", &failure);
                        if (!statement) return false;
                        statement->bindInteger(1, object->primaryKey_);
                        statement->bindInteger(2, key);
                        if (statement->step() != Statement::Step::Done) return failStep(state, "unrelate", &failure);
                    }
                }
            }
            return exec("COMMIT");
        };
        if (!write()) {
            state.connection.execute("ROLLBACK", nullptr);
            if (error) *error = failure.domain == StoreErrorDomain ? failure
                                                                   : storeError(StoreSaveFailed, "save: " + failure.localizedDescription());
            return false;
        }
    }
    for (auto& object : objects) {
        object->tracked_ = false;
        if (object->deleted_) {
            object->state_ = ManagedObject::State::Detached;
            object->context_.reset();
            forget(object->objectID());
            continue;
        }
        object->state_ = ManagedObject::State::Registered;
        for (auto& slot : object->slots_) {
            if (!slot.pending) continue;
            slot.stored = std::move(*slot.pending);
            slot.pending.reset();
        }
        for (auto& members : object->toMany_) {
            if (!members) continue;
            if (members->loaded) {
                for (std::int64_t key : members->removed) eraseValue(members->stored, key);
                for (std::int64_t key : members->added)
                    if (!contains(members->stored, key)) members->stored.push_back(key);
            }
            members->added.clear();
            members->removed.clear();
        }
        object->changeCount_ = 0;
    }
    changed_.clear();
    Dictionary info{{InsertedObjectsKey, encodeIDs(inserted)},
                    {UpdatedObjectsKey, encodeIDs(updated)},
                    {DeletedObjectsKey, encodeIDs(deleted)}};
    NotificationCenter::defaultCenter().post(DidSaveNotification, this, Value(std::move(info)));
    return true;
}

void ManagedObjectContext::rollback() {
    auto objects = std::move(changed_);
    changed_.clear();
    for (auto& [id, object] : objects) {
        object->tracked_ = false;
        if (object->isInserted()) {
            object->state_ = ManagedObject::State::Detached;
            object->context_.reset();
            forget(id);
            noteChange(&Changes::deleted, id);
            continue;
        }
        for (auto& slot : object->slots_) {
            slot.pending.reset();
        }
        for (auto& members : object->toMany_)
            if (members) {
                members->added.clear();
                members->removed.clear();
            }
        object->changeCount_ = 0;
        object->deleted_ = false;
        noteChange(&Changes::updated, id);
    }
}

void ManagedObjectContext::reload(ManagedObject& object, bool keepChanges) {
    if (object.state_ != ManagedObject::State::Registered) return;
    if (!keepChanges) {
        for (auto& slot : object.slots_) {
            slot.pending.reset();
        }
        for (auto& members : object.toMany_)
            if (members) {
                members->added.clear();
                members->removed.clear();
            }
        object.changeCount_ = 0;
        object.deleted_ = false;
        changed_.erase(object.objectID());
        object.tracked_ = false;
    }
    for (auto& members : object.toMany_)
        if (members) {
            members->loaded = false;
            members->stored.clear();
        }
    object.fault_ = true;
    if (keepChanges) fulfill(object);
}

void ManagedObjectContext::refresh(const std::shared_ptr<ManagedObject>& object, bool mergeChanges) {
    if (!object || object->context_.lock().get() != this) return;
    reload(*object, mergeChanges);
    noteChange(&Changes::updated, object->objectID());
}

void ManagedObjectContext::mergeChangesFromContextDidSave(const Notification& notification) {
    if (notification.object == this) return;
    auto inserted = objectIDs(notification, InsertedObjectsKey);
    auto updated = objectIDs(notification, UpdatedObjectsKey);
    auto deleted = objectIDs(notification, DeletedObjectsKey);
    // Relationship members may have moved with any of them.
    for (auto& [id, weak] : registered_)
        if (auto object = weak.lock())
            for (auto& members : object->toMany_)
                if (members) {
                    members->loaded = false;
                    members->stored.clear();
                }
    for (const ObjectID& id : updated)
        if (auto object = objectRegisteredForID(id); object && !object->fault_) reload(*object, true);
    for (const ObjectID& id : deleted) {
        if (auto object = objectRegisteredForID(id)) {
            changed_.erase(id);
            object->tracked_ = false;
            object->state_ = ManagedObject::State::Detached;
            object->deleted_ = true;
            object->context_.reset();
        }
        forget(id);
    }
    for (const ObjectID& id : inserted) noteChange(&Changes::inserted, id);
    for (const ObjectID& id : updated) noteChange(&Changes::updated, id);
    for (const ObjectID& id : deleted) noteChange(&Changes::deleted, id);
    processPendingChanges();
}

std::vector<ObjectID> ManagedObjectContext::objectIDs(const Notification& notification, const char* key) const {
    std::vector<ObjectID> ids;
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
    reportScheduled_ = false;
    if (pendingReport_.empty()) return;
    Changes report = std::move(pendingReport_);
    pendingReport_ = Changes();
    auto observers = observers_;
    for (auto& [token, observer] : observers) observer(report);
}

std::uint64_t ManagedObjectContext::addChangeObserver(ChangeObserver observer) {
    observers_.emplace_back(nextObserver_, std::move(observer));
    return nextObserver_++;
}

void ManagedObjectContext::removeChangeObserver(std::uint64_t token) {
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(), [&](const auto& o) { return o.first == token; }),
                     observers_.end());
}

// ---- Fetching ---------------------------------------------------------------------------------

namespace {

std::vector<std::string> splitPath(std::string_view keyPath) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t dot = keyPath.find('.', start);
        parts.emplace_back(keyPath.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) return parts;
        start = dot + 1;
    }
}

}  // namespace

std::optional<Value> ManagedObjectContext::valueAtKeyPath(ManagedObject& object, std::string_view keyPath) {
    ManagedObject* current = &object;
    std::shared_ptr<ManagedObject> hold;
    auto parts = splitPath(keyPath);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const PropertyDescription* property = current->entity().property(parts[i]);
        if (!property || property->isToMany()) return std::nullopt;
        if (i + 1 == parts.size()) return current->slotValue(property->slot);
        hold = current->toOneAt(property->slot);
        if (!hold) return std::nullopt;
        current = hold.get();
    }
    return std::nullopt;
}

bool ManagedObjectContext::evaluate(const Predicate& predicate, ManagedObject& object) {
    using Op = Predicate::Op;
    const Predicate::Node& node = predicate.node();
    switch (node.op) {
        case Op::True: return true;
        case Op::False: return false;
        case Op::And:
            for (const Predicate& child : node.children)
                if (!evaluate(child, object)) return false;
            return true;
        case Op::Or:
            for (const Predicate& child : node.children)
                if (evaluate(child, object)) return true;
            return false;
        case Op::Not: return !evaluate(node.children.front(), object);
        case Op::Any:
        case Op::NoneRelated: {
            std::size_t dot = node.keyPath.rfind('.');
            std::shared_ptr<ManagedObject> owner = object.shared_from_this();
            if (dot != std::string::npos) {
                const ManagedObject* walk = &object;
                auto parts = splitPath(node.keyPath.substr(0, dot));
                for (const auto& part : parts) {
                    const PropertyDescription* p = walk->entity().property(part);
                    owner = p ? walk->toOneAt(p->slot) : nullptr;
                    if (!owner) return node.op == Op::NoneRelated;
                    walk = owner.get();
                }
            }
            const PropertyDescription* toMany = owner->entity().property(
                dot == std::string::npos ? std::string_view(node.keyPath) : std::string_view(node.keyPath).substr(dot + 1));
            if (!toMany || !toMany->isToMany()) return false;
            auto related = owner->toManyAt(toMany->slot);
            if (node.op == Op::NoneRelated) return related.empty();
            for (auto& r : related)
                if (evaluate(node.children.front(), *r)) return true;
            return false;
        }
        default: break;
    }
    std::optional<Value> value = valueAtKeyPath(object, node.keyPath);
    switch (node.op) {
        case Op::IsNil: return !value;
        case Op::IsNotNil: return value.has_value();
        case Op::In:
        case Op::NotIn: {
            bool found = false;
            if (value && node.value.array())
                for (const Value& v : *node.value.array())
                    if (detail::sameValue(*value, v)) found = true;
            return node.op == Op::In ? found : !found;
        }
        case Op::BeginsWith:
        case Op::Contains:
        case Op::EndsWith:
            return value && value->isText() && node.value.isText() &&
                   detail::textMatches(node.op, *value->text(), *node.value.text(), node.options);
        case Op::Equal:
        case Op::NotEqual: {
            bool equal;
            if (node.options != NoCompareOptions)
                equal = value && value->isText() && node.value.isText() &&
                        detail::textMatches(Op::Equal, *value->text(), *node.value.text(), node.options);
            else
                equal = value && detail::sameValue(*value, node.value);
            return node.op == Op::Equal ? equal : !equal;
        }
        default: break;
    }
    if (!value) return false;
    int c = detail::compareValues(*value, node.value);
    switch (node.op) {
        case Op::Less: return c < 0;
        case Op::LessOrEqual: return c <= 0;
        case Op::Greater: return c > 0;
        case Op::GreaterOrEqual: return c >= 0;
        default: return false;
    }
}

std::optional<std::vector<std::shared_ptr<ManagedObject>>> ManagedObjectContext::fetchObjects(const FetchRequest& request,
                                                                                           bool overlay, Error* error) {
    const EntityDescription* entity = modelEntity(*coordinator_->model(), request.entityName, error);
    if (!entity) return std::nullopt;
    std::vector<std::shared_ptr<ManagedObject>> results;
    std::unordered_set<ManagedObject*> seen;
    auto& state = coordinator_->state();
    {
        std::lock_guard lock(state.mutex);
        detail::SqlCompiler sql(state);
        if (!sql.compile(request, *entity, true)) {
            if (error) *error = sql.error;
            return std::nullopt;
        }
        std::string text = "SELECT " + selectColumns(*entity, "t0") + " FROM " + sql.from + " WHERE " + sql.where + sql.order;
        if (!overlay && (request.fetchLimit || request.fetchOffset)) {
            text += " LIMIT " + sql.bind(Value(request.fetchLimit ? static_cast<std::int64_t>(request.fetchLimit) : -1));
            text += " OFFSET " + sql.bind(Value(static_cast<std::int64_t>(request.fetchOffset)));
        }
        Error failure;
        auto statement = prepare(state, text, &failure);
        if (!statement) {
            if (error) *error = storeError(StoreInvalidRequest, failure.localizedDescription());
            return std::nullopt;
        }
        bindAll(*statement.get(), sql.binds);
        if (request.fetchLimit) results.reserve(request.fetchLimit);
        const EntityDescription* last = entity;
        while (true) {
            auto step = statement->step();
            if (step == Statement::Step::Done) break;
            if (step == Statement::Step::Failed) {
                failStep(state, "fetch " + request.entityName, error);
                statement->reset();
                return std::nullopt;
            }
            std::string kind = statement->text(1);
            if (kind != last->name()) last = coordinator_->model()->entity(kind);
            if (!last || !last->isKindOf(entity)) {
                last = entity;
                continue;
            }
            auto object = materialize(*last, statement->integer(0), *statement.get(), 2);
            if (object->deleted_) continue;
            if (overlay) seen.insert(object.get());
            results.push_back(std::move(object));
        }
        statement->reset();
    }
    if (overlay) {
        // Changed and inserted objects of the entity that the rows did not give: candidates whose
        // pending values may match. Changed ones only while their row still exists.
        std::vector<std::shared_ptr<ManagedObject>> candidates;
        std::vector<std::int64_t> check;
        for (auto& [id, object] : changed_) {
            if (object->deleted_ || !object->entity_->isKindOf(entity) || seen.count(object.get())) continue;
            candidates.push_back(object);
        }
        std::unordered_set<std::int64_t> present;
        for (auto& object : candidates)
            if (!object->isInserted()) check.push_back(object->primaryKey_);
        if (!check.empty()) {
            std::lock_guard lock(state.mutex);
            auto table = state.table(*entity);
            for (std::size_t start = 0; table && start < check.size(); start += PrefetchChunk) {
                std::string list;
                std::size_t end = std::min(check.size(), start + PrefetchChunk);
                for (std::size_t i = start; i < end; ++i) list += (i > start ? ", ?" : "?") + std::to_string(i - start + 1);
                auto statement = prepare(state, "SELECT Z_PK FROM " + *table + " WHERE Z_PK IN (" + list + ")", nullptr);
                if (!statement) break;
                for (std::size_t i = start; i < end; ++i) statement->bindInteger(static_cast<int>(i - start + 1), check[i]);
                while (statement->step() == Statement::Step::Row) present.insert(statement->integer(0));
                statement->reset();
            }
        }
        for (auto& object : candidates)
            if (object->isInserted() || present.count(object->primaryKey_)) results.push_back(object);
        // Objects with changes of their own are judged on their pending values.
        if (request.predicate) {
            std::vector<std::shared_ptr<ManagedObject>> kept;
            for (auto& object : results)
                if (!object->hasChanges() || evaluate(*request.predicate, *object)) kept.push_back(object);
            results = std::move(kept);
        }
        auto key = [&](ManagedObject& o, const SortDescriptor& s) { return valueAtKeyPath(o, s.keyPath); };
        std::stable_sort(results.begin(), results.end(), [&](const auto& a, const auto& b) {
            for (const SortDescriptor& sort : request.sortDescriptors) {
                auto x = key(*a, sort), y = key(*b, sort);
                int c;
                if (!x || !y) c = x ? 1 : y ? -1 : 0;
                else if (sort.comparison == SortDescriptor::Comparison::LocalizedCaseInsensitive && x->isText() && y->isText())
                    c = detail::localizedCompare(*x->text(), *y->text());
                else c = detail::compareValues(*x, *y);
                if (c != 0) return sort.ascending ? c < 0 : c > 0;
            }
            return a->primaryKey_ < b->primaryKey_;
        });
        std::size_t offset = std::min(request.fetchOffset, results.size());
        results.erase(results.begin(), results.begin() + static_cast<std::ptrdiff_t>(offset));
        if (request.fetchLimit && results.size() > request.fetchLimit) results.resize(request.fetchLimit);
    }
    for (const std::string& path : request.relationshipKeyPathsForPrefetching) prefetch(results, *entity, path);
    return results;
}

void ManagedObjectContext::prefetch(const std::vector<std::shared_ptr<ManagedObject>>& objects, const EntityDescription& entity,
                                    std::string_view keyPath) {
    if (objects.empty()) return;
    std::size_t dot = keyPath.find('.');
    std::string_view first = keyPath.substr(0, dot);
    const PropertyDescription* property = entity.property(first);
    if (!property || property->isAttribute()) return;
    const EntityDescription& destination = *property->destinationEntity;
    auto& state = coordinator_->state();
    std::vector<std::shared_ptr<ManagedObject>> next;
    std::unordered_set<ManagedObject*> nextSeen;
    auto addNext = [&](std::shared_ptr<ManagedObject> object) {
        if (object && nextSeen.insert(object.get()).second) next.push_back(std::move(object));
    };

    // Rows come as [owner key,] Z_PK, Z_ENT, columns...
    auto load = [&](const std::string& sqlHead, const std::vector<std::int64_t>& keys, bool withOwner,
                    const std::function<void(std::int64_t owner, const std::shared_ptr<ManagedObject>&)>& take) {
        std::lock_guard lock(state.mutex);
        for (std::size_t start = 0; start < keys.size(); start += PrefetchChunk) {
            std::size_t end = std::min(keys.size(), start + PrefetchChunk);
            detail::SqlCompiler names(state);
            std::string list;
            for (std::size_t i = start; i < end; ++i) list += (i > start ? ", " : "") + names.bind(Value(keys[i]));
            std::string sql = sqlHead + " IN (" + list + ")" + names.kindFilter("d", destination);
            auto statement = prepare(state, sql, nullptr);
            if (!statement) return;
            bindAll(*statement.get(), names.binds);
            int base = withOwner ? 1 : 0;
            while (statement->step() == Statement::Step::Row) {
                const EntityDescription* actual = coordinator_->model()->entity(statement->text(base + 1));
                if (!actual || !actual->isKindOf(&destination)) continue;
                auto object = materialize(*actual, statement->integer(base), *statement.get(), base + 2);
                take(withOwner ? statement->integer(0) : 0, object);
            }
            statement->reset();
        }
    };

    std::string destinationTable;
    {
        std::lock_guard lock(state.mutex);
        auto t = state.table(destination);
        if (!t) return;
        destinationTable = *t;
    }
    if (property->isToOne()) {
        std::vector<std::int64_t> keys;
        std::unordered_set<std::int64_t> unique;
        for (auto& object : objects) {
            auto key = object->slotValue(property->slot);
            if (key && key->integerValue() && !objectRegisteredForID(ObjectID{&destination, *key->integerValue()}) &&
                unique.insert(*key->integerValue()).second)
                keys.push_back(*key->integerValue());
        }
        load("SELECT " + selectColumns(destination, "d") + " FROM " + destinationTable + " d WHERE d.Z_PK", keys, false,
             [](std::int64_t, const std::shared_ptr<ManagedObject>&) {});
        for (auto& object : objects) addNext(object->toOneAt(property->slot));
    } else {
        std::vector<std::int64_t> keys;
        std::unordered_map<std::int64_t, ManagedObject::ToMany*> owners;
        for (auto& object : objects) {
            if (object->state_ != ManagedObject::State::Registered || !object->entity_->property(first)) continue;
            auto& members = toManyState(*object, *property);
            if (members.loaded) continue;
            members.loaded = true;
            members.stored.clear();
            owners[object->primaryKey_] = &members;
            keys.push_back(object->primaryKey_);
        }
        std::string head;
        if (property->usesJoinTable()) {
            std::lock_guard lock(state.mutex);
            auto join = state.joinTable(*property);
            if (!join) return;
            const char* source = property->joinSourceIsFirst ? "Z_1" : "Z_2";
            const char* target = property->joinSourceIsFirst ? "Z_2" : "Z_1";
            head = "SELECT j." + std::string(source) + ", " + selectColumns(destination, "d") + " FROM " + *join + " j JOIN " +
                   destinationTable + " d ON d.Z_PK = j." + target + " WHERE j." + source;
        } else {
            std::string column = "d." + sqlite::quoted(property->inverseProperty->name);
            head = "SELECT " + column + ", " + selectColumns(destination, "d") + " FROM " + destinationTable + " d WHERE " + column;
        }
        load(head, keys, true, [&](std::int64_t owner, const std::shared_ptr<ManagedObject>& object) {
            auto it = owners.find(owner);
            if (it != owners.end()) it->second->stored.push_back(object->primaryKey_);
        });
        for (auto& object : objects)
            if (object->entity_->property(first))
                for (auto& member : object->toManyAt(property->slot)) addNext(std::move(member));
    }
    if (dot != std::string_view::npos) prefetch(next, destination, keyPath.substr(dot + 1));
}

std::optional<std::vector<std::shared_ptr<ManagedObject>>> ManagedObjectContext::fetch(const FetchRequest& request, Error* error) {
    return fetchObjects(request, hasChanges(), error);
}

std::optional<std::vector<ObjectID>> ManagedObjectContext::fetchObjectIDs(const FetchRequest& request, Error* error) {
    std::vector<ObjectID> ids;
    if (hasChanges()) {
        auto objects = fetchObjects(request, true, error);
        if (!objects) return std::nullopt;
        for (auto& object : *objects) ids.push_back(object->objectID());
        return ids;
    }
    const EntityDescription* entity = modelEntity(*coordinator_->model(), request.entityName, error);
    if (!entity) return std::nullopt;
    auto& state = coordinator_->state();
    std::lock_guard lock(state.mutex);
    detail::SqlCompiler sql(state);
    if (!sql.compile(request, *entity, true)) {
        if (error) *error = sql.error;
        return std::nullopt;
    }
    std::string text = "SELECT t0.Z_PK, t0.Z_ENT FROM " + sql.from + " WHERE " + sql.where + sql.order;
    if (request.fetchLimit || request.fetchOffset) {
        text += " LIMIT " + sql.bind(Value(request.fetchLimit ? static_cast<std::int64_t>(request.fetchLimit) : -1));
        text += " OFFSET " + sql.bind(Value(static_cast<std::int64_t>(request.fetchOffset)));
    }
    auto statement = prepare(state, text, error);
    if (!statement) return std::nullopt;
    bindAll(*statement.get(), sql.binds);
    Statement::Step step;
    while ((step = statement->step()) == Statement::Step::Row) {
        const EntityDescription* actual = coordinator_->model()->entity(statement->text(1));
        if (actual) ids.push_back(ObjectID{actual, statement->integer(0)});
    }
    statement->reset();
    if (step == Statement::Step::Failed) {
        failStep(state, "fetch " + request.entityName, error);
        return std::nullopt;
    }
    return ids;
}

std::optional<std::vector<Dictionary>> ManagedObjectContext::fetchDictionaries(const FetchRequest& request, Error* error) {
    const EntityDescription* entity = modelEntity(*coordinator_->model(), request.entityName, error);
    if (!entity) return std::nullopt;
    std::vector<const PropertyDescription*> properties;
    for (const std::string& name : request.propertiesToFetch) {
        const PropertyDescription* property = entity->property(name);
        if (!property || property->isToMany()) {
            if (error) *error = storeError(StoreInvalidRequest, "no attribute \"" + name + "\" in entity " + entity->name());
            return std::nullopt;
        }
        properties.push_back(property);
    }
    if (properties.empty())
        for (const PropertyDescription* property : entity->properties())
            if (property->isAttribute()) properties.push_back(property);
    std::vector<Dictionary> rows;
    if (hasChanges()) {
        auto objects = fetchObjects(request, true, error);
        if (!objects) return std::nullopt;
        for (auto& object : *objects) {
            Dictionary row;
            for (const PropertyDescription* property : properties)
                if (auto value = object->slotValue(property->slot)) row.set(property->name, std::move(*value));
            rows.push_back(std::move(row));
        }
        return rows;
    }
    auto& state = coordinator_->state();
    std::lock_guard lock(state.mutex);
    detail::SqlCompiler sql(state);
    if (!sql.compile(request, *entity, true)) {
        if (error) *error = sql.error;
        return std::nullopt;
    }
    std::string columns;
    for (const PropertyDescription* property : properties)
        columns += (columns.empty() ? "t0." : ", t0.") + sqlite::quoted(property->name);
    std::string text = "SELECT " + columns + " FROM " + sql.from + " WHERE " + sql.where + sql.order;
    if (request.fetchLimit || request.fetchOffset) {
        text += " LIMIT " + sql.bind(Value(request.fetchLimit ? static_cast<std::int64_t>(request.fetchLimit) : -1));
        text += " OFFSET " + sql.bind(Value(static_cast<std::int64_t>(request.fetchOffset)));
    }
    auto statement = prepare(state, text, error);
    if (!statement) return std::nullopt;
    bindAll(*statement.get(), sql.binds);
    Statement::Step step;
    while ((step = statement->step()) == Statement::Step::Row) {
        Dictionary row;
        for (std::size_t i = 0; i < properties.size(); ++i)
            if (auto value = detail::readColumn(*statement.get(), static_cast<int>(i), *properties[i]))
                row.set(properties[i]->name, std::move(*value));
        rows.push_back(std::move(row));
    }
    statement->reset();
    if (step == Statement::Step::Failed) {
        failStep(state, "fetch " + request.entityName, error);
        return std::nullopt;
    }
    return rows;
}

std::optional<std::size_t> ManagedObjectContext::count(const FetchRequest& request, Error* error) {
    if (hasChanges()) {
        auto objects = fetchObjects(request, true, error);
        if (!objects) return std::nullopt;
        return objects->size();
    }
    const EntityDescription* entity = modelEntity(*coordinator_->model(), request.entityName, error);
    if (!entity) return std::nullopt;
    auto& state = coordinator_->state();
    std::lock_guard lock(state.mutex);
    detail::SqlCompiler sql(state);
    if (!sql.compile(request, *entity, false)) {
        if (error) *error = sql.error;
        return std::nullopt;
    }
    auto statement = prepare(state, "SELECT count(*) FROM " + sql.from + " WHERE " + sql.where, error);
    if (!statement) return std::nullopt;
    bindAll(*statement.get(), sql.binds);
    if (statement->step() != Statement::Step::Row) {
        failStep(state, "count " + request.entityName, error);
        statement->reset();
        return std::nullopt;
    }
    auto total = static_cast<std::size_t>(statement->integer(0));
    statement->reset();
    total -= std::min(total, request.fetchOffset);
    return request.fetchLimit ? std::min(total, request.fetchLimit) : total;
}

std::optional<std::size_t> ManagedObjectContext::executeBatchDelete(const FetchRequest& request, Error* error) {
    const EntityDescription* entity = modelEntity(*coordinator_->model(), request.entityName, error);
    if (!entity) return std::nullopt;
    auto& state = coordinator_->state();
    std::lock_guard lock(state.mutex);
    detail::SqlCompiler sql(state);
    if (!sql.compile(request, *entity, false)) {
        if (error) *error = sql.error;
        return std::nullopt;
    }
    std::string table = sql.table(*entity);
    if (!state.connection.execute("BEGIN IMMEDIATE", error)) return std::nullopt;
    auto statement = state.connection.prepare(
        "DELETE FROM " + table + " WHERE Z_PK IN (SELECT t0.Z_PK FROM " + sql.from + " WHERE " + sql.where + ")", error);
    std::int64_t deleted = 0;
    bool ok = statement.has_value();
    if (ok) {
        bindAll(*statement, sql.binds);
        ok = statement->step() == Statement::Step::Done;
        if (!ok && error) *error = state.connection.lastError("batch delete " + request.entityName);
        deleted = state.connection.changes();
    }
    // Join rows of the deleted records go with them.
    for (const PropertyDescription* join : coordinator_->model()->joinRelationships()) {
        if (!ok) break;
        auto joinTable = state.joinTable(*join);
        if (!joinTable) continue;
        if (join->owner->root() == entity->root())
            ok = state.connection.execute("DELETE FROM " + *joinTable + " WHERE Z_1 NOT IN (SELECT Z_PK FROM " + table + ")", error);
        if (ok && join->destinationEntity->root() == entity->root())
            ok = state.connection.execute("DELETE FROM " + *joinTable + " WHERE Z_2 NOT IN (SELECT Z_PK FROM " + table + ")", error);
    }
    if (!ok || !state.connection.execute("COMMIT", error)) {
        state.connection.execute("ROLLBACK", nullptr);
        return std::nullopt;
    }
    return static_cast<std::size_t>(deleted);
}

}  // namespace platform
