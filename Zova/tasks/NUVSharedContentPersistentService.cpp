/*
 * Keeps the shared content's ETag in the user defaults and its files in one folder, and links
 * packages to that folder. Deleting takes the files first and the ETag second, while saving and
 * deleting the ETag share one write path. Both link makers build a path ending in "shared" and
 * leave the replacing to a common helper.
 */
#include "Zova/tasks/NUVSharedContentPersistentService.hpp"

#include "Platform/storage/FileManager.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Zova/tasks/internal/ContentLinks.hpp"

namespace zova {

std::optional<std::string> NUVSharedContentPersistentService::etag() {
    return platform::UserDefaults::standard().string(ETagKey);
}

void NUVSharedContentPersistentService::saveETag(const std::optional<std::string>& etag) {
    auto& defaults = platform::UserDefaults::standard();
    (void)defaults.remove(LegacyETagKey);
    if (etag)
        (void)defaults.set(ETagKey, *etag);
    else
        (void)defaults.remove(ETagKey);
    (void)defaults.synchronize();
}

void NUVSharedContentPersistentService::deleteETag() { saveETag(std::nullopt); }

// The ETag is removed even when no folder is known or its removal fails, so leftover files never
// pass for current content.
void NUVSharedContentPersistentService::deleteSharedContent() {
    if (auto folder = sharedContentFolderPath()) (void)platform::FileManager::defaultManager().removeItem(*folder);
    deleteETag();
}

bool NUVSharedContentPersistentService::recreateSharedContentSymLinkForAsset(std::int64_t assetID, bool isLearnAsset) {
    auto package = isLearnAsset ? learnAssetPackageFolderPath(assetID) : communicationAssetPackageFolderPath(assetID);
    auto shared = sharedContentFolderPath();
    if (!package || !shared) return false;
    // For a package folder "P/12" the link is "P/12/shared", pointing at the shared folder.
    return tasks::recreateLink(*package + "/" + LinkName, *shared, createSharedContentSymLinkAt);
}

bool NUVSharedContentPersistentService::recreateSharedContentSymLinkForCourse() {
    auto shared = sharedContentFolderPath();
    if (!shared) return false;
    return tasks::recreateLink(courseQSPPath() + "/" + LinkName, *shared, createSharedContentSymLinkAt);
}

// Also passed as the link-making step to the helper in both methods above, so its signature has to
// fit there.
bool NUVSharedContentPersistentService::createSharedContentSymLinkAt(const std::string& linkPath,
                                                                     const std::string& destinationPath) {
    return tasks::createLink(linkPath, destinationPath);
}

}  // namespace zova
