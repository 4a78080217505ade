// Program history and entity data for content, over the local back end: what is sent, what the
// page is called back with from the HTTP completion queue, and the stored badges that follow the
// back end's items.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeUserData.hpp"
#include "Zova/web/ui/NUVUserDetailsRequestHandler.hpp"
#include "tests/Zova/web/ui/threads/UserDetailsTestSupport.hpp"
#include "tests/support/backend/DiscoverRoutes.hpp"
#include "tests/support/backend/HoldGate.hpp"
#include "tests/support/backend/ProgramRoutes.hpp"

namespace userdetailstest {
namespace {

using DetailsHandler = zova::NUVUserDetailsRequestHandler;
using zova::backend::BackendReply;

// Runs the program history and entity data routes of the user details handler against the local
// back end. A test scripts the reply, passes the handler a URL with the page's JSON and the web
// view, then reads the callback's arguments from the single script the view was given. For entity
// data the answer joins two sources, the server's items and the badge rows saved beforehand in the
// main context. Other cases cover requests that must send nothing, server failures, and a web view
// destroyed while its request is out.
const std::string EntityDataPath = zovatest::DiscoverRoutes::path(zovatest::DiscoverRoutes::UserEntityData);

// Fails in two ways at once: status 500 and a body that is not JSON.
BackendReply serverDown() { return BackendReply::text("<html>down</html>", "text/html", 500); }

class UserDetailsNetworkTest : public UserDetailsTest {
protected:
    // Stores one learner's badge together with its metadata. An absent timestamp, title or image
    // is left unset, and the answer then omits that key instead of writing null.
    void badge(std::int64_t badgeID, std::int64_t learnerID, std::optional<bool> earned, std::optional<std::int64_t> timestamp,
               const char* title, const char* image) {
        auto record = main()->insert<zova::NUVAchievementBadgeUserData>();
        record->setLearnerID(learnerID);
        record->setBadgeID(badgeID);
        record->setEarnedBadge(earned);
        record->setTimestamp(timestamp);
        // Earned badges get a fixed count of 2 and others none, which is why totalTimesEarned
        // appears only on earned badges in the expected answer.
        record->setTotalTimesEarned(earned.value_or(false) ? std::optional<std::int64_t>(2) : std::nullopt);
        auto metaData = main()->insert<zova::NUVAchievementBadgeMetaData>();
        metaData->setBadgeID(badgeID);
        if (title) metaData->setTitle(std::string(title));
        if (image) metaData->setBadgeImageURL(std::string(image));
        // Title and image sit on the metadata object; this link makes them reachable from the
        // learner's row.
        record->setMetaData(metaData);
        // A failed ASSERT leaves only this helper, which has to return void for it; the calling
        // test would go on.
        ASSERT_TRUE(main()->save());
    }
    // The arguments of the one reply, read once it arrived.
    Value answerTo(const std::string& name) {
        auto scripts = awaitScripts();
        EXPECT_EQ(scripts.size(), 1u);
        // EXPECT_EQ does not stop the function, so an empty list has to be caught before
        // scripts[0] is read.
        if (scripts.size() != 1) return Value();
        auto arguments = replyArguments(scripts[0], name);
        EXPECT_TRUE(arguments) << scripts[0];
        return arguments.value_or(Value());
    }
    void askEntities(const std::string& payload) {
        DetailsHandler::handleUserEntitiesMetadataDetailsRequest(bridgeURL(DetailsHandler::EntitiesMetadataDetailsPrefix, payload), web);
    }

    zovatest::ProgramRoutes programs{backend()};
    zovatest::DiscoverRoutes discover{backend()};
};

TEST_F(UserDetailsNetworkTest, ProgramHistoryGoesToTheSuccessOrTheFailureCallback) {
    const char* History = R"([{"programId":7,"completedLevels":2},{"programId":9,"completedLevels":0}])";
    struct Case {
        const char* what;
        BackendReply reply;
        const char* payload;
        const char* called;  // nullptr: nobody
        // The text "3" is expected back as the number 3, because the reply writes the identifier
        // without quotes.
        Value identifier;
        // Selects the expected shape: identifier and history on success, or identifier, error code
        // and message on failure.
        bool failed;
    } cases[] = {
        {"the history", BackendReply::json(History), R"({"successCallback":"page.ok","failureCallback":"page.no","identifier":4})",
         "page.ok", 4, false},
        // These replies always write the identifier: 0 as 0, none as (null).
        {"identifier 0", BackendReply::json(History), R"({"successCallback":"page.ok","identifier":0})", "page.ok", 0, false},
        {"no identifier", BackendReply::json(History), R"({"successCallback":"page.ok"})", "page.ok", Value(), false},
        {"the server fails", serverDown(), R"({"successCallback":"page.ok","failureCallback":"page.no","identifier":"3"})",
         "page.no", 3, true},
        {"a failure nobody listens to", serverDown(), R"({"successCallback":"page.ok"})", nullptr, Value(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        programs.historySummary(c.reply);
        // The wait further down looks for a recorded request, so one left from the previous case
        // would end it too early.
        backend().clearRequests();
        DetailsHandler::handleUserProgramDetailsRequest(bridgeURL(DetailsHandler::ProgramDetailsPrefix, c.payload), web);
        EXPECT_TRUE(takeScripts().empty()) << "answered only once the back end has";
        if (!c.called) {
            // A running count of zero also holds before the service has started, so the wait needs
            // a recorded request as well.
            ASSERT_TRUE(apitest::waitFor([&] { return zova::NUVNetworkService::runningServicesCount() == 0 && !backend().requests().empty(); }));
            // The service is done, but a callback could still be queued on the main loop; this
            // gives it time to show.
            settle(0.1);
            EXPECT_TRUE(takeScripts().empty());
            continue;
        }
        Value arguments = answerTo(c.called);
        ASSERT_TRUE(arguments.array());
        EXPECT_EQ(argumentAt(arguments, 0), c.identifier);
        if (c.failed) {
            ASSERT_EQ(arguments.array()->size(), 3u);
            const std::string code = argumentAt(arguments, 1).textValue().value_or("");
            EXPECT_FALSE(code.empty());
            // Only digits and a minus sign may occur: "-12" would pass and "E12" would not. The
            // exact code is left open, as is the wording of the message below.
            EXPECT_EQ(code.find_first_not_of("-0123456789"), std::string::npos) << code;
            EXPECT_FALSE(argumentAt(arguments, 2).textValue().value_or("").empty());
        } else {
            EXPECT_EQ(argumentAt(arguments, 1), *platform::JSON::parse(History));
        }
    }
}

// An unusable callback name is reported to the page at once. A valid success callback does not
// help when the failure callback is malformed, as the first case shows.
TEST_F(UserDetailsNetworkTest, MalformedProgramRequestsSendNothing) {
    programs.historySummary(BackendReply::json("[]"));
    backend().clearRequests();
    struct Case {
        const char* payload;
        const char* reported;  // nullptr: no report either
    } cases[] = {
        {R"({"successCallback":"page.ok","failureCallback":"x=1"})", "Invalid failureCallback"},
        {R"({"successCallback":"1up"})", "Invalid successCallback"},
        {"{oops", "Error parsing request: "},
        // Nobody to call back: no request either.
        {R"({"identifier":2})", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        DetailsHandler::handleUserProgramDetailsRequest(bridgeURL(DetailsHandler::ProgramDetailsPrefix, c.payload), web);
        // Read without running the loop, so the report has to be made within the handler call
        // itself.
        auto scripts = takeScripts();
        // ASSERT rather than EXPECT, since scripts[0] is read next when a report is expected.
        ASSERT_EQ(scripts.size(), c.reported ? 1u : 0u);
        if (c.reported) {
            EXPECT_NE(scripts[0].find(c.reported), std::string::npos) << scripts[0];
        }
    }
    // A request would leave in the background, so time passes before the back end is checked for
    // none.
    settle(0.2);
    EXPECT_TRUE(backend().requests().empty());
}

TEST_F(UserDetailsNetworkTest, EntityDataIsPostedAsSentAndTheLearnersStoredBadgesFollowTheServersItems) {
    // Earned first, then newest, then by title; another learner's badge and unknown IDs never show.
    badge(1, Learner, false, std::nullopt, "Beginner", nullptr);
    badge(2, Learner, true, 1700, "Closer", "https://images.example/2.png");
    // Badges 1, 2 and 3 are stored in that order and expected as 3, 2, 1, so neither ID nor
    // insertion order would pass.
    badge(3, Learner, true, 1900, "Aces", "https://images.example/3.png");
    // The newest timestamp of all: without the filter on the learner this badge would lead the
    // list.
    badge(4, 777, true, 2000, "Not yours", nullptr);
    discover.reply("POST", zovatest::DiscoverRoutes::UserEntityData,
                   BackendReply::json(R"({"responseList":[{"entityType":"asset","entityId":2007,"liked":true}],"other":1})"));
    backend().clearRequests();
    // Names every stored badge, the other learner's 4 included, plus 99, which has no row.
    const Dictionary data{{"badges", Array{1, 2, 3, 4, 99}}, {"entities", Array{Dictionary{{"type", "asset"}, {"id", 2007}}}}};
    askEntities(*platform::JSON::write(Dictionary{{"successCallback", "page.entities"}, {"identifier", 6}, {"data", data}}));

    Value arguments = answerTo("page.entities");
    // The server's item stays first and the badges follow: 3 (1900) before 2 (1700), then the
    // unearned 1, which has no timestamp, count or image key. The reply's "other" key does not
    // reach the page.
    const Value expected = Array{
        6, Dictionary{{"responseList",
                       Array{Dictionary{{"entityType", "asset"}, {"entityId", 2007}, {"liked", true}},
                             Dictionary{{"dateEarnedTimestamp", 1900}, {"earnedBadge", true}, {"title", "Aces"}, {"badgeId", 3},
                                        {"totalTimesEarned", 2}, {"imageURL", "https://images.example/3.png"}, {"entityType", "badge"}},
                             Dictionary{{"dateEarnedTimestamp", 1700}, {"earnedBadge", true}, {"title", "Closer"}, {"badgeId", 2},
                                        {"totalTimesEarned", 2}, {"imageURL", "https://images.example/2.png"}, {"entityType", "badge"}},
                             Dictionary{{"earnedBadge", false}, {"title", "Beginner"}, {"badgeId", 1}, {"entityType", "badge"}}}}}};
    EXPECT_EQ(arguments, expected);
    auto sent = requestsTo(EntityDataPath);
    ASSERT_EQ(sent.size(), 1u);
    // Only the data object is posted, without callback name or identifier. It still lists all five
    // badge IDs, since the filtering concerns the answer alone.
    EXPECT_EQ(platform::JSON::parse(sent[0].body), Value(data)) << sent[0].body;

    // Without badges, or with none stored, only the server's items.
    askEntities(R"({"successCallback":"page.entities","data":{"badges":[98,99]}})");
    EXPECT_EQ(answerTo("page.entities"),
              Value(Array{Value(), Dictionary{{"responseList", Array{Dictionary{{"entityType", "asset"}, {"entityId", 2007}, {"liked", true}}}}}}));
}

TEST_F(UserDetailsNetworkTest, EntityDataFailuresReachTheFailureCallbackAndAPageGoneHearsNothing) {
    discover.reply("POST", zovatest::DiscoverRoutes::UserEntityData, serverDown());
    askEntities(R"({"successCallback":"page.entities","failureCallback":"page.failed","identifier":2,"data":{}})");
    Value arguments = answerTo("page.failed");
    ASSERT_TRUE(arguments.array());
    // The same three arguments as a failed history request: identifier, code and message.
    EXPECT_EQ(arguments.array()->size(), 3u);
    EXPECT_EQ(argumentAt(arguments, 0), Value(2));

    // The page closes while its request is out: the answer is dropped on the main queue.
    zovatest::HoldGate gate;
    // Replaces the failing reply on this path with one the gate holds back until it is released.
    backend().setHandler("POST", EntityDataPath, gate.holding([](const apitest::RecordedRequest&) {
        return BackendReply::json(R"({"responseList":[]})");
    }));
    askEntities(R"({"successCallback":"page.entities","data":{}})");
    // The request must have reached the back end before the page goes, or the test would not cover
    // an answer still on its way.
    ASSERT_TRUE(gate.waitForArrivals(1));
    // Watches the view without owning it: after the reset it is expired unless something else,
    // such as the pending request, still holds it.
    std::weak_ptr<platform::WebView> page = web;
    web.reset();
    EXPECT_TRUE(page.expired()) << "the request does not keep the page";
    // Released only now, so the reply is certain to find the page gone.
    gate.releaseAll();
    ASSERT_TRUE(apitest::waitFor([] { return zova::NUVNetworkService::runningServicesCount() == 0; }));
    // Lets the main queue handle the late answer. No page is left to read scripts from, so getting
    // through this without a crash is the check.
    settle(0.1);
}

}  // namespace
}  // namespace userdetailstest
