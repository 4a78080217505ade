#pragma once
// The topmost screen: the one the user is looking at, walked over the screens the toolkit's view
// controllers are (platform::ScreenNode).

#include <memory>
#include <optional>
#include <string>

#include "Platform/runtime/ScreenNode.hpp"

namespace trackline {

using platform::ScreenNode;

struct ApplicationTracking {
    [[nodiscard]] static std::shared_ptr<ScreenNode> topViewController(std::shared_ptr<ScreenNode> from);
    // The root screen of the application's key window, as the toolkit answers it; none without a
    // window (or off the main thread).
    [[nodiscard]] static std::shared_ptr<ScreenNode> rootViewController();
};

// The topmost screen's title (an empty one included), else its navigation item's title.
[[nodiscard]] std::optional<std::string> currentPageTitle();
// The same, walking from the given root.
[[nodiscard]] std::optional<std::string> currentPageTitle(const std::shared_ptr<ScreenNode>& root);

}  // namespace trackline
