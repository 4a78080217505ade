// The bridge protocol every handler shares: which requests are calls, payload reading, the keys,
// and the exact script texts that reach the page.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/URL.hpp"
#include "Zova/web/ui/NUVAdditions.hpp"
#include "Zova/web/ui/NUVContentRequestHandler.hpp"
#include "tests/Platform/web/WebTestFixture.hpp"

namespace {

using platform::URL;
using platform::URLRequest;
using platform::Value;
using zova::NUVAdditions;
using Handler = zova::NUVContentRequestHandler;

// Checks the shared protocol from the request to the script the page receives: first how a URL is
// classified, then how the payload behind its prefix is decoded and its keys read, and last how
// replies and error reports are written. The classification, payload and reply tests call static
// functions and need no page. Those that report to a page use a web view on the scripted engine
// and compare the evaluated texts exactly where the wording is fixed. Requests are built here from
// text; a text that does not parse fails the test and continues as about:blank, so the caller
// still has a request to work with.
URLRequest contentRequest(const std::string& text) {
    auto url = URL::parse(text);
    EXPECT_TRUE(url) << text;
    return URLRequest(url.value_or(*URL::parse("about:blank")));
}

// JSON placed after a route prefix the way the page's engine sends it: encoded twice.
std::string contentRequestTwice(const std::string& json) {
    // The second pass encodes the percent signs of the first: "{" becomes %7B and then %257B. One
    // decoding of the path therefore still leaves valid percent-encoded text.
    return platform::percentEncode(platform::percentEncode(json, platform::URLCharacterSet::PathSegment),
                                   platform::URLCharacterSet::PathSegment);
}

// A bridge call is known either by a path that begins with /zova/, whatever the host, port or
// scheme among the rows, or by the zova scheme with certain hosts. The other listed zova hosts are
// navigation, and content-assets is neither. No row is both.
TEST(ContentRequestClassificationTest, BridgeGateAndLinkKinds) {
    struct Case {
        const char* url;
        bool bridge;
        bool navigation;
    };
    // The near misses guard the edges of the match: "zovax" only begins like the segment,
    // "/a/zova/x" has it further in, and "zovas" is another scheme.
    const std::vector<Case> cases = {
        {"zova://content-assets/x", false, false},
        {"zova://program/7", false, true},
        {"zova://profile", false, true},
        {"zova://resources/a", false, true},
        {"zova://collections/2", false, true},
        {"zova://leaderboard", false, true},
        {"zova://spotlight/1", false, true},
        {"https://any.example/zova/x", true, false},
        {"http://other.example:8080/zova/submit/completion/%7B%7D", true, false},
        {"file:///zova/x", true, false},
        {"zova://asset/part/A-1", true, false},
        {"zova://launch/interactivity/a.html", true, false},
        {"zova://communication/3", true, false},
        {"https://any.example/zovax/y", false, false},
        {"https://any.example/a/zova/x", false, false},
        {"zovas://asset/x", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(Handler::isJavaScriptEngineRequest(contentRequest(c.url)), c.bridge);
        EXPECT_EQ(Handler::isNavigationRequest(contentRequest(c.url)), c.navigation);
    }
}

// A prefix may be written as a whole zova address or as a path, and the rows cover both. The
// prefix must match in full: "/zova/network" without its last slash is not under "/zova/network/",
// and text in the query does not count as path.
TEST(ContentRequestClassificationTest, PrefixesMatchTheAbsoluteTextOrTheDecodedPath) {
    struct Case {
        const char* url;
        const char* prefix;
        bool matches;
    };
    const std::vector<Case> cases = {
        {"zova://asset/part/A-1", "zova://asset/", true},
        {"zova://launch/interactivity?x=1", "zova://launch/interactivity", true},
        {"https://cdn.example/zova/isAssetCompleted/%257B%257D", "/zova/isAssetCompleted/", true},
        {"file:///zova/refreshchapters/", "/zova/refreshchapters/", true},
        // The path is compared decoded: an encoded slash still belongs to the prefix.
        {"https://h.example/zova%2Fnetwork/x", "/zova/network/", true},
        {"https://h.example/zova/network", "/zova/network/", false},
        {"https://h.example/x?/zova/network/", "/zova/network/", false},
        {"zova://asset/x", "/zova/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.url) + " " + c.prefix);
        EXPECT_EQ(Handler::isRequest(contentRequest(c.url), c.prefix), c.matches);
    }
}

TEST(ContentRequestClassificationTest, MediaAndWebKinds) {
    struct Case {
        const char* url;
        bool video;
        bool pdf;
        bool http;
    };
    // Only the last extension of the path decides, in any case and without the query: clip.MP4?x=1
    // is a video, a.pdf.html is no PDF, and "/mp4" has no extension at all. The scheme, by
    // contrast, is compared as written, so HTTPS in capitals is not counted as HTTP.
    const std::vector<Case> cases = {
        {"https://h.example/media/clip.MP4?x=1", true, false, true},
        {"http://h.example/a.m3u8", true, false, true},
        {"file:///pkg/a.webm", true, false, false},
        {"https://h.example/a.PDF", false, true, true},
        {"https://h.example/a.pdf.html", false, false, true},
        {"https://h.example/mp4", false, false, true},
        {"HTTPS://h.example/a", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(Handler::isVideoRequest(contentRequest(c.url)), c.video);
        EXPECT_EQ(Handler::isPDFRequest(contentRequest(c.url)), c.pdf);
        EXPECT_EQ(Handler::isHTTPRequest(contentRequest(c.url)), c.http);
    }
}

TEST(ContentRequestPayloadTest, ReadsJSONEncodedTwiceAfterThePrefix) {
    const std::string prefix = "/zova/isAssetCompleted/";
    // The note holds a percent sign and an apostrophe on purpose. The sign travels as %2525 and is
    // a plain "%" again only after two decodings.
    auto url = *URL::parse("https://h.example" + prefix + contentRequestTwice(R"({"successCallback":"done","note":"100% it's"})"));
    auto reading = Handler::readPayload(url, prefix);
    ASSERT_TRUE(reading.payload) << reading.error;
    EXPECT_EQ(Handler::text(*reading.payload, "note"), "100% it's");

    // Encoded once, a literal "%" cannot decode the second time.
    auto once = *URL::parse("https://h.example" + prefix +
                            platform::percentEncode(R"({"a":"100%"})", platform::URLCharacterSet::PathSegment));
    EXPECT_FALSE(Handler::readPayload(once, prefix).payload);
    // Bare values only where the handler allows them; an empty payload never parses.
    auto bare = *URL::parse("https://h.example" + prefix + contentRequestTwice("true"));
    // By default the payload has to be an object, so "true" is refused although it is valid JSON.
    // AnyValue lifts only that demand, as the same URL then gives the value true.
    EXPECT_FALSE(Handler::readPayload(bare, prefix).payload);
    EXPECT_EQ(Handler::readPayload(bare, prefix, Handler::PayloadShape::AnyValue).payload, Value(true));
    EXPECT_FALSE(Handler::readPayload(*URL::parse("https://h.example" + prefix), prefix).payload);
}

// A null member is treated as absent, so callers need one check for both. An array is not searched
// for objects inside it: the key in its first element stays unseen.
TEST(ContentRequestPayloadTest, NullAndNonObjectsHaveNoKeys) {
    auto object = *platform::JSON::parse(R"({"successCallback":null,"identifier":"7abc","a":1})");
    EXPECT_EQ(Handler::value(object, "successCallback"), nullptr);
    EXPECT_EQ(*Handler::value(object, "a"), Value(1));
    auto array = *platform::JSON::parse(R"([{"successCallback":"x"}])");
    EXPECT_EQ(Handler::value(array, "successCallback"), nullptr);
    EXPECT_FALSE(Handler::text(array, "successCallback"));
}

TEST(ContentRequestPayloadTest, IdentifierIsTheDecimalValueFromOne) {
    struct Case {
        const char* json;
        std::optional<std::int64_t> identifier;
    };
    // Texts are read from the front like a C number: leading space is skipped and reading stops at
    // the first non-digit, so "7abc" gives 7. Fractions are cut, 7.9 to 7, and a text of twenty
    // nines is held at INT64_MAX instead of wrapping. Results below 1, and values with no number
    // in them, count as no identifier; true is not taken as 1.
    const std::vector<Case> cases = {
        {R"({"identifier":7})", 7},
        {R"({"identifier":"7abc"})", 7},
        {R"({"identifier":" 12"})", 12},
        {R"({"identifier":7.9})", 7},
        {R"({"identifier":"99999999999999999999"})", INT64_MAX},
        {R"({"identifier":0})", std::nullopt},
        {R"({"identifier":-3})", std::nullopt},
        {R"({"identifier":"abc"})", std::nullopt},
        {R"({"identifier":null})", std::nullopt},
        {R"({"identifier":true})", std::nullopt},
        {R"({})", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(Handler::identifier(*platform::JSON::parse(c.json)), c.identifier);
    }
}

class ContentRequestPageTest : public zovatest::WebTest {
protected:
    // Runs pending work first, since an evaluation may still be queued. The list covers the page's
    // whole life and is not emptied by reading, so expected counts include everything the test has
    // caused so far.
    std::vector<std::string> scripts() {
        driver->runUntilIdle();
        std::vector<std::string> texts;
        for (const auto& evaluation : page().evaluations) texts.push_back(evaluation.script);
        return texts;
    }
};

// A null name is reported as missing, with a wording of its own, while a present but unusable name
// is reported as invalid. The single script expected also shows that an accepted name writes
// nothing to the page.
TEST_F(ContentRequestPageTest, RequiredKeysStopAtTheFirstMissingOne) {
    auto payload = *platform::JSON::parse(R"({"successCallback":null,"failureCallback":"fail"})");
    EXPECT_FALSE(Handler::callbackName(payload, "successCallback", *web));
    EXPECT_TRUE(Handler::callbackName(payload, "failureCallback", *web));
    EXPECT_EQ(scripts(), (std::vector<std::string>{"Zova.reportError('Required successCallback is missing');"}));
}

TEST_F(ContentRequestPageTest, CallbackNamesMustBeIdentifierPaths) {
    struct Case {
        const char* name;
        bool accepted;
    };
    // The name is placed in script text as code, so only identifiers joined by single dots pass. A
    // digit may follow but not start a part, and empty parts are refused, which rules out "a..b",
    // ".a" and "a.". An empty name counts as invalid, not as missing.
    const std::vector<Case> cases = {
        {"done", true},
        {"app.cb_1.$x", true},
        {"a1", true},
        {"alert(1)//", false},
        {"x');alert('", false},
        {"1abc", false},
        {"a..b", false},
        {".a", false},
        {"a.", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Dictionary object;
        object.set("successCallback", c.name);
        EXPECT_EQ(Handler::callbackName(Value(object), "successCallback", *web).has_value(), c.accepted);
    }
    // Too long is refused too, and a number is no name.
    platform::Dictionary object;
    // One character over the limit: 257 is refused here, while 256 is accepted below.
    object.set("successCallback", std::string(257, 'a'));
    object.set("failureCallback", 5);
    EXPECT_FALSE(Handler::callbackName(Value(object), "successCallback", *web));
    EXPECT_FALSE(Handler::callbackName(Value(object), "failureCallback", *web));
    EXPECT_TRUE(Handler::CallbackName::checked(std::string(256, 'a')));

    // One report per refused name, naming the key; never the page's text unescaped.
    auto written = scripts();
    // Seven refused rows of the table, then the long name and the number, make nine reports in the
    // order of the calls. Accepted names add none.
    ASSERT_EQ(written.size(), 9u);
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_EQ(written[i], "Zova.reportError('Invalid successCallback: not a function name');");
    EXPECT_EQ(written[8], "Zova.reportError('Invalid failureCallback: not a function name');");
}

TEST_F(ContentRequestPageTest, ParseErrorsAreReportedWithTheHandlersText) {
    const std::string prefix = "/zova/network/";
    // The rest of the URL decodes to "{not", which is no JSON. Only the start of the report is
    // compared, because what replaces %@ is the parser's own wording.
    auto url = *URL::parse("https://h.example" + prefix + "%7Bnot");
    EXPECT_FALSE(Handler::payload(url, prefix, *web, "Error parsing Network request: %@"));
    auto written = scripts();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].rfind("Zova.reportError('Error parsing Network request: ", 0), 0u) << written[0];
}

TEST(ContentRequestReplyTest, FormsWithAndWithoutIdentifier) {
    using V = Handler::ReplyValue;
    auto cb = *Handler::CallbackName::checked("cb");
    struct Case {
        std::string script;
        const char* expected;
    };
    // A known identifier goes first among the arguments. Without one, reply leaves it out, so the
    // values move up, while replyWithIdentifierSlot writes (null) to keep their positions. A
    // missing text becomes the quoted '(null)', distinct from an empty one, and a value that JSON
    // cannot hold becomes a bare (null). JSON is written without spaces.
    const std::vector<Case> cases = {
        {Handler::reply(cb, 7, {V::boolean(true)}), "cb(7, true);"},
        {Handler::reply(cb, std::nullopt, {V::boolean(false)}), "cb(false);"},
        {Handler::reply(cb, 2, {V::text("a")}), "cb(2, 'a');"},
        {Handler::reply(cb, std::nullopt, {V::text("a"), V::text("b")}), "cb('a', 'b');"},
        {Handler::reply(cb, 3, {V::text("a"), V::text("b"), V::text("c")}), "cb(3, 'a', 'b', 'c');"},
        {Handler::reply(cb, std::nullopt, {V::text("a"), V::json(*platform::JSON::parse(R"({"k": [1, 2]})"))}),
         R"(cb('a', {"k":[1,2]});)"},
        {Handler::reply(cb, 4, {V::text(std::nullopt), V::text("")}), "cb(4, '(null)', '');"},
        {Handler::reply(cb, std::nullopt, {V::json(Value(platform::Data{1}))}), "cb((null));"},
        {Handler::reply(cb, std::nullopt, {}), "cb();"},
        {Handler::replyWithIdentifierSlot(cb, std::nullopt, {V::number(5)}), "cb((null), 5);"},
        {Handler::replyWithIdentifierSlot(cb, 9, {V::number(-5)}), "cb(9, -5);"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.script, c.expected);
}

TEST(ContentRequestReplyTest, QuotedTextsStayOneString) {
    auto cb = *Handler::CallbackName::checked("cb");
    // Each piece could end or alter a quoted script string: the quote, the backslash, line breaks,
    // and U+2028 and U+2029, which older JavaScript engines treat as line ends inside a literal.
    // In the expected text they appear as escapes, so the page gets the original characters back.
    const std::string text = "it's a \\ back\r\nslash\u2028and\u2029end\x01";
    EXPECT_EQ(Handler::reply(cb, std::nullopt, {Handler::ReplyValue::text(text)}),
              "cb('it\\'s a \\\\ back\\r\\nslash\\u2028and\\u2029end\\u0001');");
    // Invalid UTF-8 becomes the replacement character rather than ending the string early.
    EXPECT_EQ(Handler::reply(cb, std::nullopt, {Handler::ReplyValue::text("a\xff")}), "cb('a\xEF\xBF\xBD');");
}

TEST_F(ContentRequestPageTest, ErrorReportsAndPageCallbacks) {
    // Arguments are given as texts even for %d and fill the placeholders in order; the error's
    // message follows after " - ". Escaping comes after the filling, so the quote in "it's" is
    // escaped too.
    NUVAdditions::reportZovaError(*web, platform::makeError("d", 1, "the store is busy"), "Could not save %@ (%d)",
                                  {"it's", "3"});
    // A doubled percent sign gives one, and a placeholder with no argument left becomes (null).
    NUVAdditions::reportZovaErrorWithMessage(*web, "100%% of %@, then %@", {"one"});
    NUVAdditions::performZOVACallback(*web, "assetFound", *platform::JSON::parse(R"({"title": "A\u2028B", "n": [1]})"));
    // Raw data cannot be written as JSON, so this one call makes two scripts: first the error
    // report, then the callback with (null), which means the page still hears back.
    NUVAdditions::performZOVACallback(*web, "assetFound", Value(platform::Data{1, 2}));
    // The name is checked before any script is built: the refusal is reported and no callback
    // runs.
    NUVAdditions::performZOVACallback(*web, "x);alert(1", Value(1));
    auto written = scripts();
    // Five calls give six scripts, as the raw data call accounts for two. The ASSERT keeps the
    // indexed reads below in bounds.
    ASSERT_EQ(written.size(), 6u);
    EXPECT_EQ(written[0], "Zova.reportError('Could not save it\\'s (3) - the store is busy');");
    EXPECT_EQ(written[1], "Zova.reportError('100% of one, then (null)');");
    EXPECT_EQ(written[2], R"(ZovaCallbacks.assetFound({"title":"A\u2028B","n":[1]}))");
    EXPECT_EQ(written[3].rfind("Zova.reportError('JSON encoding error for ", 0), 0u) << written[3];
    EXPECT_NE(written[3].find(" - "), std::string::npos) << written[3];
    EXPECT_EQ(written[4], "ZovaCallbacks.assetFound((null))");
    EXPECT_EQ(written[5], "Zova.reportError('Invalid callback name: not a function name');");
}

}  // namespace
