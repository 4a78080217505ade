/*
 * Presents a plain view controller through the half sheet and the alert presentation and checks
 * frames, backdrop, bar tint and clean-up at chosen moments of the transition. The fixture puts
 * the presenter in a navigation controller, and its helper installs a delegate that keeps the
 * presentation controller it made, so a test can look inside a running presentation. Checks placed
 * before the driver settles see a transition in flight, and those after it see the end state, so
 * the order of the two matters. The last test calls the transition hooks by hand, with no
 * container or coordinator behind them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../Platform/ui/UITestFixture.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/TransitionCoordinator.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/presentations/InteractiveTransition.hpp"
#include "Platform/ui/presentations/TransitioningDelegate.hpp"
#include "Zova/kit/AlertModalPresentationController.hpp"
#include "Zova/kit/HalfModalPresentationController.hpp"

namespace kitpresentationstest {

using namespace platform;
using zova::AlertModalPresentationController;
using zova::DimmedPresentationController;
using zova::HalfModalPresentationController;
using Style = ViewController::ModalPresentationStyle;

// What a presenting screen of the app does: the custom style with a delegate that answers one of
// the two presentations.
template <class Presentation>
class Presenting : public TransitioningDelegate {
public:
    // The presentation controller is built with the source as its presenter, and the middle
    // argument is ignored. Each call makes a new one and replaces the one in made, so a test that
    // needs an earlier controller must keep its own pointer.
    std::shared_ptr<PresentationController> presentationControllerFor(const std::shared_ptr<ViewController>& presented,
                                                                      const std::shared_ptr<ViewController>&,
                                                                      const std::shared_ptr<ViewController>& source) override {
        made = std::make_shared<Presentation>(presented, source);
        return made;
    }
    // Null until a test sets an interaction, so dismissals run on their own time by default.
    // Setting one makes the next dismissal follow the test's update and cancel calls.
    std::shared_ptr<InteractiveTransitioning> interactionControllerForDismissal(AnimatedTransitioning*) override {
        return interaction;
    }
    std::shared_ptr<Presentation> made;
    std::shared_ptr<PercentDrivenInteractiveTransition> interaction;
};

// Records where the presented view is once the backdrop is in place.
class WatchedHalfModal : public HalfModalPresentationController {
public:
    using HalfModalPresentationController::HalfModalPresentationController;
    void presentationTransitionWillBegin() override {
        HalfModalPresentationController::presentationTransitionWillBegin();
        // Read after the base call, since that call is what puts the presented view into the
        // backdrop. Reading it first would record the holder from before the move.
        holderAtBegin = presentedViewController()->view()->superview();
    }
    std::shared_ptr<View> holderAtBegin;
};

class KitPresentationsTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        navigation = NavigationController::withRoot(root);
        window->setRootViewController(navigation);
        driver->runUntilIdle();
    }
    template <class Presentation>
    std::shared_ptr<Presenting<Presentation>> presentWith(const std::shared_ptr<ViewController>& from, bool animated) {
        auto delegate = std::make_shared<Presenting<Presentation>>();
        // Style and delegate have to be in place before present is called, because that call is
        // what leads to the delegate being asked for the presentation controller.
        presented->setModalPresentationStyle(Style::Custom);
        presented->setTransitioningDelegate(delegate);
        from->present(presented, animated);
        // Kept until the fixture goes, so the delegate can still be asked for an interaction at
        // dismissal even when the test ignores the returned pointer.
        delegates.push_back(delegate);
        return delegate;
    }
    // Converting to a null view gives window coordinates, so frames can be compared with the
    // window however deep the view sits in the container and backdrop.
    static Rect windowFrame(const std::shared_ptr<View>& view) { return view->convertRect(view->bounds(), nullptr); }

    std::shared_ptr<ViewController> root = std::make_shared<ViewController>();
    std::shared_ptr<ViewController> presented = std::make_shared<ViewController>();
    std::shared_ptr<NavigationController> navigation;
    // The presented screen holds its delegate weakly.
    std::vector<std::shared_ptr<TransitioningDelegate>> delegates;
};

TEST_F(KitPresentationsTest, TheHalfSheetTakesMoreOfAnEightHundredPointContainerAtAccessibilitySizes) {
    driver->resizeWindow({375, 800});
    struct Case {
        ContentSizeCategory category;
        double y, height;
    };
    // The expected heights are shares of the 800 points: 400 is a half, 533.33 two thirds and 640
    // four fifths. The top is what remains, for example 800 - 533.33 = 266.67. The largest
    // ordinary size still gets a half; the share grows only from the accessibility sizes on.
    for (auto c : {Case{ContentSizeCategory::ExtraSmall, 400, 400}, Case{ContentSizeCategory::Large, 400, 400},
                   Case{ContentSizeCategory::ExtraExtraExtraLarge, 400, 400},
                   Case{ContentSizeCategory::AccessibilityMedium, 266.67, 533.33},
                   Case{ContentSizeCategory::AccessibilityLarge, 266.67, 533.33},
                   Case{ContentSizeCategory::AccessibilityExtraLarge, 160, 640},
                   Case{ContentSizeCategory::AccessibilityExtraExtraExtraLarge, 160, 640}}) {
        SCOPED_TRACE(std::string(contentSizeCategoryName(c.category)));
        driver->setContentSizeCategory(c.category);
        presentWith<HalfModalPresentationController>(root, true);
        driver->settle();
        Rect frame = windowFrame(presented->view());
        EXPECT_NEAR(frame.minY(), c.y, 0.01);
        EXPECT_NEAR(frame.height(), c.height, 0.01);
        EXPECT_EQ(frame.minX(), 0);
        EXPECT_EQ(frame.width(), 375);
        EXPECT_NEAR(frame.maxY(), 800, 0.01) << "reaches the bottom";
        // The same view controller is presented again in the next round, so it has to be fully
        // dismissed before the text size changes.
        presented->dismiss(false);
        driver->settle();
    }
}

TEST_F(KitPresentationsTest, TheAlertPresentationKeepsTheWholeContainer) {
    // The largest text size is the one that stretches the half sheet to four fifths, so a height
    // rule shared by mistake would show here.
    driver->setContentSizeCategory(ContentSizeCategory::AccessibilityExtraExtraExtraLarge);
    auto delegate = presentWith<AlertModalPresentationController>(root, true);
    driver->settle();
    ASSERT_TRUE(delegate->made);
    EXPECT_EQ(windowFrame(presented->view()), window->bounds());
    // This is the frame the controller computes in container coordinates; the line before checks
    // where the view really ended up in the window.
    EXPECT_EQ(delegate->made->frameOfPresentedViewInContainerView(), delegate->made->containerView()->bounds());
}

TEST_F(KitPresentationsTest, TheBackdropDimsBehindTheScreenAndATapOnItDismisses) {
    auto delegate = presentWith<WatchedHalfModal>(root, true);
    // Nothing has settled yet, so the checks from here to the advance see the presentation just
    // after it began.
    auto modal = delegate->made;
    ASSERT_TRUE(modal);
    EXPECT_EQ(modal->parentNavController(), navigation);
    auto backdrop = modal->dimmingView();
    ASSERT_TRUE(backdrop) << "made as the presentation begins";
    EXPECT_EQ(backdrop->superview(), modal->containerView());
    EXPECT_EQ(modal->holderAtBegin, backdrop) << "the backdrop holds the presented view";
    EXPECT_EQ(backdrop->frame(), modal->containerView()->bounds());
    // The 0.4 belongs to the colour, while the fade runs on the view's own alpha from 0 to 1.
    // Halfway through, the visible dimming is therefore about 0.4 * 0.5 = 0.2.
    EXPECT_EQ(backdrop->backgroundColor(), Color(0, 0, 0, 0.4));
    EXPECT_FALSE(backdrop->isAccessibilityElement());

    advance(ViewController::PresentDuration / 2);
    // The presentation layer holds the value in flight, whereas the view's alpha gives the value
    // being animated to. The tolerance leaves room for frame steps and the timing curve.
    EXPECT_NEAR(backdrop->layer()->presentation()->opacity(), 0.5, 0.1) << "fading in alongside";
    driver->settle();
    EXPECT_EQ(backdrop->alpha(), 1);
    EXPECT_EQ(navigation->navigationBar()->tintAdjustmentMode(), TintAdjustmentMode::Dimmed);

    // The sheet lies inside the backdrop, so a touch on it also falls within the backdrop's area
    // and has to be told apart from a tap beside the sheet.
    ASSERT_TRUE(driver->tap(presented->view()));
    driver->settle();
    EXPECT_EQ(root->presentedViewController(), presented) << "a tap on the sheet itself is no tap on the backdrop";

    ASSERT_TRUE(driver->tapBackdrop()) << driver->lastFailure();
    EXPECT_TRUE(presented->isBeingDismissed()) << "animated";
    EXPECT_EQ(modal->parentNavController(), navigation) << "kept until the fade is over";
    driver->settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(navigation->navigationBar()->tintAdjustmentMode(), TintAdjustmentMode::Normal);
    EXPECT_EQ(modal->parentNavController(), nullptr);
    EXPECT_EQ(modal->dimmingView(), nullptr);
    // The local pointer keeps the backdrop alive after the controller has dropped it, so its
    // removal from the container can still be checked.
    EXPECT_EQ(backdrop->superview(), nullptr);
}

TEST_F(KitPresentationsTest, ACancelledInteractiveDismissalLeavesTheBackdrop) {
    auto delegate = presentWith<AlertModalPresentationController>(root, true);
    driver->settle();
    auto modal = delegate->made;
    auto backdrop = modal->dimmingView();
    // Set after the presentation has settled, so it drives just the dismissal. The transition is
    // taken to one half and then cancelled, which must bring back the same backdrop object in the
    // same container, not a new one.
    delegate->interaction = std::make_shared<PercentDrivenInteractiveTransition>();
    presented->dismiss(true);
    delegate->interaction->update(0.5);
    driver->runUntilIdle();
    delegate->interaction->cancel();
    driver->settle();
    EXPECT_EQ(root->presentedViewController(), presented);
    EXPECT_EQ(modal->dimmingView(), backdrop);
    EXPECT_EQ(backdrop->superview(), modal->containerView());

    // Without this the delegate would hand out the cancelled interaction again, and the next
    // dismissal would wait for calls that no longer come.
    delegate->interaction.reset();
    presented->dismiss(true);
    driver->settle();
    EXPECT_EQ(modal->dimmingView(), nullptr) << "the completed one removes it";
    EXPECT_EQ(backdrop->superview(), nullptr);
}

TEST_F(KitPresentationsTest, RotatingWhilePresentedResizesTheBackdrop) {
    app->applyProfile(DeviceProfile::tablet());
    driver->runUntilIdle();
    auto delegate = presentWith<HalfModalPresentationController>(root, false);
    driver->settle();
    auto modal = delegate->made;
    Size before = window->bounds().size;
    ASSERT_TRUE(driver->rotate(InterfaceOrientation::LandscapeLeft)) << driver->lastFailure();
    driver->settle();
    Size after = window->bounds().size;
    // Guards the checks below: if the rotation left the size as it was, a backdrop that never
    // resized would pass them.
    ASSERT_NE(before, after);
    EXPECT_EQ(modal->dimmingView()->frame(), Rect(0, 0, after.width, after.height));
    // At the default text size the sheet covers the lower half, so its top must be at half of the
    // new height, not the old one.
    EXPECT_EQ(windowFrame(presented->view()).minY(), after.height / 2);
}

TEST_F(KitPresentationsTest, APresenterWithoutANavigationControllerDimsNothingElse) {
    auto plain = std::make_shared<ViewController>();
    window->setRootViewController(plain);
    driver->runUntilIdle();
    // The fixture's navigation controller is still alive but no longer in the window. Its tint
    // mode is noted first so that the test compares before and after instead of assuming a value.
    auto untouched = navigation->navigationBar()->tintAdjustmentMode();
    auto delegate = presentWith<HalfModalPresentationController>(plain, true);
    driver->settle();
    auto modal = delegate->made;
    EXPECT_EQ(modal->parentNavController(), nullptr);
    EXPECT_EQ(modal->dimmingView()->alpha(), 1);
    EXPECT_EQ(navigation->navigationBar()->tintAdjustmentMode(), untouched)
        << "the navigation controller that is not the presenter's is left alone";
    ASSERT_TRUE(driver->tapBackdrop()) << driver->lastFailure();
    driver->settle();
    EXPECT_EQ(plain->presentedViewController(), nullptr);
}

TEST_F(KitPresentationsTest, WithoutAContainerTheBackdropIsSizedFromANewWindowAndNotShown) {
    // The controller is made directly and never passed to a presentation, so it has neither a
    // container nor a transition coordinator. The hooks must cope with that: the backdrop is made
    // at the size of a default window, stays without a superview and keeps full alpha.
    auto modal = std::make_shared<HalfModalPresentationController>(presented, root);
    EXPECT_EQ(modal->parentNavController(), navigation) << "the presenter's navigation controller";
    modal->presentationTransitionWillBegin();
    ASSERT_TRUE(modal->dimmingView());
    EXPECT_EQ(modal->dimmingView()->frame().size, Window().bounds().size);
    EXPECT_EQ(modal->dimmingView()->superview(), nullptr);
    EXPECT_EQ(modal->dimmingView()->alpha(), 1) << "no fade prepared";
    // In a real dismissal the navigation controller is released once the transition completes.
    // Here no completion can arrive, so the reference stays.
    modal->dismissalTransitionWillBegin();
    EXPECT_EQ(modal->parentNavController(), navigation) << "no coordinator, no let-go";
}

}  // namespace kitpresentationstest
