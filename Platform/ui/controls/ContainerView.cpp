/*
 * Hands layout and trait changes to whichever handlers are set, and does nothing for those left
 * empty.
 */
#include "Platform/ui/controls/ContainerView.hpp"

#include "Platform/ui/resources/ClassRegistry.hpp"

namespace platform {

ContainerView::ContainerView(std::string role) : role_(std::move(role)) {
    auto& registry = ClassRegistry::shared();
    // Containers can share a role, so a name already registered is left as it is.
    if (!registry.contains(role_)) registry.registerClass(role_, "View");
}

void ContainerView::layoutSubviews() {
    if (onLayout) onLayout();
}

void ContainerView::traitCollectionDidChange(const TraitCollection& previous) {
    if (onTraitsChange) onTraitsChange(previous);
}

}  // namespace platform
