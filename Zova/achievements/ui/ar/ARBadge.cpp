/*
 * Turns a raycast hit into AR entities: place makes an anchor at the hit and, by badge type, hangs
 * a model under it. A framed badge is a loaded frame with two plates as children, a white canvas
 * and the badge image; a modelled badge is loaded whole from its path. The three framed parts are
 * kept as members so that applyFrameColor can later recolour the frame and leave the plates alone.
 * The badge type must be set before place, and modelEntity can be null afterwards if loading
 * fails.
 */
#include "Zova/achievements/ui/ar/ARBadge.hpp"

#include <algorithm>
#include <numbers>

#include "Platform/ar/AnchorEntity.hpp"
#include "Platform/ar/BoundingBox.hpp"
#include "Platform/ar/CollisionComponent.hpp"
#include "Platform/ar/MeshResource.hpp"
#include "Platform/ar/ModelEntity.hpp"
#include "Platform/ar/RotationOrder.hpp"
#include "Platform/ar/SimpleMaterial.hpp"
#include "Platform/ar/TextureResource.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/runtime/Log.hpp"
#include "Zova/achievements/ui/ar/ARMaterialColor.hpp"

namespace zova {
namespace {

using platform::ar::ModelEntity;
using platform::ar::Quaternion;
using platform::ar::RotationOrder;
using platform::ar::Transform;

constexpr const char* BadgeLogCategory = "ar";
constexpr float Pi = std::numbers::pi_v<float>;
constexpr float PlateSide = 0.1775f;
constexpr float WallPlateThickness = 0.0125f;
constexpr float TablePlateThickness = 0.000625f;

// The canvas and the image plate share one shape and pose.
std::shared_ptr<ModelEntity> plate(bool vertical, platform::ar::SimpleMaterial material) {
    // The thickness is the middle dimension, so before it is turned the plate lies flat, thin
    // along y.
    auto mesh = platform::ar::MeshResource::box(PlateSide, vertical ? WallPlateThickness : TablePlateThickness, PlateSide,
                                                0, false);
    auto entity = std::make_shared<ModelEntity>(mesh, std::vector<platform::ar::Material>{std::move(material)});
    // On a wall the plate only makes a half turn about z. On a table it is tipped 1.3 radians,
    // about 74 degrees, so it leans nearly upright, and is raised and shifted to sit in the table
    // frame.
    entity->setTransform(vertical ? Transform({1, 1, 1}, Quaternion::fromEulerAngles({0, 0, Pi}, RotationOrder::YXZ), {})
                                  : Transform({1, 1, 1}, Quaternion::fromEulerAngles({1.3f, Pi, 0}, RotationOrder::YXZ),
                                              {0, 0.11f, 0.0245f}));
    return entity;
}

void recolour(platform::ar::Entity& entity, const platform::ar::SimpleMaterial& material,
              const platform::ar::Entity* skipA, const platform::ar::Entity* skipB) {
    // A skipped entity ends the walk, so its children are left alone as well. Null skips match
    // nothing.
    if (&entity == skipA || &entity == skipB) return;
    if (auto model = entity.components().get<platform::ar::ModelComponent>()) {
        // The one material replaces the model's whole list, so a part with several materials ends
        // in a single colour.
        model->materials = {material};
        entity.components().set(std::move(*model));
    }
    for (const auto& child : entity.children()) recolour(*child, material, skipA, skipB);
}

}  // namespace

ARBadge::ARBadge(long badgeID, std::string badgePath, std::string badgeTitle, std::string badgeDescription,
                 std::string badgeDate, long numberOfTimesEarned)
    : badgeID(badgeID),
      badgePath(std::move(badgePath)),
      badgeTitle(std::move(badgeTitle)),
      badgeDescription(std::move(badgeDescription)),
      badgeDate(std::move(badgeDate)),
      numberOfTimesEarned(numberOfTimesEarned) {}

ARBadge::~ARBadge() = default;

void ARBadge::place(const platform::ar::RaycastResult& result, platform::Color frameColor) {
    anchor = std::make_shared<platform::ar::AnchorEntity>(
        platform::ar::AnchoringTarget::world(Transform(result.worldTransform)));
    initialRaycastResult = result;
    const bool vertical = result.targetAlignment == platform::ar::PlaneAlignment::Vertical;
    isVertical = vertical;

    // The anchor, the hit and isVertical are already set, so a badge without a type still gets an
    // anchor, with nothing under it.
    if (!badgetype) {
        platform::Log::info(BadgeLogCategory, NoTypeMessage);
        return;
    }
    switch (*badgetype) {
        case BadgeType::framedBadge:
            modelEntity = makeFramedModel(vertical, badgePath, frameColor);
            if (modelEntity) anchor->addChild(modelEntity, false);
            break;
        case BadgeType::modeledBadge:
            modelEntity = ModelEntity::load(badgePath);
            if (modelEntity) {
                // Gestures find entities through collision shapes; without these the loaded model
                // could not be tapped.
                modelEntity->generateCollisionShapes(true);
                anchor->addChild(modelEntity, false);
            }
            break;
        case BadgeType::animatedBadge:
            modelEntity = std::make_shared<ModelEntity>();
            break;
    }
}

std::shared_ptr<ModelEntity> ARBadge::makeFramedModel(bool vertical, const std::string& path, platform::Color frameColor) {
    // Earlier entities go with the earlier placement.
    frameEntity = makeFrameEntity(vertical, frameColor);
    // All three members are replaced before the frame is checked, so after a failed load none
    // still points at an earlier placement.
    canvasEntity = makeCanvasEntity(vertical);
    badgeEntity = makeBadgeImageEntity(vertical, path);
    // A badge without its frame could be neither seen nor tapped: build no model at all.
    if (!frameEntity) return nullptr;
    // With false a plate's transform is taken as relative to the frame, so the plates follow the
    // frame's half turn; keeping their world pose would cancel it.
    frameEntity->addChild(canvasEntity, false);
    frameEntity->addChild(badgeEntity, false);
    frameEntity->generateCollisionShapes(true);
    // The loaded frame's root draws nothing itself, yet the gestures need a shape on the entity
    // they move: one box round its parts.
    std::optional<platform::ar::BoundingBox> all;
    for (const auto& child : frameEntity->children()) {
        auto model = child->components().get<platform::ar::ModelComponent>();
        if (!model) continue;
        const auto bounds = model->mesh.bounds();
        // Only the child's position shifts its bounds, not its rotation. For a table plate, 0.1775
        // deep and placed at z 0.0245, the z range becomes -0.06425 to 0.11325.
        const platform::ar::Float3 low = bounds.min + child->position(), high = bounds.max + child->position();
        // The first model starts the box; starting from zeros would always stretch it to the
        // frame's origin.
        if (!all) all = platform::ar::BoundingBox{low, high};
        all->min = {std::min(all->min.x, low.x), std::min(all->min.y, low.y), std::min(all->min.z, low.z)};
        all->max = {std::max(all->max.x, high.x), std::max(all->max.y, high.y), std::max(all->max.z, high.z)};
    }
    // A root with a model of its own keeps the shape generated above. The box is placed at the
    // centre of the parts, which need not be the root's origin.
    if (all && !frameEntity->model())
        frameEntity->setCollision({{platform::ar::CollisionShape::box(all->extents(), all->center())}});
    return frameEntity;
}

std::shared_ptr<ModelEntity> ARBadge::makeFrameEntity(bool vertical, platform::Color frameColor) {
    const char* resource = vertical ? WallFrameResource : TableFrameResource;
    auto frame = ModelEntity::load(resource);
    if (!frame) {
        platform::Log::error(BadgeLogCategory, std::string("badge frame \"") + resource + "\" missing: the badge is not built");
        return nullptr;
    }
    // Nothing is skipped here, as the plates are not attached yet.
    recolour(*frame, frameMaterial(frameColor), nullptr, nullptr);
    frame->setTransform(Transform({1, 1, 1}, Quaternion::fromEulerAngles({0, Pi, 0}, RotationOrder::YXZ), {}));
    return frame;
}

std::shared_ptr<ModelEntity> ARBadge::makeCanvasEntity(bool vertical) {
    platform::ar::SimpleMaterial material;
    material.color = platform::ar::MaterialColor::white();
    return plate(vertical, material);
}

std::shared_ptr<ModelEntity> ARBadge::makeBadgeImageEntity(bool vertical, const std::string& path) {
    platform::ar::SimpleMaterial material;
    // With an empty path no texture is loaded and the plate stays plain.
    if (!path.empty()) material.texture = platform::ar::TextureResource::load(platform::URL::fileURL(path));
    material.color = {1, 1, 1, 0.99f};
    return plate(vertical, material);
}

platform::ar::SimpleMaterial ARBadge::frameMaterial(platform::Color color) {
    return platform::ar::SimpleMaterial(arMaterialColor(color), 0, 0);
}

void ARBadge::applyFrameColor(platform::Color color) {
    // The plates hang under the frame, so they are named as exceptions; otherwise the canvas would
    // lose its white and the badge its picture. Without a frame this does nothing, and the colour
    // is not remembered for a later place.
    if (frameEntity) recolour(*frameEntity, frameMaterial(color), canvasEntity.get(), badgeEntity.get());
}

}  // namespace zova
