/*
 * Turns a locale code and a folder callback into a path, a file URL or a removal, so that callers
 * differ only in the callback they pass.
 */
#include "Zova/archive/internal/PackageFolders.hpp"

#include "Platform/foundation/URL.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Zova/archive/internal/ArchiveSupport.hpp"

namespace zova::detail {

std::optional<std::string> packageFolder(const FolderOfLocale& folder, const std::string& localeCode) {
    if (!isPlainLocaleCode(localeCode)) return std::nullopt;
    return folder(localeCode);
}

std::optional<std::string> packageFolderURL(const FolderOfLocale& folder, const std::string& localeCode) {
    auto path = packageFolder(folder, localeCode);
    if (!path) return std::nullopt;
    return platform::URL::fileURL(*path, true).absoluteString();
}

bool deletePackageFolder(const FolderOfLocale& folder, const std::string& localeCode, platform::Error* error) {
    if (!isPlainLocaleCode(localeCode)) {
        if (error) *error = localeCodeError(localeCode);
        return false;
    }
    auto path = folder(localeCode);
    // The callback may refuse a plain code as well; that is reported as the same locale-code
    // error.
    if (!path) {
        if (error) *error = localeCodeError(localeCode);
        return false;
    }
    // Asking for the folder creates it, so even a locale that had none normally has an empty
    // folder to remove here.
    return platform::FileManager::defaultManager().removeItem(*path, error);
}

}  // namespace zova::detail
