#pragma once
// What the programs library adds to the object model at launch.

namespace platform {
class ManagedObjectModelBuilder;
}

namespace zova {

// The program tree (programs, levels, sublevels, tasks, the current level's sections), the
// programs' history and the level journeys, in
// CommonConfig beside the learn records and collection sections they read and link to.
[[nodiscard]] bool registerProgramEntities(platform::ManagedObjectModelBuilder& builder);

}  // namespace zova
