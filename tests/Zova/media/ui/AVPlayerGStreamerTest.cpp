// The shared player screen on the GStreamer engine: given the clip's file address it plays it to
// its end, where it rewinds to 0 and pauses instead of leaving, and its close is heard.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "Platform/media/player/Player.hpp"
#include "Platform/media/player/PlayerItem.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/TestDriver.hpp"
#include "Zova/media/ui/NUVAVPlayerController.hpp"
#include "tests/Platform/media/gstreamer/GStreamerMediaTest.hpp"

namespace avplayergstreamertest {
namespace {

using zova::NUVAVPlayerController;

// Builds an application, a key window and a root controller around the engine fixture, because the
// player screen has to be presented from a controller in a window.
class AVPlayerGStreamerTest : public GStreamerMediaTest {
protected:
    // The base fixture comes first. The application becomes the shared one before window, driver
    // and host are made, and the driver runs until idle before a test presents anything.
    void SetUp() override {
        GStreamerMediaTest::SetUp();
        app = std::make_shared<platform::Application>();
        platform::Application::setShared(app);
        app->applyProfile(platform::DeviceProfile::phone());
        window = std::make_shared<platform::Window>();
        window->makeKeyAndVisible();
        driver = std::make_unique<platform::TestDriver>(app);
        host = std::make_shared<platform::ViewController>();
        window->setRootViewController(host);
        driver->runUntilIdle();
    }
    // Driver and window go while the application is still the shared one, and the base fixture
    // goes last.
    void TearDown() override {
        host.reset();
        driver->runUntilIdle();
        driver.reset();
        window.reset();
        platform::Application::setShared(nullptr);
        app.reset();
        GStreamerMediaTest::TearDown();
    }

    std::shared_ptr<platform::Application> app;
    std::shared_ptr<platform::Window> window;
    std::unique_ptr<platform::TestDriver> driver;
    std::shared_ptr<platform::ViewController> host;
};

TEST_F(AVPlayerGStreamerTest, TheSharedPlayerPlaysTheClipFromAGivenURLToItsEnd) {
    int closes = 0;
    auto closed = platform::NotificationCenter::defaultCenter().observe(
        NUVAVPlayerController::MediaPlayerDidCloseNotification, nullptr, nullptr,
        [&](const platform::Notification&) { ++closes; });
    auto screen = std::make_shared<NUVAVPlayerController>();
    screen->setURL(platform::URL::fileURL(fixturePath("clip.mp4")));
    screen->setAssetID(2001);
    host->present(screen, false);
    ASSERT_TRUE(runUntil([&] { return screen->appearance() == platform::ViewController::Appearance::Appeared; }));
    auto player = screen->player();
    ASSERT_TRUE(player);
    // Waits for any status other than Unknown, so a failed load is reported by the next line at
    // once and not as a timeout.
    ASSERT_TRUE(runUntil([&] { return player->status() != platform::Player::Status::Unknown; }));
    ASSERT_EQ(player->status(), platform::Player::Status::ReadyToPlay);
    EXPECT_NEAR(screen->movieDuration(), 3.0, 0.01);

    // Watched by the periodic observer: the furthest position reached, until it stops.
    double furthest = 0;
    // Ticks every tenth of a second of playback. The position has to be recorded on the way, since
    // the rewind to 0 wipes it out at the end. The callback writes to a local by reference, so it
    // is removed before the test returns.
    auto watch = player->addPeriodicTimeObserver(platform::MediaTime::make(1, 10), nullptr,
                                                 [&](const platform::MediaTime& time) { furthest = std::max(furthest, time.seconds()); });
    // Rate 0 alone would also hold before playing starts, so the position must have come to 2.9 of
    // the 3.0 seconds as well; with ticks 0.1 apart, the last may fall short of the end.
    ASSERT_TRUE(runUntil([&] { return furthest >= 2.9 && player->rate() == 0; }));
    ASSERT_TRUE(runUntil([&] { return player->currentTime().seconds() < 0.1; }));
    player->removeTimeObserver(watch);
    EXPECT_EQ(player->rate(), 0);
    EXPECT_EQ(host->presentedViewController(), screen);
    EXPECT_FALSE(screen->isSessionTimerRunning());

    // The end of the clip left the screen up, so this dismissal accounts for the single close
    // counted below.
    screen->dismiss(false);
    ASSERT_TRUE(runUntil([&] { return host->presentedViewController() == nullptr; }));
    EXPECT_EQ(closes, 1);
}

}  // namespace
}  // namespace avplayergstreamertest
