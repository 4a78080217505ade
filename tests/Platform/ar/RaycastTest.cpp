/*
 * Casts rays from the origin of a scripted world and checks which surfaces are reported, in which
 * order, and how each result is placed. The fixture builds the world, runs a session with plane
 * detection and steps one frame, after which the queries read that frame's planes. The tests
 * separate the three kinds of target: detected planes within their extent, the same planes without
 * limits, and estimated planes, which add surfaces that have no anchor. Results are also used to
 * place entities, which shows that the Y axis of a hit is the normal of its surface.
 */
#include "Platform/ar/Session.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "Platform/ar/AnchorEntity.hpp"
#include "tests/Platform/ar/ArTestSupport.hpp"
#include "tests/Platform/runtime/ManualClockTest.hpp"

namespace platform::ar {
namespace {

// A 2 m square floor 1.4 m down, a wall 3 m ahead (2 m by 2 m, facing the origin), a 1 m square
// ceiling 1.2 m up, and a table top the tracker assumes 0.7 m down; all detected on the first frame.
class RaycastTest : public ManualClockTest {
protected:
    void SetUp() override {
        ManualClockTest::SetUp();
        ScriptedWorld world;
        // The order of these calls matters: the tests take anchor 0 to be the floor and anchor 2
        // to be the ceiling.
        world.addPlane(ScriptedPlane::floor({0, -1.4f, 0}, 0, {{0, 2, 2}}));
        world.addPlane(ScriptedPlane::wall({0, 0, -3}, {0, 0, 1}, 0, {{0, 2, 2}}));
        world.addPlane(ScriptedPlane::ceiling({0, 1.2f, 0}, 0, {{0, 1, 1}}));
        // An assumed surface gets no anchor, which is why three anchors are expected below and not
        // four.
        world.addEstimatedSurface({{0, -0.7f, 0}, {0, 1, 0}});
        session.emplace(world);
        WorldTrackingConfiguration configuration;
        // Both alignments are needed, or the floor and ceiling or the wall would go undetected.
        configuration.planeDetection = PlaneDetection::horizontal() | PlaneDetection::vertical();
        session->run(configuration);
        // Planes scripted for time 0 become anchors only with a frame, so nothing can be cast
        // against before this step.
        session->stepFrame();
        ASSERT_EQ(session->currentFrame()->anchors.size(), 3u);
    }
    void TearDown() override {
        // The session goes before the base class takes down the clock it was set up under.
        session.reset();
        ManualClockTest::TearDown();
    }

    const PlaneAnchor& anchor(std::size_t i) const { return session->currentFrame()->anchors[i]; }
    std::vector<RaycastResult> cast(Float3 direction, RaycastTarget target,
                                    PlaneAlignment alignment = PlaneAlignment::Any) const {
        return session->raycast({{0, 0, 0}, direction, target, alignment});
    }

    // Optional because the session is built from a world that exists only once SetUp has run.
    std::optional<Session> session;
};

TEST_F(RaycastTest, StraightDownHitsTheFloorWhereAnAnchorEntityThenStands) {
    // The direction has length 2 on purpose: the hit must still lie at -1.4, so length does not
    // matter. The ceiling lies behind the ray and the wall runs parallel to it, which leaves one
    // hit.
    auto results = cast({0, -2, 0}, RaycastTarget::ExistingPlaneGeometry);
    ASSERT_EQ(results.size(), 1u);
    const RaycastResult& hit = results[0];
    EXPECT_EQ(hit.target, RaycastTarget::ExistingPlaneGeometry);
    EXPECT_EQ(hit.targetAlignment, PlaneAlignment::Horizontal) << "the floor's, though the query allowed any";
    ASSERT_TRUE(hit.anchor);
    EXPECT_EQ(hit.anchor->identifier, anchor(0).identifier);
    EXPECT_TRUE(artest::near(hit.worldTransform, Float4x4::translation({0, -1.4f, 0})));

    auto placed = std::make_shared<AnchorEntity>(AnchoringTarget::world(Transform(hit.worldTransform)));
    auto cup = std::make_shared<Entity>("cup");
    // The anchor entity stands on the floor without any turn, so 0.05 up from -1.4 is -1.35 in the
    // world.
    cup->setPosition({0, 0.05f, 0});
    placed->addChild(cup);
    EXPECT_TRUE(artest::near(placed->convertPositionTo({}, nullptr), {0, -1.4f, 0}));
    EXPECT_TRUE(artest::near(cup->convertPositionTo({}, nullptr), {0, -1.35f, 0})) << "the plane's up is the world's";
}

TEST_F(RaycastTest, GeometryHitsOnlyInsideTheExtentAndInfinitePlanesAnywhere) {
    // The wall reaches 1 m up from its centre. Direction (0.3, 0.3, -1) meets it at (0.9, 0.9,
    // -3), inside, while (0, 0.5, -1) arrives at y = 1.5, above it. Without limits that second ray
    // first crosses the ceiling's plane at (0, 1.2, -2.4), which makes two hits. A ray along X is
    // parallel to all three planes.
    struct Case {
        const char* name;
        Float3 direction;
        RaycastTarget target;
        std::size_t hits;
        Float3 firstAt;
    };
    const Case cases[] = {
        {"floor outside its extent", {5, -1.4f, 0}, RaycastTarget::ExistingPlaneGeometry, 0, {}},
        {"floor outside, infinite", {5, -1.4f, 0}, RaycastTarget::ExistingPlaneInfinite, 1, {5, -1.4f, 0}},
        {"wall inside its extent", {0.3f, 0.3f, -1}, RaycastTarget::ExistingPlaneGeometry, 1, {0.9f, 0.9f, -3}},
        {"wall above its extent", {0, 0.5f, -1}, RaycastTarget::ExistingPlaneGeometry, 0, {}},
        {"wall above, infinite", {0, 0.5f, -1}, RaycastTarget::ExistingPlaneInfinite, 2, {0, 1.2f, -2.4f}},
        {"away from every plane", {1, 0, 0}, RaycastTarget::ExistingPlaneInfinite, 0, {}},
        {"a zero direction", {0, 0, 0}, RaycastTarget::ExistingPlaneInfinite, 0, {}},
    };
    for (const Case& c : cases) {
        auto results = cast(c.direction, c.target);
        ASSERT_EQ(results.size(), c.hits) << c.name;
        // A miss has no first result to look at.
        if (c.hits == 0) continue;
        EXPECT_TRUE(artest::near(results[0].worldTransform.translationPart(), c.firstAt, 1e-4f)) << c.name;
        EXPECT_EQ(results[0].target, c.target) << c.name;
        EXPECT_TRUE(results[0].anchor) << c.name;
    }
}

TEST_F(RaycastTest, EstimatedPlanesAreTheAssumedSurfacesThenTheDetectedPlanesInfinite) {
    // The ray falls 1 for each 0.5 it moves along X, so it meets the table top at x = 0.35 and the
    // floor at x = 0.7. Nearest first puts the surface without an anchor in front.
    auto results = cast({0.5f, -1, 0}, RaycastTarget::EstimatedPlane, PlaneAlignment::Horizontal);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].target, RaycastTarget::EstimatedPlane);
    EXPECT_FALSE(results[0].anchor) << "an assumed surface has no anchor";
    EXPECT_TRUE(artest::near(results[0].worldTransform, Float4x4::translation({0.35f, -0.7f, 0})));
    // The floor's infinite plane, behind the table top.
    ASSERT_TRUE(results[1].anchor);
    EXPECT_EQ(results[1].anchor->identifier, anchor(0).identifier);
    EXPECT_TRUE(artest::near(results[1].worldTransform.translationPart(), {0.7f, -1.4f, 0}));

    // Existing planes leave the assumed ones out.
    for (RaycastTarget target : {RaycastTarget::ExistingPlaneGeometry, RaycastTarget::ExistingPlaneInfinite}) {
        // Straight down the ray crosses the assumed table top at -0.7 first, yet only the floor at
        // -1.4 may be reported.
        auto existing = cast({0, -1, 0}, target);
        ASSERT_EQ(existing.size(), 1u);
        EXPECT_TRUE(artest::near(existing[0].worldTransform.translationPart(), {0, -1.4f, 0}));
    }

    // A session whose world has only an assumed, sloping surface.
    ScriptedWorld slope;
    // The normal is given without unit length; the result's Y axis is expected normalised.
    slope.addEstimatedSurface({{0, 0, -2}, {0, 1, 1}});
    Session other(slope);
    other.run({});
    other.stepFrame();
    auto sloped = other.raycast({{0, 0, 0}, {0, 0, -1}, RaycastTarget::EstimatedPlane, PlaneAlignment::Any});
    ASSERT_EQ(sloped.size(), 1u);
    EXPECT_FALSE(sloped[0].anchor);
    EXPECT_TRUE(artest::near(sloped[0].worldTransform.translationPart(), {0, 0, -2}));
    EXPECT_TRUE(artest::near(sloped[0].worldTransform.columns[1].xyz(), normalize({0, 1, 1})));
    EXPECT_EQ(sloped[0].targetAlignment, PlaneAlignment::Any) << "a slope is neither level nor upright";
    EXPECT_EQ(cast({0.5f, -1, 0}, RaycastTarget::EstimatedPlane)[0].targetAlignment, PlaneAlignment::Horizontal)
        << "the level table top's, though the query allowed any";
    EXPECT_TRUE(
        other.raycast({{0, 0, 0}, {0, 0, -1}, RaycastTarget::EstimatedPlane, PlaneAlignment::Horizontal}).empty())
        << "a slope is neither horizontal nor vertical";
    // No plane was detected in this world, so a query for existing planes finds nothing even
    // though the ray meets the slope.
    EXPECT_TRUE(
        other.raycast({{0, 0, 0}, {0, 0, -1}, RaycastTarget::ExistingPlaneInfinite, PlaneAlignment::Any}).empty());
}

TEST_F(RaycastTest, TheCeilingsResultTurnsItsYAxisDown) {
    // At a height of 1.2 the ray is at x = 0.24, within the 0.5 m the ceiling reaches. The
    // horizontal filter must let a surface facing down through as well.
    auto results = cast({0.2f, 1, 0}, RaycastTarget::ExistingPlaneGeometry, PlaneAlignment::Horizontal);
    ASSERT_EQ(results.size(), 1u);
    ASSERT_TRUE(results[0].anchor);
    EXPECT_EQ(results[0].anchor->identifier, anchor(2).identifier);
    const Float4x4& at = results[0].worldTransform;
    EXPECT_TRUE(artest::near(at.translationPart(), {0.24f, 1.2f, 0}));
    EXPECT_TRUE(artest::near(at.columns[1].xyz(), {0, -1, 0}));

    // Content placed there hangs below the ceiling.
    auto placed = std::make_shared<AnchorEntity>(AnchoringTarget::world(Transform(at)));
    auto lamp = std::make_shared<Entity>("lamp");
    // The offset is along the placed entity's own Y, which points down here: 1.2 - 0.3 gives 0.9
    // in the world.
    lamp->setPosition({0, 0.3f, 0});
    placed->addChild(lamp);
    EXPECT_TRUE(artest::near(lamp->convertPositionTo({}, nullptr), {0.24f, 0.9f, 0}));
}

TEST_F(RaycastTest, AlignmentFiltersAndNearestFirst) {
    const PlaneAnchor::Alignment H = PlaneAnchor::Alignment::Horizontal, V = PlaneAnchor::Alignment::Vertical;
    // Expected hits are listed nearest first. Along (0, -1, -1) the floor is met after 1.4 steps
    // of length √2, or 1.9799, and the wall after 3, or 4.2426. Tilting the ray to (0, -0.2, -1)
    // swaps the order: the wall at 3.0594 comes before the floor at 7.1386.
    struct Case {
        const char* name;
        Float3 direction;
        PlaneAlignment alignment;
        std::vector<PlaneAnchor::Alignment> hits;
        std::vector<float> distances;
    };
    const Case cases[] = {
        {"down and ahead, any", {0, -1, -1}, PlaneAlignment::Any, {H, V}, {1.9799f, 4.2426f}},
        {"down and ahead, horizontal", {0, -1, -1}, PlaneAlignment::Horizontal, {H}, {1.9799f}},
        {"down and ahead, vertical", {0, -1, -1}, PlaneAlignment::Vertical, {V}, {4.2426f}},
        {"ahead and a little down, any", {0, -0.2f, -1}, PlaneAlignment::Any, {V, H}, {3.0594f, 7.1386f}},
        {"ahead and up, any", {0, 1, -1}, PlaneAlignment::Any, {H, V}, {1.6971f, 4.2426f}},
    };
    for (const Case& c : cases) {
        auto results = cast(c.direction, RaycastTarget::ExistingPlaneInfinite, c.alignment);
        // Must stop the test on a mismatch, because the loop below indexes the expected lists by
        // the result's position.
        ASSERT_EQ(results.size(), c.hits.size()) << c.name;
        for (std::size_t i = 0; i < results.size(); ++i) {
            ASSERT_TRUE(results[i].anchor) << c.name;
            EXPECT_EQ(results[i].anchor->alignment, c.hits[i]) << c.name << " hit " << i;
            EXPECT_EQ(results[i].targetAlignment,
                      c.hits[i] == H ? PlaneAlignment::Horizontal : PlaneAlignment::Vertical)
                << c.name << ": the surface's, whatever the query allowed";
            // The rays start at the world's origin, so the length of the hit's position is its
            // distance.
            EXPECT_NEAR(length(results[i].worldTransform.translationPart()), c.distances[i], 1e-3f)
                << c.name << " hit " << i;
        }
    }
}

}  // namespace
}  // namespace platform::ar
