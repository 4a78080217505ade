/*
 * Checks how a touch finds its view and how an action finds its receiver. Some tests ask the
 * window's hitTest directly; others let the driver tap or pan, which goes through the
 * application's sendEvent to the view that was hit and, for a button, on to its targets. Small
 * recording classes keep what reached them, so counts, senders and the order of phases can be
 * compared. The rest covers actions without a target, which climb the responder chain, the weak
 * hold on control targets, and the conversion of points through transforms and moved bounds.
 */
#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <numbers>
#include <string>
#include <vector>

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/core/Event.hpp"
#include "UITestFixture.hpp"

namespace ui_touchtest {

using namespace platform;

class Recorder : public Object {
public:
    // The action is declared under a name, and addTarget must be given the same string for a tap
    // to reach this closure.
    Recorder() {
        declareAction("signinButtonTapped", [this](Object* sender, const Event*) {
            ++taps;
            lastSender = sender;
        });
    }
    int taps = 0;
    // Kept for comparing identity; it does not keep the sender alive.
    Object* lastSender = nullptr;
};

// Answers touches in a margin of 20 points around its bounds.
class WideButton : public Button {
public:
    // Negative insets grow the rectangle: a button of 40 by 40 answers from -20 to 60 on both
    // axes, in its own coordinates.
    bool pointInside(Point p, const Event*) const override { return bounds().insetBy({-20, -20, -20, -20}).contains(p); }
};

using TouchTest = UITest;

TEST_F(TouchTest, ATapRunsTheButtonsActionOnceUnlessNothingMayTakeIt) {
    struct Case {
        const char* name;
        std::function<void(View& container, Button& button)> arrange;
        int taps;
    };
    // The two alpha cases fix the limit: 0.005 takes no touch, while 0.01 still does. In the last
    // case the button starts at x 250 in a container 200 wide, so the touch misses the container
    // and its subviews are not reached.
    const std::vector<Case> cases = {
        {"enabled", [](View&, Button&) {}, 1},
        {"disabled", [](View&, Button& b) { b.setEnabled(false); }, 0},
        {"hidden container", [](View& c, Button&) { c.setHidden(true); }, 0},
        {"container at alpha 0.005", [](View& c, Button&) { c.setAlpha(0.005); }, 0},
        {"container at alpha 0.01", [](View& c, Button&) { c.setAlpha(0.01); }, 1},
        {"container takes no touches", [](View& c, Button&) { c.setUserInteractionEnabled(false); }, 0},
        {"button outside its container's bounds", [](View&, Button& b) { b.setFrame({250, 10, 80, 40}); }, 0},
    };
    for (auto& c : cases) {
        auto container = add<View>(window, {20, 100, 200, 100});
        auto button = add<Button>(container, {10, 10, 80, 40});
        auto target = std::make_shared<Recorder>();
        button->addTarget(target, "signinButtonTapped", ControlEvent::TouchUpInside);
        c.arrange(*container, *button);
        // The middle of the button, converted after arrange has run, so the tap follows a moved
        // button. In the last case it lands at (310, 130) in the window, while the container ends
        // at x 220.
        driver->tapAt(button->convertPointToWindow({40, 20}));
        EXPECT_EQ(target->taps, c.taps) << c.name;
        if (c.taps) {
            EXPECT_EQ(target->lastSender, button.get()) << c.name;
        }
        // The next case puts its container in the same place, so this one must not stay there to
        // take the touch.
        container->removeFromSuperview();
    }
}

TEST_F(TouchTest, HitTestingFindsTheFrontMostTheWidenedAndTheTransformedView) {
    auto back = add<View>(window, {0, 100, 200, 200});
    auto front = add<View>(window, {100, 100, 200, 200});
    // The two views overlap from x 100 to 200, so this point lies in both and the order of the
    // subviews decides.
    EXPECT_EQ(window->hitTest({150, 150}, nullptr), front) << "the later subview is in front";
    window->bringSubviewToFront(back);
    EXPECT_EQ(window->hitTest({150, 150}, nullptr), back);

    auto wide = add<WideButton>(window, {50, 400, 40, 40});
    EXPECT_EQ(window->hitTest({45, 405}, nullptr), wide) << "15 points left of its frame";
    // The widened area begins at x 30, 20 points before the frame's 50, so 25 lies outside it.
    EXPECT_NE(window->hitTest({25, 405}, nullptr), wide);

    // Scaled by 2 about its centre (100, 600): it covers 50...150 across.
    auto scaled = add<View>(window, {75, 575, 50, 50});
    scaled->setTransform(AffineTransform::makeScale(2, 2));
    EXPECT_EQ(scaled->frame(), (Rect{50, 550, 100, 100}));
    EXPECT_EQ(window->hitTest({55, 555}, nullptr), scaled);
    // Back through the scale: 55 is 45 left of the centre, which is 22.5 in the view's own units,
    // and 25 - 22.5 gives 2.5. The other way, the corner (50, 50) is 25 from the centre, doubled
    // to 50, giving (150, 650).
    EXPECT_EQ(scaled->convertPointFromWindow({55, 555}), (Point{2.5, 2.5}));
    EXPECT_EQ(scaled->convertPointToWindow({50, 50}), (Point{150, 650}));
}

// Records the touch phases after the base has dispatched them, as an idle timer would read them.
class PhaseRecordingApplication : public Application {
public:
    // The base goes first, so the phases are read after the views have had the event and their
    // actions have run.
    void sendEvent(const Event& event) override {
        Application::sendEvent(event);
        for (auto& touch : event.allTouches) phases.push_back(static_cast<int>(touch->phase()));
    }
    std::vector<int> phases;
};

TEST_F(TouchTest, AnApplicationSubclassSeesEveryPhaseAfterTheBaseDispatch) {
    auto recording = std::make_shared<PhaseRecordingApplication>();
    // Replaces the application, window and driver made in SetUp, so it has to come before a view
    // is added to the window.
    install(recording);
    auto button = add<Button>(window, {10, 100, 100, 44});
    int taps = 0;
    button->addTarget(nullptr, Action("tapped", [&](Object*, const Event*) { ++taps; }), ControlEvent::TouchUpInside);

    driver->tap(button);
    EXPECT_EQ(taps, 1) << "the base ran before the subclass looked";
    // A tap gives two events, began (0) and ended (3), with no move between them.
    EXPECT_EQ(recording->phases, (std::vector<int>{0, 3}));

    recording->phases.clear();
    driver->pan({10, 300}, {100, 300}, 3);
    // The three steps of the pan give three moves (1) between the beginning and the end.
    EXPECT_EQ(recording->phases, (std::vector<int>{0, 1, 1, 1, 3}));
}

TEST_F(TouchTest, LaterPhasesGoToTheViewHitWhenTheTouchBegan) {
    struct TouchLog : View {
        std::vector<std::string> seen;
        void touchesBegan(const TouchSet&, const Event&) override { seen.push_back("began"); }
        void touchesMoved(const TouchSet&, const Event&) override { seen.push_back("moved"); }
        void touchesEnded(const TouchSet&, const Event&) override { seen.push_back("ended"); }
    };
    auto left = add<TouchLog>(window, {0, 100, 100, 100});
    auto right = add<TouchLog>(window, {100, 100, 100, 100});
    // The pan ends at x 150, well inside the right view, yet that view must see nothing: the hit
    // test at the beginning settles who gets the later phases.
    driver->pan({50, 150}, {150, 150}, 2);
    EXPECT_EQ(left->seen, (std::vector<std::string>{"began", "moved", "moved", "ended"}));
    EXPECT_TRUE(right->seen.empty());
}

TEST_F(TouchTest, TargetLessActionsTravelTheResponderChainAndReportDelivery) {
    struct Field : View {
        // Lets the field become first responder, which is where the search for a target-less
        // action begins.
        bool canBecomeFirstResponder() const override { return true; }
    };
    auto container = add<View>(window, {0, 0, 300, 300});
    auto field = add<Field>(container, {10, 10, 100, 30});
    int containerCalls = 0;
    container->declareAction("toggleDisplayMode", [&](Object*, const Event*) { ++containerCalls; });
    ASSERT_TRUE(field->becomeFirstResponder());

    // The field does not declare this action, so it passes to its superview, the container. The
    // result tells whether somebody on the way answered.
    EXPECT_TRUE(app->sendAction("toggleDisplayMode", nullptr, nullptr, nullptr)) << "no sender, no event";
    EXPECT_EQ(containerCalls, 1);
    EXPECT_FALSE(app->sendAction("nobodyAnswers", nullptr, nullptr, nullptr));

    int appCalls = 0;
    app->declareAction("appLevel", [&](Object*, const Event*) { ++appCalls; });
    EXPECT_TRUE(app->sendAction("appLevel", nullptr, nullptr, nullptr)) << "the chain ends at the application";
    EXPECT_EQ(appCalls, 1);

    ASSERT_TRUE(field->resignFirstResponder());
    EXPECT_FALSE(app->sendAction("toggleDisplayMode", nullptr, nullptr, nullptr))
        << "from the key window up, the container is not on the way";
}

TEST_F(TouchTest, ControlTargetsAreHeldWeaklyAndListedInRegistrationOrder) {
    auto button = add<Button>(window, {10, 100, 100, 44});
    auto target = std::make_shared<Recorder>();
    button->addTarget(target, "signinButtonTapped", ControlEvent::TouchUpInside);
    button->addTarget(target, "second", ControlEvent::TouchDown);
    button->addTarget(nullptr, "chainAction", ControlEvent::ValueChanged);
    // An event mask of 0 asks for the target's actions whatever their event, here those for both
    // TouchUpInside and TouchDown.
    EXPECT_EQ(button->actionsForTarget(target.get(), 0), (std::vector<std::string>{"signinButtonTapped", "second"}));
    EXPECT_EQ(button->actionsForTarget(target.get(), ControlEvent::TouchDown), (std::vector<std::string>{"second"}));
    // The recorder counts once though it is registered twice; the registration without a target
    // counts as a null entry, which makes two.
    EXPECT_EQ(button->allTargets().size(), 2u);

    std::weak_ptr<Recorder> weak = target;
    target.reset();
    EXPECT_TRUE(weak.expired()) << "the control does not keep its target";
    // The entries of the dead target are gone from the list, while the null one, which stands for
    // the responder chain, remains.
    EXPECT_EQ(button->allTargets(), (std::vector<std::shared_ptr<Object>>{nullptr}));
    driver->tap(button);  // nothing to deliver to, and no crash
}

TEST_F(TouchTest, PointsAndRectsConvertThroughTransformsAndBoundsOrigins) {
    auto rotated = add<View>(window, {100, 100, 100, 50});  // centre (150, 125)
    // The corner (0, 0) lies at (-50, -25) from the centre. A quarter turn takes that to (25,
    // -50), so it shows at (175, 75).
    rotated->setTransform(AffineTransform::makeRotation(std::numbers::pi / 2));
    auto scrolled = add<View>(window, {0, 400, 200, 200});
    scrolled->setBounds({0, 150, 200, 200});  // its content moved up by 150
    // Shown at y 410 in the window: 400 for the parent, plus 160, less the 150 of the parent's
    // bounds origin.
    auto inside = add<View>(scrolled, {10, 160, 20, 20});

    struct Case {
        const char* name;
        std::function<Point()> convert;
        Point expected;
    };
    // A null view stands for the window's coordinates. The last case crosses both the turn and the
    // scrolled bounds in each direction and must come back to its start.
    const Case cases[] = {
        {"rotated corner to window", [&] { return rotated->convertPoint({0, 0}, nullptr); }, {175, 75}},
        {"rotated centre to window", [&] { return rotated->convertPoint({50, 25}, nullptr); }, {150, 125}},
        {"scrolled content to window", [&] { return inside->convertPoint({0, 0}, nullptr); }, {10, 410}},
        {"window to scrolled content", [&] { return inside->convertPointFrom({10, 410}, nullptr); }, {0, 0}},
        {"there and back between siblings",
         [&] { return rotated->convertPoint(inside->convertPoint({3, 4}, rotated.get()), inside.get()); }, {3, 4}},
    };
    for (auto& c : cases) {
        Point got = c.convert();
        // The turn by pi / 2 is not exact in floating point, hence a tolerance and not an
        // equality.
        EXPECT_NEAR(got.x, c.expected.x, 1e-9) << c.name;
        EXPECT_NEAR(got.y, c.expected.y, 1e-9) << c.name;
    }
    Rect inWindow = rotated->convertRect(rotated->bounds(), nullptr);
    EXPECT_NEAR(inWindow.width(), 50, 1e-9) << "a quarter turn swaps the sides";
    EXPECT_NEAR(inWindow.height(), 100, 1e-9);
    EXPECT_EQ(window->hitTest({15, 415}, nullptr), inside) << "hit where the scrolled content shows it";
}

}  // namespace ui_touchtest
