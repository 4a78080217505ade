#include <gtest/gtest.h>

#include "Platform/foundation/URL.hpp"

using namespace platform;

TEST(URL, ParsesComponents) {
    auto url = URL::parse("https://user:p%40ss@Example.com:8443/a%20b/c.json?q=1&r=%2F+x#frag%20ment");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme(), "https");
    EXPECT_EQ(url->user(), "user");
    EXPECT_EQ(url->password(), "p@ss");
    EXPECT_EQ(url->host(), "Example.com");
    EXPECT_EQ(url->port(), 8443);
    EXPECT_EQ(url->path(), "/a b/c.json");
    EXPECT_EQ(url->percentEncodedPath(), "/a%20b/c.json");
    EXPECT_EQ(url->query(), "q=1&r=%2F+x");
    EXPECT_EQ(url->fragment(), "frag%20ment");
    EXPECT_EQ(url->queryItems(), (std::vector<URLQueryItem>{{"q", "1"}, {"r", "/+x"}}));
    EXPECT_EQ(url->lastPathComponent(), "c.json");
    EXPECT_EQ(url->pathExtension(), "json");
    EXPECT_EQ(url->absoluteString(), "https://user:p%40ss@Example.com:8443/a%20b/c.json?q=1&r=%2F+x#frag%20ment");
}

TEST(URL, SerialisesWhatItParsed) {
    struct Case { const char* text; std::optional<std::string> host; std::string path; };
    const Case cases[] = {
        {"http://[::1]:80/", "::1", "/"},
        {"mailto:someone@example.com", std::nullopt, "someone@example.com"},
        {"file:///tmp/x.txt", "", "/tmp/x.txt"},
        {"relative/path?x", std::nullopt, "relative/path"},
        {"//cdn.example.com/lib.js", "cdn.example.com", "/lib.js"},
        {"http://example.com", "example.com", ""},
        {"http://example.com?", "example.com", ""},
        {"urn:isbn:0451450523", std::nullopt, "isbn:0451450523"},
    };
    for (const auto& c : cases) {
        auto url = URL::parse(c.text);
        ASSERT_TRUE(url) << c.text;
        EXPECT_EQ(url->absoluteString(), c.text);
        EXPECT_EQ(url->host(), c.host) << c.text;
        EXPECT_EQ(url->path(), c.path) << c.text;
    }
    EXPECT_EQ(URL::parse("http://example.com?")->query(), "");
    EXPECT_FALSE(URL::parse("http://example.com")->query());
}

TEST(URL, RefusesInvalidText) {
    for (const char* text : {"", "http://exa mple.com", "http://host:port/", "http://host:99999/", "1http://x",
                             "http://x/%zz", "http://x/%4", "http://x/a#b#c", "http://[::1/", "ht tp://x",
                             "http://x/\xC3\xA9", "http://x/<a>", "http://x/a b", "a:b:c d", "http://x/{}",
                             "http://x?a=\"b\"", "http://x/\\"})
        EXPECT_FALSE(URL::parse(text)) << text;
}

TEST(URL, QueryStaysAsItStands) {
    auto url = URL::parse("http://x/?a=b+c&d=%20&e&=v&f=");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->query(), "a=b+c&d=%20&e&=v&f=");
    EXPECT_EQ(url->queryItems(), (std::vector<URLQueryItem>{{"a", "b+c"}, {"d", " "}, {"e", std::nullopt}, {"", "v"}, {"f", ""}}));
}

TEST(URL, ResolvesReferencesAsRFC3986Section5_4) {
    auto base = URL::parse("http://a/b/c/d;p?q");
    ASSERT_TRUE(base);
    const std::pair<const char*, const char*> cases[] = {
        {"g:h", "g:h"}, {"g", "http://a/b/c/g"}, {"./g", "http://a/b/c/g"}, {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"}, {"//g", "http://g"}, {"?y", "http://a/b/c/d;p?y"}, {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"}, {"g#s", "http://a/b/c/g#s"}, {"g?y#s", "http://a/b/c/g?y#s"},
        {";x", "http://a/b/c/;x"}, {"g;x?y#s", "http://a/b/c/g;x?y#s"}, {".", "http://a/b/c/"},
        {"./", "http://a/b/c/"}, {"..", "http://a/b/"}, {"../g", "http://a/b/g"}, {"../..", "http://a/"},
        {"../../g", "http://a/g"},
        // abnormal
        {"../../../g", "http://a/g"}, {"../../../../g", "http://a/g"}, {"/./g", "http://a/g"},
        {"/../g", "http://a/g"}, {"g.", "http://a/b/c/g."}, {".g", "http://a/b/c/.g"}, {"..g", "http://a/b/c/..g"},
        {"./../g", "http://a/b/g"}, {"./g/.", "http://a/b/c/g/"}, {"g/./h", "http://a/b/c/g/h"},
        {"g/../h", "http://a/b/c/h"}, {"g;x=1/../y", "http://a/b/c/y"}, {"g?y/../x", "http://a/b/c/g?y/../x"},
        {"g#s/../x", "http://a/b/c/g#s/../x"}, {"http:g", "http:g"},
    };
    for (const auto& [reference, expected] : cases) {
        auto url = URL::parse(reference, *base);
        ASSERT_TRUE(url) << reference;
        EXPECT_EQ(url->absoluteString(), expected) << reference;
    }
    EXPECT_EQ(URL::parse("x", *URL::parse("http://h"))->absoluteString(), "http://h/x");
}

TEST(URL, PercentEncodingSets) {
    const std::string text = "a b/c?d&e=f+g#h@:%\xC3\xA9";
    const std::pair<URLCharacterSet, const char*> cases[] = {
        {URLCharacterSet::Path, "a%20b/c%3Fd&e=f+g%23h@:%25%C3%A9"},
        {URLCharacterSet::PathSegment, "a%20b%2Fc%3Fd&e=f+g%23h@:%25%C3%A9"},
        {URLCharacterSet::Query, "a%20b/c?d&e=f+g%23h@:%25%C3%A9"},
        {URLCharacterSet::QueryItem, "a%20b/c?d%26e%3Df%2Bg%23h@:%25%C3%A9"},
        {URLCharacterSet::Fragment, "a%20b/c?d&e=f+g%23h@:%25%C3%A9"},
        {URLCharacterSet::Host, "a%20b%2Fc%3Fd&e=f+g%23h%40:%25%C3%A9"},
        {URLCharacterSet::User, "a%20b%2Fc%3Fd&e=f+g%23h%40%3A%25%C3%A9"},
        {URLCharacterSet::Password, "a%20b%2Fc%3Fd&e=f+g%23h%40%3A%25%C3%A9"},
    };
    for (const auto& [set, expected] : cases) {
        EXPECT_EQ(percentEncode(text, set), expected);
        EXPECT_EQ(percentDecode(expected), text);
    }
    EXPECT_EQ(percentEncode("AZaz09-._~", URLCharacterSet::QueryItem), "AZaz09-._~");
    EXPECT_EQ(percentDecode("a+b%2b"), "a+b+");
    EXPECT_FALSE(percentDecode("%zz"));
    EXPECT_FALSE(percentDecode("%2"));
    EXPECT_FALSE(percentDecode("%FF"));
}

TEST(URL, PathHelpers) {
    auto url = *URL::parse("http://h/a/b.tar.gz?q=1");
    EXPECT_EQ(url.pathComponents(), (std::vector<std::string>{"/", "a", "b.tar.gz"}));
    EXPECT_EQ(url.pathExtension(), "gz");
    EXPECT_EQ(url.appendingPathComponent("c d").absoluteString(), "http://h/a/b.tar.gz/c%20d?q=1");
    EXPECT_EQ(url.deletingLastPathComponent().absoluteString(), "http://h/a/?q=1");
    EXPECT_EQ(URL::parse("http://h")->appendingPathComponent("x", true).absoluteString(), "http://h/x/");
    EXPECT_EQ(URL::parse("http://h/dir/")->appendingPathComponent("/f.txt").absoluteString(), "http://h/dir/f.txt");
    EXPECT_EQ(URL::parse("http://h/dir/")->lastPathComponent(), "dir");
    EXPECT_EQ(URL::parse("http://h/")->lastPathComponent(), "/");
    EXPECT_EQ(URL::parse("http://h/.hidden")->pathExtension(), "");
    EXPECT_EQ(URL::parse("http://h")->lastPathComponent(), "");
}

TEST(URL, FileURLs) {
    auto file = URL::fileURL("/tmp/a b/r\xC3\xA9sum\xC3\xA9.pdf");
    EXPECT_EQ(file.absoluteString(), "file:///tmp/a%20b/r%C3%A9sum%C3%A9.pdf");
    EXPECT_TRUE(file.isFileURL());
    EXPECT_EQ(file.path(), "/tmp/a b/r\xC3\xA9sum\xC3\xA9.pdf");
    EXPECT_EQ(file.lastPathComponent(), "r\xC3\xA9sum\xC3\xA9.pdf");
    auto folder = URL::fileURL("/tmp/dir", true);
    EXPECT_EQ(folder.absoluteString(), "file:///tmp/dir/");
    EXPECT_TRUE(folder.hasDirectoryPath());
    EXPECT_EQ(folder.path(), "/tmp/dir");
    EXPECT_TRUE(URL::fileURL("relative.txt").percentEncodedPath().starts_with("/"));
    EXPECT_FALSE(URL::parse("https://x/")->isFileURL());
    EXPECT_TRUE(URL::parse("FILE:///x")->isFileURL());
}

TEST(URLComponents, BuildsWithEncodedQueryItems) {
    URLComponents components;
    components.setScheme("https");
    components.setHost("api.example.com");
    components.setPath("/v1/search results");
    components.setQueryItems(std::vector<URLQueryItem>{{"q", "a&b=c d+e"}, {"flag", std::nullopt}, {"empty", ""}});
    EXPECT_EQ(components.string(), "https://api.example.com/v1/search%20results?q=a%26b%3Dc%20d%2Be&flag&empty=");
    auto url = components.url();
    ASSERT_TRUE(url);
    EXPECT_EQ(url->queryItems(), (std::vector<URLQueryItem>{{"q", "a&b=c d+e"}, {"flag", std::nullopt}, {"empty", ""}}));

    auto parsed = URLComponents::parse("http://h/p?x=1");
    ASSERT_TRUE(parsed);
    parsed->setQueryItems(std::nullopt);
    parsed->setPort(8080);
    EXPECT_EQ(parsed->string(), "http://h:8080/p");

    URLComponents bad;
    bad.setHost("h");
    bad.setPercentEncodedPath("relative");
    EXPECT_FALSE(bad.url());
    URLComponents colon;
    colon.setPath("a:b");
    EXPECT_FALSE(colon.url());
}
