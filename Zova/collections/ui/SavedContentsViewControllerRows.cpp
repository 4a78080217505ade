// The saved list's rows: the cell of each kind with its actions controller, selection in edit
// mode, and what a tap opens through the entity router.

#include "Zova/collections/ui/SavedContentsViewController.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/lists/table/ListCell.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Trackline/facade/Trackline.hpp"
#include "Zova/discover/ui/ActivityDetailPresentationController.hpp"
#include "Zova/discover/ui/ActivityEntityInfo.hpp"
#include "Zova/discover/ui/AssetActionsController.hpp"
#include "Zova/discover/ui/CollectionListCell.hpp"
#include "Zova/discover/ui/ResourceListCell.hpp"
#include "Zova/kit/ResourceImageView.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusRecords.hpp"
#include "Zova/shortvideo/ui/ZovaPlusAssetListCell.hpp"

namespace zova {

namespace {

// A reused row must not keep the actions of the row it showed before.
void savedRowsDropActions(AssetSwipeableCell& row, platform::ListCell& cell) {
    // Callers pass the same cell twice, once as each of these two types. The accessibility actions
    // are set on the cell apart from the controller, so clearing one does not clear the other.
    row.setActionsController(nullptr);
    cell.setAccessibilityCustomActions({});
}

// A row of the saved list is saved by being in it, so the mark is switched on without asking any
// service. Resource and video rows use this; collection rows do not. A cell without an image view
// is left as it is.
void savedRowsShowBookmark(const std::shared_ptr<ResourceImageView>& image) {
    if (!image) return;
    image->setIsSaved(true);
    if (auto mark = image->bookmarkedImageView()) mark->setHidden(false);
}

}  // namespace

// Registers the three kinds that makeCell dequeues by identifier. Course and CollectionSection
// rows have no cell of their own here and get makeCell's plain one, so a new kind needs both a
// registration and a case there.
void SavedContentsViewController::registerRowCells() {
    ResourceListCell::registerIn(*tableView_);
    CollectionListCell::registerIn(*tableView_);
    ZovaPlusAssetListCell::registerIn(*tableView_);
}

// Returns a cell for any row, never null. Each known kind follows the same steps: dequeue, cast,
// drop the old actions, configure from the record if it has the expected type, then attach new
// actions. A failed cast of the cell leaves the switch early and ends in the plain cell at the
// bottom.
std::shared_ptr<platform::ListCell> SavedContentsViewController::makeCell(platform::ListView& list, const platform::IndexPath& path,
                                                                          const SavedAsset& row) {
    // The actions controller takes shared pointers to the screen and the table, so both must
    // already be owned by a shared_ptr when a cell is asked for.
    auto me = std::static_pointer_cast<platform::ViewController>(shared_from_this());
    auto table = std::static_pointer_cast<platform::ListView>(list.shared_from_this());
    // Builds the actions for this row and path and gives them to the cell. It returns null when
    // makeAsset has nothing for the row, and the cell then stays without actions, because the old
    // ones were dropped before. It captures by reference, so it must not outlive this call.
    auto withActions = [&](AssetSwipeableCell& cell) -> std::shared_ptr<AssetActionsController> {
        auto item = makeAsset(row);
        if (!item) return nullptr;
        auto controller = std::make_shared<AssetActionsController>(*item, path, me);
        cell.setActionsController(controller);
        return controller;
    };

    std::shared_ptr<platform::ListCell> cell;
    switch (row.assetType) {
        case AssetType::Resource: {
            auto resource = std::dynamic_pointer_cast<ResourceListCell>(list.dequeueReusableCell(ResourceListCellIdentifier, path));
            if (!resource) break;
            // Subviews are built once per cell: a reused cell already has its root stack and skips
            // this. It has to come before configure, which fills those views.
            if (!resource->rootStackView()) resource->setupView();
            // Done before the record is checked, so a row whose record has another type still
            // loses the actions of the row shown before.
            savedRowsDropActions(*resource, *resource);
            if (auto record = std::dynamic_pointer_cast<NUVLearnAssetUserData>(row.asset)) {
                resource->configure(record);
                savedRowsShowBookmark(resource->resourceImageView());
                if (auto controller = withActions(*resource)) {
                    resource->updateAccessibilityActions();
                    controller->setTableView(table);
                }
            }
            cell = resource;
            break;
        }
        case AssetType::Collection: {
            auto collection =
                std::dynamic_pointer_cast<CollectionListCell>(list.dequeueReusableCell(CollectionListCellIdentifier, path));
            if (!collection) break;
            // Same one-time setup as for a resource cell; the video case below has no such step.
            if (!collection->rootStackView()) collection->setupView();
            savedRowsDropActions(*collection, *collection);
            if (auto record = std::dynamic_pointer_cast<NUVGuidedLearningUserData>(row.asset)) {
                collection->configure(record);
                if (auto controller = withActions(*collection)) {
                    collection->updateAccessibilityActions();
                    controller->setTableView(table);
                }
            }
            cell = collection;
            break;
        }
        case AssetType::ZovaPlus: {
            auto video =
                std::dynamic_pointer_cast<ZovaPlusAssetListCell>(list.dequeueReusableCell(ZovaPlusAssetListCellIdentifier, path));
            if (!video) break;
            savedRowsDropActions(*video, *video);
            if (auto record = std::dynamic_pointer_cast<NUVZovaPlusAsset>(row.asset)) {
                video->configure(record);
                savedRowsShowBookmark(video->zovaPlusAssetImageView());
                if (auto controller = withActions(*video)) {
                    controller->setTableView(table);
                    video->configureAccessibility();
                }
            }
            cell = video;
            break;
        }
        case AssetType::Course:
        case AssetType::CollectionSection: break;
    }
    // Reached with no cell for Course and CollectionSection rows, and for a dequeued cell of an
    // unexpected class. The list still gets a valid, empty cell.
    if (!cell) cell = std::make_shared<platform::ListCell>();
    cell->setSelectionStyle(platform::ListCell::SelectionStyle::Default);
    return cell;
}

// A tap has two meanings. In edit mode it adds the row to the selection and refreshes the toolbar;
// otherwise the highlight is removed and the row is opened.
void SavedContentsViewController::didSelectRow(platform::ListView& list, const platform::IndexPath& path) {
    if (list.isEditing()) {
        list.selectRow(path, true, 0);
        updateToolbarButtons();
        return;
    }
    list.deselectRow(path, true);
    // The row is looked up at the moment of the tap. Without a data source, or for a path it no
    // longer knows, nothing opens.
    if (auto row = dataSource ? dataSource->itemIdentifier(path) : std::nullopt) openRow(*row);
}

// Matters only in edit mode. Outside it didSelectRow itself deselects the row, and the toolbar
// needs no update.
void SavedContentsViewController::didDeselectRow(platform::ListView& list, const platform::IndexPath& path) {
    if (!list.isEditing()) return;
    list.deselectRow(path, false);
    updateToolbarButtons();
}

// Describes the row as entity info (type, id, record) and hands it to the presentation controller.
// A record that is not of the row's kind ends the call before anything is logged or shown.
void SavedContentsViewController::openRow(const SavedAsset& row) {
    using trackline::EventType;
    using trackline::LogAttribute;
    ActivityEntityInfo info;
    // Stays true for resources and videos; the collection case is the one that turns it off.
    bool fromController = true;
    switch (row.assetType) {
        case AssetType::Resource: {
            auto record = std::dynamic_pointer_cast<NUVLearnAssetUserData>(row.asset);
            if (!record) return;
            auto meta = record->metaData();
            info.set(ActivityEntityInfo::EntityTypeKey, "ASSET");
            // Missing metadata and a missing id both become 0, so the key is present in either
            // case.
            info.set(ActivityEntityInfo::EntityIdKey, meta ? meta->assetID().value_or(0) : 0);
            info.setObject(ActivityEntityInfo::EntityKey, record);
            trackline::Trackline::log(EventType::selection, {{LogAttribute::evtLabel, TracklineLabel}}, record->analyticsAttributes());
            break;
        }
        case AssetType::Collection: {
            auto record = std::dynamic_pointer_cast<NUVGuidedLearningUserData>(row.asset);
            if (!record) return;
            auto meta = record->guidedLearningMetaData();
            info.set(ActivityEntityInfo::EntityTypeKey, "RECOMMENDATION");
            info.set(ActivityEntityInfo::EntityIdKey, meta ? meta->guidedLearningID().value_or(0) : 0);
            info.setObject(ActivityEntityInfo::EntityKey, record);
            trackline::Trackline::log(EventType::selection, {{LogAttribute::evtLabel, TracklineLabel}}, record->analyticsAttributes());
            fromController = false;
            break;
        }
        case AssetType::ZovaPlus: {
            auto record = std::dynamic_pointer_cast<NUVZovaPlusAsset>(row.asset);
            if (!record) return;
            info.set(ActivityEntityInfo::EntityTypeKey, "ZOVAPLUS");
            info.set(ActivityEntityInfo::EntityIdKey, record->assetID().value_or(0));
            info.setObject(ActivityEntityInfo::EntityKey, record);
            // The ids of the videos on show, in list order, with other kinds left out. For
            // example, video 7, resource 3, video 9 gives 7, 9. A video without an id adds 0.
            platform::Array order;
            for (const SavedAsset& shown : shownRows()) {
                if (shown.assetType != AssetType::ZovaPlus) continue;
                if (auto video = std::dynamic_pointer_cast<NUVZovaPlusAsset>(shown.asset)) order.push_back(video->assetID().value_or(0));
            }
            info.set(ActivityEntityInfo::OrderKey, std::move(order));
            // The pager reloads this list when it closes.
            activityPresentationController()->setDelegate(
                std::static_pointer_cast<ActivityDetailPresentationControllerDelegate>(
                    std::static_pointer_cast<SavedContentsViewController>(shared_from_this())));
            break;
        }
        case AssetType::Course:
        // These kinds have no detail to open, so the call returns before the presentation below.
        case AssetType::CollectionSection: return;
    }
    // Reached by the three kinds above once their info is complete, which is why the video case
    // sets its delegate before leaving the switch.
    activityPresentationController()->presentEntityInfo(info, navigationController(), fromController, "", 0);
}

}  // namespace zova
