#include "Zova/signin/ui/gallery/StorvexEditionBundle.hpp"

#include <cstdlib>
#include <filesystem>

#include "Platform/foundation/PropertyList.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/FileManager.hpp"

namespace zova {

StorvexEditionBundle::StorvexEditionBundle(const std::string& bundleIdentifier) {
    auto& files = platform::FileManager::defaultManager();
    std::string source = platform::Bundle::defaultMainPath();
    std::string pattern = (std::filesystem::temp_directory_path() / "zova-edition-XXXXXX").string();
    // mkdtemp makes the folder 0700.
    if (!::mkdtemp(pattern.data())) return;
    std::string folder = pattern;
    platform::Dictionary info = platform::Bundle::main()->infoDictionary();
    info.set(platform::Bundle::IdentifierKey, bundleIdentifier);
    bool made = platform::PropertyList::writeFile(folder + "/" + platform::Bundle::InfoFileName, platform::Value(info),
                                                  platform::PropertyList::Format::XML);
    if (auto names = files.contentsOfDirectory(source); made && names) {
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
    folder_ = folder;
    platform::Bundle::setMainPath(folder_);
}

StorvexEditionBundle::~StorvexEditionBundle() {
    if (folder_.empty()) return;
    platform::Bundle::setMainPath("");
    (void)platform::FileManager::defaultManager().removeItem(folder_);
}

}  // namespace zova
