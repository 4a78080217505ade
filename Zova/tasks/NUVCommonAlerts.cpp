/*
 * Builds the content-unavailable alert, presents alerts and carries out the sign-out offered by a
 * button. The show methods present over the host they are given, while presentOverTop finds one
 * through topHost. signOutFromAlert saves the view-as selection as off when that mode is on, then
 * queues the logout. The only state kept here is the two hooks.
 */
#include "Zova/tasks/NUVCommonAlerts.hpp"

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Zova/archive/NUVProfileViewAsSelectionPeristentService.hpp"
#include "Zova/foundation/ViewControllerHelpers.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVProfileViewAsSelection.hpp"

namespace zova {

platform::Hook<std::shared_ptr<platform::ViewController>()>& NUVCommonAlerts::topViewControllerHook() {
    static auto* hook = new platform::Hook<std::shared_ptr<platform::ViewController>()>();
    return *hook;
}

platform::Hook<void()>& NUVCommonAlerts::logoutHook() {
    static auto* hook = new platform::Hook<void()>();
    return *hook;
}

std::shared_ptr<platform::AlertDialog> NUVCommonAlerts::contentUnavailableAlert(bool signOut) {
    auto& texts = NUVLocalization::sharedLocalizer();
    auto alert = platform::AlertDialog::make(texts.localizedStringForKey("VST.CONTENT.UNAVAILABLE.ALERT.TITLE"),
                                             texts.localizedStringForKey("VST.CONTENT.UNAVAILABLE.ALERT.MESSAGE"));
    using Action = platform::AlertDialogAction;
    if (signOut)
        alert->addAction(Action::make(texts.localizedStringForKey("VST.ALERT.SIGNOUT.TITLE"), Action::Style::Destructive,
                                      [](const Action&) { signOutFromAlert(); }));
    alert->addAction(Action::make(texts.localizedStringForKey("VST.ALERT.OK.TITLE"), Action::Style::Cancel));
    return alert;
}

std::shared_ptr<platform::AlertDialog> NUVCommonAlerts::showContentUnavailableAlertWithSignoutOption(
    const std::shared_ptr<platform::ViewController>& host, bool signOut) {
    auto alert = contentUnavailableAlert(signOut);
    if (host) host->present(alert, true);
    return alert;
}

std::shared_ptr<platform::AlertDialog> NUVCommonAlerts::showContentUnavailableAlert(
    const std::shared_ptr<platform::ViewController>& host) {
    return showContentUnavailableAlertWithSignoutOption(host, true);
}

void NUVCommonAlerts::signOutFromAlert() {
    if (NUVAppSession::sharedSession().isViewAsMode()) {
        // With nothing stored a fresh selection is used, so the off state is saved either way.
        auto stored = NUVProfileViewAsSelectionPeristentService::selection();
        auto selection = stored ? stored : std::make_shared<NUVProfileViewAsSelection>();
        selection->viewAsOn = false;
        selection->learnerID = std::nullopt;
        NUVProfileViewAsSelectionPeristentService::saveSelection(selection, nullptr);
    }
    // Queued rather than called, so the logout runs after the save was requested and this method
    // has returned, even when the button's handler is already on the main thread.
    platform::DispatchQueue::main()->async([] { logoutHook()(); });
}

std::shared_ptr<platform::ViewController> NUVCommonAlerts::topHost() {
    // value_or turns a hook without a result into null, so that case and a null controller take
    // the same fallback.
    auto host = topViewControllerHook()().value_or(nullptr);
    return host ? host : ViewControllerHelpers::topViewController();
}

void NUVCommonAlerts::presentOverTop(const std::shared_ptr<platform::AlertDialog>& alert) {
    platform::DispatchQueue::main()->async([alert] {
        // Looked up when the block runs, so the alert goes over the controller on top at that
        // moment.
        auto host = topHost();
        if (host && alert) host->present(alert, true);
    });
}

}  // namespace zova
