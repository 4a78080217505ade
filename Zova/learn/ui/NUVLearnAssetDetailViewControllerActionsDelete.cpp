// The trash button: the current asset's downloaded content deleted after a confirmation.
#include <memory>
#include <optional>
#include <string>

#include "Platform/runtime/Log.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/foundation/NUVThreadAdditions.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/learn/data/NUVReadingPositions.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionViewCell.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailViewController.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

using DeletePager = NUVLearnAssetDetailViewController;

std::string deleteText(const char* key) { return NUVLocalization::sharedLocalizer().localizedStringForKey(key); }

}  // namespace

// Joins the two IDs with fixed text, so learner 7 and asset 42 give "7-42-Chapter-Count".
// assetDeleted() removes the stored value by this exact string: a changed format would leave
// counts saved under the old one behind.
std::string NUVLearnAssetDetailViewController::chapterCountKey(std::int64_t learnerID, std::int64_t assetID) {
    return std::to_string(learnerID) + "-" + std::to_string(assetID) + "-Chapter-Count";
}

// A tap that closePopoverAlertView() answers with true ends here, without a second sheet.
// Otherwise the sheet is kept as the alert controller until one of its actions clears it: Cancel
// directly, Delete through deleteCurrentAsset().
void NUVLearnAssetDetailViewController::trashClicked(const std::shared_ptr<platform::BarButtonItem>& sender) {
    if (closePopoverAlertView()) return;
    using Action = platform::AlertDialogAction;
    auto sheet = platform::AlertDialog::make(std::string(), deleteText(ActionKeys::DeleteConfirmationMessageKey),
                                             platform::AlertDialog::Style::ActionSheet);
    setAlertController(sheet);
    // The sender comes from a weak pointer locked at the tap, so it may be null here.
    if (NUVDeviceAdditions::isTavix()) convertAlertToPopover(sheet, sender);
    // Weak, so that the sheet's actions do not keep the pager alive.
    std::weak_ptr<DeletePager> weak = actionsSelf();
    sheet->addAction(Action::make(deleteText(ActionKeys::CancelTitleKey), Action::Style::Cancel, [weak](const Action&) {
        if (auto self = weak.lock()) self->setAlertController(nullptr);
    }));
    sheet->addAction(Action::make(deleteText(ActionKeys::DeleteTitleKey), Action::Style::Destructive, [weak](const Action&) {
        if (auto self = weak.lock()) self->deleteCurrentAsset();
    }));
    present(sheet, true);
}

// Asks the service to delete the content and leaves the rest to assetDeleted(). The callback
// captures the asset itself, so a pager that has moved to another page meanwhile still updates the
// one that was deleted.
void NUVLearnAssetDetailViewController::deleteCurrentAsset() {
    setAlertController(nullptr);
    auto asset = currentAsset();
    if (!asset) return;
    auto meta = asset->metaData();
    // Stays empty for an asset without metadata; the deletion is still requested, by ID.
    std::optional<std::string> packagePath;
    if (meta) packagePath = meta->assetPackagePath();
    std::weak_ptr<DeletePager> weak = actionsSelf();
    NUVLearnPersistentService::deleteAssetAtPath(
        asset->assetID().value_or(0), packagePath, false,
        [weak, asset](bool, const std::optional<platform::Error>& error) {
            // The pager is locked inside the main-thread block, not before it: the callback's own
            // thread then neither touches the UI nor releases the last reference to the pager.
            NUVThreadAdditions::dispatchOnMainThread([weak, asset, error] {
                if (auto self = weak.lock()) self->assetDeleted(asset, error);
            });
        });
}

// Settles the downloaded flag first, then redraws the toolbar and the table, then clears what
// belonged to the content.
void NUVLearnAssetDetailViewController::assetDeleted(const std::shared_ptr<NUVLearnAssetUserData>& asset,
                                                     const std::optional<platform::Error>& error) {
    const std::int64_t assetID = asset->assetID().value_or(0);
    if (!error) {
        asset->setIsDownloaded(false);
    } else {
        // The store kept what it had: show that, not a deletion that did not happen.
        platform::Log::error("learn", "The deletion of asset " + std::to_string(assetID) +
                                          " failed: " + error->localizedDescription());
        const auto& main = NUVLearnPersistentService::store().mainObjectContext();
        auto stored = main->first(NUVLearnAssetUserData::assetIDKey == assetID &&
                                  NUVLearnAssetUserData::learnerIDKey == asset->learnerID().value_or(0));
        // Both the lookup and the record in it may be empty; the flag then stays as it was.
        if (stored && *stored) asset->setIsDownloaded((*stored)->isDownloaded().value_or(false));
    }
    updateToolBarItems();
    auto cell = currentCell();
    if (cell && cell->tableView()) cell->tableView()->reloadData();
    // The flag decides, not the error: after a failed deletion whose stored record says "not
    // downloaded", the clean-up still runs.
    if (!asset->isDownloaded().value_or(false)) {
        platform::NotificationCenter::defaultCenter().post(ActionKeys::DeletionCompletedNotification, nullptr,
                                                           platform::Dictionary{{"assetID", assetID}});
        NUVReadingPositions::deleteChapterIndexForCurrentUser(assetID);
        NUVReadingPositions::deleteAllContentOffsetsForCurrentUser(assetID);
        (void)platform::UserDefaults::standard().remove(chapterCountKey(asset->learnerID().value_or(0), assetID));
    }
    // The sign of the ID alone decides: asset 15 ends here, asset -4 goes on.
    if (assetID >= 0) return;
    // An asset of its own (a negative ID) has no list to go back to: its records go, and so
    // does the pager.
    NUVLearnPersistentService::removeFromRecents(assetID, nullptr);
    std::weak_ptr<DeletePager> weak = actionsSelf();
    // The pager leaves from the callback, once the service has reported back, and on the main
    // thread because the callback may come on another.
    NUVLearnPersistentService::forceDeleteAssets({assetID}, [weak] {
        NUVThreadAdditions::dispatchOnMainThread([weak] {
            auto self = weak.lock();
            if (!self) return;
            if (NUVDeviceAdditions::isTavix()) {
                self->dismissModalViewControllerAnimatedCompletion(nullptr);
            } else if (auto navigation = self->navigationController()) {
                (void)navigation->popViewController(true);
            }
        });
    });
}

}  // namespace zova
