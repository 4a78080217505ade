// The close route: the content viewer records its time and leaves, at once or after the learner
// confirmed.

#include <memory>
#include <optional>
#include <string>

#include "Platform/net/URLRequest.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/foundation/ViewControllerHelpers.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/web/ui/NUVContentViewerRole.hpp"
#include "Zova/web/ui/NUVInteractivityRequestHandler.hpp"

namespace zova {

namespace {

// The viewer records its time, then leaves the way it came: dismissed when presented, popped
// when pushed.
void NUVInteractivityCloseViewer(const std::weak_ptr<platform::ViewController>& weakContainer) {
    auto container = weakContainer.lock();
    auto* viewer = dynamic_cast<NUVContentViewerRole*>(container.get());
    if (!viewer) return;
    viewer->captureSpentTimeOnContentEvent();
    auto navigation = container->navigationController();
    if (!navigation) {
        platform::Log::info("web", "the content viewer has no navigation controller to close");
        return;
    }
    if (ViewControllerHelpers::isPresentedModally(*container))
        navigation->dismiss(true);
    else
        navigation->popViewController(true);
}

}  // namespace

void NUVInteractivityRequestHandler::closeInteractivityRequest(
    const platform::URLRequest& request, const std::shared_ptr<platform::WebView>&,
    const std::shared_ptr<platform::ViewController>& containingViewController) {
    // Only the content viewer is closed: any other host is not the page's to close, so it is
    // not asked either.
    if (!dynamic_cast<NUVContentViewerRole*>(containingViewController.get())) {
        platform::Log::info("web", "a close request from a screen that is no content viewer closes nothing");
        return;
    }
    // A payload that does not read asks, with the default text.
    bool confirm = true;
    std::optional<std::string> message;
    auto reading = readPayload(request.url, ClosePrefix, PayloadShape::AnyValue);
    if (reading.payload && reading.payload->dictionary()) {
        const platform::Value* show = value(*reading.payload, "showConfirmation");
        confirm = show && show->boolValue().value_or(false);
        message = text(*reading.payload, "confirmationMessage");
    }
    std::weak_ptr<platform::ViewController> weakContainer = containingViewController;
    if (!confirm) {
        NUVInteractivityCloseViewer(weakContainer);
        return;
    }
    auto& localizer = NUVLocalization::sharedLocalizer();
    auto alert = platform::AlertDialog::make(
        "", message ? *message : localizer.localizedValueForKey(CloseMessageKey),
        NUVDeviceAdditions::isTavix() ? platform::AlertDialog::Style::Alert : platform::AlertDialog::Style::ActionSheet);
    alert->addAction(platform::AlertDialogAction::make(
        localizer.localizedValueForKey("NUV.ALERT.OK.TITLE"), platform::AlertDialogAction::Style::Default,
        [weakContainer](const platform::AlertDialogAction&) { NUVInteractivityCloseViewer(weakContainer); }));
    alert->addAction(platform::AlertDialogAction::make(localizer.localizedValueForKey("NUV.ALERT.CANCEL.TITLE"),
                                                       platform::AlertDialogAction::Style::Cancel));
    containingViewController->present(alert, true);
}

}  // namespace zova
