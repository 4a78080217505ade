// Custom achievements and badges from content: the metrics event each becomes, with its
// attributes, and the page's success function called with the title.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/ui/controllers/ViewController.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/web/ui/NUVCustomAchievementAndBadgeRequestHandler.hpp"
#include "Zova/web/ui/NUVJavaScriptEngineRequestHandler.hpp"
#include "tests/Zova/web/ui/threads/UserDetailsTestSupport.hpp"

namespace customachievementtest {

using platform::Dictionary;
using platform::Value;
using Handler = zova::NUVCustomAchievementAndBadgeRequestHandler;

// Submits custom achievements and badges as content would and checks both results of each call:
// the script that answers the page and the stored metrics event. The award kind selects the
// handler function and the matching URL prefix, so one table can mix both kinds. Within a test the
// events pile up in one store; lookups therefore take the running total and then filter by asset
// ID. The page's answer is read first, since it is given before the event is stored. The last test
// goes through the general dispatcher, which has to take the IDs from the content record.
enum class Award { Achievement, Badge };

class CustomAchievementRequestTest : public userdetailstest::UserDetailsTest {
protected:
    void submit(Award award, const platform::URL& url, std::int64_t assetID, std::int64_t principalAssetID) {
        if (award == Award::Achievement)
            Handler::handleSubmitCustomAchievementRequest(url, *web, assetID, principalAssetID);
        else
            Handler::handleSubmitCustomBadgeRequest(url, *web, assetID, principalAssetID);
    }
    static platform::URL bridge(Award award, const std::string& json) {
        return bridgeURL(award == Award::Achievement ? Handler::AchievementPrefix : Handler::BadgePrefix, json);
    }
    // Keeps the percent escapes exactly as written, for calls that are encoded differently from
    // what bridge() produces. A text that does not parse fails the test and yields an empty URL,
    // so the caller can carry on.
    static platform::URL rawURL(const std::string& text) {
        auto url = platform::URL::parse(text);
        EXPECT_TRUE(url) << text;
        return url.value_or(platform::URL());
    }
    // The stored events of one asset.
    std::vector<storedeventstest::StoredEvent> eventsOf(std::int64_t assetID, int storedInAll) {
        std::vector<storedeventstest::StoredEvent> found;
        for (auto& event : storedEvents(storedInAll))
            if (event.attributes["assetID"].integerValue() == assetID) found.push_back(std::move(event));
        return found;
    }
};

// Adds the two attributes that achievements share to a copy of the row's own. The badge row spells
// out its different values itself.
Dictionary achievement(Dictionary attributes) {
    attributes.set("eventSubName", "HTMLPlayerCustomAchievementEvent");
    attributes.set("customEventType", "customAchievement");
    return attributes;
}

TEST_F(CustomAchievementRequestTest, EachAwardIsACustomEventAndThePageHearsTheTitle) {
    struct Case {
        const char* what;
        Award award;
        const char* payload;
        // Compared as a whole, so the badge row also proves that the points sent with it are not
        // recorded. For achievements, 30.0 is stored as 30, while null, the text "25", the
        // fraction 2.5 and missing points all become 0.
        Dictionary attributes;  // besides the two IDs
        // Empty where the payload names no success function: the event is recorded all the same.
        // An identifier sent as the text "2" reaches the page as the bare number 2, and 0 or null
        // is left out of the call.
        std::vector<std::string> scripts;
    } cases[] = {
        {"points and an identifier", Award::Achievement,
         R"({"title":"Level up","description":"Five in a row","expPoints":25,"successCallback":"page.awarded","identifier":4})",
         achievement({{"title", "Level up"}, {"description", "Five in a row"}, {"experiencePoints", 25}}),
         {"page.awarded(4, 'Level up', '');"}},
        {"identifier 0 gives the two-argument form", Award::Achievement,
         R"({"title":"Level up","description":"d","expPoints":25,"successCallback":"cb","identifier":0})",
         achievement({{"title", "Level up"}, {"description", "d"}, {"experiencePoints", 25}}), {"cb('Level up', '');"}},
        {"null points and a null identifier count as none", Award::Achievement,
         R"({"title":"T","description":"d","expPoints":null,"successCallback":"cb","identifier":null})",
         achievement({{"title", "T"}, {"description", "d"}, {"experiencePoints", 0}}), {"cb('T', '');"}},
        {"a quote and a line break reach the page and the event intact", Award::Achievement,
         R"({"title":"It's\nmine","description":"say \"hi\"","successCallback":"cb","identifier":"2"})",
         achievement({{"title", "It's\nmine"}, {"description", "say \"hi\""}, {"experiencePoints", 0}}),
         {"cb(2, 'It\\'s\\nmine', '');"}},
        {"points that are a text or a fraction are 0", Award::Achievement,
         R"({"title":"T","description":"d","expPoints":"25"})",
         achievement({{"title", "T"}, {"description", "d"}, {"experiencePoints", 0}}), {}},
        {"a fraction", Award::Achievement, R"({"title":"T","description":"d","expPoints":2.5})",
         achievement({{"title", "T"}, {"description", "d"}, {"experiencePoints", 0}}), {}},
        {"a whole real is a whole number", Award::Achievement, R"({"title":"T","description":"d","expPoints":30.0})",
         achievement({{"title", "T"}, {"description", "d"}, {"experiencePoints", 30}}), {}},
        {"a badge with an empty title, and no points even when sent", Award::Badge,
         R"({"title":"","description":"Gold","expPoints":9,"successCallback":"page.badge","identifier":7})",
         {{"title", ""},
          {"description", "Gold"},
          {"eventSubName", "HTMLPlayerCustomBadgeEvent"},
          {"customEventType", "customBadge"}},
         {"page.badge(7, '', '');"}},
    };
    int stored = 0;
    // Incremented before use, so the first row has asset 41 and principal asset 941. The offset of
    // 900 makes swapped IDs visible.
    std::int64_t assetID = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++assetID;
        submit(c.award, bridge(c.award, c.payload), assetID, assetID + 900);
        // The page hears at once, before the event is stored.
        EXPECT_EQ(takeScripts(), c.scripts);
        auto events = eventsOf(assetID, ++stored);
        ASSERT_EQ(events.size(), 1u);
        // Both kinds of award share this event name; they are told apart by the eventSubName and
        // customEventType attributes.
        EXPECT_EQ(events[0].name, std::optional<std::string>("CustomEvent"));
        Dictionary expected = c.attributes;
        expected.set("assetID", assetID);
        expected.set("principalAssetID", assetID + 900);
        EXPECT_EQ(events[0].attributes, expected);
    }
}

// The asset ID alone decides whether an event is kept: 0 drops it, while 77 with a principal asset
// ID of 0 is stored. The page gets its answer in either case.
TEST_F(CustomAchievementRequestTest, ContentWithoutAnAssetIsAnsweredWhileItsEventIsDropped) {
    submit(Award::Achievement,
           bridge(Award::Achievement, R"({"title":"T","description":"d","successCallback":"cb","identifier":3})"), 0, 0);
    EXPECT_EQ(takeScripts(), std::vector<std::string>{"cb(3, 'T', '');"});
    submit(Award::Badge, bridge(Award::Badge, R"({"title":"B","description":"d"})"), 77, 0);
    // A total of one after two submissions shows that the first, without an asset, left no event.
    auto events = storedEvents(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].attributes["assetID"], Value(77));
    EXPECT_EQ(events[0].attributes["principalAssetID"], Value(0));
}

TEST_F(CustomAchievementRequestTest, AMalformedCallIsReportedAndRecordsNothing) {
    // A value of the wrong type is reported like a missing one, for the title as well as the
    // description. The list payload lacks both keys, yet only the title is reported, so checking
    // stops at the first problem. The raw string with the j delimiter is needed where the payload
    // contains a parenthesis followed by a quote.
    struct Case {
        const char* what;
        Award award;
        platform::URL url;
        // Only the beginning is compared, because the parsing reports continue with the details of
        // the error. The spelling has to match the handler's text exactly, and the badge route
        // reports its parsing errors with the achievement wording.
        std::string report;  // compared up to its length
    } cases[] = {
        {"a literal percent sent encoded once", Award::Achievement,
         rawURL("https://content.example/zova/submit/achievement/%7B%22title%22%3A%22100%25%22%7D"),
         "Zova.reportError('Error parsing achievement sumission: "},
        {"a bare value, on the badge route with the same report", Award::Badge, bridge(Award::Badge, "5"),
         "Zova.reportError('Error parsing achievement sumission: "},
        {"no title", Award::Achievement, bridge(Award::Achievement, R"({"description":"d","successCallback":"cb"})"),
         "Zova.reportError('Required custom achievement title is missing');"},
        {"a title that is a number", Award::Achievement, bridge(Award::Achievement, R"({"title":5,"description":"d"})"),
         "Zova.reportError('Required custom achievement title is missing');"},
        {"a description that is a list", Award::Achievement,
         bridge(Award::Achievement, R"({"title":"T","description":["d"]})"),
         "Zova.reportError('Required custom achievement description is missing');"},
        {"a top-level list has no keys", Award::Achievement, bridge(Award::Achievement, R"(["T","d"])"),
         "Zova.reportError('Required custom achievement title is missing');"},
        {"a badge with a null title", Award::Badge, bridge(Award::Badge, R"({"title":null,"description":"d"})"),
         "Zova.reportError('Required custom badge title is missing');"},
        {"a badge whose description is a number", Award::Badge, bridge(Award::Badge, R"({"title":"T","description":1})"),
         "Zova.reportError('Required custom badge description is missing');"},
        {"a success function that is not a function name", Award::Achievement,
         bridge(Award::Achievement, R"j({"title":"T","description":"d","successCallback":"alert(document.cookie)"})j"),
         "Zova.reportError('Invalid successCallback: not a function name');"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        submit(c.award, c.url, 51, 1);
        auto scripts = takeScripts();
        // Exactly one script means that the report is all the page hears; the success function
        // named in the row without a title is not called as well.
        ASSERT_EQ(scripts.size(), 1u);
        EXPECT_EQ(scripts[0].substr(0, c.report.size()), c.report) << scripts[0];
    }
    // A good call after them is the only one recorded.
    submit(Award::Badge, bridge(Award::Badge, R"({"title":"T","description":"d"})"), 52, 1);
    // The rejected calls all used asset 51, so a single event for asset 52 shows that none of them
    // was recorded.
    auto events = storedEvents(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].attributes["assetID"], Value(52));
}

TEST_F(CustomAchievementRequestTest, TheRouteRowsCarryTheContentsIDs) {
    auto record = main()->insert<zova::NUVLearnAssetUserData>();
    auto metaData = main()->insert<zova::NUVLearnAssetMetaData>();
    // The content's IDs are set on the metadata, and the principal ID exists nowhere else, so the
    // 9007 expected in the events must have been read from there.
    metaData->setAssetID(2007);
    metaData->setPrincipalAssetID(9007);
    record->setAssetID(2007);
    record->setLearnerID(userdetailstest::Learner);
    record->setMetaData(metaData);
    ASSERT_TRUE(main()->save());
    // Held by the test so that one host stays alive across both requests.
    auto host = std::make_shared<platform::ViewController>();
    zova::NUVJavaScriptEngineRequestHandler::handleJavaScriptEngineRequest(
        platform::URLRequest(bridge(Award::Achievement,
                                    R"({"title":"A","description":"d","expPoints":5,"successCallback":"page.a"})")),
        record, std::nullopt, web, host);
    zova::NUVJavaScriptEngineRequestHandler::handleJavaScriptEngineRequest(
        platform::URLRequest(bridge(Award::Badge, R"({"title":"B","description":"d","successCallback":"page.b"})")),
        record, std::nullopt, web, host);
    // Both awards are answered in the order sent, each with its own function, which shows that the
    // two prefixes lead to different handlers.
    EXPECT_EQ(takeScripts(), (std::vector<std::string>{"page.a('A', '');", "page.b('B', '');"}));
    auto events = storedEvents(2);
    ASSERT_EQ(events.size(), 2u);
    for (const auto& event : events) {
        EXPECT_EQ(event.attributes["assetID"], Value(2007));
        EXPECT_EQ(event.attributes["principalAssetID"], Value(9007));
    }
}

}  // namespace customachievementtest
