/*
 * Loads a model resource into a root entity with one child per part, and keeps an entity's model
 * and collision in its component store. Loading finds the path, checks the size, reads, parses and
 * only then builds, so a failure leaves no partial tree behind. Each failing step leaves through
 * one helper that logs, fills the error and yields null. Loading creates no collision boxes; they
 * are derived from the mesh bounds on request.
 */
#include "Platform/ar/ModelEntity.hpp"

#include <filesystem>

#include "Platform/ar/internal/ModelDescription.hpp"
#include "Platform/foundation/FileIO.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/storage/Bundle.hpp"

namespace platform::ar {
namespace {

// The log line is written even when the caller passes no error to fill.
std::shared_ptr<ModelEntity> failedLoad(std::string_view name, ModelEntity::ErrorCode code, const std::string& why,
                                        Error* error) {
    std::string description = "model \"" + std::string(name) + "\" not loaded: " + why;
    Log::error("ar", description);
    if (error) *error = makeError(ModelEntity::ErrorDomain, code, description);
    return nullptr;
}

// Takes a plain Entity so that the walk passes through entities without a model and still reaches
// models below them. Those without a model keep the collision they have.
void generateShapes(Entity& entity, bool recursive) {
    if (auto model = entity.components().get<ModelComponent>()) {
        BoundingBox bounds = model->mesh.bounds();
        entity.components().set(CollisionComponent{{CollisionShape::box(bounds.extents(), bounds.center())}});
    }
    if (recursive)
        for (const auto& child : entity.children()) generateShapes(*child, true);
}

}  // namespace

ModelEntity::ModelEntity(MeshResource mesh, std::vector<Material> materials, std::string name)
    : Entity(std::move(name)) {
    setModel({mesh, std::move(materials)});
}

std::shared_ptr<ModelEntity> ModelEntity::load(std::string_view name, Error* error) {
    return load(name, *Bundle::main(), error);
}

std::shared_ptr<ModelEntity> ModelEntity::load(std::string_view name, const Bundle& bundle, Error* error) {
    std::optional<std::string> path = bundle.pathForResource(name, ResourceType);
    if (!path)
        return failedLoad(name, ErrorResourceNotFound, "no " + std::string(ResourceType) + " resource of that name", error);
    // Refused before reading, so a huge file costs nothing.
    std::error_code sizeError;
    // On failure file_size returns the largest value of its type, which would pass for a huge
    // file. The sizeError test prevents that and leaves readFile to report the real cause. It must
    // stand second, because the call on its left is what sets sizeError.
    if (std::filesystem::file_size(*path, sizeError) > ar::ModelDescription::MaximumBytes && !sizeError)
        return failedLoad(name, ErrorInvalidResource,
                          "larger than " + std::to_string(ar::ModelDescription::MaximumBytes) + " bytes", error);
    Error readError;
    std::optional<Data> bytes = readFile(*path, &readError);
    if (!bytes) return failedLoad(name, ErrorInvalidResource, readError.localizedDescription(), error);
    std::string problem;
    std::optional<ar::ModelDescription> description = ar::ModelDescription::parse(*bytes, problem);
    if (!description) return failedLoad(name, ErrorInvalidResource, problem, error);

    // The root gets the name but no mesh of its own; moving it moves all parts, since their
    // positions are relative to it.
    auto root = std::make_shared<ModelEntity>(std::string(name));
    for (auto& part : description->parts) {
        auto child = std::make_shared<ModelEntity>(part.mesh, std::vector<Material>{std::move(part.material)},
                                                   std::move(part.name));
        child->setPosition(part.position);
        // The result can be ignored: a freshly made child is neither null, nor the root, nor one
        // of its ancestors.
        root->addChild(child);
    }
    return root;
}

// Returns a value, so a changed copy affects the entity only once it is passed to setModel.
std::optional<ModelComponent> ModelEntity::model() const { return components().get<ModelComponent>(); }

void ModelEntity::setModel(ModelComponent model) { components().set(std::move(model)); }

std::optional<CollisionComponent> ModelEntity::collision() const { return components().get<CollisionComponent>(); }

void ModelEntity::setCollision(CollisionComponent collision) { components().set(std::move(collision)); }

void ModelEntity::generateCollisionShapes(bool recursive) { generateShapes(*this, recursive); }

}  // namespace platform::ar
