/*
 * Presents and dismisses view controllers in a test window and checks the order of their
 * appearance calls, the links between presenter and presented, and what remains in the window. The
 * screens, the observers on the hooks and the completions all write to one shared log, so a single
 * comparison proves the order across all of them. Tests move the clock part of the way to look at
 * a transition in flight, or settle the driver to see its end. Sheets and full-screen
 * presentations are compared throughout, as only the latter takes the presenter out of the window.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/runtime/testing/LogCapture.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/View.hpp"
#include "LoggingScreen.hpp"
#include "UITestFixture.hpp"

namespace ui_presentationtest {

using namespace platform;
using Screen = ui_test::LoggingScreen;
using Style = ViewController::ModalPresentationStyle;
using Log = std::vector<std::string>;

class PresentationTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        Screen::observeHooks(log);
        // Logs only when the presented controller is a Screen; the cast fails for a navigation
        // controller, so presenting one adds no hook line.
        ViewController::presentCapture().observe("", [this](Object&, ViewController& presented, bool) {
            if (auto* screen = dynamic_cast<Screen*>(&presented)) log.push_back("hook present " + screen->name_);
        });
        // The object passed here is the controller that dismiss was called on, not necessarily the
        // one that leaves: a->dismiss logs A even when B and C go.
        ViewController::dismissCapture().observe("", [this](Object& asked, bool) {
            if (auto* screen = dynamic_cast<Screen*>(&asked)) log.push_back("hook dismiss from " + screen->name_);
        });
        // A becomes the root and finishes appearing, and the views of B and C are loaded, before
        // the log is cleared. Each test therefore starts with an empty log, free of lines from
        // loading or from A's first appearance.
        window->setRootViewController(a);
        driver->runUntilIdle();
        (void)b->view();
        (void)c->view();
        log.clear();
    }
    // Uses viewIfLoaded so that the question itself does not load a view; a controller without one
    // counts as not in the window.
    bool inWindow(const std::shared_ptr<ViewController>& controller) const {
        auto view = controller->viewIfLoaded();
        return view && view->window() == window;
    }
    // The null target asks for window coordinates, which lets a view nested in a sheet's card be
    // compared with sheetFrame or the window's bounds.
    Rect windowFrame(const std::shared_ptr<ViewController>& controller) const {
        auto view = controller->view();
        return view->convertRect(view->bounds(), nullptr);
    }
    // A sheet spans the full width and reaches the bottom edge, so whatever is added at the top
    // comes off the height. With an inset of 20 and a gap of 10 in a window 600 high, it would
    // start at 30 and be 570 high.
    Rect sheetFrame() const {
        double top = window->safeAreaInsets().top + ViewController::SheetTopGap;
        return {0, top, window->bounds().width(), window->bounds().height() - top};
    }
    // Must stay declared before the screens: members are initialised in order of declaration, and
    // each screen is given the log as it is built.
    Log log;
    std::shared_ptr<Screen> a = std::make_shared<Screen>("A", log);
    std::shared_ptr<Screen> b = std::make_shared<Screen>("B", log);
    std::shared_ptr<Screen> c = std::make_shared<Screen>("C", log);
};

TEST_F(PresentationTest, FullScreenGivesThePresenterItsCallsAndTheSheetGivesItNone) {
    struct Case {
        Style style;
        Log presenting, presented, dismissing, dismissed;
        bool presenterStaysInWindow;
    };
    // Each case holds four logs: right after present, once it is up, right after dismiss, and once
    // it is gone. In full screen the presenter's disappearance comes before the presented one's
    // appearance at both stages, and the dismissal mirrors this. Under a sheet the presenter stays
    // visible, so A gets no calls.
    const std::vector<Case> cases = {
        {Style::FullScreen,
         {"hook present B", "A viewWillDisappear", "hook viewWillDisappear A", "B viewWillAppear presenting",
          "hook viewWillAppear B"},
         {"A viewDidDisappear", "hook viewDidDisappear A", "B viewDidAppear presenting", "hook viewDidAppear B", "completion"},
         {"hook dismiss from B", "B viewWillDisappear dismissing", "hook viewWillDisappear B", "A viewWillAppear",
          "hook viewWillAppear A"},
         {"B viewDidDisappear dismissing", "hook viewDidDisappear B", "A viewDidAppear", "hook viewDidAppear A", "completion"},
         false},
        {Style::Automatic,
         {"hook present B", "B viewWillAppear presenting", "hook viewWillAppear B"},
         {"B viewDidAppear presenting", "hook viewDidAppear B", "completion"},
         {"hook dismiss from B", "B viewWillDisappear dismissing", "hook viewWillDisappear B"},
         {"B viewDidDisappear dismissing", "hook viewDidDisappear B", "completion"},
         true},
    };
    // The same A and B serve every case, so each round has to end with B out of the window, the
    // links cleared and the log empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.style));
        b->setModalPresentationStyle(c.style);
        a->present(b, true, [this] { log.push_back("completion"); });
        EXPECT_EQ(log, c.presenting);
        EXPECT_EQ(a->presentedViewController(), b);
        EXPECT_EQ(b->presentingViewController(), a);
        log.clear();
        advance(ViewController::PresentDuration / 2);
        EXPECT_TRUE(log.empty()) << "nothing while it slides up";
        EXPECT_TRUE(inWindow(a)) << "the presenter shows under the transition";
        // Together with the half before, this makes one and a half durations, so the transition is
        // surely over.
        advance(ViewController::PresentDuration);
        EXPECT_EQ(log, c.presented) << "the completion once, after the calls";
        EXPECT_EQ(inWindow(a), c.presenterStaysInWindow);
        EXPECT_FALSE(b->isBeingPresented());
        log.clear();

        // B presents nothing itself, so the call dismisses B and not something above it.
        b->dismiss(true, [this] { log.push_back("completion"); });  // from the presented one
        EXPECT_EQ(log, c.dismissing);
        EXPECT_TRUE(inWindow(a)) << "back under the dismissal";
        log.clear();
        driver->settle();
        EXPECT_EQ(log, c.dismissed);
        EXPECT_FALSE(inWindow(b));
        EXPECT_EQ(a->presentedViewController(), nullptr);
        EXPECT_EQ(b->presentingViewController(), nullptr);
        EXPECT_EQ(a->view()->frame(), window->bounds());
        log.clear();
    }
}

TEST_F(PresentationTest, TheTransitionStylesTakeTheirDurationOnTheClock) {
    // Cover vertical: the view rises from below the window; cross-dissolve: it fades in in place.
    b->setModalTransitionStyle(ViewController::ModalTransitionStyle::CoverVertical);
    b->setModalPresentationStyle(Style::FullScreen);
    a->present(b, true);
    advance(ViewController::PresentDuration / 2);
    // Reads the presentation layer, which holds the position on the way. At rest it is the
    // window's midY and at the start one window height below, so halfway has to lie between the
    // two.
    double halfway = b->view()->layer()->presentation()->position().y;
    EXPECT_GT(halfway, window->bounds().midY() + 100);
    EXPECT_LT(halfway, window->bounds().midY() + window->bounds().height());
    EXPECT_TRUE(b->isBeingPresented());
    advance(ViewController::PresentDuration / 2 + 0.01);
    EXPECT_FALSE(b->isBeingPresented());
    EXPECT_EQ(b->view()->frame(), window->bounds());
    // No clock step follows, so the view has to be out of the window by the time the call returns.
    b->dismiss(false);
    EXPECT_FALSE(inWindow(b)) << "without animation at once";

    c->setModalTransitionStyle(ViewController::ModalTransitionStyle::CrossDissolve);
    a->present(c, true);
    // The fade runs on the card and not on C's own view, so the opacity is read there. The card is
    // kept in a variable because it is checked again after C is gone.
    auto card = c->view()->superview();  // the sheet's card fades in with the view in it
    ASSERT_TRUE(card);
    advance(ViewController::PresentDuration / 2);
    EXPECT_NEAR(card->layer()->presentation()->opacity(), 0.5, 0.1);
    EXPECT_EQ(windowFrame(c).minY(), window->safeAreaInsets().top + ViewController::SheetTopGap) << "a sheet, in place";
    driver->settle();
    c->dismiss(true);
    advance(ViewController::DismissDuration / 2);
    EXPECT_NEAR(card->layer()->presentation()->opacity(), 0.5, 0.1);
    driver->settle();
    EXPECT_FALSE(inWindow(c));
    // The dismissal faded the card to nothing; its alpha has to be restored, or a card used again
    // would stay invisible.
    EXPECT_EQ(card->alpha(), 1) << "ready to be presented again";
}

TEST_F(PresentationTest, APresentWhileAlreadyPresentingLogsOneLineAndPresentsNothing) {
    a->present(b, true);
    // Starts after the first present, so it catches only what the refused calls log.
    LogCapture capture;
    bool completed = false;
    a->present(c, true, [&] { completed = true; });  // while the first one still slides up
    driver->settle();
    a->present(c, false, [&] { completed = true; });  // and once it is up
    // One line for each of the two refused calls, and the total of 2 entries shows that nothing
    // else was logged.
    EXPECT_EQ(capture.countContaining("present: LoggingScreen not presented", "ui"), 2u);
    EXPECT_EQ(capture.entries().size(), 2u);
    // A refused present drops its completion; it is neither run at once nor kept for later.
    EXPECT_FALSE(completed);
    EXPECT_FALSE(inWindow(c));
    EXPECT_EQ(c->appearance(), ViewController::Appearance::Disappeared);
    EXPECT_EQ(a->presentedViewController(), b);
    EXPECT_EQ(c->presentingViewController(), nullptr);
}

TEST_F(PresentationTest, ADismissWhileThePresentationSlidesUpIsRefusedWithALogLine) {
    a->present(b, true);
    LogCapture capture;
    bool completed = false;
    b->dismiss(true, [&] { completed = true; });
    EXPECT_EQ(capture.countContaining("dismiss: LoggingScreen not dismissed", "ui"), 1u);
    driver->settle();
    // Settling first shows that the refused dismissal was not queued until the presentation ended.
    // The same call made afterwards goes through and runs its completion.
    EXPECT_FALSE(completed);
    EXPECT_EQ(a->presentedViewController(), b) << "still presented";
    b->dismiss(true, [&] { completed = true; });
    driver->settle();
    EXPECT_TRUE(completed);
    EXPECT_FALSE(inWindow(b));
}

TEST_F(PresentationTest, DismissingAControllerAlsoDismissesWhatItPresents) {
    b->setModalPresentationStyle(Style::FullScreen);
    a->present(b, false);
    b->present(c, false);  // a sheet over B
    EXPECT_EQ(b->presentedViewController(), c);
    EXPECT_EQ(c->presentingViewController(), b);
    log.clear();
    int completions = 0;
    // A has B above it and B has C, so dismissing from A removes both. The calls run from the top
    // down, C before B, and A appears last. The dismiss hook fires once, for A, although two
    // controllers leave.
    a->dismiss(true, [&] { ++completions; });
    EXPECT_EQ(log, (Log{"hook dismiss from A", "C viewWillDisappear dismissing", "hook viewWillDisappear C", "B viewWillDisappear dismissing",
                        "hook viewWillDisappear B", "A viewWillAppear", "hook viewWillAppear A"}));
    // Only C is seen to move. B leaves the window straight away, but its viewDidDisappear still
    // waits for the end of the transition, after C's.
    EXPECT_FALSE(inWindow(b)) << "what the top one covered goes at once";
    log.clear();
    driver->settle();
    EXPECT_EQ(log, (Log{"C viewDidDisappear dismissing", "hook viewDidDisappear C", "B viewDidDisappear dismissing",
                        "hook viewDidDisappear B", "A viewDidAppear", "hook viewDidAppear A"}));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(inWindow(c));
    EXPECT_EQ(b->presentedViewController(), nullptr);
    EXPECT_EQ(window->subviews().size(), 1u) << "only the root view is left";
}

TEST_F(PresentationTest, AChildPresentsFromItsContainerWhichShowsThePresentedOneAsVisible) {
    auto navigation = NavigationController::withRoot(c);
    window->setRootViewController(navigation);
    driver->runUntilIdle();
    auto inner = std::make_shared<Screen>("Inner", log);
    auto sheet = NavigationController::withRoot(inner);
    c->present(sheet, false);
    // C was asked to present, but the link is held by its container, the navigation controller;
    // C's own presentedViewController reads the same link from there.
    EXPECT_EQ(sheet->presentingViewController(), navigation);
    EXPECT_EQ(inner->presentingViewController(), navigation) << "a child reads its container's";
    EXPECT_EQ(c->presentedViewController(), sheet);
    EXPECT_EQ(navigation->visibleViewController(), sheet);
    EXPECT_EQ(inner->appearance(), ViewController::Appearance::Appeared);
    EXPECT_NE(describe(*window).find("  Nav[\"\"] depth=1 presented sheet\n"), std::string::npos) << describe(*window);
    // Inner presents nothing, so the call passes up to the sheet that contains it, and C is
    // visible again.
    inner->dismiss(false);  // from the presented one's child
    EXPECT_EQ(navigation->visibleViewController(), c);
    EXPECT_EQ(inner->appearance(), ViewController::Appearance::Disappeared);
}

TEST_F(PresentationTest, ASwipeDownDismissesASheetUnlessItIsModalInPresentation) {
    struct Case {
        const char* name;
        Style style;
        bool modal, modalChild;
        bool dismissed;
    };
    // The modal flag blocks the swipe whether it is set on the sheet itself or on the child it
    // shows. Full screen has neither flag set and still does not respond to the swipe.
    const std::vector<Case> cases = {
        {"a plain sheet", Style::Automatic, false, false, true},
        {"a sheet modal in presentation", Style::PageSheet, true, false, false},
        {"a sheet whose shown child is modal", Style::Automatic, false, true, false},
        {"full screen", Style::FullScreen, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Child and sheet are made anew for each case so that no flag or style carries over.
        auto child = std::make_shared<Screen>("Child", log);
        child->setModalInPresentation(c.modalChild);
        auto sheet = NavigationController::withRoot(child);
        sheet->setModalPresentationStyle(c.style);
        sheet->setModalInPresentation(c.modal);
        int completions = 0;
        a->present(sheet, true, [&] { ++completions; });
        driver->settle();
        EXPECT_EQ(driver->swipeDownToDismiss(), c.dismissed);
        driver->settle();
        EXPECT_EQ(a->presentedViewController() == nullptr, c.dismissed);
        // This completion belongs to present, so it has run once whether or not the swipe
        // dismissed the sheet.
        EXPECT_EQ(completions, 1);
        if (!c.dismissed) {
            // After a refused swipe the view has to be back at its resting frame and not left
            // where the drag took it.
            EXPECT_EQ(windowFrame(sheet), c.style == Style::FullScreen ? window->bounds() : sheetFrame()) << "in place";
            // The modal flag stops only the swipe; a dismissal from code still works, and it frees
            // A to present in the next case.
            a->dismiss(false);
        }
        EXPECT_FALSE(inWindow(sheet));
    }
}

}  // namespace ui_presentationtest
