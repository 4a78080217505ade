/*
 * Starts the live AR scene and takes pictures of it. viewDidLoad looks at the camera permission
 * and leads to setupARSession, which runs the session and then adds the coaching overlay, the
 * focus indicator and the tap recognizer. Outlet and actions are declared by name in the
 * constructor, so the layout and the recognizer can reach them later. Pictures hide the focus
 * indicator first and end in handleSnapshot, which brings it back.
 */
#include "Zova/achievements/ui/ar/ARViewController.hpp"

#include "Platform/ar/Session.hpp"
#include "Platform/ar/WorldTrackingConfiguration.hpp"
#include "Platform/arview/ARSceneView.hpp"
#include "Platform/arview/CoachingOverlayView.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/services/MediaCaptureAuthorization.hpp"
#include "Platform/services/PhotoLibrary.hpp"
#include "Platform/services/SystemSound.hpp"
#include "Platform/ui/gestures/TapGesture.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Zova/achievements/ui/ar/focus/FocusEntity.hpp"
#include "Zova/achievements/ui/ar/focus/FocusEntityComponent.hpp"
#include "Zova/kit/HalfModalPresentationController.hpp"

namespace zova {

ARViewController::ARViewController() : coachingOverlay(std::make_shared<platform::ar::CoachingOverlayView>()) {
    declareOutlet(ArViewOutlet, arView);
    declareAction(CameraTappedAction, [this](platform::Object* sender, const platform::Event*) { cameraTapped(sender); });
    declareAction(TapAction, [this](platform::Object* sender, const platform::Event*) {
        if (auto* recognizer = dynamic_cast<platform::GestureRecognizer*>(sender))
            presentBadgeDetailViewController(*recognizer);
    });
}

ARViewController::~ARViewController() = default;

// shared_from_this() needs an owning shared_ptr, so this cannot be used in the constructor; the
// scene factory creates the controller with make_shared.
std::shared_ptr<ARViewController> ARViewController::sharedSelf() {
    return std::static_pointer_cast<ARViewController>(shared_from_this());
}

void ARViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    using Authorization = platform::MediaCaptureAuthorization;
    switch (Authorization::authorizationStatusForVideo()) {
        case Authorization::Status::Authorized:
            isCameraAccessGranted = true;
            setupARSession();
            break;
        case Authorization::Status::NotDetermined: {
            // Weak, because the controller may be gone by the time the user answers the prompt.
            std::weak_ptr<ARViewController> weakSelf = sharedSelf();
            Authorization::requestAccessForVideo([weakSelf](bool granted) {
                // The controller is main-thread only, so the answer is carried over to the main
                // queue before a member is touched.
                platform::DispatchQueue::main()->sync([weakSelf, granted] {
                    auto self = weakSelf.lock();
                    if (!self) return;
                    // Set before setupARSession(), which creates the focus indicator only when
                    // this flag is true.
                    self->isCameraAccessGranted = granted;
                    self->setupARSession();
                });
            });
            break;
        }
        // No session, overlay or tap recognizer is set up here, so a tap cannot place a badge.
        case Authorization::Status::Denied:
        case Authorization::Status::Restricted:
            break;
    }
}

void ARViewController::setupARSession() {
    auto view = arView.lock();
    if (!view) return;
    platform::ar::WorldTrackingConfiguration configuration;
    // Both directions, because badges can go on level surfaces as well as on walls.
    configuration.planeDetection = platform::ar::PlaneDetection::horizontal() | platform::ar::PlaneDetection::vertical();
    if (platform::ar::WorldTrackingConfiguration::supportsSceneReconstruction()) configuration.sceneReconstruction = true;
    configuration.worldAlignment = platform::ar::WorldAlignment::Gravity;
    view->session().run(configuration, platform::ar::SessionRunOptions::none());
    view->environment().sceneUnderstanding.insert(
        platform::ar::ARViewEnvironment::SceneUnderstandingOptions::occlusion());
    view->session().setDelegate(std::static_pointer_cast<platform::ar::SessionDelegate>(sharedSelf()));
    setupCoachingOverlay();
    if (isCameraAccessGranted) focusSquare = FocusEntity::create(view, FocusEntityComponent::classic());
    // TapAction is the name declared in the constructor, which forwards the tap to
    // presentBadgeDetailViewController().
    auto tap = platform::GestureRecognizer::make<platform::TapGesture>(sharedSelf(), platform::Action(TapAction));
    view->addGestureRecognizer(tap);
    view->environment().lighting.intensityExponent = float(LightingIntensityExponent);
}

void ARViewController::setupCoachingOverlay() {
    auto view = arView.lock();
    if (!view) return;
    coachingOverlay->setSession(view->sharedSession());
    coachingOverlay->setDelegate(std::static_pointer_cast<platform::ar::CoachingOverlayDelegate>(sharedSelf()));
    // Must be off, or the constraints generated from the overlay's frame would conflict with the
    // four below.
    coachingOverlay->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Added before the constraints are activated, because they need a common ancestor of the
    // overlay and the root view.
    view->addSubview(coachingOverlay);
    auto root = this->view();
    platform::LayoutConstraint::activate({
        coachingOverlay->centerXAnchor().constraintEqualTo(root->centerXAnchor()),
        coachingOverlay->centerYAnchor().constraintEqualTo(root->centerYAnchor()),
        coachingOverlay->widthAnchor().constraintEqualTo(root->widthAnchor()),
        coachingOverlay->heightAnchor().constraintEqualTo(root->heightAnchor()),
    });
    coachingOverlay->setActivatesAutomatically(true);
    coachingOverlay->setGoal(platform::ar::CoachingGoal::AnyPlane);
}

void ARViewController::cameraTapped(platform::Object*) {
    auto view = arView.lock();
    if (!view) return;
    // Must come before the snapshot so that the indicator is not in the picture; handleSnapshot()
    // enables it again.
    if (focusSquare) focusSquare->setEnabled(false);
    std::weak_ptr<ARViewController> weakSelf = sharedSelf();
    view->snapshot(false, [weakSelf](std::shared_ptr<platform::Image> image) { handleSnapshot(std::move(image), weakSelf); });
}

void ARViewController::handleSnapshot(std::shared_ptr<platform::Image> image, std::weak_ptr<ARViewController> controller) {
    // Saving comes before the controller is locked: if the viewer closes while the picture is
    // being made, the picture is still handed to the library, but without the sound. A null image
    // is neither saved nor sounded.
    if (image) platform::PhotoLibrary::sharedPhotoLibrary().saveImage(image);
    auto self = controller.lock();
    if (!self) return;
    // Whatever the picture brought, the learner needs to see where a badge would land again.
    if (self->focusSquare) self->focusSquare->setEnabled(true);
    if (image) platform::SystemSound::play(ShutterSoundID);
}

std::shared_ptr<platform::PresentationController> ARViewController::presentationControllerFor(
    const std::shared_ptr<platform::ViewController>& presented, const std::shared_ptr<platform::ViewController>&,
    const std::shared_ptr<platform::ViewController>&) {
    return std::make_shared<HalfModalPresentationController>(presented, sharedSelf());
}

}  // namespace zova
