/*
 * Offers a file to other applications through one process-wide object, with an alert to fall back
 * on. The shorter overload takes the presenter's view frame as the rectangle and hands on to the
 * longer one, which stores a new platform controller for the URL before it tries the menu. A false
 * return from the menu leads to the localized alert.
 */
#include "Zova/kit/NUVDocumentInteractionController.hpp"

#include <mutex>

#include "Platform/documents/DocumentInteractionController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/ui/presentations/AlertDialogAction.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

NUVDocumentInteractionController& NUVDocumentInteractionController::sharedDocumentInteractionController() {
    static std::once_flag once;
    static NUVDocumentInteractionController* shared = nullptr;
    // First calls from several threads still build one object. It is never deleted, so the
    // reference stays valid until the process ends.
    std::call_once(once, [] { shared = new NUVDocumentInteractionController(); });
    return *shared;
}

void NUVDocumentInteractionController::presentOpenInMenuWithURL(const platform::URL& url,
                                                                const std::shared_ptr<platform::ViewController>& presenter) {
    // Leaves the stored controller alone; the longer overload replaces it before making the same
    // test.
    if (!presenter) return;
    presentOpenInMenuWithURL(url, presenter->view()->frame(), presenter);
}

void NUVDocumentInteractionController::presentOpenInMenuWithURL(const platform::URL& url, platform::Rect rect,
                                                                const std::shared_ptr<platform::ViewController>& presenter) {
    // Replacing it releases the last file's controller; this one stays until the next offer.
    documentController_ = platform::DocumentInteractionController::make(url);
    if (!presenter) return;
    // A true return ends the offer, so the alert is built only after a false one.
    if (documentController_->presentOpenInMenu(rect, presenter->view(), true)) return;
    auto& localizer = NUVLocalization::sharedLocalizer();
    auto alert = platform::AlertDialog::make(localizer.localizedStringForKey(NoAppTitleKey),
                                             localizer.localizedStringForKey(NoAppMessageKey),
                                             platform::AlertDialog::Style::Alert);
    alert->addAction(platform::AlertDialogAction::make(localizer.localizedStringForKey(OKTitleKey),
                                                       platform::AlertDialogAction::Style::Default));
    presenter->present(alert, true);
}

}  // namespace zova
