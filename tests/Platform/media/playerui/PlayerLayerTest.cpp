#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "Platform/media/engine/VideoFrame.hpp"
#include "Platform/media/player/PlayerItemLegibleOutput.hpp"
#include "Platform/media/playerui/PlayerLayer.hpp"
#include "Platform/media/scripted/ScriptedTestCard.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/testing/Snapshot.hpp"
#include "tests/Platform/media/playerui/PlayerScreenTest.hpp"

namespace playerlayertest {
namespace {

using namespace platform;

class PlayerLayerTest : public PlayerScreenTest {
protected:
    // The picture at 1 pixel per point.
    static std::array<int, 3> pixel(View& view, Point at) {
        auto image = snapshot(view, 1, true);
        std::size_t i = (std::size_t(at.y) * image->width() + std::size_t(at.x)) * 4;
        return {image->rgba()[i], image->rgba()[i + 1], image->rgba()[i + 2]};
    }
    // Pixels of the time strip that differ between two cards.
    static int stripDifference(const VideoFrame& a, const VideoFrame& b) {
        int differ = 0;
        for (int y = 0; y < ScriptedTestCard::StripHeight; ++y)
            for (int x = 0; x < a.width; ++x)
                differ += a.pixels[std::size_t(y) * a.stride + x * 4] != b.pixels[std::size_t(y) * b.stride + x * 4];
        return differ;
    }
};

// The scripted engine's frames are the test card at the media time: on ready, after a seek and
// every second while playing; the card's bars are where the layer draws them (aspect-fit).
TEST_F(PlayerLayerTest, TheScriptedCardShowsTheMediaTimeAndFillsThePicture) {
    auto player = Player::make(*URL::parse(Film));
    auto layer = std::make_shared<PlayerLayer>(player);
    layer->setFrame({0, 0, 640, 480});
    window->addSubview(layer);
    driver->runUntilIdle();
    auto frame = layer->currentFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->time.seconds(), 0);
    // 4:3 around a 16:9 card: bands above and below.
    EXPECT_EQ(layer->videoRect(), (Rect{0, 60, 640, 360}));
    for (int bar = 0; bar < 4; ++bar) {
        SCOPED_TRACE(bar);
        auto rgb = pixel(*layer, {bar * 160.0 + 80, 300});
        EXPECT_EQ(rgb[0], ScriptedTestCard::Bars[bar].r);
        EXPECT_EQ(rgb[1], ScriptedTestCard::Bars[bar].g);
        EXPECT_EQ(rgb[2], ScriptedTestCard::Bars[bar].b);
    }
    EXPECT_EQ(pixel(*layer, {320, 20}), (std::array<int, 3>{0, 0, 0})) << "the band above is black";

    player->seek(MediaTime::make(12, 1));
    driver->runUntilIdle();
    EXPECT_EQ(layer->currentFrame()->time.seconds(), 12);
    EXPECT_EQ(layer->currentFrame()->pixels, ScriptedTestCard::frame(MediaTime::make(12, 1))->pixels);
    player->play();
    advance(2.5);
    EXPECT_EQ(layer->currentFrame()->time.seconds(), 14) << "the card of each whole second";
    EXPECT_EQ(layer->currentFrame()->pixels, ScriptedTestCard::frame(MediaTime::make(14, 1))->pixels);
    player->pause();
    driver->runUntilIdle();
    EXPECT_EQ(layer->currentFrame()->time.seconds(), 14.5) << "pausing shows where it stopped";
}

// The card's strip shows the time: cards a tenth apart differ there and nowhere else; the same
// time twice gives the same card.
TEST_F(PlayerLayerTest, CardsDifferOnlyInTheirTime) {
    auto a = ScriptedTestCard::frame(MediaTime::make(754, 10));
    auto b = ScriptedTestCard::frame(MediaTime::make(755, 10));
    auto again = ScriptedTestCard::frame(MediaTime::make(754, 10));
    EXPECT_EQ(a->pixels, again->pixels);
    EXPECT_GT(stripDifference(*a, *b), 0);
    auto bars = std::ptrdiff_t(a->stride) * ScriptedTestCard::StripHeight;
    EXPECT_TRUE(std::equal(a->pixels.begin() + bars, a->pixels.end(), b->pixels.begin() + bars));
    EXPECT_EQ(stripDifference(*ScriptedTestCard::frame(MediaTime::invalid()), *ScriptedTestCard::frame(MediaTime::zero())),
              0);
}

// The layer draws the active cue itself until a legible output suppresses that; an audio-only
// item shows the placeholder and no frame.
TEST_F(PlayerLayerTest, TheLayerDrawsTheCueUnlessAnOutputSuppressesIt) {
    auto player = Player::make(*URL::parse(Film));
    auto layer = std::make_shared<PlayerLayer>(player);
    layer->setFrame({0, 0, 320, 180});
    window->addSubview(layer);
    player->seek(MediaTime::make(2, 1));
    driver->runUntilIdle();
    EXPECT_EQ(layer->captionText(), "Hello");
    auto shown = snapshot(*layer, 1, true);
    auto output = PlayerItemLegibleOutput::make();
    output->setSuppressesPlayerRendering(true);
    player->currentItem()->addOutput(output);
    EXPECT_EQ(layer->captionText(), std::nullopt);
    auto suppressed = snapshot(*layer, 1, true);
    // The cue is drawn in the lower half of the picture, and only there.
    int lower = 0, upper = 0;
    for (std::size_t i = 0; i < shown->rgba().size(); i += 4)
        if (shown->rgba()[i] != suppressed->rgba()[i]) ++(i / 4 / shown->width() >= 90 ? lower : upper);
    EXPECT_GT(lower, 50);
    EXPECT_EQ(upper, 0);
    player->currentItem()->removeOutput(output);
    EXPECT_EQ(layer->captionText(), "Hello");
    EXPECT_EQ(snapshot(*layer, 1, true)->rgba(), shown->rgba());
    player->seek(MediaTime::make(4, 1));
    driver->runUntilIdle();
    EXPECT_EQ(layer->captionText(), std::nullopt) << "between cues";

    auto song = std::make_shared<PlayerLayer>(Player::make(*URL::parse(Song)));
    song->setFrame({0, 0, 320, 180});
    window->addSubview(song);
    driver->runUntilIdle();
    EXPECT_TRUE(song->showsAudioOnlyPlaceholder());
    EXPECT_FALSE(song->isReadyForDisplay());
    EXPECT_FALSE(layer->showsAudioOnlyPlaceholder());
}

}  // namespace
}  // namespace playerlayertest
