/*
 * Looks into scripted worlds through an ARSceneView in a window and checks raycasts, projection,
 * entity picking, camera anchors and the view's one-line description. Raycast turns a point in the
 * view into a place on a detected plane, and project goes the other way, so several tests run both
 * and compare. Planes exist only after enough frames have been stepped: the fixture's start() runs
 * 12 of them, 0.2 s, which passes the 0.1 s at which the floor is detected.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Platform/ar/SessionDelegate.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "tests/Platform/arview/ARViewTestSupport.hpp"

namespace arviewtest {
namespace {

using artest::near;
using platform::Point;

// Flattens the calls into one list, as only the anchors matter here and not how they were grouped.
class RecordingDelegate : public SessionDelegate {
public:
    std::vector<PlaneAnchor> added;
    void sessionDidAddAnchors(Session&, const std::vector<PlaneAnchor>& anchors) override {
        added.insert(added.end(), anchors.begin(), anchors.end());
    }
};

class ARSceneViewTest : public ARViewTest {};

TEST_F(ARSceneViewTest, ACentreRaycastHitsTheArrivedFloorAndAnAnchorThereProjectsBackToTheCentre) {
    // Set up by hand instead of with start(), because the delegate has to be in place before the
    // session runs and the first raycast has to come before any frame.
    session = std::make_shared<Session>(floorBelow());
    auto delegate = std::make_shared<RecordingDelegate>();
    session->setDelegate(delegate);
    view = add<ARSceneView>(window, viewFrame, platform::Rect{}, session);
    arDriver = std::make_unique<ARSceneViewDriver>(*driver, view);
    session->run(bothPlanes());
    EXPECT_TRUE(view->raycast(centre(), RaycastTarget::ExistingPlaneGeometry, PlaneAlignment::Any).empty())
        << "nothing before the floor is detected";
    arDriver->advanceFrames(12);
    ASSERT_EQ(delegate->added.size(), 1u);

    auto results = view->raycast(centre(), RaycastTarget::ExistingPlaneGeometry, PlaneAlignment::Any);
    ASSERT_EQ(results.size(), 1u);
    ASSERT_TRUE(results[0].anchor);
    EXPECT_EQ(results[0].anchor->identifier, delegate->added[0].identifier);
    EXPECT_EQ(results[0].targetAlignment, PlaneAlignment::Horizontal) << "the floor's";
    // The camera is straight above the origin, so the centre ray lands there.
    EXPECT_TRUE(near(results[0].worldTransform.translationPart(), {0, 0, 0}));

    auto anchor = placeAt(centre(), nullptr);
    ASSERT_TRUE(anchor);
    auto shown = view->project(anchor->worldMatrix().translationPart());
    ASSERT_TRUE(shown);
    // The point is in the view's own coordinates, half of 300 by 400, although the view sits at
    // (20, 100) in the window.
    EXPECT_NEAR(shown->x, 150, 1e-3);
    EXPECT_NEAR(shown->y, 200, 1e-3);
}

TEST_F(ARSceneViewTest, ScreenPointsLookThroughASixtyDegreePinholeWithTheViewsAspect) {
    start(floorBelow());
    // 1.5 m down, tan 30° = 0.57735: the top and bottom edges meet the floor 0.866 m away along
    // the screen's up (−Z); the sides at 0.866 × 300 / 400 = 0.6495 m.
    struct Case {
        Point point;
        Float3 floorPoint;
    };
    // The last case is halfway from the centre to the left and top edges, so it lands at half of
    // both distances: 0.6495 / 2 = 0.3248 and 0.866 / 2 = 0.433.
    const Case cases[] = {
        {{150, 200}, {0, 0, 0}},          {{150, 0}, {0, 0, -0.8660f}},  {{150, 400}, {0, 0, 0.8660f}},
        {{300, 200}, {0.6495f, 0, 0}},    {{0, 200}, {-0.6495f, 0, 0}},  {{75, 100}, {-0.3248f, 0, -0.4330f}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(::testing::Message() << test.point.x << "," << test.point.y);
        auto results = view->raycast(test.point, RaycastTarget::ExistingPlaneInfinite, PlaneAlignment::Horizontal);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_TRUE(near(results[0].worldTransform.translationPart(), test.floorPoint, 1e-3f));
        auto back = view->project(test.floorPoint);
        ASSERT_TRUE(back);
        EXPECT_NEAR(back->x, test.point.x, 0.05);
        EXPECT_NEAR(back->y, test.point.y, 0.05);
    }
    EXPECT_FALSE(view->project({0, 3, 0})) << "above the camera is behind it";
    // The ray does meet the floor, but a horizontal plane is no answer to a query for vertical
    // ones.
    EXPECT_TRUE(view->raycast({150, 200}, RaycastTarget::ExistingPlaneGeometry, PlaneAlignment::Vertical).empty());

    // With no width there is no aspect to build a ray from, so both queries come back empty.
    view->setFrame({20, 100, 0, 400});
    EXPECT_FALSE(view->ray({0, 0}));
    EXPECT_FALSE(view->entity({0, 0}));
}

TEST_F(ARSceneViewTest, EntityAtAPointIsTheNearestEnabledBoxTheRayMeets) {
    start(floorBelow());
    // Stacked under the centre, nearest the camera first: disabled, front, back; a lone one off
    // to the side.
    auto disabled = box({0.2f, 0.2f, 0.2f}, {0, 0, 1, 1}, "Disabled");
    disabled->setPosition({0, 1.0f, 0});
    disabled->setEnabled(false);
    auto front = box({0.2f, 0.2f, 0.2f}, {1, 0, 0, 1}, "Front");
    front->setPosition({0, 0.6f, 0});
    auto back = box({0.6f, 0.2f, 0.6f}, {0, 1, 0, 1}, "Back");
    back->setPosition({0, 0.1f, 0});
    auto side = box({0.1f, 0.1f, 0.1f}, {1, 1, 0, 1}, "Side");
    side->setPosition({0.4f, 0.05f, 0});
    // The anchor is given no target or position, so its children's positions can be read as world
    // positions.
    auto anchor = std::make_shared<AnchorEntity>();
    for (const auto& entity : {disabled, front, back, side}) anchor->addChild(entity);
    view->scene().addAnchor(anchor);

    // Dereferenced unchecked, so it may only be given points in front of the camera.
    auto at = [&](Float3 world) { return *view->project(world); };
    struct Case {
        Point point;
        std::shared_ptr<Entity> expected;
    };
    const Case cases[] = {
        {centre(), front},
        // Beside the front box, still over the back one.
        {at({0.2f, 0.2f, 0}), back},
        {at({0.4f, 0.1f, 0}), side},
        {at({-0.6f, 0, 0.6f}), nullptr},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(::testing::Message() << test.point.x << "," << test.point.y);
        EXPECT_EQ(view->entity(test.point), test.expected);
    }
    // Picking reads the enabled state at the time of the call, so the next box takes over without
    // another frame.
    front->setEnabled(false);
    EXPECT_EQ(view->entity(centre()), back);
}

TEST_F(ARSceneViewTest, AnchorsHeldToTheCameraFollowItEachFrame) {
    ScriptedWorld world;
    world.addPoseKey(0, {}, Quaternion::identity());
    world.addPoseKey(1, {1, 0, 0}, Quaternion::fromAngleAxis(artest::degrees(90), {0, 1, 0}));
    start(world);
    auto onCamera = std::make_shared<AnchorEntity>(AnchoringTarget::camera());
    auto ahead = std::make_shared<Entity>();
    ahead->setPosition({0, 0, -1});
    onCamera->addChild(ahead);
    view->scene().addAnchor(onCamera);
    // With the 12 frames of start() this is 0.4 s, between the two pose keys, so the camera has
    // both moved and turned.
    arDriver->advanceFrames(12);
    const Float3 oneMetreAhead = view->cameraTransform().transformPoint({0, 0, -1});
    EXPECT_TRUE(near(ahead->worldMatrix().translationPart(), oneMetreAhead, 1e-4f));
    EXPECT_FALSE(near(ahead->worldMatrix().translationPart(), {0, 0, -1}, 0.05f)) << "it moved with the camera";
    arDriver->advanceFrames(36);  // 1 s of world time: at the last key
    // A metre right and turned a quarter left: one metre ahead is back at the origin.
    EXPECT_TRUE(near(ahead->worldMatrix().translationPart(), {0, 0, 0}, 1e-4f));
}

TEST_F(ARSceneViewTest, TheDescriptionCountsPlanesAndAnchorsAndNamesTheEntities) {
    session = std::make_shared<Session>(floorBelow());
    view = add<ARSceneView>(window, viewFrame, platform::Rect{}, session);
    auto focus = std::make_shared<AnchorEntity>(AnchoringTarget::world(), "FocusEntity");
    focus->addChild(std::make_shared<Entity>("s0"));
    view->scene().addAnchor(focus);
    auto placed = std::make_shared<AnchorEntity>();
    placed->addChild(box({0.1f, 0.1f, 0.1f}, {}, "Badge"));
    view->scene().addAnchor(placed);
    view->scene().addAnchor(std::make_shared<AnchorEntity>());
    // The session was never run, hence notAvailable. All three anchors are counted, but the two
    // without a name are left out of the entity list.
    EXPECT_EQ(platform::describeLine(*view),
              "ARSceneView tracking=notAvailable planes=0 anchors=3 entities=[\"FocusEntity\", \"s0\", \"Badge\"]");

    ScriptedWorld limited = floorBelow();
    limited.addTrackingChange(0, TrackingState::limited(TrackingState::Reason::ExcessiveMotion));
    limited.addTrackingChange(0.15, TrackingState::normal());
    session = std::make_shared<Session>(limited);
    auto second = add<ARSceneView>(window, viewFrame, platform::Rect{}, session);
    session->run(bothPlanes());
    arDriver = std::make_unique<ARSceneViewDriver>(*driver, second);
    // One frame in, tracking is still limited and the floor, due at 0.1 s, is not there. Eleven
    // more reach 0.2 s, past both the floor and the change at 0.15 s.
    arDriver->advanceFrames(1);
    EXPECT_EQ(platform::describeLine(*second),
              "ARSceneView tracking=limited(excessiveMotion) planes=0 anchors=0 entities=[]");
    arDriver->advanceFrames(11);
    // A detected plane counts under planes only; anchors are those added to the scene.
    EXPECT_EQ(platform::describeLine(*second), "ARSceneView tracking=normal planes=1 anchors=0 entities=[]");
}

}  // namespace
}  // namespace arviewtest
