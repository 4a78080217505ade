/*
 * Checks how leaderboards, their peer rows and their improve-my-rank data are imported, queried
 * and removed, and what the service on top of them saves, calls back and posts. JSON from fixtures
 * or inline text goes through the import calls into the context of one store, and the tests read
 * it back through the query calls or straight from that context. The first fixture's helpers turn
 * callbacks into return values, so they count on a callback running before the call returns. The
 * service fixture instead gathers completions and notifications in one event list, and runs the
 * main loop before comparing it. A learner has to be signed in for nearly all of this.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/PropertyList.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/leaderboards/data/NUVLeaderboard.hpp"
#include "Zova/leaderboards/data/NUVLeaderboardImproveMyRankData.hpp"
#include "Zova/leaderboards/data/NUVLeaderboardImproveMyRankDetail.hpp"
#include "Zova/leaderboards/data/NUVLeaderboardPeer.hpp"
#include "Zova/leaderboards/data/NUVLeaderboardPersistentService.hpp"
#include "tests/Zova/store/StoreTestSupport.hpp"
#include "tests/support/SourceTree.hpp"

namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;
using zova::NUVLeaderboard;
using zova::NUVLeaderboardImproveMyRankData;
using zova::NUVLeaderboardImproveMyRankDetail;
using zova::NUVLeaderboardPeer;
using Service = zova::NUVLeaderboardPersistentService;
using Errors = std::vector<platform::Error>;

// The award test later signs in as 4 to stand for another learner, so this has to stay a different
// number.
constexpr std::int64_t Learner = 3;
// board() writes the same 500 as a literal into its JSON. Change both together, or lookups that
// pass this constant will miss the imported boards.
constexpr std::int64_t Audience = 500;

// Throws when the file cannot be read, which fails the test with the fixture's name instead of
// going on with empty data. The name is relative to this test's data directory in the source tree.
Value fixture(const std::string& name) {
    auto bytes = platform::readFile(zovatest::sourcePath("tests/Zova/leaderboards/data/data/" + name));
    if (!bytes) throw std::runtime_error("missing fixture " + name);
    return *platform::JSON::parse(*bytes);
}
// These helpers return copies, because the parsed document is a temporary that is gone at the end
// of the statement.
Array boardsFixture() { return *fixture("leaderboards.json")["leaderboards"].array(); }
Dictionary peersFixture() { return *fixture("peers.json").dictionary(); }
Array improveFixture() { return *fixture("improve.json")["improveList"].array(); }
Value parsed(const std::string& json) { return *platform::JSON::parse(json); }

// A board dictionary with the two IDs and the given further keys (JSON object text without braces).
Value board(std::int64_t id, const std::string& more = "") {
    // The comma is added only together with further keys, since JSON allows no trailing one.
    // board(3) gives {"leaderboardID": 3, "audienceID": 500}.
    return parsed("{\"leaderboardID\": " + std::to_string(id) + ", \"audienceID\": 500" + (more.empty() ? "" : ", " + more) + "}");
}

// Gives each test its own store with the leaderboard entities and a signed-in learner. Imports and
// reads go through the same main context, so a test sees its changes without saving them.
class LeaderboardTest : public zovatest::StoreTest {
protected:
    // The entities have to be registered with the builder before the store is made from it. The
    // base class is set up first.
    void SetUp() override {
        StoreTest::SetUp();
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerLeaderboardEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        signIn(Learner);
    }
    // Blocks still queued on the main loop run while the store exists, then the store goes, and
    // the base class cleans up last.
    void TearDown() override {
        platform::RunLoop::main().drainOnce();
        store_.reset();
        StoreTest::TearDown();
    }

    const zova::NUVPersistentStore::Context& context() const { return store_->mainObjectContext(); }

    // Returns the stored flag from the callback, which is false when no element of the list could
    // be used. The locals are captured by reference, so the callback must run within the call.
    // Errors fail the test here, so callers look only at the flag.
    bool importBoards(const Array& list) {
        bool result = false;
        NUVLeaderboard::createOrUpdateLeaderboards(list, context(), [&](bool stored, const Errors& errors) {
            EXPECT_TRUE(errors.empty());
            result = stored;
        });
        return result;
    }
    // A season limits the replacement to that season's rows, while nullopt replaces the rows of
    // every season. No completion is passed, so callers check the outcome through peerRows().
    void importPeers(const Dictionary& reply, std::int64_t id, std::optional<std::string> season) {
        NUVLeaderboardPeer::createOrUpdateLeaderboardPeers(reply, id, Audience, season, context(), nullptr);
    }
    // Hands back the errors alone; an empty result means the import went through. The board with
    // this ID must be stored beforehand, otherwise one error comes back.
    Errors importImprove(const Array& list, std::int64_t id = 1) {
        Errors result;
        NUVLeaderboardImproveMyRankData::createImproveMyRankData(list, id, Audience, context(),
                                                                 [&](bool, const Errors& errors) { result = errors; });
        return result;
    }

    // A null result means either no board or more than one with this ID, as both give the callback
    // no record.
    std::shared_ptr<NUVLeaderboard> boardWithID(std::int64_t id) {
        std::shared_ptr<NUVLeaderboard> found;
        NUVLeaderboard::getLeaderBoardWithID(id, Audience, context(),
                                             [&](const auto& record, const auto&) { found = record; });
        return found;
    }
    // Keeps the query's order, which is what the callers compare. A board without an ID would show
    // up as -1 instead of dropping out unnoticed.
    std::vector<std::int64_t> listedIDs() {
        std::vector<std::int64_t> ids;
        NUVLeaderboard::getLeaderBoardsUsingContext(context(), [&](const auto& list, const auto& error) {
            EXPECT_FALSE(error);
            if (list)
                for (const auto& record : *list) ids.push_back(record->leaderBoardID().value_or(-1));
        });
        return ids;
    }
    // "name/rank/me/previous/season" per row, in query order.
    std::vector<std::string> peerRows(std::int64_t id, std::optional<std::string> season = std::nullopt) {
        std::vector<std::string> rows;
        NUVLeaderboardPeer::getLeaderBoardDetailForLeaderBoardID(id, Audience, season, context(), [&](const auto& found, const auto&) {
            if (found)
                for (const auto& row : *found) {
                    // Three states are kept apart: "1" for true, "0" for false and "-" for a flag
                    // that was not set at all.
                    auto flag = [](std::optional<bool> b) { return b ? (*b ? "1" : "0") : "-"; };
                    rows.push_back(row->name().value_or("?") + "/" + std::to_string(row->rank().value_or(-1)) + "/" +
                                   flag(row->isMyRank()) + "/" + flag(row->isMyPreviousRank()) + "/" +
                                   row->seasonKey().value_or("-"));
                }
        });
        return rows;
    }
    // Gives nullopt when no detail has the asset, when several do, or when the one found has no
    // points. Callers also use it to show that a detail has been removed.
    std::optional<std::int64_t> pointsOf(std::int64_t assetID) {
        auto found = context()->all(NUVLeaderboardImproveMyRankDetail::assetIDKey == assetID);
        if (!found || found->size() != 1) return std::nullopt;
        return found->front()->points();
    }
    // Tells whether the award matched a detail, not whether the number moved: an award with null
    // points still answers true.
    bool award(const std::string& json) {
        bool result = false;
        NUVLeaderboardImproveMyRankDetail::removeHowToImproveMyRankDetailWithAssetInfo(
            *parsed(json).dictionary(), context(), [&](bool changed, const Errors&) { result = changed; });
        return result;
    }

    std::unique_ptr<zova::NUVPersistentStore> store_;
};

TEST_F(LeaderboardTest, AListReplacesStaleBoardsWithAllTheirPeerRows) {
    ASSERT_TRUE(importBoards({board(1, "\"displayTitle\": \"A\""), board(3)}));
    importPeers(peersFixture(), 3, "S1");
    importPeers(peersFixture(), 3, std::nullopt);
    importPeers(peersFixture(), 1, "S1");
    // Held across the next import, so that comparing pointers can tell an update in place from a
    // delete followed by an insert.
    auto a = boardWithID(1);

    // The new list names 1 and 2 while 1 and 3 are stored, so 1 is updated, 2 inserted and 3
    // removed together with its peer rows.
    EXPECT_TRUE(importBoards({board(1, "\"displayTitle\": \"A again\""), board(2)}));
    EXPECT_EQ(boardWithID(1), a) << "updated in place";
    EXPECT_EQ(a->title(), "A again");
    EXPECT_TRUE(boardWithID(2));
    EXPECT_FALSE(boardWithID(3));
    EXPECT_TRUE(peerRows(3).empty()) << "every season of the stale board goes";
    EXPECT_FALSE(peerRows(1).empty());

    // A dictionary without both IDs is skipped; a list of only such removes every board.
    EXPECT_FALSE(importBoards({parsed(R"({"leaderboardID": 1})"), parsed(R"({"leaderboardID": 2, "audienceID": null})"),
                               parsed(R"({"leaderboardID": "2", "audienceID": 500})"), Value("board"), Value()}));
    // Boards 1 and 2 were stored until now. The ID given as the text "2" does not count as an ID,
    // so it did not keep board 2 either.
    EXPECT_EQ(context()->count(platform::Fetch<NUVLeaderboard>()), 0u);
}

// Imports the same board twice per case and checks what the second import keeps, replaces or
// clears from the first.
TEST_F(LeaderboardTest, FieldsFromEachImport) {
    struct Case {
        const char* name;
        std::string first, second;
        // The values expected after both imports; nullopt means the field must be unset, which is
        // not the same as false.
        std::optional<bool> viewed, lifetime, recurring;
    };
    // The read flag goes only one way: true then false stays true, false then true becomes true,
    // and false then null ends up unset. A board without an end date counts as lifetime. In the
    // last case the second import has no reset dates, yet the board stays recurring.
    const Case cases[] = {
        {"read on the device stays read", "\"isViewed\": true", "\"isViewed\": false", true, true, std::nullopt},
        {"not read takes the back end's value", "\"isViewed\": false", "\"isViewed\": true", true, true, std::nullopt},
        {"a null is no value", "\"isViewed\": false", "\"isViewed\": null", std::nullopt, true, std::nullopt},
        {"an end date: not lifetime", "", "\"endDate\": 1900000000000", std::nullopt, false, std::nullopt},
        {"seasons make it recurring, for good", "\"resetDatesAvailable\": [{\"key\": \"S1\"}]", "", std::nullopt, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(importBoards({board(1, c.first)}));
        ASSERT_TRUE(importBoards({board(1, c.second)}));
        auto record = boardWithID(1);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->isViewed(), c.viewed);
        EXPECT_EQ(record->isLifetimeLeaderBoard(), c.lifetime);
        EXPECT_EQ(record->isRecurring(), c.recurring);
        EXPECT_EQ(record->learnerID(), Learner);
        // The empty list stores nothing, hence false, and removes board 1, so the next case begins
        // with an insert and not with leftovers from this one.
        ASSERT_TRUE(importBoards({}) == false);
    }
}

TEST_F(LeaderboardTest, ListsActiveThenEndedAndLeavesContentOnlyBoardsOut) {
    ASSERT_TRUE(importBoards(boardsFixture()));
    // Featured first; dated before lifetime; the same end by title (localized, ignoring case).
    EXPECT_EQ(listedIDs(), (std::vector<std::int64_t>{3, 6, 1, 2, 5, 4}));

    // The total is pushed first and the unread count second. An error is recorded as -1, so it
    // cannot pass for a real count.
    std::vector<std::int64_t> counts;
    NUVLeaderboard::getLeaderBoardCountUsingContext(context(), [&](std::int64_t n, const auto& e) { counts.push_back(e ? -1 : n); });
    NUVLeaderboard::getUnreadLeaderBoardCountUsingContext(context(), [&](std::int64_t n, const auto& e) { counts.push_back(e ? -1 : n); });
    EXPECT_EQ(counts, (std::vector<std::int64_t>{6, 5}));
    // The service's versions return the number directly and have to agree with the callback
    // versions above.
    EXPECT_EQ(Service::getLeaderBoardCount(*store_), 6);
    EXPECT_EQ(Service::getUnreadLeaderBoardCount(*store_), 5);

    // Found by ID and by part number all the same.
    EXPECT_TRUE(boardWithID(7));
    struct Lookup {
        const char* text;
        std::optional<std::int64_t> found;
    };
    // The text may be a whole part number or just its beginning, and nullopt expects no board.
    // Board 7 is found here although the list above leaves it out.
    const Lookup lookups[] = {{"content-7", 7}, {"lb-álpha", 1}, {"6", 6}, {"LB-BETA", std::nullopt}, {"", std::nullopt}};
    for (const Lookup& lookup : lookups) {
        // Declared anew for each lookup, because the callback writes it only when there is a
        // record. A value left from an earlier lookup would hide a miss.
        std::optional<std::int64_t> found;
        NUVLeaderboard::getLeaderBoardForPartNumber(lookup.text, Audience, context(), [&](const auto& record, const auto&) {
            if (record) found = record->leaderBoardID();
        });
        EXPECT_EQ(found, lookup.found) << lookup.text;
    }
}

TEST_F(LeaderboardTest, TwoMatchesAreNoneAndNobodySignedInIsRefused) {
    ASSERT_TRUE(importBoards({board(1, "\"partNumber\": \"AB-1\""), board(2, "\"partNumber\": \"ab-2\"")}));
    // Inserted by hand, since importing ID 1 again would update the stored board instead of adding
    // a second one. Learner, ID and audience must all equal those of board 1 for the lookup to see
    // two matches.
    auto twin = context()->insert<NUVLeaderboard>();
    twin->setLearnerID(Learner);
    twin->setLeaderBoardID(1);
    twin->setAudienceID(Audience);
    EXPECT_FALSE(boardWithID(1));
    // The expectations below sit inside the callback and would pass unnoticed if it never ran, so
    // the call itself is checked too.
    bool called = false;
    // The prefix "ab" fits both "AB-1" and "ab-2", as case is ignored. An ambiguous prefix gives
    // no record, but it is not an error.
    NUVLeaderboard::getLeaderBoardForPartNumber("ab", Audience, context(), [&](const auto& record, const auto& error) {
        called = true;
        EXPECT_FALSE(record) << "two boards begin with the prefix";
        EXPECT_FALSE(error);
    });
    EXPECT_TRUE(called);

    // From here on the queries are refused with an error, and the count comes back as 0 and the
    // list as none.
    signOut();
    std::vector<std::string> answers;
    NUVLeaderboard::getUnreadLeaderBoardCountUsingContext(context(), [&](std::int64_t n, const auto& error) {
        answers.push_back(std::to_string(n) + " " + (error ? error->localizedDescription() : ""));
    });
    NUVLeaderboard::getLeaderBoardsUsingContext(context(), [&](const auto& list, const auto& error) {
        answers.push_back(std::string(list ? "list" : "none") + " " + (error ? std::to_string(error->code) : ""));
    });
    EXPECT_EQ(answers, (std::vector<std::string>{"0 LearnerId cannot be nil.", "none 9000"}));
    // This version has no way to return an error, so a refusal looks the same as having no unread
    // boards.
    EXPECT_EQ(Service::getUnreadLeaderBoardCount(*store_), 0);
}

TEST_F(LeaderboardTest, AFailedCountIsZeroWithItsError) {
    ASSERT_TRUE(importBoards(boardsFixture()));
    // Must come before the lock: the last check needs the six boards in the file, and a save could
    // not write while another connection holds it exclusively.
    store_->saveContext(context());
    // Another connection holding the file locked makes every read fail.
    sqlite3* lock = nullptr;
    ASSERT_EQ(sqlite3_open(zova::NUVPersistentStore::commonDatabasePath().c_str(), &lock), SQLITE_OK);
    // EXCLUSIVE takes the lock at once, whereas a plain BEGIN would lock nothing until its first
    // read or write.
    ASSERT_EQ(sqlite3_exec(lock, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::vector<std::string> answers;
    auto record = [&](std::int64_t count, const std::optional<platform::Error>& error) {
        answers.push_back(std::to_string(count) + (error ? " error" : ""));
    };
    NUVLeaderboard::getLeaderBoardCountUsingContext(context(), record);
    NUVLeaderboard::getUnreadLeaderBoardCountUsingContext(context(), record);
    EXPECT_EQ(answers, (std::vector<std::string>{"0 error", "0 error"}));
    EXPECT_EQ(Service::getLeaderBoardCount(*store_), 0);
    EXPECT_EQ(Service::getUnreadLeaderBoardCount(*store_), 0);
    // Releases the file, so that the final count of 6 shows that the zeros above came from the
    // failed reads and not from missing boards.
    sqlite3_exec(lock, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(lock);
    EXPECT_EQ(Service::getLeaderBoardCount(*store_), 6);
}

// Rows come by rank; among the three with rank 2 the learner's own comes first, then Amy before
// zed. The previous rank is a row of its own, with the second flag set and the first one 0.
TEST_F(LeaderboardTest, PeerRowsAreReplacedPerSeason) {
    ASSERT_TRUE(importBoards({board(1)}));
    importPeers(peersFixture(), 1, "S1");
    // The learner's row marked "me" keeps out the "myRank" row; the previous rank is added.
    EXPECT_EQ(peerRows(1, "S1"), (std::vector<std::string>{"Top/1/0/-/S1", "Me/2/1/-/S1", "Amy/2/0/-/S1",
                                                           "zed/2/0/-/S1", "Me/5/0/1/S1"}));
    // The size is taken from the reply and not counted from the rows, of which there are only
    // five.
    EXPECT_EQ(boardWithID(1)->peerListSize(), 42);

    // No peer here is marked as the learner, so the "myRank" row is added with its first flag set.
    // Solo's flags stay unset because the reply does not give them.
    importPeers(*parsed(R"({"peers": [{"displayName": "Solo", "rank": 1}], "myRank": {"displayName": "Me", "rank": 9}})").dictionary(), 1, "S2");
    EXPECT_EQ(peerRows(1, "S2"), (std::vector<std::string>{"Solo/1/-/-/S2", "Me/9/1/-/S2"}));
    EXPECT_EQ(peerRows(1, "S1").size(), 5u) << "another season's rows stay";
    EXPECT_EQ(peerRows(1).size(), 7u) << "no season: every season's rows";
    EXPECT_FALSE(boardWithID(1)->peerListSize()) << "a reply without the size clears it";

    // The reply has no rows, but the replacement still happens. Without a season it clears the
    // five rows of S1 and the two of S2.
    importPeers(Dictionary{}, 1, std::nullopt);
    EXPECT_TRUE(peerRows(1).empty()) << "an import without a season replaces every season";

    // Starts as true, so the false expected below can come only from the callback, which reports
    // that there was nothing left to remove.
    bool removed = true;
    NUVLeaderboardPeer::removePeersForLeaderBoardID(1, Audience, std::nullopt, context(),
                                                    [&](bool any, const Errors&) { removed = any; });
    EXPECT_FALSE(removed);
}

// Imports one set of categories and then a second over it, and follows which objects are kept,
// added or removed at both levels.
TEST_F(LeaderboardTest, ImproveMyRankCategoriesAndDetailsAreReplacedByKeyAndAsset) {
    ASSERT_TRUE(importBoards({board(1)}));
    ASSERT_TRUE(importImprove(*parsed(R"([{"key": "A", "details": [{"assetID": 11}, {"assetID": 99}]},
                                          {"key": "C", "details": [{"assetID": 31}]}])").array()).empty());
    // Kept to show later that asset 11 is the same object after the second import, with its fields
    // refreshed.
    auto detail11 = context()->all(NUVLeaderboardImproveMyRankDetail::assetIDKey == 11)->front();

    ASSERT_TRUE(importImprove(improveFixture()).empty());
    std::vector<std::string> categories;
    NUVLeaderboardImproveMyRankData::getImproveMyRankDataForLeaderBoardID(1, Audience, context(), [&](const auto& found, const auto&) {
        for (const auto& category : *found)
            categories.push_back(category->improveMyRankKey().value_or("-") + ":" + std::to_string(category->rankDetails().count()));
    });
    // C goes; A is updated (99 goes), B inserted (its entry without an asset ID is a detail of its
    // own); the element without a key is one more category.
    EXPECT_EQ(categories, (std::vector<std::string>{"-:0", "B:2", "A:2"}));
    EXPECT_EQ(context()->all(NUVLeaderboardImproveMyRankDetail::assetIDKey == 11)->front(), detail11);
    EXPECT_FALSE(pointsOf(31));
    EXPECT_FALSE(pointsOf(99));
    EXPECT_TRUE(detail11->isCommunication() == false);
    EXPECT_EQ(detail11->imageURL(), "https://img.example/v 11.png") << "the detail's image is not encoded";
    EXPECT_EQ(context()->all(NUVLeaderboardImproveMyRankDetail::assetIDKey == 12)->front()->isCommunication(), true);

    auto a = context()->all(NUVLeaderboardImproveMyRankData::improveMyRankKeyKey == "A")->front();
    // The space in a category's image address is encoded as %20, unlike in the detail's image
    // checked above.
    EXPECT_EQ(a->imageURL(), "https://img.example/a%20image.png");
    auto b = context()->all(NUVLeaderboardImproveMyRankData::improveMyRankKeyKey == "B")->front();
    EXPECT_EQ(a->densalImageURL(), "https://img.example/a@3x.png");
    // The high-resolution images also come under their other names, read when the usual one is missing.
    EXPECT_FALSE(b->imageURL());
    EXPECT_EQ(b->densalImageURL(), "https://img.example/b%20hd.png");
    EXPECT_EQ(context()->all(NUVLeaderboardImproveMyRankDetail::assetIDKey == 21)->front()->imageURL(),
              "https://img.example/q 21.png");
    EXPECT_EQ(context()->all(NUVLeaderboardImproveMyRankDetail::assetIDKey == 21)->front()->awardType(),
              parsed(R"(["QUIZ_PASSED"])")) << "a text is a one-element list";

    std::vector<std::string> details;
    NUVLeaderboardImproveMyRankDetail::getImproveMyRankDetailForRankKey("A", 1, Audience, context(), [&](const auto& found, const auto&) {
        for (const auto& detail : *found) details.push_back(detail->title().value_or("-"));
    });
    EXPECT_EQ(details, (std::vector<std::string>{"News", "Safety video"}));

    // A category whose element has no details loses them; an empty list removes every category.
    ASSERT_TRUE(importImprove(*parsed(R"([{"key": "A"}])").array()).empty());
    // The category itself is updated in place, so the pointer fetched earlier still shows its
    // current state: no details are left.
    EXPECT_EQ(a->rankDetails().count(), 0u);
    // Starts as true so that a callback that never runs cannot pass for the expected false.
    bool stored = true;
    NUVLeaderboardImproveMyRankData::createImproveMyRankData({}, 1, Audience, context(), [&](bool s, const Errors&) { stored = s; });
    EXPECT_FALSE(stored);
    EXPECT_EQ(context()->count(platform::Fetch<NUVLeaderboardImproveMyRankData>()), 0u);
}

// Board 8 is not stored, so the import stops with a single error and leaves no category behind.
TEST_F(LeaderboardTest, ImproveMyRankNeedsExactlyOneBoard) {
    auto errors = importImprove(improveFixture(), 8);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, 9000);
    EXPECT_EQ(errors[0].localizedDescription(), "Expecting only 1 leaderboard with id (8) and audience id (500)");
    EXPECT_EQ(context()->count(platform::Fetch<NUVLeaderboardImproveMyRankData>()), 0u);
    // The same call now fails with the learner error instead of the one about the board, so the
    // sign-in is checked first.
    signOut();
    errors = importImprove(improveFixture(), 8);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].localizedDescription(), "LearnerId cannot be nil.");
}

// The cases run in order on the same stored details, so each one starts from the points the one
// before it left. Moving or removing a case changes the numbers expected after it.
TEST_F(LeaderboardTest, AnAwardLowersThePointsOfItsContent) {
    struct Case {
        const char* name;
        std::string award;
        // The detail whose points are read afterwards. It is not always the award's own asset: for
        // 77 and for null it is 31, which must stay untouched.
        std::int64_t asset;
        bool changed;
        std::optional<std::int64_t> points;
    };
    // K subtracts points, R goes straight to zero, and D lists the type "T" twice and leaves the
    // reset key out.
    const char* category = R"([{"key": "K", "resetPointsToZero": false, "awardLogType": ["T", "T2"],
                                "details": [{"assetID": 11, "points": 50}]},
                               {"key": "R", "resetPointsToZero": true, "awardLogType": ["T"], "details": [{"assetID": 21, "points": 40}]},
                               {"key": "D", "awardLogType": ["T", "T"], "details": [{"assetID": 31, "points": 50}]}])";
    // Asset 11 goes 50 - 30 = 20, then 20 - 30 is held at 0. Asset 21 drops from 40 to 0 though
    // the award is worth only 1. Asset 31 matches twice, 50 - 20 - 20 = 10, and keeps 10 through
    // the remaining cases.
    const Case cases[] = {
        {"lowered", R"({"assetID": 11, "experiencePoints": 30, "awardType": "T"})", 11, true, 20},
        {"never below 0", R"({"assetID": 11, "experiencePoints": 30, "awardType": "T"})", 11, true, 0},
        {"reset to zero at once", R"({"assetID": 21, "experiencePoints": 1, "awardType": "T"})", 21, true, 0},
        {"type listed twice lowers twice", R"({"assetID": 31, "experiencePoints": 20, "awardType": "T"})", 31, true, 10},
        {"another type", R"({"assetID": 31, "experiencePoints": 5, "awardType": "OTHER"})", 31, false, 10},
        {"no points", R"({"assetID": 31, "experiencePoints": null, "awardType": "T"})", 31, true, 10},
        {"no such content", R"({"assetID": 77, "experiencePoints": 5, "awardType": "T"})", 31, false, 10},
        {"no asset", R"({"assetID": null, "experiencePoints": 5, "awardType": "T"})", 31, false, 10},
    };
    ASSERT_TRUE(importBoards({board(1)}));
    ASSERT_TRUE(importImprove(*parsed(category).array()).empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(award(c.award), c.changed);
        EXPECT_EQ(pointsOf(c.asset), c.points);
    }
    // Another learner's boards are out of reach.
    signIn(4);
    // Apart from the learner, this award would match: asset 31 is still stored and its category
    // lists "T".
    EXPECT_FALSE(award(R"({"assetID": 31, "experiencePoints": 5, "awardType": "T"})"));
}

// What the service posts and calls back, in order.
class LeaderboardServiceTest : public LeaderboardTest {
protected:
    // Each notification becomes one entry in the event list: its name, followed by the asset ID
    // when the user info has one. All four names are observed, so an unexpected post makes the
    // comparison fail too.
    void SetUp() override {
        LeaderboardTest::SetUp();
        for (const char* name : {Service::LeaderboardListChangedNotification, Service::LeaderboardPeerListChangedNotification,
                                 Service::LeaderboardImproveMyRankDataChangedNotification,
                                 Service::LeaderboardImproveMyRankDetailChangedNotification})
            observations_.push_back(platform::NotificationCenter::defaultCenter().observe(
                name, nullptr, nullptr, [this, name](const platform::Notification& note) {
                    std::string entry = name;
                    if (const Value* asset = note.userInfo["assetID"].isNull() ? nullptr : &note.userInfo["assetID"])
                        entry += " " + std::to_string(asset->integerValue().value_or(-1));
                    events_.push_back(entry);
                }));
    }
    // Runs the main thread until the completion and every block after it.
    void settle() {
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !events_.empty() && events_.front() != "waiting"; }, 5.0));
        // The first event ends the wait above, but the posts come after the completion. Draining
        // until a pass runs nothing gets them into the list before it is compared.
        while (platform::RunLoop::main().drainOnce() > 0) {
        }
    }
    // Records the number of errors and not their text, so "completion 0" stands for success.
    Service::ErrorsCompletion completion() {
        return [this](const Errors& errors) { events_.push_back("completion " + std::to_string(errors.size())); };
    }

    // Completions and notifications share this list, which is what makes their order testable.
    // Clear it before another service call, because settle() stops waiting as soon as it finds an
    // entry.
    std::vector<std::string> events_;
    // Declared after events_ and so destroyed before it, while the list that the callbacks write
    // to still exists.
    std::vector<platform::NotificationCenter::Observation> observations_;
};

TEST_F(LeaderboardServiceTest, SavesThenCallsBackThenPosts) {
    struct Case {
        const char* name;
        std::function<void(Service::ErrorsCompletion)> save;
        std::vector<std::string> events;
    };
    // The order matters: the second case stores nothing and thereby removes boards 1 and 2, which
    // is why the last case finds no board 1. That case reports one error and still posts both
    // notifications, whereas a list that stores nothing posts none.
    std::vector<Case> cases = {
        {"list", [&](auto done) { Service::saveLeaderboardData({board(1), board(2)}, done, *store_); },
         {"completion 0", "LeaderboardListChangedNotification"}},
        {"list storing nothing", [&](auto done) { Service::saveLeaderboardData({parsed(R"({"leaderboardID": 2})")}, done, *store_); },
         {"completion 0"}},
        {"peers without rows", [&](auto done) { Service::saveLeaderboardPeerList({}, 1, Audience, "S1", done, *store_); },
         {"completion 0", "LeaderboardPeerListChangedNotification"}},
        {"improve for a board not stored", [&](auto done) { Service::saveImproveMyRankData(improveFixture(), 1, Audience, done, *store_); },
         {"completion 1", "LeaderboardImproveMyRankDataChangedNotification", "LeaderboardImproveMyRankDetailChangedNotification"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events_.clear();
        c.save(completion());
        settle();
        EXPECT_EQ(events_, c.events);
        // The tests do not save here, so a context without changes shows that the service did it.
        EXPECT_FALSE(context()->hasChanges()) << "saved";
    }
    EXPECT_EQ(context()->count(platform::Fetch<NUVLeaderboard>()), 0u);
}

TEST_F(LeaderboardServiceTest, AnAwardPostsTheAssetWhenPointsChanged) {
    ASSERT_TRUE(importBoards({board(1)}));
    ASSERT_TRUE(importImprove(improveFixture()).empty());
    // Saves the imports first, so the service starts from stored rows and the check for pending
    // changes at the end is not about them.
    store_->saveContext(context());
    Service::processAccessCompletionForImproveMyRanking(*parsed(R"({"assetID": 21, "experiencePoints": 20, "awardType": "QUIZ_PASSED"})").dictionary(),
                                                        completion(), *store_);
    settle();
    EXPECT_EQ(events_, (std::vector<std::string>{"completion 0", "LeaderboardImproveMyRankDetailChangedNotification 21"}));
    events_.clear();
    // No detail has asset 5, so the completion still reports success but no notification follows.
    Service::processAccessCompletionForImproveMyRanking(*parsed(R"({"assetID": 5, "experiencePoints": 20, "awardType": "QUIZ_PASSED"})").dictionary(),
                                                        completion(), *store_);
    settle();
    EXPECT_EQ(events_, (std::vector<std::string>{"completion 0"}));

    // Filled before the call returns, as nothing runs the main loop in between. A key without a
    // match gets no entry, which leaves A and B. The size is checked first because operator[]
    // would add a missing key.
    std::map<std::string, NUVLeaderboardImproveMyRankDetail::Records> byKey;
    Service::getImproveMyRankDetailForKeys({"A", "missing", "B"}, 1, Audience,
                                           [&](const auto& found, const auto&) { byKey = found; }, *store_);
    EXPECT_EQ(byKey.size(), 2u);
    EXPECT_EQ(byKey["A"].size(), 2u);

    events_.clear();
    // Marking a board as read calls back and saves, but posts none of the observed notifications.
    Service::markReadForLeaderboard(1, Audience, completion(), *store_);
    settle();
    EXPECT_EQ(events_, (std::vector<std::string>{"completion 0"}));
    EXPECT_EQ(boardWithID(1)->isViewed(), true);
    EXPECT_FALSE(context()->hasChanges());
}

TEST_F(LeaderboardServiceTest, TheUnreadCountFileHoldsOnlyTheLastCount) {
    Service::updateTotalUnreadCount(3);
    EXPECT_EQ(Service::leaderboardConfiguration(), (Dictionary{{"leaderboardUnreadCount", 3}}));
    // Puts in a second key and another count, so the next update can show that it replaces the
    // whole content: "other" is gone afterwards, not merged.
    ASSERT_TRUE(Service::saveLeaderboardConfiguration(Dictionary{{"other", "x"}, {"leaderboardUnreadCount", 1}}));
    Service::updateTotalUnreadCount(0);
    EXPECT_EQ(Service::leaderboardConfiguration(), (Dictionary{{"leaderboardUnreadCount", 0}}));
    auto path = *zova::NUVPersistentService::leaderboardDetailsFilePath(Learner);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(platform::FileManager::defaultManager().attributesOfItem(path)->permissions & 0777, 0600u);
    // With nobody signed in, the count of 9 must not be written. The learner signs in again
    // because the configuration is kept per learner, and the 0 from before has to be there still.
    signOut();
    Service::updateTotalUnreadCount(9);
    signIn(Learner);
    EXPECT_EQ(Service::leaderboardConfiguration(), (Dictionary{{"leaderboardUnreadCount", 0}})) << "nobody signed in: unchanged";
}

}  // namespace
