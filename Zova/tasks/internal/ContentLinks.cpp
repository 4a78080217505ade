/*
 * Makes symbolic links through the default file manager, either directly or after clearing the
 * link path; the clearing variant leaves the making to a function passed in, for which createLink
 * has the fitting signature.
 */
#include "Zova/tasks/internal/ContentLinks.hpp"

#include "Platform/foundation/Error.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/storage/FileManager.hpp"

namespace zova::tasks {

bool createLink(const std::string& linkPath, const std::string& destinationPath) {
    platform::Error error;
    if (platform::FileManager::defaultManager().createSymbolicLink(linkPath, destinationPath, &error)) return true;
    platform::Log::error("tasks", "Error creating symlink: " + error.localizedDescription());
    return false;
}

bool recreateLink(const std::string& linkPath, const std::string& destinationPath,
                  bool (*create)(const std::string& linkPath, const std::string& destinationPath)) {
    const platform::FileManager& files = platform::FileManager::defaultManager();
    // attributesOfItem does not follow the link, so a dangling one is removed too.
    if (files.attributesOfItem(linkPath)) (void)files.removeItem(linkPath);
    // A failed removal is not reported by itself; the caller learns only what create answers.
    return create(linkPath, destinationPath);
}

}  // namespace zova::tasks
