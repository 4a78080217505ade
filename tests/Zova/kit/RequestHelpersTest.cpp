/*
 * Checks how a URL request is written out as a curl command, by comparing whole texts from a table
 * of cases. A small function builds the request of each case, and one loop passes them all through
 * the same call. The table also fixes what is left out and that quotes are copied as they stand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/foundation/Text.hpp"
#include "Platform/net/URLRequest.hpp"
#include "Zova/kit/RequestHelpers.hpp"

namespace requesthelperstest {

using platform::URLRequest;

// An empty url leaves the field at its default, which is how the case without a URL is made. Any
// other text must parse, because the result is dereferenced at once.
URLRequest request(const std::string& url, const std::string& method, platform::HTTPHeaderFields headers,
                   std::optional<platform::Data> body = std::nullopt) {
    URLRequest r;
    if (!url.empty()) r.url = *platform::URL::parse(url);
    r.httpMethod = method;
    r.allHTTPHeaderFields = std::move(headers);
    r.httpBody = std::move(body);
    return r;
}

TEST(RequestHelpersTest, ARequestReadsAsACurlCommandLine) {
    struct Case {
        const char* name;
        URLRequest request;
        std::string expected;
    };
    // A backslash before a newline continues a shell command, so the parts remain one command.
    const std::string sep = " \\\n\t";
    // GET adds no method flag, HEAD adds --head, and the other methods here add -X. No expected
    // text holds more than one header, so header order plays no part.
    const std::vector<Case> cases = {
        {"a GET with one header", request("https://learn.example.com/api/v1/assets?page=2", "GET", {{"Accept", "text/plain"}}),
         "curl -v \"https://learn.example.com/api/v1/assets?page=2\"" + sep + "-H 'Accept: text/plain'"},
        {"a HEAD", request("https://learn.example.com/ping", "HEAD", {}), "curl -v \"https://learn.example.com/ping\" --head"},
        {"a POST with a body", request("https://learn.example.com/metrics", "POST", {{"Content-Type", "text/plain"}},
                                       platform::Text::data("abc")),
         "curl -v \"https://learn.example.com/metrics\"" + sep + "-X POST" + sep + "-H 'Content-Type: text/plain'" + sep +
             "--data-binary 'abc'"},
        {"the cookie header of that exact name is left out",
         request("https://learn.example.com/", "GET", {{"Cookie", "session=1"}, {"cookie", "theme=dark"}}),
         "curl -v \"https://learn.example.com/\"" + sep + "-H 'cookie: theme=dark'"},
        {"nothing is quoted", request("https://learn.example.com/", "PUT", {{"X-Note", "it's"}}, platform::Text::data("'x'")),
         "curl -v \"https://learn.example.com/\"" + sep + "-X PUT" + sep + "-H 'X-Note: it's'" + sep + "--data-binary ''x''"},
        {"a body that is not UTF-8 is left out",
         request("https://learn.example.com/upload", "POST", {}, platform::Data{0xff, 0xfe, 0x00}),
         "curl -v \"https://learn.example.com/upload\"" + sep + "-X POST"},
        {"no URL: empty, headers and body too", request("", "POST", {{"Accept", "*/*"}}, platform::Text::data("abc")), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(zova::RequestHelpers::curlDescription(c.request), c.expected);
    }
}

}  // namespace requesthelperstest
