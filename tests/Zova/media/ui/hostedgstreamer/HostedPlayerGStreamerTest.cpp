#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Platform/media/gstreamer/GStreamerEngine.hpp"
#include "Platform/media/player/MediaAsset.hpp"
#include "Platform/media/player/MediaSelection.hpp"
#include "Platform/media/player/MediaSelectionGroup.hpp"
#include "Platform/media/player/MediaSelectionOption.hpp"
#include "Platform/media/player/Player.hpp"
#include "Platform/media/player/PlayerItem.hpp"
#include "Platform/media/playerui/testing/PlayerDriver.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Zova/media/data/HLSClosedCaptionFilterer.hpp"
#include "Zova/media/data/NUVHostedVideoTracking.hpp"
#include "tests/Zova/media/ui/hosted/HostedPlayerTestSupport.hpp"

namespace hostedplayergstreamertest {
namespace {

using hostedplayertest::HostedPlayerTest;
using zova::NUVBrightCovePlayer;

// The hosted player on the GStreamer engine and the system clock, its sinks not waiting for the
// clock (the demo video's three seconds play as fast as they decode), its registry in the build
// tree. Waits are bounded in real time and never sleep.
class HostedPlayerGStreamerTest : public HostedPlayerTest {
protected:
    static std::string buildFolder() {
        char self[4096] = {};
        ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
        return length > 0 ? std::filesystem::path(std::string(self, length)).parent_path().string() : ".";
    }
    void SetUp() override {
        HostedPlayerTest::SetUp();
        platform::Clock::shared().useSystemTime();
        setenv("GST_REGISTRY", (buildFolder() + "/gstreamer-registry.bin").c_str(), 0);
        gstreamer = platform::GStreamerEngine::shared();
        ASSERT_TRUE(gstreamer->isAvailable());
        gstreamer->setRealTimeSinks(false);
        platform::MediaEngine::setDefault(gstreamer);
    }
    void TearDown() override {
        if (player && player->presentingViewController()) player->dismiss(false);
        player.reset();
        driver->runUntilIdle();
        // Pipelines stop on their own queues: none may still be loading when the test ends.
        EXPECT_TRUE(runUntil([] { return platform::GStreamerEngine::livePlaybacks() == 0; }, 5));
        HostedPlayerTest::TearDown();
    }
    static bool runUntil(const std::function<bool()>& condition, double seconds = 20) {
        return platform::PlayerDriver::runUntil(condition, seconds);
    }

    std::shared_ptr<platform::GStreamerEngine> gstreamer;
};

// Video 57001 from the HTTPS back end, resumed at its stored second, through the caption filter:
// only English and German are offered; the end rewinds to 0 and pauses; closing posts the notice
// and stores the subtitle chosen.
TEST_F(HostedPlayerGStreamerTest, TheDemoVideoPlaysFilteredFromItsPositionToItsRewind) {
    present(demoScreen());
    ASSERT_TRUE(runUntil([&] { return player->isPlaybackControllerGone(); }));
    auto item = player->player()->currentItem();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->asset()->url().scheme(), std::optional<std::string>(zova::HLSClosedCaptionFilterer::Scheme));
    ASSERT_TRUE(runUntil([&] { return item->status() != platform::PlayerItem::Status::Unknown; }));
    ASSERT_EQ(item->status(), platform::PlayerItem::Status::ReadyToPlay)
        << (item->error() ? item->error()->localizedDescription() : "");
    auto group = item->asset()->mediaSelectionGroup(platform::MediaCharacteristic::Legible);
    ASSERT_TRUE(group);
    std::vector<std::string> offered;
    for (const auto& option : group->options()) offered.push_back(option->localeIdentifier.value_or("?"));
    EXPECT_EQ(offered, (std::vector<std::string>{"en-US", "de-DE"}));

    // The learner picks German while it plays.
    auto german = std::find_if(group->options().begin(), group->options().end(),
                               [](const auto& option) { return option->localeIdentifier == std::optional<std::string>("de-DE"); });
    ASSERT_NE(german, group->options().end());
    item->selectMediaOption(*german, *group);

    // To the end: rewound to 0 and paused, the item still there.
    ASSERT_TRUE(runUntil([&] {
        return player->player()->rate() == 0 && player->player()->currentTime().seconds() < 0.5 &&
               player->player()->currentItem() == item;
    })) << "rate " << player->player()->rate() << " at " << player->player()->currentTime().seconds()
        << " same item " << (player->player()->currentItem() == item) << " status " << static_cast<int>(item->status());
    EXPECT_EQ(item->status(), platform::PlayerItem::Status::ReadyToPlay);

    int closed = 0;
    auto observation = platform::NotificationCenter::defaultCenter().observe(
        zova::NUVAVPlayerController::MediaPlayerDidCloseNotification, nullptr, nullptr,
        [&closed](const platform::Notification&) { ++closed; });
    close();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(platform::UserDefaults::standard().string(NUVBrightCovePlayer::brightCoveSubtitleLocaleSelectionKey()),
              std::optional<std::string>("de-DE"));
}

// Where playback starts: the first periodic observation (the tracker's) is at the stored second or
// later, and the back end receives it. The tracker's requests may reach the back end in another
// order than they were sent (the rewind at the end sends one at 0 soon after, as the clip plays
// as fast as it decodes): the first sent is the first line the tracker writes.
TEST_F(HostedPlayerGStreamerTest, TheFirstObservationIsAtTheStoredSecond) {
    testing::internal::CaptureStdout();
    present(demoScreen());
    bool handedOver = runUntil([&] { return player->isPlaybackControllerGone(); });
    // The line is written before its request goes.
    bool sent = handedOver && runUntil([&] { return !mediaRoutes->trackerQueries().empty(); });
    const std::string output = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(handedOver);
    ASSERT_TRUE(sent);
    const std::string prefix = zova::NUVHostedVideoTracking::OutputPrefix;
    const std::size_t at = output.find(prefix);
    ASSERT_NE(at, std::string::npos) << output;
    const std::string first = output.substr(at + prefix.size(), output.find('\n', at) - at - prefix.size());
    const std::string query = first.substr(first.find('?') + 1);
    const std::string range = query.substr(query.rfind("&range=") + 7);
    EXPECT_GE(std::stoi(range.substr(0, range.find(".."))), 1) << first;
    EXPECT_TRUE(runUntil([&] {
        auto queries = mediaRoutes->trackerQueries();
        return std::find(queries.begin(), queries.end(), query) != queries.end();
    })) << first;
    close();
}

}  // namespace
}  // namespace hostedplayergstreamertest
