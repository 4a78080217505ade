#pragma once
// What the programs library adds to the object model at launch.

namespace platform {
class ManagedObjectModelBuilder;
}

namespace zova {

// The program collections and tasks, in CommonConfig beside the collection sections they link to.
[[nodiscard]] bool registerProgramEntities(platform::ManagedObjectModelBuilder& builder);

}  // namespace zova
