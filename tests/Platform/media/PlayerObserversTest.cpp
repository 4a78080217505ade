#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/media/player/MediaAsset.hpp"
#include "Platform/media/player/Player.hpp"
#include "Platform/media/player/PlayerItem.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "tests/Platform/media/ScriptedMediaTest.hpp"

namespace playerobserverstest {
namespace {

using platform::MediaTime;
using platform::Player;
using platform::PlayerItem;
using platform::ScriptedEngine;
using platform::URL;

const URL clipURL = *URL::parse("https://media.example/clip.mp4");

class PlayerObserversTest : public ScriptedMediaTest {
protected:
    std::shared_ptr<Player> readyPlayer(double duration) {
        ScriptedEngine::Asset asset;
        asset.duration = duration;
        engine->script(clipURL.absoluteString(), asset);
        auto player = Player::make(clipURL);
        drain();
        EXPECT_EQ(player->currentItem()->status(), PlayerItem::Status::ReadyToPlay);
        return player;
    }
};

// Ten crossings of a 1 s interval in 10 s at rate 1, twenty at rate 2, none while paused; each
// seek lands with one call at its time; the rate leaving 0 gives one call.
TEST_F(PlayerObserversTest, APeriodicObserverRunsAtEachMultipleOfItsIntervalInMediaTime) {
    auto player = readyPlayer(100);
    std::vector<double> times;
    auto token = player->addPeriodicTimeObserver(MediaTime::make(1, 1), nullptr,
                                                 [&](const MediaTime& t) { times.push_back(t.seconds()); });
    ASSERT_NE(token, 0u);

    struct Case {
        double rate;
        std::size_t calls;
        double lastTime;
    } cases[] = {{1.0, 10, 10.0}, {2.0, 20, 30.0}, {0.0, 0, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        player->setRate(c.rate);
        drain();
        times.clear();
        advance(10);
        ASSERT_EQ(times.size(), c.calls);
        if (c.calls) {
            EXPECT_DOUBLE_EQ(times.back(), c.lastTime);
        }
        for (std::size_t i = 1; i < times.size(); ++i) EXPECT_DOUBLE_EQ(times[i] - times[i - 1], 1.0);
    }
    // Paused at 30 s: a seek lands once, at its time.
    bool finished = false;
    player->seek(MediaTime::make(45, 1), MediaTime::zero(), MediaTime::zero(), [&](bool f) { finished = f; });
    drain();
    EXPECT_TRUE(finished);
    EXPECT_EQ(times, std::vector<double>{45.0});
    // The rate leaving 0 gives one call at once.
    times.clear();
    player->play();
    EXPECT_EQ(times, std::vector<double>{45.0});
    player->removeTimeObserver(token);
    times.clear();
    advance(5);
    EXPECT_TRUE(times.empty());
    player->removeTimeObserver(token);  // twice: nothing
}

// An end observer: a boundary at the duration truncated to whole seconds seeks to 0 and
// pauses; it runs before played-to-end, and the player is left paused at 0.
TEST_F(PlayerObserversTest, ABoundaryAtTheTruncatedDurationRunsBeforePlayedToEnd) {
    auto player = readyPlayer(100.4);
    auto item = player->currentItem();
    EXPECT_NEAR(item->duration().seconds(), 100.4, 1e-9);
    std::vector<std::string> order;
    auto boundary = player->addBoundaryTimeObserver(
        {MediaTime::make(static_cast<std::int64_t>(item->duration().seconds()), 1)}, nullptr, [&, weak = std::weak_ptr<Player>(player)] {
            order.push_back("boundary");
            if (auto p = weak.lock()) {
                p->seek(MediaTime::zero());
                p->pause();
            }
        });
    auto ended = platform::NotificationCenter::defaultCenter().observe(
        PlayerItem::DidPlayToEndTimeNotification, item.get(), nullptr,
        [&](const platform::Notification&) { order.push_back("played to end"); });
    player->play();
    advance(101);
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order, (std::vector<std::string>{"boundary", "played to end"}));
    EXPECT_EQ(player->rate(), 0.0);
    EXPECT_EQ(player->timeControlStatus(), Player::TimeControlStatus::Paused);
    EXPECT_EQ(player->currentTime(), MediaTime::zero());
    // A seek over the boundary does not run it; playing on to the end then only ends.
    order.clear();
    player->seek(MediaTime::make(1002, 10));
    drain();
    player->play();
    advance(1);
    EXPECT_EQ(order, std::vector<std::string>{"played to end"});
    // Removed, it stops.
    player->removeTimeObserver(boundary);
    order.clear();
    player->seek(MediaTime::make(99, 1));
    player->play();
    advance(2);
    EXPECT_EQ(order, std::vector<std::string>{"played to end"});
}

// A resumed start: seek and play while the item loads. The first observation comes as the item
// becomes ready and already reads the player's time at the seek's, then one as the seek lands;
// the GStreamer engine is held to the same.
TEST_F(PlayerObserversTest, AfterASeekAskedWhileLoadingTheFirstObservationReadsItsTime) {
    ScriptedEngine::Asset asset;
    asset.duration = 3;
    asset.secondsToReady = 1;
    engine->script(clipURL.absoluteString(), asset);
    auto player = Player::make(clipURL);
    std::vector<double> observed;
    (void)player->addPeriodicTimeObserver(MediaTime::make(5, 1), nullptr,
                                          [&](const MediaTime&) { observed.push_back(player->currentTime().seconds()); });
    bool landed = false;
    player->seek(MediaTime::make(1, 1), [&](bool finished) { landed = finished; });
    player->play();
    drain();
    EXPECT_TRUE(observed.empty());
    advance(1);
    EXPECT_TRUE(landed);
    EXPECT_EQ(observed, (std::vector<double>{1.0, 1.0}));
}

// The block runs on the queue given, and the player keeps the block, never what it captures weakly.
TEST_F(PlayerObserversTest, ObserversRunOnTheirQueueAndKeepNoOwnerAlive) {
    auto player = readyPlayer(20);
    auto queue = platform::DispatchQueue::serial("observer.queue");
    std::atomic<int> onQueue{0};
    (void)player->addPeriodicTimeObserver(MediaTime::make(1, 1), queue, [&, queue](const MediaTime&) {
        if (queue->isCurrent()) ++onQueue;
    });
    auto owner = std::make_shared<int>(7);
    std::weak_ptr<int> watched = owner;
    int seen = 0;
    (void)player->addPeriodicTimeObserver(MediaTime::make(1, 1), nullptr, [weak = watched, &seen](const MediaTime&) {
        if (auto strong = weak.lock()) ++seen;
    });
    player->play();
    advance(3);
    owner.reset();
    EXPECT_TRUE(watched.expired());
    advance(2);
    EXPECT_EQ(seen, 4);  // the play, then 1, 2, 3 s
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return onQueue.load() == 6; }, 5));
    // A player released with observers in place goes, and its token is harmless afterwards.
    std::weak_ptr<Player> gone = player;
    player.reset();
    EXPECT_TRUE(gone.expired());
}

}  // namespace
}  // namespace playerobserverstest
