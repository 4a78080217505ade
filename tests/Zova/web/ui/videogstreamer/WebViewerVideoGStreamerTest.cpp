#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "Platform/media/gstreamer/GStreamerEngine.hpp"
#include "Platform/media/player/Player.hpp"
#include "Platform/media/player/PlayerItem.hpp"
#include "Platform/media/playerui/testing/PlayerDriver.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/web/testing/ScriptedWebEngine.hpp"
#include "Zova/web/ui/NUVBridgedWebView.hpp"
#include "Zova/web/ui/WebViewViewController.hpp"
#include "tests/Zova/media/ui/hosted/HostedPlayerTestSupport.hpp"

namespace webviewervideogstreamertest {
namespace {

using hostedplayertest::HostedPlayerTest;
using platform::NavigationController;
using platform::ViewController;
using zova::WebViewViewController;

// The viewer opened for the demo's hosted video (asset 2001, video 57001) on the GStreamer engine
// and the system clock, its sinks not waiting for the clock, its registry in the build tree. The
// page side is the scripted web engine: no page loads for a video. Waits are bounded in real time
// and never sleep.
class WebViewerVideoGStreamerTest : public HostedPlayerTest {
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
        if (auto shown = viewer ? viewer->videoPlayer() : nullptr; shown && shown->presentingViewController())
            shown->dismiss(false);
        if (stack && stack->presentingViewController()) stack->dismiss(false);
        driver->runUntilIdle();
        stack.reset();
        viewer.reset();
        // Pipelines stop on their own queues: none may still be loading when the test ends.
        EXPECT_TRUE(runUntil([] { return platform::GStreamerEngine::livePlaybacks() == 0; }, 5));
        HostedPlayerTest::TearDown();
    }
    static bool runUntil(const std::function<bool()>& condition, double seconds = 20) {
        return platform::PlayerDriver::runUntil(condition, seconds);
    }
    // The viewer in a stack of its own presented over the host, animated, as `--open-asset` opens it.
    void open(const std::shared_ptr<learntest::NUVLearnAssetUserData>& asset) {
        viewer = WebViewViewController::makeForAsset(asset);
        stack = NavigationController::withRoot(viewer);
        stack->setModalPresentationStyle(ViewController::ModalPresentationStyle::FullScreen);
        host->present(stack, true);
    }
    bool playerUp() {
        auto shown = viewer->videoPlayer();
        return shown && shown->presentingViewController() && !shown->isBeingPresented() && !viewer->activityIndicatorView();
    }
    // Whether the item plays past `seconds` on its own clock.
    static bool playsPast(const std::shared_ptr<platform::Player>& playing, double seconds, double& furthest) {
        return runUntil([&] {
            furthest = std::max(furthest, playing->currentTime().seconds());
            return furthest > seconds;
        });
    }
    // The learner closes the player: the viewer goes with it.
    void closePlayerAndExpectTheViewerGone() {
        auto shown = viewer->videoPlayer();
        shown->dismiss(true);
        ASSERT_TRUE(runUntil([&] { return !host->presentedViewController(); })) << "the viewer is still presented";
        EXPECT_FALSE(shown->presentingViewController());
        EXPECT_FALSE(stack->presentingViewController());
    }

    platform::ScriptedWebEngine::Installation webEngine;
    std::shared_ptr<platform::GStreamerEngine> gstreamer;
    std::shared_ptr<WebViewViewController> viewer;
    std::shared_ptr<NavigationController> stack;
};

TEST_F(WebViewerVideoGStreamerTest, TheViewerPresentsThePlayerWhichPlaysAndClosingItDismissesTheViewer) {
    open(learnAsset(Asset, Video));
    ASSERT_TRUE(runUntil([&] { return playerUp(); })) << "the player over the viewer";
    auto shown = viewer->videoPlayer();
    EXPECT_FALSE(viewer->webView()->superview()) << "the viewer behind it is empty";

    // It plays the catalogue's stream (through the caption filter, on a player of the screen's
    // own): ready, then from the stored second on its clock passes 1.5 s (the clip is 2 s long).
    ASSERT_TRUE(runUntil([&] {
        auto current = shown->player();
        auto item = current ? current->currentItem() : nullptr;
        return shown->isPlaybackControllerGone() && item && item->status() != platform::PlayerItem::Status::Unknown;
    }));
    auto playing = shown->player();
    auto item = playing->currentItem();
    ASSERT_EQ(item->status(), platform::PlayerItem::Status::ReadyToPlay)
        << (item->error() ? item->error()->localizedDescription() : "");
    double furthest = 0;
    ASSERT_TRUE(playsPast(playing, 1.5, furthest)) << "playback got to " << furthest << " s";

    closePlayerAndExpectTheViewerGone();
}

}  // namespace
}  // namespace webviewervideogstreamertest
