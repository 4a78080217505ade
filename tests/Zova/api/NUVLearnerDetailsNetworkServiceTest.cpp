/*
 * Runs the learner sign-in, profile, preferred locale, logout and telemetry token calls against a
 * scripted back end and checks the requests sent, the callbacks made and what stays stored. Each
 * test starts from a signed-out state with working default replies, then overrides the reply it is
 * about. Outcomes land in a Result, whose callbacks may run on another thread, so most tests go
 * through settle before they read it. Session, keychain and record files are shared between the
 * tests, which is why the fixture clears them first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "ApiTestSupport.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/maker/KlDevice.hpp"
#include "Platform/maker/KlRequestAdditions.hpp"
#include "Platform/net/URLError.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Zova/api/NUVLearnerDetailsNetworkService.hpp"
#include "Zova/archive/NUVLearnerDetailsPersistentService.hpp"
#include "Zova/foundation/NUVSystem.hpp"
#include "Zova/session/NUVKeyChain.hpp"
#include "tests/support/backend/HoldGate.hpp"

namespace apitest {
namespace {

using zova::NUVLearnerDetailsNetworkService;
using Service = NUVLearnerDetailsNetworkService;

// The default sign-in answer. Its learner ID and token are expected back as headers on the profile
// request, and its last two flags decide the first-time state and whether product analytics
// starts.
constexpr const char* SignInReply =
    R"({"learnerID":1001,"authToken":"auth-1001","isFirstTimeLogin":false,"adobeAnalyticsEnabled":true})";
constexpr const char* ProfileReply = R"({"profile":{"firstName":"Dana","preferredLocaleCode":"de_DE"}})";

// One operation's outcome: how often each callback ran and with what. A call counts itself after
// letting go of the lock: a reader that sees the count may drop the object.
struct Result {
    // Atomic because a test polls the counts while callbacks raise them. The error and details
    // have no such protection and are written under the mutex.
    std::atomic<int> successes{0};
    std::atomic<int> failures{0};
    std::mutex mutex;
    std::optional<platform::Error> error;
    std::shared_ptr<zova::NUVLearnerDetails> details;
    // Two separate loads, not one snapshot. That is enough here, because the counts only rise:
    // once the sum is above zero it stays there.
    int total() const { return successes + failures; }

    // The callbacks made here and below capture this object by address, so a Result has to outlive
    // the operation it was handed to. The tests wait for the callback before the Result goes out
    // of scope.
    Service::Done done() {
        return [this] { ++successes; };
    }
    Service::DetailsSuccess detailsSuccess() {
        return [this](const std::shared_ptr<zova::NUVLearnerDetails>& made) {
            {
                std::lock_guard lock(mutex);
                details = made;
            }
            ++successes;
        };
    }
    Service::Failure failure() {
        return [this](const platform::Error& value) {
            {
                std::lock_guard lock(mutex);
                error = value;
            }
            ++failures;
        };
    }
    // An absent error is stored as absent. A failure without an error therefore shows as failures
    // at 1 with error empty, a state that some sign-in failures are expected to produce.
    Service::OptionalFailure optionalFailure() {
        return [this](const std::optional<platform::Error>& value) {
            {
                std::lock_guard lock(mutex);
                error = value;
            }
            ++failures;
        };
    }
};

class NUVLearnerDetailsNetworkServiceTest : public ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        // Kept apart from SetUp so that a test looping over cases can return to the same starting
        // state before each one.
        startSignedOut();
    }
    // Nobody signed in, nothing stored, the back end answering as it should.
    void startSignedOut() {
        resetSession();
        backend().clearRequests();
        // Credentials and the learner record live in two places, the keychain and the user data
        // folder, so both are cleared. The folder removal's result is dropped, as there may be no
        // folder to remove.
        zova::NUVKeyChain::deleteObjectForKey(zova::NUVLearnerDetails::AuthDetailsKey);
        (void)platform::FileManager::defaultManager().removeItem(zova::NUVPersistentService::currentUserDataRootFolderPath());
        // Both defaults succeed, so a full sign-in works unless a test replaces one. A later
        // setReply for the same method and path takes the place of the one set here.
        backend().setReply("POST", path("/authentication"), BackendReply::json(SignInReply));
        backend().setReply("GET", path("/learner"), BackendReply::json(ProfileReply));
        // The hook counts into the fixture and does not reset the count. A test that signs in more
        // than once has to zero analyticsStarts itself.
        zova::NUVAppSession::productAnalyticsHook().install([this] { ++analyticsStarts; });
    }
    // Nothing of a refused sign-in or profile may be kept.
    void expectNothingStored(const std::string& name) {
        EXPECT_FALSE(zova::NUVKeyChain::objectForKey(zova::NUVLearnerDetails::AuthDetailsKey)) << name;
        EXPECT_FALSE(zova::NUVLearnerDetailsPersistentService::learnerDetails()) << name;
    }

    std::atomic<int> analyticsStarts{0};
    // True only when exactly one callback ran. After the first arrives it waits another 50 ms, so
    // that a stray second one is counted too: a success followed by a failure gives a total of 2
    // and the result is false. A timeout also gives false.
    bool settle(Result& result) {
        bool arrived = waitFor([&] { return result.total() > 0; });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return arrived && result.total() == 1;
    }
};

// Covers the whole two-step path: the token is exchanged for a learner ID and auth token, then the
// profile is fetched with them. Only after both does the success callback run.
TEST_F(NUVLearnerDetailsNetworkServiceTest, DirectorySignInPostsTheTokenThenStoresTheProfile) {
    Result result;
    Service::fetchLearnerDetails("sso-token", false, "dana", result.done(), result.optionalFailure());
    ASSERT_TRUE(settle(result));
    EXPECT_EQ(result.successes, 1);
    auto requests = backend().requests();
    // An ASSERT, since the lines below index both requests and must not run with fewer.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/NUVService/authentication");
    EXPECT_EQ(platform::JSON::parse(requests[0].body), platform::Value(platform::Dictionary{{"pdAuthToken", "sso-token"}}));
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    EXPECT_EQ(requests[0].header("tenant"), "ZOVA");
    EXPECT_EQ(requests[0].header("validateVxToken"), "false");
    EXPECT_EQ(requests[1].path, "/NUVService/learner");
    // The profile request already speaks for the new learner.
    EXPECT_EQ(requests[1].header("Learner-ID"), "1001");
    EXPECT_EQ(requests[1].header("Auth-Token"), "auth-1001");
    // The record joins two sources: the user name "dana" comes from the call's argument, the first
    // name "Dana" from the profile reply. Seeing both shows that the profile was merged into the
    // signed-in learner and did not replace it.
    auto details = zova::NUVAppSession::sharedSession().learnerDetails();
    ASSERT_TRUE(details);
    EXPECT_EQ(details->userName, "dana");
    EXPECT_EQ(details->firstName, "Dana");
    // Reads the record back through the persistent service, so this checks what was saved and not
    // just what the session holds in memory.
    auto stored = zova::NUVLearnerDetailsPersistentService::learnerDetails();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->firstName, "Dana");
    EXPECT_EQ(analyticsStarts, 1);
    EXPECT_FALSE(zova::NUVAppSession::sharedSession().isFirstTimeLogin());
}

// Unlike fetchLearnerDetails, this call ends with the authentication reply: it hands the learner
// details to the callback and requests no profile.
TEST_F(NUVLearnerDetailsNetworkServiceTest, AccountSignInSendsOnlyItsOwnHeadersInOrder) {
    platform::KlDevice::currentDevice().setUniqueDeviceIdentifier(std::optional<std::string>("KL-DEVICE-1"));
    Result result;
    Service::authenticateUserWithKeyloomToken("vx-token", "dana", result.detailsSuccess(), result.optionalFailure());
    ASSERT_TRUE(settle(result));
    // The device object is shared, so the identifier is taken back once the call is over and
    // before the checks on the reply, some of which can end the test early.
    platform::KlDevice::currentDevice().setUniqueDeviceIdentifier(std::nullopt);
    EXPECT_EQ(result.successes, 1);
    ASSERT_TRUE(result.details);
    EXPECT_EQ(result.details->learnerID, 1001);

    auto requests = backend().requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& request = requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/NUVService/authentication");
    EXPECT_EQ(request.body, "{}");
    EXPECT_EQ(request.header("User-Agent"), zova::NUVSystem::sharedSystem().userAgent());
    EXPECT_EQ(request.header("X-Trelby-Vx-Token"), "vx-token");
    EXPECT_EQ(request.header("X-Trelby-App-Info"), "com.zova.retail.learning.accounts");
    EXPECT_EQ(request.header(platform::KlDeviceIdHeader), "KL-DEVICE-1");
    // The Part's order on the wire.
    std::vector<std::string> order = {"User-Agent",        "Content-Type",       "validateVxToken",
                                      "X-Trelby-Vx-Token", "X-Trelby-App-Info",  platform::KlDeviceIdHeader,
                                      platform::KlClientInfoHeader, platform::KlQorrinAssertionHeader};
    // The request may carry further headers of the transport's own, so the names are first
    // filtered down to the expected ones, keeping wire order. Comparing whole vectors then catches
    // a missing name, a repeated name and a swapped pair alike.
    std::vector<std::string> names;
    for (const auto& name : request.headerNames())
        if (std::find(order.begin(), order.end(), name) != order.end()) names.push_back(name);
    EXPECT_EQ(names, order);
    EXPECT_EQ(request.header("validateVxToken"), "true");
    // Headers that belong to the shared service layer. Some of them, such as tenant, Learner-ID
    // and Auth-Token, are expected on the requests of the directory sign-in, so their absence here
    // shows that this request is built separately.
    for (const char* dynamic : {"Learner-ID", "tenant", "Auth-Token", "Tracking-Session", "Timestamp", "TimeZone",
                                "showAnswers", "Service-Version", "Training-Mode", "useTrelbyConnect", "App-Type"})
        EXPECT_FALSE(request.header(dynamic)) << dynamic;
    // Outside the shared layer: nothing printed.
    EXPECT_EQ(console.countContaining("/NUVService/authentication", ConsoleCategory), 0u);
}

TEST_F(NUVLearnerDetailsNetworkServiceTest, AccountSignInIsNotReachedByCancelAll) {
    BackendReply slow = BackendReply::json(SignInReply);
    // Keeps the request in flight long enough for the cancel to land in the middle of it. With an
    // immediate reply the test could pass without the cancel having met a running request.
    slow.delaySeconds = 0.5;
    backend().setReply("POST", path("/authentication"), slow);
    Result result;
    Service::authenticateUserWithKeyloomToken("vx-token", "dana", result.detailsSuccess(), result.optionalFailure());
    // The cancel must come after the request has reached the back end; before that there would be
    // nothing running to spare.
    ASSERT_TRUE(backend().waitForRequests(1));
    zova::NUVNetworkService::cancelAllRunningServices();
    ASSERT_TRUE(settle(result));
    EXPECT_EQ(result.successes, 1);
}

// Two kinds of failure are told apart. An error status fails without an error object, even when
// the body is readable JSON as with the 500. A 2xx status whose body is no JSON object fails with
// a decoding error, so "[1,2]" is refused although it is valid JSON.
TEST_F(NUVLearnerDetailsNetworkServiceTest, AccountSignInFailuresByStatus) {
    struct Case {
        const char* name;
        BackendReply reply;
        bool withError;
    } cases[] = {
        {"500", BackendReply::json(R"({"error":"down"})", 500), false},
        {"401", BackendReply::json("{}", 401), false},
        {"204 empty", BackendReply::json("", 204), true},
        {"200 empty", BackendReply::json("", 200), true},
        {"200 not an object", BackendReply::json("[1,2]", 200), true},
    };
    for (auto& c : cases) {
        backend().setReply("POST", path("/authentication"), c.reply);
        // A new Result for each case, so that the counts start at zero and settle can ask for
        // exactly one callback.
        Result result;
        Service::authenticateUserWithKeyloomToken("vx", "dana", result.detailsSuccess(), result.optionalFailure());
        ASSERT_TRUE(settle(result)) << c.name;
        EXPECT_EQ(result.failures, 1) << c.name;
        EXPECT_EQ(result.error.has_value(), c.withError) << c.name;
        // The decoding error: a reply that is not a JSON object.
        if (c.withError) {
            EXPECT_EQ(result.error->domain, platform::JSON::ErrorDomain) << c.name;
        }
        expectNothingStored(c.name);
    }
}

// Sign-in is held back only when both stage numbers are present and the current one is below the
// total: 1 of 3 is staged, 3 of 3 signs in, and a reply with just one of the two numbers signs in
// as well. A staged failure carries the stages and retry values in userInfo, with 300000 and 60000
// filled in when the reply has none.
TEST_F(NUVLearnerDetailsNetworkServiceTest, ProvisioningStagesDecideTheSignIn) {
    struct Case {
        const char* reply;
        bool staged;
        platform::Dictionary userInfo;
        // The expected first-time state afterwards. A reply that doesn't mention isFirstTimeLogin
        // counts as true, and the flag is taken over even when the sign-in is staged, as the
        // second case shows.
        bool firstTime;
    } cases[] = {
        {R"({"learnerID":5,"authToken":"a","currentStage":1,"totalStages":3})", true,
         {{"currentStage", 1}, {"totalStages", 3}, {"retryDuration", 300000}, {"retryFrequency", 60000}}, true},
        {R"({"learnerID":5,"authToken":"a","currentStage":2,"totalStages":4,"retryDuration":10,"retryFrequency":2,"isFirstTimeLogin":false})",
         true, {{"currentStage", 2}, {"totalStages", 4}, {"retryDuration", 10}, {"retryFrequency", 2}}, false},
        {R"({"learnerID":5,"authToken":"a","currentStage":3,"totalStages":3})", false, {}, true},
        {R"({"learnerID":5,"authToken":"a","currentStage":1})", false, {}, true},
        {R"({"learnerID":5,"authToken":"a","totalStages":3})", false, {}, true},
    };
    for (auto& c : cases) {
        // Starts from the opposite of the expected value, so the check below can't pass on a value
        // left over from the previous case.
        zova::NUVAppSession::sharedSession().setIsFirstTimeLogin(!c.firstTime);
        Result result;
        Service::handleAuthenticationResponse(platform::JSON::parse(std::string(c.reply)), "dana", result.detailsSuccess(),
                                              result.failure());
        // The reply is handed in directly and no network is involved. The callback has to have run
        // by the time the call returns, so there is nothing to wait for.
        EXPECT_EQ(result.total(), 1) << c.reply;
        EXPECT_EQ(zova::NUVAppSession::sharedSession().isFirstTimeLogin(), c.firstTime) << c.reply;
        if (c.staged) {
            ASSERT_TRUE(result.error) << c.reply;
            EXPECT_EQ(result.error->domain, "NUVDomain");
            EXPECT_EQ(result.error->code, 8000);
            EXPECT_EQ(result.error->userInfo, c.userInfo) << c.reply;
            EXPECT_FALSE(result.details);
            // The keychain is not cleared between cases. The staged ones stand first in the table
            // because a case that signs in ahead of them could leave an entry here.
            EXPECT_FALSE(zova::NUVKeyChain::objectForKey(zova::NUVLearnerDetails::AuthDetailsKey)) << c.reply;
        } else {
            ASSERT_TRUE(result.details) << c.reply;
            EXPECT_EQ(result.details->learnerID, 5);
        }
    }
}

// The two steps are not undone together: when the profile fails, the learner from the first step
// stays in the session. The default sign-in reply allows analytics, so a count of zero shows that
// analytics waits for the profile to succeed.
TEST_F(NUVLearnerDetailsNetworkServiceTest, FailedProfileFetchLeavesTheSessionStarted) {
    backend().setReply("GET", path("/learner"), BackendReply::json(R"({"error":"x"})", 500));
    Result result;
    Service::fetchLearnerDetails("sso", false, "dana", result.done(), result.optionalFailure());
    ASSERT_TRUE(settle(result));
    EXPECT_EQ(result.failures, 1);
    EXPECT_EQ(zova::NUVAppSession::sharedSession().learnerID(), 1001);
    EXPECT_EQ(analyticsStarts, 0);
}

TEST_F(NUVLearnerDetailsNetworkServiceTest, ProductAnalyticsStartsOnlyWhenTheLearnerAllowsIt) {
    for (bool allowed : {false, true}) {
        // The counter belongs to the fixture and would otherwise carry over from one pass to the
        // next.
        analyticsStarts = 0;
        std::string reply = std::string(R"({"learnerID":1001,"authToken":"auth-1001","adobeAnalyticsEnabled":)") +
                            (allowed ? "true}" : "false}");
        backend().setReply("POST", path("/authentication"), BackendReply::json(reply));
        Result result;
        Service::fetchLearnerDetails("sso", false, "dana", result.done(), result.optionalFailure());
        ASSERT_TRUE(settle(result)) << allowed;
        // Success is expected both times: a learner who does not allow analytics is still signed
        // in, just without starting it.
        EXPECT_EQ(result.successes, 1) << allowed;
        EXPECT_EQ(analyticsStarts, allowed ? 1 : 0);
    }
}

// A reply that cannot be read as what it should be: before, a 200 sign-in reply with an empty
// body or a list "signed in" a learner with no ID and no token, and a profile reply without a
// profile stored a record with an empty one.
TEST_F(NUVLearnerDetailsNetworkServiceTest, UnusableRepliesAreRefusedAndNothingIsStored) {
    struct Case {
        const char* name;
        const char* method;
        const char* endpoint;
        BackendReply reply;
        // How far the sign-in should get: 1 when the authentication reply is refused, so that no
        // profile is asked for, and 2 when the profile reply is the bad one.
        std::size_t requests;
    } cases[] = {
        {"sign-in empty", "POST", "/authentication", BackendReply::json("", 200), 1},
        {"sign-in list", "POST", "/authentication", BackendReply::json("[]", 200), 1},
        {"profile empty", "GET", "/learner", BackendReply::json("", 200), 2},
        {"profile list", "GET", "/learner", BackendReply::json("[1]", 200), 2},
        {"profile without a profile", "GET", "/learner", BackendReply::json("{}", 200), 2},
        {"profile not an object", "GET", "/learner", BackendReply::json(R"({"profile":[1]})", 200), 2},
    };
    for (auto& c : cases) {
        // Puts both good replies back and clears the recorded requests, so that each case has one
        // bad reply and its request count starts from zero.
        startSignedOut();
        backend().setReply(c.method, path(c.endpoint), c.reply);
        Result result;
        Service::fetchLearnerDetails("sso", false, "dana", result.done(), result.optionalFailure());
        ASSERT_TRUE(settle(result)) << c.name;
        ASSERT_EQ(result.failures, 1) << c.name;
        ASSERT_TRUE(result.error) << c.name;
        // This path reports an unreadable reply as the service's own error. The account sign-in
        // passes on the JSON decoding error for the same empty body.
        EXPECT_EQ(result.error->domain, "NUVDomain") << c.name;
        EXPECT_EQ(result.error->code, 9000) << c.name;
        EXPECT_EQ(result.error->localizedDescription(), "Invalid response object") << c.name;
        EXPECT_EQ(backend().requests().size(), c.requests) << c.name;
        EXPECT_FALSE(zova::NUVLearnerDetailsPersistentService::learnerDetails()) << c.name;
        // With a bad profile the authentication has already succeeded and its session is kept, so
        // only the missing learner record is checked for those cases.
        if (c.requests == 1) {
            expectNothingStored(c.name);
            EXPECT_FALSE(zova::NUVAppSession::sharedSession().learnerDetails()) << c.name;
        }
    }
}

// A reply past the in-memory limit fails before it is read whole, and nothing of it is stored.
TEST_F(NUVLearnerDetailsNetworkServiceTest, OversizedSignInReplyFailsAndStoresNothing) {
    // The padding alone is as long as the limit, so the text around it takes the body past it. The
    // JSON is well formed, which leaves size as the reason for the failure.
    std::string huge = R"({"learnerID":1001,"authToken":"auth-1001","padding":")" +
                       std::string(platform::URLSessionConfiguration::DefaultMaximumResponseBodySize, 'x') + "\"}";
    backend().setReply("POST", path("/authentication"), BackendReply::json(huge));
    Result result;
    Service::fetchLearnerDetails("sso", false, "dana", result.done(), result.optionalFailure());
    ASSERT_TRUE(settle(result));
    ASSERT_EQ(result.failures, 1);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->domain, platform::URLError::Domain);
    EXPECT_EQ(result.error->code, platform::URLError::DataLengthExceedsMaximum);
    expectNothingStored("oversized");
    EXPECT_FALSE(zova::NUVAppSession::sharedSession().learnerDetails());
}

TEST_F(NUVLearnerDetailsNetworkServiceTest, SuppressedStepsStillEndTheSignInOnce) {
    // The profile is held until the logout has begun, however slow the machine.
    zovatest::HoldGate gate;
    backend().setHandler("GET", path("/learner"), gate.holding([](const auto&) { return BackendReply::json(ProfileReply); }));
    Result result;
    Service::fetchLearnerDetails("sso", false, "dana", result.done(), result.optionalFailure());
    // An arrival at the gate means that authentication is done and the profile request is in
    // flight. The logout flag is raised before the release, so the profile's answer always comes
    // in while the logout is in progress.
    ASSERT_TRUE(gate.waitForArrivals(1));
    zova::NUVAppSession::sharedSession().setUserLogOutInProgress(true);
    gate.releaseAll();
    ASSERT_TRUE(settle(result));
    // Dropping the answer silently would leave the caller waiting. The sign-in has to end with one
    // failure, recognisable as a cancellation.
    EXPECT_EQ(result.failures, 1);
    EXPECT_TRUE(zova::NUVNetworkService::isCancellation(result.error));
}

TEST_F(NUVLearnerDetailsNetworkServiceTest, PreferredLocaleSavesFirstAndSendsTheCodeUnchanged) {
    zova::NUVAppSession::sharedSession().setLearnerDetails(learner(1001, "auth-1001"));
    backend().setReply("PUT", path("/learner/preferredLocale/*"), BackendReply::json("{}"));
    Result saved;
    // The code mixes a hyphen and an underscore, so any rewriting into another locale form would
    // show in the request path.
    Service::setPreferredLocale("zh-Hant_TW", saved.done(), saved.failure());
    ASSERT_TRUE(settle(saved));
    EXPECT_EQ(saved.successes, 1);
    auto requests = backend().requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "PUT");
    EXPECT_EQ(requests[0].path, "/NUVService/learner/preferredLocale/zh-Hant_TW");
    EXPECT_EQ(requests[0].body, "{}");

    backend().clearRequests();
    // A folder where the record goes: the save fails.
    auto file = *zova::NUVPersistentService::learnerDetailsFilePath();
    auto& files = platform::FileManager::defaultManager();
    (void)files.removeItem(file);
    // Creating a child folder turns the record's own path into a folder that isn't empty, so the
    // record can't be written there. The record saved by the first half has to be removed
    // beforehand for this to work.
    EXPECT_TRUE(files.createDirectory(file + "/blocked", true));
    Result refused;
    Service::setPreferredLocale("de_DE", refused.done(), refused.failure());
    (void)files.removeItem(file);
    // Checked without waiting: a failed save is reported before setPreferredLocale returns.
    EXPECT_EQ(refused.failures, 1);
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->code, 9000);
    // A request that should not exist can't be waited for, so this gives a mistaken one time to
    // arrive before the list is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(backend().requests().empty());
}

TEST_F(NUVLearnerDetailsNetworkServiceTest, LogoutAndTelemetryTokenEndpoints) {
    zova::NUVAppSession::sharedSession().setLearnerDetails(learner(1001, "auth-1001"));
    backend().setReply("DELETE", path("/authentication/authtoken"), BackendReply::json("", 200));
    std::atomic<int> calls{0};
    // Starts out holding an error, so finding it empty later proves that the callback delivered
    // "no error" and that this isn't merely the initial value.
    std::optional<platform::Error> logoutError{platform::Error("unset", 1)};
    Service::logoutCompletion([&](const std::optional<platform::Error>& error) {
        // The error is written before the count is raised. The waiting test reads it once it sees
        // the count, so the reverse order would let it read too early.
        logoutError = error;
        ++calls;
    });
    ASSERT_TRUE(waitFor([&] { return calls > 0; }));
    EXPECT_FALSE(logoutError);
    ASSERT_EQ(backend().requests().size(), 1u);
    EXPECT_EQ(backend().requests()[0].method, "DELETE");
    EXPECT_EQ(backend().requests()[0].path, "/NUVService/authentication/authtoken");

    backend().setReply("DELETE", path("/authentication/authtoken"), BackendReply::json("{}", 500));
    // Without this the wait below would be satisfied by the first logout's callback and the error
    // read before the second had answered.
    calls = 0;
    Service::logoutCompletion([&](const std::optional<platform::Error>& error) {
        logoutError = error;
        ++calls;
    });
    ASSERT_TRUE(waitFor([&] { return calls > 0; }));
    EXPECT_TRUE(logoutError);

    // Drops the two logout requests, so that the token request is the only one and sits at index
    // 0.
    backend().clearRequests();
    backend().setReply("GET", path("/telemetry/token"),
                       BackendReply::json(R"({"tarvishT9Token":"t9","ttlInMilis":3600000})"));
    std::optional<platform::Value> token;
    std::atomic<bool> arrived{false};
    Service::fetchPdT9Token(
        [&](const std::optional<platform::Value>& reply) {
            token = reply;
            arrived = true;
        },
        [&](const platform::Error&) { arrived = true; });
    // Both callbacks set the flag, so a failure ends the wait as well and then shows up as a
    // missing token instead of a timeout.
    ASSERT_TRUE(waitFor([&] { return arrived.load(); }));
    ASSERT_TRUE(token);
    EXPECT_EQ((*token)["tarvishT9Token"].textValue(), "t9");
    ASSERT_EQ(backend().requests().size(), 1u);
    EXPECT_EQ(backend().requests()[0].path, "/NUVService/telemetry/token");
    EXPECT_EQ(backend().requests()[0].query, "");
    EXPECT_EQ(backend().requests()[0].header("Learner-ID"), "1001");
}

// The telemetry token goes over a service made for it alone and released at once; a logout's
// cancel-all still ends it, and its answer does not wait for the next session.
TEST_F(NUVLearnerDetailsNetworkServiceTest, CancelAllReachesTheTelemetryTokenRequest) {
    // The body breaks off in the middle of the JSON and the reply never finishes, so the request
    // can't succeed by itself before the cancel arrives.
    BackendReply endless = BackendReply::json(R"({"tarvishT9Token":)");
    endless.ending = BackendReply::Ending::NeverEnds;
    backend().setReply("GET", path("/telemetry/token"), endless);
    Result result;
    // Counts straight into the Result, because this success callback takes an optional value and
    // none of the Result's own success callbacks has that signature.
    Service::fetchPdT9Token([&](const std::optional<platform::Value>&) { ++result.successes; }, result.failure());
    // Makes sure the request is running when everything is cancelled; otherwise the cancel could
    // come too early to reach it.
    ASSERT_TRUE(backend().waitForRequests(1));
    zova::NUVNetworkService::cancelAllRunningServices();
    ASSERT_TRUE(settle(result));
    EXPECT_EQ(result.failures, 1);
    EXPECT_TRUE(zova::NUVNetworkService::isCancellation(result.error));
}

}  // namespace
}  // namespace apitest
