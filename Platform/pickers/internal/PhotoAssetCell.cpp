/*
 * Draws one photo or video of a grid: a picture that fills the cell and, over its lower edge, a
 * right-aligned duration label that shows for videos. configure() sets what depends on the asset,
 * and setThumbnail() can put in a picture that comes later.
 */
#include "Platform/pickers/internal/PhotoAssetCell.hpp"

#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/text/Font.hpp"

namespace platform::pickers_detail {

PhotoAssetCell::PhotoAssetCell() : picture_(std::make_shared<ImageView>()), duration_(std::make_shared<Label>()) {
    setClipsToBounds(true);
    contentView()->setBackgroundColor(SystemColor::secondarySystemBackground());
    picture_->setContentMode(ContentMode::ScaleAspectFill);
    picture_->setClipsToBounds(true);
    contentView()->addSubview(picture_);
    duration_->setFont(Font::systemFont(12, FontWeight::Semibold));
    duration_->setTextColor(Color::white());
    duration_->setTextAlignment(TextAlignment::Right);
    duration_->setHidden(true);
    contentView()->addSubview(duration_);
}

void PhotoAssetCell::configure(const PhotoAsset& asset, std::shared_ptr<Image> thumbnail) {
    setAccessibilityLabel(asset.accessibilityLabel);
    setAccessibilityIdentifier(asset.localIdentifier);
    setAccessibilityTraits(AccessibilityTrait::Button | AccessibilityTrait::Image);
    const bool video = asset.mediaType == PhotoAsset::MediaType::Video;
    duration_->setHidden(!video);
    duration_->setText(video ? asset.durationText() : "");
    setThumbnail(std::move(thumbnail));
}

void PhotoAssetCell::setThumbnail(std::shared_ptr<Image> thumbnail) { picture_->setImage(std::move(thumbnail)); }

// The picture goes, so a recycled cell doesn't show the last asset's; the label and the
// accessibility values stay until configure() overwrites them.
void PhotoAssetCell::prepareForReuse() {
    GridCell::prepareForReuse();
    picture_->setImage(nullptr);
}

void PhotoAssetCell::layoutSubviews() {
    GridCell::layoutSubviews();
    const Rect bounds = contentView()->bounds();
    picture_->setFrame(bounds);
    // In a 120-point cell the label starts at (6, 98) and is 108 by 16, which leaves 6 points at
    // the sides and below. A width under 12 gives 0, not a negative width.
    duration_->setFrame({6, bounds.height() - 22, std::max(0.0, bounds.width() - 12), 16});
}

}  // namespace platform::pickers_detail
