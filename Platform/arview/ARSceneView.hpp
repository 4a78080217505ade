#pragma once
// A view of AR content: the scene's entities seen through the session's camera. Main thread.
//
// Projection: a pinhole camera at the session's camera transform (identity before the first
// frame) with a 60° vertical field of view and the view's aspect (bounds width over height); the
// bounds' centre lies on the camera's forward axis, y grows downwards (PinholeCamera). A screen
// point gives the ray from the camera through it.
//
// Each session frame moves the anchors held to the camera onto it and redraws. The drawing (and
// a snapshot's bitmap) has no camera picture: a neutral backdrop, the detected planes as
// translucent outlines, and the collision boxes of the entities enabled in the hierarchy,
// filled with the colour of their model's first material (white without one), nearest last.
//
// Description: `ARSceneView tracking=normal planes=2 anchors=3 entities=["FocusEntity", …]`: the
// camera's tracking state (normal, limited(reason), notAvailable), the planes of the current
// frame, the scene's anchors, and the names of the scene's named entities, anchor by anchor,
// depth first.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/ar/Float2.hpp"
#include "Platform/ar/Float3.hpp"
#include "Platform/ar/Float4x4.hpp"
#include "Platform/ar/PlaneAlignment.hpp"
#include "Platform/ar/Ray.hpp"
#include "Platform/ar/RaycastResult.hpp"
#include "Platform/ar/RaycastTarget.hpp"
#include "Platform/arview/ARViewEnvironment.hpp"
#include "Platform/arview/EntityGestures.hpp"
#include "Platform/ui/core/View.hpp"

namespace platform {
class GestureRecognizer;
class GestureRecognizerDelegate;
class Image;
}  // namespace platform

namespace platform::ar {

class Entity;
class PinholeCamera;
class Scene;
class SceneUpdateSubscription;
class Session;

class ARSceneView : public View {
public:
    using SnapshotCompletion = std::function<void(std::shared_ptr<Image> image)>;

    // A fresh scene, and a session over the demo room (not running) unless one is given.
    explicit ARSceneView(Rect frame = {}, std::shared_ptr<Session> session = nullptr);
    ~ARSceneView() override;
    std::string_view className() const override { return "ARSceneView"; }

    Scene& scene() const { return *scene_; }
    Session& session() const { return *session_; }
    const std::shared_ptr<Session>& sharedSession() const { return session_; }

    ARViewEnvironment& environment() { return environment_; }
    const ARViewEnvironment& environment() const { return environment_; }

    // World from camera: the current frame's, identity before the first frame.
    Float4x4 cameraTransform() const;
    // None while the bounds are empty.
    std::optional<PinholeCamera> camera() const;
    // Where a world point shows in the bounds; none behind the camera or with empty bounds.
    std::optional<Point> project(Float3 worldPoint) const;
    // From the camera through the point; none with empty bounds.
    std::optional<Ray> ray(Point point) const;

    // The nearest entity whose collision box the point's ray meets; none otherwise.
    std::shared_ptr<Entity> entity(Point point) const;
    // The session's raycast along the point's ray, nearest first.
    std::vector<RaycastResult> raycast(Point point, RaycastTarget target, PlaneAlignment alignment) const;

    // The recognisers of the chosen gestures, added to this view, in the order translation,
    // rotation, scale. They begin only on touches that start on the entity (or its children);
    // an entity's twist and pinch go on together.
    // None for an entity without a CollisionComponent.
    std::vector<std::shared_ptr<GestureRecognizer>> installGestures(EntityGestures gestures,
                                                                   const std::shared_ptr<Entity>& entity);

    // The scene as drawn now, at the display scale, handed to the completion on a later main
    // turn; none with empty bounds. There is no high dynamic range: the flag is accepted for the
    // callers that pass it.
    void snapshot(bool saveToHDR, SnapshotCompletion completion);

    void draw(GraphicsContext& context, const Rect& rect) override;
    void describeInto(DescribeNode& node) const override;

private:
    void frameArrived();

    std::shared_ptr<Scene> scene_;
    std::shared_ptr<Session> session_;
    ARViewEnvironment environment_;
    std::shared_ptr<SceneUpdateSubscription> frames_;
    // The delegate of the entity gestures, which hold it weakly.
    std::shared_ptr<GestureRecognizerDelegate> gesturePairing_;
};

}  // namespace platform::ar
