// The host's keys turn and change the device around the app, and the desktop window's focus,
// close and size drive the application as the device would.
#include "Platform/runtime/MemoryWarning.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/controllers/SplitViewController.hpp"
#include "Platform/ui/core/InterfaceOrientation.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "tests/Desktop/WindowHostFixture.hpp"
#include <X11/keysym.h>
#include <csignal>
#include <unistd.h>
#include <X11/Xatom.h>

namespace zovatest {
namespace {

using platform::InterfaceOrientation;
using platform::WindowHost;
namespace Mask = platform::InterfaceOrientationMask;

using DesktopWindowDevice = WindowHostTest;
using DesktopWindowLifecycle = WindowHostTest;

// Both landscape sides count, so the tests do not depend on which way a key or a resized window
// turns the device.
bool landscape(InterfaceOrientation o) { return o == InterfaceOrientation::LandscapeLeft || o == InterfaceOrientation::LandscapeRight; }

// Each case shows a new host, limits the controller's orientations and taps Ctrl+Alt+Right. A turn
// can be waited for, a refusal cannot, so the phone case taps a plain key afterwards and checks
// the device once that key has arrived.
TEST_F(DesktopWindowDevice, CtrlAltArrowsTurnTheDeviceAsItsRulesAllow) {
    struct Case {
        const char* name;
        const char* profile;
        unsigned controllerMask;
        bool turns;
    };
    const Case cases[] = {
        {"tablet, every orientation", "tablet", Mask::Portrait | Mask::PortraitUpsideDown | Mask::LandscapeLeft | Mask::LandscapeRight, true},
        {"phone, portrait only", "phone", Mask::Portrait, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        WindowHost::Options options;
        // The result is dereferenced at once, so each name in the table must be one the catalogue
        // knows.
        options.profile = *platform::ScreenCatalogue::profileNamed(c.profile);
        options.zoom = 0.5;
        show(options);
        // The mask has to be set before the key is tapped, because the turn is judged by what the
        // controller allows.
        controller->orientations = c.controllerMask;
        auto before = window->bounds().size;
        tapKey(XK_Right, {XK_Control_L, XK_Alt_L});
        if (c.turns) {
            ASSERT_TRUE(waitFor([&] { return landscape(application->interfaceOrientation()); }));
            ASSERT_TRUE(settled());
            // Exactly one transition: a turn that was announced twice would fail here even though
            // the final size is right.
            EXPECT_EQ(controller->transitions, 1);
            EXPECT_GT(window->bounds().width(), window->bounds().height());
            EXPECT_NE(host->title().find("landscape"), std::string::npos) << host->title();
            expectPixelsMatchDrawing();
        } else {
            tapKey(XK_x);  // read after the turn key
            // The order of the tests matters: back() needs a non-empty list and front() a press in
            // that event. A touch or motion event carries no presses and is passed over.
            ASSERT_TRUE(waitFor([&] {
                return !application->seen.empty() && !application->seen.back().presses.empty() &&
                       application->seen.back().presses.front().phase == platform::PressPhase::Ended;
            }));
            // The x has gone through the app by now, so the turn key tapped before it has been
            // dealt with and these values are final.
            EXPECT_EQ(application->interfaceOrientation(), InterfaceOrientation::Portrait);
            EXPECT_EQ(controller->transitions, 0);
            EXPECT_EQ(window->bounds().size, before);
        }
        for (auto& seen : application->seen)
            for (auto& press : seen.presses) EXPECT_EQ(press.characters, "x") << "a Ctrl+Alt key reached the app";
        // The test framework runs these only around the whole test, so the loop calls them itself
        // to give each case a new fixture. The last SetUp leaves one for the framework's own
        // TearDown, and so does an assertion that returns early.
        TearDown();
        SetUp();
    }
}

// A split view on the tablet collapses when the window narrows: by the split widths' key, and
// with --free-size by narrowing the desktop window.
TEST_F(DesktopWindowDevice, NarrowingTheTabletCollapsesTheSplitView) {
    for (bool freeSize : {false, true}) {
        SCOPED_TRACE(freeSize ? "free size" : "split key");
        WindowHost::Options options;
        options.zoom = 0.5;
        options.freeSize = freeSize;
        // With free size the tablet is chosen up front; the other pass starts on the default
        // profile and switches to the tablet by key below.
        if (freeSize) options.profile = platform::DeviceProfile::tablet();
        show(options);
        auto split = std::make_shared<platform::SplitViewController>();
        split->setViewControllers({std::make_shared<platform::ViewController>(), std::make_shared<platform::ViewController>()});
        window->setRootViewController(split);
        if (!freeSize) {
            tapKey(XK_2, {XK_Control_L, XK_Alt_L});
            // Until the profile is the tablet's, the window still has the old width, and the check
            // for a wide split view would be made on the wrong device.
            ASSERT_TRUE(waitFor([&] { return application->profile().idiom == platform::UserInterfaceIdiom::Pad; }));
        }
        ASSERT_TRUE(settled());
        EXPECT_FALSE(split->isCollapsed()) << "the full tablet is wide";
        double full = window->bounds().width();
        // The bounds are in the device's points and the desktop window is smaller by the zoom,
        // hence the extra 0.5. A full width of 1000 points asks for 1000 * 0.4 * 0.5 = 200, which
        // at zoom 0.5 shows 400 points. The height is kept.
        if (freeSize) host->resizeDesktopWindow(int(full * 0.4 * 0.5), int(window->bounds().height() * 0.5));
        else tapKey(XK_bracketleft, {XK_Control_L, XK_Alt_L});
        ASSERT_TRUE(waitFor([&] { return split->isCollapsed(); })) << window->bounds().width();
        // Ties the collapse to its cause: the window itself must be narrower than the regular
        // width, not just the split view's flag set.
        EXPECT_LT(window->bounds().width(), platform::DeviceProfile::RegularWidthMinimum);
        ASSERT_TRUE(settled());
        TearDown();
        SetUp();
    }
}

// --free-size: a desktop window made wider than tall turns the device to landscape; where the
// screen refuses to turn, the portrait device stays and the window zooms it to fit.
TEST_F(DesktopWindowDevice, AWideFreeWindowTurnsTheDeviceOrZoomsIt) {
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "portrait only" : "every orientation");
        WindowHost::Options options;
        options.zoom = 0.5;
        options.freeSize = true;
        options.profile = refused ? platform::DeviceProfile::phone() : platform::DeviceProfile::tablet();
        show(options);
        // Set before the resize, which is what asks for the turn.
        if (refused) controller->orientations = Mask::Portrait;
        auto portrait = window->bounds().size;
        // The sides are swapped and scaled by the zoom: a portrait device of 400 by 800 points
        // gets a desktop window 400 wide and 200 high, just the size of the same device lying on
        // its side.
        host->resizeDesktopWindow(int(portrait.height * 0.5), int(portrait.width * 0.5));
        if (!refused) {
            ASSERT_TRUE(waitFor([&] { return landscape(application->interfaceOrientation()); }));
            ASSERT_TRUE(settled());
            EXPECT_GT(window->bounds().width(), window->bounds().height());
            EXPECT_EQ(controller->transitions, 1);
            // The turned device fills the swapped window exactly, so there is no reason to zoom.
            EXPECT_EQ(host->zoom(), 0.5);
        } else {
            // Nothing turns in this case, so the falling zoom is the only sign that the resize has
            // been handled.
            ASSERT_TRUE(waitFor([&] { return host->zoom() < 0.5; }));
            // The height is the tighter side. For 400 by 800 points the window is 200 high, and
            // 200 / 800 gives a zoom of 0.25. The int repeats the rounding down of the height
            // asked for above.
            EXPECT_NEAR(host->zoom(), int(portrait.width * 0.5) / portrait.height, 1e-6) << "the device's height fits";
            EXPECT_EQ(application->interfaceOrientation(), InterfaceOrientation::Portrait);
            // Zooming changes only how large the device is shown; its size in points stays as it
            // was.
            EXPECT_EQ(window->bounds().size, portrait);
            EXPECT_EQ(controller->transitions, 0);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(DesktopWindowDevice, ShakeAndScreenshotKeysReachTheApp) {
    show();
    int screenshots = 0;
    // The callback counts through a reference; the counter is declared first and so outlives the
    // observation.
    auto observation = platform::NotificationCenter::defaultCenter().observe(
        platform::Application::UserDidTakeScreenshotNotification, nullptr, nullptr, [&](const auto&) { ++screenshots; });
    tapKey(XK_s, {XK_Control_L, XK_Alt_L});
    // The whole list is searched because the shake need not be the last event the app saw.
    ASSERT_TRUE(waitFor([&] {
        for (auto& seen : application->seen)
            if (seen.type == platform::EventType::Motion && seen.subtype == platform::EventSubtype::MotionShake) return true;
        return false;
    }));
    tapKey(XK_Print);
    ASSERT_TRUE(waitFor([&] { return screenshots == 1; }));
}

// The settings around the app: each Ctrl+Alt key changes the device's, never reaching the app.
TEST_F(DesktopWindowDevice, SettingKeysChangeTheDeviceSettings) {
    WindowHost::Options options;
    // Starting away from zoom 1 gives the Ctrl+Alt+0 case something to change.
    options.zoom = 0.5;
    show(options);
    int warnings = 0;
    auto observation = platform::NotificationCenter::defaultCenter().observe(
        platform::ApplicationDidReceiveMemoryWarningNotification, nullptr, nullptr, [&](const auto&) { ++warnings; });
    struct Case {
        KeySym key;
        std::function<bool()> changed;
    };
    // The keys run in this order on one device and their effects add up. The minus key follows the
    // equal key, so it has to step back from ExtraLarge to Large.
    const Case cases[] = {
        {XK_d, [&] { return application->profile().appearance == platform::UserInterfaceStyle::Dark; }},
        {XK_equal, [&] { return application->profile().contentSizeCategory == platform::ContentSizeCategory::ExtraLarge; }},
        {XK_minus, [&] { return application->profile().contentSizeCategory == platform::ContentSizeCategory::Large; }},
        {XK_m, [&] { return warnings == 1; }},
        {XK_0, [&] { return host->zoom() == 1 && host->title().find("100 %") != std::string::npos; }},
        {XK_3, [&] { return application->profile().screenSize.width == 1024; }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(XKeysymToString(c.key));
        tapKey(c.key, {XK_Control_L, XK_Alt_L});
        // A key that fails does not end the test, so the remaining keys are still tried.
        EXPECT_TRUE(waitFor(c.changed));
    }
    // The drawing is compared once, after appearance, zoom and screen size have all changed.
    ASSERT_TRUE(settled());
    expectPixelsMatchDrawing();
    // No plain key is tapped in this test, so the app may not have seen a single press.
    for (auto& seen : application->seen) EXPECT_TRUE(seen.presses.empty()) << "a Ctrl+Alt key reached the app";
}

TEST_F(DesktopWindowLifecycle, FocusAndCloseDriveTheApplication) {
    show();
    ASSERT_EQ(application->applicationState(), platform::Application::State::Active);
    // Drops the steps recorded during launch, so the list compared below holds only what the focus
    // changes caused.
    application->steps.clear();
    // The global name is Xlib's window id, not the toolkit's Window class.
    auto xid = ::Window(host->nativeWindow());
    XSetInputFocus(display, None, RevertToNone, CurrentTime);  // no window has it
    // Xlib queues requests; the sync sends them and waits until the server has handled them,
    // before the test starts polling the app.
    XSync(display, 0);
    ASSERT_TRUE(waitFor([&] { return application->applicationState() == platform::Application::State::Inactive; }));
    XSetInputFocus(display, xid, RevertToNone, CurrentTime);
    XSync(display, 0);
    ASSERT_TRUE(waitFor([&] { return application->applicationState() == platform::Application::State::Active; }));
    EXPECT_EQ(application->steps, (std::vector<std::string>{"resign", "active"}));

    // A finger held as the focus goes is cancelled.
    moveTo(centreOf(*area));
    button1(true);
    // The touch must have begun before the focus goes, or there would be nothing to cancel.
    ASSERT_TRUE(waitFor([&] { return application->touchEvents(platform::TouchPhase::Began) == 1; }));
    XSetInputFocus(display, None, RevertToNone, CurrentTime);  // no window has it
    XSync(display, 0);
    ASSERT_TRUE(waitFor([&] { return application->touchEvents(platform::TouchPhase::Cancelled) == 1; }));
    // The finger is already cancelled, so this release must not reach the app as an end; the count
    // of ended touches below stays at zero.
    button1(false);
    XSetInputFocus(display, xid, RevertToNone, CurrentTime);
    XSync(display, 0);
    ASSERT_TRUE(waitFor([&] { return application->applicationState() == platform::Application::State::Active; }));
    EXPECT_EQ(application->touchEvents(platform::TouchPhase::Ended), 0u);

    // The desktop's close button: the window manager's delete message.
    application->steps.clear();
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = xid;
    message.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", 0);
    // Format 32 means the data is read as longs: the protocol's atom first, then the time.
    message.xclient.format = 32;
    message.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", 0));
    message.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the message to the client that created the
    // window, which is the host.
    XSendEvent(display, xid, 0, NoEventMask, &message);
    XSync(display, 0);
    ASSERT_TRUE(waitFor([&] { return host->isTerminating(); }));
    EXPECT_EQ(application->steps, (std::vector<std::string>{"resign", "background", "terminate"}));
    platform::RunLoop::main().run();  // the host's stop ends it at once
    host->close();                    // a second close while ending does nothing
    EXPECT_EQ(application->steps.size(), 3u);
}

// Minimised and restored, as a window manager does it (the window unmapped by someone else, then
// mapped again): the background and back.
TEST_F(DesktopWindowLifecycle, MinimisingEntersTheBackgroundAndRestoringComesBack) {
    show();
    application->steps.clear();
    auto xid = ::Window(host->nativeWindow());
    XUnmapWindow(display, xid);
    XSync(display, 0);
    // The background is awaited before the window is mapped again, so that the two changes are not
    // seen as one.
    ASSERT_TRUE(waitFor([&] { return application->applicationState() == platform::Application::State::Background; }));
    XMapWindow(display, xid);
    XSync(display, 0);
    ASSERT_TRUE(waitFor([&] { return application->applicationState() == platform::Application::State::Active; }));
    EXPECT_EQ(application->steps, (std::vector<std::string>{"resign", "background", "foreground", "active"}));
}

// SIGTERM (and SIGINT) end the app as a close does.
TEST_F(DesktopWindowLifecycle, ATerminationSignalEndsTheAppAsACloseDoes) {
    show();
    application->steps.clear();
    // The signal goes to this very process. The host must have taken it over by now, since
    // SIGTERM's default action would end the test program.
    ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
    ASSERT_TRUE(waitFor([&] { return host->isTerminating(); }));
    // Guards the step back of three from the end in the next check.
    ASSERT_GE(application->steps.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(application->steps.end() - 3, application->steps.end()),
              (std::vector<std::string>{"resign", "background", "terminate"}));
    // Returns only because the host has stopped the loop; otherwise the test would hang here.
    platform::RunLoop::main().run();
}

}  // namespace
}  // namespace zovatest
