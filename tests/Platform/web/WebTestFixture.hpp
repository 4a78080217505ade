/*
 * Gives web tests a page they drive by hand: a test issues a load, runs the driver until idle,
 * tells the engine to commit, finish or fail, and reads from the delegate's lines what was
 * reported. One base class sets up the web view itself, the other just a root controller. Both
 * hold the container and the engine installation as members, so these exist before SetUp runs and
 * last until after TearDown.
 */
#pragma once
// A web view in the key window of a fresh application, on a scripted engine installed for the
// test, in a temporary container; a navigation delegate that writes each call as a line.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/web/Navigation.hpp"
#include "Platform/web/NavigationDelegate.hpp"
#include "Platform/web/WebError.hpp"
#include "Platform/web/WebView.hpp"
#include "Platform/web/testing/ScriptedWebEngine.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace zovatest {

// "start 3", "commit 3", "finish 3", "failBeforeCommit 3 -999", "fail 3 -999", "redirect 3",
// "policy <url>"; the navigation number is the Navigation's id.
class RecordingNavigationDelegate : public platform::NavigationDelegate {
public:
    // Filled in the order the calls arrive, so comparing the whole list checks order and absence
    // as well as presence. Tests that look at one phase clear it first.
    std::vector<std::string> lines;
    std::vector<platform::NavigationAction> actions;
    // What each question is answered; an empty function answers nothing.
    std::function<void(platform::WebView&, const platform::NavigationAction&,
                       const std::function<void(platform::NavigationPolicy)>&)>
        decide = [](auto&, auto&, auto& handler) { handler(platform::NavigationPolicy::Allow); };

    void decidePolicyForNavigationAction(platform::WebView& webView, const platform::NavigationAction& action,
                                         const std::function<void(platform::NavigationPolicy)>& handler) override {
        // The line and the action are recorded before the question is answered, so they are there
        // even when the answer is Cancel or is never given.
        lines.push_back("policy " + action.request.url.absoluteString());
        actions.push_back(action);
        decide(webView, action, handler);
    }
    void navigationDidStart(platform::WebView&, const std::shared_ptr<platform::Navigation>& n) override {
        lines.push_back("start " + std::to_string(n->id()));
    }
    void navigationDidRedirect(platform::WebView&, const std::shared_ptr<platform::Navigation>& n) override {
        lines.push_back("redirect " + std::to_string(n->id()));
    }
    void navigationDidCommit(platform::WebView&, const std::shared_ptr<platform::Navigation>& n) override {
        lines.push_back("commit " + std::to_string(n->id()));
    }
    void navigationDidFailBeforeCommit(platform::WebView&, const std::shared_ptr<platform::Navigation>& n,
                                       const platform::Error& e) override {
        // The error code follows the id as a signed decimal, so a cancelled navigation with id 3
        // reads "failBeforeCommit 3 -999".
        lines.push_back("failBeforeCommit " + std::to_string(n->id()) + " " + std::to_string(e.code));
    }
    void didFinishNavigation(platform::WebView&, const std::shared_ptr<platform::Navigation>& n) override {
        lines.push_back("finish " + std::to_string(n->id()));
    }
    void didFailNavigation(platform::WebView&, const std::shared_ptr<platform::Navigation>& n,
                           const platform::Error& e) override {
        lines.push_back("fail " + std::to_string(n->id()) + " " + std::to_string(e.code));
    }
};

// A cookie that lasts past every test's clock.
inline platform::HTTPCookie lastingCookie(const std::string& name, const std::string& domain) {
    platform::HTTPCookie made;
    made.name = name;
    made.value = "v";
    made.domain = domain;
    made.path = "/";
    made.expiresDate = platform::Date{4'000'000'000};
    return made;
}

class WebTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // SetUp runs after construction is complete, so an override of configuration() in a
        // derived fixture takes effect here; a call from the constructor would not reach it.
        web = platform::WebView::make({{0, 0}, {375, 600}}, configuration());
        web->setNavigationDelegate(delegate);
        window->addSubview(web);
        // Work left over from adding the view is done here, so a test begins with an idle queue.
        driver->runUntilIdle();
    }
    void TearDown() override {
        // The fixture lets go of its view before the base takes the application down, while the
        // scripted engine is still installed.
        web.reset();
        UITest::TearDown();
    }
    // Override this to give the view other settings; it is asked once, in SetUp, before the test
    // body.
    virtual platform::WebViewConfiguration configuration() { return {}; }

    platform::ScriptedWebEngine& engine() { return installation.engine(); }
    // Needs a live view, as both pointers are dereferenced unchecked. After web.reset() a test
    // must not call it.
    const platform::ScriptedWebEngine::Page& page() { return *engine().page(*web); }
    // The text has to parse, because the result is dereferenced without a check.
    static platform::URL url(const std::string& text) { return *platform::URL::parse(text); }
    static std::string id(const std::shared_ptr<platform::Navigation>& navigation) {
        return std::to_string(navigation->id());
    }
    // A file page loaded and finished; its navigation.
    std::shared_ptr<platform::Navigation> loadFinishedPage(const std::string& path = "/pkg/index.html") {
        // Read access is given for the whole /pkg/ folder, so the path passed in should lie under
        // it.
        auto navigation = web->loadFile(platform::URL::fileURL(path), platform::URL::fileURL("/pkg/", true));
        driver->runUntilIdle();
        // The engine does nothing on its own here, so commit and finish are given by hand, in that
        // order. A refused step is reported but does not stop the test, since these are EXPECT
        // checks.
        EXPECT_TRUE(engine().commit(*web));
        EXPECT_TRUE(engine().finish(*web));
        driver->runUntilIdle();
        return navigation;
    }
    static platform::NavigationAction action(const std::string& address, platform::NavigationType kind,
                                             platform::NavigationTarget target, bool fromMainFrame = true) {
        platform::NavigationAction made;
        made.request = platform::URLRequest(*platform::URL::parse(address));
        made.kind = kind;
        made.target = target;
        auto source = *platform::URL::parse("file:///pkg/index.html");
        // The source address is the same for both kinds of frame; just the main or sub marking
        // differs.
        made.source = fromMainFrame ? platform::PageFrame::main(source) : platform::PageFrame::sub(source);
        // A link counts as the user's own act, and navigations of other kinds are made without a
        // gesture.
        made.userGesture = kind == platform::NavigationType::Link;
        return made;
    }

    // Members are destroyed in reverse order, so the view and the delegate go first, then the
    // engine installation, and the container last. Keep this order when adding members that use
    // the engine or its files.
    platform::TemporaryContainer container;
    platform::ScriptedWebEngine::Installation installation;
    std::shared_ptr<RecordingNavigationDelegate> delegate = std::make_shared<RecordingNavigationDelegate>();
    std::shared_ptr<platform::WebView> web;
};

// A plain controller as the window's root, to present screens from, on a scripted engine installed
// for the test, in a temporary container.
class HostedWebTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        host = std::make_shared<platform::ViewController>();
        window->setRootViewController(host);
        driver->runUntilIdle();
    }
    // The host is released before the base teardown, in the same order as the web view in the
    // other fixture.
    void TearDown() override {
        host.reset();
        UITest::TearDown();
    }
    platform::ScriptedWebEngine& engine() { return installation.engine(); }

    platform::TemporaryContainer container;
    platform::ScriptedWebEngine::Installation installation;
    std::shared_ptr<platform::ViewController> host;
};

}  // namespace zovatest
