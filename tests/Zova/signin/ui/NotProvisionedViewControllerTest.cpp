/*
 * Drives the not-provisioned screen by taps and checks its texts, the pages it opens and how it
 * closes. Every test starts from showNotProvisioned, which goes through the sign-in screen's segue
 * and hands back what that screen then presents. The base fixture supplies the window, the driver
 * and the recording root, whose calls list shows what was asked of the root controller. The
 * learner details and the localizer are shared by the process, so TearDown resets both.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Zova/archive/NUVLocalizationPersistentService.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/signin/ui/NUVUserNotProvisionedViewController.hpp"
#include "tests/Zova/signin/ui/SignInScreenTestSupport.hpp"

namespace signinuitest {
namespace {

using zova::NUVUserNotProvisionedViewController;

// The not-provisioned screen as the sign-in screen's segue shows it.
class NotProvisionedTest : public SignInScreenTest {
protected:
    // Without the two resets, the fr_FR learner and the server strings of one test would still be
    // in force in the next. The base TearDown has to be called by hand because this override
    // replaces it.
    void TearDown() override {
        zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
        zova::NUVLocalization::sharedLocalizer().clear();
        SignInScreenTest::TearDown();
    }

    // Returns null when the sign-in screen can't be made or when it presents a controller of
    // another type, so callers assert on the result first. settle comes before the read so that
    // the presentation is finished by then.
    std::shared_ptr<NUVUserNotProvisionedViewController> showNotProvisioned() {
        auto signIn = presentSignIn();
        if (!signIn) return nullptr;
        signIn->performSegue(zova::NUVLoginViewController::UserNotProvisionedSegue, signIn);
        driver->settle();
        return std::dynamic_pointer_cast<NUVUserNotProvisionedViewController>(signIn->presentedViewController());
    }
};

TEST_F(NotProvisionedTest, TheTextsAreTheAppsOwnEvenWhenTheServerSentTheSameKeys) {
    // The order matters: the expectations below pair keys[0] to keys[3] with the message,
    // sign-out, support and about texts.
    const char* keys[] = {NUVUserNotProvisionedViewController::MessageKey, NUVUserNotProvisionedViewController::SignOutTitleKey,
                          NUVUserNotProvisionedViewController::SupportTitleKey, NUVUserNotProvisionedViewController::AboutTitleKey};
    platform::Dictionary server;
    for (const char* key : keys) server.set(key, std::string("server ") + key);
    platform::Error error;
    ASSERT_TRUE(zova::NUVLocalizationPersistentService::savePreloginLocalization(platform::Dictionary{{"ZOVA", server}}, "fr_FR", &error));
    auto details = std::make_shared<zova::NUVLearnerDetails>();
    details->learnerID = 1;
    details->preferredLocaleCode = "fr_FR";
    zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    auto& localizer = zova::NUVLocalization::sharedLocalizer();
    // Drops whatever strings the localizer already holds, so that the lookup below starts from the
    // saved ones and the learner's locale.
    localizer.clear();
    // Proves the setup: an ordinary lookup does return the server's text. Otherwise the
    // expectations below could pass just because the server strings were never picked up.
    ASSERT_EQ(localizer.localizedStringForKey(keys[0]), std::string("server ") + keys[0]);

    auto screen = showNotProvisioned();
    ASSERT_TRUE(screen);
    // A key without a shipped string becomes "(none)", so an empty label can't pass by matching an
    // empty result.
    const auto shipped = [](const char* key) { return zova::NUVLocalization::shippedStringForKey(key).value_or("(none)"); };
    EXPECT_EQ(screen->messageLabel()->text(), shipped(keys[0]));
    EXPECT_EQ(screen->signOutButton()->currentTitle(), shipped(keys[1]));
    EXPECT_EQ(screen->supportButton()->currentTitle(), shipped(keys[2]));
    EXPECT_EQ(screen->aboutButton()->currentTitle(), shipped(keys[3]));
    EXPECT_TRUE(screen->zovaLogoImageView()->image());
}

TEST_F(NotProvisionedTest, SupportAndAboutOpenOverItAndCloseBackToIt) {
    struct Case {
        const char* name;
        std::shared_ptr<platform::Button> (NUVUserNotProvisionedViewController::*button)() const;
        const char* page;
    } cases[] = {
        {"support", &NUVUserNotProvisionedViewController::supportButton, "SupportViewController"},
        {"about", &NUVUserNotProvisionedViewController::aboutButton, "AboutViewController"},
    };
    auto screen = showNotProvisioned();
    ASSERT_TRUE(screen);
    // Both rounds use the same screen, so the about round also shows that the screen still
    // responds after the support page has closed.
    for (const auto& c : cases) {
        ASSERT_TRUE(driver->tap(((*screen).*c.button)())) << c.name;
        driver->settle();
        auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(screen->presentedViewController());
        ASSERT_TRUE(navigation) << c.name;
        ASSERT_FALSE(navigation->viewControllers().empty()) << c.name;
        // The page arrives inside a navigation controller, so the class to compare is that of its
        // first controller.
        EXPECT_EQ(navigation->viewControllers().front()->className(), c.page);
        ASSERT_TRUE(driver->tapBarItem("Done")) << c.name;
        driver->settle();
        EXPECT_FALSE(screen->presentedViewController()) << c.name;
        // A presenter that is still set means Done closed the page only and left this screen up.
        EXPECT_TRUE(screen->presentingViewController()) << c.name;
    }
    EXPECT_TRUE(root->calls.empty());
}

TEST_F(NotProvisionedTest, OnlySigningOutClosesIt) {
    auto screen = showNotProvisioned();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->isModalInPresentation());
    EXPECT_FALSE(driver->swipeDownToDismiss());
    EXPECT_TRUE(screen->presentingViewController());

    // Support first, then sign out: the sign-in screen is what is left.
    ASSERT_TRUE(driver->tap(screen->supportButton()));
    driver->settle();
    ASSERT_TRUE(driver->tapBarItem("Done"));
    driver->settle();
    ASSERT_TRUE(driver->tap(screen->signOutButton()));
    driver->settle();
    // Comparing the whole list also catches a second serverLogout or any other call to the root.
    EXPECT_EQ(root->calls, std::vector<std::string>{"serverLogout"});
    EXPECT_FALSE(screen->presentingViewController());
    // The local variable hides the fixture's member of the same name; this->screen is the sign-in
    // screen.
    ASSERT_TRUE(this->screen);
    EXPECT_FALSE(this->screen->presentedViewController());
}

TEST_F(NotProvisionedTest, SigningOutClosesItWithoutARootController) {
    auto screen = showNotProvisioned();
    ASSERT_TRUE(screen);
    // Takes away the installed actions only. The fixture's root still owns the recorder, so its
    // calls can be read below.
    zova::AppRootActions::install(nullptr);
    ASSERT_TRUE(driver->tap(screen->signOutButton()));
    driver->settle();
    EXPECT_TRUE(root->calls.empty());
    EXPECT_FALSE(screen->presentingViewController());
}

}  // namespace
}  // namespace signinuitest
