/*
 * Drives an AR view with simulated fingers and checks what becomes of the entity they touch. A
 * test starts the view on a scripted world, stands a box on its surface with placedBox, installs
 * recognisers for that box and lets arDriver drag, twist, pinch or tap. Results are read from the
 * entity's position, orientation and scale, or by projecting its origin back to the screen. The
 * order matters: the box is placed in a started world, and it needs its collision shape before
 * installGestures will give it recognisers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/arview/EntityRotationGesture.hpp"
#include "Platform/arview/EntityScaleGesture.hpp"
#include "Platform/arview/EntityTranslationGesture.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/gestures/TapGesture.hpp"
#include "tests/Platform/arview/ARViewTestSupport.hpp"

namespace arviewtest {
namespace {

using artest::near;
using artest::sameRotation;
using platform::Point;

class EntityGesturesTest : public ARViewTest {
protected:
    // A 0.3 m box standing on the surface under `point`, its origin on the surface.
    std::shared_ptr<ModelEntity> placedBox(Point point) {
        auto entity = box({0.3f, 0.3f, 0.3f}, {1, 0, 0, 1}, "Badge");
        // Its box reaches from the surface outwards.
        auto collision = *entity->collision();
        // Half the 0.3 m height: the shape then spans 0 to 0.3 m above the origin instead of -0.15
        // to 0.15.
        collision.shapes[0].localTransform.translation = {0, 0.15f, 0};
        // The shape was changed in a copy, so it takes effect only once it is set back.
        entity->setCollision(collision);
        anchor = placeAt(point, entity);
        return entity;
    }
    // The entity must be where the camera can project it, because the result is dereferenced
    // straight away.
    Point shown(const Entity& entity) const { return *view->project(entity.worldMatrix().translationPart()); }

    // Anchor of the latest placedBox call, kept so that tests can add a second entity beside the
    // box or turn a world normal into the anchor's space.
    std::shared_ptr<AnchorEntity> anchor;
};

TEST_F(EntityGesturesTest, InstallingGivesTheChosenRecognisersOnTheView) {
    start(floorBelow());
    auto entity = placedBox(centre());
    struct Case {
        EntityGestures gestures;
        std::vector<std::string> classes;
    };
    // The second case names scale before translation and still expects translation first: the
    // order is translation, rotation, scale, whatever the order of the flags. The twist test
    // relies on this when it takes installed[1].
    const Case cases[] = {
        {EntityGestures::all(), {"EntityTranslationGesture", "EntityRotationGesture", "EntityScaleGesture"}},
        {EntityGestures::scale() | EntityGestures::translation(), {"EntityTranslationGesture", "EntityScaleGesture"}},
        {EntityGestures::rotation(), {"EntityRotationGesture"}},
        {{}, {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.gestures.bits);
        // Recognisers from earlier cases stay on the view, so only the growth is checked: 3, 2, 1
        // and 0 in turn.
        const std::size_t before = view->gestureRecognizers().size();
        auto installed = view->installGestures(test.gestures, entity);
        std::vector<std::string> classes;
        for (const auto& recognizer : installed) {
            classes.emplace_back(recognizer->className());
            EXPECT_EQ(recognizer->view(), view);
            EXPECT_TRUE(recognizer->isKindOf("GestureRecognizer"));
        }
        EXPECT_EQ(classes, test.classes);
        EXPECT_EQ(view->gestureRecognizers().size(), before + installed.size());
    }
    EXPECT_TRUE(view->installGestures(EntityGestures::translation(), entity)[0]->isKindOf("PanGesture"));
    EXPECT_TRUE(view->installGestures(EntityGestures::scale(), entity)[0]->isKindOf("PinchGesture"));
    // An entity without a collision shape gets no recognisers even though it is in the scene, and
    // a null entity is answered with an empty list as well.
    auto bare = std::make_shared<Entity>("NoCollision");
    anchor->addChild(bare);
    EXPECT_TRUE(view->installGestures(EntityGestures::all(), bare).empty());
    EXPECT_TRUE(view->installGestures(EntityGestures::all(), nullptr).empty());
}

// The surface the entity stands on, as the view's raycast finds it.
struct Surface {
    const char* name;
    // A function, so that each pass builds its own world when the loop reaches it.
    std::function<ScriptedWorld()> world;
    Float3 normal;
};

const Surface surfaces[] = {
    {"floor", [] { return floorBelow(); }, {0, 1, 0}},
    {"wall", [] { return wallAhead(); }, {0, 0, 1}},
};

TEST_F(EntityGesturesTest, ADragMovesTheEntityAlongItsPlaneUnderTheFinger) {
    for (const auto& surface : surfaces) {
        SCOPED_TRACE(surface.name);
        start(surface.world());
        auto entity = placedBox(centre());
        ASSERT_TRUE(anchor);
        view->installGestures(EntityGestures::translation(), entity);
        const Float3 before = entity->worldMatrix().translationPart();

        arDriver->drag(centre(), {210, 170});
        const Float3 after = entity->worldMatrix().translationPart();
        // The movement may have no part along the normal: on the floor y stays as it was, on the
        // wall z does.
        EXPECT_NEAR(dot(after - before, surface.normal), 0, 1e-4) << "left its plane";
        // The plane check alone would also pass for an entity that never moved.
        EXPECT_GT(length(after - before), 0.1f);
        // The point under the finger stays the entity's.
        EXPECT_NEAR(shown(*entity).x, 210, 0.5);
        EXPECT_NEAR(shown(*entity).y, 170, 0.5);
        EXPECT_TRUE(sameRotation(entity->orientation(), Quaternion::identity()));

        // A drag that starts beside the entity leaves it.
        arDriver->drag({40, 350}, {100, 350});
        EXPECT_TRUE(near(entity->worldMatrix().translationPart(), after));
        // The fixture is renewed by hand so that the next surface starts on a new view. The last
        // SetUp is matched by the TearDown that the framework runs after the test.
        TearDown();
        SetUp();
    }
}

TEST_F(EntityGesturesTest, ATwistTurnsTheEntityAboutTheSurfaceNormalAsSeenFromTheCamera) {
    for (const auto& surface : surfaces) {
        SCOPED_TRACE(surface.name);
        start(surface.world());
        auto entity = placedBox(centre());
        auto installed = view->installGestures(EntityGestures::all(), entity);
        auto* rotation = dynamic_cast<EntityRotationGesture*>(installed[1].get());
        ASSERT_TRUE(rotation);
        std::vector<double> angles;
        rotation->addTarget(nullptr, platform::Action("seen", [&](platform::Object*, const platform::Event*) {
                                // The last value collected must be the whole turn of 0.6 since the
                                // twist began, not its last step.
                                angles.push_back(rotation->rotation());
                            }));
        const Float3 before = entity->worldMatrix().translationPart();

        arDriver->twist(centre(), 0.6);
        ASSERT_FALSE(angles.empty());
        EXPECT_NEAR(angles.back(), 0.6, 1e-6);
        EXPECT_TRUE(near(entity->worldMatrix().translationPart(), before)) << "it turned in place";
        // Clockwise on screen, seen from the camera the normal faces: a negative turn about it.
        const Float3 normalInAnchor =
            normalize(anchor->worldMatrix().affineInverse().transformDirection(surface.normal));
        // Orientation is relative to the anchor, hence the normal in the anchor's space. By the
        // right-hand rule a clockwise turn about an axis pointing at the viewer is negative, so
        // the reported 0.6 becomes -0.6 here.
        EXPECT_TRUE(sameRotation(entity->orientation(), Quaternion::fromAngleAxis(-0.6f, normalInAnchor), 1e-4f));
        EXPECT_TRUE(near(entity->scale(), {1, 1, 1}));
        // Its normal is where it was: the box still stands on the surface.
        EXPECT_TRUE(near(normalize(entity->worldMatrix().transformDirection({0, 1, 0})), surface.normal, 1e-4f));
        TearDown();
        SetUp();
    }
}

TEST_F(EntityGesturesTest, APinchScalesTheEntityUniformlyFromItsSizeAtTheStart) {
    start(floorBelow());
    auto entity = placedBox(centre());
    // Rotation is installed too, so that the orientation check below means something: the same two
    // fingers could have turned the box.
    view->installGestures(EntityGestures::scale() | EntityGestures::rotation(), entity);
    arDriver->pinch(centre(), 1.5);
    EXPECT_TRUE(near(entity->scale(), {1.5f, 1.5f, 1.5f}, 1e-3f));
    // Each pinch multiplies the size it finds: 1.5 × 0.5 gives 0.75, where a pinch measured from
    // the original size would give 0.5.
    arDriver->pinch(centre(), 0.5);
    EXPECT_TRUE(near(entity->scale(), {0.75f, 0.75f, 0.75f}, 1e-3f));
    EXPECT_TRUE(sameRotation(entity->orientation(), Quaternion::identity())) << "a pinch is not a twist";

    // Fingers around a point beside the entity change nothing.
    arDriver->pinch({60, 340}, 2);
    arDriver->twist({60, 340}, 0.8);
    EXPECT_TRUE(near(entity->scale(), {0.75f, 0.75f, 0.75f}, 1e-3f));
    EXPECT_TRUE(sameRotation(entity->orientation(), Quaternion::identity()));
}

TEST_F(EntityGesturesTest, ATwistAndAPinchAtOnceBothApplyButADragDoesNotJoinThem) {
    start(floorBelow());
    auto entity = placedBox(centre());
    view->installGestures(EntityGestures::all(), entity);
    arDriver->twistAndPinch(centre(), 0.5, 1.4);
    EXPECT_TRUE(near(entity->scale(), {1.4f, 1.4f, 1.4f}, 1e-3f));
    EXPECT_TRUE(sameRotation(entity->orientation(), Quaternion::fromAngleAxis(-0.5f, {0, 1, 0}), 1e-4f));
    EXPECT_TRUE(near(entity->worldMatrix().translationPart(), {0, 0, 0}, 1e-4f)) << "two fingers do not drag";

    // Another entity's pinch does not pair with this one's twist: each recogniser begins only on
    // its own entity, so fingers on this box leave the other as it is.
    auto other = box({0.2f, 0.2f, 0.2f}, {0, 1, 0, 1}, "Other");
    // The first box is now 1.4 times its size, so its corners reach about 0.3 m from its origin
    // (0.15 × 1.4 × √2) and this one's about 0.14 m. At 0.5 m apart they do not touch.
    other->setPosition({0.5f, 0, 0});
    anchor->addChild(other);
    view->installGestures(EntityGestures::all(), other);
    // The inverse of the first movement: -0.5 undoes the turn and 1.4 × 1/1.4 brings the scale
    // back to 1, so both recognisers must start from what the first gesture left.
    arDriver->twistAndPinch(centre(), -0.5, 1 / 1.4);
    EXPECT_TRUE(near(entity->scale(), {1, 1, 1}, 1e-3f));
    EXPECT_TRUE(sameRotation(entity->orientation(), Quaternion::identity(), 1e-4f));
    EXPECT_TRUE(near(other->scale(), {1, 1, 1}));
    EXPECT_TRUE(sameRotation(other->orientation(), Quaternion::identity()));
}

TEST_F(EntityGesturesTest, AWallBadgeWithoutRotationCannotBeTurnedButATapStillArrives) {
    start(wallAhead());
    auto entity = placedBox(centre());
    view->installGestures(EntityGestures::scale() | EntityGestures::translation(), entity);
    int taps = 0;
    // This recogniser belongs to the view and not to the entity, so it also shows that the
    // entity's gestures let a tap through.
    view->addGestureRecognizer(platform::GestureRecognizer::make<platform::TapGesture>(
        nullptr, platform::Action("tapped", [&](platform::Object* sender, const platform::Event*) {
            auto* tap = static_cast<platform::GestureRecognizer*>(sender);
            // Only Ended counts, so one tap adds one whatever other states are reported.
            if (tap->state() == platform::GestureRecognizerState::Ended) ++taps;
        })));
    arDriver->twist(centre(), 0.7);
    EXPECT_TRUE(sameRotation(entity->orientation(), Quaternion::identity()));
    arDriver->tap(centre());
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(view->entity(centre()), entity);
    // A drag wins over the tap.
    arDriver->drag(centre(), {150, 260});
    EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace arviewtest
