#pragma once
// One earned badge as the AR screens handle it: what it shows, the entities that show it in the
// room, the world anchor it was placed at and the two colours the learner picked. Lives in a
// std::shared_ptr; equal to another badge only when their ids are. Main thread.
//
// The badge owns its entities and its anchor; the frame holds the canvas and the image plate, the
// anchor holds the root entity. Adding the anchor to a scene and removing it is the caller's job.

#include <memory>
#include <optional>
#include <string>

#include "Platform/ar/RaycastResult.hpp"
#include "Platform/ar/SimpleMaterial.hpp"
#include "Platform/foundation/UUID.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/declarative/ObservableObject.hpp"
#include "Platform/ui/declarative/Published.hpp"

namespace platform::ar {
class AnchorEntity;
class ModelEntity;
class TrackedRaycast;
}  // namespace platform::ar

namespace zova {

enum class BadgeType {
    // The badge image on a canvas inside a picture frame.
    framedBadge,
    // A model resource named by the badge's path.
    modeledBadge,
    // An empty model entity; its content comes from elsewhere.
    animatedBadge,
};

class ARBadge : public platform::declarative::ObservableObject {
public:
    // Resources of the two frames: hanging on a wall, standing on a table.
    static constexpr const char* WallFrameResource = "SimpleFrame-Dark.usdz";
    static constexpr const char* TableFrameResource = "SimpleFrame-Upright-Dark.usdz";
    static constexpr const char* NoTypeMessage = "DEBUG: BadgeType not set";

    ARBadge(long badgeID, std::string badgePath, std::string badgeTitle, std::string badgeDescription,
            std::string badgeDate, long numberOfTimesEarned);
    ~ARBadge() override;

    platform::UUID id;
    platform::UUID uuid;
    long badgeID = 0;
    // A framed badge's image file; a modeled badge's model resource.
    std::string badgePath;
    std::string badgeTitle;
    std::string badgeDescription;
    std::string badgeDate;
    long numberOfTimesEarned = 0;
    std::shared_ptr<platform::ar::ModelEntity> modelEntity;
    std::shared_ptr<platform::ar::ModelEntity> frameEntity;
    std::shared_ptr<platform::ar::ModelEntity> canvasEntity;
    std::shared_ptr<platform::ar::ModelEntity> badgeEntity;
    std::shared_ptr<platform::ar::AnchorEntity> anchor;
    std::shared_ptr<platform::ar::TrackedRaycast> trackedRaycast;
    std::optional<platform::ar::RaycastResult> initialRaycastResult;
    std::optional<BadgeType> badgetype = BadgeType::framedBadge;
    std::optional<bool> isVertical;
    platform::declarative::Published<platform::Color> selectedFrameColor{*this, platform::Color::white()};
    platform::declarative::Published<platform::Color> selectedCanvasColor{*this, platform::Color::white()};

    // Anchors the badge at the result (replacing an earlier anchor) and builds its entities.
    void place(const platform::ar::RaycastResult& result, platform::Color frameColor);

    // The frame with the canvas and the image plate as children, with collision shapes; none (and
    // one log line) when the frame resource cannot be loaded.
    std::shared_ptr<platform::ar::ModelEntity> makeFramedModel(bool vertical, const std::string& path,
                                                               platform::Color frameColor);
    std::shared_ptr<platform::ar::ModelEntity> makeFrameEntity(bool vertical, platform::Color frameColor);
    std::shared_ptr<platform::ar::ModelEntity> makeCanvasEntity(bool vertical);
    std::shared_ptr<platform::ar::ModelEntity> makeBadgeImageEntity(bool vertical, const std::string& path);

    // The frame's own parts (not the canvas or the image plate) drawn in one simple material of
    // the colour, as the frame is built: what a frame colour choice does to a placed badge.
    void applyFrameColor(platform::Color color);
    static platform::ar::SimpleMaterial frameMaterial(platform::Color color);

    bool operator==(const ARBadge& other) const { return id == other.id; }
};

}  // namespace zova
