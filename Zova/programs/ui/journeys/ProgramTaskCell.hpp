#pragma once
// One row of a program's tasks (layout resource "ProgramTaskCell"): the picture, the title, a
// status badge and the due date side by side, stacked at the accessibility text sizes. Filled with
// a task (new or due-soon badge, the due date in UTC) or with the next sublevel (a NEXT STEPS
// badge, no date). The picture comes from the image cache, else from the task's or sublevel's
// address; a download applies only while the cell still shows the item it was started for. One
// element, spoken as title, badge and date. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/lists/core/GridCell.hpp"

namespace platform {
class Button;
class Image;
class Label;
class StackView;
class View;
}  // namespace platform

namespace zova {

class NUVProgramSublevel;
class NUVProgramTask;
class ResourceImageView;

class ProgramTaskCell : public platform::GridCell {
public:
    static constexpr const char* LayoutName = "ProgramTaskCell";
    static constexpr const char* ReuseIdentifier = "taskCellReuseIdentifier";
    static constexpr const char* NewTitleKey = "VST.PROGRAMS.TASKS.NEW.TITLE";
    static constexpr const char* DueSoonTitleKey = "VST.PROGRAMS.TASKS.DUESOON.TITLE";
    static constexpr const char* NextStepsTitleKey = "VST.TASK.NEXTSTEPS.TITLE";
    static constexpr const char* DueDateTemplate = "MMMd, y";

    ProgramTaskCell();
    explicit ProgramTaskCell(platform::Rect frame);
    std::string_view className() const override { return "ProgramTaskCell"; }

    static void registerLayout();
    // A fresh cell from the layout resource (awake, outlets connected); none when it is not registered.
    static std::shared_ptr<ProgramTaskCell> loadFromLayout(const std::shared_ptr<platform::Object>& owner = nullptr);

    void configureTask(const NUVProgramTask& task);
    void configureNextSteps(const NUVProgramSublevel& sublevel);
    // Fonts and the stack's direction for the current text size.
    void updateFonts();
    // The picture's frame and its completed and saved marks.
    void applyImageStyle(bool completed, bool saved);

    std::shared_ptr<ResourceImageView> taskImageView() const { return taskImageView_.lock(); }
    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<platform::Button> statusButton() const { return statusButton_.lock(); }
    std::shared_ptr<platform::View> separatorView() const { return separatorView_.lock(); }
    std::shared_ptr<platform::Label> dueDateLabel() const { return dueDateLabel_.lock(); }
    std::shared_ptr<platform::StackView> stackView() const { return stackView_.lock(); }
    std::shared_ptr<platform::StackView> dateTaskStackView() const { return dateTaskStackView_.lock(); }

    // Title, badge (while shown) and date, blanks left out, joined by ", ".
    std::optional<std::string> accessibilityLabel() const override;
    // The title alone (empty without one).
    std::vector<std::string> accessibilityUserInputLabels() const override;
    void awakeFromNib() override;
    // Nothing of the item shown before: texts, badge and picture go.
    void prepareForReuse() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    // The picture the cell shows now: its image kind and item id.
    struct ShownPicture {
        std::int64_t kind = 0;
        std::int64_t id = 0;
        bool operator==(const ShownPicture&) const = default;
    };
    void showBadge(const char* key, const char* colorName);
    // `clearWithout`: task rows clear the picture when there is none to show or fetch.
    void loadPicture(std::int64_t kind, std::int64_t id, const std::optional<std::string>& address, bool completed,
                     bool clearWithout);
    void setPicture(std::shared_ptr<platform::Image> image, bool completed);

    std::weak_ptr<ResourceImageView> taskImageView_;
    std::weak_ptr<platform::Label> titleLabel_;
    std::weak_ptr<platform::Button> statusButton_;
    std::weak_ptr<platform::View> separatorView_;
    std::weak_ptr<platform::Label> dueDateLabel_;
    std::weak_ptr<platform::StackView> stackView_;
    std::weak_ptr<platform::StackView> dateTaskStackView_;
    std::optional<ShownPicture> shown_;
};

}  // namespace zova
