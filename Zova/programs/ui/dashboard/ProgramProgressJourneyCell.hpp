#pragma once
// The dashboard's progress row, built in code: the progress message, a gradient bar (gold once
// the last level is complete, else blue) with round ends whose height follows the text size, and
// under it the current level on the left and the next one on the right. It reads as the message
// and the spoken progress towards the next level. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/lists/grid/GridListCell.hpp"
#include "Zova/programs/data/ProgramDashboardValues.hpp"

namespace platform {
class Label;
class LayoutConstraint;
class StackView;
}  // namespace platform

namespace zova {

class GradientProgressView;

class ProgramProgressJourneyCell : public platform::GridListCell {
public:
    static constexpr const char* ReuseIdentifier = "ProgramProgressJourneyCell";
    static constexpr const char* AccessibilityFormatKey = "VST.LEVELCOMPLETIONTOWARDS.ACCESSIBILITY";
    // Caption-1 scaled.
    static constexpr double BarHeight = 10;

    ProgramProgressJourneyCell();
    explicit ProgramProgressJourneyCell(platform::Rect frame);
    std::string_view className() const override { return "ProgramProgressJourneyCell"; }

    std::shared_ptr<platform::StackView> mainStackView() const { return mainStackView_; }
    std::shared_ptr<platform::StackView> levelsStackView() const { return levelsStackView_; }
    std::shared_ptr<platform::Label> progressMessage() const { return progressMessage_; }
    std::shared_ptr<platform::Label> currentLevel() const { return currentLevel_; }
    std::shared_ptr<platform::Label> upcomingLevel() const { return upcomingLevel_; }
    std::shared_ptr<GradientProgressView> progressBar() const { return progressBar_; }
    // Exactly the constraint of the latest bar metrics.
    const std::vector<std::shared_ptr<platform::LayoutConstraint>>& progressBarHeightConstraint() const {
        return progressBarHeightConstraint_;
    }

    void configure(const ProgramProgress& progress);

    std::optional<std::string> accessibilityLabel() const override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    void setupViews();
    void setupConstraints();
    void applyBarMetrics();

    std::shared_ptr<platform::StackView> mainStackView_;
    std::shared_ptr<platform::StackView> levelsStackView_;
    std::shared_ptr<platform::Label> progressMessage_;
    std::shared_ptr<platform::Label> currentLevel_;
    std::shared_ptr<platform::Label> upcomingLevel_;
    std::shared_ptr<GradientProgressView> progressBar_;
    std::vector<std::shared_ptr<platform::LayoutConstraint>> progressBarHeightConstraint_;
};

}  // namespace zova
