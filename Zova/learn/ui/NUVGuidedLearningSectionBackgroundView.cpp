/*
 * Draws one piece of a section panel as a fill and a thin frame of chosen edges. The layout
 * attributes bring the colour and the edge flags; applying them stores the flags and then rebuilds
 * the border from the view's current bounds. The border is not resized afterwards, so new bounds
 * or flags need another call to addBorderLayer.
 */
#include "Zova/learn/ui/NUVGuidedLearningSectionBackgroundView.hpp"

#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/ShapeLayer.hpp"
#include "Platform/ui/geometry/Path.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/learn/ui/NUVGuidedLearningSectionLayoutAttributes.hpp"

namespace zova {

namespace {

double backgroundViewScreenScale() {
    // Falls back to 1 without an application or a positive scale, so the line width never divides
    // by zero.
    auto app = platform::Application::shared();
    return app && app->screenScale() > 0 ? app->screenScale() : 1;
}

}  // namespace

NUVGuidedLearningSectionBackgroundView::NUVGuidedLearningSectionBackgroundView(platform::Rect frame) : ReusableView(frame) {}

void NUVGuidedLearningSectionBackgroundView::applyLayoutAttributes(const platform::LayoutAttributes& attributes) {
    ReusableView::applyLayoutAttributes(attributes);
    // Attributes of another class leave the colour and flags as they were; the border is still
    // rebuilt.
    if (auto* panel = dynamic_cast<const NUVGuidedLearningSectionLayoutAttributes*>(&attributes)) {
        setBackgroundColor(panel->color());
        drawTop_ = panel->drawTop();
        drawBottom_ = panel->drawBottom();
    }
    addBorderLayer();
}

void NUVGuidedLearningSectionBackgroundView::addBorderLayer() {
    // Views are reused, and without this each new set of attributes would stack another frame on
    // the old one.
    if (borderLayer_) borderLayer_->removeFromSuperlayer();
    const double scale = backgroundViewScreenScale();
    // A stroke lies half on each side of its path, so the sides and bottom are moved in by half a
    // line to stay inside the bounds. At scale 2 the line is 0.5 and the shift 0.25.
    const double line = 1 / scale, half = line / 2;
    const auto box = bounds();
    borderLayer_ = std::make_shared<platform::ShapeLayer>();
    borderLayer_->lineWidth = line;
    borderLayer_->fillColor = platform::Color::clear();
    borderLayer_->strokeColor = NUVColorAdditions::colorFromHexString(BorderColorHex);
    platform::Path path;
    if (drawTop_) {
        path.moveTo({box.minX(), box.minY()});
        path.lineTo({box.maxX(), box.minY()});
    }
    path.moveTo({box.minX() + half, box.minY()});
    path.lineTo({box.minX() + half, box.maxY()});
    if (drawBottom_) {
        path.moveTo({box.minX(), box.maxY() - half});
        path.lineTo({box.maxX(), box.maxY() - half});
    }
    path.moveTo({box.maxX() - half, box.minY()});
    path.lineTo({box.maxX() - half, box.maxY()});
    borderLayer_->path = std::move(path);
    borderLayer_->setBounds({0, 0, box.width(), box.height()});
    borderLayer_->setPosition({box.width() / 2, box.height() / 2});
    layer()->addSublayer(borderLayer_);
}

void NUVGuidedLearningSectionBackgroundView::describeInto(platform::DescribeNode& node) const {
    ReusableView::describeInto(node);
    node.addWord(drawTop_ ? (drawBottom_ ? "panel: top, sides, bottom" : "panel: top, sides")
                          : (drawBottom_ ? "panel: sides, bottom" : "panel: sides"));
}

}  // namespace zova
