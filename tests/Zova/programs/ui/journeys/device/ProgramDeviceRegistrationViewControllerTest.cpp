// The device-registration prompt against the demo tenant: the choices at the toolbar's ends, the
// page address, and what each choice sends, stores and shows. Registering needs the device's
// serial number, which only the stand-in device library gives: those cases run in a process of
// their own with it (DeviceRegistrationWithSerialTest); the rest run where the device has none.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Zova/foundation/Plivex.hpp"
#include "Zova/localization/NUVCommonLocalization.hpp"
#include "Zova/programs/ui/journeys/ProgramDeviceRegistrationViewController.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "tests/Zova/programs/ui/dashboard/screen/DashboardScreenTestSupport.hpp"
#include "tests/support/ToolbarTaps.hpp"
#include "tests/support/backend/HoldGate.hpp"
#include "tests/support/backend/ProfileRoutes.hpp"

namespace programs_deviceregistrationtest {
namespace {

using platform::BarButtonItem;
using platform::NavigationController;
using platform::ViewController;
using zova::NUVAppSession;
using zova::ProgramDeviceRegistrationViewController;
using zova::RegisterOption;

// For learner 42 the key ends in "-42", so each learner on a device has a consent of their own.
// The key is spelled out here, so a change of the app's key makes these tests fail.
std::string consentKey(std::int64_t learner) { return "kUserDeviceRegistrationAllowedStatus-" + std::to_string(learner); }

// Base of both groups of cases. Each present() replaces screen and stack with new ones, while
// dismissBlockCalls keeps counting through the whole test, so its expected values are totals and
// not counts for one prompt.
class DeviceRegistrationTest : public dashboardscreentest::DashboardScreenTest {
protected:
    // Pending work is run first, while the controllers still exist. They are released before the
    // base class takes down what they were shown in.
    void TearDown() override {
        settle();
        screen.reset();
        stack.reset();
        DashboardScreenTest::TearDown();
    }

    void signInAs(std::int64_t learnerID) {
        (void)NUVAppSession::sharedSession().updateLearnerDetails([&](zova::NUVLearnerDetails& details) { details.learnerID = learnerID; });
    }
    // 0 stands for nobody signed in, so a test that builds a consent key from this value should
    // first check that it is not 0.
    std::int64_t learner() const { return NUVAppSession::sharedSession().learnerID().value_or(0); }
    // As the root controller shows it: full screen in a stack of its own, over what is on top.
    void present(std::vector<RegisterOption> options = {RegisterOption::DontRegister, RegisterOption::Register},
                 ViewController::ModalPresentationStyle style = ViewController::ModalPresentationStyle::FullScreen) {
        screen = std::make_shared<ProgramDeviceRegistrationViewController>();
        screen->setAllowedOptions(std::move(options));
        // Counted and not just flagged, so a block that ran twice would show. The block captures
        // the fixture, which drops the screen in TearDown.
        screen->setDismissBlock([this] { ++dismissBlockCalls; });
        stack = NavigationController::withRoot(screen);
        stack->setModalPresentationStyle(style);
        navigation->present(stack, true);
        settle();
        ASSERT_EQ(navigation->presentedViewController(), stack);
    }
    // Compares with the very stack that present() made, so an alert shown in its place counts as
    // the prompt being gone. Before the first present() both sides are null and the answer is
    // true, so ask only after presenting.
    bool promptUp() const { return navigation->presentedViewController() == stack; }
    // Matches by path alone and keeps the recorded order. Requests of earlier prompts in the same
    // test are included unless the back end's log was cleared.
    std::vector<zova::backend::RecordedRequest> deviceUpdates() {
        std::vector<zova::backend::RecordedRequest> found;
        for (const auto& request : backend().requests())
            if (request.path == zovatest::ProfileRoutes::path(zovatest::ProfileRoutes::DeviceUpdate)) found.push_back(request);
        return found;
    }
    // Gives the first item with the title, or null when there is none. Tests use it to read an
    // item's enabled state, which a tap by title does not tell.
    std::shared_ptr<BarButtonItem> toolbarItem(const std::string& title) {
        for (const auto& item : screen->toolbarButtonItems())
            if (item->title() == title) return item;
        return nullptr;
    }

    std::shared_ptr<ProgramDeviceRegistrationViewController> screen;
    std::shared_ptr<NavigationController> stack;
    int dismissBlockCalls = 0;
};

TEST_F(DeviceRegistrationTest, TheChoicesSitAtTheToolbarsEndsAndOnlyTheSuggestedRegisterIsBold) {
    using Style = BarButtonItem::Style;
    struct Case {
        const char* name;
        std::vector<RegisterOption> options;
        std::vector<std::string> titles;
        std::vector<Style> styles;
    };
    // The first option goes to the left end and the last to the right, with an untitled item
    // between them. One option is both first and last, so it appears twice; a middle option is not
    // shown; no options leave the untitled item alone. Register is in the Done style only when
    // DontRegister is not among the options. In the fourth case DontRegister is not visible, yet
    // its presence keeps Register plain.
    const Case cases[] = {
        {"default", {RegisterOption::DontRegister, RegisterOption::Register}, {"Don't Register", "", "Register"},
         {Style::Plain, Style::Plain, Style::Plain}},
        {"account", {RegisterOption::Cancel, RegisterOption::Register}, {"Cancel", "", "Register"}, {Style::Plain, Style::Plain, Style::Done}},
        {"one option", {RegisterOption::Register}, {"Register", "", "Register"}, {Style::Done, Style::Plain, Style::Done}},
        {"decline in the middle", {RegisterOption::Cancel, RegisterOption::DontRegister, RegisterOption::Register},
         {"Cancel", "", "Register"}, {Style::Plain, Style::Plain, Style::Plain}},
        {"none", {}, {""}, {Style::Plain}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        present(c.options);
        EXPECT_EQ(screen->title(), "Register Device");
        EXPECT_FALSE(stack->isToolbarHidden());
        EXPECT_EQ(zovatest::toolbarTitles(*stack), c.titles);
        std::vector<Style> styles;
        for (const auto& item : screen->toolbarButtonItems()) styles.push_back(item->style());
        EXPECT_EQ(styles, c.styles);
        EXPECT_TRUE(screen->navigationItem()->leftBarButtonItems().empty()) << "no way out but a choice";
        // Each case presents a prompt of its own on the same navigation controller, so the current
        // one has to be gone first.
        navigation->dismiss(false);
        settle();
    }
}

TEST_F(DeviceRegistrationTest, ThePageIsTheLocalesRegistrationPageOfTheSecureContentHost) {
    present();
    ASSERT_TRUE(screen->url());
    // The locale is asked of the app and not written out, so the test holds for whichever one is
    // set. For en_US the path would be /public/zova_device/en_US/index.html.
    const std::string locale = zova::NUVCommonLocalization::userPrincipalLocale();
    EXPECT_EQ(screen->url()->path(), "/public/zova_device/" + locale + "/index.html");
    // The path check above leaves the host open; comparing the whole address covers it as well.
    EXPECT_EQ(screen->url()->absoluteString(), zova::NUVCommon::deviceRegistrationURLStringForLocale(locale));
}

TEST_F(DeviceRegistrationTest, DeclineIsKeptForTheSignedInLearnerOnlyAndCancelOnlyCloses) {
    auto& defaults = platform::UserDefaults::standard();
    const std::int64_t me = learner();
    // Both consent keys are built from this id, and 0 would mean that they belong to nobody.
    ASSERT_NE(me, 0);
    present({RegisterOption::Cancel, RegisterOption::Register});
    ASSERT_TRUE(zovatest::tapToolbarItem(*driver, *stack, "Cancel"));
    settle();
    EXPECT_FALSE(promptUp());
    EXPECT_EQ(dismissBlockCalls, 1);
    // Cancel leaves no entry at all, which is different from the stored false that a decline
    // leaves below.
    EXPECT_FALSE(defaults.object(consentKey(me)));

    // A second prompt in the same test. The count stands at 1 from Cancel, so finding 1 again
    // after the decline means the block was not run.
    present();
    ASSERT_TRUE(zovatest::tapToolbarItem(*driver, *stack, "Don't Register"));
    settle();
    EXPECT_FALSE(promptUp());
    EXPECT_EQ(dismissBlockCalls, 1) << "the decline does not run the dismiss block";
    EXPECT_EQ(defaults.object(consentKey(me)), platform::Value(false));
    EXPECT_FALSE(NUVAppSession::sharedSession().didUserAllowDeviceRegistration());
    EXPECT_TRUE(deviceUpdates().empty());

    // Another learner on the same device is still offered it.
    signInAs(me + 1);
    EXPECT_FALSE(defaults.object(consentKey(me + 1)));
    // No entry exists for this learner, and a missing entry reads as allowed. Only a stored false,
    // as for the first learner, turns it off.
    EXPECT_TRUE(NUVAppSession::sharedSession().didUserAllowDeviceRegistration());
}

TEST_F(DeviceRegistrationTest, WithoutASerialNumberRegisterDoesNothing) {
    // With the setting present there would be a serial number, and Register would send a request
    // instead of leaving the prompt as it is.
    if (std::getenv(zova::Plivex::LibraryPathSetting)) GTEST_SKIP() << "the device has a serial number here";
    present();
    ASSERT_TRUE(zovatest::tapToolbarItem(*driver, *stack, "Register"));
    settle();
    EXPECT_TRUE(promptUp());
    EXPECT_TRUE(deviceUpdates().empty());
    // The button stays usable after a press that sent nothing, unlike the press with a serial
    // number, which disables it while its request is under way.
    EXPECT_TRUE(toolbarItem("Register")->isEnabled());
}

TEST_F(DeviceRegistrationTest, OnlyAChoiceClosesThePromptAndTheToolbarGoesWithIt) {
    // Shown as a page sheet, the style that can normally be swiped away, so the refusal below
    // comes from the prompt and not from a full screen presentation.
    present({RegisterOption::DontRegister, RegisterOption::Register}, ViewController::ModalPresentationStyle::PageSheet);
    EXPECT_FALSE(driver->swipeDownToDismiss());
    settle();
    EXPECT_TRUE(promptUp());
    // Something pushed over the prompt hides the toolbar again.
    stack->pushViewController(std::make_shared<ViewController>(), false);
    settle();
    EXPECT_TRUE(stack->isToolbarHidden());
}

// With the stand-in device library: a serial number and one IMEI.
class DeviceRegistrationWithSerialTest : public DeviceRegistrationTest {
protected:
    void SetUp() override {
        if (!std::getenv(zova::Plivex::LibraryPathSetting)) GTEST_SKIP() << "needs the stand-in device library";
        DeviceRegistrationTest::SetUp();
        // Notes at the moment an alert is presented whether the prompt was still up. Looking only
        // afterwards could not tell which came first.
        platform::ViewController::presentCapture().observe("", [this](platform::Object&, ViewController& presented, bool) {
            if (dynamic_cast<platform::AlertDialog*>(&presented)) promptUpWhenAlertCame.push_back(promptUp());
        });
    }
    // One entry for each alert: empty means that none was shown, and a single false means one that
    // came after the prompt had gone.
    std::vector<bool> promptUpWhenAlertCame;
};

TEST_F(DeviceRegistrationWithSerialTest, RegisterSendsTheDeviceOnceThenSaysSoAfterThePromptHasGone) {
    // Holds back the reply, so the prompt can be examined while its request is still under way.
    zovatest::HoldGate gate;
    backend().setHandler("POST", zovatest::ProfileRoutes::path(zovatest::ProfileRoutes::DeviceUpdate),
                         gate.holding([](const zova::backend::RecordedRequest&) { return zova::backend::BackendReply::json("{}"); }));
    present();
    auto item = toolbarItem("Register");
    ASSERT_TRUE(zovatest::tapToolbarItem(*driver, *stack, "Register"));
    // Waiting for the request to arrive makes sure the checks below see the state during the
    // request and not the one before it.
    ASSERT_TRUE(gate.waitForArrivals(1));
    settle();
    EXPECT_FALSE(item->isEnabled()) << "one press, one request";
    EXPECT_TRUE(promptUp());
    (void)zovatest::tapToolbarItem(*driver, *stack, "Register");

    // The result of the second press is ignored, since a disabled button may not take it. That it
    // sent nothing is shown by the count of one request further down.
    gate.releaseAll();
    ASSERT_TRUE(settleUntil([&] { return !promptUpWhenAlertCame.empty(); }));
    settle();
    EXPECT_EQ(promptUpWhenAlertCame, std::vector<bool>{false}) << "the alert comes once the prompt has gone";
    auto alert = std::dynamic_pointer_cast<platform::AlertDialog>(navigation->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_FALSE(alert->alertTitle().has_value());
    EXPECT_EQ(alert->message(), "This device is now registered as your program device.");
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions().front()->title(), "OK");
    // The block runs once on success. The failure cases below close the prompt too, but expect 0.
    EXPECT_EQ(dismissBlockCalls, 1);

    const auto sent = deviceUpdates();
    ASSERT_EQ(sent.size(), 1u);
    auto body = platform::JSON::parse(sent.front().body);
    ASSERT_TRUE(body);
    EXPECT_EQ((*body)["action"], platform::Value("REGISTER"));
    // text() gives a pointer, so it is checked before the comparison reads through it.
    const std::string* serial = (*body)["serialNumber"].text();
    ASSERT_TRUE(serial);
    EXPECT_NE(*serial, "C02TESTSERIAL") << "sent encrypted";
    ASSERT_TRUE((*body)["IMEIList"].array());
    EXPECT_EQ((*body)["IMEIList"].array()->size(), 1u);
    // Registering leaves the consent as it was.
    EXPECT_FALSE(platform::UserDefaults::standard().object(consentKey(learner())));
}

// A reply can fail in two ways: with a body of false, or with an error status. Both must end the
// same way, with the prompt closed and nothing kept.
TEST_F(DeviceRegistrationWithSerialTest, AFailedRegistrationClosesSilentlyAndStoresNothing) {
    struct Case {
        const char* name;
        zova::backend::BackendReply reply;
    };
    const Case cases[] = {
        {"false", zova::backend::BackendReply::json("false")},
        {"500", zova::backend::BackendReply::json(R"({"errorCode":"SERVER_ERROR"})", 500)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the request of the case before; without this the second case would count 2 instead
        // of 1.
        backend().clearRequests();
        backend().setReply("POST", zovatest::ProfileRoutes::path(zovatest::ProfileRoutes::DeviceUpdate), c.reply);
        present();
        ASSERT_TRUE(zovatest::tapToolbarItem(*driver, *stack, "Register"));
        ASSERT_TRUE(settleUntil([&] { return !promptUp(); }));
        settle();
        // The wait above would also end if an alert had taken the prompt's place. Finding nothing
        // presented rules that out.
        EXPECT_EQ(navigation->presentedViewController(), nullptr);
        EXPECT_TRUE(promptUpWhenAlertCame.empty()) << "no alert";
        EXPECT_EQ(dismissBlockCalls, 0);
        EXPECT_EQ(deviceUpdates().size(), 1u);
        EXPECT_FALSE(platform::UserDefaults::standard().object(consentKey(learner())));
        auto details = NUVAppSession::sharedSession().learnerDetails();
        ASSERT_TRUE(details);
        // The session is checked apart from the stored consent, because a failed registration must
        // leave the device unregistered there as well.
        EXPECT_FALSE(details->isCurrentDeviceRegistered);
    }
}

}  // namespace
}  // namespace programs_deviceregistrationtest
