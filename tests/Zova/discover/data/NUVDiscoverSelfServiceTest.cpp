/*
 * Exercises the session, store, support and device operations of the discover service against
 * canned replies on the profile routes. The checks cover the completion's answer, the request that
 * arrived and the learner details held by the shared app session, where store and device replies
 * end up. Because that session is the common state, tests sign in, swap or drop the learner to
 * steer an operation and read the details again after it. A HoldGate keeps a reply back where
 * something has to happen while the request is still under way.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Platform/foundation/JSON.hpp"
#include "Platform/maker/KlDevice.hpp"
#include "Platform/maker/KlRequestAdditions.hpp"
#include "Platform/foundation/Text.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/session/NUVLocation.hpp"
#include "tests/Zova/discover/data/DiscoverServiceTestSupport.hpp"
#include "tests/support/backend/HoldGate.hpp"

namespace discoverservicetest {
namespace {

using SelfServiceRoutes = zovatest::ProfileRoutes;
using zova::StoreUpdateStatusFailed;

// An unreadable body turns into a default Value, so a comparison with an expected object fails
// instead of dereferencing an empty optional.
Value parse(const std::string& body) { return platform::JSON::parse(body).value_or(Value()); }

class NUVDiscoverSelfServiceTest : public DiscoverServiceTest {
protected:
    // Recorded requests are looked up by full path, so the bare endpoint is resolved first.
    std::vector<apitest::RecordedRequest> sent(std::string_view endpoint) {
        return ApiTest::requestsTo(SelfServiceRoutes::path(endpoint));
    }
    // Fits only operations whose single parameter is the flag completion; those with further
    // arguments set up their own FlagAnswers. If the completion never ran, the expectation fails
    // and the result reads as false.
    bool ask(void (*operation)(NUVDiscoverNetworkService::FlagCompletion)) {
        FlagAnswers answers;
        operation(answers.completion());
        EXPECT_TRUE(answeredOnce(answers));
        return answers.calls > 0 && answers.get<0>();
    }
    // Reads the session afresh on each call. The result is null when no learner details are set as
    // well as when they hold no store update, so callers assert it before dereferencing.
    static std::shared_ptr<const zova::SelfServiceStoreUpdateDetails> storeUpdate() {
        auto details = zova::NUVAppSession::sharedSession().learnerDetails();
        return details ? details->storeUpdateDetails : nullptr;
    }
};

// Only the body decides: status and kind of reply do not.
TEST_F(NUVDiscoverSelfServiceTest, FlagRepliesGiveTheirBooleanAndAnythingElseFalse) {
    struct Case {
        const char* name;
        BackendReply reply;
        bool result;
    };
    // The value must be a JSON boolean directly under isValid in a top-level object: the text
    // "true" and an object wrapped in a list both read as false. The last row pins the other side,
    // where a 500 with a proper boolean still gives true.
    const Case cases[] = {
        {"true", BackendReply::json(R"({"isValid":true})"), true},
        {"false", BackendReply::json(R"({"isValid":false})"), false},
        {"text", BackendReply::json(R"({"isValid":"true"})"), false},
        {"empty body", BackendReply::json(""), false},
        {"empty object", BackendReply::json("{}"), false},
        {"a list", BackendReply::json(R"([{"isValid":true}])"), false},
        {"HTML", BackendReply::text("<html>", "text/html"), false},
        {"500 saying true", BackendReply::json(R"({"isValid":true})", 500), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        profileRoutes.signedReply("GET", SelfServiceRoutes::ValidateSession, c.reply);
        EXPECT_EQ(ask(&NUVDiscoverNetworkService::validateSelfServiceSession), c.result);
    }
    // A refused token reads the same way.
    signIn(Learner, std::string("someone-elses-token"));
    // The route still holds the last case's reply, which says true, so the false here comes from
    // the token.
    EXPECT_FALSE(ask(&NUVDiscoverNetworkService::validateSelfServiceSession));
}

TEST_F(NUVDiscoverSelfServiceTest, SignedRequestsCarryTheAccountHeadersAndNothingOfTheSharedService) {
    // The current device is shared state, so its identifier is set before the request is made and
    // cleared again once the answer is in.
    platform::KlDevice::currentDevice().setUniqueDeviceIdentifier(std::optional<std::string>("KL-DEVICE-9"));
    profileRoutes.signedReply("GET", SelfServiceRoutes::StoreStatus, BackendReply::json(R"({"isActive":true})"));
    FlagAnswers answers;
    NUVDiscoverNetworkService::fetchStoreStatus(4521, answers.completion());
    ASSERT_TRUE(answeredOnce(answers));
    platform::KlDevice::currentDevice().setUniqueDeviceIdentifier(std::nullopt);
    EXPECT_TRUE(answers.get<0>());
    auto requests = sent(SelfServiceRoutes::StoreStatus);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].query, "trelbyId=4521");
    // Compared below as a vector, so the order of these names matters as well as their presence.
    // Headers that arrive but are not listed here are ignored, apart from the four shared ones
    // that must be absent.
    std::vector<std::string> expected = {
        "User-Agent", "Content-Type", "App-Version", "Device-ID", "App-Type", "Accept", "Learner-ID", "tenant",
        "Auth-Token", "Tracking-Session", "Timestamp", "TimeZone", "validateVxToken", "X-Trelby-Vx-Token",
        "X-Trelby-App-Info", platform::KlDeviceIdHeader, platform::KlClientInfoHeader, platform::KlQorrinAssertionHeader,
    };
    std::vector<std::string> arrived;
    // Header names are matched without regard to case, since HTTP does not fix it, and the
    // spelling from the expected list is recorded. An arriving "auth-token" is thus noted as
    // "Auth-Token" and the final comparison can be exact.
    for (const std::string& name : requests[0].headerNames()) {
        for (const std::string& known : expected)
            if (platform::Text::lowercased(known) == platform::Text::lowercased(name)) arrived.push_back(known);
        for (const char* shared : {"Admin-ID", "Stage", "Scope", "Cookie"})
            EXPECT_NE(platform::Text::lowercased(name), platform::Text::lowercased(shared)) << name;
    }
    // The client info header may be missing. In that case it is taken out of the expected list so
    // that the rest is still compared in full; the erase has a valid position because the list
    // above contains it.
    if (std::find(arrived.begin(), arrived.end(), platform::KlClientInfoHeader) == arrived.end())
        expected.erase(std::find(expected.begin(), expected.end(), platform::KlClientInfoHeader));
    EXPECT_EQ(arrived, expected);
    EXPECT_EQ(requests[0].header("Learner-ID"), std::to_string(Learner));
    EXPECT_EQ(requests[0].header("validateVxToken"), "true");
    // Not printed by the request log.
    EXPECT_EQ(console.countContaining(apitest::ConsoleCategory, SelfServiceRoutes::StoreStatus), 0u);
}

// An absent token, an empty token and a missing learner are all refused before anything is sent,
// yet the completion still runs once with false. The check on the back end's whole request list at
// the end covers all three.
TEST_F(NUVDiscoverSelfServiceTest, WithoutASignOnTokenNothingIsSent) {
    for (const std::optional<std::string>& token : {std::optional<std::string>(), std::optional<std::string>("")}) {
        signIn(Learner, token);
        EXPECT_FALSE(ask(&NUVDiscoverNetworkService::fetchSelfServiceRequestStatus));
    }
    zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
    EXPECT_FALSE(ask(&NUVDiscoverNetworkService::validateSelfServiceSession));
    EXPECT_TRUE(backend().requests().empty());
}

TEST_F(NUVDiscoverSelfServiceTest, StoreUpdateRepliesBecomeTheDetailsAndUnreadableOnesLeaveThem) {
    profileRoutes.signedReply("PUT", SelfServiceRoutes::ChangeStore,
                              BackendReply::json(R"({"status":"FAILED","message":"No such store","requestType":"CHANGE_STORE",)"
                                                 R"("processingStoreUpdate":true})"));
    FlagAnswers changed;
    NUVDiscoverNetworkService::changeStore(100, 200, changed.completion());
    ASSERT_TRUE(answeredOnce(changed));
    // The flag says that the reply could be read, not that the change went through: this one
    // reports FAILED and still answers true.
    EXPECT_TRUE(changed.get<0>());
    ASSERT_TRUE(storeUpdate());
    EXPECT_EQ(storeUpdate()->status, StoreUpdateStatusFailed);
    EXPECT_EQ(storeUpdate()->message, "No such store");
    auto request = sent(SelfServiceRoutes::ChangeStore);
    ASSERT_EQ(request.size(), 1u);
    EXPECT_EQ(parse(request[0].body), parse(R"({"removedStoreId":100,"addedStoreId":200})"));

    struct Case {
        const char* name;
        BackendReply reply;
    };
    // A vector, because the shared transport failures are appended to these rows.
    std::vector<Case> cases = {{"a list", BackendReply::json(R"([{"status":"SUCCESS"}])")},
                               {"empty body", BackendReply::json("")},
                               {"not JSON", BackendReply::text("{status", "application/json")}};
    for (auto& [name, reply] : transportFailures()) cases.push_back({name, reply});
    // The FAILED status stored by changeStore above serves as a marker. Each unreadable reply has
    // to leave it in place; the list row carries SUCCESS, so reading its element by mistake would
    // show up as a changed status.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        profileRoutes.signedReply("DELETE", SelfServiceRoutes::RemoveStore, c.reply);
        FlagAnswers removed;
        NUVDiscoverNetworkService::removeStore(300, removed.completion());
        ASSERT_TRUE(answeredOnce(removed));
        EXPECT_FALSE(removed.get<0>());
        ASSERT_TRUE(storeUpdate());
        EXPECT_EQ(storeUpdate()->status, StoreUpdateStatusFailed);
    }
    EXPECT_EQ(sent(SelfServiceRoutes::RemoveStore).back().query, "trelbyId=300");
}

// A reply that lands after the learner changed belongs to nobody signed in now.
TEST_F(NUVDiscoverSelfServiceTest, AStoreUpdateIsAppliedOnlyWhileItsLearnerIsSignedIn) {
    // Holds the reply until releaseAll, which opens a window for changing the learner between the
    // request and its answer.
    zovatest::HoldGate gate;
    backend().setHandler("GET", SelfServiceRoutes::path(SelfServiceRoutes::RequestStatus), gate.holding([](const apitest::RecordedRequest&) {
        return BackendReply::json(R"({"status":"SUCCESS","requestType":"CHANGE_STORE","processingStoreUpdate":true})");
    }));
    FlagAnswers answers;
    NUVDiscoverNetworkService::fetchSelfServiceRequestStatus(answers.completion());
    // The request must have reached the back end before the learner changes; otherwise it might be
    // made for the new learner and the test would prove nothing.
    ASSERT_TRUE(gate.waitForArrivals(1));
    // A cancel-all and a logout do not stop a signed request.
    zova::NUVNetworkService::cancelAllRunningServices();
    // This flag belongs to the shared session and is therefore put back at the end of the test.
    zova::NUVAppSession::sharedSession().setUserLogOutInProgress(true);
    // The held reply is a readable success, so the false answer below comes from the changed
    // learner. The new learner's details must also stay without any store update.
    signIn(Learner + 1);
    gate.releaseAll();
    ASSERT_TRUE(answeredOnce(answers));
    EXPECT_FALSE(answers.get<0>());
    EXPECT_FALSE(storeUpdate());
    zova::NUVAppSession::sharedSession().setUserLogOutInProgress(false);
}

TEST_F(NUVDiscoverSelfServiceTest, StoreSearchGivesTheLocationsOrNone) {
    struct Case {
        const char* name;
        BackendReply reply;
        // No value means that no list was delivered, while 0 means an empty list was. An empty
        // "locations" array gives the latter; a missing key, a wrong type or elements that are not
        // objects give the former.
        std::optional<std::size_t> count;
    };
    // The second location of the first row has an ID and no name, and still counts.
    std::vector<Case> cases = {
        {"two", BackendReply::json(R"({"locations":[{"trelbyId":7,"storeName":"Seven"},{"trelbyId":8}]})"), 2},
        {"empty list", BackendReply::json(R"({"locations":[]})"), 0},
        {"empty object", BackendReply::json("{}"), std::nullopt},
        {"wrong type", BackendReply::json(R"({"locations":{"trelbyId":7}})"), std::nullopt},
        {"not objects", BackendReply::json(R"({"locations":[7]})"), std::nullopt},
        {"a list", BackendReply::json(R"([{"trelbyId":7}])"), std::nullopt},
    };
    for (auto& [name, reply] : transportFailures()) cases.push_back({name, reply, std::nullopt});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        profileRoutes.reply("POST", SelfServiceRoutes::SearchLocations, c.reply);
        Answers<const std::optional<NUVDiscoverNetworkService::Locations>&> answers;
        NUVDiscoverNetworkService::searchLocations(55, "main street", answers.completion());
        ASSERT_TRUE(answeredOnce(answers));
        auto locations = answers.get<0>();
        // Once both sides agree on having a value, the count can be dereferenced whenever
        // locations are present.
        ASSERT_EQ(locations.has_value(), c.count.has_value());
        if (locations) { EXPECT_EQ(locations->size(), *c.count); }
        if (locations && !locations->empty()) { EXPECT_EQ((*locations)[0]->trelbyId, 7); }
    }
    auto request = sent(SelfServiceRoutes::SearchLocations).back();
    EXPECT_EQ(request.query, "hqTrelbyId=55");
    EXPECT_EQ(parse(request.body), parse(R"({"searchText":"main street"})"));
}

// The account typed into the form is never sent. The learner's pdID takes its place, so both forms
// carry 4242 although one was filled with "typed-account". Members left blank go out as empty
// strings instead of being dropped.
TEST_F(NUVDiscoverSelfServiceTest, TheSupportRequestSendsEveryMemberWithTheLearnersAccount) {
    zova::GetHelpAttributes empty;
    zova::GetHelpAttributes filled{"Ann", "typed-account", "Downtown", "DE", "Main 1", "10115", "Berlin", "BE", "Help"};
    profileRoutes.reply("POST", SelfServiceRoutes::SupportRequest, BackendReply::json("{}"));
    (void)zova::NUVAppSession::sharedSession().updateLearnerDetails([](zova::NUVLearnerDetails& d) { d.pdID = 4242; });
    for (const auto& [form, expected] :
         {std::pair{empty, R"({"userName":"","accountId":4242,"companyName":"","country":"","addressLine1":"",)"
                           R"("postalCode":"","city":"","state":"","comments":""})"},
          std::pair{filled, R"({"userName":"Ann","accountId":4242,"companyName":"Downtown","country":"DE",)"
                            R"("addressLine1":"Main 1","postalCode":"10115","city":"Berlin","state":"BE","comments":"Help"})"}}) {
        FlagAnswers answers;
        NUVDiscoverNetworkService::createSupportRequest(form, answers.completion());
        ASSERT_TRUE(answeredOnce(answers));
        EXPECT_TRUE(answers.get<0>());
        EXPECT_EQ(parse(sent(SelfServiceRoutes::SupportRequest).back().body), parse(expected));
    }
    zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
    // With no learner there is no pdID to use, and the account falls back to 0. The body builder
    // is called directly, so this check needs no request.
    EXPECT_EQ(NUVDiscoverNetworkService::supportRequestBody(empty)["accountId"], Value(0));
    profileRoutes.reply("POST", SelfServiceRoutes::SupportRequest, BackendReply::text("<html>", "text/html", 500));
    FlagAnswers failed;
    NUVDiscoverNetworkService::createSupportRequest(filled, failed.completion());
    ASSERT_TRUE(answeredOnce(failed));
    EXPECT_FALSE(failed.get<0>());
}

TEST_F(NUVDiscoverSelfServiceTest, DeviceRegistrationChangesTheLearnersDevicesOnlyOnAReply) {
    profileRoutes.reply("POST", SelfServiceRoutes::DeviceUpdate, BackendReply::json("{}"));
    FlagAnswers registered;
    NUVDiscoverNetworkService::updateDeviceRegistration(true, "enc-serial-1", std::nullopt, registered.completion());
    ASSERT_TRUE(answeredOnce(registered));
    EXPECT_TRUE(registered.get<0>());
    auto body = parse(sent(SelfServiceRoutes::DeviceUpdate).back().body);
    // Without an IMEI list the key is still sent, holding an empty array.
    EXPECT_EQ(body, Value(Dictionary{{"deviceType", zova::NUVDeviceAdditions::modelIdentifier()},
                                     {"serialNumber", "enc-serial-1"},
                                     {"IMEIList", Array{}},
                                     {"action", "REGISTER"}}));
    auto details = zova::NUVAppSession::sharedSession().learnerDetails();
    ASSERT_EQ(details->registeredProgramDevices.size(), 1u);
    EXPECT_TRUE(details->isCurrentDeviceRegistered);

    // An unknown serial still marks this device unregistered.
    FlagAnswers unknown;
    NUVDiscoverNetworkService::updateDeviceRegistration(false, "enc-serial-9", std::vector<std::string>{"imei-a"},
                                                        unknown.completion());
    ASSERT_TRUE(answeredOnce(unknown));
    EXPECT_TRUE(unknown.get<0>());
    EXPECT_EQ(parse(sent(SelfServiceRoutes::DeviceUpdate).back().body)["IMEIList"], Value(Array{"imei-a"}));
    EXPECT_EQ(parse(sent(SelfServiceRoutes::DeviceUpdate).back().body)["action"], Value("UNREGISTER"));
    // Fetched again instead of reusing the earlier pointer, so the checks hold whether an update
    // replaces the details object or changes it.
    details = zova::NUVAppSession::sharedSession().learnerDetails();
    // The serial "enc-serial-9" is not that of the registered entry "enc-serial-1", so the list
    // keeps its one device while the flag for this device turns false.
    EXPECT_EQ(details->registeredProgramDevices.size(), 1u);
    EXPECT_FALSE(details->isCurrentDeviceRegistered);

    for (auto& [name, reply] : transportFailures()) {
        SCOPED_TRACE(name);
        profileRoutes.reply("POST", SelfServiceRoutes::DeviceUpdate, reply);
        FlagAnswers failed;
        // Uses the serial that is in the list, so an entry removed in spite of the failure would
        // show in the count.
        NUVDiscoverNetworkService::updateDeviceRegistration(false, "enc-serial-1", std::nullopt, failed.completion());
        ASSERT_TRUE(answeredOnce(failed));
        EXPECT_FALSE(failed.get<0>());
        EXPECT_EQ(zova::NUVAppSession::sharedSession().learnerDetails()->registeredProgramDevices.size(), 1u);
    }
}

TEST_F(NUVDiscoverSelfServiceTest, TheDeviceListIsStoredAndOtherRepliesChangeNothing) {
    profileRoutes.reply("GET", SelfServiceRoutes::DeviceList,
                        BackendReply::json(R"({"eligibleForProgramDevice":true,"registeredDevices":[)"
                                           R"({"deviceType":"Tablet","serialNumber":"enc-1","IMEIList":[],"registeredDate":5}]})"));
    EXPECT_TRUE(ask(&NUVDiscoverNetworkService::registeredDeviceListWithCompletion));
    auto details = zova::NUVAppSession::sharedSession().learnerDetails();
    EXPECT_TRUE(details->eligibleForProgramDevice);
    ASSERT_EQ(details->registeredProgramDevices.size(), 1u);

    // A readable reply of the wrong shape answers true and yet stores nothing, so the flag must
    // not be taken as a sign that the details were updated. The false inside the list would show
    // below if it were applied.
    profileRoutes.reply("GET", SelfServiceRoutes::DeviceList, BackendReply::json(R"([{"eligibleForProgramDevice":false}])"));
    EXPECT_TRUE(ask(&NUVDiscoverNetworkService::registeredDeviceListWithCompletion));
    for (auto& [name, reply] : transportFailures()) {
        SCOPED_TRACE(name);
        profileRoutes.reply("GET", SelfServiceRoutes::DeviceList, reply);
        EXPECT_FALSE(ask(&NUVDiscoverNetworkService::registeredDeviceListWithCompletion));
    }
    // One check at the end covers the list reply and the failures together, since none of them may
    // touch what the first reply stored.
    details = zova::NUVAppSession::sharedSession().learnerDetails();
    EXPECT_TRUE(details->eligibleForProgramDevice);
    EXPECT_EQ(details->registeredProgramDevices.size(), 1u);
}

TEST_F(NUVDiscoverSelfServiceTest, TheAcknowledgementAnswersOnAReplyAFailureAndACancelAll) {
    profileRoutes.reply("POST", SelfServiceRoutes::Acknowledge, BackendReply::json("{}"));
    // The first round is answered with an empty object, then the route is switched to an HTML 500
    // for the second. The completion has no arguments, so the two outcomes look alike to the
    // caller and only the single call can be checked.
    for (int round = 0; round < 2; ++round) {
        Answers<> answers;
        NUVDiscoverNetworkService::acknowledgeReceiptForStoreUpdateWithCompletion(answers.completion());
        ASSERT_TRUE(answeredOnce(answers));
        profileRoutes.reply("POST", SelfServiceRoutes::Acknowledge, BackendReply::text("<html>", "text/html", 500));
    }
    zovatest::HoldGate gate;
    backend().setHandler("POST", SelfServiceRoutes::path(SelfServiceRoutes::Acknowledge),
                         gate.holding([](const apitest::RecordedRequest&) { return BackendReply::json("{}"); }));
    Answers<> held;
    NUVDiscoverNetworkService::acknowledgeReceiptForStoreUpdateWithCompletion(held.completion());
    ASSERT_TRUE(gate.waitForArrivals(1));
    zova::NUVNetworkService::cancelAllRunningServices();
    // The completion has to come from the cancel-all while the gate is still closed, hence the
    // wait before releaseAll. This differs from the signed request status, which a cancel-all
    // leaves running.
    ASSERT_TRUE(apitest::waitFor([&] { return held.calls > 0; }));
    gate.releaseAll();
    // Gives the released reply time to arrive, so that a second call of the completion would be
    // counted.
    settle(0.1);
    EXPECT_EQ(held.calls, 1);
}

}  // namespace
}  // namespace discoverservicetest
