/*
 * Checks popovers at two levels: first the placement arithmetic alone, over a table of anchors in
 * a fixed area, then real presentations in a window driven by simulated taps and a rotation. The
 * fixture gives the content the popover style and prepares an anchor view before each test.
 * Delegate and content write to one shared log, so a single comparison proves the order of
 * callbacks across both. On the phone the delegate has to be set before the present, because its
 * answer is what keeps the popover from adapting.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/presentations/PopoverPresentationController.hpp"
#include "Platform/ui/presentations/PopoverPresentationControllerDelegate.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "PresentingFixture.hpp"

namespace ui_popovertest {

using namespace platform;
using Screen = ui_test::LoggingScreen;
using Log = std::vector<std::string>;
using Style = ViewController::ModalPresentationStyle;

TEST(PopoverPlacementTest, TheFirstPermittedDirectionThatFitsWinsElseTheRoomiestShrunk) {
    // A phone's safe area less 10 points.
    const Rect area{10, 54, 355, 714};
    struct Case {
        const char* name;
        Rect anchor;
        Size size;
        unsigned permitted;
        unsigned arrow;
        Rect frame;
        // Where the arrow sits along its edge, measured from the frame's left for Up and Down and
        // from its top for Left and Right: a tip at x 187 on a frame starting at 87 gives 100.
        double offset;
    };
    using namespace PopoverArrow;
    // The area spans x 10 to 365 and y 54 to 768, and the arrow takes 13 points between anchor and
    // frame. An anchor at (187, 100) thus gives a top of 100 + 13 = 113 and a left of 187 - 200 /
    // 2 = 87. For the tall case at y 400, below offers 768 - 413 = 355 and above 387 - 54 = 333,
    // so below wins and the height becomes 355. In the corner, centring would give x -85, so the
    // frame stops at 10 and the offset is held at 26 instead of 5.
    const Case cases[] = {
        {"near the top: below", {187, 100, 0, 0}, {200, 100}, Any, Up, {87, 113, 200, 100}, 100},
        {"near the bottom: above", {187, 740, 0, 0}, {200, 100}, Any, Down, {87, 627, 200, 100}, 100},
        {"near the left edge, sideways: to its right", {20, 400, 0, 0}, {200, 100}, Left | Right, Left, {33, 350, 200, 100}, 50},
        {"near the right edge, sideways: to its left", {355, 400, 0, 0}, {200, 100}, Left | Right, Right, {142, 350, 200, 100}, 50},
        {"in the corner: kept inside, the arrow clear of the corner", {15, 60, 0, 0}, {200, 100}, Any, Up, {10, 73, 200, 100}, 26},
        {"too tall for either: the roomier side, shrunk", {187, 400, 0, 0}, {300, 800}, Up | Down, Up, {37, 413, 300, 355}, 150},
        {"down only, no room: shrunk above", {187, 100, 0, 0}, {200, 100}, Down, Down, {87, 54, 200, 33}, 100},
        {"a rect: at its bottom edge's centre", {100, 200, 50, 40}, {200, 100}, Any, Up, {25, 253, 200, 100}, 100},
        {"nothing permitted counts as any", {187, 740, 0, 0}, {200, 100}, Unknown, Down, {87, 627, 200, 100}, 100},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = PopoverPlacement::place(c.anchor, c.size, c.permitted, area);
        EXPECT_EQ(p.arrow, c.arrow);
        EXPECT_EQ(p.frame, c.frame);
        EXPECT_DOUBLE_EQ(p.offset, c.offset);
        EXPECT_TRUE(area.contains(p.frame) || p.frame.minY() == area.minY());
    }
}

// A delegate whose answers the tests steer through its public fields, and which logs each question
// about dismissal or position.
class Watcher : public PopoverPresentationControllerDelegate {
public:
    explicit Watcher(Log& log) : log_(log) {}
    // None means no adaptation, so the popover stays a popover in the phone's compact width as
    // well. This call is not logged, which keeps the expected logs independent of how often it is
    // asked.
    Style adaptivePresentationStyleForPresentationController(PresentationController&, const TraitCollection&) override {
        return Style::None;
    }
    bool presentationControllerShouldDismiss(PresentationController&) override {
        log_.push_back("should dismiss");
        return allow;
    }
    void presentationControllerDidDismiss(PresentationController&) override { log_.push_back("did dismiss"); }
    // Both the rect and the view are in-out references: writing them moves the anchor, leaving
    // them alone keeps it. The rect is in the new view's own coordinates and is 1 point wide from
    // the middle, so its centre lies half a point to the right of the view's centre.
    void popoverPresentationControllerWillRepositionPopover(PopoverPresentationController&, Rect& rect,
                                                            std::shared_ptr<View>& view) override {
        log_.push_back("reposition");
        if (moveTo) {
            view = moveTo;
            rect = {moveTo->bounds().midX(), moveTo->bounds().midY(), 1, 1};
        }
    }
    bool allow = true;
    std::shared_ptr<View> moveTo;

private:
    // Held by reference, so the log has to outlive the watcher. It does, since the log belongs to
    // the base fixture, which is built first and destroyed last.
    Log& log_;
};

class PopoverTest : public ui_test::PresentingTest {
protected:
    // The base set-up has to come first because it puts the root on screen. The style is set
    // before the controller is fetched, and the log is cleared last so that the root's own
    // appearance entries don't show up in a test's expected log.
    void SetUp() override {
        PresentingTest::SetUp();
        button = add<View>(root->view(), {40, 100, 80, 44});
        content->setModalPresentationStyle(Style::Popover);
        content->setPreferredContentSize({300, 200});
        popover = content->popoverPresentationController();
        log.clear();
    }

    std::shared_ptr<Screen> content = std::make_shared<Screen>("Content", log);
    std::shared_ptr<View> button;
    std::shared_ptr<PopoverPresentationController> popover;
    std::shared_ptr<Watcher> watcher = std::make_shared<Watcher>(log);
};

TEST_F(PopoverTest, ThePopoverStyleGivesItsControllerAtOnceAndItPointsAtTheAnchor) {
    ASSERT_TRUE(popover) << "configurable before the present";
    popover->setSourceView(button);
    popover->setSourceRect(button->bounds());
    popover->setPermittedArrowDirections(PopoverArrow::Up);
    popover->setDelegate(watcher);
    root->present(content, true);
    EXPECT_EQ(content->popoverPresentationController(), popover) << "the same one presents";
    driver->settle();
    EXPECT_EQ(popover->arrowDirection(), PopoverArrow::Up);
    Rect frame = windowFrame(content->view());
    EXPECT_EQ(frame.size, Size(300, 200));
    EXPECT_EQ(frame.minY(), windowFrame(button).maxY() + PopoverPlacement::ArrowHeight);
    // The button spans x 40 to 120 and y 100 to 144, so the centre of its bottom edge is (80,
    // 144).
    EXPECT_EQ(popover->placement().tip, Point(80, 144));
    EXPECT_TRUE(content->isPresentedAsPopover());
    EXPECT_NE(describe(*window).find("Screen presented popover arrow=up"), std::string::npos) << describe(*window);
    EXPECT_EQ(root->appearance(), ViewController::Appearance::Appeared) << "nothing behind is dimmed or hidden";

    ASSERT_TRUE(driver->tap(content->view()));
    EXPECT_EQ(root->presentedViewController(), content) << "a tap inside keeps it";
    ASSERT_TRUE(driver->tapOutside());
    driver->settle();
    // The delegate is asked before the content starts to disappear and told only after it has
    // gone. The inside tap left no entry, so it never reached the delegate's question.
    EXPECT_EQ(log, (Log{"Content viewDidLoad presenting", "Content viewWillAppear presenting", "Content viewDidAppear presenting",
                        "should dismiss", "Content viewWillDisappear dismissing", "Content viewDidDisappear dismissing",
                        "did dismiss"}));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(window->subviews().size(), 1u);
}

TEST_F(PopoverTest, AnOutsideTapIsRefusedWhenModalInPresentationOrTheDelegateSaysNo) {
    popover->setSourceView(button);
    popover->setDelegate(watcher);
    struct Case {
        const char* name;
        bool modal, allow, dismissed;
    };
    // Each refusal is tested alone: in the first case the delegate would allow the dismissal, in
    // the second the modal flag is off. The order matters, since the popover stays up through both
    // refusals and only the last case takes it down.
    for (auto c : {Case{"modal in presentation", true, true, false}, Case{"the delegate refuses", false, false, false},
                   Case{"neither", false, true, true}}) {
        SCOPED_TRACE(c.name);
        content->setModalInPresentation(c.modal);
        watcher->allow = c.allow;
        // Presents in the first round only, as the refused taps leave the popover up for the
        // rounds after it.
        if (!root->presentedViewController()) {
            content->setModalPresentationStyle(Style::Popover);
            content->popoverPresentationController()->setSourceView(button);
            content->popoverPresentationController()->setDelegate(watcher);
            root->present(content, false);
        }
        ASSERT_TRUE(driver->tapOutside());
        driver->settle();
        EXPECT_EQ(root->presentedViewController() == nullptr, c.dismissed);
    }
}

TEST_F(PopoverTest, AfterARotationThePopoverFollowsTheDelegatesNewAnchor) {
    useTablet();
    auto other = add<View>(root->view(), {600, 500, 100, 100});
    popover->setSourceView(button);
    popover->setDelegate(watcher);
    root->present(content, false);
    driver->runUntilIdle();
    EXPECT_EQ(popover->placement().tip, Point(80, 144));
    watcher->moveTo = other;
    // Drops what the present logged, so the count below covers the rotation alone.
    log.clear();
    ASSERT_TRUE(driver->rotate(InterfaceOrientation::LandscapeLeft)) << driver->lastFailure();
    driver->settle();
    EXPECT_EQ(std::count(log.begin(), log.end(), "reposition"), 1);
    EXPECT_EQ(popover->sourceView(), other);
    // The middle of the 100 by 100 anchor in window coordinates, taken after the rotation. The
    // watcher's rect starts there and is 1 wide, hence the half point added to the expected tip.
    Point centre = other->convertPoint({50, 50}, nullptr);
    EXPECT_NEAR(popover->placement().tip.x, centre.x + 0.5, 0.01);
    EXPECT_EQ(windowFrame(content->view()), popover->placement().frame);

    // A new preferred size places it again at once.
    content->setPreferredContentSize({250, 120});
    driver->runUntilIdle();
    EXPECT_EQ(windowFrame(content->view()).size, Size(250, 120));
}

TEST_F(PopoverTest, ABarButtonItemAnchorsItAtTheItemsPlaceInTheBar) {
    auto inner = std::make_shared<Screen>("Inner", log);
    auto navigation = NavigationController::withRoot(inner);
    auto item = std::make_shared<BarButtonItem>("More", BarButtonItem::Style::Plain, nullptr, Action("more"));
    inner->navigationItem()->setRightBarButtonItems({item});
    window->setRootViewController(navigation);
    // Lets the bar lay out its items first, as the popover takes its anchor from the item's place
    // there.
    driver->runUntilIdle();
    popover->setBarButtonItem(item);
    popover->setDelegate(watcher);  // a popover on the phone too
    navigation->present(content, false);
    driver->runUntilIdle();
    EXPECT_EQ(popover->arrowDirection(), PopoverArrow::Up);
    Rect barFrame = navigation->navigationBar()->convertRect(navigation->navigationBar()->bounds(), nullptr);
    EXPECT_EQ(popover->placement().tip.y, barFrame.maxY()) << "below the bar";
    EXPECT_GT(popover->placement().tip.x, window->bounds().midX()) << "at the right item";
}

}  // namespace ui_popovertest
