#pragma once
// A cell of the pickers' asset grids: the asset's thumbnail filling the square (a grey square
// until it came) and, on a video, its duration in the corner. Main thread only.

#include <memory>

#include "Platform/services/PhotoAsset.hpp"
#include "Platform/ui/lists/core/GridCell.hpp"

namespace platform {

class Image;
class ImageView;
class Label;

namespace pickers_detail {

class PhotoAssetCell : public GridCell {
public:
    PhotoAssetCell();
    std::string_view className() const override { return "PhotoAssetCell"; }

    void configure(const PhotoAsset& asset, std::shared_ptr<Image> thumbnail);
    void setThumbnail(std::shared_ptr<Image> thumbnail);
    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<ImageView> picture_;
    std::shared_ptr<Label> duration_;
};

}  // namespace pickers_detail
}  // namespace platform
