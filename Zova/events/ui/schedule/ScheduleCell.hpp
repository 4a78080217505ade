#pragma once
// One session row of an event's schedule (layout "ScheduleCell", reuse identifier
// "scheduleListCell"): the title, the time range and place, a completed text with its check mark,
// a no-show mark and a red dot while course work is open. The schedule fills the outlets; the
// cell sets its fonts and fixed texts once after loading and hides the dot before each reuse.
// Spoken as one element whose label is composed on each read. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/lists/table/ListCell.hpp"

namespace platform {
class Button;
class ImageView;
class Label;
class LayoutBuilder;
class LayoutConstraint;
class StackView;
}  // namespace platform

namespace zova {

class ScheduleCell : public platform::ListCell {
public:
    static constexpr const char* LayoutName = "ScheduleCell";
    static constexpr const char* ReuseIdentifier = "scheduleListCell";
    static constexpr const char* NoShowKey = "NUV.MYEVENT.LEARNER.DERIVED.STATUS.NOSHOW";
    static constexpr const char* CompletedKey = "VST.PROGRESS.COMPLETED.TITLE";
    static constexpr const char* CourseWorkOpenKey = "VST.EVENTS.COURSEWORK.OPEN.ACCESSIBILITY";
    static constexpr double NoShowCornerRadius = 4;
    static constexpr double RedDotSide = 8;

    ScheduleCell();
    std::string_view className() const override { return "ScheduleCell"; }

    static void registerLayout();
    // A row from the layout, set up; none when the layout is not registered.
    static std::shared_ptr<ScheduleCell> loadFromLayout();

    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<platform::Label> dateLabel() const { return dateLabel_.lock(); }
    std::shared_ptr<platform::Label> completionStatusLabel() const { return completionStatusLabel_.lock(); }
    std::shared_ptr<platform::ImageView> completionCheckMark() const { return completionCheckMark_.lock(); }
    std::shared_ptr<platform::ImageView> redDotView() const { return redDotView_.lock(); }
    std::shared_ptr<platform::StackView> statusStackView() const { return statusStackView_.lock(); }
    std::shared_ptr<platform::Button> eventStatusButton() const { return eventStatusButton_.lock(); }

    // Shows the status line only while one of its marks shows, the row ending under it.
    void updateStatusRow();

    // The texts of the title and the date line, then those of the shown marks and the dot, blank
    // ones left out, joined by ", ".
    std::string accessibilityText() const;
    std::optional<std::string> accessibilityLabel() const override;
    std::vector<std::string> accessibilityUserInputLabels() const override;

    void awakeFromNib() override;
    void prepareForReuse() override;
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    static void buildLayout(platform::LayoutBuilder& build);
    void setUpAppearance();

    std::weak_ptr<platform::Label> titleLabel_, dateLabel_, completionStatusLabel_;
    std::weak_ptr<platform::ImageView> completionCheckMark_, redDotView_;
    std::weak_ptr<platform::StackView> statusStackView_;
    std::weak_ptr<platform::Button> eventStatusButton_;
    // Held by the cell: one of the two is active at any time.
    std::shared_ptr<platform::LayoutConstraint> dateBottom_, statusBottom_;
};

}  // namespace zova
