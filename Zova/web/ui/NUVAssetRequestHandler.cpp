/*
 * Closes the content screen when its page asks for it. A request from a screen that is not a
 * content viewer is only logged. If no interactivity has been launched the viewer closes at once;
 * otherwise the learner is asked first, and only the OK action closes it. Both ways end in the
 * same dismissal, which records the time spent before it leaves the screen.
 */
#include "Zova/web/ui/NUVAssetRequestHandler.hpp"

#include <string>

#include "Platform/runtime/Log.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/foundation/ViewControllerHelpers.hpp"
#include "Zova/kit/NUVAlertAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/web/ui/NUVContentViewerRole.hpp"

namespace zova {

// Accepts null, which the alert's OK action passes when the viewer has gone in the meantime.
void NUVAssetRequestHandler::dismissVC(const std::shared_ptr<platform::ViewController>& controller) {
    if (!controller) return;
    if (auto* viewer = dynamic_cast<NUVContentViewerRole*>(controller.get())) viewer->captureSpentTimeOnContentEvent();
    auto navigation = controller->navigationController();
    if (!navigation) {
        platform::Log::info("web", "the closed content has no navigation controller to leave");
        return;
    }
    // A modal screen has to be dismissed, while a pushed one is popped from its navigation stack.
    if (ViewControllerHelpers::isPresentedModally(*controller))
        navigation->dismiss(true);
    else
        navigation->popViewController(true);
}

void NUVAssetRequestHandler::handleCloseAssetRequest(const platform::URL&, const std::shared_ptr<platform::WebView>&,
                                                     const std::shared_ptr<platform::ViewController>& containingViewController) {
    // The cast of a null controller gives null, so a missing screen takes the same logged exit.
    auto* viewer = dynamic_cast<NUVContentViewerRole*>(containingViewController.get());
    if (!viewer) {
        platform::Log::info("web", "a close request from a screen that is no content viewer closes nothing");
        return;
    }
    if (!viewer->isInteractivityLaunched()) return dismissVC(containingViewController);

    // The viewer may be gone by the time the learner answers.
    std::weak_ptr<platform::ViewController> weakViewer = containingViewController;
    auto& localizer = NUVLocalization::sharedLocalizer();
    auto alert = platform::AlertDialog::make(
        "", localizer.localizedValueForKey(CloseMessageKey),
        NUVDeviceAdditions::isTavix() ? platform::AlertDialog::Style::Alert : platform::AlertDialog::Style::ActionSheet);
    alert->addAction(platform::AlertDialogAction::make(
        localizer.localizedValueForKey(NUVAlertAdditions::OKTitleKey), platform::AlertDialogAction::Style::Default,
        [weakViewer](const platform::AlertDialogAction&) { dismissVC(weakViewer.lock()); }));
    // Has no handler, so choosing it leaves the viewer open.
    alert->addAction(platform::AlertDialogAction::make(localizer.localizedValueForKey(NUVAlertAdditions::CancelTitleKey),
                                                       platform::AlertDialogAction::Style::Cancel));
    containingViewController->present(alert, true);
}

}  // namespace zova
