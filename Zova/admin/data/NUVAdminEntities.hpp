#pragma once
// What the admin library adds to the object model at launch.

namespace platform {
class ManagedObjectModelBuilder;
}

namespace zova {

// The recent view-as learners, in CommonConfig.
[[nodiscard]] bool registerAdminEntities(platform::ManagedObjectModelBuilder& builder);

}  // namespace zova
