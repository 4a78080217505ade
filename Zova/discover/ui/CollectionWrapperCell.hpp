#pragma once
// The Discover cell of one wrapper (layout file and reuse identifier "CollectionWrapperCell"): its
// portrait over a title of 2 to 4 lines by text size, pressed to 0.975. The image comes from the
// memory cache, the file, else the fetcher; a late image for a wrapper the cell no longer shows is
// dropped. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/ui/lists/core/GridCell.hpp"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

namespace zova {

class NUVGuidedLearningUserData;

class CollectionWrapperCell : public platform::GridCell {
public:
    static constexpr const char* LayoutName = "CollectionWrapperCell";
    static constexpr const char* ReuseIdentifier = "CollectionWrapperCell";

    CollectionWrapperCell();
    explicit CollectionWrapperCell(platform::Rect frame);
    std::string_view className() const override { return "CollectionWrapperCell"; }

    static void registerLayout();
    // A fresh cell from the layout file; none when it is not registered.
    static std::shared_ptr<CollectionWrapperCell> loadFromLayout(const std::shared_ptr<platform::Object>& owner = nullptr);

    std::shared_ptr<platform::ImageView> wrapperImageView() const { return wrapperImageView_.lock(); }
    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_.lock(); }
    std::int64_t guidedLearningID() const { return guidedLearningID_; }

    void configure(const NUVGuidedLearningUserData& wrapper);
    void updateTitleLineCount();

    std::optional<std::string> accessibilityLabel() const override;
    void setHighlighted(bool highlighted) override;
    void awakeFromNib() override;
    void prepareForReuse() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    std::weak_ptr<platform::ImageView> wrapperImageView_;
    std::weak_ptr<platform::Label> titleLabel_;
    std::int64_t guidedLearningID_ = 0;
};

}  // namespace zova
