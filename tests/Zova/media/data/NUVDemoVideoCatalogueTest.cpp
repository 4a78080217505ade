/*
 * Runs the demo tenant on a local back end and checks over real requests what its catalogue, media
 * files, playback positions and tracker answer. The fixture installs the tenant; lookUp asks
 * through the catalogue client with a key, while fetch requests a bare URL. Both turn a callback
 * into a return value by running the main run loop until the callback has stored its result. The
 * tests run once over HTTP and once over HTTPS, and the modes differ in whether a video is offered
 * for download.
 */
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/foundation/JSON.hpp"
#include "Platform/media/HostedVideo.hpp"
#include "Platform/media/VideoCatalog.hpp"
#include "Platform/net/HTTPURLResponse.hpp"
#include "Platform/net/URLRequest.hpp"
#include "Platform/net/URLSession.hpp"
#include "Platform/net/URLSessionTask.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Zova/media/data/NUVBCOVVideo.hpp"
#include "Zova/media/data/NUVHostedVideoLookups.hpp"
#include "tools/backend/DemoTenant.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace demovideocataloguetest {
namespace {

using platform::HostedVideo;
using zova::NUVHostedVideoLookups;
using zova::backend::LocalBackend;

// An answer cut down to what the tests compare. Status 0 means that no response came, and
// contentRange is empty when the header is absent.
struct Fetched {
    int status = 0;
    std::string body;
    std::string contentRange;
};

// The demo tenant's catalogue on a local back end in either mode, its TLS authority trusted by
// the sessions' own setting.
class NUVDemoVideoCatalogueTest : public ::testing::TestWithParam<LocalBackend::Mode> {
protected:
    void SetUp() override {
        tenant.install(backend);
        if (GetParam() == LocalBackend::Mode::HTTPS) trusted.certificateAuthorityFile = backend.certificateAuthorityPath();
    }
    // Runs the main loop instead of sleeping, so that work queued on it can go ahead while the
    // test waits. The result tells whether the condition was met within the limit.
    static bool waitFor(const std::function<bool()>& condition) { return platform::RunLoop::main().runUntil(condition, 20); }

    // Returns an empty optional when the catalogue answers without a video. The separate answered
    // flag is what ends the wait, since found alone could not tell "no such video" from "not
    // answered yet". The mutex allows the callback to run on another thread than the waiting test.
    std::optional<HostedVideo> lookUp(const std::string& id) {
        auto catalog = platform::VideoCatalog::make(backend.baseURL(), "6415601001", "demo-key", trusted);
        std::mutex mutex;
        std::optional<HostedVideo> found;
        bool answered = false;
        catalog->findVideoWithVideoID(id, [&](std::shared_ptr<const HostedVideo> video, auto, auto) {
            std::lock_guard lock(mutex);
            if (video) found = *video;
            answered = true;
        });
        EXPECT_TRUE(waitFor([&] {
            std::lock_guard lock(mutex);
            return answered;
        }));
        std::lock_guard lock(mutex);
        return found;
    }
    // The range text goes into the header unchanged, so malformed ranges reach the server too. An
    // error status is returned like any other answer, for the caller to compare.
    Fetched fetch(const std::string& url, std::optional<std::string> range = std::nullopt) {
        platform::URLRequest request(*platform::URL::parse(url));
        if (range) request.setValue(*range, "Range");
        std::mutex mutex;
        std::optional<Fetched> fetched;
        auto task = platform::URLSession::sessionWithConfiguration(trusted)->dataTaskWithRequest(
            std::move(request), [&](const platform::Data& data, const std::shared_ptr<const platform::HTTPURLResponse>& response,
                                    const std::optional<platform::Error>&) {
                std::lock_guard lock(mutex);
                Fetched made;
                // A failed transfer may bring no response. Status 0 then fails the caller's
                // comparison instead of a null pointer being dereferenced.
                made.status = response ? response->statusCode : 0;
                made.body.assign(data.begin(), data.end());
                if (response) made.contentRange = response->valueForHTTPHeaderField("Content-Range").value_or("");
                fetched = made;
            });
        task->resume();
        EXPECT_TRUE(waitFor([&] {
            std::lock_guard lock(mutex);
            return fetched.has_value();
        }));
        std::lock_guard lock(mutex);
        return fetched.value_or(Fetched{});
    }

    // Members are destroyed in reverse order, so the tenant outlives the back end it was installed
    // on.
    zova::backend::DemoTenant tenant;
    LocalBackend backend{GetParam()};
    platform::URLSessionConfiguration trusted;
};

// Each demo video's document names its HLS stream and MP4 on the same server, and two sidecar
// tracks; the app downloads only an https MP4, so only the HTTPS catalogue offers one, of the
// size the file has. The MP4 is answered by byte ranges.
TEST_P(NUVDemoVideoCatalogueTest, DemoVideosHaveDocumentsWhoseMP4IsDownloadableOverHTTPS) {
    bool secure = GetParam() == LocalBackend::Mode::HTTPS;
    EXPECT_EQ(fetch(backend.baseURL() + "/catalog/6415601001/videos/57001").status, 401);  // no key
    // An id the catalogue does not have, asked for with the key, so the refusal above and the
    // missing video here are separate cases.
    EXPECT_FALSE(lookUp("1"));
    auto video = lookUp("57001");
    ASSERT_TRUE(video);
    EXPECT_EQ(video->properties["name"], platform::Value("Opening the Store Video"));
    ASSERT_TRUE(video->playableSource());
    EXPECT_EQ(video->playableSource()->url, backend.baseURL() + "/media/stream/57001.m3u8");
    const platform::Array* tracks = video->properties[HostedVideo::TextTracksKey].array();
    ASSERT_TRUE(tracks);
    // The welcome video speaks the regional tags of the demo's learners, and French besides.
    ASSERT_EQ(tracks->size(), 3u);
    // Comparing by index fixes the order of the tracks as well as their languages. Each track's
    // URL is then fetched, so a document naming a file that is not served fails here.
    for (std::size_t i = 0; i < 3; ++i) {
        const char* tags[] = {"en-US", "de-DE", "fr-FR"};
        EXPECT_EQ((*tracks)[i][HostedVideo::SourceLanguageKey], platform::Value(tags[i]));
        auto text = fetch(*(*tracks)[i][HostedVideo::SourceURLKey].textValue());
        EXPECT_EQ(text.status, 200) << tags[i];
        EXPECT_TRUE(text.body.starts_with("WEBVTT\n")) << tags[i];
    }
    auto master = fetch(backend.baseURL() + "/media/stream/57001.m3u8");
    ASSERT_EQ(master.status, 200);
    for (const char* tag : {"LANGUAGE=\"en-US\"", "LANGUAGE=\"de-DE\"", "LANGUAGE=\"fr-FR\""})
        EXPECT_NE(master.body.find(tag), std::string::npos) << tag;
    // Another video keeps the set's plain languages.
    EXPECT_NE(fetch(backend.baseURL() + "/media/stream/57002.m3u8").body.find("LANGUAGE=\"de\""), std::string::npos);

    // This lookup accepts an MP4 of either scheme, so it finds one in both modes. findOfflineVideo
    // insists on https and therefore has a result only in the HTTPS run.
    auto mp4 = NUVHostedVideoLookups::findOfflineVideoURL(*video);
    ASSERT_TRUE(mp4);
    auto offline = NUVHostedVideoLookups::findOfflineVideo(*video);
    ASSERT_EQ(offline.has_value(), secure);
    auto whole = fetch(*mp4);
    ASSERT_EQ(whole.status, 200);
    // An MP4 file opens with a four-byte box size followed by the box type, which puts "ftyp" at
    // offset 4.
    EXPECT_EQ(whole.body.substr(4, 4), "ftyp");
    if (offline) {
        EXPECT_EQ((*offline)[zova::NUVBCOVVideo::kBrightCoveVideoURL()], platform::Value(*mp4));
        EXPECT_EQ((*offline)[zova::NUVBCOVVideo::kBrightCoveVideoSize()], platform::Value(static_cast<std::int64_t>(whole.body.size())));
    }

    // Both ends of a range count, so "bytes=0-99" is 100 bytes, and "bytes=-50" is the last 50. An
    // end beyond the file is cut to its last byte, but a start equal to the size is already one
    // past it and gets 416. This back end gives 416 as well for reversed ends, for several ranges
    // at once and for a unit other than bytes.
    std::string size = std::to_string(whole.body.size());
    struct Case {
        std::string range;
        int status;
        std::size_t first, length;
    } cases[] = {
        {"bytes=0-99", 206, 0, 100},
        {"bytes=100-", 206, 100, whole.body.size() - 100},
        {"bytes=-50", 206, whole.body.size() - 50, 50},
        {"bytes=10-999999999", 206, 10, whole.body.size() - 10},
        {"bytes=50-10", 416, 0, 0},
        {"bytes=" + size + "-", 416, 0, 0},
        {"bytes=0-1,5-6", 416, 0, 0},
        {"items=0-1", 416, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range);
        auto part = fetch(*mp4, c.range);
        EXPECT_EQ(part.status, c.status);
        // The 416 cases carry zeros for first and length, which describe no body to compare.
        if (c.status != 206) continue;
        EXPECT_EQ(part.body, whole.body.substr(c.first, c.length));
        // The header names the last byte, not the length: first 0 and length 100 give "bytes
        // 0-99/" and then the full size.
        EXPECT_EQ(part.contentRange,
                  "bytes " + std::to_string(c.first) + "-" + std::to_string(c.first + c.length - 1) + "/" + size);
    }
}

// The demo tenant keeps the welcome video's position at 1 s and takes only pseudonymous viewers;
// the tracker takes any engagement report.
TEST_P(NUVDemoVideoCatalogueTest, TheDemoKeepsTheWelcomeVideosPosition) {
    const std::string viewer(64, 'a');
    auto kept = fetch(backend.baseURL() + "/NUVService/assets/playback/2001/" + viewer + "/57001,57002");
    ASSERT_EQ(kept.status, 200);
    // Parsed before comparing, so spacing in the body does not matter. The records come in the
    // order of the ids in the path, and a video at position 0 still gets one.
    auto records = platform::JSON::parse(kept.body);
    ASSERT_TRUE(records && records->array());
    EXPECT_EQ(*records, platform::JSON::parse(R"([{"video_id":"57001","playhead_seconds":1},
                                                 {"video_id":"57002","playhead_seconds":0}])"));
    // The wrong viewers are 64 characters in upper case, 63 in lower case, and a plain number in
    // place of a pseudonymous id.
    for (const std::string& bad : {std::string(64, 'A'), std::string(63, 'a'), std::string("1001")})
        EXPECT_EQ(fetch(backend.baseURL() + "/NUVService/assets/playback/2001/" + bad + "/57001").status, 400) << bad;
    EXPECT_EQ(fetch(backend.baseURL() + "/v2/tracker?video=57001").status, 200);
}

// The short-video feed's videos (91 to 96) are hosted too, each under its feed title with its HLS
// set; 91 has a single subtitle rendition, "en-US", in its master and as its one sidecar track,
// the others the set's plain three.
TEST_P(NUVDemoVideoCatalogueTest, TheShortVideoFeedsVideosHaveDocumentsAndStreams) {
    // Indexed by id - 91, so 91 takes the first title and 96 the sixth. The titles have to stay in
    // the order of the ids.
    const char* titles[] = {"Thirty-Second Greeting", "Setting Up a Table", "Cable Colours in a Minute", "Closing Checklist",
                            "Greeting a Returning Visitor by Name Without Making It Awkward for Either of You", "Opening Checklist"};
    // Counts the subtitle entries of a master playlist. Searching again from at + 1 moves past the
    // match just counted, without which the loop would not end.
    auto renditions = [](const std::string& master) {
        std::size_t count = 0;
        for (auto at = master.find("TYPE=SUBTITLES"); at != std::string::npos; at = master.find("TYPE=SUBTITLES", at + 1)) ++count;
        return count;
    };
    for (int id = 91; id <= 96; ++id) {
        SCOPED_TRACE(id);
        auto video = lookUp(std::to_string(id));
        ASSERT_TRUE(video);
        EXPECT_EQ(video->properties["name"], platform::Value(titles[id - 91]));
        ASSERT_TRUE(video->playableSource());
        EXPECT_EQ(video->playableSource()->url, backend.baseURL() + "/media/stream/" + std::to_string(id) + ".m3u8");
        auto master = fetch(video->playableSource()->url.value_or(""));
        ASSERT_EQ(master.status, 200);
        const platform::Array* tracks = video->properties[HostedVideo::TextTracksKey].array();
        ASSERT_TRUE(tracks);
        if (id == 91) {
            EXPECT_EQ(renditions(master.body), 1u);
            EXPECT_NE(master.body.find("LANGUAGE=\"en-US\""), std::string::npos);
            ASSERT_EQ(tracks->size(), 1u);
            EXPECT_EQ((*tracks)[0][HostedVideo::SourceLanguageKey], platform::Value("en-US"));
            EXPECT_EQ(fetch(*(*tracks)[0][HostedVideo::SourceURLKey].textValue()).status, 200);
        } else {
            EXPECT_EQ(renditions(master.body), 3u);
            EXPECT_NE(master.body.find("LANGUAGE=\"de\""), std::string::npos);
        }
        // The rest of the set plays as before.
        EXPECT_NE(master.body.find("#EXT-X-STREAM-INF"), std::string::npos);
    }
    // The first id after the feed's range is not hosted, which fixes the upper end of the set.
    EXPECT_FALSE(lookUp("97"));
}

// The generator ends each test's name with its mode, so a failure shows which one it came from.
// The names must differ and may not hold punctuation such as spaces or dashes.
INSTANTIATE_TEST_SUITE_P(Modes, NUVDemoVideoCatalogueTest, ::testing::Values(LocalBackend::Mode::HTTP, LocalBackend::Mode::HTTPS),
                         [](const auto& info) { return info.param == LocalBackend::Mode::HTTPS ? "HTTPS" : "HTTP"; });

}  // namespace
}  // namespace demovideocataloguetest

