/*
 * Builds a complete app window on the real X display, drives it with synthetic input and lets
 * tests compare the outcome with the toolkit's own drawing. SetUp prepares GTK, the clock, an X
 * connection and the shared application; show() then builds the screen and the host, and must run
 * before the input and pixel helpers, which use both. Input leaves over the test's own X
 * connection and reaches the host only while the run loop turns, so a test sends first and then
 * waits with waitFor or sawMore. TearDown puts the process-wide application and clock back for the
 * next test.
 */
#pragma once
// A desktop window host over a small screen (a label, a button, a field, a scroll view of rows and
// a gesture area), an application that records every event and lifecycle step, and real input:
// XTest pointer, wheel and key events at window points, then the run loop until the host saw
// them. GTK starts once for the process, on the system clock.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/gtk/Gtk.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/TextField.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Event.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/ui/layout/ScrollViewDelegate.hpp"
#include "Platform/ui/testing/Snapshot.hpp"
#include "Platform/window/WindowHost.hpp"

// Last, and each file that includes this one is built on its own (Xlib's macros would rewrite
// the toolkit's headers after them).
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace zovatest {

// What the application saw, in order.
class RecordingApplication : public platform::Application {
public:
    // One event flattened to plain values. The phases and taps run in parallel, one entry per
    // touch in the event's order. They are read during delivery, so a later change to a touch
    // object leaves the record as it was.
    struct Seen {
        platform::EventType type;
        platform::EventSubtype subtype;
        std::vector<platform::TouchPhase> phases;
        std::vector<int> taps;
        std::vector<platform::Press> presses;
    };
    std::vector<Seen> seen;
    std::vector<std::string> steps;
    unsigned orientations = platform::InterfaceOrientationMask::Portrait | platform::InterfaceOrientationMask::PortraitUpsideDown |
                            platform::InterfaceOrientationMask::LandscapeLeft | platform::InterfaceOrientationMask::LandscapeRight;

    // The record is stored before the base class delivers the event, so code that runs in response
    // to an event already finds it in seen.
    void sendEvent(const platform::Event& event) override {
        Seen s{event.type, event.subtype, {}, {}, event.allPresses};
        for (auto& touch : event.allTouches) {
            s.phases.push_back(touch->phase());
            s.taps.push_back(touch->tapCount());
        }
        seen.push_back(std::move(s));
        Application::sendEvent(event);
    }
    // Answers the field's value at the time of the call, so a test can narrow the mask before or
    // after show().
    unsigned supportedInterfaceOrientations(const platform::Window&) const override { return orientations; }
    void didBecomeActive() override { steps.push_back("active"); }
    void willResignActive() override { steps.push_back("resign"); }
    void didEnterBackground() override { steps.push_back("background"); }
    void willEnterForeground() override { steps.push_back("foreground"); }
    void willTerminate() override { steps.push_back("terminate"); }

    // Counts touches, not events: one event with two touches in the Began phase adds 2, and an
    // event without touches adds nothing.
    std::size_t touchEvents(platform::TouchPhase phase) const {
        std::size_t n = 0;
        for (auto& s : seen)
            for (auto p : s.phases) n += p == phase;
        return n;
    }
};

// The screen's controller: its orientations, and the size transitions it heard.
class ScreenController : public platform::ViewController {
public:
    // Separate from the application's mask of the same name. Both start with all four
    // orientations, so neither restricts the other until a test changes one.
    unsigned orientations = platform::InterfaceOrientationMask::Portrait | platform::InterfaceOrientationMask::PortraitUpsideDown |
                            platform::InterfaceOrientationMask::LandscapeLeft | platform::InterfaceOrientationMask::LandscapeRight;
    int transitions = 0;
    unsigned supportedInterfaceOrientations() const override { return orientations; }
    void viewWillTransitionToSize(platform::Size size, const std::shared_ptr<platform::TransitionCoordinator>& coordinator) override {
        ++transitions;
        ViewController::viewWillTransitionToSize(size, coordinator);
    }
};

class FieldDelegate : public platform::TextFieldDelegate {
public:
    std::vector<std::string> changes;
    int returns = 0;
    bool textFieldShouldChangeCharacters(platform::TextField&, platform::TextRange range, const std::string& replacement) override {
        // Written as location+length:replacement. Typing "a" at position 3 with nothing selected
        // gives "3+0:a", and deleting the one character at 2 gives "2+1:". Returning true lets the
        // edit go ahead.
        changes.push_back(std::to_string(range.location) + "+" + std::to_string(range.length) + ":" + replacement);
        return true;
    }
    bool textFieldShouldReturn(platform::TextField&) override {
        ++returns;
        return true;
    }
};

class ScrollRecorder : public platform::ScrollViewDelegate {
public:
    int beganDragging = 0, endedDragging = 0;
    platform::Point velocity;
    // Seconds since 1970 on the shared clock, which SetUp has put on system time, so it compares
    // only with other readings of that clock.
    double endedAt = 0;
    void scrollViewWillBeginDragging(platform::ScrollView&) override { ++beganDragging; }
    // The last parameter is a mutable reference and is left alone, so the value the scroll view
    // proposes stands.
    void scrollViewWillEndDragging(platform::ScrollView&, platform::Point v, platform::Point&) override {
        ++endedDragging;
        velocity = v;
        endedAt = platform::Clock::shared().now().timeIntervalSince1970;
    }
};

class WindowHostTest : public testing::Test {
public:
    // A failed ASSERT here skips the test body, but googletest still calls TearDown. That is why
    // TearDown checks window and display before it uses them.
    void SetUp() override {
        platform::Error error;
        ASSERT_TRUE(platform::Gtk::start(&error)) << error.localizedDescription();
        // Remembered so that TearDown switches back to manual time only when the clock was manual
        // before this test.
        wasManual = platform::Clock::shared().isManual();
        if (wasManual) platform::Clock::shared().useSystemTime();
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        application = std::make_shared<RecordingApplication>();
        platform::Application::setShared(application);
    }

    void TearDown() override {
        // The host goes first, while the window and the application it shows still exist. The run
        // loop is drained before the shared application is cleared, so blocks queued by the
        // teardown still run with it in place.
        host.reset();
        if (window) window->setHidden(true);
        window.reset();
        controller.reset();
        (void)platform::RunLoop::main().drainOnce();
        platform::Application::setShared(nullptr);
        if (display) XCloseDisplay(display);
        if (wasManual) platform::Clock::shared().useManualTime(platform::Date{1'700'000'000});
    }

    // The test screen in a window of the options' device, shown by a host, first drawn.
    void show(platform::WindowHost::Options options = {}, const std::function<void(platform::View&)>& extra = {}) {
        // A zoom that is left out becomes 1. Tests that index pixels directly by view coordinates
        // depend on this.
        if (!options.zoom) options.zoom = 1;
        // The window below is constructed without arguments, so the options have to be applied
        // before it is made.
        platform::WindowHost::applyOptions(*application, options);
        window = std::make_shared<platform::Window>();
        window->makeKeyAndVisible();
        controller = std::make_shared<ScreenController>();
        window->setRootViewController(controller);
        auto& root = *controller->view();
        root.setBackgroundColor(platform::Color::white());
        label = std::make_shared<platform::Label>(platform::Rect{20, 60, 300, 30});
        label->setText("Hello");
        root.addSubview(label);
        button = std::make_shared<platform::Button>(platform::Button::Type::Custom, platform::Rect{20, 100, 120, 44});
        button->setTitle("Press");
        button->setBackgroundColor(platform::Color{0.2, 0.4, 0.9, 1});
        // Runs on TouchUpInside, so a press that is released outside the button leaves the count
        // unchanged.
        button->addTarget(nullptr, platform::Action("pressed", [this](platform::Object*, const platform::Event*) { ++presses; }),
                          platform::ControlEvent::TouchUpInside);
        root.addSubview(button);
        field = std::make_shared<platform::TextField>(platform::Rect{20, 160, 300, 36});
        field->setDelegate(fieldDelegate);
        root.addSubview(field);
        scroll = std::make_shared<platform::ScrollView>(platform::Rect{20, 220, 300, 200});
        scroll->setDelegate(scrollRecorder);
        // The height is that of the 30 rows of 40 points: the last one runs from 1160 to 1200. The
        // frame shows 200 points, or five rows, at a time, so the content offset can go to 1000
        // without overscroll.
        scroll->setContentSize({300, 1200});
        for (int row = 0; row < 30; ++row) {
            auto line = std::make_shared<platform::Label>(platform::Rect{10, row * 40.0, 280, 40});
            line->setText("Row " + std::to_string(row));
            scroll->addSubview(line);
        }
        root.addSubview(scroll);
        area = std::make_shared<platform::View>(platform::Rect{20, 440, 300, 300});
        area->setBackgroundColor(platform::Color{0.9, 0.9, 0.8, 1});
        root.addSubview(area);
        // Runs after the standard views are added, so views it adds to the root lie above them,
        // and before the host exists, so they are part of the first drawing.
        if (extra) extra(root);
        ASSERT_TRUE(application->launch());
        platform::Error error;
        host = platform::WindowHost::make(application, options, &error);
        ASSERT_TRUE(host) << error.localizedDescription();
        ASSERT_TRUE(settled()) << "the window never drew";
        // No window manager gives the keyboard focus: the test does, as a click would.
        XSetInputFocus(display, ::Window(host->nativeWindow()), RevertToParent, CurrentTime);
        // Xlib buffers requests. Without the sync the focus request could stay in this
        // connection's buffer while the run loop below waits for its effect.
        XSync(display, False);
        ASSERT_TRUE(waitFor([&] { return host->hasFocus(); })) << "the window never had the focus";
    }

    // The run loop until the condition holds (10 s at most).
    static bool waitFor(const std::function<bool()>& condition, double seconds = 10) {
        // Main-queue blocks and window events keep running during the wait. The result tells
        // whether the condition held in time, so callers must check it.
        return platform::RunLoop::main().runUntil(condition, seconds);
    }
    // Drawn as it is now, nothing animating.
    bool settled() {
        // All three conditions are needed. The draw count rules out the time before the first
        // frame, and the generations catch a change made after the last one: with the window at
        // generation 8 and the host's drawing at 7, the wait goes on.
        return waitFor([&] {
            return host->drawCount() > 0 && !window->isAnimating() && host->drawnGeneration() == window->displayGeneration();
        });
    }
    // Turns of the run loop, each with an empty main-queue block.
    static void emptyTurns(int turns) {
        // Each turn waits for its own block before the next is queued. Queuing all of them at once
        // would let a single pass of the queue run them together.
        for (int i = 0; i < turns; ++i) {
            bool ran = false;
            platform::DispatchQueue::main()->async([&] { ran = true; });
            ASSERT_TRUE(waitFor([&] { return ran; }));
        }
    }

    // Real input ----------------------------------------------------------------------------

    void moveTo(platform::Point windowPoint) {
        // Window points are turned into screen coordinates and cut to whole pixels, so 170.6
        // becomes 170. The -1 means the screen the pointer is on, and the final 0 is no delay.
        auto at = host->screenPoint(windowPoint);
        XTestFakeMotionEvent(display, -1, int(at.x), int(at.y), 0);
        XSync(display, False);
    }
    void button1(bool down) {
        XTestFakeButtonEvent(display, 1, down, 0);
        XSync(display, False);
    }
    // X reports a wheel notch as a press and release of a button, 4 for up and 5 for down. So
    // wheel(5, 3) sends three pairs, three notches down.
    void wheel(int button, int steps) {
        for (int i = 0; i < steps; ++i) {
            XTestFakeButtonEvent(display, unsigned(button), True, 0);
            XTestFakeButtonEvent(display, unsigned(button), False, 0);
        }
        XSync(display, False);
    }
    // XTest takes keycodes, not keysyms. Upper and lower case of a letter share one keycode, so a
    // capital needs Shift among tapKey's modifiers. A keysym that no key carries gives 0.
    unsigned keycode(KeySym keysym) { return XKeysymToKeycode(display, keysym); }
    void key(KeySym keysym, bool down) {
        XTestFakeKeyEvent(display, keycode(keysym), down, 0);
        XSync(display, False);
    }
    // A key tapped with modifiers held.
    void tapKey(KeySym keysym, std::vector<KeySym> modifiers = {}) {
        // Modifiers go down in the given order and come up in reverse, as on a real keyboard.
        // Control and Shift with Z sends Control, Shift, Z down, then Z, Shift, Control up, so the
        // key is tapped while both are held.
        for (auto m : modifiers) XTestFakeKeyEvent(display, keycode(m), True, 0);
        XTestFakeKeyEvent(display, keycode(keysym), True, 0);
        XTestFakeKeyEvent(display, keycode(keysym), False, 0);
        for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) XTestFakeKeyEvent(display, keycode(*it), False, 0);
        XSync(display, False);
    }
    // The events the application saw so far, then the run loop until it saw `more` more.
    bool sawMore(std::size_t before, std::size_t more = 1) {
        // The caller must take the count before it sends the input. With before at 4 and more at
        // 2, this waits until seen holds at least 6 events.
        return waitFor([&] { return application->seen.size() >= before + more; });
    }
    // A press and a release of the left button at a window point.
    void click(platform::Point at) {
        // Button events carry no position and act where the pointer is, so the move has to come
        // first. The call returns once the server has the input, not when the application has seen
        // it.
        moveTo(at);
        button1(true);
        button1(false);
    }
    // Converted through the view's ancestors, so for a view inside a scrolled scroll view this is
    // where its centre lies now, which may be outside the visible part.
    platform::Point centreOf(const platform::View& view) { return view.convertPointToWindow(view.bounds().center()); }

    // The window's pixels against the toolkit's drawing at the same scale, over black as shown.
    void expectPixelsMatchDrawing() {
        // Waits for a settled window first: the read-back holds the last shown frame, while
        // drawView draws the views as they are now, and the two can only agree when nothing is
        // pending.
        ASSERT_TRUE(settled());
        auto shown = host->readBack();
        ASSERT_GT(shown.width, 0);
        double scale = host->drawScale();
        // Points become pixels by rounding to nearest: 393 points at scale 1.25 are 491.25, so 491
        // pixels. The host's surface must have exactly this size, or the index below would pair
        // different pixels.
        int width = int(std::lround(window->bounds().width() * scale)), height = int(std::lround(window->bounds().height() * scale));
        ASSERT_EQ(shown.width, width);
        ASSERT_EQ(shown.height, height);
        std::vector<std::uint8_t> drawn(std::size_t(width) * std::size_t(height) * 4);
        ASSERT_TRUE(platform::drawView(*window, drawn.data(), width, height, width * 4, scale));
        // Counts pixels, not bytes: one adds 1 however many of its colour channels differ. The
        // fourth byte, alpha, is not compared.
        std::size_t differing = 0;
        for (std::size_t i = 0; i < drawn.size(); i += 4)
            differing += drawn[i] != shown.bgra[i] || drawn[i + 1] != shown.bgra[i + 1] || drawn[i + 2] != shown.bgra[i + 2];
        EXPECT_EQ(differing, 0u) << "of " << width * height << " pixels at scale " << scale;
    }

    bool wasManual = false;
    Display* display = nullptr;
    std::shared_ptr<RecordingApplication> application;
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<ScreenController> controller;
    std::shared_ptr<platform::Label> label;
    std::shared_ptr<platform::Button> button;
    std::shared_ptr<platform::TextField> field;
    // Held by the fixture and made along with it, so a test can read the record at any time, even
    // when the field is gone.
    std::shared_ptr<FieldDelegate> fieldDelegate = std::make_shared<FieldDelegate>();
    std::shared_ptr<platform::ScrollView> scroll;
    std::shared_ptr<ScrollRecorder> scrollRecorder = std::make_shared<ScrollRecorder>();
    std::shared_ptr<platform::View> area;
    // Held apart from the window and the application, so a test can reset the host and make
    // another one over the same views.
    std::unique_ptr<platform::WindowHost> host;
    int presses = 0;
};

}  // namespace zovatest
