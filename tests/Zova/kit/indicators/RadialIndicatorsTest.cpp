/*
 * Builds the two radial indicators in a host view and checks their layers: frames, line widths,
 * colours, paths and animations. The progress indicator is followed through resizing, timed fills,
 * spinning and leaving the window; the completion indicator through its change from ring and pie
 * to a check mark, and through the picture and title it offers for large text. Settings such as
 * text size, bold text, appearance and locale are put in place before an indicator is made, except
 * where a test is about a change. Animations are stepped with advance, in seconds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../../../Platform/ui/UITestFixture.hpp"
#include "Platform/foundation/Locale.hpp"
#include "Platform/ui/animation/BasicAnimation.hpp"
#include "Platform/ui/animation/LayerAnimationSet.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/ShapeLayer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Zova/kit/NUVRadialCompletionIndicator.hpp"
#include "Zova/kit/NUVRadialProgressIndicator.hpp"

namespace radialindicatorstest {
namespace {

using platform::ContentSizeCategory;
using platform::Rect;
using zova::NUVRadialCompletionIndicator;
using zova::NUVRadialProgressIndicator;

constexpr double quarterTurn = 3.14159265358979323846 / 2;

class RadialIndicatorsTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        host = std::make_shared<platform::View>(Rect{20, 80, 300, 300});
        window->addSubview(host);
    }
    void TearDown() override {
        host.reset();
        // The current locale is global, so the German or Turkish one would otherwise stay on for
        // later tests.
        platform::Locale::resetCurrent();
        UITest::TearDown();
    }
    std::shared_ptr<NUVRadialProgressIndicator> progressIndicator() {
        auto indicator = std::make_shared<NUVRadialProgressIndicator>(Rect{40, 40, 26, 26}, platform::Color::blue());
        host->addSubview(indicator);
        return indicator;
    }
    std::shared_ptr<NUVRadialCompletionIndicator> completionIndicator(double progress) {
        auto indicator = NUVRadialCompletionIndicator::radialCompletionIndicator();
        indicator->setTintColor(platform::Color::blue());
        host->addSubview(indicator);
        indicator->setProgress(progress);
        window->layoutIfNeeded();
        return indicator;
    }
    static double shownStrokeEnd(const platform::ShapeLayer& layer) {
        // The presentation copy comes back as a plain layer; the cast holds because a shape
        // layer's copy is a shape layer too.
        return static_cast<platform::ShapeLayer&>(*layer.presentation()).strokeEnd;
    }

    std::shared_ptr<platform::View> host;
};

// The layers are sized by the text size the view sees when they are built; only standard sizes
// take the (-4, -4) shift, applied inside the quarter turn.
TEST_F(RadialIndicatorsTest, TheProgressGeometryFollowsTheTextSize) {
    struct Case {
        ContentSizeCategory category;
        double side, lineWidth, square, squareOrigin;
        bool shifted;
    };
    // The accessibility sizes listed scale by 1.5: 26 to 39, 2 to 3 and 8 to 12. The square is
    // centred, so its origin is (26 - 8) / 2 = 9 or (39 - 12) / 2 = 13.5.
    const Case cases[] = {
        {ContentSizeCategory::Large, 26, 2, 8, 9, true},
        {ContentSizeCategory::ExtraExtraExtraLarge, 26, 2, 8, 9, true},
        {ContentSizeCategory::AccessibilityMedium, 39, 3, 12, 13.5, false},
        {ContentSizeCategory::AccessibilityExtraExtraExtraLarge, 39, 3, 12, 13.5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(platform::contentSizeCategoryName(c.category)));
        driver->setContentSizeCategory(c.category);
        auto indicator = progressIndicator();
        indicator->initializeRadialIndicator();  // built in the host's traits
        ASSERT_EQ(indicator->layer()->sublayers().size(), 3u);
        EXPECT_EQ(indicator->circle()->frame(), (Rect{0, 0, c.side, c.side}));
        EXPECT_EQ(indicator->innerCircle()->frame(), (Rect{0, 0, c.side, c.side}));
        EXPECT_EQ(indicator->circle()->lineWidth, c.lineWidth);
        EXPECT_EQ(indicator->innerCircle()->lineWidth, c.lineWidth);
        // The ring starts at 3 o'clock of the layer (12 o'clock once turned) and runs round clockwise.
        ASSERT_TRUE(indicator->circle()->path && !indicator->circle()->path->isEmpty());
        EXPECT_EQ(indicator->circle()->path->elements().front().points.front(), (platform::Point{c.side - c.lineWidth / 2, c.side / 2}));
        // The path is inset by half the line so that the stroke stays inside the frame: for 26 and
        // 2 it spans 1 to 25, for 39 and 3 it spans 1.5 to 37.5.
        EXPECT_EQ(indicator->circle()->path->bounds(),
                  (Rect{c.lineWidth / 2, c.lineWidth / 2, c.side - c.lineWidth, c.side - c.lineWidth}));
        EXPECT_EQ(indicator->innerCircle()->path, indicator->circle()->path);
        EXPECT_EQ(indicator->square()->frame(), (Rect{c.squareOrigin, c.squareOrigin, c.square, c.square}));
        EXPECT_EQ(indicator->innerCircle()->strokeEnd, 0);
        EXPECT_EQ(indicator->innerCircle()->lineCap, platform::ShapeLayer::LineCap::Round);
        EXPECT_FALSE(indicator->circle()->fillColor.has_value());
        auto turn = platform::AffineTransform::makeRotation(-quarterTurn);
        // Within the turned axes the shift (-4, -4) comes out as tx -4 and ty 4; applied outside
        // the turn it would stay -4 and -4.
        auto expected = c.shifted ? turn.translatedBy(-4, -4) : turn;
        auto actual = indicator->transform();
        EXPECT_NEAR(actual.tx, expected.tx, 1e-9);
        EXPECT_NEAR(actual.ty, expected.ty, 1e-9);
        EXPECT_NEAR(actual.b, expected.b, 1e-9);
        indicator->removeFromSuperview();
    }
}

TEST_F(RadialIndicatorsTest, ATextSizeChangeRebuildsTheLayersWithTheArcAtZero) {
    auto indicator = progressIndicator();
    indicator->setProgress(0.6, false);
    // Held by the test so that the old layer outlives the rebuild and can be asked for its parent.
    auto oldArc = indicator->innerCircle();
    driver->setContentSizeCategory(ContentSizeCategory::AccessibilityLarge);
    EXPECT_NE(indicator->innerCircle(), oldArc);
    EXPECT_FALSE(oldArc->superlayer()) << "the old layers are taken out";
    EXPECT_EQ(indicator->layer()->sublayers().size(), 3u);
    // The 0.6 is not carried over to the new arc; a caller that wants it has to set it again.
    EXPECT_EQ(indicator->innerCircle()->strokeEnd, 0);
    EXPECT_EQ(indicator->circle()->lineWidth, 3);
}

// 0.2 to 0.7 is a third of a circle's 1.5 s; the completion runs once, when it has ended.
TEST_F(RadialIndicatorsTest, AnAnimatedChangeTakesItsShareOfTheTimeAndCompletesOnce) {
    auto indicator = progressIndicator();
    indicator->setProgress(0.2, false);
    int completions = 0;
    indicator->setCompletionBlock([&] { ++completions; });
    indicator->setProgress(0.7, true);
    auto animation = std::dynamic_pointer_cast<platform::BasicAnimation>(
        indicator->innerCircle()->animations().animationForKey(NUVRadialProgressIndicator::ProgressAnimationKey));
    ASSERT_TRUE(animation);
    // (0.7 - 0.2) * 1.5 s = 0.75 s, so the arc moves at the same average speed however long the
    // step.
    EXPECT_NEAR(animation->duration, 0.75, 1e-9);
    EXPECT_EQ(animation->timingFunction, platform::TimingFunction::easeInEaseOut());
    // Just short of the end at 0.75 s; the next advance takes it to 0.8 s and past it.
    advance(0.7);
    EXPECT_EQ(completions, 0);
    EXPECT_GT(shownStrokeEnd(*indicator->innerCircle()), 0.6);
    advance(0.1);
    EXPECT_EQ(completions, 1);
    EXPECT_NEAR(shownStrokeEnd(*indicator->innerCircle()), 0.7, 1e-9) << "the end value is held";
    advance(2);
    EXPECT_EQ(completions, 1);
    // A fill that ran to its end leaves the indicator in its parent, unlike one cut short.
    EXPECT_EQ(indicator->superview(), host);
}

// Out of the window the fill is cut short: when its cell leaves (and the traits with it), and
// when the indicator itself is taken out.
TEST_F(RadialIndicatorsTest, LeavingTheWindowMidFillTakesTheIndicatorOutOfItsParent) {
    auto indicator = progressIndicator();
    int completions = 0;
    indicator->setCompletionBlock([&] { ++completions; });
    // A whole circle takes 1.5 s, so the 0.5 s below stop it a third of the way in time.
    indicator->setProgress(1, true);
    advance(0.5);
    host->removeFromSuperview();
    advance(2);
    // Nobody removed the indicator itself: it left its parent when the window went, and the two
    // seconds past the fill's end bring no completion.
    EXPECT_FALSE(indicator->superview());
    EXPECT_EQ(completions, 0);

    // Taken out of its parent itself: the fill stops and no completion runs.
    auto direct = progressIndicator();
    // The host is still out from the first part; it has to be back before the fill starts, or
    // there would be no window to leave.
    window->addSubview(host);
    direct->setCompletionBlock([&] { ++completions; });
    direct->setProgress(1, true);
    advance(0.5);
    direct->removeFromSuperview();
    advance(2);
    EXPECT_FALSE(direct->superview());
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(direct->innerCircle()->animations().animationForKey(NUVRadialProgressIndicator::ProgressAnimationKey));
}

TEST_F(RadialIndicatorsTest, SpinningLeavesATenthsGapAndStoppingRestoresTheRing) {
    auto indicator = progressIndicator();
    // Starts from 0.3 so that the arc's reset to 0 by the spin can be seen.
    indicator->setProgress(0.3, false);
    indicator->beginIndeterminateAnimation();
    EXPECT_TRUE(indicator->isIndeterminateAnimationRunning());
    // The ring is drawn from a tenth of its length to the end; the gap is what makes a turning
    // circle visible.
    EXPECT_EQ(indicator->circle()->strokeStart, 0.1);
    EXPECT_EQ(indicator->innerCircle()->strokeEnd, 0);
    auto spin = std::dynamic_pointer_cast<platform::BasicAnimation>(
        indicator->circle()->animations().animationForKey(NUVRadialProgressIndicator::RotateAnimationKey));
    ASSERT_TRUE(spin);
    EXPECT_EQ(spin->keyPath, "transform.rotation");
    EXPECT_TRUE(std::isinf(spin->repeatCount));
    EXPECT_EQ(spin->duration, 1.5);
    // Longer than six turns of 1.5 s, so the spin is shown to repeat.
    advance(10);
    EXPECT_TRUE(indicator->circle()->animations().animationForKey(NUVRadialProgressIndicator::RotateAnimationKey));

    indicator->stopIndeterminateAnimation();
    EXPECT_FALSE(indicator->isIndeterminateAnimationRunning());
    EXPECT_EQ(indicator->circle()->strokeStart, 0);
    EXPECT_EQ(indicator->circle()->strokeEnd, 1);
    EXPECT_TRUE(indicator->circle()->animations().isEmpty());
}

TEST_F(RadialIndicatorsTest, ATintChangeStrokesTheRingByTheInterfaceStyle) {
    struct Case {
        platform::UserInterfaceStyle style;
        platform::Color ring;
    };
    const Case cases[] = {
        {platform::UserInterfaceStyle::Dark, platform::SystemColor::systemGray2().resolved(platform::UserInterfaceStyle::Dark)},
        {platform::UserInterfaceStyle::Light, platform::SystemColor::systemGray5().resolved(platform::UserInterfaceStyle::Light)},
    };
    for (const auto& c : cases) {
        // Set first, because the ring's grey is taken for the style in force; the arc and the
        // square take the tint itself.
        driver->setAppearance(c.style);
        auto indicator = progressIndicator();
        indicator->setTintColor(platform::Color::red());
        EXPECT_EQ(indicator->circle()->strokeColor, c.ring);
        EXPECT_EQ(indicator->innerCircle()->strokeColor, platform::Color::red());
        EXPECT_EQ(indicator->square()->backgroundColor(), platform::Color::red());
        EXPECT_EQ(indicator->backgroundColor(), platform::Color::clear());
        indicator->removeFromSuperview();
    }
}

TEST_F(RadialIndicatorsTest, HidingStopsEverythingAndHidesTheView) {
    auto indicator = progressIndicator();
    // Gives hide a running animation and an open ring to undo.
    indicator->beginIndeterminateAnimation();
    indicator->hide();
    EXPECT_TRUE(indicator->isHidden());
    EXPECT_FALSE(indicator->isIndeterminateAnimationRunning());
    EXPECT_TRUE(indicator->circle()->animations().isEmpty());
    EXPECT_EQ(indicator->circle()->strokeStart, 0);
}

// Below 100 % ring and pie; from 100 % only the check mark, with a twice as large picture. The
// title is the percentage as the user's locale writes it.
TEST_F(RadialIndicatorsTest, TheCompletionShowsRingAndPieUntilTheCheckMark) {
    struct Case {
        double progress;
        const char* locale;
        bool checked;
        double imageSide;
        const char* title;
    };
    // The check depends on the progress, not on the rounded title: 0.999 reads 100% and still
    // shows ring and pie. Above 1 the title is capped, so 1.2 gives 100. German puts a no-break
    // space before the sign, Turkish the sign in front.
    const Case cases[] = {
        {0, "en_US", false, 36, "0%"},
        {0.5, "en_US", false, 36, "50%"},
        {0.999, "en_US", false, 36, "100%"},
        {0.5, "de_DE", false, 36, "50\u00A0%"},
        {1.0, "en_US", true, 72, "100%"},
        {1.2, "tr_TR", true, 72, "%100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.progress) + " " + c.locale);
        platform::Locale::setCurrent(c.locale);
        auto indicator = completionIndicator(c.progress);
        EXPECT_EQ(indicator->checkMarkLayer() != nullptr, c.checked);
        EXPECT_EQ(indicator->ringLayer() != nullptr, !c.checked);
        EXPECT_EQ(indicator->pieLayer() != nullptr, !c.checked);
        EXPECT_EQ(indicator->layer()->sublayers().size(), c.checked ? 1u : 2u);
        auto image = indicator->largeContentImage();
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), (platform::Size{c.imageSide, c.imageSide}));
        EXPECT_EQ(image->imageOrientation(), c.checked ? platform::ImageOrientation::Up : platform::ImageOrientation::Left);
        EXPECT_EQ(indicator->largeContentTitle(), c.title);
        EXPECT_TRUE(indicator->showsLargeContentViewer());
        if (c.checked) {
            EXPECT_TRUE(indicator->checkMarkLayer()->mask()) << "the check is the label colour through the picture";
            EXPECT_NEAR(indicator->checkMarkLayer()->transform().rotationZ(), quarterTurn, 1e-9);
        }
        indicator->removeFromSuperview();
    }
}

// The pie is the progress's share of a full turn from angle 0, closed back at the centre.
TEST_F(RadialIndicatorsTest, ThePieCoversItsShareOfTheCircle) {
    auto indicator = completionIndicator(0.25);
    const auto& elements = indicator->pieLayer()->path->elements();
    ASSERT_GE(elements.size(), 3u);
    EXPECT_EQ(elements.front().points.front(), (platform::Point{11.5, 11.5}));
    // The arc ends a quarter turn on (y pointing down): straight below the centre.
    platform::Point end;
    // Keeps the last point that isn't a straight line's, which skips a line back to the centre and
    // leaves the arc's end.
    for (const auto& element : elements)
        if (!element.points.empty() && element.type != platform::Path::ElementType::LineTo) end = element.points.back();
    // A quarter of the turn from angle 0 ends at 90 degrees, where x is back at the centre and y
    // is one radius, 10.5, further: (11.5, 22).
    EXPECT_NEAR(end.x, 11.5, 1e-3);
    EXPECT_NEAR(end.y, 11.5 + 10.5, 1e-3);
    EXPECT_EQ(indicator->pieLayer()->fillColor, platform::Color::blue());
}

TEST_F(RadialIndicatorsTest, BoldTextThickensTheRingInTheViewOnly) {
    struct Case {
        ContentSizeCategory category;
        bool bold;
        double inView, inLargeImage;
    };
    // Bold adds one point in the view and nothing in the picture: Large goes from 2 to 3 while the
    // picture keeps 2, and Small shows 2 against 1.
    const Case cases[] = {
        {ContentSizeCategory::Medium, false, 1, 1},
        {ContentSizeCategory::Large, false, 2, 2},
        {ContentSizeCategory::Large, true, 3, 2},
        {ContentSizeCategory::Small, true, 2, 1},
        {ContentSizeCategory::AccessibilityMedium, true, 4, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(platform::contentSizeCategoryName(c.category)) + (c.bold ? " bold" : ""));
        driver->setContentSizeCategory(c.category);
        driver->setBoldText(c.bold);
        auto indicator = completionIndicator(0.5);
        ASSERT_TRUE(indicator->ringLayer());
        EXPECT_EQ(indicator->ringLayer()->lineWidth, c.inView);
        EXPECT_EQ(indicator->ringShape({0, 0, 36, 36}, platform::Color::blue(), true)->lineWidth, c.inLargeImage);
        indicator->removeFromSuperview();
    }
}

TEST_F(RadialIndicatorsTest, ANewSizeRedrawsTheLayers) {
    auto indicator = completionIndicator(0.5);
    auto oldRing = indicator->ringLayer();
    // Turned a quarter, the view takes a new size through its bounds.
    indicator->setBounds({0, 0, 40, 40});
    window->layoutIfNeeded();
    ASSERT_TRUE(indicator->ringLayer());
    EXPECT_NE(indicator->ringLayer(), oldRing);
    // A line of 2 is inset by 1 on each side, so 40 leaves 38; a corner radius of half that, 19,
    // makes the rounded rectangle a circle.
    EXPECT_EQ(indicator->ringLayer()->path, platform::Path::roundedRect({1, 1, 38, 38}, 19));
    // Redrawing keeps the progress, unlike the arc of the other indicator after a text size
    // change.
    EXPECT_EQ(indicator->progressValue(), 0.5);
}

// The large-content picture is the drawing itself: a check's picture holds the label colour.
TEST_F(RadialIndicatorsTest, TheLargeContentPictureIsDrawn) {
    auto indicator = completionIndicator(1);
    auto image = indicator->largeContentImage();
    ASSERT_TRUE(image);
    const auto& pixels = image->rgba();
    std::size_t opaque = 0;
    // Four bytes a pixel with alpha last, so this starts at index 3 and steps by 4 to count the
    // pixels more than half opaque.
    for (std::size_t i = 3; i < pixels.size(); i += 4)
        if (pixels[i] > 128) ++opaque;
    EXPECT_GT(opaque, 50u) << "the check shows";
    // The byte count over 4 is the number of pixels; the check has to cover less than half of
    // them.
    EXPECT_LT(opaque, pixels.size() / 4 / 2) << "only the check, not the whole square";
}

}  // namespace
}  // namespace radialindicatorstest
