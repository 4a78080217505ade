// The main button of the pager's toolbar: cancel, open, the shared-content check before viewing a
// downloaded asset, the stream-or-download choice of a video and the download start with its
// checks.
#include <memory>
#include <optional>
#include <string>

#include "Platform/net/NetworkReachabilityManager.hpp"
#include "Platform/net/URLSessionTask.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controls/ProgressView.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/ui/presentations/PopoverPlacement.hpp"
#include "Platform/ui/presentations/PopoverPresentationController.hpp"
#include "Zova/api/NUVReachabilityController.hpp"
#include "Zova/foundation/NUVCommonContent.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/foundation/NUVThreadAdditions.hpp"
#include "Zova/kit/NUVAlertAdditions.hpp"
#include "Zova/learn/data/NUVLearnAssetDownloadAsset.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailToolbarManager.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailViewController.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/tasks/NUVLearnNetworkContentFetcher.hpp"
#include "Zova/tasks/NUVSharedContentNetworkService.hpp"

namespace zova {

namespace {

using ActionsPager = NUVLearnAssetDetailViewController;
using ActionsTitleType = NUVDownloadButtonTitleType;

// Looks up the alert text by key at each call, so nothing here holds on to a translated string.
std::string actionsText(const char* key) { return NUVLocalization::sharedLocalizer().localizedStringForKey(key); }

// Gives nullopt for a null asset or one without metadata, so callers can compare the result with a
// content type without checking either first.
std::optional<std::string> actionsContentType(const std::shared_ptr<NUVLearnAssetUserData>& asset) {
    auto meta = asset ? asset->metaData() : nullptr;
    if (!meta) return std::nullopt;
    return meta->assetContentType();
}

// Offline counts as not cellular. An offline download therefore skips the size warning and goes on
// to startAssetDownload, where shouldProceedToDownload refuses it with the network alert.
bool actionsOnCellular() {
    auto& reachability = platform::NetworkReachabilityManager::sharedManager();
    return reachability.isReachable() && reachability.isReachableViaWWAN();
}

// The one-button alert of a refused download.
std::shared_ptr<platform::AlertDialog> actionsRefusal(const char* titleKey, const char* messageKey) {
    auto alert = platform::AlertDialog::make(actionsText(titleKey), actionsText(messageKey));
    alert->addAction(platform::AlertDialogAction::make(actionsText(NUVAlertAdditions::OKTitleKey),
                                                       platform::AlertDialogAction::Style::Default));
    return alert;
}

}  // namespace

// The pager must already be owned by a shared_ptr, so this can't be called from its constructor.
// Callers keep the result only as a weak_ptr, so a pending callback or an open alert doesn't keep
// the pager alive.
std::shared_ptr<NUVLearnAssetDetailViewController> NUVLearnAssetDetailViewController::actionsSelf() {
    return std::static_pointer_cast<NUVLearnAssetDetailViewController>(shared_from_this());
}

// Either button may be absent, so each is checked on its own.
void NUVLearnAssetDetailViewController::setActionButtonsEnabled(bool enabled) {
    if (downloadButton()) downloadButton()->setEnabled(enabled);
    if (trashButton()) trashButton()->setEnabled(enabled);
}

// One button serves several actions, and the order of the branches decides which one runs: closing
// an open alert, cancelling, opening a course or recommendation, checking a downloaded asset,
// offering the choice for media, and last a plain download. Each branch returns, so a click takes
// just one path.
void NUVLearnAssetDetailViewController::downloadOrViewClicked(const std::shared_ptr<platform::BarButtonItem>& sender) {
    setOpenAfterDownload(true);
    const auto& manager = toolbarManager();
    if (manager) {
        // The bar is created on first use and reused afterwards. Every click sets it back to 0.
        if (!manager->downloadProgressBar()) manager->createProgressView();
        if (auto bar = manager->downloadProgressBar()) {
            bar->setHidden(false);
            bar->setProgress(0);
        }
    }
    auto asset = currentAsset();
    const auto type = actionsContentType(asset);
    // An asset without a content type gives nullopt, which never equals a filled optional, so it
    // falls through to the download branches.
    const bool opensAtOnce = type == std::optional<std::string>(ActionKeys::CourseContentType) ||
                             type == std::optional<std::string>(ActionKeys::RecommendationContentType);
    // A true result uses up the click. It comes before the cancel branch, so such a click neither
    // cancels a download nor starts one.
    if (closePopoverAlertView()) return;

    // The button's title type doubles as the state: startAssetDownload and downloadSharedContent
    // set CancelDownload, and this branch sets Download again. It runs before the null check on
    // the asset, so cancelling works without a current asset too.
    if (manager && manager->downloadButtonTitleType() == ActionsTitleType::CancelDownload) {
        // Also with nothing running: the title goes back to Download all the same.
        if (sharedContentTask()) {
            sharedContentTask()->cancel();
            setSharedContentTask(nullptr);
        }
        // The task above covers only the shared content. For a download begun by
        // startAssetDownload, this notification is the only cancel signal sent from here, with ID
        // 0 when no asset or ID is known.
        platform::NotificationCenter::defaultCenter().post(
            NUVLearnNetworkContentFetcher::ManagerCancelledNotification, nullptr,
            platform::Dictionary{{"assetID", asset ? asset->assetID().value_or(0) : std::int64_t{0}}});
        manager->setDownloadButtonTitleType(ActionsTitleType::Download);
        return;
    }
    if (!asset) return;
    // Tested before the downloaded flag, so these two types never reach the shared-content check
    // or a download.
    if (opensAtOnce) {
        openPlayer();
        return;
    }
    if (asset->isDownloaded().value_or(false)) {
        // Both buttons stay off until the check answers, so a second click can't start another
        // check and the asset can't be deleted meanwhile.
        setActionButtonsEnabled(false);
        std::weak_ptr<ActionsPager> weak = actionsSelf();
        NUVSharedContentNetworkService::checkEtagForSharedContent(
            [weak](const std::optional<platform::Error>& error, bool changed) {
                // The handler touches buttons and may open the player, so it moves to the main
                // thread. Only the fact of an error is carried over.
                NUVThreadAdditions::dispatchOnMainThread([weak, failed = error.has_value(), changed] {
                    auto self = weak.lock();
                    if (!self) return;
                    // Must come before downloadSharedContent, which turns the trash button off
                    // again for the refresh. In the other order the button would be live while
                    // content is being replaced.
                    self->setActionButtonsEnabled(true);
                    // A failed check opens what is on the device.
                    if (!failed && changed) self->downloadSharedContent();
                    else self->openPlayer();
                });
            });
        return;
    }
    // Media leaves here because its sheet makes the cellular check itself, after the user has
    // chosen.
    if (isVideoOrAudio(asset)) {
        downloadVideoAsset(sender, asset);
        return;
    }
    if (actionsOnCellular()) {
        std::weak_ptr<ActionsPager> weak = actionsSelf();
        NUVAlertAdditions::showSizeWarningAlertForAsset(*asset, [weak](const platform::AlertDialogAction&) {
            // The asset is read again on confirmation, so it agrees with the current index that
            // startAssetDownload records. A null one is dropped there.
            if (auto self = weak.lock()) self->startAssetDownload(self->currentAsset());
        });
        return;
    }
    startAssetDownload(asset);
}

// Common end of the download paths. It records the index, runs the checks, raises the session's
// counter, hands the asset to the fetcher and turns the button into a cancel button.
void NUVLearnAssetDetailViewController::startAssetDownload(const std::shared_ptr<NUVLearnAssetUserData>& asset) {
    if (!asset) return;
    setDownloadedAssetIndex(static_cast<std::int64_t>(currentAssetIndex()));
    // The check has already shown its alert when it returns false, so nothing more is reported
    // here.
    if (!shouldProceedToDownload(*asset)) return;
    // Counted only once a download starts: a refused one would keep the counter above 1 and
    // silence the offers of the downloads after it.
    auto& session = NUVAppSession::sharedSession();
    session.setCurrentDownloadCount(session.currentDownloadCount() + 1);
    NUVLearnNetworkContentFetcher::sharedInstance().initiateLearnAssetDownload(learnAssetDownloadAsset(*asset), true);
    // From now on the next click takes the cancel branch of downloadOrViewClicked.
    if (toolbarManager()) toolbarManager()->setDownloadButtonTitleType(ActionsTitleType::CancelDownload);
}

// The network is checked first, so an offline user sees one alert even if the disk is full as
// well. The free space is read here and passed on, which leaves the overload to decide on the
// figure it is given.
bool NUVLearnAssetDetailViewController::shouldProceedToDownload(const NUVLearnAssetUserData& asset) {
    if (!NUVReachabilityController::sharedController()->isNetworkAvailable()) {
        present(actionsRefusal(ActionKeys::NetworkUnavailableTitleKey, ActionKeys::NetworkUnavailableMessageKey), true);
        return false;
    }
    return shouldProceedToDownload(asset, NUVCommonContent::availableDiskspaceInKB());
}

bool NUVLearnAssetDetailViewController::shouldProceedToDownload(const NUVLearnAssetUserData& asset,
                                                                std::uint64_t availableKiB) {
    auto meta = asset.metaData();
    // As the server sent it: a negative size reads as a huge one.
    auto size = static_cast<std::uint64_t>(meta ? meta->assetSize().value_or(0) : 0);
    // An exact fit passes: with 4000 available, a size of 4000 goes through and 4001 is refused. A
    // missing size counts as 0 and always passes, while -1 becomes 18446744073709551615 and is
    // refused.
    if (size > availableKiB) {
        present(actionsRefusal(ActionKeys::NoDiskspaceTitleKey, ActionKeys::NoDiskspaceMessageKey), true);
        return false;
    }
    return true;
}

// Must run before the alert is presented. The style is set before the popover controller is
// requested, and the popover is then anchored to the clicked button.
void NUVLearnAssetDetailViewController::convertAlertToPopover(const std::shared_ptr<platform::AlertDialog>& alert,
                                                              const std::shared_ptr<platform::BarButtonItem>& sender) {
    if (!alert) return;
    alert->setModalPresentationStyle(ModalPresentationStyle::Popover);
    if (auto popover = alert->popoverPresentationController()) {
        popover->setBarButtonItem(sender);
        popover->setPermittedArrowDirections(platform::PopoverArrow::Any);
    }
}

// Shows a sheet with cancel, stream and download. The handlers hold the pager weakly but the asset
// strongly, so the asset stays valid for as long as the sheet can be answered.
void NUVLearnAssetDetailViewController::downloadVideoAsset(const std::shared_ptr<platform::BarButtonItem>& sender,
                                                           const std::shared_ptr<NUVLearnAssetUserData>& asset) {
    if (!asset) return;
    using Action = platform::AlertDialogAction;
    auto sheet = platform::AlertDialog::make(std::string(), actionsText(ActionKeys::VideoViewConfirmationMessageKey),
                                             platform::AlertDialog::Style::ActionSheet);
    // Kept while the sheet is up. Each of the three handlers clears it, so a finished sheet isn't
    // taken for an open one.
    setAlertController(sheet);
    if (NUVDeviceAdditions::isTavix()) convertAlertToPopover(sheet, sender);
    std::weak_ptr<ActionsPager> weak = actionsSelf();
    sheet->addAction(Action::make(actionsText(ActionKeys::CancelTitleKey), Action::Style::Cancel, [weak](const Action&) {
        if (auto self = weak.lock()) self->setAlertController(nullptr);
    }));
    sheet->addAction(Action::make(actionsText(ActionKeys::StreamTitleKey), Action::Style::Default, [weak, asset](const Action&) {
        auto self = weak.lock();
        if (!self) return;
        self->setAlertController(nullptr);
        // The connection is tested when the choice is made, not when the sheet opens, so a change
        // of network in between is noticed.
        if (!actionsOnCellular()) {
            self->streamMediaForAsset(asset);
            return;
        }
        NUVAlertAdditions::showSizeWarningAlertForAsset(*asset, [weak, asset](const Action&) {
            auto self = weak.lock();
            if (!self) return;
            self->setAlertController(nullptr);
            self->streamMediaForAsset(asset);
        });
    }));
    sheet->addAction(Action::make(actionsText(ActionKeys::DownloadTitleKey), Action::Style::Default, [weak, asset](const Action&) {
        auto self = weak.lock();
        if (!self) return;
        self->setAlertController(nullptr);
        if (!actionsOnCellular()) {
            // Network and disk space are still checked inside startAssetDownload.
            self->startAssetDownload(asset);
            return;
        }
        NUVAlertAdditions::showSizeWarningAlertForAsset(*asset, [weak](const Action&) {
            auto self = weak.lock();
            if (!self) return;
            self->setAlertController(nullptr);
            self->startAssetDownload(self->currentAsset());
        });
    }));
    present(sheet, true);
}

// Refreshes the shared content while reporting under the current asset's ID. It goes past
// startAssetDownload, so the download counter stays as it is and the network and disk checks don't
// run.
void NUVLearnAssetDetailViewController::downloadSharedContent() {
    auto asset = currentAsset();
    const std::int64_t assetID = asset ? asset->assetID().value_or(0) : 0;
    // Leads the next click to the cancel branch, which cancels the task stored below.
    if (toolbarManager()) toolbarManager()->setDownloadButtonTitleType(ActionsTitleType::CancelDownload);
    if (trashButton()) trashButton()->setEnabled(false);
    std::weak_ptr<ActionsPager> weak = actionsSelf();
    // The pager's own handlers take the refresh for a download of the asset: the bar moves, and
    // the asset opens at the end.
    setSharedContentTask(NUVSharedContentNetworkService::downloadSharedContentCompletion(
        [weak, assetID](const std::optional<platform::Error>& error) {
            NUVThreadAdditions::dispatchOnMainThread([weak, assetID, failed = error.has_value()] {
                // Only the button depends on the pager. The notification that follows is posted
                // even if the pager is gone, so other observers still learn how the refresh ended.
                if (auto self = weak.lock(); self && self->trashButton()) self->trashButton()->setEnabled(true);
                platform::NotificationCenter::defaultCenter().post(
                    failed ? NUVLearnNetworkContentFetcher::FailedNotification
                           : NUVLearnNetworkContentFetcher::CompletedNotification,
                    nullptr, platform::Dictionary{{"assetID", assetID}});
            });
        },
        [assetID](std::int64_t completed, std::int64_t total) {
            // An unknown total of 0 or less reports 0 and avoids a division by zero. Otherwise 512
            // of 2048 gives 0.25.
            const double fraction = total > 0 ? static_cast<double>(completed) / static_cast<double>(total) : 0;
            platform::NotificationCenter::defaultCenter().post(NUVLearnNetworkContentFetcher::DataReceivedNotification,
                                                               nullptr,
                                                               platform::Dictionary{{"progress", fraction}, {"assetID", assetID}});
        }));
}

}  // namespace zova
