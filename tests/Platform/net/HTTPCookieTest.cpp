/*
 * Checks cookies at three levels: parsing and matching single values, saving a storage to its
 * file, and the Cookie header that a request carries to a local server. The first three tests need
 * no server. The last two share a fixture with a plain and an HTTPS server and one storage, which
 * is handed to each new session through the configuration. A cookie put there by hand or by a
 * reply therefore shows up in the next request that it matches.
 */
#include "Platform/net/HTTPCookie.hpp"

#include <gtest/gtest.h>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/net/HTTPCookieStorage.hpp"
#include "Platform/net/URLSession.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "tests/Platform/net/NetTestSupport.hpp"
#include "tools/backend/core/LocalBackend.hpp"

// The using-directives stay in this file, also in a unity build.
namespace httpcookietest {

using namespace platform;

using nettest::text;
using nettest::waitFor;
using zova::backend::BackendReply;
using zova::backend::LocalBackend;

namespace {

// The parse result is dereferenced unchecked, so pass only text that parses.
URL url(const std::string& text) { return *URL::parse(text); }

HTTPCookie makeCookie(std::string name, std::string value, std::string domain, std::string path,
                      std::optional<Date> expires = std::nullopt, bool secure = false) {
    HTTPCookie cookie;
    cookie.name = std::move(name);
    cookie.value = std::move(value);
    cookie.domain = std::move(domain);
    cookie.path = std::move(path);
    cookie.expiresDate = expires;
    cookie.secure = secure;
    return cookie;
}

// Has no expiry and is marked both secure and discard, so it must stay off plain HTTP and out of
// the cookie file. Its domain has no leading dot and so covers the one host 127.0.0.1.
HTTPCookie signOnCookie() {
    HTTPCookie cookie;
    cookie.name = "ZOVA_SSO";
    cookie.value = "token-123";
    cookie.domain = "127.0.0.1";
    cookie.path = "/";
    cookie.secure = true;
    cookie.discard = true;
    return cookie;
}

TEST(HTTPCookieTest, SetCookieFieldsParseWithTheirAttributes) {
    HTTPHeaderFields fields = {
        {"Set-Cookie", "plain=1"},
        {"set-cookie", "scoped=2; Domain=.example.com; Path=/api; Secure; HttpOnly"},
        {"Set-Cookie", "dated=3; Expires=Wed, 21 Oct 2037 07:28:00 GMT"},
        {"Set-Cookie", "foreign=4; Domain=other.org"},  // not this host's: ignored
        {"Set-Cookie", "novalue"},                      // no "=": ignored
        {"Content-Type", "text/plain"},
    };
    auto cookies = HTTPCookie::cookiesWithResponseHeaderFields(fields, url("https://www.example.com/api/v1/items"));
    // Five cookie fields less the two ignored ones leave 3. The assertion stops the test here
    // because the indexing below needs all three.
    ASSERT_EQ(cookies.size(), 3u);
    EXPECT_EQ(cookies[0].name, "plain");
    EXPECT_EQ(cookies[0].domain, "www.example.com");
    // Without a Path attribute the path is the request's own up to its last slash: /api/v1/items
    // gives /api/v1.
    EXPECT_EQ(cookies[0].path, "/api/v1");
    EXPECT_TRUE(cookies[0].isSessionOnly());
    // The leading dot is kept, since it is what separates a cookie for subdomains too from one for
    // a single host.
    EXPECT_EQ(cookies[1].domain, ".example.com");
    EXPECT_EQ(cookies[1].path, "/api");
    EXPECT_TRUE(cookies[1].secure);
    EXPECT_TRUE(cookies[1].httpOnly);
    ASSERT_TRUE(cookies[2].expiresDate);
    EXPECT_EQ(cookies[2].expiresDate->timeIntervalSince1970, 2139722880.0);
    EXPECT_FALSE(cookies[2].isSessionOnly());
}

TEST(HTTPCookieTest, MatchingFollowsDomainPathAndScheme) {
    // With a leading dot the cookie matches example.com and its subdomains; the two cookies below,
    // without it, match example.com alone.
    HTTPCookie wide = makeCookie("a", "1", ".example.com", "/api");
    HTTPCookie host = makeCookie("b", "2", "example.com", "/");
    HTTPCookie secure = makeCookie("c", "3", "example.com", "/", std::nullopt, true);
    struct Case {
        const char* url;
        bool wide, host, secure;
    };
    // A suffix or prefix counts only at a boundary: badexample.com ends in example.com but not
    // after a dot, and /apix starts with /api but not up to a slash. The ftp row shows that even a
    // cookie that is not secure needs an HTTP scheme.
    const Case cases[] = {
        {"https://example.com/api", true, true, true},
        {"https://www.example.com/api/x", true, false, false},
        {"http://example.com/api/x", true, true, false},
        {"http://example.com/apix", false, true, false},
        {"http://badexample.com/api", false, false, false},
        {"ftp://example.com/api", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(wide.matches(url(c.url)), c.wide);
        EXPECT_EQ(host.matches(url(c.url)), c.host);
        EXPECT_EQ(secure.matches(url(c.url)), c.secure);
    }
}

TEST(HTTPCookieTest, OnlyCookiesThatOutliveTheSessionReachTheFile) {
    TemporaryContainer container;
    std::string file = container.path() + "/Cookies.json";
    HTTPCookie kept = makeCookie("kept", "yes", "example.com", "/", Date{4102444800});  // 2100
    {
        // The inner scope ends this storage before the file is examined, so the later checks rest
        // on what reached the disk.
        HTTPCookieStorage storage(file);
        storage.setCookie(signOnCookie());
        storage.setCookie(makeCookie("session", "s", "example.com", "/"));  // no expiry
        storage.setCookie(kept);
        // All three cookies are held in memory; the filter applies to the file alone.
        EXPECT_EQ(storage.cookies().size(), 3u);
    }
    std::string written = text(*readFile(file));
    // Searching the raw text finds a leaked value wherever it stands in the file, which a check
    // through the parsed cookies could miss.
    EXPECT_EQ(written.find("token-123"), std::string::npos);
    EXPECT_EQ(written.find("session"), std::string::npos);
    HTTPCookieStorage reread(file);
    ASSERT_EQ(reread.cookies().size(), 1u);
    EXPECT_EQ(reread.cookies()[0].name, "kept");

    // An expired cookie of the same name, domain and path removes it, from the file too.
    kept.expiresDate = Date{1};
    reread.setCookie(kept);
    EXPECT_TRUE(reread.cookies().empty());
    EXPECT_TRUE(HTTPCookieStorage(file).cookies().empty());
}

// Both servers answer GET /page, so the tests differ only in the cookies stored and the address
// asked.
class CookieLoadingTest : public ::testing::Test {
protected:
    CookieLoadingTest() {
        // The storage is shared by pointer: a cookie set by a test or by one session is seen by
        // the sessions made later.
        configuration.httpCookieStorage = storage;
        // Lets the sessions verify the certificate of the local HTTPS server.
        configuration.certificateAuthorityFile = secure.certificateAuthorityPath();
        for (LocalBackend* s : {&plain, &secure}) s->setReply("GET", "/page", BackendReply::text("ok"));
    }
    // The Cookie header the server saw for one GET, if any.
    std::optional<std::string> cookieSentTo(LocalBackend& server, const std::string& base) {
        // Drops earlier requests, so that at(0) below is the one made here.
        server.clearRequests();
        std::atomic<bool> done{false};
        // A new session is made for each call, so a change to the configuration between two calls
        // takes effect.
        URLSession::sessionWithConfiguration(configuration)
            ->dataTaskWithRequest(URLRequest(url(base + "/page")), [&](const auto&, const auto&, const auto& error) {
                EXPECT_FALSE(error);
                done = true;
            })
            ->resume();
        EXPECT_TRUE(waitFor([&] { return done.load(); }));
        // An absent header comes back as nullopt, which the tests use to tell that no cookie was
        // sent.
        return server.requests().at(0).header("Cookie");
    }

    // Must stand before the storage, whose file path is taken from it; members are built in this
    // order.
    TemporaryContainer container;
    std::shared_ptr<HTTPCookieStorage> storage = std::make_shared<HTTPCookieStorage>(container.path() + "/c.json");
    LocalBackend plain;
    LocalBackend secure{LocalBackend::Mode::HTTPS};
    URLSessionConfiguration configuration;
};

TEST_F(CookieLoadingTest, SecureSignOnCookieGoesOverHTTPSOnly) {
    storage->setCookie(signOnCookie());
    storage->setCookie(makeCookie("lang", "en", "127.0.0.1", "/"));
    // The sign-on cookie matches host and path here too; the scheme alone keeps it back.
    EXPECT_EQ(cookieSentTo(plain, plain.baseURL()), "lang=en");
    EXPECT_EQ(cookieSentTo(secure, secure.baseURL()), "ZOVA_SSO=token-123; lang=en");
    // Another host name for the same server is another cookie domain.
    EXPECT_EQ(cookieSentTo(secure, "https://localhost:" + std::to_string(secure.port())), std::nullopt);
}

TEST_F(CookieLoadingTest, CookiesSetByRepliesAreKeptAndSentBack) {
    // Neither cookie names a Domain, so both belong to the host that replied. Only sid is limited
    // to HTTPS.
    secure.setReply("GET", "/login", BackendReply{200, {{"Set-Cookie", "sid=abc; Path=/; Secure"},
                                                        {"Set-Cookie", "seen=1; Path=/; Max-Age=3600"}}, ""});
    // The callback owns a share of the flag, so it can still write to it if the test has already
    // given up waiting.
    auto done = std::make_shared<std::atomic<bool>>(false);
    URLSession::sessionWithConfiguration(configuration)
        ->dataTaskWithRequest(URLRequest(url(secure.baseURL() + "/login")),
                              [done](const auto&, const auto&, const auto&) { *done = true; })
        ->resume();
    ASSERT_TRUE(waitFor([done] { return done->load(); }));
    EXPECT_EQ(cookieSentTo(secure, secure.baseURL()), "sid=abc; seen=1");
    // Cookies are bound to a host, not a port: one set by the HTTPS server also goes to the plain
    // server on the same address, unless it is secure.
    EXPECT_EQ(cookieSentTo(plain, plain.baseURL()), "seen=1");

    // The storage still holds both cookies; the setting keeps the next session from sending them.
    configuration.httpShouldSetCookies = false;
    EXPECT_EQ(cookieSentTo(secure, secure.baseURL()), std::nullopt);
}

}  // namespace

}  // namespace httpcookietest
