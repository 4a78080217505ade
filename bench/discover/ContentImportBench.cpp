// The content-state imports against SQLite used directly on the same rows, in the same run: 500
// spotlights, 10 000 saved-content rows and 2 000 short videos imported into an empty store (each
// import run to its completion: lookups, records, save), beside the same rows inserted with
// prepared statements in one transaction. Each import is also reported on its own.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchLearner.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/data/NUVDiscoverEntities.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/shortvideo/data/NUVShortVideoEntities.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace {

using platform::Array;
using platform::Dictionary;

// Times the app's three content imports and, as a baseline, plain SQLite inserts of the same
// in-memory rows. The rows are built once by data() and shared by all the benchmarks, while
// world() holds the one container and the signed-in learner. timeIntoEmptyStore opens an empty
// store with the clock stopped, lets the import run against it, then unhooks and destroys it
// untimed. Each import goes through runToCompletion, which turns the main loop until the
// asynchronous work reports back. The SQLite side derives its tables from the rows' own keys.
// Failed checks abort the program rather than yield a figure.
constexpr int Spotlights = 500;
constexpr int SavedRows = 10000;
constexpr int ShortVideos = 2000;
constexpr std::int64_t Learner = 7;

Array spotlightItems() {
    Array items;
    // Entity types alternate and every third row sets useContentTitle: n = 3 is an ASSET with the
    // flag on, n = 4 a RECOMMENDATION with it off. Keep the keys the same on all rows, because
    // insertRows takes its columns from the first one.
    for (int n = 0; n < Spotlights; ++n)
        items.push_back(Dictionary{{"spotlightId", n + 1},
                                   {"principalId", 5000 + n},
                                   {"partNumber", "SPT-" + std::to_string(n)},
                                   {"title", "Spotlight " + std::to_string(n)},
                                   {"workingTitle", "Working title " + std::to_string(n)},
                                   {"status", "PUBLISHED"},
                                   {"geoCode", "US"},
                                   {"entityType", n % 2 ? "ASSET" : "RECOMMENDATION"},
                                   {"entityId", 9000 + n},
                                   {"useContentTitle", n % 3 == 0},
                                   {"displayPosition", n},
                                   {"publishTimestamp", 1765000000000},
                                   {"modifiedDate", 1765000000000},
                                   {"expirationTimestamp", 0},
                                   {"imageURL", "https://img.example/spotlights/" + std::to_string(n) + ".png"},
                                   {"darkModeImageURL", "https://img.example/spotlights/" + std::to_string(n) + "-dark.png"}});
    return items;
}

Array savedItems() {
    static const char* types[] = {"ASSET", "RECOMMENDATION", "COURSE", "ZOVAPLUS"};
    Array items;
    // Neighbouring rows share an ID, since n / 2 rounds down, but differ in type: rows 0 and 1 are
    // asset 20000 as ASSET and RECOMMENDATION, rows 2 and 3 are asset 20001 as COURSE and
    // ZOVAPLUS. The 10 000 rows therefore name 5 000 IDs, and an asset ID alone does not identify
    // a row.
    for (int n = 0; n < SavedRows; ++n)
        items.push_back(Dictionary{{"assetId", 20000 + n / 2},
                                   {"principalAssetId", 40000 + n / 2},
                                   {"sourceType", types[n % 4]},
                                   {"timestamp", 1765000000000 + n},
                                   {"offline", false}});
    return items;
}

Dictionary shortVideoReply() {
    Array items;
    for (int n = 0; n < ShortVideos; ++n) {
        std::string id = std::to_string(n);
        // Two keys hold arrays, one empty and one of two numbers, so the SQLite side has to write
        // JSON for them. One video in five is completed, starting with n = 0.
        items.push_back(Dictionary{{"assetID", 60000 + n},
                                   {"principalAssetID", 70000 + n},
                                   {"title", "Short video " + id},
                                   {"description", "Thirty seconds on product " + id},
                                   {"partNumber", "ZP-" + id},
                                   {"localeCode", "en_US"},
                                   {"assetContentExt", "mp4"},
                                   {"assetSize", 1200000 + n},
                                   {"experiencePoints", 5},
                                   {"expirationTimestamp", 0},
                                   {"publishedTimestamp", 1765000000000},
                                   {"modifiedTimestamp", 1765000000000},
                                   {"order", n},
                                   {"isCompleted", n % 5 == 0},
                                   {"isFeatured", false},
                                   {"searchSuppressed", false},
                                   {"visibleInTrainingMode", true},
                                   {"visibleInCategory", true},
                                   {"visibleInWhatsNew", false},
                                   {"timeOnTask", 1},
                                   {"videoID", 80000 + n},
                                   {"videoStatus", "READY"},
                                   {"topic", "Product"},
                                   {"imageURL", "https://img.example/zp/" + id + ".png"},
                                   {"darkModeImageURL", "https://img.example/zp/" + id + "-dark.png"},
                                   {"badgeIDs", Array{}},
                                   {"principalCategoryIDs", Array{11, 12}},
                                   {"searchTags", " product, video "}});
    }
    // The items sit under "assets", the same key BM_SameRowsOnSQLite reads them back from.
    return Dictionary{{"assets", std::move(items)}};
}

struct Data {
    Array spotlights = spotlightItems();
    Array saved = savedItems();
    Dictionary shortVideos = shortVideoReply();
};

const Data& data() {
    // Built on the first call and deliberately kept for the life of the process, so references
    // into it stay valid in blocks that run later.
    static const Data* shared = new Data();
    return *shared;
}

struct World {
    platform::TemporaryContainer container;
    World() {
        benchsupport::signInBenchLearner(Learner);
    }
    std::unique_ptr<zova::NUVPersistentStore> openEmpty() {
        // The services are unhooked before the files go, so none of them still points at a store
        // whose database is being deleted.
        use(nullptr);
        std::filesystem::remove_all(container.path() + "/Documents/Database");
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        // The four registrations share one builder and must all succeed before the store is made
        // from it. A refused one aborts, as the imports would otherwise run on an incomplete
        // model.
        if (!zova::registerStoreEntities(builder) || !zova::registerLearnEntities(builder) ||
            !zova::registerShortVideoEntities(builder) || !zova::registerDiscoverEntities(builder))
            std::abort();
        auto store = std::make_unique<zova::NUVPersistentStore>(builder);
        // The services get a raw pointer while the caller owns the store. The caller must
        // therefore call use(nullptr) before letting the store go, as timeIntoEmptyStore does.
        use(store.get());
        return store;
    }
    static void use(zova::NUVPersistentStore* store) {
        zova::NUVLearnPersistentService::useStore(store);
        zova::DiscoverPersistentService::useStore(store);
        zova::NUVZovaPlusPersistentService::useStore(store);
    }
};

World& world() {
    static World* shared = new World();
    return *shared;
}

// Runs the import on the main loop until it calls done.
void runToCompletion(const std::function<void(std::function<void()> done)>& start) {
    // A plain bool is enough because it is set by a block on the main queue and read by the main
    // loop's condition, whichever thread done is called on.
    bool finished = false;
    start([&finished] { platform::DispatchQueue::main()->async([&finished] { finished = true; }); });
    // Leaving this function early would let a late done write to a dead local, so running out of
    // time aborts instead of returning.
    if (!platform::RunLoop::main().runUntil([&] { return finished; }, 600)) std::abort();
}

void importSpotlights() {
    runToCompletion([](auto done) {
        zova::DiscoverPersistentService::importSpotlights(data().spotlights, [done](const auto& records) {
            // The count is checked before done, so an import that fails or drops rows cannot pass
            // as a fast one.
            if (!records || records->size() != Spotlights) std::abort();
            done();
        });
    });
}

void importSaved() {
    // The completion is done itself and brings no records, so this import is only known to have
    // finished; no row count is checked here.
    runToCompletion([](auto done) { zova::DiscoverPersistentService::importSavedContents(data().saved, done); });
}

void importShortVideos(zova::NUVPersistentStore& store) {
    runToCompletion([&store](auto done) {
        auto context = zova::NUVZovaPlusPersistentService::backgroundContext();
        if (!context) std::abort();
        // The save runs in the background context's own perform block. The block captures the
        // context to keep it alive until then, while the store can be captured by reference
        // because runToCompletion does not return before done has been called.
        context->perform([context, &store, done] {
            zova::NUVZovaPlusPersistentService::saveAssets(data().shortVideos, std::nullopt, context, &store,
                                                           [done](const auto& records) {
                                                               if (records.size() != ShortVideos) std::abort();
                                                               done();
                                                           });
        });
    });
}

// One import (or all three) into an empty store, timed alone.
template <class Import>
void timeIntoEmptyStore(benchmark::State& state, Import import) {
    (void)data();
    // The rows are built by the data() call before this loop, so the first iteration does not pay
    // for them.
    for (auto _ : state) {
        state.PauseTiming();
        auto store = world().openEmpty();
        state.ResumeTiming();
        import(*store);
        state.PauseTiming();
        // Unhook first, destroy second: the services hold only the raw pointer given by openEmpty.
        // Both steps are untimed, and the clock is started again afterwards because the next
        // iteration begins by pausing it.
        World::use(nullptr);
        store.reset();
        state.ResumeTiming();
    }
}

void BM_AllThreeImports(benchmark::State& state) {
    timeIntoEmptyStore(state, [](zova::NUVPersistentStore& store) {
        // Each import finishes before the next one starts, so only the first meets a completely
        // empty store.
        importSpotlights();
        importSaved();
        importShortVideos(store);
    });
}
void BM_SpotlightImport(benchmark::State& state) {
    timeIntoEmptyStore(state, [](zova::NUVPersistentStore&) { importSpotlights(); });
}
void BM_SavedImport(benchmark::State& state) {
    timeIntoEmptyStore(state, [](zova::NUVPersistentStore&) { importSaved(); });
}
void BM_ShortVideoImport(benchmark::State& state) {
    timeIntoEmptyStore(state, [](zova::NUVPersistentStore& store) { importShortVideos(store); });
}

// ---- The same rows straight on SQLite ----

void exec(sqlite3* db, const std::string& sql) {
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
}

void bindValue(sqlite3_stmt* statement, int index, const platform::Value& value) {
    // The first match wins, so the order of the tests decides how a value is stored. Flags are
    // tried before integers and end up as 0 or 1, and whatever matches nothing becomes NULL.
    if (const std::string* text = value.text())
        sqlite3_bind_text(statement, index, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
    else if (auto flag = value.boolValue())
        sqlite3_bind_int64(statement, index, *flag);
    else if (auto integer = value.integerValue())
        sqlite3_bind_int64(statement, index, *integer);
    else if (auto number = value.numberValue())
        sqlite3_bind_double(statement, index, *number);
    else if (value.array() || value.dictionary()) {
        // An array such as {11, 12} is stored as its JSON bytes. The string dies at the end of
        // this branch, which is why SQLITE_TRANSIENT is needed: it makes SQLite take its own copy.
        std::string json = platform::JSON::write(value).value_or("null");
        sqlite3_bind_blob(statement, index, json.data(), static_cast<int>(json.size()), SQLITE_TRANSIENT);
    } else
        sqlite3_bind_null(statement, index);
}

// A table of the items' members and the learner, one prepared INSERT per item.
void insertRows(sqlite3* db, const std::string& table, const Array& items) {
    // The list must not be empty, as its first item supplies the table's columns.
    const Dictionary& first = *items.front().dictionary();
    std::string columns = "pk INTEGER PRIMARY KEY, learnerID INTEGER", names = "learnerID", marks = "?";
    for (const auto& [key, value] : first) {
        // The quotes matter because keys become column names and one of them, "order", is an SQL
        // keyword. No type is declared, so SQLite keeps each value in the form it was bound.
        columns += ", \"" + key + "\"";
        names += ", \"" + key + "\"";
        marks += ", ?";
    }
    exec(db, "CREATE TABLE " + table + "(" + columns + ")");
    sqlite3_stmt* statement = nullptr;
    // pk is left out of the names, so SQLite numbers the rows itself. A saved item with five keys
    // gives six marks, the first for the learner.
    std::string sql = "INSERT INTO " + table + "(" + names + ") VALUES (" + marks + ")";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) std::abort();
    for (const platform::Value& item : items) {
        sqlite3_bind_int64(statement, 1, Learner);
        // Parameters count from 1 and the learner has taken that one. Values are bound by
        // position, not by name, so every item must yield its keys in the order of the first.
        int index = 2;
        for (const auto& [key, value] : *item.dictionary()) bindValue(statement, index++, value);
        if (sqlite3_step(statement) != SQLITE_DONE) std::abort();
        sqlite3_reset(statement);
        // A reset keeps the old bindings; clearing them sets every parameter to NULL, so no value
        // carries over to the next row.
        sqlite3_clear_bindings(statement);
    }
    // The statement has to be finalized before BM_SameRowsOnSQLite closes the connection, since
    // sqlite3_close refuses while one is open.
    sqlite3_finalize(statement);
}

void BM_SameRowsOnSQLite(benchmark::State& state) {
    const Data& d = data();
    for (auto _ : state) {
        state.PauseTiming();
        std::string folder = world().container.path() + "/raw";
        // Each iteration starts from a new file, because CREATE TABLE would fail on tables left by
        // the previous one.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        sqlite3* db = nullptr;
        if (sqlite3_open((folder + "/raw.sqlite").c_str(), &db) != SQLITE_OK) std::abort();
        exec(db, "PRAGMA journal_mode=DELETE");
        state.ResumeTiming();
        // One transaction around all three tables means one commit to disk instead of one per row.
        // Creating the tables is timed too, while opening and closing the database are not.
        exec(db, "BEGIN");
        insertRows(db, "spotlight", d.spotlights);
        insertRows(db, "saved", d.saved);
        insertRows(db, "shortvideo", *d.shortVideos["assets"].array());
        exec(db, "COMMIT");
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
}

}  // namespace

// The iteration count is fixed at three, so the library does not choose its own number of these
// long runs.
BENCHMARK(BM_AllThreeImports)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SameRowsOnSQLite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SpotlightImport)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SavedImport)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ShortVideoImport)->Unit(benchmark::kMillisecond)->Iterations(3);

// The program's main is DiscoverRefreshBench.cpp's.
