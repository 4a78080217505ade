#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {
class ManagedObjectContext;
class ManagedObjectModelBuilder;
}  // namespace platform

namespace zova {

// A throwaway store for the screen catalogue's fixture records: one per name, in this process's
// temporary folder, emptied when first asked for. It holds the store's own entities and those
// `registerEntities` adds (asked for once per name). Main thread.
const std::shared_ptr<platform::ManagedObjectContext>& galleryStoreContext(
    const std::string& name, const std::function<void(platform::ManagedObjectModelBuilder&)>& registerEntities);

}  // namespace zova
