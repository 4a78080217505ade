#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/media/hosted/HostedPlaybackController.hpp"
#include "Platform/media/hosted/HostedPlaybackSession.hpp"
#include "Platform/media/loading/AssetResourceLoader.hpp"
#include "Platform/media/player/MediaAsset.hpp"
#include "Platform/media/player/MediaSelection.hpp"
#include "Platform/media/player/MediaSelectionGroup.hpp"
#include "Platform/media/player/MediaSelectionOption.hpp"
#include "Platform/media/player/Player.hpp"
#include "Platform/media/player/PlayerItem.hpp"
#include "Platform/media/playerui/PlayerControlsView.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Zova/media/data/HLSClosedCaptionFilterer.hpp"
#include "Zova/media/data/NUVPseudonymousID.hpp"
#include "Zova/media/ui/BrightCovePlayerPresenting.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"
#include "tests/Zova/media/ui/hosted/HostedPlayerTestSupport.hpp"
#include "tests/support/backend/HoldGate.hpp"

namespace hostedplayertest {
namespace {

using platform::Array;
using platform::Dictionary;
using platform::HostedVideo;
using platform::Value;

std::string legibleLocales(const std::shared_ptr<platform::PlayerItem>& item) {
    if (!item || !item->asset()) return "(no item)";
    auto group = item->asset()->mediaSelectionGroup(platform::MediaCharacteristic::Legible);
    if (!group) return "(no group)";
    std::string text;
    for (const auto& option : group->options()) text += (text.empty() ? "" : ",") + option->localeIdentifier.value_or("?");
    return text;
}

std::string selectedLocale(const std::shared_ptr<platform::PlayerItem>& item) {
    auto group = item && item->asset() ? item->asset()->mediaSelectionGroup(platform::MediaCharacteristic::Legible) : nullptr;
    if (!group) return "(no group)";
    auto option = item->currentMediaSelection().selectedMediaOption(*group);
    return option ? option->localeIdentifier.value_or("?") : "off";
}

std::vector<std::string> languagesOf(const HostedVideo& video) {
    std::vector<std::string> languages;
    if (const Array* tracks = video.properties[HostedVideo::TextTracksKey].array())
        for (const auto& track : *tracks) languages.push_back(track[HostedVideo::SourceLanguageKey].textValue().value_or("?"));
    return languages;
}

std::string eventNames(const std::vector<StoredEvent>& events) {
    std::string names;
    for (const auto& event : events) {
        names += event.name.value_or("?") + " {";
        for (const auto& key : event.attributes.keys()) names += key + " ";
        names += "} ";
    }
    return names;
}

// Every disappearance the presenter heard, with its animated flag.
struct Presenter : zova::BrightCovePlayerPresenting {
    std::vector<bool> heard;
    void brightCovePlayerWillDisappear(NUVBrightCovePlayer&, bool animated) override { heard.push_back(animated); }
};

// The start position is the first record's whole "playhead_seconds"; everything else starts at 0,
// an error with its line on standard output.
TEST(HostedPlayerPositionTest, TheStartIsTheFirstRecordsWholeSeconds) {
    struct Case {
        const char* name;
        std::optional<Array> reply;
        std::int64_t seconds;
    };
    const std::vector<Case> cases = {
        {"first of several", Array{Dictionary{{"video_id", 1}, {"playhead_seconds", 42}}, Dictionary{{"playhead_seconds", 9}}}, 42},
        {"whole real", Array{Dictionary{{"playhead_seconds", 12.0}}}, 12},
        {"fraction", Array{Dictionary{{"playhead_seconds", 12.5}}}, 0},
        {"text", Array{Dictionary{{"playhead_seconds", "42"}}}, 0},
        {"missing", Array{Dictionary{{"video_id", 1}}}, 0},
        {"empty record", Array{Dictionary{}}, 0},
        {"empty list", Array{}, 0},
        {"no reply", std::nullopt, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(NUVBrightCovePlayer::playheadFromReply(c.reply, std::nullopt), c.seconds) << c.name;

    testing::internal::CaptureStdout();
    auto seconds = NUVBrightCovePlayer::playheadFromReply(Array{Dictionary{{"playhead_seconds", 42}}},
                                                          platform::makeError("test", 500, "The server failed"));
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(seconds, 0);
    EXPECT_EQ(output, "Error getting play time: The server failed\n");
}

// "#EXT-X-MEDIA:" lines (exact, at a line's start) of TYPE SUBTITLES, quoted or not; closed
// captions and other types do not count; every line end counts.
TEST(HostedPlayerPositionTest, SubtitleRenditionsOfAMasterAreCounted) {
    struct Case {
        const char* name;
        const char* playlist;
        int count;
    };
    const std::vector<Case> cases = {
        {"none", "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\nv.m3u8\n", 0},
        {"closed captions", "#EXTM3U\n#EXT-X-MEDIA:TYPE=CLOSED-CAPTIONS,GROUP-ID=\"cc\",LANGUAGE=\"en\",INSTREAM-ID=\"CC1\"\n", 0},
        {"audio", "#EXTM3U\n#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"a\",LANGUAGE=\"en\"\n", 0},
        {"two bare", "#EXTM3U\n#EXT-X-MEDIA:TYPE=SUBTITLES,LANGUAGE=\"en\"\n#EXT-X-MEDIA:LANGUAGE=\"de\",TYPE=SUBTITLES\n", 2},
        {"quoted", "#EXT-X-MEDIA:TYPE=\"SUBTITLES\",LANGUAGE=\"en\"\r\n#EXT-X-MEDIA:TYPE='SUBTITLES'\r\n", 2},
        {"carriage returns only", "#EXTM3U\r#EXT-X-MEDIA:TYPE=SUBTITLES\r#EXT-X-MEDIA:TYPE=SUBTITLES", 2},
        {"lower-case tag", "#ext-x-media:TYPE=SUBTITLES\n", 0},
        {"indented", " #EXT-X-MEDIA:TYPE=SUBTITLES\n", 0},
        {"lower-case value", "#EXT-X-MEDIA:TYPE=subtitles\n", 0},
        {"value after a second TYPE=", "#EXT-X-MEDIA:TYPE=TYPE=SUBTITLES\n", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(NUVBrightCovePlayer::countSubtitleRenditions(c.playlist), c.count) << c.name;
}

// The demo video resumes at its stored second on our own player over "zovavideo", through the
// screen's caption filter on its queue: the controller is released for good, only English and
// German are offered, and the base's observers run on the new player.
TEST_F(HostedPlayerTest, AMasterWithSubtitlesPlaysFilteredFromTheStoredPosition) {
    present(demoScreen());
    ASSERT_TRUE(waitFor([&] { return player->isPlaybackControllerGone(); }));
    auto item = player->player()->currentItem();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->asset()->url().scheme(), std::optional<std::string>("zovavideo"));
    EXPECT_EQ(item->asset()->url().path(), "/media/stream/57001.m3u8");
    EXPECT_EQ(item->asset()->resourceLoader()->delegate(), player->closedCaptionFilterer());
    EXPECT_EQ(item->asset()->resourceLoader()->delegateQueue(), player->assetResourceLoaderQueue());
    EXPECT_FALSE(player->playbackController());
    ASSERT_TRUE(waitFor([&] { return item->status() != platform::PlayerItem::Status::Unknown; }));
    ASSERT_EQ(item->status(), platform::PlayerItem::Status::ReadyToPlay);
    driver->runUntilIdle();
    EXPECT_EQ(legibleLocales(item), "en-US,de-DE");
    EXPECT_EQ(player->currentPlayTime(), 1);
    EXPECT_DOUBLE_EQ(player->player()->currentTime().seconds(), 1);
    EXPECT_NE(player->player()->rate(), 0);
    EXPECT_NE(player->periodicTimeObserver(), 0u);
    EXPECT_NE(player->brightcoveTrackerPlayerTimeObserver(), 0u);

    // The positions were asked for the learner's pseudonymous id, the asset and the one video.
    auto asked = apiRoutes->playbackRequests();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].path, std::string(MediaRoutes::PlaybackPath) + "2001/" +
                                 zova::NUVPseudonymousID::forLearner(LearnerA).value_or("?") + "/57001");
    EXPECT_EQ(eventNames(storedEvents()), "") << "nothing failed";
}

// What the masters say decides the player: none or only closed captions, a 404 page and bytes
// that are no UTF-8 go to the controller with the video; quoted SUBTITLES types count.
TEST_F(HostedPlayerTest, AMasterWithoutSubtitleRenditionsGoesToTheController) {
    struct Case {
        const char* name;
        BackendReply reply;
        bool filtered;
    };
    const std::string variant = "#EXT-X-STREAM-INF:BANDWIDTH=800000\nvideo/index.m3u8\n";
    std::vector<Case> cases = {
        {"closed captions only",
         BackendReply::text("#EXTM3U\n#EXT-X-MEDIA:TYPE=CLOSED-CAPTIONS,GROUP-ID=\"cc\",NAME=\"English\",INSTREAM-ID=\"CC1\"\n" + variant,
                            "application/vnd.apple.mpegurl"),
         false},
        {"not found", BackendReply::text("<html>missing</html>", "text/html", 404), false},
        {"not UTF-8", MediaRoutes::notUTF8(), false},
        {"quoted", BackendReply::text("#EXTM3U\n#EXT-X-MEDIA:TYPE=\"SUBTITLES\",GROUP-ID=\"s\",LANGUAGE=\"en-US\",URI=\"subs/en/index.m3u8\"\n" + variant,
                                      "application/vnd.apple.mpegurl"),
         true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        mediaRoutes->masterReply(std::to_string(Video), c.reply);
        present(demoScreen());
        auto controller = player->playbackController();
        ASSERT_TRUE(waitFor([&] {
            return player->isPlaybackControllerGone() || (controller && controller->currentSession());
        }));
        EXPECT_EQ(player->isPlaybackControllerGone(), c.filtered);
        if (!c.filtered) {
            EXPECT_EQ(controller->currentSession()->video().identifier, "57001");
            EXPECT_EQ(player->player(), controller->currentSession()->player()) << "the session's player is the screen's";
        }
        close();
    }
}

// A given address plays as one MP4 source with the video's id, also when it names an HLS
// playlist; the caption filter is not used for it, and "ready" seeks to the stored position.
TEST_F(HostedPlayerTest, AGivenAddressPlaysAsOneMP4SourceFromTheStoredPosition) {
    for (const std::string& url : {clipURL(), masterURL()}) {
        SCOPED_TRACE(url);
        platform::ScriptedEngine::Asset scripted;
        scripted.duration = ClipSeconds;
        engine->script(url, scripted);
        present(demoScreen(url));
        auto controller = player->playbackController();
        ASSERT_TRUE(controller);
        ASSERT_TRUE(waitFor([&] { return controller->currentSession() != nullptr; }));
        const auto& video = controller->currentSession()->video();
        ASSERT_EQ(video.sources.size(), 1u);
        EXPECT_EQ(video.sources[0].url, url);
        EXPECT_EQ(video.sources[0].deliveryMethod, std::optional<std::string>(HostedVideo::MP4DeliveryMethod));
        EXPECT_EQ(video.sources[0].properties[HostedVideo::VideoIDKey], Value(Video));
        EXPECT_EQ(player->player(), controller->currentSession()->player());
        auto item = player->player()->currentItem();
        ASSERT_TRUE(waitFor([&] { return item->status() == platform::PlayerItem::Status::ReadyToPlay; }));
        driver->runUntilIdle();
        EXPECT_DOUBLE_EQ(player->player()->currentTime().seconds(), 1);
        EXPECT_NE(item->asset()->url().scheme(), std::optional<std::string>("zovavideo"));
        EXPECT_TRUE(mediaRoutes->playbackRequests().empty());
        close();
    }
    EXPECT_EQ(apiRoutes->playbackRequests().size(), 2u);
}

// Replies of the positions service that carry no whole position start the video at 0.
TEST_F(HostedPlayerTest, BadPositionRepliesStartAtZero) {
    struct Case {
        const char* name;
        BackendReply reply;
    };
    std::vector<Case> cases = {
        {"server error", BackendReply::json("{\"error\":\"down\"}", 500)},
        {"an object", BackendReply::json("{\"video_id\":\"57001\",\"playhead_seconds\":30}")},
        {"no position", BackendReply::json("[{\"video_id\":\"57001\"}]")},
        {"text position", BackendReply::json("[{\"video_id\":\"57001\",\"playhead_seconds\":\"30\"}]")},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        apiRoutes->positionsReply(c.reply);
        auto before = apiRoutes->playbackRequests().size();
        present(demoScreen(clipURL()));
        auto controller = player->playbackController();
        ASSERT_TRUE(waitFor([&] { return controller->currentSession() != nullptr; }));
        EXPECT_EQ(apiRoutes->playbackRequests().size(), before + 1);
        EXPECT_EQ(player->currentPlayTime(), 0);
        close();
    }
}

// A video the catalogue does not have: the lookup's event and the screen's own, nothing plays
// and nothing is shown.
TEST_F(HostedPlayerTest, ALookupMissRecordsTwoEventsAndPlaysNothing) {
    present(screenFor(learnAsset(2002, 999)));
    auto events = waitForEvents(2);
    (void)platform::RunLoop::main().runUntil([] { return false; }, 0.3);
    events = storedEvents();
    ASSERT_EQ(events.size(), 2u) << eventNames(events);
    std::vector<std::string> lines;
    for (const auto& event : events) {
        EXPECT_EQ(event.name, zova::NUVMetricsEvent::eventName(zova::NUVMetricsEvent::ContentUnavailableEventType));
        if (event.attributes.contains("failureType"))
            lines.push_back("lookup " + event.attributes["videoID"].textValue().value_or("?"));
        else
            lines.push_back("screen " + std::to_string(event.attributes["AssetID"].integerValue().value_or(0)) + " " +
                            event.attributes["partNumber"].textValue().value_or("?"));
    }
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"lookup 999", "screen 2002 P-2002"}));
    auto controller = player->playbackController();
    ASSERT_TRUE(controller);
    EXPECT_FALSE(controller->currentSession());
    EXPECT_FALSE(player->player()->currentItem());
}

// The screen needs the learning asset with its metadata and video id: without one it asks for
// no position, looks nothing up and records nothing.
TEST_F(HostedPlayerTest, WithoutTheAssetsVideoTheScreenStaysEmpty) {
    struct Case {
        const char* name;
        std::shared_ptr<learntest::NUVLearnAssetUserData> asset;
    };
    std::vector<Case> cases = {
        {"no asset", nullptr},
        {"no metadata", learnAsset(2003, Video, false)},
        {"no video id", learnAsset(2004, std::nullopt)},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        present(screenFor(c.asset));
        (void)platform::RunLoop::main().runUntil([] { return false; }, 0.3);
        driver->runUntilIdle();
        EXPECT_EQ(player->currentPlayTime(), 0);
        EXPECT_FALSE(player->playbackController()->currentSession());
        player->sendBrightcoveTrackerRequestWithDuration("100.0", "5");
        close();
    }
    (void)platform::RunLoop::main().runUntil([] { return false; }, 0.3);
    EXPECT_TRUE(apiRoutes->playbackRequests().empty());
    EXPECT_TRUE(media.requests().empty()) << "no lookup, no tracker";
    EXPECT_EQ(eventNames(storedEvents()), "") << "only the content views";
}

// The steps after the lookup, on the catalogue's own document of video 57001 while the start
// position is held back (the screen has not started yet).
class HostedPlayerFoundVideoTest : public HostedPlayerTest {
protected:
    void SetUp() override {
        HostedPlayerTest::SetUp();
        apiRoutes->holdPositions(gate);
        document = lookUp(std::to_string(Video));
    }
    void TearDown() override {
        gate.releaseAll();
        HostedPlayerTest::TearDown();
    }
    // The document without its HLS source, its sidecar tracks those of the languages given.
    HostedVideo mp4Only(const std::vector<std::string>& languages) const {
        return document.updated([&](HostedVideo& copy) {
            std::erase_if(copy.sources, [](const HostedVideo::Source& source) {
                return source.deliveryMethod != std::optional<std::string>(HostedVideo::MP4DeliveryMethod);
            });
            Array tracks;
            for (const auto& language : languages)
                tracks.push_back(Dictionary{{"src", textURL(language.substr(0, 2))}, {"srclang", language}, {"kind", "subtitles"}});
            copy.properties.set(HostedVideo::TextTracksKey, tracks);
        });
    }
    void presentHeld() {
        present(demoScreen());
        ASSERT_TRUE(gate.waitForArrivals(1));
    }
    std::shared_ptr<platform::HostedPlaybackSession> handOver(const HostedVideo& video) {
        player->handleFoundVideo(std::make_shared<const HostedVideo>(video));
        auto controller = player->playbackController();
        EXPECT_TRUE(controller);
        if (!controller) return nullptr;
        EXPECT_TRUE(waitFor([&] { return controller->currentSession() != nullptr; }));
        return controller->currentSession();
    }

    zovatest::HoldGate gate;
    HostedVideo document;
};

// An MP4-only video goes to the controller with its sidecar tracks reduced to the app's locales;
// each session advance applies the stored choice: a locale selects its option, an unknown one
// leaves the selection, "off" and nothing stored turn subtitles off.
TEST_F(HostedPlayerFoundVideoTest, AnMP4OnlyVideoPlaysThroughTheControllerWithTheLearnersSubtitles) {
    presentHeld();
    auto& defaults = platform::UserDefaults::standard();
    const std::string key = NUVBrightCovePlayer::brightCoveSubtitleLocaleSelectionKey();
    ASSERT_EQ(key, "kkBrightCoveLocaleSelection-501");
    (void)defaults.set(key, "de-DE");
    auto session = handOver(mp4Only({"en-US", "de-DE", "fr-FR"}));
    ASSERT_TRUE(session);
    EXPECT_EQ(languagesOf(session->video()), (std::vector<std::string>{"en-US", "de-DE"}));
    EXPECT_FALSE(player->needSubtitleButtonRemoved());
    EXPECT_EQ(player->player(), session->player());
    auto item = player->player()->currentItem();
    ASSERT_TRUE(waitFor([&] { return item->status() == platform::PlayerItem::Status::ReadyToPlay; }));
    driver->runUntilIdle();
    EXPECT_EQ(legibleLocales(item), "en-US,de-DE");
    EXPECT_EQ(selectedLocale(item), "de-DE");

    auto controller = player->playbackController();
    struct Step {
        std::optional<std::string> stored;
        const char* selected;
    };
    const std::vector<Step> steps = {{"pt-BR", "de-DE"}, {"en-us", "en-US"}, {"off", "off"}, {"de-DE", "de-DE"}, {std::nullopt, "off"}};
    for (const auto& step : steps) {
        if (step.stored)
            (void)defaults.set(key, *step.stored);
        else
            (void)defaults.remove(key);
        player->playbackControllerDidAdvanceToSession(*controller, session);
        EXPECT_EQ(selectedLocale(item), step.selected) << step.stored.value_or("(nothing stored)");
    }
}

// A failed playlist fetch is recorded with the playlist's address and the video goes to the
// controller.
TEST_F(HostedPlayerFoundVideoTest, APlaylistFetchErrorRecordsAndUsesTheController) {
    presentHeld();
    int closedPort = 0;
    {
        LocalBackend gone;
        closedPort = gone.port();
    }
    const std::string unreachable = "https://127.0.0.1:" + std::to_string(closedPort) + "/media/stream/57001.m3u8";
    auto video = mp4Only({"en-US"}).updated([&](HostedVideo& copy) {
        copy.sources.insert(copy.sources.begin(), HostedVideo::Source::make(unreachable, HostedVideo::HLSDeliveryMethod));
    });
    player->handleFoundVideo(std::make_shared<const HostedVideo>(video));
    auto events = waitForEvents(1);
    ASSERT_EQ(events.size(), 1u) << eventNames(events);
    EXPECT_EQ(events[0].name, zova::NUVMetricsEvent::eventName(zova::NUVMetricsEvent::GenericErrorEvent));
    EXPECT_EQ(events[0].attributes["error"], Value("Error requesting HLS manifest to count subtitle tracks."));
    EXPECT_EQ(events[0].attributes["url"], Value(unreachable));
    EXPECT_TRUE(events[0].attributes["localizedDescription"].textValue());
    auto controller = player->playbackController();
    ASSERT_TRUE(controller);
    ASSERT_TRUE(waitFor([&] { return controller->currentSession() != nullptr; }));
    EXPECT_EQ(controller->currentSession()->video().sources.size(), 2u);
    EXPECT_FALSE(player->isPlaybackControllerGone());
}

// Sources that are not https or do not end in ".m3u8" are no master: no playlist is fetched.
TEST_F(HostedPlayerFoundVideoTest, OnlyAnHTTPSPlaylistIsAMaster) {
    presentHeld();
    auto video = mp4Only({"en-US"}).updated([&](HostedVideo& copy) {
        copy.sources.insert(copy.sources.begin(), HostedVideo::Source::make("http://127.0.0.1:1/master.m3u8", HostedVideo::HLSDeliveryMethod));
        copy.sources.insert(copy.sources.begin(), HostedVideo::Source::make(masterURL() + ".txt?v=.m3u8", HostedVideo::HLSDeliveryMethod));
        copy.sources.insert(copy.sources.begin(), HostedVideo::Source{std::nullopt, HostedVideo::HLSDeliveryMethod, {}});
    });
    media.clearRequests();
    auto session = handOver(video);
    ASSERT_TRUE(session);
    for (const auto& request : media.requests()) EXPECT_FALSE(request.path.ends_with(".m3u8")) << request.path;
    EXPECT_FALSE(player->isPlaybackControllerGone());
}

// No track in the app's locales: the list is emptied and, at the first external-playback change,
// the subtitle button is hidden, once; a video without a text-track list keeps its button.
TEST_F(HostedPlayerFoundVideoTest, TheSubtitleButtonHidesOnceWhenNoTrackIsInTheAppsLocales) {
    // The clip carries a subtitle track of its own, so the controls show the button.
    platform::ScriptedEngine::Asset clip;
    clip.duration = ClipSeconds;
    platform::ScriptedEngine::Track embedded;
    embedded.name = "Français";
    embedded.language = "fr";
    clip.legibleTracks = {embedded};
    engine->script(clipURL(), clip);
    presentHeld();
    auto button = [&] {
        driver->runUntilIdle();
        auto controls = player->controlsView();
        if (controls) controls->refresh();
        return controls ? controls->subtitleButton() : nullptr;
    };

    auto untouched = mp4Only({}).updated([](HostedVideo& copy) { (void)copy.properties.erase(HostedVideo::TextTracksKey); });
    ASSERT_TRUE(handOver(untouched));
    auto controller = player->playbackController();
    ASSERT_TRUE(waitFor([&] { return player->player()->currentItem()->status() == platform::PlayerItem::Status::ReadyToPlay; }));
    controller->setExternalPlaybackActiveForTesting(true);
    ASSERT_TRUE(button());
    EXPECT_FALSE(button()->isHidden());
    EXPECT_FALSE(player->isSubtitleButtonRemoved());

    auto session = handOver(mp4Only({"fr-FR", "es-ES"}));
    ASSERT_TRUE(session);
    EXPECT_TRUE(languagesOf(session->video()).empty());
    EXPECT_TRUE(player->needSubtitleButtonRemoved());
    ASSERT_TRUE(waitFor([&] { return player->player()->currentItem()->status() == platform::PlayerItem::Status::ReadyToPlay; }));
    ASSERT_TRUE(button());
    EXPECT_FALSE(button()->isHidden()) << "hidden only at an external-playback change";
    controller->setExternalPlaybackActiveForTesting(false);
    EXPECT_TRUE(player->isSubtitleButtonRemoved());
    ASSERT_TRUE(button());
    EXPECT_TRUE(button()->isHidden());
    EXPECT_EQ(button()->alpha(), 0);

    // Once per screen: shown again by someone else, a later change leaves it.
    button()->setHidden(false);
    button()->setAlpha(1);
    controller->setExternalPlaybackActiveForTesting(true);
    EXPECT_FALSE(button()->isHidden());
}

// The presenter hears every disappearance: covered by another screen, and closed.
TEST_F(HostedPlayerTest, ThePresenterHearsEveryDisappearance) {
    auto presenter = std::make_shared<Presenter>();
    auto screen = demoScreen(clipURL());
    screen->setPresentingDelegate(presenter);
    present(screen);
    EXPECT_TRUE(presenter->heard.empty());
    // A full-screen form over the player covers it.
    auto cover = std::make_shared<platform::ViewController>();
    cover->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
    player->present(cover, false);
    driver->runUntilIdle();
    EXPECT_EQ(presenter->heard, (std::vector<bool>{false}));
    cover->dismiss(false);
    driver->runUntilIdle();
    close();
    EXPECT_EQ(presenter->heard, (std::vector<bool>{false, false}));
}

// Every 5 s of playback the tracker hears the learner's id, the video, its duration and the
// position; signed out, the screen plays and sends nothing.
TEST_F(HostedPlayerTest, TheTrackerHearsEveryFiveSecondsOfPlaybackOfASignedInLearner) {
    present(demoScreen(clipURL()));
    auto controller = player->playbackController();
    ASSERT_TRUE(waitFor([&] { return controller->currentSession() != nullptr; }));
    auto item = player->player()->currentItem();
    ASSERT_TRUE(waitFor([&] { return item->status() == platform::PlayerItem::Status::ReadyToPlay; }));
    driver->runUntilIdle();
    const std::string user = zova::NUVPseudonymousID::forLearner(LearnerA).value_or("?");
    EXPECT_EQ(player->brightcoveUserID(), user);
    advance(5.1);
    // Each query names the video, its length and the learner; both ranges one whole second of the
    // stretch played (from the start at 1 s). The requests are fire and forget: wait for the last.
    const std::string head = "&video=57001&video_duration=100.0&user=" + user + "&qos.derived_range=";
    auto latest = [&] {
        int second = -1;
        for (const auto& query : mediaRoutes->trackerQueries()) {
            auto at = query.find(head);
            if (at == std::string::npos) return -2;
            const std::string ranges = query.substr(at + head.size());
            const std::string text = ranges.substr(0, ranges.find(".."));
            if (ranges != text + ".." + text + "&range=" + text + ".." + text) return -3;
            second = std::max(second, std::stoi(text));
        }
        return second;
    };
    ASSERT_TRUE(waitFor([&] { return latest() >= 5 || latest() < -1; }));
    EXPECT_GE(latest(), 5) << (mediaRoutes->trackerQueries().empty() ? "" : mediaRoutes->trackerQueries().back());
    EXPECT_LE(latest(), 7);
    close();

    signOut();
    media.clearRequests();
    present(demoScreen(clipURL()));
    controller = player->playbackController();
    ASSERT_TRUE(waitFor([&] { return controller->currentSession() != nullptr; }));
    EXPECT_FALSE(player->brightcoveUserID());
    item = player->player()->currentItem();
    ASSERT_TRUE(waitFor([&] { return item->status() == platform::PlayerItem::Status::ReadyToPlay; }));
    advance(10.1);
    EXPECT_NE(player->player()->rate(), 0);
    EXPECT_GT(player->player()->currentTime().seconds(), 9);
    (void)platform::RunLoop::main().runUntil([] { return false; }, 0.3);
    EXPECT_TRUE(mediaRoutes->trackerQueries().empty());
}

}  // namespace
}  // namespace hostedplayertest
