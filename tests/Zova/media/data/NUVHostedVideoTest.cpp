/*
 * Checks how a hosted video's document is read and what the app picks from it: the order of MP4
 * sources, the downloadable copy, the subtitle tracks for the learner's locales and the account
 * id. Small helpers build the documents in memory, so no catalogue is asked. The fixture signs in
 * a learner and stores the locale tables that the subtitle results depend on. The account tests
 * have no fixture: they set the shared session themselves and need a process in which no account
 * has been resolved yet.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/media/HostedVideo.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Zova/archive/NUVLocalizationPersistentService.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/media/data/NUVBCOVVideo.hpp"
#include "Zova/media/data/NUVHostedVideoLookups.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"

namespace hostedvideotest {
namespace {

using platform::Array;
using platform::Dictionary;
using platform::HostedVideo;
using zova::NUVBCOVVideo;
using zova::NUVHostedVideoLookups;

// A document that is refused is recorded as a failure, and an empty video is returned so that the
// calling test can go on.
HostedVideo video(Dictionary document) {
    auto made = HostedVideo::fromDocument(document);
    EXPECT_TRUE(made);
    return made.value_or(HostedVideo{});
}

// A bitrate or size that is not given leaves its key out of the document altogether, which is how
// the tests make a source without one instead of one with 0.
Dictionary source(const char* url, const char* delivery, std::optional<int> bitrate, std::optional<int> size = std::nullopt) {
    Dictionary made{{"src", url}, {"delivery", delivery}};
    if (bitrate) made.set("avg_bitrate", *bitrate);
    if (size) made.set("size", *size);
    return made;
}

// A source without a URL appears as "(none)", so it keeps its place in the compared list.
std::vector<std::string> urls(const std::vector<HostedVideo::Source>& sources) {
    std::vector<std::string> found;
    for (const auto& each : sources) found.push_back(each.url.value_or("(none)"));
    return found;
}

// A learner with the locales "en_US" and "de_DE", whose stored tables publish "en_US" (with the
// subtitle fallback "fr") and "de_DE".
class NUVHostedVideoTest : public ::testing::Test {
protected:
    // "fr" is not among the learner's available locales. It is published only as the fallback in
    // the "en_US" table, so its appearance in a result shows that the stored tables were read.
    void SetUp() override {
        auto details = std::make_shared<zova::NUVLearnerDetails>();
        details->learnerID = 5;
        details->preferredLocaleCode = "en_US";
        details->availableLocales = platform::Value(Array{Dictionary{{"localeCode", "en_US"}}, Dictionary{{"localeCode", "de_DE"}}});
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        platform::Error error;
        ASSERT_TRUE(zova::NUVLocalizationPersistentService::saveLocalization(
            Dictionary{{"en_US", Dictionary{{"ZOVA", Dictionary{{"NUV.WELCOME.URL.LOCALECODE", "en_US"},
                                                                {"NUV.SUBTITLE.FALLBACK.LOCALECODES", "fr"}}}}},
                       {"de_DE", Dictionary{{"ZOVA", Dictionary{{"NUV.WELCOME.URL.LOCALECODE", "de_DE"}}}}}},
            &error))
            << error.localizedDescription();
    }
    void TearDown() override {
        zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
        zova::NUVLocalization::sharedLocalizer().clear();
    }

    platform::TemporaryContainer container_;
};

TEST_F(NUVHostedVideoTest, TheCataloguesDocumentNeedsAnID) {
    EXPECT_FALSE(HostedVideo::fromDocument(Dictionary{{"sources", Array{}}}));
    // The second source has no "src". It is kept with an empty URL instead of being dropped, so
    // code that goes through the sources has to expect one.
    auto made = video({{"id", "77"},
                       {"name", "Spring"},
                       {"sources", Array{source("https://m/a.mp4", "mp4", 900, 12), Dictionary{{"delivery", "hls"}}}}});
    EXPECT_EQ(made.identifier, "77");
    ASSERT_EQ(made.sources.size(), 2u);
    EXPECT_EQ(made.sources[0].url, "https://m/a.mp4");
    EXPECT_EQ(made.sources[0].deliveryMethod, HostedVideo::MP4DeliveryMethod);
    // Values from the document remain readable under their own keys beside the parsed fields.
    EXPECT_EQ(made.sources[0].properties["size"], platform::Value(12));
    EXPECT_EQ(made.sources[1].url, std::nullopt);
    EXPECT_EQ(made.properties["name"], platform::Value("Spring"));
}

// MP4 sources only, the highest bitrate first, one without a bitrate last, ties in their order;
// the downloadable copy is the first https one, its size 0 when the source has none.
TEST_F(NUVHostedVideoTest, TheDownloadableCopyIsTheBestHTTPSMP4) {
    auto made = video({{"id", "1"},
                       {"sources", Array{source("https://m/none.mp4", "mp4", std::nullopt), source("https://m/low.mp4", "mp4", 500),
                                         source("http://m/best.mp4", "mp4", 9000), source("https://m/tie-a.mp4", "mp4", 3000),
                                         source("https://m/stream.m3u8", "hls", 20000), source("https://m/tie-b.mp4", "mp4", 3000)}}});
    // The HLS source has the highest bitrate, 20000, but is left out for its delivery method. The
    // rest follow as 9000, 3000, 3000, 500 and none, with tie-a before tie-b as in the document.
    EXPECT_EQ(urls(NUVHostedVideoLookups::mp4Sources(made)),
              (std::vector<std::string>{"http://m/best.mp4", "https://m/tie-a.mp4", "https://m/tie-b.mp4", "https://m/low.mp4",
                                        "https://m/none.mp4"}));
    // Takes the head of that list whatever its scheme. findOfflineVideo passes over the same http
    // source at 9000 and settles on tie-a at 3000.
    EXPECT_EQ(NUVHostedVideoLookups::findOfflineVideoURL(made), "http://m/best.mp4");
    auto offline = NUVHostedVideoLookups::findOfflineVideo(made);
    ASSERT_TRUE(offline);
    EXPECT_EQ((*offline)[NUVBCOVVideo::kBrightCoveVideoURL()], platform::Value("https://m/tie-a.mp4"));
    EXPECT_EQ((*offline)[NUVBCOVVideo::kBrightCoveVideoSize()], platform::Value(0));

    auto sized = video({{"id", "2"}, {"sources", Array{source("https://m/a.mp4", "mp4", 1, 4096)}}});
    EXPECT_EQ((*NUVHostedVideoLookups::findOfflineVideo(sized))[NUVBCOVVideo::kBrightCoveVideoSize()], platform::Value(4096));
    // An MP4 offered only over http gives no downloadable copy at all.
    EXPECT_FALSE(NUVHostedVideoLookups::findOfflineVideo(video({{"id", "3"}, {"sources", Array{source("http://m/a.mp4", "mp4", 1)}}})));
    EXPECT_FALSE(NUVHostedVideoLookups::findOfflineVideoURL(video({{"id", "4"}, {"sources", Array{}}})));
}

// One track per app locale in the locales' order (lower-cased, "_" made "-"), the published
// fallbacks included; none when nothing is left or the list holds something other than maps.
TEST_F(NUVHostedVideoTest, SubtitlesAreTheTracksInTheAppsLocales) {
    // The fallback "fr" stands directly after "en-us", the locale whose table names it, and before
    // "de-de".
    EXPECT_EQ(NUVBCOVVideo::availableLocales(), (std::vector<std::string>{"en-us", "fr", "de-de"}));
    // The selected locale is the one whose texts were loaded, case kept.
    (void)zova::NUVLocalization::sharedLocalizer().localizedStringForKey("NUV.WELCOME.URL.LOCALECODE");
    EXPECT_EQ(NUVBCOVVideo::currentLocaleCode(), "en-US");

    Dictionary french{{"src", "f.vtt"}, {"srclang", "fr"}}, english{{"src", "e.vtt"}, {"srclang", "en-US"}},
        secondEnglish{{"src", "e2.vtt"}, {"srclang", "en-us"}}, spanish{{"src", "s.vtt"}, {"srclang", "es"}},
        german{{"src", "g.vtt"}, {"srclang", "DE-de"}};
    // Tags are matched without regard to case, so "DE-de" serves "de-de". Both English tracks
    // match "en-us" and the earlier one wins. Spanish has no matching locale, and the result
    // follows the locales and not the order of the tracks.
    EXPECT_EQ(NUVHostedVideoLookups::textTracksForAppLocales(Array{spanish, german, french, english, secondEnglish}),
              (Array{english, french, german}));
    EXPECT_TRUE(NUVHostedVideoLookups::textTracksForAppLocales(Array{}).empty());

    auto withTracks = [](Array tracks) {
        return video({{"id", "9"}, {"sources", Array{}}, {HostedVideo::TextTracksKey, std::move(tracks)}});
    };
    EXPECT_EQ(NUVHostedVideoLookups::findSubtitlesForDisplay(withTracks({spanish, english})), (Array{english}));
    // With no track left the result is an empty optional, where textTracksForAppLocales returns an
    // empty array.
    EXPECT_FALSE(NUVHostedVideoLookups::findSubtitlesForDisplay(withTracks({spanish})));
    // A single entry that is not a map rejects the whole list, although the English track beside
    // it would match.
    EXPECT_FALSE(NUVHostedVideoLookups::findSubtitlesForDisplay(withTracks({english, platform::Value("not a track")})));
    EXPECT_FALSE(NUVHostedVideoLookups::findSubtitlesForDisplay(video({{"id", "10"}, {"sources", Array{}}})));
}

}  // namespace
}  // namespace hostedvideotest

namespace hostedvideotest {
namespace {

std::shared_ptr<zova::NUVLearnerDetails> learnerWithAccount(std::optional<std::int64_t> account) {
    auto details = std::make_shared<zova::NUVLearnerDetails>();
    details->learnerID = 6;
    details->hostedVideoAccountID = account;
    return details;
}

// The account is resolved once per process (each case in a process of its own): nothing while
// nobody is signed in, then the learner's (1 or more) or else the default setting, kept through
// later sign-ins; a set value replaces it.
TEST(NUVHostedVideoAccountTest, SignedOutKeepsNothingThenTheLearnersAccountStays) {
    auto& session = zova::NUVAppSession::sharedSession();
    session.setLearnerDetails(nullptr);
    // Asking while signed out must not fix the empty answer, or the sign-in that follows could not
    // supply 4242.
    EXPECT_EQ(NUVBCOVVideo::accountId(), std::nullopt);
    session.setLearnerDetails(learnerWithAccount(4242));
    EXPECT_EQ(NUVBCOVVideo::accountId(), "4242");
    // An account of 0 does not count as one and would lead to the default setting if the id were
    // resolved again. That 4242 comes back shows it is not.
    session.setLearnerDetails(learnerWithAccount(0));
    EXPECT_EQ(NUVBCOVVideo::accountId(), "4242");
    NUVBCOVVideo::setAccountId("7007");
    session.setLearnerDetails(nullptr);
    EXPECT_EQ(NUVBCOVVideo::accountId(), "7007");
}

TEST(NUVHostedVideoAccountTest, WithoutTheLearnersAccountTheDefaultSettingStays) {
    auto& session = zova::NUVAppSession::sharedSession();
    session.setLearnerDetails(learnerWithAccount(0));
    // This first call resolves the default and keeps it. The test reads the value instead of
    // naming it, so the setting may change without breaking the test.
    auto fallback = NUVBCOVVideo::accountId();
    ASSERT_TRUE(fallback) << "the default setting of the app's information list";
    // "0" would mean that the learner's 0 had been taken for a real account.
    EXPECT_NE(*fallback, "0");
    session.setLearnerDetails(learnerWithAccount(4242));
    // 4242 would have been used had it been there at the first call. It comes too late to replace
    // the kept default.
    EXPECT_EQ(NUVBCOVVideo::accountId(), fallback);
    session.setLearnerDetails(nullptr);
}

}  // namespace
}  // namespace hostedvideotest
