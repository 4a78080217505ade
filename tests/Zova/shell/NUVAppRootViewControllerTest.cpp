/*
 * Exercises the root controller through the signals it reacts to: its lifetime, its loaded view,
 * the device profile and posted notifications. A case builds the controller with the fixture's
 * helpers, changes the session or the alert list, posts a notification by hand and drains the run
 * loop before reading badges. The notification center, the session, the alert source and the icon
 * number are shared by the whole process, so cases overwrite old values first or compare with what
 * was there before.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/net/HTTPSessionManager.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/ui/controllers/TabBarItem.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Zova/achievements/ui/NotificationBannerView.hpp"
#include "Zova/archive/NUVConfigPersistentService.hpp"
#include "Zova/events/ui/NUVCourseQSPAvailableView.hpp"
#include "Zova/events/data/NUVTrainingEventsNetworksService.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/kit/AppRootActions.hpp"
#include "Zova/kit/LoadingView.hpp"
#include "tests/Zova/shell/NUVAppRootViewControllerTestSupport.hpp"

namespace rootcontrollertest {
namespace {

using platform::NotificationCenter;
using platform::Value;
using zova::NUVAppRootViewController;
using zova::NUVTrainingEventsPersistentService;

class NUVAppRootViewControllerTest : public roottest::RootControllerTest {};

// The center is shared, so another object may already observe one of these names. The test
// therefore takes a snapshot first and expects the same answers once the controller is gone, not
// plain false.
TEST_F(NUVAppRootViewControllerTest, ObservesItsThirteenNotificationsForItsLifetime) {
    const std::vector<std::string> names{
        "LanguageChangeNotification",
        "ClearCacheNotificaiton",
        "StageModeSwitchedNotification",
        "StoreUpdateCompletedNotification",
        "ViewAsModeSwitchedNotificaiton",
        platform::HTTPSessionManager::TaskDidCompleteNotification,
        platform::Application::WillEnterForegroundNotification,
        platform::Application::DidEnterBackgroundNotification,
        platform::Application::DidBecomeActiveNotification,
        "EventsUnreadCountChangedNotification",
        "EventsFetchedNotification",
        platform::Application::UserDidTakeScreenshotNotification,
        "ConfigurationChangedNotification",
    };
    auto& center = NotificationCenter::defaultCenter();
    // Runs parallel to names: before[i] is the answer for names[i].
    std::vector<bool> before;
    for (const auto& name : names) before.push_back(center.isObserved(name));
    {
        // Held in a local and not made through makeRoot, because the fixture's member and the
        // window would keep it alive past the closing brace. Leaving this block must destroy it
        // for the checks below to mean anything.
        auto made = NUVAppRootViewController::create();
        for (const auto& name : names) EXPECT_TRUE(center.isObserved(name)) << name;
        // The alert count is heard only once the view has loaded.
        EXPECT_EQ(center.isObserved(zova::AlertsDataSource::AlertCountUpdatedNotification), false);
        (void)made->view();
        // Asking for the view is what loads it, so the answer flips from false to true across that
        // one call.
        EXPECT_TRUE(center.isObserved(zova::AlertsDataSource::AlertCountUpdatedNotification));
        EXPECT_EQ(zova::AppRootActions::shared(), made);
        EXPECT_EQ(made->rootViewController(), made);
    }
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(center.isObserved(names[i]), before[i]) << names[i];
    // An empty result shows that the shared access point does not keep the controller alive.
    EXPECT_FALSE(zova::AppRootActions::shared());
}

TEST_F(NUVAppRootViewControllerTest, IsRegisteredAsATabControllerClass) {
    makeRoot();
    auto& registry = platform::ClassRegistry::shared();
    EXPECT_EQ(root->className(), "NUVAppRootViewController");
    EXPECT_TRUE(registry.isKindOf("NUVAppRootViewController", "TabScreen"));
}

TEST_F(NUVAppRootViewControllerTest, TheLoadedViewHoldsTheHiddenDownloadingTextAndATransparentTabBar) {
    // SetUp registers the layout of NUVNotificationBanner but not these two, so they are
    // registered here, before the controller goes on the window and loads its view.
    zova::NotificationBannerView::registerLayout();
    zova::NUVCourseQSPAvailableView::registerLayout();
    makeRoot();
    ASSERT_TRUE(root->loadingView);
    EXPECT_EQ(root->loadingView->superview(), root->view());
    EXPECT_TRUE(root->loadingView->isHidden());
    EXPECT_EQ(root->loadingView->text(), "Downloading your content…");
    // The bar stays invisible until the main screen is presented; the fixture's presentMainScreen
    // sets the alpha to 1 itself.
    EXPECT_EQ(root->tabBar()->alpha(), 0);
    // The controller is its own delegate. The cast turns the pointer into the delegate base type,
    // so that both sides compare as the same type.
    EXPECT_EQ(root->delegate().get(), static_cast<platform::TabBarControllerDelegate*>(root.get()));
    // The phone's bottom banner is the phone layout's.
    ASSERT_TRUE(root->notificationBanner);
    EXPECT_EQ(root->notificationBanner->className(), "NUVNotificationBanner");
    // The award and quiz banners come from their own layout files.
    ASSERT_TRUE(root->notificationBannerView && root->qspAvailableView);
    EXPECT_EQ(root->notificationBannerView->className(), "NotificationBannerView");
    EXPECT_EQ(root->qspAvailableView->className(), "NUVCourseQSPAvailableView");
    // Shown, it sits in the middle of the screen.
    root->loadingView->setHidden(false);
    // Lets layout run after the change of visibility, before the frame is read.
    driver->settle();
    // The frame is in the coordinates of the superview, which is the root's view, hence the
    // comparison with its bounds. Half a point is left for rounding.
    EXPECT_NEAR(root->loadingView->frame().midX(), root->view()->bounds().midX(), 0.5);
    EXPECT_NEAR(root->loadingView->frame().midY(), root->view()->bounds().midY(), 0.5);
}

TEST_F(NUVAppRootViewControllerTest, ATabletLoadsTheTabletBanner) {
    // The profile has to be in place before the controller is made, so that its view loads with
    // the tablet's traits.
    useTablet();
    makeRoot();
    ASSERT_TRUE(root->notificationBanner);
    EXPECT_EQ(root->notificationBanner->className(), "NUVNotificationBannerTavix");
}

// The For You badge and the icon badge follow the alert count, outside the admin modes. The
// icon's -1 shows as no badge (the platform keeps no negative number).
TEST_F(NUVAppRootViewControllerTest, TheForYouBadgeShowsTheAlertCountOutsideAdminModes) {
    struct Case {
        int alerts;
        bool staging;
        bool viewAs;
        std::optional<std::string> badge;
        // The number read back from the platform, not the one the controller passes.
        int icon;
    };
    // The last two rows have alerts but an admin mode on. With {2, true, false} two alerts are
    // stored, yet the tab must lose its badge and the icon must read 0.
    const Case cases[] = {
        {2, false, false, "2", 2},
        {1, false, false, "1", 1},
        {0, false, false, std::nullopt, 0},
        {2, true, false, std::nullopt, 0},
        {1, false, true, std::nullopt, 0},
    };
    // The tabs must be built here, since the For You screen and its navigation controller are read
    // below.
    presentMainScreen();
    auto alerts = zova::AlertsDataSource::shared();
    ASSERT_TRUE(alerts);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alerts);
        setStaging(c.staging);
        setViewAs(c.viewAs);
        alerts->clear();
        // One generator runs for a count of 1 and both for 2, so the list ends up exactly as long
        // as the row says.
        if (c.alerts >= 1) alerts->generateMediaUploadAlert();
        if (c.alerts >= 2) alerts->generateKnowledgeBoostCompletedAlert();
        // The alerts may arrive later than the calls, so the post below waits until the list has
        // its expected length.
        ASSERT_TRUE(platform::RunLoop::main().runUntil(
            [&] { return alerts->alerts().size() == std::size_t(c.alerts); }, 10));
        // Whatever the generators' own announcements did, the next one decides.
        root->forYouViewController()->tabBarItem()->setBadgeValue("old");
        // No row expects 99, so a change from it shows that the notification was handled. Without
        // such a marker, a row expecting 0 could pass before anything ran.
        platform::ApplicationState::setIconBadgeNumber(99);
        NotificationCenter::defaultCenter().post(zova::AlertsDataSource::AlertCountUpdatedNotification);
        ASSERT_TRUE(platform::RunLoop::main().runUntil([] { return platform::ApplicationState::iconBadgeNumber() != 99; }, 10));
        driver->runUntilIdle();
        EXPECT_EQ(root->forYouViewController()->tabBarItem()->badgeValue(), c.badge);
        EXPECT_EQ(platform::ApplicationState::iconBadgeNumber(), c.icon);
        // The tab shows the badge of its screen.
        EXPECT_EQ(root->forYouNavigationController()->tabBarItem()->badgeValue(), c.badge);
    }
}

// The events badge: null and absent values change nothing; 0 and staging remove it.
TEST_F(NUVAppRootViewControllerTest, TheEventsBadgeFollowsTheUnreadCount) {
    struct Case {
        const char* what;
        // Two kinds of nothing: nullopt leaves the key out of the user info, while Value() stores
        // a null under it.
        std::optional<Value> value;
        bool staging;
        bool signedIn;
        std::optional<std::string> badge;
        // Kept apart from the badge because staging splits them: a posted 5 is still counted as 5
        // while the tab shows no badge.
        std::int64_t count;
    };
    const Case cases[] = {
        {"a count", Value(std::int64_t(5)), false, true, "5", 5},
        {"null", Value(), false, true, "7", 7},
        {"absent", std::nullopt, false, true, "7", 7},
        {"zero", Value(std::int64_t(0)), false, true, std::nullopt, 0},
        {"staging", Value(std::int64_t(5)), true, true, std::nullopt, 5},
        {"signed out", Value(std::int64_t(5)), false, false, "7", 7},
    };
    makeRoot();
    // A plain controller is enough, as the test reads just its tab bar item.
    root->eventsVC = std::make_shared<platform::ViewController>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Repeated on each pass because a signed-out row clears the learner; the clearing below
        // must come after it.
        signIn();
        setStaging(c.staging);
        if (!c.signedIn) zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
        // Count and badge start at 7, a value no row posts. A result of 7 thus means the
        // notification was ignored, while 5 or 0 means it was taken.
        root->eventsBadgeCount = 7;
        root->eventsVC->tabBarItem()->setBadgeValue("7");
        platform::Dictionary info;
        if (c.value) info.set(NUVTrainingEventsPersistentService::UnreadCountUserInfoKey, *c.value);
        NotificationCenter::defaultCenter().post(NUVTrainingEventsPersistentService::UnreadCountChangedNotification, nullptr,
                                                 Value(info));
        driver->runUntilIdle();
        EXPECT_EQ(root->eventsVC->tabBarItem()->badgeValue(), c.badge);
        EXPECT_EQ(root->eventsBadgeCount, c.count);
        EXPECT_EQ(root->applicationBadgeCount(), c.count);
    }
}

TEST_F(NUVAppRootViewControllerTest, OnlyTheFirstEventsFetchedNotificationIsHeard) {
    auto& center = NotificationCenter::defaultCenter();
    // Something else may observe this name too, so the end state is compared with this value and
    // not with false.
    bool before = center.isObserved(zova::NUVTrainingEventsNetworksService::EventsFetchedNotification);
    makeRoot();
    ASSERT_TRUE(center.isObserved(zova::NUVTrainingEventsNetworksService::EventsFetchedNotification));
    // A single post must be enough to end the observation; the run loop is drained before the
    // check in case the removal happens later.
    center.post(zova::NUVTrainingEventsNetworksService::EventsFetchedNotification);
    driver->runUntilIdle();
    EXPECT_EQ(center.isObserved(zova::NUVTrainingEventsNetworksService::EventsFetchedNotification), before);
    // The others stay.
    EXPECT_TRUE(center.isObserved(NUVTrainingEventsPersistentService::UnreadCountChangedNotification));
}

}  // namespace
}  // namespace rootcontrollertest
