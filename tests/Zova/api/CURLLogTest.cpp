/*
 * Pins the text the request log produces: the curl command for a request, the success and error
 * blocks around it, and the masking of secrets in all of them. Requests and responses are built by
 * hand, so no server takes part. NUVURLRequestAdditions writes the command and masks values, and
 * CURLLog sets its output into a block with the reply or the error. The expected texts are exact,
 * so a change in spacing, header choice or member order shows up here.
 */
#include <gtest/gtest.h>

#include "ApiTestSupport.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/Text.hpp"
#include "Platform/net/HTTPURLResponse.hpp"
#include "Platform/net/URLRequest.hpp"
#include "Zova/api/CURLLog.hpp"
#include "Zova/api/NUVConsole.hpp"
#include "Zova/api/NUVNetworking.hpp"
#include "Zova/api/NUVURLRequestAdditions.hpp"

namespace apitest {
namespace {

using zova::CURLLog;
using zova::NUVURLRequestAdditions;

// Builds a request without sending it. The parsed URL is dereferenced unchecked, so url has to be
// valid. Without a body, httpBody stays unset and the command has no -d part.
platform::URLRequest request(const std::string& method, const std::string& url, std::optional<std::string> body = {}) {
    platform::URLRequest made(*platform::URL::parse(url));
    made.httpMethod = method;
    if (body) made.httpBody = platform::Text::data(*body);
    return made;
}

// Builds a reply with a fixed URL, whatever request it is paired with. Its cookie value abc is
// what a test looks for to see whether the cookie was masked.
std::shared_ptr<const platform::HTTPURLResponse> response(int status) {
    auto made = std::make_shared<platform::HTTPURLResponse>();
    made->url = *platform::URL::parse("http://api.example/NUVService/learner");
    made->statusCode = status;
    made->allHeaderFields = {{"Content-Type", "application/json"}, {"Set-Cookie", "ZOVASSO=abc"}};
    return made;
}

TEST(CURLLogTest, CommandLineRepeatsTheRequestWithCredentialsMasked) {
    auto get = request("GET", "http://api.example/NUVService/learner?pdToken=xyz&page=2");
    // This header is missing from the expected command, while Learner-ID is repeated in clear and
    // Auth-Token with its value masked.
    get.setValue("en", "Accept-Language");
    get.setValue("1001", "Learner-ID");
    get.setValue("secret-auth", "Auth-Token");
    EXPECT_EQ(NUVURLRequestAdditions::curl(get),
              "curl -H \"Learner-ID:1001\" -H \"Auth-Token:***\" -X GET "
              "\"http://api.example/NUVService/learner?pdToken=***&page=2\"");
    // rfind with position 0 can match only at the start, so a result of 0 means that the text
    // begins with this prefix.
    EXPECT_EQ(NUVURLRequestAdditions::curlVerbose(get, true).rfind("curl --verbose -H", 0), 0u);

    // The secrets sit at two depths. Both are masked, while keep and the order of the members stay
    // as they were.
    auto post = request("POST", "http://api.example/NUVService/authentication",
                        R"({"pdAuthToken":"sso","nested":{"clientSecret":"s","keep":1}})");
    EXPECT_EQ(NUVURLRequestAdditions::curl(post),
              "curl -d '{\"pdAuthToken\":\"***\",\"nested\":{\"clientSecret\":\"***\",\"keep\":1}}' -X POST "
              "\"http://api.example/NUVService/authentication\"");
    // The bytes FF FE are not valid UTF-8, so the body cannot be shown as text and the command
    // prints (null). The length is passed explicitly to take exactly those two bytes.
    auto binary = request("PUT", "http://api.example/x", std::string("\xff\xfe", 2));
    EXPECT_NE(NUVURLRequestAdditions::curl(binary).find("-d '(null)'"), std::string::npos);
}

TEST(CURLLogTest, ReplyFormMasksTokensAndBearerURLs) {
    // Besides the token, the two presigned URLs count as secrets, since whoever holds such a URL
    // can use it. They sit inside a list to show that masking goes into nested values.
    platform::Dictionary reply{{"authToken", "tok"},
                               {"items", platform::Array{platform::Dictionary{{"uploadPreSignedURL", "https://s3/x?sig=1"},
                                                                             {"downloadPreSignedURL", "https://s3/y"},
                                                                             {"name", "a"}}}}};
    std::string form = CURLLog::replyForm(request("GET", "http://api.example/a"), response(200), platform::Value(reply));
    EXPECT_EQ(form.rfind("\n**************** HTTP SUCCESS 200 **********************\n**** REQUEST ****\n"
                         "curl -X GET \"http://api.example/a\" | \n**** RESPONSE ****\n",
                         0),
              0u);
    // The search respects case: the key authToken contains Tok with a capital T, so "tok" can
    // match only the value.
    for (const char* secret : {"tok", "s3/x", "s3/y"}) EXPECT_EQ(form.find(secret), std::string::npos) << secret;
    EXPECT_NE(form.find("\"name\": \"a\""), std::string::npos);

    // No reply object: the response's description, its cookie masked.
    std::string empty = CURLLog::replyForm(request("DELETE", "http://api.example/b"), response(204), std::nullopt);
    EXPECT_NE(empty.find("HTTP SUCCESS 204"), std::string::npos);
    EXPECT_NE(empty.find("Status Code: 204"), std::string::npos);
    EXPECT_EQ(empty.find("abc"), std::string::npos);
    // Raw data that holds JSON is printed as JSON, masked.
    std::string raw = CURLLog::replyForm(request("GET", "http://api.example/c"), response(200),
                                         platform::Value(platform::Text::data(R"({"token":"t1","n":1})")));
    EXPECT_EQ(raw.find("t1"), std::string::npos);
    EXPECT_NE(raw.find("\"n\": 1"), std::string::npos);
}

TEST(CURLLogTest, ErrorFormMasksTheReplyBodyInTheErrorDescription) {
    platform::Error error("platform.URLResponseSerialization", -1016,
                          platform::Dictionary{{platform::Error::LocalizedDescriptionKey, "not JSON"}});
    // Adds the reply body to the error, which is how the body gets into the description that
    // errorForm prints.
    zova::NUVNetworking::processErrorForResponse(
        nullptr, platform::Text::data(R"({"authToken":"leak","downloadPreSignedURL":"https://s3/z","code":7})"), &error);
    std::string form = CURLLog::errorForm(request("GET", "http://api.example/d"), response(200), error);
    // A 200 the layer failed still carries the success title.
    EXPECT_EQ(form.rfind("\n**************** HTTP SUCCESS 200 **********************", 0), 0u);
    EXPECT_NE(form.find("\n**** ERROR ****\nError Domain=platform.URLResponseSerialization Code=-1016 \"not JSON\""),
              std::string::npos);
    EXPECT_EQ(form.find("leak"), std::string::npos);
    EXPECT_EQ(form.find("s3/z"), std::string::npos);
    // The body appears inside the description as a quoted string, so its own quotes are escaped.
    // The harmless code member survives the masking.
    EXPECT_NE(form.find("\\\"code\\\":7"), std::string::npos);

    // Output type 0, the one a new logger has: nothing after the command line.
    EXPECT_EQ(CURLLog::sharedInstance().outputType(), 0);
    // With no request, response or error, the form still has its full shape: status 0 selects the
    // error title, and the missing parts print as (null).
    std::string missing = CURLLog::errorForm(std::nullopt, nullptr, std::nullopt);
    EXPECT_NE(missing.find("HTTP ERROR 0"), std::string::npos);
    EXPECT_NE(missing.find("**** REQUEST ****\n(null) | \n**** ERROR ****\n(null)\n"), std::string::npos);
}

TEST(CURLLogTest, MaskingKeepsEveryMemberAroundWhatItChanges) {
    platform::Date when{1700000000};
    // The secret lies in the middle of nested values, with plain members before and after it at
    // each level. This would expose a masking pass that drops or reorders what surrounds a changed
    // member.
    platform::Value reply(platform::Dictionary{
        {"keep", 1},
        {"list", platform::Array{"a", platform::Dictionary{{"n", 2}, {"sessionToken", "t"}, {"m", 3}},
                                 platform::Value(platform::Data{1, 2, 3}), "z"}},
        {"when", when},
        {"last", platform::Array{1, 2}}});
    // Raw data is replaced by its size, here three bytes, although its key does not mark it as a
    // secret.
    platform::Value masked(platform::Dictionary{
        {"keep", 1},
        {"list", platform::Array{"a", platform::Dictionary{{"n", 2}, {"sessionToken", "***"}, {"m", 3}}, "<3 bytes>", "z"}},
        {"when", when},
        {"last", platform::Array{1, 2}}});
    EXPECT_EQ(NUVURLRequestAdditions::maskedValue(reply), masked);
    platform::Value printed = masked;
    // JSON has no date type, so the printed form holds the date's description, while maskedValue()
    // leaves the date itself in place.
    printed.dictionary()->set("when", when.description());
    EXPECT_EQ(NUVURLRequestAdditions::describeMasked(reply), platform::JSON::write(printed, true).value_or(""));
    // Nothing to mask: the reply as it came.
    platform::Value plain(platform::Dictionary{{"items", platform::Array{platform::Dictionary{{"id", 1}, {"name", "x"}}}}});
    EXPECT_EQ(NUVURLRequestAdditions::maskedValue(plain), plain);
    EXPECT_EQ(NUVURLRequestAdditions::describeMasked(plain), platform::JSON::write(plain, true).value_or(""));
}

TEST(CURLLogTest, ConsoleLevelsFilterEntries) {
    platform::LogCapture capture;
    // The minimum level is shared by the whole process, so it is remembered here and put back
    // below.
    auto previous = zova::NUVConsole::minimumLevel();
    zova::NUVConsole::setMinimumLevel(zova::NUVConsole::Level::Error);
    // This call carries a reply and no error, so its entry falls below the Error level and is
    // dropped. The next one logs an error form and passes the filter.
    CURLLog::sharedInstance().logCURLForTask(nullptr, std::optional<platform::Value>(platform::Dictionary{}));
    CURLLog::sharedInstance().logCURLRequest(std::nullopt, nullptr, std::nullopt);
    // Restored before the assertions, because a failing ASSERT leaves the test at once and the
    // raised level would stay on for later tests.
    zova::NUVConsole::setMinimumLevel(previous);
    auto entries = capture.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].category, ConsoleCategory);
    EXPECT_EQ(entries[0].level, platform::Log::Level::Error);
    EXPECT_NE(entries[0].text.find("**** ERROR ****"), std::string::npos);
}

}  // namespace
}  // namespace apitest
