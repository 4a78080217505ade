#pragma once
// Drives the application as a user would, for tests and the demo's scripted runs. Every gesture
// is made of real touches sent through Application::sendEvent, hit-tested by the window, so
// recognisers, controls, sendAction, the capture points and the app's own event handling all see
// it. Between the phases of a gesture the main run loop turns (and a manual clock moves on a
// little), as it would between frames. Main thread only.
//
// A find that fails gives nothing and keeps a message with the window's description
// (lastFailure()).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/core/FocusHeading.hpp"
#include "Platform/ui/core/InterfaceOrientation.hpp"
#include "Platform/ui/geometry/Point.hpp"
#include "Platform/ui/geometry/Size.hpp"

namespace platform {

class Application;
class View;
class Window;
class ScrollView;

class TestDriver {
public:
    enum class SwipeDirection { Right, Left, Up, Down };

    // Seconds of manual clock between two touch phases of a gesture.
    static constexpr double FrameInterval = 1.0 / 60;

    explicit TestDriver(std::shared_ptr<Application> application);

    std::shared_ptr<Application> application() const { return application_; }
    std::shared_ptr<Window> window() const;

    // The first visible view that matches, depth first: in the key window, then in the others.
    std::shared_ptr<View> findByIdentifier(const std::string& identifier);
    std::shared_ptr<View> findByLabel(const std::string& label);
    std::shared_ptr<View> findByText(const std::string& text);
    std::shared_ptr<View> findByClass(const std::string& className);
    const std::string& lastFailure() const { return lastFailure_; }

    // At the view's centre; false (with lastFailure) when the view is not in a window.
    bool tap(const std::shared_ptr<View>& view, int tapCount = 1);
    void tapAt(Point windowPoint, int tapCount = 1);
    bool longPress(const std::shared_ptr<View>& view, double seconds);
    // 100 points from the view's centre in the direction, in ten moves.
    bool swipe(const std::shared_ptr<View>& view, SwipeDirection direction);
    void pan(Point from, Point to, int steps);
    // Scroll views: straight to an offset; a drag that moves the offset by `by` in ten frames and
    // lets go with `velocity` (points per millisecond, the offset's direction), the deceleration
    // left running; a swipe of a paging view to the next page in the direction (Left: the page
    // after, as a finger moving left).
    void scroll(const std::shared_ptr<ScrollView>& view, Point offset);
    void drag(const std::shared_ptr<ScrollView>& view, Point by, Point velocity);
    void swipePage(const std::shared_ptr<ScrollView>& view, SwipeDirection direction);
    // Two fingers about the view's centre, their distance multiplied by `scale`.
    bool pinch(const std::shared_ptr<View>& view, double scale, int steps = 10);
    void shake();
    // A key down and up through Application::sendEvent, with the modifiers (KeyModifier bits)
    // held: `input` as a key command names it ("f", "7", KeyCommand::InputUpArrow, "F3").
    // False for an input no key gives.
    bool pressKey(const std::string& input, unsigned modifiers = 0);
    // The focus moved by its key (Tab, Shift-Tab, an arrow); the focused view after it.
    std::shared_ptr<View> moveFocus(FocusHeading heading);

    // Accessibility actions on an element.
    bool activate(const std::shared_ptr<View>& view);
    void increment(const std::shared_ptr<View>& view);
    void decrement(const std::shared_ptr<View>& view);
    bool performCustomAction(const std::shared_ptr<View>& view, const std::string& name);
    bool escape();

    // Text input, into the first responder's text field (a search bar's included) or text view:
    // each character (grapheme) as a range change asked of the delegate, at a text view's
    // insertion point. False without one being edited. The delete key removes the grapheme before
    // the insertion point (a field's end). Return is a text view's new line.
    bool type(const std::string& text);
    bool clearText();
    bool deleteBackward();
    bool pressReturn();
    // The search bar being edited (else the first one on screen): its search key, and a tap on
    // its cancel button.
    bool tapSearchButton();
    bool tapCancel();

    // Device and settings, through the real trait delivery and broadcasts.
    // False (and nothing turns) when the application does not support the orientation for the
    // key window.
    bool rotate(InterfaceOrientation orientation);
    void resizeWindow(Size size);
    void applyProfile(const DeviceProfile& profile);
    void setContentSizeCategory(ContentSizeCategory category);
    void setAppearance(UserInterfaceStyle style);
    void setBoldText(bool bold);

    // On the topmost navigation bar shown in the key window: its back button, or the bar button
    // item whose title or accessibility label is `label`. False (with lastFailure) when there is
    // none.
    bool tapBack();
    bool tapBarItem(const std::string& label);
    // Where those taps land, in the key window (nothing, with lastFailure, as above). A bar item
    // with a custom view is tapped at the view's centre.
    std::optional<Point> backButtonPoint();
    std::optional<Point> barItemPoint(const std::string& label);
    // Whether a touch at the point reaches `view` (or a view inside it) rather than something
    // over it, such as a banner.
    bool reaches(Point windowPoint, const std::shared_ptr<View>& view);

    // The key window's topmost presented controller, when it is a sheet: a swipe down from its
    // top edge. True when the sheet goes (false when it stays: none, full screen, or modal in
    // presentation).
    bool swipeDownToDismiss();

    // Presentations (TestDriverPresentations.cpp). The topmost presentation in the key window: its
    // controller and the style in effect (no controller when nothing is presented).
    struct Presented {
        std::shared_ptr<ViewController> controller;
        ViewController::ModalPresentationStyle style = ViewController::ModalPresentationStyle::None;
    };
    Presented presented();
    // A tap in the topmost presentation's container outside the presented view (a sheet's dimmed
    // area, a custom presentation's backdrop, outside a popover or an alert). False (with
    // lastFailure) when nothing is presented or no such point is on screen; tapBackdrop also when
    // nothing of the presentation's own is there (only the window).
    bool tapOutside();
    bool tapBackdrop();
    // A drag down on the topmost sheet from its top edge by `distance` points, let go at
    // `velocity` points per second: it dismisses or springs back by the sheet's rule. True when
    // the sheet is going.
    bool dragSheet(double distance, double velocity);
    // The navigation controller's back swipe in the key window (the topmost navigation controller
    // shown): from its leading edge by `distance`, let go at `velocity` points per second. True
    // when the pop goes ahead.
    bool dragBack(double distance, double velocity);

    // The topmost alert or action sheet presented in the key window (no dialog when none): its
    // texts and its actions' titles in order.
    struct Alert {
        std::shared_ptr<class AlertDialog> dialog;
        std::optional<std::string> title, message;
        std::vector<std::string> actions;
    };
    Alert alert();
    // A tap on the button of the topmost alert's action titled so. False (with lastFailure) when
    // there is no alert, no such action, or its button is not on screen (a popover's cancel).
    bool tapAlertAction(const std::string& title);

    // Menus, the edit menu and the share sheet (TestDriverMenus.cpp). openMenu taps the control, or
    // the bar button item where a bar shows it; true when a menu is then open. chooseMenuItem taps
    // the open menu's row titled so, tapEditMenuItem the visible edit menu's item titled so.
    bool openMenu(const std::shared_ptr<View>& control);
    bool openMenu(const std::shared_ptr<class BarButtonItem>& item);
    bool chooseMenuItem(const std::string& title);
    bool tapEditMenuItem(const std::string& title);
    // The topmost share sheet in the key window: a tap on the activity's tile, or on Cancel (outside
    // it when it is a popover).
    bool chooseActivity(const std::string& activityType);
    bool cancelShare();

    // Picker wheels: drags of the component's column by real touches, let go at rest, until the
    // row sits in the band (the delegate hears where it came to rest); by title, the first row the
    // delegate titles so. False (with lastFailure) when the wheel is not in a window or has no
    // such row.
    bool spinPicker(const std::shared_ptr<class PickerWheel>& picker, int component, int row);
    bool spinPicker(const std::shared_ptr<class PickerWheel>& picker, int component, const std::string& title);
    // A tap in the middle of the first link run that reads `shown`, in the first label or text
    // view showing one. False (with lastFailure) when none does.
    bool tapLink(const std::string& shown);

    // Runs the main queue until nothing is left to run at the current time.
    void runUntilIdle();
    // A manual clock moved on a frame at a time while any window's layers animate (a minute at
    // most), then until idle.
    void settle();
    // Moves a manual clock on (then runs until idle); with the system clock, waits in the run loop.
    void advance(double seconds);

private:
    std::shared_ptr<View> find(const std::string& what, bool (*matches)(const View&, const std::string&),
                               const std::string& wanted);
    std::optional<Point> centreOf(const std::shared_ptr<View>& view);
    std::shared_ptr<class TextField> editedField();
    std::shared_ptr<class TextView> editedTextView();
    std::shared_ptr<class SearchField> searchBar();
    void frame();
    std::shared_ptr<class NavigationBar> topmostNavigationBar();
    // Touches from `from` straight down or across to `to` in `steps` moves, the last one short
    // enough to give `velocity` (points per second).
    void dragTouch(Point from, Point to, double velocity, int steps);
    std::optional<Point> outsidePoint(bool needsBackdrop);
    // Scrolls the scroll view the view sits in until the view is in sight, as a user would.
    void scrollIntoSight(const std::shared_ptr<View>& view);

    std::shared_ptr<Application> application_;
    std::string lastFailure_;
};

}  // namespace platform
