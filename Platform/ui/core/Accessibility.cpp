/*
 * Keeps the accessibility settings, the list of posts and the focused element, and works out which
 * views count as elements. A settings change is stored first and then told to observers and
 * windows. The element walk serves outside callers and also picks the focus after a screen change
 * that names no element.
 */
#include "Platform/ui/core/Accessibility.hpp"

#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/text/Font.hpp"

namespace platform {

namespace {

void collectElements(const View& view, std::vector<std::shared_ptr<View>>& into) {
    // An invisible or hidden view ends the walk here, so nothing below it is collected either.
    if (view.isHidden() || view.alpha() < 0.01f || view.accessibilityElementsHidden()) return;
    if (view.isAccessibilityElement()) {
        into.push_back(std::static_pointer_cast<View>(const_cast<View&>(view).shared_from_this()));
        return;
    }
    if (!view.accessibilityElements().empty()) {
        // A listed order replaces the walk over subviews. Elements that are gone are skipped, and
        // the others still pass the visibility checks above.
        for (auto& weak : view.accessibilityElements())
            if (auto element = weak.lock()) collectElements(*element, into);
        return;
    }
    // The last visible modal subview hides its siblings.
    auto& subviews = view.subviews();
    // Searching from the end finds the front-most modal view first. It hides only siblings at this
    // level; the views beside its parent are still collected.
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it)
        if ((*it)->accessibilityViewIsModal() && !(*it)->isHidden() && (*it)->alpha() >= 0.01f) {
            collectElements(**it, into);
            return;
        }
    for (auto& subview : subviews) collectElements(*subview, into);
}

}  // namespace

Accessibility& Accessibility::shared() {
    static Accessibility* accessibility = new Accessibility();
    return *accessibility;
}

void Accessibility::setSettings(const AccessibilitySettings& settings) {
    ui_detail::requireMainThread("Accessibility::setSettings");
    // The copy is needed because the stored settings are replaced before the comparisons, so that
    // observers reading settings() see the new values.
    AccessibilitySettings old = settings_;
    settings_ = settings;
    auto& center = NotificationCenter::defaultCenter();
    if (old.reduceMotion != settings.reduceMotion) center.post(ReduceMotionStatusDidChangeNotification);
    if (old.buttonShapes != settings.buttonShapes) center.post(ButtonShapesEnabledStatusDidChangeNotification);
    if (old.preferCrossFadeTransitions != settings.preferCrossFadeTransitions)
        center.post(PrefersCrossFadeTransitionsStatusDidChangeNotification);
    if (old.boldText != settings.boldText) {
        Font::setBoldTextEnabled(settings.boldText);
        for (auto& window : Window::windows()) window->refreshTraits();
    }
}

void Accessibility::announce(std::string text) {
    ui_detail::requireMainThread("Accessibility::announce");
    posts_.push_back({PostKind::Announcement, Clock::shared().now().timeIntervalSince1970, std::move(text), {}});
}

void Accessibility::post(PostKind kind, const std::shared_ptr<Object>& element) {
    ui_detail::requireMainThread("Accessibility::post");
    posts_.push_back({kind, Clock::shared().now().timeIntervalSince1970, std::nullopt, element});
    // Announcements and layout changes are only recorded; the focus stays where it was.
    if (kind != PostKind::ScreenChanged) return;
    if (element) {
        focused_ = element;
    } else if (auto key = Window::keyWindow()) {
        auto all = elements(*key);
        // A key window without elements clears the focus, while having no key window leaves it
        // unchanged.
        focused_ = all.empty() ? std::weak_ptr<Object>() : std::weak_ptr<Object>(all.front());
    }
}

bool Accessibility::performEscape() {
    auto element = focusedElement();
    if (!element) return false;
    auto view = std::dynamic_pointer_cast<View>(element);
    // An element that is not a view has no superviews to climb, so its own answer is final.
    if (!view) return element->accessibilityPerformEscape();
    // A controller's root view hands the gesture to its controller before going further up.
    for (; view; view = view->superview()) {
        if (view->accessibilityPerformEscape()) return true;
        if (auto controller = view->owningController(); controller && controller->accessibilityPerformEscape()) return true;
    }
    return false;
}

std::vector<std::shared_ptr<View>> Accessibility::elements(const View& root) {
    std::vector<std::shared_ptr<View>> all;
    collectElements(root, all);
    return all;
}

void Accessibility::reset() {
    settings_ = {};
    // This flag lives in Font, so clearing the settings alone would leave bold text on.
    Font::setBoldTextEnabled(false);
    posts_.clear();
    focused_.reset();
}

}  // namespace platform
