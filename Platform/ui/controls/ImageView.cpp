/*
 * Chooses the picture an image view shows now, places it in the bounds by content mode, and draws
 * it. Drawing and placement both start from shownImage(), which settles the highlight and the
 * animation frame. Frames are found from the time elapsed since shownSince_, so no timer or frame
 * counter is kept here.
 */
#include "Platform/ui/controls/ImageView.hpp"

#include <algorithm>

#include "Platform/runtime/Clock.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/internal/MainThread.hpp"

namespace platform {

ImageView::ImageView(std::shared_ptr<Image> image) : image_(std::move(image)) {
    setUserInteractionEnabled(false);
    shownSince_ = Clock::shared().now().timeIntervalSince1970;  // an animated image starts now
}

void ImageView::setImage(std::shared_ptr<Image> image) {
    ui_detail::requireMainThread("ImageView::setImage");
    // Setting the same image again leaves shownSince_ alone, so a running animation does not jump
    // back to its start.
    if (image_ == image) return;
    image_ = std::move(image);
    shownSince_ = Clock::shared().now().timeIntervalSince1970;
    invalidateIntrinsicContentSize();
}

Size ImageView::intrinsicContentSize() const {
    if (!image_) return {NoIntrinsicMetric, NoIntrinsicMetric};
    return image_->size();
}

std::shared_ptr<const Image> ImageView::shownImage() const {
    // While highlighted without a highlighted image, the normal image stays. Both images share
    // shownSince_, so highlighting does not restart the time.
    std::shared_ptr<const Image> image = highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
    if (!image || image->images().empty()) return image;
    return image->frameAt(Clock::shared().now().timeIntervalSince1970 - shownSince_);
}

Rect ImageView::imageRect() const {
    Rect b = bounds();
    auto image = shownImage();
    if (!image) return b;
    Size size = image->size();
    // Guards the divisions below against an image with no area.
    if (size.width <= 0 || size.height <= 0) return b;
    double sx = b.width() / size.width, sy = b.height() / size.height;
    switch (contentMode_) {
        case ContentMode::ScaleToFill:
        case ContentMode::Redraw: return b;
        case ContentMode::ScaleAspectFit:
        case ContentMode::ScaleAspectFill: {
            // A 100x50 image in 200x200 bounds has sx 2 and sy 4. Fit takes 2 and gives 200x100,
            // placed 50 down; fill takes 4 and gives 400x200, starting 100 left of the bounds.
            double s = contentMode_ == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
            double w = size.width * s, h = size.height * s;
            return {b.minX() + (b.width() - w) / 2, b.minY() + (b.height() - h) / 2, w, h};
        }
        // From here on the image keeps its own size, so one larger than the bounds reaches past
        // them.
        case ContentMode::Center: return {b.midX() - size.width / 2, b.midY() - size.height / 2, size.width, size.height};
        case ContentMode::Top: return {b.midX() - size.width / 2, b.minY(), size.width, size.height};
        case ContentMode::Bottom: return {b.midX() - size.width / 2, b.maxY() - size.height, size.width, size.height};
        case ContentMode::Left: return {b.minX(), b.midY() - size.height / 2, size.width, size.height};
        case ContentMode::Right: return {b.maxX() - size.width, b.midY() - size.height / 2, size.width, size.height};
    }
    return b;
}

void ImageView::draw(GraphicsContext& context, const Rect&) {
    auto image = shownImage();
    if (!image) return;
    if (image->isTemplate()) context.setFillColor(tintColor());
    // Mirroring is limited to images oriented Up; one with another orientation is drawn as it is,
    // even right to left.
    if (image->flipsForRightToLeftLayoutDirection() && image->imageOrientation() == ImageOrientation::Up &&
        effectiveLayoutDirection() == TraitLayoutDirection::RightToLeft) {
        context.drawImage(*image->withOrientation(ImageOrientation::UpMirrored), imageRect());
        return;
    }
    context.drawImage(*image, imageRect());
}

void ImageView::describeInto(DescribeNode& node) const {
    node.impliedTraits = AccessibilityTrait::Image;
    // Names the normal image even while the highlighted one is shown; the word "highlighted" tells
    // the two apart.
    if (image_ && !image_->name().empty()) node.addWord("image=" + DescribeNode::quoted(image_->name()));
    if (highlighted_) node.addWord("highlighted");
}

}  // namespace platform
