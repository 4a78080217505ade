#pragma once
// Back to the top of a tab's root list when its tab is selected again. Main thread only.

#include <memory>

namespace platform {
class ScrollView;
class NavigationController;
}  // namespace platform

namespace zova {

struct ScrollViewHelpers {
    // Taller bars (a large title) keep their place.
    static constexpr double MaximumBarHeight = 50;

    // Animated to just above the first row, under a standard bar of a one-screen stack; nothing
    // otherwise.
    static void scrollToTop(const std::shared_ptr<platform::ScrollView>& scrollView,
                            const std::shared_ptr<platform::NavigationController>& navigation);
};

}  // namespace zova
