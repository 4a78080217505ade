#include "Zova/events/ui/schedule/EventScheduleViewController.hpp"

#include <algorithm>

#include "Platform/foundation/Calendar.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/lists/table/ListCell.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/events/data/NUVEventType.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/events/ui/EventSessionDetailViewController.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

constexpr const char* ScheduleTimeTemplate = "hh:mm a";

std::optional<platform::Date> sessionStart(const NUVTrainingSession& session) {
    auto start = session.startDate();
    return start ? std::optional(NUVDateAdditions::dateFromTimeStamp(double(*start))) : std::nullopt;
}

}  // namespace

EventScheduleViewController::EventScheduleViewController() : ListViewController(platform::ListView::Style::Plain) {}

void EventScheduleViewController::registerScreen() {
    // Registration runs again from the catalogue; a loaded scene refuses a second contribution.
    if (!NUVStoryboardAdditions::hasScreen(NUVStoryboardAdditions::DiscoverStoryboardName, StoryboardIdentifier))
        NUVStoryboardAdditions::addScreen(NUVStoryboardAdditions::DiscoverStoryboardName, StoryboardIdentifier,
                                          [] { return std::make_shared<EventScheduleViewController>(); });
    ContentScreenHooks::eventScheduleHook().install([](const std::shared_ptr<NUVTrainingEvent>& event) -> ContentScreenHooks::Screen {
        auto screen = std::dynamic_pointer_cast<EventScheduleViewController>(NUVStoryboardAdditions::instantiateEventScheduleVC());
        if (!screen) return nullptr;
        screen->event = event;
        return screen;
    });
}

std::optional<std::string> EventScheduleViewController::timeRangeText(const NUVTrainingSession& session) {
    auto start = sessionStart(session);
    if (!start) return std::nullopt;
    std::string text = NUVDateAdditions::stringFromTemplate(*start, ScheduleTimeTemplate);
    if (auto end = session.endDate())
        text += " \u2013 " + NUVDateAdditions::stringFromTemplate(NUVDateAdditions::dateFromTimeStamp(double(*end)), ScheduleTimeTemplate);
    return text;
}

void EventScheduleViewController::buildDays() {
    arrayOfDays_.clear();
    if (!event) return;
    auto sessions = event->sessionsArray().value_or(NUVTrainingEvent::Sessions{});
    std::erase_if(sessions, [](const auto& session) { return !session || !session->startDate(); });
    // Stable, so sessions of one start keep the store's order.
    std::stable_sort(sessions.begin(), sessions.end(),
                     [](const auto& a, const auto& b) { return *a->startDate() < *b->startDate(); });
    auto calendar = platform::Calendar::current();
    std::optional<platform::DateComponents> previous;
    for (const auto& session : sessions) {
        const auto day = calendar.components({platform::Calendar::Unit::Year, platform::Calendar::Unit::Month,
                                              platform::Calendar::Unit::Day},
                                             *sessionStart(*session));
        if (!previous || day != *previous)
            arrayOfDays_.emplace_back();
        arrayOfDays_.back().push_back(session);
        previous = day;
    }
}

void EventScheduleViewController::viewDidLoad() {
    ListViewController::viewDidLoad();
    setTitle(NUVLocalization::sharedLocalizer().localizedValueForKey(TitleKey));
    listView()->setBackgroundColor(platform::SystemColor::systemGroupedBackground());
    buildDays();
    listView()->reloadData();
}

void EventScheduleViewController::viewWillAppear(bool animated) {
    ListViewController::viewWillAppear(animated);
    if (viewHasAppeared_) listView()->reloadData();
}

void EventScheduleViewController::viewDidAppear(bool animated) {
    ListViewController::viewDidAppear(animated);
    viewHasAppeared_ = true;
}

std::size_t EventScheduleViewController::numberOfSections(platform::ListView&) {
    if (!event || eventtype::statusOf(event->status()) == EventStatus::Canceled) return 0;
    return arrayOfDays_.size();
}

std::size_t EventScheduleViewController::numberOfRows(platform::ListView&, std::size_t section) {
    return section < arrayOfDays_.size() ? arrayOfDays_[section].size() : 0;
}

std::shared_ptr<platform::ListCell> EventScheduleViewController::cellForRow(platform::ListView& list, const platform::IndexPath& path) {
    auto cell = list.dequeueReusableCell(CellIdentifier);
    if (!cell) cell = std::make_shared<platform::ListCell>(platform::ListCell::Style::Subtitle, CellIdentifier);
    cell->setAccessoryType(platform::ListCell::AccessoryType::DisclosureIndicator);
    if (path.section >= arrayOfDays_.size() || path.row >= arrayOfDays_[path.section].size()) return cell;
    const auto& session = arrayOfDays_[path.section][path.row];
    std::optional<std::string> title = session->title();
    if (!title)
        if (auto course = session->course()) title = course->title();
    cell->textLabel()->setText(title);
    cell->detailTextLabel()->setText(timeRangeText(*session));
    return cell;
}

std::optional<std::string> EventScheduleViewController::titleForHeader(platform::ListView&, std::size_t section) {
    if (section >= arrayOfDays_.size() || arrayOfDays_[section].empty()) return std::nullopt;
    auto start = sessionStart(*arrayOfDays_[section].front());
    return start ? std::optional(NUVDateAdditions::stringFromTemplate(*start, DayTemplate)) : std::nullopt;
}

void EventScheduleViewController::didSelectRow(platform::ListView&, const platform::IndexPath& path) {
    if (path.section >= arrayOfDays_.size() || path.row >= arrayOfDays_[path.section].size()) return;
    auto navigation = navigationController();
    if (!navigation) return;
    auto detail = std::dynamic_pointer_cast<EventSessionDetailViewController>(NUVStoryboardAdditions::instantiateEventSessionDetailVC());
    if (!detail) return;
    detail->session = arrayOfDays_[path.section][path.row];
    navigation->pushViewController(detail, true);
}

}  // namespace zova
