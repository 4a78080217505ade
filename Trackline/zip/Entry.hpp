#pragma once
// One member of a ZIP archive as its records describe it: central directory record, local file
// header and optional data descriptor.

#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "Platform/foundation/Value.hpp"
#include "Trackline/zip/TextEncoding.hpp"

namespace trackline {

// Asked once for a record's whole variable tail; returns up to that many of the bytes that follow
// in the same source, or none when the source fails.
using TailProvider = std::function<std::optional<platform::Data>(std::size_t length)>;

// A record read from its fixed bytes plus a tail, and written back as bytes.
template <class Record>
concept DataSerializable = requires(const Record record, std::span<const std::uint8_t> bytes,
                                    const TailProvider& tail) {
    { Record::fixedSize } -> std::convertible_to<std::size_t>;
    { Record::read(bytes, tail) } -> std::same_as<std::optional<Record>>;
    { record.data() } -> std::same_as<platform::Data>;
};

// The permissions and modification date an extracted item receives.
struct FileAttributes {
    std::uint16_t posixPermissions = 0;
    platform::Date modificationDate;
};

class Entry {
public:
    enum class EntryType : std::uint8_t { file = 0, directory = 1, symlink = 2 };
    // None for a raw value outside 0-2.
    [[nodiscard]] static std::optional<EntryType> entryTypeFromRawValue(std::int64_t rawValue);

    struct LocalFileHeader {
        static constexpr std::uint32_t localFileHeaderSignature = 0x04034b50;
        static constexpr std::size_t fixedSize = 30;

        std::uint16_t versionNeededToExtract = 0;
        std::uint16_t generalPurposeBitFlag = 0;
        std::uint16_t compressionMethod = 0;
        std::uint16_t lastModFileTime = 0;
        std::uint16_t lastModFileDate = 0;
        std::uint32_t crc32 = 0;
        std::uint32_t compressedSize = 0;
        std::uint32_t uncompressedSize = 0;
        std::uint16_t fileNameLength = 0;
        std::uint16_t extraFieldLength = 0;
        platform::Data fileNameData;
        platform::Data extraFieldData;

        [[nodiscard]] static std::optional<LocalFileHeader> read(std::span<const std::uint8_t> bytes, const TailProvider& tail);
        platform::Data data() const;
    };

    struct CentralDirectoryStructure {
        static constexpr std::uint32_t centralDirectorySignature = 0x02014b50;
        static constexpr std::size_t fixedSize = 46;

        std::uint16_t versionMadeBy = 0;
        std::uint16_t versionNeededToExtract = 0;
        std::uint16_t generalPurposeBitFlag = 0;
        std::uint16_t compressionMethod = 0;
        std::uint16_t lastModFileTime = 0;
        std::uint16_t lastModFileDate = 0;
        std::uint32_t crc32 = 0;
        std::uint32_t compressedSize = 0;
        std::uint32_t uncompressedSize = 0;
        std::uint16_t fileNameLength = 0;
        std::uint16_t extraFieldLength = 0;
        std::uint16_t fileCommentLength = 0;
        std::uint16_t diskNumberStart = 0;
        std::uint16_t internalFileAttributes = 0;
        std::uint32_t externalFileAttributes = 0;
        std::uint32_t relativeOffsetOfLocalHeader = 0;
        platform::Data fileNameData;
        platform::Data extraFieldData;
        platform::Data fileCommentData;

        CentralDirectoryStructure() = default;
        // The central record of a new entry, made from its local header.
        CentralDirectoryStructure(const LocalFileHeader& localFileHeader, std::uint32_t externalFileAttributes,
                                  std::uint32_t relativeOffsetOfLocalHeader);
        // A copy whose local header moves offsetReduction bytes towards the start. Throws
        // ArchiveError::invalidEntryOffset when the reduction exceeds the offset (a damaged archive).
        CentralDirectoryStructure(const CentralDirectoryStructure& centralDirectoryStructure,
                                  std::uint32_t offsetReduction);

        [[nodiscard]] static std::optional<CentralDirectoryStructure> read(std::span<const std::uint8_t> bytes,
                                                             const TailProvider& tail);
        platform::Data data() const;
        // 46 plus name, extra field and comment.
        std::int64_t recordLength() const;
    };

    struct DataDescriptor {
        static constexpr std::uint32_t dataDescriptorSignature = 0x08074b50;
        static constexpr std::size_t fixedSize = 16;

        platform::Data data_;  // the record's byte form; empty after reading
        std::uint32_t crc32 = 0;
        std::uint32_t compressedSize = 0;
        std::uint32_t uncompressedSize = 0;

        [[nodiscard]] static std::optional<DataDescriptor> read(std::span<const std::uint8_t> bytes, const TailProvider& tail);
        platform::Data data() const { return data_; }
    };

    // None for an entry that this code does not handle (ZIP64 level or encrypted).
    [[nodiscard]] static std::optional<Entry> make(CentralDirectoryStructure centralDirectoryStructure,
                                     LocalFileHeader localFileHeader,
                                     std::optional<DataDescriptor> dataDescriptor);

    const CentralDirectoryStructure& centralDirectoryStructure() const { return centralDirectoryStructure_; }
    const LocalFileHeader& localFileHeader() const { return localFileHeader_; }
    const std::optional<DataDescriptor>& dataDescriptor() const { return dataDescriptor_; }

    // The name as UTF-8 (flag bit 11) or code page 437; empty when the bytes do not decode.
    std::string path() const;
    std::string path(TextEncoding encoding) const;
    EntryType type() const;
    std::uint32_t checksum() const;
    std::int64_t compressedSize() const;
    std::int64_t uncompressedSize() const;
    // The bytes the entry occupies before the central directory.
    std::int64_t localLength() const;
    FileAttributes fileAttributes() const;

    // Same path (canonically equivalent texts are the same), same local-header checksum and same
    // local-header offset.
    bool operator==(const Entry& other) const;

private:
    Entry(CentralDirectoryStructure cds, LocalFileHeader lfh, std::optional<DataDescriptor> dd)
        : centralDirectoryStructure_(std::move(cds)), localFileHeader_(std::move(lfh)), dataDescriptor_(std::move(dd)) {}

    CentralDirectoryStructure centralDirectoryStructure_;
    LocalFileHeader localFileHeader_;
    std::optional<DataDescriptor> dataDescriptor_;
};

static_assert(DataSerializable<Entry::LocalFileHeader>);
static_assert(DataSerializable<Entry::CentralDirectoryStructure>);
static_assert(DataSerializable<Entry::DataDescriptor>);

// The POSIX file-type bits that external attributes carry.
inline constexpr std::uint32_t kFileTypeMask = 0170000;
inline constexpr std::uint32_t kRegularFileType = 0100000;
// General-purpose flag: the name (and comment) are UTF-8.
inline constexpr std::uint16_t kUTF8NameFlag = 0x0800;
// "Version made by" hosts whose external attributes hold Unix permissions.
inline constexpr std::uint8_t kHostUNIX = 3;
inline constexpr std::uint8_t kHostOSX = 19;
inline constexpr std::uint32_t kDirectoryType = 0040000;
inline constexpr std::uint32_t kSymbolicLinkType = 0120000;

}  // namespace trackline
