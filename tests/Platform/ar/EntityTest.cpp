/*
 * Checks the entity tree: how local transforms combine into world ones, how reparenting, removal
 * and the loss of a parent affect them, and how positions convert between entities. It also covers
 * lookups that walk the tree, upwards for the nearest anchor and the enabled state, downwards for
 * a name. The tests build small trees from shared pointers and compare against positions worked
 * out by hand. Transforms are written as scale, rotation, translation and apply in that order.
 */
#include "Platform/ar/Entity.hpp"

#include <gtest/gtest.h>

#include "ArTestSupport.hpp"
#include "Platform/ar/AnchorEntity.hpp"
#include "Platform/ar/AnchoringComponent.hpp"
#include "Platform/ar/Float4x4.hpp"

namespace platform::ar {
namespace {

using artest::degrees;

std::shared_ptr<Entity> entity(std::string name, Transform transform = {}) {
    auto e = std::make_shared<Entity>(std::move(name));
    e->setTransform(transform);
    return e;
}

TEST(EntityTest, WorldTransformsComposeThroughTheHierarchy) {
    // The child's origin (0, 0, 1) is doubled to (0, 0, 2), turned a quarter about Y to (2, 0, 0),
    // then shifted to (3, 0, 0). The grandchild's point (2, 0, 0) is halved and shifted to (2, 0,
    // 0) in the child, (2, 0, 1) in the root, and ends at (3, 0, -4).
    auto root = entity("root", {{2, 2, 2}, Quaternion::fromAngleAxis(degrees(90), {0, 1, 0}), {1, 0, 0}});
    auto child = entity("child", {{1, 1, 1}, {}, {0, 0, 1}});
    auto grandchild = entity("grandchild", {{0.5f, 0.5f, 0.5f}, {}, {1, 0, 0}});
    ASSERT_TRUE(root->addChild(child));
    ASSERT_TRUE(child->addChild(grandchild));
    struct Case {
        const char* name;
        std::shared_ptr<Entity> e;
        Float3 local, world;
    } cases[] = {
        {"root origin", root, {0, 0, 0}, {1, 0, 0}},
        {"child origin", child, {0, 0, 0}, {3, 0, 0}},
        {"grandchild origin", grandchild, {0, 0, 0}, {3, 0, -2}},
        {"grandchild point", grandchild, {2, 0, 0}, {3, 0, -4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(artest::near(c.e->worldMatrix().transformPoint(c.local), c.world));
        EXPECT_TRUE(artest::near(c.e->convertPositionTo(c.local, nullptr), c.world));
    }
    // Moving an ancestor moves what is below it.
    root->setPosition({1, 5, 0});
    // Only y changes, from 0 to 5, because setting the position leaves the root's scale and
    // rotation alone. The matrix must follow the ancestor without any refresh call on the
    // grandchild.
    EXPECT_TRUE(artest::near(grandchild->worldMatrix().translationPart(), {3, 5, -2}));
    EXPECT_EQ(grandchild->parent(), child);
    EXPECT_EQ(child->children().size(), 1u);
}

TEST(EntityTest, AddingAChildKeepsItsWorldTransformWhenAsked) {
    // Preserving undoes the parent: (0, 1, 0) less (5, 0, 0) is (-5, 1, 0), turned back a quarter
    // (1, 5, 0), halved (0.5, 2.5, 0), with an angle of 45 - 90 = -45. Not preserving applies the
    // parent instead: (0, 1, 0) doubled, turned to (-2, 0, 0) and shifted gives (3, 0, 0).
    const Transform parentTransform{{2, 2, 2}, Quaternion::fromAngleAxis(degrees(90), {0, 0, 1}), {5, 0, 0}};
    const Transform own{{1, 1, 1}, Quaternion::fromAngleAxis(degrees(45), {0, 0, 1}), {0, 1, 0}};
    struct Case {
        bool preserving;
        Float3 position, scale, world;
        float angleAboutZ;
    } cases[] = {
        {true, {0.5f, 2.5f, 0}, {0.5f, 0.5f, 0.5f}, {0, 1, 0}, -45},
        {false, {0, 1, 0}, {1, 1, 1}, {3, 0, 0}, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preserving ? "preserving" : "not preserving");
        // The old parent has the default transform, so the moved entity's world transform starts
        // out equal to its own.
        auto oldParent = entity("old");
        auto parent = entity("parent", parentTransform);
        auto moved = entity("moved", own);
        oldParent->addChild(moved);
        Float4x4 before = moved->worldMatrix();
        ASSERT_TRUE(parent->addChild(moved, c.preserving));
        // An entity has one parent at a time: adding it elsewhere must also take it out of the
        // former parent's list.
        EXPECT_TRUE(oldParent->children().empty());
        EXPECT_EQ(moved->parent(), parent);
        EXPECT_TRUE(artest::near(moved->position(), c.position));
        EXPECT_TRUE(artest::near(moved->scale(), c.scale));
        EXPECT_TRUE(artest::sameRotation(moved->orientation(),
                                         Quaternion::fromAngleAxis(degrees(c.angleAboutZ), {0, 0, 1})));
        EXPECT_TRUE(artest::near(moved->worldMatrix().translationPart(), c.world));
        if (c.preserving) {
            EXPECT_TRUE(artest::near(moved->worldMatrix(), before));
        }

        // Taken out again, keeping the world transform, it becomes its own world transform.
        Float4x4 inParent = moved->worldMatrix();
        moved->removeFromParent(true);
        EXPECT_EQ(moved->parent(), nullptr);
        EXPECT_TRUE(parent->children().empty());
        EXPECT_TRUE(artest::near(moved->worldMatrix(), inParent));
    }
}

TEST(EntityTest, RefusesChildrenThatWouldMakeACycle) {
    auto root = entity("root");
    auto child = entity("child");
    auto grandchild = entity("grandchild");
    root->addChild(child);
    child->addChild(grandchild);
    // An ancestor, a direct parent, the entity itself and null are all refused with false rather
    // than an exception.
    EXPECT_FALSE(grandchild->addChild(root));
    EXPECT_FALSE(grandchild->addChild(child));
    EXPECT_FALSE(child->addChild(child));
    EXPECT_FALSE(child->addChild(nullptr));
    // A refused call must leave the tree as it was, with no half-made link in either direction.
    EXPECT_EQ(root->parent(), nullptr);
    EXPECT_EQ(child->parent(), root);
    EXPECT_TRUE(grandchild->children().empty());
    // Adding a child again moves it to the end.
    auto second = entity("second");
    root->addChild(second);
    root->addChild(child);
    // The count stays at 2, so the second add moved the existing entry instead of listing it
    // twice.
    ASSERT_EQ(root->children().size(), 2u);
    EXPECT_EQ(root->children()[1], child);
}

TEST(EntityTest, ConvertsPositionsBetweenEntities) {
    auto cameraAnchor = std::make_shared<AnchorEntity>(AnchoringTarget::camera(), "camera");
    cameraAnchor->setTransform({{1, 1, 1}, Quaternion::fromAngleAxis(degrees(90), {0, 1, 0}), {0, 1.5f, 0}});
    // The placement comes from the target alone, as no transform is set on this anchor; the
    // conversions below rely on its x of 2.
    auto world = std::make_shared<AnchorEntity>(AnchoringTarget::world({{1, 1, 1}, {}, {2, 0, 0}}), "table");
    auto model = entity("model", {{2, 2, 2}, {}, {0, 0, 0}});
    world->addChild(model);

    // One metre ahead of the camera (its -Z), turned a quarter about Y: toward -X.
    const Float3 ahead{0, 0, -1};
    // A null entity stands for world space.
    EXPECT_TRUE(artest::near(cameraAnchor->convertPositionTo(ahead, nullptr), {-1, 1.5f, 0}));
    // From the world point (-1, 1.5, 0), the model's space takes off the anchor's 2 along x,
    // giving (-3, 1.5, 0), and halves it for the scale of 2.
    EXPECT_TRUE(artest::near(cameraAnchor->convertPositionTo(ahead, model.get()), {-1.5f, 0.75f, 0}));
    EXPECT_TRUE(artest::near(model->convertPositionFrom(ahead, cameraAnchor.get()), {-1.5f, 0.75f, 0}));
    EXPECT_TRUE(artest::near(model->convertPositionFrom({-1, 1.5f, 0}, nullptr), {-1.5f, 0.75f, 0}));
    EXPECT_TRUE(artest::near(cameraAnchor->convertPositionFrom({-1.5f, 0.75f, 0}, model.get()), ahead));
}

TEST(EntityTest, FindsItsNearestAnchor) {
    auto outer = std::make_shared<AnchorEntity>(AnchoringTarget::plane(PlaneAlignment::Horizontal), "outer");
    auto middle = entity("middle");
    auto inner = std::make_shared<AnchorEntity>(AnchoringTarget::world(), "inner");
    auto leaf = entity("leaf");
    auto loose = entity("loose");
    outer->addChild(middle);
    middle->addChild(inner);
    inner->addChild(leaf);
    // The search starts at the entity itself, so an anchor is its own answer, and the closest one
    // upwards hides those above it. Without any on the way up the result is null.
    struct Case {
        std::shared_ptr<Entity> e;
        std::shared_ptr<Entity> anchor;
    } cases[] = {{outer, outer}, {middle, outer}, {inner, inner}, {leaf, inner}, {loose, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.e->name());
        EXPECT_EQ(c.e->anchor(), c.anchor);
    }
    // Anchoring comes from the component, whoever carries it.
    middle->components().set(AnchoringComponent{AnchoringTarget::camera()});
    EXPECT_EQ(leaf->anchor(), inner);
    inner->components().remove<AnchoringComponent>();
    // The inner entity is still an AnchorEntity by class but is passed over without its component,
    // while the plain middle entity now counts.
    EXPECT_EQ(leaf->anchor(), middle);
    EXPECT_EQ(outer->anchoringTarget(), AnchoringTarget::plane(PlaneAlignment::Horizontal));
}

TEST(EntityTest, EnabledInTheHierarchyNamesIdentityAndAccessibility) {
    auto root = entity("root");
    auto child = entity("child");
    auto grandchild = entity("target");
    auto sibling = entity("target");
    root->addChild(child);
    child->addChild(grandchild);
    root->addChild(sibling);

    child->setEnabled(false);
    // Disabling an ancestor leaves the entity's own flag alone, so enabling the ancestor again
    // restores the earlier state.
    EXPECT_TRUE(grandchild->isEnabled());
    EXPECT_FALSE(grandchild->isEnabledInHierarchy());
    EXPECT_TRUE(sibling->isEnabledInHierarchy());
    child->setEnabled(true);
    EXPECT_TRUE(grandchild->isEnabledInHierarchy());

    // Depth first: the grandchild comes before the later sibling of the same name.
    EXPECT_EQ(root->findEntity("target"), grandchild);
    // The search includes the entity it is called on, and gives null when no name matches.
    EXPECT_EQ(root->findEntity("root"), root);
    EXPECT_EQ(root->findEntity("nobody"), nullptr);

    EXPECT_TRUE(*grandchild == *grandchild);
    EXPECT_FALSE(*grandchild == *sibling) << "same name and transform, another entity";

    EXPECT_FALSE(child->isAccessibilityElement());
    child->setAccessibilityElement(true);
    child->setAccessibilityLabel("Picture frame");
    child->setAccessibilityDescription("A wooden frame on the wall");
    EXPECT_TRUE(child->isAccessibilityElement());
    EXPECT_EQ(child->accessibilityLabel(), "Picture frame");
    EXPECT_EQ(child->accessibilityDescription(), "A wooden frame on the wall");
    EXPECT_EQ(child->className(), "Entity");
    EXPECT_EQ(std::make_shared<AnchorEntity>()->className(), "AnchorEntity");
}

TEST(EntityTest, DroppingTheParentLeavesChildrenWithout) {
    auto child = entity("child");
    {
        // This block holds the only owning pointer, so the parent is destroyed at its end; the
        // child must not keep it alive.
        auto parent = entity("parent", {{1, 1, 1}, {}, {3, 0, 0}});
        parent->addChild(child);
    }
    EXPECT_EQ(child->parent(), nullptr);
    // With the parent gone the child's own transform is its world transform. The add kept that
    // local transform: had it preserved the world position, the child would now be at (-3, 0, 0).
    EXPECT_TRUE(artest::near(child->worldMatrix().translationPart(), {0, 0, 0}));
}

}  // namespace
}  // namespace platform::ar
