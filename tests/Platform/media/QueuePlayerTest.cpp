#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Platform/media/player/PlayerItem.hpp"
#include "Platform/media/player/PlayerLooper.hpp"
#include "Platform/media/player/QueuePlayer.hpp"
#include "tests/Platform/media/ScriptedMediaTest.hpp"

namespace queueplayertest {
namespace {

using platform::MediaTime;
using platform::PlayerItem;
using platform::PlayerLooper;
using platform::QueuePlayer;
using platform::ScriptedEngine;
using platform::URL;

class QueuePlayerTest : public ScriptedMediaTest {
protected:
    URL scripted(const char* name, double duration) {
        URL url = *URL::parse(std::string("https://media.example/") + name + ".mp4");
        ScriptedEngine::Asset asset;
        asset.duration = duration;
        engine->script(url.absoluteString(), asset);
        return url;
    }
};

// The queue goes on with its next item at each end and pauses after the last.
TEST_F(QueuePlayerTest, TheQueueAdvancesAtEachEndAndStopsAfterTheLast) {
    auto a = PlayerItem::make(scripted("a", 2));
    auto b = PlayerItem::make(scripted("b", 3));
    auto player = QueuePlayer::make({a, b});
    EXPECT_EQ(player->items(), (std::vector<std::shared_ptr<PlayerItem>>{a, b}));
    player->play();
    advance(2);
    EXPECT_EQ(player->currentItem(), b);
    EXPECT_EQ(player->rate(), 1);
    advance(1);
    EXPECT_DOUBLE_EQ(player->currentTime().seconds(), 1);
    advance(2);
    EXPECT_EQ(player->currentItem(), nullptr);
    EXPECT_EQ(player->rate(), 0);
    player->insertItem(a);
    player->removeAllItems();
    EXPECT_TRUE(player->items().empty());
}

// A muted looping video: the looper plays the clip over and over, exactly on the clock;
// disabled, the pass under way ends and playing stops.
TEST_F(QueuePlayerTest, TheLooperLoopsExactlyUntilDisabled) {
    auto player = QueuePlayer::make();
    auto looper = PlayerLooper::make(player, PlayerItem::make(scripted("loop", 3)));
    ASSERT_TRUE(looper);
    player->setMuted(true);
    player->play();
    drain();
    EXPECT_EQ(looper->status(), PlayerLooper::Status::Ready);
    std::vector<double> periodic;
    (void)player->addPeriodicTimeObserver(MediaTime::make(1, 1), nullptr,
                                          [&](const MediaTime& t) { periodic.push_back(t.seconds()); });
    advance(7.5);
    EXPECT_EQ(looper->loopCount(), 2);
    EXPECT_DOUBLE_EQ(player->currentTime().seconds(), 1.5);
    EXPECT_TRUE(player->isMuted());
    EXPECT_EQ(player->currentItem(), looper->loopingItem());
    // Observers go on across passes: each pass crosses 1, 2 and its end.
    EXPECT_EQ(periodic, (std::vector<double>{1, 2, 3, 1, 2, 3, 1}));
    looper->disableLooping();
    advance(1.5);
    EXPECT_EQ(looper->loopCount(), 3);
    EXPECT_EQ(player->currentItem(), nullptr);
    EXPECT_EQ(player->rate(), 0);
    EXPECT_EQ(looper->status(), PlayerLooper::Status::Cancelled);
}

}  // namespace
}  // namespace queueplayertest
