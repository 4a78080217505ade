// The badge import and the peers import against SQLite used directly on the same rows, in the
// same run: 1 000 badge definitions with 1 000 learner badges into an empty store and again
// unchanged, and one leaderboard's 2 000 peer rows replaced. The raw side deletes and inserts the
// same rows in one transaction each time.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/achievements/data/NUVLearnBadgeIDs.hpp"
#include "Zova/leaderboards/data/NUVLeaderboard.hpp"
#include "Zova/leaderboards/data/NUVLeaderboardPeer.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVImageFiles.hpp"
#include "Zova/store/NUVImageType.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;

constexpr int Badges = 1000;
constexpr int Peers = 2000;
constexpr std::int64_t Learner = 3;

Array badgeDefinitions() {
    Array list;
    for (int n = 0; n < Badges; ++n)
        list.push_back(Dictionary{{"badgeId", n},
                                  {"badgeType", "MILESTONE"},
                                  {"title", "Badge " + std::to_string(n)},
                                  {"description", "Earn badge " + std::to_string(n) + " by finishing its lessons"},
                                  {"sortOrder", n},
                                  {"profileBadge", false},
                                  {"modifiedTimestamp", 1765000000000},
                                  {"repeatable", n % 2 == 0},
                                  {"imageURL", "https://img.example/badges/" + std::to_string(n) + ".png"},
                                  {"densalImageURL", "https://img.example/badges/" + std::to_string(n) + "@3x.png"},
                                  {"profileImageURL", "https://img.example/profile/" + std::to_string(n) + ".png"},
                                  {"programBadgeImagePath", "https://img.example/program/" + std::to_string(n) + ".png"},
                                  {"regionalBadge", false},
                                  {"systemBadge", true},
                                  {"customBadge", n % 10 == 0},
                                  {"programBadge", n % 7 == 0},
                                  {"badgeCategoryId", n % 5},
                                  {"invisible", false},
                                  {"backgroundColor", "#FFD700"},
                                  {"textColor", "#000000"},
                                  {"showInHistory", true},
                                  {"showInProfile", true},
                                  {"visibleUnearned", true},
                                  {"timestamp", 1765000000000}});
    return list;
}

Array learnerBadges() {
    Array list;
    for (int n = 0; n < Badges; ++n)
        list.push_back(Dictionary{{"badgeId", n}, {"dateEarnedTimestamp", 1765000000000 + n}, {"totalTimesEarned", 1 + n % 3}});
    return list;
}

Dictionary peersReply() {
    Array peers;
    for (int n = 0; n < Peers; ++n)
        peers.push_back(Dictionary{{"displayName", "Learner " + std::to_string(n)}, {"rank", n + 1},
                                   {"points", 100000 - n}, {"level", 1 + n % 9}, {"me", n == 17}});
    return Dictionary{{"peers", std::move(peers)},
                      {"myPreviousRank", Dictionary{{"displayName", "Me"}, {"rank", 40}, {"points", 5}, {"level", 2}}},
                      {"peerListSize", Peers}};
}

// A fresh container and store with a learner signed in; the applicable IDs counted.
struct AppStore {
    AppStore() {
        auto details = std::make_shared<zova::NUVLearnerDetails>();
        details->learnerID = Learner;
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        if (!zova::registerAchievementEntities(builder) || !zova::registerLeaderboardEntities(builder)) std::abort();
        store = std::make_unique<zova::NUVPersistentStore>(builder);
        zova::NUVLearnBadgeIDs::learnBadgeIDsHook().install([this](zova::NUVLearnBadgeIDs::Question, const auto&) {
            ++applicableAsked;
            return std::vector<std::int64_t>{0, 10, 20};
        });
    }
    ~AppStore() {
        zova::NUVLearnBadgeIDs::learnBadgeIDsHook().reset();
        store.reset();
        zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
    }

    void importBadges(const Array& definitions, const Array& earned) {
        bool done = false;
        zova::NUVAchievementBadgeMetaData::updateAchievementsBadges(definitions, earned, store->mainObjectContext(), *store,
                                                                   [&](const auto& errors) {
                                                                       if (!errors.empty()) std::abort();
                                                                       done = true;
                                                                   });
        if (!platform::RunLoop::main().runUntil([&] { return done; }, 60.0)) std::abort();
        store->saveContext(store->mainObjectContext());
    }
    void replacePeers(const Dictionary& reply) {
        const auto& context = store->mainObjectContext();
        zova::NUVLeaderboardPeer::createOrUpdateLeaderboardPeers(reply, 1, 500, std::nullopt, context, nullptr);
        store->saveContext(context);
    }

    platform::TemporaryContainer container;
    std::unique_ptr<zova::NUVPersistentStore> store;
    int applicableAsked = 0;
};

// ---- raw SQLite ---------------------------------------------------------------------------------

sqlite3* openRaw(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    sqlite3_exec(db,
                 "CREATE TABLE Definition (pk INTEGER PRIMARY KEY, badgeID INTEGER, badgeType TEXT, title TEXT, "
                 "desc TEXT, sortOrder INTEGER, profileBadge INTEGER, modifiedTimestamp INTEGER, repeatable INTEGER, "
                 "badgeImageURL TEXT, badgeDensalImageURL TEXT, profileImageURL TEXT, programBadgeImageURL TEXT, "
                 "regionalBadge INTEGER, systemBadge INTEGER, customBadge INTEGER, supersedesID INTEGER, "
                 "isProgramBadge INTEGER, badgeCategoryID INTEGER, invisible INTEGER, backgroundColor TEXT, textColor TEXT);"
                 "CREATE TABLE LearnerBadge (pk INTEGER PRIMARY KEY, learnerID INTEGER, badgeID INTEGER, badgeType TEXT, "
                 "showInHistory INTEGER, showInProfile INTEGER, visibleUnearned INTEGER, earnedBadge INTEGER, "
                 "timestamp INTEGER, totalTimesEarned INTEGER, isVisibleToUser INTEGER, needSync INTEGER, metaData INTEGER);"
                 "CREATE TABLE Peer (pk INTEGER PRIMARY KEY, learnerID INTEGER, leaderBoardID INTEGER, audienceID INTEGER, "
                 "seasonKey TEXT, name TEXT, rank INTEGER, points INTEGER, level INTEGER, isMyRank INTEGER, "
                 "isMyPreviousRank INTEGER)",
                 nullptr, nullptr, nullptr);
    return db;
}

void bindText(sqlite3_stmt* s, int column, const std::string& text) {
    sqlite3_bind_text(s, column, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void rawBadges(sqlite3* db) {
    sqlite3_exec(db, "BEGIN IMMEDIATE; DELETE FROM Definition; DELETE FROM LearnerBadge", nullptr, nullptr, nullptr);
    sqlite3_stmt* definition = nullptr;
    sqlite3_stmt* learner = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO Definition VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, "
                       "?16, NULL, ?17, ?18, ?19, ?20, ?21)",
                       -1, &definition, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO LearnerBadge VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)", -1,
                       &learner, nullptr);
    for (int n = 0; n < Badges; ++n) {
        std::string id = std::to_string(n);
        sqlite3_bind_int64(definition, 1, n + 1);
        sqlite3_bind_int64(definition, 2, n);
        bindText(definition, 3, "MILESTONE");
        bindText(definition, 4, "Badge " + id);
        bindText(definition, 5, "Earn badge " + id + " by finishing its lessons");
        sqlite3_bind_int64(definition, 6, n);
        sqlite3_bind_int(definition, 7, 0);
        sqlite3_bind_int64(definition, 8, 1765000000000);
        sqlite3_bind_int(definition, 9, n % 2 == 0);
        bindText(definition, 10, "https://img.example/badges/" + id + ".png");
        bindText(definition, 11, "https://img.example/badges/" + id + "@3x.png");
        bindText(definition, 12, "https://img.example/profile/" + id + ".png");
        bindText(definition, 13, "https://img.example/program/" + id + ".png");
        sqlite3_bind_int(definition, 14, 0);
        sqlite3_bind_int(definition, 15, 1);
        sqlite3_bind_int(definition, 16, n % 10 == 0);
        sqlite3_bind_int(definition, 17, n % 7 == 0);
        sqlite3_bind_int64(definition, 18, n % 5);
        sqlite3_bind_int(definition, 19, 0);
        bindText(definition, 20, "#FFD700");
        bindText(definition, 21, "#000000");
        if (sqlite3_step(definition) != SQLITE_DONE) std::abort();
        sqlite3_reset(definition);

        sqlite3_bind_int64(learner, 1, n + 1);
        sqlite3_bind_int64(learner, 2, Learner);
        sqlite3_bind_int64(learner, 3, n);
        bindText(learner, 4, "MILESTONE");
        for (int column : {5, 6, 7, 8}) sqlite3_bind_int(learner, column, 1);
        sqlite3_bind_int64(learner, 9, 1765000000000 + n);
        sqlite3_bind_int64(learner, 10, 1 + n % 3);
        sqlite3_bind_int(learner, 11, 1);
        sqlite3_bind_int(learner, 12, 0);
        sqlite3_bind_int64(learner, 13, n + 1);
        if (sqlite3_step(learner) != SQLITE_DONE) std::abort();
        sqlite3_reset(learner);
    }
    sqlite3_finalize(definition);
    sqlite3_finalize(learner);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

void rawPeers(sqlite3* db) {
    sqlite3_exec(db, "BEGIN IMMEDIATE; DELETE FROM Peer WHERE learnerID = 3 AND leaderBoardID = 1 AND audienceID = 500",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Peer VALUES (NULL, ?1, ?2, ?3, NULL, ?4, ?5, ?6, ?7, ?8, NULL)", -1, &s, nullptr);
    for (int n = 0; n < Peers; ++n) {
        sqlite3_bind_int64(s, 1, Learner);
        sqlite3_bind_int64(s, 2, 1);
        sqlite3_bind_int64(s, 3, 500);
        bindText(s, 4, "Learner " + std::to_string(n));
        sqlite3_bind_int64(s, 5, n + 1);
        sqlite3_bind_int64(s, 6, 100000 - n);
        sqlite3_bind_int64(s, 7, 1 + n % 9);
        sqlite3_bind_int(s, 8, n == 17);
        if (sqlite3_step(s) != SQLITE_DONE) std::abort();
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

// ---- benchmarks ---------------------------------------------------------------------------------

void BM_BadgeImportIntoEmptyStore(benchmark::State& state) {
    auto definitions = badgeDefinitions();
    auto earned = learnerBadges();
    for (auto _ : state) {
        state.PauseTiming();
        auto app = std::make_unique<AppStore>();
        state.ResumeTiming();
        app->importBadges(definitions, earned);
        state.PauseTiming();
        app.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Badges);
}

void BM_BadgeImportUnchanged(benchmark::State& state) {
    auto definitions = badgeDefinitions();
    auto earned = learnerBadges();
    AppStore app;
    app.importBadges(definitions, earned);
    // Every badge's image on disk: an unchanged import must leave them all.
    std::vector<std::string> images;
    for (int n = 0; n < Badges; ++n)
        if (auto path = zova::NUVImageFiles::imagePathForType(zova::NUVImageTypeAchievementBadge, n)) {
            if (!platform::writeFileAtomically(*path, platform::Data{1})) std::abort();
            images.push_back(*path);
        }
    app.applicableAsked = 0;
    for (auto _ : state) app.importBadges(definitions, earned);
    std::size_t kept = 0;
    for (const auto& path : images) kept += platform::FileManager::defaultManager().fileExists(path);
    state.counters["asked_per_import"] = static_cast<double>(app.applicableAsked) / static_cast<double>(state.iterations());
    state.counters["images_deleted"] = static_cast<double>(images.size() - kept);
    state.SetItemsProcessed(state.iterations() * Badges);
}

void BM_BadgeRawSQLite(benchmark::State& state) {
    platform::TemporaryContainer container;
    sqlite3* db = openRaw(container.path() + "/Raw.sqlite");
    for (auto _ : state) rawBadges(db);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * Badges);
}

void BM_PeersReplace(benchmark::State& state) {
    AppStore app;
    bool stored = false;
    zova::NUVLeaderboard::createOrUpdateLeaderboards(
        {Value(Dictionary{{"leaderboardID", 1}, {"audienceID", 500}})}, app.store->mainObjectContext(),
        [&](bool s, const auto&) { stored = s; });
    if (!stored) std::abort();
    auto reply = peersReply();
    app.replacePeers(reply);
    for (auto _ : state) app.replacePeers(reply);
    state.SetItemsProcessed(state.iterations() * Peers);
}

void BM_PeersRawSQLite(benchmark::State& state) {
    platform::TemporaryContainer container;
    sqlite3* db = openRaw(container.path() + "/Raw.sqlite");
    rawPeers(db);
    for (auto _ : state) rawPeers(db);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * Peers);
}

BENCHMARK(BM_BadgeImportIntoEmptyStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BadgeImportUnchanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BadgeRawSQLite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeersReplace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeersRawSQLite)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
