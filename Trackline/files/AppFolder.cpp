/*
 * Derives an application's folder paths, creates and removes those folders, and measures files.
 * The constructor builds the paths once, and only for a usable name; createFolders and
 * deleteAppFolder test that same verdict before touching the disk. The size functions are
 * independent of any instance.
 */
#include "Trackline/files/AppFolder.hpp"

#include <sys/stat.h>

#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Trackline/model/ApplicationInfo.hpp"
#include "Trackline/support/Console.hpp"

namespace trackline {

namespace {
// Something at the path, a file, a folder or a dangling link.
bool isPresent(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}
}  // namespace

float byteCount(Size size) { return static_cast<float>(size.byteCount()); }

// Relies on the members' declaration order: appInfo_ is initialised first, so safe_ reads the
// member and not the moved-from parameter. With an unusable name the four paths below the root
// stay empty.
AppFolder::AppFolder(std::shared_ptr<const ApplicationInfo> appInfo)
    : appInfo_(std::move(appInfo)), safe_(appInfo_ && isSafeName(appInfo_->appName())), root_(rootFolder()) {
    if (!safe_) return;
    application_ = root_ + "/" + appInfo_->appName();
    events_ = application_ + "/Events";
    upload_ = application_ + "/Upload";
    backup_ = application_ + "/Backup";
}

const std::string& AppFolder::appName() const {
    static const std::string none;
    return appInfo_ ? appInfo_->appName() : none;
}

std::string AppFolder::rootFolder() { return platform::AppContainer::applicationSupportPath() + "/Trackline"; }

bool AppFolder::isSafeName(std::string_view appName) {
    // "a/b" would name a nested folder, and C path functions stop at a zero byte, so a name
    // holding one could reach a different folder.
    return !appName.empty() && appName != "." && appName != ".." && appName.find('/') == std::string_view::npos &&
           appName.find('\0') == std::string_view::npos;
}

void AppFolder::createFolders() const {
    if (!safe_) return;
    const auto& files = platform::FileManager::defaultManager();
    // Parents come before their children in this list.
    for (const auto* path : {&root_, &application_, &events_, &upload_, &backup_})
        if (!isPresent(*path)) (void)files.createDirectory(*path, true);
}

void AppFolder::deleteAppFolder() const {
    if (!safe_ || !isPresent(application_)) return;
    (void)platform::FileManager::defaultManager().removeItem(application_);
}

float AppFolder::fileSize(const std::string& path) {
    const auto attributes = platform::FileManager::defaultManager().attributesOfItem(path);
    return attributes ? static_cast<float>(attributes->size) : 0.0f;
}

float AppFolder::folderSize(const std::string& path, Size unit) {
    platform::Error error;
    const auto subpaths = platform::FileManager::defaultManager().subpathsOfDirectory(path, &error);
    if (!subpaths) {
        Console::print(error.localizedDescription());
        return 0;
    }
    float sum = 0;
    for (const auto& relative : *subpaths) sum += fileSize(path + "/" + relative);
    // For a unit of 1024 bytes, files totalling 1536 bytes give 1.5.
    return sum / byteCount(unit);
}

}  // namespace trackline
