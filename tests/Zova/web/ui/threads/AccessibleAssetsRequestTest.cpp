// The learner's stored assets for content: which records are listed, what each carries, the two
// reply forms, and the error reports.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/web/ui/NUVAccessibleAssetsRequestHandler.hpp"
#include "tests/Zova/web/ui/threads/UserDetailsTestSupport.hpp"

namespace userdetailstest {
namespace {

using AssetsHandler = zova::NUVAccessibleAssetsRequestHandler;

// Runs the handler against records in the main context and reads back the scripts the page was
// given. The stored records are the same for each test, so the expected list depends on the filter
// alone.
class AccessibleAssetsRequestTest : public UserDetailsTest {
protected:
    void SetUp() override {
        UserDetailsTest::SetUp();
        // Records 11 and 12 are the ones to be listed, 12 showing that a missing content type does
        // not exclude a record. 13 and 14 fall out by their type and 15 by its learner.
        asset(11, Learner, "VIDEO", "PN-11", "Selling basics", true);
        asset(12, Learner, std::nullopt, "PN-12", "It\u2028s new", false);
        asset(13, Learner, "COURSE", "PN-13", "A course", false);
        asset(14, Learner, "RECOMMENDATION", "PN-14", "A collection", true);
        asset(15, 777, "VIDEO", "PN-15", "Another learner's", false);
    }
    // Inserts a user record and its metadata, both with the same asset ID. The type and the
    // completion are optional so that a test can store a record in which they are unset.
    void asset(std::int64_t assetID, std::int64_t learnerID, std::optional<std::string> type, const char* partNumber,
               const char* title, std::optional<bool> completed) {
        auto record = main()->insert<zova::NUVLearnAssetUserData>();
        auto metaData = main()->insert<zova::NUVLearnAssetMetaData>();
        metaData->setAssetID(assetID);
        metaData->setAssetContentType(std::move(type));
        metaData->setPartNumber(std::string(partNumber));
        metaData->setTitle(std::string(title));
        record->setAssetID(assetID);
        record->setLearnerID(learnerID);
        record->setIsCompleted(completed);
        record->setMetaData(metaData);
        // Saved for each record, so the request reads stored data and not pending inserts.
        ASSERT_TRUE(main()->save());
    }
    // Pass `answered` as false when no script is expected; the wait is then for none, and the
    // caller checks that the result is empty.
    std::vector<std::string> ask(const std::string& payload, bool answered = true) {
        AssetsHandler::handleInitAccessibleAssetsRequest(bridgeURL(AssetsHandler::InitAccessibleAssetsPrefix, payload), web);
        return awaitScripts(answered ? 1 : 0);
    }
    // The listed assets by ID (the store gives no order).
    static std::map<std::int64_t, Value> byID(const Value& list) {
        // A value that is not an array gives an empty map. An entry without an integer ID is filed
        // under -1, so the comparison with the expected map fails and the entry is not lost from
        // view.
        std::map<std::int64_t, Value> found;
        if (const Array* assets = list.array())
            for (const Value& entry : *assets) found[entry["assetID"].integerValue().value_or(-1)] = entry;
        return found;
    }
};

TEST_F(AccessibleAssetsRequestTest, EveryStoredLearningAssetOfTheLearnerWithItsCompletion) {
    // The identifier is echoed when it reads as a positive integer: 5 stays 5 and the text "9z"
    // gives 9 from its leading digits. Zero, -1, "x", a JSON null and a missing key all give the
    // reply without it.
    struct Case {
        const char* identifier;  // JSON, or nullptr
        bool withIdentifier;
    } cases[] = {{"5", true}, {"\"9z\"", true}, {"0", false}, {"-1", false}, {"\"x\"", false}, {"null", false}, {nullptr, false}};
    const std::map<std::int64_t, Value> expected = {
        {11, Dictionary{{"partNumber", "PN-11"}, {"assetID", 11}, {"assetTitle", "Selling basics"}, {"completed", true}}},
        // U+2028 taken out of the text the page evaluates.
        {12, Dictionary{{"partNumber", "PN-12"}, {"assetID", 12}, {"assetTitle", "Its new"}, {"completed", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identifier ? c.identifier : "none");
        std::string payload = R"({"functionname":"initAccessibleAssets","successCallback":"page.assets")";
        // A null pointer leaves the key out of the payload, while the text "null" sends the key
        // with a JSON null; both must give the short form.
        if (c.identifier) payload += std::string(",\"identifier\":") + c.identifier;
        auto scripts = ask(payload + "}");
        ASSERT_EQ(scripts.size(), 1u);
        EXPECT_EQ(scripts[0].find("\u2028"), std::string::npos);
        auto arguments = replyArguments(scripts[0], "page.assets");
        ASSERT_TRUE(arguments && arguments->array()) << scripts[0];
        // The reply is identifier and list, or the list alone.
        ASSERT_EQ(arguments->array()->size(), c.withIdentifier ? 2u : 1u) << scripts[0];
        if (c.withIdentifier) {
            // The first character tells the two cases apart: `5` is a bare number, whereas "9z"
            // starts with its quotation mark.
            EXPECT_EQ(argumentAt(*arguments, 0), Value(c.identifier[0] == '5' ? 5 : 9));
        }
        // The list moves from position 0 to 1 when an identifier precedes it.
        EXPECT_EQ(byID(argumentAt(*arguments, c.withIdentifier ? 1 : 0)), expected);
    }
}

TEST_F(AccessibleAssetsRequestTest, NobodySignedInGetsAnEmptyListAndBadRequestsAreReported) {
    // With no learner the page is still called back, with an empty list after its identifier: [1,
    // []]. Content waiting for the reply is not left hanging.
    zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
    auto scripts = ask(R"({"functionname":"initAccessibleAssets","successCallback":"page.assets","identifier":1})");
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_EQ(replyArguments(scripts[0], "page.assets"), Value(Array{1, Array{}})) << scripts[0];

    struct Case {
        const char* payload;
        const char* reported;  // nullptr: nothing at all
    } cases[] = {
        {"{oops", "Error parsing request: "},
        {"[1]", "Required functionname is missing"},
        {R"({"successCallback":"page.assets"})", "Required functionname is missing"},
        {R"({"functionname":"initAccessibleAssets"})", "Required successCallback is missing"},
        {R"js({"functionname":"initAccessibleAssets","successCallback":"page.assets()"})js", "Invalid successCallback"},
        {R"({"functionname":"other","successCallback":"page.assets"})", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        // A request naming another function is ignored without a report, so that case waits for no
        // script. The rest are reported in place of a callback, among them `page.assets()`, whose
        // parentheses keep it from being accepted as a callback name.
        scripts = ask(c.payload, c.reported != nullptr);
        ASSERT_EQ(scripts.size(), c.reported ? 1u : 0u);
        if (c.reported) {
            // Searching backwards from position 0 can match just at the start, which makes this a
            // prefix test. The detail after it is looked for anywhere in the script.
            EXPECT_EQ(scripts[0].rfind("Zova.reportError(", 0), 0u) << scripts[0];
            EXPECT_NE(scripts[0].find(c.reported), std::string::npos) << scripts[0];
        }
    }
}

TEST_F(AccessibleAssetsRequestTest, ThePageIsKeptUntilItIsAnswered) {
    std::weak_ptr<platform::WebView> page = web;
    AssetsHandler::handleInitAccessibleAssetsRequest(
        bridgeURL(AssetsHandler::InitAccessibleAssetsPrefix, R"({"functionname":"initAccessibleAssets","successCallback":"page.assets"})"),
        web);
    // Drops the fixture's own reference while the answer is pending. If the handler held the page
    // weakly, it would expire here and the answer would have nowhere to go.
    web.reset();
    EXPECT_FALSE(page.expired()) << "held by the pending answer";
    // The handler must also let go once it has answered, or each request would keep its page
    // alive.
    ASSERT_TRUE(apitest::waitFor([&] { return page.expired(); }));
}

}  // namespace
}  // namespace userdetailstest
