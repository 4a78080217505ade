// The object store against SQLite used directly, on the same rows, in the same run:
// inserting 10 000 records of a 15-attribute entity with one save, and fetching 10 000 records
// by an IN predicate of 1 000 keys.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/PersistentContainer.hpp"

namespace {

// The 15 attributes match the columns after Z_PK and Z_ENT in RawSchema and the fields of Row, in
// the same order. An attribute added here has to be added there too, or the two sides stop storing
// the same record.
class Reading : public platform::ManagedObject {
    STORE_ENTITY(Reading, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, key, setKey)
    STORE_ATTRIBUTE(Integer, i1, setI1)
    STORE_ATTRIBUTE(Integer, i2, setI2)
    STORE_ATTRIBUTE(Integer, i3, setI3)
    STORE_ATTRIBUTE(Integer, i4, setI4)
    STORE_ATTRIBUTE(Integer, i5, setI5)
    STORE_ATTRIBUTE(Real, r1, setR1)
    STORE_ATTRIBUTE(Real, r2, setR2)
    STORE_ATTRIBUTE(Real, r3, setR3)
    STORE_ATTRIBUTE(Text, t1, setT1)
    STORE_ATTRIBUTE(Text, t2, setT2)
    STORE_ATTRIBUTE(Text, t3, setT3)
    STORE_ATTRIBUTE(Text, t4, setT4)
    STORE_ATTRIBUTE(Boolean, flag, setFlag)
    STORE_ATTRIBUTE(Date, when, setWhen)
};

constexpr int Rows = 10000;
// Rows divided by Keys gives 10 records per key. The fetch cases ask for keys 0 to 999, so they
// must get all 10 000 rows back.
constexpr int Keys = 1000;

struct Row {
    std::int64_t key, i1, i2, i3, i4, i5;
    double r1, r2, r3;
    std::string t1, t2, t3, t4;
    bool flag;
    double when;
};

// Builds record n from n alone, so both sides store equal values. For n = 1234 the key is 234, i2
// is 2468, r1 is 617.0, flag is true and when is 1700001234.
Row makeRow(int n) {
    return Row{n % Keys, n, n * 2, n * 3, n * 4, n * 5, n * 0.5, n * 0.25, n * 0.125,
               "title " + std::to_string(n), "description of record " + std::to_string(n), "ASSET", "en_US",
               n % 2 == 0, 1.7e9 + n};
}

// Empties the case's own folder before handing it out, so rows left by an interrupted run cannot
// change the counts. Each case passes a different name.
std::filesystem::path folder(const char* name) {
    auto path = std::filesystem::temp_directory_path() / (std::string("zova-bench-store-") + name);
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
}

std::unique_ptr<platform::PersistentContainer> openStore(const std::filesystem::path& dir) {
    auto model = platform::ManagedObjectModel::make({{"Main", {platform::entity<Reading>()}}});
    auto container = std::make_unique<platform::PersistentContainer>("Bench", model);
    container->persistentStoreDescriptions = {{"Main", (dir / "Store.sqlite").string()}};
    container->loadPersistentStores({});
    return container;
}

// Keeps all 10 000 objects pending in the context and writes them with a single save, the
// counterpart of the single transaction in insertRaw. A failed save ends the run, so no time is
// reported for rows that were not stored.
void insertWithStore(platform::ManagedObjectContext& context) {
    for (int n = 0; n < Rows; ++n) {
        Row r = makeRow(n);
        auto o = context.insert<Reading>();
        o->setKey(r.key), o->setI1(r.i1), o->setI2(r.i2), o->setI3(r.i3), o->setI4(r.i4), o->setI5(r.i5);
        o->setR1(r.r1), o->setR2(r.r2), o->setR3(r.r3);
        o->setT1(r.t1), o->setT2(r.t2), o->setT3(r.t3), o->setT4(r.t4);
        o->setFlag(r.flag), o->setWhen(platform::Date{r.when});
    }
    if (!context.save()) std::abort();
}

const char* RawSchema =
    "CREATE TABLE Reading (Z_PK INTEGER PRIMARY KEY, Z_ENT TEXT NOT NULL, key INTEGER, i1 INTEGER, i2 INTEGER, "
    "i3 INTEGER, i4 INTEGER, i5 INTEGER, r1 REAL, r2 REAL, r3 REAL, t1 TEXT, t2 TEXT, t3 TEXT, t4 TEXT, flag INTEGER, "
    "\"when\" REAL)";

// The caller owns the returned connection and closes it. CREATE TABLE has no IF NOT EXISTS and
// relies on folder() having just emptied the directory.
sqlite3* openRaw(const std::filesystem::path& dir) {
    sqlite3* db = nullptr;
    sqlite3_open((dir / "Raw.sqlite").string().c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    sqlite3_exec(db, RawSchema, nullptr, nullptr, nullptr);
    return db;
}

// firstKey is the Z_PK of the first row, not the key attribute; the batch takes firstKey to
// firstKey + 9999. A range that overlaps stored rows breaks the primary key, and the step check
// aborts.
void insertRaw(sqlite3* db, std::int64_t firstKey) {
    // One transaction around the whole batch; without it SQLite would commit each INSERT by
    // itself, and the time would be mostly commits.
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO Reading (Z_PK, Z_ENT, key, i1, i2, i3, i4, i5, r1, r2, r3, t1, t2, t3, t4, flag, \"when\") "
                       "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17)",
                       -1, &s, nullptr);
    for (int n = 0; n < Rows; ++n) {
        Row r = makeRow(n);
        sqlite3_bind_int64(s, 1, firstKey + n);
        sqlite3_bind_text(s, 2, "Reading", -1, SQLITE_STATIC);
        std::int64_t ints[] = {r.key, r.i1, r.i2, r.i3, r.i4, r.i5};
        // Parameters count from 1, and 1 and 2 are Z_PK and Z_ENT, so the six integers fill 3 to
        // 8, the reals 9 to 11 and the texts 12 to 15.
        for (int i = 0; i < 6; ++i) sqlite3_bind_int64(s, 3 + i, ints[i]);
        sqlite3_bind_double(s, 9, r.r1), sqlite3_bind_double(s, 10, r.r2), sqlite3_bind_double(s, 11, r.r3);
        const std::string* texts[] = {&r.t1, &r.t2, &r.t3, &r.t4};
        // SQLITE_TRANSIENT makes SQLite copy the text, because r is gone at the end of this pass
        // while the binding stays. The literal "Reading" above lives for the whole program and can
        // be bound without a copy.
        for (int i = 0; i < 4; ++i)
            sqlite3_bind_text(s, 12 + i, texts[i]->data(), static_cast<int>(texts[i]->size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(s, 16, r.flag ? 1 : 0);
        sqlite3_bind_double(s, 17, r.when);
        if (sqlite3_step(s) != SQLITE_DONE) std::abort();
        // A stepped statement must be reset before it can be bound again. Old bindings survive the
        // reset, but each pass sets all 17.
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

// Each iteration adds another 10 000 records to the same store, so the table grows as the case
// runs. Making and releasing the context falls within the measured loop.
void BM_InsertStore(benchmark::State& state) {
    auto dir = folder("insert-store");
    auto container = openStore(dir);
    for (auto _ : state) {
        auto context = platform::ManagedObjectContext::make(platform::ManagedObjectContext::ConcurrencyType::MainQueue,
                                                            container->persistentStoreCoordinator());
        insertWithStore(*context);
    }
    container.reset();
    std::filesystem::remove_all(dir);
    state.SetItemsProcessed(state.iterations() * Rows);
}

void BM_InsertRawSQLite(benchmark::State& state) {
    auto dir = folder("insert-raw");
    sqlite3* db = openRaw(dir);
    // Moves on by Rows after each batch to keep Z_PK unique: the first iteration writes 1 to
    // 10000, the second 10001 to 20000.
    std::int64_t next = 1;
    for (auto _ : state) {
        insertRaw(db, next);
        next += Rows;
    }
    sqlite3_close(db);
    std::filesystem::remove_all(dir);
    state.SetItemsProcessed(state.iterations() * Rows);
}

platform::Array allKeys() {
    platform::Array keys;
    for (int k = 0; k < Keys; ++k) keys.push_back(platform::Value(k));
    return keys;
}

void BM_FetchStore(benchmark::State& state) {
    auto dir = folder("fetch-store");
    auto container = openStore(dir);
    {
        // The inserting context lives in its own block, so it is released before the first fetch
        // is timed.
        auto context = platform::ManagedObjectContext::make(platform::ManagedObjectContext::ConcurrencyType::MainQueue,
                                                            container->persistentStoreCoordinator());
        insertWithStore(*context);
    }
    platform::FetchRequest request = platform::FetchRequest::of<Reading>();
    request.predicate = platform::Key("key").in(allKeys());
    for (auto _ : state) {
        // A fresh context materializes every record.
        auto context = platform::ManagedObjectContext::make(platform::ManagedObjectContext::ConcurrencyType::MainQueue,
                                                            container->persistentStoreCoordinator());
        auto result = context->fetch(request);
        // Every stored key is in the predicate, so anything but 10 000 records means the fetch
        // went wrong and its time is worthless.
        if (!result || result->size() != Rows) std::abort();
        benchmark::DoNotOptimize(result->data());
    }
    container.reset();
    std::filesystem::remove_all(dir);
    state.SetItemsProcessed(state.iterations() * Rows);
}

void BM_FetchRawSQLite(benchmark::State& state) {
    auto dir = folder("fetch-raw");
    sqlite3* db = openRaw(dir);
    insertRaw(db, 1);
    std::string sql = "SELECT t0.Z_PK, t0.Z_ENT, t0.key, t0.i1, t0.i2, t0.i3, t0.i4, t0.i5, t0.r1, t0.r2, t0.r3, t0.t1, "
                      "t0.t2, t0.t3, t0.t4, t0.flag, t0.\"when\" FROM Reading t0 WHERE t0.key IN (";
    // Writes numbered parameters, "?1, ?2" and so on up to ?1000. Number k + 1 later receives key
    // k.
    for (int k = 0; k < Keys; ++k) sql += (k ? ", ?" : "?") + std::to_string(k + 1);
    sql += ") ORDER BY t0.Z_PK";
    for (auto _ : state) {
        sqlite3_stmt* s = nullptr;
        // Preparing and binding are repeated in every iteration, so the raw figure includes
        // parsing the 1 000-key statement.
        sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
        for (int k = 0; k < Keys; ++k) sqlite3_bind_int64(s, k + 1, k);
        std::vector<Row> rows;
        while (sqlite3_step(s) == SQLITE_ROW) {
            // Copies the bytes out at once, since SQLite's pointer is good only until the next
            // step. insertRaw fills every column, so no NULL text turns up here.
            auto text = [&](int c) {
                return std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, c)),
                                   static_cast<std::size_t>(sqlite3_column_bytes(s, c)));
            };
            // Result columns count from 0, unlike parameters. Columns 0 and 1, Z_PK and Z_ENT, are
            // selected but not copied because Row has no field for them.
            rows.push_back(Row{sqlite3_column_int64(s, 2), sqlite3_column_int64(s, 3), sqlite3_column_int64(s, 4),
                               sqlite3_column_int64(s, 5), sqlite3_column_int64(s, 6), sqlite3_column_int64(s, 7),
                               sqlite3_column_double(s, 8), sqlite3_column_double(s, 9), sqlite3_column_double(s, 10),
                               text(11), text(12), text(13), text(14), sqlite3_column_int(s, 15) != 0,
                               sqlite3_column_double(s, 16)});
        }
        sqlite3_finalize(s);
        if (rows.size() != Rows) std::abort();
        benchmark::DoNotOptimize(rows.data());
    }
    sqlite3_close(db);
    std::filesystem::remove_all(dir);
    state.SetItemsProcessed(state.iterations() * Rows);
}

}  // namespace

BENCHMARK(BM_InsertStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertRawSQLite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FetchStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FetchRawSQLite)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
