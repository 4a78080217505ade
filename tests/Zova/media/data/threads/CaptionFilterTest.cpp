/*
 * Checks what a player receives when its playlists pass through the caption filter. A test puts a
 * reply on a local HTTPS back end and asks the loader for it under the filter's own scheme; the
 * filter fetches it over https, edits it if it is a playlist, and answers through three callbacks
 * that fill a Heard. The test thread turns the main run loop until that Heard reports a finish,
 * then compares body, response and error. The learner's locales live in the shared app session, so
 * they must be set before a load.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/media/engine/MediaError.hpp"
#include "Platform/media/loading/AssetResourceLoader.hpp"
#include "Platform/media/loading/AssetResourceLoadingRequest.hpp"
#include "Platform/net/HTTPURLResponse.hpp"
#include "Platform/net/URLSessionConfiguration.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/services/testing/SystemLogCapture.hpp"
#include "Zova/media/data/HLSClosedCaptionFilterer.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace captionfiltertest {
namespace {

using platform::Array;
using platform::Dictionary;
using zova::HLSClosedCaptionFilterer;
using zova::backend::BackendReply;
using zova::backend::LocalBackend;

constexpr const char* PlaylistType = "application/vnd.apple.mpegurl";

// What the engine's side of one loading request heard; filled on the loader's and the URL
// session's queues.
struct Heard {
    // Mutable so that the const finished() can lock it. It isn't recursive: a thread that holds it
    // must not call finished() or waitFor() on the same object.
    mutable std::mutex mutex;
    std::shared_ptr<const platform::HTTPURLResponse> response;
    std::string body;
    std::optional<platform::Error> error;
    int finishes = 0;
    int dataCalls = 0;

    bool finished() const {
        std::lock_guard lock(mutex);
        return finishes > 0;
    }
};

// Callbacks in the order the sink takes them: response, data, finish. Each holds its own
// shared_ptr, so the Heard stays alive for a late callback even after the test has let go of it.
platform::AssetResourceLoadingRequest::Sink sinkInto(const std::shared_ptr<Heard>& heard) {
    return {[heard](const std::shared_ptr<const platform::HTTPURLResponse>& response) {
                std::lock_guard lock(heard->mutex);
                heard->response = response;
            },
            [heard](const platform::Data& bytes) {
                std::lock_guard lock(heard->mutex);
                heard->body.append(bytes.begin(), bytes.end());
                ++heard->dataCalls;
            },
            [heard](const std::optional<platform::Error>& error) {
                std::lock_guard lock(heard->mutex);
                // Error and count change under one lock, so whoever sees finished() turn true also
                // finds the error in place.
                heard->error = error;
                ++heard->finishes;
            }};
}

// Gives 1 only for a single field spelled exactly Content-Length. Another spelling adds 100, so
// the right field beside a leftover content-length gives 101.
int contentLengthFields(const platform::HTTPURLResponse& response) {
    int count = 0;
    for (const auto& [name, value] : response.allHeaderFields)
        if (name == "Content-Length") ++count;
        else if (platform::headerValue({{name, value}}, "Content-Length")) count += 100;  // another spelling
    return count;
}

// Codes use underscores while playlists use hyphens: these entries admit the subtitle languages
// en-US, en, de-DE and de.
Array learnerLocales() {
    return Array{Dictionary{{"localeCode", "en_US"}, {"parentLocaleCode", "en"}},
                 Dictionary{{"localeCode", "de_DE"}, {"parentLocaleCode", "de"}}};
}

// The filterer as a player installs it (its own concurrent queue), in front of the local back end
// in HTTPS mode; the learner speaks en_US and de_DE.
class CaptionFilterTest : public ::testing::Test {
protected:
    // The certificate authority goes into the environment before the first load, so that the https
    // fetch can accept the back end's certificate. A test that needs other locales calls signIn()
    // again.
    void SetUp() override {
        ::setenv(platform::URLSessionConfiguration::CertificateAuthoritySetting, backend.certificateAuthorityPath().c_str(), 1);
        signIn(platform::Value(learnerLocales()));
        loader->setDelegate(filterer, HLSClosedCaptionFilterer::makeQueue());
    }
    // The environment variable and the shared session belong to the whole process; left in place,
    // they would reach later tests.
    void TearDown() override {
        backend.stop();
        zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
        ::unsetenv(platform::URLSessionConfiguration::CertificateAuthoritySetting);
    }

    // Replaces the shared session's learner. With nullopt it still sets a details object, only
    // without a list of locales.
    static void signIn(std::optional<platform::Value> locales) {
        auto details = std::make_shared<zova::NUVLearnerDetails>();
        details->learnerID = 31;
        details->availableLocales = std::move(locales);
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    }
    std::string schemeURL(const std::string& path) const {
        return std::string(HLSClosedCaptionFilterer::Scheme) + "://127.0.0.1:" + std::to_string(backend.port()) + path;
    }
    // Returns without waiting for the answer, so pass the result to waitFor() before reading it.
    // The path must make a parseable URL, since the parse result is dereferenced directly.
    std::shared_ptr<Heard> load(const std::string& path, std::optional<std::string> range = std::nullopt) {
        auto heard = std::make_shared<Heard>();
        platform::URLRequest request(*platform::URL::parse(schemeURL(path)));
        if (range) request.setValue(*range, "Range");
        (void)loader->load(request, sinkInto(heard));
        return heard;
    }
    // Keeps the main run loop turning while it waits, and returns false when the limit of 10
    // passes without a finish. The predicate locks the Heard's mutex, so callers lock it only
    // after this returns.
    static bool waitFor(const std::shared_ptr<Heard>& heard) {
        return platform::RunLoop::main().runUntil([&] { return heard->finished(); }, 10);
    }

    // Members are destroyed in reverse order: the loader goes before the filterer it was given,
    // and the back end goes last.
    LocalBackend backend{LocalBackend::Mode::HTTPS};
    std::shared_ptr<HLSClosedCaptionFilterer> filterer = std::make_shared<HLSClosedCaptionFilterer>();
    std::shared_ptr<platform::AssetResourceLoader> loader = platform::AssetResourceLoader::make();
};

// Master playlists through the loader: what stays of each, its Content-Length the new byte count
// (one field), the status as fetched.
TEST_F(CaptionFilterTest, MasterPlaylistsKeepTheLearnersSubtitleRenditions) {
    struct Case {
        const char* name;
        std::optional<platform::Value> locales;  // none: nobody signed in
        std::string playlist;
        std::string expected;
        int status = 200;
    };
    // Refers to the group subs. The filter leaves this reference alone even when it has removed
    // that group's last rendition.
    const std::string stream = "#EXT-X-STREAM-INF:BANDWIDTH=800000,SUBTITLES=\"subs\",AUDIO=\"aud\"\nvideo.m3u8\n";
    // French stands here in three kinds of media. The audio and the closed captions stay; of the
    // subtitles, en-US matches en_US, de matches a parent locale, and only fr-FR goes.
    const std::string mixed =
        "#EXTM3U\n"
        "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aud\",LANGUAGE=\"fr\",NAME=\"Français\",URI=\"audio/fr.m3u8\"\n"
        "#EXT-X-MEDIA:TYPE=CLOSED-CAPTIONS,GROUP-ID=\"cc\",LANGUAGE=\"fr\",NAME=\"CC\",INSTREAM-ID=\"CC1\"\n"
        "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"subs\",LANGUAGE=\"en-US\",NAME=\"English\",URI=\"subs/en.m3u8\"\n"
        "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"subs\",LANGUAGE=\"fr-FR\",NAME=\"Français\",URI=\"subs/fr.m3u8\"\n"
        "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"subs\",LANGUAGE=\"de\",NAME=\"Deutsch\",URI=\"subs/de.m3u8\"\n";
    const std::string mixedKept =
        "#EXTM3U\n"
        "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aud\",LANGUAGE=\"fr\",NAME=\"Français\",URI=\"audio/fr.m3u8\"\n"
        "#EXT-X-MEDIA:TYPE=CLOSED-CAPTIONS,GROUP-ID=\"cc\",LANGUAGE=\"fr\",NAME=\"CC\",INSTREAM-ID=\"CC1\"\n"
        "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"subs\",LANGUAGE=\"en-US\",NAME=\"English\",URI=\"subs/en.m3u8\"\n"
        "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"subs\",LANGUAGE=\"de\",NAME=\"Deutsch\",URI=\"subs/de.m3u8\"\n";
    // Order decides here, and the learner has none of ja, es and it. The first ja goes. In the
    // next line DEFAULT=YES comes before LANGUAGE, so ja is admitted from there on, and the later
    // ja stays although it isn't a default and is in another group. In the es line LANGUAGE comes
    // first, so its DEFAULT=YES is too late and the line goes. DEFAULT=NO admits nothing, so the
    // last line goes as well.
    const std::string defaults =
        "#EXTM3U\n"
        "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"s\",LANGUAGE=\"ja\",NAME=\"before\",URI=\"ja0.m3u8\"\n"
        "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"s\",DEFAULT=YES,LANGUAGE=\"ja\",NAME=\"default\",URI=\"ja1.m3u8\"\n"
        "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"t\",LANGUAGE=\"ja\",NAME=\"after\",URI=\"ja2.m3u8\"\n"
        "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"s\",LANGUAGE=\"es\",DEFAULT=YES,NAME=\"late default\",URI=\"es.m3u8\"\n"
        "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"s\",DEFAULT=NO,LANGUAGE=\"it\",URI=\"it.m3u8\"\n";
    const std::string defaultsKept =
        "#EXTM3U\n"
        "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"s\",DEFAULT=YES,LANGUAGE=\"ja\",NAME=\"default\",URI=\"ja1.m3u8\"\n"
        "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"t\",LANGUAGE=\"ja\",NAME=\"after\",URI=\"ja2.m3u8\"\n";
    // Tells whether a usable locale list was found. With the usual learner en-US would stay; with
    // no list it goes, and fr stays only because it is the default.
    const std::string onlyDefault =
        "#EXTM3U\n"
        "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"s\",LANGUAGE=\"en-US\",URI=\"en.m3u8\"\n"
        "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"s\",DEFAULT=YES,LANGUAGE=\"fr\",URI=\"fr.m3u8\"\n" +
        stream;
    const std::string onlyDefaultKept =
        "#EXTM3U\n"
        "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"s\",DEFAULT=YES,LANGUAGE=\"fr\",URI=\"fr.m3u8\"\n" +
        stream;
    // The comparison is exact once a locale's underscore has become a hyphen: de_DE admits de-DE,
    // even in single quotes, but en-us, EN and de_DE in a playlist go. A number inside one entry
    // discards the whole list, so en-US goes although its own entry holds only text. A quoted TYPE
    // still counts as a subtitle, while a lower-case tag isn't recognised and stays. CRLF and a
    // lone CR both become LF, blank lines survive, and a last line without an end gets one.
    const Case cases[] = {
        {"only subtitles in other languages go", platform::Value(learnerLocales()), mixed + stream, mixedKept + stream},
        {"a subtitle group emptied of renditions stays referenced", platform::Value(learnerLocales()),
         "#EXTM3U\n#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"subs\",LANGUAGE=\"fr\",URI=\"fr.m3u8\"\n" + stream,
         "#EXTM3U\n" + stream},
        {"case or underscore differences go", platform::Value(learnerLocales()),
         "#EXTM3U\n"
         "#EXT-X-MEDIA:TYPE=SUBTITLES,LANGUAGE=\"en-us\",URI=\"a.m3u8\"\n"
         "#EXT-X-MEDIA:TYPE=SUBTITLES,LANGUAGE=\"de_DE\",URI=\"b.m3u8\"\n"
         "#EXT-X-MEDIA:TYPE=SUBTITLES,LANGUAGE=\"EN\",URI=\"c.m3u8\"\n"
         "#EXT-X-MEDIA:TYPE=SUBTITLES,LANGUAGE='de-DE',URI=\"d.m3u8\"\n",
         "#EXTM3U\n#EXT-X-MEDIA:TYPE=SUBTITLES,LANGUAGE='de-DE',URI=\"d.m3u8\"\n"},
        {"a parent locale admits both forms",
         platform::Value(Array{Dictionary{{"localeCode", "pt_BR"}, {"parentLocaleCode", "pt"}}}),
         "#EXTM3U\n"
         "#EXT-X-MEDIA:TYPE=SUBTITLES,LANGUAGE=\"pt-BR\",URI=\"a.m3u8\"\n"
         "#EXT-X-MEDIA:TYPE=SUBTITLES,LANGUAGE=\"pt\",URI=\"b.m3u8\"\n"
         "#EXT-X-MEDIA:TYPE=SUBTITLES,LANGUAGE=\"pt-PT\",URI=\"c.m3u8\"\n",
         "#EXTM3U\n"
         "#EXT-X-MEDIA:TYPE=SUBTITLES,LANGUAGE=\"pt-BR\",URI=\"a.m3u8\"\n"
         "#EXT-X-MEDIA:TYPE=SUBTITLES,LANGUAGE=\"pt\",URI=\"b.m3u8\"\n"},
        {"a number in a locale entry empties the list",
         platform::Value(Array{Dictionary{{"localeCode", "en_US"}}, Dictionary{{"localeCode", "fr_FR"}, {"rank", 2}}}),
         onlyDefault, onlyDefaultKept},
        {"locales that are no list", platform::Value("en_US"), onlyDefault, onlyDefaultKept},
        {"nobody signed in", std::nullopt, onlyDefault, onlyDefaultKept},
        {"a default before its language admits it for later renditions", platform::Value(learnerLocales()), defaults,
         defaultsKept},
        {"without a language a subtitle goes, without a type a rendition stays", platform::Value(learnerLocales()),
         "#EXTM3U\n"
         "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"s\",NAME=\"Unknown\",URI=\"x.m3u8\"\n"
         "#EXT-X-MEDIA:TYPE=SUBTITLES,LANGUAGE=,URI=\"y.m3u8\"\n"
         "#EXT-X-MEDIA:TYPE=\"SUBTITLES\",LANGUAGE=\"fr\",URI=\"z.m3u8\"\n"
         "#EXT-X-MEDIA:GROUP-ID=\"s\",LANGUAGE=\"fr\",NAME=\"No type\"\n"
         "#ext-x-media:TYPE=SUBTITLES,LANGUAGE=\"fr\"\n",
         "#EXTM3U\n"
         "#EXT-X-MEDIA:GROUP-ID=\"s\",LANGUAGE=\"fr\",NAME=\"No type\"\n"
         "#ext-x-media:TYPE=SUBTITLES,LANGUAGE=\"fr\"\n"},
        {"CRLF in, LF out with a final line end", platform::Value(learnerLocales()),
         "#EXTM3U\r\n#EXT-X-VERSION:3\r\n#EXT-X-MEDIA:TYPE=SUBTITLES,LANGUAGE=\"fr\",URI=\"fr.m3u8\"\r\n"
         "#EXT-X-STREAM-INF:BANDWIDTH=1\r\n\r\nvideo.m3u8",
         "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-STREAM-INF:BANDWIDTH=1\n\nvideo.m3u8\n"},
        {"a media playlist comes back equal but for line ends", platform::Value(learnerLocales()),
         "#EXTM3U\r\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\rseg0.ts\r\n#EXT-X-ENDLIST",
         "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\nseg0.ts\n#EXT-X-ENDLIST\n"},
        {"an error status is filtered all the same", platform::Value(learnerLocales()), mixed, mixedKept, 404},
    };
    platform::SystemLogCapture log;
    int index = 0;
    for (const auto& c : cases) {
        signIn(c.locales);
        const std::string path = "/media/stream/case" + std::to_string(index++) + ".m3u8";
        backend.setReply("GET", path, BackendReply::text(c.playlist, PlaylistType, c.status));
        auto heard = load(path, "bytes=0-1");  // a range asked for: the playlist comes whole
        ASSERT_TRUE(waitFor(heard)) << c.name;
        std::lock_guard lock(heard->mutex);
        EXPECT_EQ(heard->body, c.expected) << c.name;
        EXPECT_EQ(heard->error, std::nullopt) << c.name;
        ASSERT_TRUE(heard->response) << c.name;
        EXPECT_EQ(heard->response->statusCode, c.status) << c.name;
        EXPECT_EQ(heard->response->url.scheme(), std::optional<std::string>("https")) << c.name;
        // Bytes, not characters: the ç of Français counts as two in UTF-8.
        EXPECT_EQ(heard->response->valueForHTTPHeaderField("Content-Length"), std::to_string(c.expected.size())) << c.name;
        EXPECT_EQ(contentLengthFields(*heard->response), 1) << c.name;
    }
    // What went was fetched over https, and each removal was logged with its line.
    for (const auto& request : backend.requests()) EXPECT_FALSE(request.header("Range")) << request.path;
    int removals = 0;
    bool loggedFrench = false;
    for (const auto& entry : log.entries()) {
        if (entry.category != "HLSClosedCaptionFilterer" || entry.subsystem != "com.qum.trelby.zova") continue;
        if (entry.text.starts_with("🎬 Filtering out media selection group: ")) ++removals;
        loggedFrench = loggedFrench ||
                       entry.text == "🎬 Filtering out media selection group: #EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"subs\","
                                     "LANGUAGE=\"fr-FR\",NAME=\"Français\",URI=\"subs/fr.m3u8\"";
    }
    EXPECT_TRUE(loggedFrench);
    // One term for each case in table order, 17 in all. The first 3 is en-us, de_DE and EN; the
    // next is the first ja, es and it; the last is the two subtitles without a language and the
    // one with a quoted type. A new case needs its own term here.
    EXPECT_EQ(removals, 1 + 1 + 3 + 1 + 1 + 1 + 1 + 3 + 3 + 1 + 0 + 1);
}

// Segments and keys reached through the scheme are no playlist: bytes and response as fetched.
// A playlist that is no UTF-8 text ends without data; an empty one with Content-Length 0.
TEST_F(CaptionFilterTest, BodiesThatAreNoPlaylistPassThroughUnchanged) {
    struct Case {
        const char* name;
        std::string body;
        std::string contentType;
        int status;
        std::string expected;
    };
    // The length is given because the text holds zero bytes; without it the string would end after
    // two. The 37 bytes contain CRLF and a subtitle tag, both of which the filter would change in
    // a playlist.
    const std::string segment("\x47\x40\x00\x10\r\n#EXT-X-MEDIA:TYPE=SUBTITLES\n\xff\xfe\x00", 37);
    const std::string key("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f", 16);
    const Case cases[] = {
        {"a segment", segment, "video/mp2t", 200, segment},
        {"a key", key, "application/octet-stream", 200, key},
        {"an HTML error page", "<html>\r\n<body>Not found</body>\r\n</html>", "text/html", 404,
         "<html>\r\n<body>Not found</body>\r\n</html>"},
        {"a playlist by its first line, any type", "#EXTM3U\r\n#EXT-X-ENDLIST", "text/plain", 200,
         "#EXTM3U\n#EXT-X-ENDLIST\n"},
        {"a playlist that is no UTF-8 text", "#EXTM3U\n#EXT-X-MEDIA:NAME=\"\xff\"\n", PlaylistType, 200, ""},
        {"an empty playlist", "", PlaylistType, 200, ""},
    };
    int index = 0;
    for (const auto& c : cases) {
        const std::string path = "/media/stream/body" + std::to_string(index++);
        backend.setReply("GET", path, BackendReply::text(c.body, c.contentType, c.status));
        auto heard = load(path);
        ASSERT_TRUE(waitFor(heard)) << c.name;
        std::lock_guard lock(heard->mutex);
        EXPECT_EQ(heard->body, c.expected) << c.name;
        EXPECT_EQ(heard->error, std::nullopt) << c.name;
        ASSERT_TRUE(heard->response) << c.name;
        EXPECT_EQ(heard->response->statusCode, c.status) << c.name;
        EXPECT_EQ(heard->response->mimeType(), c.contentType) << c.name;
        // Either sign is enough: the text/plain case counts as a playlist by its first line, the
        // empty one by its type.
        const bool playlist = c.body.starts_with("#EXTM3U") || c.contentType == PlaylistType;
        // Made a std::string so that == compares text; two const char pointers would be compared
        // by address.
        const bool valid = c.name != std::string("a playlist that is no UTF-8 text");
        // An edited playlist announces its new size, the other bodies keep the fetched one. The
        // playlist that isn't UTF-8 is among the latter: its response still says 30 bytes although
        // no data arrives.
        EXPECT_EQ(heard->response->expectedContentLength(),
                  static_cast<std::int64_t>(playlist && valid ? c.expected.size() : c.body.size()))
            << c.name;
    }
}

// A "content-length" in lower case is replaced, not left beside the new one; without one the
// header is added and the log shows the empty old value.
TEST_F(CaptionFilterTest, ContentLengthIsReplacedInWhateverCaseItCame) {
    platform::SystemLogCapture log;
    const std::string playlist = "#EXTM3U\r\n#EXT-X-MEDIA:TYPE=SUBTITLES,LANGUAGE=\"fr\",URI=\"fr.m3u8\"\r\n";
    const std::string kept = "#EXTM3U\n";

    auto heard = std::make_shared<Heard>();
    // Built by hand, so the loader and the network play no part in this half and the headers
    // arrive in exactly the spellings given below.
    auto request = platform::AssetResourceLoadingRequest::make(
        platform::URLRequest(*platform::URL::parse("zovavideo://cdn.example/master.m3u8")), sinkInto(heard));
    // Two spellings of the same header with different values, 66 and 1. Both must go, and the log
    // check at the end expects 66 as the old value.
    auto fetched = std::make_shared<platform::HTTPURLResponse>(
        *platform::URL::parse("https://cdn.example/master.m3u8"), 200, "HTTP/2",
        platform::HTTPHeaderFields{{"content-length", std::to_string(playlist.size())}, {"X-Cache", "HIT"},
                                   {"CONTENT-LENGTH", "1"}, {"content-type", PlaylistType}});
    HLSClosedCaptionFilterer::handlePlaylistResponse(request, platform::Data(playlist.begin(), playlist.end()), fetched,
                                                     std::nullopt);
    // No waitFor(): the handler finishes the request before it returns, so the fields below can be
    // read without the lock.
    ASSERT_TRUE(heard->finished());
    EXPECT_EQ(heard->body, kept);
    ASSERT_TRUE(heard->response);
    // Fetched as HTTP/2, so this shows that the response was built anew rather than passed on.
    EXPECT_EQ(heard->response->httpVersion, "HTTP/1.1");
    EXPECT_EQ(heard->response->url.absoluteString(), "https://cdn.example/master.m3u8");
    EXPECT_EQ(heard->response->allHeaderFields,
              (platform::HTTPHeaderFields{{"X-Cache", "HIT"}, {"content-type", PlaylistType}, {"Content-Length", "8"}}));

    // Sent in pieces, the reply carries no length of its own.
    backend.setHandler("GET", "/media/stream/chunked.m3u8", [playlist](const zova::backend::RecordedRequest&) {
        BackendReply reply = BackendReply::text(playlist, PlaylistType);
        reply.pieceSize = 7;
        reply.pieceIntervalSeconds = 0.01;
        return reply;
    });
    auto chunked = load("/media/stream/chunked.m3u8");
    ASSERT_TRUE(waitFor(chunked));
    {
        std::lock_guard lock(chunked->mutex);
        EXPECT_EQ(chunked->body, kept);
        ASSERT_TRUE(chunked->response);
        EXPECT_EQ(chunked->response->valueForHTTPHeaderField("Content-Length"), "8");
    }
    std::vector<std::string> changes;
    for (const auto& entry : log.entries())
        if (entry.text.starts_with("🎬 Changing Content-Length")) changes.push_back(entry.text);
    // In call order: the direct one from 66, then the one in pieces, where the old value is empty
    // and leaves two spaces between from and to. An extra change line would fail the comparison.
    EXPECT_EQ(changes, (std::vector<std::string>{
                           "🎬 Changing Content-Length for HLS playlist from " + std::to_string(playlist.size()) +
                               " to 8 after filtering out closed caption languages.",
                           "🎬 Changing Content-Length for HLS playlist from  to 8 after filtering out closed caption "
                           "languages."}));
}

// Two playlists of one asset in flight at once each get their own text.
TEST_F(CaptionFilterTest, PlaylistsInFlightTogetherEachGetTheirOwnText) {
    BackendReply english = BackendReply::text("#EXTM3U\n#EXTINF:2.0,\nen0.vtt\n", PlaylistType);
    BackendReply master = BackendReply::text(
        "#EXTM3U\n#EXT-X-MEDIA:TYPE=SUBTITLES,LANGUAGE=\"fr\",URI=\"fr.m3u8\"\n#EXT-X-STREAM-INF:BANDWIDTH=1\nv.m3u8\n",
        PlaylistType);
    // Holds both replies back, so the second request reaches the back end while the first is still
    // open.
    english.delaySeconds = master.delaySeconds = 0.3;
    backend.setReply("GET", "/media/stream/subs/en.m3u8", english);
    backend.setReply("GET", "/media/stream/master.m3u8", master);
    auto first = load("/media/stream/master.m3u8");
    auto second = load("/media/stream/subs/en.m3u8");
    ASSERT_TRUE(backend.waitForRequests(2));  // both asked before either is answered
    ASSERT_TRUE(waitFor(first));
    ASSERT_TRUE(waitFor(second));
    std::lock_guard one(first->mutex);
    std::lock_guard two(second->mutex);
    EXPECT_EQ(first->body, "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\nv.m3u8\n");
    EXPECT_EQ(second->body, "#EXTM3U\n#EXTINF:2.0,\nen0.vtt\n");
    // One finish each; a mix-up that finished one request twice would give 2.
    EXPECT_EQ(first->finishes, 1);
    EXPECT_EQ(second->finishes, 1);
}

// A fetch that fails finishes the request with that error (and the output line); a request
// without a URL is refused with the log line.
TEST_F(CaptionFilterTest, FailedFetchesAndRefusals) {
    // Ends the connection instead of completing the reply, so the fetch fails with an error rather
    // than an HTTP status.
    BackendReply dropped;
    dropped.ending = BackendReply::Ending::Drop;
    backend.setReply("GET", "/media/stream/gone.m3u8", dropped);
    ::testing::internal::CaptureStdout();
    auto heard = load("/media/stream/gone.m3u8");
    // Kept in a variable instead of asserted at once: an assertion that failed here would leave
    // the test with stdout still captured.
    const bool finished = waitFor(heard);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(finished);
    {
        std::lock_guard lock(heard->mutex);
        ASSERT_TRUE(heard->error);
        EXPECT_EQ(heard->body, "");
        EXPECT_EQ(printed, "Error: " + heard->error->localizedDescription() + "\n");
    }

    // Opened only now, so entries from the failed fetch above stay out and exactly one is expected
    // below.
    platform::SystemLogCapture log;
    // The request loaded next has no URL to switch to https, so it ends with the loader's refusal
    // error and no fetch is made.
    auto refused = std::make_shared<Heard>();
    (void)loader->load(platform::URLRequest(), sinkInto(refused));
    ASSERT_TRUE(waitFor(refused));
    ASSERT_TRUE(refused->error);
    EXPECT_EQ(refused->error->domain, platform::MediaError::Domain);
    EXPECT_EQ(refused->error->code, platform::MediaError::LoaderRefused);
    auto entries = log.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, platform::SystemLog::Level::Error);
    EXPECT_EQ(entries[0].text, "🎬 Error switching URL to https scheme: <nil>");
}

}  // namespace
}  // namespace captionfiltertest
