// The terms screen: its answer reaches the root controller once, after the stack has gone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Zova/kit/AppRootActions.hpp"
#include "Zova/profile/ui/TOSViewController.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/support/ToolbarTaps.hpp"

namespace profile_tostest {
namespace {

using platform::NavigationController;
using platform::ViewController;
using zova::TOSViewController;

// What the root controller was asked, each call with whether the terms stack was still up.
class RecordingRoot : public zova::AppRootActions {
public:
    // Keeps the controller that presents the terms stack, so that each recorded call can look at
    // whether something is still presented on it.
    explicit RecordingRoot(std::shared_ptr<ViewController> host) : host_(std::move(host)) {}
    std::shared_ptr<ViewController> rootViewController() override { return host_; }
    void loginSuccess() override { record("loginSuccess"); }
    void logout() override { record("logout"); }
    void serverLogout() override { record("serverLogout"); }
    void performLocalLogoutAndPresentSignInScreen(bool present) override {
        // The argument becomes part of the recorded text, so one string comparison checks both the
        // call and its flag: true gives "performLocalLogoutAndPresentSignInScreen(true)".
        record(std::string("performLocalLogoutAndPresentSignInScreen(") + (present ? "true)" : "false)"));
    }
    void presentSignInScreen() override { record("presentSignInScreen"); }
    void presentMainScreenWithVersionCheckRequired(bool check) override {
        record(std::string("presentMainScreenWithVersionCheckRequired(") + (check ? "true)" : "false)"));
    }
    void initServicesAndPresentMainScreen(bool check) override {
        record(std::string("initServicesAndPresentMainScreen(") + (check ? "true)" : "false)"));
    }

    std::vector<std::string> calls;
    // Runs parallel to calls: entry i tells whether host still presented something when call i was
    // made.
    std::vector<bool> stackStillUp;

private:
    // Every override that asks for an action ends here. Both vectors grow together, and the
    // presented controller is read during the call itself, because by the time a test looks the
    // stack has gone in either case.
    void record(std::string call) {
        calls.push_back(std::move(call));
        stackStillUp.push_back(host_->presentedViewController() != nullptr);
    }
    std::shared_ptr<ViewController> host_;
};

// Fixture that starts each test with the terms screen already up, full screen in its own stack,
// and a recording root installed to receive its answer.
class TOSViewControllerTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        host = std::make_shared<ViewController>();
        window->setRootViewController(host);
        recorder = std::make_shared<RecordingRoot>(host);
        // The installed root is shared by the whole process, so it is set before the screen
        // appears and taken out again in TearDown.
        zova::AppRootActions::install(recorder);
        screen = std::make_shared<TOSViewController>();
        stack = NavigationController::withRoot(screen);
        stack->setModalPresentationStyle(ViewController::ModalPresentationStyle::FullScreen);
        host->present(stack, true);
        driver->settle();
        // A fatal failure in SetUp keeps the test body from running, so the tests can count on the
        // stack being up.
        ASSERT_EQ(host->presentedViewController(), stack);
    }
    void TearDown() override {
        // Uninstalled first, so that nothing can reach this recorder through the shared root while
        // the fixture's objects are released.
        zova::AppRootActions::install(nullptr);
        screen.reset();
        stack.reset();
        recorder.reset();
        host.reset();
        UITest::TearDown();
    }

    std::shared_ptr<ViewController> host;
    std::shared_ptr<RecordingRoot> recorder;
    std::shared_ptr<TOSViewController> screen;
    std::shared_ptr<NavigationController> stack;
};

TEST_F(TOSViewControllerTest, OffersOnlyTheTwoAnswers) {
    EXPECT_EQ(screen->title(), "Terms of Service");
    EXPECT_FALSE(stack->isToolbarHidden());
    // The helper reports an item without a title as an empty string, so this fixes the order too:
    // Disagree first, an untitled item between, Agree last.
    EXPECT_EQ(zovatest::toolbarTitles(*stack), (std::vector<std::string>{"Disagree", "", "Agree"}));
    EXPECT_TRUE(screen->navigationItem()->leftBarButtonItems().empty());
    EXPECT_TRUE(screen->navigationItem()->rightBarButtonItems().empty());
    // The last item is Agree. Asking the screen for its items again must give the very same
    // object; a getter that built new items on each call would fail the comparison.
    auto agree = stack->toolbar()->items().back();
    EXPECT_EQ(screen->toolbarButtonItems().back(), agree) << "made once and kept";
}

TEST_F(TOSViewControllerTest, EachAnswerReachesTheRootOnceAfterTheStackHasGone) {
    struct Case {
        const char* button;
        const char* call;
    };
    // Agree is answered on the stack that SetUp presented. That closes it, so Disagree needs a new
    // screen and stack.
    for (const Case& answer : {Case{"Agree", "initServicesAndPresentMainScreen(true)"}, Case{"Disagree", "logout"}}) {
        SCOPED_TRACE(answer.button);
        // False in the first round, true in the second. The new stack is presented without
        // animation, so running until idle is enough here.
        if (!host->presentedViewController()) {
            screen = std::make_shared<TOSViewController>();
            stack = NavigationController::withRoot(screen);
            stack->setModalPresentationStyle(ViewController::ModalPresentationStyle::FullScreen);
            host->present(stack, false);
            driver->runUntilIdle();
        }
        // Cleared together to keep the two vectors in step, and so that the Agree call is not
        // counted in the round for Disagree.
        recorder->calls.clear();
        recorder->stackStillUp.clear();
        ASSERT_TRUE(zovatest::tapToolbarItem(*driver, *stack, answer.button));
        // A second tap while the stack slides away asks nothing more.
        (void)zovatest::tapToolbarItem(*driver, *stack, answer.button);
        // Lets the closing animation run to its end; the answer is expected to reach the root only
        // after that.
        driver->settle();
        EXPECT_EQ(host->presentedViewController(), nullptr);
        // Compares the whole list, so a second call caused by the second tap would give two
        // entries and fail.
        EXPECT_EQ(recorder->calls, std::vector<std::string>{answer.call});
        // The braces make a list with one entry, false: a single call, made when host no longer
        // presented anything.
        EXPECT_EQ(recorder->stackStillUp, std::vector<bool>{false});
    }
}

// The toolbar belongs to the stack, but its visibility has to follow the top screen: hidden while
// a plain controller covers the terms, back again once that one is popped.
TEST_F(TOSViewControllerTest, TheToolbarGoesWithTheScreen) {
    stack->pushViewController(std::make_shared<ViewController>(), false);
    driver->runUntilIdle();
    EXPECT_TRUE(stack->isToolbarHidden());
    (void)stack->popViewController(false);
    driver->runUntilIdle();
    EXPECT_FALSE(stack->isToolbarHidden());
}

TEST_F(TOSViewControllerTest, WithoutAnInstalledRootAgreeOnlyCloses) {
    // Replaces the recorder from SetUp. The fixture still holds it, so the test can check that it
    // was not called.
    zova::AppRootActions::install(nullptr);
    ASSERT_TRUE(zovatest::tapToolbarItem(*driver, *stack, "Agree"));
    driver->settle();
    EXPECT_EQ(host->presentedViewController(), nullptr);
    EXPECT_TRUE(recorder->calls.empty());
}

}  // namespace
}  // namespace profile_tostest
