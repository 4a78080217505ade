/*
 * Opens the model's configurations as SQLite files behind one connection, brings their tables up
 * to the model, and names those tables for the code that builds SQL. loadPersistentStores has to
 * run first: it opens or attaches a file, migrates it in a transaction and only then records the
 * configuration's schema name in the shared CoordinatorState. The rest leans on that map: table
 * lookups return nullopt for a configuration it lacks, and the version sums walk over it. Loading
 * also seeds the key counters from marks kept in the files, and allocateKey counts on from there.
 */
#include "Platform/store/PersistentStoreCoordinator.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "Platform/store/Index.hpp"
#include "Platform/store/internal/CoordinatorState.hpp"
#include "Platform/store/internal/MasterJournal.hpp"
#include "Platform/store/internal/TextMatch.hpp"

namespace platform {

namespace detail {

// Statements are cached by their exact SQL text and stay owned by the map; the caller gets a
// borrowed pointer. Two uses of the same text share one statement, so asking for it again resets
// it and ends a row loop still running on it. A failed prepare is not cached, and the next call
// tries again.
sqlite::Statement* CoordinatorState::statement(const std::string& sql, Error* error) {
    auto it = statements.find(sql);
    if (it != statements.end()) {
        it->second->reset();
        return it->second.get();
    }
    auto prepared = connection.prepare(sql, error);
    if (!prepared) return nullptr;
    auto owned = std::make_unique<sqlite::Statement>(std::move(*prepared));
    auto* raw = owned.get();
    statements.emplace(sql, std::move(owned));
    return raw;
}

// A number to compare with an earlier one. 0 means no answer: there is no connection, a
// transaction is open, or SQLite could not report a count. Two files with counts 3 and 5 give 2 *
// 2^32 + 8, the upper half carrying the number of files.
std::uint64_t CoordinatorState::dataVersion() const {
    sqlite3* db = connection.handle();
    if (!db || !sqlite3_get_autocommit(db)) return 0;
    // Each file's count only grows: their sum moves when any of them does. Never 0 once loaded.
    std::uint64_t version = std::uint64_t(schemas.size()) << 32;
    for (const auto& [configuration, schema] : schemas) {
        unsigned int count = 0;
        if (sqlite3_file_control(db, schema.c_str(), SQLITE_FCNTL_DATA_VERSION, &count) != SQLITE_OK) return 0;
        version += count;
    }
    return version;
}

// With an entity, only the file holding its root's table is read; with null, every loaded file is.
std::uint64_t CoordinatorState::freshDataVersion(const EntityDescription* entity) {
    // Reading a file's header takes its read lock, which is when its count learns of commits
    // made elsewhere. The others' counts may lag behind: the sum is then lower than it will be,
    // never the same for different rows.
    for (const auto& [configuration, schema] : schemas) {
        if (entity && entity->root()->configuration() != configuration) continue;
        sqlite::Statement* read = statement("PRAGMA " + sqlite::quoted(schema) + ".data_version", nullptr);
        if (!read || read->step() != sqlite::Statement::Step::Row) return 0;
        // The statement lives on in the cache, so without this reset it would stay on its row and
        // keep the read open.
        read->reset();
    }
    return dataVersion();
}

// The root's configuration picks the file, because rows of sub-entities sit in the root's table.
// nullopt means that configuration has no loaded file.
std::optional<std::string> CoordinatorState::keyMarks(const EntityDescription& entity) const {
    auto it = schemas.find(entity.root()->configuration());
    if (it == schemas.end()) return std::nullopt;
    return sqlite::quoted(it->second) + ".\"Z_KEYMARK\"";
}

std::optional<std::string> CoordinatorState::table(const EntityDescription& entity) const {
    auto it = schemas.find(entity.root()->configuration());
    if (it == schemas.end()) return std::nullopt;
    return sqlite::quoted(it->second) + "." + sqlite::quoted(entity.root()->name());
}

// Either end of the relationship may be passed. The file is that of the end with joinSourceIsFirst
// set, so an end without it must have a non-null inverseProperty.
std::optional<std::string> CoordinatorState::joinTable(const PropertyDescription& toMany) const {
    const PropertyDescription* canonical = toMany.joinSourceIsFirst ? &toMany : toMany.inverseProperty;
    auto it = schemas.find(canonical->owner->root()->configuration());
    if (it == schemas.end()) return std::nullopt;
    return sqlite::quoted(it->second) + "." + sqlite::quoted(toMany.joinTable);
}

// Sub-entities draw from their root's counter, since they share its table and so its primary key.
// With the counter at 41 the caller gets 41 and 42 is next. The key is spent at once: a record
// that is never saved leaves a gap.
std::int64_t CoordinatorState::allocateKey(const EntityDescription& entity) {
    std::lock_guard lock(keyMutex);
    return nextKey[entity.root()->index()]++;
}

}  // namespace detail

namespace {

const char* columnType(const PropertyDescription& property) {
    // A to-one column holds the primary key of the record it points to.
    if (property.isToOne()) return "INTEGER";
    switch (property.type) {
        case AttributeType::Integer:
        case AttributeType::Boolean: return "INTEGER";
        case AttributeType::Real:
        case AttributeType::Date: return "REAL";
        case AttributeType::Text: return "TEXT";
        case AttributeType::Data:
        case AttributeType::Transformable: return "BLOB";
    }
    return "BLOB";
}

bool run(detail::CoordinatorState& state, const std::string& sql, Error* error) {
    auto statement = state.connection.prepare(sql, error);
    if (!statement) return false;
    while (true) {
        auto step = statement->step();
        if (step == sqlite::Statement::Step::Done) return true;
        if (step == sqlite::Statement::Step::Failed) {
            if (error) *error = state.connection.lastError(sql);
            return false;
        }
    }
}

// The highest key each table ever held, kept in the file beside the tables: a deleted row's key
// may still stand in another row's to-one column (or another file's), so it must never be handed
// out again, also after the table was emptied and the store reopened.
constexpr const char* KeyMarkTable = "Z_KEYMARK";

// Makes an SQL string literal by doubling each single quote: it's becomes 'it''s'. Needed because
// run takes finished SQL and binds nothing.
std::string sqlText(std::string_view text) {
    std::string literal = "'";
    for (char c : text) {
        literal += c;
        if (c == '\'') literal += '\'';
    }
    return literal + "'";
}

// Tables, columns, indexes and join tables of one configuration, added where missing.
bool migrate(detail::CoordinatorState& state, const ManagedObjectModel& model, const std::string& configuration,
             const std::string& schema, Error* error) {
    const std::string s = sqlite::quoted(schema) + ".";
    // IMMEDIATE asks for the write lock up front, so the wait for another connection falls here
    // and not halfway through the changes. From here on every exit must pass through COMMIT or
    // fail, or the transaction would stay open.
    if (!run(state, "BEGIN IMMEDIATE", error)) return false;
    auto fail = [&] {
        // Best effort: a failed rollback leaves SQLite to roll back on the next open.
        (void)state.connection.execute("ROLLBACK", nullptr);
        return false;
    };
    const std::string marks = sqlite::quoted(KeyMarkTable);
    if (!run(state, "CREATE TABLE IF NOT EXISTS " + s + marks + " (Z_NAME TEXT PRIMARY KEY, Z_MAX INTEGER NOT NULL)",
             error))
        return fail();
    for (const auto& entity : model.entities()) {
        // Only a root gets a table; Z_ENT tells the kinds of rows in it apart.
        if (entity->root() != entity.get() || entity->configuration() != configuration) continue;
        const std::string table = sqlite::quoted(entity->name());
        if (!run(state, "CREATE TABLE IF NOT EXISTS " + s + table + " (Z_PK INTEGER PRIMARY KEY, Z_ENT TEXT NOT NULL)",
                 error))
            return fail();
        std::unordered_set<std::string> existing;
        auto info = state.connection.prepare("PRAGMA " + s + "table_info(" + table + ")", error);
        if (!info) return fail();
        while (info->step() == sqlite::Statement::Step::Row) existing.insert(info->text(1));
        // Columns are only ever added. One that the model no longer has stays in the file, one
        // whose type changed keeps its old declaration, and rows already there read NULL in a new
        // column.
        for (const PropertyDescription* column : entity->tableColumns()) {
            const std::string name = sqlite::quoted(column->name);
            if (!existing.count(column->name) &&
                !run(state, "ALTER TABLE " + s + table + " ADD COLUMN " + name + " " + columnType(*column), error))
                return fail();
            // Checked apart from the column's creation, so a column from an earlier load also
            // gains a missing index. The table after ON bears no schema: SQLite looks for it in
            // the index's own.
            if (column->isToOne() &&
                !run(state, "CREATE INDEX IF NOT EXISTS " + s + sqlite::quoted("Z_" + entity->name() + "_" + column->name) +
                                " ON " + table + " (" + name + ")",
                     error))
                return fail();
        }
        // With a single kind each row would hold the same Z_ENT, and the index would narrow
        // nothing.
        if (entity->kinds().size() > 1 &&
            !run(state, "CREATE INDEX IF NOT EXISTS " + s + sqlite::quoted("Z_" + entity->name() + "_Z_ENT") + " ON " +
                            table + " (Z_ENT)",
                 error))
            return fail();
        // Each save raises the mark to the highest key it inserts, so rows deleted one by one, by a
        // batch or by a cascade leave it standing. Files before this kept it with a trigger per
        // deleted row (dear for large deletes): the trigger goes and the mark takes in the rows
        // there now. A file from before the mark starts from its rows.
        const std::string name = sqlText(entity->name());
        // The insert leaves an existing mark alone, and the update can only raise it. The coalesce
        // matters: on an empty table max(Z_PK) is NULL, and SQLite's two-argument max returns NULL
        // if either side is NULL, which Z_MAX forbids.
        if (!run(state, "INSERT OR IGNORE INTO " + s + marks + " (Z_NAME, Z_MAX) VALUES (" + name + ", 0)", error) ||
            !run(state, "DROP TRIGGER IF EXISTS " + s + sqlite::quoted("Z_" + entity->name() + "_KEYMARK"), error) ||
            !run(state, "UPDATE " + s + marks + " SET Z_MAX = max(Z_MAX, coalesce((SELECT max(Z_PK) FROM " + s + table +
                            "), 0)) WHERE Z_NAME = " + name,
                 error))
            return fail();
        auto max = state.connection.prepare("SELECT max(coalesce((SELECT max(Z_PK) FROM " + s + table +
                                                "), 0), (SELECT Z_MAX FROM " + s + marks + " WHERE Z_NAME = " + name +
                                                "))",
                                            error);
        if (!max || max->step() != sqlite::Statement::Step::Row) return fail();
        // A mark of 40 over rows reaching 37 gives 41 as the next key; a new file gives 1. This
        // writes nextKey without taking keyMutex, so no key may be allocated while stores load.
        state.nextKey[entity->index()] = max->integer(0) + 1;
    }
    // Indexes an entity declares, on the table holding its rows.
    for (const auto& entity : model.entities()) {
        // A second pass, so the root's table and columns exist whatever the order of the entities.
        // The entity's name in the index name keeps sub-entities with equally named indexes apart.
        if (entity->configuration() != configuration) continue;
        for (const IndexDeclaration& index : declaredIndexes(&entity->declaration())) {
            std::string columns;
            for (const std::string& column : index.columns) columns += (columns.empty() ? "" : ", ") + sqlite::quoted(column);
            if (!run(state, "CREATE INDEX IF NOT EXISTS " + s + sqlite::quoted("Z_" + entity->name() + "_" + index.name) +
                                " ON " + sqlite::quoted(entity->root()->name()) + " (" + columns + ")",
                     error))
                return fail();
        }
    }
    // The primary key keeps a pair from being stored twice and serves lookups by Z_1; lookups by
    // Z_2 need the extra index.
    for (const PropertyDescription* join : model.joinRelationships()) {
        if (join->owner->root()->configuration() != configuration) continue;
        const std::string table = sqlite::quoted(join->joinTable);
        if (!run(state, "CREATE TABLE IF NOT EXISTS " + s + table +
                            " (Z_1 INTEGER NOT NULL, Z_2 INTEGER NOT NULL, PRIMARY KEY (Z_1, Z_2)) WITHOUT ROWID",
                 error) ||
            !run(state, "CREATE INDEX IF NOT EXISTS " + s + sqlite::quoted(join->joinTable + "_Z_2") + " ON " + table +
                            " (Z_2)",
                 error))
            return fail();
    }
    // A failed COMMIT goes through fail, which rolls back and yields false.
    return run(state, "COMMIT", error) || fail();
}

}  // namespace

PersistentStoreCoordinator::PersistentStoreCoordinator(std::shared_ptr<const ManagedObjectModel> model)
    : model_(std::move(model)), state_(std::make_unique<detail::CoordinatorState>()) {
    // One slot per entity, so that index() can address it directly; migrate sets the slots of
    // roots, the ones allocateKey reads.
    state_->nextKey.assign(model_->entities().size(), 1);
}

// Defined here because the header only declares CoordinatorState, and unique_ptr needs the full
// type to delete it.
PersistentStoreCoordinator::~PersistentStoreCoordinator() = default;

bool PersistentStoreCoordinator::hasStore(const std::string& configuration) const {
    std::lock_guard lock(state_->mutex);
    return state_->schemas.count(configuration) > 0;
}

void PersistentStoreCoordinator::loadPersistentStores(const std::vector<PersistentStoreDescription>& stores,
                                                      const LoadHandler& handler) {
    // Outcomes are gathered under the lock and reported after its release, so a handler can call
    // hasStore without deadlock.
    std::vector<std::optional<Error>> results;
    {
        std::lock_guard lock(state_->mutex);
        auto& state = *state_;
        // Done only while no connection is open, before SQLite gets to look at the files.
        if (!state.connection) {
            std::vector<std::string> paths;
            for (const auto& store : stores) paths.push_back(store.path);
            detail::removeOrphanMasterJournals(paths);
        }
        int attached = 0;
        for (const auto& store : stores) {
            Error error;
            bool ok = true;
            std::string schema;
            const auto& configurations = model_->configurations();
            if (std::find(configurations.begin(), configurations.end(), store.configuration) == configurations.end()) {
                error = storeError(StoreInvalidRequest, "the model has no configuration " + store.configuration);
                ok = false;
            } else if (state.schemas.count(store.configuration)) {
                error = storeError(StoreInvalidRequest, "configuration " + store.configuration + " is loaded already");
                ok = false;
            } else if (!state.connection) {
                // The first store that opens becomes main. If it fails, the connection is emptied
                // again and the next store in the list takes its turn as main.
                schema = "main";
                auto connection = sqlite::Connection::open(store.path, &error);
                ok = connection.has_value();
                if (ok) {
                    state.connection = std::move(*connection);
                    // Another connection to the file (a second store over it) may be saving: the
                    // load waits for its lock; saves later fail at once as before.
                    state.connection.setBusyTimeout(LoadBusyTimeoutMilliseconds);
                    // SQLite opens files lazily; this query makes it read the file, so one that is
                    // not a database fails here.
                    ok = run(state, "SELECT count(*) FROM sqlite_master", &error);
                    if (ok && !detail::registerTextFunctions(state.connection.handle())) {
                        error = state.connection.lastError("register functions");
                        ok = false;
                    }
                    if (!ok) state.connection = sqlite::Connection();
                }
            } else {
                // Three good files become main, s1 and s2.
                schema = "s" + std::to_string(++attached);
                auto attach = state.connection.prepare("ATTACH DATABASE ? AS " + sqlite::quoted(schema), &error);
                ok = attach.has_value();
                if (ok) {
                    // A prepared ATTACH opens the file only when stepped, so this call still comes
                    // before SQLite touches the path.
                    sqlite::Connection::createPrivateFile(store.path);
                    attach->bindText(1, store.path);
                    ok = attach->step() == sqlite::Statement::Step::Done;
                    if (!ok) error = state.connection.lastError("attach " + store.path);
                }
                if (ok && !run(state, "SELECT count(*) FROM " + sqlite::quoted(schema) + ".sqlite_master", &error)) {
                    (void)state.connection.execute("DETACH DATABASE " + sqlite::quoted(schema), nullptr);
                    ok = false;
                }
            }
            if (ok) {
                // The journal mode is set before migrate begins its transaction, since SQLite
                // cannot leave write-ahead logging inside one.
                ok = run(state, "PRAGMA " + sqlite::quoted(schema) + ".journal_mode=DELETE", &error) &&
                     migrate(state, *model_, store.configuration, schema, &error);
                if (!ok && schema != "main") (void)state.connection.execute("DETACH DATABASE " + sqlite::quoted(schema), nullptr);
                // Nothing is attached yet when main fails, so dropping the connection costs no
                // other store.
                if (!ok && schema == "main") state.connection = sqlite::Connection();
            }
            // Recorded only after migration succeeded: presence in this map is what counts as
            // loaded.
            if (ok) state.schemas[store.configuration] = schema;
            results.push_back(ok ? std::nullopt : std::optional<Error>(error));
        }
        // The timeout belongs to the connection, so until here it covered the attached files too.
        if (state.connection) state.connection.setBusyTimeout(0);
    }
    for (std::size_t i = 0; i < stores.size(); ++i)
        if (handler) handler(stores[i], results[i]);
}

}  // namespace platform
