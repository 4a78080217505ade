#pragma once
// What a presented controller keeps about its presentation: its style as presented, where the
// host's view was before a full-screen presentation took it out of the window, and a sheet's
// swipe-down recogniser.

#include <cstddef>
#include <memory>

namespace platform {
class View;
class Window;
class PanGesture;
class ViewController;
struct Rect;
}  // namespace platform

namespace platform::ui_detail {

struct Presentation {
    bool fullScreen = false;
    std::weak_ptr<View> coveredSuperview;
    std::size_t coveredIndex = 0;
    std::shared_ptr<PanGesture> swipe;

    // The presented view's frame in the window.
    static Rect frameIn(const Window& window, bool fullScreen);
    // Puts the sheet's swipe recogniser on the presented view.
    static void installSwipe(ViewController& presented);
};

}  // namespace platform::ui_detail
