#pragma once
// What one committed change, or one change noticed in the folder, did to the photo library: a
// plain value.

#include <string>
#include <vector>

namespace platform {

struct PhotoLibraryChange {
    std::vector<std::string> insertedIdentifiers;
    std::vector<std::string> removedIdentifiers;

    bool empty() const { return insertedIdentifiers.empty() && removedIdentifiers.empty(); }
};

}  // namespace platform
