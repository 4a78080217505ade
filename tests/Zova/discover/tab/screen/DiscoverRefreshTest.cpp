/*
 * Counts runs of the Discover refresh group by counting the requests that reach the spotlights
 * path. The tests show the screen, move the manual clock, cover the screen or pull its list, and
 * then compare the running total with what those steps should have caused. Where a test has to
 * look at a run that is still under way, a HoldGate keeps the spotlights reply back until the test
 * releases it. The last test lets the screen go and checks that neither its timer nor its
 * observers outlive it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/Timer.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/Control.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/refresh/RefreshControl.hpp"
#include "Platform/ui/lists/testing/ListDriver.hpp"
#include "Zova/discover/data/NUVDiscoverNetworkService.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusNetworkService.hpp"
#include "tests/Zova/discover/tab/screen/DiscoverTestSupport.hpp"
#include "tests/support/backend/HoldGate.hpp"

namespace discoverscreentest {
namespace {

// Each run of the Discover refresh group asks the back end for the spotlights once.
class DiscoverRefreshTest : public DiscoverScreenTest {
public:
    using DiscoverScreenTest::pushAndPop;
    using UITest::app;
    using UITest::driver;

protected:
    // Set-up clears the request log last, so sign-in traffic is left out and the figure is a
    // running total for the test: 1 after the first appearance, 2 after a return.
    std::size_t runs() { return requestsTo(SpotlightsPath); }
    // Waits for that many runs in all, then makes sure no further one is on its way.
    void expectRuns(std::size_t count, const std::string& when) {
        // Waiting for zero requests would succeed at once and prove nothing, so that case rests on
        // the quiesce alone.
        if (count > 0) {
            EXPECT_TRUE(waitForRequestsTo(SpotlightsPath, count)) << when;
        }
        // The wait above ends as soon as the count is reached or passed, so a late extra request
        // could still be travelling. Only after the back end has gone quiet does the exact
        // comparison mean "no more than this".
        quiesce();
        EXPECT_EQ(runs(), count) << when;
    }
    // The spotlights route held until the gate lets it go: a run stays under way.
    void holdSpotlights(zovatest::HoldGate& gate) {
        backend().setHandler("GET", SpotlightsPath,
                             gate.holding([](const RecordedRequest&) { return BackendReply::json(R"({"spotlights":[]})"); }));
    }
};

// In seconds: the first timer is set at 0 for 300, the return at 100 sets a second for 400. At 300
// nothing may run, at 400 the third run comes, and by 1300 there must still be three.
TEST_F(DiscoverRefreshTest, EveryAppearanceRunsTheGroupAndLeavesExactlyOneTimerThatFiresOnce) {
    auto screen = show();
    expectRuns(1, "first appearance");
    auto first = screen->refreshTimer();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isValid());
    EXPECT_FALSE(first->repeats());
    EXPECT_DOUBLE_EQ(first->fireDate().timeIntervalSince(platform::Clock::shared().now()), 300);

    // Leaves the first timer 200 seconds to go, so the return happens while it is still armed.
    advance(100);
    pushAndPop();
    expectRuns(2, "second appearance, within the 300 seconds");
    auto second = screen->refreshTimer();
    ASSERT_TRUE(second);
    // The test's own pointer keeps the first timer object alive, so its validity can still be read
    // after the screen has replaced it.
    EXPECT_NE(second, first);
    EXPECT_FALSE(first->isValid()) << "the earlier timer is disarmed, not left beside the new one";
    EXPECT_TRUE(second->isValid());

    // The first timer's time passes without a run; the second's brings exactly one.
    advance(200);
    expectRuns(2, "the first timer's 300 seconds");
    advance(100);
    expectRuns(3, "the second timer's 300 seconds");
    EXPECT_FALSE(second->isValid());
    // Three full intervals, so a timer armed again by the timer's own run would show up here.
    advance(900);
    expectRuns(3, "no second firing without an appearance");
}

TEST_F(DiscoverRefreshTest, LeavingDisarmsTheTimer) {
    auto screen = show();
    expectRuns(1, "appearance");
    auto timer = screen->refreshTimer();
    ASSERT_TRUE(timer);
    // A push with no pop gives a disappearance without the new appearance that would arm another
    // timer.
    navigation()->pushViewController(std::make_shared<platform::ViewController>(), false);
    driver->runUntilIdle();
    EXPECT_FALSE(screen->refreshTimer());
    EXPECT_FALSE(timer->isValid());
    advance(600);
    expectRuns(1, "ten minutes away from the screen");
}

TEST_F(DiscoverRefreshTest, ThePullRunsTheGroupOnceHoweverOftenItIsPulled) {
    auto screen = show();
    expectRuns(1, "appearance");
    auto grid = screen->collectionView();
    ASSERT_TRUE(grid);
    auto refresh = grid->refreshControl();
    ASSERT_TRUE(refresh);
    {
        zovatest::HoldGate gate;
        holdSpotlights(gate);
        platform::ListDriver lists(*driver);
        ASSERT_TRUE(lists.pullToRefresh(grid)) << lists.lastFailure();
        // The checks below are about a run in progress, so they wait until its request is held at
        // the gate.
        ASSERT_TRUE(waitFor([&] { return gate.arrivals() >= 1; })) << "the run reached the spotlights";
        EXPECT_TRUE(screen->pullToRefreshInProgress());
        EXPECT_TRUE(refresh->isRefreshing());
        // A second pull while the run is under way: the control's action again.
        refresh->endRefreshing();
        // The spinner was stopped just before, so if it is refreshing afterwards, the control's
        // action must have started it again.
        refresh->sendActions(platform::ControlEvent::ValueChanged);
        driver->runUntilIdle();
        EXPECT_TRUE(refresh->isRefreshing()) << "the spinner shows again";
        // Gives a wrongly started second run real time to reach the gate. The manual clock stands
        // still, so the refresh timer cannot add a run.
        settle(0.3);
        EXPECT_EQ(gate.arrivals(), 1u) << "no second run";
        gate.releaseAll();
        ASSERT_TRUE(waitFor([&] { return !screen->pullToRefreshInProgress(); }));
        driver->runUntilIdle();
    }
    EXPECT_FALSE(refresh->isRefreshing()) << "the run's end stops the spinner";
    // One run from the appearance and one from the first pull; the repeated pull added none.
    expectRuns(2, "one pull run");

    // Idle again: the next pull starts a run of its own.
    platform::ListDriver lists(*driver);
    ASSERT_TRUE(lists.pullToRefresh(grid)) << lists.lastFailure();
    expectRuns(3, "a later pull");
    // Sees the last run through to its end, which also shows that the in-progress flag is cleared
    // again after an ungated pull.
    EXPECT_TRUE(waitFor([&] { return !screen->pullToRefreshInProgress(); }));
}

struct ReturnCase {
    const char* name;
    // Takes the fixture as a DiscoverRefreshTest reference, through which a test body cannot reach
    // protected members. That is why the class makes pushAndPop, app and driver public.
    std::function<void(DiscoverRefreshTest&)> awayAndBack;
};

TEST_F(DiscoverRefreshTest, ComingBackDuringAPullKeepsTheSpinnerAndTheOffset) {
    const ReturnCase cases[] = {
        {"another screen over it and back", [](DiscoverRefreshTest& test) { test.pushAndPop(); }},
        {"the app in the background and back",
         [](DiscoverRefreshTest& test) {
             test.app->enterBackground();
             test.driver->runUntilIdle();
             test.app->enterForeground();
             test.driver->runUntilIdle();
         }},
    };
    for (const auto& returning : cases) {
        SCOPED_TRACE(returning.name);
        auto screen = show();
        // The appearance's own run has to end before the gate goes in, or its spotlights request
        // could be taken for the pull's.
        quiesce();
        auto grid = screen->collectionView();
        ASSERT_TRUE(grid);
        auto refresh = grid->refreshControl();
        ASSERT_TRUE(refresh);
        zovatest::HoldGate gate;
        holdSpotlights(gate);
        platform::ListDriver lists(*driver);
        ASSERT_TRUE(lists.pullToRefresh(grid)) << lists.lastFailure();
        ASSERT_TRUE(waitFor([&] { return gate.arrivals() >= 1; })) << "the run reached the spotlights";
        driver->runUntilIdle();
        auto offset = grid->contentOffset();
        // With an adjusted top inset of 100, say, the offset must be below -99: at the top of the
        // content or pulled further down, with a point of tolerance. A list scrolled into its
        // content would make the later comparison worthless.
        ASSERT_LT(offset.y, -grid->adjustedContentInset().top + 1) << "the spinner holds the list open";

        returning.awayAndBack(*this);

        EXPECT_TRUE(screen->pullToRefreshInProgress());
        EXPECT_TRUE(refresh->isRefreshing());
        EXPECT_EQ(grid->contentOffset(), offset);
        gate.releaseAll();
        ASSERT_TRUE(waitFor([&] { return !screen->pullToRefreshInProgress(); }));
        driver->runUntilIdle();
        EXPECT_FALSE(refresh->isRefreshing());
        quiesce();
        // The gate lives for one pass of the loop, so the route gets its plain reply back before
        // the next case shows a new screen.
        discover.get(zovatest::DiscoverRoutes::Spotlights, R"({"spotlights":[]})");
        hide();
    }
}

// The timer and the observers hold the screen weakly and go with it.
TEST_F(DiscoverRefreshTest, AScreenLetGoIsFreedWithItsTimerAndObservers) {
    auto& center = platform::NotificationCenter::defaultCenter();
    const char* shortVideos = zova::NUVZovaPlusNetworkService::ZovaPlusFetchedNotification;
    // The notification center is shared by the process, so something else may already observe this
    // name. The check after hiding applies only if nothing did.
    bool observedBefore = center.isObserved(shortVideos);
    std::weak_ptr<DiscoverViewController> weak;
    std::weak_ptr<platform::Timer> timer;
    {
        auto screen = show();
        expectRuns(1, "appearance");
        weak = screen;
        timer = screen->refreshTimer();
        EXPECT_TRUE(center.isObserved(shortVideos));
    }
    // The local pointer to the screen is gone by now, so a living timer shows that the shown
    // screen still keeps it.
    ASSERT_FALSE(timer.expired());
    hide();
    EXPECT_TRUE(weak.expired()) << "nothing keeps the screen once its navigation controller is gone";
    if (!observedBefore) {
        EXPECT_FALSE(center.isObserved(shortVideos));
    }
    // A timer left armed would run the group on its own.
    advance(300);
    expectRuns(1, "300 seconds after the screen went");
    // These posts have no expectation of their own: an observer left behind would be called here
    // after its screen was freed.
    center.post(shortVideos);
    center.post(zova::NUVDiscoverNetworkService::SpotlightsFetchedNotification);
    driver->runUntilIdle();
}

}  // namespace
}  // namespace discoverscreentest
