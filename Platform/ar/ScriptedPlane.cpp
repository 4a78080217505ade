/*
 * Builds floors, ceilings and walls as a rotation plus a position, and works out a plane's extent
 * at a given time from its keys. The three factories differ only in alignment and rotation, and
 * share one helper that fills in the plane; its centre keeps the default.
 */
#include "Platform/ar/ScriptedPlane.hpp"

#include <cmath>
#include <numbers>

#include "Platform/ar/Quaternion.hpp"

namespace platform::ar {

namespace {

ScriptedPlane scriptedPlaneAt(PlaneAnchor::Alignment alignment, Quaternion rotation, Float3 position, double appearsAt,
                              std::vector<ScriptedPlane::ExtentKey> keys) {
    ScriptedPlane plane;
    plane.alignment = alignment;
    plane.transform = Float4x4::affine(rotation.matrix(), position);
    plane.appearsAt = appearsAt;
    plane.extentKeys = std::move(keys);
    return plane;
}

}  // namespace

Float3 ScriptedPlane::extentAt(double time) const {
    if (extentKeys.empty()) return {};
    // From here on time is later than the first key, so every pass of the loop has a key before
    // it.
    if (time <= extentKeys.front().time) return {extentKeys.front().x, 0, extentKeys.front().z};
    for (std::size_t i = 1; i < extentKeys.size(); ++i) {
        const ExtentKey& a = extentKeys[i - 1];
        const ExtentKey& b = extentKeys[i];
        if (time > b.time) continue;
        // With keys 0.5 by 0.5 at 1.5 s and 3 by 4 at 5 s, time 3.25 gives f = 0.5 and an extent
        // of 1.75 by 2.25.
        auto f = static_cast<float>(b.time > a.time ? (time - a.time) / (b.time - a.time) : 1.0);
        return {a.x + (b.x - a.x) * f, 0, a.z + (b.z - a.z) * f};
    }
    return {extentKeys.back().x, 0, extentKeys.back().z};
}

ScriptedPlane ScriptedPlane::floor(Float3 position, double appearsAt, std::vector<ExtentKey> extentKeys) {
    return scriptedPlaneAt(PlaneAnchor::Alignment::Horizontal, Quaternion::identity(), position, appearsAt,
                           std::move(extentKeys));
}

ScriptedPlane ScriptedPlane::ceiling(Float3 position, double appearsAt, std::vector<ExtentKey> extentKeys) {
    // Half a turn about X points Y down and reverses Z, but leaves X alone.
    return scriptedPlaneAt(PlaneAnchor::Alignment::Horizontal,
                           Quaternion::fromAngleAxis(std::numbers::pi_v<float>, {1, 0, 0}), position, appearsAt,
                           std::move(extentKeys));
}

ScriptedPlane ScriptedPlane::wall(Float3 position, Float3 facing, double appearsAt, std::vector<ExtentKey> extentKeys) {
    // A quarter turn about X tips Y onto +Z; the turn about Y then swings it to the facing.
    float heading = std::atan2(facing.x, facing.z);
    // The right-hand factor turns first. Facing (1, 0, 0) gives a heading of π/2, which swings +Z
    // onto +X. The Y part of the facing is not read.
    Quaternion rotation = Quaternion::fromAngleAxis(heading, {0, 1, 0}) *
                          Quaternion::fromAngleAxis(std::numbers::pi_v<float> / 2, {1, 0, 0});
    return scriptedPlaneAt(PlaneAnchor::Alignment::Vertical, rotation, position, appearsAt, std::move(extentKeys));
}

}  // namespace platform::ar
