// Reward codes from a page over the local back end: what is asked, the answers the page gets in a
// later main-queue turn, the redemption page opened outside after the answer, the error alert
// queued before a failed code's answer, and the demo tenant's codes and their allocation.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/ui/core/Application.hpp"
#include "Zova/web/ui/NUVJavaScriptEngineRequestHandler.hpp"
#include "Zova/web/ui/NUVRewardCodeHandler.hpp"
#include "tests/Zova/web/ui/threads/ProgramRegistrationTestSupport.hpp"
#include "tests/support/backend/PackageRoutes.hpp"
#include "tools/backend/RewardCodeEndpoints.hpp"

namespace rewardcodetest {
namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;
using programregistrationtest::HostedRouteTest;
using programregistrationtest::LearnerToken;
using zova::backend::BackendReply;
using RewardHandler = zova::NUVRewardCodeHandler;
using zovatest::PackageRoutes;

// Drives the reward code and allocation routes end to end. A test scripts the back end's reply
// through packages, hands a URL built like the page's to the handler with askCode or askStatus,
// and lets answer run the main loop until the reply script has come. The fixture also listens to
// the external opener and to presented controllers, and both listeners note how many scripts the
// page had been given at that moment. Order between answer, opened page and alert is thereby
// checked by comparing counts, not by timing.
const std::string RewardCodePath = "/NUVService/trelby-services/code";
const std::string RewardStatusPath = "/NUVService/trelby-services/code/redemption-status";

class RewardCodeRoutesTest : public HostedRouteTest {
protected:
    void SetUp() override {
        // The base builds the engine page, web view and host that the two listeners below rely on,
        // so it goes first.
        HostedRouteTest::SetUp();
        // What the opener was asked, with how many scripts the page had been given by then.
        platform::Application::externalOpenerHook().install([this](const std::string& url) {
            // The engine may have no page for the view yet; that counts as zero scripts.
            const auto* page = engine->page(*web);
            opened.emplace_back(url, page ? page->evaluations.size() : 0);
            return true;
        });
        // Each present over the host, with how many scripts the page had been given by then.
        platform::ViewController::presentCapture().observe(
            "", [this](platform::Object&, platform::ViewController& presented, bool) {
                const auto* page = engine->page(*web);
                // Other presented controllers are ignored, so the size of alertsAt is the number
                // of alerts alone.
                if (dynamic_cast<platform::AlertDialog*>(&presented))
                    alertsAt.push_back(page ? page->evaluations.size() : 0);
            });
    }
    void TearDown() override {
        // The observer captures this and dereferences web, so it is removed before the base
        // teardown dismisses the alert and resets web. The opener hook needs no line here because
        // the base resets it, also ahead of web.
        platform::ViewController::presentCapture().clear();
        HostedRouteTest::TearDown();
    }

    // The asset ends up as assetId in the query, 2008 unless a test says otherwise; std::nullopt
    // stands for content without an asset. The host is the controller an error alert is presented
    // over.
    void askCode(const std::string& payload, std::optional<Value> assetID = Value(2008)) {
        RewardHandler::handleRewardCodeWithUrl(routeURL(RewardHandler::RewardCodePrefix, payload), web, assetID, host);
    }
    // This route takes neither asset nor host: its query names only the campaign group.
    void askStatus(const std::string& payload) {
        RewardHandler::handleIsRewardCodeGeneratedWithUrl(routeURL(RewardHandler::IsRewardCodeGeneratedPrefix, payload),
                                                          web);
    }
    // The one answer's arguments once it came.
    Value answer(const std::string& function) {
        auto scripts = awaitScripts();
        EXPECT_EQ(scripts.size(), 1u);
        // EXPECT_EQ does not leave the function, so this return keeps scripts[0] from being read
        // when nothing came. The null Value then fails the caller's comparison as well.
        if (scripts.size() != 1) return Value();
        auto arguments = replyArguments(scripts[0], function);
        EXPECT_TRUE(arguments) << scripts[0];
        return arguments.value_or(Value());
    }

    // Attached to the back end when the fixture is constructed, before SetUp; tests swap the
    // replies through it from case to case.
    PackageRoutes packages{backend()};
    // Each address handed to the opener, paired with the page's script count at that time.
    std::vector<std::pair<std::string, std::size_t>> opened;
    // The page's script count at each alert, one entry per alert.
    std::vector<std::size_t> alertsAt;
};

// Identifier 4 comes back as the first argument of the answer, and the campaign group travels in
// the query.
constexpr const char* CodeRequest =
    R"({"successCallback":"page.code","failureCallback":"page.noCode","identifier":4,"campaignGroupUUID":"spring-2026"})";

// The page receives the reply body as it is in every case, even when the redemption address is
// unusable; only the opening depends on that address.
TEST_F(RewardCodeRoutesTest, ACodeGoesToThePageAndItsRedemptionPageOpensOutsideAfterwards) {
    struct Case {
        const char* name;
        const char* reply;
        const char* opens;  // none: nothing opened
    } cases[] = {
        {"a code with its page", R"({"code":"ZV-1","redemptionURL":"https://rewards.example/redeem?c=ZV-1"})",
         "https://rewards.example/redeem?c=ZV-1"},
        {"an empty object", "{}", nullptr},
        {"an address that is no URL", R"({"code":"ZV-2","redemptionURL":"not a url"})", nullptr},
        {"an address as a number", R"({"code":"ZV-3","redemptionURL":7})", nullptr},
        // Only web pages leave the app: the address comes from the server.
        {"a script address", R"js({"code":"ZV-4","redemptionURL":"javascript:alert(1)"})js", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        packages.rewardCode(BackendReply::json(c.reply));
        // Requests are cleared per case so that the count of one below belongs to this case.
        backend().clearRequests();
        opened.clear();
        askCode(CodeRequest);
        // The main loop has not run since askCode, so a script found here could only come from an
        // answer made inside the call.
        EXPECT_TRUE(takeScripts().empty()) << "answered only once the back end has";
        Value arguments = answer("page.code");
        ASSERT_TRUE(arguments.array());
        ASSERT_EQ(arguments.array()->size(), 2u);
        EXPECT_EQ(at(arguments, 0), Value(4));
        // Both sides are parsed values, so spacing in the script does not matter. Each reply in
        // the table is valid JSON, which the dereference needs.
        EXPECT_EQ(at(arguments, 1), *platform::JSON::parse(c.reply));
        auto sent = requestsTo(RewardCodePath);
        ASSERT_EQ(sent.size(), 1u);
        // The whole query is compared, which also fixes the parameter order: asset first, then
        // group.
        EXPECT_EQ(sent[0].query, "assetId=2008&campaignGroupUUID=spring-2026");
        if (c.opens) {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0].first, c.opens);
            // The count is 1 because the only case that opens something is the first in the table,
            // so its answer is the first script the page was given. Opening before the answer
            // would record 0.
            EXPECT_EQ(opened[0].second, 1u) << "opened after the page was answered";
        } else {
            EXPECT_TRUE(opened.empty());
        }
        EXPECT_TRUE(alertsAt.empty());
    }
}

// A well-formed list counts as a failure just like a 500 or a lost connection, since a code reply
// has to be an object.
TEST_F(RewardCodeRoutesTest, AFailedCodeQueuesTheErrorAlertBeforeTheFailureAnswer) {
    struct Case {
        const char* name;
        BackendReply reply;
    } cases[] = {
        {"a 500", PackageRoutes::rewardServerError()},
        {"a list", PackageRoutes::rewardList()},
        {"the connection dropped", PackageRoutes::dropped()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        packages.rewardCode(c.reply);
        alertsAt.clear();
        // Taken before asking because the same page serves all cases; each one is compared with
        // its own starting count.
        const std::size_t before = engine->page(*web) ? engine->page(*web)->evaluations.size() : 0;
        askCode(CodeRequest);
        Value arguments = answer("page.noCode");
        // The failure answer carries the identifier alone, without an error code or message.
        EXPECT_EQ(arguments, Value(Array{4}));
        ASSERT_EQ(alertsAt.size(), 1u);
        // With before at 0, an alert presented after the answer would record 1 and fail here.
        EXPECT_EQ(alertsAt[0], before) << "the alert is up before the page hears of the failure";
        auto alert = driver->alert();
        ASSERT_TRUE(alert.dialog);
        // These texts are the ones the base fixture saved for the learner's en_US locale, so a
        // match shows that the alert looked them up there.
        EXPECT_EQ(alert.title, std::optional<std::string>("Something went wrong"));
        EXPECT_EQ(alert.message, std::optional<std::string>("We could not get your reward. Please try again."));
        EXPECT_EQ(alert.actions, std::vector<std::string>{"Got it"});
        ASSERT_EQ(alert.dialog->actions().size(), 1u);
        EXPECT_EQ(alert.dialog->actions()[0]->style(), platform::AlertDialogAction::Style::Cancel);
        // The alert has to go before the next case, which presents over the same host.
        ASSERT_TRUE(driver->tapAlertAction("Got it"));
        settle();
        EXPECT_FALSE(navigation->presentedViewController());
        EXPECT_TRUE(opened.empty());
    }

    // Without a failure callback: neither alert nor answer.
    alertsAt.clear();
    packages.rewardCode(PackageRoutes::rewardServerError());
    askCode(R"({"successCallback":"page.code","campaignGroupUUID":"spring-2026"})");
    // Asking for zero scripts keeps the loop running for a while, so a late answer would still be
    // seen.
    EXPECT_TRUE(awaitScripts(0).empty());
    EXPECT_TRUE(alertsAt.empty());
}

// A Boolean isCodeAllocated becomes 1 or 0 for the page. An object where it is missing or not a
// Boolean calls neither callback, while an error status or a reply that is no object calls the
// failure callback.
TEST_F(RewardCodeRoutesTest, TheAllocationCheckAnswersOneOrZeroAndFailsWithoutAnAlert) {
    struct Case {
        const char* name;
        BackendReply reply;
        const char* called;  // none: no answer
        // Read only when called is set; the silent cases leave it null.
        Value expected;
    } cases[] = {
        {"allocated", BackendReply::json(R"({"isCodeAllocated":true})"), "page.status", Array{9, 1}},
        {"not allocated", BackendReply::json(R"({"isCodeAllocated":false,"other":1})"), "page.status", Array{9, 0}},
        {"an empty object", PackageRoutes::rewardEmptyObject(), nullptr, Value()},
        {"no isCodeAllocated", PackageRoutes::statusWithoutAllocation(), nullptr, Value()},
        {"isCodeAllocated as text", PackageRoutes::statusAllocatedAsText(), nullptr, Value()},
        {"a 500", PackageRoutes::rewardServerError(), "page.noStatus", Array{9}},
        {"a list", PackageRoutes::rewardList(), "page.noStatus", Array{9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        packages.redemptionStatus(c.reply);
        backend().clearRequests();
        askStatus(
            R"({"successCallback":"page.status","failureCallback":"page.noStatus","identifier":9,"campaignGroupUUID":"spring-2026"})");
        if (c.called) {
            EXPECT_EQ(answer(c.called), c.expected);
        } else {
            EXPECT_TRUE(awaitScripts(0).empty());
        }
        auto sent = requestsTo(RewardStatusPath);
        // Checked for the silent cases too: the request did go out, so the silence comes from the
        // reply.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].query, "campaignGroupUUID=spring-2026");
    }
    // One more run of the loop lets a late alert appear. alertsAt is not cleared in this test, so
    // the check covers all cases.
    settle();
    EXPECT_TRUE(alertsAt.empty());
}

TEST_F(RewardCodeRoutesTest, MalformedRequestsAskNothingAndTheIdentifierCountsOnlyAsANumber) {
    // Both routes would answer properly, so a request that slipped through would show up as a
    // request and as a script.
    packages.rewardCode(BackendReply::json(R"({"code":"ZV-1"})"));
    packages.redemptionStatus(BackendReply::json(R"({"isCodeAllocated":true})"));
    struct Case {
        const char* name;
        std::string payload;
        std::optional<Value> assetID;
    } silent[] = {
        {"not JSON", "{oops", Value(2008)},
        {"a list", R"([{"campaignGroupUUID":"g"}])", Value(2008)},
        {"no campaign group", R"({"successCallback":"page.code","identifier":1})", Value(2008)},
        {"a campaign group as a number", R"({"successCallback":"page.code","campaignGroupUUID":12})", Value(2008)},
        {"no asset", R"({"successCallback":"page.code","campaignGroupUUID":"g"})", std::nullopt},
    };
    for (const Case& c : silent) {
        SCOPED_TRACE(c.name);
        askCode(c.payload, c.assetID);
        // The allocation route needs no asset, so the payload of the "no asset" case would be a
        // valid request there and is left out.
        if (c.assetID) askStatus(c.payload);
    }
    // Gives a wrongly started request time to arrive before the back end is checked for none.
    settle(0.3);
    EXPECT_TRUE(requestsTo(RewardCodePath).empty());
    EXPECT_TRUE(requestsTo(RewardStatusPath).empty());
    EXPECT_TRUE(takeScripts().empty());

    struct Identified {
        // Pasted into the payload as raw JSON, so "7" with its quotes stays a text; nullptr leaves
        // the key out.
        const char* identifier;  // JSON, or none
        Value answered;
    } identified[] = {{nullptr, 0}, {R"("7")", 0}, {"0", 0}, {"12", 12}};
    for (const Identified& c : identified) {
        SCOPED_TRACE(c.identifier ? c.identifier : "none");
        // The object is left open here and closed when it is sent, so the identifier can be
        // appended in between.
        std::string payload = R"({"successCallback":"page.status","campaignGroupUUID":"g")";
        if (c.identifier) payload += std::string(R"(,"identifier":)") + c.identifier;
        askStatus(payload + "}");
        EXPECT_EQ(answer("page.status"), Value(Array{c.answered, 1}));
    }
}

TEST_F(RewardCodeRoutesTest, TheRouteTableHandsTheContentsAssetToTheCodeRoute) {
    packages.rewardCode(BackendReply::json(R"({"code":"ZV-1"})"));
    packages.redemptionStatus(BackendReply::json(R"({"isCodeAllocated":false})"));
    // Goes through the general request handler, which picks the route by prefix and finds the
    // asset in the dictionary under assetID, not in an argument of its own.
    auto dispatch = [&](std::string_view prefix, const std::string& payload) {
        zova::NUVJavaScriptEngineRequestHandler::handleJavaScriptEngineRequest(
            platform::URLRequest(routeURL(prefix, payload)), std::shared_ptr<zova::NUVCommunicationAssetUserData>(),
            Dictionary{{"assetID", 2006}}, web, host);
    };
    dispatch(RewardHandler::RewardCodePrefix, CodeRequest);
    EXPECT_EQ(at(answer("page.code"), 1), Value(Dictionary{{"code", "ZV-1"}}));
    auto sent = requestsTo(RewardCodePath);
    ASSERT_EQ(sent.size(), 1u);
    // 2006 differs from askCode's default 2008, so the value must have come from the dictionary.
    EXPECT_EQ(sent[0].query, "assetId=2006&campaignGroupUUID=spring-2026");
    dispatch(RewardHandler::IsRewardCodeGeneratedPrefix, CodeRequest);
    // The same payload serves the allocation route, hence page.code again; 4 is the identifier and
    // 0 means not allocated.
    EXPECT_EQ(answer("page.code"), Value(Array{4, 0}));
}

// The demo tenant's reward routes, through the handler: no code of the group before one was
// given, the same code when asked again, and its redemption page on the tenant.
TEST_F(RewardCodeRoutesTest, TheDemoTenantAllocatesOneCodeAGroup) {
    // The endpoints are given the token that the base fixture signed the learner in with.
    zova::backend::RewardCodeEndpoints::install(backend(), LearnerToken);
    const std::string status = R"({"successCallback":"page.status","identifier":1,"campaignGroupUUID":"demo-spring"})";
    const std::string code = R"({"successCallback":"page.code","identifier":2,"campaignGroupUUID":"demo-spring"})";
    askStatus(status);
    EXPECT_EQ(answer("page.status"), Value(Array{1, 0}));

    askCode(code);
    Value first = at(answer("page.code"), 1);
    const std::string given = first["code"].textValue().value_or("");
    // rfind with position 0 tests for a prefix; 2008 in it is the asset askCode sent by default.
    EXPECT_EQ(given.rfind("ZOVA-2008-", 0), 0u) << given;
    const std::string page = first["redemptionURL"].textValue().value_or("");
    EXPECT_EQ(page, backend().baseURL() + zova::backend::RewardCodeEndpoints::RedemptionPath + "?code=" + given);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, page);

    askStatus(status);
    // The same question answered 0 before the code was given, so the change to 1 comes from the
    // request in between.
    EXPECT_EQ(answer("page.status"), Value(Array{1, 1}));
    askCode(code);
    EXPECT_EQ(at(answer("page.code"), 1)["code"], Value(given)) << "one code a group";

    // Another learner's token is refused: the code route's failure.
    signIn("someone-else");
    // signIn keeps learner ID 501, so only the token differs from the requests above.
    askCode(R"({"failureCallback":"page.noCode","campaignGroupUUID":"demo-spring"})");
    // The payload has no identifier, which is answered as 0. An alert still showing is dismissed
    // by the base teardown.
    EXPECT_EQ(answer("page.noCode"), Value(Array{0}));
}

}  // namespace
}  // namespace rewardcodetest
