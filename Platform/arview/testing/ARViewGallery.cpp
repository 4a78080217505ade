/*
 * Builds the AR gallery pages from a scripted room. Opening a page installs a controller, whose
 * view creates a session and gives it to both the scene view and the coaching overlay. The boxes
 * are added to the scene before the session runs. On a manual clock the view's constructor then
 * steps the session frame by frame to the wanted moment, so the page is ready at its first
 * drawing.
 */
#include "Platform/arview/testing/ARViewGallery.hpp"

#include <cmath>
#include <memory>

#include "Platform/ar/AnchorEntity.hpp"
#include "Platform/ar/ModelEntity.hpp"
#include "Platform/ar/Scene.hpp"
#include "Platform/ar/Session.hpp"
#include "Platform/arview/ARSceneView.hpp"
#include "Platform/arview/CoachingOverlayView.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"

namespace platform::ar {

namespace {

ScriptedWorld tiltedDemoRoom() {
    ScriptedWorld world = ScriptedWorld::demoRoom();
    // The room's keys again, each 2.5 m back and turned 15° down: a key at the same time
    // replaces the room's.
    const Quaternion down = Quaternion::fromAngleAxis(-0.261799f, {1, 0, 0});
    const Quaternion left = Quaternion::fromAngleAxis(0.174533f, {0, 1, 0});
    const Float3 back{0, 0, 2.5f};
    world.addPoseKey(0, back, down);
    // The tilt applies first and the 10° turn (0.174533 rad) second, about the room's vertical
    // axis, so the horizon stays level; the other order would roll the picture.
    world.addPoseKey(6, back, left * down);
    world.addPoseKey(12, back, down);
    return world;
}

std::shared_ptr<AnchorEntity> placedBox(std::string name, Transform at, Float3 size, MaterialColor color) {
    auto anchor = std::make_shared<AnchorEntity>(AnchoringTarget::world(at));
    // Built in place: GCC 12 takes the copy out of a braced list for an uninitialised optional.
    std::vector<Material> materials;
    materials.emplace_back(std::in_place_type<SimpleMaterial>, color, 0.4f, 0.0f);
    auto box = std::make_shared<ModelEntity>(MeshResource::box(size.x, size.y, size.z, 0.01f), std::move(materials),
                                             std::move(name));
    // The box's origin is its middle: a height of 0.35 is lifted by 0.175 to put its underside at
    // the anchor.
    box->setPosition({0, size.y / 2, 0});  // standing on the surface
    // drawScene paints a box from its collision shape; a box model without one would not show.
    box->generateCollisionShapes(false);
    anchor->addChild(box);
    return anchor;
}

// The overlay is added after the scene view and so lies above it. Both start with no size and fill
// the bounds at layout.
class ARGalleryView : public View {
public:
    explicit ARGalleryView(double secondsIn) {
        WorldTrackingConfiguration configuration;
        configuration.planeDetection = PlaneDetection::horizontal() | PlaneDetection::vertical();
        auto session = std::make_shared<Session>(tiltedDemoRoom());
        scene = std::make_shared<ARSceneView>(Rect{}, session);
        scene->environment().sceneUnderstanding.insert(ARViewEnvironment::SceneUnderstandingOptions::occlusion());
        scene->environment().lighting.intensityExponent = 1.5f;
        addSubview(scene);
        coaching = std::make_shared<CoachingOverlayView>();
        coaching->setSession(session);
        coaching->setGoal(CoachingGoal::AnyPlane);
        addSubview(coaching);

        scene->scene().addAnchor(
            placedBox("FloorBox", {{1, 1, 1}, Quaternion::fromAngleAxis(0.5f, {0, 1, 0}), {-0.25f, -1.4f, -0.4f}},
                      {0.35f, 0.35f, 0.35f}, {0.16f, 0.47f, 0.96f, 1}));
        // On the wall: the anchor's Y axis is the wall's normal (toward the camera).
        const Quaternion facingCamera = Quaternion::fromAngleAxis(1.570796f, {1, 0, 0});
        // The quarter turn takes Y to +Z, so the 0.04 is how far the badge stands out from the
        // wall, and the 0.4 its extent up and down.
        scene->scene().addAnchor(placedBox("WallBadge", {{1, 1, 1}, facingCamera, {-0.7f, -0.1f, -2}},
                                           {0.5f, 0.04f, 0.4f}, {0.98f, 0.58f, 0.16f, 1}));
        session->run(configuration);
        // Rounded, not cut off, so a product just below a whole number does not lose a frame. On
        // other clocks no frames are stepped here.
        if (Clock::shared().isManual())
            for (int frame = 0; frame < int(std::lround(secondsIn * Session::FramesPerSecond)); ++frame)
                session->stepFrame();
    }

    void layoutSubviews() override {
        scene->setFrame(bounds());
        coaching->setFrame(bounds());
    }

    std::shared_ptr<ARSceneView> scene;
    std::shared_ptr<CoachingOverlayView> coaching;
};

// Keeps only the time until the view is loaded; the session is created and run at that point, not
// with the controller.
class ARGalleryScreen : public ViewController {
public:
    explicit ARGalleryScreen(double secondsIn) : secondsIn_(secondsIn) {}
    void loadView() override { setView(std::make_shared<ARGalleryView>(secondsIn_)); }

private:
    double secondsIn_;
};

}  // namespace

void registerARViewGallery(ScreenCatalogue& catalogue) {
    catalogue.registerScreen("gallery.arview", [](Window& window) {
        // Half a second after the pose key at 6, the one turned left. Each opening makes a new
        // controller, so pages share no session.
        window.setRootViewController(std::make_shared<ARGalleryScreen>(6.5));
    });
    catalogue.registerScreen("gallery.arview.coaching", [](Window& window) {
        window.setRootViewController(std::make_shared<ARGalleryScreen>(0.2));
    });
}

}  // namespace platform::ar
