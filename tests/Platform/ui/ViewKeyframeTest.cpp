/*
 * Checks the timing of keyframe animations on views: the slice in which a keyframe moves its
 * value, the moment the completion runs, and the flag it gets. The tests change the model inside
 * an animation block, advance the manual clock, and compare the layer's presentation values, which
 * are those on screen at that time. Completions write to an optional, so "has not run" stays apart
 * from "ran and was not finished".
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/animation/LayerAnimationSet.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/Transaction.hpp"
#include "Platform/ui/core/View.hpp"
#include "UITestFixture.hpp"

namespace ui_viewkeyframetest {

using namespace platform;

using ViewKeyframeTest = UITest;

// Alpha 1 -> 0 in the first half, x 5 -> 105 from a quarter to three quarters, and a width of
// 10 -> 110 set outside any keyframe (the whole second). Every slice runs linearly, whatever curve
// the options name; a delay shifts it all and shows the old values until it is over.
TEST_F(ViewKeyframeTest, EachKeyframeRunsInItsSliceAndTheCompletionWaitsForTheWholeDuration) {
    // The time counts from the end of the delay; the other fields are the values expected on
    // screen then.
    struct Sample {
        double at, alpha, x, width;
    };
    struct Case {
        const char* name;
        double delay;
        unsigned options;
    };
    // At 0.125 alpha is a quarter through its half second, so 0.75; x waits for its slice at 0.25;
    // the width is 10 + 100 * 0.125 = 22.5. At 0.5 x is halfway through its slice, so 55.
    const std::vector<Sample> samples = {{0.125, 0.75, 5, 22.5}, {0.25, 0.5, 5, 35}, {0.5, 0, 55, 60},
                                         {0.75, 0, 105, 85},     {0.99, 0, 105, 109}};
    for (auto c : {Case{"no delay", 0, AnimationOptions::None}, Case{"delayed, eased", 0.4, AnimationOptions::CurveEaseIn}}) {
        SCOPED_TRACE(c.name);
        auto view = add<View>(window, {0, 0, 10, 10});
        std::optional<bool> finished;
        double at = 0;
        View::animateKeyframes(
            1, c.delay, c.options,
            [&] {
                // Changing the bounds leaves the centre alone, so the width and the x position can
                // be followed apart from each other.
                view->setBounds({0, 0, 110, 10});
                View::addKeyframe(0, 0.5, [&] { view->setAlpha(0); });
                View::addKeyframe(0.25, 0.5, [&] { view->setCenter({105, 5}); });
            },
            [&](bool f) { finished = f; });
        EXPECT_EQ(view->alpha(), 0) << "the model changes at once";
        EXPECT_EQ(view->center().x, 105);

        // The delay is used up in two halves: the first to look at the old values, the second so
        // that the samples below start at zero.
        if (c.delay > 0) {
            advance(c.delay / 2);
            auto shown = view->layer()->presentation();
            EXPECT_DOUBLE_EQ(shown->opacity(), 1) << "the old values during the delay";
            EXPECT_DOUBLE_EQ(shown->position().x, 5);
            EXPECT_DOUBLE_EQ(shown->bounds().width(), 10);
            advance(c.delay / 2);
        }
        for (auto s : samples) {
            // The clock moves by a step, not to a time, so the previous sample's time is taken
            // off.
            advance(s.at - at);
            at = s.at;
            auto shown = view->layer()->presentation();
            EXPECT_NEAR(shown->opacity(), s.alpha, 1e-5) << s.at;
            EXPECT_NEAR(shown->position().x, s.x, 1e-4) << s.at;
            EXPECT_NEAR(shown->bounds().width(), s.width, 1e-4) << s.at;
            // Tests that the optional is empty, not that the flag is false.
            EXPECT_FALSE(finished) << s.at;
        }
        advance(1 - at);
        EXPECT_EQ(finished, true);
        view->removeFromSuperview();
    }
}

// Keyframes that all end by half of the duration: nothing moves in the second half, yet the
// animation (and a transaction around it) lasts the whole duration.
TEST_F(ViewKeyframeTest, AnEarlyLastKeyframeStillLastsTheWholeDurationForItsTransaction) {
    auto view = add<View>(window, {0, 0, 10, 10});
    std::optional<double> finishedAt, transactionAt;
    // The animation is added between begin and commit, so the transaction's completion block has
    // to wait for it.
    Transaction::begin();
    Transaction::setCompletionBlock([&] { transactionAt = elapsedSeconds(); });
    View::animateKeyframes(
        2, 0, AnimationOptions::None, [&] { View::addKeyframe(0, 0.25, [&] { view->setAlpha(0.2); }); },
        [&](bool) { finishedAt = elapsedSeconds(); });
    Transaction::commit();
    // A quarter of the 2 seconds, where the keyframe's slice ends. The layer has no animation left
    // from here on, so the completions cannot depend on one being there.
    advance(0.5);
    EXPECT_FLOAT_EQ(view->layer()->presentation()->opacity(), 0.2);
    EXPECT_TRUE(view->layer()->animations().isEmpty()) << "its own change is over";
    // Brings the time to 1.9 seconds, just short of the end; the next step of 0.1 reaches it.
    advance(1.4);
    EXPECT_FALSE(finishedAt);
    EXPECT_FALSE(transactionAt);
    advance(0.1);
    ASSERT_TRUE(finishedAt);
    EXPECT_NEAR(*finishedAt, 2, 1e-6);
    ASSERT_TRUE(transactionAt);
    EXPECT_NEAR(*transactionAt, 2, 1e-6);
}

TEST_F(ViewKeyframeTest, AKeyframeReplacedBeforeItsEndCompletesTheBlockUnfinishedAtItsEnd) {
    auto view = add<View>(window, {0, 0, 10, 10});
    std::optional<bool> finished;
    View::animateKeyframes(
        1, 0, AnimationOptions::None, [&] { View::addKeyframe(0.5, 0.5, [&] { view->setCenter({100, 5}); }); },
        [&](bool f) { finished = f; });
    advance(0.2);
    // Starts at 0.2 seconds and ends at 0.3, before the keyframe's slice begins at 0.5. It
    // animates the same property and so replaces the keyframe.
    View::animate(0.1, [&] { view->setCenter({50, 5}); });
    advance(0.5);
    EXPECT_FALSE(finished) << "the span is not over";
    EXPECT_DOUBLE_EQ(view->layer()->presentation()->position().x, 50) << "the later animation took the place";
    // The full second is reached here: the completion keeps its time but reports false, since its
    // keyframe was replaced.
    advance(0.3);
    EXPECT_EQ(finished, false);
}

// What completes on the next turn, finished, with every change already shown.
TEST_F(ViewKeyframeTest, WithoutTimeToRunTheChangesShowAtOnceAndTheCompletionRunsOnTheNextTurn) {
    struct Case {
        const char* name;
        double duration;
        bool endsImmediately;
    };
    for (auto c : {Case{"no duration", 0, false}, Case{"animations end at once", 1, true}}) {
        SCOPED_TRACE(c.name);
        Animation::setEndsImmediately(c.endsImmediately);
        auto view = add<View>(window, {0, 0, 10, 10});
        std::optional<bool> finished;
        View::animateKeyframes(
            c.duration, 0, AnimationOptions::None, [&] { View::addKeyframe(0.5, 0.5, [&] { view->setAlpha(0.3); }); },
            [&](bool f) { finished = f; });
        EXPECT_FALSE(finished) << "never inside the call";
        driver->runUntilIdle();
        EXPECT_EQ(finished, true);
        EXPECT_FLOAT_EQ(view->layer()->presentation()->opacity(), 0.3);
        // The setting is shared by all animations, so it is put back before the next case.
        Animation::setEndsImmediately(false);
        view->removeFromSuperview();
    }
}

TEST_F(ViewKeyframeTest, AKeyframeOutsideAKeyframeBlockIsAPlainChangeOfTheEnclosingAnimation) {
    auto view = add<View>(window, {0, 0, 10, 10});
    // With no keyframe block around it, the start and duration have nothing to refer to and the
    // change is made directly.
    View::addKeyframe(0.5, 0.5, [&] { view->setAlpha(0.5); });
    EXPECT_FLOAT_EQ(view->layer()->presentation()->opacity(), 0.5) << "no block: at once";

    std::optional<bool> finished;
    View::animate(0.4, 0, AnimationOptions::CurveLinear, [&] { View::addKeyframe(0.5, 0.5, [&] { view->setAlpha(0); }); },
                  [&](bool f) { finished = f; });
    // Halfway through 0.4 seconds alpha has gone from 0.5 to 0.25. Had the keyframe's own slice
    // counted, it would still be 0.5 here.
    advance(0.2);
    EXPECT_NEAR(view->layer()->presentation()->opacity(), 0.25, 1e-6) << "the plain block's timing";
    advance(0.2);
    EXPECT_EQ(finished, true);
}

}  // namespace ui_viewkeyframetest
