#pragma once
// An image view: its image (and highlighted image), content mode and highlighted flag. It draws
// the image by its content mode (a template image in its tint colour) and plays an animated image
// on the clock, from when the image was set. Main thread only.

#include <memory>

#include "Platform/ui/core/View.hpp"

namespace platform {

class Image;

enum class ContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill, Redraw, Center, Top, Bottom, Left, Right };

class ImageView : public View {
public:
    ImageView() { setUserInteractionEnabled(false); }
    explicit ImageView(std::shared_ptr<Image> image);
    std::string_view className() const override { return "ImageView"; }

    std::shared_ptr<Image> image() const { return image_; }
    void setImage(std::shared_ptr<Image> image);
    std::shared_ptr<Image> highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(std::shared_ptr<Image> image) { highlightedImage_ = std::move(image); setNeedsDisplay(); }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { highlighted_ = highlighted; setNeedsDisplay(); }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode) { contentMode_ = mode; setNeedsDisplay(); }
    // The image's size in points; nothing intrinsic without one.
    Size intrinsicContentSize() const override;
    // The picture shown now: the highlighted image while highlighted, an animated image's frame
    // at the clock's now.
    std::shared_ptr<const Image> shownImage() const;
    // Where the image is drawn in the bounds for the content mode.
    Rect imageRect() const;
    void draw(GraphicsContext& context, const Rect& rect) override;
    void describeInto(DescribeNode& node) const override;

private:
    double shownSince_ = 0;
    std::shared_ptr<Image> image_;
    std::shared_ptr<Image> highlightedImage_;
    bool highlighted_ = false;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
};

}  // namespace platform
