#pragma once
// One row of the all-events list (layout "AllEventsCell", reuse identifier "eventCell"): the event
// type in capitals, the title, the dates (or the credit outcome before them), the place, the status
// pill and a red dot while course work is open. The status text the row shows is the row's own:
// the record is only read, never changed by showing it. Spoken as one element whose label is
// composed on each read. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/ui/lists/table/ListCell.hpp"
#include "Zova/events/data/NUVEventType.hpp"
#include "Zova/events/ui/allevents/EventFilter.hpp"

namespace platform {
class Button;
class ImageView;
class Label;
class StackView;
}  // namespace platform

namespace zova {

class NUVTrainingEvent;

class AllEventsCell : public platform::ListCell {
public:
    static constexpr const char* LayoutName = "AllEventsCell";
    static constexpr const char* ReuseIdentifier = "eventCell";
    static constexpr const char* PendingLabelKey = "VST.EVENT.STATUS.PENDING.LABEL";
    static constexpr const char* IncompleteLabelKey = "VST.EVENT.STATUS.INCOMPLETE.LABEL";
    static constexpr const char* CreditReceivedKey = "VST.EVENT.CREDITRECEIVED.TEXT";
    static constexpr const char* NoCreditReceivedKey = "VST.EVENT.NOCREDITRECEIVED.TEXT";
    static constexpr const char* CourseWorkOpenKey = "VST.EVENTS.COURSEWORK.OPEN.ACCESSIBILITY";

    // What a row shows of an event under a filter, decided without touching the record.
    struct Display {
        EventStatus status = EventStatus::Invited;
        // The pill's text before upper-casing; none: the pill has no title.
        std::optional<std::string> statusText;
        std::string dateText;
        bool showsRedDot = false;
        bool showsLocation = true;
        std::optional<std::string> locationText;
    };
    static Display displayFor(const NUVTrainingEvent& event, EventFilter filter);

    AllEventsCell();
    std::string_view className() const override { return "AllEventsCell"; }
    static void registerLayout();
    // A row from the layout (awake, outlets connected); none when the layout is not registered.
    static std::shared_ptr<AllEventsCell> loadFromLayout();

    std::shared_ptr<platform::Label> eventTypeLabel() const { return eventTypeLabel_.lock(); }
    std::shared_ptr<platform::Label> eventTitle() const { return eventTitle_.lock(); }
    std::shared_ptr<platform::Label> eventDateLabel() const { return eventDateLabel_.lock(); }
    std::shared_ptr<platform::Label> eventLocationLabel() const { return eventLocationLabel_.lock(); }
    std::shared_ptr<platform::StackView> mainStackView() const { return mainStackView_.lock(); }
    std::shared_ptr<platform::StackView> dateStackView() const { return dateStackView_.lock(); }
    std::shared_ptr<platform::Button> eventStatusButton() const { return eventStatusButton_.lock(); }
    std::shared_ptr<platform::ImageView> redDot() const { return redDot_.lock(); }
    std::shared_ptr<NUVTrainingEvent> event() const { return event_.lock(); }
    // The status text the pill shows (before upper-casing), none when it has none.
    const std::optional<std::string>& displayedStatus() const { return displayedStatus_; }
    EventStatus displayedStatusKind() const { return displayedStatusKind_; }

    void configure(const std::shared_ptr<NUVTrainingEvent>& event, EventFilter filter);

    std::optional<std::string> accessibilityLabel() const override;
    std::vector<std::string> accessibilityUserInputLabels() const override;

    void awakeFromNib() override;
    void prepareForReuse() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    void applyPillLook(EventStatus status);
    void applyDateAxis();

    std::weak_ptr<platform::Label> eventTypeLabel_;
    std::weak_ptr<platform::Label> eventTitle_;
    std::weak_ptr<platform::Label> eventDateLabel_;
    std::weak_ptr<platform::Label> eventLocationLabel_;
    std::weak_ptr<platform::StackView> mainStackView_;
    std::weak_ptr<platform::StackView> dateStackView_;
    std::weak_ptr<platform::Button> eventStatusButton_;
    std::weak_ptr<platform::ImageView> redDot_;
    std::weak_ptr<NUVTrainingEvent> event_;
    std::optional<std::string> displayedStatus_;
    EventStatus displayedStatusKind_ = EventStatus::Invited;
};

}  // namespace zova
