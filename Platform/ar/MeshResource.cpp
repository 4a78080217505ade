/*
 * Turns requested sizes into mesh descriptions within the type's limits, clamping bad values
 * instead of rejecting them.
 */
#include "Platform/ar/MeshResource.hpp"

#include <algorithm>
#include <cmath>

namespace platform::ar {
namespace {

// NaN and negative sizes both become zero.
float nonNegative(float value) { return value > 0.0f ? value : 0.0f; }

}  // namespace

MeshResource MeshResource::plane(float width, float depth, float cornerRadius) {
    MeshResource mesh;
    mesh.shape = Shape::Plane;
    mesh.size = {nonNegative(width), 0.0f, nonNegative(depth)};
    // The zero height is left out of the minimum, as it would force every radius to zero. A 2 by 1
    // plane asked for radius 3 gets 0.5.
    mesh.cornerRadius = std::min(nonNegative(cornerRadius), std::min(mesh.size.x, mesh.size.z) * 0.5f);
    return mesh;
}

MeshResource MeshResource::box(float width, float height, float depth, float cornerRadius, bool splitFaces) {
    MeshResource mesh;
    mesh.shape = Shape::Box;
    mesh.size = {nonNegative(width), nonNegative(height), nonNegative(depth)};
    // Measured against the cleaned sizes, so one side of zero, negative or NaN length also makes
    // the radius zero.
    mesh.cornerRadius =
        std::min(nonNegative(cornerRadius), std::min({mesh.size.x, mesh.size.y, mesh.size.z}) * 0.5f);
    mesh.splitFaces = splitFaces;
    return mesh;
}

}  // namespace platform::ar
