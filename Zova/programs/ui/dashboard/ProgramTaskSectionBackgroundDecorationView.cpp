/*
 * Sets the card's colour and corner radius once, in the constructor, which the default constructor
 * also reaches with an empty frame. An instance woken from an archive is reported to the shared
 * decoration guard under its class name.
 */
#include "Zova/programs/ui/dashboard/ProgramTaskSectionBackgroundDecorationView.hpp"

#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/programs/ui/dashboard/DecorationArchiveGuard.hpp"

namespace zova {

ProgramTaskSectionBackgroundDecorationView::ProgramTaskSectionBackgroundDecorationView(platform::Rect frame) : ReusableView(frame) {
    setBackgroundColor(NUVColorAdditions::namedColor("Cell Content Background"));
    layer()->setCornerRadius(CornerRadius);
}

void ProgramTaskSectionBackgroundDecorationView::awakeFromNib() {
    ReusableView::awakeFromNib();
    decorationMadeFromArchive("ProgramTaskSectionBackgroundDecorationView");
}

void ProgramTaskSectionBackgroundDecorationView::describeInto(platform::DescribeNode& node) const {
    ReusableView::describeInto(node);
    // Read back from the layer, not from CornerRadius, so a radius changed after construction
    // shows.
    node.addWord("radius=" + platform::DescribeNode::number(layer()->cornerRadius()));
}

}  // namespace zova
