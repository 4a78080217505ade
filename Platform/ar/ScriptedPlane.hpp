#pragma once
// A flat surface of a scripted world: where it lies, when the tracker detects it and how its
// extent grows. A plain value, any thread.

#include <vector>

#include "Platform/ar/Float3.hpp"
#include "Platform/ar/Float4x4.hpp"
#include "Platform/ar/PlaneAnchor.hpp"

namespace platform::ar {

struct ScriptedPlane {
    // The extent across the plane's X and Z at a world time (seconds since tracking started).
    struct ExtentKey {
        double time = 0;
        float x = 0;
        float z = 0;
    };

    PlaneAnchor::Alignment alignment = PlaneAnchor::Alignment::Horizontal;
    // Its Y axis is the surface normal.
    Float4x4 transform;
    Float3 center;
    double appearsAt = 0;
    // In time order: linear between keys, the first before them, the last after; none is a
    // zero extent.
    std::vector<ExtentKey> extentKeys;

    Float3 extentAt(double time) const;

    // Facing up.
    static ScriptedPlane floor(Float3 position, double appearsAt, std::vector<ExtentKey> extentKeys);
    // Horizontal and upside down: its Y axis points down.
    static ScriptedPlane ceiling(Float3 position, double appearsAt, std::vector<ExtentKey> extentKeys);
    // Vertical, its Y axis `facing` (horizontal; made so), its Z axis down.
    static ScriptedPlane wall(Float3 position, Float3 facing, double appearsAt, std::vector<ExtentKey> extentKeys);
};

}  // namespace platform::ar
