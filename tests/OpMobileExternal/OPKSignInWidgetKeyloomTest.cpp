/*
 * Runs inline account sign-ins from the request to the response the delegate receives, with the
 * test playing the framework's part. start() hands a request to the shared connect object, which
 * makes a widget and keeps the request and a completion. The test then scripts an outcome on the
 * sign-on provider and calls finishSignIn, in that order. A success arrives at the delegate during
 * that call, while a failure needs the main run loop to turn. The connect object and the provider
 * are shared by the whole process, so the fixture resets the provider and swaps the delegate
 * around each test.
 */
#include "OpMobileExternal/OPKSignInWidgetKeyloom.hpp"

#include <gtest/gtest.h>

#include <mutex>

#include "OpMobileExternal/OPKTrelbyConnect.hpp"
#include "OpMobileExternal/OpMobileExternal.hpp"
#include "Platform/maker/KlSignOnProvider.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/ui/controllers/ViewController.hpp"

namespace {

using opmobile::OPKMessage;
using opmobile::OPKTrelbyConnect;
using platform::KlSignOnProvider;

// A delegate that asks for its own appearance, so account sign-ins run inline.
class InlineDelegate : public opmobile::OPKTrelbyConnectDelegate {
public:
    // The settings test expects this very object as the context's presenting controller.
    std::shared_ptr<platform::ViewController> parent = std::make_shared<platform::ViewController>();

    void trelbyConnectAuthenticationDidEndWithResponse(OPKTrelbyConnect&,
                                                       const std::shared_ptr<OPKMessage>& response) override {
        std::lock_guard lock(mutex_);
        responses_.push_back(response);
    }
    std::shared_ptr<platform::ViewController> trelbyConnectParentViewController(OPKTrelbyConnect&) override { return parent; }
    std::optional<bool> trelbyConnectUseCustomAppearance(OPKTrelbyConnect&) override { return true; }
    std::optional<opmobile::OPKPoint> trelbyConnectWidgetPosition(OPKTrelbyConnect&) override { return position; }

    // Left empty, the delegate gives no position and the widget goes to 0, 0.
    std::optional<opmobile::OPKPoint> position;

    // Answers a copy made under the lock, so a test can walk through it while further responses
    // are added.
    std::vector<std::shared_ptr<OPKMessage>> responses() const {
        std::lock_guard lock(mutex_);
        return responses_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<OPKMessage>> responses_;
};

class OPKSignInWidgetKeyloomTest : public ::testing::Test {
protected:
    void SetUp() override {
        KlSignOnProvider::shared().reset();
        connect().setDelegate(delegate);
    }
    void TearDown() override {
        // Removed before the fixture's members are destroyed, so the shared connect object does
        // not carry this test's delegate into the next one.
        connect().setDelegate(nullptr);
        KlSignOnProvider::shared().reset();
    }
    static OPKTrelbyConnect& connect() { return OPKTrelbyConnect::sharedInstance(); }

    // Starts an inline sign-in with request and answers the widget it made.
    std::shared_ptr<opmobile::OPKSignInWidgetKeyloom> start(const std::shared_ptr<OPKMessage>& request) {
        connect().authenticate(request);
        auto widget = connect().widget();
        // These are EXPECTs because googletest's ASSERT macros return without a value and cannot
        // be used in a function that returns one. Callers therefore assert the widget themselves
        // before they use it.
        EXPECT_TRUE(widget);
        EXPECT_EQ(connect().widgetRequest(), request);
        EXPECT_TRUE(connect().hasWidgetCompletion());
        return widget;
    }

    std::shared_ptr<InlineDelegate> delegate = std::make_shared<InlineDelegate>();
};

std::shared_ptr<OPKMessage> accountRequest() {
    auto request = opmobile::OPKRequest::authenticationRequest();
    // A fresh request has type 2; start() gets its inline widget with type 0.
    request->setAuthenticationType(0);
    return request;
}

TEST_F(OPKSignInWidgetKeyloomTest, ANewWidgetHasItsDefaults) {
    opmobile::OPKSignInWidgetKeyloom widget;
    EXPECT_TRUE(widget.userNameEditable);
    EXPECT_FALSE(widget.isHoldingFrameworkCompletion());
    // The context exists from the start and stays the same object from call to call, so settings
    // made on it before the view is built are not lost.
    const auto& context = widget.klAuthContext();
    EXPECT_TRUE(context->shouldOfferSecurityUpgrade);
    EXPECT_FALSE(context->presentingViewController);
    EXPECT_EQ(widget.klAuthContext(), context);
    EXPECT_FALSE(widget.klSigninViewController());
    // view() answers the inline controller itself, so it may be called only after the check that
    // there is none yet.
    auto& built = widget.view();
    EXPECT_EQ(widget.view(), built);
}

TEST_F(OPKSignInWidgetKeyloomTest, TheRequestsSettingsReachTheInlineSignInInOrder) {
    auto request = accountRequest();
    request->setUserName("dana");
    request->setUserNameFieldEditable(true);
    request->setIsEphemeral(true);
    request->setKeyloomInteractivity(0);
    request->setServiceType(2);
    request->setServiceIdentifiers(std::vector<std::string>{"com.zova.app"});
    request->setAccessLevel(3);
    request->setNeedsPasswordChange(true);
    request->setReason("Sign in to learn");
    request->setMaximumLoginAttempts(4);
    request->setBlurEffectStyle(2);
    request->setTertiaryButtonTitle("Help");
    auto helpTarget = std::make_shared<int>(1);
    request->setTertiaryButtonTarget(helpTarget, "help:");
    auto widget = start(request);
    ASSERT_TRUE(widget);

    EXPECT_EQ(widget->accessLevel, 3u);
    auto controller = widget->klSigninViewController();
    ASSERT_TRUE(controller);
    // The list is compared whole and in order, so a setting that is added, dropped or moved fails
    // here. The order is not symmetric: the secondary title comes before the tertiary one, but the
    // tertiary target comes before the secondary one.
    EXPECT_EQ(controller->settingsMade(),
              (std::vector<std::string>{"context", "delegate", "wantsAuthenticationProgress",
                                        "authenticationController.delegate", "blurEffectStyle", "usesVibrancy",
                                        "secondaryButtonTitle", "tertiaryButtonTitle", "tertiaryButtonTarget",
                                        "secondaryButtonTarget"}));
    EXPECT_TRUE(controller->wantsAuthenticationProgress());
    EXPECT_EQ(controller->blurEffectStyle(), 2);
    EXPECT_EQ(controller->usesVibrancy(), false);
    // Boxes are always made, so an empty title is applied as none.
    ASSERT_TRUE(controller->secondaryButtonTitle());
    EXPECT_FALSE(*controller->secondaryButtonTitle());
    ASSERT_TRUE(controller->tertiaryButtonTitle());
    EXPECT_EQ(*controller->tertiaryButtonTitle(), "Help");
    ASSERT_TRUE(controller->tertiaryButtonTarget());
    EXPECT_EQ(std::any_cast<std::shared_ptr<int>>(controller->tertiaryButtonTarget()->target), helpTarget);
    EXPECT_EQ(controller->tertiaryButtonTarget()->action, "help:");
    // No secondary target or action: both applied, both none.
    ASSERT_TRUE(controller->secondaryButtonTarget());
    EXPECT_FALSE(controller->secondaryButtonTarget()->target.has_value());
    EXPECT_FALSE(controller->secondaryButtonTarget()->action);

    const auto& context = controller->context();
    // The controller must hold the widget's own context, not a copy, so the checks below apply to
    // both.
    ASSERT_EQ(context, widget->klAuthContext());
    EXPECT_EQ(context->username, "dana");
    EXPECT_TRUE(context->isUsernameEditable);
    EXPECT_TRUE(context->isEphemeral);
    // The framework's numbers are not the request's: the request had authentication type 0 and
    // service type 2, and the context ends up with 1 and 0.
    EXPECT_EQ(context->authenticationType, 1);
    EXPECT_EQ(context->serviceType, 0);
    EXPECT_EQ(context->serviceIdentifiers, (std::vector<std::string>{"com.zova.app"}));
    EXPECT_EQ(context->presentingViewController, delegate->parent);
    EXPECT_TRUE(context->needsPasswordChange);
    EXPECT_FALSE(context->needsNewTrelbyID);
    EXPECT_EQ(context->reason, "Sign in to learn");
    EXPECT_FALSE(context->defaultButtonString);
    EXPECT_EQ(context->maximumLoginAttempts, 4);
    // The request's NO replaces the context's own offer.
    EXPECT_FALSE(context->shouldOfferSecurityUpgrade);
    // Starting a sign-in only prepares it; nothing is reported until the controller finishes.
    EXPECT_TRUE(delegate->responses().empty());
}

TEST_F(OPKSignInWidgetKeyloomTest, ASuccessfulInlineSignInCompletesOnce) {
    auto widget = start(accountRequest());
    ASSERT_TRUE(widget);
    // The provider needs its outcome before finishSignIn, which reads it. The arguments are the
    // user name, the alternate identifier and the tokens by service.
    KlSignOnProvider::shared().scriptAccount("dana", "000123", std::map<std::string, std::string>{{"com.zova.app", "svc"}});
    widget->klSigninViewController()->finishSignIn();

    // Read without turning the run loop, which shows that a success is delivered inside
    // finishSignIn.
    auto responses = delegate->responses();
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_FALSE(responses[0]->error());
    EXPECT_EQ(responses[0]->userName(), "dana");
    EXPECT_EQ(responses[0]->authenticationResultType(), 0);
    ASSERT_TRUE(responses[0]->keyloomResponse());
    EXPECT_EQ(responses[0]->keyloomResponse()->altPDID(), "000123");
    // The completion and its request are let go after the first answer, which is why the late
    // success further down finds no one to tell.
    EXPECT_FALSE(connect().hasWidgetCompletion());
    EXPECT_FALSE(connect().widgetRequest());
    // The view was never placed, so it is not taken down: the framework still waits.
    EXPECT_TRUE(widget->isHoldingFrameworkCompletion());
    EXPECT_EQ(connect().widget(), widget);

    // A late second success reaches nobody.
    connect().onKeyloomSignIn(platform::Dictionary{});
    EXPECT_EQ(delegate->responses().size(), 1u);
    // Taking the widget down is what finally answers the waiting framework.
    widget->dissmissWidget();
    EXPECT_FALSE(widget->isHoldingFrameworkCompletion());
}

TEST_F(OPKSignInWidgetKeyloomTest, AFailedInlineSignInEndsWithTheReadableError) {
    // An empty responseCode means the sign-in ends with a response that carries no error, as for
    // -7033. The code -7006 arrives as the library's own keyloom error with a readable text.
    struct Case {
        std::int64_t code;
        std::optional<std::int64_t> responseCode;
    };
    for (Case c : {Case{-7006, opmobile::kOPKErrorKeyloom}, Case{-7033, std::nullopt}}) {
        SCOPED_TRACE(c.code);
        // Both rows report to the same delegate, so its list keeps growing. In the second round
        // before is 1, and the wait ends only when a second response is there.
        std::size_t before = delegate->responses().size();
        auto widget = start(accountRequest());
        ASSERT_TRUE(widget);
        KlSignOnProvider::shared().scriptError(c.code);
        widget->klSigninViewController()->finishSignIn();
        // The framework was told no at once; the end reaches the facade through the main queue.
        EXPECT_FALSE(widget->isHoldingFrameworkCompletion());
        EXPECT_EQ(delegate->responses().size(), before);
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return delegate->responses().size() > before; }, 5));
        auto response = delegate->responses().back();
        EXPECT_EQ(response->error().has_value(), c.responseCode.has_value());
        if (c.responseCode) {
            EXPECT_EQ(response->error()->code, *c.responseCode);
            EXPECT_EQ(response->error()->localizedDescription(), "Your Trelby ID or password was entered incorrectly.");
        }
        EXPECT_FALSE(response->keyloomResponse());
        EXPECT_FALSE(connect().hasWidgetCompletion());
        EXPECT_FALSE(connect().widgetRequest());
    }
}

TEST_F(OPKSignInWidgetKeyloomTest, TheWidgetSitsWhereTheDelegateSaysOrAtTheCorner) {
    struct Case {
        std::optional<opmobile::OPKPoint> answer;
        opmobile::OPKPoint expected;
    };
    for (Case c : {Case{std::nullopt, {0, 0}}, Case{opmobile::OPKPoint{12, 64}, {12, 64}}}) {
        delegate->position = c.answer;
        // Asked directly, without a sign-in: the position comes from the delegate's present
        // answer, so changing it between rows is enough.
        EXPECT_EQ(connect().widgetPosition(), c.expected);
    }
    connect().setDelegate(nullptr);
    EXPECT_EQ(connect().widgetPosition(), (opmobile::OPKPoint{0, 0}));
}

// The framework may hold its inline controller longer than the widget lives.
TEST_F(OPKSignInWidgetKeyloomTest, TheInlineControllerOutlivesItsWidgetSafely) {
    // Declared outside the block so that it outlives the widget, which is destroyed at the closing
    // brace.
    std::shared_ptr<platform::KlInlineSignInViewController> controller;
    {
        auto widget = std::make_shared<opmobile::OPKSignInWidgetKeyloom>();
        controller = widget->view();
    }
    KlSignOnProvider::shared().scriptAccount("dana", "000123", std::nullopt);
    // Finishes with a scripted success and no widget left to receive it, so the controller has to
    // cope with a missing delegate.
    controller->finishSignIn();
    // Both delegates answer null once the widget is gone, so neither keeps the widget alive nor
    // points at its old memory.
    EXPECT_FALSE(controller->delegate());
    EXPECT_FALSE(controller->authenticationController().delegate);
}

}  // namespace
