/*
 * Turns stored rows into the context's shared objects and answers fetch requests, laying unsaved
 * changes over what the tables hold. A request is compiled to SQL and stepped row by row; full
 * rows go through materialize, which finds or makes the one registered object for a key. When the
 * context has changes, rows are merged with the changed objects, then filtered, sorted and cut in
 * memory. Relationships are read for groups of owners, on first use or ahead of it. The
 * coordinator's mutex is held while a statement runs and let go before a step that locks it again.
 */
#include "Platform/store/ManagedObjectContext.hpp"

#include <algorithm>
#include <unordered_set>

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
using detail::selectColumnsT0;
using sqlite::Statement;

// ---- Reading rows -----------------------------------------------------------------------------

std::shared_ptr<ManagedObject> ManagedObjectContext::materialize(const EntityDescription& entity,
                                                                 const EntityDescription& reader, std::int64_t key,
                                                                 const Statement& row, int firstColumn,
                                                                 std::uint64_t version) {
    // The map holds weak pointers, so an entry can be present while its object is gone. A new
    // entry and an expired one are treated alike: both leave object null and get a fresh object in
    // the same entry. This keeps one live object for an ID in this context.
    auto [entry, added] = registered_.tryEmplace(ObjectID{&entity, key});
    std::shared_ptr<ManagedObject> object = added ? nullptr : entry->lock();
    const bool made = !object;
    if (made) {
        object = entity.declaration().factory()();
        object->model_ = coordinator_->model();
        object->entity_ = &entity;
        // The link back to the context is weak, so a record held by a caller does not keep the
        // context alive.
        object->context_ = weak_from_this();
        object->primaryKey_ = key;
        object->state_ = ManagedObject::State::Registered;
        *entry = object;
        if (registered_.size() >= sweepAt_) registerObject(object);
        adoptDeletedKey(object);
    } else if (!object->fault_ && version != 0 && object->readVersion_ == version) {
        // Nothing stored has changed since its values were read.
        return object;
    }
    // Reached by new objects, by faults and by objects last read under another version; passing
    // version 0 forces the read. Entry i of the plan belongs to column firstColumn + i, so with
    // firstColumn 2 the entry at 3 reads column 5. An entry without a property is skipped but
    // still takes up its position, which keeps the later columns aligned.
    const auto& plan = entity.readPlan(reader);
    // A new record starts with the room the last one of its kind needed: rows of one entity hold
    // much the same, and a count per row would cost more than it saves.
    if (made) object->values_.reserve(entity.heldHint());
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const auto& read = plan[i];
        if (!read.property) continue;
        const int at = firstColumn + static_cast<int>(i);
        // A changed slot keeps its change on top of what is read.
        if (std::optional<Value>* original = object->values_.original(read.slot)) {
            *original = detail::readColumn(row, at, *read.property);
        } else if (read.apart) {
            if (row.cell(at).isNull()) object->values_.set(read.slot, true, std::nullopt);
            else detail::keepStoredBytes(object->values_, row, at, *read.property);
        } else {
            // For a new object a null cell needs no work, and appendCell gets the first try. When
            // it returns false, or the object existed before, the general set below runs instead,
            // and there a null must be written too, because it may replace a value from an earlier
            // read.
            const sqlite::Statement::Cell cell = row.cell(at);
            // A new record has nothing to clear; its values mostly come in slot order.
            if (made && (cell.isNull() || detail::appendCell(object->values_, read.slot, cell, read.type))) continue;
            object->values_.set(read.slot, false, detail::readCell(cell, read.type));
        }
    }
    if (made) entity.noteHeld(object->values_.size());
    // From here on the slots count as read under this version. Another row for the same object
    // with the same nonzero version returns near the top without touching them, which makes it
    // cheap to meet one object many times in a join.
    object->fault_ = false;
    object->readVersion_ = version;
    return object;
}

// Fills a fault on demand by reading its row by primary key. An object that is no fault returns
// before the mutex is taken.
void ManagedObjectContext::fulfill(ManagedObject& object) {
    if (!object.fault_) return;
    // Lowered before the read, so it is down on every way out. With no table, a statement that
    // cannot be prepared or a row that is gone, the object keeps the values it has and later calls
    // return at once instead of querying again.
    object.fault_ = false;
    auto& state = coordinator_->state();
    std::lock_guard lock(state.mutex);
    auto table = state.table(object.entity());
    if (!table) return;
    auto statement = prepare(state, "SELECT " + selectColumnsT0(state, object.entity()) + " FROM " + *table +
                                        " t0 WHERE t0.Z_PK = ?1", nullptr);
    if (!statement) return;
    statement->bindInteger(1, object.primaryKey_);
    if (statement->step() == Statement::Step::Row) {
        // A strong reference for the length of the read: the context's map holds the object
        // weakly, and materialize must find this one there rather than make a second.
        auto self = object.shared_from_this();
        (void)materialize(object.entity(), object.entity(), object.primaryKey_, *statement.get(), 2, state.dataVersion());
    } else if (object.state_ == ManagedObject::State::Registered) {
        // The row is gone (deleted elsewhere or by a batch delete): from now on it counts as deleted.
        object.deleted_ = true;
    }
    // SQLite keeps a statement that has given a row active, and its read transaction open, until
    // the statement is reset or runs to its end. Only one step is taken here, so the reset is what
    // ends the read.
    statement->reset();
}

// Asks the context before the table, so a registered object comes back as it stands, fault or not,
// without a query. One marked deleted gives null instead of a new read. Null also stands for a
// missing table, a missing row, a kind unknown to the model and a statement that cannot be
// prepared; a caller cannot tell these apart.
std::shared_ptr<ManagedObject> ManagedObjectContext::objectForKey(const EntityDescription& entity, std::int64_t key) {
    if (auto object = objectRegisteredForID(ObjectID{&entity, key})) return object->deleted_ ? nullptr : object;
    auto& state = coordinator_->state();
    std::lock_guard lock(state.mutex);
    auto table = state.table(entity);
    if (!table) return nullptr;
    // The row may be of any kind in the table: read as the table's root reads it.
    const EntityDescription& reader = *entity.root();
    auto statement = prepare(state, "SELECT " + selectColumnsT0(state, reader) + " FROM " + *table + " t0 WHERE t0.Z_PK = ?1",
                             nullptr);
    if (!statement) return nullptr;
    statement->bindInteger(1, key);
    std::shared_ptr<ManagedObject> object;
    if (statement->step() == Statement::Step::Row) {
        // Column 1 is Z_ENT, and it decides the entity of the object; the entity passed in only
        // picks the table and its root. A key asked for under a parent kind can therefore come
        // back as an object of a child kind.
        const EntityDescription* actual = coordinator_->model()->entity(statement->text(1));
        if (actual && actual->isKindOf(&reader))
            object = materialize(*actual, reader, key, *statement.get(), 2, state.dataVersion());
    }
    statement->reset();
    // Tested again after the read, since an object can come out of materialize already marked as
    // deleted.
    return object && !object->deleted_ ? object : nullptr;
}

// Returns the objects in the order of the keys. A key without a live object is left out, so the
// result can be shorter than the input and positions need not match; a key given twice gives its
// object twice. The batch in the middle only warms the context, and the last loop alone builds the
// answer.
std::vector<std::shared_ptr<ManagedObject>> ManagedObjectContext::objectsForKeys(const EntityDescription& entity,
                                                                                const std::vector<std::int64_t>& keys) {
    // Held until the loop below finds them: the context keeps records weakly.
    std::vector<std::shared_ptr<ManagedObject>> loaded;
    std::vector<std::int64_t> missing;
    for (std::int64_t key : keys)
        if (!objectRegisteredForID(ObjectID{&entity, key})) missing.push_back(key);
    // A single missing key gains nothing from a batch, as objectForKey reads it with one query of
    // its own below.
    if (missing.size() > 1) {
        auto& state = coordinator_->state();
        std::lock_guard lock(state.mutex);
        if (auto table = state.table(entity)) {
            // As objectForKey reads one: any kind in the table, as its root reads it.
            const EntityDescription& reader = *entity.root();
            const std::string head = "SELECT " + selectColumnsT0(state, reader) + " FROM " + *table + " t0 WHERE t0.Z_PK IN (";
            loaded.reserve(missing.size());
            // Chunks bound the number of parameters in one statement. If PrefetchChunk were 3,
            // seven missing keys would be read as 0 to 2, 3 to 5 and 6 alone, the last end being
            // cut to the size of the list.
            for (std::size_t start = 0; start < missing.size(); start += PrefetchChunk) {
                const std::size_t end = std::min(missing.size(), start + PrefetchChunk);
                detail::SqlCompiler names(state);
                std::string list;
                for (std::size_t i = start; i < end; ++i) list += (i > start ? ", " : "") + names.bind(Value(missing[i]));
                auto statement = prepare(state, head + list + ")", nullptr);
                // Giving up here loses no result: keys that were not loaded are still looked up
                // one at a time in the last loop.
                if (!statement) break;
                bindAll(*statement.get(), names.binds);
                std::uint64_t version = 0;
                while (statement->step() == Statement::Step::Row) {
                    // Asked for once per statement, after its first row. By then SQLite has the
                    // read transaction open, so the rows that follow come from the same state of
                    // the store and can share one version. A chunk without rows never asks.
                    if (!version) version = state.dataVersion();
                    const EntityDescription* actual = coordinator_->model()->entity(statement->text(1));
                    if (actual && actual->isKindOf(&reader))
                        loaded.push_back(materialize(*actual, reader, statement->integer(0), *statement.get(), 2, version));
                }
                statement->reset();
            }
        }
    }
    // The mutex was released with the block above, which matters because objectForKey locks it
    // again for each key it has to read.
    std::vector<std::shared_ptr<ManagedObject>> objects;
    objects.reserve(keys.size());
    for (std::int64_t key : keys)
        if (auto object = objectForKey(entity, key)) objects.push_back(std::move(object));
    return objects;
}

// Gives the current keys of a to-many: the stored ones minus those removed, then those added,
// without deleted objects. The stored list is read once and kept in the object's ToMany state,
// while the pending edits and deletions are applied anew on each call.
std::vector<std::int64_t> ManagedObjectContext::members(ManagedObject& object, const PropertyDescription& toMany) {
    auto& state = toManyState(object, toMany);
    if (!state.loaded) {
        // Set before the query and not undone, so a relationship that finds no table or no
        // statement counts as loaded and empty. An object in another state than Registered runs no
        // query and starts from an empty stored list.
        state.loaded = true;
        state.stored.clear();
        if (object.state_ == ManagedObject::State::Registered) {
            // The owners read together: this one and, of the objects fetched with it, those that
            // have not read this relationship yet.
            std::vector<std::shared_ptr<ManagedObject>> hold;
            // Maps each owner's key to the list its rows go to. The asking object is in it from
            // the start, so it is read even when it was fetched alone or its companions are gone.
            std::unordered_map<std::int64_t, ManagedObject::ToMany*> owners{{object.primaryKey_, &state}};
            std::vector<std::int64_t> keys{object.primaryKey_};
            if (object.fetchedWith_)
                for (const auto& weak : *object.fetchedWith_) {
                    // The asking object counts toward the limit, so one statement serves at most
                    // PrefetchChunk owners. Owners left out stay unloaded and form a group of
                    // their own when one of them is asked.
                    if (keys.size() >= PrefetchChunk) break;
                    auto other = weak.lock();
                    // A companion must still be alive, registered, not deleted and in this same
                    // context, and its entity must have the relationship. The fetch may have
                    // returned several kinds, of which only some descend from the owner of the
                    // property.
                    if (!other || other.get() == &object || other->state_ != ManagedObject::State::Registered ||
                        other->deleted_ || !other->entity_->isKindOf(toMany.owner) || other->context_.lock().get() != this)
                        continue;
                    auto& members = toManyState(*other, toMany);
                    if (members.loaded) continue;
                    members.loaded = true;
                    members.stored.clear();
                    owners.emplace(other->primaryKey_, &members);
                    keys.push_back(other->primaryKey_);
                    // Keeps the companion alive until the rows are in: owners holds a plain
                    // pointer into its state, and fetchedWith_ refers to it only weakly.
                    hold.push_back(std::move(other));
                }
            auto& coordinator = coordinator_->state();
            std::lock_guard lock(coordinator.mutex);
            detail::SqlCompiler names(coordinator);
            const EntityDescription& destination = *toMany.destinationEntity;
            std::string destinationTable = names.table(destination);
            std::string ownerColumn, from;
            if (toMany.usesJoinTable()) {
                auto join = coordinator.joinTable(toMany);
                // A join table has one column for each side. When the source is first, Z_1 holds
                // the owner's key and Z_2 the member's; otherwise the two change places.
                const char* source = toMany.joinSourceIsFirst ? "Z_1" : "Z_2";
                const char* target = toMany.joinSourceIsFirst ? "Z_2" : "Z_1";
                if (join && !destinationTable.empty()) {
                    ownerColumn = std::string("j.") + source;
                    from = *join + " j JOIN " + destinationTable + " d ON d.Z_PK = j." + target;
                }
            } else if (!destinationTable.empty()) {
                // Without a join table the link lives in the member's own row: the column of the
                // inverse to-one holds the key of its owner.
                ownerColumn = "d." + sqlite::quoted(toMany.inverseProperty->name);
                from = destinationTable + " d";
            }
            if (!from.empty()) {
                std::string sql;
                if (keys.size() == 1) {
                    sql = "SELECT " + ownerColumn + ", d.Z_PK FROM " + from + " WHERE " + ownerColumn + " = " +
                          names.bind(Value(keys.front()));
                } else {
                    std::string list;
                    for (std::int64_t key : keys) list += (list.empty() ? "" : ", ") + names.bind(Value(key));
                    sql = "SELECT " + ownerColumn + ", d.Z_PK FROM " + from + " WHERE " + ownerColumn + " IN (" + list + ")";
                }
                // The kind filter comes after the owner condition and may bind values of its own,
                // so bindAll runs only once the whole text is built. Ordering by Z_PK gives each
                // owner its keys in ascending order, even though the rows of several owners arrive
                // mixed.
                sql += names.kindFilter("d", destination) + " ORDER BY d.Z_PK";
                auto statement = prepare(coordinator, sql, nullptr);
                if (statement) {
                    bindAll(*statement.get(), names.binds);
                    while (statement->step() == Statement::Step::Row) {
                        // Column 0 is the owner and column 1 the member, so rows 3, 10 then 5, 11
                        // then 3, 12 give owner 3 the list 10, 12 and owner 5 the list 11.
                        auto owner = owners.find(statement->integer(0));
                        if (owner != owners.end()) owner->second->stored.push_back(statement->integer(1));
                    }
                    statement->reset();
                }
            }
        }
    }
    std::vector<std::int64_t> keys;
    keys.reserve(state.stored.size() + state.added.size());
    const EntityDescription& destination = *toMany.destinationEntity;
    // A key that is not registered counts as alive, since nothing in the context speaks against
    // it. Deletion shows in two places, the set of deleted keys and the mark on a registered
    // object, and either one is enough to drop the key.
    auto alive = [&](std::int64_t key) {
        ObjectID id{&destination, key};
        if (deletedKeys_.count(id)) return false;
        auto registered = objectRegisteredForID(id);
        return !registered || !registered->deleted_;
    };
    // With stored 4, 7, 9, removed 7 and added 9, 12 the result is 4, 9, 12: the 7 is skipped
    // here, and the added 9 is skipped below because it is already in the list.
    for (std::int64_t key : state.stored)
        if (!containsKey(state.removed, key) && alive(key)) keys.push_back(key);
    for (std::int64_t key : state.added)
        if (!containsKey(keys, key) && alive(key)) keys.push_back(key);
    return keys;
}

// ---- Fetching ---------------------------------------------------------------------------------

namespace {

// Cuts a key path at its dots and returns at least one part: "a.b" gives "a" and "b", while an
// empty path gives one empty part. Empty parts are kept, so "a." gives "a" and an empty name,
// which then has to pass the property lookup like any other.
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

// Follows to-one relationships up to the last part and returns the value in its slot. No value can
// mean an empty attribute, an empty relationship on the way, an unknown name or a to-many in the
// path; evaluate and the sort in fetchObjects treat all of these as nil.
std::optional<Value> ManagedObjectContext::valueAtKeyPath(ManagedObject& object, std::string_view keyPath) {
    ManagedObject* current = &object;
    std::shared_ptr<ManagedObject> hold;
    auto parts = splitPath(keyPath);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const PropertyDescription* property = current->entity().property(parts[i]);
        if (!property || property->isToMany()) return std::nullopt;
        if (i + 1 == parts.size()) return current->slotValue(property->slot);
        // The new object is fetched through current before hold lets go of the previous one, so
        // current stays valid during the call. The pointer taken below is good for as long as hold
        // keeps its object.
        hold = current->toOneAt(property->slot);
        if (!hold) return std::nullopt;
        current = hold.get();
    }
    return std::nullopt;
}

// Judges one object against a predicate in memory, on its pending values, for fetches that lay
// changes over the rows. Logical nodes recurse and stop at the first child that settles the
// answer; an And without children is true and an Or without children is false.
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
            // The last part of the path names the to-many and the parts before it are to-ones.
            // "a.b.items" walks from the object over a and b, then looks at items of what it
            // reached; "items" alone stays on the object itself.
            std::size_t dot = node.keyPath.rfind('.');
            std::shared_ptr<ManagedObject> owner = object.shared_from_this();
            if (dot != std::string::npos) {
                const ManagedObject* walk = &object;
                auto parts = splitPath(node.keyPath.substr(0, dot));
                for (const auto& part : parts) {
                    const PropertyDescription* p = walk->entity().property(part);
                    owner = p ? walk->toOneAt(p->slot) : nullptr;
                    // A broken walk means there are no related objects at all, which makes
                    // NoneRelated true and Any false.
                    if (!owner) return node.op == Op::NoneRelated;
                    walk = owner.get();
                }
            }
            const PropertyDescription* toMany = owner->entity().property(
                dot == std::string::npos ? std::string_view(node.keyPath) : std::string_view(node.keyPath).substr(dot + 1));
            if (!toMany || !toMany->isToMany()) return false;
            auto related = owner->toManyAt(toMany->slot);
            // NoneRelated asks only whether the relationship is empty and does not look at a child
            // predicate. Any needs one related object that passes the first child.
            if (node.op == Op::NoneRelated) return related.empty();
            for (auto& r : related)
                if (evaluate(node.children.front(), *r)) return true;
            return false;
        }
        default: break;
    }
    // The remaining operators all compare the one value at the key path. A nil value is equal to
    // nothing and in no list, so NotEqual and NotIn hold for it, while Equal, In, the text matches
    // and the ordered comparisons fail.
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
            // With compare options the test is on text alone: if either side is not text the two
            // count as unequal, even when their values would be the same without options.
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

// Runs a request and returns its objects. With overlay set, pending changes take part: an object
// whose row matched may drop out and one whose row did not match may come in. Without it the rows
// are taken as SQL gives them, apart from deleted ones. Nullopt means a failure, while an empty
// list is a normal answer.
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
        std::string text = sql.select(selectColumnsT0(state, *entity), request, !overlay);
        Error failure;
        auto statement = prepare(state, text, &failure);
        if (!statement) {
            if (error) *error = storeError(StoreInvalidRequest, failure.localizedDescription());
            return std::nullopt;
        }
        bindAll(*statement.get(), sql.binds);
        if (request.fetchLimit) results.reserve(request.fetchLimit);
        // Remembers the entity of the previous row, so a run of rows of one kind looks it up in
        // the model at most once.
        const EntityDescription* last = entity;
        std::uint64_t version = 0;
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
                // An unknown kind leaves last null, and the next row compares against
                // last->name(). Going back to the requested entity keeps that pointer valid.
                last = entity;
                continue;
            }
            // Rows of objects deleted in this context are still in the table. Checking the key
            // first avoids building an object only to throw it away.
            if (!deletedKeys_.empty() && deletedKeys_.count(ObjectID{last, statement->integer(0)})) continue;
            if (!version) version = state.dataVersion();
            auto object = materialize(*last, *entity, statement->integer(0), *statement.get(), 2, version);
            if (object->deleted_) continue;
            if (overlay) seen.insert(object.get());
            results.push_back(std::move(object));
        }
        statement->reset();
    }
    // The block above has closed and given up the mutex. The steps from here on can read related
    // records and lock it themselves.
    if (overlay) {
        // Changed and inserted objects of the entity that the rows did not give: candidates whose
        // pending values may match. Changed ones only while their row still exists.
        std::vector<std::shared_ptr<ManagedObject>> candidates;
        std::vector<std::int64_t> check;
        // The changed objects are grouped by root entity, so the group can hold sibling kinds that
        // the request does not want. Objects already given by a row are in seen and must not be
        // added twice.
        if (const auto* table = changed_.ofRoot(entity->root()))
            table->forEach([&](std::int64_t, const detail::ChangedObjects::Entry& changed) {
                const auto& object = changed.object;
                if (object->deleted_ || !object->entity_->isKindOf(entity) || seen.count(object.get())) return;
                candidates.push_back(object);
            });
        std::unordered_set<std::int64_t> present;
        for (auto& object : candidates)
            if (!object->isInserted()) check.push_back(object->primaryKey_);
        if (!check.empty()) {
            std::lock_guard lock(state.mutex);
            auto table = state.table(*entity);
            for (std::size_t start = 0; table && start < check.size(); start += PrefetchChunk) {
                std::string list;
                std::size_t end = std::min(check.size(), start + PrefetchChunk);
                // Placeholders are numbered from 1 again in each chunk, giving "?1, ?2, ?3", and
                // the binding loop below uses the same i - start + 1.
                for (std::size_t i = start; i < end; ++i) list += (i > start ? ", ?" : "?") + std::to_string(i - start + 1);
                auto statement = prepare(state, "SELECT Z_PK FROM " + *table + " WHERE Z_PK IN (" + list + ")", nullptr);
                if (!statement) break;
                for (std::size_t i = start; i < end; ++i) statement->bindInteger(static_cast<int>(i - start + 1), check[i]);
                while (statement->step() == Statement::Step::Row) present.insert(statement->integer(0));
                statement->reset();
            }
        }
        // Inserted objects have no row to look for and pass at once. The others pass only if their
        // row was found, so a record deleted elsewhere does not come back through its pending
        // changes.
        for (auto& object : candidates)
            if (object->isInserted() || present.count(object->primaryKey_)) results.push_back(object);
        // Objects with changes of their own are judged on their pending values.
        if (request.predicate) {
            std::vector<std::shared_ptr<ManagedObject>> kept;
            // An object without changes needs no second look, as its row already matched in SQL.
            // One stored with title "a" and changed to "b" is found by a query for "a", and is
            // dropped here because its pending title no longer fits.
            for (auto& object : results)
                if (!object->hasChanges() || evaluate(*request.predicate, *object)) kept.push_back(object);
            results = std::move(kept);
        }
        auto key = [&](ManagedObject& o, const SortDescriptor& s) { return valueAtKeyPath(o, s.keyPath); };
        // The added objects sit at the end of the list and changed values may have moved others,
        // so the whole list is sorted again. Each comparison reads its values through the key
        // path, which may go over relationships.
        std::stable_sort(results.begin(), results.end(), [&](const auto& a, const auto& b) {
            for (const SortDescriptor& sort : request.sortDescriptors) {
                auto x = key(*a, sort), y = key(*b, sort);
                int c;
                // Nil sorts below any value: first when ascending, last when descending. Two nils
                // tie and leave the decision to the next descriptor.
                if (!x || !y) c = x ? 1 : y ? -1 : 0;
                else if (sort.comparison == SortDescriptor::Comparison::LocalizedCaseInsensitive && x->isText() && y->isText())
                    c = detail::localizedCompare(*x->text(), *y->text());
                else c = detail::compareValues(*x, *y);
                if (c != 0) return sort.ascending ? c < 0 : c > 0;
            }
            // The primary key settles full ties, so equal records keep the same order from one
            // fetch to the next and pages cut by offset and limit do not overlap while the data
            // stays the same.
            return a->primaryKey_ < b->primaryKey_;
        });
        // Cut only now, since merging, filtering and sorting decide which objects come first. Of
        // five results with offset 2 and limit 2 the third and fourth remain. An offset beyond the
        // end is held to the size and leaves nothing, and a limit of 0 means no limit.
        std::size_t offset = std::min(request.fetchOffset, results.size());
        results.erase(results.begin(), results.begin() + static_cast<std::ptrdiff_t>(offset));
        if (request.fetchLimit && results.size() > request.fetchLimit) results.resize(request.fetchLimit);
    }
    if (results.size() > 1) {
        // All results share one list of weak pointers, which members uses to read a to-many for
        // the whole group in one statement. Being weak, the list keeps no object alive. A later
        // fetch of several objects replaces it for those it returns.
        auto group = std::make_shared<std::vector<std::weak_ptr<ManagedObject>>>();
        group->reserve(results.size());
        for (const auto& object : results)
            if (object->state_ == ManagedObject::State::Registered) group->push_back(object);
        std::shared_ptr<const std::vector<std::weak_ptr<ManagedObject>>> shared = std::move(group);
        for (const auto& object : results)
            if (object->state_ == ManagedObject::State::Registered) object->fetchedWith_ = shared;
    }
    for (const std::string& path : request.relationshipKeyPathsForPrefetching) prefetch(results, *entity, path);
    return results;
}

// Loads one relationship for all the objects, then calls itself with the related ones and the rest
// of the path: "a.b.c" handles a here and passes on "b.c". A name that is unknown or an attribute
// ends the walk quietly, so a prefetch path cannot make a fetch fail.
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
    // One related object may belong to many owners, and it must enter the next level only once.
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
            // An owner key in front moves everything by one: Z_PK, Z_ENT and the first value are
            // at 0, 1 and 2 without it and at 1, 2 and 3 with it.
            int base = withOwner ? 1 : 0;
            std::uint64_t version = 0;
            while (statement->step() == Statement::Step::Row) {
                if (!version) version = state.dataVersion();
                const EntityDescription* actual = coordinator_->model()->entity(statement->text(base + 1));
                if (!actual || !actual->isKindOf(&destination)) continue;
                auto object = materialize(*actual, destination, statement->integer(base), *statement.get(), base + 2, version);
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
            // Objects the context already has are not read again, and a key shared by several
            // owners is asked for once.
            if (key && key->integerValue() && !objectRegisteredForID(ObjectID{&destination, *key->integerValue()}) &&
                unique.insert(*key->integerValue()).second)
                keys.push_back(*key->integerValue());
        }
        // Held until every owner has found its own: the context keeps records weakly, and one
        // dropped here would be read again alone, a query per owner.
        std::vector<std::shared_ptr<ManagedObject>> loaded;
        load("SELECT " + selectColumns(destination, "d") + " FROM " + destinationTable + " d WHERE d.Z_PK", keys, false,
             [&loaded](std::int64_t, const std::shared_ptr<ManagedObject>& object) { loaded.push_back(object); });
        for (auto& object : objects) addNext(object->toOneAt(property->slot));
    } else {
        std::vector<std::int64_t> keys;
        std::unordered_map<std::int64_t, ManagedObject::ToMany*> owners;
        for (auto& object : objects) {
            if (object->state_ != ManagedObject::State::Registered || !object->entity_->property(first)) continue;
            auto& members = toManyState(*object, *property);
            if (members.loaded) continue;
            // Marked before the rows arrive, so an owner without members ends as loaded and empty
            // and later reads of its relationship run no query.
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
            // As in members, the flag tells which join column holds the owner. That column is
            // selected first, so load can hand the owner's key to the callback below.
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
        // Goes through all objects again, including those whose relationship was loaded before or
        // that have no row yet, so the next level also covers members that did not come from the
        // query above.
        for (auto& object : objects)
            if (object->entity_->property(first))
                for (auto& member : object->toManyAt(property->slot)) addNext(std::move(member));
    }
    if (dot != std::string_view::npos) prefetch(next, destination, keyPath.substr(dot + 1));
}

// Pending changes are laid over the rows only when there are any; otherwise the extra merge and
// the sort in memory are skipped.
std::optional<std::vector<std::shared_ptr<ManagedObject>>> ManagedObjectContext::fetch(const FetchRequest& request, Error* error) {
    checkQueue();
    return fetchObjects(request, hasChanges(), error);
}

// Pending changes can alter which objects match, so with changes the full objects are fetched and
// only their IDs kept. Without changes the IDs come straight from the rows and no object is built.
std::optional<std::vector<ObjectID>> ManagedObjectContext::fetchObjectIDs(const FetchRequest& request, Error* error) {
    checkQueue();
    std::vector<ObjectID> ids;
    if (hasChanges()) {
        auto objects = fetchObjects(request, true, error);
        if (!objects) return std::nullopt;
        for (auto& object : *objects) ids.push_back(object->objectID());
        return ids;
    }
    const EntityDescription* entity = modelEntity(*coordinator_->model(), request.entityName, error);
    if (!entity) return std::nullopt;
    return storedObjectIDs(request, *entity, error);
}

// Reads IDs from the tables alone and does not look at pending changes or deletions, so a caller
// with changes has to go through fetchObjects instead. It locks the mutex itself and must be
// entered without it. Rows of a kind the model does not know are left out.
std::optional<std::vector<ObjectID>> ManagedObjectContext::storedObjectIDs(const FetchRequest& request,
                                                                            const EntityDescription& entity, Error* error) {
    std::vector<ObjectID> ids;
    auto& state = coordinator_->state();
    std::lock_guard lock(state.mutex);
    detail::SqlCompiler sql(state);
    if (!sql.compile(request, entity, true)) {
        if (error) *error = sql.error;
        return std::nullopt;
    }
    std::string text = sql.select("t0.Z_PK, t0.Z_ENT", request);
    auto statement = prepare(state, text, error);
    if (!statement) return std::nullopt;
    bindAll(*statement.get(), sql.binds);
    // Declared outside the loop because the loop ends both on Done and on Failed, and only the
    // last step tells a complete list from one that broke off.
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

// Returns plain values in place of objects, one dictionary a row, in which a name without a value
// has no key. All names are checked before any query, and one bad name fails the whole request.
std::optional<std::vector<Dictionary>> ManagedObjectContext::fetchDictionaries(const FetchRequest& request, Error* error) {
    checkQueue();
    const EntityDescription* entity = modelEntity(*coordinator_->model(), request.entityName, error);
    if (!entity) return std::nullopt;
    // A name may be a key path through to-ones ("metaData.title"): the related record's value,
    // none where the relationship is empty, without reading the records themselves.
    std::vector<const PropertyDescription*> properties;
    std::vector<bool> throughToOne;
    for (const std::string& name : request.propertiesToFetch) {
        const PropertyDescription* property = nullptr;
        const EntityDescription* owner = entity;
        // For "metaData.title" the first turn finds the dot at 8, takes metaData and moves to its
        // destination; the second starts at 9, finds title there and stops. If metaData were no
        // to-one, owner would turn null, the loop would end and the null property would lead to
        // the error below.
        for (std::size_t start = 0; owner;) {
            const std::size_t dot = name.find('.', start);
            property = owner->property(std::string_view(name).substr(start, dot == std::string::npos ? std::string::npos : dot - start));
            if (dot == std::string::npos) break;
            owner = property && property->isToOne() ? property->destinationEntity : nullptr;
            property = nullptr;
            start = dot + 1;
        }
        // The last part may be an attribute or a to-one; only a to-many is refused, as it has no
        // single value.
        if (!property || property->isToMany()) {
            if (error) *error = storeError(StoreInvalidRequest, "no attribute \"" + name + "\" in entity " + entity->name());
            return std::nullopt;
        }
        properties.push_back(property);
        throughToOne.push_back(name.find('.') != std::string::npos);
    }
    std::vector<std::string> names = request.propertiesToFetch;
    // A request without names means all attributes of the entity. The three lists grow together,
    // because the code below reads name, property and path flag at the same index.
    if (properties.empty())
        for (const PropertyDescription* property : entity->properties())
            if (property->isAttribute()) {
                properties.push_back(property);
                throughToOne.push_back(false);
                names.push_back(property->name);
            }
    std::vector<Dictionary> rows;
    // With changes the values come from the merged objects, so pending edits show up in the rows.
    // This must happen before the mutex is taken below, as fetchObjects locks it itself.
    if (hasChanges()) {
        auto objects = fetchObjects(request, true, error);
        if (!objects) return std::nullopt;
        for (auto& object : *objects) {
            Dictionary row;
            for (std::size_t i = 0; i < properties.size(); ++i) {
                auto value = throughToOne[i] ? valueAtKeyPath(*object, names[i]) : object->slotValue(properties[i]->slot);
                if (value) row.set(names[i], std::move(*value));
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }
    auto& state = coordinator_->state();
    std::lock_guard lock(state.mutex);
    detail::SqlCompiler sql(state);
    // The paths have to be known before compile runs, since their columns are picked up from
    // pathColumns afterwards.
    for (std::size_t i = 0; i < properties.size(); ++i)
        if (throughToOne[i]) sql.paths.push_back(names[i]);
    if (!sql.compile(request, *entity, true)) {
        if (error) *error = sql.error;
        return std::nullopt;
    }
    std::string columns;
    // The counter path moves only on names that go through a relationship. For "title",
    // "metaData.title" and "size" the columns are title of t0, the first path column and size of
    // t0, which keeps result column i in step with properties[i].
    for (std::size_t i = 0, path = 0; i < properties.size(); ++i) {
        if (!columns.empty()) columns += ", ";
        columns += throughToOne[i] ? sql.pathColumns[path++] : "t0." + sqlite::quoted(properties[i]->name);
    }
    std::string text = sql.select(columns, request);
    auto statement = prepare(state, text, error);
    if (!statement) return std::nullopt;
    bindAll(*statement.get(), sql.binds);
    // Each row starts as a copy of one with every key, in order, and takes its values in place:
    // one allocation a row rather than one for each growth. A key without a value goes again.
    // Names given twice are set one after the other, as they come.
    bool distinct = true;
    // Each name is searched for among those after it, and the loop stops at the first repeat: for
    // "a", "b", "a" the first turn finds the second "a". Repeats would give the dictionary fewer
    // entries than there are columns, and walking both side by side would no longer work.
    for (std::size_t i = 0; i < names.size() && distinct; ++i)
        distinct = std::find(names.begin() + static_cast<std::ptrdiff_t>(i) + 1, names.end(), names[i]) == names.end();
    Dictionary everyKey;
    std::vector<std::size_t> missing;
    if (distinct)
        for (const std::string& name : names) everyKey.set(name, Value());
    Statement::Step step;
    while ((step = statement->step()) == Statement::Step::Row) {
        if (!distinct) {
            Dictionary row;
            for (std::size_t i = 0; i < properties.size(); ++i)
                if (auto value = detail::readColumn(*statement.get(), static_cast<int>(i), *properties[i]))
                    row.set(names[i], std::move(*value));
            rows.push_back(std::move(row));
            continue;
        }
        Dictionary& row = rows.emplace_back(everyKey);
        missing.clear();
        // The iterator and the column index advance together, which relies on the entries standing
        // in the order in which the names were set.
        auto entry = row.begin();
        for (std::size_t i = 0; i < properties.size(); ++i, ++entry) {
            if (auto value = detail::readColumn(*statement.get(), static_cast<int>(i), *properties[i])) entry->second = std::move(*value);
            else missing.push_back(i);
        }
        // Keys without a value are taken out only after the walk, because erasing during it would
        // disturb the iterator. With names "a", "b", "c" and a null in b, missing holds 1 and only
        // "b" goes.
        for (std::size_t i : missing) (void)row.erase(names[i]);
    }
    statement->reset();
    if (step == Statement::Step::Failed) {
        failStep(state, "fetch " + request.entityName, error);
        return std::nullopt;
    }
    return rows;
}

// Counts what fetch would return, offset and limit included. With pending changes the merged
// objects have to be fetched, as the tables alone cannot tell how many match; otherwise SQLite
// counts and no row is read into an object.
std::optional<std::size_t> ManagedObjectContext::count(const FetchRequest& request, Error* error) {
    checkQueue();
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
    // A count(*) query gives one row even when nothing matches, so any other outcome is an error
    // and not a count of zero.
    if (statement->step() != Statement::Step::Row) {
        failStep(state, "count " + request.entityName, error);
        statement->reset();
        return std::nullopt;
    }
    auto total = static_cast<std::size_t>(statement->integer(0));
    statement->reset();
    // Offset and limit are applied to the number, since in SQL they would act on the single result
    // row. With 10 matches, offset 4 and limit 5 leave 6 and then 5. Taking the smaller of total
    // and offset keeps the unsigned value from wrapping: an offset of 12 gives 0.
    total -= std::min(total, request.fetchOffset);
    return request.fetchLimit ? std::min(total, request.fetchLimit) : total;
}

}  // namespace platform
