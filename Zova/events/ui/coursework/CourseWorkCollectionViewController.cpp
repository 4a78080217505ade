/*
 * Shows an event's open pre-work or post-work in a grid with one section per session day. The
 * event's sessions are filtered and grouped into sessionDays, and a section's ordered items are
 * worked out from there on each request, so counts, cells and taps agree while the days and their
 * courses stay unchanged. The layout measures a day's header in order to start the card behind the
 * rows right below it. Coming back to the screen fetches the event again, swaps it in config,
 * rebuilds the days and then reloads the grid.
 */
#include "Zova/events/ui/coursework/CourseWorkCollectionViewController.hpp"

#include <algorithm>
#include <utility>

#include "Platform/foundation/Calendar.hpp"
#include "Platform/foundation/Text.hpp"
#include "Platform/runtime/Fatal.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/lists/core/GridLayout.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Platform/ui/lists/layouts/LayoutSection.hpp"
#include "Zova/discover/ui/ActivityDetailPresentationController.hpp"
#include "Zova/discover/ui/ActivityEntityInfo.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/discover/ui/TitleSupplementaryView.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventsNetworksService.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/events/ui/qsp/CourseWorkCell.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/foundation/NUVThreadAdditions.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/ReadableSideMargin.hpp"
#include "Zova/kit/RoundedRectDecorationView.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

using platform::LayoutDimension;
using platform::LayoutGroup;
using platform::LayoutItem;
using platform::LayoutSection;
using Item = CourseWorkCollectionViewController::Item;
using Items = CourseWorkCollectionViewController::Items;

// A programming error: the end in the dev build; in release one log line and the screen goes on.
void courseWorkProgrammingError(const char* message) {
#ifndef NDEBUG
    platform::detail::fatal(message);
#else
    platform::Log::error("events", message);
#endif
}

// This reader and the two after it give nullopt for a missing key, which leaves the choice of a
// default to the caller.
std::optional<std::string> textAt(const Item& item, const char* key) {
    const platform::Value* value = item.find(key);
    return value ? value->textValue() : std::nullopt;
}

std::optional<bool> flagAt(const Item& item, const char* key) {
    const platform::Value* value = item.find(key);
    return value ? value->boolValue() : std::nullopt;
}

std::optional<std::int64_t> integerAt(const Item& item, const char* key) {
    const platform::Value* value = item.find(key);
    return value ? NUVJSONFields::integerOf(*value) : std::nullopt;
}

// Decides how a tap opens an item: these three types go to the quiz screen, while an item with
// another type or none is opened as an asset.
bool isAssessmentKind(const std::optional<std::string>& type) {
    return type && (*type == "QUIZ" || *type == "POLL" || *type == "SURVEY");
}

// A session without a start counts as timestamp 0, so such sessions share one day, and the sort
// puts them first.
std::int64_t startOf(const NUVTrainingSession& session) { return session.startDate().value_or(0); }

platform::Date startDateOf(const NUVTrainingSession& session) {
    return NUVDateAdditions::dateFromTimeStamp(static_cast<double>(startOf(session)));
}

// At the screen's text size: a sizing header is in no window and has none of its own.
platform::Font dayTitleFont(const platform::View& screenView) {
    return FontHelpers::scaledSystemFont(platform::TextStyle::Title2, platform::FontWeight::Bold, true,
                                         screenView.traitCollection().preferredContentSizeCategory);
}

}  // namespace

CourseWorkCollectionViewController::CourseWorkCollectionViewController(std::shared_ptr<platform::GridLayout> layout)
    : platform::GridViewController(std::move(layout)) {}

CourseWorkCollectionViewController::~CourseWorkCollectionViewController() = default;

std::shared_ptr<CourseWorkCollectionViewController> CourseWorkCollectionViewController::self() {
    // Needs a shared_ptr to own the screen already, so it cannot be used from the constructor.
    return std::static_pointer_cast<CourseWorkCollectionViewController>(shared_from_this());
}

void CourseWorkCollectionViewController::registerScreen() {
    CourseWorkCell::registerLayout();
    TitleSupplementaryView::registerLayout();
    // The plain grid layout is a stopgap that lets the controller be constructed; viewDidLoad
    // replaces it with the compositional one.
    NUVStoryboardAdditions::addScreen(NUVStoryboardAdditions::DiscoverStoryboardName, StoryboardIdentifier, [] {
        return std::make_shared<CourseWorkCollectionViewController>(std::make_shared<platform::GridLayout>());
    });
    // The hook lets other screens open this one without naming its class; it goes through make(),
    // so the days are built by the time it returns.
    ContentScreenHooks::courseWorkHook().install(
        [](const std::shared_ptr<NUVTrainingEvent>& event, CourseWorkType kind) -> ContentScreenHooks::Screen {
            return make(event, kind);
        });
}

std::shared_ptr<CourseWorkCollectionViewController> CourseWorkCollectionViewController::make(
    const std::shared_ptr<NUVTrainingEvent>& event, std::optional<CourseWorkType> type) {
    auto screen = std::dynamic_pointer_cast<CourseWorkCollectionViewController>(NUVStoryboardAdditions::instantiateCourseWorkVC());
    // Null when the storyboard gives no screen or one of another class, so callers have to check.
    if (!screen) return nullptr;
    // The config comes first because buildCourseWork reads both the event and the type from it.
    // The days are then ready before the view loads.
    screen->config = {event, type};
    screen->buildCourseWork();
    return screen;
}

std::shared_ptr<ActivityDetailPresentationController> CourseWorkCollectionViewController::activityPresentationController() {
    // Made on first use and kept, so later taps share the same presentation controller.
    if (!activityPresentationController_) activityPresentationController_ = std::make_shared<ActivityDetailPresentationController>();
    return activityPresentationController_;
}

// MARK: - Days

void CourseWorkCollectionViewController::buildCourseWork() {
    // Cleared before the early returns, so a missing event or an empty session list leaves no days
    // from an earlier build. The header heights go too, as a section number may now stand for
    // another day.
    sessionDays.clear();
    headerHeights_.clear();
    const auto& event = config.event;
    if (!event) return;
    auto sessions = event->sessionsArray();
    if (!sessions || sessions->empty()) return;
    // The grouping below compares a session just with the day before it, so sessions of one day
    // have to lie side by side. Being stable, the sort keeps sessions with equal starts in their
    // given order.
    std::stable_sort(sessions->begin(), sessions->end(), [](const Session& a, const Session& b) {
        // Missing starts first.
        return a->startDate() < b->startDate();
    });
    const bool post = isPostWork();
    const platform::Calendar calendar = platform::Calendar::current();
    using Unit = platform::Calendar::Unit;
    // Zeros match no real date, so the first session counts as a new day; the test for an empty
    // group then keeps an empty section from being added. Sessions on 3 May at 9:00, 3 May at
    // 14:00 and 4 May at 9:00 give two groups, of two sessions and one.
    std::optional<int> lastMonth = 0, lastDay = 0, lastYear = 0;
    Sessions group;
    for (const auto& session : *sessions) {
        if (!session) continue;
        auto course = session->course();
        // Without a type there is no telling pre-work from post-work, so no session passes and the
        // grid stays empty.
        if (!course || !config.type) continue;
        // Sessions are dropped before their day is looked at, so a day whose courses are closed or
        // have no work gets no section.
        if (!NUVTrainingEvent::isCourseWorkOpen(*course, post) || !NUVTrainingEvent::hasCourseWork(*course, post)) continue;
        const auto day = calendar.components({Unit::Month, Unit::Day, Unit::Year}, startDateOf(*session));
        // If the calendar cannot give the three parts, the session joins the current group and the
        // remembered day stays as it was.
        if (day.month && day.day && day.year) {
            if ((day.month != lastMonth || day.day != lastDay || day.year != lastYear) && !group.empty()) {
                sessionDays.push_back(std::move(group));
                // A moved-from vector has no specified content, so it is cleared before it is
                // filled again.
                group.clear();
            }
            lastMonth = day.month;
            lastDay = day.day;
            lastYear = day.year;
        }
        group.push_back(session);
    }
    // A group is closed by the first session of the next day; the last one has no such session and
    // is added here.
    if (!group.empty()) sessionDays.push_back(std::move(group));
}

std::string CourseWorkCollectionViewController::dayTitle(std::size_t section) const {
    if (section >= sessionDays.size() || sessionDays[section].empty()) return {};
    // The sessions of a section share their day, so the first one can supply the title.
    return NUVDateAdditions::stringFromTemplate(startDateOf(*sessionDays[section].front()), DayTitleTemplate);
}

// MARK: - Items

std::optional<Items> CourseWorkCollectionViewController::itemsForDay(std::size_t section) const {
    if (!config.type || section >= sessionDays.size()) return std::nullopt;
    const bool post = isPostWork();
    Items items;
    for (const auto& session : sessionDays[section]) {
        auto course = session ? session->course() : nullptr;
        if (!course) continue;
        // Within a day, items are gathered course by course, assessments before resources. The
        // sort by kind rearranges them, so this order survives just between items that compare as
        // equal.
        Items assessments = course->courseWorkAssessments(post);
        Items resources = course->sortedCourseWorkResources(post);
        items.insert(items.end(), std::make_move_iterator(assessments.begin()), std::make_move_iterator(assessments.end()));
        items.insert(items.end(), std::make_move_iterator(resources.begin()), std::make_move_iterator(resources.end()));
    }
    // A day with nothing to show is reported as nullopt and not as an empty list, so callers need
    // a single test.
    if (items.empty()) return std::nullopt;
    return incompleteThenCompleted(items);
}

// Runs the same ordering twice, first for open items and then for finished ones. An open quiz B,
// an open survey A, a finished poll C and an open resource D come out as A, B, D, C.
Items CourseWorkCollectionViewController::incompleteThenCompleted(const Items& items) {
    Items ordered = orderItemsByKind(items, false);
    Items completed = orderItemsByKind(items, true);
    ordered.insert(ordered.end(), std::make_move_iterator(completed.begin()), std::make_move_iterator(completed.end()));
    return ordered;
}

// Keeps the items whose completion equals the flag given and returns them as surveys, quizzes,
// polls and resources, in that order, each kind sorted on its own.
Items CourseWorkCollectionViewController::orderItemsByKind(const Items& items, bool completed) {
    Items surveys, quizzes, polls, resources;
    for (const auto& item : items) {
        const platform::Value* typeValue = item.find("type");
        const bool typed = typeValue && typeValue->isText();
        const std::string type = typed ? *typeValue->text() : std::string();
        if (type == "SURVEY") {
            // An empty optional equals neither true nor false, so an item without its flag falls
            // out of both passes and gets no row.
            if (flagAt(item, "isCompleted") == completed) surveys.push_back(item);
        } else if (type == "QUIZ") {
            // A quiz is finished when it is passed, so one that was taken and failed stays among
            // the open items.
            if (flagAt(item, "isPassed") == completed) quizzes.push_back(item);
        } else if (type == "POLL") {
            if (flagAt(item, "isCompleted") == completed) polls.push_back(item);
        } else if (!typed) {
            // A resource is recognised by having no text under "type". An item with a text type
            // other than the three above is left out.
            if (flagAt(item, "isCompleted") == completed) resources.push_back(item);
        }
    }
    insertionSort(surveys, compareByTitle);
    insertionSort(quizzes, compareByTitle);
    insertionSort(polls, compareByTitle);
    insertionSort(resources, compareByPositionThenTitle);
    Items ordered;
    ordered.reserve(surveys.size() + quizzes.size() + polls.size() + resources.size());
    for (Items* group : {&surveys, &quizzes, &polls, &resources})
        ordered.insert(ordered.end(), std::make_move_iterator(group->begin()), std::make_move_iterator(group->end()));
    return ordered;
}

// A missing title counts as empty and sorts first. The comparison goes by character codes, so
// "Zoo" comes before "apple".
bool CourseWorkCollectionViewController::compareByTitle(const Item& a, const Item& b) {
    return textAt(a, "title").value_or(std::string()) < textAt(b, "title").value_or(std::string());
}

bool CourseWorkCollectionViewController::compareByPositionThenTitle(const Item& a, const Item& b) {
    // Positions count when both items have one; a single one is not enough, and the titles decide.
    // Mixed lists can therefore run in a circle: A at position 2, B without a position and C at
    // position 1, titled "a", "b" and "c", give A before B, B before C and C before A.
    if (a.contains("displayPosition") && b.contains("displayPosition"))
        return integerAt(a, "displayPosition").value_or(0) < integerAt(b, "displayPosition").value_or(0);
    return compareByTitle(a, b);
}

// Takes any predicate, including one that is no strict weak ordering, as the position rule may be;
// std::sort with such a rule would be undefined. An item moves left past the neighbours it
// precedes and stops at the first it does not, so equal items keep their order.
void CourseWorkCollectionViewController::insertionSort(Items& items, const std::function<bool(const Item&, const Item&)>& precedes) {
    // Starting at 1 leaves empty and single-item lists untouched.
    for (std::size_t i = 1; i < items.size(); ++i) {
        std::size_t j = i;
        while (j > 0 && precedes(items[i], items[j - 1])) --j;
        if (j == i) continue;
        // Lifts item i out and puts it at j, with those between moving one place right. From C, A,
        // B the first round gives A, C, B and the second, with i at 2 and j at 1, gives A, B, C.
        std::rotate(items.begin() + static_cast<std::ptrdiff_t>(j), items.begin() + static_cast<std::ptrdiff_t>(i),
                    items.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    }
}

// For a quiz "isPassed" decides, and "isCompleted" is consulted when that flag is missing. An item
// with neither counts as open.
bool CourseWorkCollectionViewController::isItemCompleted(const Item& item) {
    if (textAt(item, "type") == std::optional<std::string>("QUIZ"))
        if (auto passed = flagAt(item, "isPassed")) return *passed;
    return flagAt(item, "isCompleted").value_or(false);
}

// MARK: - Layout

double CourseWorkCollectionViewController::horizontalInset() {
    return readableSideMargin(*view(), CompactInset);
}

TitleSupplementaryView::Configuration CourseWorkCollectionViewController::dayHeaderConfiguration(std::size_t section) const {
    TitleSupplementaryView::Configuration configuration;
    configuration.title = dayTitle(section);
    configuration.isSeeAllHidden = true;
    return configuration;
}

// Loads a separate header for measuring, gives it the font and content of the one shown and asks
// for its fitting height at the section's width.
double CourseWorkCollectionViewController::headerHeight(std::size_t section) {
    auto header = TitleSupplementaryView::loadFromLayout(shared_from_this());
    if (!header) {
        courseWorkProgrammingError(HeaderFailure);
        return EstimatedItemHeight;
    }
    if (auto title = header->titleLabel()) title->setFont(dayTitleFont(*view()));
    header->configure(dayHeaderConfiguration(section));
    // Measured with the day's title: an emptied header would be shorter than the one shown.
    const double inset = horizontalInset();
    // The inset comes off both sides: a grid 390 wide with an inset of 16 leaves 358. The clamp
    // keeps a very narrow grid from giving a negative width.
    const double width = std::max(0.0, gridView()->bounds().width() - inset - inset);
    const double height = header->systemLayoutSizeFitting({width, 0}, 1000, 50).height;
    header->prepareForReuse();
    return height;
}

// Saves loading and fitting a header each time the layout asks for a section. A stored height is
// reused while the grid's width, the text size and the day's title are the same.
double CourseWorkCollectionViewController::measuredHeaderHeight(std::size_t section) {
    if (!isViewLoaded()) return headerHeight(section);
    const double width = gridView()->bounds().width();
    const auto category = view()->traitCollection().preferredContentSizeCategory;
    std::string title = dayTitle(section);
    // One entry per day: when the number of days differs, the stored heights are dropped together.
    if (headerHeights_.size() != sessionDays.size()) headerHeights_.assign(sessionDays.size(), std::nullopt);
    if (section < headerHeights_.size()) {
        auto& known = headerHeights_[section];
        // A rotation changes the width, a new text size setting the category and a rebuilt day
        // perhaps the title; one difference is enough to measure again.
        if (known && known->width == width && known->category == category && known->title == title) return known->height;
        // Moving the title away is fine here, because headerHeight works it out afresh from the
        // section.
        known = MeasuredHeader{width, category, std::move(title), headerHeight(section)};
        return known->height;
    }
    // Reached for a section beyond the known days, which is measured without being stored.
    return headerHeight(section);
}

LayoutSection CourseWorkCollectionViewController::sectionLayout(std::size_t section) {
    // Item and group heights are estimates, so the cells settle their own height from their
    // content.
    const platform::LayoutSize itemSize{LayoutDimension::fractionalWidth(1.0), LayoutDimension::estimated(EstimatedItemHeight)};
    const platform::LayoutSize groupSize{LayoutDimension::fractionalWidth(1.0), LayoutDimension::estimated(EstimatedGroupHeight)};
    LayoutSection layout(LayoutGroup::vertical(groupSize, {LayoutItem::withSize(itemSize)}));
    // Rows and card take the same inset, which keeps their side edges in line.
    const double inset = horizontalInset();
    layout.contentInsets = {0, inset, 0, inset};
    layout.orthogonalScrolling = LayoutSection::OrthogonalScrolling::None;
    layout.boundarySupplementaryItems.push_back(
        {{LayoutDimension::fractionalWidth(1.0), LayoutDimension::estimated(EstimatedHeaderHeight)},
         platform::GridView::ElementKindSectionHeader,
         platform::BoundarySupplementaryItem::Alignment::Top,
         {},
         1});
    // The card begins below the header: a header 44 high with an inset of 16 gives insets of 44,
    // 16, 0 and 16. An inset is a fixed number and does not follow the header's estimated size,
    // hence the measuring. The -1 places the card behind the rows.
    layout.decorationItems.push_back({DecorationKind, {measuredHeaderHeight(section), inset, 0, inset}, -1});
    return layout;
}

std::shared_ptr<platform::CompositionalLayout> CourseWorkCollectionViewController::makeLayout() {
    platform::CompositionalConfiguration configuration;
    configuration.interSectionSpacing = InterSectionSpacing;
    // The grid keeps the layout and the screen keeps the grid, so a strong capture would form a
    // cycle and the screen would not be freed.
    std::weak_ptr<CourseWorkCollectionViewController> weak = self();
    auto layout = std::make_shared<platform::CompositionalLayout>(
        [weak](std::size_t section, const platform::LayoutEnvironment&) -> std::optional<LayoutSection> {
            auto screen = weak.lock();
            if (!screen) return std::nullopt;
            return screen->sectionLayout(section);
        },
        configuration);
    // The sections name this decoration kind, so the layout has to know its class before it lays
    // them out.
    layout->registerDecorationView<RoundedRectDecorationView>(DecorationKind);
    return layout;
}

// MARK: - Screen

void CourseWorkCollectionViewController::viewDidLoad() {
    platform::GridViewController::viewDidLoad();
    // A type that is not set gets the post-work title, like Post itself.
    setTitle(NUVLocalization::sharedLocalizer().localizedValueForKey(config.type == CourseWorkType::Pre ? PreWorkTitleKey
                                                                                                       : PostWorkTitleKey));
    // Repeated here so that the two registrations below find their layouts even if registerScreen
    // has not run.
    CourseWorkCell::registerLayout();
    TitleSupplementaryView::registerLayout();
    auto grid = gridView();
    grid->registerSupplementaryResource(platform::GridView::ElementKindSectionHeader, HeaderIdentifier,
                                        TitleSupplementaryView::LayoutName);
    grid->registerCellResource(CourseWorkCell::ReuseIdentifier, CourseWorkCell::LayoutName);
    view()->setBackgroundColor(platform::SystemColor::systemGroupedBackground());
    grid->setBackgroundColor(platform::SystemColor::systemGroupedBackground());
    // Registered first: the new layout may place rows at once.
    grid->setCollectionViewLayout(makeLayout());
}

void CourseWorkCollectionViewController::viewWillAppear(bool animated) {
    platform::GridViewController::viewWillAppear(animated);
    // Back from an item: its completion may have changed on the server.
    if (viewHasAppeared && config.event) refreshFromStore();
}

void CourseWorkCollectionViewController::viewDidAppear(bool animated) {
    platform::GridViewController::viewDidAppear(animated);
    // Set once the first appearance is over, so that one does not refresh: make() has just built
    // the days from the event it was given.
    viewHasAppeared = true;
}

void CourseWorkCollectionViewController::traitCollectionDidChange(const platform::TraitCollection& previous) {
    platform::GridViewController::traitCollectionDidChange(previous);
    // Traits can change before the view is loaded, when there is no layout to update yet.
    if (!isViewLoaded()) return;
    // Makes the layout ask for its sections again. The stored header heights need no clearing,
    // since they are compared with the current text size.
    if (auto layout = gridView()->collectionViewLayout()) layout->invalidateLayout();
}

void CourseWorkCollectionViewController::refreshFromStore() {
    if (!config.event) return;
    // The number is carried through the steps below in place of the event, which belongs to the
    // main context and must not be used on the background one.
    const std::int64_t eventID = config.event->eventID().value_or(0);
    std::weak_ptr<CourseWorkCollectionViewController> weak = self();
    // The error is not looked at: after a failed fetch the event is still read back from the
    // store, with whatever that holds.
    NUVTrainingEventsNetworksService::fetchEventDetailsWithEventID(eventID, [weak, eventID](const std::optional<platform::Error>&) {
        auto background = NUVTrainingEventsPersistentService::backgroundContext();
        if (!background) return;
        // The block captures the context as well, which keeps it alive until the block has run.
        background->perform([weak, eventID, background] {
            // Handed over on the main thread as the main context's object.
            NUVTrainingEventsPersistentService::fetchEventByID(
                eventID, background, [weak](const std::shared_ptr<NUVTrainingEvent>& event) {
                    // Locked in the last step alone, so a screen closed while the fetch runs is
                    // not held back by it.
                    auto screen = weak.lock();
                    if (!screen) return;
                    // The order counts: the days are built from config.event, and the grid must
                    // ask for its counts after the days are new.
                    screen->config.event = event;
                    screen->buildCourseWork();
                    if (screen->isViewLoaded()) screen->gridView()->reloadData();
                });
        });
    });
}

// MARK: - Data source

std::size_t CourseWorkCollectionViewController::numberOfItems(platform::GridView&, std::size_t section) {
    // Works out the whole day to get its count, by the same path as the cells, so the two cannot
    // disagree over items that were left out.
    auto items = itemsForDay(section);
    return items ? items->size() : 0;
}

std::shared_ptr<platform::GridCell> CourseWorkCollectionViewController::cellForItem(platform::GridView& grid,
                                                                                    const platform::IndexPath& path) {
    auto cell = grid.dequeueReusableCell(CourseWorkCell::ReuseIdentifier, path);
    auto row = std::dynamic_pointer_cast<CourseWorkCell>(cell);
    auto items = itemsForDay(path.section);
    // A path that no longer fits the items returns the dequeued cell as it is.
    if (!row || !items || path.item() >= items->size()) return cell;
    // A reference into the local list, which therefore has to live to the end of the method.
    const Item& item = (*items)[path.item()];
    auto title = row->titleLabel();
    if (auto text = textAt(item, "title"); title && text) title->setText(*text);
    auto subtitle = row->subtitleLabel();
    // The text is set on each cell, finished or not; whether it shows is decided below.
    if (subtitle) subtitle->setText(std::string(CompletedText));
    const bool completed = isItemCompleted(item);
    std::string status;
    // Lowercased so that "Closed" and "CLOSED" match the comparison below as well.
    if (config.event) status = platform::Text::lowercased(config.event->eventStatus().value_or(std::string()));
    // The dot marks work still to be done, so it goes away once the item is finished and, for open
    // items too, once the event is closed.
    if (auto dot = row->pendingItemsIndicatorView()) dot->setHidden(status == "closed" || completed);
    if (subtitle) subtitle->setHidden(!completed);
    if (auto check = row->itemCompletionIndicatorView()) check->setHidden(!completed);
    // The last row has no line under it: with three items, path item 2 gives 2 + 1 == 3 and hides
    // it.
    if (auto line = row->separatorLine()) line->setHidden(path.item() + 1 == items->size());
    return cell;
}

std::shared_ptr<platform::ReusableView> CourseWorkCollectionViewController::viewForSupplementaryElement(
    platform::GridView& grid, const std::string& kind, const platform::IndexPath& path) {
    // Other kinds, and a header of the wrong class below, get a blank view in place of null.
    if (kind != platform::GridView::ElementKindSectionHeader) return std::make_shared<platform::ReusableView>();
    auto header = std::dynamic_pointer_cast<TitleSupplementaryView>(grid.dequeueReusableSupplementaryView(kind, HeaderIdentifier, path));
    if (!header) return std::make_shared<platform::ReusableView>();
    header->setBackgroundColor(platform::Color::clear());
    // Configured as the sizing header is, so that the card's inset matches the header shown.
    header->configure(dayHeaderConfiguration(path.section));
    if (auto title = header->titleLabel()) title->setFont(dayTitleFont(*view()));
    return header;
}

void CourseWorkCollectionViewController::didSelectItem(platform::GridView&, const platform::IndexPath& path) { selectItem(path); }

// MARK: - Actions

void CourseWorkCollectionViewController::selectItem(const platform::IndexPath& path) {
    auto items = itemsForDay(path.section);
    // The items are worked out anew for the tap, so the path is checked against the list as it is
    // now.
    if (!items || path.item() >= items->size()) return;
    const Item& item = (*items)[path.item()];
    auto courseID = integerAt(item, "courseID");
    // The item carries its course's ID and not the course, so without one there is nothing to look
    // up and the tap is ignored.
    if (!courseID) return;
    std::shared_ptr<NUVTrainingCourse> course;
    // The tapped day's sessions are enough to search, as the day's items came from their courses.
    for (const auto& session : sessionDays[path.section]) {
        auto candidate = session ? session->course() : nullptr;
        // Both sides are optionals, but courseID is known to hold a value here, so a course
        // without an ID cannot match.
        if (candidate && candidate->courseID() == courseID) {
            course = candidate;
            break;
        }
    }
    if (!course) return;
    if (isAssessmentKind(textAt(item, "type"))) openAssessment(item, course);
    else openAsset(item, *courseID);
}

void CourseWorkCollectionViewController::openAssessment(const Item& item, const std::shared_ptr<NUVTrainingCourse>& course) {
    auto assessmentID = integerAt(item, "principalAssessmentID");
    // The quiz screen needs this ID, so an item without it is listed but does not open.
    if (!assessmentID) return;
    // A missing flag counts as false.
    auto screen = ContentScreenHooks::makeQuiz(course, *assessmentID, flagAt(item, "isQSPEnabled").value_or(false));
    auto navigation = navigationController();
    if (screen && navigation) navigation->pushViewController(screen, true);
}

void CourseWorkCollectionViewController::openAsset(const Item& item, std::int64_t courseID) {
    // A missing asset ID is passed on as 0, in contrast to an assessment, where a missing ID ends
    // the tap.
    auto info = ActivityEntityInfo::forEntity(ResourceEntityType, integerAt(item, "assetID").value_or(0));
    activityPresentationController()->presentEntityInfo(info, navigationController(), false, EventFrom, courseID);
}

}  // namespace zova
