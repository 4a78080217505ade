#pragma once
// The accessibility system as the app sees it: the user's settings, the posts the app makes
// (announcements, screen and layout changes, recorded in order with their time and argument), the
// focused element, and the elements of a window in reading order. Main thread only.
//
// A screen-changed post moves the focus to its element, else to the key window's first element.
// Changing reduce motion, button shapes or prefer cross-fade posts its broadcast on the default
// notification centre; bold text reaches the views through their traits.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/core/AccessibilitySettings.hpp"

namespace platform {

class Object;
class View;

class Accessibility {
public:
    static constexpr const char* ReduceMotionStatusDidChangeNotification =
        "platform.ui.accessibility.reduceMotionStatusDidChange";
    static constexpr const char* ButtonShapesEnabledStatusDidChangeNotification =
        "platform.ui.accessibility.buttonShapesEnabledStatusDidChange";
    static constexpr const char* PrefersCrossFadeTransitionsStatusDidChangeNotification =
        "platform.ui.accessibility.prefersCrossFadeTransitionsStatusDidChange";

    enum class PostKind { Announcement, ScreenChanged, LayoutChanged };
    struct Post {
        PostKind kind;
        // Seconds since 1970 on the clock.
        double time;
        // An announcement's text.
        std::optional<std::string> text;
        // The element to focus (a view, or another element such as a bar item); held weakly.
        std::weak_ptr<Object> element;
    };

    static Accessibility& shared();

    const AccessibilitySettings& settings() const { return settings_; }
    void setSettings(const AccessibilitySettings& settings);

    void announce(std::string text);
    void post(PostKind kind, const std::shared_ptr<Object>& element = nullptr);
    const std::vector<Post>& posts() const { return posts_; }
    void clearPosts() { posts_.clear(); }

    std::shared_ptr<Object> focusedElement() const { return focused_.lock(); }
    void setFocusedElement(const std::shared_ptr<Object>& element) { focused_ = element; }
    // From the focused element up through its superviews (and the controller a root view belongs
    // to) to the first that handles it.
    bool performEscape();

    // The visible elements under `root`, depth first, front-most last; an element hides the
    // elements inside it, and so does a view whose elements are hidden; a modal view hides its
    // siblings. A view that lists its elements (View::setAccessibilityElements) gives them in its
    // own order.
    static std::vector<std::shared_ptr<View>> elements(const View& root);

    // Default settings, no posts, no focus (tests).
    void reset();

private:
    Accessibility() = default;
    AccessibilitySettings settings_;
    std::vector<Post> posts_;
    std::weak_ptr<Object> focused_;
};

}  // namespace platform
