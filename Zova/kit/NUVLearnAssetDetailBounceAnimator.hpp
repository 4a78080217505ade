#pragma once
// The push into the asset detail pager: the pushed screen slides in from the trailing edge over
// Duration. Main thread only.

#include <memory>

#include "Platform/ui/controllers/TransitionContext.hpp"

namespace zova {

class NUVLearnAssetDetailBounceAnimator : public platform::AnimatedTransitioning {
public:
    static constexpr double Duration = 0.2;

    double transitionDuration(const platform::TransitionContext& context) const override;
    void animateTransition(const std::shared_ptr<platform::TransitionContext>& context) override;
};

}  // namespace zova
