/*
 * Checks the in-app browser from its creation to its closing: which addresses it accepts, what it
 * loads, where links go, what its bars show and how it tells its delegate that it closed. The
 * browser is presented from the fixture's host view controller, and a scripted web engine stands
 * in for the page, so a test itself commits, titles and finishes loads. Addresses handed outside
 * are caught by a hook that records them. Most effects are read after the driver has run until
 * idle.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/runtime/testing/LogCapture.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/presentations/PopoverPresentationController.hpp"
#include "Platform/ui/presentations/ShareSheet.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/web/browser/InAppBrowserController.hpp"
#include "Platform/web/browser/InAppBrowserDelegate.hpp"
#include "Platform/web/testing/ScriptedWebEngine.hpp"
#include "tests/Platform/web/WebTestFixture.hpp"

namespace zovatest {
namespace {

using platform::Application;
using platform::InAppBrowserController;
using platform::NavigationPolicy;
using platform::URL;

class ClosingDelegate : public platform::InAppBrowserDelegate {
public:
    // A count rather than a flag, so that a second report for the same closing is noticed.
    int closes = 0;
    void inAppBrowserDidClose(InAppBrowserController&) override { ++closes; }
};

// A subclass as the app makes one: its own argument, through make().
class LessonBrowser : public InAppBrowserController {
public:
    // The key and the address are passed to the base class; what follows them is the subclass's
    // own and comes from the extra arguments of make().
    LessonBrowser(Key key, URL url, int lesson) : InAppBrowserController(key, std::move(url)), lesson(lesson) {}
    std::string_view className() const override { return "LessonBrowser"; }
    int lesson;
};

class InAppBrowserTest : public HostedWebTest {
protected:
    // The hook records an address instead of letting it leave the test. It returns true, as an
    // opener that took the address would.
    void SetUp() override {
        HostedWebTest::SetUp();
        platform::Application::externalOpenerHook().install([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    // The installed lambda holds this fixture's pointer and the hook is reached through the
    // application class, so it has to be taken out before the fixture goes away.
    void TearDown() override {
        platform::Application::externalOpenerHook().reset();
        HostedWebTest::TearDown();
    }
    // For text that parses: the result is dereferenced without a check.
    static URL url(const std::string& text) { return *URL::parse(text); }
    // Presented bare, or inside a navigation controller.
    std::shared_ptr<InAppBrowserController> presentedBrowser(const std::string& address, bool wrapped = false,
                                                             bool animated = false) {
        auto browser = InAppBrowserController::make(url(address));
        // An ASSERT cannot be used in a function that returns a value, so a failure is recorded
        // here and null is returned. Callers assert on the result before using it.
        EXPECT_TRUE(browser);
        if (!browser) return nullptr;
        std::shared_ptr<platform::ViewController> shown = browser;
        if (wrapped) shown = platform::NavigationController::withRoot(browser);
        host->present(shown, animated);
        // An animated presentation has to play to its end before the sheet can be swiped or
        // dismissed; a plain one needs just the pending work done.
        if (animated) driver->settle();
        else driver->runUntilIdle();
        return browser;
    }
    // The action of a user tapping a link in the main frame, ready to be raised through the
    // engine.
    static platform::NavigationAction link(const std::string& address) {
        platform::NavigationAction made;
        made.request = platform::URLRequest(*URL::parse(address));
        made.kind = platform::NavigationType::Link;
        made.target = platform::NavigationTarget::MainFrame;
        made.userGesture = true;
        return made;
    }
    // Runs the item's action directly, with no tap on the screen, so it also works once the bar is
    // gone. A failed assertion leaves this helper but not the calling test.
    static void press(const std::shared_ptr<platform::BarButtonItem>& item) {
        ASSERT_TRUE(item);
        ASSERT_TRUE(item->action().body);
        item->action().body(item.get(), nullptr);
    }

    std::vector<std::string> opened;
};

// Three refusals leave three lines, and the scheme is compared without regard to case, as "HTTP"
// shows. The count is taken again at the end to show that accepted addresses add nothing.
TEST_F(InAppBrowserTest, OnlyTheOpenWebIsMadeAndEveryOtherAddressLogsOneLine) {
    platform::LogCapture log;
    EXPECT_FALSE(InAppBrowserController::make(url("zova://learn/42")));
    EXPECT_FALSE(InAppBrowserController::make(url("file:///pkg/index.html")));
    EXPECT_FALSE(InAppBrowserController::make(url("mailto:help@example.com")));
    EXPECT_EQ(log.countContaining("in-app browser", "web"), 3u);
    EXPECT_EQ(log.countContaining("zova://learn/42", "web"), 1u);
    EXPECT_TRUE(InAppBrowserController::make(url("https://example.com/help")));
    EXPECT_TRUE(InAppBrowserController::make(url("HTTP://example.com/")));
    EXPECT_EQ(log.countContaining("in-app browser", "web"), 3u);
}

// The browser is not presented here: making it is enough to start its one load.
TEST_F(InAppBrowserTest, ItsPageLoadsTheAddressWithTheDefaultStoreAndNoChannels) {
    auto browser = InAppBrowserController::make(url("https://example.com/help"));
    ASSERT_TRUE(browser);
    driver->runUntilIdle();
    const auto* page = engine().page(*browser->webView());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->loads.size(), 1u);
    EXPECT_EQ(page->loads[0].request.url.absoluteString(), "https://example.com/help");
    EXPECT_TRUE(page->loads[0].channels.empty());
    EXPECT_EQ(browser->webView()->configuration().websiteDataStore, platform::WebDataStore::persistent());
}

// The 7 travels through make() to the subclass's constructor. The check on the address is the same
// as for the base class, so ftp yields nothing here either.
TEST_F(InAppBrowserTest, ASubclassTakesItsOwnArgumentsThroughMake) {
    auto browser = InAppBrowserController::make<LessonBrowser>(url("https://example.com/lesson"), 7);
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->lesson, 7);
    EXPECT_EQ(browser->initialURL().absoluteString(), "https://example.com/lesson");
    EXPECT_TRUE(browser->webView());
    EXPECT_FALSE(InAppBrowserController::make<LessonBrowser>(url("ftp://example.com/"), 7));
}

// The policy comes back at once from the engine, while the recorded addresses are read after the
// driver has run. Their order must match the order of the clicks. The last link is https: it is
// allowed and adds nothing to the three.
TEST_F(InAppBrowserTest, OtherSchemesGoToTheOpenerAndAreCancelled) {
    auto browser = presentedBrowser("https://example.com/help");
    ASSERT_TRUE(browser);
    auto& web = *browser->webView();
    EXPECT_EQ(engine().raiseNavigation(web, link("mailto:help@example.com")), NavigationPolicy::Cancel);
    EXPECT_EQ(engine().raiseNavigation(web, link("tel:+15551234")), NavigationPolicy::Cancel);
    EXPECT_EQ(engine().raiseNavigation(web, link("zova://learn/42")), NavigationPolicy::Cancel);
    driver->runUntilIdle();
    EXPECT_EQ(opened, (std::vector<std::string>{"mailto:help@example.com", "tel:+15551234", "zova://learn/42"}));
    EXPECT_EQ(engine().raiseNavigation(web, link("https://example.com/more")), NavigationPolicy::Allow);
    driver->runUntilIdle();
    EXPECT_EQ(opened.size(), 3u) << "the open web stays inside";
}

// Done is on screen whether the browser is presented bare (its own top bar) or inside a
// navigation controller (the navigation item), and tells the delegate once.
TEST_F(InAppBrowserTest, DoneIsReachableBareOrInANavigationControllerAndTellsTheDelegateOnce) {
    // Both passes use the same host, which works because the first ends with nothing presented.
    for (bool wrapped : {false, true}) {
        SCOPED_TRACE(wrapped ? "in a navigation controller" : "bare");
        auto browser = presentedBrowser("https://example.com/help", wrapped);
        ASSERT_TRUE(browser);
        auto delegate = std::make_shared<ClosingDelegate>();
        browser->setDelegate(delegate);
        browser->view()->layoutIfNeeded();
        const auto& left = browser->navigationItem()->leftBarButtonItems();
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(left[0]->title(), "Done");
        EXPECT_EQ(left[0]->style(), platform::BarButtonItem::Style::Done);
        // Inside a navigation controller the browser hides its own bar, as the navigation bar
        // already carries the item.
        EXPECT_EQ(browser->topBar()->isHidden(), wrapped) << "one Done on screen";
        EXPECT_TRUE(driver->findByText("https://example.com/help")) << "the title shows: " << driver->lastFailure();
        if (wrapped) {
            ASSERT_TRUE(driver->tapBarItem("Done")) << driver->lastFailure();
        } else {
            // Converted to window coordinates, so that it can be compared with the window's safe
            // area; a point of slack is allowed.
            const auto doneFrame = browser->doneButton()->convertRect(browser->doneButton()->bounds(), nullptr);
            EXPECT_GE(doneFrame.origin.y, window->safeAreaInsets().top - 1) << "clear of the status bar";
            EXPECT_LE(browser->topBar()->frame().maxY(), browser->webView()->frame().origin.y) << "above the page";
            ASSERT_TRUE(driver->tap(browser->doneButton())) << driver->lastFailure();
        }
        driver->runUntilIdle();
        // Gives the dismissal time to finish between the two idle runs.
        advance(1);
        driver->runUntilIdle();
        EXPECT_EQ(delegate->closes, 1);
        EXPECT_FALSE(host->presentedViewController());
        // Two more ways to ask for closing, after it has happened: the bar item's action and
        // done() itself. Neither may reach the delegate again. The test's own pointer keeps the
        // browser alive for this.
        press(left[0]);
        browser->done();
        driver->runUntilIdle();
        EXPECT_EQ(delegate->closes, 1);
    }
}

// The learner's swipe down on the sheet and the app's own dismiss close it too: the delegate
// hears it once.
TEST_F(InAppBrowserTest, ASwipeDownOrTheAppsDismissTellsTheDelegateOnce) {
    for (bool swipe : {true, false}) {
        SCOPED_TRACE(swipe ? "swipe" : "the app's dismiss");
        // Presented with its animation and settled, so the swipe meets a sheet at rest.
        auto browser = presentedBrowser("https://example.com/help", false, true);
        ASSERT_TRUE(browser);
        auto delegate = std::make_shared<ClosingDelegate>();
        browser->setDelegate(delegate);
        ASSERT_EQ(host->presentedViewController(), browser);
        if (swipe) ASSERT_TRUE(driver->swipeDownToDismiss()) << driver->lastFailure();
        else browser->dismiss(true);
        driver->settle();
        EXPECT_FALSE(host->presentedViewController());
        EXPECT_EQ(delegate->closes, 1);
        // Neither way of closing went through done(), so calling it now shows that the browser
        // noted the closing by itself.
        browser->done();
        EXPECT_EQ(delegate->closes, 1) << "closed already";
    }
}

// Share offers the committed page's address with its title as the subject, anchored on the
// share button.
TEST_F(InAppBrowserTest, ShareHandsOnThePagesAddressAndTitle) {
    auto browser = presentedBrowser("https://example.com/help");
    ASSERT_TRUE(browser);
    auto& web = *browser->webView();
    // The engine is led through a load by hand: commit makes the address the page's own, then the
    // title arrives, then the load finishes.
    ASSERT_TRUE(engine().commit(web));
    engine().setTitle(web, "Help");
    ASSERT_TRUE(engine().finish(web));
    driver->runUntilIdle();
    EXPECT_EQ(driver->findByLabel("Share"), browser->shareButton()) << driver->lastFailure();
    ASSERT_TRUE(driver->tap(browser->shareButton())) << driver->lastFailure();
    driver->settle();
    auto sheet = std::dynamic_pointer_cast<platform::ShareSheet>(browser->presentedViewController());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->popoverPresentationController()->sourceView(), browser->shareButton());
    // Asked for while the first sheet is still up, so it must refuse and report false.
    EXPECT_FALSE(browser->share()) << "one sheet at a time";
    ASSERT_TRUE(driver->chooseActivity(platform::ActivityType::Mail)) << driver->lastFailure();
    driver->settle();
    auto handOffs = platform::ShareSheet::handOffs();
    // Exactly one hand-off with one item: the title travels as the subject and not as a second
    // item. Reading the item as a URL also checks its type, since std::get throws on another one.
    ASSERT_EQ(handOffs.size(), 1u);
    ASSERT_EQ(handOffs[0].items.size(), 1u);
    EXPECT_EQ(std::get<URL>(handOffs[0].items[0]), url("https://example.com/help"));
    EXPECT_EQ(handOffs[0].subject, "Help");
    EXPECT_EQ(host->presentedViewController(), browser) << "the browser stays";
}

// Follows the bar through two states. Before the commit it shows the address as the title and both
// history buttons are off; afterwards it shows the page's title, and the history set on the
// engine, back but not forward, decides which button is enabled.
TEST_F(InAppBrowserTest, TheBarFollowsThePageAndItsButtonsDriveIt) {
    auto browser = presentedBrowser("https://example.com/help");
    ASSERT_TRUE(browser);
    auto& web = *browser->webView();
    EXPECT_EQ(browser->titleLabel()->text(), "https://example.com/help") << "the address until a title";
    EXPECT_EQ(browser->hostLabel()->text(), "example.com");
    EXPECT_FALSE(browser->backButton()->isEnabled());
    EXPECT_FALSE(browser->forwardButton()->isEnabled());

    ASSERT_TRUE(engine().commit(web));
    engine().setTitle(web, "Help");
    engine().setHistory(web, true, false);
    ASSERT_TRUE(engine().finish(web));
    driver->runUntilIdle();
    EXPECT_EQ(browser->titleLabel()->text(), "Help");
    EXPECT_EQ(browser->hostLabel()->text(), "example.com");
    EXPECT_EQ(browser->title(), "Help");
    EXPECT_TRUE(browser->backButton()->isEnabled());
    EXPECT_FALSE(browser->forwardButton()->isEnabled());

    const auto* page = engine().page(web);
    ASSERT_NE(page, nullptr);
    browser->backButton()->sendActions(platform::ControlEvent::TouchUpInside);
    browser->forwardButton()->sendActions(platform::ControlEvent::TouchUpInside);
    browser->reloadButton()->sendActions(platform::ControlEvent::TouchUpInside);
    driver->runUntilIdle();
    // The first load is the one from opening the browser, so back and reload make it three. They
    // sit at 1 and 2 because the forward press between them left no entry.
    ASSERT_EQ(page->loads.size(), 3u) << "forward does nothing without a page ahead";
    EXPECT_EQ(page->loads[1].kind, platform::ScriptedWebEngine::Load::Kind::Back);
    EXPECT_EQ(page->loads[2].kind, platform::ScriptedWebEngine::Load::Kind::Reload);

    // Goes through the same opener as links with other schemes, this time with the page's own
    // address.
    browser->openOutsideButton()->sendActions(platform::ControlEvent::TouchUpInside);
    driver->runUntilIdle();
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/help"}));
}

// The frames must meet without gaps or overlap: the page starts where the top bar or safe area
// ends, ends where the bottom bar starts, and that bar reaches the bottom of the root view. The
// tint is set after presenting, so it has to reach bars that already exist.
TEST_F(InAppBrowserTest, TheTintReachesTheBarsAndDoneAndThePageFillsAllBetweenThem) {
    for (bool wrapped : {false, true}) {
        SCOPED_TRACE(wrapped ? "in a navigation controller" : "bare");
        auto browser = presentedBrowser("https://example.com/help", wrapped);
        ASSERT_TRUE(browser);
        browser->setControlTint(platform::Color{0.2, 0.4, 0.6, 1});
        EXPECT_EQ(browser->navigationItem()->leftBarButtonItems()[0]->tintColor(), browser->controlTint());
        EXPECT_EQ(browser->openOutsideButton()->superview()->tintColor(), *browser->controlTint());
        EXPECT_EQ(browser->doneButton()->tintColor(), *browser->controlTint());
        auto root = browser->view();
        root->layoutIfNeeded();
        const auto webFrame = browser->webView()->frame();
        const auto barFrame = browser->openOutsideButton()->superview()->frame();
        // Bare, the browser's own bar sets the top edge. Wrapped, that bar is hidden and the
        // navigation bar counts as part of the safe area, which is why the inset must be at least
        // its height.
        const double top = wrapped ? root->safeAreaInsets().top : browser->topBar()->frame().maxY();
        if (wrapped) {
            EXPECT_GE(top, platform::NavigationBar::DefaultHeight) << "below the navigation bar";
        }
        EXPECT_EQ(webFrame.origin.y, top);
        EXPECT_EQ(webFrame.maxY(), barFrame.origin.y);
        EXPECT_EQ(barFrame.origin.y + barFrame.size.height, root->bounds().size.height);
        EXPECT_GE(barFrame.size.height, InAppBrowserController::BarHeight);
        // The five buttons side by side, none outside the bar.
        double x = -1;
        // The list is in the expected order from left to right: a button must start further right
        // than the one before. The start value of -1 lets the first one sit at 0.
        for (const auto& button : {browser->backButton(), browser->forwardButton(), browser->reloadButton(),
                                   browser->shareButton(), browser->openOutsideButton()}) {
            EXPECT_GT(button->frame().origin.x, x);
            EXPECT_LE(button->frame().maxX(), barFrame.size.width);
            EXPECT_TRUE(button->currentImage()) << *button->accessibilityLabel();
            x = button->frame().origin.x;
        }
        // Clears the host, so the next pass can present on it.
        host->dismiss(false);
        driver->runUntilIdle();
    }
}

}  // namespace
}  // namespace zovatest
