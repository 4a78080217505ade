#pragma once
// What a raycast may hit: a detected plane within its extent, a detected plane anywhere on its
// infinite plane, or an estimated plane (the surfaces the tracker assumes, then the detected
// planes' infinite planes).

namespace platform::ar {

enum class RaycastTarget { ExistingPlaneGeometry, ExistingPlaneInfinite, EstimatedPlane };

}  // namespace platform::ar
