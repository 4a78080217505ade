#pragma once
// A mesh as the data it is generated from, centred on its origin: a plane lying in X and Z
// (facing +Y) or a box. A plain value, any thread.
//
// Sizes below zero count as zero and the corner radius stays between zero and half the
// smallest side, so a mesh is always one that can be made.

#include "Platform/ar/BoundingBox.hpp"

namespace platform::ar {

struct MeshResource {
    enum class Shape { Plane, Box };

    Shape shape = Shape::Box;
    // Width (X), height (Y, zero for a plane) and depth (Z), in metres.
    Float3 size;
    float cornerRadius = 0;
    // A box whose six faces are separate parts, one material each.
    bool splitFaces = false;

    static MeshResource plane(float width, float depth, float cornerRadius = 0);
    static MeshResource box(float width, float height, float depth, float cornerRadius = 0, bool splitFaces = false);
    static MeshResource box(float side) { return box(side, side, side); }

    BoundingBox bounds() const { return {size * -0.5f, size * 0.5f}; }

    bool operator==(const MeshResource&) const = default;
};

}  // namespace platform::ar
