/*
 * Embeds the AR view controller in the declarative viewer. makeViewController instantiates it from
 * the storyboard, turns the stored records into badges, hands over the shared list and leaves the
 * controller in the coordinator. On later renders updateViewController picks it up there and
 * compares the viewer's beacon with the controller's counter to decide whether to take a picture.
 * The snapshot's completion goes to ARViewController::handleSnapshot, which shows the focus
 * indicator again.
 */
#include "Zova/achievements/ui/ar/ARViewContainer.hpp"

#include <cstdint>

#include "Platform/arview/ARSceneView.hpp"
#include "Platform/ui/resources/SceneResource.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeUserData.hpp"
#include "Zova/achievements/ui/ar/ARBadge.hpp"
#include "Zova/achievements/ui/ar/ARViewContainerViewModel.hpp"
#include "Zova/achievements/ui/ar/ARViewController.hpp"
#include "Zova/achievements/ui/ar/focus/FocusEntity.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/store/NUVImageType.hpp"

namespace zova {

std::shared_ptr<ARViewContainer::Coordinator> ARViewContainer::makeCoordinator() const {
    return std::make_shared<Coordinator>();
}

std::shared_ptr<ARBadge> ARViewContainer::makeBadge(const NUVAchievementBadgeUserData& record) {
    const std::int64_t badgeID = record.badgeID().value_or(0);
    std::string path = NUVNetworkImageFetcher::sharedInstance()
                           .imagePathForType(NUVImageTypeAchievementBadge, badgeID)
                           .value_or(std::string());
    std::string title, description;
    if (auto definition = record.metaData()) {
        title = std::string(definition->title().value_or(""));
        description = std::string(definition->desc().value_or(""));
    }
    return std::make_shared<ARBadge>(badgeID, std::move(path), std::move(title), std::move(description), std::string(),
                                     record.totalTimesEarned().value_or(1));
}

std::shared_ptr<platform::ViewController> ARViewContainer::makeViewController(
    platform::declarative::WrapperContext<Coordinator>& context) const {
    auto scene = NUVStoryboardAdditions::mainStoryboard();
    auto made = scene ? scene->instantiateViewController(ARViewController::StoryboardIdentifier) : nullptr;
    auto controller = std::dynamic_pointer_cast<ARViewController>(made);
    // Another class from the scene: a bare controller nothing reaches, so no picture is ever taken.
    if (!controller) return std::make_shared<ARViewController>();

    const auto& model = viewModel.get();
    // Null records are skipped and the others keep their order, so the first valid record becomes
    // the up-next badge when the list starts out empty.
    for (const auto& record : badges)
        if (record) model->append(makeBadge(*record));
    if (badge) controller->activeBadge = makeBadge(*badge);
    controller->viewModel = model;
    // updateViewController finds the controller only through this; the fallback above returns
    // before it, so its updates end at the null check.
    context.coordinator->viewController = controller;
    return controller;
}

void ARViewContainer::updateViewController(platform::ViewController&,
                                           platform::declarative::WrapperContext<Coordinator>& context) const {
    auto controller = std::dynamic_pointer_cast<ARViewController>(context.coordinator->viewController);
    if (!controller) return;
    const int beacon = takeScreenshotBeacon.get();
    // The test is for a difference, not a count: beacon 1 against counter 0 takes one picture, and
    // a jump from 1 to 3 between two renders also takes just one.
    if (beacon == controller->screenshotCounter) return;
    // Without the AR view there is nothing to capture; the counter still follows the beacon, so a
    // later re-render does not take the old request again.
    if (auto view = controller->arView.lock()) {
        if (controller->focusSquare) controller->focusSquare->setEnabled(false);
        // The callback holds the controller weakly, so a pending picture does not keep a closed
        // viewer's controller alive.
        std::weak_ptr<ARViewController> weak = controller;
        view->snapshot(false, [weak](std::shared_ptr<platform::Image> image) {
            ARViewController::handleSnapshot(std::move(image), weak);
        });
    }
    controller->screenshotCounter = beacon;
}

}  // namespace zova
