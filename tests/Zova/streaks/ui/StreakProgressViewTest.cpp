#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "Platform/ui/animation/LayerAnimationSet.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/ShapeLayer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/testing/Snapshot.hpp"
#include "Zova/kit/PaddingLabel.hpp"
#include "Zova/streaks/ui/StreakProgressView.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/Zova/kit/KitTestImages.hpp"

namespace streakprogressviewtest {

using platform::Color;
using zova::StreakProgressView;
using Type = zova::StreakProgressView::ProgressType;

class StreakProgressViewTest : public UITest {
protected:
    std::shared_ptr<StreakProgressView> shownRing(double side = 100) {
        auto ring = std::make_shared<StreakProgressView>(platform::Rect{0, 0, side, side});
        ring->setTintColor(Color::red());
        window->addSubview(ring);
        driver->runUntilIdle();
        return ring;
    }
    static double presentedStrokeEnd(const StreakProgressView& ring) {
        auto shown = ring.progressLayer()->presentation();
        return shown ? static_cast<platform::ShapeLayer&>(*shown).strokeEnd : ring.progressLayer()->strokeEnd;
    }
    // A point on the ring, just inside the view's circle, at an angle clockwise from 12 o'clock.
    static kittest::Pixel ringPixel(const platform::Image& picture, double side, double degrees) {
        const double radians = degrees * 3.14159265358979323846 / 180, radius = side / 2 - 1;
        return kittest::pixelAt(picture, side / 2 + radius * std::sin(radians), side / 2 - radius * std::cos(radians));
    }
};

// The count's badge shows from 1 up, in plain digits; the flame and the progress text follow the
// form and the flag on each call.
TEST_F(StreakProgressViewTest, TheBadgeTheFlameAndTheTextFollowEachConfigure) {
    auto ring = shownRing();
    struct Case {
        Type type;
        const char* text;
        bool flame;
        std::int64_t number;
        std::optional<std::string> badge;  // none: hidden
        bool textShown;
    } cases[] = {
        {Type::boostCell, "", true, 0, std::nullopt, false},
        {Type::boostCell, "", true, 3, "3", false},
        {Type::boostCell, "ignored", false, -2, std::nullopt, false},
        {Type::detailedCell, "4 of 5 this week", true, 100, "100", true},
        {Type::boostCell, "", true, 1, "1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.number));
        ring->configure(c.type, c.text, c.flame, c.number, 4);
        EXPECT_EQ(ring->progressType(), c.type);
        EXPECT_EQ(ring->levelCount(), 4);
        EXPECT_EQ(ring->numberLabel()->isHidden(), !c.badge);
        if (c.badge) {
            EXPECT_EQ(ring->numberLabel()->text(), *c.badge);
        }
        EXPECT_EQ(ring->imageView()->isHidden(), !c.flame);
        if (!c.flame) {
            EXPECT_FALSE(ring->imageView()->image()) << "the flame's image goes with it";
        }
        EXPECT_EQ(ring->progressLabel()->isHidden(), !c.textShown);
        EXPECT_EQ(ring->progressLabel()->text(), std::string(c.text)) << "set in either form";
    }
}

// Only animateProgress puts rings up; without animation the arc is drawn to the progress at once,
// behind the flame and the badge, in the tint over a grey track.
TEST_F(StreakProgressViewTest, TheArcIsDrawnBehindTheContentInTheTintOverAGreyTrack) {
    constexpr double side = 100;
    auto ring = shownRing(side);
    ring->configure(Type::boostCell, "", true, 3, 1);
    EXPECT_FALSE(ring->circleLayer());
    EXPECT_FALSE(ring->progressLayer());

    ring->animateProgress(false, 0.25);
    ASSERT_TRUE(ring->progressLayer());
    EXPECT_DOUBLE_EQ(ring->progress(), 0.25);
    EXPECT_DOUBLE_EQ(ring->progressLayer()->strokeEnd, 0.25);
    EXPECT_DOUBLE_EQ(ring->circleLayer()->strokeEnd, 1);
    EXPECT_EQ(ring->layer()->sublayers().front(), ring->progressLayer()->superlayer()) << "the rings lie under every subview";
    EXPECT_EQ(ring->circleLayer()->superlayer(), ring->progressLayer()->superlayer());

    driver->runUntilIdle();
    auto picture = platform::snapshot(*ring, 1);
    const auto filled = ringPixel(*picture, side, 45), track = ringPixel(*picture, side, 225);
    EXPECT_GT(filled.r, 200);
    EXPECT_LT(filled.g, 60) << "a quarter from 12 o'clock is in the tint";
    const auto grey = platform::SystemColor::systemGray4();
    EXPECT_NEAR(track.r, std::lround(grey.r * 255), 12);
    EXPECT_NEAR(track.g, std::lround(grey.g * 255), 12) << "the rest is the track";
    EXPECT_GT(track.a, 200);

    // A later configure keeps the arc's progress.
    ring->configure(Type::boostCell, "", false, 0, 1);
    EXPECT_DOUBLE_EQ(ring->progressLayer()->strokeEnd, 0.25);
}

// Animated, the arc waits a second empty, fills over the next and stays; a second call starts
// again from empty on new layers, with one animation at a time.
TEST_F(StreakProgressViewTest, AnAnimatedFillWaitsThenGrowsAndAnotherCallStartsOver) {
    auto ring = shownRing();
    ring->configure(Type::boostCell, "", true, 2, 1);
    ring->animateProgress(true, 0.5);
    EXPECT_DOUBLE_EQ(ring->progress(), 0.5);
    EXPECT_DOUBLE_EQ(ring->progressLayer()->strokeEnd, 0) << "the model stays empty; the kept animation holds the value";
    advance(0.9);
    EXPECT_DOUBLE_EQ(presentedStrokeEnd(*ring), 0);
    advance(0.6);
    const double midway = presentedStrokeEnd(*ring);
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 0.5);
    advance(1.0);
    EXPECT_NEAR(presentedStrokeEnd(*ring), 0.5, 1e-9);
    advance(5);
    EXPECT_NEAR(presentedStrokeEnd(*ring), 0.5, 1e-9) << "filled forwards, not removed";

    auto first = ring->progressLayer();
    ring->animateProgress(true, 0.75);
    EXPECT_NE(ring->progressLayer(), first);
    EXPECT_FALSE(first->superlayer()) << "the old arc left the view";
    EXPECT_DOUBLE_EQ(presentedStrokeEnd(*ring), 0);
    EXPECT_TRUE(ring->progressLayer()->animations().animationForKey(StreakProgressView::ProgressAnimationKey));
    EXPECT_DOUBLE_EQ(ring->progress(), 0.75);
    EXPECT_EQ(ring->layer()->sublayers().front()->sublayers().size(), 2u) << "one track and one arc";
}

// The ring's line follows the text size and the form, never thinner than the compact base.
TEST_F(StreakProgressViewTest, TheLineWidthFollowsTheTextSizeAndTheForm) {
    auto ring = shownRing();
    ring->configure(Type::boostCell, "", true, 1, 1);
    ring->animateProgress(false, 1);
    const double base = ring->circleLayer()->lineWidth;
    EXPECT_DOUBLE_EQ(base, 5);
    driver->setContentSizeCategory(platform::ContentSizeCategory::AccessibilityExtraLarge);
    EXPECT_GT(ring->circleLayer()->lineWidth, base);
    EXPECT_DOUBLE_EQ(ring->progressLayer()->lineWidth, ring->circleLayer()->lineWidth);
    driver->setContentSizeCategory(platform::ContentSizeCategory::ExtraSmall);
    EXPECT_DOUBLE_EQ(ring->circleLayer()->lineWidth, base) << "never below the base";
    ring->configure(Type::detailedCell, "", true, 1, 1);
    EXPECT_DOUBLE_EQ(ring->circleLayer()->lineWidth, 10);
    EXPECT_DOUBLE_EQ(ring->progressLayer()->strokeEnd, 1);
}

// The flame sits in the ring's middle at its width; the badge hangs on the ring's lower trailing
// edge, round for short counts and wider for long ones.
TEST_F(StreakProgressViewTest, TheFlameIsCentredAndTheBadgeSitsOnTheRing) {
    constexpr double side = 44;
    auto ring = shownRing(side);
    ring->configure(Type::boostCell, "", true, 3, 1);
    ring->animateProgress(false, 0.5);
    driver->runUntilIdle();
    auto flame = ring->imageView()->frame();
    EXPECT_DOUBLE_EQ(flame.width(), 20);
    EXPECT_DOUBLE_EQ(flame.height(), 20);
    EXPECT_DOUBLE_EQ(flame.midX(), side / 2);
    EXPECT_DOUBLE_EQ(flame.midY(), side / 2);
    ASSERT_TRUE(ring->imageView()->image());
    EXPECT_EQ(ring->imageView()->image()->name(), StreakProgressView::FlameSymbolName);
    auto badge = ring->numberLabel()->frame();
    EXPECT_DOUBLE_EQ(badge.maxY(), side);
    EXPECT_GT(badge.maxX(), side / 2);
    EXPECT_GE(badge.width(), badge.height());
    EXPECT_LT(badge.width(), badge.height() + 1) << "one digit: round";

    ring->configure(Type::boostCell, "", true, 100, 1);
    driver->runUntilIdle();
    EXPECT_GT(ring->numberLabel()->frame().width(), ring->numberLabel()->frame().height() + 4) << "three digits: a pill";

    driver->setContentSizeCategory(platform::ContentSizeCategory::AccessibilityLarge);
    driver->runUntilIdle();
    EXPECT_GT(ring->imageView()->frame().width(), 20) << "the flame grows with the text size";
    EXPECT_DOUBLE_EQ(ring->imageView()->frame().midX(), side / 2);
}

}  // namespace streakprogressviewtest
