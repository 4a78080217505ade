/*
 * Finds where a control sits in the window and taps that point once it is found to be reachable.
 * The two waiting methods fail at once when the target can't be located, then poll until it can be
 * reached; the back variant makes a single attempt.
 */
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/Toolbar.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/geometry/Point.hpp"
#include "Zova/demo/DemoDriver.hpp"

namespace zova {

namespace {

std::optional<platform::Point> demoTapCentre(const std::shared_ptr<platform::View>& view) {
    auto window = view ? view->window() : nullptr;
    if (!window) return std::nullopt;
    // Pending layout is applied first, or the bounds could be stale and the point miss the view.
    window->layoutIfNeeded();
    return view->convertPointToWindow(view->bounds().center());
}

// The bar that draws the item or holds its custom view.
std::shared_ptr<platform::View> demoBarAt(platform::TestDriver& driver, platform::Point point) {
    auto window = driver.window();
    if (!window) return nullptr;
    for (auto hit = window->hitTest(point, nullptr); hit; hit = hit->superview())
        if (std::dynamic_pointer_cast<platform::NavigationBar>(hit) || std::dynamic_pointer_cast<platform::Toolbar>(hit)) return hit;
    return nullptr;
}

}  // namespace

bool DemoDriver::tapWhenReachable(const char* step, const std::shared_ptr<platform::View>& view) {
    if (!demoTapCentre(view)) return failed(step, view ? "the view to tap is not on screen" : "nothing to tap");
    std::optional<platform::Point> at;
    // The point is worked out again on each poll, so a view that has been moving is tapped where
    // it was last seen.
    if (!waitFor(step, [&] { return (at = demoTapCentre(view)) && driver_.reaches(*at, view); })) return false;
    driver_.tapAt(*at);
    return true;
}

bool DemoDriver::tapBarItemWhenReachable(const char* step, const std::string& label) {
    if (!driver_.barItemPoint(label)) return failed(step, driver_.lastFailure());
    std::optional<platform::Point> at;
    if (!waitFor(step, [&] { return (at = driver_.barItemPoint(label)) && demoBarAt(driver_, *at); })) return false;
    driver_.tapAt(*at);
    return true;
}

// Returns false without tapping or reporting a failed step, so a polling caller can simply call it
// again.
bool DemoDriver::tapBackIfReachable() {
    auto at = driver_.backButtonPoint();
    if (!at || !demoBarAt(driver_, *at)) return false;
    driver_.tapAt(*at);
    return true;
}

}  // namespace zova
