#include "Zova/tasks/NUVCommonAlerts.hpp"

#include <memory>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Zova/archive/NUVProfileViewAsSelectionPeristentService.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVProfileViewAsSelection.hpp"

namespace zova {

platform::Hook<platform::ViewControllerPointer()>& NUVCommonAlerts::topViewControllerHook() {
    static auto* hook = new platform::Hook<platform::ViewControllerPointer()>();
    return *hook;
}

platform::Hook<void()>& NUVCommonAlerts::logoutHook() {
    static auto* hook = new platform::Hook<void()>();
    return *hook;
}

platform::AlertPointer NUVCommonAlerts::contentUnavailableAlert(bool signOut) {
    auto& texts = NUVLocalization::sharedLocalizer();
    auto alert = std::make_shared<platform::Alert>();
    alert->title = texts.localizedStringForKey("VST.CONTENT.UNAVAILABLE.ALERT.TITLE");
    alert->message = texts.localizedStringForKey("VST.CONTENT.UNAVAILABLE.ALERT.MESSAGE");
    if (signOut)
        alert->actions.push_back({texts.localizedStringForKey("VST.ALERT.SIGNOUT.TITLE"),
                                  platform::AlertAction::Style::Destructive, [] { signOutFromAlert(); }});
    alert->actions.push_back({texts.localizedStringForKey("VST.ALERT.OK.TITLE"), platform::AlertAction::Style::Cancel, nullptr});
    return alert;
}

platform::AlertPointer NUVCommonAlerts::showContentUnavailableAlertWithSignoutOption(
    const platform::ViewControllerPointer& host, bool signOut) {
    auto alert = contentUnavailableAlert(signOut);
    if (host) platform::AlertPresenter::shared().present(alert, host, true);
    return alert;
}

platform::AlertPointer NUVCommonAlerts::showContentUnavailableAlert(const platform::ViewControllerPointer& host) {
    return showContentUnavailableAlertWithSignoutOption(host, true);
}

void NUVCommonAlerts::signOutFromAlert() {
    if (NUVAppSession::sharedSession().isViewAsMode()) {
        auto stored = NUVProfileViewAsSelectionPeristentService::selection();
        auto selection = stored ? stored : std::make_shared<NUVProfileViewAsSelection>();
        selection->viewAsOn = false;
        selection->learnerID = std::nullopt;
        NUVProfileViewAsSelectionPeristentService::saveSelection(selection, nullptr);
    }
    platform::DispatchQueue::main()->async([] { logoutHook()(); });
}

void NUVCommonAlerts::presentOverTop(const platform::AlertPointer& alert) {
    platform::DispatchQueue::main()->async([alert] {
        auto host = topViewControllerHook()();
        platform::AlertPresenter::shared().present(alert, host.value_or(nullptr), true);
    });
}

}  // namespace zova
