#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Platform/media/engine/VideoFrame.hpp"
#include "Platform/media/internal/GStreamerPlayback.hpp"
#include "Platform/media/player/MediaAsset.hpp"
#include "Platform/media/player/MediaSelectionGroup.hpp"
#include "Platform/media/player/Player.hpp"
#include "Platform/media/player/PlayerItem.hpp"
#include "Platform/media/player/PlayerItemLegibleOutput.hpp"
#include "Platform/media/player/PlayerLooper.hpp"
#include "Platform/media/player/QueuePlayer.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/text/AttributedString.hpp"
#include "tests/Platform/media/gstreamer/GStreamerMediaTest.hpp"
#include "tools/mediafixtures/MediaFixtures.hpp"

namespace gstreamerfileplaybacktest {
namespace {

using platform::MediaTime;
using platform::Player;
using platform::PlayerItem;
using platform::URL;
namespace fixtures = zova::mediafixtures;

class GStreamerFilePlaybackTest : public GStreamerMediaTest {};

// The clip: 3.0 s, video, the English option; played to its end once with its three cues; a seek
// to 1.5 s lands within a frame and stays; its frames are the bars the fixture drew.
TEST_F(GStreamerFilePlaybackTest, TheClipPlaysToItsEndWithItsCuesAndSeeksWithinAFrame) {
    auto item = PlayerItem::make(URL::fileURL(fixturePath("clip.mp4")));
    auto player = Player::make(item);
    ASSERT_TRUE(runUntil([&] { return item->status() != PlayerItem::Status::Unknown; }));
    ASSERT_EQ(item->status(), PlayerItem::Status::ReadyToPlay) << (item->error() ? item->error()->localizedDescription() : "");
    EXPECT_NEAR(item->duration().seconds(), 3.0, 0.001);
    EXPECT_TRUE(item->asset()->hasVideo());
    auto group = item->asset()->mediaSelectionGroup(platform::MediaCharacteristic::Legible);
    ASSERT_TRUE(group);
    ASSERT_EQ(group->options().size(), 1u);
    EXPECT_EQ(group->options()[0]->localeIdentifier, "en");
    EXPECT_EQ(group->options()[0]->displayName, "English");
    EXPECT_EQ(item->currentMediaSelection().selectedMediaOption(*group), group->options()[0]);

    auto cues = std::make_shared<CueTexts>();
    auto output = platform::PlayerItemLegibleOutput::make();
    output->setDelegate(cues, nullptr);
    item->addOutput(output);
    int ends = 0;
    auto ended = platform::NotificationCenter::defaultCenter().observe(
        PlayerItem::DidPlayToEndTimeNotification, item.get(), nullptr, [&](const platform::Notification&) { ++ends; });
    std::vector<double> ticks;
    (void)player->addPeriodicTimeObserver(MediaTime::make(1, 1), nullptr,
                                          [&](const MediaTime& t) { ticks.push_back(t.seconds()); });
    player->play();
    ASSERT_TRUE(runUntil([&] { return ends > 0; }));
    runUntil([] { return false; }, 0.2);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(cues->texts, (std::vector<std::string>{fixtures::ClipCues[0], fixtures::ClipCues[1], fixtures::ClipCues[2]}));
    // The play, then each second crossed, then the end.
    ASSERT_GE(ticks.size(), 4u);
    EXPECT_EQ(player->rate(), 0);

    // The frame: a pixel in the middle of each bar is that bar's colour (BGRx).
    auto frame = item->videoFrame().value();
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->width, fixtures::Width);
    ASSERT_EQ(frame->height, fixtures::Height);
    for (int bar = 0; bar < 4; ++bar) {
        SCOPED_TRACE(bar);
        const std::uint8_t* pixel = frame->pixels.data() + 100 * frame->stride + (bar * 80 + 40) * 4;
        EXPECT_NEAR(pixel[2], fixtures::Bars[bar].r, 24);
        EXPECT_NEAR(pixel[1], fixtures::Bars[bar].g, 24);
        EXPECT_NEAR(pixel[0], fixtures::Bars[bar].b, 24);
    }

    bool finished = false;
    player->seek(MediaTime::make(3, 2), MediaTime::zero(), MediaTime::zero(), [&](bool f) { finished = f; });
    ASSERT_TRUE(runUntil([&] { return finished; }));
    EXPECT_NEAR(player->currentTime().seconds(), 1.5, 1.0 / fixtures::FramesPerSecond);
    // The picture shown is the frame the paused seek landed on, not the last one played.
    EXPECT_TRUE(runUntil([&] {
        auto shown = item->videoFrame().value();
        return shown && std::abs(shown->time.seconds() - 1.5) <= 1.0 / fixtures::FramesPerSecond;
    }));
    // Paused at the end, the seek does not play on.
    runUntil([] { return false; }, 0.3);
    EXPECT_NEAR(player->currentTime().seconds(), 1.5, 1.0 / fixtures::FramesPerSecond);
}

// A pipeline whose sinks stop getting buffers while it plays is built again and plays on from
// where it stood: one end, each cue once, time never back to the start, the last frame shown.
TEST_F(GStreamerFilePlaybackTest, APipelineThatStallsWhilePlayingPlaysOnFromWhereItStood) {
    platform::media_detail::stallNextLocalPipelineForTesting(1.2);
    auto item = PlayerItem::make(URL::fileURL(fixturePath("clip.mp4")));
    auto player = Player::make(item);
    ASSERT_TRUE(runUntil([&] { return item->status() != PlayerItem::Status::Unknown; }));
    ASSERT_EQ(item->status(), PlayerItem::Status::ReadyToPlay);
    auto cues = std::make_shared<CueTexts>();
    auto output = platform::PlayerItemLegibleOutput::make();
    output->setDelegate(cues, nullptr);
    item->addOutput(output);
    int ends = 0;
    auto ended = platform::NotificationCenter::defaultCenter().observe(
        PlayerItem::DidPlayToEndTimeNotification, item.get(), nullptr, [&](const platform::Notification&) { ++ends; });
    std::vector<double> times;
    (void)player->addPeriodicTimeObserver(MediaTime::make(1, 10), nullptr,
                                          [&](const MediaTime& t) { times.push_back(t.seconds()); });
    player->play();
    ASSERT_TRUE(runUntil([&] { return ends > 0; }, 20));
    runUntil([] { return false; }, 0.2);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(item->status(), PlayerItem::Status::ReadyToPlay);
    EXPECT_EQ(cues->texts, (std::vector<std::string>{fixtures::ClipCues[0], fixtures::ClipCues[1], fixtures::ClipCues[2]}));
    EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
    ASSERT_FALSE(times.empty());
    EXPECT_GE(times.back(), 1.2);
    EXPECT_NEAR(player->currentTime().seconds(), 3.0, 1.0 / fixtures::FramesPerSecond);
    auto frame = item->videoFrame().value();
    ASSERT_TRUE(frame);
    EXPECT_GT(frame->time.seconds(), 2.5);
}

// The looper plays the clip at least twice, muted.
TEST_F(GStreamerFilePlaybackTest, TheLooperPlaysTheClipAgainAndAgainMuted) {
    auto player = platform::QueuePlayer::make();
    auto looper = platform::PlayerLooper::make(player, PlayerItem::make(URL::fileURL(fixturePath("clip.mp4"))));
    player->setMuted(true);
    player->play();
    ASSERT_TRUE(runUntil([&] { return looper->loopCount() >= 2; }));
    EXPECT_EQ(looper->status(), platform::PlayerLooper::Status::Ready);
    EXPECT_TRUE(player->isMuted());
    EXPECT_EQ(player->currentItem(), looper->loopingItem());
    looper->disableLooping();
    ASSERT_TRUE(runUntil([&] { return player->currentItem() == nullptr; }));
}

}  // namespace
}  // namespace gstreamerfileplaybacktest
