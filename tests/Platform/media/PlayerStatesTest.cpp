/*
 * Takes a player and its item through loading, stalling, failing, buffering and seeking, and
 * checks the states and callbacks seen from outside. Each test scripts how an asset behaves at an
 * address, makes a player for that address, then moves the scripted clock with advance and lets
 * queued work run with drain. Nothing waits on real time, so states can be checked on both sides
 * of an exact moment. Observers record what they receive in order, and the tests compare the whole
 * sequence.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Platform/media/engine/MediaError.hpp"
#include "Platform/media/player/MediaAsset.hpp"
#include "Platform/media/player/Player.hpp"
#include "Platform/media/player/PlayerItem.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "tests/Platform/media/ScriptedMediaTest.hpp"

namespace playerstatestest {
namespace {

using platform::MediaTime;
using platform::Player;
using platform::PlayerItem;
using platform::ScriptedEngine;
using platform::TimeRange;
using platform::URL;
using TC = Player::TimeControlStatus;

const URL videoURL = *URL::parse("https://media.example/states.mp4");

class PlayerStatesTest : public ScriptedMediaTest {
protected:
    // Counts the item's two end notifications.
    struct Ends {
        int played = 0;
        int failed = 0;
        std::string failure;
        platform::NotificationCenter::Observation a, b;
        // Both callbacks capture this, so the object has to stay where it was built for as long as
        // they can run.
        explicit Ends(PlayerItem* item) {
            auto& center = platform::NotificationCenter::defaultCenter();
            a = center.observe(PlayerItem::DidPlayToEndTimeNotification, item, nullptr,
                               [this](const platform::Notification&) { ++played; });
            b = center.observe(PlayerItem::FailedToPlayToEndTimeNotification, item, nullptr,
                               [this](const platform::Notification& n) {
                                   ++failed;
                                   // An error without a textual description is recorded as an
                                   // empty string.
                                   failure = n.userInfo[PlayerItem::ErrorKey]["description"].textValue().value_or("");
                               });
        }
    };
};

// Unknown until the scripted 0.8 s have passed, the duration not a number until then; the player
// waits to play at the specified rate while evaluating, then plays.
TEST_F(PlayerStatesTest, AnItemIsUnknownUntilReadyAndItsDurationNotANumberBefore) {
    ScriptedEngine::Asset asset;
    asset.duration = 30;
    asset.secondsToReady = 0.8;
    engine->script(videoURL.absoluteString(), asset);
    auto player = Player::make(videoURL);
    auto item = player->currentItem();
    std::vector<PlayerItem::Status> statuses;
    // Subscribing delivers the current status at once, which is why the expected list below begins
    // with Unknown.
    auto subscription = item->statusObservable().subscribe([&](const PlayerItem::Status& s) { statuses.push_back(s); });
    player->play();
    drain();
    EXPECT_EQ(item->status(), PlayerItem::Status::Unknown);
    EXPECT_EQ(player->status(), Player::Status::Unknown);
    EXPECT_TRUE(std::isnan(item->duration().seconds()));
    EXPECT_TRUE(std::isnan(item->asset()->duration().seconds()));
    EXPECT_EQ(player->timeControlStatus(), TC::WaitingToPlayAtSpecifiedRate);
    EXPECT_EQ(player->reasonForWaitingToPlay(), Player::WaitingReason::EvaluatingBufferingRate);
    // The two steps stand on either side of the scripted 0.8 s: after 0.79 s the item is still
    // unknown, and the last 0.01 s makes it ready.
    advance(0.79);
    EXPECT_EQ(item->status(), PlayerItem::Status::Unknown);
    advance(0.01);
    EXPECT_EQ(item->status(), PlayerItem::Status::ReadyToPlay);
    EXPECT_EQ(player->status(), Player::Status::ReadyToPlay);
    EXPECT_DOUBLE_EQ(item->duration().seconds(), 30);
    EXPECT_EQ(player->timeControlStatus(), TC::Playing);
    EXPECT_EQ(statuses, (std::vector<PlayerItem::Status>{PlayerItem::Status::Unknown, PlayerItem::Status::ReadyToPlay}));
    // Media time starts when playing does, not when play was called, so the 0.8 s of loading is
    // not counted and the time reads 2.
    advance(2);
    EXPECT_DOUBLE_EQ(player->currentTime().seconds(), 2);
    // A player without an item waits for one.
    auto empty = Player::make();
    empty->play();
    EXPECT_EQ(empty->reasonForWaitingToPlay(), Player::WaitingReason::NoItemToPlay);
}

// A stall waits to minimise stalls and then plays on; media time stands still meanwhile.
TEST_F(PlayerStatesTest, AStallWaitsWithItsReasonThenPlaysOn) {
    ScriptedEngine::Asset asset;
    asset.duration = 30;
    // The stall comes at 5 s of media time and lasts 2 s.
    asset.stalls = {{5, 2}};
    engine->script(videoURL.absoluteString(), asset);
    auto player = Player::make(videoURL);
    // The item becomes ready before play is called, so the recorded states go from Paused straight
    // to Playing with no wait for evaluation between them.
    drain();
    std::vector<TC> seen;
    auto subscription = player->timeControlStatusObservable().subscribe([&](const TC& s) { seen.push_back(s); });
    player->play();
    advance(5);
    EXPECT_EQ(player->timeControlStatus(), TC::WaitingToPlayAtSpecifiedRate);
    EXPECT_EQ(player->reasonForWaitingToPlay(), Player::WaitingReason::ToMinimizeStalls);
    advance(1.5);
    EXPECT_DOUBLE_EQ(player->currentTime().seconds(), 5);
    advance(0.5);
    EXPECT_EQ(player->timeControlStatus(), TC::Playing);
    // The clock has now moved 5 + 1.5 + 0.5 + 1 = 8 s, of which 2 s were the stall, so media time
    // is 6 s.
    advance(1);
    EXPECT_DOUBLE_EQ(player->currentTime().seconds(), 6);
    EXPECT_EQ(seen, (std::vector<TC>{TC::Paused, TC::Playing, TC::WaitingToPlayAtSpecifiedRate, TC::Playing}));
}

// A failure, at load or at a media time, gives failed with the error and no played-to-end.
TEST_F(PlayerStatesTest, AFailureGivesFailedWithItsErrorAndNoPlayedToEnd) {
    struct Case {
        const char* name;
        bool atLoad;
        // Only a failure after playback has begun posts the failed-to-end notification; one at
        // load shows in the status and error alone.
        bool failedToEndNotice;
    } cases[] = {{"at load", true, false}, {"at 3 s", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedEngine::Asset asset;
        asset.duration = 10;
        auto error = platform::MediaError::make(platform::MediaError::Decode, std::string("broken ") + c.name);
        if (c.atLoad)
            asset.loadFailure = error;
        else
            asset.playFailure = ScriptedEngine::Failure{3, error};
        // Each case has an address of its own, so the asset scripted for one is not the other's.
        URL url = *URL::parse(std::string("https://media.example/") + (c.atLoad ? "a" : "b") + ".mp4");
        engine->script(url.absoluteString(), asset);
        auto player = Player::make(url);
        auto item = player->currentItem();
        Ends ends(item.get());
        player->play();
        // Twice the asset's 10 s, so a played-to-end notification would have had time to arrive if
        // the failure did not prevent it.
        advance(20);
        EXPECT_EQ(item->status(), PlayerItem::Status::Failed);
        ASSERT_TRUE(item->error());
        EXPECT_EQ(*item->error(), error);
        EXPECT_EQ(player->status(), Player::Status::Failed);
        ASSERT_TRUE(player->error());
        EXPECT_EQ(*player->error(), error);
        EXPECT_EQ(player->rate(), 0);
        EXPECT_EQ(ends.played, 0);
        EXPECT_EQ(ends.failed, c.failedToEndNotice ? 1 : 0);
        if (c.failedToEndNotice) {
            EXPECT_EQ(ends.failure, error.localizedDescription());
            // Playback stays at the point of failure and does not return to the start.
            EXPECT_DOUBLE_EQ(player->currentTime().seconds(), 3);
        }
        // Starts as true so that the check below passes only if the completion really ran and
        // reported false.
        bool seekFinished = true;
        player->seek(MediaTime::zero(), [&](bool f) { seekFinished = f; });
        drain();
        EXPECT_FALSE(seekFinished);
    }
}

// The loaded ranges grow as scripted; each growth reaches an observer on the main thread.
TEST_F(PlayerStatesTest, LoadedRangesNotifyEachGrowthOnMain) {
    ScriptedEngine::Asset asset;
    asset.duration = 10;
    asset.loadedRangeInterval = 1;
    asset.loadedRangeStep = 4;
    engine->script(videoURL.absoluteString(), asset);
    auto player = Player::make(videoURL);
    std::vector<double> ends;
    bool allOnMain = true;
    auto subscription = player->currentItem()->loadedTimeRanges().subscribe([&](const std::vector<TimeRange>& ranges) {
        // Once a call arrives off the main thread the flag stays false, whatever later calls do.
        allOnMain = allOnMain && platform::isMainThread();
        ends.push_back(ranges.empty() ? 0 : ranges.back().end().seconds());
    });
    advance(1);
    advance(1);
    advance(5);
    EXPECT_TRUE(allOnMain);
    // The leading 0 is the empty list delivered on subscribing. The end then grows by 4 each
    // second to 4 and 8, and the next step stops at the duration, 10 instead of 12. Nothing more
    // is reported in the remaining seconds, because the range no longer grows.
    EXPECT_EQ(ends, (std::vector<double>{0, 4, 8, 10}));
}

// Seeks: a superseded seek completes with false, the later one with true at its time; replacing
// the item completes a pending one with false.
TEST_F(PlayerStatesTest, ASupersededSeekCompletesWithFalse) {
    ScriptedEngine::Asset asset;
    asset.duration = 60;
    // The second of loading keeps the first seek pending, so that the next one can supersede it.
    asset.secondsToReady = 1;
    engine->script(videoURL.absoluteString(), asset);
    auto player = Player::make(videoURL);
    std::vector<std::string> done;
    player->seek(MediaTime::make(10, 1), [&](bool f) { done.push_back(std::string("10:") + (f ? "yes" : "no")); });
    player->seek(MediaTime::make(20, 1), [&](bool f) { done.push_back(std::string("20:") + (f ? "yes" : "no")); });
    drain();
    // The superseded seek reports at once, without waiting for the item to load; the one to 20 s
    // completes only when the item is ready.
    EXPECT_EQ(done, std::vector<std::string>{"10:no"});
    advance(1);
    EXPECT_EQ(done, (std::vector<std::string>{"10:no", "20:yes"}));
    EXPECT_DOUBLE_EQ(player->currentTime().seconds(), 20);
    player->seek(MediaTime::make(30, 1), [&](bool f) { done.push_back(std::string("30:") + (f ? "yes" : "no")); });
    // There is no drain between the seek and this call, so the seek to 30 s is still pending when
    // its item goes away.
    player->replaceCurrentItem(nullptr);
    drain();
    EXPECT_EQ(done.back(), "30:no");
    // With no item left the player reads zero, not the 20 s it had reached.
    EXPECT_EQ(player->currentTime(), MediaTime::zero());
}

}  // namespace
}  // namespace playerstatestest
