#pragma once
// The header row of one activity group on the program dashboard, built in code: the kind's icon
// before the group's title, a large figure (completed of required, or what is left) and a short
// status word. Stacks the figure over the status above accessibility-large. One accessibility
// element (a button that opens and closes the group) whose label is computed on each read. Main
// thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/lists/grid/GridListCell.hpp"
#include "Zova/programs/data/ProgramDashboardValues.hpp"

namespace platform {
class Label;
class StackView;
}  // namespace platform

namespace zova {

class ProgramActivityHeaderCell : public platform::GridListCell {
public:
    static constexpr const char* ReuseIdentifier = "ProgramActivityHeaderCell";
    static constexpr const char* CompletedFormatKey = "VST.BOOST.COMPLETED.TEXT";
    static constexpr const char* CompletedKey = "PROGRAM.RESOURCES.COMPLETED.LABEL";
    static constexpr const char* CompletedPluralKey = "PROGRAM.RESOURCES.COMPLETED.LABEL.PLURAL";
    static constexpr const char* AvailableKey = "PROGRAM.OTHER-TASKS.AVAILABLE.LABEL";
    static constexpr const char* AvailablePluralKey = "PROGRAM.OTHER-TASKS.AVAILABLE.LABEL.PLURAL";
    static constexpr const char* SpokenAvailableKey = "VST.PROGRAM.OTHER-TASKS.AVAILABLE.ACCESSIBILITY";
    static constexpr const char* SpokenProgressKey = "NUV.COLLECTIONS.ENTITIES.COMPLETION.PROGRESS.TITLE";

    ProgramActivityHeaderCell();
    explicit ProgramActivityHeaderCell(platform::Rect frame);
    std::string_view className() const override { return "ProgramActivityHeaderCell"; }

    // Stores the group and fills the header from it.
    void configure(const ProgramLevelActivity& activity);
    const std::optional<ProgramLevelActivity>& activity() const { return activity_; }

    std::shared_ptr<platform::StackView> mainStackView() const { return mainStackView_; }
    std::shared_ptr<platform::StackView> activitiesStackView() const { return activitiesStackView_; }
    std::shared_ptr<platform::StackView> progressStackView() const { return progressStackView_; }
    std::shared_ptr<platform::Label> title() const { return title_; }
    std::shared_ptr<platform::Label> fractionLabel() const { return fractionLabel_; }
    std::shared_ptr<platform::Label> fractionStatusLabel() const { return fractionStatusLabel_; }
    // The icon's picture name for the kind, and whether it is a symbol (else the app's picture).
    static const char* iconName(NUVActivityType::Case kind, bool* systemImage = nullptr);

    std::optional<std::string> accessibilityLabel() const override;
    std::vector<std::string> accessibilityUserInputLabels() const override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    // The content's fitting size, at the width the accessories leave it.
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    void setUpViews();
    // Background, icon and title by the stored group's kind.
    void applyKindAppearance();

    std::optional<ProgramLevelActivity> activity_;
    std::shared_ptr<platform::StackView> mainStackView_;
    std::shared_ptr<platform::StackView> activitiesStackView_;
    std::shared_ptr<platform::StackView> progressStackView_;
    std::shared_ptr<platform::Label> title_;
    std::shared_ptr<platform::Label> fractionLabel_;
    std::shared_ptr<platform::Label> fractionStatusLabel_;
};

}  // namespace zova
