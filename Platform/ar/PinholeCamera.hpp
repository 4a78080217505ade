#pragma once
// A pinhole camera over a viewport: world points to screen points and screen points to rays. A
// plain value, any thread.
//
// The transform is world from camera. The camera sits at its origin and looks down its −Z, with
// +Y up and +X to the right; the vertical field of view is 60°, the horizontal one follows from
// the aspect (width / height). Screen points are in points with the origin at the viewport's top
// left and y growing downwards, so the viewport's centre lies on the forward axis.

#include "Platform/ar/Float2.hpp"
#include "Platform/ar/Float3.hpp"
#include "Platform/ar/Float4x4.hpp"
#include "Platform/ar/Ray.hpp"

namespace platform::ar {

class PinholeCamera {
public:
    static constexpr float VerticalFieldOfViewDegrees = 60;

    struct Projection {
        Float2 point;
        // In front of the camera's plane; a point behind projects through the pinhole, mirrored,
        // and one in the plane to the centre.
        bool inFront = false;
    };

    // `viewportSize`: width and height in points, both above zero.
    PinholeCamera(const Float4x4& transform, Float2 viewportSize);

    const Float4x4& transform() const { return transform_; }
    Float2 viewportSize() const { return viewportSize_; }
    float aspectRatio() const { return viewportSize_.x / viewportSize_.y; }

    Projection project(Float3 worldPoint) const;
    // From the camera's position through the screen point.
    Ray ray(Float2 screenPoint) const;

private:
    Float4x4 transform_;
    Float4x4 cameraFromWorld_;
    Float2 viewportSize_;
    // tan(fov / 2): the half height of the image plane at unit depth.
    float halfHeight_;
};

}  // namespace platform::ar
