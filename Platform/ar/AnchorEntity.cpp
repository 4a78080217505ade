/*
 * Keeps the anchor's target in its component store, so replacing or removing the component changes
 * what anchoringTarget reports.
 */
#include "Platform/ar/AnchorEntity.hpp"

#include "Platform/ar/AnchoringComponent.hpp"

namespace platform::ar {

AnchorEntity::AnchorEntity(AnchoringTarget target, std::string name) : Entity(std::move(name)) {
    setAnchoringTarget(target);
    // A world anchor stands where its target puts it.
    if (target.kind == AnchoringTarget::Kind::World) setTransform(target.transform);
}

AnchoringTarget AnchorEntity::anchoringTarget() const {
    auto component = components().get<AnchoringComponent>();
    return component ? component->target : AnchoringTarget::world();
}

// Replaces the component alone; unlike the constructor, it leaves the entity's transform as it
// was, even for a world target.
void AnchorEntity::setAnchoringTarget(AnchoringTarget target) { components().set(AnchoringComponent{target}); }

}  // namespace platform::ar
