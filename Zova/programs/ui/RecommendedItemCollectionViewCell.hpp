#pragma once
// The card of one recommended collection (layout file and reuse identifier
// "RecommendedItemCollectionViewCell"): a header line, the title and the collection's picture with
// its saved and completed marks and progress bar, over a separator. The picture sits after the
// labels, or above them at the accessibility text sizes; the card rounds its corners and insets
// its separator in a regular width. Whoever shows a card fills the header, the title, the picture
// and `collectionID`. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/lists/core/GridCell.hpp"

namespace platform {
class Label;
class LayoutConstraint;
class StackView;
}  // namespace platform

namespace zova {

class CollectionImageView;

class RecommendedItemCollectionViewCell : public platform::GridCell {
public:
    static constexpr const char* LayoutName = "RecommendedItemCollectionViewCell";
    static constexpr const char* ReuseIdentifier = "RecommendedItemCollectionViewCell";
    static constexpr double PictureSide = 76;
    static constexpr double AccessibilityPictureSide = 114;
    static constexpr double RegularCornerRadius = 10;
    static constexpr double RegularSeparatorInset = 20;

    RecommendedItemCollectionViewCell();
    explicit RecommendedItemCollectionViewCell(platform::Rect frame);
    std::string_view className() const override { return "RecommendedItemCollectionViewCell"; }

    static void registerLayout();
    static std::shared_ptr<RecommendedItemCollectionViewCell> loadFromLayout(const std::shared_ptr<platform::Object>& owner = nullptr);

    std::shared_ptr<platform::StackView> rootStackView() const { return rootStackView_.lock(); }
    std::shared_ptr<platform::Label> headerTitleLabel() const { return headerTitleLabel_.lock(); }
    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<CollectionImageView> collectionImageView() const { return collectionImageView_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> titleHeightConstraint() const { return titleHeightConstraint_.lock(); }
    std::shared_ptr<platform::View> separatorView() const { return separatorView_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> separatorTrailingConstraint() const { return separatorTrailingConstraint_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> collectionImageViewHeightConstraint() const {
        return collectionImageViewHeightConstraint_.lock();
    }
    std::shared_ptr<platform::LayoutConstraint> collectionImageViewWidthConstraint() const {
        return collectionImageViewWidthConstraint_.lock();
    }

    // The collection shown; 0 when none.
    std::int64_t collectionID = 0;

    // The stacking, the title's lines and height, the picture's size and place and the separator's
    // inset for the current text size and width.
    void updateLayoutForContentSize();

    // Title, then header; blanks left out.
    std::optional<std::string> accessibilityLabel() const override;
    std::vector<std::string> accessibilityUserInputLabels() const override;
    void awakeFromNib() override;
    void prepareForReuse() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    std::weak_ptr<platform::StackView> rootStackView_;
    std::weak_ptr<platform::Label> headerTitleLabel_;
    std::weak_ptr<platform::Label> titleLabel_;
    std::weak_ptr<CollectionImageView> collectionImageView_;
    std::weak_ptr<platform::LayoutConstraint> titleHeightConstraint_;
    std::weak_ptr<platform::View> separatorView_;
    std::weak_ptr<platform::LayoutConstraint> separatorTrailingConstraint_;
    std::weak_ptr<platform::LayoutConstraint> collectionImageViewHeightConstraint_;
    std::weak_ptr<platform::LayoutConstraint> collectionImageViewWidthConstraint_;
};

}  // namespace zova
