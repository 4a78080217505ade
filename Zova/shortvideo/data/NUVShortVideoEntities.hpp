#pragma once
// What the short-video library adds to the object model at launch.

namespace platform {
class ManagedObjectModelBuilder;
}

namespace zova {

// The short videos, their ratings and the learner's ratings, in CommonConfig.
[[nodiscard]] bool registerShortVideoEntities(platform::ManagedObjectModelBuilder& builder);

}  // namespace zova
