/*
 * Exercises the streak ring view in a window: its badge, flame, progress text, arc, track and the
 * layout it loads. A case feeds the ring through configure, which sets form, text, flag, count and
 * level, and then through animateProgress, which puts the ring layers in the view and tints the
 * flame. Tables of rows reuse one view, so a row also checks that what the row before it set is
 * undone. Frames are read after the driver has run until idle, many layer values straight after
 * the call. Expected colours are resolved first, because the layers and the tinted flame hold
 * concrete colours.
 */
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
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "Platform/ui/testing/Snapshot.hpp"
#include "Zova/kit/PaddingLabel.hpp"
#include "Zova/streaks/ui/StreakProgressView.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/Zova/kit/KitTestImages.hpp"

namespace streakprogressviewtest {

using platform::Color;
using platform::ContentSizeCategory;
using platform::SystemColor::systemGray4;
using zova::StreakLevelConfig;
using zova::StreakProgressView;
using Type = zova::StreakProgressView::ProgressType;

// Puts a laid-out ring in the window and turns what it shows (layers, snapshot pixels, image
// bytes, frames) into values a case can compare.
class StreakProgressViewTest : public UITest {
protected:
    // The layout registry is reached through static calls and is not tied to one view, so it is
    // emptied here; otherwise a layout registered by one case, such as RingOwner, could still be
    // there for the next.
    void TearDown() override {
        platform::LayoutResource::reset();
        UITest::TearDown();
    }
    // The view is square, so the side alone fixes the expected positions. Running until idle lays
    // it out before the caller reads any frame.
    std::shared_ptr<StreakProgressView> shownRing(double side = 100) {
        auto ring = StreakProgressView::make(platform::Rect{0, 0, side, side});
        window->addSubview(ring);
        driver->runUntilIdle();
        return ring;
    }
    // Turns a dynamic system colour into the concrete one for the window's present traits. They
    // are read at each call, so the same argument can give another colour after an appearance
    // change.
    Color resolved(const Color& color) const { return color.resolved(window->traitCollection()); }
    // Reads the value on screen, not the model. While an animation runs, or is kept after its end,
    // the presentation copy carries the animated stroke end and the layer itself does not; with no
    // copy, the model value is what shows. The cast relies on the copy being a ShapeLayer like its
    // source.
    static double presentedStrokeEnd(const StreakProgressView& ring) {
        auto shown = ring.progressLayer()->presentation();
        return shown ? static_cast<platform::ShapeLayer&>(*shown).strokeEnd : ring.progressLayer()->strokeEnd;
    }
    // A point on the ring, just inside the view's circle, at an angle clockwise from 12 o'clock.
    static kittest::Pixel ringPixel(const platform::Image& picture, double side, double degrees) {
        // One point short of the edge, the sample falls within the stroke. Sine goes to x and the
        // negated cosine to y because the angle starts at the top and y grows downwards: with side
        // 100 the radius is 49, so 45 degrees gives about (84.6, 15.4) and 225 degrees about
        // (15.4, 84.6).
        const double radians = degrees * 3.14159265358979323846 / 180, radius = side / 2 - 1;
        return kittest::pixelAt(picture, side / 2 + radius * std::sin(radians), side / 2 - radius * std::cos(radians));
    }
    // Colour parts run from 0 to 1 and pixel parts from 0 to 255, so the colour is scaled and
    // rounded first. Alpha is not compared; a case that cares about it checks it separately.
    static void expectPixel(const kittest::Pixel& pixel, const Color& color, int tolerance = 12) {
        EXPECT_NEAR(pixel.r, std::lround(color.r * 255), tolerance);
        EXPECT_NEAR(pixel.g, std::lround(color.g * 255), tolerance);
        EXPECT_NEAR(pixel.b, std::lround(color.b * 255), tolerance);
    }
    // The colour of the flame's opaque pixels: the tinted copy is drawn as it is.
    static std::optional<Color> flameColour(const StreakProgressView& ring) {
        auto image = ring.imageView()->image();
        // An image in template mode has no colour of its own, so it gives none, just as a missing
        // image does.
        if (!image || image->renderingMode() != platform::ImageRenderingMode::AlwaysOriginal) return std::nullopt;
        const auto& rgba = image->rgba();
        // Four bytes make a pixel, alpha last, and the bound at + 3 keeps a short tail from being
        // read past the end. The first opaque pixel is enough because the copy has a single tint;
        // partly covered edge pixels are passed over, as their bytes may be mixed with the alpha.
        for (std::size_t at = 0; at + 3 < rgba.size(); at += 4)
            if (rgba[at + 3] == 255) return Color(rgba[at] / 255.0, rgba[at + 1] / 255.0, rgba[at + 2] / 255.0);
        return std::nullopt;
    }
    void expectFlame(const StreakProgressView& ring, const Color& color) {
        auto shown = flameColour(ring);
        // A fatal check ends this helper, not the case that called it: the reads of shown below
        // are guarded, and the caller carries on.
        ASSERT_TRUE(shown) << "a tinted copy drawn in its own colours";
        const auto want = resolved(color);
        // On a scale of 0 to 1, 0.01 is about two and a half steps of 255, which covers the
        // rounding from storing the tint as bytes.
        EXPECT_NEAR(shown->r, want.r, 0.01);
        EXPECT_NEAR(shown->g, want.g, 0.01);
        EXPECT_NEAR(shown->b, want.b, 0.01);
    }
    // The badge's frame in the ring's coordinates.
    static platform::Rect badgeFrame(const StreakProgressView& ring) {
        auto badge = ring.numberLabel();
        // The bounds are converted instead of taking the frame, since a frame is relative to the
        // view's own superview and the contents sit in a content view inside the ring.
        return badge->convertRect(badge->bounds(), &ring);
    }
};

// The count's badge and its shadow show from 1 up, in plain digits; the flame and the progress
// text follow the form and the flag on each call.
TEST_F(StreakProgressViewTest, TheBadgeTheFlameAndTheTextFollowEachConfigure) {
    auto ring = shownRing();
    // The counts run 0, 3, -2, 100, 1 on one view, so the badge has to appear, go again for a
    // negative count and come back.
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
        EXPECT_EQ(ring->numberLabelShadowView()->isHidden(), !c.badge) << "the shadow goes with the badge";
        // The text of a hidden badge is left unchecked, so whatever the label keeps from an
        // earlier row does not matter.
        if (c.badge) {
            EXPECT_EQ(ring->numberLabel()->text(), *c.badge);
        }
        EXPECT_EQ(ring->imageView()->isHidden(), !c.flame);
        if (c.flame) {
            // Fatal, because the two checks below read through this pointer.
            ASSERT_TRUE(ring->imageView()->image());
            EXPECT_EQ(ring->imageView()->image()->name(), StreakProgressView::FlameSymbolName);
            EXPECT_TRUE(ring->imageView()->image()->isTemplate()) << "untinted until the progress is drawn";
        } else {
            EXPECT_FALSE(ring->imageView()->image()) << "the flame's image goes with it";
        }
        EXPECT_EQ(ring->progressLabel()->isHidden(), !c.textShown);
        // The row with "ignored" is the telling one: the compact form hides the label, yet its
        // text is still replaced.
        EXPECT_EQ(ring->progressLabel()->text(), std::string(c.text)) << "set in either form";
    }
}

// Only the counts 4, 16 and 32 pick their levels; every other count, between the thresholds too,
// draws level 1. The ring takes the level's colour at once, the flame its tint once full.
TEST_F(StreakProgressViewTest, TheLevelCountPicksTheRingColourAndTheFullFlamesTint) {
    auto ring = shownRing();
    using namespace platform::SystemColor;
    // The rows sit on both sides of the thresholds: 15 and 17 around 16, 31 and 33 around 32, 5
    // just after 4. An at-least comparison would give 5 the level of 4 and 17 the level of 16, so
    // these rows pin an exact match.
    struct Case {
        std::int64_t count;
        StreakLevelConfig level;
        Color ring, flame;
    } cases[] = {
        {4, StreakLevelConfig::level4, systemOrange(), systemYellow()},
        {16, StreakLevelConfig::level16, systemIndigo(), systemPurple()},
        {32, StreakLevelConfig::level32, systemBlue(), systemCyan()},
        {0, StreakLevelConfig::level1, systemYellow(), systemOrange()},
        {1, StreakLevelConfig::level1, systemYellow(), systemOrange()},
        {5, StreakLevelConfig::level1, systemYellow(), systemOrange()},
        {15, StreakLevelConfig::level1, systemYellow(), systemOrange()},
        {17, StreakLevelConfig::level1, systemYellow(), systemOrange()},
        {31, StreakLevelConfig::level1, systemYellow(), systemOrange()},
        {33, StreakLevelConfig::level1, systemYellow(), systemOrange()},
        {-4, StreakLevelConfig::level1, systemYellow(), systemOrange()},
    };
    // The loop needs a drawn arc: its first row checks that a configure leaves the stroke end at
    // 0.3, which this pair of calls sets. Starting from level 1 also means the first row has to
    // change the colour.
    ring->configure(Type::boostCell, "", true, 3, 1);
    ring->animateProgress(false, 0.3);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.count));
        ring->configure(Type::boostCell, "", true, 3, c.count);
        EXPECT_EQ(ring->currentLevel(), c.level);
        EXPECT_EQ(ring->progressLayer()->strokeColor, resolved(c.ring)) << "a configure recolours the drawn arc";
        EXPECT_DOUBLE_EQ(ring->progressLayer()->strokeEnd, 0.3) << "and keeps its progress";
        // Full first, then back to 0.3: at 1.0 the flame takes the level's tint, below that the
        // grey, and 0.3 is the value the next row expects to find after its configure.
        ring->animateProgress(false, 1.0);
        EXPECT_EQ(ring->progressLayer()->strokeColor, resolved(c.ring));
        EXPECT_EQ(ring->circleLayer()->strokeColor, resolved(systemGray4()));
        expectFlame(*ring, c.flame);
        ring->animateProgress(false, 0.3);
        expectFlame(*ring, systemGray4());
    }
}

// Before animateProgress the rings are not in the view; without animation the arc is drawn to
// the progress at once, behind the flame and the badge, in the level's colour over a grey track,
// a circle as wide as the view.
TEST_F(StreakProgressViewTest, TheArcIsDrawnBehindTheContentInTheLevelsColourOverAGreyTrack) {
    constexpr double side = 100;
    auto ring = shownRing(side);
    ring->configure(Type::boostCell, "", true, 3, 16);
    // The layers can be asked for before the first animateProgress, so having no superlayer is the
    // sign that nothing is drawn yet.
    EXPECT_FALSE(ring->circles()->superlayer()) << "only configured: no ring";
    EXPECT_FALSE(ring->progressLayer()->superlayer());

    ring->animateProgress(false, 0.25);
    EXPECT_DOUBLE_EQ(ring->progress(), 0.25);
    EXPECT_DOUBLE_EQ(ring->progressLayer()->strokeEnd, 0.25);
    // The track runs the whole way round whatever the progress, so the arc alone shows the value.
    EXPECT_DOUBLE_EQ(ring->circleLayer()->strokeEnd, 1);
    EXPECT_EQ(ring->layer()->sublayers().front(), ring->circles()) << "the rings lie under every subview";
    EXPECT_EQ(ring->circleLayer()->superlayer(), ring->circles());
    EXPECT_EQ(ring->progressLayer()->superlayer(), ring->circles());
    EXPECT_EQ(ring->circles()->sublayers().back(), ring->progressLayer()) << "the arc over the track";
    EXPECT_EQ(ring->progressLayer()->lineCap, platform::ShapeLayer::LineCap::Round);
    // No fill colour and a fill with alpha 0 both pass, as either leaves the middle unpainted.
    EXPECT_FALSE(ring->progressLayer()->fillColor && ring->progressLayer()->fillColor->a > 0) << "a clear fill";

    driver->runUntilIdle();
    // A progress of 0.25 covers 0 to 90 degrees from the top. 45 degrees is the middle of that
    // arc, away from its round caps and from the badge at the lower trailing edge; 225 degrees is
    // the point opposite, on the bare track.
    auto picture = platform::snapshot(*ring, 1);
    expectPixel(ringPixel(*picture, side, 45), resolved(platform::SystemColor::systemIndigo()));
    const auto track = ringPixel(*picture, side, 225);
    expectPixel(track, resolved(systemGray4()));
    EXPECT_GT(track.a, 200) << "the rest is the track, reaching the view's edge";
    // The flame draws over the ring's middle, which the ring leaves clear.
    EXPECT_LT(kittest::pixelAt(*picture, 12, side / 2).a, 10);
}

// Animated, the arc waits a second empty, fills over the next and stays, while the layer's own
// stroke end stays 0 and the flame is grey from the start; a second call starts again from empty
// on new layers with its own pause, one animation at a time.
TEST_F(StreakProgressViewTest, AnAnimatedFillWaitsThenGrowsAndAnotherCallStartsOver) {
    auto ring = shownRing();
    ring->configure(Type::boostCell, "", true, 2, 4);
    ring->animateProgress(true, 0.5);
    // The target reads back at once, and the tint goes by it and not by how far the arc has got:
    // 0.5 is below 1, so the flame is grey.
    EXPECT_DOUBLE_EQ(ring->progress(), 0.5);
    expectFlame(*ring, systemGray4());
    auto fill = ring->progressLayer()->animations().animationForKey(StreakProgressView::ProgressAnimationKey);
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->keyPath, "strokeEnd");
    // The pause is not part of the duration: 1.0 is the growth alone, so the arc is done 2 s after
    // the call.
    EXPECT_DOUBLE_EQ(fill->duration, 1.0);
    // These two flags belong together. If the animation were taken off at its end, the layer would
    // fall back to the model's 0 and the arc would vanish.
    EXPECT_FALSE(fill->removedOnCompletion);
    EXPECT_TRUE(fill->fillForwards);
    // Counted from the call, the steps reach 0.9 s, still in the pause, then 1.5 s, halfway
    // through the growth, then 2.0 s, its end. At a steady pace halfway would show 0.25 of the
    // target 0.5, so a value above that shows the easing.
    advance(0.9);
    EXPECT_DOUBLE_EQ(presentedStrokeEnd(*ring), 0);
    advance(0.6);
    const double midway = presentedStrokeEnd(*ring);
    EXPECT_GT(midway, 0.25) << "easing out: past the halfway value at half the time";
    EXPECT_LT(midway, 0.5);
    advance(0.5);
    EXPECT_NEAR(presentedStrokeEnd(*ring), 0.5, 1e-9) << "half full at 2 s";
    advance(5);
    EXPECT_NEAR(presentedStrokeEnd(*ring), 0.5, 1e-9) << "filled forwards, not removed";
    EXPECT_DOUBLE_EQ(ring->progressLayer()->strokeEnd, 0) << "the model stays empty; the kept animation holds the value";

    // The old arc is held here so that it can still be examined after it has left the view. The
    // call for 0.75 is cut short after 0.3 s, so the last call replaces an animation that is still
    // under way.
    auto first = ring->progressLayer();
    ring->animateProgress(true, 0.75);
    advance(0.3);
    ring->animateProgress(true, 1.0);
    EXPECT_NE(ring->progressLayer(), first);
    EXPECT_FALSE(first->superlayer()) << "the old arc left the view";
    EXPECT_TRUE(first->animations().keys().empty()) << "and its animation with it";
    EXPECT_EQ(ring->progressLayer()->animations().keys(), std::vector<std::string>{StreakProgressView::ProgressAnimationKey});
    // Layers left behind by the three calls would give six here instead of two.
    EXPECT_EQ(ring->circles()->sublayers().size(), 2u) << "one track and one arc";
    EXPECT_EQ(ring->layer()->sublayers().front(), ring->circles());
    // The tint of the final value, at once.
    expectFlame(*ring, platform::SystemColor::systemYellow());
    // Had the pause run on from the call before, 0.3 + 0.9 = 1.2 s would already show some arc.
    // The next step ends at 0.9 + 1.2 = 2.1 s, just past the end of the growth.
    advance(0.9);
    EXPECT_DOUBLE_EQ(presentedStrokeEnd(*ring), 0) << "its own pause";
    advance(1.2);
    EXPECT_NEAR(presentedStrokeEnd(*ring), 1.0, 1e-9);
    EXPECT_DOUBLE_EQ(ring->progress(), 1.0);
}

// Without animation the ring shows its value at once; the flame is grey below 1 and takes the
// level's tint from 1 up; a flame turned off gets no image. `progress` reads what was given.
TEST_F(StreakProgressViewTest, DrawnAtOnceTheFlameFollowsTheValueAndAFlameTurnedOffStaysEmpty) {
    auto ring = shownRing();
    // The values -0.2 and 1.4 reach the stroke end as given, not brought into 0 to 1. For the
    // flame it counts whether the value has reached 1, so 1.4 is full and -0.2 is not. Each full
    // row is followed by a grey one, so the tint also has to go back.
    struct Case {
        double progress;
        double strokeEnd;
        bool full;
    } cases[] = {{1.0, 1.0, true}, {0.75, 0.75, false}, {-0.2, -0.2, false}, {1.4, 1.4, true}, {0.0, 0.0, false}};
    ring->configure(Type::boostCell, "", true, 7, 4);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.progress);
        ring->animateProgress(false, c.progress);
        EXPECT_DOUBLE_EQ(ring->progress(), c.progress);
        EXPECT_DOUBLE_EQ(ring->progressLayer()->strokeEnd, c.strokeEnd);
        // An animation left on the layer would cover the model value checked above.
        EXPECT_TRUE(ring->progressLayer()->animations().keys().empty());
        expectFlame(*ring, c.full ? platform::SystemColor::systemYellow() : systemGray4());
    }
    // The flame is turned off after it has been tinted. Neither the drawn nor the animated path
    // may bring the image back, so the tint step has to respect the flag in both.
    ring->configure(Type::boostCell, "", false, 7, 4);
    ring->animateProgress(false, 1.0);
    EXPECT_FALSE(ring->imageView()->image());
    ring->animateProgress(true, 0.5);
    EXPECT_FALSE(ring->imageView()->image());
    EXPECT_DOUBLE_EQ(ring->progress(), 0.5);
}

// One or two digits make a round badge, three or more a pill with a pill-shaped shadow; going back
// to one digit makes it round again. The digits are never squeezed.
TEST_F(StreakProgressViewTest, TheBadgeIsRoundUpToTwoDigitsAndAPillBeyond) {
    auto ring = shownRing(44);
    ring->configure(Type::boostCell, "", true, 3, 1);
    ring->animateProgress(false, 0.5);
    // 99 and 100 lie on the two sides of the change. 16 / 9 is about 1.78, so a pill 18 points
    // high would be 32 wide.
    struct Case {
        std::int64_t number;
        double ratio;
    } cases[] = {{7, 1.0}, {99, 1.0}, {100, 16.0 / 9.0}, {12345, 16.0 / 9.0}, {5, 1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.number));
        ring->configure(Type::boostCell, "", true, c.number, 1);
        driver->runUntilIdle();
        // Asked for again in each row, since the view may have put another constraint in place of
        // the last one. It has to be active, or its multiplier would say nothing about the frame.
        auto ratio = ring->aspectRatioConstraint();
        ASSERT_TRUE(ratio);
        EXPECT_TRUE(ratio->isActive());
        EXPECT_DOUBLE_EQ(ratio->multiplier(), c.ratio);
        const auto badge = badgeFrame(*ring);
        EXPECT_NEAR(badge.width() / badge.height(), c.ratio, 0.02);
        EXPECT_GE(badge.width() + 0.01, ring->numberLabel()->intrinsicContentSize().width) << "the digits fit";
        auto shadow = ring->numberLabelShadowView()->layer();
        ASSERT_TRUE(shadow->shadowPath());
        // A radius of half the height makes a circle at ratio 1 and half-round ends at 16 / 9. The
        // path is compared with the badge's present bounds, so one left over from a number with
        // another shape would fail.
        const auto area = ring->numberLabel()->bounds();
        EXPECT_EQ(*shadow->shadowPath(), platform::Path::roundedRect(area, area.height() / 2)) << "the badge's shape as it is now";
        EXPECT_EQ(shadow->shadowColor(), Color::black());
        EXPECT_EQ(shadow->shadowOffset(), (platform::Size{1, 1}));
        EXPECT_DOUBLE_EQ(shadow->shadowRadius(), 3);
        EXPECT_FLOAT_EQ(shadow->shadowOpacity(), 0.1f);
        // The shadow is a view of its own, so its frame has to match the badge's once both are in
        // the ring's coordinates.
        EXPECT_EQ(ring->numberLabelShadowView()->convertRect(ring->numberLabelShadowView()->bounds(), ring.get()), badge);
    }
}

// The compact badge sits 5 points inside the trailing edge, the detailed one 5 outside, both on
// the bottom edge; the flame stays in the ring's middle.
TEST_F(StreakProgressViewTest, TheBadgeSitsOnTheTrailingEdgeByTheFormAndTheFlameInTheMiddle) {
    constexpr double side = 100;
    auto ring = shownRing(side);
    // A negative constant pulls the badge inwards: with side 100 its right edge is at 95 in the
    // compact form and 105 in the detailed one. The compact row comes again last, so the constant
    // and the flame's width have to return.
    struct Case {
        Type type;
        double trailing;
        double flame;
    } cases[] = {{Type::boostCell, -5, 20}, {Type::detailedCell, 5, 40}, {Type::boostCell, -5, 20}};
    for (const auto& c : cases) {
        ring->configure(c.type, "1 of 3", true, 8, 1);
        ring->animateProgress(false, 0.5);
        driver->runUntilIdle();
        EXPECT_DOUBLE_EQ(ring->numberBadgeTrailingConstraint()->constant(), c.trailing);
        const auto badge = badgeFrame(*ring);
        EXPECT_NEAR(badge.maxX(), side + c.trailing, 0.01);
        EXPECT_NEAR(badge.maxY(), side, 0.01);
        auto flame = ring->imageView()->convertRect(ring->imageView()->bounds(), ring.get());
        EXPECT_DOUBLE_EQ(flame.width(), c.flame);
        EXPECT_DOUBLE_EQ(flame.height(), c.flame);
        EXPECT_NEAR(flame.midX(), side / 2, 0.01);
        if (c.type == Type::boostCell) {
            EXPECT_NEAR(flame.midY(), side / 2, 0.01);
        } else {
            // Flame and text centred together, the text under the flame inside the ring.
            auto text = ring->progressLabel()->convertRect(ring->progressLabel()->bounds(), ring.get());
            EXPECT_GT(text.minY(), flame.maxY() - 0.01);
            // Averaging the block's top and bottom gives its middle, 50 here; the flame alone sits
            // higher.
            EXPECT_NEAR((flame.minY() + text.maxY()) / 2, side / 2, 0.01);
            EXPECT_GT(text.width(), 0);
        }
    }
}

// Every scaled measure of both forms grows with the text size and never falls below its base; a
// text-size change restyles the drawn rings and keeps their progress and layers.
TEST_F(StreakProgressViewTest, TheMeasuresFollowTheTextSizeAndNeverFallBelowTheirBase) {
    struct Base {
        Type type;
        double line, flame, padding, font;
    } bases[] = {{Type::boostCell, 5, 20, 2, 12}, {Type::detailedCell, 10, 40, 3, 17}};
    for (const auto& b : bases) {
        SCOPED_TRACE(b.type == Type::boostCell ? "compact" : "detailed");
        for (auto category : {ContentSizeCategory::ExtraSmall, ContentSizeCategory::Large, ContentSizeCategory::ExtraExtraExtraLarge,
                              ContentSizeCategory::AccessibilityExtraExtraExtraLarge}) {
            SCOPED_TRACE(platform::contentSizeCategoryName(category));
            // The measures are static and take form and category, so their scaling is checked
            // without a view. The second half of the case then checks that a live ring uses the
            // same numbers.
            const double line = StreakProgressView::ringLineWidth(b.type, category);
            const double flame = StreakProgressView::flameWidth(b.type, category);
            const double padding = StreakProgressView::badgePadding(b.type, category);
            const auto font = StreakProgressView::numberFont(b.type, category);
            EXPECT_EQ(font.weight(), platform::FontWeight::Bold);
            // The categories are ordered from small to large, so this branch takes ExtraSmall and
            // Large. Equality at ExtraSmall shows that the measures stop at the base and do not
            // shrink with the text.
            if (category <= ContentSizeCategory::Large) {
                EXPECT_DOUBLE_EQ(line, b.line);
                EXPECT_DOUBLE_EQ(flame, b.flame);
                EXPECT_DOUBLE_EQ(padding, b.padding);
                EXPECT_DOUBLE_EQ(font.pointSize(), b.font);
            } else {
                EXPECT_GT(line, b.line);
                EXPECT_GT(flame, b.flame);
                EXPECT_GT(padding, b.padding);
                EXPECT_GT(font.pointSize(), b.font);
            }
        }
    }

    auto ring = shownRing();
    ring->configure(Type::detailedCell, "2 of 4", true, 12, 32);
    ring->animateProgress(false, 0.6);
    // Kept to prove identity: a ring rebuilt for the new text size would have another layer
    // object, even if its values were right.
    auto arc = ring->progressLayer();
    driver->setContentSizeCategory(ContentSizeCategory::AccessibilityExtraLarge);
    driver->runUntilIdle();
    const auto big = ContentSizeCategory::AccessibilityExtraLarge;
    EXPECT_EQ(ring->progressLayer(), arc);
    EXPECT_DOUBLE_EQ(arc->strokeEnd, 0.6) << "the ring keeps its progress";
    // The expected widths come from the static measures, so this part holds whatever the scale
    // factor for the category is.
    EXPECT_DOUBLE_EQ(arc->lineWidth, StreakProgressView::ringLineWidth(Type::detailedCell, big));
    EXPECT_DOUBLE_EQ(ring->circleLayer()->lineWidth, arc->lineWidth);
    EXPECT_DOUBLE_EQ(ring->imageViewWidthConstriant()->constant(), StreakProgressView::flameWidth(Type::detailedCell, big));
    EXPECT_DOUBLE_EQ(ring->numberLabel()->font().pointSize(), StreakProgressView::numberFont(Type::detailedCell, big).pointSize());
    EXPECT_DOUBLE_EQ(ring->numberLabel()->insets().top, StreakProgressView::badgePadding(Type::detailedCell, big));
    EXPECT_GT(ring->progressLabel()->font().pointSize(), 12) << "the text follows the text size";
}

// The ring's line follows the text size and the form, never thinner than the compact base.
TEST_F(StreakProgressViewTest, TheLineWidthFollowsTheTextSizeAndTheForm) {
    auto ring = shownRing();
    ring->configure(Type::boostCell, "", true, 1, 1);
    ring->animateProgress(false, 1);
    const double base = ring->circleLayer()->lineWidth;
    EXPECT_DOUBLE_EQ(base, 5);
    driver->setContentSizeCategory(platform::ContentSizeCategory::AccessibilityExtraLarge);
    // Read without running until idle, so the new width has to be on the layers by the time the
    // category setter returns.
    EXPECT_GT(ring->circleLayer()->lineWidth, base);
    EXPECT_DOUBLE_EQ(ring->progressLayer()->lineWidth, ring->circleLayer()->lineWidth);
    driver->setContentSizeCategory(platform::ContentSizeCategory::ExtraSmall);
    EXPECT_DOUBLE_EQ(ring->circleLayer()->lineWidth, base) << "never below the base";
    // A configure by itself is enough to change the width of a drawn ring, from 5 to 10, and the
    // full arc stays full.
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
    // At side 44 a flame 20 wide runs from 12 to 32, which puts its middle at 22 on both axes.
    auto flame = ring->imageView()->convertRect(ring->imageView()->bounds(), ring.get());
    EXPECT_DOUBLE_EQ(flame.width(), 20);
    EXPECT_DOUBLE_EQ(flame.height(), 20);
    EXPECT_DOUBLE_EQ(flame.midX(), side / 2);
    EXPECT_DOUBLE_EQ(flame.midY(), side / 2);
    ASSERT_TRUE(ring->imageView()->image());
    EXPECT_EQ(ring->imageView()->image()->name(), StreakProgressView::FlameSymbolName);
    auto badge = badgeFrame(*ring);
    EXPECT_DOUBLE_EQ(badge.maxY(), side);
    EXPECT_GT(badge.maxX(), side / 2);
    EXPECT_GE(badge.width(), badge.height());
    EXPECT_LT(badge.width(), badge.height() + 1) << "one digit: round";

    ring->configure(Type::boostCell, "", true, 100, 1);
    driver->runUntilIdle();
    // At 16 / 9 the width exceeds the height by 7 / 9 of it, so a badge of 18 points would be 14
    // wider, well above the 4 asked for.
    EXPECT_GT(badgeFrame(*ring).width(), badgeFrame(*ring).height() + 4) << "three digits: a pill";

    driver->setContentSizeCategory(platform::ContentSizeCategory::AccessibilityLarge);
    driver->runUntilIdle();
    // The rectangle from before is a copy, so it is read again after the new layout.
    flame = ring->imageView()->convertRect(ring->imageView()->bounds(), ring.get());
    EXPECT_GT(flame.width(), 20) << "the flame grows with the text size";
    EXPECT_DOUBLE_EQ(flame.midX(), side / 2);
}

// The flame's tinted copy is redrawn in the other appearance's colour.
TEST_F(StreakProgressViewTest, TheTintedFlameFollowsTheAppearance) {
    auto ring = shownRing();
    ring->configure(Type::boostCell, "", true, 3, 32);
    // Drawn full, because below 1 the flame would be grey in either appearance and the level's
    // tint would not show.
    ring->animateProgress(false, 1.0);
    expectFlame(*ring, platform::SystemColor::systemCyan());
    driver->setAppearance(platform::UserInterfaceStyle::Dark);
    driver->runUntilIdle();
    // Fatal, as the colours below mean nothing unless the dark traits have reached the ring. Dark
    // is then named outright for the expected colours.
    ASSERT_EQ(ring->traitCollection().userInterfaceStyle, platform::UserInterfaceStyle::Dark);
    const auto dark = platform::SystemColor::systemCyan().resolved(platform::UserInterfaceStyle::Dark);
    auto shown = flameColour(*ring);
    ASSERT_TRUE(shown);
    EXPECT_NEAR(shown->b, dark.b, 0.01);
    EXPECT_NEAR(shown->r, dark.r, 0.01);
    EXPECT_EQ(ring->progressLayer()->strokeColor, platform::SystemColor::systemBlue().resolved(platform::UserInterfaceStyle::Dark));
}

// A view made in code loads its contents once in a view tree; one a layout makes loads them when
// it wakes, registering the layout file when it is missing.
TEST_F(StreakProgressViewTest, ContentsComeFromTheLayoutFileHoweverTheViewIsMade) {
    platform::LayoutResource::reset();
    auto plain = std::make_shared<StreakProgressView>(platform::Rect{0, 0, 44, 44});
    // A view made with the constructor has null outlets until it joins a view tree, so code that
    // makes one this way has to add it before using them.
    EXPECT_FALSE(plain->numberLabel());
    window->addSubview(plain);
    // The registry was emptied above, so the layout can be here only because the view registered
    // it while being added.
    EXPECT_TRUE(platform::LayoutResource::exists(StreakProgressView::LayoutName));
    ASSERT_TRUE(plain->contentView());
    EXPECT_EQ(plain->contentView()->superview().get(), plain.get());
    // Outlets are looked up by name, so these strings have to match the view's outlet names letter
    // for letter.
    for (auto* outlet : {"imageView", "progressLabel", "numberLabelShadowView", "numberLabel", "imageViewWidthConstriant",
                         "aspectRatioConstraint", "numberBadgeTrailingConstraint"})
        EXPECT_TRUE(plain->hasOutlet(outlet)) << outlet;
    EXPECT_TRUE(plain->imageView() && plain->progressLabel() && plain->numberLabelShadowView() && plain->numberLabel());
    EXPECT_TRUE(plain->imageViewWidthConstriant() && plain->aspectRatioConstraint() && plain->numberBadgeTrailingConstraint());
    EXPECT_TRUE(plain->numberLabel()->usesRoundedCorners());
    EXPECT_TRUE(plain->numberLabel()->clipsToBounds());
    EXPECT_EQ(plain->currentLevel(), StreakLevelConfig::level1);
    EXPECT_EQ(plain->progressType(), Type::boostCell);
    EXPECT_DOUBLE_EQ(plain->progress(), 0);
    // A second load would add the contents again and raise this number.
    const auto children = plain->contentView()->subviews().size();
    plain->configure(Type::boostCell, "", true, 1, 1);
    EXPECT_EQ(plain->contentView()->subviews().size(), children) << "loaded once";

    // This layout holds a ring as its top-level object. Loading it wakes a ring that the case
    // never adds to the window, and its label has to be there all the same.
    platform::LayoutResource::registerLayout("RingOwner", [](platform::LayoutBuilder& build) {
        build.makeTopLevel<StreakProgressView>(platform::Rect{0, 0, 60, 60});
    });
    auto objects = platform::LayoutResource::load("RingOwner", nullptr);
    ASSERT_EQ(objects.size(), 1u);
    auto woken = std::dynamic_pointer_cast<StreakProgressView>(objects.front());
    ASSERT_TRUE(woken);
    EXPECT_TRUE(woken->numberLabel()) << "loaded when it woke";
}

// The description names the level, the form, the badge, the progress and the flame.
TEST_F(StreakProgressViewTest, TheDescriptionShowsTheLevelTheBadgeAndTheProgress) {
    auto ring = shownRing();
    ring->configure(Type::detailedCell, "1 of 3", true, 7, 16);
    ring->animateProgress(false, 0.5);
    const auto line = platform::describeLine(*ring);
    for (const char* word : {"level=16", "detailed", "streak=7", "progress=0.50", "flame"})
        EXPECT_NE(line.find(word), std::string::npos) << word << " in " << line;
    // Each change takes a word out: a count of 0 drops the streak part, the compact form drops
    // "detailed" and the flag drops "flame". A level count of 3 matches no level, so level 1 is
    // named.
    ring->configure(Type::boostCell, "", false, 0, 3);
    const auto compact = platform::describeLine(*ring);
    EXPECT_NE(compact.find("level=1"), std::string::npos) << compact;
    EXPECT_EQ(compact.find("streak="), std::string::npos) << compact;
    EXPECT_EQ(compact.find("flame"), std::string::npos) << compact;
    EXPECT_EQ(compact.find("detailed"), std::string::npos) << compact;
}

}  // namespace streakprogressviewtest
