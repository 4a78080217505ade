/*
 * Checks view and layer animations at chosen instants on the fixture's clock. A change reaches the
 * model when it is made, while presentation() is read for the value on screen, so most tests
 * compare the two after advance(). Completions are recorded in local variables or lists captured
 * by reference. In a std::optional<bool> result, EXPECT_FALSE passes only while the callback has
 * not run, and EXPECT_EQ with false means it ran and reported an unfinished animation.
 * runUntilIdle() handles queued work without moving the clock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/animation/AnimationGroup.hpp"
#include "Platform/ui/animation/BasicAnimation.hpp"
#include "Platform/ui/animation/KeyframeAnimation.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/animation/LayerAnimationSet.hpp"
#include "Platform/ui/core/ShapeLayer.hpp"
#include "Platform/ui/core/Transaction.hpp"
#include "UITestFixture.hpp"

namespace ui_animationtest {

using namespace platform;

using AnimationTest = UITest;

TEST_F(AnimationTest, AViewAnimationChangesTheModelAtOnceAndPresentsTheCurve) {
    struct Case {
        unsigned options;
        double expectedAlphaHalfway;
    };
    // Alpha 1 -> 0: halfway is 0.5 for linear; ease-out is further along.
    const double easeOutHalfway = 1 - TimingFunction::easeOut().progress(0.5);
    // Alpha falls, so it equals 1 minus the curve's progress. Ease-out has passed half its way by
    // the middle, which the last check of this test confirms with an alpha below 0.5.
    for (auto c : {Case{AnimationOptions::CurveLinear, 0.5}, Case{AnimationOptions::CurveEaseOut, easeOutHalfway}}) {
        auto view = add<View>(window, {0, 0, 10, 10});
        std::optional<bool> finished;
        View::animate(0.3, 0, c.options, [&] { view->setAlpha(0); }, [&](bool f) { finished = f; });
        EXPECT_EQ(view->alpha(), 0) << "the model changes at once";

        advance(0.15);
        EXPECT_NEAR(view->layer()->presentation()->opacity(), c.expectedAlphaHalfway, 1e-6);
        EXPECT_FALSE(finished);

        // 0.15 + 0.1499 stops just short of the 0.3 second end, and the next 0.0001 lands on it.
        advance(0.1499);
        EXPECT_FALSE(finished) << "not before its end";
        advance(0.0001);
        EXPECT_EQ(finished, true);
        EXPECT_FLOAT_EQ(view->layer()->presentation()->opacity(), 0);
        // Each case gets a fresh view, so no animation of the first curve can mix with the second.
        view->removeFromSuperview();
    }
    EXPECT_LT(easeOutHalfway, 0.5);
}

// A spring of damping 0.1 starting at 1.7 distances a second, over half a second: the damped
// oscillator 1 - e^(-z w t)(cos(wd t) + (z w - v) / wd sin(wd t)) with z w = ln 1000 per duration,
// worked out beside the code.
TEST_F(AnimationTest, ASpringOvershootsFollowsTheDampedOscillatorAndSettlesWithinItsDuration) {
    // The curve works in fractions of its duration, so the velocity is converted: 1.7 distances a
    // second over 0.5 seconds is 0.85 distances per duration.
    auto spring = TimingFunction::spring(0.1, 1.7 * 0.5);
    struct Sample {
        double time, progress;
    } points[] = {{0, 0}, {0.05, 1.695509126}, {0.1, 0.558953529}, {0.25, 1.032634932},
                  {0.5, 1.030510982}, {0.75, 0.997928556}, {0.99, 0.99956942}, {1, 1}};
    // Times here are fractions too. The sample at 0.05 is 0.025 seconds into a half-second
    // animation, the instant the view is read at further down.
    for (auto p : points) EXPECT_NEAR(spring.progress(p.time), p.progress, 1e-8) << p.time;
    for (double damping : {0.1, 0.5, 1.0, 2.0}) {
        auto f = TimingFunction::spring(damping, 0);
        // With a decay of ln 1000 per duration about a thousandth of the swing is left at the end,
        // hence a tolerance of 2e-3.
        EXPECT_NEAR(f.progress(0.995), 1, 2e-3) << damping << ": settled by the end";
        // Exact equality matters here: the bare oscillator formula would leave that small
        // remainder, and the view would stop slightly off its target.
        EXPECT_EQ(f.progress(1), 1);
        double peak = 0;
        // The peak is searched over 999 inner points. Below a damping of 1 it must pass the
        // target, and from 1 upwards only rounding error is allowed above it.
        for (int i = 1; i < 1000; ++i) peak = std::max(peak, f.progress(i / 1000.0));
        if (damping < 1) EXPECT_GT(peak, 1.01) << damping << " overshoots";
        else EXPECT_LE(peak, 1.0 + 1e-9) << damping << " never passes its target";
    }

    // On a view: the presentation passes the new place and comes back; done after the duration.
    auto view = add<View>(window, {0, 0, 10, 10});
    std::optional<bool> finished;
    // This overload takes the damping and then the velocity in distances a second, without the
    // conversion used above. The distance is 100 points, from a centre x of 5 to 105.
    View::animate(0.5, 0, 0.1, 1.7, AnimationOptions::None, [&] { view->setCenter({105, 5}); }, [&](bool f) { finished = f; });
    EXPECT_EQ(view->center().x, 105);
    advance(0.025);
    EXPECT_NEAR(view->layer()->presentation()->position().x, 5 + 100 * 1.695509126, 1e-3) << "73 points past it";
    // 0.025 + 0.4749 is 0.4999 seconds, so the spring must still count as running although it has
    // nearly settled.
    advance(0.4749);
    EXPECT_FALSE(finished);
    advance(0.0001);
    EXPECT_EQ(finished, true);
    EXPECT_DOUBLE_EQ(view->layer()->presentation()->position().x, 105);
}

TEST_F(AnimationTest, ReplacedOrRemovedAnimationsCompleteUnfinished) {
    auto view = add<View>(window, {0, 0, 10, 10});
    std::optional<bool> first, second, third;
    View::animate(0.3, [&] { view->setCenter({100, 100}); }, [&](bool f) { first = f; });
    // Both blocks animate the centre, so the second takes over the only property the first one
    // had.
    View::animate(0.3, [&] { view->setCenter({200, 200}); }, [&](bool f) { second = f; });
    driver->runUntilIdle();
    EXPECT_EQ(first, false) << "all its properties were replaced";
    // Still empty, not false: the second animation is running and its completion has not been
    // called.
    EXPECT_FALSE(second);

    // Removing the animations from the layer also has to reach the completion given to
    // View::animate, again with false.
    view->layer()->animations().removeAll();
    driver->runUntilIdle();
    EXPECT_EQ(second, false);

    // A block that changes nothing leaves no animation to wait for, so the completion must come
    // from the loop alone, with the clock standing still.
    View::animate(0.3, [] {}, [&](bool f) { third = f; });
    driver->runUntilIdle();
    EXPECT_EQ(third, true) << "nothing animated: done at once";
}

TEST_F(AnimationTest, ATransactionCompletesAfterTheLongestOfItsAnimations) {
    auto layer = std::make_shared<Layer>();
    std::vector<double> stops;
    std::optional<double> transactionDone;
    Transaction::begin();
    // Set before the animations are added. The block records the time it runs, which shows that it
    // waits for the animations and not just for the commit.
    Transaction::setCompletionBlock([&] { transactionDone = elapsedSeconds(); });
    for (double duration : {0.2, 0.5, 0.3}) {
        auto animation = KeyframeAnimation::withKeyPath("opacity");
        animation->values = {1.0, 0.5, 0.0};
        animation->duration = duration;
        animation->didStop = [&](bool) { stops.push_back(elapsedSeconds()); };
        layer->animations().add(animation, "");
    }
    Transaction::commit();
    // The animations of 0.2 and 0.3 seconds are over by now, but the one of 0.5 still holds the
    // transaction open.
    advance(0.3);
    EXPECT_FALSE(transactionDone);
    advance(0.2);
    ASSERT_TRUE(transactionDone);
    EXPECT_NEAR(*transactionDone, 0.5, 1e-9);
    EXPECT_EQ(stops.size(), 3u);
}

TEST_F(AnimationTest, KeyframesFollowAPathAndTurnToItsTangent) {
    auto layer = std::make_shared<Layer>();
    Path path;
    path.moveTo({0, 0});
    // The end point comes first, then the two control points. The curve mirrors itself about x =
    // 50, which the halfway checks below depend on.
    path.curveTo({100, 0}, {0, 100}, {100, 100});
    auto animation = KeyframeAnimation::withKeyPath("position");
    animation->path = path;
    animation->rotationMode = KeyframeAnimation::RotationMode::Auto;
    animation->duration = 1;
    layer->animations().add(animation, "fly");

    // With a duration of 1 the elapsed seconds equal the fraction of the path.
    advance(0.25);
    auto shown = layer->presentation();
    EXPECT_NEAR(shown->position().x, path.pointAtFraction(0.25).x, 1e-9);
    EXPECT_NEAR(shown->position().y, path.pointAtFraction(0.25).y, 1e-9);
    // Automatic rotation appears in the presentation's transform, although the animation's key
    // path names only the position.
    EXPECT_NEAR(shown->transform().rotationZ(), path.tangentAngleAtFraction(0.25), 1e-9);
    // Halfway along this symmetric curve it runs straight right.
    EXPECT_NEAR(path.tangentAngleAtFraction(0.5), 0, 1e-9);
    EXPECT_NEAR(path.pointAtFraction(0.5).x, 50, 1e-6);
    EXPECT_EQ(layer->position(), (Point{0, 0})) << "the model stays";
}

TEST_F(AnimationTest, AFillingGroupKeepsItsLastValuesAndAFutureBeginKeepsTheModel) {
    auto layer = std::make_shared<Layer>();
    auto scale = BasicAnimation::withKeyPath("transform.scale");
    scale->fromValue = 1.0;
    scale->toValue = 2.0;
    scale->duration = 0.4;
    auto spin = BasicAnimation::withKeyPath("transform.rotation");
    spin->fromValue = 0.0;
    spin->toValue = std::numbers::pi / 2;
    spin->duration = 0.4;
    auto group = std::make_shared<AnimationGroup>();
    group->animations = {scale, spin};
    group->duration = 0.4;
    // The begin time is an absolute media time, so a delay is written as the current time plus
    // 0.2.
    group->beginTime = Animation::currentMediaTime() + 0.2;
    // The two settings work together: filling holds the last values after the end, and staying in
    // the set keeps the group there to supply them.
    group->fillForwards = true;
    group->removedOnCompletion = false;
    bool stopped = false;
    group->didStop = [&](bool finished) { stopped = finished; };
    layer->animations().add(group, "pulse");

    advance(0.1);
    EXPECT_TRUE(layer->presentation()->transform().isIdentity()) << "before its begin time";
    // 0.1 + 0.3 - 0.2 gives 0.2 seconds into a group of 0.4, so the scale is halfway from 1 to 2.
    advance(0.3);  // 0.2 into the group
    // Media time near 2e9 s carries about 2.4e-7 s of rounding.
    EXPECT_NEAR(layer->presentation()->transform().scale(), 1.5, 1e-5);
    // The clock is now at 1.4 seconds, well past the group's end at 0.6, so what is shown comes
    // from the fill.
    advance(1);
    EXPECT_TRUE(stopped);
    ASSERT_TRUE(layer->animations().animationForKey("pulse")) << "not removed on completion";
    EXPECT_NEAR(layer->presentation()->transform().scale(), 2, 1e-9);
    EXPECT_NEAR(layer->presentation()->transform().rotationZ(), std::numbers::pi / 2, 1e-9);
    EXPECT_TRUE(layer->transform().isIdentity());
}

TEST_F(AnimationTest, RepeatingForeverNeverStopsUntilRemoved) {
    auto layer = std::make_shared<Layer>();
    auto spin = BasicAnimation::withKeyPath("strokeEnd");
    spin->duration = 1;
    // HUGE_VAL is infinity here, so no count of repetitions is ever reached. Advancing 1000
    // seconds covers 1000 rounds.
    spin->repeatCount = HUGE_VAL;
    std::optional<bool> stopped;
    spin->didStop = [&](bool finished) { stopped = finished; };
    layer->animations().add(spin, "spin");
    advance(1000);
    EXPECT_FALSE(stopped);
    layer->animations().remove("spin");
    // The loop is not run in between, so didStop has to be called within remove() itself.
    EXPECT_EQ(stopped, false);
}

TEST_F(AnimationTest, TheTestSwitchEndsEveryAnimationOnTheNextTurn) {
    Animation::setEndsImmediately(true);
    auto view = add<View>(window, {0, 0, 10, 10});
    std::optional<bool> finished;
    View::animate(10, [&] { view->setFrame({5, 5, 20, 20}); }, [&](bool f) { finished = f; });
    // Even with the switch on, the completion does not run inside animate(); it waits for the next
    // turn of the loop.
    EXPECT_FALSE(finished);
    driver->runUntilIdle();
    EXPECT_EQ(finished, true);
    // A ten-second animation has finished without the clock moving.
    EXPECT_EQ(elapsedSeconds(), 0);
}

TEST_F(AnimationTest, PerformWithoutAnimationAndDurationZeroAddNothing) {
    auto view = add<View>(window, {0, 0, 10, 10});
    View::animate(0.3, [&] {
        // The inner call wins over the animation block around it: the alpha is set, but no
        // animation is added to the layer.
        View::performWithoutAnimation([&] { view->setAlpha(0.5); });
    });
    EXPECT_TRUE(view->layer()->animations().isEmpty());
    std::optional<bool> finished;
    // A duration of zero adds no animation either, yet the completion is still owed and reports
    // true.
    View::animate(0, [&] { view->setAlpha(0.2); }, [&](bool f) { finished = f; });
    EXPECT_TRUE(view->layer()->animations().isEmpty());
    driver->runUntilIdle();
    EXPECT_EQ(finished, true);
}

TEST_F(AnimationTest, ACrossDissolveTransitionPutsTheNewViewInTheOldOnesPlace) {
    auto container = add<View>(window, {0, 0, 100, 100});
    auto before = add<View>(container, {0, 0, 10, 10});
    auto old = add<View>(container, {0, 0, 10, 10});
    // The neighbours on both sides show that the replacement takes the old view's index and is not
    // simply appended.
    auto after = add<View>(container, {0, 0, 10, 10});
    auto replacement = std::make_shared<View>();
    std::optional<bool> finished;
    View::transition(old, replacement, 0.8, AnimationOptions::TransitionCrossDissolve, [&](bool f) { finished = f; });
    // The hierarchy is checked before any time passes: the swap happens at once and only the
    // dissolve takes 0.8 seconds.
    EXPECT_EQ(container->subviews(), (std::vector<std::shared_ptr<View>>{before, replacement, after}));
    EXPECT_FALSE(old->superview());
    advance(0.8);
    EXPECT_EQ(finished, true);
}

TEST_F(AnimationTest, NestedTransactionsWaitForWhatTheirInnerOnesAddedAndStartsAreReported) {
    auto layer = std::make_shared<Layer>();
    std::vector<std::string> events;
    Transaction::begin();
    Transaction::setCompletionBlock([&] { events.push_back("outer done"); });
    Transaction::begin();
    Transaction::setCompletionBlock([&] { events.push_back("inner done"); });
    auto fade = BasicAnimation::withKeyPath("opacity");
    fade->toValue = 0.0;
    fade->duration = 1;
    // The fade starts at 0.5 and ends at 1.5 seconds, so the start is reported separately from
    // both the commit and the end.
    fade->beginTime = Animation::currentMediaTime() + 0.5;
    fade->didStart = [&] { events.push_back("started"); };
    layer->animations().add(fade, "fade");
    Transaction::commit();
    // The outer transaction added nothing itself, but it must still wait for the fade added inside
    // the inner one.
    Transaction::commit();
    advance(0.4);
    EXPECT_TRUE(events.empty());
    advance(0.1);
    EXPECT_EQ(events, (std::vector<std::string>{"started"}));
    advance(1);
    EXPECT_EQ(events, (std::vector<std::string>{"started", "inner done", "outer done"}));
}

using AnimationDeathTest = UITest;

TEST_F(AnimationDeathTest, CommittingWithoutABeginAborts) {
    // EXPECT_DEATH runs the statement in a child process, so the abort does not end the test
    // program, and matches the text against its error output.
    EXPECT_DEATH(Transaction::commit(), "without a matching begin");
}

TEST_F(AnimationTest, AShapeLayersStrokeEndAnimatesInItsOwnPresentation) {
    auto shape = std::make_shared<ShapeLayer>();
    shape->path = Path::oval({0, 0, 20, 20});
    shape->strokeEnd = 1;
    auto draw = BasicAnimation::withKeyPath("strokeEnd");
    // No end value is given, so the stroke runs to the model's strokeEnd of 1 and is at 0.5 after
    // one of its two seconds.
    draw->fromValue = 0.0;
    draw->duration = 2;
    draw->timingFunction = TimingFunction::easeInEaseOut();
    shape->animations().add(draw, "draw");
    advance(1);
    auto shown = std::dynamic_pointer_cast<ShapeLayer>(shape->presentation());
    ASSERT_TRUE(shown) << "the presentation is of the layer's own class";
    EXPECT_NEAR(shown->strokeEnd, 0.5, 1e-5) << "ease-in-ease-out is symmetric";
    EXPECT_EQ(shown->path, shape->path);
    EXPECT_EQ(shape->strokeEnd, 1);
}

TEST_F(AnimationTest, ADelayedViewAnimationShowsTheOldValueUntilItsDelayIsOver) {
    auto view = add<View>(window, {0, 0, 10, 10});
    std::optional<bool> finished;
    View::animate(0.4, 0.2, AnimationOptions::CurveLinear, [&] { view->setCenter({105, 5}); },
                  [&](bool f) { finished = f; });
    EXPECT_EQ(view->center(), (Point{105, 5}));
    advance(0.1);
    // The model is already at 105. Showing it during the delay would make the view jump there and
    // then back to 5 when the movement begins.
    EXPECT_NEAR(view->layer()->presentation()->position().x, 5, 1e-5);
    advance(0.3);  // halfway through the movement
    EXPECT_NEAR(view->layer()->presentation()->position().x, 55, 1e-4);
    advance(0.19);
    EXPECT_FALSE(finished);
    // Delay and duration add up to 0.6 seconds; the two checks sit on either side of it, at 0.59
    // and 0.61.
    advance(0.02);
    EXPECT_EQ(finished, true);
}

}  // namespace ui_animationtest
