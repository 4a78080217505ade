/*
 * Runs one custom modal presentation and its dismissal on the manual clock. Owner is the
 * presenting screen, the delegate asked for an animator in each direction, and that animator
 * itself, passing the context on to the short-video animator it holds. The test brackets Owner's
 * 0.25 s with steps of 0.2 s and 0.1 s: at 0.2 the completion must not have run, at 0.3 it must
 * have.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/TransitionContext.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/presentations/TransitioningDelegate.hpp"
#include "ShortVideoUiTestSupport.hpp"
#include "Zova/shortvideo/ui/ZOVAPlusViewControllerTransitionAnimator.hpp"

namespace zovaplustransitiontest {

using platform::ViewController;
using zova::ZOVAPlusViewControllerTransitionAnimator;

// What an owner screen does: it is the transitioning delegate, answers both directions with a
// quarter-second animator and hands the context to the short-video animator.
class Owner : public ViewController, public platform::TransitioningDelegate, public platform::AnimatedTransitioning {
public:
    static constexpr double Duration = 0.25;
    std::shared_ptr<platform::AnimatedTransitioning> animationControllerForPresented(const std::shared_ptr<ViewController>&,
                                                                                     const std::shared_ptr<ViewController>&,
                                                                                     const std::shared_ptr<ViewController>&) override {
        // The cast goes sideways from the controller to its animator side and shares ownership
        // with it. shared_from_this() needs an Owner already held by a shared_ptr, which is why
        // the test uses make_shared.
        return std::dynamic_pointer_cast<platform::AnimatedTransitioning>(shared_from_this());
    }
    std::shared_ptr<platform::AnimatedTransitioning> animationControllerForDismissed(const std::shared_ptr<ViewController>&) override {
        return std::dynamic_pointer_cast<platform::AnimatedTransitioning>(shared_from_this());
    }
    double transitionDuration(const platform::TransitionContext&) const override { return Duration; }
    void animateTransition(const std::shared_ptr<platform::TransitionContext>& context) override {
        // Counted before the hand-over, so the test can tell that each direction came through
        // here: 1 after presenting, 2 after dismissing.
        ++transitions;
        animator.animateTransition(context);
    }

    ZOVAPlusViewControllerTransitionAnimator animator;
    int transitions = 0;
};

using ZOVAPlusTransitionTest = shortvideouitest::ShortVideoUiTest;

// The pager fades in over the owner's quarter second and out again on dismissal; the owner sits
// in a navigation stack, so the dismissal also returns to a navigation controller.
TEST_F(ZOVAPlusTransitionTest, ThePagerFadesInAndOutOverTheOwnersDuration) {
    auto owner = std::make_shared<Owner>();
    auto stack = platform::NavigationController::withRoot(owner);
    window->setRootViewController(stack);
    driver->runUntilIdle();

    auto pager = std::make_shared<ViewController>();
    auto navigation = platform::NavigationController::withRoot(pager);
    navigation->setModalPresentationStyle(ViewController::ModalPresentationStyle::Custom);
    // Both the custom style and the delegate are set before present(), so that the transition asks
    // Owner for its animator.
    navigation->setTransitioningDelegate(std::dynamic_pointer_cast<platform::TransitioningDelegate>(owner));
    bool presented = false;
    owner->present(navigation, true, [&] { presented = true; });
    driver->runUntilIdle();
    ASSERT_EQ(owner->transitions, 1);
    // Kept in a local so the same view can still be checked after the dismissal has taken it out
    // of the window.
    auto shown = navigation->view();
    ASSERT_TRUE(shown->window()) << "the animator puts the pager into the container";
    EXPECT_DOUBLE_EQ(shown->alpha(), 1) << "the model value; the layer animates towards it";
    EXPECT_TRUE(shown->layer()->hasAnimations());
    advance(0.2);
    EXPECT_FALSE(presented) << "still fading in";
    advance(0.1);
    EXPECT_TRUE(presented);
    EXPECT_FALSE(shown->layer()->hasAnimations());
    EXPECT_EQ(shown->frame(), window->bounds());

    bool dismissed = false;
    navigation->dismiss(true, [&] { dismissed = true; });
    driver->runUntilIdle();
    ASSERT_EQ(owner->transitions, 2);
    EXPECT_DOUBLE_EQ(shown->alpha(), 0) << "a dismissal fades out, also back to a navigation stack";
    advance(0.2);
    EXPECT_FALSE(dismissed);
    advance(0.1);
    EXPECT_TRUE(dismissed);
    EXPECT_FALSE(shown->window());
    // The owner must also let go of the presented controller, not just lose its view from the
    // screen.
    EXPECT_EQ(owner->presentedViewController(), nullptr);
}

}  // namespace zovaplustransitiontest
