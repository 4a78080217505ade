/*
 * Checks how a presented controller is placed, adapted, covered and dismissed under each modal
 * style. A test sets the style, preferred size or delegate first, then presents from a root or an
 * inner controller, lets the driver settle, and compares window frames, the style in effect and
 * the appearance calls in a shared log. Phone and tablet windows give compact and regular widths,
 * and resizing the window makes a presented sheet change style while it is up. The later tests
 * cover an app helper that tells whether a controller was presented modally, drags on a sheet, and
 * taps beside one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/TabBarController.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/gestures/TapGesture.hpp"
#include "Platform/ui/presentations/AdaptivePresentationControllerDelegate.hpp"
#include "Platform/ui/presentations/PopoverPresentationController.hpp"
#include "Platform/ui/presentations/SheetPresentationController.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "PresentingFixture.hpp"

namespace ui_modalstyletest {

using namespace platform;
using Screen = ui_test::LoggingScreen;
using Log = std::vector<std::string>;
using Style = ViewController::ModalPresentationStyle;

// Keeps the requested style at a compact width: None stands for no adaptation, so a form sheet
// stays a form sheet and a popover stays a popover. The counter lets a test see that the delegate
// was really consulted.
class KeepStyle : public AdaptivePresentationControllerDelegate {
public:
    Style adaptivePresentationStyleForPresentationController(PresentationController&, const TraitCollection&) override {
        ++asked;
        return Style::None;
    }
    int asked = 0;
};

class ModalStyleTest : public ui_test::PresentingTest {
protected:
    void SetUp() override {
        PresentingTest::SetUp();
        log.clear();
    }
    using PresentingTest::windowFrame;
    // An overload declared here would hide those of the base class, so the using line above brings
    // them back; this one needs the base version for the controller's view.
    static Rect windowFrame(const std::shared_ptr<ViewController>& controller) { return windowFrame(controller->view()); }
    // Uses viewIfLoaded so that asking does not load a view. A controller whose view was never
    // loaded is simply not in the window.
    bool inWindow(const std::shared_ptr<ViewController>& controller) const {
        auto view = controller->viewIfLoaded();
        return view && view->window() == window;
    }
    // Gives null when the controller is presented by something other than a sheet, so callers
    // check the result or rely on a sheet style.
    std::shared_ptr<SheetPresentationController> sheetOf(const std::shared_ptr<ViewController>& controller) {
        return std::dynamic_pointer_cast<SheetPresentationController>(controller->presentationController());
    }

    // Built once for each test, with the fixture's log, so its appearance calls can be read there
    // in order.
    std::shared_ptr<Screen> presented = std::make_shared<Screen>("Presented", log);
};

TEST_F(ModalStyleTest, TheDefaultSheetIsACardOverTheDimmedPresenterOnPhoneAndTablet) {
    struct Case {
        const char* name;
        bool tablet;
    };
    // The phone case must come first, since useTablet changes the fixture's window for the rest of
    // the test.
    for (auto c : {Case{"phone", false}, Case{"tablet", true}}) {
        SCOPED_TRACE(c.name);
        if (c.tablet) useTablet();
        root->present(presented, true);
        driver->settle();
        Rect bounds = window->bounds();
        Rect expected;
        if (c.tablet) {
            // A fixed width of 672, centred, with 40 free above and below. In a 768 by 1024 window
            // that gives {48, 40, 672, 944}.
            expected = {(bounds.width() - 672) / 2, 40, 672, bounds.height() - 80};
        } else {
            // On a phone the card spans the full width and runs to the bottom edge; just the safe
            // area and the gap stay free above it.
            double top = window->safeAreaInsets().top + ViewController::SheetTopGap;
            expected = {0, top, bounds.width(), bounds.height() - top};
        }
        EXPECT_EQ(windowFrame(presented), expected);
        auto sheet = sheetOf(presented);
        ASSERT_TRUE(sheet && sheet->dimmingView());
        EXPECT_EQ(sheet->dimmingView()->alpha(), 1);
        EXPECT_EQ(sheet->dimmingView()->backgroundColor(), Color(0, 0, 0, SheetPresentationController::DimmingAlpha));
        // The rounding belongs to the card that holds the controller's view, not to the view
        // itself.
        auto card = presented->view()->superview();
        if (c.tablet) {
            EXPECT_EQ(card->layer()->cornerRadius(), SheetPresentationController::CornerRadius);
            EXPECT_TRUE(card->clipsToBounds());
        } else {
            EXPECT_TRUE(card->layer()->mask()) << "only the top corners are rounded";
        }
        // A sheet leaves the presenter in the window and still in its appeared state, unlike a
        // presentation that takes its place.
        EXPECT_TRUE(inWindow(root)) << "the presenter stays";
        EXPECT_EQ(root->appearance(), ViewController::Appearance::Appeared);
        EXPECT_NE(describe(*window).find("Screen presented sheet"), std::string::npos) << describe(*window);
        presented->dismiss(true);
        driver->settle();
        EXPECT_EQ(window->subviews().size(), 1u) << "dimming and card go with the dismissal";
    }
}

TEST_F(ModalStyleTest, AFormSheetIsCentredAtItsPreferredSizeAndResizesWhileUp) {
    useTablet();
    presented->setModalPresentationStyle(Style::FormSheet);
    for (auto category : {ContentSizeCategory::Large, ContentSizeCategory::ExtraExtraExtraLarge}) {
        SCOPED_TRACE(int(category));
        driver->setContentSizeCategory(category);
        FontMetrics title1(TextStyle::Title1);
        // The preferred size grows with the text size, so the larger category can ask for more
        // than the window allows.
        Size size{title1.scaledValue(540, category), title1.scaledValue(620, category)};
        presented->setPreferredContentSize(size);
        root->present(presented, true);
        driver->settle();
        Rect bounds = window->bounds();
        Rect frame = windowFrame(presented);
        // Each side is limited to the window's side less 40: in a window 768 wide, a request above
        // 728 gives 728, and a smaller one is kept as asked.
        EXPECT_NEAR(frame.width(), std::min(size.width, bounds.width() - 40), 0.01);
        EXPECT_NEAR(frame.height(), std::min(size.height, bounds.height() - 40), 0.01);
        EXPECT_NEAR(frame.midX(), bounds.midX(), 0.01);
        EXPECT_NEAR(frame.midY(), bounds.midY(), 0.01);
        EXPECT_EQ(presented->view()->superview()->layer()->cornerRadius(), 10);
        EXPECT_TRUE(sheetOf(presented)->dimmingView());
        // Dismissed without animation, so the same controller can be presented again at once in
        // the next round.
        presented->dismiss(false);
    }
    driver->setContentSizeCategory(ContentSizeCategory::Large);
    // An empty preferred size means no preference, so the sheet falls back to its default.
    presented->setPreferredContentSize({});
    root->present(presented, false);
    EXPECT_EQ(windowFrame(presented).size, SheetPresentationController::DefaultFormSheetSize) << "the default size";
    EXPECT_NE(describe(*window).find("presented formSheet 540x620"), std::string::npos) << describe(*window);

    // Changed while the sheet is up: the new size takes effect without presenting again, and it is
    // animated.
    presented->setPreferredContentSize({400, 300});
    advance(SheetPresentationController::ResizeDuration / 2);
    // The presentation layer holds the value on screen during an animation, while the layer itself
    // already has its target. Halfway from 540 to 400 the width must lie strictly between the two.
    double halfway = presented->view()->superview()->layer()->presentation()->bounds().width();
    EXPECT_GT(halfway, 400);
    EXPECT_LT(halfway, 540);
    driver->settle();
    EXPECT_EQ(windowFrame(presented).size, Size(400, 300));
    EXPECT_NEAR(windowFrame(presented).midX(), window->bounds().midX(), 0.01);
}

TEST_F(ModalStyleTest, ACompactWidthTurnsFormSheetsAndPopoversUnlessTheDelegateKeepsThem) {
    struct Case {
        const char* name;
        Style style;
        bool keep;
        Style inEffect;
    };
    // Without a delegate, a compact width turns a form sheet into a page sheet and a popover into
    // a full-screen cover. With one that answers None, the requested style stays in effect.
    const Case cases[] = {
        {"form sheet", Style::FormSheet, false, Style::PageSheet},
        {"form sheet kept", Style::FormSheet, true, Style::FormSheet},
        {"popover", Style::Popover, false, Style::FullScreen},
        {"popover kept", Style::Popover, true, Style::Popover},
    };
    auto keep = std::make_shared<KeepStyle>();
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = std::make_shared<Screen>("Shown", log);
        screen->setModalPresentationStyle(c.style);
        screen->setPreferredContentSize({300, 200});
        // There is a popover controller to configure for the popover style alone. It gets its
        // source view and rect before presenting, as it is placed relative to them.
        if (auto popover = screen->popoverPresentationController()) {
            popover->setSourceView(root->view());
            popover->setSourceRect({100, 100, 0, 0});
        }
        // Set before presenting, because the style is decided at that point and a later delegate
        // would miss the question.
        if (c.keep) screen->presentationController()->setDelegate(keep);
        root->present(screen, false);
        ASSERT_EQ(driver->presented().controller, screen);
        EXPECT_EQ(driver->presented().style, c.inEffect);
        EXPECT_EQ(screen->isPresentedAsPopover(), c.inEffect == Style::Popover);
        if (c.inEffect == Style::FullScreen) {
            EXPECT_EQ(windowFrame(screen), window->bounds());
        } else if (c.inEffect == Style::FormSheet || c.inEffect == Style::Popover) {
            // Where the style was kept, the preferred 300 by 200 is honoured even at a compact
            // width. The page sheet is left out, as it does not take this size.
            EXPECT_EQ(windowFrame(screen).size, Size(300, 200));
        }
        screen->dismiss(false);
    }
    // Two cases use the delegate. The check is a lower bound because it may be asked more than
    // once for a presentation.
    EXPECT_GE(keep->asked, 2);

    // Decided again on a size-class change while presented.
    useTablet();
    auto sheet = std::make_shared<Screen>("Form", log);
    sheet->setModalPresentationStyle(Style::FormSheet);
    root->present(sheet, false);
    EXPECT_EQ(driver->presented().style, Style::FormSheet);
    // A width of 500 counts as compact, so the form sheet becomes a page sheet in place, and going
    // back to 768 restores it. The requested style is thus remembered and not overwritten by the
    // adapted one.
    driver->resizeWindow({500, 1024});
    driver->settle();
    EXPECT_EQ(driver->presented().style, Style::PageSheet);
    double top = window->safeAreaInsets().top + ViewController::SheetTopGap;
    // As a page sheet it fills the width of 500 and everything below the top gap.
    EXPECT_EQ(windowFrame(sheet), Rect(0, top, 500, 1024 - top));
    driver->resizeWindow({768, 1024});
    driver->settle();
    EXPECT_EQ(driver->presented().style, Style::FormSheet);
    EXPECT_EQ(windowFrame(sheet).size, SheetPresentationController::DefaultFormSheetSize);
}

TEST_F(ModalStyleTest, OverFullScreenAndOverCurrentContextLeaveWhatTheyCoverInPlace) {
    presented->setModalPresentationStyle(Style::OverFullScreen);
    root->present(presented, true);
    driver->settle();
    // The log is compared whole, so any appearance call to a logging presenter would make this
    // fail.
    EXPECT_EQ(log, (Log{"Presented viewDidLoad presenting", "Presented viewWillAppear presenting", "Presented viewDidAppear presenting"}))
        << "no calls to the presenter";
    EXPECT_TRUE(inWindow(root));
    EXPECT_EQ(windowFrame(presented), window->bounds());
    EXPECT_EQ(driver->presented().style, Style::OverFullScreen);
    presented->dismiss(false);

    // The context: the second tab's content, which defines it.
    auto tabs = std::make_shared<TabBarController>();
    auto first = std::make_shared<Screen>("First", log);
    auto context = std::make_shared<Screen>("Context", log);
    // Marks this controller as the one that an over-current-context presentation from inside it
    // attaches to.
    context->setDefinesPresentationContext(true);
    tabs->setViewControllers({first, context});
    tabs->setSelectedIndex(1);
    window->setRootViewController(tabs);
    driver->runUntilIdle();
    auto inner = std::make_shared<Screen>("Inner", log);
    auto cover = std::make_shared<Screen>("Cover", log);
    cover->setModalPresentationStyle(Style::OverCurrentContext);
    // The containment steps are needed for the lookup: through its parent, `inner` can find the
    // context above it.
    context->addChild(inner);
    context->view()->addSubview(inner->view());
    inner->didMoveToParent(context.get());
    inner->present(cover, false);
    // Although `inner` made the call, the context becomes the presenter, because the search
    // upwards stops at the first controller that defines a context.
    EXPECT_EQ(cover->presentingViewController(), context);
    EXPECT_EQ(context->presentedViewController(), cover);
    EXPECT_EQ(tabs->presentedViewController(), nullptr) << "the tabs present nothing";
    // The cover takes the area of the context's view, which need not be the whole window.
    EXPECT_EQ(windowFrame(cover), context->view()->convertRect(context->view()->bounds(), nullptr));
    EXPECT_TRUE(inWindow(context)) << "the context's content stays";
    EXPECT_EQ(context->appearance(), ViewController::Appearance::Appeared);
    // Sent to the controller that asked, not to the presenter; the dismissal still finds the cover
    // held by the context.
    inner->dismiss(false);
    EXPECT_EQ(context->presentedViewController(), nullptr);
    EXPECT_FALSE(inWindow(cover));
}

// App code: whether a controller was presented modally, by its three rules.
bool isPresentedModally(const ViewController& controller) {
    // First rule: the controller is itself what its presenter shows. The second half of the test
    // is needed because a child also reports the presenter of the container it is in.
    auto presenting = controller.presentingViewController();
    if (presenting && presenting->presentedViewController().get() == &controller) return true;
    // Second rule: the presenter shows the navigation controller and this is its first screen.
    // With first and second on the stack, first counts and second does not, since it was pushed.
    // The call to front() relies on the stack holding at least one controller.
    auto navigation = controller.navigationController();
    if (navigation && presenting && presenting->presentedViewController() == navigation &&
        navigation->viewControllers().front().get() == &controller)
        return true;
    // Third rule: it looks at the presenter of the enclosing tab controller and asks for its kind
    // alone, so the controller's position among the tabs does not matter.
    auto tabs = controller.tabBarController();
    auto tabsPresenter = tabs ? tabs->presentingViewController() : nullptr;
    return tabsPresenter && tabsPresenter->isKindOf("TabScreen");
}

TEST_F(ModalStyleTest, PresentedModallyFollowsTheControllersOnTheirWay) {
    auto plain = std::make_shared<Screen>("Plain", log);
    root->present(plain, false);
    EXPECT_TRUE(isPresentedModally(*plain));
    // The root has no presenter, navigation controller or tabs, so it falls through all three
    // rules.
    EXPECT_FALSE(isPresentedModally(*root));
    plain->dismiss(false);

    auto first = std::make_shared<Screen>("First", log);
    auto second = std::make_shared<Screen>("Second", log);
    auto navigation = NavigationController::withRoot(first);
    navigation->pushViewController(second, false);
    root->present(navigation, false);
    EXPECT_TRUE(isPresentedModally(*first));
    EXPECT_FALSE(isPresentedModally(*second));
    navigation->dismiss(false);

    auto rootTabs = std::make_shared<TabBarController>();
    rootTabs->setViewControllers({std::make_shared<Screen>("Home", log)});
    window->setRootViewController(rootTabs);
    driver->runUntilIdle();
    auto tab = std::make_shared<Screen>("Tab", log);
    auto presentedTabs = std::make_shared<TabBarController>();
    presentedTabs->setViewControllers({tab});
    // Here the first rule fails, as the presenter shows the tab controller and not `tab`, and
    // there is no navigation controller for the second. The third decides.
    rootTabs->present(presentedTabs, false);
    EXPECT_TRUE(isPresentedModally(*tab));
    EXPECT_EQ(tab->tabBarController(), presentedTabs);
}

TEST_F(ModalStyleTest, AShortDragCancelsTheSwipeDownAndALongOneDismisses) {
    int completions = 0;
    root->present(presented, true, [&] { ++completions; });
    driver->settle();
    // Kept for comparison, as a cancelled drag must bring the sheet back to exactly this frame.
    Rect shown = windowFrame(presented);
    log.clear();
    // The arguments are the distance and the speed at release: 40 at rest is too little to
    // dismiss, and the call returns false.
    EXPECT_FALSE(driver->dragSheet(40, 0));
    driver->settle();
    // The drag starts a dismissal, so the disappearing call comes first; cancelling is then
    // reported as a fresh appearance, with no viewDidDisappear between.
    EXPECT_EQ(log, (Log{"Presented viewWillDisappear dismissing", "Presented viewWillAppear", "Presented viewDidAppear"}));
    EXPECT_EQ(root->presentedViewController(), presented);
    EXPECT_EQ(windowFrame(presented), shown) << "back in place";
    EXPECT_EQ(sheetOf(presented)->dimmingView()->alpha(), 1);

    log.clear();
    // The same 40 points now dismiss because of the speed, so either speed or distance is enough.
    EXPECT_TRUE(driver->dragSheet(40, 2000)) << "a flick goes";
    driver->settle();
    EXPECT_EQ(log, (Log{"Presented viewWillDisappear dismissing", "Presented viewDidDisappear dismissing"}));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    // The completion belongs to the presentation and ran once; neither the cancelled drag nor the
    // dismissal calls it again.
    EXPECT_EQ(completions, 1);

    root->present(presented, false);
    EXPECT_TRUE(driver->dragSheet(250, 0)) << "so does a long drag";
    driver->settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(ModalStyleTest, TapsOnTheDimmedAreaReachTheWindowsRecognisersAndCloseNothing) {
    // A regular width is needed here, because the form sheet then leaves a dimmed area around it
    // to tap.
    useTablet();
    presented->setModalPresentationStyle(Style::FormSheet);
    root->present(presented, false);
    int outside = 0;
    auto behind = GestureRecognizer::make<TapGesture>(nullptr, Action("handleTapFromBehind", [&](Object*, const Event*) { ++outside; }));
    // Lets the touches go on to the views below as well, so the recogniser observes the tap
    // without taking it from the dimming view.
    behind->setCancelsTouchesInView(false);
    window->addGestureRecognizer(behind);
    ASSERT_TRUE(driver->tapOutside()) << driver->lastFailure();
    // The tap reaches the window's recogniser, yet the dimming view does not dismiss the sheet;
    // closing on an outside tap is left to the app's handler.
    EXPECT_EQ(outside, 1);
    EXPECT_EQ(root->presentedViewController(), presented) << "the sheet stays";
    // Its action refers to the local counter, so it must not stay on the window after this test's
    // body ends.
    window->removeGestureRecognizer(behind);
}

}  // namespace ui_modalstyletest
