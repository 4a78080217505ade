/*
 * Drives the focus indicator frame by frame through scripted rooms and checks its state, pose,
 * histories, delegate calls, colours and lifetime. Most tests open a room, place an indicator
 * whose own updates are off, then step, so each session frame is followed by exactly one update.
 * Tests of the alignment vote skip the frames and feed hand-made hits to an indicator with a
 * prepared history. Tests of self-updating and lifetime create the indicator directly and leave
 * its updates on. The room must be opened before an indicator is made, since the indicator is
 * built on the view that opening creates.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <variant>
#include <vector>

#include "Platform/ar/AnchoringTarget.hpp"
#include "Platform/ar/UnlitMaterial.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "tests/Zova/achievements/ui/ar/focus/FocusTestRoom.hpp"
#include "tests/support/ImagePixels.hpp"

namespace focustest {
namespace {

using artest::near;
using artest::sameRotation;
using PlaneAlignmentKind = FocusEntity::PlaneAlignment;

// Counts the transitions reported to it, so a test can tell one notification from a repeated one
// and not merely that one arrived.
class RecordingDelegate : public zova::FocusEntityDelegate {
public:
    int tracking = 0;
    int initializing = 0;
    void toTrackingState() override { ++tracking; }
    void toInitializingState() override { ++initializing; }
};

// Opens the alignment history to the test.
class SeededFocus : public FocusEntity {
public:
    using FocusEntity::FocusEntity;
    // Construction is finished only after make_shared has returned, when a shared pointer already
    // owns the object. Updates are switched off so that nothing but the test's own updateAlignment
    // calls adds votes or turns the indicator.
    static std::shared_ptr<SeededFocus> make(const std::shared_ptr<ARSceneView>& view) {
        auto focus = std::make_shared<SeededFocus>(ConstructionKey{}, view, FocusEntityComponent::classic());
        focus->finishConstruction();
        focus->setAutoUpdating(false);
        return focus;
    }
    // Replaces the history with the horizontals first, as the oldest entries, and the verticals
    // after them. The order matters once the history is trimmed: with 5 and 19 seeded, one more
    // vote makes 25, and cutting to the last 20 drops all 5 seeded horizontals.
    void seed(int horizontal, int vertical) {
        recentFocusEntityAlignments_.assign(std::size_t(horizontal), PlaneAlignmentKind::Horizontal);
        recentFocusEntityAlignments_.insert(recentFocusEntityAlignments_.end(), std::size_t(vertical),
                                            PlaneAlignmentKind::Vertical);
    }
};

// Each call makes a new identifier, so anchors from two calls stand for different planes even when
// their alignment is the same.
PlaneAnchor planeAnchor(PlaneAnchor::Alignment alignment) {
    PlaneAnchor anchor;
    anchor.identifier = platform::UUID();
    anchor.alignment = alignment;
    anchor.extent = {2, 0, 2};
    return anchor;
}

// Builds a hit at the point where the room's camera, pitched down 45°, meets the floor: 1.4 m down
// and 1.4 m ahead. The defaults describe a hit on no known plane, with no anchor and no particular
// alignment. Only the rotation, anchor and targets vary between callers.
RaycastResult hitAt(Quaternion rotation, std::optional<PlaneAnchor> anchor = std::nullopt,
                    PlaneAlignment targetAlignment = PlaneAlignment::Any, RaycastTarget target = RaycastTarget::EstimatedPlane) {
    return {Float4x4::affine(rotation.matrix(), {0, -1.4f, -1.4f}), target, targetAlignment, std::move(anchor)};
}

class FocusEntityTest : public FocusRoomTest {
protected:
    // Frames until the state is tracking; fails after `limit`.
    int stepUntilTracking(int limit = 600) {
        // Counts from 1, so the result is the number of frames stepped, including the one that
        // began tracking.
        for (int i = 1; i <= limit; ++i) {
            step();
            if (focus->state().isTracking()) return i;
        }
        // ADD_FAILURE does not stop the test, so a value is still returned and the caller's later
        // checks run as well.
        ADD_FAILURE() << "never tracked";
        return limit;
    }
};

TEST_F(FocusEntityTest, ConstructionPutsTheIndicatorFacingTheCameraInTheSceneUpdatingAndInitializing) {
    open(focusRoom({}));
    focus = FocusEntity::create(view, FocusEntityComponent::classic());
    EXPECT_EQ(focus->name(), "FocusEntity");
    // Both non-zero parts are 0.7071, the sine and cosine of 45°, which makes this a 90° turn.
    EXPECT_EQ(focus->orientation(), (Quaternion{0.70710677f, 0, 0, 0.70710677f}));
    ASSERT_FALSE(focus->children().empty());
    EXPECT_EQ(focus->children().front(), focus->positioningEntity());
    ASSERT_TRUE(focus->cameraAnchor());
    EXPECT_EQ(focus->cameraAnchor()->anchoringTarget(), AnchoringTarget::camera());
    // The indicator and its camera anchor are two separate anchors of the scene, so each is looked
    // for by itself.
    const auto& anchors = view->scene().anchors();
    EXPECT_NE(std::find(anchors.begin(), anchors.end(), focus->cameraAnchor()), anchors.end());
    EXPECT_NE(std::find(anchors.begin(), anchors.end(), focus), anchors.end());
    EXPECT_TRUE(focus->isAutoUpdating());
    ASSERT_TRUE(focus->updateCancellable());
    EXPECT_FALSE(focus->updateCancellable()->isCancelled());
    EXPECT_FALSE(focus->state().isTracking());
    EXPECT_TRUE(focus->isOpen());
    EXPECT_FALSE(focus->onPlane());
    EXPECT_FALSE(focus->currentAlignment());
    EXPECT_TRUE(focus->scaleEntityBasedOnDistance());
    EXPECT_EQ(focus->arView(), view);
    EXPECT_EQ(view->scene().findEntity("s7")->parent(), focus->positioningEntity());
}

TEST_F(FocusEntityTest, WhileTrackingIsLimitedItFloatsAtTheMeanOfTheLastTenPointsAheadTurning15PercentAFrame) {
    // The slide moves the camera 0.6 m along X each second, which makes the points ahead differ
    // from frame to frame; with a still camera, the mean of ten and the newest point would
    // coincide. Tracking stays limited for 2 s, longer than 40 frames last at 60 a second.
    open(focusRoom({.limitedFor = 2, .slide = 0.6f}));
    place();
    std::vector<Float3> ahead;
    for (int frame = 0; frame < 40; ++frame) {
        SCOPED_TRACE(frame);
        // Taken before the step, because the expected turn is 15% of the way from the previous
        // frame's orientation, not from the starting one.
        const Quaternion before = focus->orientation();
        step();
        ahead.push_back(oneMetreAhead());
        // The window holds ten points at most, and fewer at the start. With 13 points it begins at
        // index 3 and divides by 10; with 4 points it begins at 0 and divides by 4.
        const std::size_t from = ahead.size() > 10 ? ahead.size() - 10 : 0;
        Float3 sum;
        for (std::size_t i = from; i < ahead.size(); ++i) sum += ahead[i];
        EXPECT_TRUE(near(focus->position(), sum / float(ahead.size() - from), 1e-5f));
        EXPECT_LE(focus->recentFocusEntityPositions().size(), 10u);

        // The target follows the camera's current rotation, with a quarter turn about X applied
        // first in the indicator's own space so that its flat square faces the viewer.
        const Quaternion facing = Quaternion::fromMatrix(view->cameraTransform()) * FocusEntity::QuarterTurnX;
        EXPECT_TRUE(sameRotation(focus->orientation(), slerp(before, facing, 0.15f)));
        EXPECT_FALSE(focus->state().isTracking());
    }
    // The camera slid, so the mean lags behind the newest point.
    EXPECT_GT(length(ahead.back() - focus->position()), 0.02f);
}

TEST_F(FocusEntityTest, TheFirstTrackedHitAnchorsInTheWorldOffPlaneThenTheDetectedFloorClosesTheSquare) {
    // Between 0.25 s and 1 s tracking is normal but the floor is not yet detected, so the
    // estimated surface is all there is to hit. That gap is what lets the test see tracking off a
    // plane.
    open(focusRoom({.limitedFor = 0.25, .floorAt = 1.0}));
    place();
    auto delegate = std::make_shared<RecordingDelegate>();
    focus->setDelegate(delegate);
    const int frames = stepUntilTracking();
    // 0.25 s of limited tracking is 15 frames at 60 a second.
    EXPECT_GE(frames, 15) << "not while tracking is limited";
    EXPECT_EQ(delegate->tracking, 1);
    EXPECT_EQ(focus->anchoringTarget(), AnchoringTarget::world(Transform::identity()));
    EXPECT_FALSE(focus->onPlane());
    EXPECT_FALSE(focus->currentPlaneAnchor());
    EXPECT_TRUE(focus->isOpen());
    EXPECT_FALSE(focus->state().raycastResult->anchor) << "the tracker's guess, not a plane";

    // Tracking began at 0.25 s or later, so another 60 frames, one second, carry the room past the
    // floor's detection at 1 s.
    step(60);
    ASSERT_TRUE(focus->onPlane());
    EXPECT_FALSE(focus->isOpen());
    ASSERT_TRUE(focus->currentPlaneAnchor());
    EXPECT_EQ(focus->currentAlignment(), PlaneAlignmentKind::Horizontal);
    // A long stay on the same floor must not add visits: the map is keyed by the plane's
    // identifier, so it still holds one entry.
    step(300);
    ASSERT_EQ(focus->anchorsOfVisitedPlanes().size(), 1u);
    EXPECT_EQ(focus->anchorsOfVisitedPlanes().begin()->first, focus->currentPlaneAnchor()->identifier);
    EXPECT_EQ(delegate->tracking, 1);
    EXPECT_EQ(delegate->initializing, 0);
    // Lying on the floor where the view meets it.
    EXPECT_TRUE(near(focus->position(), {0, FloorHeight, FloorHeight}, 1e-4f));
    // The detected floor has no rotation of its own, so the indicator, which began facing the
    // camera, must have eased all the way to identity by now.
    EXPECT_TRUE(sameRotation(focus->orientation(), Quaternion::identity(), 1e-4f));
    EXPECT_FALSE(focus->isChangingAlignment());
}

TEST_F(FocusEntityTest, LosingTrackingGoesBackToInitializingOnceKeepingTheAlignmentHistory) {
    ScriptedWorld world = focusRoom({.floorAt = 0.1});
    // The loss at 3 s has to be scripted before the world is moved into the session. The 120
    // frames stepped below cover about 2 s, so the indicator is well settled on the floor before
    // tracking drops.
    world.addTrackingChange(3, TrackingState::limited(TrackingState::Reason::ExcessiveMotion));
    open(std::move(world));
    place();
    auto delegate = std::make_shared<RecordingDelegate>();
    focus->setDelegate(delegate);
    step(120);
    ASSERT_TRUE(focus->onPlane());
    // Kept as a copy, to compare with the history after tracking is lost.
    const auto history = focus->recentFocusEntityAlignments();
    ASSERT_FALSE(history.empty());

    // The cap keeps the loop from running forever should tracking never be lost; in that case the
    // count of initializing calls below fails instead.
    int frame = 0;
    while (focus->state().isTracking() && frame++ < 200) step();
    EXPECT_EQ(delegate->initializing, 1);
    EXPECT_FALSE(focus->currentAlignment());
    EXPECT_FALSE(focus->onPlane());
    EXPECT_TRUE(focus->isOpen());
    EXPECT_FLOAT_EQ(focus->positioningEntity()->scale().x, 0.17f);
    EXPECT_EQ(focus->recentFocusEntityAlignments(), history);
    // Further limited frames keep assigning the initializing state, and the delegate must not hear
    // of it again.
    step(30);
    EXPECT_EQ(delegate->initializing, 1);
    EXPECT_EQ(delegate->tracking, 1);
}

TEST_F(FocusEntityTest, AnEqualStateAssignedAgainDoesNothingWhileANewHitOfTheSameValuesMoves) {
    open(focusRoom({.floorAt = 0.1}));
    place();
    auto delegate = std::make_shared<RecordingDelegate>();
    focus->setDelegate(delegate);
    // The indicator starts out initializing, so this assignment changes nothing and must stay
    // silent.
    focus->setState(FocusEntity::State::initializing());
    EXPECT_EQ(delegate->initializing, 0);
    step(3);
    ASSERT_TRUE(focus->state().isTracking());
    const FocusEntity::State same = focus->state();
    const auto positions = focus->recentFocusEntityPositions();
    // The history must still have room. Once it is full, adding a position also drops one, the
    // size stays the same, and the size comparison at the end could not show that the new hit was
    // taken.
    ASSERT_LT(positions.size(), FocusEntity::PositionHistoryLength);

    // The copied state shares its raycast result with the current one, so the two are equal and no
    // position is added.
    focus->setState(same);
    EXPECT_EQ(focus->recentFocusEntityPositions(), positions);
    EXPECT_EQ(delegate->tracking, 1);

    // Another object with the same values is another hit.
    auto copy = std::make_shared<const RaycastResult>(*same.raycastResult);
    // The state differs, so it is processed and a position is recorded, but the indicator was
    // tracking before as well, so the delegate is not called a second time.
    focus->setState(FocusEntity::State::tracking(copy, same.camera));
    EXPECT_GT(focus->recentFocusEntityPositions().size(), positions.size());
    EXPECT_EQ(delegate->tracking, 1);
}

TEST_F(FocusEntityTest, TheHitPrefersExistingGeometryThenEstimatedAndNeverAnInfinitePlane) {
    const auto estimated = hitAt(Quaternion::identity(), std::nullopt, PlaneAlignment::Any, RaycastTarget::EstimatedPlane);
    const auto geometry = hitAt(Quaternion::identity(), planeAnchor(PlaneAnchor::Alignment::Horizontal),
                                PlaneAlignment::Any, RaycastTarget::ExistingPlaneGeometry);
    const auto infinite = hitAt(Quaternion::identity(), planeAnchor(PlaneAnchor::Alignment::Horizontal),
                                PlaneAlignment::Any, RaycastTarget::ExistingPlaneInfinite);
    struct Case {
        const char* name;
        std::vector<RaycastResult> results;
        // Index of the expected result, or nothing when no result may be chosen.
        std::optional<std::size_t> chosen;
    };
    const Case cases[] = {
        {"estimated then geometry", {estimated, geometry}, 1},
        {"geometry then estimated", {geometry, estimated}, 0},
        {"infinite then estimated", {infinite, estimated}, 1},
        {"only infinite", {infinite, infinite}, std::nullopt},
        {"none", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The hit returned points into the vector passed in, so the check compares addresses. That
        // also tells apart results with equal values, and it needs the cases to outlive the
        // pointer.
        const RaycastResult* hit = FocusEntity::preferredHit(c.results);
        if (!c.chosen)
            EXPECT_EQ(hit, nullptr);
        else
            EXPECT_EQ(hit, &c.results[*c.chosen]);
    }

    // Raycasting for infinite planes only: the floor is there and nothing is hit.
    open(focusRoom({.floorAt = 0.1}));
    place();
    focus->setAllowedRaycast(RaycastTarget::ExistingPlaneInfinite);
    step(30);
    // Asks the session directly along the camera's view, which is its negative Z axis. The session
    // does report the infinite plane, so the indicator's empty answer comes from its own choice of
    // hits and not from an empty room.
    EXPECT_FALSE(view->session().raycast({view->cameraTransform().translationPart(),
                                          -view->cameraTransform().columns[2].xyz(),
                                          RaycastTarget::ExistingPlaneInfinite, PlaneAlignment::Any})
                     .empty());
    EXPECT_FALSE(focus->raycastFromCamera());
    EXPECT_FALSE(focus->state().isTracking());
}

TEST_F(FocusEntityTest, TheAlignmentVoteDecidesByPlaneOrByMajorityOfTheLastTwenty) {
    open(focusRoom({}));
    struct Case {
        const char* name;
        int horizontal, vertical;
        PlaneAlignment target;
        std::optional<PlaneAnchor::Alignment> plane;
        bool decisive;
    };
    using PA = PlaneAlignment;
    // Each case adds one vote to the seeded ones. Horizontal needs 16 of 20: 15 seeded plus one
    // decides, 14 plus one does not. Vertical needs only 11: 10 plus one decides, 9 plus one does
    // not. An empty history decides on its first vote, and a hit with a plane anchor decides at
    // once, even as one vertical against 19 horizontals.
    const Case cases[] = {
        {"first horizontal", 0, 0, PA::Horizontal, std::nullopt, true},
        {"first vertical", 0, 0, PA::Vertical, std::nullopt, true},
        {"horizontal 16 of 20", 15, 4, PA::Horizontal, std::nullopt, true},
        {"horizontal 15 of 20", 14, 5, PA::Horizontal, std::nullopt, false},
        {"vertical 11 of 20", 9, 10, PA::Vertical, std::nullopt, true},
        {"vertical 10 of 20", 10, 9, PA::Vertical, std::nullopt, false},
        {"a wall among floors", 19, 0, PA::Any, PlaneAnchor::Alignment::Vertical, true},
        {"older entries fall off", 5, 19, PA::Horizontal, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto seeded = SeededFocus::make(view);
        seeded->seed(c.horizontal, c.vertical);
        seeded->setOrientation(Quaternion::identity());
        // 60° is far enough from the start to show a single step: 15% of it is 9°.
        const Quaternion tilted = Quaternion::fromAngleAxis(artest::degrees(60), {1, 0, 0});
        seeded->updateAlignment(
            hitAt(tilted, c.plane ? std::optional(planeAnchor(*c.plane)) : std::nullopt, c.target));
        // The plane's own alignment is the vote when there is an anchor; the raycast's target
        // alignment counts only without one.
        const PlaneAlignmentKind expected = c.plane ? *c.plane
                                            : c.target == PA::Horizontal ? PlaneAlignmentKind::Horizontal
                                                                         : PlaneAlignmentKind::Vertical;
        EXPECT_LE(seeded->recentFocusEntityAlignments().size(), 20u);
        EXPECT_EQ(seeded->recentFocusEntityAlignments().back(), expected);
        if (c.decisive) {
            EXPECT_EQ(seeded->currentAlignment(), expected);
            EXPECT_TRUE(sameRotation(seeded->orientation(), slerp(Quaternion::identity(), tilted, 0.15f)));
        } else {
            // An undecided vote is still recorded, but it neither sets an alignment nor turns the
            // indicator.
            EXPECT_FALSE(seeded->currentAlignment());
            EXPECT_EQ(seeded->orientation(), Quaternion::identity());
        }
        // The scene would otherwise go on holding this indicator while the next case runs.
        seeded->detach();
    }

    auto seeded = SeededFocus::make(view);
    seeded->seed(3, 3);
    seeded->setOrientation(Quaternion::identity());
    // The hit names neither an alignment nor a plane, so there is nothing to vote for and the six
    // seeded entries stay as they are.
    seeded->updateAlignment(hitAt(Quaternion::fromAngleAxis(1, {0, 0, 1})));
    EXPECT_EQ(seeded->recentFocusEntityAlignments().size(), 6u) << "a hit of any alignment off planes adds nothing";
    EXPECT_EQ(seeded->orientation(), Quaternion::identity());
    EXPECT_FALSE(seeded->currentAlignment());
    seeded->detach();
}

// A turn whose Y axis, through the same float maths as a hit's transform and the indicator,
// ends with world Y of exactly `y`: tilts about X near the angle, each also turned about Y
// (which leaves Y's height alone but rounds differently).
std::optional<Quaternion> turnWithUpY(float y) {
    for (int spin = 0; spin < 64; ++spin) {
        const Quaternion about = Quaternion::fromAngleAxis(0.1f * float(spin), {0, 1, 0});
        for (float sign : {1.0f, -1.0f}) {
            // Tilting by an angle about X leaves the Y axis with a height of that angle's cosine,
            // so the search starts at acos(y) and walks neighbouring floats, first upward and then
            // downward.
            float candidate = std::acos(y);
            for (int i = 0; i < 64; ++i, candidate = std::nextafter(candidate, sign * 10.0f)) {
                const Quaternion q = about * Quaternion::fromAngleAxis(candidate, {1, 0, 0});
                // Goes through a matrix and back as the hit's rotation will, so the rounding that
                // decides the comparison is the same here as in the code under test.
                const Quaternion seen = Quaternion::fromMatrix(Float4x4::affine(q.matrix(), {}));
                // Exact equality is intended: a value one float away would land on one side of the
                // threshold and no longer test the boundary itself.
                if (seen.rotate({0, 1, 0}).y == y) return q;
            }
        }
    }
    return std::nullopt;
}

TEST_F(FocusEntityTest, AnUpsideDownPlaneHitIsTurnedHalfAboutYOnlyBelowTheThreshold) {
    open(focusRoom({}));
    // The turn applies strictly below -0.9, so a hit at exactly -0.9 must be left as it is, while
    // one at -0.95 is turned.
    const auto exactly = turnWithUpY(-0.9f);
    ASSERT_TRUE(exactly) << "no rotation found with Y at exactly -0.9";
    struct Case {
        const char* name;
        Quaternion rotation;
        bool turned;
    };
    const Case cases[] = {
        {"floor", Quaternion::identity(), false},
        {"ceiling", Quaternion::fromAngleAxis(3.14159265f, {1, 0, 0}), true},
        {"steep underside", Quaternion::fromAngleAxis(std::acos(-0.95f), {1, 0, 0}), true},
        {"exactly at the threshold", *exactly, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto seeded = SeededFocus::make(view);
        // Starting 0.3 rad away from identity means that an indicator which never moved cannot
        // pass the floor case.
        const Quaternion start = Quaternion::fromAngleAxis(0.3f, {0, 1, 0});
        seeded->setOrientation(start);
        const RaycastResult hit = hitAt(c.rotation, planeAnchor(PlaneAnchor::Alignment::Horizontal));
        const Quaternion asHit = Quaternion::fromMatrix(hit.worldTransform);
        const Quaternion target = c.turned ? asHit * Quaternion::halfTurnY() : asHit;
        // The outcome the case must not have. Checking against it as well shows that the two
        // targets are far enough apart after one step for the first check to mean something.
        const Quaternion other = c.turned ? asHit : asHit * Quaternion::halfTurnY();
        seeded->updateAlignment(hit);
        EXPECT_TRUE(sameRotation(seeded->orientation(), slerp(start, target, 0.15f)));
        EXPECT_FALSE(sameRotation(seeded->orientation(), slerp(start, other, 0.15f), 1e-3f));
        seeded->detach();
    }
}

TEST_F(FocusEntityTest, AQuarterTurnSettlesAfterTheFramesTheEasingPredictsThenFollowsEachHitAtOnce) {
    open(focusRoom({}));
    auto seeded = SeededFocus::make(view);
    seeded->setOrientation(Quaternion::identity());
    const Quaternion quarter = Quaternion::fromAngleAxis(3.14159265f / 2, {1, 0, 0});
    const auto floor = planeAnchor(PlaneAnchor::Alignment::Horizontal);

    // The angle left shrinks by 0.85 a step; about X the probes' dot is (1 + 2 cos a) / 3.
    int predicted = 0;
    // The loop ends once the dot reaches 0.999, which is an angle of about 0.055 rad. From π/2, 20
    // steps leave about 0.061 rad and 21 leave about 0.052, so 21 steps are predicted.
    for (double left = M_PI / 2; (1 + 2 * std::cos(left)) / 3 < 0.999; left *= 0.85) ++predicted;
    int steps = 0;
    // The update comes before the test because the changing flag says nothing about this turn
    // until a first hit has been applied. The cap of 200 stops a turn that never settles.
    do {
        seeded->updateAlignment(hitAt(quarter, floor));
        ++steps;
    } while (seeded->isChangingAlignment() && steps < 200);
    EXPECT_EQ(steps, predicted);
    EXPECT_FALSE(FocusEntity::orientationsDiffer(seeded->orientation(), quarter));
    EXPECT_NE(seeded->orientation(), quarter) << "still eased, not snapped";

    const Quaternion nearby = Quaternion::fromAngleAxis(0.02f, {0, 0, 1}) * quarter;
    const RaycastResult next = hitAt(nearby, floor);
    seeded->updateAlignment(next);
    // Once settled, the orientation is taken over whole. The expected value is read from the hit's
    // matrix, not from the quaternion it was built with, so that exact equality holds after
    // rounding.
    EXPECT_EQ(seeded->orientation(), Quaternion::fromMatrix(next.worldTransform));
    EXPECT_FALSE(seeded->isChangingAlignment());
    seeded->detach();
}

TEST_F(FocusEntityTest, InterpolationTakesTheShorterArcAndOrientationsDifferOnlyPastTheThreshold) {
    const Quaternion q = Quaternion::fromAngleAxis(0.7f, normalize(Float3{1, 2, 3}));
    EXPECT_TRUE(sameRotation(FocusEntity::interpolateOrientation(q, q), q));
    // A quaternion and its negation are the same rotation, so there is no way to go between them.
    EXPECT_TRUE(sameRotation(FocusEntity::interpolateOrientation(q, -q), q));
    const Quaternion r = Quaternion::fromAngleAxis(1.0f, {0, 1, 0});
    // The negated target is 1 rad away the short way round. 15% of that is 0.15 rad; interpolating
    // without regard to sign would head off along the longer arc.
    EXPECT_TRUE(sameRotation(FocusEntity::interpolateOrientation(Quaternion::identity(), -r),
                             Quaternion::fromAngleAxis(0.15f, {0, 1, 0})));
    EXPECT_FALSE(FocusEntity::orientationsDiffer(q, -q));
    // The two offsets, 0.02 and 0.1 rad, lie on either side of the threshold.
    EXPECT_FALSE(FocusEntity::orientationsDiffer(q, Quaternion::fromAngleAxis(0.02f, {1, 0, 0}) * q));
    EXPECT_TRUE(FocusEntity::orientationsDiffer(q, Quaternion::fromAngleAxis(0.1f, {1, 0, 0}) * q));
}

TEST_F(FocusEntityTest, ItsOwnUpdatesKeepTheHistoriesShortOverAThousandFrames) {
    open(focusRoom({.floorAt = 0.2}));
    // Created directly, since place() would switch off the updates this test relies on; only
    // session frames are advanced below.
    focus = FocusEntity::create(view, FocusEntityComponent::classic());
    arDriver->advanceFrames(1000);
    EXPECT_TRUE(focus->state().isTracking());
    EXPECT_TRUE(focus->onPlane());
    // Both histories must be exactly full: fewer entries would mean updates were missed, more that
    // old ones were not dropped.
    EXPECT_EQ(focus->recentFocusEntityPositions().size(), 10u);
    EXPECT_EQ(focus->recentFocusEntityAlignments().size(), 20u);
    EXPECT_TRUE(near(focus->position(), {0, FloorHeight, FloorHeight}, 1e-4f));
}

TEST_F(FocusEntityTest, ReleasingTheViewReleasesTheIndicatorAndALoneIndicatorStaysPut) {
    open(focusRoom({.floorAt = 0.1}));
    focus = FocusEntity::create(view, FocusEntityComponent::classic());
    arDriver->advanceFrames(10);
    std::weak_ptr<FocusEntity> weakFocus = focus;
    std::weak_ptr<AnchorEntity> weakCamera = focus->cameraAnchor();
    // A second owner takes over so the fixture's own pointer can be cleared. The indicator then
    // outlives the view, and the fixture's teardown finds nothing to detach.
    std::shared_ptr<FocusEntity> kept = focus;
    focus.reset();
    // The superview, the driver and the fixture's own pointers are all let go, so that nothing in
    // the test still holds the view.
    view->removeFromSuperview();
    arDriver.reset();
    view.reset();
    session.reset();
    ASSERT_FALSE(weakFocus.expired()) << "held by the test";

    // Without a view the facing target is the zero quaternion: nothing turns.
    const Quaternion before = kept->orientation();
    kept->displayInFrontOfCamera();
    EXPECT_TRUE(sameRotation(kept->orientation(), before, 1e-6f)) << "eased toward nothing: only rounding moves";
    EXPECT_TRUE(kept->isChangingAlignment());
    EXPECT_FALSE(kept->raycastFromCamera());
    kept->updateOnFrame();
    EXPECT_FALSE(kept->state().isTracking());

    // The last owner goes. The camera anchor must go with it, which shows that the two do not keep
    // each other alive.
    kept.reset();
    EXPECT_TRUE(weakFocus.expired());
    EXPECT_TRUE(weakCamera.expired());
}

TEST_F(FocusEntityTest, ANewViewAloneHoldsAnIndicatorThatUpdatesItself) {
    open(focusRoom({}));
    // Only a weak pointer is kept, and the returned shared one ends with this statement, so from
    // here on the scene alone keeps the indicator alive.
    std::weak_ptr<FocusEntity> weakFocus = FocusEntity::create(view, FocusEntityComponent::colored());
    arDriver->advanceFrames(5);
    ASSERT_FALSE(weakFocus.expired()) << "the scene holds it";
    view->removeFromSuperview();
    arDriver.reset();
    view.reset();
    session.reset();
    EXPECT_TRUE(weakFocus.expired());
}

TEST_F(FocusEntityTest, DetachingTakesItOutAndStopsUpdatesForGoodAttachingMovesItToAnotherView) {
    open(focusRoom({}));
    focus = FocusEntity::create(view, FocusEntityComponent::classic());
    auto delegate = std::make_shared<RecordingDelegate>();
    focus->setDelegate(delegate);

    // A second view with a session of its own, so that membership of the two scenes can be checked
    // separately.
    auto other = add<ARSceneView>(window, viewFrame, platform::Rect{}, std::make_shared<Session>(focusRoom({})));
    focus->attachToView(other);
    EXPECT_TRUE(focus->isAutoUpdating());
    EXPECT_EQ(focus->arView(), other);
    // Takes the base anchor type so that the same check serves both the indicator and its camera
    // anchor.
    auto contains = [](const Scene& scene, const std::shared_ptr<AnchorEntity>& anchor) {
        return std::find(scene.anchors().begin(), scene.anchors().end(), anchor) != scene.anchors().end();
    };
    EXPECT_TRUE(contains(other->scene(), focus));
    EXPECT_TRUE(contains(view->scene(), focus)) << "the old scene keeps it";

    focus->detach();
    EXPECT_FALSE(focus->isAutoUpdating());
    EXPECT_FALSE(focus->updateCancellable());
    EXPECT_FALSE(focus->delegate());
    EXPECT_FALSE(focus->arView());
    EXPECT_TRUE(focus->children().empty());
    // Detaching removes the indicator from the scene it is attached to now. The camera anchor was
    // added to the first view's scene and stays there through both the move and the detach.
    EXPECT_FALSE(contains(other->scene(), focus));
    EXPECT_TRUE(contains(view->scene(), focus->cameraAnchor()));
    // With no view left, asking for updates again has no effect, so detaching is final until the
    // indicator is attached to a view.
    focus->setAutoUpdating(true);
    EXPECT_FALSE(focus->isAutoUpdating());
    EXPECT_FALSE(focus->updateCancellable());
    other->removeFromSuperview();
}

TEST_F(FocusEntityTest, ScalingWithDistanceOffResetsTheScaleOnDoesNothing) {
    open(focusRoom({}));
    place();
    struct Case {
        bool value;
        Float3 expected;
    };
    // The last case switches scaling back on after it was off, to show that even a real change to
    // on leaves the scale alone.
    for (const Case& c : {Case{true, {2, 2, 2}}, Case{false, {1, 1, 1}}, Case{true, {2, 2, 2}}}) {
        // Set afresh for each case, so that a reset to 1 can be seen.
        focus->setScale({2, 2, 2});
        focus->setScaleEntityBasedOnDistance(c.value);
        EXPECT_EQ(focus->scaleEntityBasedOnDistance(), c.value);
        EXPECT_EQ(focus->scale(), c.expected);
    }
}

TEST_F(FocusEntityTest, TheColoredFillTakesTheNonTrackingOffPlaneAndOnPlaneColours) {
    open(focusRoom({.limitedFor = 0.2, .floorAt = 1.0}));
    place(FocusEntityComponent::colored());
    const auto style = std::get<zova::ColoredStyle>(FocusEntityComponent::colored().style);
    ASSERT_TRUE(focus->fillPlane());
    EXPECT_EQ(focus->fillPlane()->parent(), focus->positioningEntity());
    EXPECT_TRUE(focus->focusComponent().segments.empty());
    // Reads the model anew on each call, so a phase sees the material in use at that moment.
    auto fill = [&] {
        const auto model = focus->fillPlane()->model();
        EXPECT_EQ(model->mesh, FocusEntityComponent::squareMesh());
        EXPECT_EQ(model->materials.size(), 1u);
        return std::get<UnlitMaterial>(model->materials.front());
    };
    struct Phase {
        const char* name;
        int frames;
        MaterialColorParameter expected;
    };
    // Frame counts add up over the phases: at 60 a second, 5 frames end before tracking turns
    // normal at 0.2 s, 35 end before the floor appears at 1 s, and 95 end well after it.
    const Phase phases[] = {
        {"while limited", 5, style.nonTrackingColor},
        {"on the tracker's guess", 30, style.offColor},
        {"on the detected floor", 60, style.onColor},
    };
    for (const Phase& phase : phases) {
        SCOPED_TRACE(phase.name);
        step(phase.frames);
        const UnlitMaterial material = fill();
        EXPECT_EQ(MaterialColorParameter(material.color), phase.expected);
        EXPECT_FALSE(material.texture);
        EXPECT_EQ(material.tint, (MaterialColor{1, 1, 1, 0.995f}));
    }
}

TEST_F(FocusEntityTest, TheViewDrawsTheFillOnTheFloorAndNothingOfItOnceDisabled) {
    open(focusRoom({.floorAt = 0.1}));
    place(FocusEntityComponent::colored());
    step(120);
    ASSERT_TRUE(focus->onPlane());
    // The snapshot arrives through a callback, so the driver is run until idle before the result
    // is read. It stays null if no image came, which the callers assert against.
    auto take = [&] {
        std::shared_ptr<platform::Image> taken;
        view->snapshot(false, [&](std::shared_ptr<platform::Image> image) { taken = std::move(image); });
        driver->runUntilIdle();
        return taken;
    };
    const auto shown = view->project(focus->fillPlane()->worldMatrix().translationPart());
    ASSERT_TRUE(shown);
    const auto green = platform::SystemColor::systemGreen().resolved(platform::UserInterfaceStyle::Light);
    // Adding 0.5 before the cast rounds each channel to the nearest whole number instead of
    // cutting it down.
    const zovatest::RGB expected{int(green.r * 255 + 0.5), int(green.g * 255 + 0.5), int(green.b * 255 + 0.5)};
    auto pixel = [&](const platform::Image& image) {
        // The projected point is in the view's units and the image in pixels. An image twice as
        // wide as the view gives a scale of 2, and the point is moved to match.
        const double scale = image.width() / view->bounds().width();
        return zovatest::pixelOf(image, int(shown->x * scale), int(shown->y * scale));
    };
    auto image = take();
    ASSERT_TRUE(image);
    EXPECT_LE(zovatest::distance(pixel(*image), expected), 8);
    focus->setEnabled(false);
    image = take();
    ASSERT_TRUE(image);
    // The same pixel must now be clearly another colour; the wide gap between 8 and 60 keeps small
    // rendering differences from deciding either check.
    EXPECT_GT(zovatest::distance(pixel(*image), expected), 60);
}

TEST_F(FocusEntityTest, AnIndicatorWithoutItsComponentReadsTheClassicPresetAndWritesThrough) {
    open(focusRoom({}));
    place();
    focus->components().remove<FocusEntityComponent>();
    EXPECT_EQ(focus->focusComponent(), FocusEntityComponent::classic());
    // Both setters run with no component stored. The first has to store one based on the preset,
    // and the second has to change that one without losing the first value.
    focus->setAllowedRaycast(RaycastTarget::ExistingPlaneGeometry);
    focus->setIsOpen(false);
    const auto stored = focus->components().get<FocusEntityComponent>();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->allowedRaycast, RaycastTarget::ExistingPlaneGeometry);
    EXPECT_FALSE(stored->isOpen);
    EXPECT_EQ(FocusEntityComponent::classic().allowedRaycast, RaycastTarget::EstimatedPlane) << "the preset is a copy";
}

}  // namespace
}  // namespace focustest
