// The root controller's banners and screenshot feedback on a real window with the manual clock:
// where the award banner comes to rest on a phone and a tablet, its fade with reduced motion, its
// height by text size, its dismissal; the two bottom banners; banners shown together hiding
// independently; an award of the launch's upload sliding the banner in and out (against the demo
// tenant); and the screenshot offer and the two ways into report-an-issue.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "NUVAppRootViewControllerTestSupport.hpp"
#include "RootTestSupport.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/services/PhotoLibrary.hpp"
#include "Platform/services/PhotoLibraryAuthorization.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/ui/presentations/AlertDialogAction.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/achievements/data/NUVAchievementHistoryUserData.hpp"
#include "Zova/achievements/ui/NotificationBannerView.hpp"
#include "Zova/admin/ui/AdminScreensRegistration.hpp"
#include "Zova/admin/ui/NUVDiagnosticsViewController.hpp"
#include "Zova/admin/ui/NUVFeedbackDetailTableViewController.hpp"
#include "Zova/admin/ui/NUVProfileFeedbackAttachmentDetailViewController.hpp"
#include "Zova/admin/ui/NUVProfileFeedbackAttachmentViewController.hpp"
#include "Zova/admin/ui/NUVProfileFeedbackViewController.hpp"
#include "Zova/events/ui/NUVCourseQSPAvailableView.hpp"
#include "Zova/kit/NUVCommonScreens.hpp"
#include "Zova/kit/PaddingLabel.hpp"
#include "Zova/kit/WebContentAssetIdentifiers.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace {

using platform::ContentSizeCategory;
using platform::DeviceProfile;
using zova::NUVAppRootViewController;
using zova::NUVProfileFeedbackViewController;
using Style = platform::ViewController::ModalPresentationStyle;

// Looks the expected text up in the same localizer the screens use, so the assertions compare
// against the localized string for a key and do not depend on the wording of one language.
std::string bannersText(const char* key) { return zova::NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// A web content screen that knows its asset.
class BannersWebScreen : public platform::ViewController, public zova::WebContentAssetIdentifiers {
public:
    std::string_view className() const override { return "BannersWebScreen"; }
    // The two IDs differ on purpose: the report form must receive 2007 as its asset and 2001 as
    // its principal asset, and a swap of the two would fail the test that presents this screen.
    std::optional<std::int64_t> webContentAssetID() const override { return 2007; }
    std::optional<std::int64_t> webContentPrincipalAssetID() const override { return 2001; }
};

// Shared setup for the banner and screenshot tests. A test calls show() to get a main screen for a
// device profile, acts on root, and moves time on with advance() or settle(). Tests that loop over
// cases let go of the controller at the end of a round and call show() again for the next.
class NUVAppRootBannersTest : public roottest::RootControllerTest {
protected:
    // The base fixture is set up first, then the banner layouts and admin screens are registered,
    // before a test builds a root controller that needs them. Clearing the defaults last gives the
    // test a start without stored screenshot preferences.
    void SetUp() override {
        RootControllerTest::SetUp();
        zova::NotificationBannerView::registerLayout();
        zova::NUVCourseQSPAvailableView::registerLayout();
        zova::registerAdminScreens();
        clearDefaults();
    }
    // Runs in the reverse order of SetUp. The photo authorization is shared state that one test
    // sets to authorized, so it is reset here for the tests that follow.
    void TearDown() override {
        clearDefaults();
        platform::PhotoLibraryAuthorization::reset();
        RootControllerTest::TearDown();
    }
    // Removes the stored screenshot choices of both learners these tests use, and the blurred copy
    // setting. The results are ignored because a key that was never written is no failure here.
    static void clearDefaults() {
        auto& defaults = platform::UserDefaults::standard();
        for (std::int64_t learner : {Learner, OtherLearner})
            (void)defaults.remove(std::string("screenshotToFeedback-") + std::to_string(learner));
        (void)defaults.remove(NUVAppRootViewController::SaveBlurredScreenshotKey);
    }
    // Derived from Learner so the two IDs cannot coincide; the test of the per-learner choice
    // depends on that.
    static constexpr std::int64_t OtherLearner = Learner + 1;

    // The profile is applied and settled before the main screen is presented, so the controller
    // first lays itself out at the size of the device under test.
    void show(const DeviceProfile& profile) {
        driver->applyProfile(profile);
        driver->settle();
        presentMainScreen();
    }
    // Counts the calls of the completion it makes.
    std::function<void()> counting(int& calls) {
        // Captures the counter by reference, so the counter must outlive the animation. The tests
        // keep it in a local variable and let the driver finish before that variable goes out of
        // scope.
        return [&calls] { ++calls; };
    }
    // Converts the banner's own bounds into window coordinates, so the result can be compared with
    // the window's edges and safe area. Checks made while a banner is moving read the presentation
    // layer instead.
    platform::Rect windowFrame(const std::shared_ptr<platform::View>& banner) {
        return banner->convertRect(banner->bounds(), window.get());
    }
    // Gives null when no alert is up, which is how the tests check that no offer was made.
    std::shared_ptr<platform::AlertDialog> topAlert() { return driver->alert().dialog; }
    // Posts the notification that tells the app a screenshot was taken, then settles. On return
    // the offer is either on screen or can be taken as not made, so callers may check for its
    // absence directly.
    void screenshot() {
        platform::NotificationCenter::defaultCenter().post(platform::Application::UserDidTakeScreenshotNotification);
        driver->settle();
    }
    // The report-an-issue stack the root controller's visible screen presents, if any.
    std::shared_ptr<platform::NavigationController> presentedFeedback() {
        // Follows the chain of presented controllers to the topmost one, so the form is found
        // whether root or a screen above it presented it.
        std::shared_ptr<platform::ViewController> at = root;
        while (at && at->presentedViewController()) at = at->presentedViewController();
        auto stack = std::dynamic_pointer_cast<platform::NavigationController>(at);
        // A navigation stack counts only if its top screen is the report form. Anything else gives
        // null, so an alert or another stack on top is not mistaken for the form. A null topmost
        // controller also ends here, since the cast of null is null.
        if (!stack || !std::dynamic_pointer_cast<NUVProfileFeedbackViewController>(stack->topViewController())) return nullptr;
        return stack;
    }
    // The stack must not be null; callers assert that first. A stack from presentedFeedback() has
    // already been checked to have the form on top, so the cast succeeds for it.
    static std::shared_ptr<NUVProfileFeedbackViewController> formOf(const std::shared_ptr<platform::NavigationController>& stack) {
        return std::dynamic_pointer_cast<NUVProfileFeedbackViewController>(stack->topViewController());
    }
};

// Award banner ---------------------------------------------------------------------------------

TEST_F(NUVAppRootBannersTest, TheAwardBannerComesToRestBelowTheTopByTheSizeClass) {
    // The third case is the telling one: a tablet whose window is 600 wide must use the phone's
    // margin and full width. The layout therefore follows the size class of the window and not the
    // kind of device.
    struct Case {
        const char* name;
        DeviceProfile profile;
        std::optional<platform::Size> window;
        double margin;
        bool halfWidth;
    } cases[] = {
        {"compact phone", DeviceProfile::phone(), std::nullopt, NUVAppRootViewController::CompactBannerMargin, false},
        {"regular tablet", DeviceProfile::tablet(), std::nullopt, NUVAppRootViewController::RegularBannerMargin, true},
        {"tablet at compact width", DeviceProfile::tablet(), platform::Size{600, 1024},
         NUVAppRootViewController::CompactBannerMargin, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.profile);
        if (c.window) {
            // The window is resized with the main screen already up, so the banner must use the
            // size class in force when it is shown, not the one the controller started with.
            driver->resizeWindow(*c.window);
            driver->settle();
        }
        auto banner = root->notificationBannerView;
        ASSERT_TRUE(banner);
        int calls = 0;
        root->animateBannerWithCompletionBlock(counting(calls));
        // The banner is a direct child of the window, not of the controller's view, so its frame
        // can be read as window coordinates below.
        EXPECT_EQ(banner->superview(), window);
        // It starts above the top edge and slides down.
        EXPECT_LE(banner->layer()->presentation()->frame().maxY(), 0.5);
        // The manual clock stops partway through the slide. The banner must be strictly between
        // its hidden position and its resting margin, and the completion must not have run yet.
        advance(0.25);
        const double halfway = banner->layer()->presentation()->frame().minY();
        EXPECT_GT(halfway, -banner->frame().height());
        EXPECT_LT(halfway, c.margin);
        EXPECT_EQ(calls, 0);
        driver->settle();
        // The completion runs once, and not before the slide has ended.
        EXPECT_EQ(calls, 1);
        const platform::Rect frame = windowFrame(banner);
        const double windowWidth = window->bounds().width();
        EXPECT_NEAR(frame.minY(), c.margin, 0.5);
        // A tablet at regular width gets half the window. Otherwise the banner is 20 narrower than
        // the window, so at a width of 600 it is 580 wide; as the next check finds it centred,
        // that leaves 10 on either side.
        EXPECT_NEAR(frame.width(), c.halfWidth ? windowWidth / 2 : windowWidth - 20, 0.5);
        EXPECT_NEAR(frame.midX(), window->bounds().midX(), 0.5);
        EXPECT_NEAR(frame.height(), root->bannerHeight(), 0.5);
        EXPECT_EQ(banner->alpha(), 1);
        // Asserted rather than expected because the next line calls front(), which is undefined on
        // an empty vector.
        ASSERT_FALSE(root->achievementBannerConstraints.empty());
        // The first of the banner's constraints is its vertical one, and bannerYConstraint refers
        // to that same object. The quiz banner keeps the same order in its own list.
        EXPECT_EQ(root->bannerYConstraint, root->achievementBannerConstraints.front());

        // The dismissal must leave the banner in the window until it has slid out; removing it at
        // once would make it vanish without a slide. The same counter is used, so it should go
        // from 1 to 2.
        root->dismissBannerWithCompletionBlock(counting(calls));
        EXPECT_EQ(banner->superview(), window) << "still there while it slides out";
        driver->settle();
        EXPECT_EQ(calls, 2);
        EXPECT_FALSE(banner->superview());
        // Both the shared vertical constraint and the award banner's own list are cleared, so a
        // later banner does not start from constraints of a view that is gone.
        EXPECT_FALSE(root->bannerYConstraint);
        EXPECT_TRUE(root->achievementBannerConstraints.empty());
        // The window and the fixture both refer to the controller, so both let go of it before the
        // next case presents a new one.
        window->setRootViewController(nullptr);
        root.reset();
    }
}

TEST_F(NUVAppRootBannersTest, WithReducedMotionTheAwardBannerFadesInAndOutInPlace) {
    show(DeviceProfile::phone());
    // Starts from the current settings and changes one flag, so the other accessibility settings
    // keep their values.
    auto settings = platform::Accessibility::shared().settings();
    settings.reduceMotion = true;
    platform::Accessibility::shared().setSettings(settings);
    auto banner = root->notificationBannerView;
    int calls = 0;
    root->animateBannerWithCompletionBlock(counting(calls));
    // Taken before the clock moves, so it shows the first moment of the animation: already at the
    // resting position but almost fully transparent.
    auto shown = banner->layer()->presentation();
    EXPECT_NEAR(windowFrame(banner).minY(), NUVAppRootViewController::CompactBannerMargin, 0.5);
    EXPECT_NEAR(shown->frame().minY(), NUVAppRootViewController::CompactBannerMargin, 0.5) << "no slide";
    EXPECT_LT(shown->opacity(), 0.05);
    // This moment lies inside the fade. The wide limits of 0.05 and 0.95 show that it is running
    // without tying the test to an exact duration or curve.
    advance(0.15);
    EXPECT_GT(banner->layer()->presentation()->opacity(), 0.05);
    EXPECT_LT(banner->layer()->presentation()->opacity(), 0.95);
    driver->settle();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(banner->alpha(), 1);

    root->dismissBannerWithCompletionBlock(counting(calls));
    advance(0.15);
    // Halfway through the fade-out the banner must still be at its margin. A slide would already
    // have moved it.
    EXPECT_NEAR(banner->layer()->presentation()->frame().minY(), NUVAppRootViewController::CompactBannerMargin, 0.5);
    driver->settle();
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(banner->superview());
    EXPECT_FALSE(root->bannerYConstraint);

    // Without reduced motion again, a faded-out banner slides in visible.
    settings.reduceMotion = false;
    // The same banner view is used again here. A slide does not change the alpha by itself, so a
    // value left at 0 by the fade-out would bring in an invisible banner unless showing it
    // restores the alpha.
    platform::Accessibility::shared().setSettings(settings);
    root->animateBannerWithCompletionBlock(nullptr);
    driver->settle();
    EXPECT_EQ(banner->alpha(), 1);
    EXPECT_NEAR(windowFrame(banner).minY(), NUVAppRootViewController::CompactBannerMargin, 0.5);
}

// On a phone the height steps through 100, 150, 200 and 400 as the text grows. A tablet matches
// the phone at AccessibilityMedium with 200, but has 300 instead of 400 at the larger
// accessibility sizes listed.
TEST_F(NUVAppRootBannersTest, TheAwardBannersHeightFollowsTheTextSize) {
    struct Case {
        ContentSizeCategory category;
        bool tablet;
        double height;
    } cases[] = {
        {ContentSizeCategory::Large, false, 100},
        {ContentSizeCategory::ExtraLarge, false, 150},
        {ContentSizeCategory::ExtraExtraExtraLarge, false, 150},
        {ContentSizeCategory::AccessibilityMedium, false, 200},
        {ContentSizeCategory::AccessibilityMedium, true, 200},
        {ContentSizeCategory::AccessibilityLarge, false, 400},
        {ContentSizeCategory::AccessibilityExtraExtraExtraLarge, false, 400},
        {ContentSizeCategory::AccessibilityLarge, true, 300},
        {ContentSizeCategory::AccessibilityExtraExtraExtraLarge, true, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(platform::contentSizeCategoryName(c.category)) + (c.tablet ? " tablet" : " phone"));
        show(c.tablet ? DeviceProfile::tablet() : DeviceProfile::phone());
        // The text size changes after the main screen is up, so the height must follow the current
        // setting and not a value remembered from loading.
        app->setPreferredContentSizeCategory(c.category);
        driver->settle();
        // The chosen height is compared exactly, while the laid-out frame below is allowed half a
        // point for layout rounding.
        EXPECT_EQ(root->bannerHeight(), c.height);
        root->animateBannerWithCompletionBlock(nullptr);
        driver->settle();
        EXPECT_NEAR(root->notificationBannerView->frame().height(), c.height, 0.5);
        // The banner hangs from the window, so it is dismissed before its controller is let go.
        root->dismissBannerWithCompletionBlock(nullptr);
        driver->settle();
        window->setRootViewController(nullptr);
        root.reset();
    }
}

// Bottom banners ----------------------------------------------------------------------------------

TEST_F(NUVAppRootBannersTest, TheQuizBannerIsTitledAndSlidesUpFromTheBottomOnPhoneAndTablet) {
    const std::string heading = bannersText(NUVAppRootViewController::QSPTitleKey);
    // With a title the label reads the heading followed by the title in brackets. Without one it
    // is the bare heading, with no empty brackets left behind.
    struct Case {
        const char* name;
        DeviceProfile profile;
        std::optional<std::string> title;
        std::string shown;
    } cases[] = {
        {"phone, titled", DeviceProfile::phone(), "Week one check", heading + " (Week one check)"},
        {"tablet, untitled", DeviceProfile::tablet(), std::nullopt, heading},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.profile);
        // The controller holds this banner as a more general view, so the cast is needed to reach
        // its title and button.
        auto banner = std::dynamic_pointer_cast<zova::NUVCourseQSPAvailableView>(root->qspAvailableView);
        ASSERT_TRUE(banner);
        // The title is set before the banner is shown, in the untitled case too, where an empty
        // optional must give the plain heading.
        banner->setTitle(c.title);
        int calls = 0;
        root->animateQSPAvailableBannerWithCompletionBlock(counting(calls));
        // Read before the clock moves, so this is where the slide begins. It is compared with the
        // resting place once the animation has ended.
        const double start = banner->layer()->presentation()->frame().minY();
        driver->settle();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(banner->titleLabel()->text(), c.shown);
        EXPECT_EQ(banner->tapHereButton()->titleForState(platform::ControlState::Normal), bannersText(NUVAppRootViewController::QSPTapHereKey));
        const platform::Rect frame = windowFrame(banner);
        const auto insets = window->safeAreaInsets();
        // The banner runs down to the window's bottom edge and adds the safe area to its 100 of
        // content. A bottom inset of 34, for example, would make it 134 high.
        EXPECT_NEAR(frame.height(), insets.bottom + 100, 0.5);
        EXPECT_NEAR(frame.maxY(), window->bounds().height(), 0.5);
        EXPECT_NEAR(start, frame.minY() + NUVAppRootViewController::QSPBannerHiddenOffset, 0.5) << "slid up from below";
        EXPECT_NEAR(frame.minX(), insets.left, 0.5);
        EXPECT_NEAR(frame.maxX(), window->bounds().width() - insets.right, 0.5);
        // bannerYConstraint is shared by the banners and refers to the one shown last, here the
        // quiz banner.
        EXPECT_EQ(root->bannerYConstraint, root->qspBannerConstraints.front());

        root->dismissQSPAvailableBannerWithCompletionBlock(counting(calls));
        driver->settle();
        EXPECT_EQ(calls, 2);
        EXPECT_FALSE(banner->superview());
        EXPECT_FALSE(root->bannerYConstraint);
        window->setRootViewController(nullptr);
        root.reset();
    }
}

// This banner has its own pair of show and dismiss calls but shares the bottom position, the
// height rule and bannerYConstraint with the quiz banner.
TEST_F(NUVAppRootBannersTest, TheNotificationBannerSlidesUpAndAwayOnPhoneAndTablet) {
    for (const auto& profile : {DeviceProfile::phone(), DeviceProfile::tablet()}) {
        SCOPED_TRACE(profile.name);
        show(profile);
        auto banner = root->notificationBanner;
        ASSERT_TRUE(banner);
        int calls = 0;
        root->animateNotificationBannerWithCompletionBlock(counting(calls));
        driver->settle();
        EXPECT_EQ(calls, 1);
        const platform::Rect frame = windowFrame(banner);
        EXPECT_NEAR(frame.height(), window->safeAreaInsets().bottom + 100, 0.5);
        EXPECT_NEAR(frame.maxY(), window->bounds().height(), 0.5);
        root->dismissNotificationBannerWithCompletionBlock(counting(calls));
        driver->settle();
        EXPECT_EQ(calls, 2);
        EXPECT_FALSE(banner->superview());
        EXPECT_FALSE(root->bannerYConstraint);
        window->setRootViewController(nullptr);
        root.reset();
    }
}

// Guards the independence of two banners that share bannerYConstraint. Dismissing the award banner
// must work from its own constraints; if it moved or cleared the shared one, the quiz banner would
// move instead or could no longer slide out.
TEST_F(NUVAppRootBannersTest, HidingTheAwardBannerLeavesTheQuizBannerShownAfterItInPlace) {
    for (const auto& profile : {DeviceProfile::phone(), DeviceProfile::tablet()}) {
        SCOPED_TRACE(profile.name);
        show(profile);
        auto award = root->notificationBannerView;
        auto quiz = root->qspAvailableView;
        root->animateBannerWithCompletionBlock(nullptr);
        root->animateQSPAvailableBannerWithCompletionBlock(nullptr);
        driver->settle();
        const platform::Rect quizFrame = windowFrame(quiz);
        // Confirms the starting point: the quiz banner was shown second, so the shared constraint
        // is its own. Without this the checks after the award's dismissal would prove nothing.
        ASSERT_EQ(root->bannerYConstraint, root->qspBannerConstraints.front());

        root->dismissBannerWithCompletionBlock(nullptr);
        driver->settle();
        EXPECT_FALSE(award->superview());
        EXPECT_EQ(quiz->superview(), window);
        // Compared exactly, with no tolerance, because nothing should have touched this banner's
        // layout.
        EXPECT_EQ(windowFrame(quiz), quizFrame) << "the quiz banner stays where it was";
        EXPECT_EQ(root->bannerYConstraint, root->qspBannerConstraints.front()) << "still the one shown last";

        int calls = 0;
        root->dismissQSPAvailableBannerWithCompletionBlock(counting(calls));
        // Stops during the slide to show that the quiz banner still has a constraint to animate
        // and does not simply disappear.
        advance(0.15);
        EXPECT_GT(quiz->layer()->presentation()->frame().minY(), quizFrame.minY()) << "it slides down";
        driver->settle();
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(quiz->superview());
        EXPECT_FALSE(root->bannerYConstraint);
        window->setRootViewController(nullptr);
        root.reset();
    }
}

// A caller may wait for a completion before going on, so showing or dismissing a banner must
// complete even when there is no window to put it in.
TEST_F(NUVAppRootBannersTest, WithoutAWindowTheBannersStayOutAndStillComplete) {
    root = NUVAppRootViewController::create();
    (void)root->view();
    // The controller is never attached to this window, and dropping it leaves the banners no
    // window at all. The view was loaded just before so that the banner views exist.
    window.reset();
    int calls = 0;
    root->animateBannerWithCompletionBlock(counting(calls));
    root->dismissBannerWithCompletionBlock(counting(calls));
    root->animateQSPAvailableBannerWithCompletionBlock(counting(calls));
    root->dismissQSPAvailableBannerWithCompletionBlock(counting(calls));
    root->animateNotificationBannerWithCompletionBlock(counting(calls));
    root->dismissNotificationBannerWithCompletionBlock(counting(calls));
    // A completion may arrive through the run loop instead of during the call, so pending work is
    // run before counting: three banners, each shown and dismissed, make 6.
    driver->runUntilIdle();
    EXPECT_EQ(calls, 6);
    EXPECT_FALSE(root->notificationBannerView->superview());
    EXPECT_FALSE(root->bannerYConstraint);
    // Gives the fixture a window again in place of the one this test dropped.
    window = std::make_shared<platform::Window>();
}

TEST_F(NUVAppRootBannersTest, TheHostFillsTheBannerWithTheRecordAndHandsOverTheDismissal) {
    show(DeviceProfile::phone());
    auto builder = zova::NUVPersistentStore::newModelBuilder();
    // The entities must be registered with the builder before the store is made from it, or the
    // record below could not be inserted.
    ASSERT_TRUE(zova::registerAchievementEntities(builder));
    zova::NUVPersistentStore store(builder);
    auto record = store.mainObjectContext()->insert<zova::NUVAchievementHistoryUserData>();
    record->setTitle("Content viewed");
    record->setDesc("You opened your first asset.");
    record->setExperiencePoints(10);
    root->createBannerOfType(zova::NUVAchievementBannerHost::ExperiencePoints, record);
    auto banner = std::dynamic_pointer_cast<zova::NotificationBannerView>(root->notificationBannerView);
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->titleLabel()->text(), "Content viewed");
    EXPECT_EQ(banner->descriptionLabel()->text(), "You opened your first asset.");
    // The label is formed from the record's points with a plus sign, so 10 becomes "+10".
    EXPECT_EQ(banner->bannerLabel()->text(), "+10");
    // The title and description are joined with a comma and a space into one sentence.
    EXPECT_EQ(root->sonarelText(), "Content viewed, You opened your first asset.");
    // The same record still carries 10 points, so it is the banner's type that decides whether the
    // points label shows.
    root->createBannerOfType(zova::NUVAchievementBannerHost::Badge, record);
    EXPECT_TRUE(banner->bannerLabel()->isHidden()) << "points only on a points banner";
    root->createExperiencePointsTestBanner();
    EXPECT_EQ(banner->titleLabel()->text(), bannersText("NUV.BANNER.EXPERIENCEPOINTS.TEST.TITLE"));
    EXPECT_TRUE(root->isWindowKey());
    bool dismissed = false;
    root->setDismissDelegate([&] { dismissed = true; });
    // Checked first because the next line calls the stored delegate, standing in for the moment
    // the banner is dismissed.
    ASSERT_TRUE(root->bannerDismissDelegate);
    root->bannerDismissDelegate();
    EXPECT_TRUE(dismissed);
}

// Screenshots -----------------------------------------------------------------------------------

TEST_F(NUVAppRootBannersTest, ScreenshotsOutsideTheOfferOnlySaveTheBlurredCopyWhenAsked) {
    auto& library = platform::PhotoLibrary::sharedPhotoLibrary();
    // The library is shared, so its folder is remembered here and put back at the end. In between,
    // saved images go to the test's container.
    const std::string before = library.folder();
    library.setFolder(roottest::container().path() + "/BannersPhotos");
    // Both access levels are granted so that a missing image can't be put down to a refused
    // permission.
    platform::PhotoLibraryAuthorization::setAuthorizationStatus(platform::PhotoLibraryAuthorization::AccessLevel::AddOnly,
                                                                platform::PhotoLibraryAuthorization::Status::Authorized);
    platform::PhotoLibraryAuthorization::setAuthorizationStatus(platform::PhotoLibraryAuthorization::AccessLevel::ReadWrite,
                                                                platform::PhotoLibraryAuthorization::Status::Authorized);
    // The first four rows are each kept from the offer by a single condition: signed out, viewing
    // as someone else, or the offer turned off. The blurred copy is a separate setting and must be
    // saved regardless of which condition applies.
    struct Case {
        const char* name;
        bool signedIn, viewAs, offerOn, blurred;
    } cases[] = {
        {"signed out", false, false, true, false},
        {"signed out, blurred copy", false, false, true, true},
        {"view-as", true, true, true, true},
        {"offer off", true, false, false, true},
        {"offer off, no copy", true, false, false, false},
    };
    // A running total, since the folder is not emptied between cases. Through the five rows it
    // goes 0, 1, 2, 3, 3.
    std::size_t saved = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Signing in comes first because the offer's setting is kept per learner. It is written
        // while there is one, and the signed-out cases drop the learner afterwards.
        signIn();
        show(DeviceProfile::phone());
        ASSERT_TRUE(zova::NUVCommonScreens::setScreenshotToFeedbackEnabled(c.offerOn));
        if (!c.signedIn) zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
        setViewAs(c.viewAs);
        ASSERT_TRUE(platform::UserDefaults::standard().set(NUVAppRootViewController::SaveBlurredScreenshotKey,
                                                           platform::Value(c.blurred)));
        screenshot();
        EXPECT_FALSE(root->presentedViewController()) << "no offer";
        if (c.blurred) ++saved;
        // The image may be written after the driver has settled, so this waits up to 10 seconds.
        // Where no copy is expected the condition already holds and the wait ends at once.
        EXPECT_TRUE(platform::RunLoop::main().runUntil(
            [&] { return library.fetchAssetsIgnoringAccess().size() == saved; }, 10));
        // Repeats the comparison so that a failure prints the actual number of images and not just
        // that the wait ran out.
        EXPECT_EQ(library.fetchAssetsIgnoringAccess().size(), saved);
        // Turned off again so that the next case starts from a plain sign-in.
        setViewAs(false);
        window->setRootViewController(nullptr);
        root.reset();
    }
    library.setFolder(before);
}

// The offer is an alert itself, so an alert already on screen has to be closed before it can be
// presented.
TEST_F(NUVAppRootBannersTest, AScreenshotOverAnAlertClosesItThenOffersToReportAnIssue) {
    show(DeviceProfile::phone());
    auto shown = platform::AlertDialog::make("Something else", "An alert of another screen");
    shown->addAction(platform::AlertDialogAction::make("OK", platform::AlertDialogAction::Style::Default));
    root->present(shown, false);
    driver->settle();
    screenshot();
    auto offer = topAlert();
    ASSERT_TRUE(offer);
    EXPECT_NE(offer, shown);
    EXPECT_FALSE(shown->presentingViewController()) << "the other alert went first";
    EXPECT_EQ(offer->alertTitle(), bannersText(NUVAppRootViewController::ScreenshotOfferTitleKey));
    EXPECT_FALSE(offer->message());
    using ActionStyle = platform::AlertDialogAction::Style;
    // The actions are compared by position, so their order counts as well as their titles and
    // styles.
    const std::vector<std::pair<std::string, ActionStyle>> expected{
        {bannersText(NUVAppRootViewController::ScreenshotOfferCancelKey), ActionStyle::Cancel},
        {bannersText(NUVAppRootViewController::ScreenshotOfferReportKey), ActionStyle::Default},
        {bannersText(NUVAppRootViewController::ScreenshotOfferDontAskKey), ActionStyle::Default},
    };
    // Must hold before the loop, which indexes the offer's actions by the size of the expected
    // list.
    ASSERT_EQ(offer->actions().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(offer->actions()[i]->title(), expected[i].first);
        EXPECT_EQ(offer->actions()[i]->style(), expected[i].second);
    }
    ASSERT_TRUE(driver->tapAlertAction(expected[0].first)) << driver->lastFailure();
    driver->settle();
    EXPECT_FALSE(root->presentedViewController()) << "cancel does nothing more";
}

// Someone on one of these screens is already reporting or reading a report. The rows mix bare
// screens with screens inside a navigation stack, because both forms must be recognized.
TEST_F(NUVAppRootBannersTest, AScreenshotOverAReportScreenOffersNothing) {
    struct Case {
        const char* name;
        // A function, not a finished screen, so that the screen is built after show() has set up
        // the app for its case.
        std::function<std::shared_ptr<platform::ViewController>()> make;
    } cases[] = {
        {"report form", [] { return NUVProfileFeedbackViewController::makeNavigationController(); }},
        {"diagnostics", [] { return platform::NavigationController::withRoot(std::make_shared<zova::NUVDiagnosticsViewController>()); }},
        {"diagnostics alone", [] { return std::make_shared<zova::NUVDiagnosticsViewController>(); }},
        {"report details", [] { return std::make_shared<zova::NUVFeedbackDetailTableViewController>(); }},
        {"attachments", [] { return std::make_shared<zova::NUVProfileFeedbackAttachmentViewController>(); }},
        {"attachment in a stack",
         [] { return platform::NavigationController::withRoot(std::make_shared<zova::NUVProfileFeedbackAttachmentDetailViewController>()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        show(DeviceProfile::phone());
        auto screen = c.make();
        root->present(screen, false);
        driver->settle();
        // Checked apart from the screenshot, so a failure tells whether the screen was not
        // recognized or the offer ignored the answer.
        EXPECT_TRUE(root->isFeedbackScreenPresented());
        screenshot();
        EXPECT_FALSE(topAlert());
        EXPECT_FALSE(screen->presentedViewController());
        root->dismiss(false);
        driver->settle();
        EXPECT_FALSE(root->isFeedbackScreenPresented());
        window->setRootViewController(nullptr);
        root.reset();
    }
}

// Follows the path from the offer to the form: the screen on top presents it, the tablet uses a
// form sheet, and the asset IDs are filled in only when that screen knows its asset.
TEST_F(NUVAppRootBannersTest, ReportingAnIssueOpensTheFormWithTheScreenshot) {
    struct Case {
        const char* name;
        DeviceProfile profile;
        bool web;
        Style style;
    } cases[] = {
        {"phone", DeviceProfile::phone(), false, Style::Automatic},
        {"tablet", DeviceProfile::tablet(), false, Style::FormSheet},
        {"phone, web content", DeviceProfile::phone(), true, Style::Automatic},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.profile);
        // The controller expected to present the form: root itself, or the web screen once that
        // lies over it.
        std::shared_ptr<platform::ViewController> under = root;
        if (c.web) {
            under = std::make_shared<BannersWebScreen>();
            root->present(under, false);
            driver->settle();
        }
        screenshot();
        ASSERT_TRUE(topAlert());
        ASSERT_TRUE(driver->tapAlertAction(bannersText(NUVAppRootViewController::ScreenshotOfferReportKey)))
            << driver->lastFailure();
        driver->settle();
        auto stack = presentedFeedback();
        ASSERT_TRUE(stack);
        EXPECT_EQ(stack->presentingViewController(), under);
        EXPECT_EQ(stack->modalPresentationStyle(), c.style);
        auto form = formOf(stack);
        ASSERT_TRUE(form->appScreenShot());
        // At scale 1 the image has one pixel per point, so its size equals the window's bounds
        // whatever the display's own scale is.
        EXPECT_EQ(form->appScreenShot()->size(), window->bounds().size) << "at scale 1";
        // The IDs come from the web screen beneath. For the plain main screen they must be empty,
        // not zero.
        EXPECT_EQ(form->assetID(), c.web ? std::optional<std::int64_t>(2007) : std::nullopt);
        EXPECT_EQ(form->principalAssetID(), c.web ? std::optional<std::int64_t>(2001) : std::nullopt);
        EXPECT_EQ(form->title(), bannersText(NUVProfileFeedbackViewController::TitleKey));
        // A second screenshot over the form offers nothing.
        screenshot();
        EXPECT_FALSE(topAlert());
        root->dismiss(false);
        driver->settle();
        window->setRootViewController(nullptr);
        root.reset();
    }
}

// The choice is stored per learner, so it must last for the one who made it and leave others on
// the same device unaffected.
TEST_F(NUVAppRootBannersTest, DontAskAgainTurnsTheOfferOffForThatLearnerOnly) {
    show(DeviceProfile::phone());
    screenshot();
    ASSERT_TRUE(driver->tapAlertAction(bannersText(NUVAppRootViewController::ScreenshotOfferDontAskKey)))
        << driver->lastFailure();
    driver->settle();
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_FALSE(zova::NUVCommonScreens::isScreenshotToFeedbackEnabled());
    screenshot();
    EXPECT_FALSE(topAlert()) << "not asked again";

    auto other = std::make_shared<zova::NUVLearnerDetails>();
    other->learnerID = OtherLearner;
    // The learner changes under the same controller, so the setting must be looked up at the time
    // of the screenshot and not remembered from the first learner.
    zova::NUVAppSession::sharedSession().setLearnerDetails(other);
    EXPECT_TRUE(zova::NUVCommonScreens::isScreenshotToFeedbackEnabled());
    screenshot();
    EXPECT_TRUE(topAlert()) << "another learner is still asked";
}

TEST_F(NUVAppRootBannersTest, SendingFeedbackWithAnImageOpensTheFormUnlessItIsShown) {
    show(DeviceProfile::tablet());
    // Four bytes per pixel: 3 by 2 pixels need 24 bytes, and the single pixel further down needs
    // 4.
    auto image = platform::Image::withPixels(3, 2, platform::Data(24, 0x40));
    root->sendFeedbackWithScreenImage(image, 31, 32);
    driver->settle();
    auto stack = presentedFeedback();
    ASSERT_TRUE(stack);
    EXPECT_EQ(stack->modalPresentationStyle(), Style::Automatic) << "the default style, on a tablet too";
    auto form = formOf(stack);
    // The same image object must reach the form. On this path the caller supplies the picture and
    // no new one is drawn from the window.
    EXPECT_EQ(form->appScreenShot(), image);
    EXPECT_EQ(form->assetID(), std::optional<std::int64_t>(31));
    EXPECT_EQ(form->principalAssetID(), std::optional<std::int64_t>(32));

    // Already shown: nothing over it.
    root->sendFeedbackWithScreenImage(platform::Image::withPixels(1, 1, platform::Data(4, 0)), 1, 2);
    driver->settle();
    // The second call is dropped altogether: the stack is the same, nothing lies over it, and the
    // form keeps asset 31 instead of taking 1.
    EXPECT_EQ(presentedFeedback(), stack);
    EXPECT_FALSE(stack->presentedViewController());
    EXPECT_EQ(form->assetID(), std::optional<std::int64_t>(31));
    root->dismiss(false);
    driver->settle();

    // Signed out: nothing.
    zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
    // The same arguments opened the form earlier, so the missing learner is what stops it here.
    root->sendFeedbackWithScreenImage(image, 31, 32);
    driver->settle();
    EXPECT_FALSE(root->presentedViewController());
}

}  // namespace

// The award of the launch's upload, against the demo tenant ------------------------------------------

namespace shelltest {
namespace {

// Unlike the tests above, this one goes through the app's own login and sync and waits on real
// replies, so its steps poll with time limits instead of moving a manual clock.
class NUVAppRootBannersAwardTest : public RootTest {
protected:
    NUVAppRootBannersAwardTest() : RootTest(AppSlots) {}
};

TEST_F(NUVAppRootBannersAwardTest, APointsAwardOfTheLaunchUploadSlidesTheBannerInAndLaterOut) {
    shownRoot()->loginSuccess();
    // The sync has to finish as well as the main screen appear, because the award under test comes
    // from the upload made at launch.
    ASSERT_TRUE(settle([&] { return mainScreenShown() && !zova::NUVAppSession::sharedSession().isSyncing(); }, 60));
    auto banner = std::dynamic_pointer_cast<zova::NotificationBannerView>(root()->notificationBannerView);
    ASSERT_TRUE(banner);
    // Reads the label afresh at each poll, since the banner is refilled as awards follow one
    // another. A missing text counts as empty.
    auto title = [&] { return banner->titleLabel()->text().value_or(""); };
    // The tenant's metrics reply awards "Content viewed" points, among a level and a badge.
    ASSERT_TRUE(settle([&] { return banner->superview() && title() == "Content viewed"; }, 60)) << title();
    // The frame is meaningful once the slide has ended, so the animations are waited out before
    // the position is checked.
    ASSERT_TRUE(settle([&] { return !banner->layer()->hasAnimations(); }, 5));
    EXPECT_EQ(banner->superview(), delegate->window());
    EXPECT_NEAR(banner->frame().minY(), NUVAppRootViewController::CompactBannerMargin, 0.5);
    EXPECT_EQ(banner->bannerLabel()->text(), "+10");
    // Either outcome shows that the award has had its turn: the next award has taken over the
    // text, or the banner has left the window.
    EXPECT_TRUE(settle([&] { return title() != "Content viewed" || !banner->superview(); }, 30)) << "later it goes";
}

}  // namespace
}  // namespace shelltest
