/*
 * Reads whole files under an optional size limit and replaces files atomically, using POSIX calls
 * directly. Failures go through one helper that fills the caller's error with the errno value, the
 * action and the path. Descriptors are held by a small owning class, so early returns close them.
 * A write must keep its order: create the temporary file, set its mode, write, sync, close,
 * rename, then sync the folder.
 */
#include "Platform/foundation/FileIO.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "Platform/foundation/internal/ErrorOut.hpp"

namespace platform {
namespace {

// Returns false so that a bool function can report and leave in one statement.
bool fail(Error* error, int code, const std::string& what, const std::string& path) {
    internal::setError(error, POSIXErrorDomain, code, what + " \"" + path + "\": " + std::strerror(code));
    return false;
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { close(); }
    int get() const { return fd_; }
    int close() {
        int rc = fd_ >= 0 ? ::close(fd_) : 0;
        // Forgetting the number makes a second close, such as the destructor's, do nothing; the
        // system may already have given that number to another file.
        fd_ = -1;
        return rc;
    }

private:
    int fd_;
};

// "a.txt" gives ".", "/a.txt" gives "/" and "/x/a.txt" gives "/x".
std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A hidden name next to the file, so that folder listings do not pick up a half-written file.
std::string temporaryPattern(const std::string& path) {
    auto slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return folder + "." + name + ".XXXXXX";
}

}  // namespace

std::optional<Data> readFile(const std::string& path, Error* error) {
    return readFile(path, SIZE_MAX, error);
}

std::optional<Data> readFile(const std::string& path, std::size_t maximumBytes, Error* error) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        fail(error, errno, "Cannot open", path);
        return std::nullopt;
    }
    struct stat info {};
    // Opening a folder for reading succeeds, so it has to be refused here.
    if (::fstat(fd.get(), &info) == 0 && S_ISDIR(info.st_mode)) {
        fail(error, EISDIR, "Cannot read", path);
        return std::nullopt;
    }
    // Refuses a file already known to be too long before reading it; the loop below still checks
    // what actually arrives.
    if (info.st_size > 0 && static_cast<std::uintmax_t>(info.st_size) > maximumBytes) {
        fail(error, EFBIG, "Cannot read", path);
        return std::nullopt;
    }
    Data bytes;
    std::uint8_t buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(error, errno, "Cannot read", path);
            return std::nullopt;
        }
        if (n == 0) break;
        // The bytes held never exceed the limit, so the subtraction cannot wrap. With a limit of
        // 100 and 90 held, a read of 20 is more than the 10 left and is refused.
        if (static_cast<std::size_t>(n) > maximumBytes - bytes.size()) {
            fail(error, EFBIG, "Cannot read", path);
            return std::nullopt;
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    return bytes;
}

bool writeFileAtomically(const std::string& path, const Data& bytes, Error* error) {
    return writeFileAtomically(path, bytes, 0600, error);
}

bool writeFileAtomically(const std::string& path, const Data& bytes, unsigned int mode, Error* error) {
    std::string temp = temporaryPattern(path);
    // mkostemp replaces the six X's in place, so temp holds the real name from here on.
    FileDescriptor fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.get() < 0) return fail(error, errno, "Cannot create a temporary file for", path);
    // The errno value is passed in as an argument, taken before close and unlink can overwrite it.
    auto discard = [&](int code, const char* what) {
        fd.close();
        ::unlink(temp.c_str());
        return fail(error, code, what, path);
    };
    if (::fchmod(fd.get(), static_cast<mode_t>(mode)) != 0) return discard(errno, "Cannot set the mode of");
    std::size_t written = 0;
    // A write may take fewer bytes than asked, so the loop continues from the count written so
    // far.
    while (written < bytes.size()) {
        ssize_t n = ::write(fd.get(), bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return discard(errno, "Cannot write");
        }
        written += static_cast<std::size_t>(n);
    }
    // The contents must be on disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    if (::fsync(fd.get()) != 0) return discard(errno, "Cannot sync");
    if (fd.close() != 0) return discard(errno, "Cannot close");
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        int code = errno;
        ::unlink(temp.c_str());
        return fail(error, code, "Cannot replace", path);
    }
    // Make the rename itself durable.
    FileDescriptor folder(::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // By now the new file is in place, so a failure here does not change the result.
    if (folder.get() >= 0) ::fsync(folder.get());
    return true;
}

}  // namespace platform
