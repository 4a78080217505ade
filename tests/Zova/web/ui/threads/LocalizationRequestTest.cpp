// Display texts for content: the stored table of the content's locale, whole or by keys; a
// locale without one downloaded for the answer only; failures answered with the empty object.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Zova/archive/NUVLocalizationPersistentService.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/web/ui/NUVLocalizationRequestHandler.hpp"
#include "tests/Zova/web/ui/threads/UserDetailsTestSupport.hpp"
#include "tests/support/backend/HoldGate.hpp"

namespace userdetailstest {
namespace {

using TextsHandler = zova::NUVLocalizationRequestHandler;
using Strings = zova::NUVLocalizationPersistentService;
using zova::backend::BackendReply;

// The content table stored for en_US, which is also the whole answer when every text is asked for.
// The single quotes in the greeting have to come through the script's argument list unchanged.
const Dictionary EnglishContent{{"greeting", "Hello 'you'"}, {"bye", "Bye"}};

// Runs the localization route against a store that holds a table for en_US alone. A request that
// resolves to en_US is therefore answered from the store, while de_DE and fr_CA have to go to the
// back end, where serve sets the reply and downloads counts the requests.
class LocalizationRequestTest : public UserDetailsTest {
protected:
    void SetUp() override {
        UserDetailsTest::SetUp();
        platform::Error error;
        // The ZOVA table sits beside CONTENT under the same locale, so an answer taken from the
        // wrong table, or from both merged, would hold "x" and fail the comparison with
        // EnglishContent.
        ASSERT_TRUE(Strings::saveLocalization(
            Dictionary{{"en_US", Dictionary{{"ZOVA", Dictionary{{"x", "y"}}}, {"CONTENT", EnglishContent}}}}, &error))
            << error.localizedDescription();
    }
    // The locale lives on the metadata record, not on the asset's user data, so both are inserted
    // and linked. Passing nullopt gives content without a locale of its own, which sends the route
    // on to the session's locales.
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
    // The one answer's arguments; it never comes while the route runs.
    std::optional<Value> ask(const std::string& payload, const std::shared_ptr<zova::NUVLearnAssetUserData>& asset = nullptr,
                             bool answered = true) {
        TextsHandler::handleLocalizationRequest(bridgeURL(TextsHandler::LocalizedStringsPrefix, payload), web, asset);
        // This has to come before the wait below, which runs the main loop and lets the queued
        // answer out. Taking the scripts also empties the list, so what is awaited next belongs to
        // this request.
        EXPECT_TRUE(takeScripts().empty()) << "answered later on the main queue";
        auto scripts = awaitScripts(answered ? 1 : 0);
        // No script becomes nullopt, the same value a case uses for "no answer". An answer that
        // was expected but did not come thus fails in the caller's comparison.
        if (scripts.empty()) return std::nullopt;
        EXPECT_EQ(scripts.size(), 1u);
        auto arguments = replyArguments(scripts[0], "page.texts");
        EXPECT_TRUE(arguments) << scripts[0];
        return arguments;
    }
    // The count grows over the whole test unless the recorded requests are cleared, so callers
    // compare it with a running total.
    std::size_t downloads(const std::string& localeCode) {
        return requestsTo("/NUVService/localizations/" + localeCode).size();
    }
    void serve(const std::string& localeCode, BackendReply reply) {
        backend().setReply("GET", "/NUVService/localizations/" + localeCode, std::move(reply));
    }
};

// Both arguments are pasted in as raw JSON, which lets a case send keys of the wrong type, such as
// [7,null]. A non-empty rest has to bring its own leading comma, as in ,"identifier":3.
std::string keysRequest(const std::string& keys, const std::string& rest = "") {
    return R"({"functionname":"initLocalizedStringsFromKeysWithCallback","completionCallBack":"page.texts","keyList":)" + keys +
           rest + "}";
}
const std::string AllRequest = R"({"functionname":"initAllLocalizedStringsWithCallback","completionCallBack":"page.texts"})";

// A key the table lacks comes back as null instead of being dropped, while list entries that are
// not strings are left out. A request with no keyList counts as an empty list, and an unknown
// function name gets no answer even though the table is there.
TEST_F(LocalizationRequestTest, TheStoredTableAnswersWholeOrByKeys) {
    struct Case {
        std::string payload;
        std::optional<Value> arguments;  // none: no answer
    } cases[] = {
        {keysRequest(R"(["greeting","missing"])", R"(,"identifier":3)"),
         Value(Array{3, Dictionary{{"greeting", "Hello 'you'"}, {"missing", Value()}}})},
        // Without an identifier the slot holds 0.
        {keysRequest(R"(["bye"])"), Value(Array{0, Dictionary{{"bye", "Bye"}}})},
        {keysRequest("[]"), Value(Array{0, Dictionary{}})},
        {keysRequest(R"([7,null])"), Value(Array{0, Dictionary{}})},
        {R"({"functionname":"initLocalizedStringsFromKeysWithCallback","completionCallBack":"page.texts"})",
         Value(Array{0, Dictionary{}})},
        {AllRequest, Value(Array{0, EnglishContent})},
        {R"({"functionname":"initSomething","completionCallBack":"page.texts"})", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        // No asset is passed, so en_US is found through the signed-in learner; the test without a
        // preferred locale below shows that the stored table is not used otherwise.
        EXPECT_EQ(ask(c.payload, nullptr, c.arguments.has_value()), c.arguments);
    }
    EXPECT_EQ(downloads("en_US"), 0u) << "a stored table is not downloaded";
}

// The cases fix the order of the decisions: the download comes first, its failure is answered
// before the function name is looked at, and an unknown name is ignored just when the download
// worked. That is why "initX" gets nothing in the third case but the empty object in the last.
TEST_F(LocalizationRequestTest, ALocaleWithoutATableIsDownloadedForThisAnswerOnly) {
    auto german = learnAsset("de_DE");
    // The content's locale wins over the staging one.
    setStaging("fr_CA", {}, std::nullopt);
    struct Case {
        const char* what;
        BackendReply reply;
        std::string payload;
        std::optional<Value> arguments;
    } cases[] = {
        {"keys", BackendReply::json(R"({"de_DE":{"CONTENT":{"k":"Wert","l":"Mehr"}}})"), keysRequest(R"(["k","x"])"),
         Value(Array{0, Dictionary{{"k", "Wert"}, {"x", Value()}}})},
        {"all", BackendReply::json(R"({"de_DE":{"CONTENT":{"k":"Wert"}}})"), AllRequest, Value(Array{0, Dictionary{{"k", "Wert"}}})},
        {"another name: no answer", BackendReply::json(R"({"de_DE":{"CONTENT":{"k":"Wert"}}})"),
         R"({"functionname":"initX","completionCallBack":"page.texts"})", std::nullopt},
        // A reply without the locale's table: keys get null, the whole table the empty object.
        {"keys, no table", BackendReply::json(R"({"de_DE":{"ZOVA":{}}})"), keysRequest(R"(["k"])"), Value(Array{0, Value()})},
        {"all, no table", BackendReply::json(R"({"fr_FR":{"CONTENT":{"k":"v"}}})"), AllRequest, Value(Array{0, Dictionary{}})},
        // A failed download answers the empty object, whatever was asked.
        {"keys, failed", BackendReply::text("<html>down</html>", "text/html", 500), keysRequest(R"(["k"])"),
         Value(Array{0, Dictionary{}})},
        {"empty reply", BackendReply::json("{}"), keysRequest(R"(["k"])", R"(,"identifier":8)"), Value(Array{8, Dictionary{}})},
        {"another name, failed", BackendReply::text("", "text/plain", 503),
         R"({"functionname":"initX","completionCallBack":"page.texts"})", Value(Array{0, Dictionary{}})},
    };
    // The running total of German downloads, raised by one for each case, including the one that
    // ends without an answer.
    std::size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        serve("de_DE", c.reply);
        EXPECT_EQ(ask(c.payload, german, c.arguments.has_value()), c.arguments);
        // Had the first reply been stored, the second case would still count 1 request while sent
        // is already 2.
        EXPECT_EQ(downloads("de_DE"), ++sent) << "downloaded again every time";
    }
    EXPECT_FALSE(Strings::contentLocalicationsForLocale("de_DE")) << "a downloaded table is never stored";
    EXPECT_EQ(downloads("fr_CA"), 0u);

    // Content without a locale takes the staging one.
    serve("fr_CA", BackendReply::json(R"({"fr_CA":{"CONTENT":{"k":"Valeur"}}})"));
    // The asset has metadata but no locale code, so the staging locale fr_CA set above is used at
    // last, with one download of its own.
    EXPECT_EQ(ask(AllRequest, learnAsset(std::nullopt)), Value(Array{0, Dictionary{{"k", "Valeur"}}}));
    EXPECT_EQ(downloads("fr_CA"), 1u);
    // The staging selection sits in the shared session, which outlives this fixture, so it is
    // taken out again here.
    zova::NUVAppSession::sharedSession().setUserSelectedAudiences(nullptr);
}

TEST_F(LocalizationRequestTest, NoLocaleAtAllAndBadRequests) {
    auto details = apitest::learner(Learner, "auth-501");  // no preferred locale
    zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    // Forgets earlier requests, so the empty list checked below speaks for this one request.
    backend().clearRequests();
    EXPECT_EQ(ask(AllRequest), Value(Array{0, Dictionary{}}));
    EXPECT_TRUE(backend().requests().empty()) << "nothing to download without a locale";

    // Each bad request still produces one script, and it carries the reported text. The name "x;y"
    // is refused because a callback name becomes part of a script, where the semicolon would start
    // a second statement.
    struct Case {
        const char* payload;
        const char* reported;
    } cases[] = {
        {"{oops", "Error parsing request: "},
        {"[1]", "Required functionname is missing"},
        {R"({"completionCallBack":"page.texts"})", "Required functionname is missing"},
        {R"({"functionname":"initAllLocalizedStringsWithCallback"})", "Required completionCallBack is missing"},
        {R"({"functionname":"initAllLocalizedStringsWithCallback","completionCallBack":"x;y"})", "Invalid completionCallBack"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        TextsHandler::handleLocalizationRequest(bridgeURL(TextsHandler::LocalizedStringsPrefix, c.payload), web, nullptr);
        auto scripts = awaitScripts();
        ASSERT_EQ(scripts.size(), 1u);
        // A search for part of the text is enough, since a parse error is followed by details that
        // depend on the parser.
        EXPECT_NE(scripts[0].find(c.reported), std::string::npos) << scripts[0];
    }
}

TEST_F(LocalizationRequestTest, APageGoneDuringTheDownloadIsNotKeptNorAnswered) {
    zovatest::HoldGate gate;
    backend().setHandler("GET", "/NUVService/localizations/de_DE", gate.holding([](const apitest::RecordedRequest&) {
        return BackendReply::json(R"({"de_DE":{"CONTENT":{"k":"v"}}})");
    }));
    TextsHandler::handleLocalizationRequest(bridgeURL(TextsHandler::LocalizedStringsPrefix, AllRequest), web, learnAsset("de_DE"));
    // The request must have reached the back end before the page goes away; otherwise the test
    // would not cover a download already under way.
    ASSERT_TRUE(gate.waitForArrivals(1));
    std::weak_ptr<platform::WebView> page = web;
    web.reset();
    // The weak pointer expires once the last owner lets go, so this proves that the waiting
    // download holds no strong reference to the page.
    EXPECT_TRUE(page.expired());
    gate.releaseAll();
    // With the reply released, the test waits for the network service to finish and then runs the
    // main loop a little longer, so that a late answer would meet the missing page here and not in
    // a later test.
    ASSERT_TRUE(apitest::waitFor([] { return zova::NUVNetworkService::runningServicesCount() == 0; }));
    settle(0.1);
}

}  // namespace
}  // namespace userdetailstest
