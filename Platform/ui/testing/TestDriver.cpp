/*
 * Drives an application from a test by finding views, sending made-up touches and text, and
 * letting the app react. Finders and point helpers turn a view, label or bar button into a window
 * point; the gestures send touch events there through the application. Nearly every action ends by
 * draining the main run loop, so its consequences have run when the call returns. On a manual
 * clock, gestures also advance time frame by frame. Many failed lookups leave their reason in
 * lastFailure_, which the next failure overwrites.
 */
#include "Platform/ui/testing/TestDriver.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/core/Event.hpp"
#include "Platform/foundation/Text.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/ui/controls/SearchField.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/Toolbar.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controls/TextField.hpp"
#include "Platform/ui/controls/TextView.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/internal/MainThread.hpp"

namespace platform {

namespace {

// Beyond this many drains in one go the app keeps queueing work for ever.
constexpr int idleDrainLimit = 100000;

bool matchesIdentifier(const View& v, const std::string& wanted) { return v.accessibilityIdentifier() == wanted; }
bool matchesLabel(const View& v, const std::string& wanted) { return v.accessibilityLabel() == wanted; }
// Compares with the text the view gives its own description, so what a description prints as a
// view's text is what a search for it must spell, in full and with the same case.
bool matchesText(const View& v, const std::string& wanted) {
    DescribeNode node;
    v.describeInto(node);
    return node.text == wanted;
}
// Accepts the exact class name or whatever isKindOf admits, so the first match in the tree need
// not be of exactly the wanted class.
bool matchesClass(const View& v, const std::string& wanted) { return v.className() == wanted || v.isKindOf(wanted); }

// Searches a parent before its subviews and the subviews in order, so of two views that match, the
// outer or earlier one is returned.
std::shared_ptr<View> depthFirst(const std::shared_ptr<View>& root, bool (*matches)(const View&, const std::string&),
                                 const std::string& wanted) {
    // A hidden or almost clear view hides its whole subtree from the search; alpha 0.005 is
    // skipped, 0.01 or a little more is not.
    if (root->isHidden() || root->alpha() < 0.01f) return nullptr;
    if (matches(*root, wanted)) return root;
    for (auto& subview : root->subviews())
        if (auto found = depthFirst(subview, matches, wanted)) return found;
    return nullptr;
}

Event touchEvent(const TouchSet& touches) {
    Event event;
    event.type = EventType::Touches;
    event.timestamp = Clock::shared().now().timeIntervalSince1970;
    event.allTouches = touches;
    return event;
}

}  // namespace

TestDriver::TestDriver(std::shared_ptr<Application> application) : application_(std::move(application)) {}

std::shared_ptr<Window> TestDriver::window() const { return Window::keyWindow(); }

// Runs one matcher over the key window first and the others after it, so a match in the key window
// wins. The failure text describes the key window only, although every window was searched.
std::shared_ptr<View> TestDriver::find(const std::string& what, bool (*matches)(const View&, const std::string&),
                                       const std::string& wanted) {
    ui_detail::requireMainThread("TestDriver::find");
    auto key = window();
    if (key)
        if (auto found = depthFirst(key, matches, wanted)) return found;
    // Then the application's other windows, in order.
    for (auto& other : Window::windows())
        if (other != key)
            if (auto found = depthFirst(other, matches, wanted)) return found;
    lastFailure_ = "no view with " + what + " " + DescribeNode::quoted(wanted) + " in:\n" +
                   (key ? describe(*key) : std::string("(no key window)\n"));
    return nullptr;
}

std::shared_ptr<View> TestDriver::findByIdentifier(const std::string& id) { return find("identifier", matchesIdentifier, id); }
std::shared_ptr<View> TestDriver::findByLabel(const std::string& label) { return find("label", matchesLabel, label); }
std::shared_ptr<View> TestDriver::findByText(const std::string& text) { return find("text", matchesText, text); }
std::shared_ptr<View> TestDriver::findByClass(const std::string& name) { return find("class", matchesClass, name); }

// Gives the middle of the view's bounds in window coordinates. Layout runs first because pending
// changes could still move the view, and a point taken earlier would miss it.
std::optional<Point> TestDriver::centreOf(const std::shared_ptr<View>& view) {
    if (!view || !view->window()) {
        lastFailure_ = "not in a window: " + (view ? describePath(*view) : std::string("(no view)"));
        return std::nullopt;
    }
    view->window()->layoutIfNeeded();  // where the user sees it
    Rect b = view->bounds();
    return view->convertPointToWindow(b.center());
}

// Lets queued work finish, then moves a manual clock by one frame and runs what that made due. On
// a real clock it only drains the queue and does not wait for a frame to pass.
void TestDriver::frame() {
    runUntilIdle();
    if (Clock::shared().isManual()) {
        Clock::shared().advance(FrameInterval);
        runUntilIdle();
    }
}

// True means the view had a centre to touch, not that it reacted; the touch carries a point and a
// window, never the view itself.
bool TestDriver::tap(const std::shared_ptr<View>& view, int tapCount) {
    auto centre = centreOf(view);
    if (!centre) return false;
    tapAt(*centre, tapCount);
    return true;
}

void TestDriver::tapAt(Point p, int tapCount) {
    ui_detail::requireMainThread("TestDriver::tap");
    auto touch = std::make_shared<Touch>();
    touch->setWindow(window());
    touch->setLocationInWindow(p);
    touch->setLocationInWindow(p);
    touch->setTapCount(tapCount);
    double now = Clock::shared().now().timeIntervalSince1970;
    touch->setPhase(TouchPhase::Began, now);
    application_->sendEvent(touchEvent({touch}));
    // A frame passes between the two phases, so on a manual clock the touch ends later than it
    // began, and work queued by the press has run before the release.
    frame();
    touch->setPhase(TouchPhase::Ended, Clock::shared().now().timeIntervalSince1970);
    application_->sendEvent(touchEvent({touch}));
    runUntilIdle();
}

// Holds one unmoving touch at the centre for the given time. On a manual clock the whole wait is a
// single step, so timers due within it run in the drain after that step, before the touch ends.
bool TestDriver::longPress(const std::shared_ptr<View>& view, double seconds) {
    auto centre = centreOf(view);
    if (!centre) return false;
    auto touch = std::make_shared<Touch>();
    touch->setWindow(window());
    touch->setLocationInWindow(*centre);
    touch->setLocationInWindow(*centre);
    touch->setPhase(TouchPhase::Began, Clock::shared().now().timeIntervalSince1970);
    application_->sendEvent(touchEvent({touch}));
    runUntilIdle();
    advance(seconds);
    touch->setPhase(TouchPhase::Ended, Clock::shared().now().timeIntervalSince1970);
    application_->sendEvent(touchEvent({touch}));
    runUntilIdle();
    return true;
}

// Moves one touch along a straight line in equal steps, with a frame before each move so that
// timestamps advance on a manual clock. From x 0 to 100 in 10 steps it visits 10, 20 and so on to
// 100.
void TestDriver::pan(Point from, Point to, int steps) {
    ui_detail::requireMainThread("TestDriver::pan");
    // Zero or negative steps become one; otherwise no move would be sent and the touch would end
    // where it began.
    if (steps < 1) steps = 1;
    auto touch = std::make_shared<Touch>();
    touch->setWindow(window());
    touch->setLocationInWindow(from);
    touch->setLocationInWindow(from);
    touch->setPhase(TouchPhase::Began, Clock::shared().now().timeIntervalSince1970);
    application_->sendEvent(touchEvent({touch}));
    for (int i = 1; i <= steps; ++i) {
        frame();
        // The fraction reaches exactly 1 on the last step, so the last move lands on the end
        // point.
        double f = double(i) / steps;
        touch->setLocationInWindow({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
        touch->setPhase(TouchPhase::Moved, Clock::shared().now().timeIntervalSince1970);
        application_->sendEvent(touchEvent({touch}));
    }
    // One more frame passes at the end point before the release.
    frame();
    touch->setPhase(TouchPhase::Ended, Clock::shared().now().timeIntervalSince1970);
    application_->sendEvent(touchEvent({touch}));
    runUntilIdle();
}

bool TestDriver::swipe(const std::shared_ptr<View>& view, SwipeDirection direction) {
    auto centre = centreOf(view);
    if (!centre) return false;
    Point to = *centre;
    switch (direction) {
        case SwipeDirection::Right: to.x += 100; break;
        case SwipeDirection::Left: to.x -= 100; break;
        case SwipeDirection::Up: to.y -= 100; break;
        case SwipeDirection::Down: to.y += 100; break;
    }
    // The finger covers 100 points in ten moves of 10, starting at the view's centre and free to
    // leave the view.
    pan(*centre, to, 10);
    return true;
}

// Puts two touches level with the centre, 50 points to each side, and spreads or closes them until
// their distance has changed by the scale. With scale 2 and 10 steps, each is 75 points out at
// step 5 and 100 at the end; with scale 0.5 they finish 25 points out.
bool TestDriver::pinch(const std::shared_ptr<View>& view, double scale, int steps) {
    auto centre = centreOf(view);
    if (!centre) return false;
    if (steps < 1) steps = 1;
    constexpr double startHalfDistance = 50;
    auto a = std::make_shared<Touch>();
    auto b = std::make_shared<Touch>();
    auto place = [&](double half) {
        a->setLocationInWindow({centre->x - half, centre->y});
        b->setLocationInWindow({centre->x + half, centre->y});
    };
    for (auto& t : {a, b}) t->setWindow(window());
    place(startHalfDistance);
    place(startHalfDistance);
    // Both touches share one timestamp and travel in one event, so the app sees the two fingers
    // change together in each phase.
    double now = Clock::shared().now().timeIntervalSince1970;
    a->setPhase(TouchPhase::Began, now);
    b->setPhase(TouchPhase::Began, now);
    application_->sendEvent(touchEvent({a, b}));
    for (int i = 1; i <= steps; ++i) {
        frame();
        place(startHalfDistance * (1 + (scale - 1) * double(i) / steps));
        now = Clock::shared().now().timeIntervalSince1970;
        a->setPhase(TouchPhase::Moved, now);
        b->setPhase(TouchPhase::Moved, now);
        application_->sendEvent(touchEvent({a, b}));
    }
    frame();
    now = Clock::shared().now().timeIntervalSince1970;
    a->setPhase(TouchPhase::Ended, now);
    b->setPhase(TouchPhase::Ended, now);
    application_->sendEvent(touchEvent({a, b}));
    runUntilIdle();
    return true;
}

void TestDriver::shake() {
    application_->sendEvent(Event::shake(Clock::shared().now().timeIntervalSince1970));
    runUntilIdle();
}

bool TestDriver::activate(const std::shared_ptr<View>& view) {
    if (!view) return false;
    // Focus moves to the view before it is activated, so focus is already there when its handler
    // runs.
    Accessibility::shared().setFocusedElement(view);
    bool handled = view->accessibilityActivate();
    // An element that does not handle activation is tapped at its centre.
    if (!handled) handled = tap(view);
    runUntilIdle();
    return handled;
}

void TestDriver::increment(const std::shared_ptr<View>& view) {
    if (!view) return;
    view->accessibilityIncrement();
    runUntilIdle();
}

void TestDriver::decrement(const std::shared_ptr<View>& view) {
    if (!view) return;
    view->accessibilityDecrement();
    runUntilIdle();
}

// Runs the first action with that name. An action without a handler counts as failed, and the
// failure text is set only when no action has the name.
bool TestDriver::performCustomAction(const std::shared_ptr<View>& view, const std::string& name) {
    if (!view) return false;
    for (auto& action : view->accessibilityCustomActions())
        if (action.name == name) {
            bool ok = action.handler && action.handler();
            runUntilIdle();
            return ok;
        }
    lastFailure_ = "no custom action " + DescribeNode::quoted(name) + " on " + describePath(*view);
    return false;
}

bool TestDriver::escape() {
    bool handled = Accessibility::shared().performEscape();
    runUntilIdle();
    return handled;
}

std::shared_ptr<TextField> TestDriver::editedField() {
    auto field = std::dynamic_pointer_cast<TextField>(Responder::currentFirstResponder());
    if (!field) lastFailure_ = "no text field is being edited";
    return field;
}

std::shared_ptr<TextView> TestDriver::editedTextView() {
    auto view = std::dynamic_pointer_cast<TextView>(Responder::currentFirstResponder());
    if (!view) lastFailure_ = "no text field or text view is being edited";
    return view;
}

// Types one grapheme cluster at a time and drains after each, so the app reacts between characters
// as it would to a keyboard. The target is chosen once: if focus moves while typing, the rest
// still goes to the first field. Empty text types nothing and returns true.
bool TestDriver::type(const std::string& text) {
    auto field = std::dynamic_pointer_cast<TextField>(Responder::currentFirstResponder());
    auto view = field ? nullptr : editedTextView();
    if (!field && !view) return false;
    auto units = Text::toUTF16(text);
    auto clusters = Text::graphemeBoundaries16(units);
    // The boundaries include both ends, so there is one cluster fewer than boundaries: "ab" gives
    // 0, 1, 2 and two inserts.
    for (std::size_t i = 0; i + 1 < clusters.size(); ++i) {
        std::string cluster = Text::fromUTF16(units.substr(clusters[i], clusters[i + 1] - clusters[i]));
        if (field) (void)field->insertText(cluster);
        else (void)view->insertText(cluster);
        runUntilIdle();
    }
    return true;
}

bool TestDriver::clearText() {
    auto field = std::dynamic_pointer_cast<TextField>(Responder::currentFirstResponder());
    auto view = field ? nullptr : editedTextView();
    if (!field && !view) return false;
    // The range is counted in UTF-16 units, not bytes or characters, so a character outside the
    // basic plane counts as two.
    bool cleared = field ? field->replace({0, Text::utf16Length(field->text())}, "")
                         : view->replace({0, Text::utf16Length(view->text())}, "");
    runUntilIdle();
    return cleared;
}

bool TestDriver::deleteBackward() {
    auto field = std::dynamic_pointer_cast<TextField>(Responder::currentFirstResponder());
    auto view = field ? nullptr : editedTextView();
    if (!field && !view) return false;
    bool deleted = field ? field->deleteBackward() : view->deleteBackward();
    runUntilIdle();
    return deleted;
}

// In a text view return is a typed line break; in a text field it is a key press the field handles
// itself. The text view is tried first, as editedField would report a failure for it.
bool TestDriver::pressReturn() {
    if (auto view = std::dynamic_pointer_cast<TextView>(Responder::currentFirstResponder())) {
        bool typed = view->insertText("\n");
        runUntilIdle();
        return typed;
    }
    auto field = editedField();
    if (!field) return false;
    bool pressed = field->pressReturn();
    runUntilIdle();
    return pressed;
}

// Prefers the search field around the text field being edited, found by climbing its superviews,
// so with several on screen the active one is used. Otherwise it takes the first visible one.
std::shared_ptr<SearchField> TestDriver::searchBar() {
    if (auto field = std::dynamic_pointer_cast<TextField>(Responder::currentFirstResponder()))
        for (auto v = field->superview(); v; v = v->superview())
            if (auto bar = std::dynamic_pointer_cast<SearchField>(v)) return bar;
    auto found = std::dynamic_pointer_cast<SearchField>(findByClass("SearchField"));
    return found;
}

bool TestDriver::tapSearchButton() {
    auto bar = searchBar();
    if (!bar) return false;
    // Calls the bar directly and sends no touch, so this works wherever the button is drawn,
    // unlike tapCancel, which taps its button on screen.
    bar->clickSearchButton();
    runUntilIdle();
    return true;
}

bool TestDriver::tapCancel() {
    auto bar = searchBar();
    if (!bar) return false;
    if (!bar->showsCancelButton()) {
        lastFailure_ = "the search bar shows no cancel button";
        return false;
    }
    return tap(bar->cancelButton());
}

bool TestDriver::rotate(InterfaceOrientation orientation) {
    // The application writes its reason for refusing a rotation straight into lastFailure_.
    bool turned = application_->rotateDevice(orientation, &lastFailure_);
    runUntilIdle();
    return turned;
}

void TestDriver::resizeWindow(Size size) {
    if (auto key = window()) key->resize(size);
    runUntilIdle();
}

void TestDriver::applyProfile(const DeviceProfile& profile) {
    application_->applyProfile(profile);
    runUntilIdle();
}

void TestDriver::setContentSizeCategory(ContentSizeCategory category) {
    application_->setPreferredContentSizeCategory(category);
    runUntilIdle();
}

void TestDriver::setAppearance(UserInterfaceStyle style) {
    application_->setAppearance(style);
    runUntilIdle();
}

void TestDriver::setBoldText(bool bold) {
    // Changes one flag in a copy and hands the whole set back, so the other accessibility settings
    // stay as they were.
    auto settings = Accessibility::shared().settings();
    settings.boldText = bold;
    Accessibility::shared().setSettings(settings);
    runUntilIdle();
}

namespace {

// Collects visible bars in drawing order, parents before subviews and earlier siblings before
// later ones; the caller relies on this order to take the last as the topmost.
void collectBars(const std::shared_ptr<View>& view, std::vector<std::shared_ptr<NavigationBar>>& bars) {
    if (view->isHidden() || view->alpha() < 0.01f) return;
    if (auto bar = std::dynamic_pointer_cast<NavigationBar>(view)) bars.push_back(bar);
    for (auto& subview : view->subviews()) collectBars(subview, bars);
}

}  // namespace

std::shared_ptr<NavigationBar> TestDriver::topmostNavigationBar() {
    auto key = window();
    if (!key) return nullptr;
    key->layoutIfNeeded();
    std::vector<std::shared_ptr<NavigationBar>> bars;
    collectBars(key, bars);
    if (bars.empty()) {
        lastFailure_ = "no navigation bar shows in:\n" + describe(*key);
        return nullptr;
    }
    return bars.back();  // drawn last, so on top
}

std::optional<Point> TestDriver::backButtonPoint() {
    auto bar = topmostNavigationBar();
    if (!bar) return std::nullopt;
    // A slot without an item is the back button; slots with one belong to bar button items.
    for (auto& slot : bar->slots())
        if (!slot.item) return bar->convertPointToWindow(slot.frame.center());
    lastFailure_ = "the navigation bar shows no back button: " + describeLine(*bar);
    return std::nullopt;
}

bool TestDriver::tapBack() {
    auto point = backButtonPoint();
    if (!point) return false;
    tapAt(*point);
    return true;
}

// Tells whether a touch at the point would land on the view or on something inside it: it climbs
// from the hit view through its superviews. A view covered by an unrelated one is not reached.
bool TestDriver::reaches(Point windowPoint, const std::shared_ptr<View>& view) {
    auto key = window();
    if (!key || !view) return false;
    key->layoutIfNeeded();
    for (auto hit = key->hitTest(windowPoint, nullptr); hit; hit = hit->superview())
        if (hit == view) return true;
    return false;
}

namespace {

// An item answers to its title, its accessibility label or the name of its image, so an icon-only
// button can still be found.
bool namesBarItem(const BarButtonItem& item, const std::string& label) {
    return item.title() == label || item.accessibilityLabel() == label || (item.image() && item.image()->name() == label);
}

bool toolbarHoldsItem(const View& view, const std::string& label) {
    auto bar = dynamic_cast<const Toolbar*>(&view);
    if (!bar) return false;
    return std::any_of(bar->items().begin(), bar->items().end(), [&](auto& item) { return namesBarItem(*item, label); });
}

}  // namespace

// Looks in the topmost navigation bar first, then in the first visible toolbar holding a matching
// item, so a label on both resolves to the navigation bar. An item with a custom view gives that
// view's centre instead of its slot's.
std::optional<Point> TestDriver::barItemPoint(const std::string& label) {
    auto bar = topmostNavigationBar();
    if (bar) {
        for (auto& slot : bar->slots())
            if (slot.item && (slot.title == label || slot.item->accessibilityLabel() == label)) {
                if (auto custom = slot.item->customView()) return centreOf(custom);
                return bar->convertPointToWindow(slot.frame.center());
            }
    }
    // Then the toolbars on screen, the navigation controller's among them.
    if (auto toolbar = std::dynamic_pointer_cast<Toolbar>(find("a toolbar item", toolbarHoldsItem, label))) {
        toolbar->window()->layoutIfNeeded();
        for (auto& slot : toolbar->slots())
            if (namesBarItem(*slot.item, label)) {
                if (auto custom = slot.item->customView()) return centreOf(custom);
                return toolbar->convertPointToWindow(slot.frame.center());
            }
    }
    // Replaces whatever the navigation bar and toolbar searches left, so the message names the
    // button that was wanted.
    lastFailure_ = "no bar button item \"" + label + "\" on " + (bar ? describeLine(*bar) : std::string("any bar"));
    return std::nullopt;
}

bool TestDriver::tapBarItem(const std::string& label) {
    auto point = barItemPoint(label);
    if (!point) return false;
    tapAt(*point);
    return true;
}

bool TestDriver::swipeDownToDismiss() {
    auto key = window();
    auto top = key ? key->rootViewController() : nullptr;
    if (!top) {
        lastFailure_ = "no root view controller";
        return false;
    }
    while (auto presented = top->presentedViewController()) top = presented;
    // Here top is the last controller in the chain of presentations, so with one sheet over
    // another only the upper is swiped.
    auto view = top->viewIfLoaded();
    if (!top->presentingViewController() || !view || !view->window() ||
        top->modalPresentationStyle() == ViewController::ModalPresentationStyle::FullScreen) {
        lastFailure_ = "no sheet is presented";
        return false;
    }
    Rect frame = view->convertRect(view->bounds(), nullptr);
    // The drag starts 10 points below the sheet's top edge, in the middle, and goes down 300
    // points in ten moves of 30.
    Point from{frame.midX(), frame.minY() + 10};
    pan(from, {from.x, from.y + 300}, 10);
    // Counts a dismissal still animating as success as well as a finished one; a sheet that
    // springs back gives false.
    return top->isBeingDismissed() || !top->presentingViewController();
}

// Steps a manual clock a frame at a time until no window is animating, for at most 3600 frames, so
// an endless animation cannot hang the test. On a real clock it only drains and may return
// mid-animation.
void TestDriver::settle() {
    runUntilIdle();
    if (!Clock::shared().isManual()) return;
    constexpr int minuteOfFrames = 60 * 60;
    for (int i = 0; i < minuteOfFrames; ++i) {
        auto windows = Window::windows();
        if (std::none_of(windows.begin(), windows.end(), [](auto& w) { return w->isAnimating(); })) break;
        Clock::shared().advance(FrameInterval);
        runUntilIdle();
    }
    runUntilIdle();
}

// Drains the main run loop until a pass does nothing. Work may queue more work, so one pass is not
// enough; the limit ends the loop when work keeps requeueing itself.
void TestDriver::runUntilIdle() {
    ui_detail::requireMainThread("TestDriver::runUntilIdle");
    for (int i = 0; i < idleDrainLimit; ++i)
        if (RunLoop::main().drainOnce() == 0) return;
}

void TestDriver::scroll(const std::shared_ptr<ScrollView>& view, Point offset) {
    view->setContentOffset(offset, false);
    runUntilIdle();
}

void TestDriver::drag(const std::shared_ptr<ScrollView>& view, Point by, Point velocity) {
    constexpr int steps = 10;
    view->beginDragging();
    for (int i = 1; i <= steps; ++i) {
        // Each call passes the total distance from the start, not the step: for 100 points it
        // passes 10, 20 and so on to 100.
        view->dragTo({by.x * i / steps, by.y * i / steps});
        frame();
    }
    view->endDragging(velocity);
    runUntilIdle();
}

// Drags a third of the visible page and lets the velocity's sign carry the direction. Left and up
// are positive: on a page 300 wide, a left swipe drags by 100 with velocity 1.
void TestDriver::swipePage(const std::shared_ptr<ScrollView>& view, SwipeDirection direction) {
    Size page = view->bounds().size;
    Point sign{direction == SwipeDirection::Left ? 1.0 : direction == SwipeDirection::Right ? -1.0 : 0.0,
               direction == SwipeDirection::Up ? 1.0 : direction == SwipeDirection::Down ? -1.0 : 0.0};
    drag(view, {sign.x * page.width / 3, sign.y * page.height / 3}, {sign.x, sign.y});
}

// On a manual clock time jumps in one step and due work runs after it. On a real clock the main
// loop runs with a condition that is never met, so only the time limit ends the wait.
void TestDriver::advance(double seconds) {
    if (Clock::shared().isManual()) {
        Clock::shared().advance(seconds);
        runUntilIdle();
    } else {
        (void)RunLoop::main().runUntil([] { return false; }, seconds);
    }
}

}  // namespace platform
