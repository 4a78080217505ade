/*
 * Keeps the ETags of the dependency packages in one dictionary in the user defaults, and removes
 * package folders and links packages to the dependency root. Changes to the dictionary are made
 * under one mutex, while plain reads take no lock. Deleting a package removes its folder and then
 * its entry, so that the network service downloads it again.
 */
#include "Zova/tasks/NUVDependencyContentPersistentService.hpp"

#include <mutex>

#include "Platform/storage/FileManager.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Zova/tasks/internal/ContentLinks.hpp"

namespace zova {
namespace {

// Checks of different callers may overlap: each change reads, changes and writes in one step.
std::mutex& etagsMutex() {
    // Created on the first call, which the language makes thread-safe, and shared by all later
    // callers.
    static std::mutex mutex;
    return mutex;
}

// Callers must already hold etagsMutex. It is not taken here because std::mutex cannot be locked
// twice by one thread. The whole dictionary is replaced, so etags must also contain the entries
// that are to stay.
void writeETags(const platform::Dictionary& etags) {
    auto& defaults = platform::UserDefaults::standard();
    (void)defaults.remove(NUVDependencyContentPersistentService::LegacyETagKey);
    (void)defaults.set(NUVDependencyContentPersistentService::ETagKey, platform::Value(etags));
    (void)defaults.synchronize();
}

}  // namespace

// Takes no lock, which lets saveETag call it while holding the mutex. A stored value that is not a
// dictionary is treated like a missing one.
std::optional<platform::Dictionary> NUVDependencyContentPersistentService::dependencyContentETagObject() {
    auto stored = platform::UserDefaults::standard().object(ETagKey);
    if (!stored || !stored->dictionary()) return std::nullopt;
    return *stored->dictionary();
}

// Replaces every entry, unlike saveETag, which changes one and keeps the rest.
void NUVDependencyContentPersistentService::setDependencyContentETagObject(const std::optional<platform::Dictionary>& etags) {
    if (!etags) return;
    std::lock_guard lock(etagsMutex());
    writeETags(*etags);
}

std::optional<std::string> NUVDependencyContentPersistentService::etagForContentNamed(const std::string& name) {
    auto etags = dependencyContentETagObject();
    if (!etags) return std::nullopt;
    return (*etags)[name].textValue();
}

void NUVDependencyContentPersistentService::saveETag(const std::optional<std::string>& etag, const std::string& name) {
    // The lock covers both the read and the write. Otherwise two saves for "a" and "b" could start
    // from the same dictionary, and the later write would drop the other's entry.
    std::lock_guard lock(etagsMutex());
    auto etags = dependencyContentETagObject().value_or(platform::Dictionary{});
    if (etag)
        etags.set(name, *etag);
    else
        etags.erase(name);
    writeETags(etags);
}

void NUVDependencyContentPersistentService::deleteETagWithName(const std::string& name) { saveETag(std::nullopt, name); }

// Locks for itself, so it must not be called while etagsMutex is held; the same goes for saveETag
// and the functions that use it.
void NUVDependencyContentPersistentService::deleteRootETagObject() {
    std::lock_guard lock(etagsMutex());
    auto& defaults = platform::UserDefaults::standard();
    (void)defaults.remove(LegacyETagKey);
    (void)defaults.remove(ETagKey);
    (void)defaults.synchronize();
}

// The ETag is deleted even when no folder path is found or the removal fails, so a leftover folder
// alone does not make the package count as current.
void NUVDependencyContentPersistentService::deleteDependencyContentWithName(const std::string& name) {
    if (auto folder = depencyContentFolderPathForContentNamed(name))
        (void)platform::FileManager::defaultManager().removeItem(*folder);
    deleteETagWithName(name);
}

void NUVDependencyContentPersistentService::deleteAllDependencyContent() {
    (void)platform::FileManager::defaultManager().removeItem(depencyContentRootFolderPath());
    deleteRootETagObject();
}

// Without a package folder for the asset there is no place for the link, and nothing is attempted.
// createDependencySymLinkAt is handed to recreateLink as the function that makes the new link.
bool NUVDependencyContentPersistentService::reCreateDependencyContentSymLinkForAsset(std::int64_t assetID,
                                                                                     bool isLearnAsset) {
    auto package = isLearnAsset ? learnAssetPackageFolderPath(assetID) : communicationAssetPackageFolderPath(assetID);
    if (!package) return false;
    return tasks::recreateLink(*package + "/" + LinkName, depencyContentRootFolderPath(), createDependencySymLinkAt);
}

bool NUVDependencyContentPersistentService::createDependencySymLinkAt(const std::string& linkPath,
                                                                      const std::string& destinationPath) {
    return tasks::createLink(linkPath, destinationPath);
}

// Rebuilds addresses from the names on disk: an entry "pack" becomes
// "public/zova-dependencies/pack.zip", a relative path of the kind the network service resolves.
// The original directory and extension are not stored, so both are fixed here.
std::vector<std::string> NUVDependencyContentPersistentService::currentlyDownloadedDependencyFolderList() {
    std::vector<std::string> dependencies;
    auto entries = platform::FileManager::defaultManager().contentsOfDirectory(depencyContentRootFolderPath());
    if (!entries) return dependencies;
    for (const auto& entry : *entries) dependencies.push_back("public/zova-dependencies/" + entry + ".zip");
    return dependencies;
}

}  // namespace zova
