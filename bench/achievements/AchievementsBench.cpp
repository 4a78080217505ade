// The badge import and the peers import against SQLite used directly on the same rows, in the
// same run: 1 000 badge definitions with 1 000 learner badges into an empty store and again
// unchanged, and one leaderboard's 2 000 peer rows replaced. The raw side deletes and inserts the
// same rows in one transaction each time.
//
// The achievements engine: 50 award replies of 20 experience-points awards each, from the first
// reply handed over until the last history record is saved, beside the same 1 000 history
// upserts in raw SQLite (a lookup by learner and key, then an insert or an update of the row, one
// commit per award) and straight through the achievement store one award at a time.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchLearner.hpp"
#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/achievements/data/NUVAchievementController.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/achievements/data/NUVAchievementQueue.hpp"
#include "Zova/achievements/data/NUVLearnBadgeIDs.hpp"
#include "Zova/leaderboards/data/NUVLeaderboard.hpp"
#include "Zova/leaderboards/data/NUVLeaderboardPeer.hpp"
#include "Zova/leaderboards/data/NUVLeaderboardPersistentService.hpp"
#include "Zova/session/NUVLearnerAchievementDetails.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVImageFiles.hpp"
#include "Zova/store/NUVImageType.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;

// Badge ids run from 0 to 999 on both sides. The badge benchmarks report this number as the items
// of a pass, although a pass handles a definition and a learner row for each badge.
constexpr int Badges = 1000;
constexpr int Peers = 2000;
// The learner AppStore signs in and the owner of the raw rows. The DELETE in rawPeers spells the
// same id out as 3, so the two must change together; otherwise the raw table would gain 2000 rows
// a pass instead of having them replaced.
constexpr std::int64_t Learner = 3;

// Builds the definitions half of the import. The flags follow from n so that rawBadges can bind
// matching values without reading these dictionaries: badge 70 is repeatable (even), custom (70 %
// 10 is 0), a program badge (70 % 7 is 0) and in category 0. A changed rule here has to be changed
// there too.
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

// The learner's half of the import, tied to the definitions by badgeId, so both lists must cover
// the same ids. Badge 5 was earned at 1765000000005, 1 + 5 % 3 = 3 times.
Array learnerBadges() {
    Array list;
    for (int n = 0; n < Badges; ++n)
        list.push_back(Dictionary{{"badgeId", n}, {"dateEarnedTimestamp", 1765000000000 + n}, {"totalTimesEarned", 1 + n % 3}});
    return list;
}

// Ranks climb from 1 to 2000 while points fall from 100000 to 98001. Exactly one peer is marked as
// the learner: n = 17, with rank 18, 99983 points and level 9. rawPeers repeats these formulas.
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
    // The members are already constructed when this body runs, so the container exists before the
    // store is made. Both entity sets have to be registered on the builder first, because the
    // store is built from it; a failed registration ends the process rather than giving a
    // meaningless timing.
    AppStore() {
        benchsupport::signInBenchLearner(Learner);
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        if (!zova::registerAchievementEntities(builder) || !zova::registerLeaderboardEntities(builder)) std::abort();
        store = std::make_unique<zova::NUVPersistentStore>(builder);
        // The hook is shared by the process and this lambda holds a bare pointer to the AppStore,
        // so the destructor has to take it out again. The three ids it answers with all exist
        // among the definitions.
        zova::NUVLearnBadgeIDs::learnBadgeIDsHook().install([this](zova::NUVLearnBadgeIDs::Question, const auto&) {
            ++applicableAsked;
            return std::vector<std::int64_t>{0, 10, 20};
        });
    }
    // The hook goes first, since it points into this object. The store is then released by hand
    // while the container still exists, and the learner is signed out last so that the next
    // AppStore starts from a clean session.
    ~AppStore() {
        zova::NUVLearnBadgeIDs::learnBadgeIDsHook().reset();
        store.reset();
        zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
    }

    // Runs one import to its end on the calling thread: the main run loop turns until the
    // completion sets the flag, and then the main context is saved, so the save is part of what
    // the benchmarks time.
    void importBadges(const Array& definitions, const Array& earned) {
        bool done = false;
        zova::NUVAchievementBadgeMetaData::updateAchievementsBadges(definitions, earned, store->mainObjectContext(), *store,
                                                                   [&](const auto& errors) {
                                                                       // An import that reports errors must not be timed as
                                                                       // if it had done the work.
                                                                       if (!errors.empty()) std::abort();
                                                                       done = true;
                                                                   });
        // The completion writes to a local of this function by reference. A timeout therefore
        // aborts instead of returning, which would leave a late completion writing to a dead
        // variable.
        if (!platform::RunLoop::main().runUntil([&] { return done; }, 60.0)) std::abort();
        store->saveContext(store->mainObjectContext());
    }
    // The ids 1 and 500 are the leaderboard and audience that BM_PeersReplace creates beforehand,
    // and the ones rawPeers deletes and inserts under.
    void replacePeers(const Dictionary& reply) {
        const auto& context = store->mainObjectContext();
        zova::NUVLeaderboardPeer::createOrUpdateLeaderboardPeers(reply, 1, 500, std::nullopt, context, nullptr);
        store->saveContext(context);
    }

    // Declared before the store because members are destroyed in reverse order: the folder has to
    // outlast whatever is kept in it.
    platform::TemporaryContainer container;
    std::unique_ptr<zova::NUVPersistentStore> store;
    // Grows with each question put to the hook. BM_BadgeImportUnchanged sets it back to zero after
    // its first import, so that only the measured ones count.
    int applicableAsked = 0;
};

// ---- raw SQLite ---------------------------------------------------------------------------------

sqlite3* openRaw(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // With a rollback journal each commit creates and removes a journal file, so the number of
    // transactions weighs heavily in the raw timings.
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    // The INSERT statements name no columns, so the column order here is part of their contract:
    // moving or adding a column means renumbering the values in rawBadges and rawPeers.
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
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call. Callers pass temporaries such
    // as "Badge " + id, which are gone before the statement is stepped, so a static binding would
    // read freed memory. The length is given in bytes, and columns count from 1.
    sqlite3_bind_text(s, column, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Replaces the contents of both badge tables in a single transaction: two deletes, 2000 inserts,
// one commit. On a new database the deletes find nothing; on later passes they remove what the
// previous pass wrote.
void rawBadges(sqlite3* db) {
    // IMMEDIATE takes the write lock at the start. The transaction stays open after this call,
    // until the COMMIT at the end of the function.
    sqlite3_exec(db, "BEGIN IMMEDIATE; DELETE FROM Definition; DELETE FROM LearnerBadge", nullptr, nullptr, nullptr);
    sqlite3_stmt* definition = nullptr;
    sqlite3_stmt* learner = nullptr;
    // The 17th column, supersedesID, is a literal NULL, so from there on parameter numbers trail
    // column positions by one: isProgramBadge is the 18th column but takes ?17, and textColor is
    // the 22nd and takes ?21.
    sqlite3_prepare_v2(db,
                       "INSERT INTO Definition VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, "
                       "?16, NULL, ?17, ?18, ?19, ?20, ?21)",
                       -1, &definition, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO LearnerBadge VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)", -1,
                       &learner, nullptr);
    for (int n = 0; n < Badges; ++n) {
        std::string id = std::to_string(n);
        // Keys are set explicitly as n + 1, so badge 0 has key 1. The learner row below can then
        // refer to its definition without a lookup.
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
        // A statement must be reset before it can be stepped again. Resetting keeps the old
        // bindings, which does no harm here because each turn binds every parameter anew.
        sqlite3_reset(definition);

        sqlite3_bind_int64(learner, 1, n + 1);
        sqlite3_bind_int64(learner, 2, Learner);
        sqlite3_bind_int64(learner, 3, n);
        bindText(learner, 4, "MILESTONE");
        // The four flags in a row: showInHistory, showInProfile, visibleUnearned and earnedBadge.
        for (int column : {5, 6, 7, 8}) sqlite3_bind_int(learner, column, 1);
        sqlite3_bind_int64(learner, 9, 1765000000000 + n);
        sqlite3_bind_int64(learner, 10, 1 + n % 3);
        sqlite3_bind_int(learner, 11, 1);
        sqlite3_bind_int(learner, 12, 0);
        // The metaData column holds the key of the definition inserted just above, n + 1, and not
        // the badge id.
        sqlite3_bind_int64(learner, 13, n + 1);
        if (sqlite3_step(learner) != SQLITE_DONE) std::abort();
        sqlite3_reset(learner);
    }
    // Prepared statements belong to the connection: sqlite3_close refuses with SQLITE_BUSY while
    // one is left, so each pass finalizes its own.
    sqlite3_finalize(definition);
    sqlite3_finalize(learner);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

// Deletes the peers of one learner, leaderboard and audience and inserts 2000 new ones, all in one
// transaction. The three ids are literals in the SQL text and must match the values bound below.
void rawPeers(sqlite3* db) {
    sqlite3_exec(db, "BEGIN IMMEDIATE; DELETE FROM Peer WHERE learnerID = 3 AND leaderBoardID = 1 AND audienceID = 500",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    // A NULL for an INTEGER PRIMARY KEY lets SQLite choose the key. The other two NULLs are
    // seasonKey and isMyPreviousRank, so the name, the sixth column, is parameter 4.
    sqlite3_prepare_v2(db, "INSERT INTO Peer VALUES (NULL, ?1, ?2, ?3, NULL, ?4, ?5, ?6, ?7, ?8, NULL)", -1, &s, nullptr);
    for (int n = 0; n < Peers; ++n) {
        sqlite3_bind_int64(s, 1, Learner);
        sqlite3_bind_int64(s, 2, 1);
        sqlite3_bind_int64(s, 3, 500);
        bindText(s, 4, "Learner " + std::to_string(n));
        sqlite3_bind_int64(s, 5, n + 1);
        sqlite3_bind_int64(s, 6, 100000 - n);
        sqlite3_bind_int64(s, 7, 1 + n % 9);
        // The same row that peersReply marks with "me".
        sqlite3_bind_int(s, 8, n == 17);
        if (sqlite3_step(s) != SQLITE_DONE) std::abort();
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

// ---- the achievements engine ----------------------------------------------------------------------

constexpr int Replies = 50;
// With 50 replies this makes 1000 awards a pass, the number the engine and store benchmarks expect
// to find in the history afterwards.
constexpr int AwardsPerReply = 20;

// The key is what makes an award a record of its own. Reply 3, award 7 gives AL_XP_3_7 with
// timestamp 1765000000067 (3 * 20 + 7). Timestamps stay distinct as long as award is below
// AwardsPerReply, while the asset ids repeat from reply to reply.
Dictionary pointsAward(int reply, int award) {
    std::string key = "AL_XP_" + std::to_string(reply) + "_" + std::to_string(award);
    return Dictionary{{"key", key},
                      {"type", "AwardLog"},
                      {"awardType", "QUIZ_PASSED"},
                      {"awardMetaType", "EXPERIENCE_POINTS"},
                      {"experiencePoints", 10},
                      {"title", "Quiz passed"},
                      {"description", "You earned 10 points."},
                      {"timestamp", 1765000000000 + reply * AwardsPerReply + award},
                      {"principalAssetID", 7000 + award},
                      {"assetTitle", "Safety quiz " + std::to_string(award)},
                      {"assetType", "QUIZ"},
                      {"isQuizPassed", true},
                      {"showInHistory", true}};
}

// The running total continues from the 100 points EngineStore signs the learner in with. A reply
// adds 20 awards of 10 points, so the first states 300 and the last 10100. The level stays 2
// throughout, which fits the level table, where level 2 has no upper bound.
std::vector<Dictionary> awardReplies() {
    std::vector<Dictionary> replies;
    for (int r = 0; r < Replies; ++r) {
        Array awards;
        for (int a = 0; a < AwardsPerReply; ++a) awards.emplace_back(pointsAward(r, a));
        replies.push_back(Dictionary{
            {"awardLogs", std::move(awards)},
            {"userAchievements", Dictionary{{"totalExperiencePoints", 100 + (r + 1) * AwardsPerReply * 10}, {"currentLevel", 2}}}});
    }
    return replies;
}

// The app's store for both services, the learner signed in with a level table.
struct EngineStore : AppStore {
    // The AppStore part is complete by now, so there is a signed-in learner to copy and a store to
    // hand out. The details are copied, given their achievement part and set on the session again,
    // instead of being changed in place.
    EngineStore() {
        auto details = std::make_shared<zova::NUVLearnerDetails>(*zova::NUVAppSession::sharedSession().learnerDetails());
        details->achievementDetails = zova::NUVLearnerAchievementDetails::initWithAchievementDetails(Dictionary{
            {"totalExperiencePoints", 100},
            {"currentLevel", 2},
            {"allLevels", Array{Dictionary{{"levelId", 1}, {"fromPoints", 0}, {"toPoints", 99}},
                                Dictionary{{"levelId", 2}, {"fromPoints", 100}}}}});
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        // Both services are given a plain pointer and the store still belongs to AppStore, which
        // is why the destructor sets them back to null.
        zova::NUVAchievementPersistentService::setStore(store.get());
        zova::NUVLeaderboardPersistentService::setStore(store.get());
    }
    // Runs before the AppStore destructor, so the store is still alive here. The order matters:
    // pending work is finished first, then the shared banner queue is emptied, and only then do
    // the services lose their store.
    ~EngineStore() {
        // What the last pass handed to the main queue, and the banners it queued.
        while (platform::RunLoop::main().drainOnce() > 0) {
        }
        // Waits on the achievement context with an empty block, so that the teardown does not
        // overtake work still under way there.
        if (auto context = zova::NUVAchievementPersistentService::achievementObjectContext(*store)) context->performAndWait([] {});
        // The queue is shared by the whole process; banners left in it would carry over into the
        // next pass.
        zova::NUVAchievementQueue::sharedQueue().clearQueue();
        zova::NUVAchievementQueue::sharedQueue().rearm();
        (void)zova::NUVAchievementQueue::sharedQueue().count();
        zova::NUVAchievementPersistentService::setStore(nullptr);
        zova::NUVLeaderboardPersistentService::setStore(nullptr);
    }
    // A count that fails reads as 0, which the callers' comparison with 1000 turns into an abort,
    // so a failure cannot pass for a result.
    std::size_t historyCount() {
        return store->mainObjectContext()->count(platform::FetchRequest("NUVAchievementHistoryUserData")).value_or(0);
    }
};

sqlite3* openRawHistory(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    // The only key is pk, so the lookup by learner and key reads through the rows stored so far.
    sqlite3_exec(db,
                 "CREATE TABLE History (pk INTEGER PRIMARY KEY, key TEXT, learnerID INTEGER, desc TEXT, "
                 "experiencePoints INTEGER, repeatable INTEGER, timestamp INTEGER, title TEXT, totalTimesEarned INTEGER, "
                 "type TEXT, awardType TEXT, awardMetaType TEXT, eventID TEXT, myEventID INTEGER, assetID INTEGER, "
                 "principalAssetID INTEGER, principalIds BLOB, recommedationID INTEGER, badgeType TEXT, badgeID INTEGER, "
                 "xDistinctItemsNum INTEGER, currentLevel INTEGER, previousLevel INTEGER, imageURL TEXT, "
                 "densalImageURL TEXT, assetTitle TEXT, assetTitleLocale TEXT, assetType TEXT, isQuizPassed INTEGER, "
                 "showInHistory INTEGER, needSync INTEGER)",
                 nullptr, nullptr, nullptr);
    return db;
}

// The same columns as the store sets, from the same award dictionaries.
void rawHistoryUpserts(sqlite3* db, const std::vector<Dictionary>& replies) {
    sqlite3_stmt* find = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* update = nullptr;
    const char* columns = "desc = ?3, experiencePoints = ?4, repeatable = NULL, timestamp = ?5, title = ?6, "
                          "totalTimesEarned = NULL, type = ?7, awardType = ?8, awardMetaType = ?9, eventID = NULL, "
                          "myEventID = NULL, assetID = NULL, principalAssetID = ?10, principalIds = NULL, "
                          "recommedationID = NULL, badgeType = NULL, badgeID = NULL, xDistinctItemsNum = NULL, "
                          "currentLevel = NULL, previousLevel = NULL, imageURL = NULL, densalImageURL = NULL, "
                          "assetTitle = ?11, assetTitleLocale = NULL, assetType = ?12, isQuizPassed = ?13, "
                          "showInHistory = ?14, needSync = 0";
    // Run before each write to decide between the insert and the update. In
    // BM_HistoryUpsertsRawSQLite the file is new each pass and the keys are distinct, so the
    // lookups miss and the awards are inserted; a second run over the same file would update them.
    sqlite3_prepare_v2(db, "SELECT pk FROM History WHERE learnerID = ?1 AND key = ?2", -1, &find, nullptr);
    // Parameters carry the same numbers as in the update, ?3 to ?14 for the same columns, so one
    // block of bind calls below serves whichever statement was chosen.
    sqlite3_prepare_v2(db,
                       "INSERT INTO History (key, learnerID, desc, experiencePoints, timestamp, title, type, awardType, "
                       "awardMetaType, principalAssetID, assetTitle, assetType, isQuizPassed, showInHistory, needSync) "
                       "VALUES (?2, ?1, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, 0)",
                       -1, &insert, nullptr);
    // The joined text is a temporary that lasts to the end of this statement, which is enough
    // because sqlite3_prepare_v2 compiles it during the call.
    sqlite3_prepare_v2(db, (std::string("UPDATE History SET ") + columns + " WHERE pk = ?15").c_str(), -1, &update, nullptr);
    for (const Dictionary& reply : replies)
        for (const Value& element : *reply["awardLogs"].array()) {
            // The fields are read without checks, so the replies must have the shape pointsAward
            // gives them; a missing field has no fallback here.
            const Dictionary& award = *element.dictionary();
            // The transaction opens before the lookup, so the lookup and the write that depends on
            // it belong together, and each award pays for a commit of its own.
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            sqlite3_bind_int64(find, 1, Learner);
            bindText(find, 2, *award["key"].text());
            bool found = sqlite3_step(find) == SQLITE_ROW;
            // The key has to be read before the reset on the next line, after which the row is no
            // longer available.
            std::int64_t pk = found ? sqlite3_column_int64(find, 0) : 0;
            sqlite3_reset(find);
            sqlite3_stmt* s = found ? update : insert;
            // The update uses neither ?1 nor ?2, but its highest parameter is ?15, so SQLite
            // accepts these bindings for it as well.
            sqlite3_bind_int64(s, 1, Learner);
            bindText(s, 2, *award["key"].text());
            bindText(s, 3, *award["description"].text());
            sqlite3_bind_int64(s, 4, *award["experiencePoints"].integerValue());
            sqlite3_bind_int64(s, 5, *award["timestamp"].integerValue());
            bindText(s, 6, *award["title"].text());
            bindText(s, 7, *award["type"].text());
            bindText(s, 8, *award["awardType"].text());
            bindText(s, 9, *award["awardMetaType"].text());
            sqlite3_bind_int64(s, 10, *award["principalAssetID"].integerValue());
            bindText(s, 11, *award["assetTitle"].text());
            bindText(s, 12, *award["assetType"].text());
            // Both flags are true in every award pointsAward builds, so they are bound as
            // constants.
            sqlite3_bind_int(s, 13, 1);
            sqlite3_bind_int(s, 14, 1);
            // Only the update has a 15th parameter; binding it on the insert would be out of
            // range.
            if (found) sqlite3_bind_int64(s, 15, pk);
            if (sqlite3_step(s) != SQLITE_DONE) std::abort();
            sqlite3_reset(s);
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        }
    sqlite3_finalize(find);
    sqlite3_finalize(insert);
    sqlite3_finalize(update);
}

// The controller is shared and lives through all passes, while each pass gets a new store, so the
// history starts empty every time. Building and tearing down the store happen with the timer
// paused.
void BM_EngineReplies(benchmark::State& state) {
    auto replies = awardReplies();
    auto& engine = zova::NUVAchievementController::sharedController();
    for (auto _ : state) {
        state.PauseTiming();
        auto app = std::make_unique<EngineStore>();
        state.ResumeTiming();
        // The replies are handed over back to back without waiting in between, so the engine has
        // to queue them.
        for (const Dictionary& reply : replies) engine.processMetricsEventsResponse(reply);
        // Both conditions are needed: an empty list alone says nothing about a reply still being
        // worked on, and an idle moment alone says nothing about replies still waiting.
        if (!platform::RunLoop::main().runUntil(
                [&] { return !engine.metricsResponseProcessingInPrgoress() && engine.metricsResponse().empty(); }, 300.0))
            std::abort();
        state.PauseTiming();
        // The keys are distinct, so a full pass leaves exactly 1000 rows. A lost or merged award
        // ends the run instead of making the engine look faster.
        if (app->historyCount() != Replies * AwardsPerReply) std::abort();
        app.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Replies * AwardsPerReply);
}

// Measures the store without the engine's queueing: the next award is sent only once the previous
// one has been reported saved.
void BM_HistoryUpsertsThroughTheStore(benchmark::State& state) {
    auto replies = awardReplies();
    for (auto _ : state) {
        state.PauseTiming();
        auto app = std::make_unique<EngineStore>();
        state.ResumeTiming();
        for (const Dictionary& reply : replies)
            for (const Value& award : *reply["awardLogs"].array()) {
                bool saved = false;
                // A completion without a record leaves the flag false, so a failed save shows up
                // as the timeout below and ends the run.
                zova::NUVAchievementPersistentService::updateAchievementHistory(
                    *award.dictionary(), [&](const auto& record, bool, const auto&) { saved = record != nullptr; });
                // The flag is a local captured by reference, so the loop must not move on before
                // the completion has run.
                if (!platform::RunLoop::main().runUntil([&] { return saved; }, 60.0)) std::abort();
            }
        state.PauseTiming();
        if (app->historyCount() != Replies * AwardsPerReply) std::abort();
        app.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Replies * AwardsPerReply);
}

void BM_HistoryUpsertsRawSQLite(benchmark::State& state) {
    auto replies = awardReplies();
    for (auto _ : state) {
        state.PauseTiming();
        // A new folder each pass keeps the history table empty at the start, as it is for the two
        // benchmarks that use EngineStore.
        auto container = std::make_unique<platform::TemporaryContainer>();
        sqlite3* db = openRawHistory(container->path() + "/Raw.sqlite");
        state.ResumeTiming();
        rawHistoryUpserts(db, replies);
        state.PauseTiming();
        // The database is closed before its folder is removed.
        sqlite3_close(db);
        container.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Replies * AwardsPerReply);
}

// ---- benchmarks ---------------------------------------------------------------------------------

void BM_BadgeImportIntoEmptyStore(benchmark::State& state) {
    // Built once, outside the loop, so that making the dictionaries does not count towards the
    // import.
    auto definitions = badgeDefinitions();
    auto earned = learnerBadges();
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass starts with a new store, so all the badges are new to it; imports over
        // existing rows are BM_BadgeImportUnchanged's subject.
        auto app = std::make_unique<AppStore>();
        state.ResumeTiming();
        app->importBadges(definitions, earned);
        state.PauseTiming();
        app.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Badges);
}

// The first import, outside the loop, fills the store, so each measured one meets the same 1000
// badges again. Two counters go beside the time: how often the applicable ids were asked for, and
// how many image files disappeared.
void BM_BadgeImportUnchanged(benchmark::State& state) {
    auto definitions = badgeDefinitions();
    auto earned = learnerBadges();
    AppStore app;
    app.importBadges(definitions, earned);
    // Every badge's image on disk: an unchanged import must leave them all.
    std::vector<std::string> images;
    for (int n = 0; n < Badges; ++n)
        if (auto path = zova::NUVImageFiles::imagePathForType(zova::NUVImageTypeAchievementBadge, n)) {
            // One byte is enough, since only the file's existence is checked afterwards. Badges
            // for which no path is given are left out of the list.
            if (!platform::writeFileAtomically(*path, platform::Data{1})) std::abort();
            images.push_back(*path);
        }
    app.applicableAsked = 0;
    for (auto _ : state) app.importBadges(definitions, earned);
    std::size_t kept = 0;
    for (const auto& path : images) kept += platform::FileManager::defaultManager().fileExists(path);
    // An average over the measured imports: 12 questions in 4 iterations would give 3.
    state.counters["asked_per_import"] = static_cast<double>(app.applicableAsked) / static_cast<double>(state.iterations());
    // Stays 0 as long as the imports leave every file written above in place.
    state.counters["images_deleted"] = static_cast<double>(images.size() - kept);
    state.SetItemsProcessed(state.iterations() * Badges);
}

// All passes share one database, so from the second pass on each one deletes the 2000 rows of the
// one before and inserts them again.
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
    // The leaderboard the peers belong to is created first. The result is checked straight after
    // the call, without turning the run loop, so the completion has to run before the call
    // returns.
    zova::NUVLeaderboard::createOrUpdateLeaderboards(
        {Value(Dictionary{{"leaderboardID", 1}, {"audienceID", 500}})}, app.store->mainObjectContext(),
        [&](bool s, const auto&) { stored = s; });
    if (!stored) std::abort();
    auto reply = peersReply();
    // One replacement before the loop, so that the first measured pass also has 2000 peers to
    // replace.
    app.replacePeers(reply);
    for (auto _ : state) app.replacePeers(reply);
    state.SetItemsProcessed(state.iterations() * Peers);
}

void BM_PeersRawSQLite(benchmark::State& state) {
    platform::TemporaryContainer container;
    sqlite3* db = openRaw(container.path() + "/Raw.sqlite");
    // Fills the table once untimed, to match the first replacement in BM_PeersReplace.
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
// Wall time and the process's CPU time: the engine's chain runs on other threads and the main one in
// turn; each commit waits for the disk, so on a busy disk the wall times follow its load.
BENCHMARK(BM_EngineReplies)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_HistoryUpsertsThroughTheStore)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_HistoryUpsertsRawSQLite)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace

// Defines main, which runs the benchmarks registered above. It stands outside the unnamed
// namespace because a program's main must be a global function.
BENCHMARK_MAIN();
