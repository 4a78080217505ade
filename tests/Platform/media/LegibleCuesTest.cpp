#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/media/engine/MediaEngine.hpp"
#include "Platform/media/engine/MediaPlayback.hpp"
#include "Platform/media/internal/InertPlayback.hpp"
#include "Platform/media/player/Player.hpp"
#include "Platform/media/player/PlayerItem.hpp"
#include "Platform/media/player/PlayerItemLegibleOutput.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/ui/text/AttributedString.hpp"
#include "tests/support/media/CueTexts.hpp"

namespace legiblecuestest {
namespace {

using platform::MediaCue;
using platform::MediaTime;

// A playback whose reports the test makes, as an engine that reads a text stream again would.
struct ReReadingPlayback : platform::media_detail::InertPlayback {
    explicit ReReadingPlayback(platform::MediaPlaybackSetup s) : setup(std::move(s)) {}

    void cues(const std::vector<MediaCue>& active, double at) {
        if (auto l = setup.listener.lock()) l->playbackCues(active, MediaTime::make(static_cast<std::int64_t>(at * 10), 10));
        while (platform::RunLoop::main().drainOnce() > 0) {
        }
    }
    platform::MediaPlaybackSetup setup;
};

struct ReReadingEngine : platform::MediaEngine {
    std::string name() const override { return "re-reading"; }
    std::shared_ptr<platform::MediaPlayback> makePlayback(platform::MediaPlaybackSetup setup) override {
        last = std::make_shared<ReReadingPlayback>(std::move(setup));
        return last;
    }
    std::shared_ptr<ReReadingPlayback> last;
};

MediaCue cue(double start, double end, const std::string& text) {
    MediaCue c;
    c.start = MediaTime::make(static_cast<std::int64_t>(start * 10), 10);
    c.end = MediaTime::make(static_cast<std::int64_t>(end * 10), 10);
    c.text = text;
    return c;
}

class LegibleCuesTest : public ::testing::Test {
protected:
    void SetUp() override { platform::MediaEngine::setDefault(engine); }
    void TearDown() override {
        while (platform::RunLoop::main().drainOnce() > 0) {
        }
        platform::MediaEngine::setDefault(nullptr);
    }
    std::shared_ptr<ReReadingEngine> engine = std::make_shared<ReReadingEngine>();
};

// A cue the engine reads again after it ended reaches the outputs and the layer once, and a
// report of what already stands is not handed on; a seek the app asks for shows it again.
TEST_F(LegibleCuesTest, ACueReadAgainReachesTheOutputsOnceUntilASeek) {
    auto item = platform::PlayerItem::make(*platform::URL::parse("file:///clip.mp4"));
    auto player = platform::Player::make(item);
    ASSERT_TRUE(engine->last);
    auto texts = std::make_shared<mediatestsupport::CueTexts>();
    auto output = platform::PlayerItemLegibleOutput::make();
    output->setDelegate(texts, nullptr);
    item->addOutput(output);
    auto& playback = *engine->last;
    MediaCue hello = cue(0, 1, "Bonjour"), how = cue(1, 2, "Ça va");

    playback.cues({hello}, 0.5);
    playback.cues({hello}, 0.7);  // still standing: nothing new
    playback.cues({}, 1.0);
    playback.cues({hello}, 0.6);  // read again
    EXPECT_TRUE(item->activeCues().empty());
    playback.cues({how}, 1.2);
    playback.cues({hello, how}, 1.3);  // the ended one beside a new one
    ASSERT_EQ(item->activeCues().size(), 1u);
    EXPECT_EQ(item->activeCues()[0], how);
    EXPECT_EQ(texts->texts, (std::vector<std::string>{"Bonjour", "Ça va"}));

    texts->texts.clear();
    player->seek(MediaTime::zero(), nullptr);
    playback.cues({hello}, 0.1);
    EXPECT_EQ(texts->texts, (std::vector<std::string>{"Bonjour"}));
    ASSERT_EQ(item->activeCues().size(), 1u);
    EXPECT_EQ(item->activeCues()[0], hello);
}

}  // namespace
}  // namespace legiblecuestest
