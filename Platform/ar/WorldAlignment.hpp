#pragma once
// How the world's axes are fixed when tracking starts. Gravity: Y points up, the origin and the
// heading are the camera's at the start. The scripted tracker knows no compass.

namespace platform::ar {

enum class WorldAlignment { Gravity };

}  // namespace platform::ar
