#pragma once
// Controllers that elements bring into the hierarchy: a child of the nearest hosting controller
// (its appearance follows the host's), and taken out again when the element goes. Internal.

#include <memory>

namespace platform {
class ViewController;
}

namespace platform::declarative::detail {

// Adds `child` to `host` (and gives it its appearance when the host is on screen).
void attachChild(const std::shared_ptr<ViewController>& host, const std::shared_ptr<ViewController>& child);
// Takes it out: disappearance when it was on screen, its view out of the tree, out of its parent.
void detachChild(const std::shared_ptr<ViewController>& child);

}  // namespace platform::declarative::detail
