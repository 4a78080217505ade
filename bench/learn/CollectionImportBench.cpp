// The collections import against the same work done straight on SQLite, in the same run: 1 000
// collections of 5 sections with 10 entities each (the last entity of each collection's last
// section a nested collection, the rest the learner's assets) imported, with the progress and
// visibility passes, over a store that holds 10 000 of the learner's assets. The SQLite baseline
// inserts the same rows in one transaction with prepared statements, makes the import's look-ups
// (collection, section, learner record and the collections category) and runs the passes' queries
// as plain SQL (a count of completed entities per collection, the first section with an asset
// the learner holds). The same list imported again over what it stored (every record found and
// updated) has no plain-SQL side. Then the completion count of 5 000 asset IDs through
// getCompletionStatusCount against the same COUNT on SQLite.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchLearner.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "bench/learn/BenchSQLite.hpp"

namespace {

// The sizes depend on each other. entityAsset wraps at HeldAssets, so no entity names an asset the
// store was not given, and countedIDs reaches CountedIDs * 2 = 10 000, the last held ID. With
// CountedIDs above half of HeldAssets, some counted IDs would have no record and the checks after
// the two count benchmarks would abort.
constexpr int HeldAssets = 10000;
constexpr int CollectionCount = 1000;
constexpr int SectionsPerCollection = 5;
constexpr int EntitiesPerSection = 10;
constexpr int CountedIDs = 5000;
constexpr std::int64_t CollectionLearner = 4712;
// Collection IDs run from 100 000 to 100 999, clear of the asset IDs 1 to 10 000, so a nested
// collection's ID never equals an asset's.
constexpr std::int64_t FirstCollectionID = 100000;

void signInCollectionLearner() { benchsupport::signInBenchLearner(CollectionLearner); }

// Asset n of the collection's entities: spread over the held assets, every third completed.
std::int64_t entityAsset(int collection, int section, int entity) {
    // The 50 entities of a collection get consecutive IDs, so none repeats within it, and the next
    // collection starts 37 further on and shares some of them. Collection 0 starts at asset 1 and
    // collection 1 at 38; collection 999, section 4, entity 9 gives 1 + 37012 % 10000 = 7013. The
    // added 1 keeps the result within 1 to HeldAssets.
    return 1 + (collection * 37 + section * EntitiesPerSection + entity) % HeldAssets;
}

// IDs are 1 to HeldAssets without gaps, and those divisible by 3 are completed, 3 333 in all.
// rawHeldAssets applies the same rule, so both stores must change together or the two sides stop
// counting the same thing.
platform::Array heldAssets() {
    platform::Array assets;
    assets.reserve(HeldAssets);
    for (int n = 1; n <= HeldAssets; ++n)
        assets.emplace_back(platform::Dictionary{{"assetID", n},
                                                 {"principalAssetID", n},
                                                 {"title", "Asset " + std::to_string(n)},
                                                 {"partNumber", "PN-" + std::to_string(n)},
                                                 {"resourceAssetType", "RESOURCE"},
                                                 {"modifiedTimestamp", 1700000000000},
                                                 {"visibleInTrainingMode", true},
                                                 {"isCompleted", n % 3 == 0}});
    return assets;
}

// Builds the one input both sides import. The SQLite side reads it by these same keys and
// dereferences the values directly, so a key renamed or dropped here has to be changed in
// rawCollectionImport and rawEntityIDs too.
platform::Array collectionList() {
    platform::Array list;
    list.reserve(CollectionCount);
    for (int c = 0; c < CollectionCount; ++c) {
        std::int64_t ID = FirstCollectionID + c;
        platform::Array sections;
        for (int s = 0; s < SectionsPerCollection; ++s) {
            platform::Array entities;
            for (int e = 0; e < EntitiesPerSection; ++e) {
                // Only the 50th entity is nested, which leaves each collection 49 assets and one
                // collection. The nested one is the next in the list and the last wraps round to
                // the first: 100 000 points to 100 001, and 100 999 back to 100 000. So all but
                // the last name a collection that comes later in the list.
                bool nested = s == SectionsPerCollection - 1 && e == EntitiesPerSection - 1;
                std::int64_t entity = nested ? FirstCollectionID + (c + 1) % CollectionCount : entityAsset(c, s, e);
                entities.emplace_back(platform::Dictionary{{"entityType", nested ? "RECOMMENDATION" : "ASSET"},
                                                           {"entityId", entity},
                                                           {"entityPrincipalId", entity},
                                                           {"isMandatory", e % 2}});
            }
            // Section IDs leave one decimal digit for the section's index: collection 100 000 has
            // 1 000 000 to 1 000 004 and the next starts at 1 000 010. More than ten sections per
            // collection would make the IDs collide. Five required entities in each of five
            // sections give the 25 that the SQLite progress pass divides by.
            sections.emplace_back(platform::Dictionary{{"sectionId", ID * 10 + s},
                                                       {"title", "Section " + std::to_string(s + 1)},
                                                       {"displayPosition", s + 1},
                                                       {"requiredForCompletion", 5},
                                                       {"entities", platform::Value(std::move(entities))}});
        }
        list.emplace_back(platform::Dictionary{{"recommendationID", ID},
                                               {"principalID", ID},
                                               {"title", "Collection " + std::to_string(c)},
                                               {"desc", "What collection " + std::to_string(c) + " is about."},
                                               {"partNumber", "COL-" + std::to_string(ID)},
                                               {"modifiedDate", 1700000000000},
                                               {"publishDate", 1700000000000},
                                               {"featuredInBanner", c % 10 == 0},
                                               {"completed", false},
                                               {"badgeIDs", platform::Array{platform::Value(1)}},
                                               {"sections", platform::Value(std::move(sections))}});
    }
    return list;
}

// A container whose store holds the learner's assets; each import starts from a copy of those
// files.
struct CollectionWorld {
    // The container has to stay the first member: members are initialised in declaration order,
    // and both paths below are built from its path.
    platform::TemporaryContainer container;
    std::string database = container.path() + "/Documents/Database";
    std::string saved = container.path() + "/held-assets";
    platform::Array collections = collectionList();

    // Fills the store once through the service's own asset import, then keeps a copy of the files,
    // so a benchmark gets its 10 000 assets back by copying files instead of importing them again.
    CollectionWorld() {
        signInCollectionLearner();
        auto store = open();
        bool done = false;
        zova::NUVLearnPersistentService::saveAssetData({}, heldAssets(), std::nullopt, std::nullopt,
                                                       [&](const std::vector<platform::Error>& errors) {
                                                           if (!errors.empty()) std::abort();
                                                           done = true;
                                                       });
        // The import reports through its callback while the run loop turns. The callback writes to
        // the local done by reference, so giving up on the wait must abort: returning would leave
        // it a dangling reference.
        if (!platform::RunLoop::main().runUntil([&] { return done; }, 600)) std::abort();
        while (platform::RunLoop::main().drainOnce()) {
        }
        // The store is closed before its files are copied, so that the copy is not taken from a
        // database still in use.
        close(store);
        std::filesystem::copy(database, saved, std::filesystem::copy_options::recursive);
    }
    // Makes a store over whatever files are in the database directory and points the service at
    // it. The service gets a raw pointer while the caller owns the store, so the caller must hand
    // the store to close rather than just let it go.
    std::unique_ptr<zova::NUVPersistentStore> open() {
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        if (!zova::registerStoreEntities(builder) || !zova::registerLearnEntities(builder)) std::abort();
        auto store = std::make_unique<zova::NUVPersistentStore>(builder);
        zova::NUVLearnPersistentService::useStore(store.get());
        return store;
    }
    // The order matters: the service is detached first, so no new work reaches the store, then
    // what is already queued on the run loop runs while the store still exists, and only then is
    // the store destroyed.
    static void close(std::unique_ptr<zova::NUVPersistentStore>& store) {
        zova::NUVLearnPersistentService::useStore(nullptr);
        while (platform::RunLoop::main().drainOnce()) {
        }
        store.reset();
    }
    // The store as it was with only the assets.
    std::unique_ptr<zova::NUVPersistentStore> reopenWithAssets() {
        // The directory has to be removed first: a recursive copy without an overwrite option
        // fails on files that already exist, and records from an earlier round would turn an
        // import into an update. No store may be open on these files at this point.
        std::filesystem::remove_all(database);
        std::filesystem::copy(saved, database, std::filesystem::copy_options::recursive);
        return open();
    }
};

CollectionWorld& collectionWorld() {
    // Built on the first call, which each benchmark makes before its timing loop, so the asset
    // import is not in a figure. The object is never deleted, so its destructor does not run among
    // the other statics at exit.
    static auto* shared = new CollectionWorld();  // lives for the process
    return *shared;
}

// Turns the callback-style import into a blocking call, so that a timed region around it covers
// the work up to the completion callback. The list is taken by value so a caller can move its copy
// in. An error or a timeout aborts, since a figure from a failed import would mean nothing.
void importCollections(platform::Array list) {
    bool done = false;
    zova::NUVLearnPersistentService::saveRecommendationsData(std::move(list), [&](const std::vector<platform::Error>& errors) {
        if (!errors.empty()) std::abort();
        done = true;
    });
    if (!platform::RunLoop::main().runUntil([&] { return done; }, 600)) std::abort();
}

void BM_CollectionImport(benchmark::State& state) {
    auto& world = collectionWorld();
    // Signed in again because the world is built only once, and another learner may have been
    // signed in since.
    signInCollectionLearner();
    for (auto _ : state) {
        state.PauseTiming();
        auto store = world.reopenWithAssets();
        // The copy is made while the timer is paused and then moved in, so copying the list is not
        // counted as import time.
        platform::Array list = world.collections;
        state.ResumeTiming();
        importCollections(std::move(list));
        state.PauseTiming();
        CollectionWorld::close(store);
        state.ResumeTiming();
    }
}

void BM_CollectionReimport(benchmark::State& state) {
    auto& world = collectionWorld();
    signInCollectionLearner();
    for (auto _ : state) {
        state.PauseTiming();
        auto store = world.reopenWithAssets();
        // This first import is untimed and stores all 1 000 collections. The timed one then meets
        // the same IDs through the same open store, so it measures finding and updating instead of
        // inserting.
        importCollections(world.collections);
        platform::Array list = world.collections;
        state.ResumeTiming();
        importCollections(std::move(list));
        state.PauseTiming();
        CollectionWorld::close(store);
        state.ResumeTiming();
    }
}

std::vector<std::int64_t> countedIDs() {
    std::vector<std::int64_t> IDs;
    IDs.reserve(CountedIDs);
    // Gives the even IDs 2 to 10 000. Those also divisible by 3 are the completed ones, that is
    // the multiples of 6, and there are 1 666 of them.
    for (int n = 1; n <= CountedIDs; ++n) IDs.push_back(n * 2);
    return IDs;
}

void BM_CompletionCount(benchmark::State& state) {
    auto& world = collectionWorld();
    signInCollectionLearner();
    auto store = world.reopenWithAssets();
    auto IDs = countedIDs();
    std::int64_t counted = 0;
    for (auto _ : state) counted = zova::NUVLearnPersistentService::getCompletionStatusCount(IDs, true);
    // 5000 / 3 in whole numbers is 1 666, the count of multiples of 6 up to 10 000. The check also
    // catches a store that came back without its assets, which would otherwise give a very fast
    // and meaningless figure.
    if (counted != CountedIDs / 3) std::abort();
    CollectionWorld::close(store);
}

// ---- The same work straight on SQLite ----

const char* CollectionSchema = R"(
CREATE TABLE asset(pk INTEGER PRIMARY KEY, assetID INTEGER, training INTEGER);
CREATE INDEX asset_id ON asset(assetID);
CREATE TABLE learner(pk INTEGER PRIMARY KEY, learnerID INTEGER, assetID INTEGER, completed INTEGER, metaData INTEGER);
CREATE INDEX learner_asset ON learner(learnerID, assetID);
CREATE TABLE category(pk INTEGER PRIMARY KEY, principalID INTEGER, sortOrder INTEGER);
CREATE INDEX category_id ON category(principalID);
CREATE TABLE collection(pk INTEGER PRIMARY KEY, collectionID INTEGER, principalID INTEGER, title TEXT, desc TEXT,
  partNumber TEXT, modified INTEGER, published INTEGER, featuredInBanner INTEGER, badges BLOB, sections BLOB,
  category INTEGER);
CREATE INDEX collection_id ON collection(collectionID);
CREATE TABLE section(pk INTEGER PRIMARY KEY, sectionID INTEGER, title TEXT, position INTEGER, required INTEGER,
  entities BLOB, badges BLOB, metaData INTEGER);
CREATE INDEX section_id ON section(sectionID);
CREATE INDEX section_collection ON section(metaData);
CREATE TABLE collectionLearner(pk INTEGER PRIMARY KEY, collectionID INTEGER, learnerID INTEGER, completed INTEGER,
  progress REAL, visible INTEGER, metaData INTEGER);
CREATE INDEX collection_learner ON collectionLearner(learnerID, collectionID);
)";

using RawStatement = benchsql::Statement;
void rawExec(sqlite3* db, const char* sql) { benchsql::exec(db, sql); }

// "?,?,...": an IN list of n parameters.
std::string parameters(std::size_t n) {
    // Three parameters give "?,?,?", and none gives an empty list, which SQLite accepts in IN ()
    // and matches nothing. The longest list here has 5 000 entries, and with the learner's
    // parameter it must stay within SQLite's limit on bound variables.
    std::string list;
    for (std::size_t i = 0; i < n; ++i) list += i ? ",?" : "?";
    return list;
}

void rawHeldAssets(sqlite3* db) {
    // One transaction around all the rows spares a commit for each insert. The asset goes in
    // before its learner record because the record's metaData is the row ID of the asset just
    // inserted, and the visibility query joins on it.
    rawExec(db, "BEGIN");
    RawStatement asset(db, "INSERT INTO asset(assetID, training) VALUES(?, 1)");
    RawStatement learner(db, "INSERT INTO learner(learnerID, assetID, completed, metaData) VALUES(?,?,?,?)");
    for (int n = 1; n <= HeldAssets; ++n) {
        (void)asset.integer(1, n).step();
        (void)learner.integer(1, CollectionLearner).integer(2, n).integer(3, n % 3 == 0).integer(4, sqlite3_last_insert_rowid(db)).step();
    }
    rawExec(db, "COMMIT");
}

// The IDs of one kind of entity in a list of sections.
std::vector<std::int64_t> rawEntityIDs(const platform::Array& sections, const char* kind) {
    // Keeps list order and duplicates. Called with a whole collection it gives 49 IDs for "ASSET"
    // and one for "RECOMMENDATION". Expects sections shaped as collectionList builds them, with an
    // entities list in each.
    std::vector<std::int64_t> IDs;
    for (const auto& section : sections)
        for (const auto& entity : *section["entities"].array())
            if (entity["entityType"].textValue() == kind) IDs.push_back(*entity["entityId"].integerValue());
    return IDs;
}

// Expects tables that hold the assets and no collections: it only ever inserts, and none of the
// indexes is unique, so a second run on the same database would store every collection twice. The
// two passes run inside the same transaction as the inserts.
void rawCollectionImport(sqlite3* db, const platform::Array& collections) {
    rawExec(db, "BEGIN");
    // The look-ups for collection, section and learner record find nothing in a fresh database and
    // their results are dropped. They are made so that this side pays for the same searches as the
    // import.
    RawStatement findCollection(db, "SELECT pk FROM collection WHERE collectionID = ?");
    RawStatement insertCollection(db, "INSERT INTO collection(collectionID, principalID, title, desc, partNumber, modified, "
                                      "published, featuredInBanner, badges, sections, category) VALUES(?,?,?,?,?,?,?,?,?,?,?)");
    RawStatement findSection(db, "SELECT pk FROM section WHERE sectionID = ?");
    RawStatement insertSection(db, "INSERT INTO section(sectionID, title, position, required, entities, badges, metaData) "
                                   "VALUES(?,?,?,?,?,'[]',?)");
    RawStatement findCategory(db, "SELECT pk FROM category WHERE principalID = -6");
    RawStatement insertCategory(db, "INSERT INTO category(principalID, sortOrder) VALUES(-6, 3)");
    RawStatement findLearner(db, "SELECT pk FROM collectionLearner WHERE learnerID = ? AND collectionID = ?");
    RawStatement insertLearner(db, "INSERT INTO collectionLearner(collectionID, learnerID, completed, metaData) VALUES(?,?,?,?)");
    for (const auto& item : collections) {
        std::int64_t ID = *item["recommendationID"].integerValue();
        (void)findCollection.integer(1, ID).step();
        // Only the first collection misses and inserts the category; the other 999 find that row.
        // Its key is needed before the collection is inserted, since the collection row refers to
        // it.
        auto category = findCategory.step();
        if (!category) {
            (void)insertCategory.step();
            category = sqlite3_last_insert_rowid(db);
        }
        (void)insertCollection.integer(1, ID)
            .integer(2, *item["principalID"].integerValue())
            .text(3, item["title"])
            .text(4, item["desc"])
            .text(5, item["partNumber"])
            .integer(6, *item["modifiedDate"].integerValue())
            .integer(7, *item["publishDate"].integerValue())
            .integer(8, item["featuredInBanner"].boolValue().value_or(false))
            .list(9, item["badgeIDs"])
            .list(10, item["sections"])
            .integer(11, *category)
            .step();
        // Read before the sections go in, because each further insert changes the last row ID. The
        // sections and the learner record all refer to the collection by this value.
        std::int64_t row = sqlite3_last_insert_rowid(db);
        for (const auto& section : *item["sections"].array()) {
            (void)findSection.integer(1, *section["sectionId"].integerValue()).step();
            (void)insertSection.integer(1, *section["sectionId"].integerValue())
                .text(2, section["title"])
                .integer(3, *section["displayPosition"].integerValue())
                .integer(4, *section["requiredForCompletion"].integerValue())
                .list(5, section["entities"])
                .integer(6, row)
                .step();
        }
        (void)findLearner.integer(1, CollectionLearner).integer(2, ID).step();
        (void)insertLearner.integer(1, ID).integer(2, CollectionLearner).integer(3, 0).integer(4, row).step();
    }

    // The progress pass: completed assets and collections among each collection's entities.
    RawStatement progress(db, "UPDATE collectionLearner SET progress = ? WHERE learnerID = ? AND collectionID = ?");
    RawStatement visible(db, "UPDATE collectionLearner SET visible = ? WHERE learnerID = ? AND collectionID = ?");
    // A loop of its own, after all the inserts, because a collection's nested entity is mostly one
    // that comes later in the list and whose learner record would not exist yet.
    for (const auto& item : collections) {
        const platform::Array& sections = *item["sections"].array();
        auto assets = rawEntityIDs(sections, "ASSET");
        auto nested = rawEntityIDs(sections, "RECOMMENDATION");
        RawStatement completedAssets(db, "SELECT COUNT(*) FROM learner WHERE learnerID = ? AND completed = 1 AND assetID IN (" +
                                             parameters(assets.size()) + ")");
        // Parameter 1 is the learner, so the IDs start at parameter 2. Collection 0 holds assets 1
        // to 49, of which 16 are divisible by 3, so its progress is 16 / 25 = 0.64.
        completedAssets.integer(1, CollectionLearner);
        for (std::size_t i = 0; i < assets.size(); ++i) completedAssets.integer(static_cast<int>(i + 2), assets[i]);
        std::int64_t done = completedAssets.step().value_or(0);
        RawStatement completedCollections(db, "SELECT COUNT(*) FROM collectionLearner WHERE learnerID = ? AND completed = 1 "
                                              "AND collectionID IN (" + parameters(nested.size()) + ")");
        completedCollections.integer(1, CollectionLearner);
        for (std::size_t i = 0; i < nested.size(); ++i) completedCollections.integer(static_cast<int>(i + 2), nested[i]);
        // Adds nothing with this data, since each learner record is inserted with completed 0, but
        // the query is still run for its cost.
        done += completedCollections.step().value_or(0);
        (void)progress.real(1, static_cast<double>(done) / (SectionsPerCollection * 5))
            .integer(2, CollectionLearner)
            .integer(3, *item["recommendationID"].integerValue())
            .step();
    }
    // The visibility pass: the first section with an asset the learner holds.
    for (const auto& item : collections) {
        bool shown = false;
        for (const auto& section : *item["sections"].array()) {
            // The section is wrapped in a list of one so that rawEntityIDs can be used for it.
            // Each asset named is held, so the first section already answers and the break leaves
            // one query per collection.
            auto assets = rawEntityIDs(platform::Array{section}, "ASSET");
            RawStatement held(db, "SELECT 1 FROM learner JOIN asset ON asset.pk = learner.metaData WHERE learner.learnerID = ? "
                                  "AND learner.assetID IN (" + parameters(assets.size()) + ") LIMIT 1");
            held.integer(1, CollectionLearner);
            for (std::size_t i = 0; i < assets.size(); ++i) held.integer(static_cast<int>(i + 2), assets[i]);
            if (held.step()) {
                shown = true;
                break;
            }
        }
        (void)visible.integer(1, shown).integer(2, CollectionLearner).integer(3, *item["recommendationID"].integerValue()).step();
    }
    rawExec(db, "COMMIT");
}

struct RawDatabase {
    sqlite3* db = nullptr;
    explicit RawDatabase(const std::string& path) {
        // A file left by an earlier round has to go, or creating the tables would fail because
        // they exist.
        std::filesystem::remove(path);
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) std::abort();
        rawExec(db, "PRAGMA journal_mode=DELETE");
        rawExec(db, CollectionSchema);
        rawHeldAssets(db);
    }
    // SQLite does not close a connection that still has unfinalised statements, so statements on
    // it must go out of scope before this object does.
    ~RawDatabase() { sqlite3_close(db); }
};

void BM_CollectionImportOnSQLite(benchmark::State& state) {
    auto& world = collectionWorld();
    std::string path = world.container.path() + "/raw-collections.sqlite";
    for (auto _ : state) {
        state.PauseTiming();
        // A new database for each round, with its assets inserted while the timer is paused,
        // because rawCollectionImport would otherwise add its rows to those of the round before.
        auto raw = std::make_unique<RawDatabase>(path);
        state.ResumeTiming();
        rawCollectionImport(raw->db, world.collections);
        state.PauseTiming();
        raw.reset();
        state.ResumeTiming();
    }
}

void BM_CompletionCountOnSQLite(benchmark::State& state) {
    auto& world = collectionWorld();
    RawDatabase raw(world.container.path() + "/raw-count.sqlite");
    auto IDs = countedIDs();
    std::int64_t counted = 0;
    for (auto _ : state) {
        // Prepared for each count, as the store prepares its own.
        RawStatement count(raw.db, "SELECT COUNT(*) FROM learner WHERE learnerID = ? AND completed = 1 AND assetID IN (" +
                                       parameters(IDs.size()) + ")");
        // Binding the 5 000 IDs is inside the timed loop along with preparing the statement; only
        // the list of IDs is made beforehand.
        count.integer(1, CollectionLearner);
        for (std::size_t i = 0; i < IDs.size(); ++i) count.integer(static_cast<int>(i + 2), IDs[i]);
        counted = count.step().value_or(0);
    }
    if (counted != CountedIDs / 3) std::abort();
}

}  // namespace

// The round count is fixed because each round has costly untimed preparation, which the library
// would otherwise repeat while it searched for a suitable count. The two completion counts have no
// preparation per round and leave the choice to the library.
BENCHMARK(BM_CollectionImport)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CollectionImportOnSQLite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CollectionReimport)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CompletionCount)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompletionCountOnSQLite)->Unit(benchmark::kMicrosecond);
