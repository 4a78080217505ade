/*
 * Ties a locale's help package to the shared package helpers, and can tell whether a package has
 * been unpacked. Lookup, removal and the existence test start from localizedHelpFolderPath.
 */
#include "Zova/archive/NUVHelpPersistentService.hpp"

#include "Platform/storage/FileManager.hpp"
#include "Zova/archive/internal/PackageFolders.hpp"

namespace zova {

std::optional<std::string> NUVHelpPersistentService::helpFilePathUrl(const std::string& localeCode) {
    return detail::packageFolderURL(localizedHelpFolderPath, localeCode);
}

bool NUVHelpPersistentService::deleteHelpPackage(const std::string& localeCode) {
    // The null error means that a caller learns of a failure only through the result.
    return detail::deletePackageFolder(localizedHelpFolderPath, localeCode, nullptr);
}

bool NUVHelpPersistentService::helpPackageExists(const std::string& localeCode) {
    auto folder = detail::packageFolder(localizedHelpFolderPath, localeCode);
    if (!folder) return false;
    auto entries = platform::FileManager::defaultManager().contentsOfDirectory(*folder);
    // The folder alone proves nothing, since helpFilePathUrl creates it when missing; only an
    // entry inside counts.
    return entries && !entries->empty();
}

void NUVHelpPersistentService::unzipHelp(const std::string& path, const detail::UnzipCompletion& completion) {
    detail::unzipPackage(path, completion);
}

}  // namespace zova
