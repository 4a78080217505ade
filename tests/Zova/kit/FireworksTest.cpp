// The celebration burst: fireworks from the corners of an anchor view, their sparks' flights and
// their removal, on the manual clock with a seeded random source.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "../../Platform/ui/UITestFixture.hpp"
#include "Platform/runtime/Random.hpp"
#include "Platform/ui/animation/AnimationGroup.hpp"
#include "Platform/ui/animation/KeyframeAnimation.hpp"
#include "Platform/ui/animation/LayerAnimationSet.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Zova/kit/ColorHelpers.hpp"
#include "Zova/kit/fireworks/ClassicFirework.hpp"
#include "Zova/kit/fireworks/ClassicFireworkController.hpp"
#include "Zova/kit/fireworks/SparkTrajectory.hpp"
#include "Zova/kit/fireworks/SparkView.hpp"

using platform::AnimationGroup;
using platform::KeyframeAnimation;
using platform::Point;
using platform::Rect;
using platform::View;
using zova::ClassicFirework;
using zova::ClassicFireworkController;
using Quarter = ClassicFirework::Quarter;

namespace {

// The short video's like burst.
struct Burst {
    // The defaults give 4 * 8 = 32 sparks, the number that most tests expect. A test changes
    // single fields with designated initialisers and keeps the rest.
    int count = 4, sparks = 8;
    bool varyDepth = true;
    // The duration is a base value and not the length of each flight: with 0.3, the flights are
    // checked to last between 0.1 and 0.9 s.
    double jitter = 10, duration = 0.3;
};

// What a spark's flight says about it, read from its animation group.
struct Flight {
    std::shared_ptr<View> view;
    std::shared_ptr<AnimationGroup> group;
    // These stay null when the view has no group of exactly three animations. The helpers below
    // read the position path without checking, so position must be set before they are called.
    std::shared_ptr<KeyframeAnimation> position, transform, opacity;
    // The path opens with a move whose single point is where the spark starts.
    Point start() const { return position->path->elements().front().points.front(); }
    // Rising curves pull the first control point well above the start; falling ones barely.
    Point firstControl() const { return position->path->elements().at(1).points.front(); }
    bool isLeft() const { return firstControl().x < start().x; }
    // y grows downwards, so a rise is negative. The curves are scaled by 45, which puts the limit
    // at -9: a first control point less than 9 points above the start, or below it, counts as a
    // lower quarter.
    bool isLower() const { return firstControl().y - start().y > -0.2 * 45; }
};

class FireworksTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // A fixed seed makes the random corners, jitter and durations the same on each run. The
        // source is shared by the whole process, so TearDown switches it back to the system one.
        platform::Random::shared().seed(2024);
        parent = add<View>(window, {0, 0, 390, 600});
        // This view and the anchor are the parent's two permanent subviews. The counts below build
        // on that: 2 with no sparks, 34 with a full burst.
        other = add<View>(parent, {0, 0, 10, 10});
        anchor = add<View>(parent, {180, 400, 30, 30});
    }
    void TearDown() override {
        platform::Random::shared().useSystemSource();
        UITest::TearDown();
    }

    void launch(const Burst& b) {
        controller.addFireworks(b.count, b.sparks, anchor, b.varyDepth, {4, 4}, 45, b.jitter, b.duration);
    }

    // Lists the sparks in subview order, which is the order they were added. Tests rely on this to
    // find spark i of firework f at index f * 8 + i.
    std::vector<Flight> sparks() const {
        std::vector<Flight> out;
        for (const auto& view : parent->subviews()) {
            if (!std::dynamic_pointer_cast<zova::SparkView>(view)) continue;
            Flight f;
            f.view = view;
            f.group = std::dynamic_pointer_cast<AnimationGroup>(
                view->layer()->animations().animationForKey(zova::ClassicFireworkAnimator::AnimationKey));
            // The group holds position, transform and opacity in that fixed order, so the three
            // are told apart by index alone.
            if (f.group && f.group->animations.size() == 3) {
                f.position = std::dynamic_pointer_cast<KeyframeAnimation>(f.group->animations[0]);
                f.transform = std::dynamic_pointer_cast<KeyframeAnimation>(f.group->animations[1]);
                f.opacity = std::dynamic_pointer_cast<KeyframeAnimation>(f.group->animations[2]);
            }
            // A spark without the expected animations is still listed, so the counts include it
            // and the tests can report its missing parts.
            out.push_back(f);
        }
        return out;
    }

    std::shared_ptr<View> parent, other, anchor;
    ClassicFireworkController controller;
};

TEST_F(FireworksTest, NothingIsAddedWithoutFireworksSparksOrAParent) {
    struct Case {
        const char* name;
        int count, sparks;
        bool detach;
    };
    // The case without a parent must come last, because removing the anchor is not undone. After
    // it, only the other subview remains in the parent.
    for (auto c : {Case{"no fireworks", 0, 8, false}, Case{"no sparks", 4, 0, false}, Case{"negative fireworks", -3, 8, false},
                   Case{"negative sparks", 4, -1, false}, Case{"no parent", 4, 8, true}}) {
        SCOPED_TRACE(c.name);
        if (c.detach) anchor->removeFromSuperview();
        controller.addFireworks(c.count, c.sparks, anchor, true, {4, 4}, 45, 10, 0.3);
        EXPECT_EQ(parent->subviews().size(), c.detach ? 1u : 2u);
        EXPECT_TRUE(anchor->subviews().empty());
    }
}

TEST_F(FireworksTest, TheShortVideoBurstThrowsTwoSparksIntoEachQuarterOfEveryFirework) {
    launch({});
    auto flights = sparks();
    ASSERT_EQ(flights.size(), 32u);
    ASSERT_EQ(parent->subviews().size(), 34u);
    EXPECT_EQ(parent->subviews()[1], anchor) << "sparks go on top of what was there";
    auto colours = zova::ColorHelpers::sparkColors();
    for (int f = 0; f < 4; ++f) {
        SCOPED_TRACE(testing::Message() << "firework " << f);
        std::map<std::pair<bool, bool>, int> perQuarter;
        for (int i = 0; i < 8; ++i) {
            const auto& spark = flights[std::size_t(f * 8 + i)];
            // Checked before isLeft and isLower are called, as both follow the position pointer.
            ASSERT_TRUE(spark.position && spark.transform && spark.opacity) << "spark " << i;
            EXPECT_FALSE(spark.view->isHidden());
            EXPECT_EQ(spark.view->bounds().size, (platform::Size{4, 4}));
            // Six colours repeat over the eight sparks: sparks 6 and 7 take the colours of 0 and
            // 1, and each firework starts again with the first colour.
            EXPECT_EQ(spark.view->backgroundColor(), colours[std::size_t(i % 6)]) << "spark " << i;
            ++perQuarter[{spark.isLeft(), spark.isLower()}];
        }
        // Comparing the whole map requires all four quarters to be present with exactly two sparks
        // each.
        EXPECT_EQ(perQuarter, (std::map<std::pair<bool, bool>, int>{
                                  {{false, false}, 2}, {{false, true}, 2}, {{true, false}, 2}, {{true, true}, 2}}));
    }
}

TEST_F(FireworksTest, WithoutJitterEveryFireworkStartsOnACornerAndItsSparksOnTheirQuarterSide) {
    launch({.jitter = 0});
    auto flights = sparks();
    ASSERT_EQ(flights.size(), 32u);
    const auto frame = anchor->frame();
    const Point corners[] = {{frame.minX(), frame.minY()}, {frame.maxX(), frame.minY()}, {frame.minX(), frame.maxY()}, {frame.maxX(), frame.maxY()}};
    for (int f = 0; f < 4; ++f) {
        SCOPED_TRACE(testing::Message() << "firework " << f);
        // A spark starts up to 9 points off the origin, outwards on its quarter's side.
        auto fits = [&](Point corner) {
            for (int i = 0; i < 8; ++i) {
                const auto& s = flights[std::size_t(f * 8 + i)];
                // The sign is turned so that outwards is positive on both sides. A left spark
                // starting at x = 175 from a corner at 180 gives -5 * -1 = 5, which is in range. A
                // spark on the wrong side comes out negative.
                double dx = (s.start().x - corner.x) * (s.isLeft() ? -1 : 1);
                double dy = (s.start().y - corner.y) * (s.isLower() ? 1 : -1);
                // Besides the range, the offsets must be whole points, which the comparison with
                // floor checks.
                if (dx < 0 || dx > 9 || dy < 0 || dy > 9 || dx != std::floor(dx) || dy != std::floor(dy)) return false;
            }
            return true;
        };
        // The test does not fix which firework gets which corner. It only requires that all eight
        // sparks of a firework fit the same one.
        EXPECT_TRUE(std::any_of(std::begin(corners), std::end(corners), fits));
    }
}

TEST_F(FireworksTest, VaryingTheDepthPutsSparksJustBehindOrInFrontOfTheAnchor) {
    // A depth other than 0 shows that the sparks follow the anchor: flat ones must be at 3, varied
    // ones at 2 or 4.
    anchor->layer()->setZPosition(3);
    for (bool vary : {false, true}) {
        SCOPED_TRACE(vary ? "varied" : "flat");
        launch({.varyDepth = vary});
        std::map<float, int> depths;
        for (const auto& s : sparks()) ++depths[s.view->layer()->zPosition()];
        if (vary) {
            // Exactly two depths, and both from the expected pair, so each side must occur among
            // the 32 sparks and no third depth may appear.
            EXPECT_EQ(depths.size(), 2u);
            EXPECT_EQ(depths.count(2.0f) + depths.count(4.0f), 2u);
        } else {
            EXPECT_EQ(depths, (std::map<float, int>{{3.0f, 32}}));
        }
        // Flights last at most 0.9 s, so one second clears the flat burst. Sparks left at depth 3
        // would otherwise mix into the count of the varied one.
        advance(1);
    }
}

TEST_F(FireworksTest, EachSparkFliesTurnsGrowsShrinksAndFadesInOneGroup) {
    launch({});
    auto flights = sparks();
    ASSERT_EQ(flights.size(), 32u);
    for (const auto& s : flights) {
        double d = s.group->duration;
        EXPECT_GE(d, 0.1 - 1e-12);
        EXPECT_LE(d, 0.9 + 1e-12);
        EXPECT_EQ(s.position->keyPath, "position");
        // Automatic rotation turns the spark along the direction of its path, so the group needs
        // no separate rotation animation.
        EXPECT_EQ(s.position->rotationMode, KeyframeAnimation::RotationMode::Auto);
        EXPECT_EQ(s.position->timingFunction, platform::TimingFunction::linear());
        // One move and one curve: the whole flight is a single cubic segment.
        ASSERT_EQ(s.position->path->elements().size(), 2u);
        EXPECT_EQ(s.position->path->elements()[1].type, platform::Path::ElementType::CurveTo);
        EXPECT_EQ(s.transform->keyPath, "transform");
        EXPECT_EQ(s.transform->timingFunction, platform::TimingFunction::easeOut());
        ASSERT_EQ(s.transform->values.size(), 3u);
        EXPECT_EQ(std::get<platform::Transform3D>(s.transform->values[0]), platform::Transform3D::identity());
        double largest = std::get<platform::Transform3D>(s.transform->values[1]).scale();
        double smallest = std::get<platform::Transform3D>(s.transform->values[2]).scale();
        EXPECT_GE(largest, 1.0 - 1e-9);
        EXPECT_LE(largest, 1.6 + 1e-9);
        // The largest scale is drawn in steps of a tenth. For example, 1.3 times 10 must be a
        // whole 13.
        EXPECT_NEAR(largest * 10, std::round(largest * 10), 1e-9);
        EXPECT_GE(smallest, 0.5 - 1e-9);
        EXPECT_LE(smallest, 0.7 + 1e-9);
        EXPECT_EQ(std::get<platform::Transform3D>(s.transform->values[2]),
                  platform::Transform3D::makeScale(smallest, smallest, smallest));
        EXPECT_EQ(s.opacity->keyPath, "opacity");
        EXPECT_EQ(s.opacity->values, (std::vector<platform::AnimationValue>{1.0, 0.0}));
        // Key times are fractions of the flight. The spark is opaque up to 95 percent and gone at
        // 98. In a flight of 0.3 s that is a fade from 0.285 to 0.294 s.
        EXPECT_EQ(s.opacity->keyTimes, (std::vector<double>{0.95, 0.98}));
        for (const auto& a : {s.position, s.transform, s.opacity}) EXPECT_DOUBLE_EQ(a->duration, d);
        // The model holds the end: small and invisible.
        EXPECT_EQ(s.view->layer()->transform(), platform::Transform3D::makeScale(smallest, smallest, smallest));
        // When the animation ends the layer falls back to its model values. As these equal the end
        // of the flight, the spark cannot flash up at full size before it is removed.
        EXPECT_EQ(s.view->layer()->opacity(), 0.0f);
    }
    // Halfway through its flight a spark is on its curve and fully visible.
    const auto& first = flights.front();
    // Flights differ in length, so the halfway point is taken from this spark's own duration.
    advance(first.group->duration / 2);
    auto shown = first.view->layer()->presentation();
    EXPECT_NEAR(std::get<double>(*shown->valueForKeyPath("opacity")), 1.0, 1e-9);
    // The position animation has linear timing, so half the time is also half the path. An eased
    // curve would put the spark somewhere else.
    auto at = first.position->path->pointAtFraction(0.5);
    auto position = std::get<Point>(*shown->valueForKeyPath("position"));
    EXPECT_NEAR(position.x, at.x, 1e-6);
    EXPECT_NEAR(position.y, at.y, 1e-6);
}

TEST_F(FireworksTest, SparksLeaveTheParentAsTheirOwnFlightsEndAndBurstsRunApart) {
    launch({});
    auto firstBurst = sparks();
    ASSERT_EQ(firstBurst.size(), 32u);
    auto stillThere = [&](const std::vector<Flight>& flights) {
        int n = 0;
        for (const auto& f : flights) n += f.view->superview() == parent ? 1 : 0;
        return n;
    };
    auto longerThan = [](const std::vector<Flight>& flights, double t) {
        // Strictly longer, so a flight that ends exactly at t counts as finished.
        return int(std::count_if(flights.begin(), flights.end(), [&](const Flight& f) { return f.group->duration > t; }));
    };
    advance(0.3);
    // A second like while the first sparks fly.
    launch({});
    // New sparks are those whose view is not in the first burst. The first list holds its views
    // strongly, so a removed view stays alive and its address cannot be reused by a new spark.
    std::vector<Flight> secondBurst;
    for (const auto& f : sparks())
        if (std::none_of(firstBurst.begin(), firstBurst.end(), [&](const Flight& old) { return old.view == f.view; }))
            secondBurst.push_back(f);
    ASSERT_EQ(secondBurst.size(), 32u);
    // The expected number is computed from the flights' own durations, so it holds for whatever
    // lengths the seed produces.
    const int firstLeft = longerThan(firstBurst, 0.3);
    EXPECT_EQ(stillThere(firstBurst), firstLeft);
    EXPECT_GT(firstLeft, 0);
    EXPECT_LT(firstLeft, 32) << "some flights are shorter than 0.3 s";

    advance(0.6);  // 0.9 s after the first like: the longest first flight is over
    EXPECT_EQ(stillThere(firstBurst), 0);
    // The second burst started at 0.3 s and is now 0.6 s old, so only its flights longer than that
    // may remain, whatever has happened to the first burst.
    EXPECT_EQ(stillThere(secondBurst), longerThan(secondBurst, 0.6));
    advance(0.3);
    EXPECT_EQ(stillThere(secondBurst), 0);
    // Only the other view and the anchor are left.
    EXPECT_EQ(parent->subviews().size(), 2u);
}

TEST_F(FireworksTest, AFireworksQuartersAreTwoOfEachShuffledAndItsSparksFollowThem) {
    ClassicFirework firework({100, 200}, {4, 4}, 45);
    auto sorted = firework.quarters();
    // Sorting removes the shuffle so that the contents can be compared. The expected list is
    // therefore written in the ascending order of the enum's values.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<Quarter>{Quarter::topRight, Quarter::topRight, Quarter::bottomRight, Quarter::bottomRight,
                                            Quarter::bottomLeft, Quarter::bottomLeft, Quarter::topLeft, Quarter::topLeft}));
    std::set<std::vector<Quarter>> orders;
    for (int i = 0; i < 5; ++i) orders.insert(ClassicFirework({0, 0}, {4, 4}, 45).quarters());
    // Two shuffles may happen to agree, so the test asks only for more than one distinct order
    // among five fireworks.
    EXPECT_GT(orders.size(), 1u) << "shuffled anew for each firework";

    // Ten sparks against eight quarters, so that the wrap is covered: spark 8 uses the quarter of
    // spark 0 again.
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(testing::Message() << "spark " << i);
        auto q = firework.quarter(i);
        EXPECT_EQ(q, firework.quarters()[std::size_t(i % 8)]);
        auto t = firework.trajectory(i);
        // The four points are the start, two control points and the end of the curve.
        ASSERT_EQ(t->points.size(), 4u);
        double dx = t->points[0].x - 100, dy = t->points[0].y - 200;
        EXPECT_TRUE(ClassicFirework::isLeft(q) ? (dx <= 0 && dx >= -9) : (dx >= 0 && dx <= 9)) << dx;
        EXPECT_TRUE(ClassicFirework::isLower(q) ? (dy >= 0 && dy <= 9) : (dy <= 0 && dy >= -9)) << dy;
        // Scaled by 45: the end lies within a unit curve's reach, on the quarter's side.
        double ex = t->points[3].x - t->points[0].x, ey = t->points[3].y - t->points[0].y;
        // The end must be more than 10 points to the quarter's side of the start, so a spark
        // clearly moves outwards.
        EXPECT_TRUE(ClassicFirework::isLeft(q) ? ex < -10 : ex > 10) << ex;
        EXPECT_LE(std::hypot(ex, ey), 45 * 1.0 + 1e-9);
        // Only the lower quarters have a vertical check on the end point. For the upper ones the
        // test sets no limit besides the total reach of 45.
        if (ClassicFirework::isLower(q)) {
            EXPECT_GT(ey, 10);
        }
        auto data = firework.sparkViewFactoryData(i);
        EXPECT_EQ(data->index(), i);
        EXPECT_EQ(data->size(), (platform::Size{4, 4}));
    }
}

}  // namespace
