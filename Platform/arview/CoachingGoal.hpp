#pragma once
// What a coaching overlay waits for: normal tracking alone, or also a detected plane of an
// alignment (either one for any plane).

namespace platform::ar {

enum class CoachingGoal { Tracking, HorizontalPlane, VerticalPlane, AnyPlane };

}  // namespace platform::ar
