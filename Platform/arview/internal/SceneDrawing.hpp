#pragma once
// The AR view's picture of a scene through a camera: a neutral backdrop, the frame's planes as
// translucent outlines, and the collision boxes of the enabled entities filled with their first
// material's colour. Polygons are cut at a near plane just ahead of the camera, so what lies
// partly behind it is drawn only where it is in front. Main thread, like the scene.

#include <optional>

namespace platform {
class GraphicsContext;
struct Rect;
}  // namespace platform

namespace platform::ar {

class PinholeCamera;
class Scene;
struct Frame;

void drawScene(GraphicsContext& g, const Rect& rect, const PinholeCamera* camera, const Scene& scene,
               const std::optional<Frame>& frame);

}  // namespace platform::ar
