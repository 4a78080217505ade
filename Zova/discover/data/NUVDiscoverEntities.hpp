#pragma once
// What the discover library adds to the object model at launch.

namespace platform {
class ManagedObjectModelBuilder;
}

namespace zova {

// The spotlights and the learner's saved, liked and recently viewed content, in CommonConfig.
[[nodiscard]] bool registerDiscoverEntities(platform::ManagedObjectModelBuilder& builder);

}  // namespace zova
