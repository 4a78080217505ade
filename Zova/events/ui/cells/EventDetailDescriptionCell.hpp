#pragma once
// The head card of the event detail (layout resource and reuse identifier
// "EventDetailDescriptionCell"): the event's kind in upper case, its title, the venue's one-line
// location (hidden when empty and for virtual events; a tap runs showaddressMapBlock), the date
// range, the status pill (the event's localized status, the pending label while attending,
// coloured by the status), the add-to-calendar button (addToCalendarBlock) and the description
// from its HTML. The screen loads a second one to measure it, so configure alone gives the final
// layout. The cell owns both actions; nothing happens while they are unset. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/lists/core/GridCell.hpp"

namespace platform {
class Button;
class Label;
class StackView;
}  // namespace platform

namespace zova {

class NUVTrainingEvent;

class EventDetailDescriptionCell : public platform::GridCell {
public:
    static constexpr const char* LayoutName = "EventDetailDescriptionCell";
    static constexpr const char* ReuseIdentifier = "EventDetailDescriptionCell";
    static constexpr const char* AddToCalendarKey = "NUV.EVENTS.ADDTOCALENDAR.BUTTON.TITLE";
    static constexpr const char* PendingStatusKey = "VST.EVENT.STATUS.PENDING.LABEL";

    EventDetailDescriptionCell();
    explicit EventDetailDescriptionCell(platform::Rect frame);
    std::string_view className() const override { return "EventDetailDescriptionCell"; }

    static void registerLayout();
    // A fresh cell from the layout, the last top-level object; none when the layout is missing or
    // ends with another kind of object.
    static std::shared_ptr<EventDetailDescriptionCell> loadFromLayout(const std::shared_ptr<platform::Object>& owner = nullptr);

    std::shared_ptr<platform::Label> eventTypeLabel() const { return eventTypeLabel_.lock(); }
    std::shared_ptr<platform::Label> eventTitleLabel() const { return eventTitleLabel_.lock(); }
    std::shared_ptr<platform::Label> eventDescriptionLabel() const { return eventDescriptionLabel_.lock(); }
    std::shared_ptr<platform::Label> eventLocationLabel() const { return eventLocationLabel_.lock(); }
    std::shared_ptr<platform::Label> eventDateLabel() const { return eventDateLabel_.lock(); }
    std::shared_ptr<platform::Button> eventStatusButton() const { return eventStatusButton_.lock(); }
    std::shared_ptr<platform::Button> addToCalendarButton() const { return addToCalendarButton_.lock(); }
    std::shared_ptr<platform::StackView> statusStackView() const { return statusStackView_.lock(); }

    std::shared_ptr<NUVTrainingEvent> event;
    std::function<void()> addToCalendarBlock;
    std::function<void()> showaddressMapBlock;
    // The pill's text before upper-casing; none without a status text.
    std::optional<std::string> displayStatusText;

    void configure(const std::shared_ptr<NUVTrainingEvent>& event);
    void addToCalendarTapped();
    void addressButtonTapped();

    // Title, kind, status (upper case), date range and location (while shown), blanks left out.
    std::optional<std::string> accessibilityLabel() const override;
    std::vector<std::string> accessibilityUserInputLabels() const override;
    void awakeFromNib() override;
    void prepareForReuse() override;
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    std::weak_ptr<platform::Label> eventTypeLabel_, eventTitleLabel_, eventDescriptionLabel_, eventLocationLabel_, eventDateLabel_;
    std::weak_ptr<platform::Button> eventStatusButton_, addToCalendarButton_;
    std::weak_ptr<platform::StackView> statusStackView_;
};

}  // namespace zova
