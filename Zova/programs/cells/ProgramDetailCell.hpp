#pragma once
// One row of a program's task list (layout and reuse identifier "ProgramDetailCell"): a task with
// its NEW or DUE SOON badge, its due date and an optional featured picture, or the next sublevel
// as the NEXT STEPS row. Fonts follow the text size, the chevron widens with it, and the row is at
// least 80 high. The hosting screens hide the chevron and the separator of history rows through
// the outlets. A featured picture arriving after the row moved on to another task is dropped.
// Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/lists/table/ListCell.hpp"

namespace platform {
class Button;
class ImageView;
class Label;
class LayoutConstraint;
class StackView;
}  // namespace platform

namespace zova {

class NUVProgramSublevel;
class NUVProgramTask;

class ProgramDetailCell : public platform::ListCell {
public:
    static constexpr const char* LayoutName = "ProgramDetailCell";
    static constexpr const char* ReuseIdentifier = "ProgramDetailCell";
    static constexpr const char* NewTitleKey = "VST.PROGRAMS.TASKS.NEW.TITLE";
    static constexpr const char* DueSoonTitleKey = "VST.PROGRAMS.TASKS.DUESOON.TITLE";
    static constexpr const char* NextStepsTitleKey = "VST.TASK.NEXTSTEPS.TITLE";
    static constexpr double MinimumHeight = 80;

    explicit ProgramDetailCell(Style style = Style::Default, std::string reuseIdentifier = {});
    std::string_view className() const override { return "ProgramDetailCell"; }

    static void registerLayout();
    static std::shared_ptr<ProgramDetailCell> loadFromLayout(const std::shared_ptr<platform::Object>& owner = nullptr);

    // The disclosure chevron's width at that text size.
    static float chevronWidth(platform::ContentSizeCategory category);

    std::shared_ptr<platform::ImageView> featuredImagesView() const { return featuredImagesView_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> featuredImageAspectConstraint() const { return featuredImageAspectConstraint_.lock(); }
    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<platform::Button> statusButton() const { return statusButton_.lock(); }
    std::shared_ptr<platform::Label> dateLabel() const { return dateLabel_.lock(); }
    std::shared_ptr<platform::StackView> infoStackView() const { return infoStackView_.lock(); }
    std::shared_ptr<platform::StackView> mainStackView() const { return mainStackView_.lock(); }
    std::shared_ptr<platform::StackView> labelsStackView() const { return labelsStackView_.lock(); }
    std::shared_ptr<platform::StackView> statusStackView() const { return statusStackView_.lock(); }
    std::shared_ptr<platform::ImageView> chevronImage() const { return chevronImage_.lock(); }
    std::shared_ptr<platform::View> separatorView() const { return separatorView_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> chevronWidthConstraint() const { return chevronWidthConstraint_.lock(); }

    void configureWithTask(const std::shared_ptr<NUVProgramTask>& task);
    void configureNextSteps(const std::shared_ptr<NUVProgramSublevel>& sublevel);
    // The date font and the status stack for the current text size.
    void updateFonts();

    void awakeFromNib() override;
    void prepareForReuse() override;
    void layoutSubviews() override;
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    // Title, the shown badge and the shown date, blanks left out; a label set from outside is kept
    // by the base but not answered.
    std::optional<std::string> accessibilityLabel() const override;
    std::vector<std::string> accessibilityUserInputLabels() const override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    void showBadge(const char* key, const char* colorName);
    void showFeaturedImage(bool featured);
    void loadFeaturedImage(const NUVProgramTask& task);
    bool isRegularWidth() const;
    // The layout pass's part: fonts, status stack and chevron width.
    void applyTextSize();

    std::weak_ptr<platform::ImageView> featuredImagesView_;
    std::weak_ptr<platform::LayoutConstraint> featuredImageAspectConstraint_;
    std::weak_ptr<platform::Label> titleLabel_;
    std::weak_ptr<platform::Button> statusButton_;
    std::weak_ptr<platform::Label> dateLabel_;
    std::weak_ptr<platform::StackView> infoStackView_;
    std::weak_ptr<platform::StackView> mainStackView_;
    std::weak_ptr<platform::StackView> labelsStackView_;
    std::weak_ptr<platform::StackView> statusStackView_;
    std::weak_ptr<platform::ImageView> chevronImage_;
    std::weak_ptr<platform::View> separatorView_;
    std::weak_ptr<platform::LayoutConstraint> chevronWidthConstraint_;
    // Deactivated, the aspect constraint has no other owner: the row keeps it for the next featured task.
    std::shared_ptr<platform::LayoutConstraint> heldAspectConstraint_;
    // The task whose featured picture the row shows or waits for; a late picture of another is dropped.
    std::optional<std::int64_t> featuredImageID_;
};

}  // namespace zova
