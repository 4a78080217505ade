// The building blocks of the celebration burst: spark colours, spark views and their curves.

#include <gtest/gtest.h>

#include <set>

#include "KitTestImages.hpp"
#include "Platform/runtime/Random.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/testing/Snapshot.hpp"
#include "../../Platform/ui/UITestFixture.hpp"
#include "Zova/kit/ColorHelpers.hpp"
#include "Zova/kit/fireworks/CircleColorSparkView.hpp"
#include "Zova/kit/fireworks/CircleColorSparkViewFactory.hpp"
#include "Zova/kit/fireworks/ClassicSparkTrajectoryFactory.hpp"
#include "Zova/kit/fireworks/CubicBezierTrajectory.hpp"
#include "Zova/kit/fireworks/DefaultSparkViewFactoryData.hpp"
#include "Zova/kit/fireworks/QuadraticBezierTrajectory.hpp"

using platform::Color;
using platform::Path;
using platform::Point;
using zova::ColorHelpers;
using zova::CubicBezierTrajectory;

namespace {

// Channels are held as fractions of 1, so they are multiplied by 255 to compare with the usual
// byte values; 0xCB is 203. The ASSERT leaves only this helper, which is enough to keep an empty
// optional from being dereferenced.
void expectColour(const std::optional<Color>& got, int r, int g, int b, double alpha = 1) {
    ASSERT_TRUE(got.has_value());
    EXPECT_NEAR(got->r * 255, r, 1e-9);
    EXPECT_NEAR(got->g * 255, g, 1e-9);
    EXPECT_NEAR(got->b * 255, b, 1e-9);
    EXPECT_DOUBLE_EQ(got->a, alpha);
}

// The size check is fatal because the loop indexes got by the length of want.
void expectPoints(const std::vector<Point>& got, const std::vector<Point>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-9) << "point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-9) << "point " << i;
    }
}

TEST(SparkColours, HexTextsAreTrimmedCaseBlindAndSixDigitsLong) {
    struct Case {
        const char* text;
        std::optional<std::array<int, 3>> rgb;
    };
    // A missing rgb means the text must be refused. White space goes first, then one hash, and six
    // characters must remain: a second hash leaves seven and is refused. The characters themselves
    // are not a reason to refuse, so six letters Z pass the length check and read as zero, which
    // is black.
    const Case cases[] = {
        {"#CB4643", std::array{0xCB, 0x46, 0x43}},
        {" #cb4643\n", std::array{0xCB, 0x46, 0x43}},
        {"\t cb4643 \r\n", std::array{0xCB, 0x46, 0x43}},
        {"CB4643", std::array{0xCB, 0x46, 0x43}},
        {"#72B252", std::array{114, 178, 82}},
        {"#CB464", std::nullopt},
        {"#CB46431", std::nullopt},
        {"", std::nullopt},
        {"#", std::nullopt},
        {"##CB4643", std::nullopt},
        // Reading stops at the first non-digit and keeps what it read: 0xCB.
        {"#CBZZZZ", std::array{0, 0, 0xCB}},
        {"ZZZZZZ", std::array{0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
        auto colour = ColorHelpers::sparkHexColor(c.text, 0.5);
        if (!c.rgb) {
            EXPECT_FALSE(colour.has_value());
            continue;
        }
        expectColour(colour, (*c.rgb)[0], (*c.rgb)[1], (*c.rgb)[2], 0.5);
    }
}

// gtest builds a new fixture for each test, so saved_ takes the colour list before the test body
// can replace it, and TearDown puts that list back for later tests.
class SparkViewsTest : public UITest {
protected:
    void TearDown() override {
        ColorHelpers::setSparkColors(saved_);
        UITest::TearDown();
    }
    std::vector<Color> saved_ = ColorHelpers::sparkColors();
};

TEST_F(SparkViewsTest, SparksTakeTheSixColoursInTurn) {
    const std::array<std::array<int, 3>, 6> table{{{0xCB, 0x46, 0x43},
                                                   {0xE1, 0x82, 0x37},
                                                   {0xE8, 0xB2, 0x47},
                                                   {0x72, 0xB2, 0x52},
                                                   {0x43, 0x97, 0xD5},
                                                   {0x89, 0x40, 0x90}}};
    zova::CircleColorSparkViewFactory factory;
    ASSERT_EQ(factory.colors().size(), 6u);
    // The indices from 6 on check the wrap: 13 % 6 is 1, so spark 13 takes the second colour, the
    // same as sparks 1 and 7.
    for (int index : {0, 1, 2, 3, 4, 5, 6, 7, 13}) {
        SCOPED_TRACE(testing::Message() << "spark " << index);
        auto view = factory.create(zova::DefaultSparkViewFactoryData({4, 4}, index));
        ASSERT_TRUE(view);
        const auto& want = table[std::size_t(index % 6)];
        expectColour(view->backgroundColor(), want[0], want[1], want[2]);
        EXPECT_EQ(view->frame(), (platform::Rect{0, 0, 4, 4}));
    }
}

// With two colours, spark 3 takes index 3 % 2 = 1, which is black. The list is then emptied under
// the same factory, which shows that colours are looked up when a spark is created and not when
// the factory is.
TEST_F(SparkViewsTest, AReplacedListIsUsedAndAnEmptyOneLeavesTheSparkUnfilled) {
    ColorHelpers::setSparkColors({Color::white(), Color::black()});
    zova::CircleColorSparkViewFactory factory;
    EXPECT_EQ(factory.create(zova::DefaultSparkViewFactoryData({4, 4}, 3))->backgroundColor(), Color::black());
    ColorHelpers::setSparkColors({});
    auto bare = factory.create(zova::DefaultSparkViewFactoryData({4, 4}, 3));
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->backgroundColor().has_value());
}

TEST_F(SparkViewsTest, ACircleSparkIsARoundDotOfItsColour) {
    auto dot = std::make_shared<zova::CircleColorSparkView>(Color::blue(), platform::Size{4, 4});
    EXPECT_DOUBLE_EQ(dot->layer()->cornerRadius(), 2);
    auto picture = platform::snapshot(*dot, 10);
    ASSERT_TRUE(picture);
    auto centre = kittest::pixelAt(*picture, 2, 2);
    EXPECT_EQ(centre.b, 255);
    EXPECT_EQ(centre.a, 255);
    EXPECT_EQ(kittest::pixelAt(*picture, 0.1, 0.1).a, 0) << "the corners are cut away";
    EXPECT_EQ(kittest::pixelAt(*picture, 3.9, 3.9).a, 0);
    EXPECT_GT(kittest::pixelAt(*picture, 2, 0.3).a, 200) << "the edge midpoints are inside";
}

// Curves are stored in unit size around a start at the origin, then scaled and shifted to their
// place. The last point (0.99, 0.12) times 45 is (44.55, 5.4), and shifting by (100, 200) gives
// (144.55, 205.4). The flipped curve ends at 100 - 44.55 = 55.45 instead.
TEST(SparkTrajectoryMoves, ScaleShiftAndFlipMakeCopiesAndLeaveTheSourceAlone) {
    zova::ClassicSparkTrajectoryFactory factory;
    // This refers to an element of the factory's own list, so the factory has to outlive it, and
    // the later check of first.points would notice a move that changed the list.
    const auto& first = factory.topRight().front();
    auto scaled = first.scaled(45);
    expectPoints(scaled->points, {{0, 0}, {13.95, -20.7}, {33.3, -13.05}, {44.55, 5.4}});
    auto shifted = scaled->shifted({100, 200});
    EXPECT_NE(dynamic_cast<CubicBezierTrajectory*>(shifted.get()), nullptr) << "the same kind";
    expectPoints({shifted->points.front(), shifted->points.back()}, {{100, 200}, {144.55, 205.4}});
    auto flipped = first.flippedHorizontally()->scaled(45);
    EXPECT_NEAR(flipped->points.back().x, -44.55, 1e-9);
    EXPECT_NEAR(flipped->points.back().y, 5.4, 1e-9);
    expectPoints(flipped->shifted({100, 200})->points, {{100, 200}, {86.05, 179.3}, {66.7, 186.95}, {55.45, 205.4}});
    expectPoints(first.points, {{0, 0}, {0.31, -0.46}, {0.74, -0.29}, {0.99, 0.12}});

    // This curve does not start at the origin, which shows that the flip only negates x: (1, 2)
    // becomes (-1, 2), with no regard to the curve's own middle. Two flips therefore give back the
    // source.
    zova::QuadraticBezierTrajectory quad({1, 2}, {-3, 4}, {5, -6});
    expectPoints(quad.flippedHorizontally()->flippedHorizontally()->points, quad.points);
    expectPoints(quad.flippedHorizontally()->points, {{-1, 2}, {3, 4}, {-5, -6}});
    EXPECT_NE(dynamic_cast<zova::QuadraticBezierTrajectory*>(quad.scaled(2).get()), nullptr);
}

TEST(SparkTrajectoryPaths, PathsMoveToTheStartAndCurveToTheEnd) {
    zova::QuadraticBezierTrajectory quad({1, 2}, {3, 4}, {5, 6});
    using Type = Path::ElementType;
    // The first point becomes the move; the rest go into a single curve element, control points
    // first and the end point last.
    EXPECT_EQ(quad.path().elements(), (std::vector<Path::Element>{{Type::MoveTo, {{1, 2}}}, {Type::QuadCurveTo, {{3, 4}, {5, 6}}}}));
    CubicBezierTrajectory cubic({1, 2}, {3, 4}, {5, 6}, {7, 8});
    EXPECT_EQ(cubic.path().elements(),
              (std::vector<Path::Element>{{Type::MoveTo, {{1, 2}}}, {Type::CurveTo, {{3, 4}, {5, 6}, {7, 8}}}}));
}

TEST(SparkTrajectoryPathsDeathTest, AWrongPointCountEndsTheProcessNamingTheCount) {
    // The threadsafe style runs the test again in a new process for each death check, which avoids
    // forking a process that may already have other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    zova::QuadraticBezierTrajectory quad({0, 0}, {1, 1}, {2, 2});
    quad.points.push_back({3, 3});
    EXPECT_DEATH((void)quad.path(), "3 points required\\.");
    CubicBezierTrajectory cubic({0, 0}, {1, 1}, {2, 2}, {3, 3});
    cubic.points.pop_back();
    // The two alternatives accept the message at the very end of the output or before a newline.
    // Unlike the quadratic message, it has no full stop.
    EXPECT_DEATH((void)cubic.path(), "4 points required$|4 points required\n");
}

// Seeding changes the shared random source for the whole process, so it is set back to the system
// source after each test.
class ClassicTrajectoriesTest : public ::testing::Test {
protected:
    void TearDown() override { platform::Random::shared().useSystemSource(); }
};

TEST_F(ClassicTrajectoriesTest, ListsAreBuiltOnFirstUseOncePerFactory) {
    zova::ClassicSparkTrajectoryFactory factory;
    // The built accessors only look at a list and do not cause it to be built, unlike topRight()
    // and the random picks.
    EXPECT_TRUE(factory.builtTopRight().empty());
    EXPECT_TRUE(factory.builtBottomRight().empty());
    (void)factory.randomTopRight();
    ASSERT_EQ(factory.builtTopRight().size(), 4u);
    EXPECT_TRUE(factory.builtBottomRight().empty()) << "only the list asked for";
    // Comparing the address of the elements shows reuse, which equal contents could not, since a
    // rebuilt list would hold the same curves.
    const auto* storage = factory.builtTopRight().data();
    (void)factory.randomTopRight();
    EXPECT_EQ(factory.builtTopRight().data(), storage) << "reused, not rebuilt";
    (void)factory.randomBottomRight();
    EXPECT_EQ(factory.builtBottomRight().size(), 4u);
}

TEST_F(ClassicTrajectoriesTest, PicksAreCopiesOfTheListsThatFollowTheSeed) {
    // Even turns pick from the top list and odd ones from the bottom list. Each turn uses a new
    // factory, so a repeated sequence can only come from the seed and not from state kept in a
    // factory.
    auto picks = [](std::uint64_t seed) {
        platform::Random::shared().seed(seed);
        std::vector<std::vector<Point>> out;
        for (int i = 0; i < 12; ++i) {
            zova::ClassicSparkTrajectoryFactory factory;
            out.push_back((i % 2 ? factory.randomBottomRight() : factory.randomTopRight())->points);
        }
        return out;
    };
    auto first = picks(5);
    EXPECT_EQ(picks(5), first);
    EXPECT_NE(picks(6), first);

    zova::ClassicSparkTrajectoryFactory factory;
    // Plain auto makes separate copies here, so the loop at the end can compare the factory's list
    // with how it looked before the picks were changed.
    auto top = factory.topRight();
    auto bottom = factory.bottomRight();
    std::set<std::size_t> topSeen, bottomSeen;
    // Points found in no list give list.size(), here 4, and that extra index makes the set
    // comparison below fail.
    auto indexIn = [](const std::vector<CubicBezierTrajectory>& list, const std::vector<Point>& points) {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].points == points) return i;
        return list.size();
    };
    // The last call of picks left the shared source seeded with 6, so these 60 turns draw the same
    // curves in every run, and reaching all four of each list is not left to chance.
    for (int i = 0; i < 60; ++i) {
        auto t = factory.randomTopRight();
        topSeen.insert(indexIn(top, t->points));
        t->points[3] = {9, 9};  // a copy: changing it leaves the list alone
        bottomSeen.insert(indexIn(bottom, factory.randomBottomRight()->points));
    }
    EXPECT_EQ(topSeen, (std::set<std::size_t>{0, 1, 2, 3}));
    EXPECT_EQ(bottomSeen, (std::set<std::size_t>{0, 1, 2, 3}));
    for (std::size_t i = 0; i < top.size(); ++i) EXPECT_EQ(factory.topRight()[i].points, top[i].points);

    // In view coordinates y grows downward, so a first control point below -0.4 pulls the curve
    // up, and an end above 0.2 lies lower than the start.
    for (const auto& t : top) EXPECT_LT(t.points[1].y, -0.4) << "rising curves";
    for (const auto& b : bottom) EXPECT_GT(b.points.back().y, 0.2) << "falling curves";
}

}  // namespace
