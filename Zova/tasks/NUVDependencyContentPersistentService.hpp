#pragma once
// The dependency packages on the device: one folder per package under the dependency root
// ("zova-dependencies" in the media folder), the ETags of the archives last unpacked there (one
// dictionary, keyed by package name: the last component of the listed address without its
// extension), and the "zova-dependencies" links through which packages reach them. Shared by every
// learner on the device.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Zova/store/NUVPersistentService.hpp"

namespace zova {

class NUVDependencyContentPersistentService : public NUVPersistentService {
public:
    static constexpr const char* ETagKey = "ZOVADependencyContentETag";
    // Written by earlier builds; removed at every write and never read.
    static constexpr const char* LegacyETagKey = "NUVDependencyContentETag";
    static constexpr const char* LinkName = "zova-dependencies";

    NUVDependencyContentPersistentService() = delete;

    [[nodiscard]] static std::optional<platform::Dictionary> dependencyContentETagObject();
    // None is ignored.
    static void setDependencyContentETagObject(const std::optional<platform::Dictionary>& etags);
    [[nodiscard]] static std::optional<std::string> etagForContentNamed(const std::string& name);
    // No ETag removes the entry.
    static void saveETag(const std::optional<std::string>& etag, const std::string& name);
    static void deleteETagWithName(const std::string& name);
    static void deleteRootETagObject();
    // The package's folder (errors ignored) and its ETag.
    static void deleteDependencyContentWithName(const std::string& name);
    // The dependency root (errors ignored) and every stored ETag.
    static void deleteAllDependencyContent();

    // Replaces whatever is at "zova-dependencies" in the asset's package folder with a link to
    // the dependency root; false when it could not be made (logged).
    static bool reCreateDependencyContentSymLinkForAsset(std::int64_t assetID, bool isLearnAsset);
    static bool createDependencySymLinkAt(const std::string& linkPath, const std::string& destinationPath);

    // "public/zova-dependencies/<folder>.zip" for each folder under the dependency root, in
    // listing order; none when the root is empty or cannot be listed.
    [[nodiscard]] static std::vector<std::string> currentlyDownloadedDependencyFolderList();
};

}  // namespace zova
