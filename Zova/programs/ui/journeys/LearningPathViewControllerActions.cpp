// What a tap and a swipe on a learning path row do.

#include <string>
#include <vector>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/lists/core/SwipeAction.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/collections/data/ZOVAEntity.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/ui/AssetActionsController.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/programs/ui/journeys/LearnerPathDetailPresentationHandler.hpp"
#include "Zova/programs/ui/journeys/LearningPathGroupHeaderCell.hpp"
#include "Zova/programs/ui/journeys/LearningPathViewController.hpp"
#include "Zova/session/NUVAppSession.hpp"

namespace zova {

void LearningPathViewController::didSelectItem(platform::GridView&, const platform::IndexPath& path) {
    auto item = dataSource ? dataSource->itemIdentifier(path) : std::nullopt;
    // Title rows and paths that no longer name a row are ignored.
    if (!item || item->isGroup || !item->entity) return;
    const std::int64_t collectionID = learningPathCollection ? learningPathCollection->guidedLearningID().value_or(0) : 0;
    // Locked entries are not held back here: the presenter gets the entry either way and decides
    // what to open. The collection ID is 0 when there is no collection or it has no ID.
    activityPresentationController()->presentContentLocked(item->entity, navigationController(), EventFrom, collectionID);
}

bool LearningPathViewController::canFocusItem(platform::GridView& grid, const platform::IndexPath& path) {
    // The test is on the cell's class, not on the item. A path for which the grid has no cell
    // fails the cast and so counts as focusable.
    return !std::dynamic_pointer_cast<LearningPathGroupHeaderCell>(grid.cellForItem(path));
}

std::optional<Asset> LearningPathViewController::makeAsset(const ZOVAEntity& entry) {
    std::optional<Asset> item;
    if (entry.entityType == AssetType::Collection) {
        auto record = entry.collectionRecord();
        if (!record) return std::nullopt;
        auto meta = record->guidedLearningMetaData();
        // Metadata is optional: without it the principal ID and part number stay empty, and a
        // record without an ID of its own is keyed with 0. The resource branch below follows the
        // same rules.
        item = Asset::keyForm(AssetType::Collection, record->guidedLearningID().value_or(0), meta ? meta->principalID() : std::nullopt,
                              meta ? std::optional<std::string>(meta->partNumber()) : std::nullopt);
        item->asset = record;
    } else if (entry.entityType == AssetType::Resource) {
        auto record = entry.assetRecord();
        if (!record) return std::nullopt;
        auto meta = record->metaData();
        item = Asset::keyForm(AssetType::Resource, record->assetID().value_or(0), meta ? meta->principalAssetID() : std::nullopt,
                              meta ? std::optional<std::string>(meta->partNumber()) : std::nullopt);
        item->asset = record;
    } else {
        // Other kinds have no asset form, and swipeActions then offers nothing for the row.
        return std::nullopt;
    }
    // The saved and liked states are looked up with the asset just built, so this has to follow
    // keyForm. Both kinds share these lines, and swipeActions chooses between pairs such as Save
    // and Unsave by the flags set here.
    item->isSaved = DiscoverPersistentService::assetWithUserState(*item);
    const auto [liked, disliked] = DiscoverPersistentService::assetWithLikeState(*item);
    item->isLiked = liked;
    item->isDisliked = disliked;
    return item;
}

std::shared_ptr<platform::SwipeActionsConfiguration> LearningPathViewController::swipeActions(const platform::IndexPath& path,
                                                                                              bool trailing) {
    auto item = dataSource ? dataSource->itemIdentifier(path) : std::nullopt;
    // Title rows carry no entity, so they end here without swipe actions.
    if (!item || !item->entity) return nullptr;
    const bool admin = NUVAppSession::sharedSessionIsInAdminMode();
    // The leading side holds only dislike and report, neither of which is offered in admin mode.
    // The trailing side stays, cut down to sharing.
    if (!trailing && admin) return nullptr;
    const auto& entry = *item->entity;
    auto asset = makeAsset(entry);
    if (!asset) return nullptr;
    // Locked entries and badges open nothing of their own to act on.
    if (entry.showBadge || entry.isLocked.value_or(false)) return nullptr;
    auto me = std::static_pointer_cast<LearningPathViewController>(shared_from_this());
    auto controller = std::make_shared<AssetActionsController>(*asset, path, me);
    controller->setCollectionView(gridView());
    std::weak_ptr<LearningPathViewController> weak = me;
    // The controller stores this handler, so it captures the screen weakly and a controller that
    // outlives the screen does not keep it alive through the handler.
    controller->completionHandler = [weak](SwipeAction action, const Asset& original, const platform::IndexPath& at) {
        if (auto screen = weak.lock()) screen->handleSwipeCompletion(action, original, at);
    };
    std::vector<SwipeAction> kinds;
    if (trailing) {
        // Outside admin mode, an entry that is liked but not saved gives Liked, Save, Share in
        // that order; in admin mode the same entry gives Share alone.
        if (!admin) {
            kinds.push_back(asset->isLiked ? SwipeAction::Liked : SwipeAction::Like);
            kinds.push_back(asset->isSaved ? SwipeAction::Unsave : SwipeAction::Save);
        }
        kinds.push_back(SwipeAction::Share);
        controller->trailingActions = kinds;
    } else {
        // Reached only outside admin mode, because of the early return above. An entry already
        // disliked gets Disliked in place of Dislike, followed by ReportIssue.
        kinds.push_back(asset->isDisliked ? SwipeAction::Disliked : SwipeAction::Dislike);
        kinds.push_back(SwipeAction::ReportIssue);
        controller->leadingActions = kinds;
    }
    auto configuration = platform::SwipeActionsConfiguration::with(controller->swipeActions(trailing, controller->swipeAsset));
    return configuration;
}

std::shared_ptr<platform::SwipeActionsConfiguration> LearningPathViewController::leadingSwipeActions(const platform::IndexPath& path) {
    return swipeActions(path, false);
}

std::shared_ptr<platform::SwipeActionsConfiguration> LearningPathViewController::trailingSwipeActions(const platform::IndexPath& path) {
    return swipeActions(path, true);
}

void LearningPathViewController::handleSwipeCompletion(SwipeAction action, const Asset&, const platform::IndexPath& indexPath) {
    // Just saving and unsaving lead to a reload of the row; after the other actions it is left as
    // it is.
    if (action != SwipeAction::Save && action != SwipeAction::Unsave) return;
    // The path named the row when it was swiped; by the reload a toggle or a refresh may have
    // moved it, so the row is found again by what it shows.
    auto item = dataSource ? dataSource->itemIdentifier(indexPath) : std::nullopt;
    if (!item) return;
    std::weak_ptr<LearningPathViewController> weak = std::static_pointer_cast<LearningPathViewController>(shared_from_this());
    // Only the identifier string and a weak pointer go into the delayed block, so the wait keeps
    // neither the screen nor the entity alive. If row "501-12-3" has moved from place 4 to place 2
    // by then, reloadItem still finds it; if it has been hidden, nothing happens.
    platform::DispatchQueue::main()->asyncAfter(SavedReloadDelay, [weak, identifier = item->identifier] {
        if (auto screen = weak.lock()) screen->reloadItem(identifier);
    });
}

}  // namespace zova
