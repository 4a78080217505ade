#pragma once
// For You's progress card of one program (layout and reuse identifier "ProgramsProgressCell"): the
// current level's picture beside the program's name, the current and next level's names around a
// gradient bar (gold once the last level is complete, blue otherwise), rows of activity counters
// for the current level, or its completion message once the level is done. The figures come from
// the dashboard's data controller, so card and dashboard agree. A trait change rebuilds the
// picture and the counter rows from what it keeps. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/lists/core/GridCell.hpp"
#include "Zova/programs/data/ProgramDashboardValues.hpp"
#include "Zova/programs/ui/dashboard/ProgramLevelPicture.hpp"

namespace platform {
class ImageView;
class Label;
class LayoutConstraint;
class StackView;
class View;
}  // namespace platform

namespace zova {

class GradientProgressView;
class NUVProgram;
struct ProgramWithDetails;

class ProgramsProgressCell : public platform::GridCell {
public:
    static constexpr const char* LayoutName = "ProgramsProgressCell";
    static constexpr const char* ReuseIdentifier = "ProgramsProgressCell";
    static constexpr const char* CompletionTowardsKey = "VST.LEVELCOMPLETIONTOWARDS.ACCESSIBILITY";
    static constexpr const char* CompletedCountKey = "VST.BOOST.COMPLETED.TEXT";
    static constexpr const char* OpenTasksSpokenKey = "VST.PROGRAM.OTHER-TASKS.AVAILABLE.ACCESSIBILITY";
    static constexpr const char* CompletedCountSpokenKey = "NUV.COLLECTIONS.ENTITIES.COMPLETION.PROGRESS.TITLE";
    static constexpr double BarBaseHeight = 10;
    static constexpr double PictureWidth = 44;
    static constexpr double AccessiblePictureWidth = 100;

    ProgramsProgressCell();
    explicit ProgramsProgressCell(platform::Rect frame);
    std::string_view className() const override { return "ProgramsProgressCell"; }

    static void registerLayout();
    // A fresh card from the layout resource (awake, outlets connected); none when it is not registered.
    static std::shared_ptr<ProgramsProgressCell> loadFromLayout(const std::shared_ptr<platform::Object>& owner = nullptr);

    // Fills the card from the program's fetched details. No details or no program: every text
    // and the picture are emptied and the counter rows removed.
    void configure(const std::optional<ProgramWithDetails>& details);

    // The bar's height (10 scaled with the caption-1 size) and its rounding.
    void styleProgressBar();
    // The picture's arrangement for the text size and the current level's picture for the
    // appearance: its file at once, else downloaded; an answer for another picture is ignored.
    void updateLevelImage();
    // The counter rows: required activities and those with open tasks, so many to a row as the
    // width and text size allow, short rows padded with empty views.
    void layoutActivities(const std::vector<ProgramLevelActivity>& activities);
    std::shared_ptr<platform::StackView> makeActivityView(const ProgramLevelActivity& activity);

    const std::shared_ptr<NUVProgram>& program() const { return program_; }
    const std::optional<std::vector<ProgramLevelActivity>>& programLevelActivities() const { return programLevelActivities_; }
    const std::vector<std::string>& activitiesAccessibilityStringArray() const { return activitiesAccessibilityStringArray_; }
    const std::string& completionTowardsAccessibilityString() const { return completionTowardsAccessibilityString_; }
    const std::vector<std::shared_ptr<platform::LayoutConstraint>>& spacerViewConstraints() const { return spacerViewConstraints_; }
    // The picture shown: its kind and id (none while the picture is empty).
    const std::optional<ProgramLevelPicture>& shownPicture() const { return shownPicture_; }

    std::shared_ptr<platform::ImageView> levelImage() const { return levelImage_.lock(); }
    std::shared_ptr<platform::Label> programNameLabel() const { return programNameLabel_.lock(); }
    std::shared_ptr<platform::Label> currentLevelTitleLabel() const { return currentLevelTitleLabel_.lock(); }
    std::shared_ptr<platform::Label> nextLevelTitleLabel() const { return nextLevelTitleLabel_.lock(); }
    std::shared_ptr<platform::Label> levelCompletionLabel() const { return levelCompletionLabel_.lock(); }
    std::shared_ptr<GradientProgressView> levelProgressBar() const { return levelProgressBar_.lock(); }
    std::shared_ptr<platform::View> separatorView() const { return separatorView_.lock(); }
    std::shared_ptr<platform::StackView> parentActivityStackView() const { return parentActivityStackView_.lock(); }
    std::shared_ptr<platform::StackView> belowSeparatorStackView() const { return belowSeparatorStackView_.lock(); }
    std::shared_ptr<platform::StackView> imageAndTitleStackView() const { return imageAndTitleStackView_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> progressBarHeightConstraint() const { return progressBarHeightConstraint_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> imageWidthConstraint() const { return imageWidthConstraint_.lock(); }
    std::shared_ptr<platform::View> imageSpacer() const { return imageSpacer_.lock(); }

    // Program name, level progress and (while shown) the completion message; then the counters
    // while their rows show.
    std::optional<std::string> accessibilityLabel() const override;
    void awakeFromNib() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    std::optional<ProgramLevelPicture> wantedPicture() const;
    void showPicture(const std::shared_ptr<platform::Image>& image, const std::optional<ProgramLevelPicture>& picture);
    void clearContent();

    std::weak_ptr<platform::ImageView> levelImage_;
    std::weak_ptr<platform::Label> programNameLabel_;
    std::weak_ptr<platform::Label> currentLevelTitleLabel_;
    std::weak_ptr<platform::Label> nextLevelTitleLabel_;
    std::weak_ptr<platform::Label> levelCompletionLabel_;
    std::weak_ptr<GradientProgressView> levelProgressBar_;
    std::weak_ptr<platform::View> separatorView_;
    std::weak_ptr<platform::StackView> parentActivityStackView_;
    std::weak_ptr<platform::StackView> belowSeparatorStackView_;
    std::weak_ptr<platform::StackView> imageAndTitleStackView_;
    std::weak_ptr<platform::LayoutConstraint> progressBarHeightConstraint_;
    std::weak_ptr<platform::LayoutConstraint> imageWidthConstraint_;
    std::weak_ptr<platform::View> imageSpacer_;

    std::shared_ptr<NUVProgram> program_;
    std::optional<std::vector<ProgramLevelActivity>> programLevelActivities_;
    std::vector<std::shared_ptr<platform::LayoutConstraint>> spacerViewConstraints_;
    std::vector<std::string> activitiesAccessibilityStringArray_;
    std::string completionTowardsAccessibilityString_;
    std::optional<ProgramLevelPicture> shownPicture_;
};

}  // namespace zova
