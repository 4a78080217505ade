#pragma once
// A node of the AR content: a name, a transform relative to its parent, children and components.
// Main thread. Entities are shared objects, made with std::make_shared (the hierarchy's calls
// take shared references to them), and equal only to themselves.
//
// An entity holds its children; a child knows its parent weakly. Positions convert through the
// world: an entity's world matrix is its parent's times its own transform's.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/ar/ComponentStore.hpp"
#include "Platform/ar/Float3.hpp"
#include "Platform/ar/Quaternion.hpp"
#include "Platform/ar/Transform.hpp"

namespace platform::ar {

struct Float4x4;

class Entity : public std::enable_shared_from_this<Entity> {
public:
    Entity() = default;
    explicit Entity(std::string name) : name_(std::move(name)) {}
    virtual ~Entity();
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;
    virtual std::string_view className() const { return "Entity"; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    // Enabled, and so is every ancestor.
    bool isEnabledInHierarchy() const;

    std::shared_ptr<Entity> parent() const { return parent_.lock(); }
    const std::vector<std::shared_ptr<Entity>>& children() const { return children_; }
    // Moves `child` here from wherever it was, last among the children. Keeping the world
    // transform changes the child's own transform so it stays where it was in the world.
    // False, and nothing done, for a null child, this entity or one of its ancestors.
    bool addChild(const std::shared_ptr<Entity>& child, bool preservingWorldTransform = false);
    void removeFromParent(bool preservingWorldTransform = false);
    // This entity or the first of its descendants (depth first) with that name.
    std::shared_ptr<Entity> findEntity(std::string_view name);

    // Relative to the parent.
    const Transform& transform() const { return transform_; }
    void setTransform(const Transform& transform) { transform_ = transform; }
    Float3 position() const { return transform_.translation; }
    void setPosition(Float3 position) { transform_.translation = position; }
    Quaternion orientation() const { return transform_.rotation; }
    void setOrientation(Quaternion orientation) { transform_.rotation = orientation; }
    Float3 scale() const { return transform_.scale; }
    void setScale(Float3 scale) { transform_.scale = scale; }

    // From this entity's space to the world's.
    Float4x4 worldMatrix() const;
    // A point of this entity's space in `other`'s space (the world's when null).
    Float3 convertPositionTo(Float3 position, const Entity* other) const;
    // A point of `other`'s space (the world's when null) in this entity's space.
    Float3 convertPositionFrom(Float3 position, const Entity* other) const;

    // The nearest of this entity and its ancestors that has an AnchoringComponent.
    std::shared_ptr<Entity> anchor();

    ComponentStore& components() { return components_; }
    const ComponentStore& components() const { return components_; }

    bool isAccessibilityElement() const { return accessibilityElement_; }
    void setAccessibilityElement(bool element) { accessibilityElement_ = element; }
    const std::string& accessibilityLabel() const { return accessibilityLabel_; }
    void setAccessibilityLabel(std::string label) { accessibilityLabel_ = std::move(label); }
    const std::string& accessibilityDescription() const { return accessibilityDescription_; }
    void setAccessibilityDescription(std::string description) { accessibilityDescription_ = std::move(description); }

    bool operator==(const Entity& other) const { return this == &other; }

private:
    void detach();

    std::string name_;
    bool enabled_ = true;
    std::weak_ptr<Entity> parent_;
    std::vector<std::shared_ptr<Entity>> children_;
    Transform transform_;
    ComponentStore components_;
    bool accessibilityElement_ = false;
    std::string accessibilityLabel_;
    std::string accessibilityDescription_;
};

}  // namespace platform::ar
