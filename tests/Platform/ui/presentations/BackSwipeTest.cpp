/*
 * Checks that a navigation transition driven by a finger or by an app's own interaction ends in a
 * consistent state, whether it finishes or is cancelled. The first tests drag back over the
 * standard pop; the last one pushes with an animator and an interaction supplied by a delegate.
 * Screens and animator write to one log, so the order and balance of their calls can be compared.
 * After a drag or a cancel the driver has to settle before the stack is examined, because the
 * transition still has to play out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/TransitionContext.hpp"
#include "Platform/ui/controllers/TransitionCoordinator.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/presentations/InteractiveTransition.hpp"
#include "../LoggingScreen.hpp"
#include "../UITestFixture.hpp"

namespace ui_backswipetest {

using namespace platform;
using Screen = ui_test::LoggingScreen;
using Log = std::vector<std::string>;

// Starts each test with screen b pushed over the root a, both settled and the log empty, so that
// there is something to swipe back from.
class BackSwipeTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        navigation = NavigationController::withRoot(a);
        window->setRootViewController(navigation);
        navigation->pushViewController(b, false);
        driver->runUntilIdle();
        log.clear();
    }
    // Declared before the two screens because their initialisers use it; members are built in this
    // order and destroyed in reverse, so the log outlives them.
    Log log;
    std::shared_ptr<Screen> a = std::make_shared<Screen>("A", log);
    std::shared_ptr<Screen> b = std::make_shared<Screen>("B", log);
    std::shared_ptr<NavigationController> navigation;
};

// Runs the cancelled swipe first and the completed one on the same stack afterwards, so the second
// also shows that the first left nothing behind.
TEST_F(BackSwipeTest, AShortSwipeIsCancelledAndALongOnePops) {
    bool cancelledSeen = false;
    EXPECT_FALSE(driver->dragBack(60, 0));
    driver->settle();
    // After a cancel the calls have to balance. B was told it would leave and disappear, so it is
    // told that it appears again and has a settled parent; A began to appear and is taken back to
    // disappeared without ever getting viewDidAppear.
    EXPECT_EQ(log, (Log{"B willMoveToParent(none) moving-from", "B viewWillDisappear moving-from", "A viewWillAppear",
                        "A viewWillDisappear", "B viewWillAppear moving-from", "A viewDidDisappear",
                        "B viewDidAppear moving-from", "B didMoveToParent moving-from"}));
    EXPECT_EQ(navigation->topViewController(), b) << "the stack stays";
    EXPECT_EQ(b->view()->frame(), navigation->view()->bounds()) << "back in place";
    EXPECT_EQ(a->viewIfLoaded()->superview(), nullptr);
    EXPECT_FALSE(navigation->isTransitioning());

    log.clear();
    EXPECT_TRUE(driver->dragBack(250, 0));
    // Registered between the end of the drag and the settle, while the coordinator still exists;
    // after the settle it is null.
    navigation->transitionCoordinator()->animateAlongsideTransition(
        {}, [&](const TransitionCoordinator& c) { cancelledSeen = c.isCancelled(); });
    driver->settle();
    EXPECT_EQ(navigation->topViewController(), a);
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_FALSE(cancelledSeen);
    EXPECT_EQ(navigation->transitionCoordinator(), nullptr);
}

// Each reason is tested by itself: first the gesture is off with a screen to pop, then it is on
// with just the root left. The log is cleared between them because the pop in the middle logs its
// own calls.
TEST_F(BackSwipeTest, TheSwipeDoesNothingWhenDisabledOrOnTheRoot) {
    navigation->setInteractivePopGestureEnabled(false);
    EXPECT_FALSE(driver->dragBack(250, 2000));
    driver->settle();
    EXPECT_EQ(navigation->topViewController(), b);
    EXPECT_TRUE(log.empty());
    navigation->setInteractivePopGestureEnabled(true);
    (void)navigation->popViewController(false);
    log.clear();
    EXPECT_FALSE(driver->dragBack(250, 2000));
    EXPECT_TRUE(log.empty());
}

// An app's push animator driven by its own interaction: cancelled, the transition completes as not
// finished, and the step the animator runs at its end still runs.
class Bounce : public AnimatedTransitioning {
public:
    explicit Bounce(Log& log) : log_(log) {}
    double transitionDuration(const TransitionContext&) const override { return 0.2; }
    // Slides the incoming view in from one full width to the right. The end step reports whether
    // the transition was cancelled instead of assuming success, and it holds the context so that
    // it still exists then.
    void animateTransition(const std::shared_ptr<TransitionContext>& context) override {
        auto to = context->toView();
        context->containerView()->addSubview(to);
        double w = to->frame().width();
        to->setTransform(AffineTransform::makeTranslation(w, 0));
        View::animate(transitionDuration(*context), [&] { to->setTransform({}); }, [this, context](bool) {
            log_.push_back("animateCollection");
            context->completeTransition(!context->transitionWasCancelled());
        });
    }

private:
    Log& log_;
};

// Supplies the bounce animator for pushes and returns none for other operations, while the
// interaction is the same object each time, so the test can drive the transition from outside.
class Delegate : public NavigationControllerDelegate {
public:
    explicit Delegate(Log& log) : animator(std::make_shared<Bounce>(log)) {}
    std::shared_ptr<AnimatedTransitioning> animationControllerFor(NavigationController&, Operation operation, ViewController&,
                                                                  ViewController&) override {
        return operation == Operation::Push ? animator : nullptr;
    }
    std::shared_ptr<InteractiveTransitioning> interactionControllerFor(NavigationController&, AnimatedTransitioning&) override {
        return interaction;
    }
    std::shared_ptr<Bounce> animator;
    std::shared_ptr<PercentDrivenInteractiveTransition> interaction = std::make_shared<PercentDrivenInteractiveTransition>();
};

TEST_F(BackSwipeTest, ACancelledInteractivePushCompletesAsNotFinishedAndTheAnimatorsStepRuns) {
    auto delegate = std::make_shared<Delegate>(log);
    navigation->setDelegate(delegate);
    auto pager = std::make_shared<Screen>("Pager", log);
    navigation->pushViewController(pager, true);
    delegate->interaction->update(0.3);
    // Far longer than the animator's 0.2 seconds. A transition that ran on its own clock would be
    // over by now, so still being in progress shows that the interaction holds it at 0.3.
    advance(1);
    EXPECT_TRUE(navigation->isTransitioning()) << "held by the interaction";
    EXPECT_TRUE(navigation->transitionCoordinator()->isInteractive());
    delegate->interaction->cancel();
    driver->settle();
    // The end step must run once even though the push was undone, since an app may do its tidying
    // there.
    EXPECT_EQ(std::count(log.begin(), log.end(), "animateCollection"), 1);
    EXPECT_EQ(navigation->topViewController(), b);
    EXPECT_EQ(pager->parent(), nullptr);
    EXPECT_EQ(pager->viewIfLoaded()->superview(), nullptr);
    EXPECT_EQ(pager->view()->transform(), AffineTransform::makeTranslation(window->bounds().width(), 0))
        << "played back to where the animator started it";
}

}  // namespace ui_backswipetest
