#pragma once
// The least the topmost-screen walk reads of a screen; the headless toolkit's view controllers
// implement it. A screen is a plain screen, a navigation container or a tab container.

#include <memory>
#include <optional>
#include <string>

namespace trackline {

class ScreenNode {
public:
    enum class Container { none, navigation, tab };

    virtual ~ScreenNode() = default;

    virtual Container container() const { return Container::none; }
    // A navigation container's visible screen.
    [[nodiscard]] virtual std::shared_ptr<ScreenNode> visibleScreen() const { return nullptr; }
    // A tab container's selected screen.
    [[nodiscard]] virtual std::shared_ptr<ScreenNode> selectedScreen() const { return nullptr; }
    // The screen this one presents, if any.
    [[nodiscard]] virtual std::shared_ptr<ScreenNode> presentedScreen() const = 0;
    virtual std::optional<std::string> title() const = 0;
    [[nodiscard]] virtual std::optional<std::string> navigationItemTitle() const = 0;
};

// The topmost screen: the one the user is looking at.
struct ApplicationTracking {
    [[nodiscard]] static std::shared_ptr<ScreenNode> topViewController(std::shared_ptr<ScreenNode> from);
    // The root screen of the application's window. The platform has no application window yet,
    // so there is none.
    [[nodiscard]] static std::shared_ptr<ScreenNode> rootViewController();
};

// The topmost screen's title (an empty one included), else its navigation item's title.
[[nodiscard]] std::optional<std::string> currentPageTitle();
// The same, walking from the given root.
[[nodiscard]] std::optional<std::string> currentPageTitle(const std::shared_ptr<ScreenNode>& root);

}  // namespace trackline
