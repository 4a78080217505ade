#pragma once
// A spotlight as a row: a still picture beside the eyebrow and the title, a chevron at the
// trailing end (layout file and reuse identifier "CompactFeaturedCollectionViewCell"). At larger
// text sizes the picture shrinks and gets its own rounded border; at accessibility sizes the
// picture stacks above the texts. The host handles taps. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/lists/core/GridCell.hpp"
#include "Zova/discover/tab/SpotlightConfigurable.hpp"

namespace platform {
class ImageView;
class Label;
class LayoutConstraint;
class StackView;
}  // namespace platform

namespace zova {

class CompactFeaturedCollectionViewCell : public platform::GridCell, public SpotlightConfigurable {
public:
    static constexpr const char* LayoutName = "CompactFeaturedCollectionViewCell";
    static constexpr const char* ReuseIdentifier = "CompactFeaturedCollectionViewCell";
    static constexpr double kCornerRadius = 14;

    CompactFeaturedCollectionViewCell();
    explicit CompactFeaturedCollectionViewCell(platform::Rect frame);
    std::string_view className() const override { return "CompactFeaturedCollectionViewCell"; }

    static void registerLayout();

    // Stores the spotlight, sets title and eyebrow and loads its still picture; isFeatured is
    // ignored.
    void configure(const std::shared_ptr<NUVSpotlight>& spotlight, bool isFeatured) override;
    // Picture size, insets and border, title lines, stack axis and the chevron.
    void updateLayout(const std::optional<platform::TraitCollection>& traits = std::nullopt) override;

    const std::shared_ptr<NUVSpotlight>& spotlight() const { return spotlight_; }

    std::shared_ptr<platform::StackView> contentStackView() const { return contentStackView_.lock(); }
    std::shared_ptr<platform::Label> eyebrowLabel() const { return eyebrowLabel_.lock(); }
    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<platform::ImageView> imageView() const { return imageView_.lock(); }
    std::shared_ptr<platform::View> imageTrailingBorderView() const { return imageTrailingBorderView_.lock(); }
    std::shared_ptr<platform::StackView> labelsStackView() const { return labelsStackView_.lock(); }
    std::shared_ptr<platform::View> imageContainerView() const { return imageContainerView_.lock(); }
    std::shared_ptr<platform::View> labelsContainerView() const { return labelsContainerView_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> imageSizeConstraint() const { return imageSizeConstraint_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> imageTopConstraint() const { return imageTopConstraint_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> imageLeadingConstraint() const { return imageLeadingConstraint_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> imageBottomConstraint() const { return imageBottomConstraint_.lock(); }
    std::shared_ptr<platform::ImageView> disclosureIndicatorView() const { return disclosureIndicatorView_.lock(); }
    // Made on first need (not an outlet).
    std::shared_ptr<platform::LayoutConstraint> contentContainersEqualHeightsConstraint() const {
        return contentContainersEqualHeightsConstraint_.lock();
    }

    void awakeFromNib() override;
    void setHighlighted(bool highlighted) override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    void prepareForReuse() override;
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;

    // The title and the eyebrow that are not blank, joined with ", ".
    std::optional<std::string> accessibilityLabel() const override;
    // The title alone (empty without one).
    std::vector<std::string> accessibilityUserInputLabels() const override;

private:
    void loadImage();

    std::weak_ptr<platform::StackView> contentStackView_;
    std::weak_ptr<platform::Label> eyebrowLabel_;
    std::weak_ptr<platform::Label> titleLabel_;
    std::weak_ptr<platform::ImageView> imageView_;
    std::weak_ptr<platform::View> imageTrailingBorderView_;
    std::weak_ptr<platform::StackView> labelsStackView_;
    std::weak_ptr<platform::View> imageContainerView_;
    std::weak_ptr<platform::View> labelsContainerView_;
    std::weak_ptr<platform::LayoutConstraint> imageSizeConstraint_;
    std::weak_ptr<platform::LayoutConstraint> imageTopConstraint_;
    std::weak_ptr<platform::LayoutConstraint> imageLeadingConstraint_;
    std::weak_ptr<platform::LayoutConstraint> imageBottomConstraint_;
    std::weak_ptr<platform::ImageView> disclosureIndicatorView_;
    std::weak_ptr<platform::LayoutConstraint> contentContainersEqualHeightsConstraint_;
    // The equal-heights constraint itself: the weak reference above would lose it while inactive.
    std::shared_ptr<platform::LayoutConstraint> equalHeights_;
    // Stacked at accessibility sizes, the texts take the row's width.
    std::shared_ptr<platform::LayoutConstraint> labelsFullWidth_;
    std::shared_ptr<NUVSpotlight> spotlight_;
};

}  // namespace zova
