/*
 * Checks how NUVHostedVideoLookups picks a stream address from a hosted video's sources, judges a
 * learner's stored subtitle choice and selects a subtitle option on a player item. The fixture
 * fills the shared session and localizer for learner 5; the preference tests then write a choice
 * to the standard user defaults and read it back through the lookup. Session, localizer and
 * defaults outlive a single test, so TearDown has to undo them. The stream and option tests pass
 * their video, group and item in directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/media/HostedVideo.hpp"
#include "Platform/media/player/MediaAsset.hpp"
#include "Platform/media/player/MediaSelectionGroup.hpp"
#include "Platform/media/player/PlayerItem.hpp"
#include "Platform/services/testing/SystemLogCapture.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Zova/archive/NUVLocalizationPersistentService.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/media/data/NUVBCOVVideo.hpp"
#include "Zova/media/data/NUVHostedVideoLookups.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "tests/Platform/media/ScriptedMediaTest.hpp"

namespace subtitlelookuptest {
namespace {

using platform::Array;
using platform::Dictionary;
using platform::HostedVideo;
using zova::NUVHostedVideoLookups;
using zova::SubtitlePreference;

// The delivery value does not decide the choice: "play?f=x.m3u8" and "MASTER.M3U8" are both marked
// "hls" and still come back unchanged as plain first sources.
Dictionary lookupSource(const char* url, const char* delivery) { return Dictionary{{"src", url}, {"delivery", delivery}}; }

// Learner 5 with the locales en_US and de_DE; the en_US table adds the subtitle fallback "fr",
// so the app's locales are en-us, fr, de-de and the selected one en-us.
class SubtitleLookupTest : public ScriptedMediaTest {
protected:
    // A failed save is a fatal failure, so GoogleTest skips the test body but still runs TearDown.
    // The closing lookup is made for its effect on the shared localizer; its text is dropped.
    void SetUp() override {
        ScriptedMediaTest::SetUp();
        auto details = std::make_shared<zova::NUVLearnerDetails>();
        details->learnerID = 5;
        details->preferredLocaleCode = "en_US";
        details->availableLocales =
            platform::Value(Array{Dictionary{{"localeCode", "en_US"}}, Dictionary{{"localeCode", "de_DE"}}});
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        platform::Error error;
        ASSERT_TRUE(zova::NUVLocalizationPersistentService::saveLocalization(
            Dictionary{{"en_US", Dictionary{{"ZOVA", Dictionary{{"NUV.WELCOME.URL.LOCALECODE", "en_US"},
                                                                {"NUV.SUBTITLE.FALLBACK.LOCALECODES", "fr"}}}}},
                       {"de_DE", Dictionary{{"ZOVA", Dictionary{{"NUV.WELCOME.URL.LOCALECODE", "de_DE"}}}}}},
            &error))
            << error.localizedDescription();
        (void)zova::NUVLocalization::sharedLocalizer().localizedStringForKey("NUV.WELCOME.URL.LOCALECODE");
    }
    // The defaults key ends in the learner ID, so the stored choice is removed while the details
    // are still in the session. Once they are gone, the key for learner 5 could not be asked for.
    void TearDown() override {
        (void)platform::UserDefaults::standard().remove(zova::NUVBCOVVideo::brightCoveSubtitleLocaleSelectionKey());
        zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
        zova::NUVLocalization::sharedLocalizer().clear();
        ScriptedMediaTest::TearDown();
    }

    // As a member it is built before SetUp and destroyed after TearDown, so it spans the saves and
    // removals of both.
    platform::TemporaryContainer container_;
};

// The first https ".m3u8" source on "zovavideo" (query kept); otherwise the first source as it
// is; nothing without a first source address.
TEST_F(SubtitleLookupTest, TheFilteredStreamIsTheFirstSecureHLSSource) {
    struct Case {
        const char* name;
        // An empty array is a different case from none: it builds a video without sources, while
        // none leaves the video pointer null. Both must give no address.
        std::optional<Array> sources;  // none: no video at all
        std::optional<std::string> expected;
    };
    // In the http case the MP4 is not HLS and the master is not https, so the result falls back to
    // the first source, the MP4. That first source must have an address even when a later one
    // would fit: "m.m3u8" behind a source without one is not returned. In the first case the
    // scheme alone changes, and the escaped "%2F" in the query stays escaped.
    const Case cases[] = {
        {"an MP4 first, https HLS second",
         Array{lookupSource("https://cdn.example/v/high.mp4", "mp4"),
               lookupSource("https://cdn.example/v/master.m3u8?fastly_token=a%2Fb", "hls")},
         "zovavideo://cdn.example/v/master.m3u8?fastly_token=a%2Fb"},
        {"the first of two https HLS sources",
         Array{lookupSource("https://a.example/one.m3u8", "hls"), lookupSource("https://b.example/two.m3u8", "hls")},
         "zovavideo://a.example/one.m3u8"},
        {"an http HLS source", Array{lookupSource("https://cdn.example/v/high.mp4", "mp4"),
                                     lookupSource("http://cdn.example/v/master.m3u8", "hls")},
         "https://cdn.example/v/high.mp4"},
        {"a name only in the query", Array{lookupSource("https://cdn.example/v/play?f=x.m3u8", "hls")},
         "https://cdn.example/v/play?f=x.m3u8"},
        {"an upper-case extension", Array{lookupSource("https://cdn.example/v/MASTER.M3U8", "hls")},
         "https://cdn.example/v/MASTER.M3U8"},
        {"a first source without an address", Array{Dictionary{{"delivery", "mp4"}}, lookupSource("https://c.example/m.m3u8", "hls")},
         std::nullopt},
        {"no sources", Array{}, std::nullopt},
        {"no video", std::nullopt, std::nullopt},
    };
    platform::SystemLogCapture log;
    for (const auto& c : cases) {
        NUVHostedVideoLookups::Video video;
        if (c.sources) {
            auto made = HostedVideo::fromDocument(Dictionary{
                {"id", "57001"},
                {"sources", *c.sources},
                {HostedVideo::TextTracksKey, Array{Dictionary{{"src", "f.vtt"}, {"srclang", "es"}}}}});
            ASSERT_TRUE(made) << c.name;
            video = std::make_shared<const HostedVideo>(*made);
        }
        auto url = NUVHostedVideoLookups::captionFilteredSourceURL(video);
        EXPECT_EQ(url ? std::optional<std::string>(url->absoluteString()) : std::nullopt, c.expected) << c.name;
    }
    EXPECT_TRUE(log.entries().empty());
}

// What is stored under the learner's key against the candidates en-us (selected), en-us, fr,
// de-de: "off" exactly switches off, anything else is on and a candidate only when it equals one
// lower-cased ("_" and "-" differ).
TEST_F(SubtitleLookupTest, TheStoredChoiceAgainstTheAppsLocales) {
    // The selected locale leads and is not taken out of the list behind it, hence en-us twice. The
    // app's "en_US" appears here as "en-us", but a stored "en_US" is merely lower-cased to "en_us"
    // and so matches nothing.
    const std::vector<std::string> candidates{"en-us", "en-us", "fr", "de-de"};
    struct Case {
        std::optional<std::string> stored;
        bool isCandidate;
        bool on;
    };
    const Case cases[] = {
        {std::nullopt, false, false}, {"off", false, false}, {"OFF", false, true},   {"en_US", false, true},
        {"en-US", true, true},        {"DE-de", true, true}, {"fr", true, true},     {"es", false, true},
        {"", false, true},
    };
    auto& defaults = platform::UserDefaults::standard();
    const std::string key = zova::NUVBCOVVideo::brightCoveSubtitleLocaleSelectionKey();
    ASSERT_EQ(key, "kkBrightCoveLocaleSelection-5");
    for (const auto& c : cases) {
        const std::string name = c.stored.value_or("(nothing)");
        // The defaults keep their value from one case to the next, so a case with nothing stored
        // has to remove the key.
        if (c.stored)
            ASSERT_TRUE(defaults.set(key, *c.stored));
        else
            (void)defaults.remove(key);
        SubtitlePreference preference = NUVHostedVideoLookups::preferredSubtitleLocale();
        EXPECT_EQ(preference.storedLocaleIsCandidate, c.isCandidate) << name;
        EXPECT_EQ(preference.subtitlesOn, c.on) << name;
        // The stored text comes back as it was written: "DE-de" matches de-de but is not itself
        // lower-cased.
        EXPECT_EQ(preference.storedLocale, c.stored) << name;
        EXPECT_EQ(preference.candidateLocales, candidates) << name;
    }
    // Another learner's choice is not this learner's.
    ASSERT_TRUE(defaults.set("kkBrightCoveLocaleSelection-6", "fr"));
    (void)defaults.remove(key);
    // Learner 6 alone has a value at this point, so a lookup that ignored the learner ID would
    // return "fr".
    EXPECT_FALSE(NUVHostedVideoLookups::preferredSubtitleLocale().storedLocale);
    (void)defaults.remove("kkBrightCoveLocaleSelection-6");
}

// Without a selected locale the candidates are the app's locales alone; none at all: a stored
// locale is on but never a candidate.
TEST_F(SubtitleLookupTest, WithoutLocalesNoStoredChoiceIsACandidate) {
    // SetUp has already filled localizer and session, so both are emptied of locales first. The
    // new details keep ID 5, which leaves the key the same and lets TearDown remove the "en".
    zova::NUVLocalization::sharedLocalizer().clear();
    auto details = std::make_shared<zova::NUVLearnerDetails>();
    details->learnerID = 5;
    zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    ASSERT_TRUE(platform::UserDefaults::standard().set("kkBrightCoveLocaleSelection-5", "en"));
    auto preference = NUVHostedVideoLookups::preferredSubtitleLocale();
    EXPECT_EQ(preference, (SubtitlePreference{false, true, std::string("en"), {}}));
}

// The engine key is copied from displayName because name has been moved from by then. Distinct
// names thus give the two German options distinct keys.
std::shared_ptr<const platform::MediaSelectionOption> lookupOption(std::optional<std::string> locale, std::string name) {
    auto option = std::make_shared<platform::MediaSelectionOption>();
    option->displayName = std::move(name);
    option->localeIdentifier = std::move(locale);
    option->mediaType = "sbtl";
    option->engineKey = option->displayName;
    return option;
}

// The first option whose locale matches lower-cased is selected (an option without a locale is
// passed over); no match leaves the selection as it was.
TEST_F(SubtitleLookupTest, SelectingASubtitleTakesTheFirstMatchingOption) {
    auto unnamed = lookupOption(std::nullopt, "Unnamed");
    auto english = lookupOption("en", "English");
    auto german = lookupOption("de-DE", "Deutsch");
    auto secondGerman = lookupOption("de-de", "Deutsch (2)");
    platform::MediaSelectionGroup group({unnamed, english, german, secondGerman}, true, english);
    auto item = platform::PlayerItem::make(platform::MediaAsset::make(*platform::URL::parse("https://m.example/v.m3u8")));
    drain();

    struct Case {
        const char* locale;
        bool found;
        std::shared_ptr<const platform::MediaSelectionOption> selectedAfter;
    };
    // The cases share one item and build on each other: "DE-de" selects Deutsch, "fr" and "" miss
    // and leave it, "EN" moves to English, and "de" misses because a locale must match whole, not
    // by its language part. Options are compared as pointers, so "Deutsch (2)" would not pass for
    // "Deutsch".
    const Case cases[] = {
        {"DE-de", true, german}, {"fr", false, german}, {"", false, german}, {"EN", true, english}, {"de", false, english},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NUVHostedVideoLookups::selectSubtitle(c.locale, group, *item), c.found) << c.locale;
        EXPECT_EQ(item->currentMediaSelection().selectedMediaOption(group), c.selectedAfter) << c.locale;
    }
}

}  // namespace
}  // namespace subtitlelookuptest
