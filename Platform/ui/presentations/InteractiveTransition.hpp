#pragma once
// Interactive transitions: an interaction controller drives a transition's animation by hand
// instead of the clock running it at once. The percent-driven one holds the transition's animation
// (the animator's, or the standard one, with the alongside animations) at the fraction `update`
// gives; `finish` lets it run on to its end on the clock over what is left of its duration,
// `cancel` runs it back over the part already shown and puts the views back where they were; either
// way the transition then completes (cancelled: as not finished). A sheet's swipe down and the
// navigation controller's back swipe are percent-driven. Main thread only.

#include <memory>

namespace platform {

class TransitionContext;
namespace ui_detail {
class AnimationScrub;
}

class InteractiveTransitioning {
public:
    virtual ~InteractiveTransitioning() = default;
    virtual void startInteractiveTransition(const std::shared_ptr<TransitionContext>& context) = 0;
};

class PercentDrivenInteractiveTransition : public InteractiveTransitioning {
public:
    PercentDrivenInteractiveTransition();
    ~PercentDrivenInteractiveTransition() override;

    void startInteractiveTransition(const std::shared_ptr<TransitionContext>& context) override;
    // 0 ... 1 of the way; calls before the transition starts take effect when it does.
    void update(double percentComplete);
    void finish();
    void cancel();
    double percentComplete() const { return percent_; }
    bool isRunning() const { return context_ != nullptr && !ended_; }

private:
    void end(bool finishing);

    std::shared_ptr<TransitionContext> context_;
    std::unique_ptr<ui_detail::AnimationScrub> scrub_;
    double percent_ = 0;
    bool ended_ = false;
    bool finishing_ = false;
};

}  // namespace platform
