/*
 * Checks that changes made through a web data store show up in what a page load really sends and
 * fetches. A local backend serves the pages and records requests: some tests echo the Cookie
 * header into the page and read it back by script, another counts how often a script was fetched.
 * The store answers through callbacks, so a test waits on a flag or a filled list before it goes
 * on, and waits for the finish line with a navigation's id before it reads the page. The last test
 * leaves the store aside and checks a load started inside the navigation policy callback.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Platform/web/WebDataStore.hpp"
#include "Platform/web/WebEngine.hpp"
#include "Platform/web/webkitgtk/WebKitEngine.hpp"
#include "tests/Desktop/DesktopFixture.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace {

using platform::HTTPCookie;
using platform::NavigationPolicy;
using platform::WebDataStore;
using zovatest::DesktopWebTest;

class DesktopWebDataTest : public DesktopWebTest {
protected:
    // The host has to be the one the backend is reached by, or the cookie would not be sent with
    // the /echo loads. Its value reads back as v, hence "session=v" below.
    static HTTPCookie cookie(const std::string& name) { return zovatest::lastingCookie(name, "127.0.0.1"); }
    // Turns the callback listing into a plain return value by waiting for it. The names are sorted
    // so that comparisons don't depend on the store's order. If no answer comes in time, the
    // expectation fails and the list is empty.
    std::vector<std::string> names(const std::shared_ptr<WebDataStore>& store) {
        std::optional<std::vector<HTTPCookie>> cookies;
        store->cookies().all([&](auto all) { cookies = std::move(all); });
        EXPECT_TRUE(waitFor([&] { return cookies.has_value(); }));
        std::vector<std::string> out;
        for (auto& c : cookies.value_or(std::vector<HTTPCookie>{})) out.push_back(c.name);
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(DesktopWebDataTest, ACookieSetWithoutWaitingReachesTheNextLoad) {
    zova::backend::LocalBackend backend;
    backend.setHandler("GET", "/echo", [](const zova::backend::RecordedRequest& request) {
        // The word "none" makes a request without cookies readable in the page, apart from one
        // with an empty header.
        return zova::backend::BackendReply::text("<html><body id='b'>" + request.header("Cookie").value_or("none") + "</body></html>",
                                        "text/html");
    });
    // No completion is passed and nothing is awaited: the load on the next line must still carry
    // the cookie. A wait here would take away what the test is about.
    web->configuration().websiteDataStore->cookies().set(cookie("session"));
    auto navigation = web->load(platform::URLRequest(*platform::URL::parse(backend.baseURL() + "/echo")));
    ASSERT_TRUE(waitFor([&] { return lineSeen("finish " + std::to_string(navigation->id())); }));
    EXPECT_EQ(text("document.getElementById('b').textContent"), "session=v");
}

TEST_F(DesktopWebDataTest, ARemovedCookieIsGoneFromTheStoreAndTheNextLoad) {
    zova::backend::LocalBackend backend;
    backend.setHandler("GET", "/echo", [](const zova::backend::RecordedRequest& request) {
        return zova::backend::BackendReply::text("<html><body id='b'>" + request.header("Cookie").value_or("none") + "</body></html>",
                                                 "text/html");
    });
    auto store = web->configuration().websiteDataStore;
    store->cookies().set(cookie("keep"));
    store->cookies().set(cookie("drop"));
    bool removed = false;
    store->cookies().remove(cookie("drop"), [&] { removed = true; });
    ASSERT_TRUE(waitFor([&] { return removed; }));
    // The listing shows the store's own view, the load below shows what goes to the server. A
    // removal has to reach both.
    EXPECT_EQ(names(store), std::vector<std::string>{"keep"});
    auto navigation = web->load(platform::URLRequest(*platform::URL::parse(backend.baseURL() + "/echo")));
    ASSERT_TRUE(waitFor([&] { return lineSeen("finish " + std::to_string(navigation->id())); }));
    EXPECT_EQ(text("document.getElementById('b').textContent"), "keep=v");
}

TEST_F(DesktopWebDataTest, EphemeralCookiesStayInTheirStorePersistentOnesSurviveTheEngine) {
    auto ephemeral = WebDataStore::ephemeral();
    bool set = false;
    ephemeral->cookies().set(cookie("short"), [&] { set = true; });
    ASSERT_TRUE(waitFor([&] { return set; }));
    EXPECT_EQ(names(ephemeral), std::vector<std::string>{"short"});
    // A second call to ephemeral() must give a store of its own, without the cookie just set in
    // the first.
    EXPECT_TRUE(names(WebDataStore::ephemeral()).empty());
    // The flag is still true from the first store. Without the reset the next wait would return at
    // once, before the persistent cookie is written.
    set = false;
    WebDataStore::persistent()->cookies().set(cookie("long"), [&] { set = true; });
    ASSERT_TRUE(waitFor([&] { return set; }));
    // A new engine reads the persistent store's folder afresh.
    platform::WebEngine::install(platform::WebKitEngine::make());
    // The exact list also shows that "short" did not leak into the persistent store, and it needs
    // that store to hold no cookies before the test.
    EXPECT_EQ(names(WebDataStore::persistent()), std::vector<std::string>{"long"});
}

// A script that may be kept an hour comes from the cache to a second page, and from the server
// again once the store's cached responses are removed.
TEST_F(DesktopWebDataTest, RemovedCachedResponsesAreFetchedAgain) {
    zova::backend::LocalBackend backend;
    backend.setHandler("GET", "/page", [](const zova::backend::RecordedRequest&) {
        auto reply = zova::backend::BackendReply::text(
            "<html><body id='b'><script src='/kept.js'></script></body></html>", "text/html");
        // The page itself is kept out of the cache, so that the script is the one response whose
        // caching is measured.
        reply.headers.push_back({"Cache-Control", "no-store"});
        return reply;
    });
    backend.setHandler("GET", "/kept.js", [](const zova::backend::RecordedRequest&) {
        auto reply = zova::backend::BackendReply::text("document.body.textContent = 'ran';", "text/javascript");
        reply.headers.push_back({"Cache-Control", "public, max-age=3600"});
        return reply;
    });
    // Counts on the server's side, where a script taken from the cache leaves no record.
    auto scriptFetches = [&] {
        auto all = backend.requests();
        return std::count_if(all.begin(), all.end(), [](auto& r) { return r.path == "/kept.js"; });
    };
    // Another address each time: a load of the page's own address revalidates.
    auto show = [&](int n) {
        auto navigation = web->load(platform::URLRequest(*platform::URL::parse(backend.baseURL() + "/page?" + std::to_string(n))));
        ASSERT_TRUE(waitFor([&] { return lineSeen("finish " + std::to_string(navigation->id())); }));
        EXPECT_EQ(text("document.body.textContent"), "ran");
    };
    show(1);
    ASSERT_EQ(scriptFetches(), 1);
    show(2);
    ASSERT_EQ(scriptFetches(), 1) << "the second page took the script from the cache";
    bool removed = false;
    web->configuration().websiteDataStore->removeCachedResponses([&] { removed = true; });
    ASSERT_TRUE(waitFor([&] { return removed; }));
    show(3);
    EXPECT_EQ(scriptFetches(), 2);
}

// The interactivity launch on the real engine: a load made in the callback replaces the navigation
// asked about, which fails as cancelled, and the new page comes.
TEST_F(DesktopWebDataTest, ALoadInsideThePolicyCallbackReplacesTheNavigation) {
    loadPage();
    // Drops the lines of the first load, so that index 0 below is the click's question.
    delegate->lines.clear();
    auto chapter = file("pkg/tall.html");
    std::shared_ptr<platform::Navigation> launched;
    delegate->decide = [&](platform::WebView& view, const platform::NavigationAction& action, auto& handler) {
        // The load made here is asked about too, with the file's address. Without this comparison
        // each question would start another load.
        if (action.request.url.absoluteString() == "https://example.invalid/main-link")
            launched = view.loadFile(chapter, folder());
        // Both navigations are allowed, so the first one's failure comes from being replaced and
        // not from a refusal.
        handler(NavigationPolicy::Allow);
    };
    evaluate("document.getElementById('mainLink').click()");
    ASSERT_TRUE(waitFor([&] { return launched && lineSeen("finish " + std::to_string(launched->id())); }))
        << testing::PrintToString(delegate->lines);
    auto policies = std::count_if(delegate->lines.begin(), delegate->lines.end(), [](auto& l) { return l.rfind("policy ", 0) == 0; });
    // One question for the clicked link and one for the file load that replaces it.
    EXPECT_EQ(policies, 2) << "once per navigation: " << testing::PrintToString(delegate->lines);
    ASSERT_GE(delegate->lines.size(), 3u);
    EXPECT_EQ(delegate->lines[0], "policy https://example.invalid/main-link");
    EXPECT_EQ(delegate->lines[1].rfind("start ", 0), 0u);
    EXPECT_EQ(delegate->lines[2].rfind("failBeforeCommit ", 0), 0u);
    EXPECT_NE(delegate->lines[2].find("-999"), std::string::npos);
    EXPECT_EQ(web->url()->absoluteString(), chapter.absoluteString());
    EXPECT_EQ(text("document.body.textContent"), "tall");
}

}  // namespace
