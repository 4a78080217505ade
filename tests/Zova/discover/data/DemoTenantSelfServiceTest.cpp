/*
 * Drives the app's network client against an in-process demo tenant and checks both what the
 * client answers and what it leaves in the signed-in session. The fixture puts the tenant on the
 * base fixture's back end and signs a learner in with that tenant's two tokens; calls then go
 * through helpers that insist on exactly one completion. A pending store change and the device
 * list are read back from the session's learner details, so the call that loads them must have
 * finished first. The tenant remembers what it was sent, which makes the order of calls within a
 * test significant. Both tests end by signing in again with one wrong token.
 */
#include <gtest/gtest.h>

#include "Zova/session/NUVLocation.hpp"
#include "Zova/session/ProgramDevice.hpp"
#include "tests/Zova/discover/data/DiscoverServiceTestSupport.hpp"
#include "tools/backend/DemoTenant.hpp"

namespace discoverservicetest {
namespace {

using SelfServiceRoutes = zovatest::ProfileRoutes;
using LocationAnswers = Answers<const std::optional<NUVDiscoverNetworkService::Locations>&>;

// The self-service store and device routes the demo command serves, through the app's client.
class DemoTenantSelfServiceTest : public DiscoverServiceTest {
protected:
    // The base set-up runs first because it signs in its own learner as "auth-501"; the sign-in
    // here has to come last to replace those details with tokens the tenant accepts.
    void SetUp() override {
        DiscoverServiceTest::SetUp();
        tenant_.install(backend());
        signInAs(tenant_.authToken(), tenant_.accountToken());
    }
    // The two tokens are separate arguments so that a test can spoil one and keep the other good,
    // which shows which of them a call depends on.
    void signInAs(const std::string& authToken, const std::string& signOnToken) {
        auto details = apitest::learner(Learner, authToken);
        details->pdToken = signOnToken;
        // The tenant records this number as the accountId of a support request, checked in the
        // second test.
        details->pdID = 5001;
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    }
    // Runs one flag-answering call to its end. A call that never answers returns false but also
    // fails the expectation, so an EXPECT_FALSE around this helper cannot pass on a mere timeout.
    bool ask(const std::function<void(NUVDiscoverNetworkService::FlagCompletion)>& operation) {
        FlagAnswers answers;
        operation(answers.completion());
        EXPECT_TRUE(answeredOnce(answers));
        // The count is tested first because get() dereferences an optional that stays empty until
        // the first answer.
        return answers.calls > 0 && answers.get<0>();
    }
    bool storeStatus(std::int64_t storeID) {
        return ask([storeID](auto completion) { NUVDiscoverNetworkService::fetchStoreStatus(storeID, completion); });
    }
    // Null when nobody is signed in as well as when the details hold no update.
    static std::shared_ptr<const zova::SelfServiceStoreUpdateDetails> storeUpdate() {
        auto details = zova::NUVAppSession::sharedSession().learnerDetails();
        return details ? details->storeUpdateDetails : nullptr;
    }
    // Keeps the session's order, which the tests compare exactly, and needs a signed-in learner. A
    // device with no serial shows as an empty string instead of vanishing from the list.
    static std::vector<std::string> deviceSerials() {
        std::vector<std::string> serials;
        auto details = zova::NUVAppSession::sharedSession().learnerDetails();
        for (const auto& device : details->registeredProgramDevices)
            serials.push_back(device->serialNumber.value_or(""));
        return serials;
    }
    // Keeps two outcomes apart: nullopt when no list came back, an empty vector when the search
    // worked and found nothing. A store without an ID shows as -1.
    std::optional<std::vector<std::int64_t>> searchStores(std::int64_t headquarters, const std::string& text) {
        LocationAnswers answers;
        NUVDiscoverNetworkService::searchLocations(headquarters, text, answers.completion());
        EXPECT_TRUE(answeredOnce(answers));
        auto locations = answers.calls ? answers.get<0>() : std::nullopt;
        if (!locations) return std::nullopt;
        std::vector<std::int64_t> IDs;
        for (const auto& location : *locations) IDs.push_back(location->trelbyId.value_or(-1));
        return IDs;
    }

    // Each test gets its own fixture object and so its own tenant, which is why the recorded
    // requests and devices can be checked by exact count.
    zova::backend::DemoTenant tenant_;
};

TEST_F(DemoTenantSelfServiceTest, TheSignedStoreRequestsPlayThePendingChangeToItsEnd) {
    EXPECT_TRUE(ask(&NUVDiscoverNetworkService::validateSelfServiceSession));
    EXPECT_TRUE(storeStatus(302));
    EXPECT_FALSE(storeStatus(303)) << "a closed outlet";

    // The demo learner's pending change, one status per request, the last repeating.
    struct Step {
        std::int64_t status;
        bool processing;
    };
    // Each step sends one status request and so moves the tenant's sequence on by one. A failed
    // ASSERT leaves this lambda only, not the test around it.
    auto play = [&](std::vector<Step> steps, std::int64_t updateType) {
        for (std::size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_TRUE(ask([](auto completion) { NUVDiscoverNetworkService::fetchSelfServiceRequestStatus(completion); }));
            auto update = storeUpdate();
            ASSERT_TRUE(update);
            EXPECT_EQ(update->status, steps[i].status);
            EXPECT_EQ(update->processingStoreUpdate, steps[i].processing);
            EXPECT_EQ(update->updateType, updateType);
        }
    };
    using zova::StoreUpdateStatusPending, zova::StoreUpdateStatusSucceeded;
    // Status and processing flag do not turn together: the third request already reports success
    // while still processing, and only the fourth clears the flag. The fifth shows that the last
    // state repeats.
    play({{StoreUpdateStatusPending, true}, {StoreUpdateStatusPending, true}, {StoreUpdateStatusSucceeded, true},
          {StoreUpdateStatusSucceeded, false}, {StoreUpdateStatusSucceeded, false}},
         0);

    // A removal starts the sequence again, as a removal.
    ASSERT_TRUE(ask([](auto completion) { NUVDiscoverNetworkService::removeStore(301, completion); }));
    // No status request has been sent since the removal, so the update seen here was put in the
    // session by the removal call itself.
    EXPECT_EQ(storeUpdate()->updateType, 1);
    EXPECT_TRUE(storeUpdate()->processingStoreUpdate);
    // Stops after two pending steps, so the store change that follows arrives while the removal is
    // unfinished and must replace it: type 1 becomes 0.
    play({{StoreUpdateStatusPending, true}, {StoreUpdateStatusPending, true}}, 1);
    ASSERT_TRUE(ask([](auto completion) { NUVDiscoverNetworkService::changeStore(301, 302, completion); }));
    EXPECT_EQ(storeUpdate()->updateType, 0);
    EXPECT_EQ(storeUpdate()->status, StoreUpdateStatusPending);
    // The qualified call is needed: the fixture's own requestsTo would run this path through the
    // Discover routes instead of taking it as it is.
    auto sent = ApiTest::requestsTo(SelfServiceRoutes::path(SelfServiceRoutes::ChangeStore));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].header("X-Trelby-Vx-Token"), tenant_.accountToken());

    // Another account's token is refused: the flags read false.
    signInAs(tenant_.authToken(), "someone-elses-sign-on-token");
    EXPECT_FALSE(ask(&NUVDiscoverNetworkService::validateSelfServiceSession));
    // Store 302 answered true above, so the false here comes from the token and not from the
    // store.
    EXPECT_FALSE(storeStatus(302));
}

TEST_F(DemoTenantSelfServiceTest, StoreSearchSupportAndDevicesOverTheSharedService) {
    EXPECT_EQ(searchStores(300, "river"), (std::vector<std::int64_t>{302}));
    EXPECT_EQ(searchStores(300, "springfield"), (std::vector<std::int64_t>{301, 302}));
    // The same text under another headquarters gives an empty list and not nullopt, since the
    // request itself succeeded.
    EXPECT_EQ(searchStores(400, "river"), std::vector<std::int64_t>{});

    // This completion carries no flag, so ask() does not fit; the recorded request count below
    // shows that one request went out.
    std::atomic<bool> acknowledged{false};
    NUVDiscoverNetworkService::acknowledgeReceiptForStoreUpdateWithCompletion([&] { acknowledged = true; });
    ASSERT_TRUE(apitest::waitFor([&] { return acknowledged.load(); }));
    EXPECT_EQ(ApiTest::requestsTo(SelfServiceRoutes::path(SelfServiceRoutes::Acknowledge)).size(), 1u);

    zova::GetHelpAttributes help;
    help.userName = "Dana Demo";
    help.storeName = "Demo Store Downtown";
    help.comments = "My store is missing from the list.";
    FlagAnswers support;
    NUVDiscoverNetworkService::createSupportRequest(help, support.completion());
    ASSERT_TRUE(answeredOnce(support));
    EXPECT_TRUE(support.get<0>());
    // The store name arrives as companyName, and the city, which was never filled in, arrives as
    // an empty string and not as a missing field.
    auto taken = tenant_.selfService().supportRequests();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0]["accountId"], Value(5001));
    EXPECT_EQ(taken[0]["companyName"], Value("Demo Store Downtown"));
    EXPECT_EQ(taken[0]["city"], Value(""));

    // The flag only tells that the fetch worked; the eligibility and the devices are read from the
    // session.
    EXPECT_TRUE(ask(&NUVDiscoverNetworkService::registeredDeviceListWithCompletion));
    EXPECT_TRUE(zova::NUVAppSession::sharedSession().learnerDetails()->eligibleForProgramDevice);
    EXPECT_EQ(deviceSerials(), (std::vector<std::string>{"DEMO-TABLET-0001"}));
    FlagAnswers registered;
    NUVDiscoverNetworkService::updateDeviceRegistration(true, "DEMO-PHONE-0002", std::vector<std::string>{"IMEI-1"},
                                                        registered.completion());
    ASSERT_TRUE(answeredOnce(registered));
    EXPECT_TRUE(registered.get<0>());
    EXPECT_TRUE(zova::NUVAppSession::sharedSession().learnerDetails()->isCurrentDeviceRegistered);
    // The tenant keeps it: a fresh list names both.
    EXPECT_TRUE(ask(&NUVDiscoverNetworkService::registeredDeviceListWithCompletion));
    EXPECT_EQ(deviceSerials(), (std::vector<std::string>{"DEMO-TABLET-0001", "DEMO-PHONE-0002"}));
    FlagAnswers unregistered;
    NUVDiscoverNetworkService::updateDeviceRegistration(false, "DEMO-PHONE-0002", std::nullopt, unregistered.completion());
    ASSERT_TRUE(answeredOnce(unregistered));
    // Only the number of answers was checked for the removal, so this fresh list is the proof that
    // the device is gone.
    EXPECT_TRUE(ask(&NUVDiscoverNetworkService::registeredDeviceListWithCompletion));
    EXPECT_EQ(deviceSerials(), (std::vector<std::string>{"DEMO-TABLET-0001"}));

    // Refused without the learner's auth token: none, false, and the devices stay.
    signInAs("someone-elses-auth-token", tenant_.accountToken());
    // The same search found store 302 earlier; with the wrong auth token it gives nullopt, not an
    // empty list.
    EXPECT_EQ(searchStores(300, "river"), std::nullopt);
    FlagAnswers refused;
    NUVDiscoverNetworkService::createSupportRequest(help, refused.completion());
    ASSERT_TRUE(answeredOnce(refused));
    EXPECT_FALSE(refused.get<0>());
    // Still the one request from before: the refused one was not recorded.
    EXPECT_EQ(tenant_.selfService().supportRequests().size(), 1u);
    EXPECT_FALSE(ask(&NUVDiscoverNetworkService::registeredDeviceListWithCompletion));
}

}  // namespace
}  // namespace discoverservicetest
