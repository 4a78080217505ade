#pragma once
// The head card of the event detail (layout resource and reuse identifier
// "EventDetailDescriptionCell"): the event's kind in upper case, its title, the event picture (at
// regular width only), the venue's one-line location (hidden when empty and for virtual events; a
// tap runs showaddressMapBlock), the dates or the credit note, the status pill with its reason
// line, the add-to-calendar button (addToCalendarBlock) and the description from its HTML with its
// web links tinted, underlined and opened outside the app when tapped.
//
// The pill: the event's localized status, the pending label while attending, the incomplete label
// for an attended, closed, ended event with course work still open; coloured by the row colours of
// the statuses. The reason line sits beside the pill on its first baseline while it fits on one
// line there, else (or at an accessibility text size) under it with as many lines as it needs.
//
// The screen loads a second one to measure it, so configure alone gives the final layout. The cell
// owns both actions; nothing happens while they are unset. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/lists/core/GridCell.hpp"
#include "Zova/events/data/NUVEventType.hpp"
#include "Zova/events/ui/cells/EventImageLoader.hpp"

namespace platform {
class Button;
class ImageView;
class StackView;
}  // namespace platform

namespace zova {

class NUVTrainingEvent;

class EventDetailDescriptionCell : public platform::GridCell, public platform::LabelLinkDelegate {
public:
    static constexpr const char* LayoutName = "EventDetailDescriptionCell";
    static constexpr const char* ReuseIdentifier = "EventDetailDescriptionCell";
    static constexpr const char* AddToCalendarKey = "NUV.EVENTS.ADDTOCALENDAR.BUTTON.TITLE";
    static constexpr const char* PendingStatusKey = "VST.EVENT.STATUS.PENDING.LABEL";
    static constexpr const char* IncompleteStatusKey = "VST.EVENT.STATUS.INCOMPLETE.LABEL";
    static constexpr const char* FullDurationKey = "VST.ATTEND.FULL.DURATION";
    static constexpr const char* IncompletePostWorkKey = "VST.EVENT.INCOMPLETE.POSTWORK";
    static constexpr const char* ThresholdNotMet = "THRESHOLD_NOT_MET";
    static constexpr double RegularImageSpacing = 20;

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
    std::shared_ptr<platform::ImageView> imageView() const { return imageView_.lock(); }
    std::shared_ptr<platform::StackView> imageAndTitleStackView() const { return imageAndTitleStackView_.lock(); }
    std::shared_ptr<platform::StackView> statusStackView() const { return statusStackView_.lock(); }
    std::shared_ptr<platform::Label> reasonLabel() const { return reasonLabel_.lock(); }

    std::shared_ptr<NUVTrainingEvent> event;
    std::function<void()> addToCalendarBlock;
    std::function<void()> showaddressMapBlock;
    // The pill's text before upper-casing; none without a status text.
    std::optional<std::string> displayStatusText;
    // The status the pill's colour and the calendar button follow (incomplete in place of attended
    // for a closed event with work still open).
    EventStatus displayStatus() const { return displayStatus_; }

    void configure(const std::shared_ptr<NUVTrainingEvent>& event);
    void addToCalendarTapped();
    void addressButtonTapped();
    // The description, as the label shows it: the HTML's text in scaled Subheadline grey, aligned
    // to the layout direction, its web links tinted and underlined; empty without a description.
    platform::AttributedString descriptionAttributedText() const;
    // Whether the reason would wrap beside the pill (measured in the reason label's font).
    bool reasonNeedsOwnLine() const;
    void updateLayout();
    // The picture loader (its shown event tells which event a late answer may still land for).
    const EventImageLoader& imageLoader() const { return imageLoader_; }

    // Link taps of the description label: the address opened outside the app; a phone number as
    // "tel:<number>" when that forms an address.
    void labelDidSelectLink(platform::Label& label, const platform::TextLink& link) override;
    void labelDidSelectPhoneNumber(platform::Label& label, const std::string& phoneNumber) override;

    // Title, kind, status (upper case), credit status, short date range and location (while shown),
    // blanks left out.
    std::optional<std::string> accessibilityLabel() const override;
    std::vector<std::string> accessibilityUserInputLabels() const override;
    void awakeFromNib() override;
    void prepareForReuse() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    void layoutSubviews() override;
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    void applyStatusStackLayout();
    void applyWidthClass(bool loadImage);
    void setAddToCalendarEnabled(bool enabled);

    std::weak_ptr<platform::Label> eventTypeLabel_, eventTitleLabel_, eventDescriptionLabel_, eventLocationLabel_, eventDateLabel_,
        reasonLabel_;
    std::weak_ptr<platform::Button> eventStatusButton_, addToCalendarButton_;
    std::weak_ptr<platform::ImageView> imageView_;
    std::weak_ptr<platform::StackView> imageAndTitleStackView_, statusStackView_;
    EventStatus displayStatus_ = EventStatus::Invited;
    EventImageLoader imageLoader_;
    // The status stack's width the reason line was last placed for.
    double placedForWidth_ = -1;
};

}  // namespace zova
