#include "Zova/upload/data/UploadFolders.hpp"

#include "Platform/foundation/URL.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Zova/store/NUVPersistentService.hpp"

namespace zova::UploadFolders {

bool isSafeSegment(const std::string& fileUUID) {
    if (fileUUID.size() > 255 || fileUUID == "." || fileUUID == "..") return false;
    for (unsigned char c : fileUUID)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
    return true;
}

std::optional<std::string> uploadFolderPath(std::int64_t uploadLinkID, const std::string& fileUUID) {
    if (!isSafeSegment(fileUUID)) return std::nullopt;
    auto dataFolder = NUVPersistentService::currentUserDataFolderPath();
    if (!dataFolder || dataFolder->empty() || (*dataFolder)[0] != '/') return std::nullopt;
    platform::URL folder = platform::URL::fileURL(*dataFolder, true)
                               .appendingPathComponent("MediaUpload", true)
                               .appendingPathComponent(std::to_string(uploadLinkID), true);
    if (!fileUUID.empty()) folder = folder.appendingPathComponent(fileUUID, true);
    std::string path = folder.percentEncodedPath();
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::optional<std::string> copyFolderPath(std::int64_t uploadLinkID, const std::string& fileUUID) {
    if (fileUUID.empty()) return std::nullopt;
    return uploadFolderPath(uploadLinkID, fileUUID);
}

bool removeCopyFolder(std::int64_t uploadLinkID, const std::string& fileUUID) {
    auto folder = copyFolderPath(uploadLinkID, fileUUID);
    if (!folder) return false;
    return platform::FileManager::defaultManager().removeItem(*folder);
}

}  // namespace zova::UploadFolders
