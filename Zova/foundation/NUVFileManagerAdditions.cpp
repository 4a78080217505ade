#include "Zova/foundation/NUVFileManagerAdditions.hpp"

#include <map>
#include <mutex>

#include "Platform/storage/FileManager.hpp"

namespace zova {

namespace {

// One lock per file manager, made on first use and kept for the process.
std::mutex& lockFor(const platform::FileManager& fileManager) {
    static std::mutex registryMutex;
    static std::map<const platform::FileManager*, std::mutex> locks;
    std::lock_guard guard(registryMutex);
    return locks[&fileManager];
}

}  // namespace

bool NUVFileManagerAdditions::createPath(const platform::FileManager& fileManager, const std::string& path) {
    std::lock_guard guard(lockFor(fileManager));
    return fileManager.createDirectory(path, true);
}

}  // namespace zova
