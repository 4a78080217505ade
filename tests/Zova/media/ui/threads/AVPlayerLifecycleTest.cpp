// The shared player screen's life on screen: it plays and opens a session on appearing and adds
// its observers once, rewinds and pauses at the end, gives only the hosted-video player the
// tracker observer, pauses for the feedback form, survives picture in picture, posts its close
// once per disappearance, keeps the learner's subtitle choice, names the asset as now playing
// and takes its thumbnail at 1 s.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Platform/media/player/MediaAsset.hpp"
#include "Platform/media/player/MediaSelectionGroup.hpp"
#include "Platform/media/player/MediaSelectionOption.hpp"
#include "Platform/media/player/SidecarTextTrack.hpp"
#include "Platform/media/session/NowPlayingInfoCenter.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Zova/foundation/NUVFeedbackNotifications.hpp"
#include "tests/Zova/media/ui/threads/PlayerScreenTestSupport.hpp"

namespace avplayerlifecycletest {
namespace {

using playerscreentest::PlayerScreenStoreTest;
using zova::NUVAVPlayerController;
using Lines = std::vector<std::string>;

// Stands for the hosted-video player: the class name it registers under, and the tracker calls.
class AVPlayerLifecycleHostedStandIn : public NUVAVPlayerController {
public:
    std::string_view className() const override { return HostedPlayerClassName; }
    void sendBrightcoveTrackerRequestWithDuration(const std::string& duration, const std::string& range) override {
        requests.push_back(duration + " " + range);
    }
    std::vector<std::string> requests;
};

class AVPlayerLifecycleTest : public PlayerScreenStoreTest {
protected:
    static constexpr const char* Captioned = "https://media.example/captioned.mp4";
    static constexpr const char* Odd = "https://media.example/odd.mp4";

    void SetUp() override {
        PlayerScreenStoreTest::SetUp();
        platform::ScriptedEngine::Asset captioned;
        captioned.duration = 30;
        platform::ScriptedEngine::Track english;
        english.name = "English";
        english.language = "en";
        platform::ScriptedEngine::Track german;
        german.name = "Deutsch";
        german.language = "de";
        captioned.legibleTracks = {english, german};
        engine->script(Captioned, captioned);
        platform::ScriptedEngine::Asset odd;
        odd.duration = 10.6;
        engine->script(Odd, odd);
    }
    std::shared_ptr<const platform::MediaSelectionGroup> legibleGroup() {
        auto item = player->player()->currentItem();
        return item->asset()->mediaSelectionGroup(platform::MediaCharacteristic::Legible);
    }
    static std::optional<std::string> stored(const std::string& key) { return platform::UserDefaults::standard().string(key); }
};

TEST_F(AVPlayerLifecycleTest, AppearingPlaysOpensASessionAndAddsTheObserversOnce) {
    auto asset = learnAsset(1101);
    present(makeScreen(Video, asset));
    EXPECT_EQ(player->player()->rate(), 1);
    EXPECT_TRUE(player->isSessionTimerRunning());
    EXPECT_TRUE(player->currentAssetViewStartTimestamp().has_value());
    EXPECT_TRUE(player->areObserversAdded());
    EXPECT_NE(player->periodicTimeObserver(), 0u);
    EXPECT_NE(player->endObserver(), 0u);
    EXPECT_EQ(player->brightcoveTrackerPlayerTimeObserver(), 0u);
    EXPECT_EQ(player->registeredItem(), player->player()->currentItem());
    EXPECT_EQ(player->delegate().get(), static_cast<platform::PlayerViewControllerDelegate*>(player.get()));
    EXPECT_FALSE(player->updatesNowPlayingInfoCenter());

    auto periodic = player->periodicTimeObserver();
    auto end = player->endObserver();
    player->addObservers();
    EXPECT_EQ(player->periodicTimeObserver(), periodic);
    EXPECT_EQ(player->endObserver(), end);
    // One set of notification observers: one resignation stops the one session.
    post(platform::Application::WillResignActiveNotification);
    EXPECT_FALSE(player->isSessionTimerRunning());

    // Both classes are player screens to the kit's visible-controller answer, which asks the
    // registry.
    EXPECT_TRUE(player->isKindOf("PlayerViewController"));
    EXPECT_TRUE(platform::ClassRegistry::shared().isKindOf("NUVBrightCovePlayer", "NUVAVPlayerController"));

    close();
    EXPECT_FALSE(player->areObserversAdded());
    EXPECT_EQ(player->registeredItem(), nullptr);
}

// The boundary at the duration, truncated to whole seconds, seeks to 0 and pauses: the screen
// stays.
TEST_F(AVPlayerLifecycleTest, TheEndRewindsAndPausesInsteadOfLeaving) {
    present(makeScreen(Odd, learnAsset(1102)));
    advance(9.5);
    EXPECT_GT(player->currentPosition(), 9);
    advance(1);
    EXPECT_EQ(player->player()->rate(), 0);
    EXPECT_EQ(player->currentPosition(), 0);
    EXPECT_EQ(navigation->presentedViewController(), player);
}

// A player installed after the screen appeared (as the hosted player installs its own) gets the
// time observers and has its item observed once addPlayerTimeObservers runs again.
TEST_F(AVPlayerLifecycleTest, APlayerInstalledLaterGetsTheObservers) {
    present(makeScreen(Video, learnAsset(1111)));
    auto later = platform::Player::make(platform::URL::parse(Odd).value());
    player->setPlayer(later);
    player->addPlayerTimeObservers();
    EXPECT_EQ(player->registeredItem(), later->currentItem());
    later->play();
    advance(11);
    EXPECT_EQ(later->rate(), 0);
    EXPECT_EQ(player->currentPosition(), 0);
    EXPECT_NE(player->endObserver(), 0u);
}

// A short clip loaded whole before it is ready (no loaded-range change after it): the end still
// rewinds and pauses.
TEST_F(AVPlayerLifecycleTest, AClipLoadedWholeBeforeItIsReadyStillRewindsAtItsEnd) {
    platform::ScriptedEngine::Asset quick;
    quick.duration = 3.4;
    quick.secondsToReady = 1;
    quick.loadedRangeInterval = 0.1;
    quick.loadedRangeStep = 10;
    engine->script("https://media.example/quick.mp4", quick);
    present(makeScreen("https://media.example/quick.mp4", learnAsset(1112)));
    advance(1.5);
    ASSERT_EQ(player->player()->currentItem()->status(), platform::PlayerItem::Status::ReadyToPlay);
    EXPECT_NE(player->endObserver(), 0u);
    advance(4);
    EXPECT_EQ(player->player()->rate(), 0);
    EXPECT_EQ(player->currentPosition(), 0);
    EXPECT_EQ(navigation->presentedViewController(), player);
}

// When playing starts and every 5 s of playing, the hosted player hears the duration ("%.1f") and the position ("%.0f");
// the shared player has no such observer.
TEST_F(AVPlayerLifecycleTest, OnlyTheHostedPlayerGetsTheTrackerObserver) {
    platform::ScriptedEngine::Asset hosted;
    hosted.duration = 125.34;
    engine->script("https://media.example/hosted.mp4", hosted);
    auto standIn = std::make_shared<AVPlayerLifecycleHostedStandIn>();
    standIn->setURL(platform::URL::parse("https://media.example/hosted.mp4").value());
    present(standIn);
    EXPECT_NE(standIn->brightcoveTrackerPlayerTimeObserver(), 0u);
    advance(10.5);
    EXPECT_EQ(standIn->requests, (Lines{"125.3 0", "125.3 5", "125.3 10"}));
    close();
    standIn.reset();

    auto shared = makeScreen("https://media.example/hosted.mp4", learnAsset(1103));
    present(shared);
    EXPECT_EQ(shared->brightcoveTrackerPlayerTimeObserver(), 0u);
}

// The feedback form over a playing video pauses it, records the time so far and ends the session;
// closing the form opens a session and a content view and leaves the video paused.
TEST_F(AVPlayerLifecycleTest, TheFeedbackFormPausesAndItsCloseLeavesTheVideoPaused) {
    present(makeScreen(Video, learnAsset(1104)));
    advance(5);
    post(zova::NUVFeedbackNotifications::FeedbackModalPresentedNotification);
    EXPECT_EQ(player->player()->rate(), 0);
    EXPECT_FALSE(player->isSessionTimerRunning());
    EXPECT_EQ(eventsOf(1104, 2), (Lines{"ContentViewedEvent principalAssetID=10104",
                                        "SpentTimeOnContentEvent principalAssetID=10104 timeSpent=5000"}));
    advance(3);
    post(zova::NUVFeedbackNotifications::FeedbackModalDismissedNotification);
    EXPECT_TRUE(player->isSessionTimerRunning());
    EXPECT_EQ(player->player()->rate(), 0);
    EXPECT_EQ(eventsOf(1104, 3), (Lines{"ContentViewedEvent principalAssetID=10104", "ContentViewedEvent principalAssetID=10104",
                                        "SpentTimeOnContentEvent principalAssetID=10104 timeSpent=5000"}));
}

// Starting picture in picture keeps the screen; closing the floating window dismisses it 0.5 s
// later; coming back through the floating window keeps it and clears shouldRestore.
TEST_F(AVPlayerLifecycleTest, PictureInPictureKeepsTheScreenUntilTheFloatingWindowCloses) {
    present(makeScreen(Video, learnAsset(1105)));
    ASSERT_TRUE(player->startPictureInPicture());
    driver->runUntilIdle();
    EXPECT_EQ(navigation->presentedViewController(), player);
    player->restoreFromPictureInPicture();
    driver->runUntilIdle();
    EXPECT_FALSE(player->isPictureInPictureActive());
    EXPECT_FALSE(player->shouldRestore());
    advance(2);
    EXPECT_EQ(navigation->presentedViewController(), player);

    ASSERT_TRUE(player->startPictureInPicture());
    driver->runUntilIdle();
    player->closePictureInPicture();
    driver->runUntilIdle();
    advance(0.4);
    EXPECT_FALSE(player->isBeingDismissed());
    advance(0.2);
    EXPECT_TRUE(player->isBeingDismissed());
    advance(1);
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
}

// "MediaPlayerDidCloseNotification" once per disappearance, without object or user info.
TEST_F(AVPlayerLifecycleTest, EachDisappearancePostsTheCloseOnce) {
    int closes = 0;
    bool bare = true;
    auto observation = platform::NotificationCenter::defaultCenter().observe(
        NUVAVPlayerController::MediaPlayerDidCloseNotification, nullptr, nullptr, [&](const platform::Notification& n) {
            ++closes;
            bare = bare && n.object == nullptr && n.userInfo.isNull();
        });
    auto screen = makeScreen(Video, learnAsset(1106));
    present(screen);
    close();
    EXPECT_EQ(closes, 1);
    present(screen);
    advance(1);
    close();
    EXPECT_EQ(closes, 2);
    EXPECT_TRUE(bare);
}

// The subtitle choice at close: an option with common metadata stores its locale, none selected
// stores "off", an option without metadata stores nothing; signed out, the bare key is used.
TEST_F(AVPlayerLifecycleTest, TheSubtitleChoiceIsKeptForTheLearner) {
    const std::string key = "kkBrightCoveLocaleSelection-" + std::to_string(LearnerA);
    EXPECT_EQ(NUVAVPlayerController::brightCoveSubtitleLocaleSelectionKey(), key);
    EXPECT_EQ(NUVAVPlayerController::brightCoveSubtitlesUserKey(), "kBrightCoveSubtitlesEnabled-" + std::to_string(LearnerA));
    struct Case {
        const char* name;
        const char* select;  // a locale, "" for none, "sidecar" for the option without metadata
        std::optional<std::string> stored;
    };
    const std::vector<Case> cases = {
        {"an option with metadata", "de", "de"},
        {"none selected", "", "off"},
        {"an option without metadata", "sidecar", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(platform::UserDefaults::standard().remove(key));
        auto screen = makeScreen(Captioned, learnAsset(1107));
        (void)screen->view();
        platform::MediaLegibleOptionDescription bare;
        bare.displayName = "Français";
        bare.localeIdentifier = "fr";
        ASSERT_TRUE(screen->player()->currentItem()->asset()->addSidecarTextTracks({{bare, {}}}));
        present(screen);
        auto group = legibleGroup();
        ASSERT_TRUE(group);
        ASSERT_EQ(group->options().size(), 3u);
        std::shared_ptr<const platform::MediaSelectionOption> option;
        for (const auto& candidate : group->options()) {
            std::string want = c.select;
            if (want == "sidecar" ? !candidate->hasCommonMetadata() : candidate->localeIdentifier == want) option = candidate;
        }
        player->player()->currentItem()->selectMediaOption(option, *group);
        driver->runUntilIdle();
        close();
        EXPECT_EQ(stored(key), c.stored);
        player.reset();
    }

    signOut();
    EXPECT_EQ(NUVAVPlayerController::brightCoveSubtitleLocaleSelectionKey(), "kkBrightCoveLocaleSelection");
    present(makeScreen(Captioned, nullptr));
    player->player()->currentItem()->selectMediaOption(nullptr, *legibleGroup());
    close();
    EXPECT_EQ(stored("kkBrightCoveLocaleSelection"), "off");
    ASSERT_TRUE(platform::UserDefaults::standard().remove("kkBrightCoveLocaleSelection"));
}

// Now playing holds the learning asset's title alone, nothing for a communication; the thumbnail
// is the picture at 1 s (none for audio).
TEST_F(AVPlayerLifecycleTest, NowPlayingTitleAndTheThumbnail) {
    present(makeScreen(Video, learnAsset(1108)));
    EXPECT_EQ(platform::NowPlayingInfoCenter::defaultCenter().nowPlayingInfo(),
              (platform::Dictionary{{platform::NowPlayingInfoKey::Title, "Asset 1108"}}));
    std::shared_ptr<platform::Image> image;
    int calls = 0;
    player->requestThumbnailImageWithCompletionBlock([&](std::shared_ptr<platform::Image> made) {
        image = std::move(made);
        ++calls;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(image);
    EXPECT_FALSE(player->isAudioOnly());
    player->requestThumbnailImageWithCompletionBlock({});
    close();

    auto message = communication(1109);
    auto screen = std::make_shared<NUVAVPlayerController>();
    screen->setURL(platform::URL::parse(Song).value());
    screen->setCommunicationAsset(message);
    screen->setIsCommunciationAsset(true);
    present(screen);
    EXPECT_EQ(platform::NowPlayingInfoCenter::defaultCenter().nowPlayingInfo(), platform::Dictionary{});
    EXPECT_TRUE(player->isAudioOnly());
    EXPECT_EQ(player->assetIDForKey(), 1109);
}

// Termination adds the seconds so far to the per-asset total without closing the session; the
// time already spent on the asset reads back from the content-usage total in seconds.
TEST_F(AVPlayerLifecycleTest, TerminationSavesTheTotalAndThePreviousTimeReadsInSeconds) {
    auto asset = learnAsset(1110);
    present(makeScreen(Video, asset));
    advance(2);
    player->player()->pause();
    driver->runUntilIdle();
    player->player()->play();
    driver->runUntilIdle();
    advance(5);
    post(platform::Application::WillTerminateNotification);
    EXPECT_EQ(player->cumlativeTimeSpentOnPlayback(), 2);
    EXPECT_TRUE(player->isSessionTimerRunning());
    EXPECT_EQ(player->keyForCumaltiveViewingTimeStorage(), "NUVMediaPlayerViewControllerCumulativeViewingTime-1110");

    zova::NUVCommonContentUsage::saveTotalTimeOnAssetID(1110, 7500);
    EXPECT_EQ(player->previousAssetTime(), 7.5);
}

}  // namespace
}  // namespace avplayerlifecycletest
