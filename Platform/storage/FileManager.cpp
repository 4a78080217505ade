/*
 * Wraps POSIX file calls so that a failure becomes a plain result plus an optional Error built
 * from errno and the path concerned. The free functions at the top do the recursive work of
 * listing, removing, copying and walking; the methods add the checks around them. A move tries a
 * rename first and falls back to copy and remove across file systems, and a failed copy clears
 * away its partial result. Later calls can overwrite errno, so it is read or saved right after the
 * call that failed. The recursive steps look with lstat, so links inside a tree are handled as
 * links and not entered.
 */
#include "Platform/storage/FileManager.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

// Returns false in every case, so a caller can report and return in one statement; with a null
// error the details are dropped.
bool fail(Error* error, int code, const std::string& path) {
    if (error) *error = FileManager::posixError(code, path);
    return false;
}

// "/a" with "b" and "/a/" with "b" both give "/a/b"; an empty folder gives the bare name rather
// than a path at the root.
std::string joined(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// The names in a folder, sorted; errno is left set on failure.
std::optional<std::vector<std::string>> listNames(const std::string& path) {
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return std::nullopt;
    std::vector<std::string> names;
    // readdir returns null both at the end and on failure; only errno, cleared beforehand, tells
    // the two apart.
    errno = 0;
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(std::move(name));
    }
    int readError = errno;
    ::closedir(dir);
    // closedir may change errno, so the saved value is put back for the callers, which build their
    // Error from it.
    if (readError != 0) {
        errno = readError;
        return std::nullopt;
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Works depth first, since rmdir takes only empty folders. The first failure stops it, and entries
// removed before that stay removed.
bool removeTree(const std::string& path, Error* error) {
    struct stat info {};
    // With stat instead of lstat, a link to a folder would be entered and the target's contents
    // deleted; this way the link itself goes to unlink.
    if (::lstat(path.c_str(), &info) != 0) return fail(error, errno, path);
    if (S_ISDIR(info.st_mode)) {
        auto names = listNames(path);
        if (!names) return fail(error, errno, path);
        for (const auto& name : *names) {
            if (!removeTree(joined(path, name), error)) return false;
        }
        if (::rmdir(path.c_str()) != 0) return fail(error, errno, path);
        return true;
    }
    if (::unlink(path.c_str()) != 0) return fail(error, errno, path);
    return true;
}

bool copyFile(const std::string& from, const std::string& to, mode_t mode, Error* error) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return fail(error, errno, from);
    // O_EXCL makes this fail with EEXIST when anything is already at the destination, a dangling
    // link included.
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 07777);
    if (out < 0) {
        int code = errno;
        ::close(in);
        return fail(error, code, to);
    }
    char buffer[64 * 1024];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ok = fail(error, errno, from);
            break;
        }
        if (n == 0) break;
        // write may take fewer bytes than asked: if 65536 were read and 40000 written, the next
        // round starts at offset 40000 with 25536 left. An interrupted write is tried again from
        // the same offset.
        for (ssize_t done = 0; ok && done < n;) {
            ssize_t written = ::write(out, buffer + done, static_cast<std::size_t>(n - done));
            if (written < 0 && errno == EINTR) continue;
            if (written < 0) ok = fail(error, errno, to);
            else done += written;
        }
        if (!ok) break;
    }
    ::close(in);
    // Closing can report a write failure that was delayed until now. It runs even after an earlier
    // failure, but then the first error is the one kept.
    if (::close(out) != 0 && ok) ok = fail(error, errno, to);
    // umask may have narrowed the mode at creation.
    if (ok && ::chmod(to.c_str(), mode & 07777) != 0) ok = fail(error, errno, to);
    // Reached only once the exclusive open above succeeded, so the file removed is the one created
    // here.
    if (!ok) ::unlink(to.c_str());
    return ok;
}

bool copyTree(const std::string& from, const std::string& to, Error* error) {
    struct stat info {};
    if (::lstat(from.c_str(), &info) != 0) return fail(error, errno, from);
    if (S_ISLNK(info.st_mode)) {
        // The link's text is copied unchanged, so a relative link resolves from its new place.
        auto destination = FileManager::defaultManager().destinationOfSymbolicLink(from, error);
        return destination && FileManager::defaultManager().createSymbolicLink(to, *destination, error);
    }
    if (S_ISDIR(info.st_mode)) {
        // The folder starts as 0700 whatever the source's mode, and gets the source's bits after
        // its children are in. A source of 0555, applied at once, would stop an ordinary user from
        // filling the copy.
        if (::mkdir(to.c_str(), 0700) != 0) return fail(error, errno, to);
        auto names = listNames(from);
        if (!names) return fail(error, errno, from);
        for (const auto& name : *names) {
            if (!copyTree(joined(from, name), joined(to, name), error)) return false;
        }
        if (::chmod(to.c_str(), info.st_mode & 07777) != 0) return fail(error, errno, to);
        return true;
    }
    // Pipes, sockets and devices are refused before any open; opening a pipe for reading could
    // wait for a writer without end.
    if (!S_ISREG(info.st_mode)) return fail(error, ENOTSUP, from);
    return copyFile(from, to, info.st_mode, error);
}

// A dangling link counts as existing here, unlike in fileExists. On false, errno holds the reason,
// which moveItem and copyItem report for a missing source.
bool itemExists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// Pushes a folder before its contents and passes the growing relative path down: under root "/r",
// "a" comes first, then "a/b.txt".
void walk(const std::string& root, const std::string& relative, std::vector<std::string>& out) {
    auto names = listNames(relative.empty() ? root : joined(root, relative));
    if (!names) return;
    for (const auto& name : *names) {
        std::string sub = relative.empty() ? name : relative + "/" + name;
        out.push_back(sub);
        struct stat info {};
        if (::lstat(joined(root, sub).c_str(), &info) == 0 && S_ISDIR(info.st_mode)) walk(root, sub, out);
    }
}

}  // namespace

FileManager& FileManager::defaultManager() {
    static FileManager manager;
    return manager;
}

Error FileManager::posixError(int code, const std::string& path) {
    return Error(POSIXErrorDomain, code,
                 Dictionary{{Error::LocalizedDescriptionKey, std::string(std::strerror(code)) + ": " + path},
                            {FilePathKey, path}});
}

// What the app makes is its user's alone.
constexpr mode_t PrivateFolderMode = 0700;

bool FileManager::createDirectory(const std::string& path, bool withIntermediateDirectories, Error* error) const {
    if (path.empty()) return fail(error, ENOENT, path);
    if (withIntermediateDirectories) {
        // Most asks find the folder there already: one look instead of a mkdir per component.
        if (isDirectory(path)) return true;
        // Makes each parent in turn, the search starting at 1 to skip a leading slash: "/a/b/c"
        // makes "/a", then "/a/b", and leaves the full path to the mkdir below. EEXIST is passed
        // over; if a plain file is in the way, the next mkdir fails.
        for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
            std::string parent = path.substr(0, slash);
            if (::mkdir(parent.c_str(), PrivateFolderMode) != 0 && errno != EEXIST) return fail(error, errno, parent);
        }
    }
    if (::mkdir(path.c_str(), PrivateFolderMode) == 0) return true;
    int code = errno;
    // Covers a folder that appeared after the first look, and a path with a trailing slash: for
    // "/a/b/" the loop has already made "/a/b". Without withIntermediateDirectories an existing
    // folder is reported as EEXIST.
    if (code == EEXIST && withIntermediateDirectories && isDirectory(path)) return true;
    return fail(error, code, path);
}

bool FileManager::fileExists(const std::string& path) const {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

bool FileManager::isDirectory(const std::string& path) const {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool FileManager::removeItem(const std::string& path, Error* error) const { return removeTree(path, error); }

bool FileManager::moveItem(const std::string& from, const std::string& to, Error* error) const {
    if (!itemExists(from)) return fail(error, errno, from);
    // The kernel checks the destination and renames in one step, so nothing can slip in between
    // the two.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    int code = errno;
    if (code == EINVAL || code == ENOSYS) {
        // A file system without no-replace renames.
        if (itemExists(to)) return fail(error, EEXIST, to);
        // Plain rename would replace an existing file, hence the check before it.
        if (::rename(from.c_str(), to.c_str()) == 0) return true;
        code = errno;
    }
    // Only EXDEV, a destination on another file system, goes on to copying. An occupied
    // destination is blamed on to, other failures on from.
    if (code != EXDEV) return fail(error, code, code == EEXIST ? to : from);
    if (!copyItem(from, to, error)) return false;
    // The source goes only after the whole copy succeeded, so a failed copy leaves it as it was.
    return removeItem(from, error);
}

bool FileManager::copyItem(const std::string& from, const std::string& to, Error* error) const {
    if (!itemExists(from)) return fail(error, errno, from);
    if (itemExists(to)) return fail(error, EEXIST, to);
    if (copyTree(from, to, error)) return true;
    // The destination was absent at the check above, so what is there now is taken for the partial
    // copy. Its removal passes no error, which keeps the copy's own failure in error.
    if (itemExists(to)) removeTree(to, nullptr);
    return false;
}

std::optional<std::vector<std::string>> FileManager::contentsOfDirectory(const std::string& path, Error* error) const {
    auto names = listNames(path);
    if (!names) fail(error, errno, path);
    return names;
}

std::optional<std::vector<std::string>> FileManager::subpathsOfDirectory(const std::string& path, Error* error) const {
    // A link to a folder is accepted as the starting point. Otherwise an existing item gives
    // ENOTDIR, and a missing one or a dangling link ENOENT.
    if (!isDirectory(path)) {
        fail(error, fileExists(path) ? ENOTDIR : ENOENT, path);
        return std::nullopt;
    }
    std::vector<std::string> out;
    walk(path, "", out);
    return out;
}

std::optional<FileAttributes> FileManager::attributesOfItem(const std::string& path, Error* error) const {
    // statx for the birth time, which lstat does not give.
    struct statx info {};
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &info) != 0) {
        fail(error, errno, path);
        return std::nullopt;
    }
    const auto date = [](const struct statx_timestamp& stamp) {
        return Date{static_cast<double>(stamp.tv_sec) + static_cast<double>(stamp.tv_nsec) / 1e9};
    };
    FileAttributes attributes;
    if (S_ISREG(info.stx_mode)) attributes.type = FileAttributes::Type::Regular;
    else if (S_ISDIR(info.stx_mode)) attributes.type = FileAttributes::Type::Directory;
    else if (S_ISLNK(info.stx_mode)) attributes.type = FileAttributes::Type::SymbolicLink;
    else attributes.type = FileAttributes::Type::Other;
    attributes.size = static_cast<std::uint64_t>(info.stx_size);
    attributes.modificationDate = date(info.stx_mtime);
    // statx sets this bit only when the file system supplied a birth time; without the test a
    // missing one would read as a date of zero.
    if (info.stx_mask & STATX_BTIME) attributes.creationDate = date(info.stx_btime);
    attributes.permissions = info.stx_mode & 07777;
    attributes.systemFileNumber = info.stx_ino;
    return attributes;
}

std::optional<FileSystemAttributes> FileManager::attributesOfFileSystem(const std::string& path, Error* error) const {
    struct statvfs info {};
    if (::statvfs(path.c_str(), &info) != 0) {
        fail(error, errno, path);
        return std::nullopt;
    }
    // Block counts are in units of f_frsize: 1000 blocks of 4096 bytes give 4096000. They are
    // widened first so the product is computed in 64 bits.
    return FileSystemAttributes{static_cast<std::uint64_t>(info.f_blocks) * info.f_frsize,
                                static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize};
}

bool FileManager::setModificationDate(const std::string& path, Date date, Error* error) const {
    // Rounds down rather than towards zero, because the nanoseconds must not be negative: -1.25
    // becomes -2 seconds plus 750000000 nanoseconds.
    double seconds = std::floor(date.timeIntervalSince1970);
    timespec times[2];
    times[0].tv_sec = 0;
    // Leaves the access time as it is.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(seconds);
    times[1].tv_nsec = static_cast<long>((date.timeIntervalSince1970 - seconds) * 1e9);
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) return fail(error, errno, path);
    return true;
}

bool FileManager::createSymbolicLink(const std::string& path, const std::string& destination, Error* error) const {
    if (::symlink(destination.c_str(), path.c_str()) != 0) return fail(error, errno, path);
    return true;
}

std::optional<std::string> FileManager::destinationOfSymbolicLink(const std::string& path, Error* error) const {
    std::string buffer(256, '\0');
    for (;;) {
        ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (n < 0) {
            fail(error, errno, path);
            return std::nullopt;
        }
        // readlink cuts a long target silently, so a completely filled buffer may hold only part
        // of it. Only a shorter result is accepted; otherwise the buffer doubles, from 256 to 512
        // and so on, and the link is read again.
        if (static_cast<std::size_t>(n) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(n));
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace platform
