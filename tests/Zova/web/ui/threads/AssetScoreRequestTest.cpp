// Game results from content: what reaches the back end's "/game/score" (the content's IDs, the
// time, the score or the percentage), what the page is told, and the result kept for the
// signed-in learner when sending fails.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/controllers/ViewController.hpp"
#include "Zova/communications/data/NUVCommunicationAssetMetaData.hpp"
#include "Zova/communications/data/NUVCommunicationAssetUserData.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/learn/data/NUVAssetScorePersistentService.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/web/ui/NUVAssetScoreRequestHandler.hpp"
#include "Zova/web/ui/NUVJavaScriptEngineRequestHandler.hpp"
#include "tests/Zova/web/ui/threads/UserDetailsTestSupport.hpp"
#include "tests/support/backend/GameScoreRoutes.hpp"

namespace assetscorerequesttest {

using platform::Dictionary;
using platform::Value;
using zova::backend::BackendReply;
using zovatest::GameScoreRoutes;
using Handler = zova::NUVAssetScoreRequestHandler;

// Selects both the address prefix in bridge and the handler method in submit, so a test row names
// its road once.
enum class Route { Score, Award };

// The four IDs all differ, so a body that swaps asset and principal, or learn asset and
// communication, cannot match what is expected.
constexpr std::int64_t LearnAssetID = 2007, LearnPrincipalID = 9007;
constexpr std::int64_t CommunicationID = 3001, CommunicationPrincipalID = 7001;

// Holds one learn asset and one communication, both saved for the signed-in learner, and a back
// end that accepts results until a test says otherwise. Tests send with submit, read what arrived
// with awaitSent and read what stayed on the device with kept.
class AssetScoreRequestTest : public userdetailstest::UserDetailsTest {
protected:
    void SetUp() override {
        UserDetailsTest::SetUp();
        routes_.accept();
        learnAsset_ = makeLearnAsset(LearnAssetID, LearnPrincipalID);
        auto metaData = main()->insert<zova::NUVCommunicationAssetMetaData>();
        metaData->setAssetID(CommunicationID);
        metaData->setPrincipalAssetID(CommunicationPrincipalID);
        communication_ = main()->insert<zova::NUVCommunicationAssetUserData>();
        communication_->setAssetID(CommunicationID);
        communication_->setLearnerID(userdetailstest::Learner);
        communication_->setMetaData(metaData);
        EXPECT_TRUE(main()->save());
    }
    void TearDown() override {
        // A failure still on its way is kept while this test's store is in place.
        awaitServices();
        UserDetailsTest::TearDown();
    }

    // Saved at once, like the fixture's own records. Tests that need to tell several kept results
    // apart call this with a new asset ID for each.
    std::shared_ptr<zova::NUVLearnAssetUserData> makeLearnAsset(std::int64_t assetID, std::int64_t principalID) {
        auto record = main()->insert<zova::NUVLearnAssetUserData>();
        auto metaData = main()->insert<zova::NUVLearnAssetMetaData>();
        metaData->setAssetID(assetID);
        metaData->setPrincipalAssetID(principalID);
        record->setAssetID(assetID);
        record->setLearnerID(userdetailstest::Learner);
        record->setMetaData(metaData);
        EXPECT_TRUE(main()->save());
        return record;
    }

    static platform::URL bridge(Route route, const std::string& json) {
        return bridgeURL(route == Route::Score ? Handler::GameScorePrefix : Handler::AwardGameXPPrefix, json);
    }
    // Takes the address exactly as written, for payloads the encoding helper would not produce. In
    // the rows using it, one decoding gives a text ending in "100%", whose lone percent sign is
    // not a valid escape if decoded again. An address that fails to parse is recorded as a failure
    // and replaced by an empty URL.
    static platform::URL rawURL(const std::string& text) {
        auto url = platform::URL::parse(text);
        EXPECT_TRUE(url) << text;
        return url.value_or(platform::URL());
    }
    // Both records are passed each time, so isLearnAsset alone decides whose IDs are sent. Without
    // a learn asset of its own, a call uses the fixture's.
    void submit(Route route, const platform::URL& url, bool isLearnAsset,
                std::shared_ptr<zova::NUVLearnAssetUserData> learnAsset = nullptr) {
        if (!learnAsset) learnAsset = learnAsset_;
        if (route == Route::Score)
            Handler::submitGameScore(url, communication_, learnAsset, *web, isLearnAsset);
        else
            Handler::submitAwardGameXP(url, communication_, learnAsset, *web, isLearnAsset);
    }

    // Every service answered, and what its completion queued on main has run.
    static void awaitServices() {
        EXPECT_TRUE(apitest::waitFor([] { return zova::NUVNetworkService::runningServicesCount() == 0; }));
        settle();
    }
    // The bodies that reached "/game/score", once count of them have and every service answered.
    std::vector<Value> awaitSent(std::size_t count) {
        // The arrival is awaited before the services, because a running count of zero would also
        // hold before a service had started. The count is a minimum: extra requests are returned
        // too, so callers check the size themselves.
        EXPECT_TRUE(apitest::waitFor([&] { return requestsTo(GameScoreRoutes::Path).size() >= count; }));
        awaitServices();
        std::vector<Value> bodies;
        // A body that is not JSON becomes an empty value instead of being skipped, so the number
        // of bodies still equals the number of requests.
        for (const auto& request : requestsTo(GameScoreRoutes::Path))
            bodies.push_back(platform::JSON::parse(request.body).value_or(Value()));
        return bodies;
    }
    // The lookup answers through a callback, so the main loop is run until it has. If no records
    // are handed over, the result is an empty list.
    zova::NUVAssetScore::Records kept(std::int64_t learnerID = userdetailstest::Learner) {
        std::optional<zova::NUVAssetScore::Records> found;
        bool done = false;
        zova::NUVAssetScorePersistentService::scoresForLearnerID(learnerID, [&](const auto& records) {
            found = records;
            done = true;
        });
        EXPECT_TRUE(apitest::waitFor([&] { return done; }));
        return found.value_or(zova::NUVAssetScore::Records{});
    }

    GameScoreRoutes routes_{backend()};
    std::shared_ptr<zova::NUVLearnAssetUserData> learnAsset_;
    std::shared_ptr<zova::NUVCommunicationAssetUserData> communication_;
};

// Numbers compare by value (a whole real and an integer are the same score); the time is now.
void expectBody(const Value& body, const Dictionary& expected, std::int64_t before, std::int64_t after) {
    const Dictionary* sent = body.dictionary();
    ASSERT_TRUE(sent) << platform::JSON::write(body).value_or("");
    // The extra one is "eventTime". With just the two IDs expected, the body must have three
    // members, so an ignored member such as "level" would be noticed if it were sent.
    EXPECT_EQ(sent->size(), expected.size() + 1) << platform::JSON::write(body).value_or("");
    for (const auto& [key, value] : expected) EXPECT_EQ(body[key].numberValue(), value.numberValue()) << key;
    // A missing or unreadable time becomes 0, which lies below the lower bound and fails the
    // check.
    std::int64_t eventTime = body["eventTime"].integerValue().value_or(0);
    EXPECT_GE(eventTime, before);
    EXPECT_LE(eventTime, after);
}

TEST_F(AssetScoreRequestTest, AResultIsSentWithTheContentsIDsAndThePageIsNotAnswered) {
    const Dictionary learnIDs{{"assetID", LearnAssetID}, {"principalAssetID", LearnPrincipalID}};
    // Takes the IDs by value, so each row adds its result to a copy and learnIDs stays as it is
    // for the rows that expect no result at all.
    auto with = [&](Dictionary ids, const char* key, Value value) {
        ids.set(key, std::move(value));
        return ids;
    };
    // An award without a usable percentage is still sent, with the IDs and the time alone; the
    // next test shows that a score without a usable number is not sent.
    struct Case {
        const char* what;
        Route route;
        platform::URL url;
        bool isLearnAsset;
        Dictionary body;  // besides "eventTime"
        std::vector<std::string> reports;  // each compared up to its length
    } cases[] = {
        {"a score from a learn asset, other members ignored", Route::Score, bridge(Route::Score, R"({"score":12.5,"level":3})"),
         true, with(learnIDs, "rawScore", 12.5), {}},
        {"a zero score from the communication the flag picks", Route::Score, bridge(Route::Score, R"({"score":0})"), false,
         {{"assetID", CommunicationID}, {"principalAssetID", CommunicationPrincipalID}, {"rawScore", 0}}, {}},
        {"a percentage", Route::Award, bridge(Route::Award, R"({"percentage":80})"), true, with(learnIDs, "percentage", 80), {}},
        {"a percentage that is a text is left out", Route::Award, bridge(Route::Award, R"({"percentage":"80"})"), true,
         learnIDs, {}},
        {"a null percentage is none", Route::Award, bridge(Route::Award, R"({"percentage":null})"), true, learnIDs, {}},
        {"an award payload that does not parse: one report, still sent", Route::Award,
         rawURL("https://content.example/zova/submitAwardGameXP/%7B%22percentage%22%3A%22100%25%22%7D"), true, learnIDs,
         {"Zova.reportError('Error parsing Award GameXP "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        backend().clearRequests();
        const std::int64_t before = zova::NUVDateAdditions::currentTimeInMilliseconds();
        submit(c.route, c.url, c.isLearnAsset);
        // Read before waiting for the request, so the accepted range covers just the submit call.
        // A time taken later, when the request goes out, could fall outside it.
        const std::int64_t after = zova::NUVDateAdditions::currentTimeInMilliseconds();
        auto bodies = awaitSent(1);
        ASSERT_EQ(bodies.size(), 1u);
        expectBody(bodies[0], c.body, before, after);
        auto scripts = takeScripts();
        // The sizes must agree before the loop, which uses the index of a script to read the
        // expected reports.
        ASSERT_EQ(scripts.size(), c.reports.size());
        for (std::size_t i = 0; i < scripts.size(); ++i)
            EXPECT_EQ(scripts[i].substr(0, c.reports[i].size()), c.reports[i]) << scripts[i];
    }
    // Accepted: nothing is kept.
    EXPECT_TRUE(kept().empty());
}

TEST_F(AssetScoreRequestTest, AScoreThatIsNotANumberIsReportedAndNothingIsSent) {
    const std::string invalid = "Zova.reportError('Invalid Game Score format');";
    // A payload that cannot be parsed gives two reports in order: the parsing error, then the
    // invalid format, as no score was found. The other rows parse and give the second one alone.
    struct Case {
        const char* what;
        platform::URL url;
        std::vector<std::string> reports;  // each compared up to its length
    } cases[] = {
        {"a score in a text", bridge(Route::Score, R"({"score":"10"})"), {invalid}},
        {"a payload that does not parse reports twice",
         rawURL("https://content.example/zova/submitGameScore/%7B%22score%22%3A%22100%25%22%7D"),
         {"Zova.reportError('Error parsing game score: ", invalid}},
        {"a null score", bridge(Route::Score, R"({"score":null})"), {invalid}},
        {"a boolean score", bridge(Route::Score, R"({"score":true})"), {invalid}},
        {"a list", bridge(Route::Score, R"([10])"), {invalid}},
        {"a bare number has no score member", bridge(Route::Score, "10"), {invalid}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        submit(Route::Score, c.url, true);
        auto scripts = takeScripts();
        ASSERT_EQ(scripts.size(), c.reports.size());
        for (std::size_t i = 0; i < scripts.size(); ++i)
            EXPECT_EQ(scripts[i].substr(0, c.reports[i].size()), c.reports[i]) << scripts[i];
    }
    // A good score after them is the only one that reaches the back end.
    submit(Route::Score, bridge(Route::Score, R"({"score":3})"), true);
    // Requests are not cleared between the rows, so a bad score that was sent after all would make
    // this more than one body.
    auto bodies = awaitSent(1);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0]["rawScore"].numberValue(), 3.0);
}

TEST_F(AssetScoreRequestTest, AResultTheBackEndDidNotTakeIsKeptWithTheSameValues) {
    using Bad = GameScoreRoutes::BadReply;
    struct Case {
        const char* what;
        Bad reply;
        Route route;
        const char* payload;
        bool kept;
    } cases[] = {
        {"a server error", Bad::ServerError, Route::Score, R"({"score":42})", true},
        {"a page of HTML", Bad::HTML, Route::Award, R"({"percentage":55.5})", true},
        {"a dropped connection", Bad::Dropped, Route::Score, R"({"score":7})", true},
        // A list is still an answer: the result arrived and is not sent twice.
        {"a list", Bad::List, Route::Score, R"({"score":8})", false},
    };
    // Each row gets its own asset ID, 4101 to 4104, because kept results pile up over the rows and
    // are told apart by that ID.
    std::int64_t assetID = 4100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++assetID;
        backend().clearRequests();
        routes_.answerBadly(c.reply);
        submit(c.route, bridge(c.route, c.payload), true, makeLearnAsset(assetID, assetID + 1));
        // The client may try a dropped connection again: the same result each time.
        auto bodies = awaitSent(1);
        ASSERT_FALSE(bodies.empty());
        // Equality includes "eventTime", so a repeated attempt has to carry the time of the first
        // one and not a new one.
        for (const Value& body : bodies) EXPECT_EQ(body, bodies[0]);
        EXPECT_TRUE(takeScripts().empty());
        std::shared_ptr<zova::NUVAssetScore> record;
        // The whole list is searched without stopping at a match, so that a second record for the
        // same asset is found.
        for (const auto& found : kept())
            if (found->assetID() == assetID) {
                EXPECT_FALSE(record) << "kept twice";
                record = found;
            }
        ASSERT_EQ(record != nullptr, c.kept);
        if (!record) continue;
        EXPECT_EQ(record->learnerID(), userdetailstest::Learner);
        EXPECT_EQ(record->principalAssetID(), assetID + 1);
        // The kept time is the one that was sent, not the moment the failure came back.
        EXPECT_EQ(record->timestamp(), bodies[0]["eventTime"].integerValue());
        // A score row has no percentage in its body and an award row no score, so these two
        // comparisons also require the kept record to lack the value that was not sent.
        EXPECT_EQ(record->score(), bodies[0]["rawScore"].numberValue());
        EXPECT_EQ(record->percentageComplete(), bodies[0]["percentage"].numberValue());
    }
}

// The learner is the one signed in when the failure arrives; with nobody signed in then, nothing
// is kept, as no upload could send it.
TEST_F(AssetScoreRequestTest, TheKeptResultBelongsToWhoeverIsSignedInWhenTheFailureArrives) {
    constexpr std::int64_t Other = 502;
    BackendReply slowRefusal = BackendReply::json(R"({"errorCode":"X"})", 500);
    // The delay leaves time to change the signed-in learner after the submit and before the
    // refusal arrives. Without it the failure might be handled under the first learner.
    slowRefusal.delaySeconds = 0.3;
    routes_.reply(slowRefusal);
    submit(Route::Score, bridge(Route::Score, R"({"score":1})"), true);
    zova::NUVAppSession::sharedSession().setLearnerDetails(apitest::learner(Other, "auth-502"));
    awaitSent(1);
    // Nothing may be kept for the learner who was signed in at the submit; the record is looked
    // for under 502 instead.
    EXPECT_TRUE(kept().empty());
    auto others = kept(Other);
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(others[0]->assetID(), LearnAssetID);

    backend().clearRequests();
    // No new reply is set, so this part relies on the slow refusal from above, now with nobody
    // signed in when it arrives.
    submit(Route::Award, bridge(Route::Award, R"({"percentage":1})"), true);
    zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
    awaitSent(1);
    EXPECT_TRUE(kept().empty());
    // Still the one record from the first part: the second result was not given to the learner who
    // had just signed out.
    EXPECT_EQ(kept(Other).size(), 1u);
}

TEST_F(AssetScoreRequestTest, TheRouteRowsSendForTheContentOpened) {
    auto host = std::make_shared<platform::ViewController>();
    // Goes through the general request handler instead of submit, so the address has to select the
    // score or award road and the type of record passed has to select the content's IDs.
    zova::NUVJavaScriptEngineRequestHandler::handleJavaScriptEngineRequest(
        platform::URLRequest(bridge(Route::Score, R"({"score":5})")), learnAsset_, std::nullopt, web, host);
    auto bodies = awaitSent(1);
    zova::NUVJavaScriptEngineRequestHandler::handleJavaScriptEngineRequest(
        platform::URLRequest(bridge(Route::Award, R"({"percentage":100})")), communication_, std::nullopt, web, host);
    // The requests were not cleared, so two are awaited in total. The first had arrived before the
    // second was made, which fixes the order of the bodies compared below.
    bodies = awaitSent(2);
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[0]["assetID"], Value(LearnAssetID));
    EXPECT_EQ(bodies[0]["rawScore"].numberValue(), 5.0);
    EXPECT_EQ(bodies[1]["assetID"], Value(CommunicationID));
    EXPECT_EQ(bodies[1]["principalAssetID"], Value(CommunicationPrincipalID));
    EXPECT_EQ(bodies[1]["percentage"].numberValue(), 100.0);
    EXPECT_TRUE(takeScripts().empty());
}

}  // namespace assetscorerequesttest
