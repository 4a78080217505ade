#pragma once
// One ZIP archive (one disk, 32-bit sizes and offsets, methods stored and deflate) on an open C
// stream over a file or an in-memory file. Walks its central directory as a sequence of entries,
// adds, extracts and removes entries.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "Platform/foundation/Value.hpp"
#include "Trackline/zip/Entry.hpp"
#include "Trackline/zip/TaskProgress.hpp"
#include "Trackline/zip/TextEncoding.hpp"
#include "Trackline/zip/ZipData.hpp"
#include "Trackline/zip/ZipError.hpp"

namespace trackline {

class MemoryFile;

enum class CompressionMethod : std::uint16_t { none = 0, deflate = 8 };
[[nodiscard]] std::optional<CompressionMethod> compressionMethodFromRawValue(std::uint16_t rawValue);

class Archive : public std::enable_shared_from_this<Archive> {
public:
    using ArchiveError = trackline::ArchiveError;

    enum class AccessMode : std::uint32_t { create = 0, read = 1, update = 2 };
    // None for a raw value above 2.
    [[nodiscard]] static std::optional<AccessMode> accessModeFromRawValue(std::uint32_t rawValue);

    static constexpr std::uint32_t defaultWriteChunkSize = 16384;
    static constexpr std::uint32_t defaultReadChunkSize = 16384;

    struct EndOfCentralDirectoryRecord {
        static constexpr std::uint32_t endOfCentralDirectorySignature = 0x06054b50;
        static constexpr std::size_t fixedSize = 22;

        std::uint16_t numberOfDisk = 0;
        std::uint16_t numberOfDiskStart = 0;
        std::uint16_t totalNumberOfEntriesOnDisk = 0;
        std::uint16_t totalNumberOfEntriesInCentralDirectory = 0;
        std::uint32_t sizeOfCentralDirectory = 0;
        std::uint32_t offsetToStartOfCentralDirectory = 0;
        std::uint16_t zipFileCommentLength = 0;
        platform::Data zipFileCommentData;

        [[nodiscard]] static std::optional<EndOfCentralDirectoryRecord> read(std::span<const std::uint8_t> bytes,
                                                               const TailProvider& tail);
        platform::Data data() const;
    };

    // Walks the central directory that the end record described when the iterator was made;
    // ends at the first record that cannot be read or an entry that is refused.
    class Iterator {
    public:
        [[nodiscard]] std::optional<Entry> next();
        // The walk ended at such a record, before the number of entries the end record declares:
        // a caller that needs every entry must not take the ones before it for the whole archive.
        bool endedEarly() const { return endedEarly_; }

    private:
        friend class Archive;
        Iterator(std::shared_ptr<const Archive> archive, const EndOfCentralDirectoryRecord& record);
        std::nullopt_t endEarly();

        std::shared_ptr<const Archive> archive_;  // an iterator keeps its archive open
        std::uint16_t count_;
        std::int64_t directoryPosition_;
        std::uint16_t index_ = 0;
        bool endedEarly_ = false;
    };

    // Adapter for range-for: for (const Entry& entry : *archive).
    class EntryRange {
    public:
        struct Sentinel {};
        class iterator {
        public:
            using value_type = Entry;
            using difference_type = std::ptrdiff_t;
            const Entry& operator*() const { return *current_; }
            const Entry* operator->() const { return &*current_; }
            iterator& operator++() {
                current_ = source_->next();
                return *this;
            }
            void operator++(int) { ++*this; }
            bool operator==(Sentinel) const { return !current_; }

        private:
            friend class EntryRange;
            explicit iterator(Iterator* source) : source_(source), current_(source->next()) {}
            Iterator* source_;
            std::optional<Entry> current_;
        };
        iterator begin() { return iterator(&source_); }
        Sentinel end() const { return {}; }
        // After the walk: see Iterator::endedEarly().
        bool endedEarly() const { return source_.endedEarly(); }

    private:
        friend class Archive;
        explicit EntryRange(Iterator source) : source_(source) {}
        Iterator source_;
    };

    // A file-backed archive, or none (nothing already exists at the path in create mode, the
    // stream opens, an end record is found).
    [[nodiscard]] static std::shared_ptr<Archive> open(const std::filesystem::path& url, AccessMode accessMode,
                                         std::optional<TextEncoding> preferredEncoding = std::nullopt);
    // An archive held in memory, or none.
    [[nodiscard]] static std::shared_ptr<Archive> open(platform::Data data, AccessMode accessMode,
                                         std::optional<TextEncoding> preferredEncoding = std::nullopt);

    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    // The archive's path; "memory:" for an archive held in memory.
    const std::filesystem::path& url() const { return url_; }
    AccessMode accessMode() const { return accessMode_; }
    const EndOfCentralDirectoryRecord& endOfCentralDirectoryRecord() const { return endOfCentralDirectoryRecord_; }
    // The current bytes of an archive held in memory; none for a file-backed one.
    [[nodiscard]] std::optional<platform::Data> data() const;

    Iterator makeIterator() const { return Iterator(shared_from_this(), endOfCentralDirectoryRecord_); }
    EntryRange entries() const { return EntryRange(makeIterator()); }
    // The first entry with that path (decoded with the preferred encoding when one was given);
    // canonically equivalent texts match.
    std::optional<Entry> operator[](std::string_view path) const;

    std::int64_t totalUnitCountForAddingItem(const std::filesystem::path& url) const;
    std::int64_t totalUnitCountForReading(const Entry& entry) const;
    // -1 for an entry whose local part reaches past the start of the central directory.
    std::int64_t totalUnitCountForRemoving(const Entry& entry) const;

    // Adds the item at baseURL with path appended, under that entry path.
    void addEntryRelativeTo(const std::string& path, const std::filesystem::path& baseURL,
                            CompressionMethod compressionMethod = CompressionMethod::none,
                            std::uint32_t bufferSize = defaultWriteChunkSize,
                            const std::shared_ptr<TaskProgress>& progress = nullptr);
    // Adds the file, folder or symbolic link at fileURL under the entry path.
    void addEntry(const std::string& path, const std::filesystem::path& fileURL,
                  CompressionMethod compressionMethod = CompressionMethod::none,
                  std::uint32_t bufferSize = defaultWriteChunkSize,
                  const std::shared_ptr<TaskProgress>& progress = nullptr);
    // Adds an entry whose data comes from the provider.
    void addEntry(const std::string& path, Entry::EntryType type, std::uint32_t uncompressedSize,
                  platform::Date modificationDate, std::optional<std::uint16_t> permissions,
                  CompressionMethod compressionMethod, std::uint32_t bufferSize,
                  const std::shared_ptr<TaskProgress>& progress, const Provider& provider);

    // Streams the entry's uncompressed bytes to the consumer; returns their CRC-32 (0 with
    // skipCRC32; a link's target is always checksummed). The result is not compared with the
    // entry's stored checksum.
    std::uint32_t extract(const Entry& entry, std::uint32_t bufferSize, bool skipCRC32,
                          const std::shared_ptr<TaskProgress>& progress, const Consumer& consumer);
    // Materialises the entry at url as a file, folder or link with its permissions and date.
    std::uint32_t extract(const Entry& entry, const std::filesystem::path& url,
                          std::uint32_t bufferSize = defaultReadChunkSize, bool skipCRC32 = false,
                          const std::shared_ptr<TaskProgress>& progress = nullptr);

    // Rebuilds the archive without the entry, which must be one of its entries.
    void remove(const Entry& entry, std::uint32_t bufferSize = defaultReadChunkSize,
                const std::shared_ptr<TaskProgress>& progress = nullptr);

private:
    Archive(std::filesystem::path url, AccessMode accessMode, std::optional<TextEncoding> preferredEncoding,
            std::FILE* archiveFile, EndOfCentralDirectoryRecord record, std::shared_ptr<MemoryFile> memoryFile);

    [[nodiscard]] static std::optional<EndOfCentralDirectoryRecord> findEndOfCentralDirectoryRecord(std::FILE* file);
    // The stream's length in bytes, what any size read from the archive must fit in; the
    // position is left at the end. Throws DataError::unreadableFile when it cannot be found.
    static std::int64_t lengthOf(std::FILE* file);

    struct Written {
        std::uint32_t written;
        std::uint32_t checksum;
    };
    Entry::LocalFileHeader emitLocalHeader(const platform::Data& pathBytes, CompressionMethod compressionMethod,
                                           std::uint32_t uncompressedSize, std::uint32_t compressedSize,
                                           std::uint32_t checksum, std::uint16_t dosDate, std::uint16_t dosTime);
    Written emitEntryData(const Entry::LocalFileHeader& localHeader, Entry::EntryType type,
                          CompressionMethod compressionMethod, std::uint32_t bufferSize,
                          const std::shared_ptr<TaskProgress>& progress, const Provider& provider);
    Written emitStored(std::uint32_t size, std::uint32_t bufferSize, const std::shared_ptr<TaskProgress>& progress,
                       const Provider& provider);
    Written emitDeflated(std::uint32_t size, std::uint32_t bufferSize, const std::shared_ptr<TaskProgress>& progress,
                         const Provider& provider);
    EndOfCentralDirectoryRecord emitEndRecord(const Entry::CentralDirectoryStructure& centralDirectoryStructure,
                                              std::uint32_t startOfCentralDirectory, bool adding);
    // Puts the archive back to its state before an add: its old directory and end record
    // behind the data that was there.
    void rollback(std::int64_t headerStart, const platform::Data& oldDirectory,
                  const EndOfCentralDirectoryRecord& oldRecord);

    std::filesystem::path rebuildFolder() const;
    void adoptRebuiltArchive(Archive& rebuilt);

    std::optional<TextEncoding> preferredEncoding_;
    std::filesystem::path url_;
    AccessMode accessMode_;
    std::FILE* archiveFile_;
    EndOfCentralDirectoryRecord endOfCentralDirectoryRecord_;
    std::shared_ptr<MemoryFile> memoryFile_;
};

static_assert(DataSerializable<Archive::EndOfCentralDirectoryRecord>);

}  // namespace trackline
