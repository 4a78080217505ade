/*
 * Maps between world and screen using the camera matrix, its inverse and a half height, all fixed
 * at construction. With an invertible transform, project and ray undo each other: the ray through
 * a projected point in front of the camera passes through the original point.
 */
#include "Platform/ar/PinholeCamera.hpp"

#include <cmath>
#include <numbers>

namespace platform::ar {

// Dividing by 360 rather than 180 halves the angle: 60° becomes π / 6, whose tangent is about
// 0.577.
PinholeCamera::PinholeCamera(const Float4x4& transform, Float2 viewportSize)
    : transform_(transform),
      cameraFromWorld_(transform.affineInverse()),
      viewportSize_(viewportSize),
      halfHeight_(std::tan(VerticalFieldOfViewDegrees * std::numbers::pi_v<float> / 360.0f)) {}

PinholeCamera::Projection PinholeCamera::project(Float3 worldPoint) const {
    Float3 p = cameraFromWorld_.transformPoint(worldPoint);
    float depth = -p.z;
    Projection result;
    result.inFront = depth > 0.0f;
    // On the image plane at unit depth, scaled so the viewport spans -1 to 1 both ways.
    float nx = depth != 0.0f ? p.x / (depth * halfHeight_ * aspectRatio()) : 0.0f;
    float ny = depth != 0.0f ? p.y / (depth * halfHeight_) : 0.0f;
    result.point = {(nx + 1.0f) * 0.5f * viewportSize_.x, (1.0f - ny) * 0.5f * viewportSize_.y};
    return result;
}

Ray PinholeCamera::ray(Float2 screenPoint) const {
    float nx = 2.0f * screenPoint.x / viewportSize_.x - 1.0f;
    float ny = 1.0f - 2.0f * screenPoint.y / viewportSize_.y;
    // Not unit length here: the top right corner of a square viewport gives about (0.577, 0.577,
    // -1).
    Float3 direction{nx * halfHeight_ * aspectRatio(), ny * halfHeight_, -1.0f};
    return {transform_.translationPart(), transform_.transformDirection(direction)};
}

}  // namespace platform::ar
