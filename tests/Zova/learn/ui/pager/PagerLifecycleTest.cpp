/*
 * Checks when the pager drops a stored push notification: by a timer five seconds after loading,
 * or when the pager is popped. The notification has to be saved before the pager is shown, since
 * without one no timer is set.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Platform/runtime/Timer.hpp"
#include "Zova/kit/NUVRemoteNotificationController.hpp"
#include "tests/Zova/learn/ui/pager/PagerTestSupport.hpp"

namespace pagertest {
namespace {

class PagerLifecycleTest : public PagerTest {
protected:
    void TearDown() override {
        // The controller is shared across tests: a notification left by a test that ended early
        // would give the next pager a timer.
        zova::NUVRemoteNotificationController::sharedController().clearNotificationUserInfo();
        PagerTest::TearDown();
    }
};

TEST_F(PagerLifecycleTest, AStoredPushNotificationIsForgottenFiveSecondsAfterThePagerLoadsOrWhenItLeaves) {
    auto& notifications = zova::NUVRemoteNotificationController::sharedController();
    addAssets(1, 2);
    struct Case {
        const char* name;
        double wait;
        bool leave;
        bool forgotten;
    };
    // 4.9 and 5.1 bracket the limit; the third row pops without any wait, so the timer cannot be
    // what clears the notification.
    for (const Case c : {Case{"not yet", 4.9, false, false}, Case{"after five seconds", 5.1, false, true},
                         Case{"the pager leaves its stack", 0, true, true}}) {
        SCOPED_TRACE(c.name);
        notifications.saveNotificationUserInfo(platform::Dictionary{{"a", std::int64_t(1)}});
        ASSERT_TRUE(notifications.hasInactivePushNotifcations());
        auto pager = showPager([](NUVLearnAssetDetailViewController& p) {
            p.setAssetIDs(std::vector<std::int64_t>{1, 2});
            p.setShouldAnimatePaginationHint(false);
        });
        ASSERT_TRUE(pager);
        ASSERT_TRUE(pager->clearInactiveNotificationTimer());
        if (c.leave) navigation_->popViewController(false);
        if (c.wait > 0) driver_->advance(c.wait);
        driver_->runUntilIdle();
        EXPECT_EQ(!notifications.hasInactivePushNotifcations(), c.forgotten);
        // After the first row the timer still has 0.1 seconds to run; left alive, it could clear
        // the notification the next row saves.
        if (pager->clearInactiveNotificationTimer()) pager->clearInactiveNotificationTimer()->invalidate();
        notifications.clearNotificationUserInfo();
        // The fixture is not rebuilt between rows, so the window lets go of this row's controllers
        // here.
        window_->setRootViewController(nullptr);
        driver_->runUntilIdle();
    }
}

TEST_F(PagerLifecycleTest, WithoutAStoredPushNotificationNoTimerIsSet) {
    addAssets(1, 2);
    auto pager = showPager([](NUVLearnAssetDetailViewController& p) { p.setAssetIDs(std::vector<std::int64_t>{1, 2}); });
    ASSERT_TRUE(pager);
    EXPECT_FALSE(pager->clearInactiveNotificationTimer());
    // Leaving the screen ends the hint for good.
    navigation_->popViewController(false);
    driver_->runUntilIdle();
    EXPECT_FALSE(pager->shouldAnimatePaginationHint());
}

}  // namespace
}  // namespace pagertest
