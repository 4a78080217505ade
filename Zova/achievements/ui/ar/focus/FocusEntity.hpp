#pragma once
// The placement indicator of the AR view: a small square that floats a metre ahead of the
// camera, facing it, until the camera tracks and a raycast along its view finds a surface; then
// it lies on that surface and follows it smoothly. Off a detected plane the classic style shows
// four corner brackets, on one a closed square; the colored style fills the square in its
// non-tracking, off-plane or on-plane colour. Main thread.
//
// It is an anchor of its view's scene and carries a FocusEntityComponent. The per-frame handler
// holds the indicator while subscribed; the subscription belongs to the scene, so releasing the
// view releases the indicator with it.

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "Platform/ar/AnchorEntity.hpp"
#include "Platform/ar/Camera.hpp"
#include "Platform/ar/Float3.hpp"
#include "Platform/ar/ModelEntity.hpp"
#include "Platform/ar/PlaneAnchor.hpp"
#include "Platform/ar/Quaternion.hpp"
#include "Platform/ar/RaycastResult.hpp"
#include "Platform/ar/SceneUpdateSubscription.hpp"
#include "Platform/foundation/UUID.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Zova/achievements/ui/ar/focus/FocusEntityComponent.hpp"
#include "Zova/achievements/ui/ar/focus/FocusEntityDelegate.hpp"
#include "Zova/achievements/ui/ar/focus/FocusEntitySegment.hpp"
#include "Zova/achievements/ui/ar/focus/HasFocusEntity.hpp"

namespace platform::ar {
class ARSceneView;
}  // namespace platform::ar

namespace zova {

class FocusEntity : public platform::ar::AnchorEntity, public HasFocusEntity {
protected:
    // Only FocusEntity and its subclasses make one, through create().
    struct ConstructionKey {
        explicit ConstructionKey() = default;
    };

public:
    using Segment = FocusEntitySegment;
    using Corner = FocusEntitySegment::Corner;
    using Alignment = FocusEntitySegment::Alignment;
    using PlaneAlignment = platform::ar::PlaneAnchor::Alignment;

    enum class FEError { noScene };

    // Tracking states are equal for the same hit object and cameras both absent or the same
    // object: each frame brings new ones.
    struct State {
        enum class Kind { initializing, tracking };
        Kind kind = Kind::initializing;
        std::shared_ptr<const platform::ar::RaycastResult> raycastResult;
        std::shared_ptr<const platform::ar::Camera> camera;

        static State initializing() { return {}; }
        static State tracking(std::shared_ptr<const platform::ar::RaycastResult> hit,
                              std::shared_ptr<const platform::ar::Camera> camera) {
            return {Kind::tracking, std::move(hit), std::move(camera)};
        }
        bool isTracking() const { return kind == Kind::tracking; }
        bool operator==(const State& other) const {
            return kind == other.kind && raycastResult == other.raycastResult && camera == other.camera;
        }
    };

    static constexpr std::size_t PositionHistoryLength = 10;
    static constexpr std::size_t AlignmentHistoryLength = 20;
    static constexpr float InterpolationStep = 0.15f;
    static constexpr float SameOrientationThreshold = 0.999f;
    static constexpr float UpsideDownThreshold = -0.9f;
    // A quarter turn about X: lying flat, the square faces the camera.
    static constexpr platform::ar::Quaternion QuarterTurnX{0.70710677f, 0, 0, 0.70710677f};

    // Built on the view, in its scene and updating every frame, initializing, segments open.
    [[nodiscard]] static std::shared_ptr<FocusEntity> create(const std::shared_ptr<platform::ar::ARSceneView>& view,
                                                             FocusEntityComponent component);
    [[nodiscard]] static std::shared_ptr<FocusEntity> create(const std::shared_ptr<platform::ar::ARSceneView>& view,
                                                             FocusEntityComponent::Style style);

    // Fields and name only; create() finishes the construction.
    FocusEntity(ConstructionKey, const std::shared_ptr<platform::ar::ARSceneView>& view, FocusEntityComponent component);
    ~FocusEntity() override;
    std::string_view className() const override { return "FocusEntity"; }

    // Moves to another view's scene, keeping auto-update; the old scene keeps it too.
    virtual void attachToView(const std::shared_ptr<platform::ar::ARSceneView>& view);
    // Stops updating, forgets delegate and view, takes its children and itself out.
    virtual void detach();
    virtual bool isAutoUpdating() const { return isAutoUpdating_; }
    virtual void setAutoUpdating(bool on);
    virtual std::shared_ptr<FocusEntityDelegate> delegate() const { return delegate_.lock(); }
    virtual void setDelegate(std::weak_ptr<FocusEntityDelegate> delegate) { delegate_ = std::move(delegate); }
    virtual const State& state() const { return state_; }
    // Runs the state-change handling with the previous state.
    virtual void setState(State state);
    virtual bool onPlane() const { return onPlane_; }
    virtual bool isAnimating() const { return isAnimating_; }
    virtual bool isChangingAlignment() const { return isChangingAlignment_; }
    virtual const std::optional<platform::ar::PlaneAnchor>& currentPlaneAnchor() const { return currentPlaneAnchor_; }
    virtual bool scaleEntityBasedOnDistance() const { return scaleEntityBasedOnDistance_; }
    // False resets the scale to 1; true changes nothing.
    virtual void setScaleEntityBasedOnDistance(bool scale);

    virtual void displayInitializing();
    virtual void displayInFrontOfCamera();
    virtual void displayOffPlane(const platform::ar::RaycastResult& hit);
    virtual void displayOnPlane(const platform::ar::RaycastResult& hit, const platform::ar::PlaneAnchor& planeAnchor);
    virtual void refreshAppearance();
    // One frame: tracking with this frame's hit, or back in front of the camera, initializing.
    virtual void updateOnFrame();

    void refreshAppearanceIfIdle();
    void updateColoredAppearance();

    // This frame's hit along the camera's view: the first on existing plane geometry, else the
    // first estimated one; null without a view or a hit.
    std::shared_ptr<const platform::ar::RaycastResult> raycastFromCamera() const;
    // The first existing-geometry result, else the first estimated one; no other kind.
    static const platform::ar::RaycastResult* preferredHit(const std::vector<platform::ar::RaycastResult>& results);
    // Keeps the last positions and moves to their mean.
    void updatePositionFromHistory();
    // Votes on the hit's alignment and turns toward it.
    void updateAlignment(const platform::ar::RaycastResult& hit);
    // 15 % of the way along the shorter arc.
    static platform::ar::Quaternion interpolateOrientation(const platform::ar::Quaternion& from,
                                                          const platform::ar::Quaternion& to);
    static bool orientationsDiffer(const platform::ar::Quaternion& a, const platform::ar::Quaternion& b);

    void setupClassicSegments(platform::Color color);
    void openSegments();
    void closeSegments();

    std::shared_ptr<platform::ar::ARSceneView> arView() const { return arView_.lock(); }
    const std::shared_ptr<platform::ar::SceneUpdateSubscription>& updateCancellable() const {
        return updateCancellable_;
    }
    const std::shared_ptr<platform::ar::AnchorEntity>& cameraAnchor() const { return cameraAnchor_; }
    const std::optional<PlaneAlignment>& currentAlignment() const { return currentAlignment_; }
    const std::vector<platform::ar::Float3>& recentFocusEntityPositions() const { return recentFocusEntityPositions_; }
    const std::vector<PlaneAlignment>& recentFocusEntityAlignments() const { return recentFocusEntityAlignments_; }
    // Every plane it has lain on, once each, by identifier (as first seen).
    const std::map<platform::UUID, platform::ar::PlaneAnchor>& anchorsOfVisitedPlanes() const {
        return anchorsOfVisitedPlanes_;
    }
    const std::shared_ptr<platform::ar::Entity>& positioningEntity() const { return positioningEntity_; }
    const std::shared_ptr<platform::ar::ModelEntity>& fillPlane() const { return fillPlane_; }

protected:
    // Steps that need the indicator shared: the camera anchor, the first presentation, the
    // scene, the updates and the style's parts.
    virtual void finishConstruction();
    bool hasColoredStyle() const;

    platform::ar::ComponentStore& focusComponentStore() override { return components(); }
    const platform::ar::ComponentStore& focusComponentStore() const override { return components(); }

    std::weak_ptr<platform::ar::ARSceneView> arView_;
    std::shared_ptr<platform::ar::SceneUpdateSubscription> updateCancellable_;
    bool isAutoUpdating_ = false;
    std::weak_ptr<FocusEntityDelegate> delegate_;
    State state_ = State::initializing();
    bool onPlane_ = false;
    bool isAnimating_ = false;
    bool isChangingAlignment_ = false;
    std::shared_ptr<platform::ar::AnchorEntity> cameraAnchor_;
    std::optional<PlaneAlignment> currentAlignment_;
    std::optional<platform::ar::PlaneAnchor> currentPlaneAnchor_;
    std::vector<platform::ar::Float3> recentFocusEntityPositions_;
    std::vector<PlaneAlignment> recentFocusEntityAlignments_;
    std::map<platform::UUID, platform::ar::PlaneAnchor> anchorsOfVisitedPlanes_;
    std::shared_ptr<platform::ar::Entity> positioningEntity_ = std::make_shared<platform::ar::Entity>();
    std::shared_ptr<platform::ar::ModelEntity> fillPlane_;
    bool scaleEntityBasedOnDistance_ = true;
};

}  // namespace zova
