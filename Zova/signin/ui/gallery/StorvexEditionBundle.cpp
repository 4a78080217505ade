/*
 * Builds a substitute main bundle in a temporary folder and points the process at it until the
 * object ends. The constructor writes a changed information file, links the other resources and
 * switches the main path only when all of that worked; the destructor undoes it. Objects that
 * overlap must end in reverse order, since each restores the path it found.
 */
#include "Zova/signin/ui/gallery/StorvexEditionBundle.hpp"

#include <cstdlib>
#include <filesystem>

#include "Platform/foundation/PropertyList.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/FileManager.hpp"

namespace zova {

StorvexEditionBundle::StorvexEditionBundle(const std::optional<std::string>& bundleIdentifier) {
    auto& files = platform::FileManager::defaultManager();
    auto current = platform::Bundle::main();
    std::string source = current->bundlePath();
    std::string pattern = (std::filesystem::temp_directory_path() / "zova-edition-XXXXXX").string();
    // mkdtemp makes the folder 0700.
    if (!::mkdtemp(pattern.data())) return;
    std::string folder = pattern;
    platform::Dictionary info = current->infoDictionary();
    if (bundleIdentifier) {
        info.set(platform::Bundle::IdentifierKey, *bundleIdentifier);
    } else {
        info.erase(platform::Bundle::IdentifierKey);
    }
    bool made = platform::PropertyList::writeFile(folder + "/" + platform::Bundle::InfoFileName, platform::Value(info),
                                                  platform::PropertyList::Format::XML);
    if (auto names = files.contentsOfDirectory(source); made && names) {
        // The information file was already written above, so a link to the original under the same
        // name would clash.
        for (const auto& name : *names) {
            // Faces are read by path long after; without them here the app's own folder answers.
            if (name == platform::Bundle::InfoFileName || name == "fonts") continue;
            made = made && files.createSymbolicLink(folder + "/" + name, source + "/" + name);
        }
    } else {
        made = false;
    }
    if (!made) {
        (void)files.removeItem(folder);
        return;
    }
    // Filled in only on success: an empty folder_ tells isActive and the destructor that nothing
    // was switched.
    folder_ = folder;
    previous_ = source;
    platform::Bundle::setMainPath(folder_);
}

StorvexEditionBundle::~StorvexEditionBundle() {
    if (folder_.empty()) return;
    // The path goes back first, so the main bundle does not point at a folder being removed.
    platform::Bundle::setMainPath(previous_);
    (void)platform::FileManager::defaultManager().removeItem(folder_);
}

}  // namespace zova
