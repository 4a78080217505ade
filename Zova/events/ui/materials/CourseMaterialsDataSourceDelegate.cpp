/*
 * Fills a table with the pre-work and post-work of one course. build() reads the course, its
 * session and its event, and turns them into up to two sections, each a block that maps a kind of
 * material to its asset IDs or assessment items. The table callbacks then read those blocks: a row
 * stands for one kind, shows how much of it is done and opens the matching list. The object must
 * be owned by a shared pointer before attachToTable() is called, and the table has to be reloaded
 * by the caller after a rebuild.
 */
#include "Zova/events/ui/materials/CourseMaterialsDataSourceDelegate.hpp"

#include <algorithm>

#include "Platform/foundation/TextTemplate.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/events/data/NUVEventType.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/events/ui/courselists/CourseResourceListViewController.hpp"
#include "Zova/events/ui/courselists/NUVCourseQSPListViewController.hpp"
#include "Zova/events/ui/detail/EventDetailProgrammingError.hpp"
#include "Zova/events/ui/materials/CourseMaterialsListCell.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/SectionHeaderView.hpp"
#include "Zova/kit/ViewHelpers.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

using Block = CourseMaterialsDataSourceDelegate::Block;
using Content = CourseMaterialsDataSourceDelegate::Content;

// Null both when the course has no session and when its session has no event.
std::shared_ptr<NUVTrainingEvent> materialsEventOf(const NUVTrainingCourse& course) {
    auto session = course.session();
    return session ? session->event() : nullptr;
}

const char* materialsBlockKey(CourseWorkType type) {
    return type == CourseWorkType::Pre ? CourseMaterialsDataSourceDelegate::PreWorkKey : CourseMaterialsDataSourceDelegate::PostWorkKey;
}

std::optional<CourseMaterialType> materialsAssessmentKind(const platform::Dictionary& item) {
    // Exact: a lower-case "quiz" is no quiz.
    const auto type = item["type"].textValue();
    // An item without a usable type gives no kind, and materialsCollectBlock then leaves it out;
    // the same goes for a type not named here.
    if (!type) return std::nullopt;
    if (*type == "QUIZ") return CourseMaterialType::Quiz;
    if (*type == "POLL") return CourseMaterialType::Poll;
    if (*type == "SURVEY") return CourseMaterialType::Survey;
    return std::nullopt;
}

// A kind is entered in the block only once it has content. The rest of the class leans on this:
// the block's size is the number of rows, and an empty block means there is no section at all.
Block materialsCollectBlock(const NUVTrainingCourse& course, CourseWorkType type, bool takeResources, bool takeAssessments) {
    const bool postWork = type == CourseWorkType::Post;
    Block block;
    if (takeResources) {
        // Items without an integer "assetID" are skipped, the rest kept.
        auto ids = course.courseWorkResourceIDs(postWork);
        if (!ids.empty()) block[CourseMaterialType::Resources].assetIDs = std::move(ids);
    }
    if (takeAssessments) {
        // Copies with "isQSPEnabled" (false once the event is closed) and "courseID".
        for (auto& item : course.courseWorkAssessments(postWork))
            if (auto kind = materialsAssessmentKind(item)) block[*kind].items.push_back(std::move(item));
    }
    return block;
}

// A flag that is missing or is not a boolean counts as not set.
std::int64_t materialsCountFlag(const std::vector<platform::Dictionary>& items, const char* key) {
    return std::count_if(items.begin(), items.end(), [key](const platform::Dictionary& item) {
        return item[key].boolValue().value_or(false);
    });
}

}  // namespace

std::shared_ptr<CourseMaterialsDataSourceDelegate> CourseMaterialsDataSourceDelegate::make(std::shared_ptr<NUVTrainingCourse> course,
                                                                                           std::shared_ptr<platform::ListView> tableView,
                                                                                           bool showPostQSP) {
    // Goes through make_shared because attachToTable calls shared_from_this, which needs an owning
    // shared pointer.
    return std::make_shared<CourseMaterialsDataSourceDelegate>(std::move(course), std::move(tableView), showPostQSP);
}

CourseMaterialsDataSourceDelegate::CourseMaterialsDataSourceDelegate(std::shared_ptr<NUVTrainingCourse> course,
                                                                     std::shared_ptr<platform::ListView> tableView, bool showPostQSP)
    : course(std::move(course)), showPostQSP(showPostQSP), tableView_(std::move(tableView)) {
    // The body says this->course because the parameter of the same name has already been moved
    // from and is empty. On a missing course or table nothing gets registered and no sections are
    // built.
    if (!this->course || !tableView_) {
        eventDetailProgrammingError("CourseMaterialsDataSourceDelegate needs a course and a table");
        return;
    }
    // The layouts have to exist before the table is told to make cells and headers from them by
    // name. Testing first avoids registering them again for the next table.
    if (!platform::LayoutResource::exists(CourseMaterialsListCell::LayoutName)) CourseMaterialsListCell::registerLayout();
    if (!platform::LayoutResource::exists(SectionHeaderView::LayoutName)) SectionHeaderView::registerLayout();
    tableView_->registerCellResource(CellReuseIdentifier, CourseMaterialsListCell::LayoutName);
    tableView_->registerHeaderFooterResource(HeaderReuseIdentifier, SectionHeaderView::LayoutName);
    // For a course that is not accessible the sections stay empty until courseWorkForSession() is
    // called.
    if (this->course->isAccessible()) build();
}

CourseMaterialsDataSourceDelegate::~CourseMaterialsDataSourceDelegate() = default;

// Kept out of the constructor, where shared_from_this() cannot work yet because no shared pointer
// owns the object.
void CourseMaterialsDataSourceDelegate::attachToTable() {
    if (!tableView_) return;
    auto self = shared_from_this();
    tableView_->setDataSource(self);
    tableView_->setDelegate(self);
}

// Rebuilds the sections unless the learner is waitlisted, has declined or is merely invited. In
// those three cases it returns before build(), so sections made earlier stay as they were. A
// course without an event does reach build(), which empties them.
void CourseMaterialsDataSourceDelegate::courseWorkForSession() {
    if (!course) return;
    if (auto event = materialsEventOf(*course)) {
        const EventStatus status = eventtype::statusOf(event->status());
        if (status == EventStatus::Waitlisted || status == EventStatus::Declined || status == EventStatus::Invited) return;
    }
    build();
}

void CourseMaterialsDataSourceDelegate::build() {
    // Cleared before the first return, so a course that has lost its session or event ends with an
    // empty table and not with old rows.
    dataSource_.clear();
    sections_.clear();
    if (!course) return;
    // Once true, the flag stays true for this object: a later rebuild does not read the course
    // again to switch it off. A course with no value for it counts as not active.
    if (!showPostQSP) showPostQSP = course->isPostWorkActive().value_or(false);
    auto session = course->session();
    auto event = session ? session->event() : nullptr;
    if (!event) return;

    // One test of the learner's status decides on pre-work resources and assessments alike; when
    // it fails, the pre-work block is empty and its section is dropped.
    const bool preWorkAllowed = eventtype::isPostWorkStatus(eventtype::statusOf(event->status()));
    const bool postResources = session->isPostResourceActive();
    const bool attendedAndClosed = event->isAttendedAndClosed();

    // Pre-work is added first, and sections_ keeps that order for the table.
    if (auto pre = materialsCollectBlock(*course, CourseWorkType::Pre, preWorkAllowed, preWorkAllowed); !pre.empty()) {
        dataSource_[PreWorkKey] = std::move(pre);
        sections_.push_back(CourseWorkType::Pre);
    }
    if (postResources || showPostQSP || attendedAndClosed) {
        // The two halves of post-work open separately. With an attended and closed event whose
        // session has no active post resources, the assessments are collected and the resources
        // are not. With active post resources alone it is the other way round.
        auto post = materialsCollectBlock(*course, CourseWorkType::Post, postResources, showPostQSP || attendedAndClosed);
        if (!post.empty()) {
            dataSource_[PostWorkKey] = std::move(post);
            sections_.push_back(CourseWorkType::Post);
        }
    }
}

// Points into dataSource_, so the result is good until the next build() and should not be kept. A
// section index past the end gives null, which the callers test for.
const Block* CourseMaterialsDataSourceDelegate::blockForSection(std::size_t section) const {
    if (section >= sections_.size()) return nullptr;
    auto found = dataSource_.find(materialsBlockKey(sections_[section]));
    return found == dataSource_.end() ? nullptr : &found->second;
}

// Gives the order of the rows. cellForRow and didSelectRow both go through it, so a row index
// means the same kind when it is drawn and when it is tapped.
std::vector<CourseMaterialType> CourseMaterialsDataSourceDelegate::kindsInSection(std::size_t section) const {
    std::vector<CourseMaterialType> kinds;
    if (const Block* block = blockForSection(section))
        for (const auto& [kind, content] : *block) kinds.push_back(kind);
    std::sort(kinds.begin(), kinds.end(), [](CourseMaterialType a, CourseMaterialType b) {
        return coursematerial::displayRank(a) < coursematerial::displayRank(b);
    });
    return kinds;
}

// Returns the number done and the total, in that order.
std::pair<std::int64_t, std::int64_t> CourseMaterialsDataSourceDelegate::progress(CourseMaterialType kind, const Content& content) const {
    switch (kind) {
        case CourseMaterialType::Resources: {
            const auto total = static_cast<std::int64_t>(content.assetIDs.size());
            // The completion count is read from the learning store at each call, so it can change
            // without a rebuild. An empty list skips the query.
            const auto done = total ? NUVLearnPersistentService::getCompletionStatusCount(content.assetIDs, true) : 0;
            return {done, total};
        }
        // A quiz counts once it is passed, whereas polls and surveys count once completed. Two
        // quizzes, one passed and one completed but failed, give 1 of 2.
        case CourseMaterialType::Quiz: return {materialsCountFlag(content.items, "isPassed"), static_cast<std::int64_t>(content.items.size())};
        case CourseMaterialType::Poll:
        case CourseMaterialType::Survey:
            return {materialsCountFlag(content.items, "isCompleted"), static_cast<std::int64_t>(content.items.size())};
    }
    // Reached just for a value outside the four kinds; the cases above all return.
    return {0, 0};
}

std::size_t CourseMaterialsDataSourceDelegate::numberOfSections(platform::ListView&) { return sections_.size(); }

std::size_t CourseMaterialsDataSourceDelegate::numberOfRows(platform::ListView&, std::size_t section) {
    const Block* block = blockForSection(section);
    // Counts kinds, not items: five resources and two quizzes make two rows.
    return block ? block->size() : 0;
}

std::shared_ptr<platform::ListCell> CourseMaterialsDataSourceDelegate::cellForRow(platform::ListView& list, const platform::IndexPath& path) {
    const Block* block = blockForSection(path.section);
    const auto kinds = kindsInSection(path.section);
    auto cell = list.dequeueReusableCell(CellReuseIdentifier, path);
    auto row = std::dynamic_pointer_cast<CourseMaterialsListCell>(cell);
    // The table needs a cell whatever happens, so a stale path or a cell of another class gets a
    // blank one, newly made if the table returned none.
    if (!block || !row || path.row >= kinds.size()) {
        if (!cell) cell = std::make_shared<platform::ListCell>();
        cell->setSelectionStyle(platform::ListCell::SelectionStyle::None);
        cell->setAccessoryType(platform::ListCell::AccessoryType::DisclosureIndicator);
        return cell;
    }
    const CourseMaterialType kind = kinds[path.row];
    const std::string title = coursematerial::prerequisitesTitle(kind);
    if (auto label = row->prerequisitesLabel()) label->setText(title);
    // The spoken name is the same as the visible title, so a learner using voice input can say
    // what is on the row.
    row->setAccessibilityUserInputLabels({title});
    row->courseMaterialType = kind;

    // at() cannot fail here, because the kind was taken from the keys of this same block.
    const auto [done, total] = progress(kind, block->at(kind));
    // The dot reads the whole course, not this block.
    const bool workToDo = course && (course->hasPreWorkToDo() || course->hasPostWorkToDo());
    // The dot needs both conditions. A row at 2 of 3 shows it while the course has work to do; a
    // row at 3 of 3 hides it even if work remains elsewhere in the course.
    if (auto dot = row->redDotView()) dot->setHidden(!(done != total && workToDo));
    if (auto detail = row->detailLabel())
        detail->setText(platform::TextTemplate::fill(NUVLocalization::sharedLocalizer().localizedValueForKey(ProgressKey),
                                                     {std::to_string(done), std::to_string(total)}));
    // Dimming matches willSelectRow, which refuses the tap under the same condition.
    const bool accessible = course && course->isAccessible();
    row->contentView()->setAlpha(accessible ? 1.0 : DimmedAlpha);
    row->setSelectionStyle(platform::ListCell::SelectionStyle::None);
    row->setAccessoryType(platform::ListCell::AccessoryType::DisclosureIndicator);
    return row;
}

std::shared_ptr<platform::View> CourseMaterialsDataSourceDelegate::viewForHeader(platform::ListView& list, std::size_t section) {
    if (section >= sections_.size()) return nullptr;
    auto header = std::dynamic_pointer_cast<SectionHeaderView>(list.dequeueReusableHeaderFooterView(HeaderReuseIdentifier));
    // Without a header of the expected class the section goes without a title view.
    if (!header) return nullptr;
    if (auto title = header->sectionTitleLabel()) {
        title->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Caption2, platform::FontWeight::Semibold, true,
                                                     ViewHelpers::contentSizeCategory(list)));
        title->setTextColor(platform::Color::gray());
        title->setAdjustsFontForContentSizeCategory(true);
        title->setText(coursematerial::title(sections_[section]));
    }
    return header;
}

std::optional<double> CourseMaterialsDataSourceDelegate::heightForHeader(platform::ListView&, std::size_t section) {
    // Zero height goes with the null view that viewForHeader returns for the same index, so no gap
    // is left.
    if (section >= sections_.size()) return 0.0;
    return platform::ListView::AutomaticDimension;
}

std::optional<platform::IndexPath> CourseMaterialsDataSourceDelegate::willSelectRow(platform::ListView&, const platform::IndexPath& path) {
    // Returning nothing refuses the selection. didSelectRow does not test access itself and
    // depends on this.
    if (!course || !course->isAccessible()) return std::nullopt;
    return path;
}

void CourseMaterialsDataSourceDelegate::didSelectRow(platform::ListView&, const platform::IndexPath& path) {
    const Block* block = blockForSection(path.section);
    const auto kinds = kindsInSection(path.section);
    // The section and row are checked again, as a rebuild may have changed the blocks since the
    // row was drawn.
    if (!block || path.row >= kinds.size()) return;
    auto navigation = navigationController();
    if (!navigation) return;
    const CourseMaterialType kind = kinds[path.row];
    const Content& content = block->at(kind);
    std::shared_ptr<platform::ViewController> screen;
    // Resources travel as asset IDs and are looked up by their own list; quizzes, polls and
    // surveys share another list and bring their items with them.
    if (kind == CourseMaterialType::Resources) {
        auto list = std::make_shared<CourseResourceListViewController>();
        // The course first: the IDs' load orders by it.
        list->setCourse(course);
        list->setResourceIDs(content.assetIDs);
        screen = list;
    } else {
        auto list = std::make_shared<NUVCourseQSPListViewController>();
        // The items are copied, so the pushed list keeps its own set when a later build() clears
        // dataSource_.
        list->dataSource = content.items;
        list->setCourse(course);
        screen = list;
    }
    navigation->pushViewController(screen, true);
}

}  // namespace zova
