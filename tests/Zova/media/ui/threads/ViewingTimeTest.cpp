// What a showing of the shared player turns into: the seconds really played counted by the clock,
// the completion at close (three quarters of the duration, whole seconds, media assets only), the
// time spent through the content-usage total, and the waits for playback.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Platform/media/time/MediaTime.hpp"
#include "Platform/ui/core/Application.hpp"
#include "tests/Zova/media/ui/threads/PlayerScreenTestSupport.hpp"

namespace viewingtimetest {
namespace {

using playerscreentest::PlayerScreenStoreTest;
using zova::NUVAVPlayerController;
using Lines = std::vector<std::string>;

// What a case does between appearing and closing.
struct Step {
    enum Kind { Wait, Pause, SeekTo, ResignAndBecomeActive } kind;
    double seconds = 0;
};

class ViewingTimeTest : public PlayerScreenStoreTest {
protected:
    void run(const std::vector<Step>& steps) {
        for (const auto& step : steps) {
            switch (step.kind) {
            case Step::Wait: advance(step.seconds); break;
            case Step::Pause:
                player->player()->pause();
                driver->runUntilIdle();
                break;
            case Step::SeekTo:
                player->player()->seek(platform::MediaTime::make(std::int64_t(step.seconds), 1));
                driver->runUntilIdle();
                break;
            case Step::ResignAndBecomeActive:
                post(platform::Application::WillResignActiveNotification);
                post(platform::Application::DidBecomeActiveNotification);
                break;
            }
        }
    }
};

// One table: what is done between appearing and closing, and whether the close completes the
// asset (on whole seconds). The time spent is the stored total, its fraction kept, in milliseconds.
TEST_F(ViewingTimeTest, PlayingTimeDecidesCompletionAndTheTimeSpent) {
    struct Case {
        const char* name;
        std::string contentType;
        const char* url;
        std::vector<Step> steps;
        bool completes;
        std::int64_t spentMilliseconds;
    };
    const std::vector<Case> cases = {
        {"75 s in one stretch", "VIDEO", Video, {{Step::Wait, 75}}, true, 75000},
        {"74.9 s", "VIDEO", Video, {{Step::Wait, 74.9}}, false, 74900},
        {"an audio asset played 80 s", "AUDIO", Song, {{Step::Wait, 80}}, true, 80000},
        {"a pause stops the count", "VIDEO", Video, {{Step::Wait, 40}, {Step::Pause}, {Step::Wait, 50}}, false, 40000},
        {"seeking forward adds nothing", "VIDEO", Video, {{Step::Wait, 10}, {Step::SeekTo, 85}, {Step::Wait, 10}}, false, 20000},
        {"becoming active counts while paused", "VIDEO", Video,
         {{Step::Pause}, {Step::ResignAndBecomeActive}, {Step::Wait, 80}}, true, 80000},
        {"a PDF never completes", "PDF", Video, {{Step::Wait, 90}}, false, 90000},
    };
    std::int64_t assetID = 700;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++assetID;
        int before = storedCount();
        auto asset = learnAsset(assetID, c.contentType);
        present(makeScreen(c.url, asset));
        ASSERT_TRUE(player->isSessionTimerRunning());
        run(c.steps);
        close();
        const std::string principal = " principalAssetID=" + std::to_string(assetID + 9000);
        Lines expected = {"ContentViewedEvent" + principal,
                          "SpentTimeOnContentEvent" + principal + " timeSpent=" + std::to_string(c.spentMilliseconds)};
        if (c.completes) expected.push_back("ContentCompletedEvent" + principal);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(eventsOf(assetID, before + int(expected.size())), expected);
        EXPECT_EQ(isCompleted(assetID), c.completes);
        // Each showing starts from 0: nothing is left in the per-asset total after the close.
        EXPECT_EQ(player->cumlativeTimeSpentOnPlayback(), 0);
        player.reset();
    }
}

// A communication, and a video whose duration never became known, are never completed, however
// long they play; a second showing counts from 0 again.
TEST_F(ViewingTimeTest, CommunicationsUnknownDurationsAndReopeningNeverComplete) {
    platform::ScriptedEngine::Asset never;
    never.secondsToReady = 10'000;
    engine->script("https://media.example/never.mp4", never);

    auto message = communication(801);
    auto screen = std::make_shared<NUVAVPlayerController>();
    screen->setURL(platform::URL::parse(Video).value());
    screen->setAssetID(801);
    screen->setPrincipalAssetID(9801);
    screen->setCommunicationAsset(message);
    screen->setIsCommunciationAsset(true);
    present(screen);
    advance(100);
    close();

    auto unknown = learnAsset(802);
    present(makeScreen("https://media.example/never.mp4", unknown));
    advance(90);
    EXPECT_TRUE(std::isnan(player->movieDuration()));
    close();

    auto twice = learnAsset(803);
    present(makeScreen(Video, twice));
    advance(50);
    close();
    present(makeScreen(Video, twice));
    advance(30);
    close();

    // 802: viewed and spent; 803: viewed and spent twice. The communication records nothing here.
    EXPECT_EQ(eventsOf(802, 6), (Lines{"ContentViewedEvent principalAssetID=9802",
                                       "SpentTimeOnContentEvent principalAssetID=9802 timeSpent=90000"}));
    EXPECT_EQ(eventsOf(803, 6), (Lines{"ContentViewedEvent principalAssetID=9803", "ContentViewedEvent principalAssetID=9803",
                                       "SpentTimeOnContentEvent principalAssetID=9803 timeSpent=30000",
                                       "SpentTimeOnContentEvent principalAssetID=9803 timeSpent=50000"}));
    EXPECT_TRUE(eventsOf(801, 6).empty());
    EXPECT_FALSE(isCompleted(802));
    EXPECT_FALSE(isCompleted(803));
}

// Waits for playback: a hosted video (video id not 0) that starts after 4 s records one
// "GenericErrorEvent" of about 4000 ms; after 2 s, or with video id 0, nothing; closing while
// buffering records the wait up to the close; a failed player records event 24.
TEST_F(ViewingTimeTest, SlowStartsStallsAndFailuresAreRecorded) {
    struct Case {
        const char* name;
        std::int64_t videoID;
        platform::ScriptedEngine::Asset asset;
        double playFor;
        Lines expected;  // beside the viewed and spent events
        double delay = 0;
    };
    auto readyAfter = [](double seconds) {
        platform::ScriptedEngine::Asset asset;
        asset.duration = 100;
        asset.secondsToReady = seconds;
        return asset;
    };
    auto stalling = [] {
        platform::ScriptedEngine::Asset asset;
        asset.duration = 100;
        asset.secondsToReady = 1;
        asset.loadedRangeInterval = 0.25;
        asset.loadedRangeStep = 1;
        asset.stalls = {{2, 60}};
        return asset;
    };
    auto failing = [] {
        platform::ScriptedEngine::Asset asset;
        asset.duration = 100;
        asset.loadedRangeInterval = 0.5;
        asset.loadedRangeStep = 1;
        asset.playFailure = platform::ScriptedEngine::Failure{1, platform::makeError("test.media", 7, "gone")};
        return asset;
    };
    const std::vector<Case> cases = {
        {"ready after 4 s", 57001, readyAfter(4), 10, {"GenericErrorEvent videoID=57001"}, 4000},
        {"ready after 2 s", 57001, readyAfter(2), 10, {}},
        {"video id 0", 0, readyAfter(4), 10, {}},
        // Ready at 1 s, the stall at media 2 s (clock 3 s), closed 3.5 s into it.
        {"closing while buffering", 57002, stalling(), 1 + 2 + 3.5, {"GenericErrorEvent videoID=57002"}, 3500},
        {"a failed player", 57003, failing(), 2, {"ContentUnavailableEventType videoID=57003"}},
    };
    std::int64_t assetID = 900;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++assetID;
        int before = storedCount();
        std::string url = "https://media.example/wait" + std::to_string(assetID) + ".mp4";
        engine->script(url, c.asset);
        auto asset = learnAsset(assetID, "VIDEO", c.videoID);
        present(makeScreen(url.c_str(), asset));
        advance(c.playFor);
        close();
        int count = before + 2 + int(c.expected.size());
        Lines found;
        for (const auto& line : eventsOf(assetID, count))
            if (line.rfind("ContentViewedEvent", 0) != 0 && line.rfind("SpentTimeOnContentEvent", 0) != 0) found.push_back(line);
        EXPECT_EQ(found, c.expected);
        if (c.delay > 0) {
            EXPECT_NEAR(delayOf(assetID, count), c.delay, 300);
        }
        player.reset();
    }
}

}  // namespace
}  // namespace viewingtimetest
