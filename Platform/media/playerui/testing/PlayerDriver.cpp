/*
 * Drives player screens the way a user would, by handing real views to the test driver for taps
 * and swipes and letting the interface settle after each. The button operations look up their
 * button and go through one shared tap routine, which first brings back hidden controls; the
 * floating view's buttons are tapped directly. An operation that cannot go on records a reason and
 * returns false.
 */
#include "Platform/media/playerui/testing/PlayerDriver.hpp"

#include <algorithm>

#include "Platform/media/playerui/PictureInPictureView.hpp"
#include "Platform/media/playerui/PlayerControlsView.hpp"
#include "Platform/media/playerui/PlayerLayer.hpp"
#include "Platform/media/playerui/PlayerViewController.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/TestDriver.hpp"

namespace platform {

namespace {

// Recognises the button by the action it sends, not by its class or title. Null entries among the
// targets are skipped.
bool answersMediaSelection(const Button& button) {
    for (const auto& target : button.allTargets()) {
        if (!target) continue;
        auto actions = button.actionsForTarget(target.get(), ControlEvent::TouchUpInside);
        if (std::find(actions.begin(), actions.end(), PlayerViewController::MediaSelectionAction) != actions.end())
            return true;
    }
    return false;
}

// Shown: in a window, with no hidden or transparent view on the way up.
bool isShown(const View& view) {
    // A detached view counts as not shown even when nothing above it is hidden.
    if (!view.window()) return false;
    for (const View* v = &view; v; v = v->superview().get())
        if (v->isHidden() || v->alpha() < 0.01) return false;
    return true;
}

}  // namespace

// Returns false so that a caller can record the reason and leave in one statement. Success does
// not clear the text, so it describes the latest failure, not necessarily the latest call.
bool PlayerDriver::fail(std::string reason) {
    lastFailure_ = std::move(reason);
    return false;
}

// Searches depth first, testing a view before its subviews, and returns the first match in subview
// order.
std::shared_ptr<Button> PlayerDriver::findMediaSelectionButton(View& root) {
    // shared_from_this gives a pointer to a base type, hence the cast back to Button.
    if (auto* button = dynamic_cast<Button*>(&root); button && answersMediaSelection(*button))
        return std::static_pointer_cast<Button>(button->shared_from_this());
    for (const auto& sub : root.subviews())
        if (auto found = findMediaSelectionButton(*sub)) return found;
    return nullptr;
}

// Looks only at the direct subviews of each window; a floating view nested deeper is not found.
std::shared_ptr<PictureInPictureView> PlayerDriver::floatingView() {
    for (const auto& window : Window::windows())
        for (const auto& sub : window->subviews())
            if (auto card = std::dynamic_pointer_cast<PictureInPictureView>(sub)) return card;
    return nullptr;
}

bool PlayerDriver::tapControl(const std::shared_ptr<PlayerViewController>& controller, const std::shared_ptr<Button>& button,
                              const char* what) {
    if (!controller || !controller->controlsView()) return fail(std::string(what) + ": the screen shows no controls");
    // Tests only the button's own hidden flag. Its ancestors may be hidden for now, so the full
    // check waits until the controls have been brought back.
    if (!button || button->isHidden() || !button->window())
        return fail(std::string(what) + ": no such button on screen\n" + driver_.lastFailure());
    if (!controller->controlsVisible()) {
        // Hidden for playing untouched: a tap on the picture brings them back.
        auto picture = controller->controlsView()->superview();
        if (!picture || !driver_.tap(picture)) return fail(std::string(what) + ": the picture is not on screen");
        // The controls need to be back before the check below, which looks at every view above the
        // button.
        driver_.settle();
    }
    if (!isShown(*button) || !button->isEnabled()) return fail(std::string(what) + ": the button is not shown or is disabled");
    if (!driver_.tap(button)) return fail(std::string(what) + ": " + driver_.lastFailure());
    driver_.settle();
    return true;
}

// With a controller given, the button comes from its controls. Without one, the key window is
// searched for the button, and the owner is found by climbing from it to the enclosing controls
// view, because tapControl needs the controller too.
bool PlayerDriver::tapSubtitleOption(const std::string& name, const std::shared_ptr<PlayerViewController>& controller) {
    std::shared_ptr<PlayerViewController> screen = controller;
    std::shared_ptr<Button> button;
    if (screen) {
        if (auto controls = screen->controlsView()) button = controls->subtitleButton();
    } else if (auto window = Window::keyWindow()) {
        button = findMediaSelectionButton(*window);
        for (auto v = button ? button->superview() : nullptr; v && !screen; v = v->superview())
            if (auto controls = std::dynamic_pointer_cast<PlayerControlsView>(v))
                if (auto owner = controls->controller()) screen = owner;
    }
    if (!button || button->isHidden()) return fail("tapSubtitleOption: no subtitle button on screen");
    if (!tapControl(screen, button, "tapSubtitleOption")) return false;
    // The tap has opened the menu and settled, so the row can now be chosen by its title.
    if (!driver_.chooseMenuItem(name)) return fail("tapSubtitleOption: " + driver_.lastFailure());
    driver_.settle();
    return true;
}

bool PlayerDriver::tapFullScreen(const std::shared_ptr<PlayerViewController>& controller) {
    auto controls = controller ? controller->controlsView() : nullptr;
    // Missing controls give a null button, and tapControl reports the missing controls before it
    // looks at the button.
    return tapControl(controller, controls ? controls->fullScreenButton() : nullptr, "tapFullScreen");
}

bool PlayerDriver::tapDone(const std::shared_ptr<PlayerViewController>& controller) {
    auto controls = controller ? controller->controlsView() : nullptr;
    return tapControl(controller, controls ? controls->doneButton() : nullptr, "tapDone");
}

bool PlayerDriver::swipeDownFullScreen(const std::shared_ptr<PlayerViewController>& controller) {
    if (!controller || !controller->isFullScreen()) return fail("swipeDownFullScreen: the screen is not full screen");
    // The swipe lands on the view that holds the player layer, so it does not depend on the
    // controls being visible.
    auto picture = controller->playerLayer()->superview();
    if (!picture || !picture->window()) return fail("swipeDownFullScreen: the picture is not on screen");
    if (!driver_.swipe(picture, TestDriver::SwipeDirection::Down)) return fail("swipeDownFullScreen: " + driver_.lastFailure());
    driver_.settle();
    return true;
}

bool PlayerDriver::tapPictureInPicture(const std::shared_ptr<PlayerViewController>& controller) {
    auto controls = controller ? controller->controlsView() : nullptr;
    return tapControl(controller, controls ? controls->pictureInPictureButton() : nullptr, "tapPictureInPicture");
}

bool PlayerDriver::restorePictureInPicture() {
    auto card = floatingView();
    if (!card) return fail("restorePictureInPicture: no floating view");
    // The card lies outside the controller's controls, so tapControl's steps do not apply.
    if (!driver_.tap(card->restoreButton())) return fail("restorePictureInPicture: " + driver_.lastFailure());
    driver_.settle();
    return true;
}

bool PlayerDriver::closePictureInPicture() {
    auto card = floatingView();
    if (!card) return fail("closePictureInPicture: no floating view");
    if (!driver_.tap(card->closeButton())) return fail("closePictureInPicture: " + driver_.lastFailure());
    driver_.settle();
    return true;
}

bool PlayerDriver::runUntil(const std::function<bool()>& condition, double realSeconds) {
    // The wait is held between 0 and LongestWait: 90 becomes 60, and -1 becomes 0.
    return RunLoop::main().runUntil(condition, std::clamp(realSeconds, 0.0, LongestWait));
}

}  // namespace platform
