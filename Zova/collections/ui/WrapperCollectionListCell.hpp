#pragma once
// One card of the wrapper list (layout "CollectionWrapperListCell"): the wrapper's picture with
// rounded corners over its title, pressed to 0.975. The picture comes from the memory cache, the
// file, else the fetcher; a late picture for a wrapper the card no longer shows is dropped. Main
// thread only.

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

class WrapperCollectionListCell : public platform::GridCell {
public:
    static constexpr const char* LayoutName = "CollectionWrapperListCell";
    static constexpr double kCornerRadius = 6.0;

    WrapperCollectionListCell();
    explicit WrapperCollectionListCell(platform::Rect frame);
    std::string_view className() const override { return "WrapperCollectionListCell"; }

    static void registerLayout();

    std::shared_ptr<platform::ImageView> imageView() const { return imageView_.lock(); }
    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_.lock(); }
    std::int64_t guidedLearningID() const { return guidedLearningID_; }

    void configure(const NUVGuidedLearningUserData& wrapper);
    void updateFonts();

    std::optional<std::string> accessibilityLabel() const override;
    void setHighlighted(bool highlighted) override;
    void awakeFromNib() override;
    void prepareForReuse() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    std::weak_ptr<platform::ImageView> imageView_;
    std::weak_ptr<platform::Label> titleLabel_;
    std::int64_t guidedLearningID_ = 0;
};

}  // namespace zova
