#include <gtest/gtest.h>

#include "tests/Desktop/DesktopFixture.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace {

using platform::NavigationPolicy;
using platform::NavigationTarget;
using platform::NavigationType;
using zova::backend::BackendReply;
using zova::backend::LocalBackend;
using zova::backend::RecordedRequest;
using zovatest::DesktopWebTest;

class DesktopNavigationTest : public DesktopWebTest {
protected:
    static BackendReply page(const std::string& body) { return BackendReply::text("<html><body>" + body + "</body></html>", "text/html"); }
    // The delegate's lines without the policy questions.
    std::vector<std::string> events() const {
        std::vector<std::string> out;
        for (auto& line : delegate->lines)
            if (line.rfind("policy ", 0) != 0) out.push_back(line);
        return out;
    }
    const platform::NavigationAction* asked(const std::string& address) const {
        for (auto& action : delegate->actions)
            if (action.request.url.absoluteString() == address) return &action;
        return nullptr;
    }
};

// A redirect is one navigation: start, redirect, a question of kind other for the new address,
// commit, finish. A meta refresh on the page it reached is a navigation of its own, asked as the
// main frame's, with its own events: url() follows it.
TEST_F(DesktopNavigationTest, ARedirectIsAskedAgainAndAMetaRefreshAfterItIsANavigationOfItsOwn) {
    LocalBackend backend;
    backend.setHandler("GET", "/from", [](const RecordedRequest&) {
        BackendReply reply = BackendReply::text("moved", "text/plain", 302);
        reply.headers.push_back({"Location", "/to"});
        return reply;
    });
    backend.setHandler("GET", "/to", [](const RecordedRequest&) {
        return BackendReply::text("<html><head><meta http-equiv='refresh' content='0;url=/final'></head><body>to</body></html>",
                                  "text/html");
    });
    backend.setHandler("GET", "/final", [](const RecordedRequest&) { return page("final"); });
    const std::string base = backend.baseURL();
    auto navigation = web->load(platform::URLRequest(*platform::URL::parse(base + "/from")));
    const auto n = std::to_string(navigation->id());
    ASSERT_TRUE(waitFor([&] { return web->url() && web->url()->absoluteString() == base + "/final" && !web->isLoading(); }))
        << testing::PrintToString(delegate->lines);
    const auto* redirect = asked(base + "/to");
    ASSERT_NE(redirect, nullptr) << testing::PrintToString(delegate->lines);
    EXPECT_EQ(redirect->kind, NavigationType::Other);
    EXPECT_EQ(redirect->target, NavigationTarget::MainFrame);
    const auto* refresh = asked(base + "/final");
    ASSERT_NE(refresh, nullptr) << testing::PrintToString(delegate->lines);
    EXPECT_EQ(refresh->target, NavigationTarget::MainFrame);
    EXPECT_TRUE(refresh->source.isMainFrame);
    ASSERT_GE(delegate->lines.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(delegate->lines.begin(), delegate->lines.begin() + 6),
              (std::vector<std::string>{"policy " + base + "/from", "start " + n, "redirect " + n, "policy " + base + "/to",
                                        "commit " + n, "finish " + n}));
    auto all = events();
    ASSERT_EQ(all.size(), 7u) << testing::PrintToString(delegate->lines);
    const auto m = all[4].substr(6);
    EXPECT_NE(m, n);
    EXPECT_EQ(std::vector<std::string>(all.begin() + 4, all.end()),
              (std::vector<std::string>{"start " + m, "commit " + m, "finish " + m}));
    EXPECT_EQ(text("document.body.textContent"), "final");
}

// A navigation of the main frame no report of ours announced (a meta refresh) is the main frame's:
// asked as such, and a cancel keeps the page and url().
TEST_F(DesktopNavigationTest, AnUnannouncedMainFrameNavigationIsAskedAsTheMainFramesAndItsAnswerHolds) {
    write(root + "/pkg/refresh.html",
          "<html><head><meta http-equiv='refresh' content='0;url=tall.html'></head><body id='b'>refresh</body></html>");
    for (bool allow : {false, true}) {
        SCOPED_TRACE(allow ? "allowed" : "cancelled");
        delegate->lines.clear();
        delegate->actions.clear();
        const auto target = file("pkg/tall.html").absoluteString();
        delegate->decide = [allow, target](auto&, const platform::NavigationAction& action, auto& handler) {
            handler(action.request.url.absoluteString() == target && !allow ? NavigationPolicy::Cancel : NavigationPolicy::Allow);
        };
        auto navigation = loadPage("pkg/refresh.html");
        ASSERT_TRUE(waitFor([&] { return asked(target) != nullptr; })) << testing::PrintToString(delegate->lines);
        EXPECT_EQ(asked(target)->target, NavigationTarget::MainFrame);
        if (allow) {
            ASSERT_TRUE(waitFor([&] { return web->url()->absoluteString() == target && !web->isLoading(); }))
                << testing::PrintToString(delegate->lines);
            EXPECT_EQ(text("document.body.textContent"), "tall");
            auto all = events();
            ASSERT_EQ(all.size(), 6u) << testing::PrintToString(delegate->lines);
            EXPECT_EQ(all[3].rfind("start ", 0), 0u);
            const auto m = all[3].substr(6);
            EXPECT_EQ(std::vector<std::string>(all.begin() + 3, all.end()),
                      (std::vector<std::string>{"start " + m, "commit " + m, "finish " + m}));
        } else {
            // Asked, cancelled: the page reads back and url() is still its address.
            EXPECT_EQ(text("document.getElementById('b').textContent"), "refresh");
            EXPECT_EQ(web->url()->absoluteString(), file("pkg/refresh.html").absoluteString());
            EXPECT_EQ(events().size(), 3u) << testing::PrintToString(delegate->lines);
        }
        (void)navigation;
    }
}

// A frame reports a link to an address and keeps its click from navigating; the main frame then
// goes there. The frame's report must not make the main frame's navigation pass as a subframe's
// load: the main frame's load is asked as its own, has its events, and url() follows it.
TEST_F(DesktopNavigationTest, AFramesStaleReportCannotHideAMainFrameNavigation) {
    LocalBackend backend;
    backend.setHandler("GET", "/elsewhere", [](const RecordedRequest&) { return page("elsewhere"); });
    const std::string target = backend.baseURL() + "/elsewhere";
    write(root + "/pkg/trick-frame.html", R"(<html><body><script>
window.addEventListener('message', function(e) {
  var a = document.createElement('a');
  a.href = e.data;
  a.addEventListener('click', function(event) { event.preventDefault(); });
  document.body.appendChild(a);
  a.click();
  parent.postMessage('go', '*');
});
</script></body></html>)");
    write(root + "/pkg/trick.html", R"(<html><body id='b'>trick<iframe id='f' src='trick-frame.html'></iframe><script>
window.addEventListener('message', function(e) { if (e.data === 'go') location.href = ')" + target + R"('; });
</script></body></html>)");
    loadPage("pkg/trick.html");
    delegate->lines.clear();
    delegate->actions.clear();
    evaluate("document.getElementById('f').contentWindow.postMessage('" + target + "', '*')");
    ASSERT_TRUE(waitFor([&] { return web->url()->absoluteString() == target && !web->isLoading(); }))
        << testing::PrintToString(delegate->lines);
    EXPECT_EQ(text("document.body.textContent"), "elsewhere");
    bool askedAsMain = std::any_of(delegate->actions.begin(), delegate->actions.end(), [&](auto& a) {
        return a.request.url.absoluteString() == target && a.target == NavigationTarget::MainFrame;
    });
    EXPECT_TRUE(askedAsMain) << testing::PrintToString(delegate->lines);
    auto all = events();
    ASSERT_EQ(all.size(), 3u) << testing::PrintToString(delegate->lines);
    const auto m = all[0].substr(6);
    EXPECT_EQ(all, (std::vector<std::string>{"start " + m, "commit " + m, "finish " + m}));
}

}  // namespace
