/*
 * Turns a list of asset IDs into table rows and opens the tapped one. setResourceIDs stores the
 * IDs and fetches the records at once, ordered by the course if one is set, so a course set
 * afterwards changes nothing until loadResources runs again. The row count, cells, taps and
 * description all read the same resources_ vector, which only loadResources replaces.
 */
#include "Zova/events/ui/courselists/CourseResourceListViewController.hpp"

#include <string>

#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/discover/ui/ActivityDetailPresentationController.hpp"
#include "Zova/discover/ui/ActivityEntityInfo.hpp"
#include "Zova/discover/ui/ResourceListCell.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/ui/detail/EventDetailProgrammingError.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

CourseResourceListViewController::CourseResourceListViewController() : ListViewController(platform::ListView::Style::Plain) {}

CourseResourceListViewController::~CourseResourceListViewController() = default;

void CourseResourceListViewController::registerLayouts() {
    // The check lets both the group's registration and viewDidLoad call this in either order, with
    // a single registration.
    if (!platform::LayoutResource::exists(ResourceListCell::LayoutName)) ResourceListCell::registerLayout();
}

void CourseResourceListViewController::setResourceIDs(std::vector<std::int64_t> ids) {
    resourceIDs_ = std::move(ids);
    loadResources();
}

// Walks the items and scans all fetched records for each, so the items decide order and
// repetition. Records 7, 5, 9 with items naming 5, 8, 7 give 5, 7: nothing matches 8, and 9 is
// named by no item.
CourseResourceListViewController::Records CourseResourceListViewController::orderedByCourse(
    const Records& fetched, const std::vector<platform::Dictionary>& sortedItems) {
    Records ordered;
    for (const auto& item : sortedItems) {
        // A missing key and a value that is no integer both end as an empty optional, which equals
        // the empty assetID of a record without one.
        const auto* value = item.find("assetID");
        // An item without a usable ID names the records that have none.
        const std::optional<std::int64_t> wanted = value ? NUVJSONFields::integerOf(*value) : std::nullopt;
        for (const auto& record : fetched)
            if (record && record->assetID() == wanted) ordered.push_back(record);
    }
    return ordered;
}

void CourseResourceListViewController::loadResources() {
    resources_ = NUVLearnPersistentService::fetchAssetsForAssetIDs(resourceIDs_);
    // With no live course the records stay in the order the fetch gave.
    if (auto owner = course()) resources_ = orderedByCourse(resources_, owner->sortedByDisplayPosition());
    // Before the view is loaded there is no table to refresh; viewWillAppear reloads it later from
    // the records held.
    if (isViewLoaded()) listView()->reloadData();
}

std::shared_ptr<ActivityDetailPresentationController> CourseResourceListViewController::activityPresentationController() {
    if (!activityPresentationController_) activityPresentationController_ = std::make_shared<ActivityDetailPresentationController>();
    return activityPresentationController_;
}

void CourseResourceListViewController::viewDidLoad() {
    ListViewController::viewDidLoad();
    navigationItem()->setTitle(NUVLocalization::sharedLocalizer().localizedValueForKey(TitleKey));
    auto table = listView();
    auto footer = std::make_shared<platform::View>(platform::Rect{0, 0, table->bounds().width(), FooterHeight});
    footer->setBackgroundColor(platform::SystemColor::separator());
    table->setTableFooterView(footer);
    // The layout is put in place before the table registers the cell, for the case where the
    // screen opens without the group's registration.
    registerLayouts();
    ResourceListCell::registerIn(*table);
}

void CourseResourceListViewController::viewWillAppear(bool animated) {
    ListViewController::viewWillAppear(animated);
    // Redraws the rows from the records already held, without a new fetch.
    listView()->reloadData();
}

std::shared_ptr<platform::ListCell> CourseResourceListViewController::cellForRow(platform::ListView& list,
                                                                               const platform::IndexPath& path) {
    auto cell = list.dequeueReusableCell(ReuseIdentifier, path);
    auto row = std::dynamic_pointer_cast<ResourceListCell>(cell);
    if (!row) {
        eventDetailProgrammingError("The resource list's row is not a ResourceListCell");
        // If the error call returns, the list still gets a cell: the dequeued one of another type,
        // or a blank one.
        return cell ? cell : std::make_shared<platform::ListCell>();
    }
    // A path beyond the records leaves the row unconfigured instead of reading past the end.
    if (path.row < resources_.size()) row->configure(resources_[path.row]);
    row->setSelectionStyle(platform::ListCell::SelectionStyle::None);
    return row;
}

void CourseResourceListViewController::didSelectRow(platform::ListView&, const platform::IndexPath& path) {
    // Ignores a tap on a row past the end or on an empty record, so the record can be used below
    // without a test.
    if (path.row >= resources_.size() || !resources_[path.row]) return;
    const auto& record = resources_[path.row];
    auto info = ActivityEntityInfo::forEntity("ASSET", record->assetID().value_or(0));
    auto owner = course();
    // Zero stands in when the course is gone or has no ID, and the asset still opens.
    const std::int64_t courseID = owner ? owner->courseID().value_or(0) : 0;
    activityPresentationController()->presentEntityInfo(info, navigationController(), true, EventFrom, courseID);
}

// Records 5, one without an ID, and 7 add " rows=3 assets=[5,?,7]" to the base line.
std::string CourseResourceListViewController::describeLine() const {
    std::string line = ListViewController::describeLine();
    line += " rows=" + std::to_string(resources_.size()) + " assets=[";
    for (std::size_t i = 0; i < resources_.size(); ++i) {
        if (i) line += ",";
        auto id = resources_[i] ? resources_[i]->assetID() : std::nullopt;
        line += id ? std::to_string(*id) : "?";
    }
    return line + "]";
}

}  // namespace zova
