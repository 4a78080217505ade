#pragma once
// What the upload library adds to the object model at launch.

namespace platform {
class ManagedObjectModelBuilder;
}

namespace zova {

// The upload links and upload tasks, in CommonConfig.
[[nodiscard]] bool registerUploadEntities(platform::ManagedObjectModelBuilder& builder);

}  // namespace zova
