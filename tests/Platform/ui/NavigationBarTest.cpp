/*
 * Drives a navigation controller and reads back what its bar shows and does. Titles and items are
 * set on two logging screens, pushes and pops change which of them is on top, and the bar is then
 * read as a line of description, as frames or as pixels of a snapshot. Many changes reach the bar
 * at layout, so the window is laid out before such a reading. Animations are looked at part way by
 * advancing time in steps, or run to their end with settle. The screens and the navigation
 * delegate write into one log, so its order holds across both.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/testing/Snapshot.hpp"
#include "Platform/ui/controllers/TransitionContext.hpp"
#include "Platform/ui/core/View.hpp"
#include "LoggingScreen.hpp"
#include "UITestFixture.hpp"

namespace ui_navigationbartest {

using namespace platform;
using Screen = ui_test::LoggingScreen;
using Log = std::vector<std::string>;
using Mode = NavigationItem::BackButtonDisplayMode;
using Large = NavigationItem::LargeTitleDisplayMode;

// The object a bar item's named action reaches: it counts the taps.
class Counter : public Object {
public:
    std::string_view className() const override { return "Counter"; }
    int taps = 0;
};

// Starts each test with screen a as the root, titled "Learn". Screen b, titled "Lesson", is ready
// but not pushed, so each test decides when and how it arrives.
class NavigationBarTest : public UITest {
protected:
    void SetUp() override {
        // Has to run first: the window and the driver used below belong to the base fixture.
        UITest::SetUp();
        a->setTitle("Learn");
        b->setTitle("Lesson");
        navigation = NavigationController::withRoot(a);
        window->setRootViewController(navigation);
        // Lets the work of the first appearance finish, so that it does not run into the middle of
        // a test.
        driver->runUntilIdle();
        bar = navigation->navigationBar();
    }
    std::shared_ptr<BarButtonItem> counting(const std::string& title) {
        // The action holds the counter weakly, so the closure neither keeps it alive nor touches
        // it after it is gone; a late tap then counts nothing.
        std::weak_ptr<Counter> weak = counter;
        return std::make_shared<BarButtonItem>(title, BarButtonItem::Style::Plain, counter,
                                               Action("counted", [weak](Object*, const Event*) {
                                                   if (auto c = weak.lock()) ++c->taps;
                                               }));
    }
    std::string barLine() {
        // Without this pass the line could still describe the bar from before the latest change to
        // an item.
        window->layoutIfNeeded();
        return describeLine(*bar);
    }
    // Declared ahead of the screens because their initialisers bind a reference to it. Members are
    // destroyed in reverse order, so it also outlasts the fixture's own hold on them.
    Log log;
    std::shared_ptr<Screen> a = std::make_shared<Screen>("A", log);
    std::shared_ptr<Screen> b = std::make_shared<Screen>("B", log);
    std::shared_ptr<NavigationController> navigation;
    std::shared_ptr<NavigationBar> bar;
    std::shared_ptr<Counter> counter = std::make_shared<Counter>();
};

TEST_F(NavigationBarTest, TheBarShowsTheTopItemAndTheBackButtonItsModeAndItemsAllow) {
    EXPECT_EQ(barLine(), "NavigationBar \"Learn\"");
    // The bar starts right below the window's top inset and spans the whole width at its standard
    // height of 44.
    EXPECT_EQ(bar->frame(), (Rect{0, window->safeAreaInsets().top, window->bounds().width(), 44}));
    navigation->pushViewController(b, false);
    EXPECT_EQ(barLine(), "NavigationBar \"Lesson\" back=\"Learn\"");
    struct Case {
        const char* name;
        Mode mode;
        std::optional<std::string> backTitle;
        bool leftItem, supplement;
        std::string line;
    };
    // A generic button shows "Back" even though a back title is set, and a minimal one has an
    // empty title but is still there. A left item removes the button altogether unless the item is
    // told to supplement it, which is the difference between the last two cases.
    const std::vector<Case> cases = {
        {"its own back title", Mode::Default, "Lessons", false, false, "NavigationBar \"Lesson\" back=\"Lessons\""},
        {"generic", Mode::Generic, "Lessons", false, false, "NavigationBar \"Lesson\" back=\"Back\""},
        {"minimal: the chevron alone", Mode::Minimal, std::nullopt, false, false, "NavigationBar \"Lesson\" back=\"\""},
        {"a left item replaces it", Mode::Default, std::nullopt, true, false, "NavigationBar \"Lesson\" left=[\"Menu\"]"},
        {"or supplements it", Mode::Default, std::nullopt, true, true,
         "NavigationBar \"Lesson\" back=\"Learn\" left=[\"Menu\"]"},
    };
    for (const auto& c : cases) {
        // The back button is described by the screen it leads to, so its mode and title are set on
        // a, while the left items belong to b, the screen on top. Every case writes all four
        // settings, so nothing carries over from the one before.
        a->navigationItem()->setBackButtonDisplayMode(c.mode);
        // With no title of its own the button falls back to the title of a, "Learn", as the last
        // case shows.
        a->navigationItem()->setBackButtonTitle(c.backTitle);
        b->navigationItem()->setLeftBarButtonItem(c.leftItem ? counting("Menu") : nullptr);
        b->navigationItem()->setLeftItemsSupplementBackButton(c.supplement);
        EXPECT_EQ(barLine(), c.line) << c.name;
    }
    b->setTitle("Lesson 2");
    EXPECT_NE(barLine().find("\"Lesson 2\""), std::string::npos) << "the controller's title is the item's";
}

TEST_F(NavigationBarTest, DescribePrintsTheControllersAboveTheirViewsAndTheNavigationState) {
    navigation->pushViewController(b, false);
    b->navigationItem()->setRightBarButtonItem(counting("Save"));
    window->layoutIfNeeded();
    // The depth counts both controllers, but only the top one has a line. The name in brackets is
    // the root's title, while the bar below already shows the title of the pushed screen.
    EXPECT_EQ(describe(*window), "Window\n"
                                 "  Nav[\"Learn\"] depth=2\n"
                                 "    LoggingScreen\n"
                                 "    NavigationBar \"Lesson\" back=\"Learn\" right=[\"Save\"]\n");
}

TEST_F(NavigationBarTest, LargeTitlesMakeTheBar96TallAndSizeToFitFollows) {
    struct Case {
        const char* name;
        bool prefers;
        Large root, pushed;
        double rootHeight, pushedHeight;
    };
    // Automatic takes over what the item before it showed: 96 after a large root, 44 after one set
    // to Never. Always and Never decide for their own item only. None of this counts while the bar
    // does not prefer large titles, as the first case shows with Always on both.
    const std::vector<Case> cases = {
        {"not preferred", false, Large::Always, Large::Always, 44, 44},
        {"automatic follows the root", true, Large::Automatic, Large::Automatic, 96, 96},
        {"the pushed one never", true, Large::Automatic, Large::Never, 96, 44},
        {"automatic after never", true, Large::Never, Large::Automatic, 44, 44},
        {"always after never", true, Large::Never, Large::Always, 44, 96},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bar->setPrefersLargeTitles(c.prefers);
        a->navigationItem()->setLargeTitleDisplayMode(c.root);
        b->navigationItem()->setLargeTitleDisplayMode(c.pushed);
        window->layoutIfNeeded();
        EXPECT_EQ(bar->frame().height(), c.rootHeight);
        navigation->pushViewController(b, false);
        window->layoutIfNeeded();
        EXPECT_EQ(bar->frame().height(), c.pushedHeight);
        // A deliberately wrong frame: sizeToFit must bring back the height, for example from 10 to
        // 96, and leave the width of 100 alone.
        bar->setFrame({0, 0, 100, 10});
        bar->sizeToFit();
        EXPECT_EQ(bar->frame().size, (Size{100, c.pushedHeight}));
        (void)navigation->popViewController(false);
    }
}

TEST_F(NavigationBarTest, TheContentsSafeAreaStartsBelowTheBar) {
    // A banner pinned to the safe area's top, as screens pin their first view.
    auto banner = std::make_shared<View>();
    // Otherwise the banner's own frame would be turned into constraints that contradict the four
    // below.
    banner->setTranslatesAutoresizingMaskIntoConstraints(false);
    b->view()->addSubview(banner);
    LayoutConstraint::activate({banner->topAnchor().constraintEqualTo(b->view()->safeAreaLayoutGuide()->topAnchor()),
                                banner->leadingAnchor().constraintEqualTo(b->view()->leadingAnchor()),
                                banner->widthAnchor().constraintEqualToConstant(100),
                                banner->heightAnchor().constraintEqualToConstant(20)});
    navigation->pushViewController(b, false);
    double top = window->safeAreaInsets().top;
    struct Case {
        const char* name;
        bool large, hidden;
        EdgeInsets additional;
        double expected;
    };
    // The bar adds its height to the window's inset: 44, or 96 with a large title, and nothing
    // while hidden. The controller's own 10 comes on top of that, so 44 + 10 gives 54.
    const std::vector<Case> cases = {
        {"under the bar", false, false, {}, top + 44},
        {"under the large title", true, false, {}, top + 96},
        {"the bar hidden", false, true, {}, top},
        {"with the controller's own insets", false, false, {10, 0, 0, 0}, top + 54},
    };
    for (const auto& c : cases) {
        bar->setPrefersLargeTitles(c.large);
        // Stays at Always in each case, so that the bar's preference alone decides between the two
        // heights.
        b->navigationItem()->setLargeTitleDisplayMode(Large::Always);
        navigation->setNavigationBarHidden(c.hidden, false);
        b->setAdditionalSafeAreaInsets(c.additional);
        window->layoutIfNeeded();
        EXPECT_EQ(b->view()->safeAreaInsets().top, c.expected) << c.name;
        // The banner is tied to the safe area by a constraint, so this shows that the layout guide
        // moved along with the inset in the same pass.
        EXPECT_EQ(banner->frame().minY(), c.expected) << c.name;
        // The bar takes room at the top only; the bottom inset is still the window's.
        EXPECT_EQ(b->view()->safeAreaInsets().bottom, window->safeAreaInsets().bottom) << c.name;
    }
}

TEST_F(NavigationBarTest, TheBarHidesAtOnceOrSlidingUp) {
    navigation->setNavigationBarHidden(true, false);
    window->layoutIfNeeded();
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(describe(*window).find("NavigationBar"), std::string::npos);
    navigation->setNavigationBarHidden(false, true);
    // When it is shown with an animation the bar is unhidden at the start, or there would be
    // nothing to see sliding in.
    EXPECT_FALSE(bar->isHidden());
    advance(NavigationController::BarHideDuration / 2);
    double top = window->safeAreaInsets().top;
    // The layer's position is the bar's middle, and the presentation copy gives where it is drawn
    // at this moment. A 44-point bar just above the window has its middle at -22, and at rest it
    // is at top + 22, so half way it must lie strictly between the two.
    double y = bar->layer()->presentation()->position().y;
    EXPECT_LT(y, top + 22) << "on its way down";
    EXPECT_GT(y, -22.0);
    driver->settle();
    EXPECT_EQ(bar->frame().minY(), top);
    navigation->setNavigationBarHidden(true, true);
    // Hiding works the other way round: the view is hidden only once the slide is over, since a
    // hidden view could not be seen moving.
    EXPECT_FALSE(bar->isHidden()) << "seen sliding up";
    driver->settle();
    EXPECT_TRUE(bar->isHidden());
    // The controller keeps its own answer, which must agree with the view's once the slide has
    // ended.
    EXPECT_TRUE(navigation->isNavigationBarHidden());
}

TEST_F(NavigationBarTest, BarItemsSendTheirActionsWhenTappedAndSayWhatTheyAre) {
    int sent = 0;
    // Counts only actions with this name that have a bar item as their sender, so other actions
    // sent meanwhile do not disturb the number.
    Application::sendActionCapture().observe("", [&](Object&, const Action& action, Object*, Object* sender, const Event*) {
        if (action.name == "counted" && dynamic_cast<BarButtonItem*>(sender)) ++sent;
    });
    auto done = counting("Done");
    done->setStyle(BarButtonItem::Style::Done);
    auto edit = counting("Edit");
    edit->setEnabled(false);
    auto toggle = std::make_shared<View>(Rect{0, 0, 36, 36});
    auto custom = BarButtonItem::withCustomView(toggle);
    custom->setAccessibilityLabel("Toggle sidebar");
    auto space = BarButtonItem::fixedSpace(12);
    a->navigationItem()->setRightBarButtonItems({done, space, edit});
    a->navigationItem()->setLeftBarButtonItems({custom, BarButtonItem::flexibleSpace()});
    // The description gives both lists in the order they were set. The custom item is printed as
    // custom and not by its label, and a disabled item is marked after its title.
    EXPECT_EQ(barLine(), "NavigationBar \"Learn\" left=[custom, flexibleSpace] right=[\"Done\", fixedSpace, \"Edit\" disabled]");
    EXPECT_EQ(space->systemItemName(), "fixedSpace");
    EXPECT_EQ(done->systemItemName(), "");

    EXPECT_TRUE(driver->tapBarItem("Done"));
    // Finding the item is enough for true, even if it is disabled, so the counters below have to
    // show that nothing was sent.
    EXPECT_TRUE(driver->tapBarItem("Edit"));
    EXPECT_EQ(counter->taps, 1) << "a disabled item sends nothing";
    EXPECT_EQ(sent, 1) << "through sendAction";
    // An item that does not exist is what makes the tap fail, and the driver keeps the reason as
    // text.
    EXPECT_FALSE(driver->tapBarItem("Share"));
    EXPECT_NE(driver->lastFailure().find("no bar button item \"Share\""), std::string::npos);

    // The custom view sits in the bar, centred in its slot's height, and takes its own taps.
    EXPECT_EQ(toggle->superview(), bar);
    EXPECT_EQ(toggle->frame().size, (Size{36, 36}));
    // Centred in the bar's 44 points: (44 - 36) / 2 = 4.
    EXPECT_EQ(toggle->frame().minY(), 4);
    a->navigationItem()->setLeftBarButtonItems({});
    window->layoutIfNeeded();
    // Taking the item away must also take its view out of the bar, which happens by the next
    // layout.
    EXPECT_EQ(toggle->superview(), nullptr);
}

TEST_F(NavigationBarTest, TheBackButtonPopsWithTheUsualCalls) {
    // The capture points write into the same log as the screens, so their lines fall between those
    // of the pop.
    Screen::observeHooks(log);
    navigation->pushViewController(b, false);
    // Drops the calls made by the push, so that the first and last lines belong to the pop.
    log.clear();
    ASSERT_TRUE(driver->tapBack());
    driver->settle();
    EXPECT_EQ(navigation->topViewController(), a);
    // Leaving the parent encloses the whole pop: the announcement comes before the other calls and
    // the confirmation after all of them, with the screen marked as moving away throughout.
    EXPECT_EQ(log.front(), "B willMoveToParent(none) moving-from");
    EXPECT_EQ(log.back(), "B didMoveToParent(none) moving-from");
    EXPECT_FALSE(driver->tapBack()) << "the root has no back button";
}

// Slides the arriving view in from the right over 0.2 s, for pushes only (as the app's
// delegate does); records what the context offered.
class PushSlide : public AnimatedTransitioning {
public:
    double transitionDuration(const TransitionContext&) const override { return 0.2; }
    void animateTransition(const std::shared_ptr<TransitionContext>& context) override {
        // Kept so that the test can ask the context who took part while the transition is still
        // running.
        seen = context;
        auto to = context->toView();
        Rect frame = context->containerView()->bounds();
        // Placed one container width to the right before it is added, so the view starts out of
        // sight and the animation brings it back to the container's bounds.
        to->setFrame(frame.offsetBy(frame.width(), 0));
        context->containerView()->addSubview(to);
        // The completion shares ownership of the context, which keeps it alive until the end. The
        // animator itself is held by a bare pointer, so it has to outlive the animation; the
        // delegate's member sees to that.
        View::animate(transitionDuration(*context), [&] { to->setFrame(frame); }, [context, this](bool) {
            // The flag is read only when the animation ends, so a push set to fail still runs its
            // whole slide and is then reported as cancelled.
            context->completeTransition(finishes);
        });
    }
    std::shared_ptr<TransitionContext> seen;
    bool finishes = true;
};

// Writes into the log the screens use, so that its calls can be placed between theirs.
class Delegate : public NavigationControllerDelegate {
public:
    explicit Delegate(Log& log) : log_(log) {}
    void willShowViewController(NavigationController&, ViewController& c, bool) override { log_.push_back("will show " + c.title()); }
    void didShowViewController(NavigationController&, ViewController& c, bool) override { log_.push_back("did show " + c.title()); }
    std::shared_ptr<AnimatedTransitioning> animationControllerFor(NavigationController&, Operation operation,
                                                                  ViewController&, ViewController&) override {
        // Returning no animator leaves the transition to the controller's standard slide.
        return operation == Operation::Push ? slide : nullptr;
    }
    // One animator serves all pushes, which lets a test reach it in advance to change how the next
    // one ends.
    std::shared_ptr<PushSlide> slide = std::make_shared<PushSlide>();

private:
    Log& log_;
};

TEST_F(NavigationBarTest, TheDelegatesAnimatorRunsPushesThroughItsContext) {
    auto delegate = std::make_shared<Delegate>(log);
    navigation->setDelegate(delegate);
    log.clear();
    navigation->pushViewController(b, true);
    // Everything up to here happens inside the push itself, before any time passes. The view of b
    // is loaded only now, after a has been told that it will disappear.
    EXPECT_EQ(log, (Log{"B willMoveToParent moving-to", "will show Lesson", "A viewWillDisappear",
                        "B viewDidLoad moving-to", "B viewWillAppear moving-to"}));
    auto context = delegate->slide->seen;
    ASSERT_TRUE(context);
    EXPECT_EQ(context->fromViewController(), a);
    EXPECT_EQ(context->toViewController(), b);
    EXPECT_EQ(context->containerView(), navigation->view());
    EXPECT_EQ(context->fromView(), a->view());
    log.clear();
    // Half of the animator's 0.2 s: no call may come yet, and the controller still counts as in
    // transition.
    advance(0.1);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(navigation->isTransitioning());
    // The total is now 0.21 s, past the animator's end but well short of the standard length, so
    // the calls below prove whose duration was used.
    advance(0.11);
    EXPECT_EQ(log, (Log{"A viewDidDisappear", "B viewDidAppear moving-to", "B didMoveToParent moving-to", "did show Lesson"}))
        << "after the animator's 0.2 s, not the standard 0.35";
    EXPECT_EQ(a->viewIfLoaded()->superview(), nullptr);

    // A pop has no animator: the standard slide.
    (void)navigation->popViewController(true);
    // The animator would be finished after 0.21 s, so a pop still under way must be running the
    // longer standard slide.
    advance(0.21);
    EXPECT_TRUE(navigation->isTransitioning());
    driver->settle();
    EXPECT_EQ(navigation->topViewController(), a);

    // A cancelled push leaves the stack and each controller as they were.
    delegate->slide->finishes = false;
    log.clear();
    // The view of b was loaded by the first push and is kept, so viewDidLoad is missing from the
    // log this time.
    navigation->pushViewController(b, true);
    driver->settle();
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(a->appearance(), ViewController::Appearance::Appeared);
    // Both screens have gone through matching pairs: b was told it would appear and then that it
    // would disappear, and a the reverse. Neither is left half way.
    EXPECT_EQ(b->appearance(), ViewController::Appearance::Disappeared);
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_EQ(b->viewIfLoaded()->superview(), nullptr);
    EXPECT_EQ(barLine(), "NavigationBar \"Learn\"");
    EXPECT_EQ(log, (Log{"B willMoveToParent moving-to", "will show Lesson", "A viewWillDisappear",
                        "B viewWillAppear moving-to", "B viewWillDisappear moving-from", "A viewWillAppear",
                        "B viewDidDisappear moving-from", "A viewDidAppear", "B didMoveToParent(none) moving-from"}))
        << "no did-show for a push that did not happen";
}

// ZOVA_DRAWING_OUT=folder keeps the picture, to look at.
TEST_F(NavigationBarTest, TheBarDrawsItsBackgroundShadowBackButtonTitleAndItems) {
    NavigationBarAppearance look;
    look.configureWithOpaqueBackground();
    // White, red and, for the tint, blue are far enough apart that a single pixel tells which part
    // of the bar it belongs to.
    look.backgroundColor = Color(1, 1, 1, 1);
    look.shadowColor = Color(1, 0, 0, 1);
    bar->setStandardAppearance(look);
    bar->setTintColor(Color(0, 0, 1, 1));
    navigation->pushViewController(b, false);
    b->navigationItem()->setRightBarButtonItem(counting("Done"));
    window->layoutIfNeeded();
    // Two pixels for each point, which the helper below has to multiply by.
    auto image = snapshot(*bar, 2);
    if (const char* folder = std::getenv("ZOVA_DRAWING_OUT"); folder && *folder)
        if (auto png = image->pngData()) (void)writeFileAtomically(std::string(folder) + "/navigation-bar.png", *png);
    // Turns a point into the colour of its pixel, without the alpha. The rows follow each other
    // with four bytes to a pixel, and fractions are cut off: y = 43.8 gives 87.6 and so row 87,
    // the last of the bar's 88.
    auto at = [&](double x, double y) {
        auto px = std::size_t(x * 2), py = std::size_t(y * 2);
        const std::uint8_t* p = &image->rgba()[(py * image->width() + px) * 4];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(at(200, 2), (std::vector<int>{255, 255, 255})) << "the background";
    EXPECT_EQ(at(200, 43.8), (std::vector<int>{255, 0, 0})) << "the shadow line";
    // Some pixels of each text or mark: the tint on the left and right, the title's dark ink in
    // the middle.
    auto inks = [&](double x0, double x1, auto matches) {
        // Half a point is one pixel here, so no pixel in the range is skipped. The rows from 10 to
        // 34 keep clear of the shadow line at the bottom edge.
        for (double x = x0; x < x1; x += 0.5)
            for (double y = 10; y < 34; y += 0.5)
                if (matches(at(x, y))) return true;
        return false;
    };
    // The limits are loose because the edges of letters blend with the white behind them; only
    // strokes near the pure tint are counted.
    auto tinted = [](const std::vector<int>& p) { return p[2] > 200 && p[0] < 120 && p[1] < 120; };
    auto dark = [](const std::vector<int>& p) { return p[0] < 80 && p[1] < 80 && p[2] < 80; };
    EXPECT_TRUE(inks(8, 28, tinted)) << "the chevron";
    EXPECT_TRUE(inks(30, 80, tinted)) << "the back title";
    EXPECT_TRUE(inks(150, 225, dark)) << "the title";
    EXPECT_TRUE(inks(300, 370, tinted)) << "Done";
    // The counterpart to the finds above: a match here would mean that the limits accept the
    // background too.
    EXPECT_FALSE(inks(100, 140, tinted)) << "nothing between them";
}

// The bar's background reaches up behind the status bar, in both appearances and with the large
// title: the status bar's strip shows the bar's colour, not the window's.
TEST_F(NavigationBarTest, TheBackgroundReachesUnderTheStatusBar) {
    // The window is plain white or black according to the appearance, so the strip would show that
    // colour if the bar's background did not reach it.
    window->setBackgroundColor(Color::dynamic(Color::white(), Color::black()));
    for (auto style : {UserInterfaceStyle::Light, UserInterfaceStyle::Dark})
        for (bool large : {false, true}) {
            SCOPED_TRACE(std::string(style == UserInterfaceStyle::Dark ? "dark" : "light") + (large ? ", large" : ""));
            driver->setAppearance(style);
            auto screen = std::make_shared<ViewController>();
            screen->setTitle("Learning");
            // Hides the fixture's member of the same name. Each of the four rounds builds a new
            // controller, so no title size or bar is carried over.
            auto navigation = NavigationController::withRoot(screen);
            navigation->navigationBar()->setPrefersLargeTitles(large);
            window->setRootViewController(navigation);
            driver->runUntilIdle();
            window->layoutIfNeeded();
            // One pixel for each point, so frames can be used as pixel positions directly.
            auto image = snapshot(*window, 1);
            Rect bar = navigation->navigationBar()->frame();
            // The samples at row 5 and at 10 points above the bar both have to fall in the strip
            // over it, which needs this much room.
            ASSERT_GT(bar.minY(), 20) << "the bar sits below the status bar";
            auto pixel = [&](int x, int y) {
                const auto* p = image->rgba().data() + (std::size_t(y) * image->width() + std::size_t(x)) * 4;
                return std::array<int, 3>{p[0], p[1], p[2]};
            };
            // Two points in from the corner, to the left of where titles and items are drawn, so
            // it gives the plain background.
            auto inBar = pixel(2, int(bar.minY()) + 2);
            EXPECT_EQ(pixel(2, 5), inBar);
            EXPECT_EQ(pixel(int(bar.maxX()) - 2, int(bar.minY()) - 10), inBar);
            // Without a differing colour somewhere, a picture of a single colour would pass the
            // two checks above.
            EXPECT_NE(pixel(2, int(bar.maxY()) + 20), inBar) << "the screen below it is the window's colour";
        }
}

// The plain title never runs under the items beside it: centred while it fits, moved into the
// room the items leave, cut with "…" when even that room is too small.
TEST_F(NavigationBarTest, TheTitleKeepsClearOfItsItemsCentredMovedOrCut) {
    struct Case {
        const char* title;
        const char* left;
        const char* right;
        bool centred;
        bool truncated;
    };
    // The same title appears with and without an item: alone it is centred, beside "Done" it is
    // moved but whole. So it is the item that moves it, not its length. The longer ones do not fit
    // even in the room that is left.
    const Case cases[] = {
        {"Guide", "Done", nullptr, true, false},
        {"Coaching Your Team Guide", "Done", nullptr, false, false},
        {"Coaching Your Team Guide for the Whole Store and Every Shift", "Done", nullptr, false, true},
        {"Coaching Your Team Guide for the Whole Store", "Done", "Share", false, true},
        {"Coaching Your Team Guide", nullptr, nullptr, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        a->setTitle(c.title);
        // An empty entry removes the item left by the case before.
        a->navigationItem()->setLeftBarButtonItem(c.left ? counting(c.left) : nullptr);
        a->navigationItem()->setRightBarButtonItem(c.right ? counting(c.right) : nullptr);
        window->layoutIfNeeded();
        auto placement = bar->titlePlacement();
        ASSERT_TRUE(placement);
        EXPECT_EQ(placement->truncated, c.truncated);
        const Rect& title = placement->frame;
        // Compared as a yes or no, so a title expected to move must really be at least half a
        // point off the middle.
        EXPECT_EQ(std::abs(title.midX() - bar->bounds().width() / 2) < 0.5, c.centred) << title.midX();
        // The side of a slot is decided by its own middle. Those on the left must end before the
        // title begins, the others must start after it ends.
        for (const auto& slot : bar->slots()) {
            if (slot.frame.midX() < bar->bounds().width() / 2) EXPECT_LE(slot.frame.maxX(), title.minX());
            else EXPECT_GE(slot.frame.minX(), title.maxX());
        }
        EXPECT_GE(title.minX(), 0);
        EXPECT_LE(title.maxX(), bar->bounds().width());
    }
    // An empty title has no placement at all, rather than one with no width.
    a->setTitle("");
    EXPECT_FALSE(bar->titlePlacement());
}

// The large title starts at the bar's left layout margin, so a screen can line it up with its
// content; a margin set on a bar already drawn moves the drawn title too.
TEST_F(NavigationBarTest, TheLargeTitleStartsAtTheLeftLayoutMargin) {
    NavigationBarAppearance look;
    look.configureWithOpaqueBackground();
    look.backgroundColor = Color(1, 1, 1, 1);
    // The same look is set for both states, so the letters stand on white whichever of the two the
    // bar uses.
    bar->setStandardAppearance(look);
    bar->setScrollEdgeAppearance(look);
    bar->setPrefersLargeTitles(true);
    a->setTitle("Discover");
    // Gives the x, in points, of the leftmost dark pixel of the large title, or -1 if there is no
    // large title or no ink. It goes column by column and stops at the first hit; column 41 at two
    // pixels a point gives 20.5.
    auto firstInk = [&]() -> double {
        window->layoutIfNeeded();
        auto image = snapshot(*bar, 2);
        auto frame = bar->largeTitleFrame();
        if (!frame) return -1;
        for (std::size_t px = 0; px < image->width(); ++px)
            for (auto py = std::size_t(frame->minY() * 2); py < std::size_t(frame->maxY() * 2); ++py) {
                const std::uint8_t* p = &image->rgba()[(py * image->width() + px) * 4];
                if (p[0] < 100 && p[1] < 100 && p[2] < 100) return double(px) / 2;
            }
        return -1;
    };
    struct Case {
        const char* name;
        std::optional<double> margin;
        double x;
    };
    const Case cases[] = {{"the bar's own margin", std::nullopt, 16}, {"a compact screen's", 20, 20}, {"a regular one's", 40, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case sets nothing, so it measures the margin the bar comes with.
        if (c.margin) {
            // Changes a copy of the present margins and writes it back whole, so that only the
            // left one differs. The check of the right margin after the loop relies on this.
            EdgeInsets margins = bar->layoutMargins();
            margins.left = *c.margin;
            bar->setLayoutMargins(margins);
        }
        window->layoutIfNeeded();
        auto frame = bar->largeTitleFrame();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->minX(), c.x);
        // The large title has a row of its own below the 44 points that the buttons use.
        EXPECT_GE(frame->minY(), NavigationBar::DefaultHeight);
        double ink = firstInk();
        EXPECT_GE(ink, c.x);
        // Letters begin a little inside their frame, so a few points are allowed. The lower limit
        // above also rejects the -1 for no ink.
        EXPECT_LT(ink, c.x + 6) << "the first letter's stroke sits at the margin";
    }
    EXPECT_EQ(bar->layoutMargins().right, 16) << "the other margins stay";
    EXPECT_FALSE(bar->titlePlacement()) << "no plain title beside the large one";
    // Set before the push, so that b arrives with the plain title already chosen. The two
    // placements take turns: the large frame disappears and the plain one comes back.
    b->navigationItem()->setLargeTitleDisplayMode(Large::Never);
    navigation->pushViewController(b, false);
    window->layoutIfNeeded();
    EXPECT_FALSE(bar->largeTitleFrame());
    EXPECT_TRUE(bar->titlePlacement());
}

}  // namespace ui_navigationbartest
