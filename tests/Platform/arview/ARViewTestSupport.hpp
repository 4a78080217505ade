#pragma once
// An AR view in a key window over a small scripted world, on the manual clock, with the view's
// driver; and the worlds the AR view tests look at.

#include <memory>

#include "Platform/ar/AnchorEntity.hpp"
#include "Platform/ar/ModelEntity.hpp"
#include "Platform/ar/Scene.hpp"
#include "Platform/ar/ScriptedWorld.hpp"
#include "Platform/ar/Session.hpp"
#include "Platform/arview/ARSceneView.hpp"
#include "Platform/arview/testing/ARSceneViewDriver.hpp"
#include "tests/Platform/ar/ArTestSupport.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace arviewtest {

using namespace platform::ar;

// The camera 1.5 m above the origin looking straight down (the screen's top toward −Z), tracking
// normally from the start; a 4 m floor through the origin detected at 0.1 s.
inline ScriptedWorld floorBelow(float floorSide = 4) {
    ScriptedWorld world;
    world.addPoseKey(0, {0, 1.5f, 0}, Quaternion::fromAngleAxis(-artest::degrees(90), {1, 0, 0}));
    world.addPlane(ScriptedPlane::floor({0, 0, 0}, 0.1, {{0, floorSide, floorSide}}));
    return world;
}

// The camera at the origin looking down −Z at a 4 m wall 2 m ahead, facing it, detected at 0.1 s.
inline ScriptedWorld wallAhead() {
    ScriptedWorld world;
    world.addPoseKey(0, {}, Quaternion::identity());
    world.addPlane(ScriptedPlane::wall({0, 0, -2}, {0, 0, 1}, 0.1, {{0, 4, 4}}));
    return world;
}

inline WorldTrackingConfiguration bothPlanes() {
    WorldTrackingConfiguration configuration;
    configuration.planeDetection = PlaneDetection::horizontal() | PlaneDetection::vertical();
    return configuration;
}

// A box of `size` with one simple material, its collision box generated.
inline std::shared_ptr<ModelEntity> box(Float3 size, MaterialColor color, std::string name = {}) {
    auto entity = std::make_shared<ModelEntity>(MeshResource::box(size.x, size.y, size.z),
                                                std::vector<Material>{SimpleMaterial(color, 0.5f, 0)}, std::move(name));
    entity->generateCollisionShapes(false);
    return entity;
}

class ARViewTest : public UITest {
protected:
    // Not at the window's origin, so points are converted; 3:4, so the aspect shows.
    static constexpr platform::Rect viewFrame{20, 100, 300, 400};

    void start(ScriptedWorld world, WorldTrackingConfiguration configuration = bothPlanes()) {
        session = std::make_shared<Session>(std::move(world));
        view = add<ARSceneView>(window, viewFrame, platform::Rect{}, session);
        session->run(configuration);
        arDriver = std::make_unique<ARSceneViewDriver>(*driver, view);
        arDriver->advanceFrames(12);  // 0.2 s: the plane is there
    }

    platform::Point centre() const { return {150, 200}; }

    // An anchor at the first result under the point, holding `entity`.
    std::shared_ptr<AnchorEntity> placeAt(platform::Point point, const std::shared_ptr<Entity>& entity) {
        auto results = view->raycast(point, RaycastTarget::ExistingPlaneGeometry, PlaneAlignment::Any);
        if (results.empty()) return nullptr;
        auto anchor = std::make_shared<AnchorEntity>(AnchoringTarget::world(Transform(results.front().worldTransform)));
        if (entity) anchor->addChild(entity);
        view->scene().addAnchor(anchor);
        return anchor;
    }

    void TearDown() override {
        arDriver.reset();
        view.reset();
        session.reset();
        UITest::TearDown();
    }

    std::shared_ptr<Session> session;
    std::shared_ptr<ARSceneView> view;
    std::unique_ptr<ARSceneViewDriver> arDriver;
};

}  // namespace arviewtest
