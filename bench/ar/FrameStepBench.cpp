// One AR frame step over 30 placed model entities: each entity turned and its world matrix read,
// then the entity hit test from the screen centre; against the same turns, matrices and slab tests
// as bare loops over plain arrays of boxes. The ways alternate in one run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

#include "Platform/ar/AnchorEntity.hpp"
#include "Platform/ar/EntityHitTest.hpp"
#include "Platform/ar/Float4x4.hpp"
#include "Platform/ar/ModelEntity.hpp"
#include "Platform/ar/PinholeCamera.hpp"
#include "Platform/ar/Scene.hpp"

namespace {

using namespace platform::ar;

constexpr int entityCount = 30;
constexpr int framesPerRound = 20'000;
const Float3 boxSize{0.2f, 0.2f, 0.2f};

// A 6 × 5 grid 2 to 3.5 m ahead, the camera's forward axis through the middle of one box.
Float3 placement(int i) { return {0.3f * float(i % 6 - 3), 0.3f * float(i / 6 - 2), -1.0f - 0.05f * float(i)}; }
// Depends only on the frame and the box, so both sides get the same turns. Box 5 in frame 10
// stands at 0.1 + 1.0 = 1.1 radians about the vertical axis.
Quaternion turn(int frame, int i) { return Quaternion::fromAngleAxis(0.01f * float(frame) + 0.2f * float(i), {0, 1, 0}); }

struct Placed {
    Scene scene;
    std::shared_ptr<AnchorEntity> anchor = std::make_shared<AnchorEntity>();
    std::vector<std::shared_ptr<ModelEntity>> entities;
    Placed() {
        // Must match the anchor in Bare. With placement added, box 15 ends up at x 0, y 0 and z -1
        // - 1.75 = -2.75, straight ahead of the camera.
        anchor->setPosition({0, 0, -1});
        for (int i = 0; i < entityCount; ++i) {
            auto entity = std::make_shared<ModelEntity>("box");
            entity->setPosition(placement(i));
            entity->setCollision({{CollisionShape::box(boxSize)}});
            anchor->addChild(entity);
            entities.push_back(entity);
        }
        scene.addAnchor(anchor);
    }
};

// The same boxes as plain values: the anchor's matrix, each box's transform and world matrix.
struct Bare {
    Float4x4 anchor = Float4x4::translation({0, 0, -1});
    Transform transforms[entityCount];
    Float4x4 worlds[entityCount];
    Bare() {
        for (int i = 0; i < entityCount; ++i) transforms[i].translation = placement(i);
    }
};

// Gives the index of the nearest box the ray meets, or -1 for none. The ray is carried into each
// box's own space, where the turned box is axis-aligned and one slab test per axis is enough. The
// world matrices must be up to date before the call.
int bareNearest(const Bare& bare, const Ray& ray) {
    int nearest = -1;
    float best = std::numeric_limits<float>::infinity();
    const Float3 half = boxSize * 0.5f;
    for (int i = 0; i < entityCount; ++i) {
        Float4x4 inverse = bare.worlds[i].affineInverse();
        Float3 o = inverse.transformPoint(ray.origin);
        Float3 d = inverse.transformDirection(ray.direction);
        float enter = -std::numeric_limits<float>::infinity(), leave = std::numeric_limits<float>::infinity();
        const float os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z}, hs[3] = {half.x, half.y, half.z};
        bool miss = false;
        for (int a = 0; a < 3 && !miss; ++a) {
            // The ray runs parallel to this pair of faces, so a division would be meaningless and
            // the origin decides: outside the slab is a miss, inside leaves enter and leave as
            // they are.
            if (std::fabs(ds[a]) < 1e-12f) {
                miss = os[a] < -hs[a] || os[a] > hs[a];
                continue;
            }
            // Distances to the two faces, swapped when the ray runs against the axis. Origin 2.75,
            // direction -1 and half size 0.1 give 2.85 and 2.65, so the ray enters at 2.65 and
            // leaves at 2.85.
            float n = (-hs[a] - os[a]) / ds[a], f = (hs[a] - os[a]) / ds[a];
            if (n > f) std::swap(n, f);
            enter = std::max(enter, n);
            leave = std::min(leave, f);
        }
        // A hit needs a stretch of the ray that lies in all three slabs at once; a negative leave
        // puts the box behind the origin.
        if (miss || leave < enter || leave < 0.0f) continue;
        // An origin inside the box gives a negative enter, taken as distance 0. On equal distances
        // the lower index stays.
        float distance = std::max(enter, 0.0f);
        if (distance < best) best = distance, nearest = i;
    }
    return nearest;
}

void BM_FrameStepAgainstBareLoops(benchmark::State& state) {
    Placed placed;
    Bare bare;
    const PinholeCamera camera(Float4x4::identity(), {390, 844});
    const Float2 centre{195, 422};
    double throughScene = 0, throughLoops = 0;
    bool same = true;
    int frame = 0;
    for (auto _ : state) {
        int sceneHit = -1, bareHit = -1;
        auto t0 = std::chrono::steady_clock::now();
        for (int f = 0; f < framesPerRound; ++f) {
            float reach = 0;
            for (int i = 0; i < entityCount; ++i) {
                placed.entities[i]->setOrientation(turn(frame + f, i));
                // The sum gives the matrix read a use, so that the compiler cannot drop it.
                reach += placed.entities[i]->worldMatrix().columns[3].z;
            }
            benchmark::DoNotOptimize(reach);
            auto hit = EntityHitTest::nearest(placed.scene, camera.ray(centre));
            // The entity is turned into its index to compare with bareNearest; one not in the list
            // would give 30 and so never match.
            sceneHit = hit ? int(std::find(placed.entities.begin(), placed.entities.end(), hit->entity) - placed.entities.begin()) : -1;
            benchmark::DoNotOptimize(sceneHit);
        }
        auto t1 = std::chrono::steady_clock::now();
        for (int f = 0; f < framesPerRound; ++f) {
            float reach = 0;
            for (int i = 0; i < entityCount; ++i) {
                bare.transforms[i].rotation = turn(frame + f, i);
                bare.worlds[i] = bare.anchor * bare.transforms[i].matrix();
                reach += bare.worlds[i].columns[3].z;
            }
            benchmark::DoNotOptimize(reach);
            bareHit = bareNearest(bare, camera.ray(centre));
            benchmark::DoNotOptimize(bareHit);
        }
        auto t2 = std::chrono::steady_clock::now();
        frame += framesPerRound;
        // Only the last frame of each round is compared, and a miss on both sides counts as
        // disagreement.
        same = same && sceneHit >= 0 && sceneHit == bareHit;
        throughScene += std::chrono::duration<double, std::micro>(t1 - t0).count();
        throughLoops += std::chrono::duration<double, std::micro>(t2 - t1).count();
    }
    double frames = double(state.iterations()) * framesPerRound;
    state.counters["scene_us"] = throughScene / frames;
    state.counters["loops_us"] = throughLoops / frames;
    state.counters["ratio"] = throughLoops > 0 ? throughScene / throughLoops : 0;
    state.counters["same_hit"] = same ? 1 : 0;
    std::printf("AR frame step: the scene's %.2f times the bare loops' time\n",
                throughLoops > 0 ? throughScene / throughLoops : 0);
}
// Ten fixed rounds give 10 × 20 000 = 200 000 frames a side. The time the library reports is for
// both loops together.
BENCHMARK(BM_FrameStepAgainstBareLoops)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
