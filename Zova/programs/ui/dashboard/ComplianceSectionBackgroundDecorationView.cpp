/*
 * Paints a section's backdrop entirely in the frame constructor, as a named background colour and
 * a layer corner radius, while waking from an archive is passed to a guard once the base class has
 * run.
 */
#include "Zova/programs/ui/dashboard/ComplianceSectionBackgroundDecorationView.hpp"

#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/programs/ui/dashboard/DecorationArchiveGuard.hpp"

namespace zova {

ComplianceSectionBackgroundDecorationView::ComplianceSectionBackgroundDecorationView(platform::Rect frame) : ReusableView(frame) {
    setBackgroundColor(NUVColorAdditions::namedColor("Cell Content Background"));
    layer()->setCornerRadius(CornerRadius);
}

void ComplianceSectionBackgroundDecorationView::awakeFromNib() {
    ReusableView::awakeFromNib();
    decorationMadeFromArchive("ComplianceSectionBackgroundDecorationView");
}

void ComplianceSectionBackgroundDecorationView::describeInto(platform::DescribeNode& node) const {
    ReusableView::describeInto(node);
    // Read back from the layer, so the description reports the radius in force and not the
    // constant.
    node.addWord("radius=" + platform::DescribeNode::number(layer()->cornerRadius()));
}

}  // namespace zova
