/*
 * Drives the achievement banner display from queued record to dismissed banner and checks what is
 * shown and when. Records enter the shared queue, whose broadcast wakes the display started by the
 * receiver; the display then fills, slides in, announces and dismisses banners through a recording
 * host. Time is a manual clock moved in small steps, so each log line carries an exact second.
 * Queue, receiver, hooks, clock and session are shared by the process, so the fixture sets them up
 * and puts them back around each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/services/NotificationFeedbackGenerator.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/achievements/data/NUVAchievementQueue.hpp"
#include "Zova/achievements/ui/NUVAchievementBannerDisplayController.hpp"
#include "Zova/achievements/ui/NUVAchievementBannerHost.hpp"
#include "Zova/achievements/ui/NUVAchievementNotification.hpp"
#include "Zova/achievements/ui/NUVAchievementReceiver.hpp"
#include "Zova/foundation/ViewControllerHelpers.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"

namespace bannerdisplaytest {

namespace {

using zova::NUVAchievementBannerDisplayController;
using zova::NUVAchievementBannerHost;
using zova::NUVAchievementQueue;
using zova::NUVAchievementReceiver;
using zova::ViewControllerHelpers;
using History = zova::NUVAchievementHistoryUserData;

// The manual clock starts at this value and now() subtracts it, so times in the logs read as
// seconds since the test began.
constexpr double Start = 1765000000;

double now() { return platform::Clock::shared().now().timeIntervalSince1970 - Start; }
std::string at() {
    char text[16];
    // %g drops trailing zeros, so five seconds gives "5" and two and a half gives "2.5", the forms
    // the expected logs use.
    std::snprintf(text, sizeof text, "%g", now());
    return text;
}

// The root controller and its banner view as the display sees them; slides complete on the next
// main-queue turn.
struct RecordingHost : NUVAchievementBannerHost {
    // Read at each isWindowKey() call, so a test can change it while the display is waiting.
    bool key = true;
    std::vector<std::string> log;
    // Handed over by the display through setDismissDelegate(); calling it plays the learner
    // closing the banner by hand.
    std::function<void()> dismissDelegate;
    std::string spoken;

    bool isWindowKey() const override { return key; }
    void createBannerOfType(int type, const Record& record) override {
        log.push_back("fill " + std::to_string(type) + " " + record->key().value_or("") + " @" + at());
        // Set by the fill and returned by sonarelText(), so an announcement with this text shows
        // that the banner was filled before it was spoken.
        spoken = "Earned " + record->title().value_or("");
    }
    void createExperiencePointsTestBanner() override {
        log.push_back("fill sample @" + at());
        spoken = "Sample";
    }
    std::string sonarelText() const override { return spoken; }
    void animateBannerWithCompletionBlock(std::function<void()> completion) override {
        log.push_back("in @" + at());
        // Queued and not called directly, so the display is not re-entered from inside its own
        // call. The clock does not move meanwhile, so a slide takes no time: a banner in at 0 goes
        // out at exactly 3.
        platform::DispatchQueue::main()->async(std::move(completion));
    }
    void dismissBannerWithCompletionBlock(std::function<void()> completion) override {
        log.push_back("out @" + at());
        platform::DispatchQueue::main()->async(std::move(completion));
    }
    void setDismissDelegate(std::function<void()> dismiss) override { dismissDelegate = std::move(dismiss); }
};

class NUVAchievementBannerDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Clock::shared().useManualTime(platform::Date{Start});
        platform::Accessibility::shared().reset();
        platform::NotificationFeedbackGenerator::clearRecords();
        host_ = std::make_shared<RecordingHost>();
        // Both hooks capture the fixture and read its members on each call, so a test can swap the
        // screen by assigning visible_. TearDown must reset them before the fixture goes away.
        NUVAchievementBannerHost::hostHook().install([this] { return std::static_pointer_cast<NUVAchievementBannerHost>(host_); });
        ViewControllerHelpers::visibleViewControllerHook().install([this] { return visible_; });
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        // The entities have to be in the model before the store is built from it, or record()
        // could not insert one.
        ASSERT_TRUE(zova::registerAchievementEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        auto& queue = NUVAchievementQueue::sharedQueue();
        // The queue outlives a test, so records and a spent broadcast left by an earlier one are
        // removed; without rearming, the first enqueue would not broadcast.
        queue.clearQueue();
        queue.rearm();
    }
    void TearDown() override {
        NUVAchievementReceiver::sharedReceiver().stop();
        NUVAchievementQueue::sharedQueue().unregisterObserver();
        // Runs what is still queued on the main queue while the host, the hooks and the store
        // exist, so that no leftover block reaches them after they are gone.
        drain();
        NUVAchievementBannerHost::hostHook().reset();
        ViewControllerHelpers::visibleViewControllerHook().reset();
        // The service was given a plain pointer to the store, so it must let go before store_ is
        // destroyed below.
        zova::NUVAchievementPersistentService::setStore(nullptr);
        zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
        store_.reset();
        platform::Accessibility::shared().reset();
        platform::Clock::shared().useSystemTime();
    }

    static void drain() {
        // One pass may queue further work, such as a slide's completion, so passes repeat until
        // one finds nothing to run.
        while (platform::RunLoop::main().drainOnce() > 0) {
        }
    }
    // The clock moves in quarter seconds, the main queue's work done after each.
    static void advance(double seconds) {
        // Work already queued runs before the clock moves, which is why a record enqueued at the
        // start is filled at 0 and not at 0.25.
        drain();
        // The small tolerance keeps a rounding error from adding a step. advance(2.5) makes ten
        // steps; a length that is not a multiple of 0.25 is rounded up, so 0.3 would move the
        // clock by 0.5.
        for (double done = 0; done < seconds - 1e-9; done += 0.25) {
            platform::Clock::shared().advance(0.25);
            drain();
        }
    }
    History::Record record(const std::string& key, const char* metaType = "EXPERIENCE_POINTS") {
        auto made = store_->mainObjectContext()->insert<History>();
        made->setKey(key);
        made->setTitle("title " + key);
        // A null metaType leaves the field unset, which is a different case from an unknown text.
        if (metaType) made->setAwardMetaType(std::string(metaType));
        return made;
    }
    static void enqueue(const History::Record& value) { NUVAchievementQueue::sharedQueue().enqueueAchievement(value); }

    std::shared_ptr<RecordingHost> host_;
    ViewControllerHelpers::VisibleScreen visible_ = ViewControllerHelpers::VisibleScreen::OtherScreen;
    // Declared before store_, so it is created earlier and destroyed later than the store.
    platform::TemporaryContainer container_;
    std::unique_ptr<zova::NUVPersistentStore> store_;
};

using Log = std::vector<std::string>;

TEST_F(NUVAchievementBannerDisplayTest, ThreeRecordsShowOneAfterAnotherWithOneBroadcastThenTheQueueRearms) {
    NUVAchievementReceiver::sharedReceiver().start();
    int broadcasts = 0;
    auto observation = platform::NotificationCenter::defaultCenter().observe(
        NUVAchievementQueue::NewAchievementInQueueNotification, nullptr, nullptr, [&](const platform::Notification&) { ++broadcasts; });
    // All three arrive before the main queue runs. The first enqueue broadcasts and marks the
    // queue as announced, so the other two stay silent.
    enqueue(record("A"));
    enqueue(record("B"));
    enqueue(record("C"));
    EXPECT_EQ(broadcasts, 1);
    EXPECT_FALSE(NUVAchievementQueue::sharedQueue().postEnqueuedNotification());
    // A banner stays 3 s and the next follows 2 s after it leaves, so fills come at 0, 5 and 10.
    // The look at 15 finds nothing, and 16 lies just past it.
    advance(16);
    EXPECT_EQ(host_->log, (Log{"fill 1 A @0", "in @0", "out @3", "fill 1 B @5", "in @5", "out @8", "fill 1 C @10", "in @10",
                               "out @13"}));
    EXPECT_TRUE(NUVAchievementQueue::sharedQueue().postEnqueuedNotification()) << "found empty at 15 s: armed again";

    const auto& posts = platform::Accessibility::shared().posts();
    ASSERT_EQ(posts.size(), 3u);
    EXPECT_EQ(posts[1].text, "Earned title B");
    // The announcement carries the time of its banner's appearance, here that of the second one.
    EXPECT_EQ(posts[1].time - Start, 5);
    auto played = platform::NotificationFeedbackGenerator::played();
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[2].type, platform::NotificationFeedbackGenerator::FeedbackType::Success);
    EXPECT_GE(platform::NotificationFeedbackGenerator::preparations(), 1u);

    // A record queued while a banner shows is taken by that burst, without a broadcast.
    enqueue(record("D"));
    // D starts at 16 and E joins at 17, while D is showing. D leaves at 19, so E follows at 21 and
    // leaves at 24, and the broadcast count rises by one for the pair.
    advance(1);
    enqueue(record("E"));
    advance(10);
    EXPECT_EQ(broadcasts, 2);
    // The last six entries are the three steps of D and of E; the nine before them were checked
    // above.
    EXPECT_EQ(Log(host_->log.end() - 6, host_->log.end()), (Log{"fill 1 D @16", "in @16", "out @19", "fill 1 E @21", "in @21", "out @24"}));
}

TEST_F(NUVAchievementBannerDisplayTest, WithTheScreenReaderEachBannerStaysFiveSeconds) {
    platform::AccessibilitySettings settings;
    settings.screenReaderRunning = true;
    // Set before the receiver starts, so the first banner already gets the longer stay: 5 s shown
    // and 2 s between makes B start at 7 and leave at 12.
    platform::Accessibility::shared().setSettings(settings);
    NUVAchievementReceiver::sharedReceiver().start();
    enqueue(record("A"));
    enqueue(record("B"));
    advance(15);
    EXPECT_EQ(host_->log, (Log{"fill 1 A @0", "in @0", "out @5", "fill 1 B @7", "in @7", "out @12"}));
    EXPECT_EQ(platform::Accessibility::shared().posts().size(), 2u);
}

TEST_F(NUVAchievementBannerDisplayTest, EachMetaTypeGivesItsBannerTypeAndAnotherIsDroppedAtOnce) {
    NUVAchievementReceiver::sharedReceiver().start();
    enqueue(record("BADGE", "BADGE"));
    // Neither an unknown meta type nor an unset one takes up a banner's time: POINTS fills at 5,
    // directly in the turn after BADGE.
    enqueue(record("ODD", "STREAK"));
    enqueue(record("NONE", nullptr));
    enqueue(record("POINTS", "EXPERIENCE_POINTS"));
    enqueue(record("LEVEL", "LEVEL_UP"));
    // Matching is case-sensitive, so lower-case "badge" is dropped at the 15 s look, leaving the
    // queue empty and armed again.
    enqueue(record("LAST", "badge"));
    advance(16);
    EXPECT_EQ(host_->log, (Log{"fill 0 BADGE @0", "in @0", "out @3", "fill 1 POINTS @5", "in @5", "out @8", "fill 2 LEVEL @10",
                               "in @10", "out @13"}));
    EXPECT_EQ(NUVAchievementQueue::sharedQueue().count(), 0u);
    EXPECT_TRUE(NUVAchievementQueue::sharedQueue().postEnqueuedNotification());
}

TEST_F(NUVAchievementBannerDisplayTest, BannersWaitWhileTheWindowIsNotKeyOrThePlayerIsOnTop) {
    NUVAchievementReceiver::sharedReceiver().start();
    // Looks come a second apart from the enqueue at 0, so those at 1 and 2 meet a window that is
    // not key, and those at 3 and 4 meet the player.
    host_->key = false;
    enqueue(record("A"));
    advance(2.5);
    EXPECT_TRUE(host_->log.empty());
    host_->key = true;
    visible_ = ViewControllerHelpers::VisibleScreen::PlayerScreen;
    advance(2);
    EXPECT_TRUE(host_->log.empty());
    EXPECT_EQ(NUVAchievementQueue::sharedQueue().count(), 1u) << "the record waits in the queue";
    // An alert on top does not hold banners back. The change comes at 4.5, so the look at 5 shows
    // the record.
    visible_ = ViewControllerHelpers::VisibleScreen::Alert;
    advance(1);
    EXPECT_EQ(host_->log, (Log{"fill 1 A @5", "in @5"})) << "looked again every second";

    // Without a host from the shell the display waits the same way.
    NUVAchievementReceiver::sharedReceiver().stop();
    NUVAchievementBannerHost::hostHook().reset();
    NUVAchievementReceiver::sharedReceiver().start();
    host_->log.clear();
    // Enqueued at 5.5, so the looks now fall on the half seconds. The host returns at 7.5, after
    // that moment's look has run, which leaves 8.5 as the next chance.
    enqueue(record("B"));
    advance(2);
    EXPECT_EQ(NUVAchievementQueue::sharedQueue().count(), 1u);
    NUVAchievementBannerHost::hostHook().install([this] { return std::static_pointer_cast<NUVAchievementBannerHost>(host_); });
    advance(1);
    EXPECT_EQ(host_->log, (Log{"fill 1 B @8.5", "in @8.5"})) << "at the next look after the host came";
}

// The learner dismisses early: the automatic dismissal is cancelled, so it cannot close the next
// banner early or start a second loop; a dismissal with nothing shown does nothing.
TEST_F(NUVAchievementBannerDisplayTest, ALearnersDismissalCancelsTheAutomaticOne) {
    NUVAchievementReceiver::sharedReceiver().start();
    enqueue(record("A"));
    enqueue(record("B"));
    enqueue(record("C"));
    advance(0.5);
    ASSERT_TRUE(host_->dismissDelegate);
    // Closes A at 0.5, so B fills at 2.5. A's own dismissal was due at 3 and, if still pending,
    // would close B after half a second instead of at 5.5.
    host_->dismissDelegate();
    advance(0.5);
    // At 1.0 A is gone and B has not come yet, so this call must leave neither a log line nor a
    // changed schedule.
    host_->dismissDelegate();
    advance(12);
    EXPECT_EQ(host_->log, (Log{"fill 1 A @0", "in @0", "out @0.5", "fill 1 B @2.5", "in @2.5", "out @5.5", "fill 1 C @7.5",
                               "in @7.5", "out @10.5"}));
}

TEST_F(NUVAchievementBannerDisplayTest, StopEmptiesAndRearmsTheQueueAndASecondStartDoesNothing) {
    auto& receiver = NUVAchievementReceiver::sharedReceiver();
    receiver.start();
    auto first = receiver.controller();
    receiver.start();
    EXPECT_EQ(receiver.controller(), first);
    // The test gives up its own reference, so it does not keep the controller alive past stop().
    first.reset();
    enqueue(record("A"));
    enqueue(record("B"));
    // Stops one second into A's stay, with B still queued and A's dismissal due at 3.
    advance(1);
    receiver.stop();
    EXPECT_FALSE(receiver.controller());
    EXPECT_EQ(NUVAchievementQueue::sharedQueue().count(), 0u) << "the last learner's records go";
    EXPECT_TRUE(NUVAchievementQueue::sharedQueue().postEnqueuedNotification());
    // Goes well past 3 and 5, when A would have left and B would have come.
    advance(6);
    EXPECT_EQ(host_->log, (Log{"fill 1 A @0", "in @0"})) << "the stopped display does nothing more";

    // Queued while stopped: shown with the next learner's first banner.
    enqueue(record("WAITING"));
    receiver.start();
    // The clock still stands at 7 for both records. WAITING was queued first and is shown first,
    // and NEXT follows five seconds later at 12.
    enqueue(record("NEXT"));
    advance(8);
    // Skips the two lines the stopped display had logged.
    EXPECT_EQ(Log(host_->log.begin() + 2, host_->log.end()),
              (Log{"fill 1 WAITING @7", "in @7", "out @10", "fill 1 NEXT @12", "in @12", "out @15"}));
}

TEST_F(NUVAchievementBannerDisplayTest, TheSampleBannerShowsAloneAndLooksForNoRecord) {
    // Created directly, without the receiver, so the queued record's broadcast does not start a
    // display here.
    auto controller = NUVAchievementBannerDisplayController::create();
    enqueue(record("QUEUED"));
    controller->showTestAchievement();
    // Eight seconds go past the 5 s mark, where an ordinary banner would be followed by the next
    // record.
    advance(8);
    EXPECT_EQ(host_->log, (Log{"fill sample @0", "in @0", "out @3"}));
    EXPECT_EQ(NUVAchievementQueue::sharedQueue().count(), 1u);
    EXPECT_EQ(platform::Accessibility::shared().posts().at(0).text, "Sample");
}

// A single award posted as a notification reaches the engine, which stores it and queues its banner.
TEST_F(NUVAchievementBannerDisplayTest, ASingleAwardNotificationIsStoredAndShown) {
    zova::NUVAchievementPersistentService::setStore(store_.get());
    auto details = std::make_shared<zova::NUVLearnerDetails>();
    details->learnerID = 5;
    // The award is handled with a learner signed in and a store set; both are put back in
    // TearDown.
    zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    NUVAchievementReceiver::sharedReceiver().start();
    auto notification = zova::NUVAchievementNotification::achievementNotification(platform::Dictionary{
        {"key", "AL_SINGLE"}, {"awardType", "QUIZ_PASSED"}, {"awardMetaType", "EXPERIENCE_POINTS"}, {"title", "Quiz"}});
    // Compared with the literal text, so a change to the name that posters and listeners share
    // fails here.
    EXPECT_EQ(notification.name, "NewAchievementReceivedNotification");
    EXPECT_EQ(notification.object, nullptr);
    auto& center = platform::NotificationCenter::defaultCenter();
    center.post(notification.name, notification.object, notification.userInfo);
    advance(1);
    EXPECT_EQ(host_->log, (Log{"fill 1 AL_SINGLE @0", "in @0"}));
    NUVAchievementReceiver::sharedReceiver().stop();
    center.post(notification.name, nullptr, platform::Value(platform::Dictionary{{"key", "AL_AFTER_STOP"}}));
    // Handling that had been passed on to the main queue would run now, before the store is
    // searched.
    drain();
    auto stored = store_->mainObjectContext()->first(History::keyKey == std::string("AL_AFTER_STOP"));
    // Either no result or a null record counts as not stored.
    EXPECT_FALSE(stored && *stored) << "not heard once stopped";
}

}  // namespace

}  // namespace bannerdisplaytest
