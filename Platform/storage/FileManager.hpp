#pragma once
// File-system operations as the app uses them. Nothing throws: every operation that can fail says
// so by its result and, when given one, fills an Error of POSIXErrorDomain whose code is the errno
// value and whose user-info names the path (FilePathKey).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"

namespace platform {

struct FileAttributes {
    enum class Type { Regular, Directory, SymbolicLink, Other };

    Type type = Type::Regular;
    std::uint64_t size = 0;
    Date modificationDate;
    // The birth time, where the file system keeps one; nothing elsewhere.
    std::optional<Date> creationDate;
    // Permission bits (e.g. 0600).
    unsigned permissions = 0;
    // The file system's number of the file (its inode): the same for every name of one file.
    std::uint64_t systemFileNumber = 0;
};

struct FileSystemAttributes {
    std::uint64_t size = 0;
    // Bytes an unprivileged process may still use.
    std::uint64_t freeSize = 0;
};

class FileManager {
public:
    // User-info key of the path an error is about.
    static constexpr const char* FilePathKey = "FilePath";

    static FileManager& defaultManager();

    // New folders (intermediate ones too) are the user's alone, mode 0700. An existing folder counts
    // as success; an existing file in the way does not.
    [[nodiscard]] bool createDirectory(const std::string& path, bool withIntermediateDirectories, Error* error = nullptr) const;
    // Follows symbolic links: a dangling link does not exist.
    bool fileExists(const std::string& path) const;
    bool isDirectory(const std::string& path) const;
    // Removes a file, a link (not its target) or a whole folder tree. A missing path is an error.
    [[nodiscard]] bool removeItem(const std::string& path, Error* error = nullptr) const;
    // Never replaces an existing destination; works across file systems.
    [[nodiscard]] bool moveItem(const std::string& from, const std::string& to, Error* error = nullptr) const;
    // Copies a file, a link (as a link) or a whole folder tree; never replaces an existing
    // destination. A failed copy leaves nothing behind at the destination.
    [[nodiscard]] bool copyItem(const std::string& from, const std::string& to, Error* error = nullptr) const;
    // The names in a folder, sorted, without "." and "..".
    [[nodiscard]] std::optional<std::vector<std::string>> contentsOfDirectory(const std::string& path, Error* error = nullptr) const;
    // Every entry below a folder as a path relative to it ("a", "a/b.txt", ...), depth first,
    // names sorted in each folder. Links to folders are listed but not entered; a subfolder that
    // cannot be read is listed without its contents.
    [[nodiscard]] std::optional<std::vector<std::string>> subpathsOfDirectory(const std::string& path, Error* error = nullptr) const;
    // Attributes of the item itself (a link is described, not followed).
    [[nodiscard]] std::optional<FileAttributes> attributesOfItem(const std::string& path, Error* error = nullptr) const;
    // Size and free space of the file system that holds path.
    [[nodiscard]] std::optional<FileSystemAttributes> attributesOfFileSystem(const std::string& path, Error* error = nullptr) const;
    bool setModificationDate(const std::string& path, Date date, Error* error = nullptr) const;
    // Makes path a link that points at destination (stored as given, relative or absolute).
    [[nodiscard]] bool createSymbolicLink(const std::string& path, const std::string& destination, Error* error = nullptr) const;
    std::optional<std::string> destinationOfSymbolicLink(const std::string& path, Error* error = nullptr) const;

    // The error for an errno value about path, as every operation above reports it.
    static Error posixError(int code, const std::string& path);

private:
    FileManager() = default;
};

}  // namespace platform
