// Asset lookups by part number from content: the route (the pager without JSON, the first match to
// a page function with it) and the "asset" channel, against learn records in the store.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Platform/storage/AppContainer.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Zova/web/ui/NUVFetchAssetRequestHandler.hpp"
#include "Zova/web/ui/NUVFetchAssetScriptMessageHandler.hpp"
#include "Zova/web/ui/NUVJavaScriptEngineRequestHandler.hpp"
#include "Zova/web/ui/NUVWebContentScreens.hpp"
#include "tests/Zova/web/ui/CompletionAndFetchAssetTestSupport.hpp"

namespace fetchassettest {

using platform::Dictionary;
using platform::Value;
using zova::NUVFetchAssetRequestHandler;
using zova::NUVFetchAssetScriptMessageHandler;
using zova::NUVWebContentScreens;

// A null part number or title leaves that attribute unset on the record, which is not the same as
// storing an empty text.
struct Stored {
    std::int64_t assetID;
    const char* partNumber;
    const char* title;
};

// The fixture puts a plain view controller in place of the asset pager and notes what each pager
// was asked to show. A lookup can then be judged by its two outcomes, the pagers opened and the
// scripts run in the page. route() drives the URL form; the channel fixture further down inherits
// the store and posts messages instead.
class FetchAssetRequestTest : public webbridgetest::CompletionAndFetchAssetTest {
protected:
    void SetUp() override {
        CompletionAndFetchAssetTest::SetUp();
        // The hook captures this fixture, so TearDown resets the screens before the members it
        // writes to are gone. The controller it returns is what lands on the navigation stack,
        // whose size the tests count.
        NUVWebContentScreens::assetDetailPagerHook().install([this](const NUVWebContentScreens::AssetDetailPager& pager) {
            pagers.push_back(pager);
            return std::make_shared<platform::ViewController>();
        });
        navigation = platform::NavigationController::withRoot(std::make_shared<platform::ViewController>());
    }
    void TearDown() override {
        NUVWebContentScreens::resetForTesting();
        navigation.reset();
        CompletionAndFetchAssetTest::TearDown();
    }

    void store(const std::vector<Stored>& assets) {
        for (const Stored& stored : assets) {
            auto asset = main()->insert<learntest::NUVLearnAssetMetaData>();
            asset->setAssetID(stored.assetID);
            if (stored.partNumber) asset->setPartNumber(std::string(stored.partNumber));
            if (stored.title) asset->setTitle(std::string(stored.title));
        }
        ASSERT_TRUE(main()->save());
    }
    // The text must already be percent-encoded where a path needs it. The drain at the end lets
    // queued work run, so callers can read pagers and takeScripts() at once.
    void route(const std::string& text, bool withNavigation = true) {
        NUVFetchAssetRequestHandler::handleFetchAssetRequest(platform::URLRequest(url(text)), web,
                                                             withNavigation ? navigation : nullptr);
        drain();
    }
    // The order of the matches is not part of the test, so IDs are compared as sets. A set hides
    // repeats, which is why the caller compares the sizes as well.
    static std::set<std::string> idSet(const std::vector<std::string>& IDs) { return {IDs.begin(), IDs.end()}; }
    // The one argument after "name(" or "name(identifier, ", read as JSON.
    static std::optional<Value> replyArgument(const std::string& script, const std::string& opening) {
        // For "page.found(3, {...});" and the 14-character opening "page.found(3, ", the text
        // between the opening and the final two characters is the object. With the opening
        // "page.found(" the same script would leave "3, {...}", which is not one JSON value, so an
        // unexpected identifier shows up as nullopt. No opening ends in a closing parenthesis, so
        // opening and ending cannot overlap and the length cannot wrap below zero.
        if (script.rfind(opening, 0) != 0 || !script.ends_with(");")) return std::nullopt;
        return platform::JSON::parse(script.substr(opening.size(), script.size() - opening.size() - 2));
    }
    static Value reply(std::int64_t assetID, const char* partNumber, const char* title) {
        return Value(Dictionary{{"partNumber", partNumber}, {"assetID", assetID}, {"title", title}});
    }

    std::vector<NUVWebContentScreens::AssetDetailPager> pagers;
    std::shared_ptr<platform::NavigationController> navigation;
};

TEST_F(FetchAssetRequestTest, PartNumbersMatchByTheirFirstSegment) {
    // "ABC-1234" is cut at its first "-" to ABC, and a record matches when its part number starts
    // with that segment and a "-", ignoring case and accents. So 1, 2, 3 and 6 are found. Record 4
    // has no "-", 5 goes on with a D, 7 has the segment further in, and 9 has no part number at
    // all.
    store({{1, "ABC-1", "One"},
           {2, "abc-9/B", "Nine"},
           {3, "ABC-1234", "Twelve"},
           {4, "ABC", "Bare"},
           {5, "ABCD-1", "Longer"},
           {6, "ÁBC-5", "Accented"},
           {7, "XABC-1", "Inside"},
           {8, "DEF-2", "Other"},
           {9, nullptr, "No part number"}});
    struct Case {
        const char* named;
        std::set<std::string> found;
    } cases[] = {
        {"ABC-1234", {"1", "2", "3", "6"}},
        {"ABC", {"1", "2", "3", "6"}},  // no "-": the whole text is the segment
        {"abcd-77-x", {"5"}},
        {"DEF-9&ABC-1&DEF-2", {"1", "2", "3", "6", "8"}},
        {"ABC%2D1", {"1", "2", "3", "6"}},  // components are read decoded
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        pagers.clear();
        route(std::string("zova://asset/part/") + c.named);
        ASSERT_EQ(pagers.size(), 1u);
        EXPECT_EQ(idSet(pagers[0].assetIDs), c.found);
        // In "DEF-9&ABC-1&DEF-2" the segment DEF is named twice, yet record 8 may be listed once
        // only: five IDs, not six.
        EXPECT_EQ(pagers[0].assetIDs.size(), c.found.size());
        EXPECT_EQ(pagers[0].communicationIndex, 0);
        EXPECT_FALSE(pagers[0].communicationLinkedAsset);
        EXPECT_FALSE(pagers[0].shouldAnimatePaginationHint);
        EXPECT_EQ(takeScripts(), std::vector<std::string>{});
    }
    // Nothing is popped between the rows, so the root and one pager for each of the five rows make
    // six controllers.
    EXPECT_EQ(navigation->viewControllers().size(), 1u + std::size(cases));
}

TEST_F(FetchAssetRequestTest, WithJSONOnlyTheFirstMatchGoesToTheNamedFunction) {
    // The first title holds U+2028 followed by an ordinary space. Only the separator is dropped,
    // so the reply reads "Seven days" with its one space, while the U+2029 of the second title is
    // still there once the reply is parsed.
    store({{11, "ABC-7", "Seven\xE2\x80\xA8 days"}, {12, "DEF-2", "It's \"two\"\xE2\x80\xA9"}});
    // Both records match the request and either may come first, so either reply is accepted.
    const std::vector<Value> either{reply(11, "ABC-7", "Seven days"), reply(12, "DEF-2", "It's \"two\"\xE2\x80\xA9")};
    // A positive number is passed on as the first argument, and a text counts by its leading
    // digits, so "7abc" gives 7. For 0, -3, "abc", null or no member at all, the function gets the
    // asset as its only argument.
    struct Case {
        const char* identifier;  // JSON text of the "identifier" member, or none
        const char* opening;
    } cases[] = {
        {"3", "page.found(3, "}, {"\"7abc\"", "page.found(7, "}, {"0", "page.found("}, {"-3", "page.found("},
        {"\"abc\"", "page.found("}, {"null", "page.found("},   {nullptr, "page.found("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identifier ? c.identifier : "no identifier");
        // The JSON is put together as text so that the identifier keeps its exact form, whether
        // number, quoted text or null, and can be left out altogether.
        std::string json = R"({"successCallbackFunctionName":"page.found")";
        if (c.identifier) json += std::string(R"(,"identifier":)") + c.identifier;
        json += "}";
        route("zova://asset/part/ABC-1&DEF-2/" + platform::percentEncode(json, platform::URLCharacterSet::PathSegment));
        auto scripts = takeScripts();
        ASSERT_EQ(scripts.size(), 1u);
        auto argument = replyArgument(scripts[0], c.opening);
        ASSERT_TRUE(argument) << scripts[0];
        EXPECT_NE(std::find(either.begin(), either.end(), *argument), either.end()) << scripts[0];
        // U+2029 stays, escaped for the script; U+2028 is gone.
        EXPECT_EQ(scripts[0].find("\xE2\x80\xA8"), std::string::npos);
        EXPECT_EQ(scripts[0].find("\xE2\x80\xA9"), std::string::npos);
    }
    // pagers is not cleared inside the loop, so this one check covers all seven rows.
    EXPECT_TRUE(pagers.empty());
}

TEST_F(FetchAssetRequestTest, WhatTheRouteReportsOrLeavesAlone) {
    store({{21, "ABC-1", "One"}});
    struct Case {
        const char* what;
        std::string url;
        bool withNavigation;
        // The first row stops where the parser's own message begins, so its wording does not
        // matter. That row is also the only one that both reports and opens a pager; JSON that
        // parses but names no usable function reports and opens none.
        std::vector<std::string> scripts;  // each compared up to its length
        std::size_t pagers;
    } cases[] = {
        {"JSON that does not parse: reported, then the pager", "zova://asset/part/ABC-1/%7Bnot%20json", true,
         {"Zova.reportError('JSON parsing error for zova://asset/part/ABC-1/%7Bnot%20json - "}, 1},
        {"no match: the prefixes, one a line", "zova://asset/part/QQ-1&ZZ-2-3", true,
         {"Zova.reportError('No asset found with part numbers QQ\\nZZ');"}, 0},
        {"a callback name that is not a function name", "zova://asset/part/ABC-1/%7B%22successCallbackFunctionName%22%3A%22alert(1)%22%7D",
         true, {"Zova.reportError('Invalid successCallbackFunctionName: not a function name');"}, 0},
        {"JSON without a callback name", "zova://asset/part/ABC-1/%7B%7D", true,
         {"Zova.reportError('Required successCallbackFunctionName is missing');"}, 0},
        {"not a part lookup", "zova://asset/parts/ABC-1", true, {}, 0},
        {"no part numbers", "zova://asset/part", true, {}, 0},
        {"no navigation controller: no pager", "zova://asset/part/ABC-1", false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pagers.clear();
        route(c.url, c.withNavigation);
        auto scripts = takeScripts();
        ASSERT_EQ(scripts.size(), c.scripts.size()) << (scripts.empty() ? "" : scripts[0]);
        for (std::size_t i = 0; i < scripts.size(); ++i) EXPECT_EQ(scripts[i].substr(0, c.scripts[i].size()), c.scripts[i]);
        EXPECT_EQ(pagers.size(), c.pagers);
    }
}

TEST_F(FetchAssetRequestTest, TheRoutePushesOnTheHostsNavigationController) {
    store({{51, "ZV-2001", "Closing the Store"}});
    auto host = std::make_shared<platform::ViewController>();
    // The host becomes the second controller on the stack. The dispatcher is given only the host,
    // so a third controller at the end shows that the pager went onto the stack the host belongs
    // to.
    navigation->pushViewController(host, false);
    drain();
    auto shown = main()->insert<learntest::NUVLearnAssetUserData>();
    shown->setAssetID(51);
    shown->setLearnerID(LearnerA);
    zova::NUVJavaScriptEngineRequestHandler::handleJavaScriptEngineRequest(
        platform::URLRequest(url("zova://asset/part/ZV-1")), shown, std::nullopt, web, host);
    drain();
    ASSERT_EQ(pagers.size(), 1u);
    EXPECT_EQ(pagers[0].assetIDs, std::vector<std::string>{"51"});
    EXPECT_EQ(navigation->viewControllers().size(), 3u);
}

// The "asset" channel, registered on the web view as the app does, from a package page.
class FetchAssetChannelTest : public FetchAssetRequestTest {
protected:
    void SetUp() override {
        FetchAssetRequestTest::SetUp();
        handler = std::make_shared<NUVFetchAssetScriptMessageHandler>();
        platform::WebViewConfiguration configuration;
        // Open to every frame, so that the handler's own check is what refuses an outside frame.
        configuration.userContentController->addMessageHandler("asset", handler->messageHandler(),
                                                               platform::MessageScope::AllFrames);
        // This view replaces the one the base fixture made. The handler is added to the
        // configuration before the view is made from it, and only then can the handler be told
        // which view it serves.
        web = platform::WebView::make({{0, 0}, {375, 600}}, configuration);
        handler->setWebView(web);
        show(packagePage());
    }
    void TearDown() override {
        handler.reset();
        FetchAssetRequestTest::TearDown();
    }
    static std::string packagePage() {
        return platform::URL::fileURL(platform::AppContainer::root() + "/Library/Packages/2007/index.html").absoluteString();
    }
    void show(const std::string& page) {
        auto address = url(page);
        if (address.isFileURL())
            web->loadFile(address, address.deletingLastPathComponent());
        else
            web->load(platform::URLRequest(address));
        drain();
        ASSERT_TRUE(engine->commit(*web));
        ASSERT_TRUE(engine->finish(*web));
        drain();
    }
    void post(const Value& body, std::optional<std::string> frame = std::nullopt) {
        // Without a frame address the message comes from the main frame of the current page. With
        // one it comes from a subframe at that address, while the page around it stays the same.
        engine->postMessage(*web, "asset", body,
                            frame ? platform::PageFrame::sub(url(*frame)) : engine->mainFrame(*web));
        drain();
    }

    std::shared_ptr<NUVFetchAssetScriptMessageHandler> handler;
};

TEST_F(FetchAssetChannelTest, AnswersThroughTheCallbackObject) {
    store({{31, "ZV-2001", "Closing the Store"}, {32, "QX-1", "Other"}});
    struct Case {
        // Scripts are compared in full here. "zv-9-b" is cut to zv and finds "ZV-2001", yet the
        // report for "NONE-1-2" quotes the whole part number, where the route would list only the
        // segment.
        Value body;
        std::string script;
    } cases[] = {
        {Dictionary{{"partNumber", "zv-9-b"}, {"callbackName", "related"}},
         R"(ZovaCallbacks.related({"partNumber":"ZV-2001","assetID":31,"title":"Closing the Store"}))"},
        {Dictionary{{"partNumber", "NONE-1-2"}, {"callbackName", "related"}},
         "Zova.reportError('No asset found with part number NONE-1-2');"},
        {Dictionary{{"partNumber", "it's-1"}, {"callbackName", "related"}},
         "Zova.reportError('No asset found with part number it\\'s-1');"},
        {Dictionary{{"callbackName", "related"}}, "Zova.reportError('Required partNumber is missing');"},
        {Dictionary{{"partNumber", "ZV-1"}}, "Zova.reportError('Required callbackName is missing');"},
        {Dictionary{{"partNumber", "ZV-1"}, {"callbackName", "x);alert(1"}},
         "Zova.reportError('Invalid callbackName: not a function name');"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        post(c.body);
        EXPECT_EQ(takeScripts(), std::vector<std::string>{c.script});
    }
}

TEST_F(FetchAssetChannelTest, UntrustedPagesAndGoneViewsAreAnsweredByNobody) {
    store({{41, "ZV-1", "One"}});
    // The same well-formed request is posted at each step, so only the page, the frame or the
    // handler's view can decide whether it is answered.
    const Value body(Dictionary{{"partNumber", "ZV-1"}, {"callbackName", "related"}});

    // An outside frame inside the package page; a frame of the package is answered.
    post(body, "https://outside.example/frame.html");
    EXPECT_EQ(takeScripts(), std::vector<std::string>{});
    post(body, packagePage());
    EXPECT_EQ(takeScripts().size(), 1u);

    // A handler whose web view has gone answers no other view, not even the one that posted.
    auto gone = platform::WebView::make({{0, 0}, {10, 10}});
    // The handler is pointed at a second view, whose reference here is then dropped. The message
    // still comes from the first view on its package page, so an answer would mean the handler had
    // fallen back on the sender.
    handler->setWebView(gone);
    gone.reset();
    post(body);
    EXPECT_EQ(takeScripts(), std::vector<std::string>{});

    // An outside page.
    handler->setWebView(web);
    // The handler has its live view back by now, so the silence that follows is due to the page's
    // address and not to a missing view.
    show("https://outside.example/page.html");
    post(body);
    EXPECT_EQ(takeScripts(), std::vector<std::string>{});

    // Back on a package page it is answered.
    show(packagePage());
    post(body);
    EXPECT_EQ(takeScripts().size(), 1u);
}

}  // namespace fetchassettest
