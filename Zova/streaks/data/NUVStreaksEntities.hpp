#pragma once
// What the streaks library adds to the object model at launch.

namespace platform {
class ManagedObjectModelBuilder;
}

namespace zova {

// The weekly and monthly streaks, the streak levels, the boost and the boost topics, in CommonConfig.
[[nodiscard]] bool registerStreakEntities(platform::ManagedObjectModelBuilder& builder);

}  // namespace zova
