#pragma once
// The older dashboard's overview card (layout and reuse identifier "ProgramDashboardOverviewCell"):
// the current level's picture, the program title, the level title in large bold type, a
// description and an info button that tells the delegate. In compact width the description hides
// and, at the accessibility text sizes, the picture stacks over the texts; in regular width the
// picture is large. The info button stays centred half a line of the level title below its top.
// Whoever shows the card fills the texts, sets program and delegate and loads the picture; a
// picture that arrives after the card moved on is dropped. Main thread only.

#include <cstdint>
#include <memory>

#include "Platform/ui/lists/core/GridCell.hpp"

namespace platform {
class Button;
class ImageView;
class Label;
class LayoutConstraint;
class StackView;
struct TraitCollection;
}  // namespace platform

namespace zova {

class NUVProgram;
class ProgramSectionHeaderDelegate;

class ProgramDashboardOverviewCell : public platform::GridCell {
public:
    static constexpr const char* LayoutName = "ProgramDashboardOverviewCell";
    static constexpr const char* ReuseIdentifier = "ProgramDashboardOverviewCell";
    static constexpr const char* InfoButtonAction = "infoButtonTapped:";
    static constexpr const char* InfoButtonLabelKey = "VST.PROGRAM.OVERVIEW.INFO.ACCESSIBILITYLABEL";
    static constexpr double RegularImageWidth = 172;
    static constexpr double CompactImageWidth = 44;
    static constexpr double InfoButtonWidth = 24;
    static constexpr double CompactSpacing = 12;
    static constexpr double RegularSpacing = 24;

    ProgramDashboardOverviewCell();
    explicit ProgramDashboardOverviewCell(platform::Rect frame);
    std::string_view className() const override { return "ProgramDashboardOverviewCell"; }

    static void registerLayout();
    static std::shared_ptr<ProgramDashboardOverviewCell> loadFromLayout();

    std::shared_ptr<platform::ImageView> imageView() const { return imageView_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> imageWidthConstraint() const { return imageWidthConstraint_.lock(); }
    std::shared_ptr<platform::Label> programTitle() const { return programTitle_.lock(); }
    std::shared_ptr<platform::Label> levelTitle() const { return levelTitle_.lock(); }
    std::shared_ptr<platform::Label> descriptionLabel() const { return descriptionLabel_.lock(); }
    std::shared_ptr<platform::Button> infoButton() const { return infoButton_.lock(); }
    std::shared_ptr<platform::StackView> rootStackView() const { return rootStackView_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> infoButtonWidthConstraint() const { return infoButtonWidthConstraint_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> infoButtonCenterYConstraint() const { return infoButtonCenterYConstraint_.lock(); }

    std::shared_ptr<NUVProgram> program;
    std::shared_ptr<ProgramSectionHeaderDelegate> delegate;

    void infoButtonTapped(platform::Object* sender);
    // Without traits the cell's own.
    void updateLayout(const platform::TraitCollection* traits = nullptr);
    void loadProgramImage();

    void awakeFromNib() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    std::weak_ptr<platform::ImageView> imageView_;
    std::weak_ptr<platform::LayoutConstraint> imageWidthConstraint_;
    std::weak_ptr<platform::Label> programTitle_;
    std::weak_ptr<platform::Label> levelTitle_;
    std::weak_ptr<platform::Label> descriptionLabel_;
    std::weak_ptr<platform::Button> infoButton_;
    std::weak_ptr<platform::StackView> rootStackView_;
    std::weak_ptr<platform::LayoutConstraint> infoButtonWidthConstraint_;
    std::weak_ptr<platform::LayoutConstraint> infoButtonCenterYConstraint_;
};

}  // namespace zova
