// Real pointer, wheel and key input reaches the app as touches, scroll-view drags, presses and
// text, through Application::sendEvent and the toolkit's own paths.
#include <cmath>

#include "Platform/ui/controllers/PageViewController.hpp"
#include "Platform/ui/controllers/PageViewControllerDataSource.hpp"
#include "Platform/ui/core/Press.hpp"
#include "Platform/ui/gestures/LongPressGesture.hpp"
#include "Platform/ui/gestures/PanGesture.hpp"
#include "Platform/ui/gestures/PinchGesture.hpp"
#include "Platform/ui/gestures/SwipeGesture.hpp"
#include "tests/Desktop/WindowHostFixture.hpp"
#include <X11/keysym.h>

namespace zovatest {
namespace {

using platform::GestureRecognizerState;
using platform::Point;
using platform::TouchPhase;

using DesktopWindowInput = WindowHostTest;

// The recogniser a case watches: how often it recognised, its last pinch scale.
struct Watch {
    // Counts both the beginning and the end, so a continuous gesture can add two and a single-shot
    // one adds one. That is why the tests ask for exactly 1 from a swipe but only for more than 0
    // from a pan, pinch or long press.
    int recognised = 0;
    // Stays 1, meaning no change of distance, unless a pinch reports.
    double scale = 1;
};

// Adds a recogniser of type T to the view and has its action write into the watch. The action
// keeps a reference, so the Watch must live for as long as input can reach the view.
template <class T>
std::shared_ptr<T> watched(platform::View& view, Watch& watch) {
    auto recognizer = platform::GestureRecognizer::make<T>(nullptr, platform::Action("seen", [&watch](platform::Object* sender, const platform::Event*) {
        auto* r = static_cast<platform::GestureRecognizer*>(sender);
        // Read at every report, also between beginning and end, so the last value is the scale the
        // pinch finished with.
        if (auto* pinch = dynamic_cast<platform::PinchGesture*>(r)) watch.scale = pinch->scale();
        // Changes in between are left out, or every move of a drag would count.
        if (r->state() == GestureRecognizerState::Ended || r->state() == GestureRecognizerState::Began) ++watch.recognised;
    }));
    view.addGestureRecognizer(recognizer);
    // Handed back so that a caller can still adjust it, as the two-finger pan does with its
    // minimum of touches.
    return recognizer;
}

TEST_F(DesktopWindowInput, ClicksAreTapsOfTheirCount) {
    show();
    auto at = centreOf(*button);
    // Marks where the click's events start, so that anything seen before it does not matter.
    auto before = application->seen.size();
    click(at);
    ASSERT_TRUE(waitFor([&] { return application->touchEvents(TouchPhase::Ended) == 1; }));
    EXPECT_EQ(presses, 1);
    ASSERT_GE(application->seen.size(), before + 2);
    EXPECT_EQ(application->seen[before].phases, std::vector<TouchPhase>{TouchPhase::Began});
    EXPECT_EQ(application->seen.back().phases, std::vector<TouchPhase>{TouchPhase::Ended});

    // A second click at once, at the same place: a double tap.
    click(at);
    ASSERT_TRUE(waitFor([&] { return application->touchEvents(TouchPhase::Ended) == 2; }));
    // The touch itself carries the count: 1 for a lone click, 2 for the second of two in quick
    // succession.
    EXPECT_EQ(application->seen.back().taps, std::vector<int>{2});
    EXPECT_EQ(presses, 2);
}

// Each case plays its input on a new host with all four recognisers on the same area, so it shows
// both that the right one answers and that certain others stay silent.
TEST_F(DesktopWindowInput, PointerGesturesReachTheirRecognisers) {
    struct Case {
        const char* name;
        std::function<void(WindowHostTest&, Point centre)> input;
    };
    // Each case's input over the gesture area; a pan or press ends with the button up.
    const Case cases[] = {
        {"held press", [](WindowHostTest& t, Point c) {
             t.moveTo(c);
             // The button stays down here; the check below lets it go once the long press has been
             // recognised.
             t.button1(true);
         }},
        {"drag to the right", [](WindowHostTest& t, Point c) {
             t.moveTo(c);
             t.button1(true);
             // Ten steps of 12 points, 120 in all, give the recognisers a path to follow instead
             // of one jump.
             for (int step = 1; step <= 10; ++step) t.moveTo({c.x + step * 12, c.y});
             t.button1(false);
         }},
        {"alt+drag outward", [](WindowHostTest& t, Point c) {
             t.moveTo({c.x + 20, c.y});
             // Alt goes down before the button and comes up after it, so the whole drag is made
             // with two fingers.
             XTestFakeKeyEvent(t.display, t.keycode(XK_Alt_L), 1, 0);
             t.button1(true);
             // The pointer moves from 20 to 80 points right of the centre, well beyond what the
             // check for a scale over 1.5 needs.
             for (int step = 1; step <= 10; ++step) t.moveTo({c.x + 20 + step * 6, c.y});
             t.button1(false);
             XTestFakeKeyEvent(t.display, t.keycode(XK_Alt_L), 0, 0);
             // The key events are sent by Xlib directly, so the sync makes sure that the release
             // has left the queue.
             XSync(t.display, 0);
         }},
        {"alt+shift+drag down", [](WindowHostTest& t, Point c) {
             t.moveTo(c);
             XTestFakeKeyEvent(t.display, t.keycode(XK_Alt_L), 1, 0);
             XTestFakeKeyEvent(t.display, t.keycode(XK_Shift_L), 1, 0);
             t.button1(true);
             // With Shift held as well the fingers keep their distance, so 80 points downward are
             // a pan and not a pinch.
             for (int step = 1; step <= 10; ++step) t.moveTo({c.x, c.y + step * 8});
             t.button1(false);
             XTestFakeKeyEvent(t.display, t.keycode(XK_Shift_L), 0, 0);
             XTestFakeKeyEvent(t.display, t.keycode(XK_Alt_L), 0, 0);
             XSync(t.display, 0);
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        show();
        Watch longPress, swipe, pinch, twoFingerPan;
        (void)watched<platform::LongPressGesture>(*area, longPress);
        (void)watched<platform::SwipeGesture>(*area, swipe);
        (void)watched<platform::PinchGesture>(*area, pinch);
        // Without the minimum of two, the one-finger drag would also count as this pan.
        watched<platform::PanGesture>(*area, twoFingerPan)->minimumNumberOfTouches = 2;
        c.input(*this, centreOf(*area));
        // Copied into a string so that the comparisons below look at the text and not at the
        // pointers.
        std::string name = c.name;
        if (name == "held press") {
            ASSERT_TRUE(waitFor([&] { return longPress.recognised > 0; })) << "a held button is a long press";
            button1(false);
            ASSERT_TRUE(waitFor([&] { return application->touchEvents(TouchPhase::Ended) == 1; }));
            EXPECT_EQ(swipe.recognised, 0);
        } else if (name == "drag to the right") {
            ASSERT_TRUE(waitFor([&] { return application->touchEvents(TouchPhase::Ended) == 1; }));
            EXPECT_EQ(swipe.recognised, 1);
            EXPECT_EQ(pinch.recognised, 0);
        } else if (name == "alt+drag outward") {
            // Each finger's end is counted, so two fingers give 2 although they end in one event.
            ASSERT_TRUE(waitFor([&] { return application->touchEvents(TouchPhase::Ended) == 2; })) << "two fingers end together";
            EXPECT_GT(pinch.recognised, 0);
            EXPECT_GT(pinch.scale, 1.5);
            EXPECT_EQ(swipe.recognised, 0);
        } else {
            ASSERT_TRUE(waitFor([&] { return application->touchEvents(TouchPhase::Ended) == 2; }));
            EXPECT_GT(twoFingerPan.recognised, 0) << "two fingers side by side pan";
            EXPECT_EQ(pinch.recognised, 0) << "moving together keeps their distance";
        }
        // Two fingers begin and end in one event each.
        for (auto& seen : application->seen) {
            if (seen.type == platform::EventType::Touches) {
                // The two-finger cases are told apart by their name alone, so a new one must start
                // with "alt" and a one-finger case must not.
                EXPECT_EQ(seen.phases.size(), name.starts_with("alt") ? 2u : 1u);
            }
        }
        // Runs while the watches above are still in scope, because the recognisers' actions refer
        // to them.
        TearDown();
        SetUp();
    }
}

// Three numbered pages, the one after and before each.
class NumberedPages : public platform::PageViewControllerDataSource {
public:
    std::vector<std::shared_ptr<platform::ViewController>> pages;
    NumberedPages() {
        for (int i = 0; i < 3; ++i) pages.push_back(std::make_shared<platform::ViewController>());
    }
    // Finds the page by its address and gives the one that many places on. From the middle page,
    // -1 gives the first and 1 the last; stepping off either end gives null, which tells the page
    // view that there is nothing further.
    std::shared_ptr<platform::ViewController> step(platform::ViewController& page, int by) {
        for (std::size_t i = 0; i < pages.size(); ++i)
            if (pages[i].get() == &page) {
                // Signed on purpose: one before index 0 has to be -1, not a huge unsigned number.
                long next = long(i) + by;
                return next >= 0 && next < long(pages.size()) ? pages[std::size_t(next)] : nullptr;
            }
        return nullptr;
    }
    std::shared_ptr<platform::ViewController> pageBefore(platform::PageViewController&, platform::ViewController& page) override {
        return step(page, -1);
    }
    std::shared_ptr<platform::ViewController> pageAfter(platform::PageViewController&, platform::ViewController& page) override {
        return step(page, 1);
    }
};

TEST_F(DesktopWindowInput, ADragToTheLeftTurnsToTheNextPage) {
    show();
    auto source = std::make_shared<NumberedPages>();
    auto pages = std::make_shared<platform::PageViewController>();
    pages->setDataSource(source);
    // Only the first page is handed over, so the second can come only from the data source.
    pages->setViewControllers({source->pages[0]}, platform::PageViewController::Direction::Forward, false);
    window->setRootViewController(pages);
    ASSERT_TRUE(settled());
    Point c{window->bounds().width() / 2, window->bounds().height() / 2};
    moveTo(c);
    button1(true);
    for (int step = 1; step <= 10; ++step) moveTo({c.x - step * 18, c.y});
    button1(false);
    // The new page may be in front while the turn is still moving, so the window has to come to
    // rest too.
    ASSERT_TRUE(waitFor([&] { return pages->viewControllers().front() == source->pages[1] && settled(); }));
}

TEST_F(DesktopWindowInput, AQuickClickIsNoLongPress) {
    show();
    Watch longPress;
    (void)watched<platform::LongPressGesture>(*area, longPress);
    click(centreOf(*area));
    ASSERT_TRUE(waitFor([&] { return application->touchEvents(TouchPhase::Ended) == 1; }));
    // A recognition that must not happen cannot be waited for, so the loop gets a few turns in
    // which a late one would show.
    emptyTurns(5);
    EXPECT_EQ(longPress.recognised, 0);
}

TEST_F(DesktopWindowInput, WheelStepsDragTheScrollViewUnderThePointer) {
    show();
    double start = scroll->contentOffset().y;
    moveTo(centreOf(*scroll));
    // Button 5 is the wheel turned down under X.
    wheel(5, 5);  // five steps down
    ASSERT_TRUE(waitFor([&] { return scroll->contentOffset().y - start >= 200; }));
    // The wait ends at 200 or more, so this catches an overshoot: five steps are 40 points each.
    EXPECT_EQ(scroll->contentOffset().y - start, 200);
    // The steps share one drag, which is still held open after the last of them.
    EXPECT_TRUE(scroll->isDragging());
    EXPECT_EQ(scrollRecorder->beganDragging, 1);
    // Taken once the offset has arrived, a little after the last step itself, which is why the
    // check below asks for 0.1 s and not the full 0.12.
    double lastScroll = platform::Clock::shared().now().timeIntervalSince1970;
    ASSERT_TRUE(waitFor([&] { return scrollRecorder->endedDragging > 0; }));
    EXPECT_EQ(scrollRecorder->endedDragging, 1);
    EXPECT_GE(scrollRecorder->endedAt - lastScroll, 0.1) << "the drag ends 120 ms after the last step";
    EXPECT_GT(scrollRecorder->velocity.y, 0);
    EXPECT_FALSE(scroll->isDragging());
    // The wheel over something that does not scroll moves nothing.
    moveTo(centreOf(*area));
    wheel(5, 1);
    emptyTurns(3);
    EXPECT_EQ(scrollRecorder->beganDragging, 1);

    // A paging scroll view comes to rest on a page after the wheel's drag, as after a finger's.
    ASSERT_TRUE(waitFor([&] { return !scroll->isDecelerating(); }));
    scroll->setPagingEnabled(true);
    scroll->setContentOffset({0, 0});
    moveTo(centreOf(*scroll));
    wheel(5, 2);
    ASSERT_TRUE(waitFor([&] { return scrollRecorder->endedDragging == 2 && !scroll->isDragging() && !scroll->isDecelerating(); }));
    double page = scroll->bounds().height();
    // No remainder means a whole number of pages. Zero would pass as well, so the next check makes
    // sure that the view has left the first page.
    EXPECT_EQ(std::fmod(scroll->contentOffset().y, page), 0) << scroll->contentOffset().y;
    EXPECT_GT(scroll->contentOffset().y, 0);
}

TEST_F(DesktopWindowInput, KeysArePressesAndTextGoesToTheField) {
    show();
    click(centreOf(*field));
    // Keys typed before the field is editing would not become its text.
    ASSERT_TRUE(waitFor([&] { return field->isEditing(); }));
    // A spare keycode made to type "é", as a keyboard with the letter would.
    int low = 0, high = 0;
    XDisplayKeycodes(display, &low, &high);
    int perCode = 0;
    // One flat array with perCode entries for each keycode. With low 8 and perCode 7, the entries
    // of keycode 10 begin at index (10 - 8) * 7 = 14.
    KeySym* map = XGetKeyboardMapping(display, KeyCode(low), high - low + 1, &perCode);
    int spare = 0;
    // Searches from the top and stops at the first keycode whose first entry is empty.
    for (int code = high; code >= low && !spare; --code)
        if (map[(code - low) * perCode] == NoSymbol) spare = code;
    XFree(map);
    // X keycodes start at 8, so zero can stand for none found.
    ASSERT_NE(spare, 0);
    KeySym eacute[] = {XK_eacute, XK_Eacute};
    // The two symbols are the key's plain and shifted letters.
    XChangeKeyboardMapping(display, spare, 2, eacute, 1);
    XSync(display, 0);
    // Gives the host time to take in the new mapping before the key is used.
    emptyTurns(3);

    tapKey(XK_j, {XK_Shift_L});
    tapKey(XK_o);
    tapKey(XK_s);
    XTestFakeKeyEvent(display, unsigned(spare), 1, 0);
    XTestFakeKeyEvent(display, unsigned(spare), 0, 0);
    XSync(display, 0);
    ASSERT_TRUE(waitFor([&] { return field->text() == "Jos\xC3\xA9"; })) << field->text();
    // Each entry is the place and length of the replaced text, then the new text. Every key
    // inserts one character at the end and replaces nothing.
    EXPECT_EQ(fieldDelegate->changes, (std::vector<std::string>{"0+0:J", "1+0:o", "2+0:s", "3+0:\xC3\xA9"}));

    tapKey(XK_BackSpace);
    // One Backspace removes the whole letter, though it is two bytes long in UTF-8.
    ASSERT_TRUE(waitFor([&] { return field->text() == "Jos"; })) << field->text();
    tapKey(XK_Return);
    ASSERT_TRUE(waitFor([&] { return fieldDelegate->returns == 1; }));

    // Ctrl is the app's Command; Ctrl+Alt keys are the device's and never reach the app.
    auto before = application->seen.size();
    tapKey(XK_Down, {XK_Control_L});
    ASSERT_TRUE(waitFor([&] {
        for (std::size_t i = before; i < application->seen.size(); ++i)
            for (auto& press : application->seen[i].presses)
                if (press.key == platform::PressKey::DownArrow && press.phase == platform::PressPhase::Ended) return true;
        return false;
    }));
    bool sawCommandDown = false;
    // Compared for equality, so a Control modifier passed on beside Command would fail.
    for (std::size_t i = before; i < application->seen.size(); ++i)
        for (auto& press : application->seen[i].presses)
            if (press.key == platform::PressKey::DownArrow && press.phase == platform::PressPhase::Began)
                sawCommandDown = press.modifiers == platform::KeyModifier::Command;
    EXPECT_TRUE(sawCommandDown);
    // Moves the mark on, so the Ctrl+Down presses above are not taken for leaked keys below.
    before = application->seen.size();
    tapKey(XK_m, {XK_Control_L, XK_Alt_L});
    tapKey(XK_x);  // a press after it, to know the host read the keys before
    ASSERT_TRUE(waitFor([&] {
        for (std::size_t i = before; i < application->seen.size(); ++i)
            for (auto& press : application->seen[i].presses)
                if (press.characters == "x" && press.phase == platform::PressPhase::Ended) return true;
        return false;
    }));
    // The x is the only press allowed after the mark; the M or its modifiers showing up here would
    // mean that the device's key got through.
    for (std::size_t i = before; i < application->seen.size(); ++i)
        for (auto& press : application->seen[i].presses) EXPECT_EQ(press.characters, "x");
}

}  // namespace
}  // namespace zovatest
