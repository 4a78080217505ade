#pragma once

#include <memory>
#include <string>

namespace platform {
class ManagedObjectContext;
}

namespace zova {

// A throwaway store of the learn entities for the screen catalogue's fixture records: one per
// name, in this process's temporary folder, emptied when first asked for.
const std::shared_ptr<platform::ManagedObjectContext>& learnGalleryContext(const std::string& name);

}  // namespace zova
