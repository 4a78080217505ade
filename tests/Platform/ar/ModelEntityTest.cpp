/*
 * Checks the values that make up a visible entity: the component store, mesh sizes and their
 * limits, collision shapes derived from meshes, and materials with their textures. Components and
 * meshes are treated as values, so changes to a copy take effect only through set or modify.
 * Collision boxes are generated from mesh bounds on request and then stored as a component like
 * any other. Texture failures show up as an absent texture and a log entry, not as an exception.
 */
#include "Platform/ar/ModelEntity.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "ArTestSupport.hpp"
#include "Platform/ar/AnchoringComponent.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/runtime/testing/LogCapture.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"

namespace platform::ar {
namespace {

using artest::degrees;

TEST(ComponentStoreTest, HoldsValuesByType) {
    ComponentStore store;
    // Reading a type that was never set gives an empty result, not a default component.
    EXPECT_FALSE(store.get<ModelComponent>());
    store.set(ModelComponent{MeshResource::box(1), {SimpleMaterial()}});
    store.set(CollisionComponent{{CollisionShape::box({1, 1, 1})}});
    EXPECT_EQ(store.count(), 2u);

    // A copy read out changes nothing until written back.
    ModelComponent model = *store.get<ModelComponent>();
    model.mesh = MeshResource::plane(2, 3);
    EXPECT_EQ(store.get<ModelComponent>()->mesh, MeshResource::box(1));
    store.set(model);
    EXPECT_EQ(store.get<ModelComponent>()->mesh, MeshResource::plane(2, 3));

    // Read, modify and write in one step.
    EXPECT_TRUE(store.modify<CollisionComponent>([](CollisionComponent& c) { c.shapes.push_back(CollisionShape::box({2, 2, 2})); }));
    EXPECT_EQ(store.get<CollisionComponent>()->shapes.size(), 2u);
    bool called = false;
    // Modifying an absent component returns false, does not call the function and does not create
    // the component.
    EXPECT_FALSE(store.modify<AnchoringComponent>([&](AnchoringComponent&) { called = true; }));
    EXPECT_FALSE(called);
    EXPECT_FALSE(store.has<AnchoringComponent>());

    store.remove<ModelComponent>();
    EXPECT_FALSE(store.has<ModelComponent>());
    EXPECT_TRUE(store.has<CollisionComponent>());

    // An entity's components are its own, also when it is copied into another's.
    ModelEntity a(MeshResource::box(1), {});
    ModelEntity b;
    // The model is copied into b, so the change made to a afterwards must not show there.
    b.setModel(*a.model());
    a.components().modify<ModelComponent>([](ModelComponent& m) { m.mesh = MeshResource::box(5); });
    EXPECT_EQ(b.model()->mesh, MeshResource::box(1));
}

TEST(MeshResourceTest, BoundsAndLimits) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Meshes are centred on the origin, and a plane lies flat in XZ: 2 by 3 spans x ±1 and z ±1.5
    // at y 0. Negative and NaN sizes become 0, while valid ones beside them stay.
    struct Case {
        const char* name;
        MeshResource mesh;
        BoundingBox bounds;
        // The radius the mesh ends up with, not the one passed in. It is limited to half the
        // shortest side, so 0.5 on a box 0.2 deep becomes 0.1, and a negative one becomes 0.
        float cornerRadius;
    } cases[] = {
        {"plane", MeshResource::plane(2, 3, 0.1f), {{-1, 0, -1.5f}, {1, 0, 1.5f}}, 0.1f},
        {"box", MeshResource::box(0.3f, 0.4f, 0.02f, 0.002f), {{-0.15f, -0.2f, -0.01f}, {0.15f, 0.2f, 0.01f}}, 0.002f},
        {"cube", MeshResource::box(0.5f), {{-0.25f, -0.25f, -0.25f}, {0.25f, 0.25f, 0.25f}}, 0},
        {"radius past half the thinnest side", MeshResource::box(1, 1, 0.2f, 0.5f), {{-0.5f, -0.5f, -0.1f}, {0.5f, 0.5f, 0.1f}}, 0.1f},
        {"plane radius past half a side", MeshResource::plane(1, 0.4f, 3), {{-0.5f, 0, -0.2f}, {0.5f, 0, 0.2f}}, 0.2f},
        {"negative and NaN sizes", MeshResource::box(-1, nan, 2, -0.1f), {{0, 0, -1}, {0, 0, 1}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(artest::near(c.mesh.bounds().min, c.bounds.min));
        EXPECT_TRUE(artest::near(c.mesh.bounds().max, c.bounds.max));
        EXPECT_FLOAT_EQ(c.mesh.cornerRadius, c.cornerRadius);
    }
    EXPECT_TRUE(MeshResource::box(1, 1, 1, 0, true).splitFaces);
    EXPECT_EQ(MeshResource::plane(1, 1).shape, MeshResource::Shape::Plane);
}

TEST(ModelEntityTest, GeneratesACollisionBoxPerModelFromItsMeshBounds) {
    auto root = std::make_shared<ModelEntity>(MeshResource::box(0.2f, 0.4f, 0.1f), std::vector<Material>{}, "root");
    auto plain = std::make_shared<Entity>("plain");
    auto plane = std::make_shared<ModelEntity>(MeshResource::plane(1, 2), std::vector<Material>{}, "plane");
    auto empty = std::make_shared<ModelEntity>("empty");
    root->addChild(plain);
    plain->addChild(plane);
    root->addChild(empty);
    // Two shapes that do not match the mesh make it visible whether generation touched this
    // entity: they must survive the first call and be replaced by a single box in the second.
    plane->setCollision({{CollisionShape::box({9, 9, 9}), CollisionShape::box({1, 1, 1})}});

    root->generateCollisionShapes(false);
    ASSERT_TRUE(root->collision());
    ASSERT_EQ(root->collision()->shapes.size(), 1u);
    EXPECT_EQ(root->collision()->shapes[0].boxSize, Float3(0.2f, 0.4f, 0.1f));
    EXPECT_EQ(plane->collision()->shapes.size(), 2u) << "not recursive: the descendants keep theirs";

    // The recursion has to pass through the plain entity, which has no model itself, to reach the
    // plane below it.
    root->generateCollisionShapes(true);
    ASSERT_TRUE(plane->collision());
    ASSERT_EQ(plane->collision()->shapes.size(), 1u);
    BoundingBox bounds = plane->collision()->shapes[0].bounds();
    // A plane has no thickness, so its box is 0 high but still present.
    EXPECT_TRUE(artest::near(bounds.min, {-0.5f, 0, -1}));
    EXPECT_TRUE(artest::near(bounds.max, {0.5f, 0, 1}));
    EXPECT_FALSE(plain->components().has<CollisionComponent>()) << "no model, no shape";
    EXPECT_FALSE(empty->collision());
}

TEST(ModelEntityTest, CollisionShapeBoundsFollowTheirTransform) {
    // Turned a quarter about Y, the 2 × 1 × 4 box swaps its x and z sizes to 4 × 1 × 2. Around the
    // centre (1, 0, 0) that spans x from -1 to 3 and z from -1 to 1.
    CollisionShape shape{{2, 1, 4}, {{1, 1, 1}, Quaternion::fromAngleAxis(degrees(90), {0, 1, 0}), {1, 0, 0}}};
    BoundingBox turned = shape.bounds();
    EXPECT_TRUE(artest::near(turned.min, {-1, -0.5f, -1}));
    EXPECT_TRUE(artest::near(turned.max, {3, 0.5f, 1}));
    BoundingBox offset = CollisionShape::box({2, 2, 2}, {0, 1, 0}).bounds();
    EXPECT_TRUE(artest::near(offset.min, {-1, 0, -1}));
    EXPECT_TRUE(artest::near(offset.max, {1, 2, 1}));
}

TEST(MaterialTest, TexturesLoadFromReadableFilesOnly) {
    TemporaryContainer container;
    std::string picture = container.path() + "/picture.png";
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the material reads them.
    std::ofstream(picture, std::ios::binary) << "not decoded, only read";
    std::string empty = container.path() + "/empty.png";
    std::ofstream(empty, std::ios::binary).flush();

    UnlitMaterial loaded(URL::fileURL(picture));
    ASSERT_TRUE(loaded.texture);
    EXPECT_EQ(loaded.texture->path, picture);
    // The text written above is 22 characters long, one byte each.
    EXPECT_EQ(loaded.texture->byteCount, 22u);
    EXPECT_EQ(loaded.tint, MaterialColor::white());

    struct Case {
        const char* name;
        URL url;
        const char* logged;
    } cases[] = {
        {"missing file", URL::fileURL(container.path() + "/missing.png"), "is not a file"},
        {"a folder", URL::fileURL(container.path(), true), "is not a file"},
        {"empty file", URL::fileURL(empty), "is empty"},
        {"not a file URL", *URL::parse("https://example.com/picture.png"), "is not a file URL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so that the count below sees that case's message alone.
        LogCapture log;
        UnlitMaterial material(c.url);
        EXPECT_FALSE(material.texture);
        EXPECT_EQ(log.countContaining(c.logged, "ar"), 1u);
    }

    // The color and the tint are held separately: changing the tint's alpha leaves the color as
    // constructed.
    UnlitMaterial tinted(MaterialColor{0.2f, 0.4f, 0.6f, 1});
    tinted.tint.alpha = 0.5f;
    EXPECT_EQ(tinted.color, (MaterialColor{0.2f, 0.4f, 0.6f, 1}));
    EXPECT_FALSE(tinted.texture);
    SimpleMaterial simple(MaterialColor{1, 0, 0, 1}, 0.2f, 1);
    EXPECT_FLOAT_EQ(simple.roughness, 0.2f);
    EXPECT_FLOAT_EQ(simple.metallic, 1);
}

}  // namespace
}  // namespace platform::ar
