#include <gtest/gtest.h>

#include <cstdio>

#include "Platform/foundation/URL.hpp"

// The using-directives stay in this file, also in a unity build.
namespace urltest {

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
    struct Case { const char* text; std::optional<std::string> host; std::string path; std::optional<int> port; };
    const Case cases[] = {
        {"http://[::1]:80/", "::1", "/", 80},
        {"mailto:someone@example.com", std::nullopt, "someone@example.com", std::nullopt},
        {"file:///tmp/x.txt", "", "/tmp/x.txt", std::nullopt},
        {"relative/path?x", std::nullopt, "relative/path", std::nullopt},
        {"//cdn.example.com/lib.js", "cdn.example.com", "/lib.js", std::nullopt},
        {"http://example.com", "example.com", "", std::nullopt},
        {"http://example.com?", "example.com", "", std::nullopt},
        {"urn:isbn:0451450523", std::nullopt, "isbn:0451450523", std::nullopt},
        // A port is kept as written: no digits at all, or leading zeros.
        {"http://h:/", "h", "/", std::nullopt},
        {"http://h:080/", "h", "/", 80},
        {"http://[::1]:/x", "::1", "/x", std::nullopt},
        {"http://u@h:00443", "h", "", 443},
    };
    for (const auto& c : cases) {
        auto url = URL::parse(c.text);
        ASSERT_TRUE(url) << c.text;
        EXPECT_EQ(url->absoluteString(), c.text);
        EXPECT_EQ(url->host(), c.host) << c.text;
        EXPECT_EQ(url->path(), c.path) << c.text;
        EXPECT_EQ(url->port(), c.port) << c.text;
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

TEST(URL, RefusesControlBytesInEveryComponent) {
    // The byte goes between each prefix and suffix.
    const std::pair<std::string, std::string> places[] = {
        {"ht", "tp://h/"},          {"http://u", "@h/"},  {"http://u:p", "@h/"},    {"https://evil.example", ".good.example/"},
        {"http://[::1", "]/"},      {"http://h:8", "/"},  {"http://h/a", "b"},      {"http://h/?a", "b"},
        {"http://h/#f", ""},        {"a", "/b"},          {"", "//h/"},             {"http://h", ""},
    };
    for (int byte : {0x00, 0x01, 0x09, 0x0A, 0x0D, 0x1F, 0x7F}) {
        for (const auto& [prefix, suffix] : places) {
            std::string text = prefix + static_cast<char>(byte) + suffix;
            EXPECT_FALSE(URL::parse(text)) << prefix << " 0x" << std::hex << byte << " " << suffix;
        }
    }
    // A host whose escapes stand for a control byte would decode to the same two-faced name.
    for (const char* text : {"https://evil.example%00.good.example/", "http://a%1Fb/", "http://a%7fb/", "http://%0a/"})
        EXPECT_FALSE(URL::parse(text)) << text;
    for (const char* text : {"http://a%41b/", "http://a%20b/", "http://h/%00", "http://h/?q=%00#%7F"})
        EXPECT_TRUE(URL::parse(text)) << text;
}

TEST(URL, IPLiteralsMustBeIPv6OrIPvFuture) {
    for (const char* literal : {"::", "::1", "1::", "1:2:3:4:5:6:7:8", "1:2:3:4:5:6:7::", "::2:3:4:5:6:7:8",
                                "fe80::1:2", "ABCD:ef01::9", "::ffff:192.0.2.1", "1:2:3:4:5:6:1.2.3.4",
                                "::255.255.255.255", "v1.x", "VF0.a:b!$"}) {
        auto url = URL::parse(std::string("http://[") + literal + "]:8/");
        ASSERT_TRUE(url) << literal;
        EXPECT_EQ(url->host(), literal);
    }
    for (const char* literal : {"", ":A1", "A1:", ":", ":::", "1:::2", "1::2::3", "1:2:3:4:5:6:7",
                                "1:2:3:4:5:6:7:8:9", "1:2:3:4:5:6:7:8::", "::1:2:3:4:5:6:7:8", "12345::", "g::",
                                "1.2.3.4", "::1.2.3", "::1.2.3.256", "::01.2.3.4", "1.2.3.4::", "::1.2.3.4:5",
                                "::1%25eth0", "v.x", "v1.", "v1x", "vg.x", "host"})
        EXPECT_FALSE(URL::parse(std::string("http://[") + literal + "]/")) << literal;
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

TEST(URL, ResolvedPathStartingWithTwoSlashesNeverReadsBackAsAHost) {
    const std::pair<const char*, const char*> cases[] = {
        {"s:/a/b", "..//g"}, {"s:/a", "/.//g"}, {"s:a/b", "..//g/h"}, {"s:/a/b", "s:/.//g"}, {"s:/", "/..//g?q#f"},
    };
    for (const auto& [baseText, reference] : cases) {
        auto base = URL::parse(baseText);
        ASSERT_TRUE(base) << baseText;
        auto url = URL::parse(reference, *base);
        ASSERT_TRUE(url) << reference;
        ASSERT_TRUE(url->percentEncodedPath().starts_with("//")) << reference;
        EXPECT_FALSE(url->host()) << reference;
        std::string text = url->absoluteString();
        EXPECT_TRUE(text.starts_with("s:/.//")) << text;
        auto again = URL::parse(text);
        ASSERT_TRUE(again) << text;
        EXPECT_FALSE(again->host()) << text;
        // Read back against any base, the text gives the same URL.
        EXPECT_EQ(URL::parse(text, *base), url) << text;
    }
}

// Whatever the base and the reference, the resolved URL's text parses back to the same
// components, and that text is what the URL parsed from it writes.
TEST(URL, ResolvedTextParsesBackToTheSameURL) {
    const char* bases[] = {"http://a/b/c/d;p?q", "s:/a/b", "s:/a", "s:a/b", "s:", "s:/", "s://h", "file:///x/y/", "a/b"};
    const char* references[] = {
        "g",       "./g",        "../g",   "../../../g", "/./g",     "/../g",     "g/../h",   "..//g",
        ".//:x",   "/.//g",      "//g",    "s:/.//g",    "../..//g", "/..//g?q#f", "g/../..//h", ".//",
        "./",      "..",         "?y",     "#s",         "g/..",     "g;x?y#s",   "/.///g",   "..//g/./h/..",
        "s:.//g",  "s:/a/..//g", "http:g", "//h/..//g",
    };
    for (const char* baseText : bases) {
        auto base = URL::parse(baseText);
        ASSERT_TRUE(base) << baseText;
        for (const char* reference : references) {
            SCOPED_TRACE(std::string(baseText) + " + " + reference);
            auto resolved = URL::parse(reference, *base);
            ASSERT_TRUE(resolved);
            const std::string text = resolved->absoluteString();
            auto again = URL::parse(text);
            ASSERT_TRUE(again) << text;
            EXPECT_EQ(again->scheme(), resolved->scheme()) << text;
            EXPECT_EQ(again->percentEncodedHost(), resolved->percentEncodedHost()) << text;
            EXPECT_EQ(again->percentEncodedPath(), resolved->percentEncodedPath()) << text;
            EXPECT_EQ(again->query(), resolved->query()) << text;
            EXPECT_EQ(again->fragment(), resolved->fragment()) << text;
            EXPECT_EQ(*again, *resolved) << text;
            EXPECT_EQ(again->absoluteString(), text);
            auto components = URLComponents::parse(text);
            ASSERT_TRUE(components) << text;
            EXPECT_EQ(components->string(), text);
        }
    }
    // The cases of the report, written out.
    EXPECT_EQ(URL::parse("..//g", *URL::parse("s:/a/b"))->absoluteString(), "s:/.//g");
    EXPECT_EQ(URL::parse(".//:x", *URL::parse("s:/a"))->absoluteString(), "s:/.//:x");
    EXPECT_EQ(URL::parse("s:/.//g")->percentEncodedPath(), "//g");
    EXPECT_EQ(URL::parse("s:/.//:x")->percentEncodedPath(), "//:x");
    // Only that "/." goes: with an authority, or before anything but "//", the path stays as written.
    EXPECT_EQ(URL::parse("s://h/.//g")->percentEncodedPath(), "/.//g");
    EXPECT_EQ(URL::parse("s:/./g")->percentEncodedPath(), "/./g");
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

TEST(URL, PercentEncodingEncodesControlBytesInEverySet) {
    for (auto set : {URLCharacterSet::User, URLCharacterSet::Password, URLCharacterSet::Host, URLCharacterSet::Path,
                     URLCharacterSet::PathSegment, URLCharacterSet::Query, URLCharacterSet::QueryItem,
                     URLCharacterSet::Fragment}) {
        for (int byte = 0; byte < 0x80; ++byte) {
            if (byte >= 0x20 && byte != 0x7F) continue;
            char expected[4];
            std::snprintf(expected, sizeof expected, "%%%02X", byte);
            EXPECT_EQ(percentEncode(std::string(1, static_cast<char>(byte)) + "a", set), std::string(expected) + "a")
                << static_cast<int>(set) << " " << byte;
        }
    }
    // Encoded, the two-faced host still makes no URL.
    URLComponents components;
    components.setScheme("https");
    components.setHost(std::string("evil.example\0.good.example", 26));
    EXPECT_EQ(percentEncode(std::string("evil.example\0.good.example", 26), URLCharacterSet::Host),
              "evil.example%00.good.example");
    EXPECT_FALSE(components.url());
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

}  // namespace urltest
