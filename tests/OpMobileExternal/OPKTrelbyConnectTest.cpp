/*
 * Drives the shared sign-in facade through whole sign-ins and checks what comes out at both ends:
 * the response handed to the delegate and the request the scripted provider recorded. A test
 * scripts the provider's answer, calls authenticate, then runs the main loop until the delegate
 * has the response, because delivery happens there and not inside the call. The facade and the
 * provider are shared by the whole process, so the fixture resets the provider and swaps the
 * delegate around each test. Other tests call the facade's conversions directly, from message to
 * client request and from account error to readable error, and need no loop.
 */
#include "OpMobileExternal/OPKTrelbyConnect.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "OpMobileExternal/OpMobileExternal.hpp"
#include "Platform/maker/KlSignOnProvider.hpp"
#include "Platform/net/URLError.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/runtime/testing/LogCapture.hpp"
#include "tests/support/ShownAlerts.hpp"

namespace {

using opmobile::OPKMessage;
using opmobile::OPKTrelbyConnect;
using platform::KlSignOnProvider;

// The facade's delegate: keeps every response it is handed and the thread each came on.
class RecordingDelegate : public opmobile::OPKTrelbyConnectDelegate {
public:
    explicit RecordingDelegate(std::shared_ptr<platform::ViewController> parent) : parent(std::move(parent)) {}

    // Handed to the facade as the place to show its dialogs. It is public so that tests can
    // compare it with the host the facade really used.
    std::shared_ptr<platform::ViewController> parent;
    std::optional<bool> customAppearance;

    void trelbyConnectAuthenticationDidEndWithResponse(OPKTrelbyConnect&,
                                                       const std::shared_ptr<OPKMessage>& response) override {
        // The lock lets a test read the list while a response is being added, whichever thread
        // brings it.
        std::lock_guard lock(mutex_);
        responses_.push_back(response);
    }
    std::shared_ptr<platform::ViewController> trelbyConnectParentViewController(OPKTrelbyConnect&) override { return parent; }
    std::optional<bool> trelbyConnectUseCustomAppearance(OPKTrelbyConnect&) override { return customAppearance; }

    std::vector<std::shared_ptr<OPKMessage>> responses() const {
        // Returns a copy made under the lock, so a caller can count and index it without holding
        // the mutex.
        std::lock_guard lock(mutex_);
        return responses_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<OPKMessage>> responses_;
};

// Takes the type unchecked, so tests can also pass values such as 7 or -1 that have no sign-in of
// their own. The service identifier is the one the account tests later look up a service token by.
std::shared_ptr<OPKMessage> requestOfType(std::int64_t type) {
    auto request = opmobile::OPKRequest::authenticationRequest();
    request->setAuthenticationType(type);
    request->setServiceIdentifiers(std::vector<std::string>{"com.zova.app"});
    return request;
}

// Digs the wrapped error out of the user info. The result is empty when the key is absent and also
// when the value there does not convert to an error, so a caller that needs to tell these apart
// must look at the user info itself.
std::optional<platform::Error> underlying(const platform::Error& error) {
    const platform::Value* value = error.userInfo.find(platform::Error::UnderlyingErrorKey);
    return value ? platform::URLError::fromValue(*value) : std::nullopt;
}

class OPKTrelbyConnectTest : public ::testing::Test {
protected:
    // The provider is reset before the delegate is attached, so a new delegate starts with no
    // script or record from the test before.
    void SetUp() override {
        KlSignOnProvider::shared().reset();
        connect().setDelegate(delegate);
    }
    // The facade outlives the fixture, so the delegate is taken off here and the provider is left
    // blank for the next test.
    void TearDown() override {
        connect().setDelegate(nullptr);
        KlSignOnProvider::shared().reset();
    }

    static OPKTrelbyConnect& connect() { return OPKTrelbyConnect::sharedInstance(); }

    // The one response of a sign-in, once the main queue has delivered it.
    std::shared_ptr<OPKMessage> awaitResponse(std::size_t count = 1) {
        // The count is a running total since the fixture was made, not the number of new
        // responses. Loops therefore pass the size seen before the request plus one: with two
        // responses already in, they wait for three. Waiting for "at least" lets a surplus
        // response end the wait at once, and the equality check below then reports it.
        EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return delegate->responses().size() >= count; }, 5));
        // One snapshot serves both the size check and the index, so the two cannot disagree.
        auto responses = delegate->responses();
        EXPECT_EQ(responses.size(), count);
        // Null when the wait ran out, which is why callers assert on the result before using it.
        return responses.size() >= count ? responses[count - 1] : nullptr;
    }

    // The parent is the key window's root, where the chooser shows.
    zovatest::ShownAlerts alerts;
    // Declared after the alerts because its initializer asks them for the root, and members are
    // built in the order they are declared. This is the strong reference that keeps the delegate
    // alive during a test.
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>(alerts.root());
};

// Type 1 goes to the client whether or not it is installed. Type 2 asks the learner when the
// client is installed and falls back to the account when it is not. The values 0, 7 and -1 go to
// the account even with the client installed.
TEST_F(OPKTrelbyConnectTest, TheRequestTypeAndTheInstalledClientChooseTheSignIn) {
    enum Path { Client, Account, Chooser };
    struct Case {
        std::int64_t type;
        bool installed;
        Path path;
    };
    for (Case c : {Case{1, true, Client}, Case{1, false, Client}, Case{2, true, Chooser}, Case{2, false, Account},
                   Case{0, true, Account}, Case{7, true, Account}, Case{-1, true, Account}}) {
        SCOPED_TRACE("type " + std::to_string(c.type) + (c.installed ? ", installed" : ", not installed"));
        // The checks on the last request and context below only mean something if the provider has
        // forgotten the previous round, so the reset comes first and the script after it.
        KlSignOnProvider::shared().reset();
        KlSignOnProvider::shared().setSignOnClientInstalled(c.installed);
        KlSignOnProvider::shared().scriptToken("ticket", "dana");
        // The delegate and the alerts live through the whole loop and their lists keep growing, so
        // each round measures against the sizes it started with.
        std::size_t before = delegate->responses().size();
        std::size_t alertsBefore = alerts.presented().size();
        connect().authenticate(requestOfType(c.type));
        // The alert is expected as soon as authenticate returns, with no turn of the main loop,
        // and the provider must not have answered anything yet. Cancelling closes the round, and
        // its response is awaited here so that it cannot arrive late and be counted in the next
        // one.
        if (c.path == Chooser) {
            EXPECT_EQ(alerts.presented().size(), alertsBefore + 1);
            EXPECT_EQ(KlSignOnProvider::shared().answersGiven(), 0);
            ASSERT_TRUE(alerts.tap("Cancel")) << alerts.lastFailure();
            (void)awaitResponse(before + 1);
            continue;
        }
        EXPECT_EQ(alerts.presented().size(), alertsBefore);
        auto response = awaitResponse(before + 1);
        ASSERT_TRUE(response);
        // Comparing both records with the path shows that the right sign-in ran and that the other
        // one did not.
        EXPECT_EQ(KlSignOnProvider::shared().lastClientRequest().has_value(), c.path == Client);
        EXPECT_EQ(KlSignOnProvider::shared().lastAccountContext().has_value(), c.path == Account);
        // The result type tells the receiver which sign-in answered: 1 for the client, 0 for the
        // account.
        EXPECT_EQ(response->authenticationResultType(), c.path == Client ? 1 : 0);
        EXPECT_EQ(response->userName(), "dana");
        // Every finished sign-in lets go of the client's context.
        EXPECT_FALSE(connect().trelbyConnectContext());
    }
}

// Type 2 reaches the chooser here without marking the client as installed, so the test relies on a
// reset provider counting it as installed. If that default changed, the sign-in would go straight
// to the account and no alert would be there to inspect.
TEST_F(OPKTrelbyConnectTest, TheChooserAsksAndEachAnswerLeadsItsWay) {
    struct Case {
        const char* title;
        bool client;
        bool account;
    };
    for (Case c : {Case{"Cancel", false, false}, Case{"TrelbyConnect", true, false}, Case{"Trelby ID", false, true}}) {
        SCOPED_TRACE(c.title);
        KlSignOnProvider::shared().reset();
        KlSignOnProvider::shared().scriptToken("ticket", "dana");
        std::size_t before = delegate->responses().size();
        connect().authenticate(requestOfType(2));

        // Kept as a copy, because after the tap it is compared with the alert that was dismissed.
        auto shown = alerts.presented().back();
        EXPECT_EQ(shown.host, delegate->parent);
        EXPECT_TRUE(shown.animated);
        EXPECT_EQ(shown.alert->alertTitle(), "Select Account");
        EXPECT_EQ(shown.alert->message(), "Pick an ID to sign in with");
        EXPECT_EQ(shown.alert->preferredStyle(), platform::AlertDialog::Style::Alert);
        const auto& actions = shown.alert->actions();
        // Asserted rather than expected, since the lines below index the three actions by
        // position. The order is part of what is checked.
        ASSERT_EQ(actions.size(), 3u);
        using Style = platform::AlertDialogAction::Style;
        EXPECT_EQ(actions[0]->title(), "TrelbyConnect");
        EXPECT_EQ(actions[0]->style(), Style::Default);
        EXPECT_EQ(actions[1]->title(), "Trelby ID");
        EXPECT_EQ(actions[1]->style(), Style::Default);
        EXPECT_EQ(actions[2]->title(), "Cancel");
        EXPECT_EQ(actions[2]->style(), Style::Cancel);
        // Asking made the client's context; it stays while the learner chooses.
        EXPECT_TRUE(connect().trelbyConnectContext());

        // The number of dismissals must grow by exactly one before the last entry is read;
        // otherwise an alert from an earlier round could be taken for this one.
        std::size_t dismissedBefore = alerts.dismissed().size();
        ASSERT_TRUE(alerts.tap(c.title)) << alerts.lastFailure();
        ASSERT_EQ(alerts.dismissed().size(), dismissedBefore + 1);
        EXPECT_EQ(alerts.dismissed().back().alert, shown.alert);
        EXPECT_TRUE(alerts.dismissed().back().animated);

        auto response = awaitResponse(before + 1);
        ASSERT_TRUE(response);
        EXPECT_EQ(KlSignOnProvider::shared().lastClientRequest().has_value(), c.client);
        EXPECT_EQ(KlSignOnProvider::shared().lastAccountContext().has_value(), c.account);
        // A cancelled choice is answered by the facade alone: its own domain and code, no wrapped
        // error and no call to the provider. The other two answers continue into a sign-in.
        if (!c.client && !c.account) {
            ASSERT_TRUE(response->error());
            EXPECT_EQ(response->error()->domain, opmobile::kTrelbyConnectMobileErrorDomain);
            EXPECT_EQ(response->error()->code, opmobile::kOPKErrorCancelled);
            EXPECT_TRUE(response->error()->userInfo.empty());
            EXPECT_EQ(KlSignOnProvider::shared().answersGiven(), 0);
        }
        // The context made for asking is let go after all three answers, including Cancel, where
        // the client was not used.
        EXPECT_FALSE(connect().trelbyConnectContext());
    }
}

// The client's error codes fall into three groups. Code -100 becomes a plain cancellation, seven
// listed codes become "failed", and the rest tried here become "other". All but the cancellation
// carry the client's error inside.
TEST_F(OPKTrelbyConnectTest, ClientAnswersBecomeResponsesWithTheirUserNameAndTicket) {
    struct Case {
        std::optional<std::int64_t> clientCode;
        std::optional<std::int64_t> code;
        bool wrapsClientError;
    };
    // Code 0 is still an error: what counts is whether a code is present, not whether it is
    // nonzero. Only the first row, with no code at all, is a success.
    std::vector<Case> cases{{std::nullopt, std::nullopt, false}, {-5, opmobile::kOPKErrorTrelbyConnectOther, true},
                            {-100, opmobile::kOPKErrorCancelled, false}, {-12, opmobile::kOPKErrorTrelbyConnectOther, true},
                            {-8, opmobile::kOPKErrorTrelbyConnectOther, true}, {0, opmobile::kOPKErrorTrelbyConnectOther, true}};
    // These seven lie between -11 and -1, but -8 and -5 in the same span belong to "other" above,
    // so a plain range check in the mapping would fail this test.
    for (std::int64_t failed : {-11, -7, -6, -4, -3, -2, -1})
        cases.push_back({failed, opmobile::kOPKErrorTrelbyConnectFailed, true});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clientCode ? std::to_string(*c.clientCode) : "no error");
        // Token and user name are set in each round, also beside an error code, because the
        // response is expected to pass them on even when the client reports a failure.
        KlSignOnProvider::Answer answer;
        answer.token = "ticket-1";
        answer.userName = "dana";
        answer.errorCode = c.clientCode;
        KlSignOnProvider::shared().script(answer);
        std::size_t before = delegate->responses().size();
        connect().authenticate(requestOfType(1));
        auto response = awaitResponse(before + 1);
        ASSERT_TRUE(response);
        EXPECT_EQ(response->token(), "ticket-1");
        EXPECT_EQ(response->userName(), "dana");
        EXPECT_EQ(response->authenticationResultType(), 1);
        ASSERT_EQ(response->error().has_value(), c.code.has_value());
        // The success round ends here; the checks below read the expected code, which it does not
        // have.
        if (!c.code) continue;
        EXPECT_EQ(response->error()->domain, opmobile::kTrelbyConnectMobileErrorDomain);
        EXPECT_EQ(response->error()->code, *c.code);
        auto wrapped = underlying(*response->error());
        EXPECT_EQ(wrapped.has_value(), c.wrapsClientError);
        // The wrapped error keeps the client's own domain and number. For -7 the outer code is
        // "failed" while the inner one is still -7, so the exact cause can be recovered.
        if (wrapped) {
            EXPECT_EQ(wrapped->domain, platform::OPMobileAuthenticationContext::ErrorDomain);
            EXPECT_EQ(wrapped->code, *c.clientCode);
        } else {
            EXPECT_TRUE(response->error()->userInfo.empty());
        }
    }
}

// The realm picks the environment by exact match: the UAT realm gives 1, the compact realm 2, and
// the production realm or no realm gives 0.
TEST_F(OPKTrelbyConnectTest, TheClientsRequestFollowsTheMessage) {
    auto uat = opmobile::kOPKUATRealm();
    auto compact = opmobile::kOPKCompactRealm();
    auto production = opmobile::kOPKProductionRealm();
    // All three are dereferenced below, so the test stops here if one is not configured.
    ASSERT_TRUE(uat && compact && production) << "the realms are settings of the app's information list";
    std::string shouted = *uat;
    // The same realm in capitals must fall through to environment 0, which shows that the match is
    // case-sensitive. The cast matters because toupper is undefined for negative char values.
    for (char& ch : shouted) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    struct Case {
        std::optional<std::string> realm;
        std::int64_t environment;
        bool editable;
    };
    for (const Case& c : {Case{*uat, 1, true}, Case{*compact, 2, false}, Case{*production, 0, true},
                          Case{shouted, 0, false}, Case{std::nullopt, 0, false}, Case{"", 0, true}}) {
        SCOPED_TRACE(c.realm.value_or("(none)"));
        auto request = requestOfType(1);
        request->setRealm(c.realm);
        request->setUserName("dana@example.com");
        request->setAppID(platform::Value(163367));
        request->setUserNameFieldEditable(c.editable);
        // A static conversion, so these rounds involve neither the provider nor the delegate.
        auto converted = OPKTrelbyConnect::convertToTrelbyConnectRequest(*request);
        platform::OPAuthenticationRequest expected;
        expected.userName = "dana@example.com";
        expected.environment = c.environment;
        expected.appID = platform::Value(163367);
        // The message has no say in these two: the conversion turns both on in each row. The lock
        // below is the reverse of the message's editable flag, so editable true gives lock false.
        expected.cancelable = true;
        expected.suppressSingleSignOn = true;
        expected.lockUserName = !c.editable;
        EXPECT_EQ(converted, expected);
    }
    // The same conversion reaches the client.
    auto request = requestOfType(1);
    // The compact realm is used because its 2 differs from the 0 an unmatched realm gives, so a
    // realm lost on the way would show.
    request->setRealm(*compact);
    connect().authenticate(request);
    (void)awaitResponse();
    ASSERT_TRUE(KlSignOnProvider::shared().lastClientRequest());
    EXPECT_EQ(KlSignOnProvider::shared().lastClientRequest()->environment, 2);
}

// Covers the fields copied from the message as they are and the two that are translated, service
// type and interactivity.
TEST_F(OPKTrelbyConnectTest, TheAccountSignInIsFilledFromTheRequest) {
    struct Case {
        std::uint64_t serviceType;
        std::int64_t klServiceType;
        std::int64_t interactivity;
        std::int64_t klAuthenticationType;
    };
    // Service types 2 and 7 become 0 and the others keep their number. Interactivity 0 becomes
    // authentication type 1, 2 stays 2, and 1, 3 and -1 all become 0. In the row {2, 0, 2, 2}, for
    // example, service type 2 turns into 0 while interactivity 2 is kept.
    for (Case c : {Case{0, 0, 0, 1}, Case{1, 1, 1, 0}, Case{2, 0, 2, 2}, Case{3, 3, 3, 0}, Case{6, 6, -1, 0},
                   Case{7, 0, 1, 0}}) {
        SCOPED_TRACE("service type " + std::to_string(c.serviceType));
        // Type 0 leads to the account sign-in, so there is a context to inspect.
        auto request = requestOfType(0);
        request->setServiceType(c.serviceType);
        request->setKeyloomInteractivity(c.interactivity);
        request->setUserName("dana");
        request->setUserNameFieldEditable(true);
        request->setIsEphemeral(true);
        request->setShouldAllowTrelbyIDCreation(true);
        std::size_t before = delegate->responses().size();
        connect().authenticate(request);
        (void)awaitResponse(before + 1);
        auto context = KlSignOnProvider::shared().lastAccountContext();
        ASSERT_TRUE(context);
        EXPECT_EQ(context->serviceType, c.klServiceType);
        EXPECT_EQ(context->authenticationType, c.klAuthenticationType);
        EXPECT_EQ(context->presentingViewController, delegate->parent);
        EXPECT_EQ(context->serviceIdentifiers, (std::vector<std::string>{"com.zova.app"}));
        EXPECT_TRUE(context->isUsernameEditable);
        EXPECT_EQ(context->username, "dana");
        EXPECT_TRUE(context->isEphemeral);
        EXPECT_TRUE(context->shouldAllowTrelbyIDCreation);
        // Nothing in the message asks for the upgrade offer, and the facade must not switch it on
        // by itself.
        EXPECT_FALSE(context->shouldOfferSecurityUpgrade);
    }
    // The condition groups as (type is 2 or above 6) ? 0 : type. So 5 gives 5, while 2, 7 and 100
    // give 0.
    for (std::uint64_t type : {1, 2, 3, 4, 5, 6, 7, 100})
        EXPECT_EQ(OPKTrelbyConnect::opkServiceTypeToKl(type), type == 2 || type > 6 ? 0 : static_cast<std::int64_t>(type))
            << type;
}

// Shows what each kind of account answer turns into. Success carries the account's result, a
// cancellation is replaced by the facade's own error, and another failure keeps the framework's
// domain and code.
TEST_F(OPKTrelbyConnectTest, AccountAnswersBecomeResponses) {
    platform::LogCapture log;
    struct Case {
        const char* name;
        KlSignOnProvider::Answer answer;
        std::optional<std::int64_t> code;
        const char* domain;
    };
    KlSignOnProvider::Answer success;
    success.userName = "dana";
    success.alternateDirectoryID = "000123";
    // The key equals the service identifier in the request, and the token is read back through it
    // at the end of the loop.
    success.serviceTokens = std::map<std::string, std::string>{{"com.zova.app", "svc"}};
    KlSignOnProvider::Answer cancelled;
    cancelled.errorCode = platform::KlCancelledErrorCode;
    KlSignOnProvider::Answer refused;
    refused.errorCode = -7006;
    refused.errorDescription = "wrong password";
    for (const Case& c : {Case{"success", success, std::nullopt, ""},
                          Case{"cancel", cancelled, opmobile::kOPKErrorCancelled, opmobile::kTrelbyConnectMobileErrorDomain},
                          Case{"refused", refused, -7006, platform::KlTrelbyIDAuthenticationErrorDomain}}) {
        SCOPED_TRACE(c.name);
        KlSignOnProvider::shared().script(c.answer);
        std::size_t before = delegate->responses().size();
        // The sum is 7, a type that is neither the client's nor the chooser's, so the account
        // sign-in runs.
        connect().authenticate(requestOfType(2 + 5));
        auto response = awaitResponse(before + 1);
        ASSERT_TRUE(response);
        EXPECT_EQ(response->authenticationResultType(), 0);
        // Empty even on success: this path delivers its tokens through the keyloom response, not
        // through the message's token.
        EXPECT_FALSE(response->token());
        ASSERT_EQ(response->error().has_value(), c.code.has_value());
        if (c.code) {
            EXPECT_EQ(response->error()->code, *c.code);
            EXPECT_EQ(response->error()->domain, c.domain);
            // The account's result comes only with a success; a response holding an error has
            // none.
            EXPECT_FALSE(response->keyloomResponse());
            // The account framework's error is handed on as it is.
            if (*c.code == -7006) {
                EXPECT_EQ(response->error()->localizedDescription(), "wrong password");
            }
            if (*c.code == opmobile::kOPKErrorCancelled) {
                EXPECT_TRUE(response->error()->userInfo.empty());
            }
            continue;
        }
        EXPECT_EQ(response->userName(), "dana");
        ASSERT_TRUE(response->keyloomResponse());
        EXPECT_EQ(response->keyloomResponse()->altPDID(), "000123");
        EXPECT_EQ(response->keyloomResponse()->serviceTokenForIdentifier("com.zova.app"), "svc");
    }
    // Three rounds and three matches for each text mean one per sign-in, so showing and dismissing
    // are logged for cancelled and refused answers too.
    for (const char* line : {"Keyloom did present dialog", "Keyloom will dissmiss dialog", "Keyloom did dissmiss dialog"})
        EXPECT_EQ(log.countContaining(line, OPKTrelbyConnect::LogCategory), 3u) << line;
}

// Calls the translation directly. The sign-in itself hands on the framework's error for -7006
// unchanged, as the test above shows, so the texts in this table do not appear in that response.
TEST_F(OPKTrelbyConnectTest, AccountErrorsReadAsOneTable) {
    const char* oops = "Oops, an error occurred. Thanks for your patience, please try again later.";
    struct Case {
        std::int64_t code;
        const char* domain;
        std::optional<std::string> text;  // none: no error at all
    };
    const char* kl = platform::KlTrelbyIDAuthenticationErrorDomain;
    // Code -7033 yields no error at all. Rows expecting "framework text" are those where the
    // original description survives. The -7003 row in another domain is one of them, although the
    // same code in the account domain gets the cancellation text: the domain is checked as well as
    // the code.
    std::vector<Case> cases{{-7033, kl, std::nullopt},
                            {-7030, kl, "The verification code you entered is not valid."},
                            {-7026, kl, "Not Permitted"},
                            {-7032, kl, "framework text"},
                            {-7031, kl, "framework text"},
                            {-7007, kl, "framework text"},
                            {-7099, kl, "framework text"},
                            {-7000, kl, "framework text"},
                            {-7051, kl, "framework text"},
                            {-7003, "OtherDomain", "framework text"},
                            {-7050, kl, oops},
                            {-7001, kl, oops},
                            {-7034, kl, oops},
                            {-7017, kl, "Too Many Attempts"}};
    for (std::int64_t code : {-7048, -7047, -7046, -7043, -7028, -7020, -7016})
        cases.push_back({code, kl, "Too Many Attempts"});
    for (std::int64_t code : {-7040, -7038, -7003}) cases.push_back({code, kl, "Authentication was canceled by user"});
    for (std::int64_t code : {-7023, -7006})
        cases.push_back({code, kl, "Your Trelby ID or password was entered incorrectly."});
    platform::LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.domain) + " " + std::to_string(c.code));
        // The error brings its own description and reason, so the test can tell a replaced text
        // from a kept one.
        platform::Error error(c.domain, c.code,
                              platform::Dictionary{{platform::Error::LocalizedDescriptionKey, "framework text"},
                                                   {platform::KlLocalizedFailureReasonKey, "the reason"}});
        auto readable = OPKTrelbyConnect::opkErrorWithKlError(error);
        ASSERT_EQ(readable.has_value(), c.text.has_value());
        if (!readable) continue;
        EXPECT_EQ(readable->domain, opmobile::kTrelbyConnectMobileErrorDomain);
        // Every readable error has this one code, whatever the account reported. The original
        // number is found only in the wrapped error, which must equal the input.
        EXPECT_EQ(readable->code, opmobile::kOPKErrorKeyloom);
        EXPECT_EQ(readable->localizedDescription(), *c.text);
        EXPECT_EQ(readable->userInfo[platform::KlLocalizedFailureReasonKey].textValue(), "the reason");
        EXPECT_EQ(underlying(*readable), error);
    }
    EXPECT_EQ(log.countContaining("User FOrgot credentials"), 1u);
    // One line for each row, 26 in all, including -7033, which is logged although it gives no
    // error. The count is taken before the extra call below, which would otherwise add to it.
    EXPECT_EQ(log.countContaining("Keyloom error"), cases.size());

    // Without a failure reason the user info ends after the description.
    auto bare = OPKTrelbyConnect::opkErrorWithKlError(platform::Error(kl, -7026));
    ASSERT_TRUE(bare);
    // The comparison is on an ordered list, so the wrapped error must come first, then the
    // description, with no key for the missing reason.
    EXPECT_EQ(bare->userInfo.keys(),
              (std::vector<std::string>{platform::Error::UnderlyingErrorKey, platform::Error::LocalizedDescriptionKey}));
}

// Eight threads ask for the context at the same moment and must all get the same object, with only
// one made.
TEST_F(OPKTrelbyConnectTest, ThreadsAskingAtOnceGetOneClientContext) {
    // A context left over from an earlier sign-in would be handed out again, and nothing would be
    // created for the threads to race over.
    ASSERT_FALSE(connect().trelbyConnectContext());
    // The counter is compared by difference, since earlier tests have made contexts too.
    std::int64_t made = platform::OPMobileAuthenticationContext::contextsMade();
    constexpr int Threads = 8;
    std::atomic<int> ready{0};
    // Sized up front and written one slot per thread, so the threads need no lock among
    // themselves. It is read only after the joins.
    std::vector<std::shared_ptr<platform::OPMobileAuthenticationContext>> contexts(Threads);
    std::vector<std::thread> threads;
    for (int i = 0; i < Threads; ++i)
        threads.emplace_back([&, i] {
            // Each thread reports in and then spins until all eight have done so. Without this
            // gate the first could finish before the last had started, and the calls would hardly
            // overlap.
            ++ready;
            while (ready < Threads) std::this_thread::yield();
            contexts[static_cast<std::size_t>(i)] = connect().getTrelbyConnectContext();
        });
    for (auto& thread : threads) thread.join();
    for (const auto& context : contexts) EXPECT_EQ(context, contexts[0]);
    EXPECT_EQ(platform::OPMobileAuthenticationContext::contextsMade(), made + 1);
    EXPECT_EQ(contexts[0]->hostViewController(), delegate->parent);

    // A finished sign-in releases it.
    connect().authenticate(requestOfType(0));
    (void)awaitResponse();
    EXPECT_FALSE(connect().trelbyConnectContext());
}

// Drops the fixture's strong reference and expects the delegate to go away, then runs a sign-in
// with nobody listening. The sign-in must still reach the provider and finish.
TEST_F(OPKTrelbyConnectTest, TheDelegateIsHeldWeakly) {
    std::weak_ptr<RecordingDelegate> weak = delegate;
    delegate.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(connect().delegate());
    KlSignOnProvider::shared().scriptToken("ticket");
    connect().authenticate(requestOfType(1));
    // With no delegate there are no responses to count, so the wait watches the provider's answers
    // instead.
    EXPECT_TRUE(platform::RunLoop::main().runUntil([] { return KlSignOnProvider::shared().answersGiven() == 1; }, 5));
    // Gives the main queue one more turn, so a response still waiting there is handled while there
    // is no delegate.
    platform::RunLoop::main().drainOnce();
    EXPECT_EQ(connect().version(), "4.0");
    connect().setLogLevel(5);
    EXPECT_EQ(connect().logLevel(), 5u);
}

}  // namespace
