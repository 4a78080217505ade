#pragma once
// The player's zoom over the screen it opens from. Presenting, the source screen freezes into a
// snapshot that grows out of view while the player grows from the source's centre, turned a
// quarter to landscape; dismissing, the player shrinks and fades back into that centre while the
// snapshot returns to its size and then leaves. Every change is over by half of the duration;
// the transition completes at its end.
//
// The presenting code makes one, sets sourceVC and isPresenting (true to present, false for the
// matching dismissal) and answers it as the transition's animator; live in a std::shared_ptr.
// Main thread only.

#include <memory>

#include "Platform/ui/controllers/TransitionContext.hpp"

namespace platform {
class View;
class ViewController;
}  // namespace platform

namespace zova {

class NUVVideoPlayerTransitionController : public platform::AnimatedTransitioning,
                                           public std::enable_shared_from_this<NUVVideoPlayerTransitionController> {
public:
    // Seconds.
    double presentationDuration = 1.0;
    double dismissalDuration = 1.0;
    // The source screen as it looked when the player came; kept in the container after the
    // presentation, removed at the end of the dismissal.
    std::shared_ptr<platform::View> snapShot;
    bool isPresenting = false;
    std::shared_ptr<platform::ViewController> sourceVC;

    double transitionDuration(const platform::TransitionContext& context) const override;
    void animateTransition(const std::shared_ptr<platform::TransitionContext>& context) override;

    void presentAnimation(const std::shared_ptr<platform::TransitionContext>& context);
    void dismissAnimation(const std::shared_ptr<platform::TransitionContext>& context);
};

}  // namespace zova
