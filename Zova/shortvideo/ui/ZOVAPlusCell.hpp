#pragma once
// The short-video thumbnail cell of the shelves and grids (layout file and reuse identifier
// "ZOVAPlusCell"), in its least form: the rounded still (image kind 22: memory cache, then the
// file, then the fetcher, a late still for another video dropped), the title and the views count.
// Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/ui/lists/core/GridCell.hpp"

namespace platform {
class ImageView;
class Label;
class StackView;
}  // namespace platform

namespace zova {

class NUVZovaPlusAsset;
class NUVZovaPlusRatings;
class NUVZovaPlusUserRatings;

class ZOVAPlusCell : public platform::GridCell {
public:
    static constexpr const char* LayoutName = "ZOVAPlusCell";
    static constexpr const char* ReuseIdentifier = "ZOVAPlusCell";
    // The short-video still's kind in the image fetcher's table.
    static constexpr std::int64_t ImageType = 22;

    ZOVAPlusCell();
    explicit ZOVAPlusCell(platform::Rect frame);
    std::string_view className() const override { return "ZOVAPlusCell"; }

    static void registerLayout();
    static std::shared_ptr<ZOVAPlusCell> loadFromLayout(const std::shared_ptr<platform::Object>& owner = nullptr);

    std::shared_ptr<platform::ImageView> staticImageView() const { return staticImageView_.lock(); }
    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<platform::Label> viewCountLabel() const { return viewCountLabel_.lock(); }
    std::shared_ptr<platform::StackView> viewCountStackView() const { return viewCountStackView_.lock(); }
    std::int64_t assetID() const { return assetID_; }
    const std::optional<std::string>& assetTitle() const { return assetTitle_; }

    // Each part may be missing: no asset shows an empty cell, no rating no views count.
    void configure(const std::shared_ptr<NUVZovaPlusAsset>& asset, const std::shared_ptr<NUVZovaPlusRatings>& rating,
                   const std::shared_ptr<NUVZovaPlusUserRatings>& userRating);

    std::optional<std::string> accessibilityLabel() const override;
    void setHighlighted(bool highlighted) override;
    void awakeFromNib() override;
    void prepareForReuse() override;
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    std::weak_ptr<platform::ImageView> staticImageView_;
    std::weak_ptr<platform::Label> titleLabel_;
    std::weak_ptr<platform::Label> viewCountLabel_;
    std::weak_ptr<platform::StackView> viewCountStackView_;
    std::int64_t assetID_ = 0;
    std::optional<std::string> assetTitle_;
};

}  // namespace zova
