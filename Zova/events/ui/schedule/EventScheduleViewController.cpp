/*
 * Turns the flat session list of an event into the sections and rows of a table. buildDays
 * filters, sorts and splits the sessions in viewDidLoad, and the table callbacks then read
 * arrayOfDays_ by section and row, with sessionAt as the checked lookup for filling and opening a
 * row. The event's status is read again at each reload, so a cancellation empties the table
 * although the days stay as built. registerScreen makes the screen reachable through the
 * storyboard registry and a hook, which hands over the event before the view loads.
 */
#include "Zova/events/ui/schedule/EventScheduleViewController.hpp"

#include <algorithm>

#include "Platform/foundation/Calendar.hpp"
#include "Platform/foundation/DateIntervalFormatter.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/lists/table/ListCell.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/events/data/NUVEventType.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/events/ui/EventSessionDetailViewController.hpp"
#include "Zova/events/ui/schedule/ScheduleCell.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/kit/DateSectionHeaderView.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

// A missing time stamp stays missing rather than becoming a date at zero. The cast to double is
// exact for whole numbers up to 2^53.
std::optional<platform::Date> sessionDate(const std::optional<std::int64_t>& milliseconds) {
    return milliseconds ? std::optional(NUVDateAdditions::dateFromTimeStamp(double(*milliseconds))) : std::nullopt;
}

}  // namespace

EventScheduleViewController::EventScheduleViewController() : ListViewController(platform::ListView::Style::Plain) {}

// May run more than once: the header layout and the storyboard screen are each added only while
// they are absent, and the hook is installed each time.
void EventScheduleViewController::registerScreen() {
    ScheduleCell::registerLayout();
    if (!platform::LayoutResource::exists(DateSectionHeaderView::LayoutName)) DateSectionHeaderView::registerLayout();
    // Registration runs again from the catalogue; a loaded scene refuses a second contribution.
    if (!NUVStoryboardAdditions::hasScreen(NUVStoryboardAdditions::DiscoverStoryboardName, StoryboardIdentifier))
        NUVStoryboardAdditions::addScreen(NUVStoryboardAdditions::DiscoverStoryboardName, StoryboardIdentifier,
                                          [] { return std::make_shared<EventScheduleViewController>(); });
    ContentScreenHooks::eventScheduleHook().install([](const std::shared_ptr<NUVTrainingEvent>& event) -> ContentScreenHooks::Screen {
        // Gives no screen when the storyboard answers with another class. The event is set before
        // the screen is returned because viewDidLoad builds the days from it once and does not
        // look again.
        auto screen = std::dynamic_pointer_cast<EventScheduleViewController>(NUVStoryboardAdditions::instantiateEventScheduleVC());
        if (!screen) return nullptr;
        screen->event = event;
        return screen;
    });
}

// Without an event, or with one that has no session list, the result is empty. A session belongs
// to the day it starts on, even when it runs past midnight.
EventScheduleViewController::Days EventScheduleViewController::buildDays(const std::shared_ptr<NUVTrainingEvent>& event) {
    Days days;
    if (!event) return days;
    auto sessions = event->sessionsArray().value_or(NUVTrainingEvent::Sessions{});
    // Has to come before the sort, whose comparison dereferences both the session and its start
    // without a test.
    std::erase_if(sessions, [](const auto& session) { return !session || !session->startDate(); });
    // Stable, so sessions of one start keep the store's order.
    std::stable_sort(sessions.begin(), sessions.end(),
                     [](const auto& a, const auto& b) { return *a->startDate() < *b->startDate(); });
    const auto calendar = platform::Calendar::current();
    // Only year, month and day are compared, so two starts at different hours of one day give
    // equal components.
    const std::vector<platform::Calendar::Unit> units{platform::Calendar::Unit::Year, platform::Calendar::Unit::Month,
                                                      platform::Calendar::Unit::Day};
    std::optional<platform::DateComponents> previous;
    for (const auto& session : sessions) {
        auto start = sessionDate(session->startDate());
        if (!start) continue;
        const auto day = calendar.components(units, *start);
        // The sort has put sessions of one day next to each other, so comparing with the previous
        // day is enough. Starts on Monday 09:00, Monday 14:00 and Tuesday 09:00 give two days, of
        // two sessions and one. The first session finds no previous day and opens one, so back()
        // has an element and no day is ever left empty.
        if (!previous || day != *previous) days.emplace_back();
        days.back().push_back(session);
        previous = day;
    }
    return days;
}

std::optional<std::string> EventScheduleViewController::dateLineText(const NUVTrainingSession& session) {
    const auto start = sessionDate(session.startDate());
    const auto end = sessionDate(session.endDate());
    std::optional<std::string> place = session.location();
    // An empty location counts as none; otherwise the line would end in a dangling dash.
    if (place && place->empty()) place.reset();
    // The interval needs both ends: a session with a start but no end shows only its place, or
    // nothing when it has none.
    if (!start || !end) return place;
    std::string text = platform::DateIntervalFormatter(TimeTemplate).string(*start, *end);
    if (place) text += " \u2014 " + *place;
    return text;
}

void EventScheduleViewController::configureCell(ScheduleCell& cell, const NUVTrainingSession& session) const {
    auto course = session.course();
    if (auto title = cell.titleLabel()) {
        std::optional<std::string> text = session.title();
        // The course's title steps in only when the session has none; an empty session title is
        // kept as it is.
        if (!text && course) text = course->title();
        title->setText(text);
    }
    if (auto dot = cell.redDotView()) {
        // Stays false without the screen's event, while that event is only an invitation, and for
        // a challenge. Otherwise open work before or after the course is enough. The no-show mark
        // below asks the session's own event instead.
        bool open = false;
        if (event && eventtype::statusOf(event->status()) != EventStatus::Invited &&
            eventtype::typeOf(event->type()) != EventType::Challenge)
            open = course && (course->hasPreWorkToDo() || course->hasPostWorkToDo());
        dot->setHidden(!open);
    }
    if (auto date = cell.dateLabel()) date->setText(dateLineText(session));
    const bool completed = session.isSessionCompleted();
    if (auto label = cell.completionStatusLabel()) label->setHidden(!completed);
    if (auto check = cell.completionCheckMark()) check->setHidden(!completed);
    // A session always has its event here; without one the mark stays hidden rather than keep
    // another row's.
    if (auto noShow = cell.eventStatusButton()) {
        auto owner = session.event();
        noShow->setHidden(!owner || eventtype::statusOf(owner->status()) != EventStatus::NoShow);
    }
    // Comes last because it reads the hidden flags set above to decide whether the status line
    // takes up height.
    cell.updateStatusRow();
}

void EventScheduleViewController::viewDidLoad() {
    ListViewController::viewDidLoad();
    auto list = listView();
    // Both identifiers must be registered before the reload below, since cellForRow and
    // viewForHeader dequeue by them.
    list->registerCellResource(CellIdentifier, ScheduleCell::LayoutName);
    list->registerHeaderFooterResource(HeaderIdentifier, DateSectionHeaderView::LayoutName);
    list->setRowHeight(platform::ListView::AutomaticDimension);
    // Stands in for the height of rows that are not measured yet, so the list can size its scroll
    // area without laying out each session.
    list->setEstimatedRowHeight(EstimatedRowHeight);
    list->setSectionHeaderHeight(platform::ListView::AutomaticDimension);
    setTitle(NUVLocalization::sharedLocalizer().localizedValueForKey(TitleKey));
    navigationItem()->setBackButtonDisplayMode(platform::NavigationItem::BackButtonDisplayMode::Minimal);
    list->setBackgroundColor(platform::SystemColor::systemGroupedBackground());
    // No separator lines below the last row.
    list->setTableFooterView(std::make_shared<platform::View>());
    arrayOfDays_ = buildDays(event);
    list->reloadData();
}

void EventScheduleViewController::viewWillAppear(bool animated) {
    ListViewController::viewWillAppear(animated);
    // The first appearance is skipped because viewDidLoad has just loaded the list. On a return,
    // for example from a session's detail, the reload brings the marks up to date.
    if (viewHasAppeared_) listView()->reloadData();
}

void EventScheduleViewController::viewDidAppear(bool animated) {
    ListViewController::viewDidAppear(animated);
    // Set only after the first viewWillAppear has passed, which is how that method tells the first
    // appearance from later ones.
    viewHasAppeared_ = true;
}

std::size_t EventScheduleViewController::numberOfSections(platform::ListView&) {
    // The status is tested here and not in buildDays, so arrayOfDays() still answers the sessions
    // of a cancelled event.
    if (!event || eventtype::statusOf(event->status()) == EventStatus::Canceled) return 0;
    return arrayOfDays_.size();
}

std::size_t EventScheduleViewController::numberOfRows(platform::ListView&, std::size_t section) {
    return section < arrayOfDays_.size() ? arrayOfDays_[section].size() : 0;
}

// The pointer leads into arrayOfDays_ and holds only until that is assigned again. Null means a
// path out of range; the session behind a valid pointer is never null, because buildDays drops
// empty entries, so callers may dereference twice.
const std::shared_ptr<NUVTrainingSession>* EventScheduleViewController::sessionAt(const platform::IndexPath& path) const {
    if (path.section >= arrayOfDays_.size() || path.row >= arrayOfDays_[path.section].size()) return nullptr;
    return &arrayOfDays_[path.section][path.row];
}

std::shared_ptr<platform::ListCell> EventScheduleViewController::cellForRow(platform::ListView& list, const platform::IndexPath& path) {
    auto cell = list.dequeueReusableCell(CellIdentifier, path);
    if (!cell) return cell;
    cell->setAccessoryType(platform::ListCell::AccessoryType::DisclosureIndicator);
    auto row = std::dynamic_pointer_cast<ScheduleCell>(cell);
    // A cell of another class, or a path without a session, is still returned, with its disclosure
    // arrow but unfilled.
    if (auto session = sessionAt(path); row && session) configureCell(*row, **session);
    return cell;
}

std::shared_ptr<platform::View> EventScheduleViewController::viewForHeader(platform::ListView& list, std::size_t section) {
    auto header = std::dynamic_pointer_cast<DateSectionHeaderView>(list.dequeueReusableHeaderFooterView(HeaderIdentifier));
    if (!header) return nullptr;
    auto label = header->headerLabel();
    if (!label) return header;
    label->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Title2, platform::FontWeight::Bold));
    label->setAdjustsFontForContentSizeCategory(true);
    // The sessions of a section share one day, so the first one can name it.
    if (section < arrayOfDays_.size() && !arrayOfDays_[section].empty())
        if (auto start = sessionDate(arrayOfDays_[section].front()->startDate()))
            label->setText(NUVDateAdditions::stringFromTemplate(*start, DayTemplate));
    return header;
}

std::optional<double> EventScheduleViewController::heightForHeader(platform::ListView&, std::size_t) {
    return platform::ListView::AutomaticDimension;
}

void EventScheduleViewController::didSelectRow(platform::ListView&, const platform::IndexPath& path) { openSession(path); }

void EventScheduleViewController::openSession(const platform::IndexPath& path) {
    auto session = sessionAt(path);
    auto navigation = navigationController();
    if (!session || !navigation) return;
    auto detail = std::dynamic_pointer_cast<EventSessionDetailViewController>(NUVStoryboardAdditions::instantiateEventSessionDetailVC());
    if (!detail) return;
    // Handed over before the push, since pushing may load the detail's view.
    detail->session = *session;
    navigation->pushViewController(detail, true);
}

}  // namespace zova
