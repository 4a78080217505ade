/*
 * Plays a scripted stream end to end to show that the player offers only subtitle languages the
 * learner speaks. The fixture puts playlists and subtitle segments on a local HTTPS back end and
 * stores the learner's locales in the shared session. The stream's URL uses the filterer's own
 * scheme, so the player's loading goes through the filterer as resource loader delegate before any
 * options are built. The test then selects the German option and collects its cues while the
 * scripted clock advances. Session and environment are shared by the whole process, so they are
 * set before loading and cleared afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Platform/media/player/MediaAsset.hpp"
#include "Platform/media/player/MediaSelectionGroup.hpp"
#include "Platform/media/player/Player.hpp"
#include "Platform/media/player/PlayerItem.hpp"
#include "Platform/media/player/PlayerItemLegibleOutput.hpp"
#include "Platform/media/loading/AssetResourceLoader.hpp"
#include "Platform/net/URLSessionConfiguration.hpp"
#include "Platform/ui/text/AttributedString.hpp"
#include "Zova/media/data/HLSClosedCaptionFilterer.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "tests/Platform/media/ScriptedMediaTest.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace captionfilterplayertest {
namespace {

using platform::Array;
using platform::Dictionary;
using zova::HLSClosedCaptionFilterer;
using zova::backend::BackendReply;
using zova::backend::LocalBackend;

constexpr const char* PlayerPlaylistType = "application/vnd.apple.mpegurl";

// Collects the text of each cue in the order of delivery, without times. The test reads it from
// the run loop it drives itself.
struct CueLines : platform::PlayerItemLegibleOutputDelegate {
    std::vector<std::string> lines;
    void legibleOutputDidOutputAttributedStrings(platform::PlayerItemLegibleOutput&,
                                                 const std::vector<platform::AttributedString>& strings,
                                                 const platform::MediaTime&) override {
        for (const auto& s : strings) lines.push_back(s.string());
    }
};

// A hosted stream as the catalogue serves it (renditions en-US, de-DE, fr-FR, CRLF line ends) on
// the local back end in HTTPS mode, played on "zovavideo" through the filterer on its own queue;
// the learner speaks en_US and de_DE.
class CaptionFilterPlayerTest : public ScriptedMediaTest {
protected:
    // The back end's certificate authority is announced through the environment before anything is
    // loaded, as HTTPS requests to the local server would otherwise fail on an unknown
    // certificate.
    void SetUp() override {
        ScriptedMediaTest::SetUp();
        ::setenv(platform::URLSessionConfiguration::CertificateAuthoritySetting, backend.certificateAuthorityPath().c_str(), 1);
        auto details = std::make_shared<zova::NUVLearnerDetails>();
        details->learnerID = 32;
        // The locales are written with an underscore and the playlist's languages with a hyphen,
        // so en_US has to be matched with en-US for a rendition to stay.
        details->availableLocales =
            platform::Value(Array{Dictionary{{"localeCode", "en_US"}}, Dictionary{{"localeCode", "de_DE"}}});
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);

        std::string master = "#EXTM3U\r\n#EXT-X-VERSION:3\r\n";
        // Three renditions that differ only in language, with addresses relative to the master
        // playlist. French is the one this learner does not speak.
        for (const char* language : {"en-US", "de-DE", "fr-FR"})
            master += std::string("#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"subs\",NAME=\"") + language + "\",LANGUAGE=\"" +
                      language + "\",AUTOSELECT=YES,URI=\"subs/" + language + ".m3u8\"\r\n";
        master += "#EXT-X-STREAM-INF:BANDWIDTH=400000,RESOLUTION=320x240,SUBTITLES=\"subs\"\r\nvideo.m3u8\r\n";
        backend.setReply("GET", "/media/stream/57001.m3u8", BackendReply::text(master, PlayerPlaylistType));
        // Shared start of the video and subtitle playlists. Each lists two segments of one second
        // and ends there, so the stream lasts 2 seconds.
        const std::string header = "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXT-X-PLAYLIST-TYPE:VOD\n";
        backend.setReply("GET", "/media/stream/video.m3u8",
                         BackendReply::text(header + "#EXTINF:1.0,\nv0.ts\n#EXTINF:1.0,\nv1.ts\n#EXT-X-ENDLIST\n",
                                            PlayerPlaylistType));
        for (const char* language : {"en-US", "de-DE", "fr-FR"}) {
            const std::string name(language);
            backend.setReply("GET", "/media/stream/subs/" + name + ".m3u8",
                             BackendReply::text(header + "#EXTINF:1.0,\n" + name + "0.vtt\n#EXTINF:1.0,\n" + name +
                                                    "1.vtt\n#EXT-X-ENDLIST\n",
                                                PlayerPlaylistType));
            // Segment i holds one cue from i.2 to i.8 seconds with the text "<language> i". Its
            // times count from the start of the stream and not of the segment: segment 1 of German
            // shows "de-DE 1" from 1.2 to 1.8.
            for (int i = 0; i < 2; ++i)
                backend.setReply("GET", "/media/stream/subs/" + name + std::to_string(i) + ".vtt",
                                 BackendReply::text("WEBVTT\nX-TIMESTAMP-MAP=MPEGTS:126000,LOCAL:00:00:00.000\n\n00:00:0" +
                                                        std::to_string(i) + ".200 --> 00:00:0" + std::to_string(i) +
                                                        ".800\n" + name + " " + std::to_string(i) + "\n",
                                                    "text/vtt"));
        }
        // The host and port are those of the back end, but the scheme is the filterer's. It is
        // what sends the request to the delegate instead of straight to the network.
        url = *platform::URL::parse(std::string(HLSClosedCaptionFilterer::Scheme) + "://127.0.0.1:" +
                                    std::to_string(backend.port()) + "/media/stream/57001.m3u8");
    }
    // The session and the environment variable outlive the fixture, so both are cleared for the
    // tests that follow.
    void TearDown() override {
        backend.stop();
        zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
        ::unsetenv(platform::URLSessionConfiguration::CertificateAuthoritySetting);
        ScriptedMediaTest::TearDown();
    }

    // Built as a member, so its port and certificate path are already known when SetUp runs.
    LocalBackend backend{LocalBackend::Mode::HTTPS};
    platform::URL url;
};

// The item's subtitle options are the learner's two languages; the German rendition's segments
// (no playlist) come through unchanged and give its cues.
TEST_F(CaptionFilterPlayerTest, ThePlayerOffersOnlyTheLearnersSubtitlesAndPlaysThem) {
    platform::ScriptedEngine::Asset script;
    // Matches the two one-second segments served by the back end.
    script.duration = 2;
    script.loadsSubtitleSegments = true;
    engine->script(url.absoluteString(), script);
    auto filterer = std::make_shared<HLSClosedCaptionFilterer>();
    auto asset = platform::MediaAsset::make(url);
    // Set before the item and the player exist, so that the first request for the master playlist
    // already finds the delegate.
    asset->resourceLoader()->setDelegate(filterer, HLSClosedCaptionFilterer::makeQueue());
    auto item = platform::PlayerItem::make(asset);
    auto player = platform::Player::make(item);
    // Waits up to 10 seconds for any outcome. The status is compared separately below, so a failed
    // load is reported as such and not as a timeout.
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return item->status() != platform::PlayerItem::Status::Unknown; }, 10));
    ASSERT_EQ(item->status(), platform::PlayerItem::Status::ReadyToPlay);

    auto group = item->asset()->mediaSelectionGroup(platform::MediaCharacteristic::Legible);
    ASSERT_TRUE(group);
    std::vector<std::string> locales;
    for (const auto& option : group->options()) locales.push_back(option->localeIdentifier.value_or("(none)"));
    // Order matters too: the options keep that of the playlist, which is why index 1 below is
    // German.
    EXPECT_EQ(locales, (std::vector<std::string>{"en-US", "de-DE"}));
    // The French playlist is not merely hidden from the options; nothing has requested it either.
    for (const auto& request : backend.requests()) EXPECT_NE(request.path, "/media/stream/subs/fr-FR.m3u8");

    auto recorder = std::make_shared<CueLines>();
    auto output = platform::PlayerItemLegibleOutput::make();
    output->setDelegate(recorder, nullptr);
    item->addOutput(output);
    item->selectMediaOption(group->options()[1], *group);
    // 200/1000 is 0.2 seconds, where the first cue begins. The wait below sees that cue arrive
    // while the player is still paused.
    player->seek(platform::MediaTime::make(200, 1000));
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !recorder->lines.empty(); }, 10));
    player->play();
    // From 0.2 seconds, 1.3 more lead to 1.5, inside the second cue's span of 1.2 to 1.8.
    advance(1.3);  // to 1.5 s
    // The exact list shows that each German cue came once and that no other language was mixed in.
    EXPECT_EQ(recorder->lines, (std::vector<std::string>{"de-DE 0", "de-DE 1"}));
}

}  // namespace
}  // namespace captionfilterplayertest
