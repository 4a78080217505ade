/*
 * Turns a finished tap on the AR view into either a sheet for the badge under the finger or a new
 * badge on a detected plane. Placement takes the active badge or the first of the list, raycasts,
 * builds and scales the entity, and only then touches the shared state: the scene, arBadgeStack,
 * the active badge and the list. That order matters, since an early return before it leaves the
 * badge still to be placed.
 */
#include <string>

#include "Platform/ar/AnchorEntity.hpp"
#include "Platform/ar/ModelEntity.hpp"
#include "Platform/ar/Scene.hpp"
#include "Platform/ar/Session.hpp"
#include "Platform/arview/ARSceneView.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/declarative/HostingController.hpp"
#include "Platform/ui/gestures/GestureRecognizer.hpp"
#include "Zova/achievements/ui/ar/ARBadgesSheet.hpp"
#include "Zova/achievements/ui/ar/ARViewContainerViewModel.hpp"
#include "Zova/achievements/ui/ar/ARViewController.hpp"
#include "Zova/telemetry/reporter/app/NUVTeleMetrics.hpp"

namespace zova {
namespace {

bool hasBadgesToPlace(const std::shared_ptr<ARViewContainerViewModel>& model) {
    return model && !model->badges.value().empty();
}

}  // namespace

void ARViewController::presentBadgeDetailViewController(platform::GestureRecognizer& recognizer) {
    if (recognizer.state() != platform::GestureRecognizerState::Ended) return;
    auto view = arView.lock();
    if (!view) return;
    const platform::Point location = recognizer.locationInView(view.get());
    auto entity = view->entity(location);
    // Only a tap that hits no entity places a badge. A hit entity without an anchor entity, or
    // without an entry in arBadgeStack, is logged and ends the tap.
    if (!entity) {
        platform::Log::info(ARViewController::LogCategory, NoEntityMessage);
        placeBadge(location);
        return;
    }
    auto anchor = std::dynamic_pointer_cast<platform::ar::AnchorEntity>(entity->anchor());
    if (!anchor) {
        platform::Log::info(ARViewController::LogCategory, NotAnchorEntityMessage);
        return;
    }
    auto badge = arBadgeStack.find(anchor.get());
    if (!badge) {
        platform::Log::info(ARViewController::LogCategory, BadgeNotRetrievedMessage);
        return;
    }
    std::weak_ptr<ARBadge> weakBadge = badge;
    ARBadgesSheet sheet(sharedSelf(), badge, std::nullopt, [weakBadge](platform::Color frame, platform::Color canvas) {
        auto target = weakBadge.lock();
        if (!target) return;
        target->selectedFrameColor.set(frame);
        target->selectedCanvasColor.set(canvas);
    });
    auto host = std::make_shared<platform::declarative::HostingController>(std::move(sheet));
    // A clear background with an over-full-screen presentation keeps the AR scene visible behind
    // the sheet.
    host->view()->setBackgroundColor(platform::Color::clear());
    host->setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
    present(host, true);
}

void ARViewController::placeBadge(platform::Point point) {
    auto view = arView.lock();
    if (!view) return;
    std::shared_ptr<ARBadge> badge = activeBadge;
    if (!badge && viewModel && !viewModel->badges.value().empty()) badge = viewModel->badges.value().front();
    if (!badge) {
        platform::Log::info(ARViewController::LogCategory, LimitMessage);
        return;
    }
    // The limit holds only while the list has nothing left. With numberOfTimesEarned 2 and no
    // list, taps at counts 0 and 1 may place a badge, and the one at count 2 is logged.
    if (long(arBadgeStack.count()) >= badge->numberOfTimesEarned && !hasBadgesToPlace(viewModel)) {
        platform::Log::info(ARViewController::LogCategory, LimitMessage);
        return;
    }
    auto results = view->raycast(point, platform::ar::RaycastTarget::ExistingPlaneGeometry, platform::ar::PlaneAlignment::Any);
    if (results.empty()) {
        platform::Log::info(ARViewController::LogCategory, RaycastFailedMessage);
        return;
    }
    const platform::ar::RaycastResult result = results.front();
    badge->place(result, platform::Color::white());
    if (!badge->modelEntity) return;

    badge->modelEntity->setAccessibilityElement(true);
    badge->modelEntity->setAccessibilityLabel(badge->badgeTitle);
    badge->modelEntity->setAccessibilityDescription(AccessibilityDescription);

    // A badge on a wall cannot be turned.
    const auto gestures = result.targetAlignment == platform::ar::PlaneAlignment::Vertical
                              ? platform::ar::EntityGestures::scale() | platform::ar::EntityGestures::translation()
                              : platform::ar::EntityGestures::all();
    (void)view->installGestures(gestures, badge->modelEntity);

    if (badge->badgetype == BadgeType::framedBadge) {
        // The scale grows with the square of the distance: at 2 m, 4 × 0.107142866 is about 0.43,
        // so the floor 0.75 applies; at 4 m, 16 × 0.107142866 gives about 1.71. The two meet at 7
        // square metres, roughly 2.65 m. Without a camera frame the floor is used.
        float scale = MinimumDistanceScale;
        if (auto d2 = squaredDistanceToCamera(result)) scale = std::max(*d2 * DistanceScaleFactor, MinimumDistanceScale);
        if (badge->anchor) badge->anchor->setScale({scale, scale, scale});
    }
    if (!badge->anchor) return;
    view->scene().addAnchor(badge->anchor);
    arBadgeStack.push(badge);
    // The stack now holds the placed object, so the next tap needs a new one with its own anchor.
    renewActiveBadge();
    if (hasBadgesToPlace(viewModel)) {
        // Edited as a copy and set once, so observers hear a single change.
        auto remaining = viewModel->badges.value();
        remaining.erase(remaining.begin());
        viewModel->badges.set(std::move(remaining));
    }
    NUVTeleMetrics::sharedInstance()->recordEventWithTelemetricsID(PlacedEventID, TelemetryOrigin,
                                                                   std::to_string(badge->badgeID));
}

std::optional<float> ARViewController::squaredDistanceToCamera(const platform::ar::RaycastResult& result) const {
    auto view = arView.lock();
    if (!view) return std::nullopt;
    const auto& frame = view->session().currentFrame();
    if (!frame) return std::nullopt;
    // Camera at (0, 1.5, 0) and hit at (1, 0, -2) give 1 + 2.25 + 4 = 7.25, which placeBadge()
    // turns into a scale of about 0.78. No root is taken, as the scale needs the square.
    const platform::ar::Float3 camera = frame->camera.transform.translationPart();
    const platform::ar::Float3 hit = result.worldTransform.translationPart();
    const float dx = camera.x - hit.x, dy = camera.y - hit.y, dz = camera.z - hit.z;
    return dx * dx + dy * dy + dz * dz;
}

void ARViewController::renewActiveBadge() {
    if (!activeBadge) return;
    auto renewed = std::make_shared<ARBadge>(activeBadge->badgeID, activeBadge->badgePath, activeBadge->badgeTitle,
                                             activeBadge->badgeDescription, activeBadge->badgeDate,
                                             activeBadge->numberOfTimesEarned);
    // The type is not among the constructor arguments, so it is copied separately; colours chosen
    // for the placed badge are not carried over.
    renewed->badgetype = activeBadge->badgetype;
    activeBadge = std::move(renewed);
}

}  // namespace zova
