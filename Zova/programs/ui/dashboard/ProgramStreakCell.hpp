#pragma once
// The dashboard's compliance streak row (layout and reuse identifier "ProgramStreakCell"): the
// streak ring with its flame and count, a title, a subtitle and an optional chevron. At the
// accessibility text sizes the row stacks with the texts on top, the spacer showing while the
// count does. One accessibility element, a button, read as title, subtitle and the spoken
// progress. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/lists/core/GridCell.hpp"
#include "Zova/programs/data/ProgramDashboardValues.hpp"

namespace platform {
class ImageView;
class Label;
class LayoutConstraint;
class StackView;
}  // namespace platform

namespace zova {

class StreakProgressView;

class ProgramStreakCell : public platform::GridCell {
public:
    static constexpr const char* LayoutName = "ProgramStreakCell";
    static constexpr const char* ReuseIdentifier = "ProgramStreakCell";
    // Body scaled, never below.
    static constexpr double ProgressViewWidth = 44;

    ProgramStreakCell();
    explicit ProgramStreakCell(platform::Rect frame);
    std::string_view className() const override { return "ProgramStreakCell"; }

    static void registerLayout();
    static std::shared_ptr<ProgramStreakCell> loadFromLayout(const std::shared_ptr<platform::Object>& owner = nullptr);

    std::shared_ptr<StreakProgressView> progressView() const { return progressView_.lock(); }
    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<platform::Label> subtitleLabel() const { return subtitleLabel_.lock(); }
    std::shared_ptr<platform::ImageView> chevronImageView() const { return chevronImageView_.lock(); }
    std::shared_ptr<platform::StackView> mainStackView() const { return mainStackView_.lock(); }
    std::shared_ptr<platform::StackView> imageStackView() const { return imageStackView_.lock(); }
    std::shared_ptr<platform::StackView> labelStackView() const { return labelStackView_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> progressViewWidthConstraint() const { return progressViewWidthConstraint_.lock(); }
    std::shared_ptr<platform::View> spacer() const { return spacer_.lock(); }

    void configure(const ProgramStreak& streak);
    // The ring's width and the stacking for the current text size.
    void updateLayoutForContentSize();
    // "Not started", "Completed" or the percentage, from the ring's progress.
    std::string progressAccessibilityText() const;

    std::optional<std::string> accessibilityLabel() const override;
    std::vector<std::string> accessibilityUserInputLabels() const override;
    void awakeFromNib() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    std::weak_ptr<StreakProgressView> progressView_;
    std::weak_ptr<platform::Label> titleLabel_;
    std::weak_ptr<platform::Label> subtitleLabel_;
    std::weak_ptr<platform::ImageView> chevronImageView_;
    std::weak_ptr<platform::StackView> mainStackView_;
    std::weak_ptr<platform::StackView> imageStackView_;
    std::weak_ptr<platform::StackView> labelStackView_;
    std::weak_ptr<platform::LayoutConstraint> progressViewWidthConstraint_;
    std::weak_ptr<platform::View> spacer_;
};

}  // namespace zova
