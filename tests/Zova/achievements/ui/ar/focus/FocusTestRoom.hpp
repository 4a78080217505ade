#pragma once
// An AR view over a room of the test's own for the focus indicator: the camera at the origin,
// pitched down 45° so its view meets a floor 1.4 m below, 1.4 m ahead; an estimated surface a
// little under the floor before it is detected; tracking limited for a while at the start.
// Frames are stepped one at a time with the indicator's own updates switched off, so each step
// is one session frame followed by one updateOnFrame.

#include <memory>
#include <optional>

#include "Zova/achievements/ui/ar/focus/FocusEntity.hpp"
#include "tests/Platform/arview/ARViewTestSupport.hpp"

namespace focustest {

using namespace platform::ar;
using zova::FocusEntity;
using zova::FocusEntityComponent;

struct RoomScript {
    // Seconds of limited tracking from the start.
    double limitedFor = 0;
    // When the floor is detected; none for a room without one.
    std::optional<double> floorAt = 0.5;
    // The tracker's guess below the floor, hit before the floor is detected.
    bool estimatedFloor = true;
    // Metres per second the camera slides along +X.
    float slide = 0;
};

constexpr float FloorHeight = -1.4f;

inline Quaternion pitchedDown() { return Quaternion::fromAngleAxis(-artest::degrees(45), {1, 0, 0}); }

inline ScriptedWorld focusRoom(const RoomScript& script) {
    ScriptedWorld world;
    world.addPoseKey(0, {}, pitchedDown());
    world.addPoseKey(100, {script.slide * 100, 0, 0}, pitchedDown());
    if (script.limitedFor > 0) {
        world.addTrackingChange(0, TrackingState::limited(TrackingState::Reason::Initializing));
        world.addTrackingChange(script.limitedFor, TrackingState::normal());
    }
    if (script.floorAt) world.addPlane(ScriptedPlane::floor({0, FloorHeight, 0}, *script.floorAt, {{0, 6, 6}}));
    if (script.estimatedFloor) world.addEstimatedSurface({{0, FloorHeight - 0.1f, 0}, {0, 1, 0}});
    return world;
}

class FocusRoomTest : public arviewtest::ARViewTest {
protected:
    void open(ScriptedWorld world) {
        session = std::make_shared<Session>(std::move(world));
        view = add<ARSceneView>(window, viewFrame, platform::Rect{}, session);
        session->run(arviewtest::bothPlanes());
        arDriver = std::make_unique<ARSceneViewDriver>(*driver, view);
    }

    // The indicator on the view, updated only by step().
    std::shared_ptr<FocusEntity> place(FocusEntityComponent component = FocusEntityComponent::classic()) {
        focus = FocusEntity::create(view, std::move(component));
        focus->setAutoUpdating(false);
        return focus;
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            arDriver->advanceFrames(1);
            focus->updateOnFrame();
        }
    }

    Float3 oneMetreAhead() const { return focus->cameraAnchor()->convertPositionTo({0, 0, -1}, nullptr); }

    void TearDown() override {
        if (focus) focus->detach();
        focus.reset();
        ARViewTest::TearDown();
    }

    std::shared_ptr<FocusEntity> focus;
};

}  // namespace focustest
