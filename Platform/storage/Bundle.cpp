/*
 * Finds the app's resource folder, loads its information list once at construction, and answers
 * lookups of files, information texts and localized strings. The main bundle is created on first
 * use and shared by pointer, so replacing it leaves earlier holders with the bundle they have.
 * String tables are loaded lazily into a cache with its own mutex, which lets a const bundle fill
 * it from several threads.
 */
#include "Platform/storage/Bundle.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "Platform/foundation/Locale.hpp"
#include "Platform/foundation/PropertyList.hpp"
#include "Platform/foundation/StringsFile.hpp"
#include "Platform/storage/FileManager.hpp"

#ifndef ZOVA_SOURCE_RESOURCES
#error "ZOVA_SOURCE_RESOURCES must name the source tree's resources folder"
#endif

namespace platform {

namespace {

std::mutex mainMutex;
std::shared_ptr<const Bundle> mainBundle;

std::string executableFolder() {
    std::string path(4096, '\0');
    ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    // readlink adds no terminator and cuts a long path short without an error, so a result that
    // fills the whole buffer is treated as a failure.
    if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) return {};
    path.resize(static_cast<std::size_t>(n));
    return path.substr(0, path.rfind('/'));
}

std::string findMainPath() {
    const auto& files = FileManager::defaultManager();
    // The setting wins without a check that the folder exists, unlike the candidates beside the
    // executable.
    if (const char* setting = std::getenv("ZOVA_RESOURCES"); setting && *setting) return setting;
    if (std::string exe = executableFolder(); !exe.empty()) {
        // An executable in /opt/zova/bin tries /opt/zova/bin/resources, then
        // /opt/zova/bin/../share/zova/resources.
        for (const char* relative : {"/resources", "/../share/zova/resources"}) {
            if (files.isDirectory(exe + relative)) return exe + relative;
        }
    }
    return ZOVA_SOURCE_RESOURCES;
}

// Letters, digits, "_" and "-" only: a locale or table name never leaves the bundle.
bool isPlainName(const std::string& name) {
    // An empty name is refused as well, which keeps a locale without a language code from
    // producing the folder name ".lproj".
    if (name.empty()) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

}  // namespace

Bundle::Bundle(std::string path) : path_(std::move(path)) {
    while (path_.size() > 1 && path_.back() == '/') path_.pop_back();
    std::string infoPath = path_ + "/" + InfoFileName;
    if (!FileManager::defaultManager().fileExists(infoPath)) return;
    if (auto info = PropertyList::readFile(infoPath); info && info->dictionary()) info_ = *info->dictionary();
}

std::shared_ptr<const Bundle> Bundle::main() {
    std::lock_guard lock(mainMutex);
    // Built while the lock is held, so threads that arrive together on first use get the same
    // bundle.
    if (!mainBundle) mainBundle = std::make_shared<const Bundle>(findMainPath());
    return mainBundle;
}

void Bundle::setMainPath(std::string path) {
    std::lock_guard lock(mainMutex);
    // A new bundle starts with an empty table cache, so strings are read afresh from the new path.
    mainBundle = path.empty() ? nullptr : std::make_shared<const Bundle>(std::move(path));
}

std::string Bundle::defaultMainPath() { return findMainPath(); }

std::shared_ptr<const Bundle> Bundle::forPath(const std::string& path) {
    if (!FileManager::defaultManager().isDirectory(path)) return nullptr;
    return std::make_shared<const Bundle>(path);
}

std::optional<std::string> Bundle::pathForResource(std::string_view name, std::string_view type) const {
    // A name never leads out of the bundle.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
        type.find('/') != std::string_view::npos)
        return std::nullopt;
    std::string path = path_;
    path.append("/").append(name);
    // Name "icon" with type "png" gives "icon.png"; with an empty type no dot is added.
    if (!type.empty()) path.append(".").append(type);
    if (!FileManager::defaultManager().fileExists(path)) return std::nullopt;
    return path;
}

std::optional<std::string> Bundle::infoText(const char* key) const {
    if (const Value* value = info_.find(key)) return value->textValue();
    return std::nullopt;
}

std::string Bundle::localizedString(const std::string& key, const std::string& value, const std::string& table) const {
    std::string fallback = value.empty() ? key : value;
    if (!isPlainName(table)) return fallback;
    Locale device = Locale::current();
    std::vector<std::string> languages;
    // Ordered from most to least specific, without repeats: "de_AT" with language "de" gives
    // de_AT, de, en, while a plain "en" device gives just en.
    for (const std::string& language : {device.identifier(), device.languageCode(), std::string(DevelopmentLanguage)})
        if (isPlainName(language) && std::find(languages.begin(), languages.end(), language) == languages.end())
            languages.push_back(language);
    std::lock_guard lock(tables_->mutex);
    for (const std::string& language : languages) {
        std::string path = path_ + "/" + language + ".lproj/" + table + ".strings";
        auto found = tables_->byPath.find(path);
        if (found == tables_->byPath.end()) {
            // A missing file is cached as nullopt, so it is not looked for again; a table added
            // later is not seen by this bundle.
            std::optional<Dictionary> read;
            if (FileManager::defaultManager().fileExists(path)) read = StringsFile::readFile(path);
            found = tables_->byPath.emplace(path, std::move(read)).first;
        }
        if (!found->second) continue;
        if (const Value* text = found->second->find(key); text && text->text()) return *text->text();
        // The first table found settles the answer. If the "de" table lacks a key, the fallback is
        // returned even when the "en" table has that key.
        return fallback;
    }
    return fallback;
}

std::optional<std::string> Bundle::shortVersionString() const { return infoText(ShortVersionStringKey); }
std::optional<std::string> Bundle::buildVersion() const { return infoText(VersionKey); }
std::optional<std::string> Bundle::bundleIdentifier() const { return infoText(IdentifierKey); }
std::optional<std::string> Bundle::bundleName() const { return infoText(NameKey); }

}  // namespace platform
