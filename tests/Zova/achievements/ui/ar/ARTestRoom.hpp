#pragma once
// A scripted room for the AR badge screens on the manual clock: the camera at the origin looking
// down −Z, tracking normally; a floor 1.4 m below detected at a chosen time; walls at chosen
// distances ahead, facing the camera. The AR view controller is loaded from its scene layout over
// a session of that room in a key window, with the camera permission of the test's choosing; a
// badge image is a real file in a private temporary folder.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Platform/ar/Scene.hpp"
#include "Platform/ar/ScriptedWorld.hpp"
#include "Platform/ar/Session.hpp"
#include "Platform/arview/ARSceneView.hpp"
#include "Platform/arview/testing/ARSceneViewDriver.hpp"
#include "Platform/services/MediaCaptureAuthorization.hpp"
#include "Platform/services/PhotoLibrary.hpp"
#include "Platform/services/PhotoLibraryAuthorization.hpp"
#include "Platform/services/SystemSound.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/achievements/ui/ar/ARBadge.hpp"
#include "Zova/achievements/ui/ar/ARViewController.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace artestroom {

using namespace platform::ar;

constexpr float FloorDepth = 1.4f;

struct Room {
    // Seconds of world time; negative: never.
    double floorAt = 0.1;
    std::vector<float> wallDistances;
    double wallsAt = 0.1;
};

inline ScriptedWorld world(const Room& room) {
    ScriptedWorld world;
    world.addPoseKey(0, {}, Quaternion::identity());
    if (room.floorAt >= 0) world.addPlane(ScriptedPlane::floor({0, -FloorDepth, -2}, room.floorAt, {{0, 6, 6}}));
    for (float distance : room.wallDistances)
        world.addPlane(ScriptedPlane::wall({0, 0, -distance}, {0, 0, 1}, room.wallsAt, {{0, 4, 4}}));
    return world;
}

class ARRoomTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        platform::MediaCaptureAuthorization::reset();
        platform::SystemSound::clearRecords();
        folder = std::filesystem::temp_directory_path() /
                 ("arroom-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    }
    void TearDown() override {
        arDriver.reset();
        controller.reset();
        session.reset();
        driver->runUntilIdle();
        platform::LayoutResource::reset();
        platform::MediaCaptureAuthorization::reset();
        platform::PhotoLibraryAuthorization::reset();
        platform::PhotoLibrary::sharedPhotoLibrary().setFolder(platform::PhotoLibrary::sharedPhotoLibrary().folder());
        platform::SystemSound::clearRecords();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        UITest::TearDown();
    }

    // The controller shown full window over the room; its view loaded with the permission as set.
    void load(const Room& room, std::function<void(zova::ARViewController&)> before = {}) {
        session = std::make_shared<Session>(world(room));
        zova::ARViewController::registerLayout(session);
        controller = std::make_shared<zova::ARViewController>();
        if (before) before(*controller);
        window->setRootViewController(controller);
        driver->runUntilIdle();
        if (auto view = controller->arView.lock()) arDriver = std::make_unique<ARSceneViewDriver>(*driver, view);
    }
    void loadGranted(const Room& room, std::function<void(zova::ARViewController&)> before = {}) {
        platform::MediaCaptureAuthorization::setAuthorizationStatus(platform::MediaCaptureAuthorization::Status::Authorized);
        load(room, std::move(before));
        frames(12);
    }
    void frames(int count) { arDriver->advanceFrames(count); }
    std::shared_ptr<ARSceneView> arView() const { return controller->arView.lock(); }

    // A real image file for a badge.
    std::string badgeImage(const std::string& name = "badge.png") const {
        auto path = folder / name;
        std::ofstream(path, std::ios::binary) << "\x89PNG\r\n\x1a\n-badge";
        return path.string();
    }
    std::shared_ptr<zova::ARBadge> badge(long id, long earned, std::string path = {}) const {
        return std::make_shared<zova::ARBadge>(id, path.empty() ? badgeImage() : path, "Badge " + std::to_string(id),
                                               "Earned for " + std::to_string(id), "", earned);
    }
    // The screen point of a world point.
    platform::Point pointOf(Float3 world) const { return *arView()->project(world); }

    std::filesystem::path folder;
    std::shared_ptr<Session> session;
    std::shared_ptr<zova::ARViewController> controller;
    std::unique_ptr<ARSceneViewDriver> arDriver;
};

}  // namespace artestroom
