#include "Zova/archive/NUVLocalizationPersistentService.hpp"

#include "Platform/foundation/StringsFile.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Zova/archive/internal/ArchiveSupport.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"

namespace zova {

namespace {

std::optional<platform::Dictionary> table(const std::string& localeCode, const char* name) {
    auto path = NUVLocalizationPersistentService::localizationFilePathForLocale(localeCode);
    if (!path) return std::nullopt;
    auto set = platform::StringsFile::readFile(*path);
    if (!set) return std::nullopt;
    const platform::Value* found = set->find(name);
    if (!found || !found->dictionary()) return std::nullopt;
    return *found->dictionary();
}

}  // namespace

NUVPersistentService::Path NUVLocalizationPersistentService::localizationBundlePathForLocale(
    const std::string& localeCode) {
    if (!detail::isPlainLocaleCode(localeCode)) return std::nullopt;
    std::string folder =
        NUVApplicationAdditions::applicationDocumentsDirectoryPath() + "/Localization/" + localeCode + ".lproj";
    (void)platform::FileManager::defaultManager().createDirectory(folder, true);
    return folder;
}

NUVPersistentService::Path NUVLocalizationPersistentService::localizationFilePathForLocale(
    const std::string& localeCode) {
    auto folder = localizationBundlePathForLocale(localeCode);
    if (!folder) return std::nullopt;
    return *folder + "/" + FileName;
}

bool NUVLocalizationPersistentService::saveLocalization(const platform::Dictionary& localizations,
                                                        platform::Error* error) {
    for (const auto& [localeCode, tableSet] : localizations) {
        const platform::Dictionary* set = tableSet.dictionary();
        if (!set) {
            if (error)
                *error = NUVErrorAdditions::errorWithCode(9000, "The table set of " + localeCode + " is no dictionary");
            return false;
        }
        if (!savePreloginLocalization(*set, localeCode, error)) return false;
    }
    return true;
}

bool NUVLocalizationPersistentService::savePreloginLocalization(const platform::Dictionary& tableSet,
                                                                const std::string& localeCode, platform::Error* error) {
    auto path = localizationFilePathForLocale(localeCode);
    if (!path) {
        if (error) *error = detail::localeCodeError(localeCode);
        return false;
    }
    return platform::StringsFile::writeFile(*path, tableSet, error);
}

std::optional<platform::Dictionary> NUVLocalizationPersistentService::zovaLocalicationsForLocale(
    const std::string& localeCode) {
    return table(localeCode, ZovaTableKey);
}

std::optional<platform::Dictionary> NUVLocalizationPersistentService::contentLocalicationsForLocale(
    const std::string& localeCode) {
    return table(localeCode, ContentTableKey);
}

}  // namespace zova
