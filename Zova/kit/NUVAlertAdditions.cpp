/*
 * Builds simple alerts and decides whether a download needs a cellular warning first. The shorter
 * overloads fill in a missing title, button text or handler and pass on to the fuller ones, and
 * the alerts built here reach the screen through show(). The size warning has two outcomes: an
 * alert whose OK button carries the caller's handler, or no alert and the handler run at once.
 */
#include "Zova/kit/NUVAlertAdditions.hpp"

#include <cstdint>

#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/foundation/ViewControllerHelpers.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/tasks/NUVCommonAlerts.hpp"

namespace zova {

namespace {

using Action = platform::AlertDialogAction;

std::string text(const std::string& key) { return NUVLocalization::sharedLocalizer().localizedStringForKey(key); }

}  // namespace

void NUVAlertAdditions::show(const std::shared_ptr<platform::AlertDialog>& alert) {
    if (!alert) return;
    // Without a host nothing appears, yet the functions that call this still return the alert they
    // built.
    if (auto host = NUVCommonAlerts::topHost()) host->present(alert, true);
}

std::shared_ptr<platform::AlertDialog> NUVAlertAdditions::showAlertWithButton(const std::string& title,
                                                                              const std::string& message,
                                                                              const std::string& buttonTitle, Handler handler) {
    auto alert = platform::AlertDialog::make(title, message);
    alert->addAction(Action::make(buttonTitle, Action::Style::Default, std::move(handler)));
    show(alert);
    return alert;
}

std::shared_ptr<platform::AlertDialog> NUVAlertAdditions::showAlert(const std::string& title, const std::string& message,
                                                                    const std::string& buttonTitle) {
    return showAlertWithButton(title, message, buttonTitle, {});
}

std::shared_ptr<platform::AlertDialog> NUVAlertAdditions::showAlert(const std::string& title, const std::string& message) {
    std::string button = text(OKTitleKey);
    if (button.empty()) button = NUVLocalization::shippedStringForKey(ShippedOKTitleKey).value_or(ShippedOKTitleKey);
    return showAlert(title, message, button);
}

std::shared_ptr<platform::AlertDialog> NUVAlertAdditions::showAlertMessage(const std::string& message) {
    return showAlert("", message);
}

bool NUVAlertAdditions::shouldShowSizeWarningForAsset(const NUVLearnAssetUserData& asset) {
    auto metaData = asset.metaData();
    if (!metaData) return false;
    // An unknown size counts as 0, which exceeds no unsigned limit, so such an asset warns only
    // through its video ID.
    auto size = static_cast<std::uint64_t>(metaData->assetSize().value_or(0));
    // Both compared as unsigned 64 bits, so a negative size always warns.
    auto limit = static_cast<std::uint64_t>(NUVCommon::maxDownloadableAssetSizeInWWAN());
    // The comparison is strict: with a limit of 1000, a size of 1000 gives no warning and 1001
    // does. A non-zero video ID warns whatever the size.
    return size > limit || metaData->videoID().value_or(0) != 0;
}

std::shared_ptr<platform::AlertDialog> NUVAlertAdditions::showSizeWarningAlertForAsset(const NUVLearnAssetUserData& asset,
                                                                                       Handler okHandler) {
    // Made before the check because both outcomes need it, as the alert's button or as the
    // handler's argument. The handler is copied, not moved, since it may still be called below.
    auto ok = Action::make(text(OKTitleKey), Action::Style::Default, okHandler);
    if (!shouldShowSizeWarningForAsset(asset)) {
        // Runs before this function returns, so a caller that gets null back must expect its
        // handler to have run already.
        if (okHandler) okHandler(*ok);
        return nullptr;
    }
    auto alert = platform::AlertDialog::make(text(CellularTitleKey), text(CellularDescriptionKey));
    alert->addAction(ok);
    alert->addAction(Action::make(text(CancelTitleKey), Action::Style::Cancel));
    show(alert);
    return alert;
}

}  // namespace zova
