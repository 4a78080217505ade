/*
 * Reads file status with lstat, so a final symbolic link is seen as itself, and builds whole-tree
 * packing and unpacking on top of Archive. zipItem lists a source folder, totals the progress
 * units and adds the items one by one under names relative to a base folder. unzipItem collects
 * the entries, sorts them by kind, and checks each path first as text and then on disk for links
 * before extracting it. attributesForEntry turns an entry's central record into permissions and a
 * date.
 */
#include "Trackline/zip/FileManagerHelpers.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <vector>

#include "Trackline/zip/DosDateTime.hpp"
#include "Trackline/zip/PathText.hpp"

namespace trackline {

namespace fs = std::filesystem;

namespace {

// Any lstat failure is reported as missingItem, whatever its cause.
struct stat statusOrThrow(const fs::path& url) {
    struct stat status {};
    if (::lstat(url.c_str(), &status) != 0) {
        throw FileOperationError(FileOperationError::missingItem, url.string());
    }
    return status;
}

// Whether target, which lies below destination, would be reached through a symbolic link below
// destination: any folder on the way, or the item itself when it is a folder entry (a file or
// link entry onto an existing item fails as already existing). Both paths are standardized.
bool reachedThroughLink(const fs::path& target, const fs::path& destination, bool folderEntry) {
    const fs::path relative = target.lexically_relative(destination);
    std::vector<fs::path> components(relative.begin(), relative.end());
    // A target ending in a slash yields an empty last component: /out/a/b/ below /out splits into
    // a, b and an empty one. Dropping it lets the loop recognize b as the last.
    while (!components.empty() && components.back().empty()) {
        components.pop_back();
    }
    // The walk starts below destination, so destination itself may be a link. For /out/a/b, a
    // folder entry tests /out/a and /out/a/b, a file entry only /out/a.
    fs::path current = destination;
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (i + 1 == components.size() && !folderEntry) {
            break;
        }
        current /= components[i];
        struct stat status {};
        if (::lstat(current.c_str(), &status) != 0) {
            return false;  // what is missing gets made as real folders
        }
        if (S_ISLNK(status.st_mode)) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool FileManagerHelpers::isItemPresent(const fs::path& url) {
    struct stat status {};
    return ::lstat(url.c_str(), &status) == 0;
}

void FileManagerHelpers::makeParentFolders(const fs::path& url) {
    // The slash goes first because parent_path of a/b/ is a/b, the item itself, and not a.
    const fs::path parent = withoutTrailingSlash(url).parent_path();
    if (!parent.empty()) {
        fs::create_directories(parent);
    }
}

Entry::EntryType FileManagerHelpers::itemKind(const fs::path& url) {
    const auto status = statusOrThrow(url);
    if (S_ISDIR(status.st_mode)) {
        return Entry::EntryType::directory;
    }
    if (S_ISLNK(status.st_mode)) {
        return Entry::EntryType::symlink;
    }
    return Entry::EntryType::file;
}

std::uint32_t FileManagerHelpers::itemSize(const fs::path& url) {
    const auto status = statusOrThrow(url);
    // A size of 4294967295 still passes; one byte more throws instead of losing its upper bits in
    // the cast.
    if (static_cast<std::uint64_t>(status.st_size) > UINT32_MAX) {
        throw ArchiveError(ArchiveError::invalidEntrySize);
    }
    return static_cast<std::uint32_t>(status.st_size);
}

platform::Date FileManagerHelpers::itemModificationDate(const fs::path& url) {
    const auto status = statusOrThrow(url);
    return platform::Date{static_cast<double>(status.st_mtim.tv_sec) +
                          static_cast<double>(status.st_mtim.tv_nsec) / 1e9};
}

FileAttributes FileManagerHelpers::attributesForEntry(const Entry& entry) {
    const auto& central = entry.centralDirectoryStructure();
    FileAttributes attributes;
    attributes.posixPermissions =
        entry.type() == Entry::EntryType::directory ? defaultDirectoryPermissions : defaultFilePermissions;
    attributes.modificationDate = dateFromDosWords(central.lastModFileDate, central.lastModFileTime);
    const auto host = static_cast<std::uint8_t>(central.versionMadeBy >> 8);
    if (host == kHostUNIX || host == kHostOSX) {
        // Mode 0100644 in the upper half becomes 0644 once the file-type bits are cleared. Zero is
        // taken as no permissions recorded, and the default set above stays.
        const auto permissions = static_cast<std::uint16_t>((central.externalFileAttributes >> 16) & ~kFileTypeMask);
        if (permissions != 0) {
            attributes.posixPermissions = permissions;
        }
    }
    return attributes;
}

void FileManagerHelpers::zipItem(const fs::path& sourceURL, const fs::path& destination, bool shouldKeepParent,
                                 CompressionMethod compressionMethod, const std::shared_ptr<TaskProgress>& progress) {
    // With a trailing slash filename() would be empty, and the entry names are built from it.
    const fs::path source = withoutTrailingSlash(sourceURL);
    if (!isItemPresent(source)) {
        throw FileOperationError(FileOperationError::missingItem, source.string());
    }
    // The test uses lstat, so even a dangling link at destination stops the run before
    // Archive::open is asked to create anything.
    if (isItemPresent(destination)) {
        throw FileOperationError(FileOperationError::itemAlreadyExists, destination.string());
    }
    auto archive = Archive::open(destination, Archive::AccessMode::create);
    if (!archive) {
        throw ArchiveError(ArchiveError::unwritableArchive);
    }
    const std::string name = source.filename().string();
    // A single file or link is stored under its own name with its parent as base; shouldKeepParent
    // plays no part.
    if (itemKind(source) != Entry::EntryType::directory) {
        if (progress) {
            progress->setTotalUnitCount(archive->totalUnitCountForAddingItem(source));
        }
        archive->addEntryRelativeTo(name, source.parent_path(), compressionMethod, Archive::defaultWriteChunkSize,
                                    progress);
        return;
    }
    // The platform's listing order; links to folders are listed, not descended into.
    std::vector<std::string> relativePaths;
    for (const auto& item : fs::recursive_directory_iterator(source)) {
        relativePaths.push_back(item.path().lexically_relative(source).string());
    }
    // The total is set before the first entry is added. Each child below is given units computed
    // the same way, so the parts add up to the whole as long as the items do not change meanwhile.
    if (progress) {
        std::int64_t total = 0;
        for (const auto& relative : relativePaths) {
            total += archive->totalUnitCountForAddingItem(appendingPath(source, relative));
        }
        progress->setTotalUnitCount(total);
    }
    // Base and entry path are chosen together so that joining them gives the item. For /tmp/photos
    // holding a/b.jpg, keeping the parent gives /tmp and photos/a/b.jpg, otherwise /tmp/photos and
    // a/b.jpg.
    const fs::path base = shouldKeepParent ? source.parent_path() : source;
    for (const auto& relative : relativePaths) {
        const std::string entryPath = shouldKeepParent ? name + "/" + relative : relative;
        std::shared_ptr<TaskProgress> child;
        if (progress) {
            const auto units = archive->totalUnitCountForAddingItem(appendingPath(source, relative));
            child = TaskProgress::make(units);
            progress->addChild(child, units);
        }
        archive->addEntryRelativeTo(entryPath, base, compressionMethod, Archive::defaultWriteChunkSize, child);
    }
}

void FileManagerHelpers::unzipItem(const fs::path& source, const fs::path& destination, bool skipCRC32,
                                   const std::shared_ptr<TaskProgress>& progress,
                                   std::optional<TextEncoding> preferredEncoding) {
    if (!isItemPresent(source)) {
        throw FileOperationError(FileOperationError::missingItem, source.string());
    }
    auto archive = Archive::open(source, Archive::AccessMode::read, preferredEncoding);
    if (!archive) {
        throw ArchiveError(ArchiveError::unreadableArchive);
    }
    // The entries are copied out to be sorted and walked more than once; listed stays around
    // because it is asked at the end whether it stopped early.
    std::vector<Entry> entries;
    auto listed = archive->entries();
    for (const Entry& entry : listed) {
        entries.push_back(entry);
    }
    // Links come into existence only after every file has been written.
    const auto rank = [](const Entry& entry) {
        switch (entry.type()) {
            case Entry::EntryType::directory: return 0;
            case Entry::EntryType::file: return 1;
            case Entry::EntryType::symlink: return 2;
        }
        return 1;
    };
    // The sort is stable, so entries of one kind keep their archive order: a link, file 1, a
    // folder and file 2 become the folder, file 1, file 2 and the link.
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const Entry& a, const Entry& b) { return rank(a) < rank(b); });
    if (progress) {
        std::int64_t total = 0;
        for (const auto& entry : entries) {
            total += archive->totalUnitCountForReading(entry);
        }
        progress->setTotalUnitCount(total);
    }
    const fs::path root = withoutTrailingSlash(fs::absolute(destination).lexically_normal());
    // Each entry is tested right before its own extraction, not all of them up front, because
    // links made by earlier entries change what the disk test finds. A refused entry ends the run,
    // and what was unpacked before it stays on disk.
    for (const auto& entry : entries) {
        const std::string name = preferredEncoding ? entry.path(*preferredEncoding) : entry.path();
        const fs::path entryURL = appendingPath(destination, name);
        if (!isContained(entryURL, destination)) {
            throw FileOperationError(FileOperationError::entryOutsideDestination, entryURL.string());
        }
        // Extract where the containment test looked: ".." resolved as text, not through links.
        // A link below the destination, already there or made by an earlier entry, could lead
        // anywhere: nothing is made or written through one.
        const fs::path target = fs::absolute(entryURL).lexically_normal();
        if (reachedThroughLink(target, root, entry.type() == Entry::EntryType::directory)) {
            throw FileOperationError(FileOperationError::entryOutsideDestination, entryURL.string());
        }
        std::shared_ptr<TaskProgress> child;
        if (progress) {
            const auto units = archive->totalUnitCountForReading(entry);
            child = TaskProgress::make(units);
            progress->addChild(child, units);
        }
        archive->extract(entry, target, Archive::defaultReadChunkSize, skipCRC32, child);
    }
    // What could be read is out; the rest of the archive is not, and the caller must know.
    if (listed.endedEarly()) {
        throw ArchiveError(ArchiveError::unreadableEntry);
    }
}

bool isContained(const fs::path& url, const fs::path& folder) {
    // The file system reads a path only up to a zero byte: "d/..\0/" would be "d/..".
    if (url.native().find('\0') != std::string::npos) {
        return false;
    }
    // The closing slash makes this a test of whole path components: without it /out would also
    // match /outside/a. For folder /out, the url /out/a/../b becomes /out/b and passes, while
    // /out/../etc/x becomes /etc/x and fails.
    std::string folderText = fs::absolute(folder).lexically_normal().string();
    if (folderText.empty() || folderText.back() != '/') {
        folderText += '/';
    }
    const std::string text = fs::absolute(url).lexically_normal().string();
    // The strict size test excludes the folder itself when it is given as /out/, which equals
    // folderText.
    return text.size() > folderText.size() && text.starts_with(folderText);
}

}  // namespace trackline
