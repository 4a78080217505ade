/*
 * Keeps a table of course items in step with the stored course. The rows live in dataSource as
 * dictionaries: the table callbacks read them, and a refresh replaces them. Appearing and two
 * completion notifications lead to the same network fetch, whose answer is announced by a
 * notification and then handled on the main queue, where the course's current items are filtered
 * by the assessment IDs on show before the table reloads. The opener has to supply both the rows
 * and the course first, because without either one a refresh leaves the rows as they are.
 */
#include "Zova/events/ui/courselists/NUVCourseQSPListViewController.hpp"

#include <algorithm>
#include <string>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingEventsNetworksService.hpp"
#include "Zova/events/ui/detail/EventDetailProgrammingError.hpp"
#include "Zova/events/ui/qsp/CourseQSPListCell.hpp"
#include "Zova/events/ui/qsp/NUVCourseQSPViewController.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/web/ui/NUVAssessmentsRequestHandler.hpp"

namespace zova {

namespace {

// A missing key and a value that integerOf cannot read both come back as nullopt, so callers treat
// the two alike.
std::optional<std::int64_t> integerAt(const platform::Dictionary& item, const char* key) {
    const auto* value = item.find(key);
    return value ? NUVJSONFields::integerOf(*value) : std::nullopt;
}

}  // namespace

NUVCourseQSPListViewController::NUVCourseQSPListViewController() : ListViewController(platform::ListView::Style::Plain) {}

NUVCourseQSPListViewController::~NUVCourseQSPListViewController() = default;

void NUVCourseQSPListViewController::registerLayouts() {
    // The existence test makes repeated calls harmless, which matters because viewDidLoad calls
    // this for each new screen.
    if (!platform::LayoutResource::exists(CourseQSPListCell::LayoutName)) CourseQSPListCell::registerLayout();
}

void NUVCourseQSPListViewController::viewDidLoad() {
    ListViewController::viewDidLoad();
    auto table = listView();
    // Half a point high and in the separator colour, the footer draws a closing line under the
    // last row.
    auto footer = std::make_shared<platform::View>(platform::Rect{0, 0, table->bounds().width(), FooterHeight});
    footer->setBackgroundColor(platform::SystemColor::separator());
    table->setTableFooterView(footer);
    // The layout has to exist under its name before the table is told to build cells from it.
    registerLayouts();
    table->registerCellResource(ReuseIdentifier, CourseQSPListCell::LayoutName);

    // Weak, because the screen holds the observations: a strong capture in the handler would keep
    // the screen alive for as long as it observes.
    std::weak_ptr<NUVCourseQSPListViewController> weak =
        std::static_pointer_cast<NUVCourseQSPListViewController>(shared_from_this());
    auto refresh = [weak](const platform::Notification&) {
        if (auto screen = weak.lock()) screen->fetchNetworkEventDetails();
    };
    auto& center = platform::NotificationCenter::defaultCenter();
    assetObservation_ = center.observe(NUVLearnPersistentService::LearnAssetCompletedNotification, nullptr, nullptr, refresh);
    assessmentObservation_ =
        center.observe(NUVAssessmentsRequestHandler::AssessmentCompletedNotification, nullptr, nullptr, refresh);
}

void NUVCourseQSPListViewController::viewWillAppear(bool animated) {
    ListViewController::viewWillAppear(animated);
    // The rows from the opener are shown at once; the fetch replaces them later, when its answer
    // has come.
    fetchNetworkEventDetails();
}

void NUVCourseQSPListViewController::fetchNetworkEventDetails() {
    auto shown = course();
    if (!shown) return;
    auto eventID = shown->eventID();
    // Without an event ID nothing is fetched, and no notification is posted either.
    if (!eventID) return;
    std::weak_ptr<NUVCourseQSPListViewController> weak =
        std::static_pointer_cast<NUVCourseQSPListViewController>(shared_from_this());
    NUVTrainingEventsNetworksService::fetchEventDetailsWithEventID(*eventID, [weak](const std::optional<platform::Error>&) {
        // Posted where the answer came: observers that need the main queue ask for it.
        platform::NotificationCenter::defaultCenter().post(NUVTrainingEventsNetworksService::EventsFetchedNotification);
        // Rows and table are touched on the main queue alone. The weak pointer is locked there and
        // not earlier, so a screen closed in the meantime is skipped, while the notification above
        // has gone out regardless.
        platform::DispatchQueue::main()->async([weak] {
            auto screen = weak.lock();
            if (!screen) return;
            screen->rebuildRows();
            if (screen->isViewLoaded()) screen->listView()->reloadData();
        });
    });
}

// Filters the course's items by the IDs shown, so the result follows the course's order and gains
// no new items. With 7 and 3 shown and 3, 5, 7 in the course, the result is 3, 7: the 5 was not on
// show.
std::optional<NUVCourseQSPListViewController::Items> NUVCourseQSPListViewController::rebuiltRows(const Items& shown,
                                                                                                 const Items& courseItems) {
    std::vector<std::int64_t> ids;
    ids.reserve(shown.size());
    for (const auto& item : shown) {
        auto id = integerAt(item, "assessmentID");
        // Nullopt means that the rows cannot be matched, which differs from an empty list, where
        // matching worked and nothing was left. Returning an empty list here would blank the
        // screen.
        if (!id) return std::nullopt;
        ids.push_back(*id);
    }
    Items rows;
    for (const auto& item : courseItems) {
        auto id = integerAt(item, "assessmentID");
        if (id && std::find(ids.begin(), ids.end(), *id) != ids.end()) rows.push_back(item);
    }
    return rows;
}

void NUVCourseQSPListViewController::rebuildRows() {
    auto current = course();
    if (!current || !dataSource) return;
    // Pre-work items come first and post-work items after them; the rebuilt rows take over this
    // order.
    Items courseItems = current->courseWorkAssessments(false);
    auto post = current->courseWorkAssessments(true);
    courseItems.insert(courseItems.end(), std::make_move_iterator(post.begin()), std::make_move_iterator(post.end()));
    // Nullopt keeps the old rows, whereas an empty result does replace them.
    if (auto rows = rebuiltRows(*dataSource, courseItems)) dataSource = std::move(*rows);
}

std::size_t NUVCourseQSPListViewController::numberOfRows(platform::ListView&, std::size_t) {
    return dataSource ? dataSource->size() : 0;
}

std::shared_ptr<platform::ListCell> NUVCourseQSPListViewController::cellForRow(platform::ListView& list,
                                                                             const platform::IndexPath& path) {
    auto cell = list.dequeueReusableCell(ReuseIdentifier, path);
    auto row = std::dynamic_pointer_cast<CourseQSPListCell>(cell);
    if (!row) {
        eventDetailProgrammingError("The quiz list's row is not a CourseQSPListCell");
        // The table still gets a cell if the error report returns: the one dequeued, or a blank
        // one.
        return cell ? cell : std::make_shared<platform::ListCell>();
    }
    row->setAccessoryType(platform::ListCell::AccessoryType::DisclosureIndicator);
    // A path beyond the rows yields an unconfigured row instead of a read past the end.
    if (dataSource && path.row < dataSource->size()) row->configure((*dataSource)[path.row]);
    return row;
}

void NUVCourseQSPListViewController::didSelectRow(platform::ListView&, const platform::IndexPath& path) {
    if (!dataSource || path.row >= dataSource->size()) return;
    const auto& item = (*dataSource)[path.row];
    // Opening goes by "principalAssessmentID", while rebuilding matches on "assessmentID". An item
    // with just the latter is listed, but a tap on it does nothing.
    auto assessmentID = integerAt(item, "principalAssessmentID");
    if (!assessmentID) return;
    auto screen = NUVCourseQSPViewController::create(course(), assessmentID);
    // The flag is passed on when the item holds a real boolean; otherwise the screen keeps the
    // value it was created with.
    if (const auto* enabled = item.find("isQSPEnabled"); enabled && enabled->isBool())
        screen->setIsQSPEnabled(*enabled->boolValue());
    auto navigation = navigationController();
    if (!navigation) return;
    auto stack = platform::NavigationController::withRoot(screen);
    stack->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
    navigation->present(stack, true);
}

std::string NUVCourseQSPListViewController::describeLine() const {
    std::string line = ListViewController::describeLine();
    // Tells a missing data source from an empty one, which prints "rows=0 assessments=[]". Two
    // items, the second without an integer ID, print as "rows=2 assessments=[12,?]".
    if (!dataSource) return line + " rows=none";
    line += " rows=" + std::to_string(dataSource->size()) + " assessments=[";
    for (std::size_t i = 0; i < dataSource->size(); ++i) {
        if (i) line += ",";
        auto id = integerAt((*dataSource)[i], "assessmentID");
        line += id ? std::to_string(*id) : "?";
    }
    return line + "]";
}

}  // namespace zova
