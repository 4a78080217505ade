/*
 * Holds the image a view shows and derives the view's natural size from it. A new image
 * invalidates that size, so layout can ask for it again.
 */
#include "Platform/ui/ImageView.hpp"

#include "Platform/ui/AccessibilityCustomAction.hpp"
#include "Platform/ui/DescribeNode.hpp"
#include "Platform/ui/Image.hpp"
#include "Platform/ui/internal/MainThread.hpp"

namespace platform {

void ImageView::setImage(std::shared_ptr<Image> image) {
    ui_detail::requireMainThread("ImageView::setImage");
    // Compares pointers, not pixels: setting the same object again does nothing.
    if (image_ == image) return;
    image_ = std::move(image);
    invalidateIntrinsicContentSize();
}

Size ImageView::intrinsicContentSize() const {
    // Without an image neither axis has a natural size; with one, a pixel counts as one unit.
    if (!image_) return {NoIntrinsicMetric, NoIntrinsicMetric};
    return {double(image_->width()), double(image_->height())};
}

void ImageView::describeInto(DescribeNode& node) const {
    node.impliedTraits = AccessibilityTrait::Image;
    if (highlighted_) node.addWord("highlighted");
}

}  // namespace platform
