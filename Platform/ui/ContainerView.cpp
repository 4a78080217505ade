/*
 * Hands layout, trait changes and descriptions to the onLayout, onTraitsChange and onDescribe
 * callbacks; where one is unset, its override does nothing.
 */
#include "Platform/ui/ContainerView.hpp"

#include "Platform/ui/DescribeNode.hpp"

namespace platform {

void ContainerView::layoutSubviews() {
    if (onLayout) onLayout();
}

void ContainerView::traitCollectionDidChange(const TraitCollection& previous) {
    if (onTraitsChange) onTraitsChange(previous);
}

void ContainerView::describeInto(DescribeNode& node) const {
    if (onDescribe) onDescribe(node);
}

}  // namespace platform
