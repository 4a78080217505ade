/*
 * Exercises the contract between a custom presentation controller, its transitioning delegate and
 * the transition that runs them. One half is a realistic half-height sheet with a dimmed backdrop,
 * checked for its frame, fade, tap, cancelled dismissal and rotation. The other half is a recorder
 * that acts as both presentation controller and animator, so that the order of calls can be
 * compared as one list. The delegates keep the controller they made, which lets a test inspect it
 * after the transition. The last test expects an abort when a present is made from inside
 * will-begin.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/TransitionContext.hpp"
#include "Platform/ui/controllers/TransitionCoordinator.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/gestures/TapGesture.hpp"
#include "Platform/ui/presentations/InteractiveTransition.hpp"
#include "Platform/ui/presentations/PresentationController.hpp"
#include "Platform/ui/presentations/TransitioningDelegate.hpp"
#include "../LoggingScreen.hpp"
#include "../UITestFixture.hpp"

namespace ui_custompresentationtest {

using namespace platform;
using Screen = ui_test::LoggingScreen;
using Log = std::vector<std::string>;
using Style = ViewController::ModalPresentationStyle;

// The half-height presentation an app writes on the contract: a dimmed backdrop made in will-begin
// that holds the presented view, faded alongside with the presenting navigation bar dimmed, a tap
// on it dismisses; removed only when a dismissal completes; resized on rotation.
class HalfModal : public PresentationController {
public:
    // Looks for the navigation controller around the presenting screen and falls back to the
    // presenting screen itself if that is one. It may find none, which is why later uses of
    // parentNav check it first.
    HalfModal(const std::shared_ptr<ViewController>& presented, const std::shared_ptr<ViewController>& presenting, Log& log)
        : PresentationController(presented, presenting), log_(log) {
        if (presenting) {
            parentNav = presenting->navigationController();
            if (!parentNav) parentNav = std::dynamic_pointer_cast<NavigationController>(presenting);
        }
    }
    // The sheet rests on the bottom edge, so y and height add up to the container's height. In a
    // container 800 points high, ordinary text sizes give y 400 and height 400, the smaller
    // accessibility sizes 266.67 and 533.33, and AccessibilityExtraLarge or above 160 and 640. The
    // ordinary sizes return first, so the comparison just divides the accessibility ones and
    // relies on the categories being ordered by size.
    Rect frameOfPresentedViewInContainerView() const override {
        Rect b = containerView()->bounds();
        double h = b.height();
        auto category = traitCollection().preferredContentSizeCategory;
        if (!isAccessibilityCategory(category)) return {0, h * 0.5, b.width(), h * 0.5};
        if (category >= ContentSizeCategory::AccessibilityExtraLarge) return {0, h / 5, b.width(), h / 5 * 4};
        return {0, h / 3, b.width(), h / 3 * 2};
    }
    // Builds the backdrop on first use and returns the same view afterwards, so will-begin and
    // later callers work on one object. The fixed rectangle is used when there is no container
    // yet.
    std::shared_ptr<View> dimmingView() {
        if (!dimming) {
            dimming = std::make_shared<View>(containerView() ? containerView()->bounds() : Rect{0, 0, 375, 812});
            dimming->setBackgroundColor(Color(0, 0, 0, 0.4));
            // Held weakly so that the tap action does not keep the presented controller alive; a
            // tap after it has gone is logged and does nothing more.
            std::weak_ptr<ViewController> presented = presentedViewController();
            dimming->addGestureRecognizer(GestureRecognizer::make<TapGesture>(nullptr, Action("dismissPresentedViewController", [this, presented](Object*, const Event*) {
                log_.push_back("backdrop tapped");
                if (auto p = presented.lock()) p->dismiss(true);
            })));
        }
        return dimming;
    }
    // Sets up the start of the fade and hands the rest to the coordinator, so the backdrop and the
    // bar move in step with the sheet. Without a container or a coordinator it leaves the backdrop
    // out of the view tree.
    void presentationTransitionWillBegin() override {
        auto backdrop = dimmingView();
        auto coordinator = presentingViewController()->transitionCoordinator();
        if (!containerView() || !coordinator) return;
        // Has to come before the alongside block, which sets 1; otherwise there would be no change
        // to animate.
        backdrop->setAlpha(0);
        containerView()->addSubview(backdrop);
        // Puts the sheet inside the backdrop for the moment. The standard transition later moves
        // it to the container, which is why the sheet is not dimmed or faded with the backdrop in
        // the end.
        backdrop->addSubview(presentedViewController()->view());
        coordinator->animateAlongsideTransition([this, backdrop](const TransitionCoordinator&) {
            backdrop->setAlpha(1);
            if (parentNav) parentNav->navigationBar()->setTintAdjustmentMode(TintAdjustmentMode::Dimmed);
        }, {});
    }
    void dismissalTransitionWillBegin() override {
        auto coordinator = presentingViewController()->transitionCoordinator();
        if (!coordinator) return;
        // Running the fade alongside, and not as an animation of its own, lets an interactive
        // dismissal hold it half way or play it back.
        coordinator->animateAlongsideTransition([this](const TransitionCoordinator&) {
            dimming->setAlpha(0);
            if (parentNav) parentNav->navigationBar()->setTintAdjustmentMode(TintAdjustmentMode::Normal);
        }, [this](const TransitionCoordinator&) { parentNav.reset(); });
    }
    // Called for a cancelled dismissal too. In that case the sheet stays up and still needs its
    // backdrop, so the early return keeps it; a completed one removes the view and drops the
    // reference, which the tests read as null.
    void dismissalTransitionDidEnd(bool completed) override {
        log_.push_back(std::string("dismissalTransitionDidEnd ") + (completed ? "true" : "false"));
        if (!completed) return;
        dimming->removeFromSuperview();
        dimming.reset();
    }
    void viewWillTransitionToSize(Size size, const std::shared_ptr<TransitionCoordinator>& coordinator) override {
        PresentationController::viewWillTransitionToSize(size, coordinator);
        log_.push_back("viewWillTransitionToSize");
        // The frame was set from the old container size, so it has to be set again here. The check
        // covers a size change with no backdrop, before a present or after a completed dismissal.
        if (dimming) dimming->setFrame({0, 0, size.width, size.height});
    }

    std::shared_ptr<View> dimming;
    std::shared_ptr<NavigationController> parentNav;

private:
    Log& log_;
};

// Makes a new HalfModal for each present and keeps the latest in made, so a test can reach the
// controller that the transition uses.
class HalfModalDelegate : public TransitioningDelegate {
public:
    explicit HalfModalDelegate(Log& log) : log_(log) {}
    std::shared_ptr<PresentationController> presentationControllerFor(const std::shared_ptr<ViewController>& presented,
                                                                      const std::shared_ptr<ViewController>&,
                                                                      const std::shared_ptr<ViewController>& source) override {
        // Passes on the source, the screen that was asked to present, and ignores the presenting
        // controller in the second argument. The backdrop test relies on this when it expects the
        // root screen.
        made = std::make_shared<HalfModal>(presented, source, log_);
        return made;
    }
    std::shared_ptr<InteractiveTransitioning> interactionControllerForDismissal(AnimatedTransitioning*) override {
        return interaction;
    }
    std::shared_ptr<HalfModal> made;
    // Null lets a dismissal run by itself. A test sets it before dismissing to hold, move or
    // cancel the transition, and has to clear it again for a plain dismissal.
    std::shared_ptr<PercentDrivenInteractiveTransition> interaction;

private:
    Log& log_;
};

// Puts the root screen in a navigation controller, so there is a bar to dim, and prepares the
// second screen with the custom style and its delegate, both of which must be set before it is
// presented.
class CustomPresentationTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        navigation = NavigationController::withRoot(root);
        window->setRootViewController(navigation);
        driver->runUntilIdle();
        presented->setModalPresentationStyle(Style::Custom);
        presented->setTransitioningDelegate(delegate);
    }
    // Converting to a null view gives window coordinates, so frames can be compared whichever
    // container holds the view.
    Rect windowFrame(const std::shared_ptr<View>& view) const { return view->convertRect(view->bounds(), nullptr); }

    // Comes before the screens and the delegate because their initialisers use it; members are
    // built in the order they are declared.
    Log log;
    std::shared_ptr<Screen> root = std::make_shared<Screen>("Root", log);
    std::shared_ptr<Screen> presented = std::make_shared<Screen>("Sheet", log);
    std::shared_ptr<NavigationController> navigation;
    std::shared_ptr<HalfModalDelegate> delegate = std::make_shared<HalfModalDelegate>(log);
};

TEST_F(CustomPresentationTest, TheHalfHeightFrameFollowsTheTextSizeOfAnEightHundredPointContainer) {
    // Fixes the container's height so that the expected numbers can be checked by hand: a third of
    // 800 is 266.67 and a fifth is 160.
    driver->resizeWindow({375, 800});
    struct Case {
        ContentSizeCategory category;
        double y, height;
    };
    for (auto c : {Case{ContentSizeCategory::Large, 400, 400}, Case{ContentSizeCategory::AccessibilityMedium, 266.67, 533.33},
                   Case{ContentSizeCategory::AccessibilityExtraExtraExtraLarge, 160, 640}}) {
        SCOPED_TRACE(int(c.category));
        // Set before the present, because the frame is computed from the text size that the
        // presentation controller sees.
        driver->setContentSizeCategory(c.category);
        root->present(presented, true);
        driver->settle();
        Rect frame = windowFrame(presented->view());
        EXPECT_NEAR(frame.minY(), c.y, 0.01);
        EXPECT_NEAR(frame.height(), c.height, 0.01);
        EXPECT_EQ(frame.width(), 375);
        // Lets the same screen be presented again in the next round, where the delegate makes a
        // new controller for it.
        presented->dismiss(false);
    }
}

TEST_F(CustomPresentationTest, TheBackdropFadesInAlongsideDimsTheBarAndOnlyATapOnItDismisses) {
    root->present(presented, true);
    // A copy of the shared pointer keeps the controller alive past the dismissal, so that its
    // cleared fields can be examined at the end.
    auto modal = delegate->made;
    ASSERT_TRUE(modal);
    EXPECT_EQ(modal->presentingViewController(), root) << "what the delegate was given";
    EXPECT_EQ(modal->parentNav, navigation);
    advance(ViewController::PresentDuration / 2);
    // Reads the presentation layer, which holds the value on screen at this moment; the view's own
    // alpha was already set to its final 1 by the alongside block.
    EXPECT_NEAR(modal->dimming->layer()->presentation()->opacity(), 0.5, 0.1) << "alongside the transition";
    driver->settle();
    EXPECT_EQ(navigation->navigationBar()->tintAdjustmentMode(), TintAdjustmentMode::Dimmed);
    EXPECT_EQ(presented->view()->superview(), modal->containerView())
        << "the standard transition moved the view out of the backdrop, above it";

    ASSERT_TRUE(driver->tap(presented->view()));
    EXPECT_EQ(std::count(log.begin(), log.end(), "backdrop tapped"), 0) << "a tap on the sheet misses the backdrop";
    EXPECT_EQ(root->presentedViewController(), presented);

    ASSERT_TRUE(driver->tapBackdrop()) << driver->lastFailure();
    driver->settle();
    EXPECT_EQ(std::count(log.begin(), log.end(), "backdrop tapped"), 1);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(modal->dimming, nullptr) << "removed once the dismissal completed";
    EXPECT_EQ(modal->parentNav, nullptr);
    EXPECT_EQ(navigation->navigationBar()->tintAdjustmentMode(), TintAdjustmentMode::Normal);
    EXPECT_EQ(window->subviews().size(), 1u) << "the container went too";
}

// Holds a dismissal half way, cancels it, checks that the sheet is back as it was, and then
// dismisses again without an interaction to show that the cancel left nothing blocked.
TEST_F(CustomPresentationTest, ACancelledInteractiveDismissalKeepsTheBackdropAndBalancesTheCalls) {
    root->present(presented, true);
    driver->settle();
    auto modal = delegate->made;
    Rect shown = windowFrame(presented->view());
    // Set after the present has settled, so it drives the dismissal alone.
    delegate->interaction = std::make_shared<PercentDrivenInteractiveTransition>();
    bool cancelledSeen = false, completed = false;
    log.clear();
    presented->dismiss(true, [&] { completed = true; });
    // The coordinator exists once the dismissal has begun, so this has to follow the dismiss call.
    // Its completion also runs for a cancelled transition and can tell the two apart, unlike the
    // completion passed to dismiss.
    presented->transitionCoordinator()->animateAlongsideTransition(
        {}, [&](const TransitionCoordinator& c) { cancelledSeen = c.isCancelled(); });
    delegate->interaction->update(0.5);
    driver->runUntilIdle();
    advance(1);
    // The position is the centre of the layer. A sheet 400 points high that is half dismissed sits
    // about 200 below its resting centre, between the limits of 100 and 400 checked next.
    double held = presented->view()->layer()->presentation()->position().y;
    EXPECT_GT(held, shown.midY() + 100) << "half way down";
    EXPECT_LT(held, shown.midY() + shown.height()) << "held, not run to the end";
    EXPECT_NEAR(modal->dimming->layer()->presentation()->opacity(), 0.5, 0.05) << "the alongside fade held at half";
    EXPECT_TRUE(presented->isBeingDismissed());
    delegate->interaction->cancel();
    driver->settle();
    // The presentation controller hears that the dismissal did not complete before the sheet is
    // told that it appears again, and viewDidDisappear is absent because the sheet never left.
    EXPECT_EQ(log, (Log{"Sheet viewWillDisappear dismissing", "dismissalTransitionDidEnd false", "Sheet viewWillAppear",
                        "Sheet viewDidAppear"}));
    EXPECT_TRUE(cancelledSeen);
    EXPECT_FALSE(completed) << "a cancelled dismissal runs no completion";
    EXPECT_EQ(root->presentedViewController(), presented);
    ASSERT_TRUE(modal->dimming);
    EXPECT_EQ(modal->dimming->superview(), modal->containerView()) << "the backdrop stays";
    EXPECT_EQ(modal->dimming->alpha(), 1) << "faded back in";
    EXPECT_EQ(windowFrame(presented->view()), shown);
    EXPECT_FALSE(presented->isBeingDismissed());
    EXPECT_EQ(presented->transitionCoordinator(), nullptr);

    // Without this the delegate would hand out the used interaction again and the second dismissal
    // would wait to be driven.
    delegate->interaction.reset();
    presented->dismiss(true, [&] { completed = true; });
    driver->settle();
    EXPECT_TRUE(completed);
}

// Uses a tablet profile and an unanimated present, so that the rotation is the one transition in
// the log being counted.
TEST_F(CustomPresentationTest, RotationReachesThePresentationControllerBeforeTheContainerResizes) {
    app->applyProfile(DeviceProfile::tablet());
    driver->runUntilIdle();
    root->present(presented, false);
    auto modal = delegate->made;
    log.clear();
    ASSERT_TRUE(driver->rotate(InterfaceOrientation::LandscapeLeft)) << driver->lastFailure();
    driver->settle();
    EXPECT_EQ(std::count(log.begin(), log.end(), "viewWillTransitionToSize"), 1);
    Rect container = modal->containerView()->bounds();
    EXPECT_EQ(container.size, window->bounds().size);
    // The backdrop has no layout of its own here; it covers the new bounds because
    // viewWillTransitionToSize set its frame.
    EXPECT_EQ(modal->dimming->frame(), Rect(0, 0, container.width(), container.height()));
    EXPECT_EQ(windowFrame(presented->view()), modal->frameOfPresentedViewInContainerView()) << "asked again";
    // At the ordinary text size the top edge is at half the height, so a sheet left at its old
    // frame would fail once the height changed.
    EXPECT_EQ(windowFrame(presented->view()).minY(), container.height() / 2);
}

// The whole order of a present and its dismissal with an animator, as one recording.
class Recorder : public PresentationController, public AnimatedTransitioning {
public:
    // Being both controller and animator, it writes the calls of both roles through one object and
    // one log, which makes their order comparable.
    Recorder(const std::shared_ptr<ViewController>& presented, const std::shared_ptr<ViewController>& presenting, Log& log)
        : PresentationController(presented, presenting), log_(log) {}
    void presentationTransitionWillBegin() override {
        auto presented = presentedViewController();
        // Each condition adds a word to the log line if it holds: a container exists, the
        // presented view is already at its final frame, and both controllers have a coordinator. A
        // missing word in a failed comparison names the condition that broke.
        bool coordinated = presented->transitionCoordinator() && presentingViewController()->transitionCoordinator();
        bool placed = presented->view()->frame() == frameOfPresentedViewInContainerView();
        log_.push_back(std::string("presentationTransitionWillBegin") + (containerView() ? " container" : "") +
                       (placed ? " placed" : "") + (coordinated ? " coordinated" : ""));
        coordinate("present");
    }
    void presentationTransitionDidEnd(bool completed) override {
        log_.push_back(std::string("presentationTransitionDidEnd ") + (completed ? "true" : "false"));
    }
    void dismissalTransitionWillBegin() override {
        log_.push_back("dismissalTransitionWillBegin");
        coordinate("dismiss");
    }
    void dismissalTransitionDidEnd(bool completed) override {
        log_.push_back(std::string("dismissalTransitionDidEnd ") + (completed ? "true" : "false"));
    }
    // Uses the coordinator without a check, so it may be called just while a transition is
    // running; both will-begin methods meet that.
    void coordinate(const std::string& what) {
        presentingViewController()->transitionCoordinator()->animateAlongsideTransition(
            [this, what](const TransitionCoordinator&) { log_.push_back("alongside " + what); },
            [this, what](const TransitionCoordinator& c) {
                log_.push_back("coordinator completion " + what + (c.isCancelled() ? " cancelled" : ""));
            });
    }

    double transitionDuration(const TransitionContext&) const override { return 0.3; }
    void animateTransition(const std::shared_ptr<TransitionContext>& context) override {
        auto to = context->toViewController();
        // The destination decides the direction: if it is the presented controller this is a
        // present and the incoming view moves, otherwise it is a dismissal and the outgoing view
        // moves.
        bool presenting = to.get() == presentedViewController().get();
        std::string what = presenting ? "present" : "dismiss";
        auto moving = presenting ? context->toView() : context->fromView();
        // The frame is compared for a present; a dismissal logs "placed" without a comparison, so
        // the word says nothing there.
        bool placed = !presenting || moving->frame() == context->finalFrame(*to);
        log_.push_back("animateTransition " + what + " from=" + std::string(context->fromViewController()->className()) +
                       (placed ? " placed" : "") + (context->isAnimated() ? " animated" : ""));
        // The animator has to put the incoming view into the container itself. A dismissal skips
        // this because its view is already there.
        if (presenting) context->containerView()->addSubview(moving);
        // The animation block borrows local variables by reference and so must run before this
        // method returns. The end step copies what it needs, since it runs later, and its log line
        // comes before completeTransition because that call sets off the did-end calls.
        View::animate(context->duration(), [&] { moving->setAlpha(presenting ? 1 : 0); }, [this, context, what](bool) {
            log_.push_back("animation done " + what);
            context->completeTransition(!context->transitionWasCancelled());
        });
    }

private:
    Log& log_;
};

// Makes the recorder when asked for the presentation controller and returns the same object as
// animator for both directions. The presentation controller therefore has to be requested first;
// before that the animator would be null.
class RecordingDelegate : public TransitioningDelegate {
public:
    explicit RecordingDelegate(Log& log) : log_(log) {}
    std::shared_ptr<PresentationController> presentationControllerFor(const std::shared_ptr<ViewController>& presented,
                                                                      const std::shared_ptr<ViewController>& presenting,
                                                                      const std::shared_ptr<ViewController>&) override {
        log_.push_back("presentation controller made");
        recorder = std::make_shared<Recorder>(presented, presenting, log_);
        return recorder;
    }
    std::shared_ptr<AnimatedTransitioning> animationControllerForPresented(const std::shared_ptr<ViewController>&,
                                                                           const std::shared_ptr<ViewController>&,
                                                                           const std::shared_ptr<ViewController>&) override {
        return recorder;
    }
    std::shared_ptr<AnimatedTransitioning> animationControllerForDismissed(const std::shared_ptr<ViewController>&) override {
        return recorder;
    }
    std::shared_ptr<Recorder> recorder;

private:
    Log& log_;
};

// Compares complete logs, so an additional, missing or misplaced call fails the test. The
// captures, screens, recorder and completions all write to the same list.
TEST_F(CustomPresentationTest, APresentAndItsDismissalRunInOneOrderWithEachCompletionOnce) {
    auto recording = std::make_shared<RecordingDelegate>(log);
    presented->setTransitioningDelegate(recording);
    ViewController::presentCapture().observe("", [this](Object&, ViewController&, bool) { log.push_back("present capture"); });
    ViewController::dismissCapture().observe("", [this](Object&, bool) { log.push_back("dismiss capture"); });
    log.clear();
    int presentCompletions = 0, dismissCompletions = 0;
    root->present(presented, true, [&] {
        ++presentCompletions;
        log.push_back("present completion");
    });
    driver->settle();
    // The appearance call comes before will-begin, and the caller's completion comes last, after
    // the coordinator's. The source of the transition is the navigation controller, not the root
    // screen that was asked to present.
    EXPECT_EQ(log, (Log{"present capture", "presentation controller made", "Sheet viewDidLoad presenting", "Sheet viewWillAppear presenting",
                        "presentationTransitionWillBegin container placed coordinated",
                        "animateTransition present from=NavigationScreen placed animated", "alongside present",
                        "animation done present", "presentationTransitionDidEnd true", "Sheet viewDidAppear presenting",
                        "coordinator completion present", "present completion"}));
    EXPECT_EQ(presented->transitionCoordinator(), nullptr) << "only while the transition runs";
    log.clear();
    presented->dismiss(true, [&] {
        ++dismissCompletions;
        log.push_back("dismiss completion");
    });
    driver->settle();
    // Mirrors the present: the animator finishes, the controller is told the result, the screen
    // disappears, and the two completions follow in the same order as before.
    EXPECT_EQ(log, (Log{"dismiss capture", "Sheet viewWillDisappear dismissing", "dismissalTransitionWillBegin",
                        "animateTransition dismiss from=LoggingScreen placed animated", "alongside dismiss",
                        "animation done dismiss", "dismissalTransitionDidEnd true", "Sheet viewDidDisappear dismissing",
                        "coordinator completion dismiss", "dismiss completion"}));
    // Checked after both transitions, so a present completion that ran again during the dismissal
    // would be counted.
    EXPECT_EQ(presentCompletions, 1);
    EXPECT_EQ(dismissCompletions, 1);
    EXPECT_EQ(recording->recorder->containerView(), nullptr) << "no container after the dismissal";
}

// Breaks the contract on purpose by starting a second present from the same presenter while the
// first is still being set up.
class PresentingInWillBegin : public PresentationController {
public:
    using PresentationController::PresentationController;
    void presentationTransitionWillBegin() override {
        presentingViewController()->present(std::make_shared<ViewController>(), false);
    }
};

// Exists to bring the misbehaving controller into play; it supplies no animator, and the test
// presents without animation.
class PresentingDelegate : public TransitioningDelegate {
public:
    std::shared_ptr<PresentationController> presentationControllerFor(const std::shared_ptr<ViewController>& presented,
                                                                      const std::shared_ptr<ViewController>& presenting,
                                                                      const std::shared_ptr<ViewController>&) override {
        return std::make_shared<PresentingInWillBegin>(presented, presenting);
    }
};

using CustomPresentationDeathTest = CustomPresentationTest;

// The abort is expected in the child process that googletest starts for the statement, so this
// process never has a half-made presentation to clean up. The message must match, so an abort for
// another reason fails the test.
TEST_F(CustomPresentationDeathTest, APresentFromInsideWillBeginAborts) {
    auto presenting = std::make_shared<PresentingDelegate>();
    presented->setTransitioningDelegate(presenting);
    EXPECT_DEATH(root->present(presented, false), "presented from inside a presentation's will-begin");
}

}  // namespace ui_custompresentationtest
