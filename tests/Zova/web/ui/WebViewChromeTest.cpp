// The viewer's chrome: its bar buttons by asset, presentation and the Done side; Done running the
// dismiss blocks; the page's "ui" commands for the bar, status bar and rotation; moving into a
// parent; and what disappearing puts back.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/testing/LogCapture.hpp"
#include "Platform/storage/Device.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/core/InterfaceOrientation.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "Zova/programs/data/NUVProgramsNetworkService.hpp"
#include "Zova/web/ui/NUVBridgedWebView.hpp"
#include "tests/Zova/web/ui/WebViewChromeTestSupport.hpp"

namespace webviewchrometest {
namespace {

using platform::BarButtonItem;
using platform::StatusBarStyle;
using platform::UserInterfaceStyle;
using zova::WebViewViewController;

// "options" for the options button, "Done" for Done; anything else as its title.
std::string chromeItemName(const std::shared_ptr<BarButtonItem>& item) {
    // Both the picture and the action have to match, so a button with the right look that is wired
    // to another action shows up as "other:".
    if (item->image() && item->image()->name() == "ellipsis.circle.fill" && item->action().name == "moreOptions")
        return "options";
    if (item->title() == "Done" && item->action().name == "close") return "Done";
    return "other:" + item->title();
}
// Has no sender and no further data, so a handler called with it can rely on nothing but the name.
platform::Notification chromeNotification(const std::string& name) { return {name, nullptr, {}}; }

std::vector<std::string> chromeItemNames(const std::vector<std::shared_ptr<BarButtonItem>>& items) {
    std::vector<std::string> names;
    for (const auto& item : items) names.push_back(chromeItemName(item));
    return names;
}

class WebViewChromeTest : public ViewerChromeTest {
protected:
    // The profile (and its appearance) before any viewer is made: the start values read it.
    void useProfile(platform::DeviceProfile profile, UserInterfaceStyle appearance = UserInterfaceStyle::Light) {
        // Overrides whatever appearance the given profile carries, so a caller that leaves out the
        // second argument gets the light one.
        profile.appearance = appearance;
        app->applyProfile(profile);
        driver->settle();
    }
};

TEST_F(WebViewChromeTest, BarButtonsByAssetPresentationAndDoneSide) {
    struct Case {
        const char* name;
        bool asset, modal, rightDone;
        std::vector<std::string> left, right;
    };
    // Done appears for a modal viewer alone; a pushed one ignores the wish for a right Done. In a
    // modal viewer that wish moves Done to the right, where it takes the place of the options
    // button. Options needs an asset, so a plain page has no right button unless Done goes there.
    const Case cases[] = {
        {"asset pushed", true, false, false, {}, {"options"}},
        {"asset pushed, right Done asked", true, false, true, {}, {"options"}},
        {"page pushed", false, false, false, {}, {}},
        {"page pushed, right Done asked", false, false, true, {}, {}},
        {"asset modal", true, true, false, {"Done"}, {"options"}},
        {"asset modal, right Done", true, true, true, {}, {"Done"}},
        {"page modal", false, true, false, {"Done"}, {}},
        {"page modal, right Done", false, true, true, {}, {"Done"}},
    };
    int assets = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each asset case gets its own id, from 2008 to 2011, so no case meets an asset that an
        // earlier one has used.
        auto viewer = viewerFor(c.asset ? learnAsset(2008 + assets++, "Inventory Counts Simulation") : nullptr);
        // Set before the viewer is shown, because the buttons are read right after the
        // presentation.
        viewer->setShouldShowRightDoneButtonItem(c.rightDone);
        if (c.modal)
            presentModally(viewer);
        else
            push(viewer);
        auto item = viewer->navigationItem();
        EXPECT_EQ(chromeItemNames(item->leftBarButtonItems()), c.left);
        EXPECT_EQ(chromeItemNames(item->rightBarButtonItems()), c.right);
        // Leaves out the modal viewer with Done on the right, whose bar has no options button to
        // check.
        if (c.asset && !(c.modal && c.rightDone)) {
            ASSERT_TRUE(viewer->optionsBarButtonItem());
            EXPECT_EQ(viewer->optionsBarButtonItem()->style(), BarButtonItem::Style::Done);
            EXPECT_EQ(viewer->optionsBarButtonItem()->accessibilityLabel(), std::optional<std::string>("More options"));
        }
        if (c.modal) {
            ASSERT_TRUE(viewer->doneBarButtonItem());
            EXPECT_EQ(viewer->doneBarButtonItem()->style(), BarButtonItem::Style::Done);
        } else {
            EXPECT_FALSE(viewer->doneBarButtonItem());
        }
        // The bar shows what the item holds.
        const std::string text = platform::describe(*window);
        // An equality of two truths: Done must be drawn when the viewer is modal and must be
        // missing when it is not.
        EXPECT_EQ(text.find("\"Done\"") != std::string::npos, c.modal) << text;
        // Clears the window between cases. A Done button left over from a modal case would
        // otherwise be found in the description of the next one.
        window->setRootViewController(nullptr);
        driver->settle();
    }
}

TEST_F(WebViewChromeTest, DoneRunsTheDismissBlockAndTheOptOutBlockOnlyAfterTheOptOut) {
    struct Case {
        const char* name;
        bool optedOut;
        std::vector<std::string> calls;
    };
    // The vectors are compared in order, so the dismiss block has to run before the opt-out block
    // and each exactly once.
    const Case cases[] = {
        {"still in the program", false, {"dismiss"}},
        {"left the program meanwhile", true, {"dismiss", "optOut"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The blocks hold a reference to this list. It is declared before the viewer and so
        // destroyed after it.
        std::vector<std::string> calls;
        auto viewer = viewerFor(learnAsset(2008, "Inventory Counts Simulation"));
        viewer->setDismissBlock([&calls] { calls.push_back("dismiss"); });
        viewer->setOptOutContentDismissBlock([&calls] { calls.push_back("optOut"); });
        auto stack = presentModally(viewer);
        if (c.optedOut) {
            // Posted through the center and not handed to the viewer, so this also proves that the
            // viewer listens for it.
            platform::NotificationCenter::defaultCenter().post(zova::NUVProgramsNetworkService::UserOptedOutOfProgramNotification);
            EXPECT_FALSE(viewer->hasUserOptedOutOfProgram()) << "the flag changes on the main queue's next turn";
            driver->runUntilIdle();
            EXPECT_TRUE(viewer->hasUserOptedOutOfProgram());
        }
        EXPECT_TRUE(calls.empty()) << "nothing runs before the viewer closes";
        ASSERT_TRUE(viewer->doneBarButtonItem());
        // Goes through the button's own target and action, as a tap would, so a button wired to
        // nothing fails here.
        ASSERT_TRUE(viewer->doneBarButtonItem()->send());
        EXPECT_TRUE(calls.empty()) << "the blocks wait for the dismissal";
        // Lets the dismissal finish, since the blocks are due at its end and not when Done is
        // pressed.
        driver->settle();
        EXPECT_FALSE(stack->presentingViewController()) << "Done dismisses the viewer's stack";
        EXPECT_EQ(calls, c.calls);
    }
}

TEST_F(WebViewChromeTest, PoppingTheViewerRunsNoDismissBlock) {
    bool ran = false;
    auto viewer = viewerFor(learnAsset(2008, "Inventory Counts Simulation"));
    viewer->setDismissBlock([&ran] { ran = true; });
    viewer->setOptOutContentDismissBlock([&ran] { ran = true; });
    auto stack = push(viewer);
    // Opting out first makes the test stricter: this is the state in which Done would run both
    // blocks, and popping must still run neither.
    viewer->handleUserOptedOutNotification(chromeNotification(zova::NUVProgramsNetworkService::UserOptedOutOfProgramNotification));
    // The opt-out flag changes on the next turn of the main queue. Popping before that would test
    // a viewer that has not opted out.
    driver->runUntilIdle();
    stack->popViewController(false);
    // Gives a block that runs late the chance to do so before the flag is checked.
    driver->settle();
    EXPECT_FALSE(ran);
}

TEST_F(WebViewChromeTest, HidingTheBarPutsThePageUnderTheStatusBarInTheLightAppearance) {
    // Starting dark makes the forced light appearance visible; from a light start the override
    // would look like no change in the system's look.
    useProfile(platform::DeviceProfile::phone(), UserInterfaceStyle::Dark);
    auto viewer = viewerFor(learnAsset(2008, "Inventory Counts Simulation"));
    auto stack = push(viewer);
    auto web = viewer->webView();
    ASSERT_TRUE(web);
    const double safeTop = viewer->view()->safeAreaInsets().top;
    // With no inset at the top, the move from below the bar to zero could not be told from no move
    // at all.
    ASSERT_GT(safeTop, 0);
    EXPECT_DOUBLE_EQ(web->frame().origin.y, safeTop);

    viewer->setNavigationBarHidden(true);
    // The page's wish is recorded at once, while the bar and the layout are checked after
    // settling.
    EXPECT_TRUE(viewer->scriptHandlerPrefersNavigationBarHidden());
    driver->settle();
    EXPECT_TRUE(stack->isNavigationBarHidden());
    EXPECT_DOUBLE_EQ(web->frame().origin.y, 0) << "the page reaches the top of the view";
    // Both the viewer's view and the web view get their own override, and the two are undone
    // differently below.
    EXPECT_EQ(viewer->view()->overrideUserInterfaceStyle(), std::optional(UserInterfaceStyle::Light));
    EXPECT_EQ(web->overrideUserInterfaceStyle(), std::optional(UserInterfaceStyle::Light));
    ASSERT_TRUE(viewer->webViewTopConstraint());
    EXPECT_TRUE(viewer->webViewTopConstraint()->isActive());

    viewer->setNavigationBarHidden(false);
    driver->settle();
    EXPECT_FALSE(stack->isNavigationBarHidden());
    // Read again instead of using safeTop, because the inset belongs to the current layout. The
    // next check keeps the comparison from passing with zero on both sides.
    EXPECT_DOUBLE_EQ(web->frame().origin.y, viewer->view()->safeAreaInsets().top) << "back below the bar";
    EXPECT_GT(web->frame().origin.y, 0);
    EXPECT_EQ(viewer->view()->overrideUserInterfaceStyle(), std::nullopt) << "the system's appearance again";
    // The web view is given the system's appearance by name, here dark, whereas the viewer's view
    // simply loses its override.
    EXPECT_EQ(web->overrideUserInterfaceStyle(), std::optional(UserInterfaceStyle::Dark));
}

TEST_F(WebViewChromeTest, ThePagesUICommandsReachTheViewerThroughItsChannel) {
    // A package page inside the app's container: the channel answers only trusted pages.
    const std::string file = container.path() + "/pkg/index.html";
    // The folder has to exist before the file can be written into it.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    const std::string html = "<p>page</p>";
    ASSERT_TRUE(platform::writeFileAtomically(file, platform::Data(html.begin(), html.end())));
    auto viewer = WebViewViewController::init();
    viewer->setUrl(platform::URL::fileURL(file));
    auto stack = push(viewer);
    auto& web = *viewer->webView();
    // The engine waits for the test here, so the load is taken through its steps by hand. The
    // messages below are sent from the main frame, which needs a loaded page behind it.
    engine().commit(web);
    engine().finish(web);
    driver->runUntilIdle();
    // Sends a command as the page does: both name and value are strings, even for flags and
    // numbers, so "true" and "1" also exercise the conversion on the app's side. It settles before
    // returning, so the result can be checked on the next line.
    auto post = [&](const char* command, const char* value) {
        engine().postMessage(web, "ui", platform::Value(platform::Dictionary{{"command", command}, {"value", value}}),
                             engine().mainFrame(web));
        driver->settle();
    };
    post("isNavigationBarHidden", "true");
    EXPECT_TRUE(stack->isNavigationBarHidden());
    post("prefersStatusBarHidden", "true");
    EXPECT_TRUE(window->isStatusBarHidden());
    post("preferredStatusBarStyle", "1");
    EXPECT_EQ(window->statusBarStyle(), StatusBarStyle::LightContent);
    post("shouldAutorotate", "true");
    EXPECT_TRUE(viewer->shouldAutorotate());
    // The same command with the opposite value shows that it switches the bar both ways and does
    // not just hide it.
    post("isNavigationBarHidden", "false");
    EXPECT_FALSE(stack->isNavigationBarHidden());
}

TEST_F(WebViewChromeTest, StatusBarStyleFromThePageByAppearance) {
    struct Case {
        const char* name;
        UserInterfaceStyle appearance;
        std::int64_t requested;
        StatusBarStyle kept;
    };
    // A number without a style, such as 2, falls back to the default. In the dark appearance a
    // request for dark content, 3, becomes the default as well, while light content is kept.
    const Case cases[] = {
        {"light: default", UserInterfaceStyle::Light, 0, StatusBarStyle::Default},
        {"light: light content", UserInterfaceStyle::Light, 1, StatusBarStyle::LightContent},
        {"light: dark content", UserInterfaceStyle::Light, 3, StatusBarStyle::DarkContent},
        {"light: a number of no style", UserInterfaceStyle::Light, 2, StatusBarStyle::Default},
        {"dark: default", UserInterfaceStyle::Dark, 0, StatusBarStyle::Default},
        {"dark: light content kept", UserInterfaceStyle::Dark, 1, StatusBarStyle::LightContent},
        {"dark: dark content becomes the default", UserInterfaceStyle::Dark, 3, StatusBarStyle::Default},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Comes before the viewer is made, since the viewer's start values read the appearance.
        useProfile(platform::DeviceProfile::phone(), c.appearance);
        auto viewer = viewerFor(nullptr);
        push(viewer);
        // A style unlike the expected one first, so the window must read the viewer again.
        viewer->setStatusBarStyle(c.kept == StatusBarStyle::LightContent ? 0 : 1);
        driver->settle();
        viewer->setStatusBarStyle(c.requested);
        driver->settle();
        // Follows the value along its way: what the viewer keeps, what it answers when asked and
        // what the window finally shows.
        EXPECT_EQ(viewer->scriptHandlerPreferredStatusBarStyle(), c.kept);
        EXPECT_EQ(viewer->preferredStatusBarStyle(), c.kept);
        EXPECT_EQ(window->statusBarStyle(), c.kept);
    }
}

TEST_F(WebViewChromeTest, StatusBarHiddenFromThePageReachesTheWindow) {
    auto viewer = viewerFor(nullptr);
    push(viewer);
    // The start value has to be known, or the change to hidden would prove nothing.
    EXPECT_FALSE(window->isStatusBarHidden());
    viewer->setStatusBarHidden(true);
    driver->settle();
    EXPECT_TRUE(viewer->prefersStatusBarHidden());
    EXPECT_TRUE(window->isStatusBarHidden());
    viewer->setStatusBarHidden(false);
    driver->settle();
    EXPECT_FALSE(window->isStatusBarHidden());
}

TEST_F(WebViewChromeTest, RotationAnswersStartByDeviceAndFollowThePage) {
    namespace Mask = platform::InterfaceOrientationMask;
    struct Case {
        const char* name;
        platform::DeviceProfile profile;
        unsigned start;
    };
    // Before the page asks for anything, a phone allows every orientation except upside down and a
    // tablet allows all of them.
    const Case cases[] = {
        {"phone", platform::DeviceProfile::phone(), Mask::All & ~Mask::PortraitUpsideDown},
        {"tablet", platform::DeviceProfile::tablet(), Mask::All},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useProfile(c.profile);
        auto viewer = viewerFor(nullptr);
        // Rotation starts switched off on both devices even though the mask already names several
        // orientations: the two answers are independent.
        EXPECT_FALSE(viewer->shouldAutorotate());
        EXPECT_EQ(viewer->supportedInterfaceOrientations(), c.start);
        viewer->setShouldAutorotate(true);
        viewer->setSupportedOrientations(Mask::Landscape);
        EXPECT_TRUE(viewer->shouldAutorotate());
        // The cast gives both sides the same unsigned type for the comparison.
        EXPECT_EQ(viewer->supportedInterfaceOrientations(), unsigned(Mask::Landscape));
        // A later command replaces the earlier one.
        viewer->setSupportedOrientations(Mask::Portrait);
        viewer->setShouldAutorotate(false);
        EXPECT_FALSE(viewer->shouldAutorotate());
        EXPECT_EQ(viewer->supportedInterfaceOrientations(), unsigned(Mask::Portrait));
    }
}

TEST_F(WebViewChromeTest, MovingIntoANavigationControllerAppliesThePagesBarAtOnce) {
    auto viewer = viewerFor(nullptr);
    (void)viewer->view();
    viewer->setNavigationBarHidden(true);  // before it has a navigation controller
    auto stack = platform::NavigationController::withRoot(std::make_shared<platform::ViewController>());
    window->setRootViewController(stack);
    driver->settle();
    // Shows that the stack itself does not hide the bar, so the hidden bar below comes from the
    // viewer's earlier wish.
    ASSERT_FALSE(stack->isNavigationBarHidden());
    // Pushed with animation and checked before the driver settles; that order is what proves the
    // bar changes as the viewer moves in.
    stack->pushViewController(viewer, true);
    EXPECT_TRUE(stack->isNavigationBarHidden()) << "hidden as the viewer moves in, not after an animation";
    // Ends the running push before the controllers go out of scope.
    driver->settle();
}

TEST_F(WebViewChromeTest, AnyOtherParentOnlyLogsWhetherTheViewAppeared) {
    // Made before the viewer, so that no line is missed.
    platform::LogCapture log;
    auto viewer = viewerFor(nullptr);
    auto container = std::make_shared<platform::ViewController>();
    container->addChild(viewer);  // a plain container: no bar to change
    // Picks out the lines that start with the given text, because other code may log while the
    // capture runs.
    auto lines = [&log] {
        std::vector<std::string> found;
        for (const auto& entry : log.entries())
            if (entry.text.rfind("no parent, view has appeared = ", 0) == 0) found.push_back(entry.text);
        return found;
    };
    EXPECT_EQ(lines(), std::vector<std::string>{"no parent, view has appeared = false"});
    // Called by hand to report a move to no parent. The view has not appeared yet, so this adds a
    // second line ending in false.
    viewer->willMoveToParent(nullptr);
    viewer->removeFromParent();

    auto stack = push(viewer);
    stack->popViewController(false);
    driver->settle();
    // Three lines in all: false from the plain container, false from the direct call and true from
    // the pop, when the view had been on screen. The push adds none, as a navigation controller
    // has a bar to change, and neither does removeFromParent.
    EXPECT_EQ(lines(), (std::vector<std::string>{"no parent, view has appeared = false", "no parent, view has appeared = false",
                                                 "no parent, view has appeared = true"}));
}

TEST_F(WebViewChromeTest, DisappearingRestoresTheBarsAndPortraitOnAPhoneOnly) {
    struct Case {
        const char* name;
        platform::DeviceProfile profile;
        platform::Device::Orientation after;
    };
    // Both cases are turned to landscape left below. The phone is put back to portrait as the
    // viewer disappears, while the tablet stays as it was turned.
    const Case cases[] = {
        {"phone", platform::DeviceProfile::phone(), platform::Device::Orientation::Portrait},
        {"tablet", platform::DeviceProfile::tablet(), platform::Device::Orientation::LandscapeLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useProfile(c.profile);
        auto viewer = viewerFor(learnAsset(2008, "Inventory Counts Simulation"));
        auto stack = push(viewer);
        viewer->setNavigationBarHidden(true);
        viewer->setStatusBarHidden(true);
        viewer->setStatusBarStyle(1);
        viewer->setShouldAutorotate(true);
        driver->settle();
        // Set after settling, so nothing still pending from the push can change it before the
        // viewer disappears.
        platform::Device::current().setOrientation(platform::Device::Orientation::LandscapeLeft);
        ASSERT_TRUE(stack->isNavigationBarHidden());

        // Covers the viewer with another controller instead of popping it. It disappears but stays
        // in the stack, so both the stack's bar and the viewer's own answers can still be read.
        stack->pushViewController(std::make_shared<platform::ViewController>(), false);
        driver->settle();
        EXPECT_FALSE(stack->isNavigationBarHidden());
        EXPECT_FALSE(viewer->prefersStatusBarHidden());
        // Tells the devices apart: landscape left becomes portrait on the phone and stays
        // landscape left on the tablet.
        EXPECT_EQ(platform::Device::current().orientation(), c.after);
        // Only the status-bar flag is cleared: the page's other choices stay.
        EXPECT_TRUE(viewer->scriptHandlerPrefersNavigationBarHidden());
        EXPECT_EQ(viewer->preferredStatusBarStyle(), StatusBarStyle::LightContent);
        EXPECT_TRUE(viewer->shouldAutorotate());
        window->setRootViewController(nullptr);
        driver->settle();
    }
}

TEST_F(WebViewChromeTest, ATextSizeChangeReloadsThePage) {
    auto viewer = viewerFor(nullptr);
    push(viewer);
    // Points at the engine's own record of the page, so a later load shows up through it without
    // another lookup. It is usable while the viewer keeps its web view.
    const auto* page = engine().page(*viewer->webView());
    ASSERT_TRUE(page);
    // Counted after the push, so the load of the page itself is not taken for the reload.
    const auto before = page->loads.size();
    viewer->userUpdatedDynamicTypeSettingsWithNotification(chromeNotification("text size"));
    driver->runUntilIdle();
    // Exactly one more load, so a text size change must not reload the page twice. The ASSERT also
    // guards the use of the last entry below.
    ASSERT_EQ(page->loads.size(), before + 1);
    // The kind matters: the page that is showing is reloaded, not opened again as a new request.
    EXPECT_EQ(page->loads.back().kind, platform::ScriptedWebEngine::Load::Kind::Reload);
}

}  // namespace
}  // namespace webviewchrometest
