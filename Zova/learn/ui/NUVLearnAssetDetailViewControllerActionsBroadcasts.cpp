// The content fetcher's download broadcasts, wherever the download started (the pager, a list
// cell, the shared-content refresh): they keep the main button's title and the progress bar in
// step with the current asset, open it when its download ends, and offer another asset's.
#include <memory>
#include <optional>
#include <string>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/ProgressView.hpp"
#include "Platform/ui/lists/core/ListBase.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/kit/NUVAlertAdditions.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionView.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionViewCell.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailToolbarManager.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailViewController.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/tasks/NUVLearnNetworkContentFetcher.hpp"

namespace zova {

namespace {

using BroadcastsPager = NUVLearnAssetDetailViewController;
using BroadcastsFetcher = NUVLearnNetworkContentFetcher;

std::string broadcastsText(const char* key) { return NUVLocalization::sharedLocalizer().localizedStringForKey(key); }

// A broadcast without "assetID" names asset 0.
std::int64_t broadcastAssetID(const platform::Notification& notification) {
    return notification.userInfo["assetID"].integerValue().value_or(0);
}

// The format's first "%@" filled with the text.
std::string broadcastsFormat(std::string format, const std::string& text) {
    if (auto at = format.find("%@"); at != std::string::npos) format.replace(at, 2, text);
    return format;
}

}  // namespace

void NUVLearnAssetDetailViewController::addObservers() {
    removeObservers();
    auto& centre = platform::NotificationCenter::defaultCenter();
    std::weak_ptr<BroadcastsPager> weak = actionsSelf();
    // Posted on any thread: the pager is reached only on the main queue (its last owner could
    // otherwise let it go on the poster's thread), and a pager that has gone hears nothing.
    auto on = [&centre, weak, this](const char* name, void (BroadcastsPager::*handler)(const platform::Notification&)) {
        actionObservations_.push_back(centre.observe(name, nullptr, platform::DispatchQueue::main(),
                                                     [weak, handler](const platform::Notification& notification) {
                                                         if (auto self = weak.lock()) ((*self).*handler)(notification);
                                                     }));
    };
    on(BroadcastsFetcher::DataReceivedNotification, &BroadcastsPager::updateDownloadProgress);
    on(BroadcastsFetcher::CompletedNotification, &BroadcastsPager::updateDownloadComplete);
    on(BroadcastsFetcher::FailedNotification, &BroadcastsPager::updateDownloadFailed);
    on(BroadcastsFetcher::CancelledNotification, &BroadcastsPager::updateDownloadCancelled);
    on(NUVAppSession::TrainingModeChangeNotification, &BroadcastsPager::trainingModeChanged);
    on(ActionKeys::DownloadRetryNotification, &BroadcastsPager::downloadRetryStateUpdate);
    connectActionButtons();
}

void NUVLearnAssetDetailViewController::connectActionButtons() {
    // The scene's items name their actions; their bodies reach the pager (held weakly) from the
    // moment it is about to appear, before any tap can come.
    std::weak_ptr<BroadcastsPager> weak = actionsSelf();
    if (auto item = downloadButton()) {
        std::weak_ptr<platform::BarButtonItem> sender = item;
        item->setAction(platform::Action(DownloadActionName, [weak, sender](platform::Object*, const platform::Event*) {
            if (auto self = weak.lock()) self->downloadOrViewClicked(sender.lock());
        }));
    }
    if (auto item = trashButton()) {
        std::weak_ptr<platform::BarButtonItem> sender = item;
        item->setAction(platform::Action(TrashActionName, [weak, sender](platform::Object*, const platform::Event*) {
            if (auto self = weak.lock()) self->trashClicked(sender.lock());
        }));
    }
}

void NUVLearnAssetDetailViewController::removeObservers() { actionObservations_.clear(); }

bool NUVLearnAssetDetailViewController::isCurrentAsset(const platform::Notification& notification) const {
    auto asset = currentAsset();
    return asset && asset->assetID().value_or(0) == broadcastAssetID(notification);
}

void NUVLearnAssetDetailViewController::trainingModeChanged(const platform::Notification&) { resetFavoriteButton(); }

void NUVLearnAssetDetailViewController::updateDownloadProgress(const platform::Notification& notification) {
    if (!isCurrentAsset(notification) || !toolbarManager()) return;
    auto bar = toolbarManager()->downloadProgressBar();
    if (!bar) return;
    bar->setHidden(false);
    bar->setProgress(static_cast<float>(notification.userInfo["progress"].numberValue().value_or(0)));
}

void NUVLearnAssetDetailViewController::updateDownloadFailed(const platform::Notification& notification) {
    if (!isCurrentAsset(notification)) return;
    updateToolBarItems();
    if (auto bar = toolbarManager() ? toolbarManager()->downloadProgressBar() : nullptr) bar->setProgress(0);
}

void NUVLearnAssetDetailViewController::updateDownloadCancelled(const platform::Notification& notification) {
    updateDownloadFailed(notification);
}

void NUVLearnAssetDetailViewController::downloadRetryStateUpdate(const platform::Notification& notification) {
    // The title only: the progress bar stays as it is.
    if (!isCurrentAsset(notification) || !toolbarManager()) return;
    toolbarManager()->setDownloadButtonTitleType(NUVDownloadButtonTitleType::CancelDownload);
}

void NUVLearnAssetDetailViewController::updateDownloadComplete(const platform::Notification& notification) {
    if (!isCurrentAsset(notification)) {
        anotherAssetDownloaded(notification);
        return;
    }
    updateToolBarItems();
    auto cell = currentCell();
    if (cell && cell->tableView()) cell->tableView()->reloadData();
    if (auto bar = toolbarManager() ? toolbarManager()->downloadProgressBar() : nullptr) {
        bar->setHidden(true);
        bar->setProgress(0);
    }
    if (!openAfterDownload()) return;
    // On a phone only while a pager is on top (not under a player or another screen).
    if (!NUVDeviceAdditions::isTavix()) {
        auto navigation = navigationController();
        auto top = navigation ? navigation->topViewController() : nullptr;
        if (!std::dynamic_pointer_cast<BroadcastsPager>(top)) return;
    }
    if (cell) cell->repositionTitle();
    openPlayer();
}

void NUVLearnAssetDetailViewController::anotherAssetDownloaded(const platform::Notification& notification) {
    auto& session = NUVAppSession::sharedSession();
    const bool offer = notification.userInfo["showAfterDownload"].boolValue().value_or(false);
    if (!NUVDeviceAdditions::isTavix() && offer && session.currentDownloadCount() == 1) {
        // The broadcast carries the fetcher's description of the asset: the learner's record is
        // the store's.
        std::shared_ptr<NUVLearnAssetUserData> record;
        if (auto learner = session.learnerID()) {
            const auto& main = NUVLearnPersistentService::store().mainObjectContext();
            record = main->first(NUVLearnAssetUserData::assetIDKey == broadcastAssetID(notification) &&
                                 NUVLearnAssetUserData::learnerIDKey == *learner)
                         .value_or(nullptr);
        }
        setDownloadedAsset(record);
        auto meta = record ? record->metaData() : nullptr;
        auto alert = platform::AlertDialog::make(
            broadcastsText(ActionKeys::DownloadCompleteTitleKey),
            broadcastsFormat(broadcastsText(ActionKeys::ViewDownloadedTitleKey), meta ? meta->title().value_or("") : std::string()));
        std::weak_ptr<BroadcastsPager> weak = actionsSelf();
        alert->addAction(platform::AlertDialogAction::make(
            broadcastsText(NUVAlertAdditions::OKTitleKey), platform::AlertDialogAction::Style::Default,
            [weak](const platform::AlertDialogAction&) {
                if (auto self = weak.lock()) self->viewDownloadedAsset();
            }));
        alert->addAction(platform::AlertDialogAction::make(broadcastsText(ActionKeys::ViewLaterTitleKey),
                                                           platform::AlertDialogAction::Style::Cancel));
        NUVAlertAdditions::show(alert);
    }
    if (BroadcastsFetcher::sharedInstance().currentlyDownloadingAssets() == 0) session.setCurrentDownloadCount(0);
}

void NUVLearnAssetDetailViewController::viewDownloadedAsset() {
    setAlertController(nullptr);
    auto asset = downloadedAsset();
    if (!asset || downloadedAssetIndex() < 0) return;
    markCurrentAsset(asset);
    // The toolkit does not throw for an item outside the list: the bounds are checked here.
    auto collection = collectionView();
    const auto path = platform::IndexPath::forItem(static_cast<std::size_t>(currentAssetIndex()), 0);
    if (collection && collection->numberOfSections() > 0 && path.item() < collection->numberOfItems(0))
        collection->scrollToItem(path, platform::ScrollPosition::CenteredHorizontally, false);
    openPlayer();
    setDownloadedAssetIndex(-1);
}

}  // namespace zova
