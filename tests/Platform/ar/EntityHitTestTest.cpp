#include "Platform/ar/EntityHitTest.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Platform/ar/AnchorEntity.hpp"
#include "Platform/ar/CollisionComponent.hpp"
#include "Platform/ar/ModelEntity.hpp"
#include "Platform/ar/Scene.hpp"

namespace platform::ar {
namespace {

// A 0.5 m cube, colliding unless asked otherwise, at `position` below `parent`.
std::shared_ptr<ModelEntity> placeBox(Entity& parent, std::string name, Float3 position, bool colliding = true) {
    auto box = std::make_shared<ModelEntity>(std::move(name));
    box->setPosition(position);
    if (colliding) box->setCollision({{CollisionShape::box({0.5f, 0.5f, 0.5f})}});
    parent.addChild(box);
    return box;
}

// A scene of one anchor 1 m ahead of the origin; the test rays run from the origin down −Z.
class EntityHitTestScene : public ::testing::Test {
protected:
    EntityHitTestScene() {
        anchor->setPosition({0, 0, -1});
        scene.addAnchor(anchor);
    }
    std::string nearestName(const Ray& ray = {{0, 0, 0}, {0, 0, -1}}) const {
        auto hit = EntityHitTest::nearest(scene, ray);
        return hit ? hit->entity->name() : "none";
    }

    Scene scene;
    std::shared_ptr<AnchorEntity> anchor = std::make_shared<AnchorEntity>();
};

TEST_F(EntityHitTestScene, FindsTheFrontOfTwoBoxesOnTheRay) {
    // The back one comes first in the scene, so the order of the walk is not the answer.
    placeBox(*anchor, "back", {0, 0, -4});
    placeBox(*anchor, "front", {0, 0, -2});
    placeBox(*anchor, "aside", {3, 0, -0.5f});
    auto hit = EntityHitTest::nearest(scene, {{0, 0, 0}, {0, 0, -1}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->entity->name(), "front");
    EXPECT_NEAR(hit->distance, 2.75f, 1e-5f) << "the anchor's offset counts";
    EXPECT_EQ(nearestName({{0, 0, 0}, {3, 0, -1.5f}}), "aside");
    EXPECT_EQ(nearestName({{0, 0, 0}, {0, 1, 0}}), "none");
}

TEST_F(EntityHitTestScene, SkipsDisabledEntitiesAndThoseWithoutCollision) {
    placeBox(*anchor, "back", {0, 0, -6});
    auto shapeless = placeBox(*anchor, "shapeless", {0, 0, -1}, false);
    auto middle = placeBox(*anchor, "middle", {0, 0, -4});
    auto group = std::make_shared<Entity>("group");
    anchor->addChild(group);
    auto grouped = placeBox(*group, "grouped", {0, 0, -2});
    EXPECT_EQ(nearestName(), "grouped");

    group->setEnabled(false);
    EXPECT_EQ(nearestName(), "middle") << "a disabled parent hides its children";
    middle->setEnabled(false);
    EXPECT_EQ(nearestName(), "back");
    group->setEnabled(true);
    EXPECT_EQ(nearestName(), "grouped");
    anchor->setEnabled(false);
    EXPECT_EQ(nearestName(), "none");
    anchor->setEnabled(true);

    // A shape that stays in front blocks the ones behind once it has a collision box.
    shapeless->setCollision({{CollisionShape::box({0.5f, 0.5f, 0.5f})}});
    EXPECT_EQ(nearestName(), "shapeless");
    shapeless->components().remove<CollisionComponent>();
    EXPECT_EQ(nearestName(), "grouped");
}

TEST_F(EntityHitTestScene, TheNearestShapeOfAnEntityWithSeveral) {
    // A nested entity's boxes through both parents' transforms: the nearer of its two counts.
    auto holder = std::make_shared<Entity>("holder");
    holder->setPosition({0, 0, -3});
    holder->setScale({2, 2, 2});
    anchor->addChild(holder);
    auto twoBoxes = std::make_shared<ModelEntity>("twoBoxes");
    twoBoxes->setCollision({{CollisionShape::box({0.5f, 0.5f, 0.5f}, {0, 0, -1}),
                             CollisionShape::box({0.5f, 0.5f, 0.5f}, {0, 0, 1})}});
    holder->addChild(twoBoxes);
    placeBox(*anchor, "between", {0, 0, -3});
    auto hit = EntityHitTest::nearest(scene, {{0, 0, 0}, {0, 0, -1}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->entity->name(), "twoBoxes");
    // The near box's centre at z −2, its face half of 0.5 × 2 nearer.
    EXPECT_NEAR(hit->distance, 1.5f, 1e-5f);
}

}  // namespace
}  // namespace platform::ar
