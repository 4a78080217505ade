#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "Platform/media/gstreamer/GStreamerEngine.hpp"
#include "Platform/media/playerui/testing/PlayerDriver.hpp"
#include "Platform/runtime/Clock.hpp"
#include "tests/Zova/shortvideo/ui/pager/PagerTestSupport.hpp"

namespace shortvideopagertest {
namespace {

// The pager on the GStreamer engine and the system clock, playing in real time as on the screen,
// its registry in the build tree: every page's video is the back end's real clip. Waits are
// bounded in real time and never sleep.
class PagerGStreamerTest : public PagerTest {
protected:
    void SetUp() override {
        PagerTest::SetUp();
        char self[4096] = {};
        ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
        const auto folder = length > 0 ? std::filesystem::path(std::string(self, length)).parent_path().string() : ".";
        setenv("GST_REGISTRY", (folder + "/gstreamer-registry.bin").c_str(), 0);
        gstreamer = platform::GStreamerEngine::shared();
        ASSERT_TRUE(gstreamer->isAvailable());
        gstreamer->setRealTimeSinks(true);
    }
    void TearDown() override {
        if (pager && pager->presentingViewController()) pager->dismiss(false);
        pager.reset();
        driver->runUntilIdle();
        // Pipelines stop on their own queues: none may still be loading when the test ends.
        EXPECT_TRUE(platform::PlayerDriver::runUntil([] { return platform::GStreamerEngine::livePlaybacks() == 0; }, 10));
        PagerTest::TearDown();
    }

    std::shared_ptr<platform::GStreamerEngine> gstreamer;
};

// The shown page plays while its two neighbours hold loaded players of their own: each pipeline
// keeps connections to the media bridge open, and three of them once left the shown one waiting
// at its first frame until the bridge's connections timed out.
TEST_F(PagerGStreamerTest, TheShownPagePlaysWhileItsNeighboursAreLoaded) {
    auto list = entries(3);
    platform::MediaEngine::setDefault(gstreamer);
    platform::Clock::shared().useSystemTime();
    open(list, 0);
    std::string last;
    int pipelines = 0;
    const bool played = platform::PlayerDriver::runUntil(
        [&] {
            driver->runUntilIdle();
            pipelines = std::max(pipelines, platform::GStreamerEngine::livePlaybacks());
            auto shown = page(0);
            auto player = shown ? shown->playerController()->player() : nullptr;
            auto item = player ? player->currentItem() : nullptr;
            if (!item) return false;
            last = "status " + std::to_string(static_cast<int>(item->status())) + ", rate " + std::to_string(player->rate()) +
                   ", at " + std::to_string(player->currentTime().seconds()) + " s";
            return player->currentTime().seconds() >= 1.0;
        },
        20);
    EXPECT_TRUE(played) << "the shown page stood at " << last;
    EXPECT_GE(pipelines, 2);
}

}  // namespace
}  // namespace shortvideopagertest
