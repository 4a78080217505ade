#include "Zova/archive/NUVTOSPersistentService.hpp"

#include "Zova/archive/internal/PackageFolders.hpp"

namespace zova {

std::optional<std::string> NUVTOSPersistentService::tosFilePathUrlForLocaleWithLocaleCode(
    const std::optional<std::string>& localeCode) {
    if (!localeCode) return std::nullopt;
    return detail::packageFolderURL(localizedTOSFolderPath, *localeCode);
}

void NUVTOSPersistentService::deleteTOSForLocaleWithLocaleCode(const std::optional<std::string>& localeCode,
                                                               platform::Error* error) {
    (void)detail::deletePackageFolder(localizedTOSFolderPath, localeCode.value_or(""), error);
}

void NUVTOSPersistentService::unzipTOSWithTosPackage(const std::optional<std::string>& path,
                                                     const detail::UnzipCompletion& completion) {
    detail::unzipPackage(path.value_or(""), completion);
}

std::optional<platform::Error> NUVTOSPersistentService::unzipContent(const std::optional<std::string>& path) {
    // The shared unpack calls NUVPersistentService::unzipContent by its qualified name: this
    // one-argument form hides it, and an unqualified call here would not reach the base.
    std::optional<platform::Error> failure;
    detail::unzipPackage(path.value_or(""), [&failure](const std::optional<platform::Error>& error) { failure = error; });
    return failure;
}

}  // namespace zova
