/*
 * Plays touches through the test driver and checks which states the recognisers report. Most tests
 * attach a recogniser to a view with a StateLog as its target; the log's action runs on each
 * report and keeps the state along with the latest location and, for pans and pinches, their
 * measurements. Other tests add a recogniser subclass, an observer that sees recognisers being
 * made, and a delegate that can refuse or share a touch.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Platform/ui/gestures/GestureRecognizerDelegate.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/gestures/LongPressGesture.hpp"
#include "Platform/ui/gestures/PanGesture.hpp"
#include "Platform/ui/gestures/PinchGesture.hpp"
#include "Platform/ui/gestures/SwipeGesture.hpp"
#include "Platform/ui/gestures/TapGesture.hpp"
#include "UITestFixture.hpp"

namespace ui_gesturetest {

using namespace platform;

// A target that writes down each report. The states pile up in order, while the other fields hold
// only the values of the last report.
class StateLog : public Object {
public:
    StateLog() {
        // The name has to match the string passed to GestureRecognizer::make. The sender must be a
        // recogniser, because the result of the cast is used at once.
        declareAction("handleGesture:", [this](Object* sender, const Event*) {
            auto* recognizer = dynamic_cast<GestureRecognizer*>(sender);
            states.push_back(recognizer->state());
            if (auto* pan = dynamic_cast<PanGesture*>(recognizer)) {
                translation = pan->translationInView(nullptr);
                velocity = pan->velocityInView(nullptr);
            }
            if (auto* pinch = dynamic_cast<PinchGesture*>(recognizer)) scale = pinch->scale();
            // With no view given the point is in window coordinates: a tap in the middle of a
            // label at (10, 100), 200 by 40, gives (110, 120).
            location = recognizer->locationInView(nullptr);
        });
    }
    std::vector<GestureRecognizerState> states;
    Point translation, velocity, location;
    double scale = 0;
};

class TouchLabel : public Label {
public:
    std::vector<std::string> seen;
    // The label must take touches itself, or neither its recogniser nor the callbacks below would
    // have anything to record.
    TouchLabel() { setUserInteractionEnabled(true); }
    void touchesBegan(const TouchSet&, const Event&) override { seen.push_back("began"); }
    void touchesEnded(const TouchSet&, const Event&) override { seen.push_back("ended"); }
    void touchesCancelled(const TouchSet&, const Event&) override { seen.push_back("cancelled"); }
};

using GestureTest = UITest;
using S = GestureRecognizerState;

TEST_F(GestureTest, ATapOnALabelFiresItsActionAndCancelsTheLabelsTouches) {
    auto label = add<TouchLabel>(window, {10, 100, 200, 40});
    auto log = std::make_shared<StateLog>();
    auto tap = GestureRecognizer::make<TapGesture>(log, "handleGesture:");
    label->addGestureRecognizer(tap);
    driver->tap(label);
    // A tap reports once, at its end, with no Began before it.
    EXPECT_EQ(log->states, (std::vector<S>{S::Ended}));
    // The label hears the touch begin at once, before the tap is decided. When the tap is
    // recognised the label gets a cancel in place of the end.
    EXPECT_EQ(label->seen, (std::vector<std::string>{"began", "cancelled"}));
    EXPECT_EQ(tap->state(), S::Possible) << "reset after the end";
    EXPECT_EQ(log->location, (Point{110, 120}));

    tap->numberOfTapsRequired = 2;
    driver->tap(label);
    EXPECT_EQ(log->states.size(), 1u) << "one tap is not a double tap";
    // Two taps give one more report. The lone tap before them must not count towards the pair.
    driver->tap(label, 2);
    EXPECT_EQ(log->states.size(), 2u);
}

TEST_F(GestureTest, ALongPressBeginsOnlyAfterItsMinimumDuration) {
    auto view = add<View>(window, {10, 100, 200, 200});
    auto log = std::make_shared<StateLog>();
    auto press = GestureRecognizer::make<LongPressGesture>(log, "handleGesture:");
    view->addGestureRecognizer(press);
    EXPECT_EQ(press->minimumPressDuration, 0.5);
    driver->longPress(view, 0.49);
    EXPECT_TRUE(log->states.empty()) << "lifted too early";
    // Exactly the minimum is enough, so the limit is inclusive. Began comes while the finger is
    // still down, Ended when it lifts.
    driver->longPress(view, 0.5);
    EXPECT_EQ(log->states, (std::vector<S>{S::Began, S::Ended}));
}

TEST_F(GestureTest, SwipesMatchTheirDirectionBits) {
    struct Case {
        TestDriver::SwipeDirection stroke;
        // A set of direction bits, so one recogniser can accept several strokes, as the case with
        // Up and Down does.
        unsigned accepted;
        bool fires;
    };
    using D = TestDriver::SwipeDirection;
    const Case cases[] = {
        {D::Right, SwipeDirection::Right, true}, {D::Left, SwipeDirection::Right, false},
        {D::Left, SwipeDirection::Left, true},   {D::Up, SwipeDirection::Up | SwipeDirection::Down, true},
        {D::Down, SwipeDirection::Up, false},
    };
    EXPECT_EQ(SwipeDirection::Down, 8u);
    for (auto& c : cases) {
        // Each case gets a new view in the same place and removes it at the end; otherwise an
        // earlier recogniser could take part in the next stroke.
        auto view = add<View>(window, {100, 200, 150, 300});
        auto log = std::make_shared<StateLog>();
        auto swipe = GestureRecognizer::make<SwipeGesture>(log, "handleGesture:");
        swipe->direction = c.accepted;
        view->addGestureRecognizer(swipe);
        driver->swipe(view, c.stroke);
        EXPECT_EQ(log->states.size(), c.fires ? 1u : 0u) << int(c.stroke) << " into " << c.accepted;
        view->removeFromSuperview();
    }
}

TEST_F(GestureTest, APanReportsItsTranslationAndVelocityAndAPinchItsScale) {
    auto view = add<View>(window, {0, 100, 375, 400});
    auto log = std::make_shared<StateLog>();
    view->addGestureRecognizer(GestureRecognizer::make<PanGesture>(log, "handleGesture:"));
    // 100 points across and 40 down in 4 moves make 25 and 10 points a move, which the velocity
    // check below relies on.
    driver->pan({50, 200}, {150, 240}, 4);
    ASSERT_FALSE(log->states.empty());
    EXPECT_EQ(log->states.front(), S::Began);
    EXPECT_EQ(log->states.back(), S::Ended);
    // Counted from where the finger came down, not from where the pan was recognised, so no part
    // of the way is lost.
    EXPECT_EQ(log->translation, (Point{100, 40}));
    // The last move: 25 points across, 10 down, in one frame.
    EXPECT_NEAR(log->velocity.x, 25 * 60, 0.01);  // clock rounding near 2e9 s
    EXPECT_NEAR(log->velocity.y, 10 * 60, 0.01);

    auto pinchLog = std::make_shared<StateLog>();
    // Lies below the first view, which ends at y = 500, so the pan recogniser gets no pinch
    // touches.
    auto target = add<View>(window, {0, 550, 375, 200});
    target->addGestureRecognizer(GestureRecognizer::make<PinchGesture>(pinchLog, "handleGesture:"));
    driver->pinch(target, 2);
    EXPECT_NEAR(pinchLog->scale, 2, 1e-9);
    EXPECT_EQ(pinchLog->states.back(), S::Ended);
}

// A swipe of its own: it recognises when a touch has moved right 30 points.
class RightStroke : public GestureRecognizer {
public:
    // The test registers this same string as a kind of GestureRecognizer, so the two must be
    // changed together.
    std::string_view className() const override { return "NUVSwipeRecogizer"; }
    int resets = 0;
    void touchesBegan(const TouchSet&, const Event&) override { start_ = locationInView(nullptr); }
    void touchesMoved(const TouchSet&, const Event&) override {
        // Begins once, on the first move at least 30 points right of the start; later moves report
        // Changed.
        if (state() == S::Possible && locationInView(nullptr).x - start_.x >= 30) setState(S::Began);
        else if (state() == S::Began || state() == S::Changed) setState(S::Changed);
    }
    void touchesEnded(const TouchSet&, const Event&) override {
        // Lifting before the 30 points were reached is a failure, not an end.
        setState(state() == S::Possible ? S::Failed : S::Ended);
    }
    // Only counts. The state goes back to Possible without any help from this override.
    void reset() override { ++resets; }

private:
    Point start_;
};

TEST_F(GestureTest, ACustomRecogniserMovesThroughItsStatesAndTheCreationObserverAddsATarget) {
    ClassRegistry::shared().registerClass("NUVSwipeRecogizer", "GestureRecognizer");
    int seenByObserver = 0;
    // Has to be in place before the recogniser is made, since it runs at creation. It observes the
    // base class and is still called for the registered subclass.
    GestureRecognizer::madeCapture().observe("GestureRecognizer", [&](Object& made) {
        auto& recognizer = dynamic_cast<GestureRecognizer&>(made);
        recognizer.addTarget(nullptr, Action("observed", [&](Object*, const Event*) { ++seenByObserver; }));
    });

    auto view = add<View>(window, {0, 100, 375, 300});
    auto log = std::make_shared<StateLog>();
    auto stroke = GestureRecognizer::make<RightStroke>(log, "handleGesture:");
    view->addGestureRecognizer(stroke);
    // The log given to make and the target added by the observer.
    EXPECT_EQ(stroke->targetCount(), 2u);
    // Five moves of 20 points: the first is too short, the second reaches 40 and begins, the other
    // three change it and the lift ends it.
    driver->pan({50, 200}, {150, 200}, 5);
    ASSERT_GE(log->states.size(), 3u);
    EXPECT_EQ(log->states.front(), S::Began);
    EXPECT_EQ(log->states[1], S::Changed);
    EXPECT_EQ(log->states.back(), S::Ended);
    EXPECT_EQ(seenByObserver, int(log->states.size())) << "the added target is called as often";
    EXPECT_EQ(stroke->resets, 1);
    EXPECT_EQ(stroke->state(), S::Possible);
}

// The delegate's answers as two switches, which the test flips between taps. As it starts, a
// recogniser may begin but may not share.
class Consent : public GestureRecognizerDelegate {
public:
    bool begin = true;
    bool together = false;
    bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return begin; }
    bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) override {
        return together;
    }
};

TEST_F(GestureTest, RecognisersSharingATouchRecogniseAloneUnlessTheirDelegateAgrees) {
    auto outer = add<View>(window, {0, 100, 375, 300});
    auto inner = add<View>(outer, {50, 50, 100, 100});
    auto innerLog = std::make_shared<StateLog>();
    auto outerLog = std::make_shared<StateLog>();
    auto innerTap = GestureRecognizer::make<TapGesture>(innerLog, "handleGesture:");
    auto outerTap = GestureRecognizer::make<TapGesture>(outerLog, "handleGesture:");
    inner->addGestureRecognizer(innerTap);
    outer->addGestureRecognizer(outerTap);
    auto consent = std::make_shared<Consent>();
    // Only the inner recogniser has a delegate; its consent alone is enough for both to recognise.
    innerTap->setDelegate(consent);

    driver->tap(inner);
    // The sum is checked so as not to fix which of the two wins.
    EXPECT_EQ(innerLog->states.size() + outerLog->states.size(), 1u) << "one wins";

    consent->together = true;
    driver->tap(inner);
    // One report from the first tap and two from this one.
    EXPECT_EQ(innerLog->states.size() + outerLog->states.size(), 3u) << "both, when allowed";

    consent->together = false;
    consent->begin = false;
    auto innerBefore = innerLog->states.size();
    driver->tap(inner);
    // Only the inner log is compared, because the refusal says nothing about the outer recogniser.
    EXPECT_EQ(innerLog->states.size(), innerBefore) << "should-begin refused";
    EXPECT_EQ(innerTap->state(), S::Possible);
}

}  // namespace ui_gesturetest
