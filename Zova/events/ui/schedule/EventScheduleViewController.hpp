#pragma once
// The sessions of one event day by day, so far in its least form: a plain list with one section
// per day of the device's calendar (headed "EEEE MMM d yyyy"), each session a row with its title
// (else its course's) over its time range, in start order; sessions without a start are left
// out, and a cancelled event lists none. The days are built once, when the view loads; a later
// appearance reloads the rows. A row opens the session's detail. The opener sets event before the
// view loads. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/lists/controllers/ListViewController.hpp"

namespace zova {

class NUVTrainingEvent;
class NUVTrainingSession;

class EventScheduleViewController : public platform::ListViewController {
public:
    static constexpr const char* StoryboardIdentifier = "SBIDEventScheduleViewController";
    static constexpr const char* TitleKey = "VST.EVENT.SCHEDULE.TITLE";
    static constexpr const char* CellIdentifier = "scheduleListCell";
    static constexpr const char* DayTemplate = "EEEE MMM d yyyy";

    EventScheduleViewController();
    std::string_view className() const override { return "EventScheduleViewController"; }

    // Adds the screen to the "Discover" scene and answers the schedule hook with it.
    static void registerScreen();

    std::shared_ptr<NUVTrainingEvent> event;
    const std::vector<std::vector<std::shared_ptr<NUVTrainingSession>>>& arrayOfDays() const { return arrayOfDays_; }

    // "9:00 AM – 10:30 AM" in the device zone; the start alone without an end; none without a start.
    static std::optional<std::string> timeRangeText(const NUVTrainingSession& session);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    std::size_t numberOfSections(platform::ListView&) override;
    std::size_t numberOfRows(platform::ListView&, std::size_t section) override;
    std::shared_ptr<platform::ListCell> cellForRow(platform::ListView&, const platform::IndexPath& path) override;
    std::optional<std::string> titleForHeader(platform::ListView&, std::size_t section) override;
    void didSelectRow(platform::ListView&, const platform::IndexPath& path) override;

private:
    void buildDays();

    std::vector<std::vector<std::shared_ptr<NUVTrainingSession>>> arrayOfDays_;
    bool viewHasAppeared_ = false;
};

}  // namespace zova
