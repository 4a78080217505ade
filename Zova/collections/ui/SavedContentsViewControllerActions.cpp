// The saved list's actions: unsaving rows (toolbar and swipe) on the device and the back end,
// sharing one row's link, the rows' swipe actions and the content item they work on.

#include "Zova/collections/ui/SavedContentsViewController.hpp"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "Platform/foundation/URL.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/SearchField.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/lists/core/SwipeAction.hpp"
#include "Platform/ui/lists/search/SearchController.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/presentations/PopoverPresentationController.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/collections/ui/SavedContentsHeaderView.hpp"
#include "Zova/collections/ui/SegmentedControl.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/data/NUVDiscoverNetworkService.hpp"
#include "Zova/discover/ui/AssetActionsController.hpp"
#include "Zova/discover/ui/AssetSwipeableCell.hpp"
#include "Zova/discover/ui/OptionsHandler.hpp"
#include "Zova/kit/NoResultsView.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusPersistentService.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusRecords.hpp"

namespace zova {

// Maps each selected path through the data source to its row, so a path with no row behind it is
// dropped and the result can be shorter than the selection. The rows are copies, which lets
// callers go on using them after the table changes.
std::vector<SavedAsset> SavedContentsViewController::selectedRows() const {
    std::vector<SavedAsset> rows;
    if (!dataSource) return rows;
    for (const auto& path : tableView_->indexPathsForSelectedRows())
        if (auto row = dataSource->itemIdentifier(path)) rows.push_back(*row);
    return rows;
}

// The toolbar's Unsave. The rows are collected before unsaveAssets runs, because that call leaves
// edit mode first and works from this list, not from the table's selection. An empty selection
// does nothing, so edit mode stays on.
void SavedContentsViewController::Unsave() {
    auto rows = selectedRows();
    if (rows.empty()) return;
    unsaveAssets(rows);
}

// Passes every selected row on, although shareLink and subjectForActivityType read only the first.
// The button becomes the popover's anchor.
void SavedContentsViewController::shareWithButton(const std::shared_ptr<platform::BarButtonItem>& button) {
    auto rows = selectedRows();
    if (rows.empty()) return;
    shareAssets(rows, button);
}

// Shared by the toolbar and the swipe. The order is: leave editing, drop the rows from
// savedAssets, drop them from the shown list, mark them in the local stores, then tell the back
// end. The list therefore changes at once, without waiting for the network answer.
void SavedContentsViewController::unsaveAssets(const std::vector<SavedAsset>& rows) {
    // The table does not report editing while a row shows its swipe actions, so a plain toggle
    // after a swipe's Unsave would enter edit mode: leave it only when it is on.
    if (tableView_->isEditing()) {
        toggleEdit();
    } else {
        tableView_->closeSwipe(true);
        setEditNavigationItems(false);
    }

    // A set makes each membership test a hash lookup instead of a scan of rows. The kept rows stay
    // in their current order, so savedAssets needs no new sort.
    std::unordered_set<SavedAsset, std::hash<SavedAsset>> gone(rows.begin(), rows.end());
    savedAssets.erase(std::remove_if(savedAssets.begin(), savedAssets.end(), [&](const SavedAsset& row) { return gone.count(row) > 0; }),
                      savedAssets.end());

    if (!dataSource) return;
    // The snapshot holds what the list shows, which a search can make smaller than savedAssets.
    // Only rows found in it are deleted from it, while savedAssets above loses them whether shown
    // or not.
    auto snapshot = dataSource->snapshot();
    std::vector<SavedAsset> present;
    for (const SavedAsset& row : rows)
        if (snapshot.contains(row)) present.push_back(row);
    snapshot.deleteItems(present);
    // Counts shown rows, not saved ones. With five saved rows and a search that shows one,
    // unsaving that one gives zero here while four remain in savedAssets; the search text is then
    // not empty, so true is passed and the field stays usable to get back to them.
    if (snapshot.numberOfItems() == 0) {
        // Runs after the navigation items were switched out of edit mode above, so the button
        // disabled here is the first one of the normal set.
        if (auto select = navigationItem()->rightBarButtonItems(); !select.empty()) select.front()->setEnabled(false);
        showEmptyState(!searchText().empty());
    }
    dataSource->apply(snapshot, true);

    // Both local stores are updated before the request is sent, so the clean-up in the reply finds
    // the rows already marked as unsaved.
    DiscoverPersistentService::unsaveAsset(rows);
    std::vector<std::int64_t> IDs;
    for (const SavedAsset& row : rows) IDs.push_back(row.assetID);
    NUVZovaPlusPersistentService::updateSavedStatus(IDs, false);

    NUVDiscoverNetworkService::updateFavoriteStatus(std::nullopt, rows, [](const std::optional<platform::Error>& error) {
        // A failure leaves the records unsaved until the next import lists them again. The
        // clean-up runs where saves write, so a save right behind it keeps its row.
        if (!error) DiscoverPersistentService::confirmFavoriteChange(&DiscoverPersistentService::deleteUnsavedContents);
    });
}

// Presents the share sheet with this controller as its item source. The sheet asks back through
// placeholderItem, itemForActivityType and subjectForActivityType, and those answer from
// sharedAssets.
void SavedContentsViewController::shareAssets(const std::vector<SavedAsset>& rows,
                                              const std::shared_ptr<platform::BarButtonItem>& anchor) {
    // Must be set before the sheet is presented, since the callbacks read the link and the title
    // from it. It is replaced at the next share.
    sharedAssets = rows;
    auto me = std::static_pointer_cast<SavedContentsViewController>(shared_from_this());
    auto sheet = platform::ShareSheet::make({platform::ActivityItem(std::static_pointer_cast<platform::ActivityItemSource>(me))});
    sheet->setExcludedActivityTypes(OptionsHandler::excludedShareActivityTypes());
    sheet->setModalPresentationStyle(ModalPresentationStyle::Popover);
    // Anchor and size are set only when the sheet has a popover controller. Without a button the
    // popover points at the whole view.
    if (auto popover = sheet->popoverPresentationController()) {
        if (anchor) {
            popover->setBarButtonItem(anchor);
        } else {
            popover->setSourceView(view());
            popover->setSourceRect(view()->bounds());
        }
        // Width and height grow with the reader's text size, scaled as a Title1 font would be.
        const platform::FontMetrics metrics(platform::TextStyle::Title1);
        const auto category = view()->traitCollection().preferredContentSizeCategory;
        sheet->setPreferredContentSize({metrics.scaledValue(OptionsHandler::SharePopoverWidth, category),
                                        metrics.scaledValue(OptionsHandler::SharePopoverHeight, category)});
    }
    present(sheet, true);
}

// Each type keeps its link in a different record class, so the row's asset is cast to the class
// its type calls for. A null asset, another class or absent metadata gives no link rather than an
// error.
std::optional<std::string> SavedContentsViewController::shareLink() const {
    if (!sharedAssets || sharedAssets->empty()) return std::nullopt;
    const SavedAsset& row = sharedAssets->front();
    switch (row.assetType) {
        case AssetType::Resource:
            if (auto record = std::dynamic_pointer_cast<NUVLearnAssetUserData>(row.asset))
                if (auto meta = record->metaData()) return meta->deepLinkURL();
            return std::nullopt;
        case AssetType::Collection:
            if (auto record = std::dynamic_pointer_cast<NUVGuidedLearningUserData>(row.asset))
                if (auto meta = record->guidedLearningMetaData()) return meta->deepLinkURL();
            return std::nullopt;
        case AssetType::ZovaPlus:
            if (auto record = std::dynamic_pointer_cast<NUVZovaPlusAsset>(row.asset)) return record->deepLink();
            return std::nullopt;
        case AssetType::Course:
        case AssetType::CollectionSection: return std::nullopt;
    }
    // Reached only by a type value not listed above, since every case returns.
    return std::nullopt;
}

std::optional<platform::Pasteboard::Item> SavedContentsViewController::placeholderItem(platform::ShareSheet&) {
    auto url = platform::URL::parse(shareLink().value_or(""));
    if (!url) return std::nullopt;
    return platform::Pasteboard::Item(*url);
}

// The same item goes to every activity. The link is checked first, so a row without one offers
// nothing.
std::optional<platform::Pasteboard::Item> SavedContentsViewController::itemForActivityType(platform::ShareSheet& sheet,
                                                                                          std::string_view) {
    auto link = shareLink();
    if (!link || link->empty()) return std::nullopt;
    return placeholderItem(sheet);
}

// Uses the first row, the same one shareLink takes, so subject and link belong together.
std::optional<std::string> SavedContentsViewController::subjectForActivityType(platform::ShareSheet&, std::string_view) {
    if (!sharedAssets || sharedAssets->empty()) return std::nullopt;
    return sharedAssets->front().title;
}

// Builds the item the swipe actions work on. The record must match the row's type or there is no
// item; missing metadata is tolerated, and its key parts fall back to 0 and an empty part number.
std::optional<Asset> SavedContentsViewController::makeAsset(const SavedAsset& row) const {
    std::optional<Asset> item;
    switch (row.assetType) {
        case AssetType::Resource: {
            auto record = std::dynamic_pointer_cast<NUVLearnAssetUserData>(row.asset);
            if (!record) return std::nullopt;
            auto meta = record->metaData();
            item = Asset::keyForm(row.assetType, record->assetID().value_or(0),
                                  meta ? meta->principalAssetID().value_or(0) : 0,
                                  meta ? meta->partNumber().value_or("") : std::string());
            break;
        }
        case AssetType::Collection: {
            auto record = std::dynamic_pointer_cast<NUVGuidedLearningUserData>(row.asset);
            if (!record) return std::nullopt;
            auto meta = record->guidedLearningMetaData();
            item = Asset::keyForm(row.assetType, record->guidedLearningID().value_or(0),
                                  meta ? meta->principalID().value_or(0) : 0,
                                  meta ? meta->partNumber().value_or("") : std::string());
            break;
        }
        case AssetType::ZovaPlus: {
            auto record = std::dynamic_pointer_cast<NUVZovaPlusAsset>(row.asset);
            if (!record) return std::nullopt;
            item = Asset::keyForm(row.assetType, record->assetID().value_or(0), record->principalAssetID().value_or(0),
                                  record->partNumber().value_or(""));
            break;
        }
        case AssetType::Course:
        case AssetType::CollectionSection: return std::nullopt;
    }
    // Every case that gets here has filled item, so the dereference holds. The saved and like
    // states are looked up with that item, so its keys have to be in place first.
    item->asset = row.asset;
    item->isSaved = DiscoverPersistentService::assetWithUserState(*item);
    const auto [liked, disliked] = DiscoverPersistentService::assetWithLikeState(*item);
    item->isLiked = liked;
    item->isDisliked = disliked;
    return item;
}

// Makes one controller per row and side. It returns null when makeAsset has no item, and
// swipeConfiguration then shows no actions.
std::shared_ptr<AssetActionsController> SavedContentsViewController::actionsControllerFor(const SavedAsset& row,
                                                                                          const platform::IndexPath& path,
                                                                                          bool trailing) {
    auto item = makeAsset(row);
    if (!item) return nullptr;
    auto me = std::static_pointer_cast<SavedContentsViewController>(shared_from_this());
    auto controller = std::make_shared<AssetActionsController>(*item, path, me);
    controller->setTableView(tableView_);
    // The actions' handlers hold the controller; its own handler must not.
    std::weak_ptr<SavedContentsViewController> weak = me;
    std::weak_ptr<AssetActionsController> weakController = controller;
    controller->completionHandler = [weak, weakController, trailing](SwipeAction action, const Asset&, const platform::IndexPath& at) {
        auto screen = weak.lock();
        if (!screen) return;
        // The cell is updated before any unsave, because unsaveAssets takes the row away from this
        // path.
        if (auto cell = std::dynamic_pointer_cast<AssetSwipeableCell>(screen->tableView_->cellForRow(at)))
            cell->setActionsController(weakController.lock());
        // Only the trailing Unsave removes a row; after any other action the list keeps its rows.
        if (!trailing || action != SwipeAction::Unsave || !screen->dataSource) return;
        if (auto unsaved = screen->dataSource->itemIdentifier(at)) screen->unsaveAssets({*unsaved});
    };
    return controller;
}

// Chooses the actions for one side. In admin mode the leading side has none and the trailing side
// has Share alone. Otherwise a saved row that is not liked gets Like, Unsave and Share on the
// trailing side.
std::shared_ptr<platform::SwipeActionsConfiguration> SavedContentsViewController::swipeConfiguration(
    platform::ListView& list, const platform::IndexPath& path, bool trailing) {
    const bool admin = NUVAppSession::sharedSessionIsInAdminMode();
    if (!trailing && admin) return nullptr;
    auto row = dataSource ? dataSource->itemIdentifier(path) : std::nullopt;
    if (!row) return nullptr;
    auto controller = actionsControllerFor(*row, path, trailing);
    if (!controller) return nullptr;
    // A reference into the controller, valid here because the local pointer keeps the controller
    // alive.
    const Asset& item = controller->swipeAsset;
    std::vector<SwipeAction> kinds;
    if (trailing) {
        if (!admin) {
            kinds.push_back(item.isLiked ? SwipeAction::Liked : SwipeAction::Like);
            kinds.push_back(item.isSaved ? SwipeAction::Unsave : SwipeAction::Save);
        }
        kinds.push_back(SwipeAction::Share);
        controller->trailingActions = kinds;
    } else {
        kinds.push_back(SwipeAction::ReportIssue);
        // ZovaPlus rows get no dislike action, so their leading side holds ReportIssue alone.
        if (row->assetType != AssetType::ZovaPlus) kinds.push_back(item.isDisliked ? SwipeAction::Disliked : SwipeAction::Dislike);
        controller->leadingActions = kinds;
    }
    // Skipped when the path has no cell or the cell is of another class; the actions are returned
    // either way.
    if (auto cell = std::dynamic_pointer_cast<AssetSwipeableCell>(list.cellForRow(path))) cell->setActionsController(controller);
    return platform::SwipeActionsConfiguration::with(controller->swipeActions(trailing, item));
}

std::shared_ptr<platform::SwipeActionsConfiguration> SavedContentsViewController::leadingSwipeActions(
    platform::ListView& list, const platform::IndexPath& path) {
    return swipeConfiguration(list, path, false);
}

// The only side whose completion handler can lead to unsaveAssets.
std::shared_ptr<platform::SwipeActionsConfiguration> SavedContentsViewController::trailingSwipeActions(
    platform::ListView& list, const platform::IndexPath& path) {
    return swipeConfiguration(list, path, true);
}

}  // namespace zova
