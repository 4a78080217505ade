// The favourite button: the store first, then the server; the first favourite explains itself once
// per installation.
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/ui/presentations/AlertDialogAction.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnNetworkService.hpp"
#include "Zova/learn/data/NUVLearnOfflineFlush.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailToolbarManager.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailViewController.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"

namespace zova {

namespace {

// Flips the asset's favourite flag in stages: first the local store, then, on the main queue, the
// asset in memory and the toolbar, and then the server. A store failure ends the chain, so neither
// the toolbar nor the server is given a change the store did not take. The one-time explanation is
// tried once the server request has been started, without waiting for its answer.
std::string favoriteText(const char* key) { return NUVLocalization::sharedLocalizer().localizedStringForKey(key); }

// The asset's id and its principal's under the given key names (no principal without metadata).
platform::Dictionary favoriteIDs(std::int64_t assetID, const std::optional<std::int64_t>& principalAssetID,
                                 const char* assetKey, const char* principalKey) {
    platform::Dictionary ids{{assetKey, platform::Value(assetID)}};
    if (principalAssetID) ids.set(principalKey, platform::Value(*principalAssetID));
    return ids;
}

}  // namespace

void NUVLearnAssetDetailViewController::favoriteClicked(const std::shared_ptr<platform::BarButtonItem>&) {
    // A true result uses up the tap, before anything is flipped or recorded.
    if (closePopoverAlertView()) return;
    auto asset = currentAsset();
    if (!asset) return;
    // An unset flag counts as not favourite, so the first tap on such an asset marks it.
    const bool wasFavorite = asset->isFavorite().value_or(false);
    const bool favorite = !wasFavorite;
    const std::int64_t assetID = asset->assetID().value_or(0);
    auto meta = asset->metaData();
    const std::optional<std::int64_t> principalAssetID = meta ? meta->principalAssetID() : std::nullopt;

    // Captured before the store is asked, so the event is recorded even if the update then fails.
    // The event is chosen by the old state, and its keys end in "ID" while the server's end in
    // "Id".
    NUVMetricsEvent::captureEvent(
        wasFavorite ? NUVMetricsEvent::ContentMarkedUnFavoriteEvent : NUVMetricsEvent::ContentMarkFavoriteEvent,
        favoriteIDs(assetID, principalAssetID, "assetID", "principalAssetID"));

    // Just one list gets an entry, but both are sent. Marking asset 42 with principal 7 gives
    // favorites [{assetId: 42, principalAssetId: 7}] and an empty unfavorites.
    platform::Array favorites, unfavorites;
    (favorite ? favorites : unfavorites)
        .push_back(platform::Value(favoriteIDs(assetID, principalAssetID, "assetId", "principalAssetId")));

    // The pager is held weakly but the asset strongly: if the pager closes before the store
    // answers, the asset and the server are still updated, and only the toolbar and the alert are
    // skipped.
    std::weak_ptr<NUVLearnAssetDetailViewController> weak =
        std::static_pointer_cast<NUVLearnAssetDetailViewController>(shared_from_this());
    NUVLearnPersistentService::updateAssetForFavorite(
        assetID, favorite,
        [weak, asset, favorite, assetID, favorites, unfavorites](const std::shared_ptr<NUVLearnAssetUserData>& updated) {
            // After favoriteClicked has returned, as the toolbar expects.
            platform::DispatchQueue::main()->async([weak, asset, updated, favorite, assetID, favorites, unfavorites] {
                // The value the store reports wins over the one asked for; the requested value
                // stands in when no asset or no flag comes back.
                const bool stored = updated ? updated->isFavorite().value_or(favorite) : favorite;
                asset->setIsFavorite(stored);
                auto self = weak.lock();
                if (self && self->toolbarManager_) self->toolbarManager_->setFavorite(stored);
                // A refusal leaves the change marked; the offline flush sends it later.
                NUVLearnNetworkService::updateFavoriteStatus(
                    favorites, unfavorites, [assetID] { NUVLearnOfflineFlush::resetFavoriteStatusForAssetIds({assetID}); },
                    [](const platform::Error&) {});
                // Removing a favourite does not trigger the explanation.
                if (self && favorite) self->showOneTimeFavoriteAlert();
            });
        },
        [](const platform::Error&) {});
}

void NUVLearnAssetDetailViewController::showOneTimeFavoriteAlert() {
    auto& defaults = platform::UserDefaults::standard();
    // Only the presence of the key counts, not its value, so storing false there would suppress
    // the alert as well.
    if (defaults.object(FavoriteAlertShownKey)) return;
    auto alert = platform::AlertDialog::make(favoriteText("NUV.LEARN.ASSET.FIRST.FAVORITE.TITLE"),
                                             favoriteText("NUV.LEARN.ASSET.FIRST.FAVORITE.DESCRIPTION"),
                                             platform::AlertDialog::Style::Alert);
    alert->addAction(platform::AlertDialogAction::make(favoriteText("NUV.ALERT.OK.TITLE"), platform::AlertDialogAction::Style::Default));
    present(alert, true);
    // synchronize is reached only if set succeeds. A failure is just logged, and the alert may
    // then appear again at a later favourite.
    if (!defaults.set(FavoriteAlertShownKey, platform::Value(true)) || !defaults.synchronize())
        platform::Log::error("learn", "the first-favourite explanation's mark could not be stored");
}

}  // namespace zova
