// Who the learner is, for content: the learner-details arguments in both forms, where the locale
// and audiences come from, the stored subtitle choice, the video start-up reports, the device
// facts and the environment reply, with the error reports of each.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/foundation/Locale.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Zova/archive/NUVLocalizationPersistentService.hpp"
#include "Zova/communications/data/NUVCommunicationAssetMetaData.hpp"
#include "Zova/communications/data/NUVCommunicationAssetUserData.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/foundation/NUVSystem.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/media/data/NUVBCOVVideo.hpp"
#include "Zova/session/NUVAudience.hpp"
#include "Zova/web/ui/NUVAccessibleAssetsRequestHandler.hpp"
#include "Zova/web/ui/NUVEnvironmentRequestHandler.hpp"
#include "Zova/web/ui/NUVJavaScriptEngineRequestHandler.hpp"
#include "Zova/web/ui/NUVLocalizationRequestHandler.hpp"
#include "Zova/web/ui/NUVUserDetailsRequestHandler.hpp"
#include "tests/Zova/web/ui/threads/UserDetailsTestSupport.hpp"

namespace userdetailstest {
namespace {

using zova::NUVUserDetailsRequestHandler;
using DetailsHandler = zova::NUVUserDetailsRequestHandler;

// The description and geo are filled in on purpose: the expected staging audiences hold just
// audienceID and audienceTitle, so a reply that let the other two through would fail the
// comparison.
std::shared_ptr<const zova::NUVAudience> audience(std::int64_t ID, const char* title) {
    auto made = std::make_shared<zova::NUVAudience>();
    made->audienceID = ID;
    made->audienceTitle = title;
    made->audienceDesc = "not for the page";
    made->geo = "NA";
    return made;
}

// Puts a fuller learner on top of the base fixture's learner 501 and wraps the handler calls. The
// details and subtitle handlers answer, if at all, before they return, so these helpers need no
// run of the main loop.
class UserDetailsRequestTest : public UserDetailsTest {
protected:
    void SetUp() override {
        UserDetailsTest::SetUp();
        // Fixes the language in which locales are named. The expected names "English", "French"
        // and "German" hold only under an English locale, whatever the machine running the tests
        // is set to.
        platform::Locale::setCurrent("en_US");
        // Works on a copy of the signed-in learner and puts it back with setLearnerDetails, so the
        // ID and preferred locale set by the base fixture stay as they were.
        auto details = std::make_shared<zova::NUVLearnerDetails>(*zova::NUVAppSession::sharedSession().learnerDetails());
        // The apostrophe makes the name a test of quoting: unescaped, it would end the quoted
        // script argument early.
        details->preferredName = "Ana O'Neil";
        details->countryCode = "NZ";
        // The extra region key shows that the learner's own audiences are passed on as stored,
        // unlike staging audiences, which are cut down to ID and title.
        details->audiences = Value(Array{Dictionary{{"audienceID", 4}, {"audienceTitle", "Sales"}, {"region", "NZ"}}});
        // The code qq_ZZ has no language name, so it stays in the list of locales but has no entry
        // in the list of names; the two lists can therefore differ in length.
        details->hostedVideoLocales = Value(Array{"en_US", "fr_FR", "qq_ZZ"});
        // Must come before the removal below, because the key is built from the learner signed in
        // at that moment, here ending in -501.
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        (void)platform::UserDefaults::standard().remove(zova::NUVBCOVVideo::brightCoveSubtitleLocaleSelectionKey());
    }
    // The removal clears the key of whoever is signed in now. After a test that signs out, that is
    // the key without an ID, and a choice stored for 501 stays until SetUp clears it for the next
    // test. This is why both ends remove it.
    void TearDown() override {
        (void)platform::UserDefaults::standard().remove(zova::NUVBCOVVideo::brightCoveSubtitleLocaleSelectionKey());
        platform::Locale::resetCurrent();
        UserDetailsTest::TearDown();
    }

    // Calls the handler directly, without the dispatcher, and takes the scripts it produced.
    // Passing nullopt as the part number stands for content that has none; the two records default
    // to null, which leaves the locale to staging or the learner.
    std::vector<std::string> userDetails(const std::string& payload, std::optional<std::string> partNumber = "PN-1",
                                         const std::shared_ptr<zova::NUVCommunicationAssetUserData>& communication = nullptr,
                                         const std::shared_ptr<zova::NUVLearnAssetUserData>& learnAsset = nullptr) {
        DetailsHandler::handleInitUserDetailsRequest(bridgeURL(DetailsHandler::InitUserDetailsPrefix, payload), *web, partNumber,
                                              communication, learnAsset);
        return takeScripts();
    }
    // The arguments of the one reply to "page.user".
    Value userDetailsArguments(const std::string& payload,
                               const std::shared_ptr<zova::NUVCommunicationAssetUserData>& communication = nullptr,
                               const std::shared_ptr<zova::NUVLearnAssetUserData>& learnAsset = nullptr) {
        auto scripts = userDetails(payload, "PN-1", communication, learnAsset);
        // These checks are EXPECT and not ASSERT because a fatal assertion needs a function
        // returning void. On failure a null Value goes back, and argumentAt turns that into null
        // arguments, so the caller fails its comparisons without reading out of range.
        EXPECT_EQ(scripts.size(), 1u);
        if (scripts.size() != 1) return Value();
        auto arguments = replyArguments(scripts[0], "page.user");
        EXPECT_TRUE(arguments) << scripts[0];
        return arguments.value_or(Value());
    }
    // Leaves any scripts untaken, so that a test can check for itself that the page got no answer.
    void selectSubtitles(const std::string& payload) {
        DetailsHandler::handleBrightcoveLocaleSelection(bridgeURL(DetailsHandler::LocaleSelectedPrefix, payload), *web);
    }

    // Saves a record with its metadata in the main context; nullopt gives an asset without a
    // locale. Two calls make two records with the same asset ID 2007, told apart here by their
    // locale alone. Later changes to the result belong on that same context.
    std::shared_ptr<zova::NUVLearnAssetUserData> learnAsset(std::optional<std::string> localeCode) {
        auto record = main()->insert<zova::NUVLearnAssetUserData>();
        auto metaData = main()->insert<zova::NUVLearnAssetMetaData>();
        metaData->setAssetID(2007);
        metaData->setLocaleCode(std::move(localeCode));
        record->setAssetID(2007);
        record->setLearnerID(Learner);
        record->setMetaData(metaData);
        EXPECT_TRUE(main()->save());
        return record;
    }
    // The communication counterpart of learnAsset, with its own asset ID so the two kinds of
    // content are not mixed up.
    std::shared_ptr<zova::NUVCommunicationAssetUserData> communication(std::optional<std::string> localeCode) {
        auto record = main()->insert<zova::NUVCommunicationAssetUserData>();
        auto metaData = main()->insert<zova::NUVCommunicationAssetMetaData>();
        metaData->setAssetID(3001);
        metaData->setLocaleCode(std::move(localeCode));
        record->setAssetID(3001);
        record->setLearnerID(Learner);
        record->setMetaData(metaData);
        EXPECT_TRUE(main()->save());
        return record;
    }
    static std::vector<std::string> reports(const std::vector<std::string>& scripts) {
        std::vector<std::string> found;
        for (const auto& script : scripts)
            if (script.rfind("Zova.reportError(", 0) == 0) found.push_back(script);
        return found;
    }
};

// Must match the audiences given to the learner in SetUp, region included.
const Value StoredAudiences = Array{Dictionary{{"audienceID", 4}, {"audienceTitle", "Sales"}, {"region", "NZ"}}};
const Value LocaleList = Array{"en_US", "fr_FR", "qq_ZZ"};
// The device's language names each locale; a code it has no name for is left out.
const Value LocaleNames = Array{"English", "French"};

// An identifier above zero gives ten arguments, with the identifier first and the subtitle choice
// at index 8. Otherwise there are eight: no identifier, no subtitle choice, and the rest moved
// down by one. So the locale is at index 3 in the long form and 2 in the short, which the index
// checks in the other tests depend on. Text is read by its leading digits: "7abc" counts as 7,
// "abc" as no identifier.
TEST_F(UserDetailsRequestTest, TheIdentifierPicksTheFormAndOnlyTheFormWithItCarriesTheSubtitleChoice) {
    struct Case {
        const char* identifier;  // JSON, or nullptr for none
        Value expected;
    } cases[] = {
        {"7", Array{7, "501", "Ana O'Neil", "en_US", StoredAudiences, "NZ", "PN-1", LocaleList, Dictionary{}, LocaleNames}},
        {"\"7abc\"", Array{7, "501", "Ana O'Neil", "en_US", StoredAudiences, "NZ", "PN-1", LocaleList, Dictionary{}, LocaleNames}},
        {"0", Array{"501", "Ana O'Neil", "en_US", StoredAudiences, "NZ", "PN-1", LocaleList, LocaleNames}},
        {"-3", Array{"501", "Ana O'Neil", "en_US", StoredAudiences, "NZ", "PN-1", LocaleList, LocaleNames}},
        {"\"abc\"", Array{"501", "Ana O'Neil", "en_US", StoredAudiences, "NZ", "PN-1", LocaleList, LocaleNames}},
        {"null", Array{"501", "Ana O'Neil", "en_US", StoredAudiences, "NZ", "PN-1", LocaleList, LocaleNames}},
        {nullptr, Array{"501", "Ana O'Neil", "en_US", StoredAudiences, "NZ", "PN-1", LocaleList, LocaleNames}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identifier ? c.identifier : "none");
        // The closing brace is left off so that an identifier can be added; it follows in the call
        // below. That keeps the "null" row, where the key is present with a JSON null, apart from
        // the nullptr row, where the key is absent.
        std::string payload = R"({"functionname":"initUserDetails","successCallback":"page.user")";
        if (c.identifier) payload += std::string(",\"identifier\":") + c.identifier;
        EXPECT_EQ(userDetailsArguments(payload + "}"), c.expected);
    }
    // The name reaches the page escaped once, inside its quotes.
    auto scripts = userDetails(R"({"functionname":"initUserDetails","successCallback":"page.user","identifier":2})");
    ASSERT_EQ(scripts.size(), 1u);
    // Looks at the raw script, since the parsed arguments no longer show the escaping. The doubled
    // backslash in this literal is a single one in the script.
    EXPECT_NE(scripts[0].find("'Ana O\\'Neil'"), std::string::npos) << scripts[0];
}

// Walks through the states of one stored setting: chosen, unset for a second learner, chosen by
// that learner, then nobody signed in. The steps depend on their order, as each sign-in changes
// the key that is read and written. Identifier 1 asks for the long form, so the choice is at index
// 8.
TEST_F(UserDetailsRequestTest, TheSubtitleChoiceIsKeptPerLearnerAndReadBack) {
    const std::string ask = R"({"functionname":"initUserDetails","successCallback":"page.user","identifier":1})";
    selectSubtitles(R"({"functionname":"subtitles","identifier":"fr-fr"})");
    EXPECT_TRUE(takeScripts().empty()) << "no answer to a choice";
    // The choice is stored as sent: "fr-fr" is not turned into "fr_FR".
    EXPECT_EQ(platform::UserDefaults::standard().string("kkBrightCoveLocaleSelection-501"), "fr-fr");
    // A stored choice comes back as a list of one code, while no choice is an empty object; the
    // page can tell them apart by type.
    EXPECT_EQ(argumentAt(userDetailsArguments(ask), 8), Value(Array{"fr-fr"}));

    // Another learner has a choice of their own; the first one's is kept.
    auto other = apitest::learner(502, "auth-502");
    // Signing in 502 moves the key to the one ending in -502, where nothing is stored yet, so the
    // next reply shows the empty object again.
    zova::NUVAppSession::sharedSession().setLearnerDetails(other);
    EXPECT_EQ(argumentAt(userDetailsArguments(ask), 8), Value(Dictionary{}));
    selectSubtitles(R"({"functionname":"subtitles","identifier":"de-de"})");
    EXPECT_EQ(platform::UserDefaults::standard().string("kkBrightCoveLocaleSelection-502"), "de-de");
    // Read by its literal key, because the key function now gives the one for 502.
    EXPECT_EQ(platform::UserDefaults::standard().string("kkBrightCoveLocaleSelection-501"), "fr-fr");
    (void)platform::UserDefaults::standard().remove("kkBrightCoveLocaleSelection-502");
    // Without a learner the key has no ID at its end. The reply below still has ten arguments, so
    // the indexes do not move.
    zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
    EXPECT_EQ(zova::NUVBCOVVideo::brightCoveSubtitleLocaleSelectionKey(), "kkBrightCoveLocaleSelection");
    // Nobody signed in: the quoted learner values read "(null)" as every reply writes a missing
    // text, and the page still hears.
    Value arguments = userDetailsArguments(ask);
    // Index 0 is the identifier, so 1 and 2 are the learner ID and the name. They are the text
    // "(null)" and not a null value, because the reply puts these two slots in quotes.
    EXPECT_EQ(argumentAt(arguments, 1), Value("(null)"));
    EXPECT_EQ(argumentAt(arguments, 2), Value("(null)"));
    EXPECT_EQ(argumentAt(arguments, 8), Value(Dictionary{}));
}

// The locale and the audiences are chosen separately. The locale is taken from the communication,
// then the learn asset, then staging, then the learner. Content has no say in the audiences:
// staging gives its selection, or the region's audiences when nothing is selected, and without
// staging the learner's own are sent.
TEST_F(UserDetailsRequestTest, LocaleAndAudiencesComeFromTheContentThenStagingThenTheLearner) {
    auto asset = learnAsset("de_DE");
    // Content that is present but has no locale must not end the search: under staging its row
    // expects fr_CA, the staged locale.
    auto assetWithoutLocale = learnAsset(std::nullopt);
    auto message = communication("es_MX");
    const Value selectedObjects = Array{Dictionary{{"audienceID", 3}, {"audienceTitle", "Managers"}}};
    const Value regionObjects =
        Array{Dictionary{{"audienceID", 1}, {"audienceTitle", "Store"}}, Dictionary{{"audienceID", 2}, {"audienceTitle", "Field"}}};
    struct Case {
        const char* what;
        bool staging;
        std::vector<std::shared_ptr<const zova::NUVAudience>> selected;
        std::shared_ptr<zova::NUVCommunicationAssetUserData> communication;
        std::shared_ptr<zova::NUVLearnAssetUserData> learnAsset;
        Value locale;
        Value audiences;
    } cases[] = {
        {"the learner's own", false, {}, nullptr, nullptr, "en_US", StoredAudiences},
        {"the asset's locale outside staging", false, {}, nullptr, asset, "de_DE", StoredAudiences},
        {"the communication's before the asset's", false, {}, message, asset, "es_MX", StoredAudiences},
        {"staging, nothing selected: the region's audiences", true, {}, nullptr, assetWithoutLocale, "fr_CA", regionObjects},
        {"staging with a selection", true, {audience(3, "Managers")}, nullptr, nullptr, "fr_CA", selectedObjects},
        {"the content's locale even in staging", true, {}, nullptr, asset, "de_DE", regionObjects},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Staging is set anew or cleared in every round, because the session is shared and the row
        // before would otherwise decide this one. The region's audiences are given even to the row
        // with a selection, which shows that the selection wins over them.
        if (c.staging)
            setStaging("fr_CA", c.selected, std::vector{audience(1, "Store"), audience(2, "Field")});
        else
            zova::NUVAppSession::sharedSession().setUserSelectedAudiences(nullptr);
        // No identifier is sent, so this is the short form, with the locale at index 2 and the
        // audiences at 3.
        Value arguments = userDetailsArguments(R"({"functionname":"initUserDetails","successCallback":"page.user"})",
                                               c.communication, c.learnAsset);
        EXPECT_EQ(argumentAt(arguments, 2), c.locale);
        EXPECT_EQ(argumentAt(arguments, 3), c.audiences);
    }
    // The last row leaves staging on in the shared session, so it is switched off before the next
    // test.
    zova::NUVAppSession::sharedSession().setUserSelectedAudiences(nullptr);
}

// An empty list of hosted video locales counts as none, and the reply falls back to the
// localizer's available locales. The short form puts that list at index 6 and its names at 7.
TEST_F(UserDetailsRequestTest, WithoutHostedVideoLocalesTheAppsLocalesAreListed) {
    auto details = std::make_shared<zova::NUVLearnerDetails>(*zova::NUVAppSession::sharedSession().learnerDetails());
    details->hostedVideoLocales = Value(Array{});
    details->audiences.reset();
    // The description "Deutsch" differs from the expected name "German", which shows that names
    // come from the device's language names and not from this field.
    details->availableLocales = Value(Array{Dictionary{{"localeCode", "de_DE"}, {"localeDesc", "Deutsch"}}});
    zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    platform::Error error;
    ASSERT_TRUE(zova::NUVLocalizationPersistentService::saveLocalization(
        Dictionary{{"de_DE", Dictionary{{"ZOVA", Dictionary{{zova::NUVLocalization::WelcomeURLLocaleCodeKey, "de_DE"}}},
                                        {"CONTENT", Dictionary{}}}}},
        &error))
        << error.localizedDescription();
    Value arguments = userDetailsArguments(R"({"functionname":"initUserDetails","successCallback":"page.user"})");
    Array expected;
    for (const std::string& code : zova::NUVLocalization::sharedLocalizer().availableLocales()) expected.push_back(code);
    // Keeps the next comparison from passing with two empty lists. That comparison ties the reply
    // to the localizer, and the one after it pins the actual value.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(argumentAt(arguments, 6), Value(expected));
    EXPECT_EQ(argumentAt(arguments, 6), Value(Array{"de_DE"}));
    EXPECT_EQ(argumentAt(arguments, 7), Value(Array{"German"}));
    EXPECT_TRUE(argumentAt(arguments, 3).isNull()) << "no audiences: (null)";
}

// Calls the handlers directly with faulty payloads and expects a report to the page, or silence
// where the request is for another function or gives no callback. Valid JSON that is not an
// object, such as [1,2], is reported as a missing functionname and not as a parsing error.
TEST_F(UserDetailsRequestTest, BadRequestsAreReportedAndChangeNothing) {
    struct Case {
        const char* what;
        const char* prefix;
        const char* payload;
        std::vector<const char*> reported;  // one report each, in order; none: nothing at all
    } cases[] = {
        {"details: not JSON", DetailsHandler::InitUserDetailsPrefix, "{oops", {"Error parsing request: "}},
        {"details: a list", DetailsHandler::InitUserDetailsPrefix, "[1,2]", {"Required functionname is missing"}},
        {"details: no function name", DetailsHandler::InitUserDetailsPrefix, R"({"successCallback":"page.user"})",
         {"Required functionname is missing"}},
        {"details: no callback", DetailsHandler::InitUserDetailsPrefix, R"({"functionname":"initUserDetails"})",
         {"Required successCallback is missing"}},
        {"details: a callback that is script", DetailsHandler::InitUserDetailsPrefix,
         R"js({"functionname":"initUserDetails","successCallback":"alert(document.cookie)"})js", {"Invalid successCallback"}},
        {"details: another function", DetailsHandler::InitUserDetailsPrefix,
         R"({"functionname":"initOther","successCallback":"page.user"})", {}},
        {"subtitles: no function name", DetailsHandler::LocaleSelectedPrefix, R"({"identifier":"en-us"})",
         {"Required functionname is missing"}},
        {"subtitles: no locale", DetailsHandler::LocaleSelectedPrefix, R"({"functionname":"s","identifier":null})",
         {"Required identifier is missing"}},
        {"subtitles: an object", DetailsHandler::LocaleSelectedPrefix, R"({"functionname":"s","identifier":{"a":1}})",
         {"Invalid identifier"}},
        {"subtitles: a text no locale needs", DetailsHandler::LocaleSelectedPrefix,
         R"({"functionname":"s","identifier":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"})",
         {"Invalid identifier"}},
        {"delay: no event", DetailsHandler::UserDelayPrefix, R"({"functionname":"d","videoID":5,"delay":9000})",
         {"Required identifier is missing"}},
        {"delay: no video", DetailsHandler::UserDelayPrefix, R"({"functionname":"d","identifier":"play","delay":9000})",
         {"VideoID is missing"}},
        {"delay: video 0", DetailsHandler::UserDelayPrefix, R"({"functionname":"d","identifier":"play","videoID":"0","delay":9000})",
         {"VideoID is missing"}},
        {"delay: no delay", DetailsHandler::UserDelayPrefix, R"({"functionname":"d","identifier":"error","videoID":5})",
         {"Required delay is missing"}},
        {"device: no callback, no answer", DetailsHandler::DeviceInfoPrefix, R"({"identifier":3})", {}},
        {"device: a callback that is script", DetailsHandler::DeviceInfoPrefix, R"({"successCallback":"a;b"})",
         {"Invalid successCallback"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Held as a std::string so that the comparisons below are of text and not of pointers.
        const std::string prefix = c.prefix;
        auto url = bridgeURL(prefix, c.payload);
        if (prefix == DetailsHandler::InitUserDetailsPrefix)
            DetailsHandler::handleInitUserDetailsRequest(url, *web, "PN-1", nullptr, nullptr);
        else if (prefix == DetailsHandler::LocaleSelectedPrefix)
            DetailsHandler::handleBrightcoveLocaleSelection(url, *web);
        else if (prefix == DetailsHandler::UserDelayPrefix)
            DetailsHandler::handleBrightcoveUserDelay(url, 2007, *web);
        else
            DetailsHandler::fetchDeviceInfo(url, web);
        // Device facts are answered later, from the main queue, so the scripts have to be awaited.
        // A row that expects no report gets the short wait, which would let a late answer show up.
        auto scripts = awaitScripts(c.reported.size());
        // Stops the test on a wrong count, because the loop below uses the same index for both
        // lists.
        ASSERT_EQ(scripts.size(), c.reported.size()) << (scripts.empty() ? "" : scripts[0]);
        for (std::size_t i = 0; i < scripts.size(); ++i)
            EXPECT_NE(scripts[i].find(c.reported[i]), std::string::npos) << scripts[i];
    }
    // Content without a part number is told so.
    auto scripts = userDetails(R"({"functionname":"initUserDetails","successCallback":"page.user"})", std::nullopt);
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_NE(scripts[0].find("part number is missing"), std::string::npos);
    // None of the rejected subtitle rows may have stored a value under the signed-in learner's
    // key.
    EXPECT_FALSE(platform::UserDefaults::standard().object(zova::NUVBCOVVideo::brightCoveSubtitleLocaleSelectionKey()));
    // Gives an event recorded by mistake time to reach the store before the count is read.
    settle(0.2);
    EXPECT_EQ(storedCount(), 0) << "no metrics event from a bad report";
}

// The limits are inclusive: "loadedmetadata" is recorded from 6000 and "playing" from 3000, so
// 5999 and 2999 leave nothing. An "error" has no limit and is recorded even with a delay of 1. A
// delay may be text that reads as a number, such as "4500"; "late" is dropped without a report.
TEST_F(UserDetailsRequestTest, SlowVideoStartsAndUnavailableVideosAreRecorded) {
    struct Case {
        const char* event;
        Value delay;
        // The recorded rows have different asset IDs, 2007 to 2010, which gives the sort at the
        // end a definite order. Keep them different when adding rows.
        std::int64_t assetID;
        bool recorded;
    } cases[] = {
        {"loadedmetadata", 5999, 2007, false}, {"loadedmetadata", 6000, 2007, true}, {"playing", 2999, 2007, false},
        {"playing", 3000, 2008, true},         {"playing", "4500", 2009, true},      {"playing", "late", 2007, false},
        {"error", 1, 2010, true},
        // Content without an asset: the metrics layer keeps nothing.
        {"playing", 9000, 0, false},
    };
    std::vector<Dictionary> expected;
    for (const Case& c : cases) {
        Dictionary payload{{"functionname", "delay"}, {"identifier", c.event}, {"videoID", 88}, {"delay", c.delay}};
        DetailsHandler::handleBrightcoveUserDelay(bridgeURL(DetailsHandler::UserDelayPrefix, *platform::JSON::write(payload)),
                                           c.assetID, *web);
        if (!c.recorded) continue;
        // An unavailable video is expected without videoEvent and delay. Since those keys are
        // copied from the stored event when present, an event that carried them would fail the
        // comparison.
        if (std::string(c.event) == "error")
            expected.push_back({{"name", "ContentUnavailableEventType"}, {"assetID", c.assetID}, {"videoID", 88}});
        else
            expected.push_back({{"name", "GenericErrorEvent"},
                                {"assetID", c.assetID},
                                {"videoID", 88},
                                {"videoEvent", c.event},
                                {"delay", c.delay}});
    }
    EXPECT_TRUE(takeScripts().empty()) << "the page is never answered";
    // Waits for at least the expected number, then for a while longer, and reads again. Without
    // the second read, an event too many that arrived late would go unseen.
    auto events = storedEvents(static_cast<int>(expected.size()));
    settle(0.3);
    events = storedEvents(static_cast<int>(expected.size()));
    std::vector<Dictionary> found;
    for (const auto& event : events) {
        // Copies just the keys under test, so other attributes on a stored event do not matter.
        Dictionary seen{{"name", event.name.value_or("")}};
        for (const char* key : {"assetID", "videoID", "videoEvent", "delay"})
            if (const Value* value = event.attributes.find(key)) seen.set(key, *value);
        found.push_back(std::move(seen));
    }
    // Both lists are sorted by asset ID, so the test does not depend on the order in which events
    // were stored.
    auto byAsset = [](const Dictionary& a, const Dictionary& b) {
        return a["assetID"].integerValue().value_or(0) < b["assetID"].integerValue().value_or(0);
    };
    std::sort(found.begin(), found.end(), byAsset);
    std::sort(expected.begin(), expected.end(), byAsset);
    EXPECT_EQ(found, expected);
}

// The handler takes the shared pointer to the web view, where the other details handlers take a
// reference, because the answer comes after the call has returned and the view may be gone by
// then.
TEST_F(UserDetailsRequestTest, DeviceFactsArriveLaterOnTheMainQueue) {
    DetailsHandler::fetchDeviceInfo(bridgeURL(DetailsHandler::DeviceInfoPrefix, R"({"successCallback":"page.device"})"), web);
    EXPECT_TRUE(takeScripts().empty()) << "not answered while the route runs";
    auto scripts = awaitScripts();
    ASSERT_EQ(scripts.size(), 1u);
    auto arguments = replyArguments(scripts[0], "page.device");
    ASSERT_TRUE(arguments) << scripts[0];
    const zova::NUVSystem& system = zova::NUVSystem::sharedSystem();
    Value device = Dictionary{{"systemName", system.systemName()},
                              {"systemVersion", system.systemVersion()},
                              {"model", system.model()},
                              {"modelIdentifier", zova::NUVDeviceAdditions::modelIdentifier()},
                              {"supportsAR", true},
                              {"supportsARSelfie", false}};
    // The identifier slot is always written: none is (null).
    EXPECT_EQ(*arguments, Value(Array{Value(), device}));

    // Here 0 is a real identifier and comes back as 0, whereas the learner details treat 0 as
    // none.
    DetailsHandler::fetchDeviceInfo(bridgeURL(DetailsHandler::DeviceInfoPrefix, R"({"successCallback":"page.device","identifier":0})"), web);
    scripts = awaitScripts();
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_EQ(scripts[0].rfind("page.device(0, {", 0), 0u) << scripts[0];

    // A page gone before its answer gets nothing, and nothing fails.
    DetailsHandler::fetchDeviceInfo(bridgeURL(DetailsHandler::DeviceInfoPrefix, R"({"successCallback":"page.device"})"), web);
    // Dropped before the main loop runs again, so the answer is still pending when the view goes.
    // The settle after it lets that answer run inside this test and not during TearDown.
    web.reset();
    settle(0.1);
}

TEST_F(UserDetailsRequestTest, TheEnvironmentReplyNamesTheAppItsEnvironmentTwiceAndItsVersion) {
    using Environment = zova::NUVEnvironmentRequestHandler;
    const zova::NUVSystem& system = zova::NUVSystem::sharedSystem();
    // The three values are optional and are dereferenced on the next line, so a missing one must
    // stop the test here.
    ASSERT_TRUE(system.appName() && system.version() && zova::NUVCommon::environment());
    const Value app = *system.appName(), version = *system.version(), environment = *zova::NUVCommon::environment();
    struct Case {
        const char* payload;
        Value identifier;
    } cases[] = {
        {R"({"successCallback":"env","failureCallback":"f","identifier":5})", 5},
        {R"({"successCallback":"env","failureCallback":"f","identifier":"5x"})", 5},
        {R"({"successCallback":"env","failureCallback":"f","identifier":0})", 0},
        {R"({"successCallback":"env","failureCallback":"f","identifier":"x"})", Value()},
        {R"({"successCallback":"env","failureCallback":"f"})", Value()},
    };
    // The handler answers before it returns, so the scripts are taken at once. Leading digits
    // count, so "5x" gives 5, while "x" gives null; 0 is kept as it is. An identifier that cannot
    // be read does not prevent the reply.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        Environment::handleEnvironmentDetailsRequest(bridgeURL(Environment::EnvironmentDetailsPrefix, c.payload), *web);
        auto scripts = takeScripts();
        ASSERT_EQ(scripts.size(), 1u);
        EXPECT_EQ(replyArguments(scripts[0], "env"), Value(Array{c.identifier, app, environment, "native", version, environment}))
            << scripts[0];
    }

    struct Failure {
        const char* payload;
        // Reports expected in order. After a parsing error the handler goes on to check the
        // callbacks but stops at the first one it finds missing, so "{oops" gives two reports and
        // not three.
        std::vector<const char*> reported;
    } failures[] = {
        // A payload that does not parse leaves the callbacks missing too.
        {"{oops", {"Error parsing environment details request: ", "Required successCallback is missing"}},
        {R"({"successCallback":"env"})", {"Required failureCallback is missing"}},
        {R"({"successCallback":"env","failureCallback":"x=1"})", {"Invalid failureCallback"}},
        {"42", {"Required successCallback is missing"}},
    };
    for (const Failure& c : failures) {
        SCOPED_TRACE(c.payload);
        Environment::handleEnvironmentDetailsRequest(bridgeURL(Environment::EnvironmentDetailsPrefix, c.payload), *web);
        auto scripts = takeScripts();
        ASSERT_EQ(scripts.size(), c.reported.size());
        for (std::size_t i = 0; i < scripts.size(); ++i) EXPECT_NE(scripts[i].find(c.reported[i]), std::string::npos) << scripts[i];
    }
}

// The rows reach these handlers with the content's facts: its part number, asset ID and locale.
TEST_F(UserDetailsRequestTest, TheRouteRowsReachTheHandlersWithTheContentsFacts) {
    // Sends requests through the dispatcher, so what is tested is the choice of handler by prefix
    // and the facts taken from the asset, not the replies in full.
    auto asset = learnAsset("en_US");
    // The part number is changed through the context that owns the record, then saved, so the
    // dispatcher has "PN-2007" to find in place of the helpers' default "PN-1".
    main()->performAndWait([&] { asset->metaData()->setPartNumber(std::string("PN-2007")); });
    ASSERT_TRUE(main()->save());
    platform::Error error;
    // Gives the localized strings row a stored set of texts to answer from.
    ASSERT_TRUE(zova::NUVLocalizationPersistentService::saveLocalization(
        Dictionary{{"en_US", Dictionary{{"ZOVA", Dictionary{}}, {"CONTENT", Dictionary{{"k", "v"}}}}}}, &error));
    auto host = std::make_shared<platform::ViewController>();
    struct Case {
        const char* prefix;
        const char* payload;
        // Just the start of the reply is compared: enough to show which handler answered, with
        // which callback and identifier, without repeating device or asset data that other tests
        // cover.
        const char* replyStart;
    } cases[] = {
        {DetailsHandler::InitUserDetailsPrefix, R"({"functionname":"initUserDetails","successCallback":"page.user","identifier":1})",
         "page.user(1, '501', 'Ana O\\'Neil', 'en_US', "},
        {zova::NUVEnvironmentRequestHandler::EnvironmentDetailsPrefix, R"({"successCallback":"env","failureCallback":"f"})",
         "env((null), "},
        {zova::NUVAccessibleAssetsRequestHandler::InitAccessibleAssetsPrefix,
         R"({"functionname":"initAccessibleAssets","successCallback":"page.assets"})", "page.assets(["},
        {zova::NUVLocalizationRequestHandler::LocalizedStringsPrefix,
         R"({"functionname":"initAllLocalizedStringsWithCallback","completionCallBack":"page.texts"})", "page.texts(0, {"},
        {DetailsHandler::DeviceInfoPrefix, R"({"successCallback":"page.device"})", "page.device((null), {"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        platform::URLRequest request(bridgeURL(c.prefix, c.payload));
        zova::NUVJavaScriptEngineRequestHandler::handleJavaScriptEngineRequest(request, asset, std::nullopt, web, host);
        // One way of waiting serves every row, whether the handler answers at once or, like the
        // device facts, later.
        auto scripts = awaitScripts();
        ASSERT_EQ(scripts.size(), 1u);
        EXPECT_EQ(scripts[0].rfind(c.replyStart, 0), 0u) << scripts[0];
    }
    // The part number as the dispatcher found it.
    zova::NUVJavaScriptEngineRequestHandler::handleJavaScriptEngineRequest(
        platform::URLRequest(bridgeURL(DetailsHandler::InitUserDetailsPrefix,
                                       R"({"functionname":"initUserDetails","successCallback":"page.user"})")),
        asset, std::nullopt, web, host);
    auto scripts = takeScripts();
    ASSERT_EQ(scripts.size(), 1u);
    // With no identifier this is the short form, where the part number is at index 5.
    EXPECT_EQ(argumentAt(*replyArguments(scripts[0], "page.user"), 5), Value("PN-2007")) << scripts[0];

    // The subtitle choice and the video report answer nothing; the report carries the asset.
    zova::NUVJavaScriptEngineRequestHandler::handleJavaScriptEngineRequest(
        platform::URLRequest(bridgeURL(DetailsHandler::LocaleSelectedPrefix, R"({"functionname":"s","identifier":"es-mx"})")),
        asset, std::nullopt, web, host);
    EXPECT_EQ(platform::UserDefaults::standard().string(zova::NUVBCOVVideo::brightCoveSubtitleLocaleSelectionKey()), "es-mx");
    zova::NUVJavaScriptEngineRequestHandler::handleJavaScriptEngineRequest(
        platform::URLRequest(bridgeURL(DetailsHandler::UserDelayPrefix,
                                       R"({"functionname":"d","identifier":"error","videoID":12,"delay":0})")),
        asset, std::nullopt, web, host);
    // A delay of 0 is enough here because "error" has no lower limit. The wait is needed since the
    // event is stored some time after the call.
    auto events = storedEvents(1);
    ASSERT_EQ(events.size(), 1u);
    // The payload names just the video, 12, so the asset ID 2007 can only have come from the
    // record handed to the dispatcher.
    EXPECT_EQ(events[0].attributes["assetID"], Value(2007));
    // Checked after the wait for the event, so a late answer to either of the two requests would
    // be caught as well.
    EXPECT_TRUE(takeScripts().empty());
}

}  // namespace
}  // namespace userdetailstest
