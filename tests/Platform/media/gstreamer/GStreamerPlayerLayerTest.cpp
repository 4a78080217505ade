/*
 * Plays the fixture clip through the GStreamer engine into a player layer, pauses once a picture
 * is up, then renders the layer at scale 1 and compares sampled pixels with the colours the
 * fixture header declares for the bars.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Platform/media/player/Player.hpp"
#include "Platform/media/player/PlayerItem.hpp"
#include "Platform/media/playerui/PlayerLayer.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/testing/Snapshot.hpp"
#include "tests/Platform/media/gstreamer/GStreamerMediaTest.hpp"
#include "tools/mediafixtures/MediaFixtures.hpp"

namespace gstreamerplayerlayertest {
namespace {

namespace fixtures = zova::mediafixtures;

class GStreamerPlayerLayerTest : public GStreamerMediaTest {};

// The player layer's picture is a frame of the clip: each bar's colour where the bar is, drawn
// from the engine's frame (not a placeholder).
TEST_F(GStreamerPlayerLayerTest, ThePlayerLayersSnapshotShowsAFrameOfTheClip) {
    auto player = platform::Player::make(platform::URL::fileURL(fixturePath("clip.mp4")));
    auto layer = std::make_shared<platform::PlayerLayer>(player);
    layer->setFrame({0, 0, double(fixtures::Width), double(fixtures::Height)});
    player->play();
    ASSERT_TRUE(runUntil([&] { return layer->isReadyForDisplay(); }));
    player->pause();
    EXPECT_FALSE(layer->showsAudioOnlyPlaceholder());
    EXPECT_EQ(layer->videoRect(), layer->bounds());
    auto image = platform::snapshot(*layer, 1, true);
    ASSERT_EQ(image->width(), std::uint32_t(fixtures::Width));
    for (int bar = 0; bar < 4; ++bar) {
        SCOPED_TRACE(bar);
        // Samples row 100 at the middle of an 80-pixel bar, four bytes to a pixel: bar 2 is read
        // at x = 2 * 80 + 40 = 200.
        const std::uint8_t* rgba = image->rgba().data() + (std::size_t(100) * image->width() + std::size_t(bar * 80 + 40)) * 4;
        EXPECT_NEAR(rgba[0], fixtures::Bars[bar].r, 24);
        EXPECT_NEAR(rgba[1], fixtures::Bars[bar].g, 24);
        EXPECT_NEAR(rgba[2], fixtures::Bars[bar].b, 24);
    }
    // Lets go of the item so its playback can end: the fixture's TearDown waits at most 5 seconds
    // for live playbacks to reach 0.
    player->replaceCurrentItem(nullptr);
}

}  // namespace
}  // namespace gstreamerplayerlayertest
