#pragma once
// The row of one training event in For You's events (layout resource and reuse identifier
// "EventCollectionViewCell"): the kind in upper case, the title, the short date range or the
// credit outcome of an attended event, the venue's one-line place (none for a virtual event or
// without a venue), the learner's status as a coloured badge, a red dot while a registered,
// attended or attending learner still has course work to do, and a forward chevron. At an
// accessibility text size the badge and the date stack and a spacer shows. The list shows the
// separator between rows. One accessibility element with the button trait. Main thread only.
//
// Its display rules are shared with the other event rows and cards: the title of an event kind,
// the colour of a status, and the credit outcome of an attended event.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/lists/core/GridCell.hpp"
#include "Zova/events/data/NUVEventType.hpp"

namespace platform {
class Button;
class ImageView;
class Label;
class StackView;
}  // namespace platform

namespace zova {

class NUVTrainingEvent;

class EventCollectionViewCell : public platform::GridCell {
public:
    static constexpr const char* LayoutName = "EventCollectionViewCell";
    static constexpr const char* ReuseIdentifier = "EventCollectionViewCell";
    static constexpr const char* PendingStatusKey = "VST.EVENT.STATUS.PENDING.LABEL";
    static constexpr const char* CreditReceivedKey = "VST.EVENT.CREDITRECEIVED.TEXT";
    static constexpr const char* NoCreditReceivedKey = "VST.EVENT.NOCREDITRECEIVED.TEXT";
    static constexpr const char* CourseWorkOpenKey = "VST.EVENTS.COURSEWORK.OPEN.ACCESSIBILITY";
    static constexpr const char* MeetingSyncSource = "MEETING_SYNC";
    static constexpr double ChevronPointSize = 15;

    // The localized kind: "VST.EVENT.TYPE.CLASSROOM.TITLE", "VST.EVENT.TYPE.VIRTUAL.TITLE",
    // "NUV.EVENT.TYPE.INSTORE", "NUV.EVENT.TYPE.CHALLENGE".
    static std::string localizedEventType(EventType type);
    // Registered and attending indigo, attended grey, invited "Azul", no show and incomplete
    // "StatusRed", the rest "BrownGrey"; none when the named colour is missing.
    static std::optional<platform::Color> eventStatusColor(EventStatus status);
    // The name of that colour, for describe(): "indigo", "gray5", "Azul", "StatusRed", "BrownGrey".
    static const char* statusColorName(EventStatus status);

    // What an attended event earned once credit is decided (the event has ended, or its meeting
    // attendance is synced with the threshold on): received when all course work is done, not
    // received when the event is closed with work still open, else undecided. Any other status
    // is undecided.
    enum class CreditOutcome { Undecided, Received, NotReceived };
    static CreditOutcome creditOutcome(const NUVTrainingEvent& event);
    // The outcome's text ("VST.EVENT.CREDITRECEIVED.TEXT" or "VST.EVENT.NOCREDITRECEIVED.TEXT"),
    // followed by " • " and the range when there is one; none while undecided.
    static std::optional<std::string> creditLine(CreditOutcome outcome, const std::optional<std::string>& range);

    EventCollectionViewCell();
    explicit EventCollectionViewCell(platform::Rect frame);
    std::string_view className() const override { return "EventCollectionViewCell"; }

    static void registerLayout();
    static std::shared_ptr<EventCollectionViewCell> loadFromLayout();

    std::shared_ptr<platform::Label> eventTypeLabel() const { return eventTypeLabel_.lock(); }
    std::shared_ptr<platform::Label> eventTitleLabel() const { return eventTitleLabel_.lock(); }
    std::shared_ptr<platform::Label> eventLocationLabel() const { return eventLocationLabel_.lock(); }
    std::shared_ptr<platform::Label> eventDateLabel() const { return eventDateLabel_.lock(); }
    std::shared_ptr<platform::Button> eventStatusButton() const { return eventStatusButton_.lock(); }
    std::shared_ptr<platform::ImageView> redDotView() const { return redDotView_.lock(); }
    std::shared_ptr<platform::View> separateLine() const { return separateLine_.lock(); }
    std::shared_ptr<platform::StackView> statusAndDateStackView() const { return statusAndDateStackView_.lock(); }
    std::shared_ptr<platform::ImageView> disclosureIndicator() const { return disclosureIndicator_.lock(); }
    std::shared_ptr<platform::StackView> eventStatusStackView() const { return eventStatusStackView_.lock(); }
    std::shared_ptr<platform::View> accessibilitySpacerView() const { return accessibilitySpacerView_.lock(); }
    std::shared_ptr<platform::ImageView> locationArrowImageView() const { return locationArrowImageView_.lock(); }

    std::shared_ptr<NUVTrainingEvent> event;
    // The badge's text before upper-casing; none without a status text.
    const std::optional<std::string>& statusText() const { return statusText_; }

    // Fills the row from the event; reads it only.
    void configure(const std::shared_ptr<NUVTrainingEvent>& event);
    // Stacks badge and date at accessibility text sizes, side by side otherwise; the chevron at
    // the text size.
    void updateForContentSize();

    // Title, kind, status (upper case), credit status, short date range, the place while shown
    // and the dot's label while shown, blanks left out.
    std::optional<std::string> accessibilityLabel() const override;
    std::vector<std::string> accessibilityUserInputLabels() const override;
    void awakeFromNib() override;
    void prepareForReuse() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    void setLocationShown(bool shown);

    std::weak_ptr<platform::Label> eventTypeLabel_, eventTitleLabel_, eventLocationLabel_, eventDateLabel_;
    std::weak_ptr<platform::Button> eventStatusButton_;
    std::weak_ptr<platform::ImageView> redDotView_, disclosureIndicator_, locationArrowImageView_;
    std::weak_ptr<platform::View> separateLine_, accessibilitySpacerView_;
    std::weak_ptr<platform::StackView> statusAndDateStackView_, eventStatusStackView_;
    std::optional<std::string> statusText_;
    EventStatus status_ = EventStatus::Invited;
};

}  // namespace zova
