#pragma once
// An entity that carries a FocusEntityComponent: reads give the entity's copy (the classic
// preset when it has none), writes replace it. Main thread, like the entity.

#include <utility>

#include "Platform/ar/ComponentStore.hpp"
#include "Platform/ar/RaycastTarget.hpp"
#include "Zova/achievements/ui/ar/focus/FocusEntityComponent.hpp"

namespace zova {

class HasFocusEntity {
public:
    virtual ~HasFocusEntity() = default;

    FocusEntityComponent focusComponent() const;
    void setFocusComponent(FocusEntityComponent component);
    // Reads, lets `change` edit the copy and stores it back.
    template <class Change>
    void modifyFocusComponent(Change&& change) {
        FocusEntityComponent component = focusComponent();
        std::forward<Change>(change)(component);
        setFocusComponent(std::move(component));
    }

    // Reads in place, without a copy: these run every frame.
    template <class Read>
    auto readFocusComponent(Read&& read) const {
        if (const auto* stored = focusComponentStore().find<FocusEntityComponent>()) return read(*stored);
        return read(FocusEntityComponent::classic());
    }

    bool isOpen() const {
        return readFocusComponent([](const FocusEntityComponent& component) { return component.isOpen; });
    }
    void setIsOpen(bool open);
    platform::ar::RaycastTarget allowedRaycast() const {
        return readFocusComponent([](const FocusEntityComponent& component) { return component.allowedRaycast; });
    }
    void setAllowedRaycast(platform::ar::RaycastTarget target);

protected:
    virtual platform::ar::ComponentStore& focusComponentStore() = 0;
    virtual const platform::ar::ComponentStore& focusComponentStore() const = 0;
};

}  // namespace zova
