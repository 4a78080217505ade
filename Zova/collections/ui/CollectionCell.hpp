#pragma once
// The card of one collection in the also-featured-in footer (layout file "AlsoFeaturedInCell",
// reuse identifier "CollectionCell"): the picture with its saved and completed marks and progress
// bar, the kind line and the title. The picture comes from the fetcher's file, else the fetcher;
// one arriving after the card was reused for another collection is dropped. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/lists/core/GridCell.hpp"

namespace platform {
class Label;
}  // namespace platform

namespace zova {

class CollectionImageView;
class NUVGuidedLearningUserData;

class CollectionCell : public platform::GridCell {
public:
    static constexpr const char* LayoutName = "AlsoFeaturedInCell";
    static constexpr const char* ReuseIdentifier = "CollectionCell";

    CollectionCell();
    explicit CollectionCell(platform::Rect frame);
    std::string_view className() const override { return "CollectionCell"; }

    static void registerLayout();
    // A fresh card from the layout file; none when it is not registered.
    static std::shared_ptr<CollectionCell> loadFromLayout(const std::shared_ptr<platform::Object>& owner = nullptr);

    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<platform::Label> subtitleLabel() const { return subtitleLabel_.lock(); }
    std::shared_ptr<CollectionImageView> imageView() const { return imageView_.lock(); }
    std::int64_t guidedLearningID() const { return guidedLearningID_; }
    bool isSaved() const { return isSaved_; }
    bool isCompleted() const { return isCompleted_; }

    void configure(const NUVGuidedLearningUserData& collection);

    // Composed on each read from the title, the kind, the progress, completed and saved.
    std::optional<std::string> accessibilityLabel() const override;
    std::vector<std::string> accessibilityUserInputLabels() const override;
    // Selects the card in its grid and tells the grid's delegate; always handled.
    bool accessibilityActivate() override;

    void awakeFromNib() override;
    void prepareForReuse() override;
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    void applyImage(std::int64_t requestedID, const std::shared_ptr<platform::Image>& image);

    std::weak_ptr<platform::Label> titleLabel_;
    std::weak_ptr<platform::Label> subtitleLabel_;
    std::weak_ptr<CollectionImageView> imageView_;
    std::int64_t guidedLearningID_ = 0;
    bool isSaved_ = false;
    bool isCompleted_ = false;
};

}  // namespace zova
