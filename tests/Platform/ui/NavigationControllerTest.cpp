/*
 * Drives a navigation controller in a test window and checks the exact sequence of calls its
 * screens hear during pushes and pops. The screens and the observing hooks write into one shared
 * log, which a test clears before the step it wants to judge. A push or pop delivers its first
 * calls at once, and the rest come as the test moves time on with advance, so the log can be read
 * before, during and after a slide. The fixture first lets A settle as the root, so a test starts
 * with A showing and the log empty.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/View.hpp"
#include "LoggingScreen.hpp"
#include "UITestFixture.hpp"

namespace ui_navigationcontrollertest {

using namespace platform;

using Screen = ui_test::LoggingScreen;

class NavigationControllerTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // The hooks write into the same vector as the screens. That lets a test check that a hook
        // line falls right after the controller's own line.
        Screen::observeHooks(log);
        navigation = NavigationController::withRoot(a);
        window->setRootViewController(navigation);
        driver->runUntilIdle();
        // Drops the lines from A's first appearance, so the expected lists hold just what the test
        // causes.
        log.clear();
    }
    // Declared before the screens because their initialisers pass it on, and members are built in
    // declaration order.
    std::vector<std::string> log;
    std::shared_ptr<Screen> a = std::make_shared<Screen>("A", log);
    std::shared_ptr<Screen> b = std::make_shared<Screen>("B", log);
    std::shared_ptr<Screen> c = std::make_shared<Screen>("C", log);
    std::shared_ptr<NavigationController> navigation;
};

TEST_F(NavigationControllerTest, PushAndPopDeliverTheCallsInOrderWithEachHookAfterTheControllersOwnCall) {
    navigation->pushViewController(b, true);
    EXPECT_EQ(log, (std::vector<std::string>{"B willMoveToParent moving-to", "A viewWillDisappear",
                                             "hook viewWillDisappear A", "B viewDidLoad moving-to",
                                             "B viewWillAppear moving-to", "hook viewWillAppear B"}));
    EXPECT_TRUE(navigation->isTransitioning());
    log.clear();
    // Half the duration leaves the slide running; the next advance brings the total to one and a
    // half durations, past its end.
    advance(NavigationController::PushDuration / 2);
    EXPECT_TRUE(log.empty()) << "nothing while the transition runs";
    // The frame already holds the final place, while the presentation layer tells where the view
    // is drawn now. A larger x means B still has to travel left.
    EXPECT_GT(b->view()->layer()->presentation()->position().x, b->view()->frame().midX()) << "sliding in";
    advance(NavigationController::PushDuration);
    EXPECT_EQ(log, (std::vector<std::string>{"A viewDidDisappear", "hook viewDidDisappear A",
                                             "B viewDidAppear moving-to", "hook viewDidAppear B",
                                             "B didMoveToParent moving-to"}));
    EXPECT_EQ(navigation->topViewController(), b);
    EXPECT_EQ(b->navigationController(), navigation);
    EXPECT_EQ(a->viewIfLoaded()->superview(), nullptr) << "the covered view leaves the window";
    EXPECT_EQ(b->view()->nextResponder(), b);

    log.clear();
    EXPECT_EQ(navigation->popViewController(true), b);
    // The log is not cleared between the pop and this advance, so the list below holds both the
    // will calls and the did calls.
    advance(1);
    EXPECT_EQ(log, (std::vector<std::string>{"B willMoveToParent(none) moving-from", "B viewWillDisappear moving-from",
                                             "hook viewWillDisappear B", "A viewWillAppear", "hook viewWillAppear A",
                                             "B viewDidDisappear moving-from", "hook viewDidDisappear B",
                                             "A viewDidAppear", "hook viewDidAppear A", "B didMoveToParent(none) moving-from"}));
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_EQ(navigation->popViewController(true), nullptr) << "the root stays";
}

TEST_F(NavigationControllerTest, APushWhileAPushAnimatesWaitsForItAndThenRuns) {
    navigation->pushViewController(b, true);
    // B is still sliding, so the stack stays at A and B, and C hears nothing until B has arrived.
    navigation->pushViewController(c, true);
    EXPECT_EQ(navigation->viewControllers().size(), 2u) << "C waits";
    advance(NavigationController::PushDuration + 0.01);
    EXPECT_EQ(navigation->viewControllers().size(), 3u) << "C starts once B has arrived";
    EXPECT_EQ(b->appearance(), ViewController::Appearance::Disappearing);
    advance(NavigationController::PushDuration + 0.01);
    EXPECT_EQ(navigation->topViewController(), c);
    EXPECT_EQ(c->appearance(), ViewController::Appearance::Appeared);
    // Each controller heard balanced calls: no did without its will, no second appear.
    for (const std::string name : {"A", "B", "C"}) {
        // Counts how often the controller is on show: viewWillAppear adds one, viewDidDisappear
        // takes one off. B goes 0, 1, 0 and A goes 1, 0. A second viewWillAppear without a
        // viewDidDisappear between them would give 2 and fail below.
        int shown = name == "A" ? 1 : 0;  // the root was showing
        for (auto& line : log) {
            // Finding the text at position 0 is a prefix test. Suffixes such as "moving-to" do not
            // matter, and lines starting with "hook" are not counted.
            bool starts = line.rfind(name + " viewWillAppear", 0) == 0;
            if (starts) ++shown;
            if (starts || line.rfind(name + " viewDidAppear", 0) == 0 || line.rfind(name + " viewWillDisappear", 0) == 0) {
                EXPECT_EQ(shown, 1) << line;
            }
            if (line.rfind(name + " viewDidDisappear", 0) == 0) --shown;
        }
    }

    log.clear();
    auto popped = navigation->popToRootViewController(false);
    // The popped controllers come back in stack order, the lowest first.
    EXPECT_EQ(popped, (std::vector<std::shared_ptr<ViewController>>{b, c}));
    EXPECT_EQ(log, (std::vector<std::string>{"B willMoveToParent(none) moving-from",
                                             "C willMoveToParent(none) moving-from", "C viewWillDisappear moving-from",
                                             "hook viewWillDisappear C", "A viewWillAppear", "hook viewWillAppear A",
                                             "C viewDidDisappear moving-from", "hook viewDidDisappear C",
                                             "A viewDidAppear", "hook viewDidAppear A",
                                             "B didMoveToParent(none) moving-from",
                                             "C didMoveToParent(none) moving-from"}))
        << "B was covered: it leaves without appearance calls";
}

TEST_F(NavigationControllerTest, TheTopControllerHearsItsRootViewsLayout) {
    int before = a->layouts;
    a->view()->setNeedsLayout();
    driver->runUntilIdle();
    // Exactly one more layout: a count of two would mean the pass ran twice for one request.
    EXPECT_EQ(a->layouts, before + 1);
    EXPECT_EQ(a->view()->frame(), window->bounds()) << "the root fills the window";
}

}  // namespace ui_navigationcontrollertest
