#pragma once
// The sessions of one event day by day: one section per day of the device's calendar that has a
// session, headed by its date ("EEEE MMM d yyyy", a DateSectionHeaderView under
// "dateHeaderView"), each session a ScheduleCell in start order with its title (else its
// course's), its time range and place, the completed and no-show marks and a red dot while course
// work is open. Sessions without a start are left out; a cancelled event lists none. The days are
// built once, when the view loads; a later appearance reloads rows and headers from the same
// sessions. A row pushes the session's detail. The opener sets event before the view loads. Main
// thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/lists/controllers/ListViewController.hpp"

namespace zova {

class NUVTrainingEvent;
class NUVTrainingSession;
class ScheduleCell;

class EventScheduleViewController : public platform::ListViewController {
public:
    static constexpr const char* StoryboardIdentifier = "SBIDEventScheduleViewController";
    static constexpr const char* TitleKey = "VST.EVENT.SCHEDULE.TITLE";
    static constexpr const char* CellIdentifier = "scheduleListCell";
    static constexpr const char* HeaderIdentifier = "dateHeaderView";
    static constexpr const char* DayTemplate = "EEEE MMM d yyyy";
    static constexpr const char* TimeTemplate = "hh mm a";
    static constexpr double EstimatedRowHeight = 88;

    using Days = std::vector<std::vector<std::shared_ptr<NUVTrainingSession>>>;

    EventScheduleViewController();
    std::string_view className() const override { return "EventScheduleViewController"; }

    // Adds the screen to the "Discover" scene and answers the schedule hook with it.
    static void registerScreen();

    std::shared_ptr<NUVTrainingEvent> event;
    const Days& arrayOfDays() const { return arrayOfDays_; }
    bool viewHasAppeared() const { return viewHasAppeared_; }

    // The days of the sessions that have a start, in the device's calendar and zone.
    static Days buildDays(const std::shared_ptr<NUVTrainingEvent>& event);
    // The date line: "<interval>" when the session has a start and an end (device locale and
    // zone), then " — <place>" with a location; the place alone without a whole interval; none
    // with neither.
    static std::optional<std::string> dateLineText(const NUVTrainingSession& session);
    // Fills the row for the session, every outlet set again so a reused row keeps nothing.
    void configureCell(ScheduleCell& cell, const NUVTrainingSession& session) const;
    // Pushes the session detail of the row, animated (nothing outside a navigation controller).
    void openSession(const platform::IndexPath& path);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    std::size_t numberOfSections(platform::ListView&) override;
    std::size_t numberOfRows(platform::ListView&, std::size_t section) override;
    std::shared_ptr<platform::ListCell> cellForRow(platform::ListView&, const platform::IndexPath& path) override;
    std::shared_ptr<platform::View> viewForHeader(platform::ListView&, std::size_t section) override;
    // Automatic: each day's header takes its label's height.
    std::optional<double> heightForHeader(platform::ListView&, std::size_t section) override;
    void didSelectRow(platform::ListView&, const platform::IndexPath& path) override;

private:
    const std::shared_ptr<NUVTrainingSession>* sessionAt(const platform::IndexPath& path) const;

    Days arrayOfDays_;
    bool viewHasAppeared_ = false;
};

}  // namespace zova
