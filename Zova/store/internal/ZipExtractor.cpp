/*
 * Unpacks a ZIP archive with libzip in two passes: the first turns each entry into a checked Item
 * and adds up the declared sizes, the second writes. The writing goes through one Unpack, used in
 * the order begin, extract for each item, commit; its destructor clears up on every way out. Below
 * the destination, paths are walked one component at a time with descriptor-relative calls, so
 * each check holds for the folder really opened. Failures come back as false or an empty result,
 * with the reason in the failure string.
 */
#include "Zova/store/internal/ZipExtractor.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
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

// Sole owner of a file descriptor; -1 stands for none. The declared moves rule out copying, so no
// descriptor is closed twice.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    // Swaps, so the descriptor held before is closed when the source dies; openFolders relies on
    // this to drop each parent as it goes down.
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

// One checked entry, split so that it can be walked folder by folder. "a/b.txt" gives folders {a}
// and file b.txt; "a/b/" gives folders {a, b}, no file and size 0.
struct Item {
    zip_uint64_t index = 0;
    std::string name;
    std::vector<std::string> folders;  // the components leading to the item
    std::optional<std::string> file;   // nothing for a folder entry
    zip_uint64_t size = 0;             // what the entry declares it holds
};

std::string errnoText(int code) { return std::strerror(code); }

// Joins the first count components with slashes; count may not pass the list's size. {a, b, c}
// with 2 gives "a/b".
std::string joined(const std::vector<std::string>& components, std::size_t count) {
    std::string path;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) path += '/';
        path += components[i];
    }
    return path;
}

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

    // A Unix entry keeps its file mode in the upper 16 bits: 0xA1FF0000 shifted down is octal
    // 0120777, whose type bits 0120000 mean a symbolic link. Type 0 passes, as the archive then
    // records no type.
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) == 0 && system == ZIP_OPSYS_UNIX) {
        mode_t type = (attributes >> 16) & S_IFMT;
        if (type != 0 && type != S_IFREG && type != S_IFDIR) {
            failure = "entry \"" + item.name + "\" is a link or a special file";
            return std::nullopt;
        }
    }

    // A trailing slash marks a folder entry; it is cut off first, or the split below would end in
    // an empty component and refuse the entry.
    bool isFolder = item.name.back() == '/';
    std::string_view rest(item.name);
    if (isFolder) rest.remove_suffix(1);
    std::vector<std::string> components;
    while (true) {
        // With no slash left, find gives npos and substr takes the whole rest, so the last
        // component is checked like the others before the loop ends. "a//b" stops at its empty
        // second part, "a/../b" at its "..".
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
        zip_stat_t status;
        zip_stat_init(&status);
        if (zip_stat_index(archive, index, 0, &status) != 0 || !(status.valid & ZIP_STAT_SIZE)) {
            failure = "entry \"" + item.name + "\" declares no size";
            return std::nullopt;
        }
        item.size = status.size;
        item.file = components.back();
        components.pop_back();
    }
    item.folders = std::move(components);
    return item;
}

// Whether a name is used for a file by one entry and for a folder by another: the file would
// either fail to land or lose its place to the folder.
const Item* fileAndFolder(const std::vector<Item>& items) {
    // Each leading path counts as a folder, even without an entry of its own: "a/b/c.txt" adds "a"
    // and "a/b", so a file entry "a/b" clashes.
    std::set<std::string> folders;
    for (const Item& item : items) {
        std::size_t depth = item.folders.size();
        for (std::size_t k = 1; k <= depth; ++k) folders.insert(joined(item.folders, k));
    }
    for (const Item& item : items) {
        if (!item.file) continue;
        std::string path = *item.file;
        if (!item.folders.empty()) path = joined(item.folders, item.folders.size()) + "/" + path;
        if (folders.count(path)) return &item;
    }
    return nullptr;
}

// write may take only part of the bytes, so the loop goes on with the remainder: after 40000 of
// 65536, 25536 are left. An interrupted call is repeated; on false, errno still holds the cause
// for the caller.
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
    // Device and inode identify the file itself, whatever path or hard link led to it. A name not
    // there yet makes fstatat fail, which counts as no clash.
    return item.folders.empty() && item.file &&
           ::fstatat(root.get(), item.file->c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 &&
           existing.st_dev == archiveFile.st_dev && existing.st_ino == archiveFile.st_ino;
}

// One unpack into a folder: files are written into a private staging folder beside the content
// and renamed into place once every entry is out. Unless committed, everything it made goes
// again when it ends: the staged files, the staging folder and the folders it created.
class Unpack {
public:
    Unpack(const Descriptor& root, const std::vector<Item>& items) : root_(root), items_(items) {}
    ~Unpack() {
        // Files below placed_ have already been renamed out of the staging folder; only the rest
        // is still there. It must be empty before AT_REMOVEDIR can remove it.
        for (std::size_t i = placed_; i < staged_.size(); ++i) {
            ::unlinkat(staging_.get(), std::to_string(i).c_str(), 0);
        }
        if (staging_.valid()) ::unlinkat(root_.get(), stagingName_.c_str(), AT_REMOVEDIR);
        if (committed_) return;
        // Newest first, so that a folder is empty when its turn comes; one that is not stays.
        for (auto made = madeFolders_.rbegin(); made != madeFolders_.rend(); ++made) {
            std::vector<std::string> parent(made->begin(), made->end() - 1);
            std::string ignored;
            Descriptor holder = openFolders(parent, false, ignored);
            if (holder.valid()) ::unlinkat(holder.get(), made->back().c_str(), AT_REMOVEDIR);
        }
    }
    Unpack(const Unpack&) = delete;
    Unpack& operator=(const Unpack&) = delete;

    // The staging folder, named after no top-level entry.
    bool begin(std::string& failure) {
        std::set<std::string> taken;
        for (const Item& item : items_) taken.insert(item.folders.empty() ? *item.file : item.folders.front());
        // Process 812 tries ".unzip-812-0" first, then ".unzip-812-1" when that is an entry's name
        // or already on disk. mkdirat tests and claims the name in a single step.
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name = ".unzip-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
            if (taken.count(name)) continue;
            if (::mkdirat(root_.get(), name.c_str(), 0700) != 0) {
                if (errno == EEXIST) continue;
                failure = "cannot create a staging folder: " + errnoText(errno);
                return false;
            }
            stagingName_ = name;
            staging_ = Descriptor(
                ::openat(root_.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!staging_.valid()) {
                // The text is built before the removal, which may change errno.
                failure = "cannot open the staging folder: " + errnoText(errno);
                ::unlinkat(root_.get(), name.c_str(), AT_REMOVEDIR);
                return false;
            }
            return true;
        }
        failure = "cannot find a name for a staging folder";
        return false;
    }

    // Enters (creating when missing, if asked) each folder without following links.
    Descriptor openFolders(const std::vector<std::string>& folders, bool create, std::string& failure) {
        // Works on a duplicate, so that closing current while descending leaves root_ open.
        Descriptor current(::dup(root_.get()));
        std::vector<std::string> path;
        for (const auto& name : folders) {
            path.push_back(name);
            if (create) {
                // Only folders made here are recorded, with their whole path from the root; one
                // that was there before gives EEXIST, so the destructor does not remove it.
                if (::mkdirat(current.get(), name.c_str(), 0700) == 0) {
                    madeFolders_.push_back(path);
                } else if (errno != EEXIST) {
                    failure = "cannot create the folder " + joined(path, path.size()) + ": " + errnoText(errno);
                    return Descriptor();
                }
            }
            // EEXIST above may also come from a link or a file; O_NOFOLLOW and O_DIRECTORY make
            // this open refuse both.
            Descriptor next(::openat(current.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!next.valid()) {
                failure = joined(path, path.size()) + " is a link or a file, not a folder";
                return Descriptor();
            }
            current = std::move(next);
        }
        return current;
    }

    // A file of an earlier unpack may be replaced; a link or folder in the way may not.
    static bool mayReplace(const Descriptor& folder, const Item& item, std::string& failure) {
        struct stat existing {};
        if (::fstatat(folder.get(), item.file->c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 &&
            !S_ISREG(existing.st_mode)) {
            failure = "entry \"" + item.name + "\" would replace a link or a folder";
            return false;
        }
        return true;
    }

    // Writes one entry into staging, under its number instead of its name, after making its
    // folders in the destination; a folder entry ends there. Existing files stay untouched until
    // commit.
    bool extract(zip_t* archive, const Item& item, std::string& failure) {
        Descriptor folder = openFolders(item.folders, true, failure);
        if (!folder.valid()) {
            failure = "entry \"" + item.name + "\": " + failure;
            return false;
        }
        if (!item.file) return true;
        if (!mayReplace(folder, item, failure)) return false;

        std::string stagedName = std::to_string(staged_.size());
        Descriptor out(
            ::openat(staging_.get(), stagedName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!out.valid()) {
            failure = "cannot create \"" + item.name + "\": " + errnoText(errno);
            return false;
        }
        // Recorded once the file exists and before any read can fail, so the destructor removes
        // partial files too; the list's new size is the next file's name.
        staged_.push_back(&item);
        Entry entry(zip_fopen_index(archive, item.index, 0));
        if (!entry) {
            failure = "cannot read \"" + item.name + "\": " + zip_strerror(archive);
            return false;
        }
        std::vector<char> buffer(64 * 1024);
        zip_uint64_t written = 0;
        while (true) {
            zip_int64_t got = zip_fread(entry.get(), buffer.data(), buffer.size());
            if (got < 0) {
                failure = "cannot read \"" + item.name + "\": " + zip_file_strerror(entry.get());
                return false;
            }
            if (got == 0) break;
            // written never passes item.size, so the subtraction cannot wrap. With 100000 declared
            // and 65536 written, 34464 are left, and a block of 40000 is refused before it is
            // written.
            auto size = static_cast<zip_uint64_t>(got);
            // Damaged (or hostile) data that inflates past what it declares stops here.
            if (size > item.size - written) {
                failure = "entry \"" + item.name + "\" holds more than the " + std::to_string(item.size) +
                          " bytes it declares";
                return false;
            }
            if (!writeAll(out.get(), buffer.data(), static_cast<std::size_t>(size))) {
                failure = "cannot write \"" + item.name + "\": " + errnoText(errno);
                return false;
            }
            written += size;
        }
        if (written != item.size) {
            failure = "entry \"" + item.name + "\" holds fewer than the " + std::to_string(item.size) +
                      " bytes it declares";
            return false;
        }
        return true;
    }

    // Puts every staged file in place.
    bool commit(std::string& failure) {
        // Goes in archive order, so of two entries with the same name the later one stays. placed_
        // moves on only after a rename succeeds, which keeps the destructor's starting point
        // right.
        for (; placed_ < staged_.size(); ++placed_) {
            const Item& item = *staged_[placed_];
            Descriptor folder = openFolders(item.folders, false, failure);
            if (!folder.valid()) {
                failure = "entry \"" + item.name + "\": " + failure;
                return false;
            }
            // Looked at again, because the destination may have changed since extract checked it,
            // and renameat would silently replace a link.
            if (!mayReplace(folder, item, failure)) return false;
            if (::renameat(staging_.get(), std::to_string(placed_).c_str(), folder.get(), item.file->c_str()) != 0) {
                failure = "cannot put \"" + item.name + "\" in place: " + errnoText(errno);
                return false;
            }
        }
        committed_ = true;
        return true;
    }

private:
    const Descriptor& root_;
    // Held by reference like root_, so both must outlive the Unpack; staged_ points into this
    // list, which may not grow or move meanwhile.
    const std::vector<Item>& items_;
    Descriptor staging_;
    std::string stagingName_;
    std::vector<std::vector<std::string>> madeFolders_;
    std::vector<const Item*> staged_;  // staged file i is named i in the staging folder
    std::size_t placed_ = 0;
    bool committed_ = false;
};

}  // namespace

bool extractZipArchive(const std::string& archivePath, const std::string& folder, std::uint64_t freeBytes,
                       std::uint64_t limitBytes, std::string& failure) {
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
    std::uint64_t declared = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        auto item = checkEntry(archive.get(), static_cast<zip_uint64_t>(i), failure);
        if (!item) return false;
        if (replacesArchive(root, *item, archiveFile)) {
            failure = "entry \"" + item->name + "\" would replace the archive";
            return false;
        }
        // Stops at UINT64_MAX rather than wrapping: UINT64_MAX - 10 plus 20 would come out as 9
        // and slip under both limits below.
        declared = item->size > UINT64_MAX - declared ? UINT64_MAX : declared + item->size;
        items.push_back(std::move(*item));
    }
    if (const Item* both = fileAndFolder(items)) {
        failure = "entry \"" + both->name + "\" is also the name of a folder";
        return false;
    }
    if (declared > limitBytes) {
        failure = "the entries declare " + std::to_string(declared) + " bytes, more than the limit of " +
                  std::to_string(limitBytes);
        return false;
    }
    if (declared > freeBytes) {
        failure = "not enough free space: the entries declare " + std::to_string(declared) + " bytes, " +
                  std::to_string(freeBytes) + " are free";
        return false;
    }

    // Declared last, so it is destroyed first, while root, items and the archive still exist. Each
    // return from here on, by failure or success, runs its clearing up.
    Unpack unpack(root, items);
    if (!unpack.begin(failure)) return false;
    for (const Item& item : items) {
        if (!unpack.extract(archive.get(), item, failure)) return false;
    }
    return unpack.commit(failure);
}

}  // namespace zova::detail
