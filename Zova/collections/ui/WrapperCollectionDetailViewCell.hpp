#pragma once
// One child collection of a wrapper (the prototype "wrapperCollectionDetailViewCell" of the wrapper
// screen): title and description beside its picture with the saved and completed marks and the
// progress bar; at accessibility text sizes the picture sits above the text. A late picture for a
// child the cell no longer shows is dropped. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/lists/table/ListCell.hpp"

namespace platform {
class Label;
class LayoutConstraint;
class StackView;
}  // namespace platform

namespace zova {

class CollectionImageView;
class NUVGuidedLearningUserData;

class WrapperCollectionDetailViewCell : public platform::ListCell {
public:
    static constexpr const char* ReuseIdentifier = "wrapperCollectionDetailViewCell";
    static constexpr const char* KindKey = "VST.COLLECTION.TITLE";
    static constexpr const char* CompletedKey = "VST.ACCESSIBILITY.COMPLETED.TITLE";
    static constexpr const char* SavedKey = "VST.SAVED.TITLE";
    static constexpr double ImageSide = 72;
    static constexpr double AccessibilityImageSide = 108;
    static constexpr double MinimumHeight = 120;

    WrapperCollectionDetailViewCell();
    explicit WrapperCollectionDetailViewCell(platform::Rect frame);
    std::string_view className() const override { return "WrapperCollectionDetailViewCell"; }

    // The prototype's layout, under the reuse identifier's name.
    static void registerLayout();

    std::shared_ptr<platform::StackView> rootStackView() const { return rootStackView_.lock(); }
    std::shared_ptr<platform::StackView> rootImageContainerStackView() const { return rootImageContainerStackView_.lock(); }
    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<CollectionImageView> collectionImageView() const { return collectionImageView_.lock(); }
    std::shared_ptr<platform::Label> titleDescriptionLabel() const { return titleDescriptionLabel_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> collectionImageViewWidthConstraint() const { return widthConstraint_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> collectionImageViewHeightConstraint() const { return heightConstraint_.lock(); }
    std::int64_t guidedLearningID() const { return guidedLearningID_; }
    const std::shared_ptr<NUVGuidedLearningUserData>& collection() const { return collection_; }

    void configure(const std::shared_ptr<NUVGuidedLearningUserData>& child);
    void updateContent();
    void updateLayout();

    std::optional<std::string> accessibilityLabel() const override;
    std::vector<std::string> accessibilityUserInputLabels() const override;
    void awakeFromNib() override;
    void prepareForReuse() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    void applyImage(std::int64_t requestedID, const std::shared_ptr<platform::Image>& image);

    std::weak_ptr<platform::StackView> rootStackView_;
    std::weak_ptr<platform::StackView> rootImageContainerStackView_;
    std::weak_ptr<platform::Label> titleLabel_;
    std::weak_ptr<CollectionImageView> collectionImageView_;
    std::weak_ptr<platform::Label> titleDescriptionLabel_;
    std::weak_ptr<platform::LayoutConstraint> widthConstraint_;
    std::weak_ptr<platform::LayoutConstraint> heightConstraint_;
    std::int64_t guidedLearningID_ = 0;
    std::shared_ptr<NUVGuidedLearningUserData> collection_;
};

}  // namespace zova
