/*
 * Checks how a bridged web view is found again from its number and how it tells its page that
 * connectivity changed. Some initialisers enter the view in a registry, and a lookup by identity,
 * or by a URL carrying that identity in its path, gives the live view or null. Connectivity does
 * not depend on that registry: the tests set the shared reachability status, run the driver, and
 * read from the scripted engine which scripts each view was asked to evaluate. The status and the
 * session's learner are shared by the whole process, so they are put back after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Platform/net/NetworkReachabilityManager.hpp"
#include "Platform/net/URLRequest.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/web/testing/ScriptedWebEngine.hpp"
#include "Zova/api/NUVApplicationState.hpp"
#include "Zova/api/NUVReachabilityController.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/web/ui/NUVBridgedWebView.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace bridgedwebviewtest {
namespace {

using platform::NetworkReachabilityManager;
using zova::NUVBridgedWebView;

class BridgedWebViewTest : public UITest {
protected:
    void TearDown() override {
        // One test ends on another status; without this the next one would start from it.
        NetworkReachabilityManager::sharedManager().setStatusForTesting(NetworkReachabilityManager::Status::ReachableViaWiFi);
        zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
        UITest::TearDown();
    }
    // The connectivity scripts a view was asked to evaluate.
    std::vector<std::string> connectivityScripts(const NUVBridgedWebView& view) {
        // Views may evaluate other scripts as well, so these are picked out by the event's name.
        // Their order is kept, which lets a test compare the whole sequence.
        std::vector<std::string> scripts;
        for (const auto& evaluation : installation.engine().page(view)->evaluations)
            if (evaluation.script.find("connectivityDidChange") != std::string::npos) scripts.push_back(evaluation.script);
        return scripts;
    }
    // The identity in decimal, the form in which a URL carries it.
    static std::string address(const std::shared_ptr<NUVBridgedWebView>& view) { return std::to_string(view->identity()); }

    platform::TemporaryContainer container;
    // Keeps the scripted engine in place for the fixture's life, so each view made by a test has a
    // page whose evaluations can be read.
    platform::ScriptedWebEngine::Installation installation;
};

// A layout whose one top-level view holds a bridged web view.
std::shared_ptr<NUVBridgedWebView> bridgedWebViewFromLayout() {
    // The layout is built in code under a name and then loaded by that name, so the view goes
    // through the coder initialiser just as one from a shipped layout would.
    platform::LayoutResource::registerLayout("BridgedWebViewTestLayout", [](platform::LayoutBuilder& builder) {
        auto root = builder.makeTopLevel<platform::View>(platform::Rect{0, 0, 320, 480});
        root->addSubview(NUVBridgedWebView::initWithCoder(builder, {0, 0, 320, 480}));
    });
    auto objects = platform::LayoutResource::load("BridgedWebViewTestLayout", nullptr);
    // An unexpected shape gives null, which the caller asserts on, instead of reading past an
    // empty list. The root is released on return; the shared pointer handed back keeps the web
    // view itself alive.
    if (objects.size() != 1) return nullptr;
    auto root = std::dynamic_pointer_cast<platform::View>(objects.front());
    return root && root->subviews().size() == 1 ? std::dynamic_pointer_cast<NUVBridgedWebView>(root->subviews().front()) : nullptr;
}

TEST_F(BridgedWebViewTest, OnlyTheFrameAndLayoutInitialisersRegister) {
    auto fromLayout = bridgedWebViewFromLayout();
    ASSERT_TRUE(fromLayout);
    struct Case {
        const char* name;
        std::shared_ptr<NUVBridgedWebView> view;
        // Whether the initialiser alone, before any explicit call, puts the view in the registry.
        bool registered;
    } cases[] = {
        {"frame alone", NUVBridgedWebView::initWithFrame({0, 0, 320, 480}), true},
        {"layout", fromLayout, true},
        {"frame and configuration", NUVBridgedWebView::initWithFrame({0, 0, 320, 480}, platform::WebViewConfiguration{}), false},
        {"bare", NUVBridgedWebView::init(), false},
    };
    for (auto& c : cases) {
        // For the two unregistered views the lookup must miss, so the comparison with the view is
        // expected to be false.
        EXPECT_EQ(NUVBridgedWebView::bridgedWebViewFromAddress(c.view->identity()) == c.view, c.registered) << c.name;
        EXPECT_EQ(c.view->className(), "NUVBridgedWebView") << c.name;
        EXPECT_TRUE(platform::ClassRegistry::shared().isKindOf(c.view->className(), "WebView")) << c.name;
        // For the first two cases this is a second registration, for the others the first; either
        // way the lookup must find the view afterwards.
        NUVBridgedWebView::registerWebView(c.view);
        EXPECT_EQ(NUVBridgedWebView::bridgedWebViewFromAddress(c.view->identity()), c.view) << c.name << " after registering";
    }
}

TEST_F(BridgedWebViewTest, AViewLeavesTheRegistryWhenUnregisteredOrGone) {
    auto view = NUVBridgedWebView::initWithFrame({0, 0, 100, 100});
    // The frame initialiser has already registered this view, so this call is a repeat, and the
    // single removal that follows must still be enough.
    NUVBridgedWebView::registerWebView(view);
    NUVBridgedWebView::unregisterWebView(view);
    EXPECT_EQ(NUVBridgedWebView::bridgedWebViewFromAddress(view->identity()), nullptr)
        << "registered twice, one entry: one removal empties it";

    NUVBridgedWebView::registerWebView(view);
    // Copied out first, because the view can no longer be asked once it is gone.
    const auto identity = view->identity();
    std::weak_ptr<NUVBridgedWebView> weak = view;
    view.reset();
    // Checked before the lookup, so that the null below is known to come from a view that really
    // was destroyed.
    EXPECT_TRUE(weak.expired()) << "the registry keeps no view alive";
    EXPECT_EQ(NUVBridgedWebView::bridgedWebViewFromAddress(identity), nullptr);
    EXPECT_EQ(NUVBridgedWebView::bridgedWebViewFromAddress(0), nullptr);
}

TEST_F(BridgedWebViewTest, AURLNamesAViewByItsFourthPathComponent) {
    auto view = NUVBridgedWebView::initWithFrame({0, 0, 100, 100});
    auto unregistered = NUVBridgedWebView::init();
    auto gone = NUVBridgedWebView::initWithFrame({0, 0, 100, 100});
    // Taken while the view still lives, which gives a well-formed number that no longer has a view
    // behind it.
    const std::string goneAddress = address(gone);
    gone.reset();
    struct Case {
        std::string url;
        bool found;
    } cases[] = {
        {"https://content.example/zova/route/" + address(view), true},
        {"file:///zova/route/" + address(view) + "/more", true},
        {"zova://host/zova/route/%20%20" + address(view), true},
        {"zova://host/zova/route/+" + address(view), true},
        {"zova://host/zova/route/" + address(view) + "abc", true},
        {"https://content.example/zova/route", false},
        {"https://content.example/zova/route/abc", false},
        {"https://content.example/zova/route/-" + address(view), false},
        {"https://content.example/zova/route/" + address(unregistered), false},
        {"https://content.example/zova/route/" + goneAddress, false},
        {"https://content.example/zova/route/99999999999999999999999", false},
    };
    for (const auto& c : cases) {
        auto url = *platform::URL::parse(c.url);
        EXPECT_EQ(NUVBridgedWebView::bridgedWebViewFromURL(url) == view, c.found) << c.url;
        EXPECT_EQ(NUVBridgedWebView::bridgedWebViewFromURLRequest(platform::URLRequest(url)) == view, c.found) << c.url;
        if (!c.found) {
            // The comparisons above would also pass if some other view were returned; this one
            // insists on none.
            EXPECT_EQ(NUVBridgedWebView::bridgedWebViewFromURL(url), nullptr) << c.url;
        }
    }
}

TEST_F(BridgedWebViewTest, EveryLiveViewHearsWhenConnectivityChanges) {
    // Called only so that the shared controller exists before the status starts to change.
    zova::NUVReachabilityController::sharedController();
    // Starting from a reachable status makes the later NotReachable a real change.
    NetworkReachabilityManager::sharedManager().setStatusForTesting(NetworkReachabilityManager::Status::ReachableViaWiFi);
    driver->runUntilIdle();
    zova::NUVApplicationState::setApplicationState(zova::NUVApplicationState::State::Active);
    auto learner = std::make_shared<zova::NUVLearnerDetails>();
    learner->learnerID = 1001;
    zova::NUVAppSession::sharedSession().setLearnerDetails(learner);

    auto registered = NUVBridgedWebView::initWithFrame({0, 0, 100, 100});
    // A frame with a configuration does not register the view, so this one shows that the news
    // reaches views the registry does not know.
    auto unregistered = NUVBridgedWebView::initWithFrame({0, 0, 100, 100}, platform::WebViewConfiguration{});
    driver->runUntilIdle();
    for (const auto& view : {registered, unregistered}) EXPECT_TRUE(connectivityScripts(*view).empty()) << "none at creation";

    NetworkReachabilityManager::sharedManager().setStatusForTesting(NetworkReachabilityManager::Status::NotReachable);
    // The driver runs between the two changes so that each is delivered by itself; the expected
    // list holds one script for each, false and then true.
    driver->runUntilIdle();
    // A mobile connection counts as available just as WiFi does, hence the true in the second
    // script.
    NetworkReachabilityManager::sharedManager().setStatusForTesting(NetworkReachabilityManager::Status::ReachableViaWWAN);
    driver->runUntilIdle();
    const std::vector<std::string> expected{
        "document.dispatchEvent(new CustomEvent('connectivityDidChange', {detail: {internetIsAvailable:false}}))",
        "document.dispatchEvent(new CustomEvent('connectivityDidChange', {detail: {internetIsAvailable:true}}))",
    };
    EXPECT_EQ(connectivityScripts(*registered), expected);
    EXPECT_EQ(connectivityScripts(*unregistered), expected);

    // Asking directly repeats the current state though nothing changed, so this view goes from two
    // scripts to three while the other stays at two.
    registered->updateReachabilityStatus();
    EXPECT_EQ(connectivityScripts(*registered).size(), 3u);
    EXPECT_EQ(connectivityScripts(*unregistered).size(), 2u) << "asking one view tells only that one";
}

}  // namespace
}  // namespace bridgedwebviewtest
