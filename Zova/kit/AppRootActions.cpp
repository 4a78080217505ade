/*
 * Keeps one weak reference to the app's root, read and replaced under a mutex.
 */
#include "Zova/kit/AppRootActions.hpp"

#include <mutex>

namespace zova {

namespace {
std::mutex rootMutex;
std::weak_ptr<AppRootActions>& installedRoot() {
    static std::weak_ptr<AppRootActions> root;
    return root;
}
}  // namespace

std::shared_ptr<AppRootActions> AppRootActions::shared() {
    std::lock_guard lock(rootMutex);
    // Empty once the root is destroyed, even without a new install.
    return installedRoot().lock();
}

void AppRootActions::install(const std::shared_ptr<AppRootActions>& root) {
    std::lock_guard lock(rootMutex);
    installedRoot() = root;
}

}  // namespace zova
