#pragma once
// The ZIP code's file-system operations: item status, folders, attributes of extracted items,
// and whole-tree zip and unzip.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "Platform/foundation/Value.hpp"
#include "Trackline/zip/Archive.hpp"
#include "Trackline/zip/Entry.hpp"
#include "Trackline/zip/TaskProgress.hpp"
#include "Trackline/zip/TextEncoding.hpp"

namespace trackline {

// Permissions of entries added without their own, and the defaults of extracted items.
inline constexpr std::uint16_t defaultFilePermissions = 0644;
inline constexpr std::uint16_t defaultDirectoryPermissions = 0755;

struct FileManagerHelpers {
    // True when anything is at the path, a dangling symbolic link included.
    static bool isItemPresent(const std::filesystem::path& url);
    // Creates the folder that holds url, with every missing parent; throws the platform's error.
    static void makeParentFolders(const std::filesystem::path& url);
    // The item's kind, a final symbolic link not followed; FileOperationError::missingItem when
    // nothing is there.
    static Entry::EntryType itemKind(const std::filesystem::path& url);
    // Bytes of the item itself (of a link: its own text). ArchiveError::invalidEntrySize for an
    // item the 32-bit format cannot hold.
    static std::uint32_t itemSize(const std::filesystem::path& url);
    static platform::Date itemModificationDate(const std::filesystem::path& url);
    static FileAttributes attributesForEntry(const Entry& entry);

    // Packs one file, link or folder tree into a new archive at destination.
    static void zipItem(const std::filesystem::path& source, const std::filesystem::path& destination,
                        bool shouldKeepParent = true, CompressionMethod compressionMethod = CompressionMethod::none,
                        const std::shared_ptr<TaskProgress>& progress = nullptr);
    // Unpacks every entry below destination: folders first, then files, then links. Every entry
    // must land strictly inside destination, and is never made or written through a symbolic
    // link below it. The returned checksums are not compared. When the central directory cannot
    // be read to its end, the entries before the damage are unpacked and then
    // ArchiveError::unreadableEntry is thrown.
    static void unzipItem(const std::filesystem::path& source, const std::filesystem::path& destination,
                          bool skipCRC32 = false, const std::shared_ptr<TaskProgress>& progress = nullptr,
                          std::optional<TextEncoding> preferredEncoding = std::nullopt);
};

// True when url, with "." and ".." resolved as text (links not followed), lies below folder.
// The folder itself is not contained in itself, and neither is a url holding a zero byte.
bool isContained(const std::filesystem::path& url, const std::filesystem::path& folder);

}  // namespace trackline
