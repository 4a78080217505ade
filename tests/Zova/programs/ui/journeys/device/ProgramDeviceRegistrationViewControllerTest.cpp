// The device-registration prompt: each answer is kept for the signed-in learner only, and the
// prompt goes.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Zova/programs/ui/ProgramDeviceRegistrationViewController.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/support/ToolbarTaps.hpp"

namespace programs_deviceregistrationtest {
namespace {

using platform::NavigationController;
using platform::ViewController;
using zova::NUVAppSession;
using zova::ProgramDeviceRegistrationViewController;

std::string consentKey(std::int64_t learner) { return "kUserDeviceRegistrationAllowedStatus-" + std::to_string(learner); }

class ProgramDeviceRegistrationViewControllerTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        platform::UserDefaults::standard().reload();
        host = std::make_shared<ViewController>();
        window->setRootViewController(host);
        driver->runUntilIdle();
    }
    void TearDown() override {
        NUVAppSession::sharedSession().setLearnerDetails(nullptr);
        screen.reset();
        stack.reset();
        host.reset();
        UITest::TearDown();
        platform::UserDefaults::standard().reload();
    }

    static void signIn(std::int64_t learnerID) {
        auto details = std::make_shared<zova::NUVLearnerDetails>();
        details->learnerID = learnerID;
        NUVAppSession::sharedSession().setLearnerDetails(details);
    }
    // As the root controller shows it: full screen in a stack of its own.
    void present(ViewController::ModalPresentationStyle style = ViewController::ModalPresentationStyle::FullScreen) {
        screen = std::make_shared<ProgramDeviceRegistrationViewController>();
        stack = NavigationController::withRoot(screen);
        stack->setModalPresentationStyle(style);
        host->present(stack, true);
        driver->settle();
        ASSERT_EQ(host->presentedViewController(), stack);
    }

    platform::TemporaryContainer container;
    std::shared_ptr<ViewController> host;
    std::shared_ptr<ProgramDeviceRegistrationViewController> screen;
    std::shared_ptr<NavigationController> stack;
};

TEST_F(ProgramDeviceRegistrationViewControllerTest, OffersTheDeclineOnTheLeftAndRegisterOnTheRight) {
    present();
    EXPECT_EQ(screen->title(), "Register Device");
    EXPECT_FALSE(stack->isToolbarHidden());
    EXPECT_EQ(zovatest::toolbarTitles(*stack), (std::vector<std::string>{"Don't Register", "", "Register"}));
    EXPECT_TRUE(screen->navigationItem()->leftBarButtonItems().empty());
}

TEST_F(ProgramDeviceRegistrationViewControllerTest, EachAnswerIsKeptForTheSignedInLearnerAndThePromptGoes) {
    struct Step {
        const char* button;
        bool stored;
    };
    auto& defaults = platform::UserDefaults::standard();
    for (const Step& step : {Step{"Don't Register", false}, Step{"Register", true}, Step{"Don't Register", false}}) {
        SCOPED_TRACE(step.button);
        signIn(7);
        present();
        ASSERT_TRUE(zovatest::tapToolbarItem(*driver, *stack, step.button));
        driver->settle();
        EXPECT_EQ(host->presentedViewController(), nullptr);
        EXPECT_EQ(defaults.object(consentKey(7)), platform::Value(step.stored));
        EXPECT_EQ(NUVAppSession::sharedSession().didUserAllowDeviceRegistration(), step.stored);
        EXPECT_FALSE(defaults.object(consentKey(8))) << "another learner on the device is not touched";
    }
    signIn(8);
    EXPECT_TRUE(NUVAppSession::sharedSession().didUserAllowDeviceRegistration());
}

TEST_F(ProgramDeviceRegistrationViewControllerTest, OnlyAnAnswerClosesThePrompt) {
    signIn(7);
    present(ViewController::ModalPresentationStyle::PageSheet);
    EXPECT_FALSE(driver->swipeDownToDismiss());
    driver->settle();
    EXPECT_EQ(host->presentedViewController(), stack);
    EXPECT_FALSE(platform::UserDefaults::standard().object(consentKey(7)));
}

}  // namespace
}  // namespace programs_deviceregistrationtest
