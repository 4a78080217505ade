/*
 * Writes a context's pending changes to its SQLite store in one transaction, and deletes records
 * by request in two ways. A save puts the changed records and deleted keys in table and key order,
 * runs their statements under the coordinator's mutex, and brings the in-memory state in line once
 * COMMIT has succeeded, then posts the save notification. One request-driven delete goes straight
 * to the rows in a transaction of its own. The other enters its deletions in the context, where
 * they wait for the next save. The public methods all begin with checkQueue, and their statements
 * go through the shared coordinator state with its mutex held.
 */
#include "Platform/store/ManagedObjectContext.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "Platform/store/internal/ContextSupport.hpp"
#include "Platform/store/internal/CoordinatorState.hpp"
#include "Platform/store/internal/Rows.hpp"
#include "Platform/store/internal/SqlCompiler.hpp"
#include "Platform/store/internal/Sqlite.hpp"

namespace platform {

using detail::bindAll;
using detail::containsKey;
using detail::eraseValue;
using detail::failStep;
using detail::modelEntity;
using detail::prepare;
using detail::Prepared;
using sqlite::Statement;

namespace {
// Serves twice: as the number of keys bound to one multi-row delete, and as the shortest run of
// consecutive keys that gets a range delete.
constexpr std::size_t DeleteBatch = 64;

// The keys by entity name, the names in the order they first come. A save lists its records by
// table and key, so each entity's keys come in runs: a list is found once per run, and sized
// from a first count.
Value keysByEntity(const std::vector<ObjectID>& ids) {
    std::vector<std::pair<const EntityDescription*, std::size_t>> counts;
    for (const ObjectID& id : ids) {
        // The last entry is tried first, so the linear search runs only when an id's entity
        // differs from the newest one. For ids of entities A, A, B, A the final A is not at the
        // back; the search finds it, giving A 3 and B 1.
        auto at = !counts.empty() && counts.back().first == id.entity
                      ? counts.end() - 1
                      : std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == id.entity; });
        if (at == counts.end()) counts.emplace_back(id.entity, 1);
        else ++at->second;
    }
    Dictionary byEntity;
    for (const auto& [entity, count] : counts) {
        Array keys;
        keys.reserve(count);
        byEntity.set(entity->name(), Value(std::move(keys)));
    }
    // The loop above has set a list for each entity met here, so the lookup finds one. Nothing is
    // added to byEntity while `keys` points into it, which keeps the pointer good.
    const EntityDescription* entity = nullptr;
    Array* keys = nullptr;
    for (const ObjectID& id : ids) {
        if (id.entity != entity) {
            entity = id.entity;
            keys = byEntity.find(entity->name())->array();
        }
        keys->push_back(Value(id.primaryKey));
    }
    return Value(std::move(byEntity));
}
}  // namespace

// Returns true without a transaction or a notification when nothing is pending. On failure the
// transaction is rolled back, `error` is filled if given, and changed_ and deletedKeys_ keep their
// entries, so a later save tries the same changes again.
bool ManagedObjectContext::save(Error* error) {
    checkQueue();
    processPendingChanges();
    if (changed_.empty() && deletedKeys_.empty()) return true;
    std::vector<ObjectID> keys(deletedKeys_.begin(), deletedKeys_.end());
    // Compared by the root's index because sub-entities share their root's table. With one table's
    // keys side by side, removeRow can gather them and need not flush until the table changes.
    std::sort(keys.begin(), keys.end(), [](const ObjectID& a, const ObjectID& b) {
        return a.entity->root()->index() != b.entity->root()->index() ? a.entity->root()->index() < b.entity->root()->index()
                                                                      : a.primaryKey < b.primaryKey;
    });
    // By table, then key: sorted on the numbers alone, then the records put in that order.
    std::vector<std::shared_ptr<ManagedObject>> objects;
    {
        struct Place {
            std::size_t table;
            std::int64_t key;
            std::size_t at;
        };
        // `held` keeps the order of the walk, and only the small Place entries are sorted. Records
        // walked as (table 2, key 5), (table 1, key 9), (table 1, key 3) sort to `at` values 2, 1,
        // 0, which is the order they are moved into `objects`.
        std::vector<Place> order;
        std::vector<std::shared_ptr<ManagedObject>> held;
        order.reserve(changed_.size());
        held.reserve(changed_.size());
        changed_.forEach([&](const ObjectID& id, const std::shared_ptr<ManagedObject>& object) {
            order.push_back(Place{id.entity->root()->index(), id.primaryKey, held.size()});
            held.push_back(object);
        });
        std::sort(order.begin(), order.end(),
                  [](const Place& a, const Place& b) { return a.table != b.table ? a.table < b.table : a.key < b.key; });
        objects.reserve(held.size());
        for (const Place& place : order) objects.push_back(std::move(held[place.at]));
    }
    std::vector<ObjectID> inserted, updated, deleted;
    // Sized once: an import's save holds every record and its pages at its peak, and doubling
    // lists would add up to as much again of theirs.
    inserted.reserve(static_cast<std::size_t>(std::count_if(objects.begin(), objects.end(), [](const auto& object) {
        return object->isInserted() && !object->deleted_;
    })));
    // A starting size only: removeRow also appends the deleted records found in `objects`, so the
    // list may grow beyond it.
    deleted.reserve(keys.size());
    auto& state = coordinator_->state();
    const ManagedObjectModel& model = *coordinator_->model();
    {
        // Held from BEGIN to COMMIT or ROLLBACK and released at the end of this block, so the
        // notification below is posted without it.
        std::lock_guard lock(state.mutex);
        Error failure;
        // A failed step takes SQLite's code and text (a failed COMMIT among them).
        auto exec = [&](const std::string& sql) {
            auto statement = prepare(state, sql, &failure);
            return statement && (statement->step() == Statement::Step::Done || failStep(state, sql, &failure));
        };
        // IMMEDIATE takes SQLite's write lock at once. If another writer holds it, the save fails
        // here with nothing written, so this path needs no rollback.
        if (!exec("BEGIN IMMEDIATE")) {
            if (error) *error = storeError(StoreSaveFailed, "save", failure);
            return false;
        }
        Prepared lastInsert;
        // The highest key inserted per table (objects come by table, then key): the file's mark.
        std::vector<std::pair<const EntityDescription*, std::int64_t>> highest;
        std::vector<const PropertyDescription*> lastColumns, columns;
        std::vector<const Value*> insertValues;
        // A row's values are bound where the records hold them, its archives where `archives`
        // keeps them: the records stay as they are until the save ends.
        detail::SaveArchives archives;
        const EntityDescription* lastEntity = nullptr;
        // Keyed by root entity. An unordered_map keeps its elements in place when it grows, so
        // `deletesTable` and the references tableOf returns stay valid while further tables are
        // added.
        std::unordered_map<const EntityDescription*, std::optional<std::string>> tables;
        // Rows deleted in a run of one table go out DeleteBatch to a statement, the rest one by one.
        std::vector<std::int64_t> deletes;
        const std::string* deletesTable = nullptr;
        // A run of consecutive keys goes in one statement (its range holds no other key): a
        // replaced list's rows were inserted together and are deleted together.
        auto deleteRuns = [&]() -> bool {
            // Fewer keys than DeleteBatch cannot hold a run of that length, so they are left for
            // flushDeletes as they are.
            if (deletes.size() < DeleteBatch) return true;
            // The keys may come from two sorted sources, first `keys` and then `objects`, so
            // together they need not be in order. Duplicates must go as well: in 5, 5, 6 the
            // repeated 5 would break the run.
            std::sort(deletes.begin(), deletes.end());
            deletes.erase(std::unique(deletes.begin(), deletes.end()), deletes.end());
            std::vector<std::int64_t> rest;
            // Each run is the half-open range from `from` to `to`. Keys 1 to 100, 205 and 207 give
            // one range delete for 1 to 100, while 205 and 207 are runs of one and go to `rest`.
            for (std::size_t from = 0, to; from < deletes.size(); from = to) {
                for (to = from + 1; to < deletes.size() && deletes[to] == deletes[to - 1] + 1;) ++to;
                if (to - from < DeleteBatch) {
                    rest.insert(rest.end(), deletes.begin() + static_cast<std::ptrdiff_t>(from),
                                deletes.begin() + static_cast<std::ptrdiff_t>(to));
                    continue;
                }
                // BETWEEN includes both ends, hence deletes[to - 1], the last key of the run, as
                // the upper bound.
                auto range = prepare(state, "DELETE FROM " + *deletesTable + " WHERE Z_PK BETWEEN ?1 AND ?2", &failure);
                if (!range) return false;
                range->bindInteger(1, deletes[from]);
                range->bindInteger(2, deletes[to - 1]);
                if (range->step() != Statement::Step::Done) return failStep(state, "delete", &failure);
            }
            deletes = std::move(rest);
            return true;
        };
        // Sends out the waiting keys: long runs first, then full batches, then single rows. With
        // 150 scattered keys, two batches take 128 and the last 22 go one at a time. `at` carries
        // over from the batches to the single rows.
        auto flushDeletes = [&]() -> bool {
            if (!deleteRuns()) return false;
            std::size_t at = 0;
            if (deletes.size() >= DeleteBatch) {
                auto statement = prepare(state, detail::deleteRowsSql(*deletesTable, DeleteBatch), &failure);
                if (!statement) return false;
                for (; deletes.size() - at >= DeleteBatch; at += DeleteBatch) {
                    // SQLite refuses new bindings on a statement that has been stepped and not
                    // reset, so the reset comes before the binding.
                    statement->reset();
                    for (std::size_t i = 0; i < DeleteBatch; ++i)
                        statement->bindInteger(static_cast<int>(i + 1), deletes[at + i]);
                    if (statement->step() != Statement::Step::Done) return failStep(state, "delete", &failure);
                }
            }
            if (at < deletes.size()) {
                auto statement = prepare(state, detail::deleteRowSql(*deletesTable), &failure);
                if (!statement) return false;
                for (; at < deletes.size(); ++at) {
                    statement->reset();
                    statement->bindInteger(1, deletes[at]);
                    if (statement->step() != Statement::Step::Done) return failStep(state, "delete", &failure);
                }
            }
            deletes.clear();
            return true;
        };
        // Looks a table up once per root and remembers the answer, an empty one too. When there is
        // no table, `failure` is set on each call, so a caller only has to return false.
        auto tableOf = [&](const EntityDescription& entity) -> const std::optional<std::string>& {
            auto known = tables.find(entity.root());
            if (known == tables.end()) known = tables.emplace(entity.root(), state.table(entity)).first;
            if (!known->second)
                failure = storeError(StoreUnavailable, "the store of configuration " + entity.root()->configuration() +
                                                           " is not loaded");
            return known->second;
        };
        // The row goes with the next run of deletes, its join rows now.
        auto removeRow = [&](const ObjectID& id, const std::string& table) -> bool {
            // `deletes` holds keys of a single table, so a key for another table first sends out
            // those waiting. *deletesTable is read only when keys are waiting, as it may still be
            // null before the first one.
            if (!deletes.empty() && *deletesTable != table && !flushDeletes()) return false;
            deletes.push_back(id.primaryKey);
            deletesTable = &table;
            // Both sides are tried for each join, since a relationship between records of one
            // table can name the deleted key in either column. The third character of `side` picks
            // the end to compare: '1' the owner, '2' the destination.
            for (const PropertyDescription* join : model.joinRelationships()) {
                for (const char* side : {"Z_1", "Z_2"}) {
                    const EntityDescription* end = side[2] == '1' ? join->owner : join->destinationEntity;
                    if (end->root() != id.entity->root()) continue;
                    auto joinTable = state.joinTable(*join);
                    // A join whose table is not there is passed over here, whereas writing changed
                    // to-many members fails in that case.
                    if (!joinTable) continue;
                    auto clear = prepare(state, detail::clearJoinSql(*joinTable, side), &failure);
                    if (!clear) return false;
                    clear->bindInteger(1, id.primaryKey);
                    if (clear->step() != Statement::Step::Done) return failStep(state, "delete", &failure);
                }
            }
            deleted.push_back(id);
            return true;
        };
        // Runs the whole transaction after BEGIN and stops at the first failure, with the cause in
        // `failure`. Keys without a changed record go first, then the records, the deletes still
        // waiting, the key marks and the COMMIT.
        auto write = [&]() -> bool {
            for (const ObjectID& id : keys) {
                const auto& table = tableOf(*id.entity);
                if (!table || !removeRow(id, *table)) return false;
            }
            for (auto& object : objects) {
                const EntityDescription& entity = *object->entity_;
                const auto& table = tableOf(entity);
                if (!table) return false;
                const auto& properties = entity.properties();
                // True only for a deleted record that has a row in the file. One inserted and
                // deleted since the last save has none: it is skipped below and appears in none of
                // the notification's lists.
                const bool removal = object->deleted_ && !object->isInserted();
                // Waiting deletes go out before any other record is handled, so they reach the
                // file ahead of the inserts and updates that follow. A run of removals keeps
                // gathering.
                if (!deletes.empty() && !removal && !flushDeletes()) return false;
                if (object->deleted_) {
                    if (object->isInserted()) continue;
                    if (!removeRow(object->objectID(), *table)) return false;
                    continue;
                }
                columns.clear();
                bool insert = object->isInserted();
                if (insert) {
                    // The values the record holds, walked once: their columns, in the record's order.
                    insertValues.clear();
                    object->values_.forEach([&](std::size_t slot, const Value& value) {
                        const PropertyDescription* property = properties[slot];
                        if (property->isToMany()) return;
                        columns.push_back(property);
                        insertValues.push_back(&value);
                    });
                } else {
                    // An update names only the changed columns, so the row's other columns keep
                    // what the file holds, even if another context has saved them meanwhile.
                    for (const PropertyDescription* property : properties)
                        if (!property->isToMany() && object->values_.changed(property->slot)) columns.push_back(property);
                }
                if (insert) {
                    // Imports insert runs of records with the same columns: one statement serves them.
                    if (!lastInsert || columns != lastColumns || &entity != lastEntity) {
                        // Equal columns alone would not be enough to reuse the statement: two
                        // records without values both have an empty list, yet may belong in
                        // different tables.
                        lastInsert = prepare(state, detail::insertRowSql(*table, columns), &failure);
                        if (!lastInsert) return false;
                        lastColumns = columns;
                        lastEntity = &entity;
                    } else {
                        lastInsert->reset();
                    }
                    Prepared& statement = lastInsert;
                    // Parameters 1 and 2 are the key and the entity's name, so columns[0] is bound
                    // at 3. The name is the record's own entity and not the root, as rows of
                    // several entities can share the table.
                    statement->bindInteger(1, object->primaryKey_);
                    statement->bindText(2, entity.name(), true);
                    archives.nextRow();
                    for (std::size_t i = 0; i < columns.size(); ++i)
                        if (!detail::bindSlot(*statement.get(), static_cast<int>(i + 3), insertValues[i], *columns[i],
                                              archives, &failure))
                            return false;
                    if (statement->step() != Statement::Step::Done) return failStep(state, "insert", &failure);
                    inserted.push_back(object->objectID());
                    if (highest.empty() || highest.back().first != entity.root())
                        highest.emplace_back(entity.root(), object->primaryKey_);
                    else
                        highest.back().second = std::max(highest.back().second, object->primaryKey_);
                } else if (!columns.empty()) {
                    auto statement = prepare(state, detail::updateRowSql(*table, columns), &failure);
                    if (!statement) return false;
                    // An update binds no entity name, so its columns start at parameter 2.
                    statement->bindInteger(1, object->primaryKey_);
                    archives.nextRow();
                    for (std::size_t i = 0; i < columns.size(); ++i)
                        if (!detail::bindSlot(*statement.get(), static_cast<int>(i + 2),
                                              object->values_.get(columns[i]->slot, object->isApart(columns[i]->slot)),
                                              *columns[i], archives, &failure))
                            return false;
                    if (statement->step() != Statement::Step::Done) return failStep(state, "update", &failure);
                    // A row deleted meanwhile stays deleted.
                    if (state.connection.changes() > 0) updated.push_back(object->objectID());
                } else if (object->changeCount_ > 0) {
                    updated.push_back(object->objectID());
                }
                // Join rows only for the to-manys the record has changed.
                if (object->toMany_.empty()) continue;
                // Join rows are written only from the side that comes first in the join table. The
                // record's own key is therefore parameter 1 and the member's key parameter 2, and
                // the other side of the relationship adds no second row.
                for (const PropertyDescription* property : properties) {
                    if (!property->isToMany() || !property->usesJoinTable() || !property->joinSourceIsFirst) continue;
                    const ManagedObject::ToMany* held = object->findToMany(property->slot);
                    if (!held) continue;
                    auto joinTable = state.joinTable(*property);
                    if (!joinTable) {
                        failure = storeError(StoreUnavailable, "the store of " + property->name + " is not loaded");
                        return false;
                    }
                    const auto& members = *held;
                    for (std::int64_t key : members.added) {
                        auto statement = prepare(state, detail::relateSql(*joinTable), &failure);
                        if (!statement) return false;
                        statement->bindInteger(1, object->primaryKey_);
                        statement->bindInteger(2, key);
                        if (statement->step() != Statement::Step::Done) return failStep(state, "relate", &failure);
                    }
                    for (std::int64_t key : members.removed) {
                        auto statement = prepare(state, detail::unrelateSql(*joinTable), &failure);
                        if (!statement) return false;
                        statement->bindInteger(1, object->primaryKey_);
                        statement->bindInteger(2, key);
                        if (statement->step() != Statement::Step::Done) return failStep(state, "unrelate", &failure);
                    }
                }
            }
            // Needed when the last records are removals, or when there are only deleted keys and
            // no changed records at all.
            if (!deletes.empty() && !flushDeletes()) return false;
            // The condition on Z_MAX lets a mark rise but not fall. With 42 as the highest
            // inserted key, a stored 40 becomes 42 and a stored 50 stays.
            for (const auto& [root, key] : highest) {
                auto marks = state.keyMarks(*root);
                if (!marks) continue;
                auto statement = prepare(state, "UPDATE " + *marks + " SET Z_MAX = ?1 WHERE Z_NAME = ?2 AND Z_MAX < ?1", &failure);
                if (!statement) return false;
                statement->bindInteger(1, key);
                statement->bindText(2, root->name(), true);
                if (statement->step() != Statement::Step::Done) return failStep(state, "key mark", &failure);
            }
            // Part of `write`, so a failed COMMIT takes the same rollback path as a failed row.
            return exec("COMMIT");
        };
        if (!write()) {
            // Best effort: a failed rollback leaves SQLite to roll back on the next open.
            (void)state.connection.execute("ROLLBACK", nullptr);
            // An error already in the store's own domain, such as a table that is not loaded, is
            // passed on as it is. Anything else is wrapped as StoreSaveFailed.
            if (error) *error = failure.domain == StoreErrorDomain ? failure : storeError(StoreSaveFailed, "save", failure);
            return false;
        }
    }
    // Reached only after a successful COMMIT, so the records are marked as saved only when the
    // file has their changes.
    for (auto& object : objects) {
        object->tracked_ = false;
        if (object->deleted_) {
            object->state_ = ManagedObject::State::Detached;
            object->context_.reset();
            // `objects` still shares ownership of the record, so it outlives being forgotten for
            // the rest of this loop.
            forget(object->objectID());
            continue;
        }
        object->state_ = ManagedObject::State::Registered;
        object->values_.acceptChanges();
        for (auto& [slot, members] : object->toMany_) {
            // A loaded list is brought up to date in place: stored 1, 2, 3 with 2 removed and 3
            // and 5 added becomes 1, 3, 5. The check keeps 3 from being listed twice. A list not
            // loaded is left alone, and only its pending changes are dropped.
            if (members->loaded) {
                for (std::int64_t key : members->removed) eraseValue(members->stored, key);
                for (std::int64_t key : members->added)
                    if (!containsKey(members->stored, key)) members->stored.push_back(key);
            }
            members->added.clear();
            members->removed.clear();
        }
        object->changeCount_ = 0;
    }
    changed_.clear();
    deletedKeys_.clear();
    // All three entries are set even when a list is empty, so an observer finds an empty
    // dictionary there and not a missing key.
    Dictionary info;
    info.set(InsertedObjectsKey, keysByEntity(inserted));
    info.set(UpdatedObjectsKey, keysByEntity(updated));
    info.set(DeletedObjectsKey, keysByEntity(deleted));
    NotificationCenter::defaultCenter().post(DidSaveNotification, this, Value(std::move(info)));
    return true;
}

// Returns the number of record rows deleted, join rows not counted, or nullopt after a failure. It
// works on the file alone: pending changes and held records are left as they are, and no
// notification is posted here.
std::optional<std::size_t> ManagedObjectContext::executeBatchDelete(const FetchRequest& request, Error* error) {
    checkQueue();
    const EntityDescription* entity = modelEntity(*coordinator_->model(), request.entityName, error);
    if (!entity) return std::nullopt;
    auto& state = coordinator_->state();
    std::lock_guard lock(state.mutex);
    detail::SqlCompiler sql(state);
    // Compiled before BEGIN, so a request that cannot be compiled returns without a transaction to
    // undo.
    if (!sql.compile(request, *entity, false)) {
        if (error) *error = sql.error;
        return std::nullopt;
    }
    std::string table = sql.table(*entity);
    if (!state.connection.execute("BEGIN IMMEDIATE", error)) return std::nullopt;
    auto statement = state.connection.prepare(detail::batchDeleteSql(table, sql), error);
    std::int64_t deleted = 0;
    // From here on a failure clears `ok` instead of returning, so that each one reaches the single
    // ROLLBACK below.
    bool ok = statement.has_value();
    if (ok) {
        bindAll(*statement, sql.binds);
        ok = statement->step() == Statement::Step::Done;
        if (!ok && error) *error = state.connection.lastError("batch delete " + request.entityName);
        // Read straight after the step, because the join statements below would replace the
        // connection's count.
        deleted = state.connection.changes();
    }
    // Join rows of the deleted records go with them.
    for (const PropertyDescription* join : coordinator_->model()->joinRelationships()) {
        if (!ok) break;
        auto joinTable = state.joinTable(*join);
        if (!joinTable) continue;
        // The ends are tested separately, as a join may have this table at both. These statements
        // get the table and not the deleted keys, so they have to run after the rows are gone. The
        // second one waits on `ok`, which keeps an error from the first from being overwritten.
        if (join->owner->root() == entity->root())
            ok = state.connection.execute(detail::clearDanglingJoinsSql(*joinTable, "Z_1", table), error);
        if (ok && join->destinationEntity->root() == entity->root())
            ok = state.connection.execute(detail::clearDanglingJoinsSql(*joinTable, "Z_2", table), error);
    }
    if (!ok || !state.connection.execute("COMMIT", error)) {
        // Best effort: a failed rollback leaves SQLite to roll back on the next open.
        (void)state.connection.execute("ROLLBACK", nullptr);
        return std::nullopt;
    }
    return static_cast<std::size_t>(deleted);
}

}  // namespace platform

namespace platform {

// Returns how many records it deleted in the context, or nullopt when the entity is unknown or the
// rows cannot be read. The rows themselves stay in the file until save.
std::optional<std::size_t> ManagedObjectContext::deleteObjects(const FetchRequest& request, Error* error) {
    checkQueue();
    const EntityDescription* entity = modelEntity(*coordinator_->model(), request.entityName, error);
    if (!entity) return std::nullopt;
    // The short way works on keys and looks at stored and pending records in separate passes, so
    // it cannot apply one limit or offset across both. A single relationship on any of the
    // entity's kinds also rules it out.
    bool byKey = request.fetchLimit == 0 && request.fetchOffset == 0;
    for (const EntityDescription* kind : entity->kinds())
        for (const PropertyDescription* property : kind->properties())
            if (!property->isAttribute()) byKey = false;
    std::size_t count = 0;
    if (!byKey) {
        // Delete rules need the related records: read the rows.
        auto objects = fetch(request, error);
        if (!objects) return std::nullopt;
        for (const auto& object : *objects) deleteObject(object);
        return objects->size();
    }
    auto found = storedObjectIDs(request, *entity, error);
    if (!found) return std::nullopt;
    const std::vector<ObjectID>& ids = *found;
    auto& state = coordinator_->state();
    for (const ObjectID& id : ids) {
        // Already waiting to be deleted, so it is neither entered nor counted again.
        if (deletedKeys_.count(id)) continue;
        // The row matched on its stored values, but a pending edit may say otherwise. With a
        // predicate of age over 20, a row storing 30 whose record now holds 10 is passed over.
        if (auto object = objectRegisteredForID(id)) {
            // A held record is judged on its pending values, as a fetch judges it.
            if (object->deleted_ || (object->hasChanges() && request.predicate && !evaluate(*request.predicate, *object)))
                continue;
            deleteObject(object);
        } else {
            // With no record held, none is built: the key alone is kept, and save deletes the row
            // from it.
            deletedKeys_.insert(id);
            noteChange(&Changes::deleted, id);
        }
        ++count;
    }
    // Inserted and changed records whose pending values match; a changed one only while its row exists.
    std::vector<std::shared_ptr<ManagedObject>> pending;
    if (const auto* table = changed_.ofRoot(entity->root()); table && !table->empty()) {
        // Only set apart from the stored rows when there are pending records to look at.
        std::unordered_set<ObjectID, ObjectIDHash> stored(ids.begin(), ids.end());
        // Records are collected first and deleted afterwards, since deleting one could alter
        // changed_ during the walk. The table is the root's, so isKindOf drops records of sibling
        // entities. Ids in `stored` were settled by the loop above and would otherwise be looked
        // at twice.
        table->forEach([&](std::int64_t key, const detail::ChangedObjects::Entry& changed) {
            const auto& object = changed.object;
            if (!object->deleted_ && object->entity_->isKindOf(entity) && !stored.count(ObjectID{changed.entity, key}))
                pending.push_back(object);
        });
    }
    for (const auto& object : pending) {
        // deleted_ is tested again in case an earlier deletion in this loop has reached the
        // record.
        if (object->deleted_ || (request.predicate && !evaluate(*request.predicate, *object))) continue;
        if (!object->isInserted()) {
            // Taken for each lookup and released before deleteObject is called. A missing table or
            // a statement that cannot be prepared counts as no row, and the record is passed over.
            std::lock_guard lock(state.mutex);
            auto table = state.table(*entity);
            auto statement = table ? prepare(state, "SELECT 1 FROM " + *table + " WHERE Z_PK = ?1", nullptr) : Prepared{};
            if (!statement) continue;
            statement->bindInteger(1, object->primaryKey_);
            bool exists = statement->step() == Statement::Step::Row;
            // A statement that stopped on a row keeps SQLite's read open until it is reset.
            statement->reset();
            if (!exists) continue;
        }
        deleteObject(object);
        ++count;
    }
    return count;
}

}  // namespace platform
