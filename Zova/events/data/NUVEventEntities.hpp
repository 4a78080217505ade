#pragma once
// What the events library adds to the object model at launch.

namespace platform {
class ManagedObjectModelBuilder;
}

namespace zova {

// The events, sessions, courses and venues, in CommonConfig beside the learn records they are
// matched with.
[[nodiscard]] bool registerEventEntities(platform::ManagedObjectModelBuilder& builder);

}  // namespace zova
