/*
 * Carries one chosen menu entry for a short video through to store writes, a network call or a
 * presented screen. Saving and unsaving share a path: the item's keys are unwrapped, one record is
 * built from them, the local store is written first, and the same record goes to the favourites
 * call, whose error-free completion confirms the change in the store. Reporting and sharing touch
 * no store; they build a screen and present it from the weakly held controller, so nothing appears
 * once that controller is gone.
 */
#include "Zova/discover/ui/ZovaPlusMenuHandler.hpp"

#include <optional>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/presentations/PopoverPresentationController.hpp"
#include "Platform/ui/presentations/ShareSheet.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/admin/ui/NUVProfileFeedbackViewController.hpp"
#include "Zova/discover/data/Asset.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/data/NUVDiscoverNetworkService.hpp"
#include "Zova/discover/ui/OptionsHandler.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/kit/BezelView.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusRecords.hpp"

namespace zova {

namespace {

struct ZovaPlusMenuKeys {
    std::int64_t assetID;
    std::int64_t principalAssetID;
    std::string partNumber;
};

// All or nothing: one missing value yields none, and both callers then return before they write to
// the store or call the server, so no partly keyed record is made.
std::optional<ZovaPlusMenuKeys> zovaPlusMenuKeys(const NUVZovaPlusAsset& item) {
    auto assetID = item.assetID();
    auto principalAssetID = item.principalAssetID();
    auto partNumber = item.partNumber();
    if (!assetID || !principalAssetID || !partNumber) return std::nullopt;
    return ZovaPlusMenuKeys{*assetID, *principalAssetID, *partNumber};
}

// Each call stamps a new identifier and the current time, so two records for one video share its
// keys but nothing else that tells them apart. Callers build the record once and pass it to both
// store and server, which keeps the two in step.
SavedAsset zovaPlusMenuRecord(const ZovaPlusMenuKeys& keys) {
    SavedAsset record;
    record.assetType = AssetType::ZovaPlus;
    record.assetID = keys.assetID;
    record.principalAssetID = keys.principalAssetID;
    record.partNumber = keys.partNumber;
    record.savedTimestamp = NUVDateAdditions::currentTimeInMilliseconds();
    record.identifier = platform::UUID();
    return record;
}

}  // namespace

ZovaPlusMenuHandler::ZovaPlusMenuHandler(const std::shared_ptr<platform::ViewController>& controller) : controller_(controller) {}

// saveItem calls shared_from_this, so a handler must be owned by a shared pointer, which this
// gives.
std::shared_ptr<ZovaPlusMenuHandler> ZovaPlusMenuHandler::make(const std::shared_ptr<platform::ViewController>& controller) {
    return std::make_shared<ZovaPlusMenuHandler>(controller);
}

void ZovaPlusMenuHandler::saveItem(const NUVZovaPlusAsset& item, const std::shared_ptr<NUVZovaPlusUserRatings>& rating) {
    auto keys = zovaPlusMenuKeys(item);
    if (!keys) return;
    const SavedAsset record = zovaPlusMenuRecord(*keys);
    Asset asset = Asset::keyForm(AssetType::ZovaPlus, keys->assetID, keys->principalAssetID, keys->partNumber);
    // No rating and a rating without a liked value both count as not liked, and that false is what
    // updateLikeState receives.
    asset.isLiked = rating && rating->liked().value_or(false);
    DiscoverPersistentService::saveAsset({record});
    DiscoverPersistentService::updateLikeState({asset});
    // The first list holds what was saved, the second what was unsaved; unsaveItem fills them the
    // other way round.
    NUVDiscoverNetworkService::updateFavoriteStatus(std::vector<SavedAsset>{record}, std::nullopt,
                                                    [](const std::optional<platform::Error>& error) {
                                                        // After an error nothing is confirmed, and the local
                                                        // save made above stays as it is.
                                                        if (!error) DiscoverPersistentService::confirmFavoriteChange(&DiscoverPersistentService::clearOfflineSavedFlags);
                                                    });
    // After the pager has rebuilt its menu; the block keeps the handler until then.
    auto self = std::static_pointer_cast<ZovaPlusMenuHandler>(shared_from_this());
    platform::DispatchQueue::main()->async([self] { self->showSavedBezel(); });
}

// Follows saveItem without its last step, the bezel, and leaves the like state alone.
void ZovaPlusMenuHandler::unsaveItem(const NUVZovaPlusAsset& item) {
    auto keys = zovaPlusMenuKeys(item);
    if (!keys) return;
    const SavedAsset record = zovaPlusMenuRecord(*keys);
    DiscoverPersistentService::unsaveAsset({record});
    NUVDiscoverNetworkService::updateFavoriteStatus(std::nullopt, std::vector<SavedAsset>{record},
                                                    [](const std::optional<platform::Error>& error) {
                                                        if (!error) DiscoverPersistentService::confirmFavoriteChange(&DiscoverPersistentService::deleteUnsavedContents);
                                                    });
}

void ZovaPlusMenuHandler::reportIssue(const NUVZovaPlusAsset& item) {
    auto container = std::dynamic_pointer_cast<platform::NavigationController>(NUVStoryboardAdditions::instantiateProfileFeedbackVC());
    if (!container) return;
    const auto& stack = container->viewControllers();
    // The form is the first screen on the container's stack. If it is not found there, the
    // container is still presented, only without the item's keys filled in.
    if (auto form = stack.empty() ? nullptr : std::dynamic_pointer_cast<NUVProfileFeedbackViewController>(stack.front())) {
        form->setAssetID(item.assetID());
        form->setPrincipalAssetID(item.principalAssetID());
        form->setPartNumber(item.partNumber().value_or(""));
    }
    if (auto presenter = controller()) presenter->present(container, true);
}

void ZovaPlusMenuHandler::shareItemLink(const NUVZovaPlusAsset& item, const std::shared_ptr<platform::View>& anchor) {
    auto link = item.deepLink();
    if (!link) return;
    auto presenter = controller();
    if (!presenter) return;
    auto sheet = platform::ShareSheet::make({platform::ActivityItem(*link)});
    sheet->setExcludedActivityTypes(OptionsHandler::excludedShareActivityTypes());
    sheet->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::Popover);
    if (auto popover = sheet->popoverPresentationController()) {
        popover->setSourceRect({0, 0, 0, 0});
        popover->setSourceView(anchor);
        const platform::FontMetrics metrics(platform::TextStyle::Title1);
        // The text size is read from the presenting screen, so the sheet's base width and height
        // grow with the text the user has chosen.
        const auto category = presenter->view()->traitCollection().preferredContentSizeCategory;
        sheet->setPreferredContentSize({metrics.scaledValue(OptionsHandler::SharePopoverWidth, category),
                                        metrics.scaledValue(OptionsHandler::SharePopoverHeight, category)});
    }
    presenter->present(sheet, true);
}

// Runs in a later turn of the main queue than the save, so the controller is locked again here and
// may be gone by then.
void ZovaPlusMenuHandler::showSavedBezel() {
    auto presenter = controller();
    if (!presenter) return;
    auto bezel = BezelView::load();
    if (!bezel) return;
    auto view = presenter->view();
    view->addSubview(bezel);
    // A subview is placed in its parent's own coordinates, hence the middle of the bounds.
    bezel->setCenter({view->bounds().midX(), view->bounds().midY()});
    // configureBezel takes no argument, so the type has to be in place before it is called.
    bezel->optionType = OptionTypes::saved;
    bezel->configureBezel();
}

}  // namespace zova
