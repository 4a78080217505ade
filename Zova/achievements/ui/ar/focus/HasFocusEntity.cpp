/*
 * Gives access to the component by value, so each setter is a read, an edit of the copy and a
 * write back.
 */
#include "Zova/achievements/ui/ar/focus/HasFocusEntity.hpp"

namespace zova {

FocusEntityComponent HasFocusEntity::focusComponent() const {
    auto component = focusComponentStore().get<FocusEntityComponent>();
    // The fallback is not stored here; the first setter called on such an entity stores its edited
    // copy.
    return component ? *component : FocusEntityComponent::classic();
}

void HasFocusEntity::setFocusComponent(FocusEntityComponent component) {
    focusComponentStore().set(std::move(component));
}

void HasFocusEntity::setIsOpen(bool open) {
    modifyFocusComponent([open](FocusEntityComponent& component) { component.isOpen = open; });
}

void HasFocusEntity::setAllowedRaycast(platform::ar::RaycastTarget target) {
    modifyFocusComponent([target](FocusEntityComponent& component) { component.allowedRaycast = target; });
}

}  // namespace zova
