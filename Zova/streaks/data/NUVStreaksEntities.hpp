#pragma once
// What the streaks library adds to the object model at launch.

namespace platform {
class ManagedObjectModelBuilder;
}

namespace zova {

// The monthly streaks and the streak levels, in CommonConfig.
[[nodiscard]] bool registerStreakEntities(platform::ManagedObjectModelBuilder& builder);

}  // namespace zova
