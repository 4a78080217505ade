#pragma once
// The push into the asset detail pager on a phone: the pushed screen slides in from the trailing
// edge over Duration (from the left in a right-to-left layout, where the tab bar slides out to the
// right meanwhile). When the slide is over both are untransformed again, the pushed screen's
// animateCollection runs (NUVCollectionAnimating; a cancelled push too) and the transition
// completes, finished unless it was cancelled. Main thread only.

#include <memory>

#include "Platform/ui/controllers/TransitionContext.hpp"

namespace platform {
class TabBar;
}

namespace zova {

class NUVLearnAssetDetailBounceAnimator : public platform::AnimatedTransitioning {
public:
    static constexpr double Duration = 0.2;

    double transitionDuration(const platform::TransitionContext& context) const override;
    void animateTransition(const std::shared_ptr<platform::TransitionContext>& context) override;

    // The tab bar of the root controller of the scene's first window, when that root is a tab-bar
    // controller.
    static std::shared_ptr<platform::TabBar> rootTabBar();
};

}  // namespace zova
