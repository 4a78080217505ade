/*
 * Builds a rounded view from three pieces: a mask layer that clips it, a border layer that strokes
 * its line, and a background filled in draw. The two layers are rebuilt together in
 * layoutSubviews, guarded by the frame they were last built for. A setter clears that frame, so
 * the next pass rebuilds them even at an unchanged size, and also asks for a redraw.
 */
#include "Zova/kit/NUVRoundedRectangleView.hpp"

#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/ShapeLayer.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/geometry/Path.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"

namespace zova {

using platform::Path;
using platform::Rect;

namespace {
// The path is in the layer's own coordinates, while the position is the middle of layerBounds:
// bounds of 100 x 40 at the origin give the position 50, 20.
std::shared_ptr<platform::ShapeLayer> roundedShape(const Rect& over, platform::Size radius, const Rect& layerBounds) {
    auto shape = std::make_shared<platform::ShapeLayer>();
    shape->path = Path::roundedRect(over, Path::AllCorners, radius);
    shape->setBounds({0, 0, layerBounds.size.width, layerBounds.size.height});
    shape->setPosition({layerBounds.midX(), layerBounds.midY()});
    return shape;
}
}  // namespace

NUVRoundedRectangleView::NUVRoundedRectangleView() : NUVRoundedRectangleView(Rect{}) {}

NUVRoundedRectangleView::NUVRoundedRectangleView(Rect frame) : View(frame) {}

void NUVRoundedRectangleView::setCornerRadius(platform::Size radius) {
    cornerRadius_ = radius;
    settingChanged();
}

void NUVRoundedRectangleView::setStrokeColor(std::optional<platform::Color> color) {
    strokeColor_ = color;
    settingChanged();
}

void NUVRoundedRectangleView::setLineWidth(double width) {
    lineWidth_ = width;
    settingChanged();
}

void NUVRoundedRectangleView::settingChanged() {
    // Layers built for the old setting are stale: the next pass builds them again.
    if (lastLayoutFrame_) {
        lastLayoutFrame_.reset();
        setNeedsLayout();
    }
    setNeedsDisplay();
}

void NUVRoundedRectangleView::layoutSubviews() {
    View::layoutSubviews();
    // An empty optional equals no frame, so the first pass and the one after a setting change both
    // build. The frame includes the origin, so a mere move rebuilds as well.
    if (lastLayoutFrame_ == frame()) return;
    lastLayoutFrame_ = frame();
    rebuildMask();
    rebuildBorder();
}

void NUVRoundedRectangleView::rebuildMask() {
    auto bounds = this->bounds();
    Rect local{0, 0, bounds.size.width, bounds.size.height};
    auto path = Path::roundedRect(local, Path::AllCorners, cornerRadius_);
    maskLayer_ = roundedShape(local, cornerRadius_, path.bounds());
    layer()->setMask(maskLayer_);
    layer()->setMasksToBounds(true);
}

void NUVRoundedRectangleView::rebuildBorder() {
    auto bounds = this->bounds();
    Rect local{0, 0, bounds.size.width, bounds.size.height};
    // A stroke is centred on its path, so half the line would fall outside the mask. A line of 4
    // on 100 x 40 gives a path of 96 x 36 at 2, 2, whose stroke just reaches the edges.
    auto inside = local.insetBy(lineWidth_ / 2, lineWidth_ / 2);
    auto border = roundedShape(inside, cornerRadius_, local);
    // A filled shape would cover what the view draws beneath it.
    border->fillColor = platform::Color::clear();
    border->strokeColor = strokeColor_;
    border->lineWidth = lineWidth_;
    // Without this, each rebuild would leave another border on the layer.
    if (borderLayer_) borderLayer_->removeFromSuperlayer();
    borderLayer_ = border;
    layer()->addSublayer(borderLayer_);
}

void NUVRoundedRectangleView::draw(platform::GraphicsContext& context, const Rect& rect) {
    auto inside = rect.insetBy(lineWidth_ / 2, lineWidth_ / 2);
    if (auto color = backgroundColor()) {
        context.setFillColor(*color);
        context.fillPath(Path::roundedRect(inside, Path::AllCorners, cornerRadius_));
    }
}

void NUVRoundedRectangleView::describeInto(platform::DescribeNode& node) const {
    node.addWord("radius=" + platform::DescribeNode::number(cornerRadius_.width) + "x" +
                 platform::DescribeNode::number(cornerRadius_.height));
    node.addWord("line=" + platform::DescribeNode::number(lineWidth_));
}

}  // namespace zova
