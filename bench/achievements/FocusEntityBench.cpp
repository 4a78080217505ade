// The focus indicator's per-frame update: 10 000 frames of FocusEntity::updateOnFrame in a
// scripted room (a floor and a wall detected, the tracker's guess under the floor, 30 placed
// badges in the scene), against the same frame outputs computed as bare code: one ray-plane loop
// over the planes, the mean of the last 10 positions, the 20-entry alignment vote and one
// interpolation. The ways alternate in one run.

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

#include "Platform/ar/AnchorEntity.hpp"
#include "Platform/ar/ModelEntity.hpp"
#include "Platform/ar/Scene.hpp"
#include "Platform/ar/ScriptedWorld.hpp"
#include "Platform/ar/Session.hpp"
#include "Platform/ar/WorldTrackingConfiguration.hpp"
#include "Platform/arview/ARSceneView.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Zova/achievements/ui/ar/focus/FocusEntity.hpp"
#include "bench/support/PhoneWindow.hpp"

namespace {

using namespace platform::ar;

// One benchmark iteration runs this many updates each way, so the 10 iterations registered at the
// end time 100,000 frames per way.
constexpr int framesPerRound = 10'000;
constexpr int badgeCount = 30;

ScriptedWorld room() {
    ScriptedWorld world;
    // The angle is -45 degrees about x, so the view direction is about (0, -0.707, -0.707). From
    // the origin that ray meets the floor at distance 1.98, the estimated surface at 2.12 and the
    // wall at 2.83, which makes the floor the nearest hit.
    world.addPoseKey(0, {}, Quaternion::fromAngleAxis(-0.785398f, {1, 0, 0}));
    world.addPlane(ScriptedPlane::floor({0, -1.4f, 0}, 0.05, {{0, 6, 6}}));
    world.addPlane(ScriptedPlane::wall({0, 0, -2}, {0, 0, 1}, 0.05, {{0, 4, 3}}));
    world.addEstimatedSurface({{0, -1.5f, 0}, {0, 1, 0}});
    return world;
}

struct Room {
    benchsupport::PhoneWindow phone;
    std::shared_ptr<Session> session;
    std::shared_ptr<ARSceneView> view;
    std::shared_ptr<zova::FocusEntity> focus;

    Room() {
        platform::Clock::shared().useManualTime(platform::Date(2'000'000'000));
        session = std::make_shared<Session>(room());
        view = std::make_shared<ARSceneView>(platform::Rect{0, 0, 390, 844}, session);
        phone.window->addSubview(view);
        WorldTrackingConfiguration configuration;
        configuration.planeDetection = PlaneDetection::horizontal() | PlaneDetection::vertical();
        session->run(configuration);
        // Frames are stepped before the focus entity exists, and Bare later copies its planes from
        // the session's current frame, so detection has to have happened by then.
        for (int i = 0; i < 12; ++i) session->stepFrame();
        for (int i = 0; i < badgeCount; ++i) {
            // Even indices go on the wall and odd ones on the floor, 15 each, with x running from
            // -1.5 to 1.4. The camera's central ray passes between them: at z = -1 it is at y =
            // -1, well above the floor badges at y = -1.4.
            const bool onWall = i % 2 == 0;
            auto anchor = std::make_shared<AnchorEntity>(AnchoringTarget::world(Transform(
                {1, 1, 1}, Quaternion::identity(),
                onWall ? Float3{-1.5f + 0.1f * float(i), 0.5f, -2} : Float3{-1.5f + 0.1f * float(i), -1.4f, -1})));
            auto model = std::make_shared<ModelEntity>(MeshResource::box(0.18f, 0.18f, 0.02f),
                                                       std::vector<Material>{SimpleMaterial({1, 0, 0, 1}, 0, 0)}, "badge");
            model->generateCollisionShapes(true);
            anchor->addChild(model);
            view->scene().addAnchor(anchor);
        }
        focus = zova::FocusEntity::create(view, zova::FocusEntityComponent::classic());
        // The loops call updateOnFrame themselves, so each counted frame is one explicit call.
        focus->setAutoUpdating(false);
        for (int i = 0; i < 60; ++i) focus->updateOnFrame();
    }
    ~Room() {
        focus->detach();
        view->removeFromSuperview();
    }
};

// The same outputs from plain values: the hit on the nearest plane along the camera's view, the
// mean of the last 10 hit positions and the orientation eased toward the hit's.
struct Bare {
    struct PlaneValue {
        Float3 point;
        Float3 normal;
        Quaternion rotation;
        bool horizontal;
    };
    std::vector<PlaneValue> planes;
    std::array<Float3, 10> positions{};
    // Both histories are rings: the Next index is the slot to overwrite and the Count grows until
    // the ring is full. Until then only the filled slots are read.
    int positionCount = 0, positionNext = 0;
    std::array<bool, 20> horizontals{};
    int alignmentCount = 0, alignmentNext = 0;
    Float3 position;
    Quaternion orientation;

    explicit Bare(const Frame& frame, const ScriptedWorld& world) {
        // Planes are copied once, so anchor changes in later frames are not seen. Each is treated
        // as unbounded, since no extent is kept, and estimated surfaces enter the vote as
        // horizontal.
        for (const EstimatedSurface& surface : world.estimatedSurfaces())
            planes.push_back({surface.point, normalize(surface.normal), surface.orientation(), true});
        for (const PlaneAnchor& anchor : frame.anchors)
            planes.push_back({anchor.transform.translationPart(), normalize(anchor.transform.columns[1].xyz()),
                              Quaternion::fromMatrix(anchor.transform),
                              anchor.alignment == PlaneAnchor::Alignment::Horizontal});
    }

    // When no plane is hit, the step returns early and leaves the position, the vote and the
    // orientation as they were.
    void step(const Float4x4& camera) {
        const Float3 origin = camera.columns[3].xyz(), direction = -camera.columns[2].xyz();
        int nearest = -1;
        float best = std::numeric_limits<float>::infinity();
        for (std::size_t i = 0; i < planes.size(); ++i) {
            const float facing = dot(planes[i].normal, direction);
            // A ray almost parallel to the plane would make the division below blow up.
            if (std::fabs(facing) < 1e-6f) continue;
            // For the floor this is -1.4 / -0.707 = 1.98. Flipping the normal changes the sign of
            // both terms, so either side of a plane can be hit.
            const float t = dot(planes[i].point - origin, planes[i].normal) / facing;
            // Hits behind the camera have a negative t and are dropped; on a tie the plane listed
            // first wins.
            if (t > 0 && t < best) best = t, nearest = int(i);
        }
        if (nearest < 0) return;
        const PlaneValue& plane = planes[std::size_t(nearest)];
        positions[std::size_t(positionNext)] = origin + direction * best;
        positionNext = (positionNext + 1) % 10;
        positionCount = std::min(positionCount + 1, 10);
        Float3 sum;
        for (int i = 0; i < positionCount; ++i) sum += positions[std::size_t(i)];
        position = sum / float(positionCount);

        horizontals[std::size_t(alignmentNext)] = plane.horizontal;
        alignmentNext = (alignmentNext + 1) % 20;
        alignmentCount = std::min(alignmentCount + 1, 20);
        int horizontal = 0;
        for (int i = 0; i < alignmentCount; ++i) horizontal += horizontals[std::size_t(i)] ? 1 : 0;
        // Nothing reads the vote, so without this the compiler could remove the counting loop.
        benchmark::DoNotOptimize(horizontal);

        // Each step covers 15% of the remaining turn. With a fixed target, 60 steps leave 0.85^60,
        // about 0.00006 of the starting angle.
        orientation = slerp(orientation, plane.rotation, 0.15f);
        benchmark::DoNotOptimize(isSameRotation(orientation, plane.rotation, 0.999f));
    }
};

void BM_FocusUpdateAgainstBareCode(benchmark::State& state) {
    Room room;
    Bare bare(*room.session->currentFrame(), room.session->scriptedWorld());
    const Float4x4 camera = room.view->cameraTransform();
    // Matches the 60 updates the focus entity had in Room, so both ways start timing with full
    // histories and a settled orientation.
    for (int i = 0; i < 60; ++i) bare.step(camera);
    double throughEntity = 0, throughBare = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (int f = 0; f < framesPerRound; ++f) room.focus->updateOnFrame();
        auto t1 = std::chrono::steady_clock::now();
        // The camera transform is fetched every frame here, so its cost counts in the bare time.
        for (int f = 0; f < framesPerRound; ++f) bare.step(room.view->cameraTransform());
        auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(bare.position);
        throughEntity += std::chrono::duration<double, std::micro>(t1 - t0).count();
        throughBare += std::chrono::duration<double, std::micro>(t2 - t1).count();
    }
    const double frames = double(state.iterations()) * framesPerRound;
    // Taking the absolute value of the dot product accepts q and -q, which are the same rotation.
    const bool same = length(room.focus->position() - bare.position) < 1e-4f &&
                      std::fabs(std::fabs(dot(room.focus->orientation(), bare.orientation)) - 1) < 1e-4f &&
                      room.focus->onPlane();
    state.counters["entity_us"] = throughEntity / frames;
    state.counters["bare_us"] = throughBare / frames;
    state.counters["ratio"] = throughBare > 0 ? throughEntity / throughBare : 0;
    state.counters["same_output"] = same ? 1 : 0;
    std::printf("Focus update: the indicator's %.2f times the bare code's time\n",
                throughBare > 0 ? throughEntity / throughBare : 0);
}
// The time the library reports per iteration covers both loops together; the per-way figures are
// in the counters.
BENCHMARK(BM_FocusUpdateAgainstBareCode)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
