/*
 * Names the folders that hold upload copies, copies files and removes a file's copy folder. Paths
 * are built from the user's data folder, the link ID and the file UUID, which is checked first
 * because it becomes a path segment. Removal goes through copyFolderPath, which refuses an empty
 * UUID, so removing one file can't take the whole link folder.
 */
#include "Zova/upload/data/UploadFolders.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "Platform/foundation/URL.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Zova/store/NUVPersistentService.hpp"

namespace zova::UploadFolders {

bool isSafeSegment(const std::string& fileUUID) {
    // Empty text passes; uploadFolderPath takes it to mean the link folder itself.
    if (fileUUID.size() > 255 || fileUUID == "." || fileUUID == "..") return false;
    // Read as unsigned, since with a signed char the bytes of non-ASCII text would be negative and
    // fail the test against 0x20.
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
    // With data folder "/data/u", link 42 and UUID "ab" the result is "/data/u/MediaUpload/42/ab".
    if (!fileUUID.empty()) folder = folder.appendingPathComponent(fileUUID, true);
    std::string path = folder.percentEncodedPath();
    // deleteUploadTasksLater appends its mark to this path and cuts it at the last slash for the
    // parent, so a trailing slash would break both.
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::optional<std::string> copyFolderPath(std::int64_t uploadLinkID, const std::string& fileUUID) {
    if (fileUUID.empty()) return std::nullopt;
    return uploadFolderPath(uploadLinkID, fileUUID);
}

bool copyFile(const std::string& from, const std::string& to, platform::Error* error) {
    const auto& files = platform::FileManager::defaultManager();
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        if (error) *error = platform::FileManager::posixError(errno, from);
        return false;
    }
    // O_EXCL makes an existing target an error, so nothing is overwritten and the removal further
    // down only meets a file created by this call.
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        if (error) *error = platform::FileManager::posixError(errno, to);
        ::close(in);
        return false;
    }
    bool copied = true, fallBack = false;
    for (bool first = true;; first = false) {
        // Null offsets let both descriptors advance by themselves. Each call moves at most 1 GiB
        // and may move less, so a 2.5 GiB file takes at least three calls before one returns 0 at
        // the end.
        ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) break;
        if (n < 0) {
            // Not between these two file systems: the plain copy, which also names the error.
            fallBack = first && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP);
            // No error is set when falling back, as the plain copy may still succeed.
            if (!fallBack && error) *error = platform::FileManager::posixError(errno, to);
            copied = false;
            break;
        }
    }
    ::close(in);
    // Closing can report a write error that was held back until then. An earlier failure keeps its
    // own error.
    if (::close(out) != 0 && copied) {
        if (error) *error = platform::FileManager::posixError(errno, to);
        copied = false;
    }
    if (copied) return true;
    (void)files.removeItem(to);
    // The partial target is gone by now, so the plain copy finds the name free and a failed
    // copy_file_range leaves no half-written file.
    if (!fallBack || !files.copyItem(from, to, error)) return false;
    // Brings the file to the owner-only mode that the first path sets when it creates the target.
    return ::chmod(to.c_str(), 0600) == 0;
}

bool removeCopyFolder(std::int64_t uploadLinkID, const std::string& fileUUID) {
    auto folder = copyFolderPath(uploadLinkID, fileUUID);
    if (!folder) return false;
    return platform::FileManager::defaultManager().removeItem(*folder);
}

}  // namespace zova::UploadFolders
