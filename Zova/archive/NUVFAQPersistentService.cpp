/*
 * Ties a locale's FAQ package to the shared package helpers. Lookup and removal pass
 * localizedFAQFolderPath along with the locale code, while unpacking hands over only the archive's
 * path and the completion, so no state is kept here.
 */
#include "Zova/archive/NUVFAQPersistentService.hpp"

#include "Zova/archive/internal/PackageFolders.hpp"

namespace zova {

std::optional<std::string> NUVFAQPersistentService::faqFilePathUrlForLocale(const std::string& localeCode) {
    return detail::packageFolderURL(localizedFAQFolderPath, localeCode);
}

bool NUVFAQPersistentService::deleteFAQForLocale(const std::string& localeCode, platform::Error* error) {
    return detail::deletePackageFolder(localizedFAQFolderPath, localeCode, error);
}

void NUVFAQPersistentService::unzipFAQ(const std::string& path, const detail::UnzipCompletion& completion) {
    detail::unzipPackage(path, completion);
}

}  // namespace zova
