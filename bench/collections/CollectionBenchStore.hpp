/*
 * Writes the same sections, entries and titles to the app's store and to a SQLite database, and
 * reads the SQLite side back as the baseline. The constructor of CollectionStore fixes the clock,
 * signs the learner in, builds the store, opens the database and then fills both in one pass, so
 * the two sides cannot drift apart. The store's side is reached through the kept collection
 * record, the other through the raw handle. The clock and the learn service's store are shared
 * state, which the destructor puts back, so two of these must not overlap.
 */
#pragma once
// One stored collection of 50 sections of 40 learn assets each (2 000 assets, each with the
// learner's record), and the same titles in a plain SQLite file, for the collection benchmarks.
// Both are filled once, untimed.

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/Model.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningSection.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "bench/support/BenchLearner.hpp"
#include "bench/support/RawSQLite.hpp"

namespace benchcollections {

constexpr int Sections = 50;
constexpr int EntriesPerSection = 40;
constexpr std::int64_t Learner = 4912;
constexpr std::int64_t CollectionID = 9300;
// Asset IDs run from 20000 to 21999, which assetTitle turns into "Lesson 1" to "Lesson 2000".
constexpr std::int64_t FirstAssetID = 20'000;

// Drains the main run loop until a turn reports no work; the cap of 1000 turns keeps work that
// requeues itself from hanging the bench.
inline void settle() {
    for (int i = 0; i < 1000 && platform::RunLoop::main().drainOnce() > 0; ++i) {
    }
}

inline std::string sectionTitle(int n) { return "Section " + std::to_string(n + 1); }
inline std::string assetTitle(std::int64_t id) { return "Lesson " + std::to_string(id - FirstAssetID + 1); }

struct CollectionStore {
    // Declared first, so destroyed last: the raw database lives under its path.
    platform::TemporaryContainer container;
    std::unique_ptr<zova::NUVPersistentStore> store;
    std::shared_ptr<zova::NUVGuidedLearningUserData> collection;
    // Owned here and closed by the destructor; the benchmarks only borrow it.
    sqlite3* raw = nullptr;

    // Over the model of the builder given (every feature's entities, for the screen), else the
    // store's and the learn library's alone.
    explicit CollectionStore(platform::ManagedObjectModelBuilder* model = nullptr) {
        platform::Clock::shared().useManualTime(platform::Date{1'766'000'000});
        benchsupport::signInBenchLearner(Learner);
        if (model) {
            store = std::make_unique<zova::NUVPersistentStore>(*model);
        } else {
            auto builder = zova::NUVPersistentStore::newModelBuilder();
            if (!zova::registerStoreEntities(builder) || !zova::registerLearnEntities(builder)) throw std::runtime_error("model");
            store = std::make_unique<zova::NUVPersistentStore>(builder);
        }
        // The service gets a plain pointer, so the destructor has to clear it before the store
        // goes.
        zova::NUVLearnPersistentService::useStore(store.get());
        // The entry index yields a section's entries already in position order, and the asset
        // index answers the join's lookup by learner and asset.
        raw = benchsqlite::openFresh(container.path() + "/raw",
                                     "CREATE TABLE section (collectionID INTEGER, sectionID INTEGER, title TEXT, position INTEGER);"
                                     "CREATE TABLE entry (sectionID INTEGER, assetID INTEGER, position INTEGER);"
                                     "CREATE TABLE asset (learnerID INTEGER, assetID INTEGER, title TEXT, completed INTEGER);"
                                     "CREATE INDEX entryBySection ON entry (sectionID, position);"
                                     "CREATE UNIQUE INDEX assetByLearner ON asset (learnerID, assetID)");
        fill();
    }
    // Order matters: the record is released and queued work run while the store still exists, and
    // the store is destroyed only after the service has let go of it.
    ~CollectionStore() {
        collection.reset();
        settle();
        sqlite3_close(raw);
        zova::NUVLearnPersistentService::useStore(nullptr);
        store.reset();
        platform::Clock::shared().useSystemTime();
    }
    CollectionStore(const CollectionStore&) = delete;
    CollectionStore& operator=(const CollectionStore&) = delete;

    zova::NUVGuidedLearningSection::Sections sections() const {
        return collection->guidedLearningMetaData()->guidedLearningSections().objects();
    }

private:
    void fill() {
        const auto& main = store->mainObjectContext();
        auto meta = main->insert<zova::NUVGuidedLearningMetaData>();
        meta->setGuidedLearningID(CollectionID);
        meta->setPrincipalID(CollectionID);
        meta->setPartNumber(std::string("COL-BENCH"));
        meta->setTitle(std::string("Everything on the floor"));
        meta->setDesc(std::string("Fifty sections of forty lessons each, from the first day to the last."));
        meta->setSectionEnabled(true);
        meta->setShowProgress(true);
        meta->setBadgeIDs(platform::Value(platform::Array{}));
        collection = main->insert<zova::NUVGuidedLearningUserData>();
        collection->setGuidedLearningID(CollectionID);
        collection->setLearnerID(Learner);
        collection->setGuidedLearningMetaData(meta);

        // One transaction around all 4050 inserts, so SQLite commits once and not per row.
        benchsqlite::exec(raw, "BEGIN");
        benchsqlite::Statement sectionRow(raw, "INSERT INTO section VALUES (?, ?, ?, ?)");
        benchsqlite::Statement entryRow(raw, "INSERT INTO entry VALUES (?, ?, ?)");
        benchsqlite::Statement assetRow(raw, "INSERT INTO asset VALUES (?, ?, ?, ?)");
        std::int64_t assetID = FirstAssetID;
        for (int s = 0; s < Sections; ++s) {
            // Gives 930000 to 930049, the key that ties entry rows to their section row.
            const std::int64_t sectionID = CollectionID * 100 + s;
            platform::Array entities;
            // The asset ID is not reset per section: the first takes 20000 to 20039, the second
            // starts at 20040.
            for (int e = 0; e < EntriesPerSection; ++e, ++assetID) {
                // True for 0, 3, up to 39: 14 of 40 in each section, 700 in all.
                const bool completed = e % 3 == 0;
                auto asset = main->insert<zova::NUVLearnAssetMetaData>();
                asset->setAssetID(assetID);
                asset->setPrincipalAssetID(assetID);
                asset->setPartNumber("ZV-" + std::to_string(assetID));
                asset->setTitle(assetTitle(assetID));
                asset->setAssetContentType(std::string("VIDEO"));
                asset->setTimeOnTask(5);
                auto record = main->insert<zova::NUVLearnAssetUserData>();
                record->setLearnerID(Learner);
                record->setAssetID(assetID);
                record->setIsCompleted(completed);
                record->setMetaData(asset);
                // The place in this array is the entry's display order, matching the position
                // written to the entry row below.
                entities.emplace_back(platform::Dictionary{{"entityType", "ASSET"}, {"entityId", assetID},
                                                           {"entityPrincipalId", assetID}, {"isMandatory", 0}});
                entryRow.integer(sectionID).integer(assetID).integer(e);
                (void)entryRow.step();
                assetRow.integer(Learner).integer(assetID).text(platform::Value(assetTitle(assetID))).integer(completed ? 1 : 0);
                (void)assetRow.step();
            }
            auto section = main->insert<zova::NUVGuidedLearningSection>();
            section->setSectionID(sectionID);
            section->setTitle(sectionTitle(s));
            section->setTitleDescription(std::string("What the section covers."));
            section->setDisplayPosition(s + 1);
            // Ten sections (0, 5, up to 45) require nothing and the other 40 require 20 each, 800
            // in all. The screen benchmark's baseline label spells out this total and the 700
            // completed, so change them together.
            section->setRequiredForCompletion(s % 5 == 0 ? 0 : EntriesPerSection / 2);
            section->setEntities(platform::Value(std::move(entities)));
            section->setBadgeIDs(platform::Value(platform::Array{}));
            // The only link made between section and collection; sections() reads it from the
            // metadata's side.
            section->setMetaData(meta);
            sectionRow.integer(CollectionID).integer(sectionID).text(platform::Value(sectionTitle(s))).integer(s + 1);
            (void)sectionRow.step();
        }
        benchsqlite::exec(raw, "COMMIT");
        // Saved and settled here so that work queued by the fill does not run inside a timed
        // round.
        store->saveContext(main);
        settle();
    }
};

// The baseline's read: every section's title and its entries' titles in display order, as the
// screen's rows would list them.
struct RawSection {
    std::string title;
    std::vector<std::string> entries;
};

// Folds the join's flat rows into one RawSection per section. The joins are inner, so a section
// without entries, or an entry without an asset row for this learner, does not appear.
inline std::vector<RawSection> readRawSections(sqlite3* raw) {
    std::vector<RawSection> sections;
    sqlite3_stmt* select = nullptr;
    const char* sql =
        "SELECT s.sectionID, s.title, a.title FROM section s JOIN entry e ON e.sectionID = s.sectionID"
        " JOIN asset a ON a.learnerID = ?1 AND a.assetID = e.assetID WHERE s.collectionID = ?2"
        " ORDER BY s.position, e.position";
    if (sqlite3_prepare_v2(raw, sql, -1, &select, nullptr) != SQLITE_OK) std::abort();
    sqlite3_bind_int64(select, 1, Learner);
    sqlite3_bind_int64(select, 2, CollectionID);
    // Matches no stored section ID, so the first row opens a section.
    std::int64_t current = -1;
    // Any result but a row ends the loop, an error included; the benchmarks catch a short read by
    // counting the entries.
    while (sqlite3_step(select) == SQLITE_ROW) {
        auto sectionID = sqlite3_column_int64(select, 0);
        // Relies on each section having its own position: with a shared one, the sort would
        // interleave their rows and split them into several groups.
        if (sectionID != current) {
            current = sectionID;
            sections.push_back({reinterpret_cast<const char*>(sqlite3_column_text(select, 1)), {}});
        }
        // Copied into a string at once, since SQLite's text pointer does not outlive the next
        // step.
        sections.back().entries.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(select, 2)));
    }
    sqlite3_finalize(select);
    return sections;
}

}  // namespace benchcollections
