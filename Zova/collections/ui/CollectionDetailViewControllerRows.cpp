// The collection screen's rows: the cell of each entry, its content item, whether it offers
// swipe actions, and what a tap on it opens (an asset or nested collection through the entity
// router, a course's session screen).

#include "Zova/collections/ui/CollectionDetailViewController.hpp"

#include <string>
#include <string_view>

#include "Platform/foundation/Text.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/lists/table/ListCell.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Trackline/facade/Trackline.hpp"
#include "Zova/collections/data/RecommendationType.hpp"
#include "Zova/collections/data/ZOVAEntity.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/ui/ActivityDetailPresentationController.hpp"
#include "Zova/discover/ui/ActivityEntityInfo.hpp"
#include "Zova/discover/ui/AssetActionsController.hpp"
#include "Zova/discover/ui/CollectionListCell.hpp"
#include "Zova/discover/ui/Modal.hpp"
#include "Zova/discover/ui/ResourceListCell.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/events/data/UnavailableSessionReader.hpp"
#include "Zova/events/ui/EventSessionDetailViewController.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

// Turns the entries of a collection into list cells, and taps on those cells into navigation.
// makeCell picks a cell class by entry type, configures the row and binds its actions through
// makeAsset, which yields an item only when the record carries the identifiers it needs. A tap
// goes from didSelectRow to selectEntry, which finds the entry again by index path, logs the
// selection, and either hands a course to openCourse or packs the entity for the activity
// presentation controller. Both paths work on keys whose entry may be null, so they test it before
// use.
constexpr const char* RowsCourseTitleKey = "NUV.EVENTS.COURSE.TITLE";
constexpr const char* RowsProgramSource = "Program";
constexpr const char* RowsCollectionSource = "Collection";

// The stand-in of a course the learner holds no session of; none without the IDs it names.
std::optional<UnavailableSession> rowsUnavailableSession(const ZOVAEntity& entry) {
    auto record = entry.assetRecord();
    auto meta = record ? record->metaData() : nullptr;
    if (!meta) return std::nullopt;
    auto principal = meta->principalAssetID();
    auto primary = meta->primaryCollectionPrincipalId();
    // Both IDs are dereferenced below, so the absence of either ends the function here; openCourse
    // then assigns the empty result to the screen.
    if (!principal || !primary) return std::nullopt;
    UnavailableSession session;
    session.title = meta->title();
    session.titleDesc = meta->desc();
    // With no real session at hand, the course's own entity ID fills the session ID, and the
    // principal ID is kept beside it.
    session.sessionID = entry.entityID;
    session.principalSessionID = *principal;
    session.isChallengeCourse = UnavailableSessionReader::isChallengeCourse(meta->courseDeliveryTypes());
    session.imageURL = meta->assetImageURL();
    session.darkImageURL = meta->darkImageURL();
    session.primaryCollectionID = *primary;
    return session;
}

// A row of a reused cell must not keep the actions of the entry it showed before.
void rowsDropActions(AssetSwipeableCell& row, platform::ListCell& cell) {
    // A null controller takes the old entry's actions off the row; the accessibility actions are
    // held by the cell separately and need their own reset.
    row.setActionsController(nullptr);
    cell.setAccessibilityCustomActions({});
}

}  // namespace

// Chooses between the sheet and the compact form in openCourse, moreOptions, openBadge and
// showDescriptionControllerWith. The trait is read on each call, so a change of size class counts
// from the next presentation on.
bool CollectionDetailViewController::isRegularWidth() {
    return view()->traitCollection().horizontalSizeClass == platform::SizeClass::Regular;
}

// Program tasks and program sublevels count as "Program", and other recommendation types fall to
// "Collection". selectEntry uses the name twice, as the log label and as the source given to the
// presentation controller.
std::string CollectionDetailViewController::selectionSourceName() const {
    const bool program = recommendationType == RecommendationType::ProgramTask ||
                         recommendationType == RecommendationType::ProgramSublevel;
    return program ? RowsProgramSource : RowsCollectionSource;
}

// Zero covers two cases, a screen without a collection and a collection without an ID, so a
// receiver can't tell them apart.
std::int64_t CollectionDetailViewController::selectionSourceID() const {
    return collection ? collection->guidedLearningID().value_or(0) : 0;
}

// Resources and courses share ResourceListCell, collections use CollectionListCell, and the rest
// get a plain cell. Since a dequeued row may have served another entry, each branch clears the old
// actions first, then configures the row, and attaches a new controller only if makeAsset finds an
// item.
std::shared_ptr<platform::ListCell> CollectionDetailViewController::makeCell(platform::ListView& list,
                                                                             const platform::IndexPath& path,
                                                                             const ZOVAEntity::Key& key) {
    const auto& entry = key.entry;
    auto self = std::dynamic_pointer_cast<CollectionDetailViewController>(shared_from_this());
    auto table = std::static_pointer_cast<platform::ListView>(list.shared_from_this());
    std::shared_ptr<platform::ListCell> cell;
    // A missing entry is treated as a section, which matches neither branch below, so a null entry
    // is not dereferenced.
    const auto kind = entry ? entry->entityType : AssetType::CollectionSection;

    if (kind == AssetType::Resource || kind == AssetType::Course) {
        auto row = std::dynamic_pointer_cast<ResourceListCell>(list.dequeueReusableCell(ResourceListCellIdentifier, path));
        if (row) {
            // A row made by its class alone has not loaded its layout yet.
            if (!row->rootStackView()) row->setupView();
            rowsDropActions(*row, *row);
            auto record = entry->assetRecord();
            // The cell, its actions and its picture each ask the record for its asset.
            if (record && !entry->loaded) entry->loaded = record->metaData();
            // Without a record the mark is set to empty, so a reused row does not keep the one of
            // its previous entry.
            row->isRequired = record ? entry->isMandatory : std::nullopt;
            row->configure(record);
            auto type = row->typeLabel();
            if (kind == AssetType::Course) {
                if (type) {
                    type->setHidden(false);
                    type->setText(platform::Text::uppercased(NUVLocalization::sharedLocalizer().localizedValueForKey(RowsCourseTitleKey)));
                }
            } else {
                // A course row handed back for reuse shows its type line.
                if (type) type->setHidden(true);
                // Courses never reach this step and so carry no controller, in line with
                // canEditEntry, which refuses them.
                if (auto asset = record ? makeAsset(*entry) : std::nullopt) {
                    auto controller = std::make_shared<AssetActionsController>(*asset, path, self);
                    row->setActionsController(controller);
                    // rowsDropActions emptied the accessibility actions, so they are rebuilt once
                    // the new controller is in place.
                    row->updateAccessibilityActions();
                    controller->setTableView(table);
                }
            }
            cell = row;
        }
    } else if (kind == AssetType::Collection) {
        auto row = std::dynamic_pointer_cast<CollectionListCell>(list.dequeueReusableCell(CollectionListCellIdentifier, path));
        if (row) {
            if (!row->rootStackView()) row->setupView();
            rowsDropActions(*row, *row);
            auto record = entry->collectionRecord();
            row->isRequired = record ? entry->isMandatory : std::nullopt;
            row->configure(record);
            if (auto asset = record ? makeAsset(*entry) : std::nullopt) {
                auto controller = std::make_shared<AssetActionsController>(*asset, path, self);
                row->setActionsController(controller);
                row->updateAccessibilityActions();
                controller->setTableView(table);
            }
            cell = row;
        }
    }
    // Reached without a cell for sections, for missing entries and when the dequeued cell is of
    // another class, so the list still gets a cell and not null.
    if (!cell) cell = std::make_shared<platform::ListCell>();
    cell->setBackgroundColor(platform::SystemColor::systemBackground());
    cell->setSelectionStyle(platform::ListCell::SelectionStyle::None);
    return cell;
}

// Works in two steps: keyForm takes the type and identifiers, then the record and the saved, liked
// and disliked flags are added. Types other than Resource and Collection yield nothing, which
// leaves them without swipe actions.
std::optional<Asset> CollectionDetailViewController::makeAsset(const ZOVAEntity& entry) {
    std::optional<Asset> item;
    if (entry.entityType == AssetType::Resource) {
        auto record = entry.assetRecord();
        auto meta = record ? record->metaData() : nullptr;
        // meta is null whenever the record is, so testing it first also covers the record
        // dereferences that follow. An item is made only if the asset ID, the principal ID and the
        // part number are all present.
        if (!meta || !record->assetID() || !meta->principalAssetID() || !meta->partNumber()) return std::nullopt;
        item = Asset::keyForm(entry.entityType, *record->assetID(), meta->principalAssetID(), meta->partNumber());
        item->asset = record;
    } else if (entry.entityType == AssetType::Collection) {
        auto record = entry.collectionRecord();
        auto meta = record ? record->guidedLearningMetaData() : nullptr;
        if (!meta || !record->guidedLearningID() || !meta->principalID() || !meta->partNumber()) return std::nullopt;
        item = Asset::keyForm(entry.entityType, *record->guidedLearningID(), meta->principalID(), meta->partNumber());
        item->asset = record;
    } else {
        return std::nullopt;
    }
    // The state lookups take the item itself, so they come after its identifiers and record are
    // set.
    item->isSaved = DiscoverPersistentService::assetWithUserState(*item);
    const auto [liked, disliked] = DiscoverPersistentService::assetWithLikeState(*item);
    item->isLiked = liked;
    item->isDisliked = disliked;
    return item;
}

// Only a known course is refused. Without a data source, a key or an entry the answer is true, and
// swipeConfiguration returns null for those same cases.
bool CollectionDetailViewController::canEditEntry(const platform::IndexPath& path) {
    auto key = dataSource ? dataSource->itemIdentifier(path) : std::nullopt;
    if (!key || !key->entry) return true;
    return key->entry->entityType != AssetType::Course;
}

void CollectionDetailViewController::didSelectRow(platform::ListView&, const platform::IndexPath& path) {
    selectEntry(path);
}

// Courses take their own path and return, sections and ZovaPlus entries end without a log, and
// resources and collections leave the switch to be packed, logged and presented.
void CollectionDetailViewController::selectEntry(const platform::IndexPath& path) {
    auto key = dataSource ? dataSource->itemIdentifier(path) : std::nullopt;
    if (!key || !key->entry) return;
    const auto entry = key->entry;
    const auto source = selectionSourceName();
    using trackline::EventType;
    using trackline::LogAttribute;

    switch (entry->entityType) {
        case AssetType::Course:
            // Logged before the screen is made, so the selection is recorded even if openCourse
            // can't create one.
            trackline::Trackline::log(EventType::selection, {{LogAttribute::evtLabel, source}},
                                      platform::Dictionary{{"id", std::to_string(entry->entityID)}, {"assetType", std::string("COURSE")}});
            openCourse(*entry);
            return;
        case AssetType::CollectionSection:
        case AssetType::ZovaPlus:
            return;
        case AssetType::Resource:
        case AssetType::Collection:
            break;
    }

    ActivityEntityInfo info;
    const bool isCollection = entry->entityType == AssetType::Collection;
    // For example, a collection entry with ID 42 goes out as "RECOMMENDATION" with 42 and its
    // collection record, while a resource with the same ID goes out as "ASSET" with its asset
    // record.
    info.set(ActivityEntityInfo::EntityTypeKey, isCollection ? "RECOMMENDATION" : "ASSET");
    info.set(ActivityEntityInfo::EntityIdKey, entry->entityID);
    if (isCollection) {
        info.setObject(ActivityEntityInfo::EntityKey, entry->collectionRecord());
        // The child leaves this collection out of its footer.
        if (collection) info.setObject(ActivityEntityInfo::ParentKey, collection);
    } else {
        info.setObject(ActivityEntityInfo::EntityKey, entry->assetRecord());
    }

    // The attributes come from whichever record the entry holds, the collection record first. An
    // entry with neither is still presented below, but not logged.
    if (auto record = entry->collectionRecord())
        trackline::Trackline::log(EventType::selection, {{LogAttribute::evtLabel, source}}, record->analyticsAttributes());
    else if (auto asset = entry->assetRecord())
        trackline::Trackline::log(EventType::selection, {{LogAttribute::evtLabel, source}}, asset->analyticsAttributes());

    activityPresentationController()->presentEntityInfo(info, navigationController(), false, source, selectionSourceID());
}

void CollectionDetailViewController::openCourse(const ZOVAEntity& entry) {
    auto screen = std::dynamic_pointer_cast<EventSessionDetailViewController>(
        NUVStoryboardAdditions::instantiateEventSessionDetailVC());
    if (!screen) return;
    if (auto session = NUVTrainingEventsPersistentService::applicableSessionForCourse(entry.entityID).second) {
        screen->session = session;
        screen->showLinkToEvent = true;
    } else {
        screen->unavailableSession = rowsUnavailableSession(entry);
    }
    if (isRegularWidth()) {
        auto sheet = platform::NavigationController::withRoot(screen);
        sheet->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
        sheet->setPreferredContentSize(modal::scaledSheetSize(Modal::Event));
        present(sheet, true);
    } else if (auto navigation = navigationController()) {
        navigation->pushViewController(screen, true);
    }
}

}  // namespace zova
