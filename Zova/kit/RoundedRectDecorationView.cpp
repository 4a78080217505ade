/*
 * Paints a plain backdrop whose colour is set once at construction, while its corner radius is
 * worked out again from the horizontal size class on every trait change.
 */
#include "Zova/kit/RoundedRectDecorationView.hpp"

#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"

namespace zova {

RoundedRectDecorationView::RoundedRectDecorationView(platform::Rect frame) : ReusableView(frame) {
    setBackgroundColor(NUVColorAdditions::namedColor("Cell Content Background"));
    // Gives the layer a radius from the traits at hand, before any change has been reported.
    updateCornerRadius();
}

void RoundedRectDecorationView::traitCollectionDidChange(const platform::TraitCollection& previous) {
    ReusableView::traitCollectionDidChange(previous);
    updateCornerRadius();
}

void RoundedRectDecorationView::describeInto(platform::DescribeNode& node) const {
    node.addWord("radius=" + platform::DescribeNode::number(layer()->cornerRadius()));
}

void RoundedRectDecorationView::updateCornerRadius() {
    // Any size class other than Regular falls to the compact radius of 12.
    bool regular = traitCollection().horizontalSizeClass == platform::SizeClass::Regular;
    layer()->setCornerRadius(regular ? RegularRadius : CompactRadius);
}

}  // namespace zova
