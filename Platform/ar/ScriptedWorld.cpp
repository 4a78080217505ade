/*
 * Stores a script of camera poses and tracking changes in time order and answers what holds at a
 * given time. Both lists are filled through one sorted insert, and the lookups rely on that order
 * and on no two entries sharing a time. Lookups change nothing, so time may be asked for in any
 * order.
 */
#include "Platform/ar/ScriptedWorld.hpp"

#include <algorithm>

#include "Platform/ar/Transform.hpp"

namespace platform::ar {

namespace {

// Keeps `items` in time order with one item per time.
template <typename Item>
void insertByTime(std::vector<Item>& items, Item item) {
    // The first item not earlier than the new one: either its equal in time or the place to insert
    // it.
    auto at = std::lower_bound(items.begin(), items.end(), item.time,
                               [](const Item& existing, double time) { return existing.time < time; });
    if (at != items.end() && at->time == item.time)
        *at = item;
    else
        items.insert(at, item);
}

}  // namespace

void ScriptedWorld::addPoseKey(double time, Float3 position, Quaternion rotation) {
    // Normalised on entry, because slerp and the matrix conversion expect unit rotations.
    insertByTime(poseKeys_, PoseKey{time, position, rotation.normalized()});
}

void ScriptedWorld::addTrackingChange(double time, TrackingState state) {
    insertByTime(trackingChanges_, TrackingChange{time, state});
}

Float4x4 ScriptedWorld::cameraTransform(double time) const {
    if (poseKeys_.empty()) return Float4x4::identity();
    auto pose = [](Float3 position, Quaternion rotation) { return Transform({1, 1, 1}, rotation, position).matrix(); };
    if (time <= poseKeys_.front().time) return pose(poseKeys_.front().position, poseKeys_.front().rotation);
    auto next =
        std::find_if(poseKeys_.begin(), poseKeys_.end(), [time](const PoseKey& key) { return key.time >= time; });
    if (next == poseKeys_.end()) return pose(poseKeys_.back().position, poseKeys_.back().rotation);
    // There is a key before next, since time is already known to be past the first one.
    const PoseKey& a = *(next - 1);
    const PoseKey& b = *next;
    // Times are unique, so the divisor is above zero. In the demo room, time 3 between the keys at
    // 0 and 6 gives f = 0.5, about 5 degrees.
    auto f = static_cast<float>((time - a.time) / (b.time - a.time));
    return pose(a.position + (b.position - a.position) * f, slerp(a.rotation, b.rotation, f));
}

TrackingState ScriptedWorld::trackingState(double time) const {
    TrackingState state = TrackingState::normal();
    for (const TrackingChange& change : trackingChanges_) {
        if (change.time > time) break;
        state = change.state;
    }
    return state;
}

ScriptedWorld ScriptedWorld::demoRoom() {
    ScriptedWorld world;
    world.addTrackingChange(0, TrackingState::limited(TrackingState::Reason::Initializing));
    world.addTrackingChange(0.5, TrackingState::normal());
    constexpr float tenDegrees = 0.174533f;
    world.addPoseKey(0, {}, Quaternion::identity());
    world.addPoseKey(6, {}, Quaternion::fromAngleAxis(tenDegrees, {0, 1, 0}));
    world.addPoseKey(12, {}, Quaternion::identity());
    world.addPlane(ScriptedPlane::floor({0, -1.4f, 0}, 1.5, {{1.5, 0.5f, 0.5f}, {5, 3, 4}}));
    // At full size the wall reaches 1.2 below its centre at -0.2, which is the floor's height of
    // -1.4.
    world.addPlane(ScriptedPlane::wall({0, -0.2f, -2}, {0, 0, 1}, 3, {{3, 1, 0.8f}, {6, 3, 2.4f}}));
    return world;
}

}  // namespace platform::ar
