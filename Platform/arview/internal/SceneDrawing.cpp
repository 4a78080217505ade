/*
 * Draws in painter's order, with no depth buffer: what comes later covers what came before. The
 * backdrop goes first, then the frame's planes straight to the context, then one list of polygons
 * sorted from far to near. Box faces and flat models both enter that list through projectClipped,
 * which cuts and projects them and gives the depth used for sorting. Without a camera only the
 * backdrop is drawn.
 */
#include "Platform/arview/internal/SceneDrawing.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <variant>
#include <vector>

#include "Platform/ar/Entity.hpp"
#include "Platform/ar/CollisionComponent.hpp"
#include "Platform/ar/CollisionShape.hpp"
#include "Platform/ar/AnchorEntity.hpp"
#include "Platform/ar/Float4x4.hpp"
#include "Platform/ar/PlaneGeometry.hpp"
#include "Platform/ar/Frame.hpp"
#include "Platform/ar/ModelComponent.hpp"
#include "Platform/ar/PinholeCamera.hpp"
#include "Platform/ar/Scene.hpp"
#include "Platform/ar/internal/SceneCollisionShapes.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/geometry/Path.hpp"

namespace platform::ar {

namespace {

// Metres ahead of the camera where polygons are cut.
constexpr float nearDistance = 0.01f;

// One face ready to paint: points already projected, and the mean distance ahead of the camera as
// its sort key.
struct Polygon {
    std::vector<Point> points;
    float depth = 0;
    Color fill;
    Color edge;
    double edgeWidth = 1;
};

// The polygon (world points) cut to what lies beyond the near plane, projected; empty when
// nothing of it is in front.
std::vector<Point> projectClipped(const PinholeCamera& camera, const Float4x4& cameraFromWorld,
                                  const std::vector<Float3>& world, float& depth) {
    std::vector<Float3> local;
    local.reserve(world.size());
    for (Float3 p : world) local.push_back(cameraFromWorld.transformPoint(p));
    // One pass of Sutherland-Hodgman against z = -near (in front is z below it).
    std::vector<Float3> kept;
    // Walks the edges from a to b, the last one back to the first corner. A corner in front is
    // kept and a crossing edge adds its crossing point, so a quad with one corner cut off comes
    // out with five points.
    for (std::size_t i = 0; i < local.size(); ++i) {
        Float3 a = local[i], b = local[(i + 1) % local.size()];
        bool aIn = a.z <= -nearDistance, bIn = b.z <= -nearDistance;
        if (aIn) kept.push_back(a);
        if (aIn != bIn) {
            // The ends lie on different sides of the plane, so the divisor is not zero. From a.z =
            // -0.51 to b.z = 0.49 the plane at -0.01 is met at t = 0.5 / 1 = 0.5.
            float t = (-nearDistance - a.z) / (b.z - a.z);
            kept.push_back(a + (b - a) * t);
        }
    }
    std::vector<Point> points;
    if (kept.size() < 3) return points;
    depth = 0;
    for (Float3 p : kept) {
        depth += -p.z;
        // The point is in camera space here, so it goes back to world space before it is
        // projected.
        auto projected = camera.project(camera.transform().transformPoint(p));
        points.push_back({projected.point.x, projected.point.y});
    }
    // The mean is over the points kept, so a polygon cut by the near plane is sorted by the part
    // that remains: depths of 1, 1, 3 and 3 give 2.
    depth /= float(kept.size());
    return points;
}

Color colorOf(const MaterialColor& c) { return {c.red, c.green, c.blue, c.alpha}; }

// The first material's colour; an unlit one's alpha is its tint's.
Color fillOf(const Entity& entity) {
    const auto* model = entity.components().find<ModelComponent>();
    if (!model || model->materials.empty()) return Color::white();
    const Material& first = model->materials.front();
    if (const auto* simple = std::get_if<SimpleMaterial>(&first)) return colorOf(simple->color);
    // std::get throws if the material is neither simple nor unlit, so a further kind of material
    // needs its own branch before this.
    const auto& unlit = std::get<UnlitMaterial>(first);
    Color c = colorOf(unlit.color);
    // The two alphas multiply: a colour at 0.5 under a tint at 0.5 is filled at 0.25.
    c.a *= unlit.tint.alpha;
    return c;
}

// The alpha is raised to at least 0.6, so that a faint fill still gets a readable outline.
Color darker(Color c) { return {c.r * 0.55, c.g * 0.55, c.b * 0.55, std::max(c.a, 0.6)}; }

// The faces of a box the camera sees.
void collectBox(const CollisionShape& shape, const Float4x4& world, Color fill, const PinholeCamera& camera,
                const Float4x4& cameraFromWorld, std::vector<Polygon>& out) {
    const Float4x4 box = world * shape.localTransform.matrix();
    const Float3 half = shape.boxSize * 0.5f;
    std::array<Float3, 8> corners;
    // Bits 0, 1 and 2 of the index choose the positive x, y and z side: corner 5 (binary 101) is
    // at +x, -y, +z. The face table below depends on this numbering.
    for (int i = 0; i < 8; ++i)
        corners[i] =
            box.transformPoint({(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z});
    // Rows are the -x, +x, -y, +y, -z and +z faces. Neighbours in a row differ in one bit, so the
    // outline follows the edges and never crosses the face.
    static constexpr int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                        {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    const Float3 middle = box.translationPart();
    const Float3 eye = camera.transform().translationPart();
    for (const auto& face : faces) {
        // Faces turned away are hidden by the box itself (and their edges would show).
        const Float3 centre = (corners[face[0]] + corners[face[1]] + corners[face[2]] + corners[face[3]]) * 0.25f;
        const Float3 outward = centre - middle;
        // For a 1 m cube at the origin and an eye at z = 3, the +z face gives 0.5 * 2.5 > 0 and
        // stays, the -z face -0.5 * 3.5 and goes. A box with no thickness has a zero outward
        // vector on its flat faces, which are kept as they have no side to judge.
        if (length(outward) > 0 && dot(outward, eye - centre) <= 0) continue;
        Polygon polygon;
        const std::vector<Float3> quad{corners[face[0]], corners[face[1]], corners[face[2]], corners[face[3]]};
        polygon.points = projectClipped(camera, cameraFromWorld, quad, polygon.depth);
        if (polygon.points.empty()) continue;
        polygon.fill = fill;
        polygon.edge = darker(fill);
        out.push_back(std::move(polygon));
    }
}

// Enabled entities (under enabled ancestors) whose model is a plane and that have no collision
// shape, depth first in the scene's order.
template <class Visit>
void forEachFlatModel(const Entity& entity, const Visit& visit) {
    if (!entity.isEnabled()) return;
    const auto* model = entity.components().find<ModelComponent>();
    // Planes with a collision component are left to the collision pass, so they do not enter the
    // list from both.
    if (model && model->mesh.shape == MeshResource::Shape::Plane && !entity.components().has<CollisionComponent>())
        visit(entity, model->mesh, entity.worldMatrix());
    for (const auto& child : entity.children()) forEachFlatModel(*child, visit);
}

template <class Visit>
void forEachFlatModel(const Scene& scene, const Visit& visit) {
    for (const auto& anchor : scene.anchors()) forEachFlatModel(*anchor, visit);
}

// Needs at least one point, as front() on an empty vector is undefined; callers check for empty
// first.
Path pathOf(const std::vector<Point>& points) {
    Path path;
    path.moveTo(points.front());
    for (std::size_t i = 1; i < points.size(); ++i) path.lineTo(points[i]);
    path.close();
    return path;
}

}  // namespace

void drawScene(GraphicsContext& g, const Rect& rect, const PinholeCamera* camera, const Scene& scene,
               const std::optional<Frame>& frame) {
    // The clip set next must not outlast this call, so both ways out restore the state.
    g.saveState();
    g.clipToRect(rect);
    g.drawLinearGradient({Color::fromHex(0x8A8E94), Color::fromHex(0x4F5358)}, {0, 1}, {rect.midX(), rect.minY()},
                         {rect.midX(), rect.maxY()});
    if (!camera) {
        g.restoreState();
        return;
    }
    const Float4x4 cameraFromWorld = camera->transform().affineInverse();

    if (frame) {
        // Planes are painted before the faces and not sorted with them, so entities cover them
        // even where a plane is nearer.
        for (const PlaneAnchor& plane : frame->anchors) {
            std::vector<Float3> corners;
            for (Float3 local : plane.geometry().boundaryVertices) corners.push_back(plane.transform.transformPoint(local));
            float depth = 0;
            auto points = projectClipped(*camera, cameraFromWorld, corners, depth);
            if (points.empty()) continue;
            Path path = pathOf(points);
            g.setFillColor(Color(0.78, 0.9, 1, 0.22));
            g.fillPath(path);
            g.setStrokeColor(Color::withWhite(1, 0.9));
            g.setLineWidth(2.5);
            g.strokePath(path);
        }
    }

    std::vector<Polygon> faces;
    forEachCollisionShape(scene, [&](const std::shared_ptr<Entity>& entity, const CollisionShape& shape,
                                     const Float4x4& world) {
        collectBox(shape, world, fillOf(*entity), *camera, cameraFromWorld, faces);
    });
    // Flat models without collision (markers, outlines) are drawn too, as their quads.
    forEachFlatModel(scene, [&](const Entity& entity, const MeshResource& mesh, const Float4x4& world) {
        std::vector<Float3> corners;
        for (Float3 local : PlaneGeometry::rectangle({}, mesh.size).boundaryVertices)
            corners.push_back(world.transformPoint(local));
        Polygon polygon;
        polygon.points = projectClipped(*camera, cameraFromWorld, corners, polygon.depth);
        if (polygon.points.empty()) return;
        polygon.fill = fillOf(entity);
        // Edge and fill match, so a marker gets no dark outline; unlike a box face it is also
        // drawn when seen from behind.
        polygon.edge = polygon.fill;
        faces.push_back(std::move(polygon));
    });
    // Far faces first, so the near ones cover them.
    std::stable_sort(faces.begin(), faces.end(), [](const Polygon& a, const Polygon& b) { return a.depth > b.depth; });
    for (const Polygon& face : faces) {
        Path path = pathOf(face.points);
        g.setFillColor(face.fill);
        g.fillPath(path);
        g.setStrokeColor(face.edge);
        g.setLineWidth(face.edgeWidth);
        g.strokePath(path);
    }
    g.restoreState();
}

}  // namespace platform::ar
