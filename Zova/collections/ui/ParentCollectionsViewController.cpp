/*
 * Lists the collections handed to it and opens the one chosen. viewDidLoad sets up the table, ties
 * a data source to it and applies a single snapshot of the collections, so they must be set before
 * the view loads; a later change adds no rows. The snapshot fixes the row count, while row
 * contents and selection look the collection up by row index. A selection is turned into entity
 * info and handed to a presenter made on first use.
 */
#include "Zova/collections/ui/ParentCollectionsViewController.hpp"

#include <string>

#include "Platform/foundation/Text.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/discover/ui/ActivityDetailPresentationController.hpp"
#include "Zova/discover/ui/ActivityEntityInfo.hpp"
#include "Zova/discover/ui/CollectionListCell.hpp"
#include "Zova/kit/NUVNewsNavigation.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

ParentCollectionsViewController::ParentCollectionsViewController(platform::ListView::Style style) : ListViewController(style) {}

ParentCollectionsViewController::~ParentCollectionsViewController() = default;

std::shared_ptr<ActivityDetailPresentationController> ParentCollectionsViewController::activityPresentationController() {
    if (!activityPresentationController_) activityPresentationController_ = std::make_shared<ActivityDetailPresentationController>();
    return activityPresentationController_;
}

void ParentCollectionsViewController::viewDidLoad() {
    ListViewController::viewDidLoad();
    setTitle(NUVLocalization::sharedLocalizer().localizedValueForKey(TitleKey));
    auto table = listView();
    if (!platform::LayoutResource::exists(CollectionListCell::LayoutName)) CollectionListCell::registerLayout();
    CollectionListCell::registerIn(*table);
    navigationItem()->setLargeTitleDisplayMode(platform::NavigationItem::LargeTitleDisplayMode::Never);
    navigationItem()->setBackButtonDisplayMode(platform::NavigationItem::BackButtonDisplayMode::Minimal);
    table->setTableFooterView(std::make_shared<platform::View>());
    table->setCellLayoutMarginsFollowReadableWidth(true);
    table->setRowHeight(platform::ListView::AutomaticDimension);

    // The screen holds the data source and the data source holds this closure, so a strong pointer
    // here would form a cycle and keep them all alive. shared_from_this also needs the screen to
    // be owned by a shared_ptr.
    std::weak_ptr<ParentCollectionsViewController> weak = std::static_pointer_cast<ParentCollectionsViewController>(shared_from_this());
    dataSource = std::make_shared<DataSource>(*table, [weak](platform::ListView& list, const platform::IndexPath& path,
                                                             const Collection&) -> std::shared_ptr<platform::ListCell> {
        auto cell = list.dequeueReusableCell(CellIdentifier, path);
        auto screen = weak.lock();
        auto row = std::dynamic_pointer_cast<CollectionListCell>(cell);
        // If the screen is gone, the cell is of another class or the row is past the end, the cell
        // is returned without being configured.
        if (row && screen && screen->collections && path.row < screen->collections->size())
            row->configure((*screen->collections)[path.row]);
        if (cell) {
            // Repeated at each dequeue because cells are reused: the row keeps the default
            // selection style, but its selected background stays hidden.
            if (auto selected = cell->selectedBackgroundView()) selected->setHidden(true);
            cell->setSelectionStyle(platform::ListCell::SelectionStyle::Default);
        }
        return cell;
    });
    table->setDataSource(dataSource);

    Snapshot snapshot;
    // The section is added even without collections, which gives an empty list.
    snapshot.appendSections({Section::main});
    if (collections) snapshot.appendItems(*collections, Section::main);
    dataSource->apply(snapshot, false);

    configureSplitViewControllerDisplayModeButtonItem(*this);
}

void ParentCollectionsViewController::didSelectRow(platform::ListView&, const platform::IndexPath& path) {
    if (!collections || path.row >= collections->size()) return;
    const auto& collection = (*collections)[path.row];
    if (!collection) return;
    ActivityEntityInfo info;
    // Starts as RECOMMENDATION and changes only if the metadata says so: "Wrapper" lowercases to
    // "wrapper" and matches, "COLLECTION" becomes "collection" and does not. A missing ID leaves
    // its key unset.
    info.set(ActivityEntityInfo::EntityTypeKey, "RECOMMENDATION");
    if (auto ID = collection->guidedLearningID()) info.set(ActivityEntityInfo::EntityIdKey, *ID);
    info.setObject(ActivityEntityInfo::EntityKey, collection);
    // A collection without metadata stays a collection.
    if (auto meta = collection->guidedLearningMetaData()) {
        auto kind = meta->recommendationType();
        if (kind && platform::Text::lowercased(*kind) == "wrapper") info.set(ActivityEntityInfo::EntityTypeKey, "wrapper");
    }
    activityPresentationController()->presentEntityInfo(info, navigationController(), false, EventFrom, 0);
}

void ParentCollectionsViewController::traitCollectionDidChange(const platform::TraitCollection& previous) {
    ListViewController::traitCollectionDidChange(previous);
    // Reloading asks the data source for cells again, so the rows are configured afresh under the
    // new traits.
    if (isViewLoaded()) listView()->reloadData();
}

std::string ParentCollectionsViewController::describeLine() const {
    // Unset collections count as 0, the same as an empty list.
    return ListViewController::describeLine() + " collections=" + std::to_string(collections ? collections->size() : 0);
}

}  // namespace zova
