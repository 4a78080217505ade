#pragma once
// One row of the month-grouped event list (reuse identifier "Cell", layout "eventCell"): the
// event's title, localized type and status, its start and end day, and the unread badge. The list
// fills title, type, status and badge (NUVEventRowRules); the row writes the days itself when its
// event is set, a one-day event's start centred alone, and greys the title of a cancelled or
// declined event. A reused row never keeps the days or the grey of the event it showed before.
// Main thread only.

#include <memory>
#include <optional>

#include "Platform/foundation/Value.hpp"
#include "Platform/ui/lists/table/ListCell.hpp"

namespace platform {
class ImageView;
class Label;
class LayoutConstraint;
}  // namespace platform

namespace zova {

class NUVTrainingEvent;

class NUVEventCell : public platform::ListCell {
public:
    static constexpr const char* LayoutName = "eventCell";
    static constexpr const char* ReuseIdentifier = "Cell";
    static constexpr const char* CancelledTitleColor = "#8E8E8E";
    static constexpr const char* SameYearTemplate = "MMM dd";
    static constexpr const char* OtherYearTemplate = "MMM dd yy";
    static constexpr const char* BadgeImageName = "communication_unread";
    static constexpr double RowHeight = 72;

    explicit NUVEventCell(Style style = Style::Default, std::string reuseIdentifier = {});
    std::string_view className() const override { return "NUVEventCell"; }

    static void registerLayout();
    static std::shared_ptr<NUVEventCell> loadFromLayout(const std::shared_ptr<platform::Object>& owner = nullptr);

    std::shared_ptr<platform::Label> eventTitleLabel() const { return eventTitleLabel_.lock(); }
    std::shared_ptr<platform::Label> eventTypeLabel() const { return eventTypeLabel_.lock(); }
    std::shared_ptr<platform::Label> eventStatusLabel() const { return eventStatusLabel_.lock(); }
    std::shared_ptr<platform::Label> startDate() const { return startDate_.lock(); }
    std::shared_ptr<platform::Label> endDate() const { return endDate_.lock(); }
    std::shared_ptr<platform::ImageView> badgeIndicator() const { return badgeIndicator_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> topToStartDateConstraint() const { return topToStartDateConstraint_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> bottomToEndDateConstraint() const { return bottomToEndDateConstraint_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> spaceBetweenStartAndEnd() const { return spaceBetweenStartAndEnd_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> verticalCenterStartDate() const { return verticalCenterStartDate_.lock(); }

    const std::shared_ptr<NUVTrainingEvent>& event() const { return event_; }
    // Each assignment writes the days (updateDates).
    void setEvent(std::shared_ptr<NUVTrainingEvent> event);
    const std::optional<platform::Date>& eventStartDate() const { return eventStartDate_; }
    const std::optional<platform::Date>& eventEndDate() const { return eventEndDate_; }

    void updateDates();
    void updateDateLayout();

    void prepareForReuse() override;
    std::optional<std::string> accessibilityLabel() const override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    void clearDays();

    std::weak_ptr<platform::Label> eventTitleLabel_, eventTypeLabel_, eventStatusLabel_, startDate_, endDate_;
    std::weak_ptr<platform::ImageView> badgeIndicator_;
    std::weak_ptr<platform::LayoutConstraint> topToStartDateConstraint_, bottomToEndDateConstraint_, spaceBetweenStartAndEnd_,
        verticalCenterStartDate_;
    std::shared_ptr<NUVTrainingEvent> event_;
    std::optional<platform::Date> eventStartDate_, eventEndDate_;
};

}  // namespace zova
