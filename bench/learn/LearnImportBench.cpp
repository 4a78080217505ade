// The assets import against the same work done straight on SQLite, in the same run: a reply of
// 10 000 assets in 50 categories of 10 sections imported into an empty store, and again into the
// store that holds it (nothing changes). The SQLite baseline stores the same rows in one
// transaction with prepared statements, with the point lookups the import makes (the learner
// record of each asset, the category and section of each link) and the per-asset folder creation
// and file checks. The import's peak heap above what it started with, the parsed reply excluded,
// is reported as a multiple of the JSON text's size.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "bench/support/BenchLearner.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "bench/learn/BenchSQLite.hpp"

// The heap in use and its peak, for the memory figure.
namespace {
// Counts the bytes of live blocks handed out by the operator new below, in malloc_usable_size
// units, so each block is subtracted at the size it was added with. Memory a C library takes
// straight from malloc is not seen. The atomic is constant-initialised, so allocations made during
// static initialisation already find it ready.
std::atomic<std::int64_t> heapInUse{0};
// The highest heapInUse since the last reset. The empty-store benchmark sets it back to the
// current level before each import, otherwise the peak of building the reply would still stand.
std::atomic<std::int64_t> heapPeak{0};

// fetch_add returns the total from before the addition, so the block's size is added once more to
// get the new total: with 100 bytes in use and a 24-byte block it returns 100 and now is 124.
void noteAllocation(void* pointer) {
    if (!pointer) return;
    auto now = heapInUse.fetch_add(static_cast<std::int64_t>(malloc_usable_size(pointer))) +
               static_cast<std::int64_t>(malloc_usable_size(pointer));
    auto peak = heapPeak.load();
    // Raises the peak without a lock. A failed exchange reloads peak with the value another thread
    // stored, so the loop ends either when this total is written or when a higher one is already
    // there.
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
    }
}
}  // namespace

// The replacements pair malloc with free; the compiler sees new and free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    // A zero-byte request still needs a non-null pointer, while malloc(0) may return null, which
    // the next line would take for exhausted memory.
    void* pointer = std::malloc(size ? size : 1);
    if (!pointer) throw std::bad_alloc();
    noteAllocation(pointer);
    return pointer;
}
// The array and nothrow forms reach this pair through the library's defaults, so they are counted
// too. Null returns early and leaves the count alone.
void operator delete(void* pointer) noexcept {
    if (!pointer) return;
    // The size has to be read before the free, as the block may not be queried afterwards.
    heapInUse.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(pointer)));
    std::free(pointer);
}
// The size passed in is ignored: it is the requested size, while the count works in usable sizes,
// which can be larger.
void operator delete(void* pointer, std::size_t) noexcept { operator delete(pointer); }

namespace {

constexpr int Assets = 10000;
constexpr int Categories = 50;
constexpr int Sections = 10;
// World signs this learner in, and rawImport binds the same ID in its learner rows.
constexpr std::int64_t Learner = 4711;

// Builds the JSON from the loop counters alone, so each run gets the same text. Asset n links to
// categories 1 + n % 50 and 1 + 7n % 50: asset 1 gets 2 and 8. When n is a multiple of 25 both
// come out equal (asset 25 gets 26 twice), so an asset's list can repeat a category.
std::string replyText() {
    std::string text = "{\"assets\":[";
    const char* exts[] = {"zip", "mp4", "pdf", "mp3"};
    for (int n = 1; n <= Assets; ++n) {
        if (n > 1) text += ",";
        std::string id = std::to_string(n);
        text += "{\"assetID\":" + id + ",\"principalAssetID\":" + id + ",\"title\":\"Asset " + id +
                "\",\"description\":\"What asset " + id + " teaches, in a sentence or two of plain text.\"" +
                ",\"searchTags\":\"sales, product, " + id + "\",\"partNumber\":\"PN-" + id +
                "\",\"localeCode\":\"en_US\",\"assetContentExt\":\"" + exts[n % 4] +
                "\",\"resourceAssetType\":\"RESOURCE\",\"assetSize\":" + std::to_string(1000 + n) +
                ",\"averageRating\":4.5,\"totalRating\":12,\"experiencePoints\":10,\"expirationTimestamp\":0" +
                ",\"publishedTimestamp\":1700000000000,\"modifiedTimestamp\":1700000000000,\"hasAssessments\":false" +
                ",\"isFeatured\":" + (n % 100 == 0 ? "true" : "false") +
                ",\"visibleInTrainingMode\":true,\"visibleInCategory\":true,\"visibleInWhatsNew\":true" +
                ",\"certificationAsset\":false,\"programID\":7,\"videoID\":0,\"timeOnTask\":300" +
                ",\"tokenizedTitle\":[\"asset\",\"" + id + "\"],\"badgeIDs\":[1,2],\"searchCategoryIDs\":[3]" +
                ",\"densalImageURL\":\"https://img.example/a/" + id + ".png\"" +
                ",\"principalCategoryIDs\":[" + std::to_string(1 + n % Categories) + "," +
                std::to_string(1 + (n * 7) % Categories) + "]" + ",\"isCompleted\":false,\"favorite\":false}";
    }
    text += "],\"categories\":[";
    // Category c goes to section 1 + c % 10 with sort order c % 10, five categories to a section:
    // category 10 lands in "Section 1" with order 0, category 12 in "Section 3" with order 2.
    for (int c = 1; c <= Categories; ++c) {
        if (c > 1) text += ",";
        text += "{\"principalCategoryID\":" + std::to_string(c) + ",\"categoryID\":" + std::to_string(100 + c) +
                ",\"title\":\"Category " + std::to_string(c) + "\",\"section\":\"Section " +
                std::to_string(1 + c % Sections) + "\",\"sectionSortOrder\":" + std::to_string(c % Sections) +
                ",\"modifiedTimestamp\":1700000000000,\"favorite\":false}";
    }
    text += "],\"newAssets\":{},\"recentlyViewedAssets\":{}}";
    return text;
}

// The order of the members matters: they are initialised as declared, and value is parsed from
// text. The text is kept because its size is the divisor of the heap figure.
struct Reply {
    std::string text = replyText();
    platform::Value value = *platform::JSON::parse(text);
    // Keys each category by its principalCategoryID written in decimal, the form rawImport uses to
    // look up an asset's links.
    platform::Dictionary categories() const {
        platform::Dictionary byID;
        for (const auto& entry : *value["categories"].array())
            byID.set(std::to_string(*entry["principalCategoryID"].integerValue()), entry);
        return byID;
    }
};

// Built on the first call and never deleted, so references into it stay valid for the whole run.
// The benchmarks fetch it before their loops, which keeps generating and parsing out of the
// timings.
const Reply& reply() {
    static const Reply* shared = new Reply();
    return *shared;
}

// A container with a signed-in learner; the store is opened afresh over it for each first import.
struct World {
    // Constructed before the constructor's body runs, so the learner is signed in with the
    // container already in place.
    platform::TemporaryContainer container;
    World() {
        benchsupport::signInBenchLearner(Learner);
    }
    // Takes the service off any earlier store before deleting the folders, then opens a new store
    // over the cleared container. The caller owns the result while the service is given only a raw
    // pointer, so the caller must call useStore(nullptr) before the store is destroyed.
    std::unique_ptr<zova::NUVPersistentStore> openEmpty() {
        zova::NUVLearnPersistentService::useStore(nullptr);
        for (const char* folder : {"/Documents/Database", "/Documents/Media"})
            std::filesystem::remove_all(container.path() + folder);
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        // Both sets of entities must be in the builder before the store is made from it. A failure
        // aborts, as no figure could be measured without them.
        if (!zova::registerStoreEntities(builder) || !zova::registerLearnEntities(builder)) std::abort();
        auto store = std::make_unique<zova::NUVPersistentStore>(builder);
        zova::NUVLearnPersistentService::useStore(store.get());
        return store;
    }
};

World& world() {
    static World* shared = new World();
    return *shared;
}

// One import run to its completion on the main loop; the errors it reported (none expected).
void importReply(const platform::Dictionary& categories, platform::Array assets) {
    // The completion handler captures these locals by reference, which holds because the function
    // waits for done and aborts the process if the wait runs out.
    bool done = false;
    std::size_t errors = 0;
    zova::NUVLearnPersistentService::saveAssetData(categories, std::move(assets), std::nullopt, std::nullopt,
                                                   [&](const std::vector<platform::Error>& list) {
                                                       errors = list.size();
                                                       done = true;
                                                   });
    // Turns the main loop until the handler has run, for at most 600 seconds. A timeout or a
    // single reported error aborts, so a failed import cannot pass as a fast one.
    if (!platform::RunLoop::main().runUntil([&] { return done; }, 600) || errors) std::abort();
    // Runs what is still queued on the main loop, so that work is charged to this import and does
    // not spill into the next one or outlive the store.
    while (platform::RunLoop::main().drainOnce()) {
    }
}

void BM_ImportIntoEmptyStore(benchmark::State& state) {
    const Reply& r = reply();
    auto categories = r.categories();
    double peakRatio = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto store = world().openEmpty();
        // The import takes its array by move, so each iteration hands over its own and the shared
        // reply stays intact.
        platform::Array assets = *r.value["assets"].array();  // the parsed reply, not counted
        // Read after the array has been made, so the array belongs to the starting level. Setting
        // the peak to the same value makes the later difference the growth during the import
        // alone.
        std::int64_t before = heapInUse.load();
        heapPeak.store(before);
        state.ResumeTiming();
        importReply(categories, std::move(assets));
        state.PauseTiming();
        // Growth divided by the text's size: a start of 50 MiB, a peak of 80 MiB and 10 MiB of
        // text would give 3. Each iteration overwrites the value, so the counter shows the last
        // one.
        peakRatio = static_cast<double>(heapPeak.load() - before) / static_cast<double>(r.text.size());
        // The service lets go of its raw pointer before the store is destroyed, both outside the
        // timing.
        zova::NUVLearnPersistentService::useStore(nullptr);
        store.reset();
        state.ResumeTiming();
    }
    state.counters["peak_heap_per_json_byte"] = peakRatio;
    state.counters["json_MiB"] = static_cast<double>(r.text.size()) / (1 << 20);
}

void BM_ImportUnchangedReply(benchmark::State& state) {
    const Reply& r = reply();
    auto categories = r.categories();
    auto store = world().openEmpty();
    // Fills the store once, untimed. The same store then stays open through all iterations, so
    // each timed import meets rows it has already written.
    importReply(categories, *r.value["assets"].array());
    for (auto _ : state) {
        state.PauseTiming();
        platform::Array assets = *r.value["assets"].array();
        state.ResumeTiming();
        importReply(categories, std::move(assets));
    }
    // Detaches the service while the store still exists; the unique_ptr destroys it on return.
    zova::NUVLearnPersistentService::useStore(nullptr);
}

// ---- The same work straight on SQLite ----

const char* Schema = R"(
CREATE TABLE asset(pk INTEGER PRIMARY KEY, assetID INTEGER, principalAssetID INTEGER, title TEXT, desc TEXT,
  searchTags TEXT, partNumber TEXT, localeCode TEXT, ext TEXT, type TEXT, family TEXT, size INTEGER, average REAL,
  total REAL, xp INTEGER, expires INTEGER, published INTEGER, modified INTEGER, featured INTEGER, training INTEGER,
  visible INTEGER, whatsNew INTEGER, certification INTEGER, program INTEGER, video INTEGER, tot INTEGER,
  tokens BLOB, badges BLOB, searchCategories BLOB, image TEXT, referenceCount INTEGER);
CREATE INDEX asset_id ON asset(assetID);
CREATE TABLE learner(pk INTEGER PRIMARY KEY, learnerID INTEGER, assetID INTEGER, completed INTEGER, rating REAL,
  favorite INTEGER, downloaded INTEGER, metaData INTEGER);
CREATE INDEX learner_asset ON learner(learnerID, assetID);
CREATE TABLE section(pk INTEGER PRIMARY KEY, title TEXT, sortOrder INTEGER);
CREATE INDEX section_title ON section(title);
CREATE TABLE category(pk INTEGER PRIMARY KEY, principalID INTEGER, categoryID INTEGER, title TEXT, modified INTEGER,
  sectionTitle TEXT, section INTEGER);
CREATE INDEX category_id ON category(principalID);
CREATE TABLE link(asset INTEGER, category INTEGER);
)";

using benchsql::exec;
using benchsql::Statement;

// True whenever stat fails, which covers an absent path but also one that cannot be reached. The
// callers drop the answer and want only the cost of the check.
bool missing(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) != 0;
}

// Expects an open database with empty tables from Schema. Each statement is prepared once and
// reused for all assets, and all rows go into one transaction, so the journal is committed once.
// The statements go out of scope on return, before the caller closes the database.
void rawImport(sqlite3* db, const platform::Array& assets, const platform::Dictionary& categories) {
    exec(db, "BEGIN");
    Statement findAsset(db, "SELECT pk FROM asset WHERE assetID = ?");
    Statement findLearner(db, "SELECT pk FROM learner WHERE learnerID = ? AND assetID = ?");
    // Takes 28 parameters for 30 columns, as type is always 'HTML' and referenceCount always 0.
    // The ninth parameter therefore lands in family, not in type.
    Statement insertAsset(db,
                          "INSERT INTO asset(assetID, principalAssetID, title, desc, searchTags, partNumber, localeCode, "
                          "ext, type, family, size, average, total, xp, expires, published, modified, featured, training, "
                          "visible, whatsNew, certification, program, video, tot, tokens, badges, searchCategories, image, "
                          "referenceCount) VALUES(?,?,?,?,?,?,?,?,'HTML',?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0)");
    Statement insertLearner(db, "INSERT INTO learner(learnerID, assetID, completed, rating, favorite, downloaded, metaData) "
                                "VALUES(?,?,?,?,?,0,?)");
    Statement findCategory(db, "SELECT pk FROM category WHERE principalID = ?");
    Statement insertCategory(db, "INSERT INTO category(principalID, categoryID, title, modified, sectionTitle, section) "
                                 "VALUES(?,?,?,?,?,?)");
    Statement findSection(db, "SELECT pk FROM section WHERE title = ?");
    Statement insertSection(db, "INSERT INTO section(title, sortOrder) VALUES(?,?)");
    Statement insertLink(db, "INSERT INTO link(asset, category) VALUES(?,?)");
    for (const auto& asset : assets) {
        const auto& a = asset;
        std::int64_t id = *a["assetID"].integerValue();
        sqlite3_bind_int64(findAsset.s, 1, id);
        (void)findAsset.step();
        auto folder = *zova::NUVPersistentService::learnAssetFolderPath(id);  // made on the way, as the import does
        (void)missing(folder + "/asset.png");
        (void)missing(folder + "/Package");
        // A running parameter index: the binds below must keep the order of the column list, and a
        // key added or moved here needs the same change in the statement.
        int i = 1;
        insertAsset.integer(i++, a["assetID"]);
        insertAsset.integer(i++, a["principalAssetID"]);
        for (const char* key : {"title", "description", "searchTags", "partNumber", "localeCode", "assetContentExt"})
            insertAsset.text(i++, a[key]);
        insertAsset.text(i++, a["resourceAssetType"]);
        insertAsset.integer(i++, a["assetSize"]);
        insertAsset.real(i++, a["averageRating"]);
        insertAsset.real(i++, a["totalRating"]);
        // These twelve fill the columns from xp to tot in turn; the JSON booleans among them go
        // into integer columns.
        for (const char* key : {"experiencePoints", "expirationTimestamp", "publishedTimestamp", "modifiedTimestamp",
                                "isFeatured", "visibleInTrainingMode", "visibleInCategory", "visibleInWhatsNew",
                                "certificationAsset", "programID", "videoID", "timeOnTask"})
            insertAsset.integer(i++, a[key]);
        insertAsset.list(i++, a["tokenizedTitle"]);
        insertAsset.list(i++, a["badgeIDs"]);
        insertAsset.list(i++, a["searchCategoryIDs"]);
        insertAsset.text(i++, a["densalImageURL"]);
        (void)insertAsset.step();
        // Must be read before the next insert on this connection replaces it. The learner row and
        // the links below both refer to the asset by this value.
        std::int64_t assetRow = sqlite3_last_insert_rowid(db);

        sqlite3_bind_int64(findLearner.s, 1, Learner);
        sqlite3_bind_int64(findLearner.s, 2, id);
        // Asset IDs are unique in the reply and the table starts empty, so the lookup finds
        // nothing and one learner row is added per asset.
        if (!findLearner.step()) {
            sqlite3_bind_int64(insertLearner.s, 1, Learner);
            sqlite3_bind_int64(insertLearner.s, 2, id);
            insertLearner.integer(3, a["isCompleted"]);
            insertLearner.real(4, a["learnerRating"]);
            insertLearner.integer(5, a["favorite"]);
            sqlite3_bind_int64(insertLearner.s, 6, assetRow);
            (void)insertLearner.step();
        }
        // Two links per asset make 20 000 link rows, while the lookups keep the tables at 50
        // categories and 10 sections. Asset 1 creates categories 2 and 8 with "Section 3" and
        // "Section 9"; asset 51 finds all of them present.
        for (const auto& link : *a["principalCategoryIDs"].array()) {
            std::int64_t principal = *link.integerValue();
            const platform::Value* category = categories.find(std::to_string(principal));
            // A link to a category the reply does not describe is skipped. The generated IDs all
            // lie between 1 and 50, so none is skipped here.
            if (!category) continue;
            const platform::Value& c = *category;
            sqlite3_bind_int64(findCategory.s, 1, principal);
            auto categoryRow = findCategory.step();
            // The section is looked up even when the category was found, so each link pays for
            // both lookups.
            findSection.text(1, c["section"]);
            auto sectionRow = findSection.step();
            // The section is settled before the category, whose row stores the section's key.
            if (!sectionRow) {
                insertSection.text(1, c["section"]);
                insertSection.integer(2, c["sectionSortOrder"]);
                (void)insertSection.step();
                sectionRow = sqlite3_last_insert_rowid(db);
            }
            if (!categoryRow) {
                sqlite3_bind_int64(insertCategory.s, 1, principal);
                insertCategory.integer(2, c["categoryID"]);
                insertCategory.text(3, c["title"]);
                insertCategory.integer(4, c["modifiedTimestamp"]);
                insertCategory.text(5, c["section"]);
                sqlite3_bind_int64(insertCategory.s, 6, *sectionRow);
                (void)insertCategory.step();
                // Set here so that the link insert below has a key whether the category was found
                // or just created.
                categoryRow = sqlite3_last_insert_rowid(db);
            }
            sqlite3_bind_int64(insertLink.s, 1, assetRow);
            sqlite3_bind_int64(insertLink.s, 2, *categoryRow);
            (void)insertLink.step();
        }
    }
    exec(db, "COMMIT");
}

// Times only rawImport; creating, opening and closing the database fall outside. World is created
// first because the folder path lookup in rawImport relies on its container and signed-in learner.
void BM_SameWorkOnSQLite(benchmark::State& state) {
    const Reply& r = reply();
    auto categories = r.categories();
    const platform::Array& assets = *r.value["assets"].array();
    (void)world();
    for (auto _ : state) {
        state.PauseTiming();
        std::string folder = world().container.path() + "/raw";
        std::filesystem::remove_all(folder);
        // Cleared as well as the raw folder, so media folders left by an earlier run do not spare
        // this one the work of making them.
        std::filesystem::remove_all(world().container.path() + "/Documents/Media");
        std::filesystem::create_directories(folder);
        sqlite3* db = nullptr;
        if (sqlite3_open((folder + "/raw.sqlite").c_str(), &db) != SQLITE_OK) std::abort();
        exec(db, "PRAGMA journal_mode=DELETE");
        exec(db, Schema);
        state.ResumeTiming();
        rawImport(db, assets, categories);
        state.PauseTiming();
        // Closed before the next iteration deletes the database file.
        sqlite3_close(db);
        state.ResumeTiming();
    }
}

}  // namespace

// The iteration count is fixed at three for all of them, so the library does not choose a
// different number of repeats for the faster ones.
BENCHMARK(BM_ImportIntoEmptyStore)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportUnchangedReply)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SameWorkOnSQLite)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
