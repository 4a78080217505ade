/*
 * Runs the sign-on login against a scripted provider and checks how its answers turn into a token
 * or an error. authenticateWithTrelbyConnect stores the completion and starts either the client
 * route, chosen in an alert, or the account route when no client is installed. The facade then
 * hands an OPKMessage to the login as its delegate, and the login passes the result to the stored
 * completion on the main queue. Login, facade, provider and session are shared objects, so the
 * fixture puts them back around each test. Some tests skip the provider and give the delegate
 * method a message of their own.
 */
#include "Zova/signin/NUVTrelbyConnectLogin.hpp"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "OpMobileExternal/OpMobileExternal.hpp"
#include "Platform/foundation/Encoding.hpp"
#include "Platform/maker/KlSignOnProvider.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/runtime/testing/LogCapture.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "tests/support/ShownAlerts.hpp"

namespace {

using opmobile::OPKMessage;
using platform::KlSignOnProvider;
using zova::NUVTrelbyConnectLogin;

constexpr std::int64_t AppID = 163367;

// What one completion received, and where.
struct Result {
    std::optional<platform::Error> error;
    std::string token;
    std::string userName;
    bool isKeyloomLogin = false;
    bool onMainThread = false;
};

// Gathers the calls of the completions it hands out. Those hold a plain pointer to it, and the
// login keeps the latest completion even after an answer, so no answer may arrive once the
// Recorder is gone.
class Recorder {
public:
    NUVTrelbyConnectLogin::Completion completion() {
        return [this](const std::optional<platform::Error>& error, const std::string& token, const std::string& userName,
                      bool isKeyloomLogin) {
            std::lock_guard lock(mutex_);
            // The thread is noted during the call itself; afterwards there would be no way to tell
            // where the completion ran.
            results_.push_back({error, token, userName, isKeyloomLogin, platform::isMainThread()});
        };
    }
    // Returns a copy made under the lock, so a test can index it while a further call adds to the
    // original.
    std::vector<Result> results() const {
        std::lock_guard lock(mutex_);
        return results_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<Result> results_;
};

std::shared_ptr<OPKMessage> clientResponse(std::optional<std::string> token, std::optional<platform::Error> error) {
    auto response = std::make_shared<OPKMessage>();
    // This type is what makes the login treat the message as a client answer and mark the session
    // as a corporate user. accountResponse leaves it unset.
    response->setAuthenticationResultType(1);
    response->setToken(std::move(token));
    response->setError(std::move(error));
    response->setUserName("dana");
    return response;
}

std::shared_ptr<OPKMessage> accountResponse(std::optional<std::string> alternateID, std::optional<std::string> serviceToken,
                                            std::optional<platform::Error> error = std::nullopt) {
    platform::Dictionary results{{platform::KlAuthenticationUsernameKey, "dana"}};
    // A missing part is left out of the dictionary, not stored as empty text, so the cases cover
    // the absent key.
    if (alternateID) results.set(platform::KlAuthenticationAlternatePDIDKey, *alternateID);
    if (serviceToken)
        results.set(platform::KlAuthenticationKramTokenKey,
                    platform::Dictionary{{NUVTrelbyConnectLogin::keyloomServiceIdentifier(), *serviceToken}});
    auto response = std::make_shared<OPKMessage>();
    // The presence of this object matters: an account answer without one is dropped without
    // calling the completion.
    response->setKeyloomResponse(std::make_shared<opmobile::OPKKeyloomResponseObject>(results));
    response->setUserName("dana");
    response->setError(std::move(error));
    return response;
}

class NUVTrelbyConnectLoginTest : public ::testing::Test {
protected:
    // Clears scripts and settings an earlier test may have left in the shared provider.
    void SetUp() override { KlSignOnProvider::shared().reset(); }
    void TearDown() override {
        KlSignOnProvider::shared().reset();
        // Work still waiting on the main queue runs here and does not spill into the next test.
        platform::RunLoop::main().drainOnce();
        // The login made itself the delegate when a sign-on started; the facade is shared and must
        // not keep calling it in other tests.
        opmobile::OPKTrelbyConnect::sharedInstance().setDelegate(nullptr);
        zova::NUVAppSession::sharedSession().setCorpUser(false);
    }

    static NUVTrelbyConnectLogin& login() { return *NUVTrelbyConnectLogin::sharedInstance(); }
    // The user name passed along has no effect on the request: the first test finds none in the
    // client request, and the same holds for the account context.
    void signOn(Recorder& recorder, const std::string& realm = "") {
        login().authenticateWithTrelbyConnect(realm, AppID, "ignored@example.com", host, recorder.completion());
    }
    bool awaitResults(const Recorder& recorder, std::size_t count) {
        // Completions are delivered on the main queue, so the wait has to turn the main run loop;
        // merely blocking would keep them from ever running. It gives up after 5 seconds.
        return platform::RunLoop::main().runUntil([&] { return recorder.results().size() >= count; }, 5);
    }

    // The sign-in screen is the key window's root.
    zovatest::ShownAlerts alerts;
    // Must stay declared after alerts, since members are initialised in that order and this one
    // asks alerts for its root.
    std::shared_ptr<platform::ViewController> host = alerts.root();
};

TEST_F(NUVTrelbyConnectLoginTest, TheRequestAsksForTheAccountWithTheChoiceOfTheClient) {
    auto realm = opmobile::kOPKUATRealm();
    ASSERT_TRUE(realm);
    Recorder recorder;
    // The script has to be in place before the sign-on, because the provider answers from it as
    // soon as the client is chosen.
    KlSignOnProvider::shared().scriptToken("ticket-7", "dana");
    signOn(recorder, *realm);
    auto& connect = opmobile::OPKTrelbyConnect::sharedInstance();
    EXPECT_EQ(connect.delegate(), NUVTrelbyConnectLogin::sharedInstance());
    EXPECT_EQ(connect.logLevel(), 5u);
    // Type 2 with the client installed: the learner is asked, over the screen that signs in.
    ASSERT_EQ(alerts.presented().size(), 1u);
    EXPECT_EQ(alerts.presented()[0].host, host);
    // No request goes to the client until the learner picks it in the chooser, so without this tap
    // the wait below would run out.
    ASSERT_TRUE(alerts.tap("TrelbyConnect"));
    ASSERT_TRUE(awaitResults(recorder, 1));

    auto request = KlSignOnProvider::shared().lastClientRequest();
    ASSERT_TRUE(request);
    // The environment follows from the realm handed in: the UAT realm must come out as UAT in the
    // request.
    EXPECT_EQ(request->environment, platform::OPAuthenticationRequest::UAT);
    EXPECT_EQ(request->appID, platform::Value(AppID));
    EXPECT_FALSE(request->userName);
    EXPECT_FALSE(request->lockUserName);

    // Without the client the account sign-in runs directly, for the app's one service.
    KlSignOnProvider::shared().setSignOnClientInstalled(false);
    KlSignOnProvider::shared().scriptAccount("dana", "0001", std::map<std::string, std::string>{
                                                                 {NUVTrelbyConnectLogin::keyloomServiceIdentifier(), "svc"}});
    signOn(recorder, *realm);
    ASSERT_TRUE(awaitResults(recorder, 2));
    // Still the one chooser from the first half: with no client there is nothing to choose.
    EXPECT_EQ(alerts.presented().size(), 1u);
    // The account route records its input separately from the client route, so the second half
    // reads the context and not lastClientRequest().
    auto context = KlSignOnProvider::shared().lastAccountContext();
    ASSERT_TRUE(context);
    EXPECT_EQ(context->serviceIdentifiers, (std::vector<std::string>{NUVTrelbyConnectLogin::keyloomServiceIdentifier()}));
    EXPECT_TRUE(context->isUsernameEditable);
    EXPECT_FALSE(context->username);
    EXPECT_EQ(context->authenticationType, 0);
    EXPECT_EQ(context->presentingViewController, host);
    // The identifier comes from the app's bundle, so the service asked for and the key looked up
    // in the answer have one source.
    EXPECT_EQ(NUVTrelbyConnectLogin::keyloomServiceIdentifier(),
              platform::Bundle::main()->infoDictionary()["NUVKeyloomServiceIdentifier"].textValue());
}

TEST_F(NUVTrelbyConnectLoginTest, ResponsesBecomeTokensOrErrors) {
    const platform::Error clientError(opmobile::kTrelbyConnectMobileErrorDomain, opmobile::kOPKErrorTrelbyConnectOther);
    const platform::Error accountError("KlTrelbyIDAuthenticationErrorDomain", -7006);
    // Reported when an answer brings neither a usable token nor an error of its own.
    const platform::Error unknown = zova::NUVErrorAdditions::errorWithCode(-1, std::string("Unknown error"));
    // An account token is the identifier in Base64, a colon and the service token as it came:
    // "000123.abc" and "svc-token" give "MDAwMTIzLmFiYw==:svc-token".
    const std::string accountToken = platform::Base64::encode(std::string_view("000123.abc")) + ":svc-token";
    struct Case {
        const char* name;
        std::shared_ptr<OPKMessage> response;
        std::optional<platform::Error> error;
        std::string token;
        bool isKeyloomLogin;
        bool corpUser;
    };
    // A token wins over an error that comes with it. Without one the answer's error is passed on,
    // or the unknown error if there is none. The account route needs both the identifier and the
    // service token; having just one counts as no token.
    for (const Case& c : {
             Case{"client token", clientResponse("ticket", std::nullopt), std::nullopt, "ticket", false, true},
             Case{"client token beside an error", clientResponse("ticket", clientError), std::nullopt, "ticket", false, true},
             Case{"client error", clientResponse(std::nullopt, clientError), clientError, "", false, true},
             Case{"client without token or error", clientResponse(std::nullopt, std::nullopt), unknown, "", false, true},
             Case{"account token", accountResponse("000123.abc", "svc-token"), std::nullopt, accountToken, true, false},
             Case{"account without identifier", accountResponse(std::nullopt, "svc-token", accountError), accountError, "",
                  true, false},
             Case{"account without identifier or error", accountResponse(std::nullopt, "svc-token"), unknown, "", true, false},
             Case{"account without service token", accountResponse("000123.abc", std::nullopt), unknown, "", true, false},
         }) {
        SCOPED_TRACE(c.name);
        // Starts from the opposite value, so the check below can pass only if the answer itself
        // set the flag.
        zova::NUVAppSession::sharedSession().setCorpUser(!c.corpUser);
        Recorder recorder;
        KlSignOnProvider::shared().setSignOnClientInstalled(false);
        // The cancelled sign-on serves to store this case's completion in the login without using
        // it up; the message under test is then delivered by hand.
        KlSignOnProvider::shared().scriptCancel();
        signOn(recorder);
        // The cancelled account sign-in carries no account response: nothing is reported.
        ASSERT_TRUE(platform::RunLoop::main().runUntil([] { return KlSignOnProvider::shared().answersGiven() > 0; }, 5));
        // Gives a wrongly queued completion the chance to run before the check that nothing was
        // recorded.
        platform::RunLoop::main().drainOnce();
        EXPECT_TRUE(recorder.results().empty());

        login().trelbyConnectAuthenticationDidEndWithResponse(opmobile::OPKTrelbyConnect::sharedInstance(), c.response);
        EXPECT_EQ(zova::NUVAppSession::sharedSession().isCorpUser(), c.corpUser);
        // Never before the main queue runs.
        EXPECT_TRUE(recorder.results().empty());
        ASSERT_TRUE(awaitResults(recorder, 1));
        auto result = recorder.results()[0];
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.token, c.token);
        EXPECT_EQ(result.userName, "dana");
        EXPECT_EQ(result.isKeyloomLogin, c.isKeyloomLogin);
        // The wait at the start of the loop looks for answersGiven() above 0, so the count must be
        // back at zero before the next case.
        KlSignOnProvider::shared().reset();
    }
}

TEST_F(NUVTrelbyConnectLoginTest, AnAccountAnswerWithoutAnAccountObjectCallsNothing) {
    Recorder recorder;
    // The client is installed here, so this opens the chooser, which nobody taps. Its purpose is
    // to store the completion.
    signOn(recorder);
    zova::NUVAppSession::sharedSession().setCorpUser(true);
    // With no type set the message counts as an account answer, and its account object is missing.
    // The cancel error it carries is not reported either.
    auto response = std::make_shared<OPKMessage>();
    response->setError(platform::Error(opmobile::kTrelbyConnectMobileErrorDomain, opmobile::kOPKErrorCancelled));
    login().trelbyConnectAuthenticationDidEndWithResponse(opmobile::OPKTrelbyConnect::sharedInstance(), response);
    platform::RunLoop::main().drainOnce();
    EXPECT_TRUE(recorder.results().empty());
    // The flag changes although the completion is not called: the kind of answer is settled before
    // its content is looked at.
    EXPECT_FALSE(zova::NUVAppSession::sharedSession().isCorpUser());
    // A missing user name reads as empty.
    auto nameless = clientResponse("ticket", std::nullopt);
    nameless->setUserName(std::nullopt);
    login().trelbyConnectAuthenticationDidEndWithResponse(opmobile::OPKTrelbyConnect::sharedInstance(), nameless);
    ASSERT_TRUE(awaitResults(recorder, 1));
    EXPECT_EQ(recorder.results()[0].userName, "");
}

TEST_F(NUVTrelbyConnectLoginTest, TheAnswerGoesToTheLatestCaller) {
    Recorder first, second;
    KlSignOnProvider::shared().scriptToken("ticket", "dana");
    signOn(first);
    // Kept to prove later that the alert tapped is this first one and not a second chooser.
    auto firstChooser = alerts.last();
    ASSERT_TRUE(firstChooser);
    {
        // The second chooser cannot show over the screen while the first is up.
        platform::LogCapture log;
        // Replaces the stored completion although its own chooser cannot appear, so the first
        // chooser now answers for the second caller.
        signOn(second);
        EXPECT_EQ(log.countContaining("not presented", "ui"), 1u);
    }
    ASSERT_EQ(alerts.presented().size(), 1u);
    ASSERT_TRUE(alerts.tap("TrelbyConnect")) << alerts.lastFailure();
    EXPECT_EQ(alerts.dismissed().back().alert, firstChooser);
    ASSERT_TRUE(awaitResults(second, 1));
    // One more turn of the queue, so that a late call to the first caller would be seen by the
    // next check.
    platform::RunLoop::main().drainOnce();
    EXPECT_TRUE(first.results().empty());
    ASSERT_EQ(second.results().size(), 1u);
    EXPECT_EQ(second.results()[0].token, "ticket");
    // The stored completion stays for a later answer.
    login().trelbyConnectAuthenticationDidEndWithResponse(opmobile::OPKTrelbyConnect::sharedInstance(),
                                                          clientResponse("again", std::nullopt));
    ASSERT_TRUE(awaitResults(second, 2));
    EXPECT_EQ(second.results()[1].token, "again");
}

TEST_F(NUVTrelbyConnectLoginTest, TheCompletionRunsOnTheMainQueueWhateverQueueTheFacadeAnswersOn) {
    // Makes the provider answer away from the main queue; otherwise the thread check below would
    // pass even if the login did not switch queues.
    KlSignOnProvider::shared().setAnswerQueue(platform::DispatchQueue::serial("test.signon.answers"));
    struct Case {
        const char* name;
        bool installed;
    };
    for (Case c : {Case{"client", true}, Case{"account", false}}) {
        SCOPED_TRACE(c.name);
        KlSignOnProvider::shared().setSignOnClientInstalled(c.installed);
        // One answer serves both routes: the client route uses the token, the account route the
        // directory identifier and the service token. The lambda is called on the spot and just
        // builds the value.
        KlSignOnProvider::shared().script([] {
            KlSignOnProvider::Answer answer;
            answer.token = "ticket";
            answer.userName = "dana";
            answer.alternateDirectoryID = "0001";
            answer.serviceTokens = std::map<std::string, std::string>{{NUVTrelbyConnectLogin::keyloomServiceIdentifier(), "svc"}};
            return answer;
        }());
        Recorder recorder;
        signOn(recorder);
        // The chooser appears only with the client installed; on the account route there is no
        // alert to tap.
        if (c.installed) {
            ASSERT_TRUE(alerts.tap("TrelbyConnect"));
        }
        ASSERT_TRUE(awaitResults(recorder, 1));
        auto result = recorder.results()[0];
        EXPECT_TRUE(result.onMainThread);
        EXPECT_FALSE(result.error);
        EXPECT_EQ(result.isKeyloomLogin, !c.installed);
    }
}

TEST_F(NUVTrelbyConnectLoginTest, NoTokenIsWrittenToTheLog) {
    // Must exist before the first sign-on, or the lines written at its start would escape the
    // count.
    platform::LogCapture log;
    Recorder recorder;
    KlSignOnProvider::shared().scriptToken("secret-ticket", "dana");
    signOn(recorder);
    ASSERT_TRUE(alerts.tap("TrelbyConnect"));
    // The first sign-on chose its route with the tap, so this affects just the second one, which
    // then takes the account route.
    KlSignOnProvider::shared().setSignOnClientInstalled(false);
    ASSERT_TRUE(awaitResults(recorder, 1));
    KlSignOnProvider::shared().scriptAccount("dana", "secret-id", std::map<std::string, std::string>{
                                                                      {NUVTrelbyConnectLogin::keyloomServiceIdentifier(), "secret-service"}});
    signOn(recorder);
    ASSERT_TRUE(awaitResults(recorder, 2));
    EXPECT_EQ(recorder.results()[0].token, "secret-ticket");
    EXPECT_FALSE(recorder.results()[1].token.empty());
    // Finding the expected lines of both rounds shows that the capture works; without that, the
    // zero counts below would prove nothing.
    EXPECT_EQ(log.countContaining("Authenticating..."), 2u);
    EXPECT_EQ(log.countContaining("Authentication did finish with error: "), 2u);
    // The plain word is part of all three scripted values. The Base64 form of the identifier and
    // the joined account token no longer contain it in readable form and need a search of their
    // own.
    for (const std::string& secret : {std::string("secret"), platform::Base64::encode(std::string_view("secret-id")),
                                      recorder.results()[1].token})
        EXPECT_EQ(log.countContaining(secret), 0u) << secret;
}

TEST_F(NUVTrelbyConnectLoginTest, TheParentControllerIsTheOneGivenOrTheKeyWindowsTopmost) {
    Recorder recorder;
    KlSignOnProvider::shared().setSignOnClientInstalled(false);
    auto top = std::make_shared<platform::ViewController>();
    // Puts a second controller above host, so that the one given and the topmost one differ.
    host->present(top, false);
    signOn(recorder);
    // The controller handed in is used as it is, even though another one covers it.
    EXPECT_EQ(login().trelbyConnectParentViewController(opmobile::OPKTrelbyConnect::sharedInstance()), host);
    // Without a controller the login looks for the topmost one in the key window, which is top and
    // not the root.
    login().authenticateWithTrelbyConnect("", AppID, std::nullopt, nullptr, recorder.completion());
    EXPECT_EQ(login().trelbyConnectParentViewController(opmobile::OPKTrelbyConnect::sharedInstance()), top);
    // Both account sign-ons are allowed to finish, so that neither answers after the test has
    // ended.
    ASSERT_TRUE(platform::RunLoop::main().runUntil([] { return KlSignOnProvider::shared().answersGiven() == 2; }, 5));
}

}  // namespace
