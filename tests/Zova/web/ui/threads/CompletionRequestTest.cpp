// Completion from content: what a completion records (the metrics event with its attributes, the
// learner's record, the communication), what the page is called back with, and the query.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Zova/communications/data/NUVCommunicationAssetMetaData.hpp"
#include "Zova/communications/data/NUVCommunicationAssetUserData.hpp"
#include "Zova/web/ui/NUVCompletionRequestHandler.hpp"
#include "Zova/web/ui/NUVJavaScriptEngineRequestHandler.hpp"
#include "tests/Zova/web/ui/CompletionAndFetchAssetTestSupport.hpp"

namespace completiontest {

using platform::Dictionary;
using platform::Value;
using zova::NUVCommunicationAssetMetaData;
using zova::NUVCommunicationAssetUserData;
using zova::NUVCompletionRequestHandler;

// Drives the completion bridge calls as content would: each test builds a bridge URL from a JSON
// payload, hands it to the request handler together with saved records, and checks what came out.
// The results are read in a fixed order, first the scripts run in the page, then the stored
// events, and last the isCompleted flags, because the page is answered before the store work is
// done. The records live in the fixture's main context, and stored events accumulate within a
// test, so storedEvents() is given the running total. The last test sends its calls through the
// general route dispatcher instead of the handler.
class CompletionRequestTest : public webbridgetest::CompletionAndFetchAssetTest {
protected:
    // The learner's record of a learn asset in categories of these titles (none: untitled).
    std::shared_ptr<learntest::NUVLearnAssetUserData> learnAsset(std::int64_t assetID,
                                                                 const std::vector<const char*>& categories) {
        auto record = main()->insert<learntest::NUVLearnAssetUserData>();
        auto asset = main()->insert<learntest::NUVLearnAssetMetaData>();
        asset->setAssetID(assetID);
        // The two IDs differ by 9000, against 7000 for communications, so an event carrying the
        // wrong ID or the wrong record's ID fails the comparison. Asset 31 gets principal ID 9031.
        asset->setPrincipalAssetID(assetID + 9000);
        asset->setExperiencePoints(25);
        // Category IDs start at ten times the asset ID, so asset 31 uses 310, 311 and 312. Up to
        // ten categories per asset stay clear of the next asset's range.
        std::int64_t categoryID = assetID * 10;
        for (const char* title : categories) {
            auto category = main()->insert<learntest::NUVLearnAssetCategory>();
            category->setPrincipalCategoryID(categoryID++);
            // A null entry leaves the title unset instead of setting an empty text, which gives
            // the completion an untitled category to pass over.
            if (title) category->setTitle(std::string(title));
            asset->categories().add(category);
        }
        record->setAssetID(assetID);
        record->setLearnerID(LearnerA);
        record->setIsCompleted(false);
        record->setMetaData(asset);
        // One save covers the record, its asset and the categories. The check is an EXPECT because
        // an ASSERT returns without a value and so cannot be used in a function that returns a
        // record.
        EXPECT_TRUE(main()->save());
        return record;
    }
    std::shared_ptr<NUVCommunicationAssetUserData> communication(std::int64_t communicationID) {
        auto record = main()->insert<NUVCommunicationAssetUserData>();
        auto metaData = main()->insert<NUVCommunicationAssetMetaData>();
        metaData->setAssetID(communicationID);
        metaData->setPrincipalAssetID(communicationID + 7000);
        record->setAssetID(communicationID);
        record->setLearnerID(LearnerA);
        record->setIsCompleted(false);
        record->setMetaData(metaData);
        EXPECT_TRUE(main()->save());
        return record;
    }
    // Works for both record types. It drains before reading because the flag is written after the
    // handler has returned; read straight away, it could still show the old value. An unset flag
    // counts as not completed.
    template <class Record>
    bool completed(const std::shared_ptr<Record>& record) {
        drain();
        return record->isCompleted().value_or(false);
    }
    // Splits the joined titles into a set, so neither their order nor a repeated title affects the
    // comparison.
    static std::set<std::string> categorySet(const Value& joined) {
        std::set<std::string> titles;
        std::string text = joined.textValue().value_or("");
        // For "Selling,Service" the first comma is at 7, giving "Selling" and a new start of 8. No
        // comma follows, so the end is taken as 15, giving "Service", and start becomes 16, past
        // the size. Empty pieces are skipped, and an empty text yields an empty set.
        for (std::size_t start = 0; start <= text.size();) {
            std::size_t comma = std::min(text.find(',', start), text.size());
            if (comma > start) titles.insert(text.substr(start, comma - start));
            start = comma + 1;
        }
        return titles;
    }
};

// Every row passes both a learn asset and a communication and lets the flag choose between them,
// so each row also proves that the record not chosen stays as it was. The chapter row is the one
// that records an event without marking anything completed.
TEST_F(CompletionRequestTest, RecordsTheEventOfItsKindAndCallsThePageBack) {
    struct Case {
        const char* what;
        bool isLearnAsset;
        const char* payload;
        const char* event;
        Dictionary attributes;  // besides the IDs and "categoryName" (compared as a set of titles)
        std::set<std::string> categories;
        bool marksCompleted;
        std::vector<std::string> scripts;
    } cases[] = {
        {"a learn asset, its progress passed on as sent", true,
         R"({"completionProgress":{"score":100},"successCallback":"page.done","identifier":4})", "ContentCompletedEvent",
         {{"completionProgress", Dictionary{{"score", 100}}}}, {"Selling", "Service"}, true,
         {"page.done(4, '(null)', '');"}},
        {"a communication, without categories", false, R"({"completionProgress":100,"successCallback":"done"})",
         "CommunicationCompletedEvent", {{"completionProgress", 100}}, {}, true, {"done('(null)', '');"}},
        {"one chapter of a learn asset: the chapter alone", true,
         R"({"completionProgress":50,"chapterID":"it's\nclosing-1","successCallback":"done","identifier":"2"})",
         "CompletedChapterInContentEvent", {{"completionProgress", 50}, {"chapterName", "it's\nclosing-1"}},
         {"Selling", "Service"}, false, {"done(2, 'it\\'s\\nclosing-1', '');"}},
        {"no callback: recorded, nobody called", true, R"({"completionProgress":100,"identifier":5})",
         "ContentCompletedEvent", {{"completionProgress", 100}}, {"Selling", "Service"}, true, {}},
        {"a null chapter is no chapter", false, R"({"completionProgress":1,"chapterID":null})",
         "CommunicationCompletedEvent", {{"completionProgress", 1}}, {}, true, {}},
    };
    // Counts the events over all rows, since each row adds one to the same store and nothing is
    // cleared in between.
    int events = 0;
    std::int64_t nextID = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The declarators are evaluated left to right, so the first row uses asset 31 and
        // communication 32, the second 33 and 34. Fresh IDs let each row find its own event among
        // those of earlier rows.
        const std::int64_t assetID = ++nextID, communicationID = ++nextID;
        auto asset = learnAsset(assetID, {"Selling", "Service", nullptr});
        auto message = communication(communicationID);
        // Declared before the observation whose block refers to it, so the counter outlives the
        // observation at the end of each row.
        int posted = 0;
        auto observation = platform::NotificationCenter::defaultCenter().observe(
            learntest::NUVLearnPersistentService::LearnAssetCompletedNotification, nullptr, nullptr,
            [&](const platform::Notification&) { ++posted; });

        NUVCompletionRequestHandler::handleSubmitCompletionRequest(
            bridgeURL(NUVCompletionRequestHandler::SubmitCompletionPrefix, c.payload), *web, message, asset,
            c.isLearnAsset);
        // The page hears before the store work is done.
        EXPECT_EQ(takeScripts(), c.scripts);

        const std::int64_t completedID = c.isLearnAsset ? assetID : communicationID;
        // The row's attributes are completed with the IDs of the chosen record: the first row
        // expects 31 and 9031, the communication in the second 34 and 7034.
        Dictionary expected = c.attributes;
        expected.set("assetID", completedID);
        expected.set("principalAssetID", completedID + (c.isLearnAsset ? 9000 : 7000));
        int matching = 0;
        for (webbridgetest::StoredEvent& event : storedEvents(++events)) {
            if (event.attributes["assetID"].integerValue() != completedID) continue;
            ++matching;
            EXPECT_EQ(event.name, std::optional<std::string>(c.event));
            // Also holds for a communication, which has no categories: the attribute is then still
            // present as a text, from which no titles are read.
            EXPECT_TRUE(event.attributes["categoryName"].isText());
            EXPECT_EQ(categorySet(event.attributes["categoryName"]), c.categories);
            // The titles were compared as a set above. With them removed, the rest can be compared
            // as a whole dictionary, so an unexpected extra attribute fails as well as a missing
            // one.
            event.attributes.erase("categoryName");
            EXPECT_EQ(event.attributes, expected);
        }
        // Without this count a row whose event never arrived would pass, because the checks in the
        // loop would simply not run.
        EXPECT_EQ(matching, 1);

        EXPECT_EQ(c.isLearnAsset ? completed(asset) : completed(message), c.marksCompleted);
        EXPECT_FALSE(c.isLearnAsset ? completed(message) : completed(asset));
        // Read only after completed() has drained, so a late notification is counted. A
        // communication posts none, and neither does a single chapter of a learn asset.
        EXPECT_EQ(posted, c.isLearnAsset && c.marksCompleted ? 1 : 0);
    }
}

TEST_F(CompletionRequestTest, AMalformedCallRecordsNothingAndCallsNothingBack) {
    // The raw string with the j delimiter is needed because its payload contains a parenthesis
    // followed by a quote, which would end a plain raw string. The last row bypasses bridgeURL:
    // decoded once, its payload is {"completionProgress":"100%"}, where the bare percent is no
    // valid escape if decoded again.
    struct Case {
        const char* what;
        platform::URL url;
        std::vector<std::string> scripts;  // each compared up to its length
    } cases[] = {
        {"no progress, although a callback is named",
         bridgeURL(NUVCompletionRequestHandler::SubmitCompletionPrefix, R"({"successCallback":"done","identifier":1})"),
         {"Zova.reportError('Required completionProgress is missing');"}},
        {"a null progress is missing",
         bridgeURL(NUVCompletionRequestHandler::SubmitCompletionPrefix, R"({"completionProgress":null})"),
         {"Zova.reportError('Required completionProgress is missing');"}},
        {"a callback that is not a function name",
         bridgeURL(NUVCompletionRequestHandler::SubmitCompletionPrefix,
                   R"j({"completionProgress":100,"successCallback":"alert(document.cookie)"})j"),
         {"Zova.reportError('Invalid successCallback: not a function name');"}},
        {"a top-level array has no keys", bridgeURL(NUVCompletionRequestHandler::SubmitCompletionPrefix, R"([100])"),
         {"Zova.reportError('Required completionProgress is missing');"}},
        {"a literal percent sent encoded once: reported, then read as no payload",
         url("https://content.example/zova/submit/completion/%7B%22completionProgress%22%3A%22100%25%22%7D"),
         {"Zova.reportError('Error parsing completion submission: ",
          "Zova.reportError('Required completionProgress is missing');"}},
    };
    auto asset = learnAsset(51, {"Selling"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NUVCompletionRequestHandler::handleSubmitCompletionRequest(c.url, *web, nullptr, asset, true);
        auto scripts = takeScripts();
        // The count is asserted before the indexing below and also rules out an extra script, such
        // as a callback run after the report.
        ASSERT_EQ(scripts.size(), c.scripts.size());
        // Comparing only the expected length leaves the parser's own wording after the colon open.
        // A script shorter than that is kept whole by substr and fails the comparison.
        for (std::size_t i = 0; i < scripts.size(); ++i) EXPECT_EQ(scripts[i].substr(0, c.scripts[i].size()), c.scripts[i]);
    }
    // A good call after them is the only one recorded.
    auto later = learnAsset(52, {});
    NUVCompletionRequestHandler::handleSubmitCompletionRequest(
        bridgeURL(NUVCompletionRequestHandler::SubmitCompletionPrefix, R"({"completionProgress":100})"), *web, nullptr,
        later, true);
    // A total of one, belonging to asset 52, shows that none of the calls for asset 51 stored an
    // event.
    auto stored = storedEvents(1);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].attributes["assetID"].integerValue(), 52);
    EXPECT_FALSE(completed(asset));
    EXPECT_TRUE(completed(later));
}

// The callback still runs in training mode, so content behaves as usual while the completion flags
// of both records stay false. The same URL is submitted once for each kind of content.
TEST_F(CompletionRequestTest, InTrainingModeNothingStoredChanges) {
    zova::NUVAppSession::sharedSession().setTrainingMode(true);
    auto asset = learnAsset(61, {"Selling"});
    auto message = communication(62);
    const platform::URL call =
        bridgeURL(NUVCompletionRequestHandler::SubmitCompletionPrefix, R"({"completionProgress":100,"successCallback":"done"})");
    NUVCompletionRequestHandler::handleSubmitCompletionRequest(call, *web, message, asset, true);
    NUVCompletionRequestHandler::handleSubmitCompletionRequest(call, *web, message, asset, false);
    EXPECT_EQ(takeScripts(), (std::vector<std::string>{"done('(null)', '');", "done('(null)', '');"}));
    // Draining gives a completion that was wrongly queued the chance to be written before the
    // flags are read.
    drain();
    EXPECT_FALSE(completed(asset));
    EXPECT_FALSE(completed(message));
}

// The answer has to be a JavaScript boolean: a quoted 'false' would be a non-empty string and
// count as true in the page. Identifier 0 is treated like a missing one and gives the one-argument
// form. A payload that is a bare JSON string has no keys, so its callback counts as missing.
TEST_F(CompletionRequestTest, TheQueryAnswersTheFlagUnquoted) {
    struct Case {
        const char* payload;
        bool completed;
        const char* script;
    } cases[] = {
        {R"({"successCallback":"isDone"})", true, "isDone(true);"},
        {R"({"successCallback":"isDone","identifier":3})", false, "isDone(3, false);"},
        {R"({"successCallback":"isDone","identifier":0})", true, "isDone(true);"},
        {R"({"identifier":3})", true, "Zova.reportError('Required successCallback is missing');"},
        {R"({"successCallback":null})", false, "Zova.reportError('Required successCallback is missing');"},
        {R"("isDone")", true, "Zova.reportError('Required successCallback is missing');"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        NUVCompletionRequestHandler::handleAssetCompletedRequest(
            bridgeURL(NUVCompletionRequestHandler::AssetCompletedPrefix, c.payload), *web, c.completed);
        EXPECT_EQ(takeScripts(), std::vector<std::string>{c.script});
    }
}

TEST_F(CompletionRequestTest, TheRoutesTakeTheContentTheHostShows) {
    using zova::NUVJavaScriptEngineRequestHandler;
    auto done = learnAsset(71, {});
    // Set after learnAsset() has saved, so the query is answered from the flag on the record
    // object itself.
    done->setIsCompleted(true);
    auto open = learnAsset(72, {});
    auto message = communication(73);
    // One request serves all three queries; with the same identifier in each answer, only the flag
    // can differ.
    const platform::URLRequest query(bridgeURL(NUVCompletionRequestHandler::AssetCompletedPrefix,
                                               R"({"successCallback":"q","identifier":9})"));
    NUVJavaScriptEngineRequestHandler::handleJavaScriptEngineRequest(query, done, std::nullopt, web, nullptr);
    NUVJavaScriptEngineRequestHandler::handleJavaScriptEngineRequest(query, open, std::nullopt, web, nullptr);
    NUVJavaScriptEngineRequestHandler::handleJavaScriptEngineRequest(query, message, std::nullopt, web, nullptr);
    EXPECT_EQ(takeScripts(), (std::vector<std::string>{"q(9, true);", "q(9, false);", "q(9, false);"}));

    const platform::URLRequest finish(
        bridgeURL(NUVCompletionRequestHandler::SubmitCompletionPrefix, R"({"completionProgress":100})"));
    NUVJavaScriptEngineRequestHandler::handleJavaScriptEngineRequest(finish, open, std::nullopt, web, nullptr);
    NUVJavaScriptEngineRequestHandler::handleJavaScriptEngineRequest(finish, message, std::nullopt, web, nullptr);
    auto stored = storedEvents(2);
    // Pairing each name with its asset ID shows that the dispatcher derived the kind of completion
    // from the record it was given. A set leaves the order of the two events open, and the total
    // of two shows that the queries recorded nothing.
    std::set<std::pair<std::string, std::int64_t>> events;
    for (const auto& event : stored) events.insert({event.name.value_or(""), event.attributes["assetID"].integerValue().value_or(0)});
    EXPECT_EQ(events, (std::set<std::pair<std::string, std::int64_t>>{{"ContentCompletedEvent", 72},
                                                                      {"CommunicationCompletedEvent", 73}}));
    EXPECT_TRUE(completed(open));
    EXPECT_TRUE(completed(message));
}

}  // namespace completiontest
