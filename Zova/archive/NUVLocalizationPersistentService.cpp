/*
 * Stores one strings file per locale and answers lookups of a single named table from it. A lookup
 * checks the locale code, compares the file's current stat data with a process-wide cache and
 * parses the file only when they differ. Saving writes the file first and then drops its cache
 * entry. One mutex guards the cache and is not held during file access.
 */
#include "Zova/archive/NUVLocalizationPersistentService.hpp"

#include <sys/stat.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "Platform/foundation/StringsFile.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Zova/archive/internal/ArchiveSupport.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"

namespace zova {

namespace {

// The parsed table sets by file, each kept while the file keeps its inode, size and modification
// time, and dropped when this service writes the file: the display texts are looked up far more
// often than they are downloaded.
struct LocalizationFileCache {
    struct Entry {
        std::uintmax_t inode = 0;
        std::int64_t modified = 0;
        std::uintmax_t size = 0;
        platform::Dictionary set;
    };
    std::mutex mutex;
    std::map<std::string, Entry> entries;
};

LocalizationFileCache& localizationFileCache() {
    static LocalizationFileCache cache;
    return cache;
}

// Gives nothing for a missing path, for anything but a regular file and for a file that cannot be
// parsed. Failures are not cached, so the next call tries again.
std::optional<platform::Dictionary> readTableSet(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    // Seconds and nanoseconds become one number, so two writes within the same second can still be
    // told apart: 5 s and 20 ns give 5000000020.
    const std::int64_t modified = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    const auto size = static_cast<std::uintmax_t>(status.st_size);
    const auto inode = static_cast<std::uintmax_t>(status.st_ino);
    auto& cache = localizationFileCache();
    {
        std::lock_guard lock(cache.mutex);
        auto found = cache.entries.find(path);
        if (found != cache.entries.end() && found->second.inode == inode && found->second.modified == modified &&
            found->second.size == size)
            return found->second.set;
    }
    // Parsed outside the lock, so a slow read does not hold up lookups of other locales. Two
    // threads may parse the same file at once; the entry stored last stays.
    auto set = platform::StringsFile::readFile(path);
    if (!set) return std::nullopt;
    std::lock_guard lock(cache.mutex);
    // The stamp was taken before the read. If the file is replaced in between, the newer contents
    // sit under the older stamp, the next comparison fails and the file is read again.
    cache.entries[path] = LocalizationFileCache::Entry{inode, modified, size, *set};
    return set;
}

std::optional<platform::Dictionary> table(const std::string& localeCode, const char* name) {
    // Reading needs no folder: a locale never saved has no file.
    if (!detail::isPlainLocaleCode(localeCode)) return std::nullopt;
    // Has to spell the path exactly as localizationFilePathForLocale does, because the path is the
    // cache key that a save erases.
    const std::string path = NUVApplicationAdditions::applicationDocumentsDirectoryPath() + "/Localization/" + localeCode +
                             ".lproj/" + NUVLocalizationPersistentService::FileName;
    auto set = readTableSet(path);
    if (!set) return std::nullopt;
    const platform::Value* found = set->find(name);
    // An entry that is present but is no dictionary counts as a missing table.
    if (!found || !found->dictionary()) return std::nullopt;
    return *found->dictionary();
}

}  // namespace

NUVPersistentService::Path NUVLocalizationPersistentService::localizationBundlePathForLocale(
    const std::string& localeCode) {
    if (!detail::isPlainLocaleCode(localeCode)) return std::nullopt;
    // The result is ignored and the path returned regardless, so a folder that could not be made
    // shows up only when a file is written into it.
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
    // If the second of three locales fails, the first is already on disk and the third is not
    // tried. An empty dictionary writes nothing and succeeds.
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
    bool written = platform::StringsFile::writeFile(*path, tableSet, error);
    auto& cache = localizationFileCache();
    std::lock_guard lock(cache.mutex);
    // Erased after a failed write too, since nothing here tells what such a write left behind; the
    // next lookup parses the file afresh.
    cache.entries.erase(*path);
    return written;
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
