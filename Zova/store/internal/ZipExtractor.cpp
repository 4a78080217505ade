#include "Zova/store/internal/ZipExtractor.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>


namespace zova::detail {

namespace {

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryCloser {
    void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;
using Entry = std::unique_ptr<zip_file_t, EntryCloser>;

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

struct Item {
    zip_uint64_t index = 0;
    std::string name;
    std::vector<std::string> folders;  // the components leading to the item
    std::optional<std::string> file;   // nothing for a folder entry
};

std::string errnoText(int code) { return std::strerror(code); }

// Splits and checks one entry; nothing (with the reason) when it is refused.
std::optional<Item> checkEntry(zip_t* archive, zip_uint64_t index, std::string& failure) {
    const char* rawName = zip_get_name(archive, index, 0);
    if (!rawName) {
        failure = "entry " + std::to_string(index) + " has no name";
        return std::nullopt;
    }
    Item item;
    item.index = index;
    item.name = rawName;
    if (item.name.empty() || item.name.front() == '/') {
        failure = "entry \"" + item.name + "\" is not a relative path";
        return std::nullopt;
    }

    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) == 0 && system == ZIP_OPSYS_UNIX) {
        mode_t type = (attributes >> 16) & S_IFMT;
        if (type != 0 && type != S_IFREG && type != S_IFDIR) {
            failure = "entry \"" + item.name + "\" is a link or a special file";
            return std::nullopt;
        }
    }

    bool isFolder = item.name.back() == '/';
    std::string_view rest(item.name);
    if (isFolder) rest.remove_suffix(1);
    std::vector<std::string> components;
    while (true) {
        std::size_t slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        if (part.empty() || part == "." || part == "..") {
            failure = "entry \"" + item.name + "\" leaves or skips a folder";
            return std::nullopt;
        }
        components.emplace_back(part);
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    if (!isFolder) {
        item.file = components.back();
        components.pop_back();
    }
    item.folders = std::move(components);
    return item;
}

// Enters (creating when missing) each folder without following links.
Descriptor enterFolders(const Descriptor& root, const Item& item, std::string& failure) {
    Descriptor current(::dup(root.get()));
    for (const auto& name : item.folders) {
        if (::mkdirat(current.get(), name.c_str(), 0755) != 0 && errno != EEXIST) {
            failure = "cannot create the folder of \"" + item.name + "\": " + errnoText(errno);
            return Descriptor();
        }
        Descriptor next(::openat(current.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.valid()) {
            failure = "entry \"" + item.name + "\" would be written through a link or over a file";
            return Descriptor();
        }
        current = std::move(next);
    }
    return current;
}

bool writeAll(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Whether a top-level file entry would land on the archive itself.
bool replacesArchive(const Descriptor& root, const Item& item, const struct stat& archiveFile) {
    struct stat existing {};
    return item.folders.empty() && item.file &&
           ::fstatat(root.get(), item.file->c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 &&
           existing.st_dev == archiveFile.st_dev && existing.st_ino == archiveFile.st_ino;
}

bool extractFile(zip_t* archive, const Descriptor& folder, const Item& item, std::uint64_t& budget,
                 std::string& failure) {
    const char* name = item.file->c_str();
    struct stat existing {};
    if (::fstatat(folder.get(), name, &existing, AT_SYMLINK_NOFOLLOW) == 0) {
        // A file of an earlier unpack is replaced; a link or folder in the way is not touched.
        if (!S_ISREG(existing.st_mode) || ::unlinkat(folder.get(), name, 0) != 0) {
            failure = "entry \"" + item.name + "\" would replace a link or a folder";
            return false;
        }
    }
    Descriptor out(::openat(folder.get(), name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!out.valid()) {
        failure = "cannot create \"" + item.name + "\": " + errnoText(errno);
        return false;
    }
    Entry entry(zip_fopen_index(archive, item.index, 0));
    if (!entry) {
        failure = "cannot read \"" + item.name + "\": " + zip_strerror(archive);
        return false;
    }
    std::vector<char> buffer(64 * 1024);
    while (true) {
        zip_int64_t got = zip_fread(entry.get(), buffer.data(), buffer.size());
        if (got < 0) {
            failure = "cannot read \"" + item.name + "\": " + zip_file_strerror(entry.get());
            return false;
        }
        if (got == 0) break;
        auto size = static_cast<std::uint64_t>(got);
        if (size > budget) {
            failure = "not enough free space for \"" + item.name + "\"";
            return false;
        }
        if (!writeAll(out.get(), buffer.data(), static_cast<std::size_t>(size))) {
            failure = "cannot write \"" + item.name + "\": " + errnoText(errno);
            return false;
        }
        budget -= size;
    }
    return true;
}

}  // namespace

bool extractZipArchive(const std::string& archivePath, const std::string& folder, std::uint64_t freeBytes,
                       std::string& failure) {
    struct stat archiveFile {};
    if (::stat(archivePath.c_str(), &archiveFile) != 0) {
        failure = "cannot read the archive: " + errnoText(errno);
        return false;
    }
    int openError = 0;
    Archive archive(zip_open(archivePath.c_str(), ZIP_RDONLY, &openError));
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, openError);
        failure = std::string("not a readable ZIP archive: ") + zip_error_strerror(&error);
        zip_error_fini(&error);
        return false;
    }

    Descriptor root(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root.valid()) {
        failure = "cannot open " + folder + ": " + errnoText(errno);
        return false;
    }
    zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    std::vector<Item> items;
    for (zip_int64_t i = 0; i < count; ++i) {
        auto item = checkEntry(archive.get(), static_cast<zip_uint64_t>(i), failure);
        if (!item) return false;
        if (replacesArchive(root, *item, archiveFile)) {
            failure = "entry \"" + item->name + "\" would replace the archive";
            return false;
        }
        items.push_back(std::move(*item));
    }

    std::uint64_t budget = freeBytes;
    for (const Item& item : items) {
        Descriptor target = enterFolders(root, item, failure);
        if (!target.valid()) return false;
        if (item.file && !extractFile(archive.get(), target, item, budget, failure)) return false;
    }
    return true;
}

}  // namespace zova::detail
