#pragma once
// The least a walk to the topmost screen reads of a screen, so that code below the toolkit (the
// event framework) can walk the toolkit's view controllers without depending on it. A screen is a
// plain screen, a navigation container or a tab container. The toolkit's controllers implement it
// and its windows answer the root.

#include <memory>
#include <optional>
#include <string>

#include "Platform/runtime/Hook.hpp"

namespace platform {

class ScreenNode {
public:
    enum class Container { none, navigation, tab };

    virtual ~ScreenNode() = default;

    virtual Container screenContainer() const { return Container::none; }
    // A navigation container's visible screen.
    [[nodiscard]] virtual std::shared_ptr<ScreenNode> visibleScreen() const { return nullptr; }
    // A tab container's selected screen.
    [[nodiscard]] virtual std::shared_ptr<ScreenNode> selectedScreen() const { return nullptr; }
    // The screen this one presents, if any.
    [[nodiscard]] virtual std::shared_ptr<ScreenNode> presentedScreen() const = 0;
    // None when no title was ever set; an empty one is a title.
    virtual std::optional<std::string> screenTitle() const = 0;
    [[nodiscard]] virtual std::optional<std::string> navigationItemTitle() const = 0;

    // The root screen of the application's key window. The toolkit installs it when a window
    // first becomes key; it answers on the main thread only (the toolkit is main-thread only),
    // and nothing elsewhere.
    static Hook<std::shared_ptr<ScreenNode>()>& rootScreenHook();
};

}  // namespace platform
