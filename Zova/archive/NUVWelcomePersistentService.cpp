/*
 * Applies the shared package-folder and unpack helpers to the welcome folder, adding no checks of
 * its own.
 */
#include "Zova/archive/NUVWelcomePersistentService.hpp"

#include "Zova/archive/internal/PackageFolders.hpp"

namespace zova {

std::optional<std::string> NUVWelcomePersistentService::welcomeFilePathUrl(const std::string& localeCode) {
    return detail::packageFolderURL(localizedWelcomeFolderPath, localeCode);
}

bool NUVWelcomePersistentService::deleteWelcomePackage(const std::string& localeCode) {
    // No error is asked for, so a refused locale code and a failed removal both come back as plain
    // false.
    return detail::deletePackageFolder(localizedWelcomeFolderPath, localeCode, nullptr);
}

void NUVWelcomePersistentService::unzipWelcome(const std::string& path, const detail::UnzipCompletion& completion) {
    detail::unzipPackage(path, completion);
}

}  // namespace zova
