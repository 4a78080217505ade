/*
 * Drives the leaderboard network service against a test backend and checks the requests it sends,
 * the rows it stores, the notifications it posts and what its completions receive. A test sets a
 * reply through the routes, makes a call through run(), which waits for the Completion and for
 * queued store work, and then reads the rows and takePosted(). Peers and rank data belong to a
 * stored leaderboard, so those tests call storeBoards() first. The observers write to posted_
 * under a lock, and takePosted() empties it, so each check sees what came since the last one.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/net/URLError.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/leaderboards/data/NUVLeaderboardNetworkService.hpp"
#include "Zova/leaderboards/data/NUVLeaderboardPersistentService.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/SourceTree.hpp"
#include "tests/support/backend/HoldGate.hpp"
#include "tests/support/backend/LeaderboardRoutes.hpp"

namespace leaderboardnetworktest {

using zova::NUVLeaderboardNetworkService;
using zova::backend::BackendReply;
using zovatest::LeaderboardRoutes;
using Store = zova::NUVLeaderboardPersistentService;
using Board = zova::NUVLeaderboard;
using Peer = zova::NUVLeaderboardPeer;
using Category = zova::NUVLeaderboardImproveMyRankData;
using Errors = NUVLeaderboardNetworkService::Errors;

// Returns the whole file as text, to be served as a reply body or parsed first, as the list test
// does.
std::string fixture(const std::string& name) {
    auto bytes = platform::readFile(zovatest::sourcePath("tests/Zova/leaderboards/data/data/" + name));
    return std::string(bytes->begin(), bytes->end());
}

// One call's completion: how often it came, with what.
struct Completion {
    // Raised after the values are stored, so a test that sees a count above zero finds them
    // complete. The count also reveals a completion that is called twice.
    std::atomic<int> calls{0};
    std::mutex mutex;
    // Has three states that the tests tell apart: no value, an empty list, and a list with errors.
    // A list fetch that finds no leaderboards gives no value, while one that stores them gives an
    // empty list.
    std::optional<Errors> errors;
    std::optional<platform::Value> reply;
    std::optional<platform::Error> error;

    // The returned function captures this object by pointer, so the Completion has to live until
    // the call has completed; run() waits for that.
    NUVLeaderboardNetworkService::ErrorsCompletion withErrors() {
        return [this](const std::optional<Errors>& value) {
            {
                std::lock_guard lock(mutex);
                errors = value;
            }
            ++calls;
        };
    }
    NUVLeaderboardNetworkService::ReplyCompletion withReply() {
        return [this](const std::optional<platform::Value>& value, const std::optional<platform::Error>& failure) {
            {
                // The lock covers the values alone and is released before the count goes up.
                std::lock_guard lock(mutex);
                reply = value;
                error = failure;
            }
            ++calls;
        };
    }
};

class NUVLeaderboardNetworkServiceTest : public apitest::ApiTest {
protected:
    // The id the session is signed in with; boardIDs() and peerNames() filter by it, so rows
    // stored for another learner would not be counted.
    static constexpr std::int64_t Learner = 91;

    // The temporary container comes before the store and is released after it. The observers are
    // registered last, when the store and the session are in place.
    void SetUp() override {
        ApiTest::SetUp();
        container_.emplace();
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerLeaderboardEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        // Hands over a plain pointer while store_ keeps the ownership, which is why TearDown sets
        // it back to null before it destroys the store.
        Store::setStore(store_.get());
        auto details = apitest::learner(Learner, "token");
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        // Success and failure notifications are both observed in all tests, so one that should not
        // have been posted shows up in the comparison too.
        for (const char* name : {Store::LeaderboardListChangedNotification, Store::LeaderboardPeerListChangedNotification,
                                 Store::LeaderboardImproveMyRankDataChangedNotification,
                                 NUVLeaderboardNetworkService::LeaderboardServerErrorNotification,
                                 NUVLeaderboardNetworkService::LeaderboardPeerListFetchFailedNotification,
                                 NUVLeaderboardNetworkService::LeaderboardImproveMyRankDataFetchFailedNotification})
            observations_.push_back(platform::NotificationCenter::defaultCenter().observe(
                name, nullptr, nullptr, [this](const platform::Notification& note) {
                    // An entry is the bare name, or the name, a space and the user info as JSON,
                    // for example a name followed by {"leaderBoardID":1,"audienceID":500}. Empty
                    // user info adds nothing.
                    std::string entry = note.name;
                    if (note.userInfo.dictionary() && !note.userInfo.dictionary()->empty())
                        entry += " " + *platform::JSON::write(note.userInfo);
                    // The notification may arrive on another thread than the one that calls
                    // takePosted().
                    std::lock_guard lock(mutex_);
                    posted_.push_back(entry);
                }));
    }
    // The base class goes first, then settle() runs what is still queued on the main context while
    // the store exists. After that the observers go, the service lets go of the store, and the
    // store is destroyed before its container.
    void TearDown() override {
        ApiTest::TearDown();
        settle();
        observations_.clear();
        Store::setStore(nullptr);
        store_.reset();
        container_.reset();
    }

    // Runs the main thread until the completion came and what it queued has run.
    void run(const std::function<void()>& call, Completion& completion) {
        call();
        // A failed assertion here leaves this helper and not the test that called it.
        ASSERT_TRUE(apitest::waitFor([&] { return completion.calls > 0; }));
        settle();
        // Counted after settle(), so a second call that was still queued would be noticed.
        EXPECT_EQ(completion.calls, 1);
    }
    // Each round queues a block behind the work already waiting and runs until that block is
    // reached. Work that queues more work needs a further round, hence three.
    void settle() {
        for (int round = 0; round < 3; ++round) {
            bool done = false;
            store_->mainObjectContext()->perform([&] { done = true; });
            ASSERT_TRUE(apitest::waitFor([&] { return done; }));
        }
    }
    std::vector<std::string> takePosted() {
        std::lock_guard lock(mutex_);
        // Returns the entries and leaves an empty list behind under the same lock, so no entry is
        // lost or seen twice.
        return std::exchange(posted_, {});
    }
    std::vector<std::int64_t> boardIDs() {
        std::vector<std::int64_t> ids;
        // A failed fetch reads as no leaderboards and a missing id as -1, so both show up as a
        // mismatch in the comparisons. Sorting by id makes the result independent of the order of
        // storing.
        for (const auto& board : store_->mainObjectContext()->all(Board::learnerIDKey == Learner, Board::leaderBoardIDKey.ascending())
                                     .value_or(Board::Records{}))
            ids.push_back(board->leaderBoardID().value_or(-1));
        return ids;
    }
    std::vector<std::string> peerNames(const std::optional<std::string>& season) {
        std::vector<std::string> names;
        // No season means the rows whose season key is nil, not the rows of all seasons.
        auto where = Peer::learnerIDKey == Learner && (season ? Peer::seasonKeyKey == *season : platform::isNil(Peer::seasonKeyKey));
        for (const auto& peer : store_->mainObjectContext()->all(where, Peer::rankKey.ascending()).value_or(Peer::Records{}))
            names.push_back(peer->name().value_or("-"));
        return names;
    }
    // Stores leaderboards 1 and 2, both with audience 500, which the peer and rank tests refer to.
    // It ends by dropping the notification and the request it caused, so a test starts counting
    // from zero.
    void storeBoards() {
        LeaderboardRoutes(backend()).list(BackendReply::json(R"({"leaderboardDetails": [
            {"leaderboardID": 1, "audienceID": 500, "displayTitle": "One", "isActive": true},
            {"leaderboardID": 2, "audienceID": 500, "displayTitle": "Two", "isActive": true}]})"));
        Completion completion;
        run([&] { NUVLeaderboardNetworkService::fetchLeaderboards(completion.withErrors()); }, completion);
        ASSERT_EQ(boardIDs(), (std::vector<std::int64_t>{1, 2}));
        takePosted();
        backend().clearRequests();
    }

    std::optional<platform::TemporaryContainer> container_;
    std::unique_ptr<zova::NUVPersistentStore> store_;
    // Initialised from backend(), which is possible here because the base class is constructed
    // before the members.
    LeaderboardRoutes routes_{backend()};
    std::vector<platform::NotificationCenter::Observation> observations_;
    std::mutex mutex_;
    std::vector<std::string> posted_;
};

TEST_F(NUVLeaderboardNetworkServiceTest, AListIsStoredAndAnEmptyOneOnlyAnnounced) {
    auto boards = *platform::JSON::parse(fixture("leaderboards.json"));
    // The fixture keeps its leaderboards under "leaderboards", while the service reads
    // "leaderboardDetails", so the list is wrapped again under that key.
    routes_.list(BackendReply::json(*platform::JSON::write(platform::Value(platform::Dictionary{{"leaderboardDetails", boards["leaderboards"]}}))));
    Completion stored;
    run([&] { NUVLeaderboardNetworkService::fetchLeaderboards(stored.withErrors()); }, stored);
    ASSERT_TRUE(stored.errors);
    EXPECT_TRUE(stored.errors->empty());
    EXPECT_EQ(boardIDs(), (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(takePosted(), std::vector<std::string>{Store::LeaderboardListChangedNotification});

    // An empty list, a null, a missing key, an array instead of an object and an empty body are
    // all treated alike: no leaderboards, which is not an error.
    for (const char* reply : {R"({"leaderboardDetails": []})", R"({"leaderboardDetails": null})", R"({})", "[1, 2]", ""}) {
        SCOPED_TRACE(reply);
        routes_.list(BackendReply::json(reply));
        Completion empty;
        run([&] { NUVLeaderboardNetworkService::fetchLeaderboards(empty.withErrors()); }, empty);
        // No value at all, unlike the empty list after a successful store above.
        EXPECT_FALSE(empty.errors);
        EXPECT_EQ(takePosted(), std::vector<std::string>{Store::LeaderboardListChangedNotification});
        EXPECT_EQ(boardIDs().size(), 7u) << "the stored leaderboards stay";
    }
    // One request for the full list and five for the replies in the loop.
    EXPECT_EQ(requestsTo(LeaderboardRoutes::ListPath).size(), 6u);
}

// The season without a key has to be the last case: the check after the loop relies on it having
// removed the rows of S1.
TEST_F(NUVLeaderboardNetworkServiceTest, PeersAreReplacedPerSeasonWithTheKeyAsRange) {
    storeBoards();
    routes_.peers(BackendReply::json(fixture("peers.json")));
    struct Case {
        std::optional<std::string> season;
        const char* path;
        const char* query;
    };
    // In the second season the space becomes %20 and the characters &, = and # are escaped, so
    // they can neither start another parameter nor end the query. The slash stays as it is, and
    // without a season no query is sent.
    const Case cases[] = {
        {"S1", "/NUVService/leaderboard/peers/1/500", "range=S1"},
        {"2024 Q1/&x=y#z", "/NUVService/leaderboard/peers/1/500", "range=2024%20Q1/%26x%3Dy%23z"},
        {std::nullopt, "/NUVService/leaderboard/peers/1/500", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.season.value_or("no season"));
        backend().clearRequests();
        Completion completion;
        run([&] { NUVLeaderboardNetworkService::fetchPeerListForLeaderboard(1, 500, c.season, completion.withErrors()); },
            completion);
        ASSERT_TRUE(completion.errors);
        EXPECT_TRUE(completion.errors->empty());
        auto sent = backend().requests();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].path, c.path);
        EXPECT_EQ(sent[0].query, c.query);
        // The five peers are found under the season that was asked for.
        EXPECT_EQ(peerNames(c.season).size(), 5u);
        EXPECT_EQ(takePosted(), std::vector<std::string>{Store::LeaderboardPeerListChangedNotification});
    }
    EXPECT_TRUE(peerNames(std::string("S1")).empty()) << "a reply without a season replaces every season's rows";

    // A reply that is no object holds no peers: the stored ones are replaced by none, no error.
    for (const char* reply : {"[]", "[1, 2]", ""}) {
        SCOPED_TRACE(reply);
        // Five peers are stored before each odd reply, so the zero afterwards proves that rows
        // were removed and not just missing from the start.
        routes_.peers(BackendReply::json(fixture("peers.json")));
        Completion filled;
        run([&] { NUVLeaderboardNetworkService::fetchPeerListForLeaderboard(1, 500, std::nullopt, filled.withErrors()); }, filled);
        ASSERT_EQ(peerNames(std::nullopt).size(), 5u);
        takePosted();
        routes_.peers(BackendReply::json(reply));
        Completion emptied;
        run([&] { NUVLeaderboardNetworkService::fetchPeerListForLeaderboard(1, 500, std::nullopt, emptied.withErrors()); }, emptied);
        // A value holding no errors: for peers an empty reply still goes through the store, unlike
        // an empty leaderboard list.
        ASSERT_TRUE(emptied.errors);
        EXPECT_TRUE(emptied.errors->empty());
        EXPECT_TRUE(peerNames(std::nullopt).empty());
        EXPECT_EQ(takePosted(), std::vector<std::string>{Store::LeaderboardPeerListChangedNotification});
    }
    // The loop ended with no peers, so five are stored again to show below that the rank list
    // leaves them alone.
    routes_.peers(BackendReply::json(fixture("peers.json")));
    Completion refilled;
    run([&] { NUVLeaderboardNetworkService::fetchPeerListForLeaderboard(1, 500, std::nullopt, refilled.withErrors()); }, refilled);

    // The rank list hands the reply back and stores nothing.
    Completion ranks;
    routes_.peers(BackendReply::json(R"({"peers": [{"displayName": "Solo", "rank": 1}]})"));
    run([&] { NUVLeaderboardNetworkService::fetchRankListForLeaderboard(1, 500, std::nullopt, ranks.withReply()); }, ranks);
    ASSERT_TRUE(ranks.reply);
    EXPECT_EQ(ranks.reply->dictionary()->find("peers")->array()->at(0)["displayName"], platform::Value("Solo"));
    // Still the five from before; storing the reply would have left one row, "Solo".
    EXPECT_EQ(peerNames(std::nullopt).size(), 5u);
}

TEST_F(NUVLeaderboardNetworkServiceTest, ImproveMyRankAndTheUnreadCount) {
    storeBoards();
    routes_.improve(BackendReply::json(fixture("improve.json")));
    Completion improved;
    run([&] { NUVLeaderboardNetworkService::fetchImproveMyRankDataForLeaderboard(2, 500, improved.withErrors()); }, improved);
    EXPECT_TRUE(improved.errors && improved.errors->empty());
    // The leaderboard id comes first in the path and the audience id second.
    EXPECT_EQ(backend().requests().at(0).path, "/NUVService/leaderboard/improve/2/500");
    EXPECT_EQ(store_->mainObjectContext()->count(platform::Fetch<Category>()), 3u);
    EXPECT_EQ(takePosted(), std::vector<std::string>{Store::LeaderboardImproveMyRankDataChangedNotification});

    // A null list, or a reply that is no object, is an empty category set and no error; a
    // leaderboard that is not stored reports the store's error.
    for (const char* reply : {R"({"improveList": null})", "[]", "[1, 2]", ""}) {
        SCOPED_TRACE(reply);
        // Filled again before each reply, so that the count goes from three to zero each time.
        routes_.improve(BackendReply::json(fixture("improve.json")));
        Completion filled;
        run([&] { NUVLeaderboardNetworkService::fetchImproveMyRankDataForLeaderboard(2, 500, filled.withErrors()); }, filled);
        ASSERT_EQ(store_->mainObjectContext()->count(platform::Fetch<Category>()), 3u);
        takePosted();
        routes_.improve(BackendReply::json(reply));
        Completion emptied;
        run([&] { NUVLeaderboardNetworkService::fetchImproveMyRankDataForLeaderboard(2, 500, emptied.withErrors()); }, emptied);
        ASSERT_TRUE(emptied.errors);
        EXPECT_TRUE(emptied.errors->empty());
        EXPECT_EQ(store_->mainObjectContext()->count(platform::Fetch<Category>()), 0u);
        EXPECT_EQ(takePosted(), std::vector<std::string>{Store::LeaderboardImproveMyRankDataChangedNotification});
    }
    Completion unknown;
    // Leaderboards 1 and 2 are stored and 77 is not. The request itself succeeds, and the one
    // error comes from the store when it looks for the leaderboard.
    run([&] { NUVLeaderboardNetworkService::fetchImproveMyRankDataForLeaderboard(77, 500, unknown.withErrors()); }, unknown);
    ASSERT_TRUE(unknown.errors);
    ASSERT_EQ(unknown.errors->size(), 1u);
    EXPECT_EQ(unknown.errors->front().localizedDescription(), "Expecting only 1 leaderboard with id (77) and audience id (500)");
    takePosted();

    routes_.unreadCount(BackendReply::json(R"({"unreadcount": 3})"));
    Completion counted;
    run([&] { NUVLeaderboardNetworkService::fetchUnreadLeaderboardCount(counted.withErrors()); }, counted);
    // For the unread count, no value is what success looks like.
    EXPECT_FALSE(counted.errors);
    EXPECT_EQ(Store::leaderboardConfiguration(), (platform::Dictionary{{"leaderboardUnreadCount", 3}}));
    // The reply uses the key "unread" and not "unreadcount", so the service finds no count and the
    // 3 stored before remains.
    routes_.unreadCount(BackendReply::json(R"({"unread": 9})"));
    Completion missing;
    run([&] { NUVLeaderboardNetworkService::fetchUnreadLeaderboardCount(missing.withErrors()); }, missing);
    EXPECT_FALSE(missing.errors);
    EXPECT_EQ(Store::leaderboardConfiguration(), (platform::Dictionary{{"leaderboardUnreadCount", 3}})) << "nothing stored";
}

// Two leaderboards and five peers are stored first, so that every failing reply has something it
// could wrongly change.
TEST_F(NUVLeaderboardNetworkServiceTest, FailuresPostWhatTheServerSaidAndChangeNothing) {
    storeBoards();
    routes_.peers(BackendReply::json(fixture("peers.json")));
    Completion before;
    run([&] { NUVLeaderboardNetworkService::fetchPeerListForLeaderboard(1, 500, std::nullopt, before.withErrors()); }, before);
    takePosted();

    // The backend ends this reply by dropping the connection, so the client gets a network error
    // without a status or a body.
    auto dropped = BackendReply();
    dropped.ending = BackendReply::Ending::Drop;
    struct Case {
        const char* name;
        BackendReply reply;
        // Written as JSON because it is pasted into the expected text: a string code keeps its
        // quotes and a numeric one has none.
        const char* error;  // the "error" of the notification, JSON; nullptr: none
    };
    // The code is passed on with the type the server gave it. A body that is not JSON, or has no
    // errorCode, yields no error entry, while a dropped connection is reported as 404.
    const Case cases[] = {
        {"JSON body", BackendReply::json(R"({"errorCode": "LB_CLOSED", "message": "closed"})", 500), R"("LB_CLOSED")"},
        {"numeric code", BackendReply::json(R"({"errorCode": 4001})", 400), "4001"},
        {"HTML body", BackendReply::text("<html>oops</html>", "text/html", 502), nullptr},
        {"body without a code", BackendReply::json(R"({"message": "no"})", 500), nullptr},
        {"dropped connection", dropped, "404"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        routes_.list(c.reply);
        routes_.peers(c.reply);
        routes_.improve(c.reply);
        Completion list, peers, improve;
        // The calls run one after the other, which fixes the order of the three notifications
        // compared below.
        run([&] { NUVLeaderboardNetworkService::fetchLeaderboards(list.withErrors()); }, list);
        run([&] { NUVLeaderboardNetworkService::fetchPeerListForLeaderboard(1, 500, std::nullopt, peers.withErrors()); }, peers);
        run([&] { NUVLeaderboardNetworkService::fetchImproveMyRankDataForLeaderboard(1, 500, improve.withErrors()); }, improve);
        for (Completion* completion : {&list, &peers, &improve}) {
            ASSERT_TRUE(completion->errors);
            // The completion gets an error even where the notification carries no code.
            EXPECT_EQ(completion->errors->size(), 1u);
        }
        std::string error = c.error ? std::string(R"("error":)") + c.error : "";
        // Builds the entry as the observer writes it. For the numeric code the user info is
        // {"leaderBoardID":1,"audienceID":500,"error":4001}; without a code it ends after the
        // audience id.
        auto withIDs = [&](const std::string& name) {
            std::string info = R"({"leaderBoardID":1,"audienceID":500)" + (error.empty() ? "" : "," + error) + "}";
            return name + " " + info;
        };
        // The list failure has no ids to report, so without a code its user info is empty and the
        // entry is just the name.
        EXPECT_EQ(takePosted(), (std::vector<std::string>{
                                    error.empty() ? std::string(NUVLeaderboardNetworkService::LeaderboardServerErrorNotification)
                                                  : std::string(NUVLeaderboardNetworkService::LeaderboardServerErrorNotification) +
                                                        " {" + error + "}",
                                    withIDs(NUVLeaderboardNetworkService::LeaderboardPeerListFetchFailedNotification),
                                    withIDs(NUVLeaderboardNetworkService::LeaderboardImproveMyRankDataFetchFailedNotification)}));
        EXPECT_EQ(boardIDs(), (std::vector<std::int64_t>{1, 2}));
        EXPECT_EQ(peerNames(std::nullopt).size(), 5u);
    }
}

TEST_F(NUVLeaderboardNetworkServiceTest, ErrorInformationWithoutABody) {
    // A timeout keeps its own code, -1001, whereas a lost connection is turned into 404, the same
    // number the dropped connection gives in the test above.
    auto timedOut = platform::URLError::make(platform::URLError::TimedOut, "timed out", "http://h/x");
    auto lost = platform::URLError::make(platform::URLError::NetworkConnectionLost, "lost", "http://h/x");
    EXPECT_EQ(NUVLeaderboardNetworkService::parseError(timedOut), platform::Value(platform::Dictionary{{"errorCode", -1001}}));
    EXPECT_EQ(NUVLeaderboardNetworkService::parseError(lost), platform::Value(platform::Dictionary{{"errorCode", 404}}));
    // The copy still has the lost connection's code, but a body is present and is not JSON. The
    // result is then no value, not the 404 used when there is no body.
    auto notJSON = lost;
    notJSON.userInfo.set("responseData", "<html>");
    EXPECT_FALSE(NUVLeaderboardNetworkService::parseError(notJSON));
    // An id that is not given is left out of the dictionary, and the value of errorCode moves to
    // the key "error".
    EXPECT_EQ(NUVLeaderboardNetworkService::userInfoDict(std::nullopt, 4, platform::Value(platform::Dictionary{{"errorCode", "X"}})),
              (platform::Dictionary{{"audienceID", 4}, {"error", "X"}}));
    EXPECT_EQ(NUVLeaderboardNetworkService::userInfoDict(1, std::nullopt, std::nullopt), (platform::Dictionary{{"leaderBoardID", 1}}));
}

TEST_F(NUVLeaderboardNetworkServiceTest, PartNumbersAreOnePathSegmentEachJoinedByCommas) {
    routes_.details(BackendReply::json(R"({"leaderboardDetails": [{"leaderboardID": 1, "audienceID": 500}]})"));
    routes_.partNumber(BackendReply::json(R"({"score": 10})"));
    struct Case {
        std::vector<std::string> partNumbers;
        const char* path;
    };
    // A raw comma separates two part numbers, so one inside a part number is escaped. In the last
    // case "../list?x=1&y#z" becomes "..%2Flist%3Fx=1&y%23z" and "a,b c" becomes "a%2Cb%20c". The
    // slash, question mark and hash are escaped as well, while = and & stay.
    const Case cases[] = {
        {{"LB-1"}, "/NUVService/leaderboard/details/LB-1"},
        {{"LB-1", "LB-2", "LB-3"}, "/NUVService/leaderboard/details/LB-1,LB-2,LB-3"},
        {{"../list?x=1&y#z", "a,b c"}, "/NUVService/leaderboard/details/..%2Flist%3Fx=1&y%23z,a%2Cb%20c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        backend().clearRequests();
        Completion completion;
        run([&] { NUVLeaderboardNetworkService::fetchLeaderboardDetailsForPartNumbers(c.partNumbers, completion.withReply()); },
            completion);
        EXPECT_FALSE(completion.error);
        ASSERT_EQ(backend().requests().size(), 1u);
        EXPECT_EQ(backend().requests()[0].path, c.path);
        // Shows that the question mark inside a part number did not start a query.
        EXPECT_TRUE(backend().requests()[0].query.empty());
    }
    backend().clearRequests();
    Completion score;
    // The single lookup escapes in the same way: "G/1?a" is sent as "G%2F1%3Fa" and stays one
    // segment.
    run([&] { NUVLeaderboardNetworkService::fetchGameScoreLeaderboardDetailsForPartNumber("G/1?a", score.withReply()); }, score);
    EXPECT_EQ((*score.reply)["score"], platform::Value(10));
    EXPECT_EQ(backend().requests().at(0).path, "/NUVService/leaderboard/partNumber/G%2F1%3Fa");

    // An empty part number sends nothing.
    backend().clearRequests();
    Completion empty, none, gameScore;
    // One empty entry rejects the whole list, although "LB-1" alone would be valid; an empty list
    // and an empty single part number are rejected as well.
    run([&] { NUVLeaderboardNetworkService::fetchLeaderboardDetailsForPartNumbers({"LB-1", ""}, empty.withReply()); }, empty);
    run([&] { NUVLeaderboardNetworkService::fetchLeaderboardDetailsForPartNumbers({}, none.withReply()); }, none);
    run([&] { NUVLeaderboardNetworkService::fetchGameScoreLeaderboardDetailsForPartNumber("", gameScore.withReply()); }, gameScore);
    for (Completion* completion : {&empty, &none, &gameScore}) {
        EXPECT_FALSE(completion->reply);
        // The rejection still arrives through the completion, once, so a caller needs no separate
        // path for it.
        ASSERT_TRUE(completion->error);
        EXPECT_EQ(completion->error->domain, "NUVDomain");
        EXPECT_EQ(completion->error->code, 9000);
        EXPECT_EQ(completion->error->localizedDescription(), NUVLeaderboardNetworkService::EmptyPartNumberMessage);
    }
    EXPECT_TRUE(backend().requests().empty());
}

TEST_F(NUVLeaderboardNetworkServiceTest, ACancelAllCompletesEveryCallOnceAndPostsNoFailure) {
    // Every reply is held until the cancel has been made, however slow the machine.
    zovatest::HoldGate gate;
    // The peers, improve and details paths go on with ids or part numbers, so those handlers end
    // in "*"; the list path is matched as it is.
    for (const std::string& path : {std::string(LeaderboardRoutes::ListPath), std::string(LeaderboardRoutes::PeersPrefix) + "*",
                                   std::string(LeaderboardRoutes::ImprovePrefix) + "*",
                                   std::string(LeaderboardRoutes::DetailsPrefix) + "*"})
        backend().setHandler("GET", path, gate.holding([](const auto&) {
            // A complete leaderboard with id 5: if the list call still handled its reply after the
            // cancel, the row would show in boardIDs() at the end.
            return BackendReply::json(R"({"leaderboardDetails": [{"leaderboardID": 5, "audienceID": 1}]})");
        }));
    Completion list, peers, improve, details;
    // Called directly and not through run(), which would wait for a completion while the gate
    // holds the reply back.
    NUVLeaderboardNetworkService::fetchLeaderboards(list.withErrors());
    NUVLeaderboardNetworkService::fetchPeerListForLeaderboard(1, 500, std::string("S1"), peers.withErrors());
    NUVLeaderboardNetworkService::fetchImproveMyRankDataForLeaderboard(1, 500, improve.withErrors());
    NUVLeaderboardNetworkService::fetchLeaderboardDetailsForPartNumbers({"LB-1"}, details.withReply());
    // All four requests have to be at the backend before the cancel, so that it meets running
    // requests and not ones still to be sent.
    ASSERT_TRUE(gate.waitForArrivals(4));
    zova::NUVNetworkService::cancelAllRunningServices();
    // The sum could also reach 4 with one call completed twice and another not at all, so the
    // counts are checked one by one after settle().
    ASSERT_TRUE(apitest::waitFor([&] { return list.calls + peers.calls + improve.calls + details.calls == 4; }));
    settle();
    for (Completion* completion : {&list, &peers, &improve}) {
        EXPECT_EQ(completion->calls, 1);
        ASSERT_TRUE(completion->errors);
        ASSERT_EQ(completion->errors->size(), 1u);
        // The single error has to be recognisable as a cancellation, so a caller can tell it from
        // a real failure.
        EXPECT_TRUE(zova::NUVNetworkService::isCancellation(completion->errors->front()));
    }
    EXPECT_FALSE(details.reply);
    EXPECT_TRUE(zova::NUVNetworkService::isCancellation(details.error));
    // Neither a failure nor a change is announced, since the observers cover both kinds.
    EXPECT_TRUE(takePosted().empty());
    EXPECT_TRUE(boardIDs().empty());
}

}  // namespace leaderboardnetworktest
