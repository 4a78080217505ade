#pragma once
// The live AR scene of the badge viewer: owns the session set-up on the AR view, the coaching
// overlay, the focus indicator, the badges placed in the room and the pictures taken of it. The
// container makes it from the "ARViewController" scene of "Main" and hands it the badge (single
// style, activeBadge) or the shared list (multiple style, viewModel). Main thread.
//
// A tap on a placed badge opens its sheet; a tap anywhere else places the badge to place on the
// detected surface under the finger (ARViewControllerPlacement.cpp).

#include <memory>
#include <optional>
#include <string_view>

#include "Platform/ar/RaycastResult.hpp"
#include "Platform/ar/SessionDelegate.hpp"
#include "Platform/arview/CoachingOverlayDelegate.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/geometry/Point.hpp"
#include "Platform/ui/presentations/TransitioningDelegate.hpp"
#include "Zova/achievements/ui/ar/ARBadge.hpp"
#include "Zova/achievements/ui/ar/EntityStack.hpp"

namespace platform {
class GestureRecognizer;
class Image;
class Object;
}  // namespace platform

namespace platform::ar {
class ARSceneView;
class CoachingOverlayView;
}  // namespace platform::ar

namespace zova {

class ARViewContainerViewModel;
class FocusEntity;

class ARViewController : public platform::ViewController,
                         public platform::ar::SessionDelegate,
                         public platform::ar::CoachingOverlayDelegate,
                         public platform::TransitioningDelegate {
public:
    static constexpr const char* StoryboardIdentifier = "ARViewController";
    static constexpr const char* ArViewOutlet = "arView";
    static constexpr const char* CameraTappedAction = "cameraTapped:";
    static constexpr const char* TapAction = "presentBadgeDetailViewController:";
    // The camera shutter.
    static constexpr unsigned ShutterSoundID = 1108;
    static constexpr double LightingIntensityExponent = 1.5;
    // Distance scaling of framed badges: d² times the factor, never below the floor.
    static constexpr float DistanceScaleFactor = 0.107142866f;
    static constexpr float MinimumDistanceScale = 0.75f;
    static constexpr const char* AccessibilityDescription = "Tap to select, drag to move, or pinch to resize.";
    static constexpr const char* PlacedEventID = "ARAchievementPlaced";
    static constexpr const char* TelemetryOrigin = "ARViewController";

    static constexpr const char* LogCategory = "ar";
    static constexpr const char* NoEntityMessage = "DEBUG: no entity found";
    static constexpr const char* NotAnchorEntityMessage = "DEBUG: can't cast to AnchorEntity";
    static constexpr const char* BadgeNotRetrievedMessage = "DEBUG: badge not retrieved";
    static constexpr const char* LimitMessage = "DEBUG: max number of badges in scene already";
    static constexpr const char* RaycastFailedMessage = "DEBUG: Ray Cast result failed";

    ARViewController();
    ~ARViewController() override;
    std::string_view className() const override { return "ARViewController"; }

    // The scene's outlet; the view hierarchy owns the AR view.
    std::weak_ptr<platform::ar::ARSceneView> arView;
    // Single style: what the next tap on empty space places.
    std::shared_ptr<ARBadge> activeBadge;
    // Multiple style: the badges still to place, the first up next.
    std::shared_ptr<ARViewContainerViewModel> viewModel;
    std::shared_ptr<FocusEntity> focusSquare;
    EntityStack arBadgeStack;
    const std::shared_ptr<platform::ar::CoachingOverlayView> coachingOverlay;
    bool isCameraAccessGranted = false;
    // The last picture request the container served.
    long screenshotCounter = 0;

    // The scene's layout: a root view holding the AR view (over the given session; none: the
    // view's own demo room), connected to `arView`.
    static void registerLayout(std::shared_ptr<platform::ar::Session> session = nullptr);

    void viewDidLoad() override;

    void setupARSession();
    void setupCoachingOverlay();

    // Takes a picture of the scene without the focus indicator.
    void cameraTapped(platform::Object* sender);
    // Completion of every picture of the scene.
    static void handleSnapshot(std::shared_ptr<platform::Image> image, std::weak_ptr<ARViewController> controller);

    // Tap on the AR view: a placed badge opens its sheet, anything else places.
    void presentBadgeDetailViewController(platform::GestureRecognizer& recognizer);
    void placeBadge(platform::Point point);
    // Square metres between the camera and the result; none without a current frame.
    std::optional<float> squaredDistanceToCamera(const platform::ar::RaycastResult& result) const;
    // A fresh copy of the active badge takes its place.
    void renewActiveBadge();

    // Session and overlay callbacks: accepted and ignored.
    void sessionDidAddAnchors(platform::ar::Session&, const std::vector<platform::ar::PlaneAnchor>&) override {}
    void sessionDidRemoveAnchors(platform::ar::Session&, const std::vector<platform::ar::PlaneAnchor>&) override {}
    void sessionCameraDidChangeTrackingState(platform::ar::Session&, const platform::ar::Camera&) override {}
    void coachingOverlayViewWillActivate(platform::ar::CoachingOverlayView&) override {}
    void coachingOverlayViewDidDeactivate(platform::ar::CoachingOverlayView&) override {}
    void coachingOverlayViewDidRequestSessionReset(platform::ar::CoachingOverlayView&) override {}

    std::shared_ptr<platform::PresentationController> presentationControllerFor(
        const std::shared_ptr<platform::ViewController>& presented,
        const std::shared_ptr<platform::ViewController>& presenting,
        const std::shared_ptr<platform::ViewController>& source) override;

private:
    std::shared_ptr<ARViewController> sharedSelf();
};

}  // namespace zova
