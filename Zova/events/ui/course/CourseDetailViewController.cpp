/*
 * Shows one course as a grouped list: the course header on top and, for a stored course, its
 * materials as rows. The opener sets course or unavailableCourse before the view loads;
 * viewDidLoad then fills the header, fits it and attaches the data source. Two things are not
 * settled at load time, the navigation stack and whether the screen is presented, so
 * viewWillAppear looks at both again. The header's height is checked on each layout pass, since
 * its texts wrap by width.
 */
#include "Zova/events/ui/course/CourseDetailViewController.hpp"

#include "Platform/runtime/Log.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/ui/course/CourseDetailHeaderView.hpp"
#include "Zova/events/ui/materials/CourseMaterialsDataSourceDelegate.hpp"
#include "Zova/events/ui/session/TableHeaderFitting.hpp"
#include "Zova/kit/AppViewControllerHelpers.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

std::string courseDetailText(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

}  // namespace

CourseDetailViewController::CourseDetailViewController() : ListViewController(platform::ListView::Style::Grouped) {}

CourseDetailViewController::~CourseDetailViewController() = default;

void CourseDetailViewController::registerLayouts() { CourseDetailHeaderView::registerLayout(); }

// Copies the asset's texts and picture address into a record, with the course ID given by the
// caller. A time of 45 becomes 45 minutes, while 0 leaves the duration unset and the header then
// hides that line.
UnavailableCourse CourseDetailViewController::unavailableCourseFromAsset(const NUVLearnAssetMetaData& meta, std::int64_t courseID) {
    UnavailableCourse record;
    record.title = meta.title();
    record.titleDesc = meta.desc();
    // The asset's time on task is the course's length in minutes; none below one.
    if (auto minutes = meta.timeOnTask(); minutes && *minutes >= 1) record.courseDuration = minutes;
    record.courseID = courseID;
    record.imageURL = meta.assetImageURL();
    return record;
}

void CourseDetailViewController::viewDidLoad() {
    ListViewController::viewDidLoad();
    navigationItem()->setTitle(courseDetailText(TitleKey));

    auto table = listView();
    // Registers the layout on demand, so the screen also works where registerLayouts was not
    // called.
    if (!platform::LayoutResource::exists(CourseDetailHeaderView::LayoutName)) CourseDetailHeaderView::registerLayout();
    auto objects = platform::LayoutResource::load(CourseDetailHeaderView::LayoutName, shared_from_this());
    // The header is the first object of its load. If it is missing, the list goes on without one.
    courseHeaderView = objects.empty() ? nullptr : std::dynamic_pointer_cast<CourseDetailHeaderView>(objects.front());
    if (courseHeaderView) {
        // The stored course wins when both are set; with neither, the header keeps only its
        // captions.
        if (course) courseHeaderView->configure(*course);
        else if (unavailableCourse) courseHeaderView->configure(*unavailableCourse);
    }
    // Set after the texts are filled in, so that the fitting below measures the real content.
    table->setTableHeaderView(courseHeaderView);
    table->setBackgroundColor(platform::SystemColor::systemGroupedBackground());
    (void)sizeHeaderToFit();
    table->setRowHeight(platform::ListView::AutomaticDimension);
    // The list needs a positive estimate until a row is measured.
    table->setEstimatedRowHeight(platform::ListView::DefaultRowHeight);

    // Without a stored course no data source is made, and the screen consists of the header alone.
    if (course) {
        courseMaterialsDatasource = CourseMaterialsDataSourceDelegate::make(course, table);
        if (courseMaterialsDatasource) {
            // May still be null at this point; viewWillAppear then supplies it.
            courseMaterialsDatasource->setNavigationController(navigationController());
            courseMaterialsDatasource->attachToTable();
        }
        // Comes after attaching, so the table asks the new source for its rows.
        table->reloadData();
    }
    showDoneWhenPresented();
}

void CourseDetailViewController::viewWillAppear(bool animated) {
    ListViewController::viewWillAppear(animated);
    // Loaded before it was put on a stack: the rows push on the stack it shows in.
    if (courseMaterialsDatasource && !courseMaterialsDatasource->navigationController())
        courseMaterialsDatasource->setNavigationController(navigationController());
    showDoneWhenPresented();
}

void CourseDetailViewController::viewDidAppear(bool animated) {
    ListViewController::viewDidAppear(animated);
    hasAppeared_ = true;
}

// May run more than once: a bar button already in place ends it, so Done is added once and an
// opener's own button is kept.
void CourseDetailViewController::showDoneWhenPresented() {
    // A presentation loads the view before it is under way: asked again when the screen appears.
    if (!navigationItem()->rightBarButtonItems().empty() || !AppViewControllerHelpers::isPresentedModally(*this)) return;
    // The button belongs to this screen's navigation item, so a strong reference in its action
    // would keep the screen alive through itself.
    std::weak_ptr<CourseDetailViewController> weak = std::static_pointer_cast<CourseDetailViewController>(shared_from_this());
    navigationItem()->setRightBarButtonItem(std::make_shared<platform::BarButtonItem>(
        courseDetailText(DoneTitleKey), platform::BarButtonItem::Style::Done, nullptr,
        platform::Action("close", [weak](platform::Object*, const platform::Event*) {
            if (auto screen = weak.lock()) screen->close();
        })));
}

void CourseDetailViewController::close() { dismiss(true); }

// Fits the header to the table's width and tells whether its height changed. An unchanged height
// ends the work, and this stops the cycle in which fitting causes layout and layout calls for
// fitting again.
bool CourseDetailViewController::sizeHeaderToFit() {
    auto table = listView();
    bool changed = false;
    // On screen the rows below follow the new height in one animated table update; before the
    // first appearance (the sheet still taking its size) they move at once.
    const auto fit = [&] {
        changed = sizeTableHeaderToFit(*table);
        if (!changed) return;
        // No rows change between the two calls; the pair makes the table place its rows under the
        // new header height.
        table->beginUpdates();
        (void)table->endUpdates();
        table->layoutIfNeeded();
    };
    // Both ways run the closure before returning, so the captured flag is already set when it is
    // returned below.
    if (hasAppeared_) fit();
    else platform::View::performWithoutAnimation(fit);
    return changed;
}

// A new width, as after a rotation, wraps the texts differently, so the header is fitted again
// here.
void CourseDetailViewController::viewDidLayoutSubviews() {
    (void)sizeHeaderToFit();
    ListViewController::viewDidLayoutSubviews();
}

}  // namespace zova
