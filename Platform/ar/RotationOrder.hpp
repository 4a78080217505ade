#pragma once
// The order Euler angles compose in, named as the product is written: YXZ is
// q = q(y) × q(x) × q(z). Since a × b turns by b first, a vector turns about the fixed Z axis
// first, then X, then Y; read about the body's own axes it is Y (yaw), then X (pitch), then Z
// (roll).

namespace platform::ar {

enum class RotationOrder { XYZ, XZY, YXZ, YZX, ZXY, ZYX };

}  // namespace platform::ar
