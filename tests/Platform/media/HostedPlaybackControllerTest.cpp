/*
 * Drives a hosted playback controller from video lists to players and checks what its delegate
 * hears. Catalogue answers and text tracks travel over a real local HTTPS back end, so tests wait
 * for them on the run loop; the media itself is scripted per address and moves just when a test
 * advances the manual clock. The recorder turns callbacks into short strings, which lets a test
 * compare a whole sequence of events at once. Scripts must be registered before the list that
 * names them is set, and tests without network work need no more than a drain.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/media/HostedVideo.hpp"
#include "Platform/media/VideoCatalog.hpp"
#include "Platform/media/engine/MediaError.hpp"
#include "Platform/media/hosted/HostedPlaybackConfiguration.hpp"
#include "Platform/media/hosted/HostedPlaybackController.hpp"
#include "Platform/media/hosted/HostedPlaybackControllerDelegate.hpp"
#include "Platform/media/hosted/HostedPlaybackSession.hpp"
#include "Platform/media/hosted/HostedPlayerManager.hpp"
#include "Platform/media/player/MediaAsset.hpp"
#include "Platform/media/player/MediaSelectionGroup.hpp"
#include "Platform/media/player/Player.hpp"
#include "Platform/media/player/PlayerItem.hpp"
#include "Platform/media/player/PlayerItemLegibleOutput.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/ui/text/AttributedString.hpp"
#include "tests/Platform/media/ScriptedMediaTest.hpp"
#include "tools/backend/MediaEndpoints.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace hostedplaybackcontrollertest {
namespace {

using platform::HostedLifecycleEvent;
using platform::HostedPlaybackController;
using platform::HostedPlaybackSession;
using platform::HostedVideo;
using platform::MediaTime;
using platform::PlayerItem;
using zova::backend::BackendReply;
using zova::backend::LocalBackend;

constexpr const char* VideoID = "57001";

// At 600 ticks a second 1.5 s is exactly 900, so a seek target can be compared for equality.
MediaTime seconds(double s) { return MediaTime::fromSeconds(s, 600); }

// What the delegate heard, in order, as text: "advanced <video>", "ready", "fail <code>", "end",
// "external on|off"; and whether it all came on main.
struct Recorder : platform::HostedPlaybackControllerDelegate {
    std::vector<std::string> heard;
    std::vector<std::shared_ptr<HostedPlaybackSession>> sessions;
    std::optional<platform::Error> lastError;
    // Stays true once set; the advance and lifecycle callbacks update it.
    bool offMain = false;
    // Runs on "ready", after it was recorded.
    std::function<void(HostedPlaybackController&)> onReady;

    void playbackControllerDidAdvanceToSession(HostedPlaybackController&,
                                               const std::shared_ptr<HostedPlaybackSession>& session) override {
        offMain = offMain || !platform::isMainThread();
        sessions.push_back(session);
        // Keeps what follows the last slash, so ".../given/first.mp4" is heard as "first.mp4". A
        // session without a source gives "none": with no slash found, npos + 1 wraps to 0 and the
        // whole word stays.
        std::string url = session->source() ? session->source()->url.value_or("?") : "none";
        heard.push_back("advanced " + url.substr(url.rfind('/') + 1));
    }
    void playbackControllerDidReceiveLifecycleEvent(HostedPlaybackController& controller,
                                                    const std::shared_ptr<HostedPlaybackSession>& session,
                                                    const HostedLifecycleEvent& event) override {
        offMain = offMain || !platform::isMainThread();
        // An event must belong to the session that is current when it arrives, so a late one from
        // a replaced session fails the test here.
        EXPECT_EQ(session, controller.currentSession());
        // Overwritten by each event, so an event without an error clears it; read it right after
        // the failure of interest.
        lastError = event.error;
        heard.push_back(event.error ? event.eventType + " " + std::to_string(event.error->code) : event.eventType);
        // Runs last, so whatever the hook causes is heard after "ready".
        if (event.eventType == HostedLifecycleEvent::Ready && onReady) onReady(controller);
    }
    void playbackControllerDidChangeExternalPlayback(HostedPlaybackController&, bool active) override {
        heard.push_back(active ? "external on" : "external off");
    }
};

// The cue texts a legible output hands over, in order ("" for none).
struct Captions : platform::PlayerItemLegibleOutputDelegate {
    std::vector<std::string> lines;
    void legibleOutputDidOutputAttributedStrings(platform::PlayerItemLegibleOutput&,
                                                 const std::vector<platform::AttributedString>& strings,
                                                 const MediaTime&) override {
        // An empty list means the caption was cleared. Recording it as "" makes the gaps between
        // cues part of the compared sequence.
        lines.push_back(strings.empty() ? "" : strings.front().string());
    }
};

// The catalogue, its clip and sidecar tracks on a local HTTPS back end, trusted through the
// sessions' own authority setting; the scripted engine on the manual clock plays what it names.
class HostedPlaybackControllerTest : public ScriptedMediaTest {
protected:
    void SetUp() override {
        ScriptedMediaTest::SetUp();
        media.addCatalogVideo(VideoID, "Opening the Store Video");
        media.install(secure);
        // Has to be set before the manager and the catalogue are made from this configuration, or
        // their HTTPS requests would not accept the back end's certificate.
        trusted.certificateAuthorityFile = secure.certificateAuthorityPath();
        controller = platform::HostedPlayerManager::make({}, trusted)->makeSidecarSubtitlesPlaybackController();
        controller->setDelegate(recorder);
    }
    void TearDown() override {
        // Lets the controller go while the scripted media set up by the base class still stands;
        // left to the member's destructor, it would outlive the base's TearDown.
        controller.reset();
        ScriptedMediaTest::TearDown();
    }
    static bool waitFor(const std::function<bool()>& condition) { return platform::RunLoop::main().runUntil(condition, 10); }

    // The catalogue's video, as the app looks it up.
    HostedVideo lookUp(const std::string& id) {
        // Uses the same trusted configuration as the controller, since the catalogue is served by
        // the same HTTPS back end.
        auto catalog = platform::VideoCatalog::make(secure.baseURL(), "6415601001", "key", trusted);
        std::mutex mutex;
        std::optional<HostedVideo> found;
        // Set on failure too, so the wait ends as soon as the catalogue answers and not just when
        // it has found a video.
        bool answered = false;
        catalog->findVideoWithVideoID(id, [&](std::shared_ptr<const HostedVideo> video, std::optional<platform::Dictionary>,
                                              std::optional<platform::Error> error) {
            std::lock_guard lock(mutex);
            EXPECT_FALSE(error) << error->localizedDescription();
            if (video) found = *video;
            answered = true;
        });
        // The completion writes to locals of this function, so the function waits here for the
        // answer before it reads them.
        EXPECT_TRUE(waitFor([&] {
            std::lock_guard lock(mutex);
            return answered;
        }));
        std::lock_guard lock(mutex);
        EXPECT_TRUE(found);
        // gtest's ASSERT macros need a function returning void, so a failed lookup is noted by the
        // EXPECT above and an empty video goes back to the test.
        return found.value_or(HostedVideo{});
    }
    std::string url(const std::string& path) const { return secure.baseURL() + path; }
    std::vector<std::string> textRequests() const {
        std::vector<std::string> paths;
        for (const auto& request : secure.requests())
            if (request.path.starts_with(zova::backend::MediaEndpoints::TextPath)) paths.push_back(request.path);
        // Sorted because the order in which tracks are requested is not what the tests check.
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    // Declared before the controller, so the back end is destroyed after it.
    LocalBackend secure{LocalBackend::Mode::HTTPS};
    zova::backend::MediaEndpoints media;
    platform::URLSessionConfiguration trusted;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::shared_ptr<HostedPlaybackController> controller;
};

// The catalogue's video less its HLS source plays its MP4 through a session whose player is ours:
// "ready", then the seek made on it lands; the two sidecar languages are options of the item, and
// the one selected shows its cues at their times.
TEST_F(HostedPlaybackControllerTest, ACatalogueMP4PlaysWithItsSidecarLanguagesAsOptions) {
    HostedVideo catalogued = lookUp(VideoID);
    ASSERT_EQ(catalogued.sources.size(), 2u);
    // With both sources on offer the HLS one is picked, which is why the test has to remove it to
    // get at the MP4.
    EXPECT_EQ(catalogued.playableSource()->deliveryMethod, std::optional<std::string>(HostedVideo::HLSDeliveryMethod));
    // Erases every source whose delivery method is not "mp4", including one that has no method at
    // all.
    HostedVideo video = catalogued.updated([](HostedVideo& v) {
        std::erase_if(v.sources, [](const auto& s) { return s.deliveryMethod != std::optional<std::string>("mp4"); });
    });
    std::string mp4 = url("/media/video/57001.mp4");
    ASSERT_EQ(video.playableSource()->url, std::optional<std::string>(mp4));
    platform::ScriptedEngine::Asset script;
    script.duration = 3;
    script.secondsToReady = 0.5;
    // The script is found by address, so it must be registered under the very URL the video's
    // source carries.
    engine->script(mp4, script);

    // Empty until the completion runs, which tells a seek that was never answered from one that
    // finished with false.
    std::optional<bool> seekFinished;
    // Seeks from inside the "ready" callback, the earliest moment a client would do so. The locals
    // captured by reference outlive the clock steps that trigger it.
    recorder->onReady = [&](HostedPlaybackController& c) {
        c.seekCurrentSession(seconds(1.5), [&](bool finished) {
            seekFinished = finished;
            recorder->heard.push_back("seeked");
        });
    };
    controller->setVideos({video});
    // Nothing is announced until the sidecar tracks are dealt with, and those come over real
    // HTTPS, so this waits on the run loop instead of advancing the clock.
    ASSERT_TRUE(waitFor([&] { return !recorder->sessions.empty(); }));
    auto session = recorder->sessions.front();
    EXPECT_EQ(textRequests(), (std::vector<std::string>{"/media/text/de.vtt", "/media/text/en.vtt"}));
    EXPECT_TRUE(session->textTrackErrors().empty());
    ASSERT_TRUE(session->player());
    EXPECT_EQ(session->player()->className(), "Player");
    ASSERT_TRUE(session->player()->currentItem());
    EXPECT_EQ(session->player()->currentItem()->asset()->url().absoluteString(), mp4);
    // The clock has not moved yet, so the item is still short of its 0.5 s to readiness.
    EXPECT_EQ(recorder->heard, (std::vector<std::string>{"advanced 57001.mp4"}));

    // Reaches secondsToReady exactly; the seek made in the callback completes within the same
    // step.
    advance(0.5);
    EXPECT_EQ(recorder->heard, (std::vector<std::string>{"advanced 57001.mp4", "ready", "seeked"}));
    EXPECT_EQ(seekFinished, std::optional<bool>(true));
    // Nothing has called play, so the time rests at the seek target.
    EXPECT_EQ(session->player()->currentTime(), seconds(1.5));
    EXPECT_FALSE(recorder->offMain);

    auto item = session->player()->currentItem();
    auto group = item->asset()->mediaSelectionGroup(platform::MediaCharacteristic::Legible);
    ASSERT_TRUE(group);
    ASSERT_EQ(group->options().size(), 2u);
    std::vector<std::string> offered;
    for (const auto& option : group->options())
        offered.push_back(option->localeIdentifier.value_or("?") + " " + option->displayName);
    EXPECT_EQ(offered, (std::vector<std::string>{"en English", "de Deutsch"}));
    EXPECT_TRUE(group->options()[1]->hasMediaCharacteristic(platform::MediaCharacteristic::Legible));
    // Offering tracks does not select one; captions stay off until a selection is made.
    EXPECT_FALSE(item->currentMediaSelection().selectedMediaOption(*group));

    auto output = platform::PlayerItemLegibleOutput::make();
    auto captions = std::make_shared<Captions>();
    output->setDelegate(captions, nullptr);
    item->addOutput(output);
    // Option 1 is German, as the offered list above shows. Selecting at 1.5 falls inside the
    // 1.2-1.8 cue, so its text is due at once.
    item->selectMediaOption(group->options()[1], *group);
    drain();
    session->player()->play();
    advance(0.25);  // 1.75: the second German cue, 1.2-1.8
    advance(0.5);   // 2.25: the third
    item->selectMediaOption(nullptr, *group);
    drain();
    // "Gut" comes from the cue already showing at 1.5. The step from 1.75 to 2.25 passes its end
    // at 1.8, which gives the first "", and then enters the third cue. The last "" comes from
    // deselecting the option while that cue shows.
    EXPECT_EQ(captions->lines, (std::vector<std::string>{"Gut", "", "Tschüss", ""}));
}

// A given URL plays as a video of one MP4 source; with auto-play each session plays at once, and
// auto-advance goes on to the next video at the end, letting the last session's item go.
TEST_F(HostedPlaybackControllerTest, GivenURLsPlayAsOneSourceEachAndAdvance) {
    std::vector<HostedVideo> videos;
    for (const char* name : {"first.mp4", "second.mp4"}) {
        // The back end has no reply for these paths. The scripted engine plays them by address
        // alone, which the empty request list at the end confirms.
        std::string address = url(std::string("/given/") + name);
        platform::ScriptedEngine::Asset script;
        script.duration = 2;
        script.secondsToReady = 0.1;
        engine->script(address, script);
        videos.push_back(HostedVideo::withSource(HostedVideo::Source::make(address, HostedVideo::MP4DeliveryMethod)));
    }
    // Both switches are set before the list, so they already hold for the first session.
    controller->setAutoPlay(true);
    controller->setAutoAdvance(true);
    controller->setVideos(videos);
    // Without text tracks there is no transfer to wait for, so draining queued work is enough for
    // the session to appear.
    drain();
    ASSERT_EQ(recorder->sessions.size(), 1u);
    auto first = recorder->sessions.front();
    // The rate is already 1 although the item needs another 0.1 s to become ready.
    EXPECT_EQ(first->player()->rate(), 1.0);
    // Becoming ready and playing through are separate steps: 0.1 s for the first, then the whole
    // duration of 2 s, which ends the item and brings the next session.
    advance(0.1);
    advance(2);
    ASSERT_EQ(recorder->sessions.size(), 2u);
    EXPECT_EQ(recorder->heard, (std::vector<std::string>{"advanced first.mp4", "ready", "end", "advanced second.mp4"}));
    EXPECT_FALSE(first->player()->currentItem());
    auto second = recorder->sessions.back();
    EXPECT_EQ(controller->currentSession(), second);
    advance(0.1);
    advance(1);
    // One second of playing reads as exactly 1 s, so the 0.1 s spent getting ready does not count
    // as played time. The expected value uses a scale of 1000000000 here, not the 600 of the seek
    // helper.
    EXPECT_EQ(second->player()->currentTime(), MediaTime::fromSeconds(1, 1000000000));
    // Brings the second video to its full 2 s.
    advance(1);
    // The last one ends without a next.
    EXPECT_EQ(recorder->heard.back(), "end");
    EXPECT_EQ(recorder->sessions.size(), 2u);
    EXPECT_TRUE(secure.requests().empty());
}

// Bad text tracks are left out, each with its reason, and the rest offered; a video without a
// playable source and one whose item fails each give "fail" with the error; a seek with no
// player completes once with false.
TEST_F(HostedPlaybackControllerTest, WhatCannotPlayOrBeReadIsReported) {
    // SRT text, with comma decimals and no WEBVTT line, sent with a good status: the transfer
    // succeeds and the parsing has to fail.
    secure.setReply("GET", "/bad/notvtt.vtt", BackendReply::text("1\n00:00:01,000 --> 00:00:02,000\nSRT\n", "text/plain"));
    std::string mp4 = url("/given/tracks.mp4");
    engine->script(mp4, {});
    HostedVideo video = HostedVideo::withSource(HostedVideo::Source::make(mp4, HostedVideo::MP4DeliveryMethod));
    video.identifier = "9";
    // Four tracks, three of them bad in different ways: an address with no reply, a file that is
    // no WebVTT, and an entry without any address. The fourth is good and must survive its
    // neighbours.
    video.properties.set(HostedVideo::TextTracksKey,
                         platform::Array{platform::Dictionary{{"src", url("/bad/missing.vtt")}, {"srclang", "fr"}},
                                         platform::Dictionary{{"src", url("/bad/notvtt.vtt")}, {"srclang", "es"}},
                                         platform::Dictionary{{"srclang", "it"}},
                                         platform::Dictionary{{"src", url("/media/text/de.vtt")}, {"srclang", "de-AT"}}});
    // Its one source is WebM, which the controller does not count as playable.
    HostedVideo nothing;
    nothing.identifier = "10";
    nothing.sources.push_back(HostedVideo::Source::make("https://m/v.webm", "webm"));
    std::string broken = url("/given/broken.mp4");
    platform::ScriptedEngine::Asset failing;
    // Makes the item itself fail, unlike the video above, which never gets as far as a player.
    failing.loadFailure = platform::MediaError::make(platform::MediaError::Decode, "damaged");
    engine->script(broken, failing);

    controller->setVideos({video});
    ASSERT_TRUE(waitFor([&] { return !recorder->sessions.empty(); }));
    auto session = recorder->sessions.back();
    ASSERT_EQ(session->textTrackErrors().size(), 3u);
    // The three causes share one domain and code, so a client can't tell them apart by code.
    for (const auto& error : session->textTrackErrors()) {
        EXPECT_EQ(error.domain, HostedPlaybackController::ErrorDomain);
        EXPECT_EQ(error.code, HostedPlaybackController::UnreadableTextTrack);
    }
    drain();
    auto group = session->player()->currentItem()->asset()->mediaSelectionGroup(platform::MediaCharacteristic::Legible);
    ASSERT_TRUE(group);
    ASSERT_EQ(group->options().size(), 1u);
    // The region is kept in the locale, while the entry gives no label and its name comes out as
    // "German".
    EXPECT_EQ(group->options()[0]->localeIdentifier, std::optional<std::string>("de-AT"));
    EXPECT_EQ(group->options()[0]->displayName, "German");

    // Cleared so that the next comparison covers the new list alone.
    recorder->heard.clear();
    controller->setVideos({nothing});
    drain();
    // The session is announced even though it has no source, and the failure follows it; the
    // "none" is the recorder's word for the missing source.
    EXPECT_EQ(recorder->heard, (std::vector<std::string>{"advanced none", "fail 1"}));
    EXPECT_FALSE(controller->currentSession()->player());
    // Counted rather than flagged, so a completion that ran twice would show as well.
    int completions = 0;
    controller->seekCurrentSession(seconds(1), [&](bool finished) {
        EXPECT_FALSE(finished);
        ++completions;
    });
    controller->seekCurrentSession(seconds(1));  // no completion at all
    drain();
    EXPECT_EQ(completions, 1);

    recorder->heard.clear();
    controller->setVideos({HostedVideo::withSource(HostedVideo::Source::make(broken, "mp4"))});
    drain();
    // The session is announced before its item fails, so a client hears which video the error
    // belongs to.
    EXPECT_EQ(recorder->heard, (std::vector<std::string>{"advanced broken.mp4",
                                                         "fail " + std::to_string(platform::MediaError::Decode)}));
    ASSERT_TRUE(recorder->lastError);
    // The engine's error keeps its own domain instead of being wrapped in the controller's
    // ErrorDomain.
    EXPECT_EQ(recorder->lastError->domain, platform::MediaError::Domain);
}

// Switching videos while the text tracks are still on their way drops the earlier start: its
// session is never announced. One transfer at a time to the host: the first video's track has
// answered (and been dropped) before the second's can.
TEST_F(HostedPlaybackControllerTest, ANewListWinsOverTracksStillLoading) {
    // Works on a copy, so the fixture's configuration keeps its own limit. With parallel transfers
    // the second track could answer first, and the test might end before the first one's late
    // answer had a chance to announce the wrong session.
    auto oneAtATime = trusted;
    oneAtATime.httpMaximumConnectionsPerHost = 1;
    controller = platform::HostedPlayerManager::make({}, oneAtATime)->makeSidecarSubtitlesPlaybackController();
    controller->setDelegate(recorder);
    std::string first = url("/given/a.mp4"), second = url("/given/b.mp4");
    engine->script(first, {});
    engine->script(second, {});
    // Gives the video a single track, so its start has to wait for exactly one transfer.
    auto withTrack = [&](const std::string& address, const char* language) {
        HostedVideo video = HostedVideo::withSource(HostedVideo::Source::make(address, "mp4"));
        video.properties.set(HostedVideo::TextTracksKey,
                             platform::Array{platform::Dictionary{
                                 {"src", url(std::string("/media/text/") + language + ".vtt")}, {"srclang", language}}});
        return video;
    };
    // Set back to back without running the loop in between, so the second list replaces the first
    // while its track is still outstanding.
    controller->setVideos({withTrack(first, "en")});
    controller->setVideos({withTrack(second, "de")});
    // The clock is not advanced: an item with a default script becomes ready while the loop runs.
    ASSERT_TRUE(waitFor([&] { return recorder->heard.size() >= 2; }));
    // Both tracks were requested, which proves that the first start was really under way when it
    // was replaced.
    EXPECT_EQ(textRequests(), (std::vector<std::string>{"/media/text/de.vtt", "/media/text/en.vtt"}));
    // A session wrongly announced for the first video would appear here as "advanced a.mp4".
    EXPECT_EQ(recorder->heard, (std::vector<std::string>{"advanced b.mp4", "ready"}));
    auto group = controller->currentSession()->player()->currentItem()->asset()->mediaSelectionGroup(
        platform::MediaCharacteristic::Legible);
    ASSERT_TRUE(group);
    // One option, the German one, so nothing of the dropped video's track has leaked into this
    // item.
    ASSERT_EQ(group->options().size(), 1u);
    EXPECT_EQ(group->options()[0]->localeIdentifier, std::optional<std::string>("de"));
}

// External playback never starts on its own here; the hook raises each change once. The options
// the manager was made with are each controller's first; the process's configuration map keeps
// what the app set.
TEST_F(HostedPlaybackControllerTest, ExternalPlaybackOptionsAndConfiguration) {
    EXPECT_FALSE(controller->isExternalPlaybackActive());
    controller->setExternalPlaybackActiveForTesting(true);
    // Repeats the current state on purpose; the two entries expected below show that it raised no
    // event.
    controller->setExternalPlaybackActiveForTesting(true);
    controller->setExternalPlaybackActiveForTesting(false);
    EXPECT_EQ(recorder->heard, (std::vector<std::string>{"external on", "external off"}));

    // Made without the trusted configuration, since this part transfers nothing.
    auto manager = platform::HostedPlayerManager::make(platform::Dictionary{{"session", "shared"}});
    auto made = manager->makeSidecarSubtitlesPlaybackController();
    EXPECT_EQ(made->options(), manager->options());
    // Changing one controller's options must leave the manager's untouched, or controllers made
    // later would inherit the change.
    made->setOptions(platform::Dictionary{{"session", "own"}});
    EXPECT_EQ(manager->options()["session"], platform::Value("shared"));

    // The delegate is not kept alive by its controller.
    std::weak_ptr<Recorder> gone = recorder;
    // Drops the fixture's reference, the last strong one if the controller holds none; an owning
    // controller would keep the recorder alive and fail the next line.
    recorder.reset();
    EXPECT_TRUE(gone.expired());
    // A change raised after the delegate has gone must be harmless; the call returning normally is
    // the whole check.
    controller->setExternalPlaybackActiveForTesting(true);

    // One object for the whole process, so a value left here would be seen by later tests.
    auto& configuration = platform::HostedPlaybackConfiguration::shared();
    configuration.setValue(true, platform::HostedPlaybackConfiguration::PrivateSessionAnalyticsKey);
    // Read by its literal name, which pins the text behind the key constant.
    EXPECT_EQ(configuration.valueForKey("privateSessionAnalytics"), platform::Value(true));
    // Storing a null value clears the entry, which also puts the shared map back for other tests.
    configuration.setValue({}, platform::HostedPlaybackConfiguration::PrivateSessionAnalyticsKey);
    EXPECT_TRUE(configuration.valueForKey("privateSessionAnalytics").isNull());
}

}  // namespace
}  // namespace hostedplaybackcontrollertest
