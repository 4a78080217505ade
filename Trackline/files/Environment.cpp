/*
 * Works out the upload address for the chosen endpoint from the Environment property list.
 * setEndpoint stores the choice and then has updateUploadPath read the file again and look up the
 * endpoint's key in its "uploadBases" table. The resource folder is one setting for the whole
 * process with its own lock, while endpoint, address and dictionary belong to each object and are
 * guarded by mutex_.
 */
#include "Trackline/files/Environment.hpp"

#include <dlfcn.h>

#include <filesystem>

#include "Platform/foundation/PropertyList.hpp"
#include "Platform/storage/Bundle.hpp"

namespace trackline {

namespace {
struct FolderSetting {
    std::mutex mutex;
    std::optional<std::string> folder;
};

FolderSetting& folderSetting() {
    static FolderSetting setting;
    return setting;
}

// The folder of the shared library that holds this function.
std::string libraryFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&libraryFolder), &info) == 0 || !info.dli_fname) return {};
    return std::filesystem::path(info.dli_fname).parent_path().string();
}

std::optional<std::string> propertyListPath() {
    const auto bundle = platform::Bundle::forPath(Environment::resourceFolder());
    if (!bundle) return std::nullopt;
    return bundle->pathForResource("Environment", "plist");
}

// A single value that is not text rejects the whole table, which lets updateUploadPath use an
// entry's text without testing it. An empty dictionary passes, so the caller tests for that
// separately.
bool isTextToText(const platform::Dictionary& dictionary) {
    for (const auto& [key, value] : dictionary)
        if (!value.isText()) return false;
    return true;
}
}  // namespace

std::optional<Endpoint> endpoint(std::int64_t rawValue) {
    if (rawValue < 0 || rawValue > 2) return std::nullopt;
    return static_cast<Endpoint>(rawValue);
}

std::string_view key(Endpoint endpoint) {
    switch (endpoint) {
        case Endpoint::dev: return "dev";
        case Endpoint::uat: return "uat";
        case Endpoint::prod: return "prod";
    }
    return {};
}

void Environment::setResourceFolder(std::optional<std::string> folder) {
    auto& setting = folderSetting();
    std::lock_guard lock(setting.mutex);
    setting.folder = std::move(folder);
}

std::string Environment::resourceFolder() {
    {
        auto& setting = folderSetting();
        std::lock_guard lock(setting.mutex);
        if (setting.folder) return *setting.folder;
    }
    // Worked out once, on the first call without a folder set by the host. Setting the folder to
    // nothing brings this one back.
    static const std::string folder = libraryFolder();
    return folder;
}

std::optional<Endpoint> Environment::endpoint() const {
    std::lock_guard lock(mutex_);
    return endpoint_;
}

// The inner block ends the lock before updateUploadPath, which takes mutex_ itself.
void Environment::setEndpoint(std::optional<Endpoint> endpoint) {
    {
        std::lock_guard lock(mutex_);
        endpoint_ = endpoint;
    }
    updateUploadPath();
}

std::string Environment::uploadPath() const {
    std::lock_guard lock(mutex_);
    return uploadPath_;
}

void Environment::setUploadPath(std::string path) {
    std::lock_guard lock(mutex_);
    uploadPath_ = std::move(path);
}

std::optional<platform::Dictionary> Environment::environmentDict() const {
    std::lock_guard lock(mutex_);
    return environmentDict_;
}

void Environment::updateUploadPath() {
    const auto path = propertyListPath();
    if (!path) return;
    // Read before locking, so getters do not wait for the disk.
    auto contents = platform::PropertyList::readFile(*path);
    std::lock_guard lock(mutex_);
    // An unreadable file clears the old dictionary but leaves the upload path as it was; a file
    // that is not found changes neither.
    environmentDict_.reset();
    if (contents && contents->isDictionary()) environmentDict_ = std::move(*contents->dictionary());
    // Points into environmentDict_, so it is valid only while the lock is held and the dictionary
    // is unchanged.
    const platform::Dictionary* bases = nullptr;
    if (environmentDict_ && !environmentDict_->empty()) {
        const auto* entry = environmentDict_->find("uploadBases");
        if (entry && entry->isDictionary() && isTextToText(*entry->dictionary())) bases = entry->dictionary();
    }
    if (!endpoint_ || !bases || bases->empty()) return;
    if (const auto* host = bases->find(key(*endpoint_)))
        uploadPath_ = "https://" + *host->text() + UploadFilesPath;
}

}  // namespace trackline
