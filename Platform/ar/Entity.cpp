/*
 * Maintains a tree in which parents own their children through shared pointers and children point
 * back weakly, so no ownership cycle forms. Each entity stores a transform relative to its parent;
 * world matrices are computed on demand by walking up. Linking and unlinking both go through
 * detach, which keeps the two directions of the link in step.
 */
#include "Platform/ar/Entity.hpp"

#include <algorithm>

#include "Platform/ar/AnchoringComponent.hpp"
#include "Platform/ar/Float4x4.hpp"

namespace platform::ar {

Entity::~Entity() {
    for (const auto& child : children_) child->parent_.reset();
}

bool Entity::isEnabledInHierarchy() const {
    for (const Entity* entity = this; entity;) {
        if (!entity->enabled_) return false;
        auto parent = entity->parent_.lock();
        entity = parent.get();
    }
    return true;
}

bool Entity::addChild(const std::shared_ptr<Entity>& child, bool preservingWorldTransform) {
    if (!child) return false;
    // The walk starts at this entity, so adding an entity to itself or to one of its own
    // descendants is refused before anything changes.
    for (auto ancestor = shared_from_this(); ancestor; ancestor = ancestor->parent())
        if (ancestor == child) return false;
    // Taken before detach, which clears the parent this matrix depends on.
    Float4x4 world = child->worldMatrix();
    child->detach();
    child->parent_ = weak_from_this();
    children_.push_back(child);
    // Solves parent world * local = old world for local. With unrotated, unscaled parents, a child
    // at world x = 5 under a parent at x = 2 gets local x = 3.
    if (preservingWorldTransform) child->transform_ = Transform(worldMatrix().affineInverse() * world);
    return true;
}

void Entity::removeFromParent(bool preservingWorldTransform) {
    Float4x4 world = worldMatrix();
    // The parent may hold the last reference to this entity.
    auto self = shared_from_this();
    detach();
    // Without a parent, the local transform is the world transform.
    if (preservingWorldTransform) transform_ = Transform(world);
}

void Entity::detach() {
    auto parent = parent_.lock();
    parent_.reset();
    if (!parent) return;
    auto& siblings = parent->children_;
    siblings.erase(std::remove_if(siblings.begin(), siblings.end(), [this](const auto& e) { return e.get() == this; }),
                   siblings.end());
}

// Depth first, starting with this entity; the first match in child order wins.
std::shared_ptr<Entity> Entity::findEntity(std::string_view name) {
    if (name_ == name) return shared_from_this();
    for (const auto& child : children_)
        if (auto found = child->findEntity(name)) return found;
    return nullptr;
}

Float4x4 Entity::worldMatrix() const {
    Float4x4 matrix = transform_.matrix();
    // Each ancestor multiplies from the left, so a point passes through the nearest transform
    // first.
    for (auto ancestor = parent_.lock(); ancestor; ancestor = ancestor->parent_.lock())
        matrix = ancestor->transform_.matrix() * matrix;
    return matrix;
}

Float3 Entity::convertPositionTo(Float3 position, const Entity* other) const {
    Float3 world = worldMatrix().transformPoint(position);
    return other ? other->worldMatrix().affineInverse().transformPoint(world) : world;
}

Float3 Entity::convertPositionFrom(Float3 position, const Entity* other) const {
    Float3 world = other ? other->worldMatrix().transformPoint(position) : position;
    return worldMatrix().affineInverse().transformPoint(world);
}

std::shared_ptr<Entity> Entity::anchor() {
    for (auto entity = shared_from_this(); entity; entity = entity->parent())
        if (entity->components_.has<AnchoringComponent>()) return entity;
    return nullptr;
}

}  // namespace platform::ar
