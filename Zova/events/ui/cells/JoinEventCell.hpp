#pragma once
// Two rows of the event detail from one layout (resource "JoinEventCell"): the join row of a
// virtual event (reuse identifier "JoinEventCell", filled by configure: the call icon and the join
// line, tappable and tinted only while the join window is open, then under a separator the credit
// note) and the instruction row ("EventInstructionCell", filled by configureInstruction: the note
// alone, the credit note or the message for an invitation whose event has passed). The screen
// sets launchWebexBlock at each configuration; the cell owns it. The join line is one element
// with the button trait. Main thread only.

#include <functional>
#include <memory>

#include "Platform/ui/lists/core/GridCell.hpp"

namespace platform {
class Image;
class ImageView;
class Label;
class LayoutConstraint;
class StackView;
class View;
}  // namespace platform

namespace zova {

class NUVTrainingEvent;

class JoinEventCell : public platform::GridCell {
public:
    static constexpr const char* LayoutName = "JoinEventCell";
    static constexpr const char* ReuseIdentifier = "JoinEventCell";
    static constexpr const char* InstructionReuseIdentifier = "EventInstructionCell";
    static constexpr const char* JoinTitleKey = "VST.EVENT.VIRTUAL.TITLE";
    static constexpr const char* CreditKey = "VST.VIRTUAL.EVENT.CREDIT";
    static constexpr const char* InvitedPastKey = "VST.EVENT.INVITED.PAST.MESSAGE";
    // The call icon's width at the large text size; it grows with the body style, never below.
    static constexpr double CallIconWidth = 14;
    // The picture's name in describe().
    static constexpr const char* CallIconName = "call_icon";

    JoinEventCell();
    explicit JoinEventCell(platform::Rect frame);
    std::string_view className() const override { return "JoinEventCell"; }

    static void registerLayout();
    // A fresh cell from the layout (awake, outlets connected), the last top-level object; none
    // when the layout is missing or ends with another kind of object.
    static std::shared_ptr<JoinEventCell> loadFromLayout(const std::shared_ptr<platform::Object>& owner = nullptr);
    // The call icon, a template picture of our own (tinted by the image view).
    static std::shared_ptr<platform::Image> callIconImage();

    std::shared_ptr<platform::StackView> joinEventStackView() const { return joinEventStackView_.lock(); }
    std::shared_ptr<platform::View> separatorView() const { return separatorView_.lock(); }
    std::shared_ptr<platform::Label> joinEventLabel() const { return joinEventLabel_.lock(); }
    std::shared_ptr<platform::ImageView> joinEventImage() const { return joinEventImage_.lock(); }
    std::shared_ptr<platform::Label> descriptionLabel() const { return descriptionLabel_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> callImageWidthConstraint() const { return callImageWidthConstraint_.lock(); }

    std::function<void()> launchWebexBlock;
    std::shared_ptr<NUVTrainingEvent> event;

    // The join row. Only a virtual event changes what shows: the join line hidden for cancelled,
    // no-show, waitlisted, declined and invited learners, else shown and enabled while the event
    // has started (the join window: less than 16 whole minutes to the start) and not ended; the
    // credit note only with virtualThresholdEnabled; the separator only between the two.
    void configure(const std::shared_ptr<NUVTrainingEvent>& event);
    // The instruction row: the note alone. A virtual no-show, attended or incomplete learner gets
    // the credit note; an invited or waitlisted learner of an ended event (any kind) the invited-
    // past message; otherwise the note keeps its text.
    void configureInstruction(const std::shared_ptr<NUVTrainingEvent>& event);
    // Runs launchWebexBlock when set (the join line's tap).
    void launchWebexURL();
    // Compact width at an accessibility text size: the icon above the line, leading; otherwise
    // side by side, centred. The icon's width scaled by the body metrics, never below 14.
    void updateLayout();
    // Whether the join line takes taps now (enabled, tinted).
    bool isJoinEnabled() const;

    void awakeFromNib() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    void setJoinEnabled(bool enabled);

    std::weak_ptr<platform::StackView> joinEventStackView_;
    std::weak_ptr<platform::View> separatorView_;
    std::weak_ptr<platform::Label> joinEventLabel_;
    std::weak_ptr<platform::ImageView> joinEventImage_;
    std::weak_ptr<platform::Label> descriptionLabel_;
    std::weak_ptr<platform::LayoutConstraint> callImageWidthConstraint_;
};

}  // namespace zova
