#pragma once
// An entity that draws a model and may collide. Main thread.
//
// load reads a model description from the bundle: "<name>.model.json", an object whose
// "children" are the model's parts, each with a "name", a "position" [x, y, z] in metres, a
// "box" {"width", "height", "depth", optional "cornerRadius"} and a "material" {"kind":
// "simple" or "unlit", "color": [r, g, b, a], for simple ones optional "roughness" (0.5) and
// "metallic" (0)}. The result is an entity named after the resource with a ModelEntity per
// part.

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "Platform/ar/CollisionComponent.hpp"
#include "Platform/ar/Entity.hpp"
#include "Platform/ar/ModelComponent.hpp"
#include "Platform/foundation/Error.hpp"

namespace platform {
class Bundle;
}  // namespace platform

namespace platform::ar {

class ModelEntity : public Entity {
public:
    static constexpr const char* ErrorDomain = "platform.ar";
    enum ErrorCode : std::int64_t {
        ErrorResourceNotFound = 1,
        // Unreadable, too large, not JSON, or not a description as above.
        ErrorInvalidResource = 2,
    };
    static constexpr const char* ResourceType = "model.json";

    ModelEntity() = default;
    explicit ModelEntity(std::string name) : Entity(std::move(name)) {}
    ModelEntity(MeshResource mesh, std::vector<Material> materials, std::string name = {});
    std::string_view className() const override { return "ModelEntity"; }

    // Null, with the error set and one log line, when the resource is missing or damaged.
    [[nodiscard]] static std::shared_ptr<ModelEntity> load(std::string_view name, const Bundle& bundle,
                                                           Error* error = nullptr);
    // From the main bundle.
    [[nodiscard]] static std::shared_ptr<ModelEntity> load(std::string_view name, Error* error = nullptr);

    std::optional<ModelComponent> model() const;
    void setModel(ModelComponent model);
    std::optional<CollisionComponent> collision() const;
    void setCollision(CollisionComponent collision);
    // Replaces the collision of every entity with a model (this one, and with `recursive` its
    // descendants too) by one box the size of its mesh's bounds, centred on them.
    void generateCollisionShapes(bool recursive);
};

}  // namespace platform::ar
