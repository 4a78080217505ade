#pragma once
// Two split-view operations the tablet menu needs: whether a size fills the screen in landscape,
// and hiding a primary column that overlays the content. Main thread only.

#include "Platform/ui/geometry/Size.hpp"

namespace platform {
class SplitViewController;
class View;
}  // namespace platform

namespace zova {

struct SplitViewHelpers {
    // Wider than tall and exactly the screen's size: a window narrower than the screen (beside
    // another app) never is. No window, or a window outside the scene, counts as no.
    static bool isFullScreenLandscape(platform::Size size);
    // The size a split view is judged by: its window's when it is in one (a tab bar controller
    // around the split keeps room for its hidden bar, so the split's own view is shorter than the
    // screen it fills), else its view's.
    static platform::Size geometrySize(platform::View& view);
    // Outside full-screen landscape, sends the display-mode button's action on the next turn of
    // the main queue, as a tap on the button would.
    static void dismissPrimaryColumn(platform::SplitViewController& split);
};

}  // namespace zova
