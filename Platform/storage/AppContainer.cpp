/*
 * Resolves the container's root, caches it behind a mutex and derives the folder paths from it,
 * creating each folder as its path is asked for. Replacing the root affects later calls only;
 * paths already handed out keep pointing at the old container.
 */
#include "Platform/storage/AppContainer.hpp"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <optional>

#include "Platform/storage/FileManager.hpp"
#include "Platform/storage/UserDefaults.hpp"

namespace platform {

namespace {

std::mutex rootMutex;
std::optional<std::string> currentRoot;

std::string environmentRoot() {
    // A variable that is set but empty counts as unset. ZOVA_HOME is used as it stands, while
    // XDG_DATA_HOME=/data gives /data/zova.
    if (const char* home = std::getenv("ZOVA_HOME"); home && *home) return home;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) return std::string(data) + "/zova";
    std::string home;
    if (const char* value = std::getenv("HOME"); value && *value) {
        home = value;
    } else if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) {
        home = entry->pw_dir;
    }
    return home + "/.local/share/zova";
}

std::string folder(const char* relative) {
    std::string path = AppContainer::root() + "/" + relative;
    // Creation failures surface at the caller's first write, with the caller's own error.
    (void)FileManager::defaultManager().createDirectory(path, true);
    return path;
}

}  // namespace

std::string AppContainer::root() {
    std::lock_guard lock(rootMutex);
    if (!currentRoot) currentRoot = environmentRoot();
    return *currentRoot;
}

void AppContainer::setRoot(std::string path) {
    {
        std::lock_guard lock(rootMutex);
        if (path.empty()) currentRoot.reset();
        else currentRoot = std::move(path);
    }
    // Runs after the lock is released: rootMutex is not recursive, so a reload that asked for a
    // folder path while it was held would deadlock in root().
    UserDefaults::standard().reload();
}

std::string AppContainer::documentsPath() { return folder("Documents"); }
std::string AppContainer::cachesPath() { return folder("Library/Caches"); }
std::string AppContainer::applicationSupportPath() { return folder("Library/Application Support"); }
std::string AppContainer::preferencesPath() { return folder("Library/Preferences"); }
std::string AppContainer::temporaryPath() { return folder("tmp"); }

std::string AppContainer::secureStorePath() {
    // The mode is set on every call, so a folder that already existed with wider permissions is
    // narrowed too.
    std::string path = folder("secure");
    // Only the user may look inside, whatever the umask made of it.
    ::chmod(path.c_str(), 0700);
    return path;
}

}  // namespace platform
