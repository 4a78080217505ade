#pragma once
// One course-work row of the event screens (layout and reuse identifier "CourseWorkCell"): a
// title over a secondary text, a red dot for work still to do, a check for a completed entry and
// a line to the next row. The screens that dequeue it fill the texts and show or hide the pieces;
// the dot, the check and the line start hidden, and a reused row hides the dot and the line
// again. One accessibility element (a button), spoken as the title, the subtitle while shown and
// the dot's label while shown. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "Platform/ui/lists/core/GridCell.hpp"

namespace platform {
class Image;
class ImageView;
class Label;
class View;
}  // namespace platform

namespace zova {

class CourseWorkCell : public platform::GridCell {
public:
    static constexpr const char* LayoutName = "CourseWorkCell";
    static constexpr const char* ReuseIdentifier = "CourseWorkCell";
    // What the screen reader says for the dot.
    static constexpr const char* PendingAccessibilityKey = "VST.EVENT.COURSEWORK.PENDING.ACCESSIBILITY";
    static constexpr double ContentCornerRadius = 8;
    static constexpr double PendingDotSide = 10;
    static constexpr double CompletionCheckSide = 22;

    CourseWorkCell();
    explicit CourseWorkCell(platform::Rect frame);
    std::string_view className() const override { return "CourseWorkCell"; }

    static void registerLayout();
    // A fresh cell from the layout (awake, outlets connected); none when it is not registered.
    static std::shared_ptr<CourseWorkCell> loadFromLayout(const std::shared_ptr<platform::Object>& owner = nullptr);

    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<platform::Label> subtitleLabel() const { return subtitleLabel_.lock(); }
    std::shared_ptr<platform::ImageView> pendingItemsIndicatorView() const { return pendingItemsIndicatorView_.lock(); }
    std::shared_ptr<platform::View> separatorLine() const { return separatorLine_.lock(); }
    std::shared_ptr<platform::ImageView> itemCompletionIndicatorView() const { return itemCompletionIndicatorView_.lock(); }

    // The app's own pictures: the red dot and the completion check (template images, tinted by
    // their views).
    static std::shared_ptr<platform::Image> pendingDotImage();
    static std::shared_ptr<platform::Image> completionCheckImage();

    void awakeFromNib() override;
    void prepareForReuse() override;
    // Composed at each read; a label set from outside is kept by the base but never answered.
    std::optional<std::string> accessibilityLabel() const override;
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    std::weak_ptr<platform::Label> titleLabel_;
    std::weak_ptr<platform::Label> subtitleLabel_;
    std::weak_ptr<platform::ImageView> pendingItemsIndicatorView_;
    std::weak_ptr<platform::View> separatorLine_;
    std::weak_ptr<platform::ImageView> itemCompletionIndicatorView_;
};

}  // namespace zova
