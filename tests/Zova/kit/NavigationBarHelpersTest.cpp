/*
 * Tests the helpers that fill a screen's navigation bar and that cover its view with a loading
 * indicator. A test puts a screen on show in a navigation controller or a split view, calls the
 * helper, and reads the result back from the navigation item or the view tree. The bar helpers fit
 * their result to the width at the time of the call, so after a change of device or window size
 * the tests call them again. The profile button also depends on the shared app session, which a
 * test fills before the call and the fixture clears afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../../Platform/ui/UITestFixture.hpp"
#include "KitTestImages.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controllers/SplitViewController.hpp"
#include "Platform/ui/controls/ActivityIndicatorView.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/core/GradientLayer.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/testing/Snapshot.hpp"
#include "Zova/kit/ButtonHelpers.hpp"
#include "Zova/kit/NUVNewsNavigation.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/session/NUVProfileStagingAudienceSelection.hpp"
#include "Zova/session/NUVProfileViewAsSelection.hpp"

namespace navigationbarhelperstest {
namespace {

using platform::BarButtonItem;
using platform::Button;
using platform::Color;
using platform::DeviceProfile;
using platform::NavigationController;
using platform::SplitDisplayMode;
using platform::SplitViewController;
using platform::ViewController;
using zova::NUVAppSession;
using zova::NUVNewsNavigation;

// A screen that counts the profile taps it hears.
class TabScreen : public ViewController {
public:
    TabScreen() {
        // The name must match the selector text that the tests pass to the profile-button helper,
        // since the button finds this handler by that name.
        declareAction("showProfile", [this](platform::Object*, const platform::Event*) { ++profileTaps; });
    }
    int profileTaps = 0;
};

// The session is one shared object that outlives a single test, so whatever a test puts into it
// has to be taken out again before the next one runs.
class NavigationBarHelpersTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        platform::Bundle::setMainPath("");  // the app's own texts
        // With animations ending at once, a push or a display-mode change has settled when
        // runUntilIdle returns, and the checks see the final state.
        platform::Animation::setEndsImmediately(true);
    }
    void TearDown() override {
        // Clears the three session values the tests can set, whichever of them were used. gtest
        // also runs this after a failed ASSERT in the test body, so an early return leaves nothing
        // behind.
        auto& session = NUVAppSession::sharedSession();
        session.setViewAsSelection(nullptr);
        session.setUserSelectedAudiences(nullptr);
        session.setLearnerDetails(nullptr);
        UITest::TearDown();
    }
    // The names are chosen so that a check can tell them apart: the initials come from Ann Lee as
    // AL, while the view-as text uses the preferred name. Passing nullopt signs in a learner who
    // has no preferred name.
    static void signIn(std::optional<std::string> preferred) {
        auto details = std::make_shared<zova::NUVLearnerDetails>();
        details->learnerID = 77;
        details->firstName = "Ann";
        details->lastName = "Lee";
        details->preferredName = std::move(preferred);
        NUVAppSession::sharedSession().setLearnerDetails(details);
    }
    // The tab screen on show in its own navigation controller.
    std::shared_ptr<TabScreen> showTabScreen() {
        auto screen = std::make_shared<TabScreen>();
        window->setRootViewController(NavigationController::withRoot(screen));
        driver->runUntilIdle();
        return screen;
    }
    // Gives null unless the right side holds exactly one item whose custom view is a Button, so
    // callers assert on the result before they use it.
    static std::shared_ptr<Button> profileButton(ViewController& screen) {
        auto item = screen.navigationItem()->rightBarButtonItems();
        if (item.size() != 1) return nullptr;
        return std::dynamic_pointer_cast<Button>(item.front()->customView());
    }
};

// Builds a split view with a menu and a content stack, then pushes a second screen so that the
// toggle has to share the bar with a back button. The toggle and the split view's own button are
// compared by effect: one press of each must bring the display mode back to where it began.
TEST_F(NavigationBarHelpersTest, TheSidebarToggleFollowsTheWidthAndDoesWhatTheDisplayModeButtonDoes) {
    driver->applyProfile(DeviceProfile::tablet());
    // At 1024 points the tablet window has room for the toggle; the later resize to 320 takes the
    // same screens to the narrow case.
    driver->resizeWindow({1024, 768});
    auto menu = NavigationController::withRoot(std::make_shared<ViewController>());
    auto root = std::make_shared<ViewController>();
    // The back button takes its text from this title once the next screen is pushed, so both
    // checks of backButtonTitle depend on it.
    root->setTitle("Discover");
    auto content = NavigationController::withRoot(root);
    auto split = std::make_shared<SplitViewController>();
    split->setViewControllers({menu, content});
    window->setRootViewController(split);
    driver->runUntilIdle();
    auto detail = std::make_shared<ViewController>();
    content->pushViewController(detail, false);
    driver->runUntilIdle();

    zova::configureSplitViewControllerDisplayModeButtonItem(*detail);
    auto items = detail->navigationItem()->leftBarButtonItems();
    // Fatal on purpose, because front() on an empty vector is undefined.
    ASSERT_EQ(items.size(), 1u);
    auto toggle = items.front();
    ASSERT_TRUE(toggle->image());
    EXPECT_EQ(toggle->image()->name(), "sidebar.left");
    EXPECT_EQ(toggle->style(), BarButtonItem::Style::Plain);
    EXPECT_EQ(toggle->accessibilityLabel(), "Sidebar");
    EXPECT_TRUE(detail->navigationItem()->leftItemsSupplementBackButton());
    EXPECT_EQ(content->navigationBar()->backButtonTitle(), "Discover") << "the back button shows beside the toggle";

    // Each tap moves the split as its own display-mode button would.
    SplitDisplayMode before = split->displayMode();
    EXPECT_TRUE(toggle->send());
    driver->runUntilIdle();
    SplitDisplayMode afterToggle = split->displayMode();
    EXPECT_NE(afterToggle, before);
    EXPECT_TRUE(split->displayModeButtonItem()->send());
    driver->runUntilIdle();
    EXPECT_EQ(split->displayMode(), before) << "the platform's button takes it back";

    // The helper is called again after the resize, and this second call has to remove the toggle
    // that the first one added while leaving the back button in place.
    driver->resizeWindow({320, 768});
    zova::configureSplitViewControllerDisplayModeButtonItem(*detail);
    EXPECT_TRUE(detail->navigationItem()->leftBarButtonItems().empty());
    EXPECT_EQ(detail->navigationController()->navigationBar()->backButtonTitle(), "Discover");
}

// The two halves rule out different causes. On the starting profile there is no split view and an
// old item must go; on the tablet profile the width would allow a toggle, so only the lack of a
// split view can explain the empty bar.
TEST_F(NavigationBarHelpersTest, NoSidebarToggleOutsideASplitViewOrOnAPhone) {
    auto screen = showTabScreen();
    screen->navigationItem()->setLeftBarButtonItem(std::make_shared<BarButtonItem>("Old", BarButtonItem::Style::Plain, nullptr, ""));
    zova::configureSplitViewControllerDisplayModeButtonItem(*screen);
    EXPECT_TRUE(screen->navigationItem()->leftBarButtonItems().empty()) << "an earlier left item is cleared";

    driver->applyProfile(DeviceProfile::tablet());
    driver->runUntilIdle();
    zova::configureSplitViewControllerDisplayModeButtonItem(*screen);
    EXPECT_TRUE(screen->navigationItem()->leftBarButtonItems().empty()) << "regular, but in no split view";
}

// Runs the button through the session states that change its look. Staging wins over view-as: with
// both on, the value is the staging text. With view-as alone the text is a prefix plus the
// learner's preferred name, so a learner without one gets the bare prefix with its trailing space.
TEST_F(NavigationBarHelpersTest, TheProfileButtonShowsTheLearnerOrTheAdminMode) {
    struct Case {
        const char* name;
        bool signedIn;
        std::optional<std::string> preferredName;
        bool staging;
        bool viewAs;
        // Nothing: the learner's initials over the gradient.
        std::optional<std::string> accessibilityValue;
    };
    const std::vector<Case> cases{
        {"learner", true, "Nancy", false, false, std::nullopt},
        {"no session", false, std::nullopt, false, false, std::nullopt},
        {"view-as", true, "Nancy", false, true, "Viewing as Nancy"},
        {"view-as without a preferred name", true, std::nullopt, false, true, "Viewing as "},
        {"staging", true, "Nancy", true, false, "Staging mode is on"},
        {"staging and view-as", true, "Nancy", true, true, "Staging mode is on"},
    };
    auto& session = NUVAppSession::sharedSession();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one session, so each starts by clearing it, and signing in must come
        // after that. Without the reset, the view-as selection of the fourth case would still be
        // on in the plain staging case.
        session.setViewAsSelection(nullptr);
        session.setUserSelectedAudiences(nullptr);
        session.setLearnerDetails(nullptr);
        if (c.signedIn) signIn(c.preferredName);
        if (c.staging) {
            auto staging = std::make_shared<zova::NUVProfileStagingAudienceSelection>();
            staging->isStagingOn = true;
            session.setUserSelectedAudiences(staging);
        }
        if (c.viewAs) {
            auto viewAs = std::make_shared<zova::NUVProfileViewAsSelection>();
            viewAs->viewAsOn = true;
            // This id differs from the signed-in learner's 77, yet the expected text still names
            // Nancy, so the name is taken from the learner details.
            viewAs->learnerID = 2002;
            session.setViewAsSelection(viewAs);
        }
        // A new screen for each case starts with an empty bar, so the one item found afterwards
        // comes from this call.
        auto screen = showTabScreen();
        zova::configureProfileInitialsBarButtonItemWithSelector(*screen, "showProfile");
        auto button = profileButton(*screen);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->buttonType(), Button::Type::System);
        EXPECT_EQ(button->bounds().size, (platform::Size{36, 36}));
        EXPECT_TRUE(button->showsLargeContentViewer());
        EXPECT_EQ(button->accessibilityLabel(), "Profile");
        EXPECT_EQ(button->largeContentTitle(), "Profile");
        ASSERT_TRUE(button->largeContentImage());
        // Two optionals are compared, so a nullopt case demands that no value is set at all, which
        // is not the same as an empty text.
        EXPECT_EQ(button->accessibilityValue(), c.accessibilityValue);
        if (c.accessibilityValue) {
            ASSERT_TRUE(button->currentImage());
            EXPECT_EQ(button->currentImage()->name(), zova::ButtonHelpers::PersonSymbolName);
            EXPECT_EQ(button->tintColor(), Color::red());
            // In an admin mode the enlarged viewer shows the button's own symbol again. The
            // initials case further down has no current image to reuse and gets a picture of 100
            // by 100 points.
            EXPECT_EQ(button->largeContentImage(), button->currentImage());
            EXPECT_EQ(button->currentTitle(), std::nullopt);
        } else {
            EXPECT_EQ(button->currentImage(), nullptr);
            EXPECT_EQ(button->titleColorForState(platform::ControlState::Normal), Color::white());
            if (c.signedIn) {
                // A from Ann and L from Lee; initials built from the preferred name would have
                // begun with N.
                EXPECT_EQ(button->currentTitle(), "AL");
                ASSERT_FALSE(button->layer()->sublayers().empty());
                EXPECT_TRUE(std::dynamic_pointer_cast<platform::GradientLayer>(button->layer()->sublayers().front()))
                    << "the gradient under the initials";
                EXPECT_EQ(button->largeContentImage()->size(), (platform::Size{100, 100}));
            } else {
                EXPECT_EQ(button->currentTitle(), std::nullopt) << "no initials: the person symbol";
            }
        }
    }
}

TEST_F(NavigationBarHelpersTest, TheProfileButtonIsNewEachTimeSendsItsActionAndLeavesAtRegularWidth) {
    signIn("Nancy");
    auto screen = showTabScreen();
    zova::configureProfileInitialsBarButtonItemWithSelector(*screen, "showProfile");
    auto first = profileButton(*screen);
    ASSERT_TRUE(first);
    // profileButton gives null when there are two items, so a non-null result after this second
    // call also shows that the new button replaced the old one instead of joining it.
    zova::configureProfileInitialsBarButtonItemWithSelector(*screen, "showProfile");
    auto second = profileButton(*screen);
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);

    driver->runUntilIdle();
    ASSERT_TRUE(second->window()) << "the bar shows the new button";
    EXPECT_TRUE(driver->tap(second));
    driver->runUntilIdle();
    EXPECT_EQ(screen->profileTaps, 1);
    // The old button is no longer in the bar to be tapped, so the event is sent to it directly,
    // and the local pointer keeps it alive until then. The count goes from 1 to 2.
    first->sendActions(platform::ControlEvent::TouchUpInside);
    EXPECT_EQ(screen->profileTaps, 2) << "an old button still reaches its screen";

    driver->applyProfile(DeviceProfile::tablet());
    driver->runUntilIdle();
    zova::configureProfileInitialsBarButtonItemWithSelector(*screen, "showProfile");
    EXPECT_TRUE(screen->navigationItem()->rightBarButtonItems().empty());
}

// Takes the indicator through its whole life: absent, shown, shown again, removed, removed again,
// and hidden by hand. Repeating a call must change nothing, so a caller need not track whether the
// indicator is already up.
TEST_F(NavigationBarHelpersTest, TheLoadingIndicatorCoversTheViewOnceAndGoesOnce) {
    auto screen = showTabScreen();
    auto root = screen->view();
    EXPECT_FALSE(zova::isActivityIndicatorVisible(*screen));
    EXPECT_EQ(zova::activityIndicatorView(*screen), nullptr);

    zova::setActivityIndicatorVisible(*screen, true);
    auto indicator = zova::activityIndicatorView(*screen);
    ASSERT_TRUE(indicator);
    zova::setActivityIndicatorVisible(*screen, true);
    EXPECT_EQ(zova::activityIndicatorView(*screen), indicator) << "the second call makes no second indicator";
    // The accessor could keep returning the first indicator while a stray second one sat in the
    // view, so the subviews are counted as well.
    int indicators = 0;
    for (const auto& view : root->subviews())
        if (std::dynamic_pointer_cast<platform::ActivityIndicatorView>(view)) ++indicators;
    EXPECT_EQ(indicators, 1);
    EXPECT_TRUE(zova::isActivityIndicatorVisible(*screen));
    EXPECT_EQ(indicator->superview().get(), root.get());
    EXPECT_EQ(indicator->style(), platform::ActivityIndicatorView::Style::Large);
    EXPECT_TRUE(indicator->isAnimating());
    EXPECT_EQ(indicator->frame(), root->frame());
    EXPECT_EQ(indicator->backgroundColor(), platform::SystemColor::systemBackground());
    // The flexible width and height keep the cover filling the view when the view is resized after
    // the indicator was added.
    EXPECT_EQ(indicator->autoresizingMask(),
              platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleHeight);

    // Opaque over the whole view, the spinner its large size at the centre.
    indicator->setColor(Color::black());
    // The black set just above makes the spokes stand out from the white background, so one colour
    // channel is enough to tell them apart.
    auto picture = platform::snapshot(*indicator, 1, true);
    platform::Rect bounds = indicator->bounds();
    auto corner = kittest::pixelAt(*picture, 4, 4);
    EXPECT_EQ(corner.r, 255) << "the system background, white in light mode";
    // Half of 37 is 18.5, so a point 40 to the side lies well clear of the spinner, while one 14
    // above the centre falls within it.
    auto beside = kittest::pixelAt(*picture, bounds.midX() + 40, bounds.midY());
    EXPECT_EQ(beside.r, 255) << "no spoke beyond the spinner's 37 points";
    auto spoke = kittest::pixelAt(*picture, bounds.midX(), bounds.midY() - 14);
    EXPECT_LT(spoke.r, 200) << "the top spoke";

    zova::setActivityIndicatorVisible(*screen, false);
    EXPECT_FALSE(zova::isActivityIndicatorVisible(*screen));
    EXPECT_EQ(zova::activityIndicatorView(*screen), nullptr);
    // The local pointer keeps the removed indicator alive, which lets the test check that it was
    // detached and stopped as well as forgotten by the screen.
    EXPECT_EQ(indicator->superview(), nullptr);
    EXPECT_FALSE(indicator->isAnimating());
    zova::setActivityIndicatorVisible(*screen, false);
    EXPECT_EQ(zova::activityIndicatorView(*screen), nullptr);

    // A hidden indicator reads as not shown, so showing makes a fresh one.
    zova::setActivityIndicatorVisible(*screen, true);
    auto hidden = zova::activityIndicatorView(*screen);
    ASSERT_TRUE(hidden);
    hidden->setHidden(true);
    EXPECT_FALSE(zova::isActivityIndicatorVisible(*screen));
    // The accessor looks up the value stored on the screen under this key. With a string in that
    // place it has to give null, not treat the string as a view.
    screen->setAttachedValue(NUVNewsNavigation::ActivityIndicatorViewKey, std::string("spinner"));
    EXPECT_EQ(zova::activityIndicatorView(*screen), nullptr) << "a value of another type is none";
}

}  // namespace
}  // namespace navigationbarhelperstest
