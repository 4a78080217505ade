/*
 * Exercises the text side of HLS playback: stripping subtitles out of a master playlist, merging
 * WebVTT segments onto one timeline, loading a rendition's cues through an asset's resource loader
 * delegate, and the loopback bridge that hands playlists out over a local address. The first two
 * tests work on text in memory; the rest share a fixture whose in-process back end holds the
 * playlists and whose delegate records the requests it gets. Completions write into a shared,
 * mutex-guarded outcome while the test spins the main run loop. Replies must be set before a load
 * starts, and the outcome replaced before the next case begins.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/media/engine/MediaError.hpp"
#include "Platform/media/internal/HLSRenditionCueLoad.hpp"
#include "Platform/media/internal/HLSSubtitleText.hpp"
#include "Platform/media/internal/LoopbackBridge.hpp"
#include "Platform/media/loading/AssetResourceLoader.hpp"
#include "Platform/media/player/MediaAsset.hpp"
#include "Platform/net/URLSession.hpp"
#include "Platform/net/URLSessionTask.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "tests/Platform/media/HLSTextSet.hpp"
#include "tests/support/media/CaptionFilterDelegate.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace hlssubtitlereadingtest {
namespace {

using mediatestsupport::CaptionFilterDelegate;
using platform::MediaCue;
using platform::MediaTime;
using platform::URL;
using platform::WebVTTDocument;
using platform::media_detail::HLSRenditionCueLoad;

// Label of the queue the delegate is registered with; a load test compares it with the label noted
// at each request, so both uses must share this constant.
constexpr const char* FiltererQueue = "ZOVA-HLSClosedCaptionFilterer";

// The master the HLS demuxer is given: no subtitle rendition, no variant naming a subtitle group;
// everything else as written, quoted commas too.
TEST(MasterWithoutSubtitlesTest, LeavesOutOnlyTheSubtitles) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    const std::string header = "#EXTM3U\n#EXT-X-VERSION:3\n";
    // One comma goes with the removed attribute wherever it stands: BANDWIDTH=2,SUBTITLES="subs"
    // becomes BANDWIDTH=2, and SUBTITLES="subs",BANDWIDTH=1 becomes BANDWIDTH=1. CRLF input comes
    // back with bare LF, so the second case expects no carriage returns. The last three cases must
    // come back unchanged; a plain search for SUBTITLES= would damage the quoted VIDEO value or
    // text that is no master.
    const Case cases[] = {
        {"renditions and the group attribute in the middle",
         header + "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"subs\",NAME=\"English\",URI=\"subs/en.m3u8\"\n"
                  "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aud\",NAME=\"Main\",URI=\"a.m3u8\"\n"
                  "#EXT-X-STREAM-INF:BANDWIDTH=700000,SUBTITLES=\"subs\",CODECS=\"avc1.4d401f,mp4a.40.2\",AUDIO=\"aud\"\n"
                  "video.m3u8\n",
         header + "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aud\",NAME=\"Main\",URI=\"a.m3u8\"\n"
                  "#EXT-X-STREAM-INF:BANDWIDTH=700000,CODECS=\"avc1.4d401f,mp4a.40.2\",AUDIO=\"aud\"\n"
                  "video.m3u8\n"},
        {"the group attribute first and last, CRLF lines, closed captions kept",
         "#EXTM3U\r\n#EXT-X-MEDIA:TYPE=CLOSED-CAPTIONS,GROUP-ID=\"cc\",NAME=\"CC1\",INSTREAM-ID=\"CC1\"\r\n"
         "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"subs\",NAME=\"fr\",URI=\"fr.m3u8\"\r\n"
         "#EXT-X-STREAM-INF:SUBTITLES=\"subs\",BANDWIDTH=1,CLOSED-CAPTIONS=\"cc\"\r\nlow.m3u8\r\n"
         "#EXT-X-STREAM-INF:BANDWIDTH=2,SUBTITLES=\"subs\"\r\nhigh.m3u8\r\n",
         "#EXTM3U\n#EXT-X-MEDIA:TYPE=CLOSED-CAPTIONS,GROUP-ID=\"cc\",NAME=\"CC1\",INSTREAM-ID=\"CC1\"\n"
         "#EXT-X-STREAM-INF:BANDWIDTH=1,CLOSED-CAPTIONS=\"cc\"\nlow.m3u8\n"
         "#EXT-X-STREAM-INF:BANDWIDTH=2\nhigh.m3u8\n"},
        {"a subtitle group's name inside another quoted value",
         header + "#EXT-X-STREAM-INF:BANDWIDTH=1,VIDEO=\"x,SUBTITLES=y\"\nv.m3u8\n",
         header + "#EXT-X-STREAM-INF:BANDWIDTH=1,VIDEO=\"x,SUBTITLES=y\"\nv.m3u8\n"},
        {"a media playlist", header + "#EXTINF:1.0,\ns0.vtt\n#EXT-X-ENDLIST\n",
         header + "#EXTINF:1.0,\ns0.vtt\n#EXT-X-ENDLIST\n"},
        {"not a playlist", "SUBTITLES=\"subs\"\n", "SUBTITLES=\"subs\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::media_detail::masterWithoutSubtitles(c.text), c.expected);
    }
}

// Folds a cue's text and end into one string beside its start. std::to_string prints six decimals,
// so ends are compared to a millionth of a second, while starts stay doubles for a near
// comparison.
std::vector<std::pair<double, std::string>> timesAndTexts(const std::vector<MediaCue>& cues) {
    std::vector<std::pair<double, std::string>> out;
    for (const auto& cue : cues) out.emplace_back(cue.start.seconds(), cue.text + "@" + std::to_string(cue.end.seconds()));
    return out;
}

// The first segment's timestamp map marks the stream's start; a later segment's map moves its own
// cues; a cue written in two segments comes once; the result is ordered by start.
TEST(SegmentCuesTest, PutsTheSegmentsOnTheStreamTimeline) {
    // Adds the signature line WebVTT requires, so the bodies below hold just the timestamp map and
    // the cues.
    auto segment = [](const std::string& body) { return *WebVTTDocument::parse("WEBVTT\n" + body); };
    // MPEGTS counts a 90 kHz clock: 126000 is 1.4 s and 216000 is 2.4 s. The first map makes 1.4 s
    // the stream's zero, so the third segment is shifted by (216000 - 126000) / 90000 = 1 s and
    // its cue at 1.0 lands at 2.0. The first segment lists "across" before the earlier "first", so
    // the expected order has to come from sorting, not from the order of writing.
    std::vector<WebVTTDocument> segments = {
        segment("X-TIMESTAMP-MAP=MPEGTS:126000,LOCAL:00:00:00.000\n\n"
                "00:00:00.500 --> 00:00:01.500\nacross\n\n00:00:00.200 --> 00:00:00.400\nfirst\n"),
        segment("X-TIMESTAMP-MAP=MPEGTS:126000,LOCAL:00:00:00.000\n\n"
                "00:00:00.500 --> 00:00:01.500\nacross\n\n00:00:01.600 --> 00:00:01.900\nsecond\n"),
        // Its own clock starts a second later on the stream.
        segment("X-TIMESTAMP-MAP=MPEGTS:216000,LOCAL:00:00:00.000\n\n00:00:01.000 --> 00:00:01.500\nshifted\n"),
    };
    auto cues = platform::media_detail::cuesOfSegments(segments);
    auto seen = timesAndTexts(cues);
    std::vector<std::pair<double, std::string>> expected = {
        {0.2, "first@" + std::to_string(0.4)},
        {0.5, "across@" + std::to_string(1.5)},
        {1.6, "second@" + std::to_string(1.9)},
        {2.0, "shifted@" + std::to_string(2.5)},
    };
    // Has to stop the test on a mismatch, since the loop below indexes seen by the length of
    // expected.
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(seen[i].first, expected[i].first, 1e-9) << i;
        EXPECT_EQ(seen[i].second, expected[i].second) << i;
    }
    EXPECT_TRUE(platform::media_detail::cuesOfSegments({}).empty());

    // A first segment that could not be read (no map) leaves the stream's start to the next one.
    auto afterUnread = platform::media_detail::cuesOfSegments({WebVTTDocument{}, segments[2]});
    ASSERT_EQ(afterUnread.size(), 1u);
    // With this segment's own map as the zero, the cue keeps its local 1.0; measured from the
    // earlier 126000 it would be 2.0.
    EXPECT_NEAR(afterUnread[0].start.seconds(), 1.0, 1e-9);
}

// A rendition's cues read through the asset's loader, as the GStreamer engine reads them.
class RenditionCueLoadTest : public ::testing::Test {
protected:
    // The standard set is in place before a test body runs; tests that need odd playlists add
    // their replies beside it.
    void SetUp() override { mediatestsupport::serveHLSTextSet(backend); }

    // Pairs a custom scheme with the back end's real host and port, which are known once the back
    // end exists. The path must begin with a slash, since it directly follows the port.
    URL at(const std::string& path) const {
        return *URL::parse("zovavideo://127.0.0.1:" + std::to_string(backend.port()) + path);
    }
    // Makes a fresh asset for the master whatever playlist is loaded later. The asset is kept in
    // the fixture, so it lives until the next call replaces it or the test ends.
    std::shared_ptr<platform::AssetResourceLoader> loaderWith(const std::shared_ptr<CaptionFilterDelegate>& delegate) {
        asset = platform::MediaAsset::make(at(mediatestsupport::MasterPath));
        asset->resourceLoader()->setDelegate(delegate, platform::DispatchQueue::concurrent(FiltererQueue));
        return asset->resourceLoader();
    }

    // What a completion delivered. The count tells no call, one call and a repeated call apart,
    // which the cues and the error alone could not do.
    struct Outcome {
        std::mutex mutex;
        int calls = 0;
        std::vector<MediaCue> cues;
        std::optional<platform::Error> error;
    };
    std::shared_ptr<HLSRenditionCueLoad> start(const std::string& playlistPath,
                                               const std::shared_ptr<platform::AssetResourceLoader>& loader) {
        // The completion captures this copy of the pointer rather than the fixture, so one that
        // comes late writes into its own case's outcome even after a loop has put a new one in the
        // member.
        auto outcome = this->outcome;
        return HLSRenditionCueLoad::start(at(playlistPath), loader,
                                          [outcome](std::vector<MediaCue> cues, std::optional<platform::Error> error) {
                                              std::lock_guard lock(outcome->mutex);
                                              ++outcome->calls;
                                              outcome->cues = std::move(cues);
                                              outcome->error = std::move(error);
                                          });
    }
    // Takes the lock because it is polled from the main run loop while a completion may be writing
    // on another thread.
    int calls() const {
        std::lock_guard lock(outcome->mutex);
        return outcome->calls;
    }
    // Keeps the main run loop turning while it waits, so work queued to main can still run. The
    // time limit turns a missing answer into a failed assertion instead of a hang.
    static bool waitFor(const std::function<bool()>& condition, double seconds = 10) {
        return platform::RunLoop::main().runUntil(condition, seconds);
    }

    // Declared first and therefore destroyed last, after the asset and the outcome.
    zova::backend::LocalBackend backend;
    std::shared_ptr<platform::MediaAsset> asset;
    std::shared_ptr<Outcome> outcome = std::make_shared<Outcome>();
};

TEST_F(RenditionCueLoadTest, ReadsEverySegmentThroughTheDelegate) {
    auto delegate = std::make_shared<CaptionFilterDelegate>(std::set<std::string>{});
    auto load = start("/media/stream/subs/fr.m3u8", loaderWith(delegate));
    // The completion bumps the count and stores its results under one lock, so once calls() has
    // returned 1 the fields are fully written and can be read below without locking.
    ASSERT_TRUE(waitFor([&] { return calls() == 1; }));
    ASSERT_FALSE(outcome->error) << outcome->error->localizedDescription();
    std::vector<std::string> texts;
    std::vector<double> starts;
    for (const auto& cue : outcome->cues) {
        texts.push_back(cue.text);
        starts.push_back(cue.start.seconds());
    }
    // The second cue is served as "<i>Ça va</i>"; its text arrives without the markup.
    EXPECT_EQ(texts, (std::vector<std::string>{"Bonjour", "Ça va", "Au revoir"}));
    ASSERT_EQ(starts.size(), 3u);
    // The three segments carry the same timestamp map, so nothing is shifted and the starts stay
    // as written: 0.2, 1.2 and 2.2.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(starts[i], 0.2 + static_cast<double>(i), 1e-9);
    auto seen = delegate->seen();
    EXPECT_EQ(seen.size(), 4u);  // the playlist and its three segments
    for (const auto& s : seen) EXPECT_EQ(s.queueLabel, FiltererQueue);
}

// What ends a load: the delegate's own error, a segment that is no WebVTT (no cues, no error), a
// playlist that is none, or one longer than the bound (its segments never asked for).
TEST_F(RenditionCueLoadTest, EndsWithTheReasonWhenItCannotReadIt) {
    using zova::backend::BackendReply;
    // Mixes a segment that will not parse with a good one borrowed from the French rendition, to
    // show that the bad one does not end the load.
    backend.setReply("GET", "/media/stream/subs/odd.m3u8",
                     BackendReply::text("#EXTM3U\n#EXTINF:1.0,\nodd0.vtt\n#EXTINF:1.0,\nfr1.vtt\n#EXT-X-ENDLIST\n",
                                        "application/vnd.apple.mpegurl"));
    backend.setReply("GET", "/media/stream/subs/odd0.vtt", BackendReply::text("not a caption file", "text/plain"));
    backend.setReply("GET", "/media/stream/subs/none.m3u8", BackendReply::text("<html></html>", "text/html"));
    std::string longList = "#EXTM3U\n";
    // The <= makes MaxSegments + 1 entries, one more than the bound allows. They can all name the
    // same file because it is not meant to be requested.
    for (std::size_t i = 0; i <= HLSRenditionCueLoad::MaxSegments; ++i) longList += "#EXTINF:1.0,\ns.vtt\n";
    backend.setReply("GET", "/media/stream/subs/long.m3u8", BackendReply::text(longList, "application/vnd.apple.mpegurl"));
    auto own = platform::makeError("test.filter", 7, "no captions today");

    struct Case {
        const char* name;
        std::string path;
        std::optional<platform::Error> delegateError;
        std::optional<platform::Error> expectedError;  // by domain and code
        std::vector<std::string> expectedTexts;
        std::size_t expectedRequests;
    };
    // Request counts include the playlist itself: the odd list costs 1 + 2 = 3, while a refused,
    // unreadable or overlong playlist stops at 1. Of the odd list's two segments just the second
    // yields a cue, hence the lone "Ça va".
    const Case cases[] = {
        {"the delegate fails", "/media/stream/subs/fr.m3u8", own, own, {}, 1},
        {"a segment is no WebVTT", "/media/stream/subs/odd.m3u8", std::nullopt, std::nullopt, {"Ça va"}, 3},
        {"no playlist", "/media/stream/subs/none.m3u8", std::nullopt,
         platform::MediaError::make(platform::MediaError::Decode, ""), {}, 1},
        {"too many segments", "/media/stream/subs/long.m3u8", std::nullopt,
         platform::MediaError::make(platform::MediaError::Decode, ""), {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new outcome starts the count at zero again; with the old one the wait below would be
        // satisfied by the previous case.
        outcome = std::make_shared<Outcome>();
        auto delegate = std::make_shared<CaptionFilterDelegate>(std::set<std::string>{});
        if (c.delegateError) delegate->failWith(*c.delegateError);
        auto load = start(c.path, loaderWith(delegate));
        ASSERT_TRUE(waitFor([&] { return calls() == 1; }));
        // Read before taking the outcome's lock: the delegate answers under its own lock, and the
        // completion takes the outcome's.
        EXPECT_EQ(delegate->seen().size(), c.expectedRequests);
        std::lock_guard lock(outcome->mutex);
        // Just the domain and the code are compared, as the expected Decode errors are built with
        // an empty message.
        if (c.expectedError) {
            ASSERT_TRUE(outcome->error);
            EXPECT_EQ(outcome->error->domain, c.expectedError->domain);
            EXPECT_EQ(outcome->error->code, c.expectedError->code);
        } else {
            EXPECT_FALSE(outcome->error) << outcome->error->localizedDescription();
        }
        std::vector<std::string> texts;
        for (const auto& cue : outcome->cues) texts.push_back(cue.text);
        EXPECT_EQ(texts, c.expectedTexts);
    }
}

// A load cancelled while the delegate holds a segment cancels that request and never completes,
// even when the held answers come after all.
TEST_F(RenditionCueLoadTest, ACancelledLoadCancelsItsRequestsAndStaysSilent) {
    auto delegate = std::make_shared<CaptionFilterDelegate>(std::set<std::string>{});
    // Holding the middle segment keeps the load unfinished for as long as the test needs, so the
    // cancel cannot come after the completion.
    delegate->holdBack("fr1.vtt");
    auto load = start("/media/stream/subs/fr.m3u8", loaderWith(delegate));
    // Cancelling before the delegate has the request in hand would leave nothing held to cancel or
    // to release later.
    ASSERT_TRUE(waitFor([&] { return !delegate->held().empty(); }));
    load->cancel();
    ASSERT_TRUE(waitFor([&] { return delegate->cancellations() >= 1; }));
    delegate->releaseHeld();
    // The condition can't become true, so this simply runs the loop for 0.2 s and gives a wrongly
    // delivered completion time to show up. The result is ignored on purpose.
    waitFor([] { return false; }, 0.2);
    EXPECT_EQ(calls(), 0);
}

// The bridge hands the asset's own master out rewritten, also when the delegate sends it in two
// parts (it waits for the whole); its observer sees it as it came; other playlists pass as they are.
TEST_F(RenditionCueLoadTest, TheBridgeRewritesOnlyTheAssetsOwnPlaylist) {
    using platform::media_detail::LoopbackBridge;
    // Appended by the rewriter, so the body handed out should equal the observed text plus this
    // line. A rewrite run on each part separately would leave the marker in the middle and break
    // that equality.
    static constexpr const char* Marker = "#REWRITTEN\n";
    struct Case {
        const char* name;
        std::string path;
        bool split;
        bool rewritten;
    };
    const Case cases[] = {
        {"the master whole", "demo.m3u8", false, true},
        {"the master in two parts", "demo.m3u8", true, true},
        {"a rendition's playlist", "subs/fr.m3u8", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto delegate = std::make_shared<CaptionFilterDelegate>(std::set<std::string>{});
        if (c.split) delegate->splitAnswers("demo.m3u8", 0.1);
        // The mutex sits beside the text it guards, and both are built in place because a mutex
        // cannot be moved. The observer shares ownership, so it may run after this case has ended.
        auto observed = std::make_shared<std::pair<std::mutex, std::string>>();
        URL master = at(mediatestsupport::MasterPath);
        auto bridged = LoopbackBridge::shared().registerAsset(
            master, loaderWith(delegate),
            [observed, master](const URL& url, const platform::Data& body) {
                std::lock_guard lock(observed->first);
                // Filters by address, so text from another playlist can't stand in for the
                // master's.
                if (url == master) observed->second.assign(body.begin(), body.end());
            },
            [](std::string_view playlist) { return std::string(playlist) + Marker; });
        ASSERT_TRUE(bridged);
        std::string address = bridged->absoluteString();
        // Swaps the last "demo.m3u8" of the bridged address for the case's path and keeps what
        // precedes it, including the registration's token. With "subs/fr.m3u8" this gives the
        // address a player would reach by resolving the master's relative link.
        address.replace(address.rfind("demo.m3u8"), std::string("demo.m3u8").size(), c.path);

        // The optional tells an empty body from no answer yet; a failed download still ends the
        // wait and then fails the check on the body's first line.
        auto reply = std::make_shared<std::pair<std::mutex, std::optional<std::string>>>();
        auto task = platform::URLSession::sharedSession()->dataTaskWithRequest(
            platform::URLRequest(*URL::parse(address)),
            [reply](const platform::Data& data, const std::shared_ptr<const platform::HTTPURLResponse>&,
                    const std::optional<platform::Error>&) {
                std::lock_guard lock(reply->first);
                reply->second = std::string(data.begin(), data.end());
            });
        task->resume();
        ASSERT_TRUE(waitFor([&] {
            std::lock_guard lock(reply->first);
            return reply->second.has_value();
        }));
        // Done before the body checks, so that a failing one does not leave the asset registered
        // in the shared bridge for later tests.
        LoopbackBridge::shared().unregister(LoopbackBridge::tokenOf(*bridged));
        std::string body = *reply->second;
        ASSERT_TRUE(body.starts_with("#EXTM3U")) << body;
        EXPECT_EQ(body.ends_with(Marker), c.rewritten) << body;
        if (c.rewritten) {
            std::lock_guard lock(observed->first);
            EXPECT_TRUE(observed->second.starts_with("#EXTM3U"));
            EXPECT_EQ(observed->second + Marker, body);
        } else {
            // The first segment's name shows that the rendition's own playlist came back, not some
            // other text that merely lacks the marker.
            EXPECT_NE(body.find("fr0.vtt"), std::string::npos) << body;
        }
    }
}

// Once the item stops, the bridge answers its other downloads 503 at once, reaching no
// delegate, so a demuxer reading its manifest is never left waiting; the asset's own URL still
// goes to the delegate.
TEST_F(RenditionCueLoadTest, AStoppingItemsOtherDownloadsAreRefusedAtOnce) {
    using platform::media_detail::LoopbackBridge;
    struct Case {
        const char* name;
        std::string path;
        int status;
        bool reachesDelegate;
    };
    // The back end does serve the first two playlists, so their 503 must come from the bridge and
    // not from a missing file.
    const Case cases[] = {
        {"a media playlist", "video.m3u8", 503, false},
        {"a rendition's playlist", "subs/fr.m3u8", 503, false},
        {"the asset's own master", "demo.m3u8", 200, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto delegate = std::make_shared<CaptionFilterDelegate>(std::set<std::string>{});
        auto bridged = LoopbackBridge::shared().registerAsset(at(mediatestsupport::MasterPath), loaderWith(delegate),
                                                              nullptr);
        ASSERT_TRUE(bridged);
        std::string token = LoopbackBridge::tokenOf(*bridged);
        // Called before any download has begun, so the refusal has to hold for requests that
        // arrive later, not just for those under way.
        LoopbackBridge::shared().cancelDependentRequests(token);
        std::string address = bridged->absoluteString();
        address.replace(address.rfind("demo.m3u8"), std::string("demo.m3u8").size(), c.path);

        // Zero means no answer yet. A completion without a response stores -1, since leaving zero
        // would make the wait run to its limit.
        auto status = std::make_shared<std::atomic<int>>(0);
        auto task = platform::URLSession::sharedSession()->dataTaskWithRequest(
            platform::URLRequest(*URL::parse(address)),
            [status](const platform::Data&, const std::shared_ptr<const platform::HTTPURLResponse>& response,
                     const std::optional<platform::Error>&) { *status = response ? response->statusCode : -1; });
        task->resume();
        ASSERT_TRUE(waitFor([&] { return *status != 0; }));
        LoopbackBridge::shared().unregister(token);
        EXPECT_EQ(*status, c.status);
        // Tells a refusal by the bridge itself from an error status that was passed on from the
        // delegate.
        EXPECT_EQ(!delegate->seen().empty(), c.reachesDelegate);
    }
}

}  // namespace
}  // namespace hlssubtitlereadingtest
