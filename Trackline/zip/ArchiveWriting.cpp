/*
 * Adds entries by writing over the archive's central directory: the new local header and data
 * begin where the directory began, and the old directory, one new record and an end record follow.
 * The path overloads inspect an item on disk and turn it into a provider of bytes, and the last
 * addEntry does the writing through the emit methods. The local header is written twice, first to
 * hold its place and then with the final size and checksum. The end record in memory changes only
 * after a successful flush, and rollback restores the old tail when a step fails.
 */
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "Trackline/zip/Archive.hpp"
#include "Trackline/zip/DosDateTime.hpp"
#include "Trackline/zip/FileManagerHelpers.hpp"
#include "Trackline/zip/MemoryFile.hpp"
#include "Trackline/zip/PathText.hpp"
#include "Trackline/zip/ScopeExit.hpp"

namespace trackline {

namespace fs = std::filesystem;

namespace {

// Gives the type part of a Unix mode, to which addEntry joins the permissions. The last return is
// reached only for a value outside the three cases.
std::uint32_t fileTypeBits(Entry::EntryType type) {
    switch (type) {
        case Entry::EntryType::file: return kRegularFileType;
        case Entry::EntryType::directory: return kDirectoryType;
        case Entry::EntryType::symlink: return kSymbolicLinkType;
    }
    return kRegularFileType;
}

// The caller picks the error, because the same failed seek means unreadable before a read and
// unwritable before a write.
void seekOrThrow(std::FILE* file, std::int64_t offset, DataError::Code failure) {
    if (fseeko(file, offset, SEEK_SET) != 0) {
        throw DataError(failure);
    }
}

// A provider that delivers other than the stated size would leave sizes in the records that do
// not match the data: the entry would be unreadable.
void requireStatedSize(std::uint64_t delivered, std::uint32_t stated) {
    // Too few and too many are refused alike: for 100 bytes stated, 90 delivered throws and so
    // does 110.
    if (delivered != stated) {
        throw DataError(DataError::unreadableFile);
    }
}

}  // namespace

void Archive::addEntryRelativeTo(const std::string& path, const fs::path& baseURL,
                                 CompressionMethod compressionMethod, std::uint32_t bufferSize,
                                 const std::shared_ptr<TaskProgress>& progress) {
    // path serves twice, as the entry's name and as the item's place below baseURL.
    addEntry(path, appendingPath(baseURL, path), compressionMethod, bufferSize, progress);
}

// Size, date and mode are taken before any data is read, and the size is binding: if the provider
// later delivers another amount, the entry is refused and rolled back.
void Archive::addEntry(const std::string& path, const fs::path& fileURL, CompressionMethod compressionMethod,
                       std::uint32_t bufferSize, const std::shared_ptr<TaskProgress>& progress) {
    if (!FileManagerHelpers::isItemPresent(fileURL)) {
        throw FileOperationError(FileOperationError::missingItem, fileURL.string());
    }
    const auto kind = FileManagerHelpers::itemKind(fileURL);
    // access follows links, so a link to a missing target would be turned away although only the
    // link itself is stored.
    if (kind != Entry::EntryType::symlink && ::access(fileURL.c_str(), R_OK) != 0) {
        throw FileOperationError(FileOperationError::unreadableItem, fileURL.string());
    }
    const auto modificationDate = FileManagerHelpers::itemModificationDate(fileURL);
    // A folder has no data. For a link, the size has to be the length of its target text, since
    // that is what the provider delivers.
    const std::uint32_t size = kind == Entry::EntryType::directory ? 0 : FileManagerHelpers::itemSize(fileURL);
    struct stat status {};
    // lstat describes a link and not its target. st_mode holds the type bits besides the
    // permissions; joining the same type bits again later changes nothing.
    const auto permissions = static_cast<std::uint16_t>(::lstat(fileURL.c_str(), &status) == 0 ? status.st_mode : 0);

    switch (kind) {
        case Entry::EntryType::file: {
            std::FILE* item = std::fopen(fileURL.c_str(), "rb");
            if (item == nullptr) {
                throw FileOperationError(FileOperationError::cannotOpenForReading);
            }
            // Closes the item both after a normal return and when addEntry throws.
            ScopeExit closeItem([item] { std::fclose(item); });
            // Sequential reads of the size asked, so the entry holds exactly the bytes counted
            // at the start even when the file grows meanwhile.
            addEntry(path, kind, size, modificationDate, permissions, compressionMethod, bufferSize, progress,
                     [item](std::int64_t, std::int64_t chunk) { return ZipData::readBlock(chunk, item); });
            break;
        }
        case Entry::EntryType::directory: {
            // The closing slash marks an entry as a folder: "docs" becomes "docs/", while "docs/"
            // stays as it is.
            const std::string folderPath = !path.empty() && path.back() == '/' ? path : path + "/";
            addEntry(folderPath, kind, 0, modificationDate, permissions, compressionMethod, bufferSize, progress,
                     [](std::int64_t, std::int64_t) { return platform::Data(); });
            break;
        }
        case Entry::EntryType::symlink:
            addEntry(path, kind, size, modificationDate, permissions, compressionMethod, bufferSize, progress,
                     [fileURL](std::int64_t, std::int64_t) {
                         // Read again here, after the size was taken: if the target's length has
                         // changed since, emitEntryData refuses it. Position and size can be
                         // ignored because the target is asked for once, whole.
                         const std::string target = fs::read_symlink(fileURL).string();
                         return platform::Data(target.begin(), target.end());
                     });
            break;
    }
}

// Checks come first, and nothing is written until the old directory is held in memory.
// uncompressedSize is a promise: the provider has to deliver exactly that many bytes.
void Archive::addEntry(const std::string& path, Entry::EntryType type, std::uint32_t uncompressedSize,
                       platform::Date modificationDate, std::optional<std::uint16_t> permissions,
                       CompressionMethod compressionMethod, std::uint32_t bufferSize,
                       const std::shared_ptr<TaskProgress>& progress, const Provider& provider) {
    if (accessMode_ == AccessMode::read) {
        throw ArchiveError(ArchiveError::unwritableArchive);
    }
    if (bufferSize == 0) {
        throw ArchiveError(ArchiveError::invalidBufferSize);
    }
    const platform::Data pathBytes(path.begin(), path.end());
    // The header stores the name's length in 16 bits, so 65535 bytes is the limit, counted in
    // bytes and not in characters.
    if (!isValidUTF8(pathBytes) || pathBytes.size() > UINT16_MAX) {
        throw ArchiveError(ArchiveError::invalidEntryPath);
    }
    // A copy of the record as it stood, used for the layout below and by the rollback.
    const auto old = endOfCentralDirectoryRecord_;
    // At 65535 the 16-bit counts have no room for another entry. emitEndRecord tests this too, but
    // only after data has been written.
    if (old.totalNumberOfEntriesInCentralDirectory == UINT16_MAX || old.totalNumberOfEntriesOnDisk == UINT16_MAX) {
        throw ArchiveError(ArchiveError::invalidEntryCount);
    }
    // Folders and links are stored uncompressed, whatever method was asked for.
    const auto method = type == Entry::EntryType::file ? compressionMethod : CompressionMethod::none;
    if (progress) {
        // A folder has no bytes to count, so it stands for one unit, which emitEntryData marks as
        // done.
        progress->setTotalUnitCount(type == Entry::EntryType::directory ? 1 : uncompressedSize);
    }
    // The new entry takes the directory's place. With the directory at 1000 and 300 bytes of
    // header and data, the entry fills 1000 to 1299, newStart is 1300, and the old directory moves
    // there.
    const std::int64_t headerStart = old.offsetToStartOfCentralDirectory;
    // The old directory is held in memory whole: a damaged record may not ask for more than the
    // archive holds.
    if (headerStart + old.sizeOfCentralDirectory > lengthOf(archiveFile_)) {
        throw DataError(DataError::unreadableFile);
    }
    seekOrThrow(archiveFile_, headerStart, DataError::unreadableFile);
    const platform::Data oldDirectory = ZipData::readBlock(old.sizeOfCentralDirectory, archiveFile_);

    // From here on the old directory may be overwritten: every failure puts it back.
    try {
        // The read above left the stream behind the old directory; besides, a stream needs a seek
        // between reading and writing.
        seekOrThrow(archiveFile_, headerStart, DataError::unwritableFile);
        const auto date = dosDate(modificationDate);
        const auto time = dosTime(modificationDate);
        // Compressed size and checksum are not known before the data has passed through, so zeros
        // hold their place. The name is the same both times, so the second header has the same
        // length and does not touch the data behind it.
        const auto firstHeader = emitLocalHeader(pathBytes, method, uncompressedSize, 0, 0, date, time);
        const auto [written, checksum] = emitEntryData(firstHeader, type, method, bufferSize, progress, provider);
        const std::int64_t newStart = ftello(archiveFile_);
        if (newStart < 0) {
            throw DataError(DataError::unwritableFile);
        }
        // The end record stores this offset in 32 bits.
        if (newStart > std::int64_t{UINT32_MAX}) {
            throw ArchiveError(ArchiveError::invalidStartOfCentralDirectoryOffset);
        }
        seekOrThrow(archiveFile_, headerStart, DataError::unwritableFile);
        const auto header = emitLocalHeader(pathBytes, method, uncompressedSize, written, checksum, date, time);
        // The second header ends where the data begins, so the stream has to jump over the data
        // before the directory is written.
        seekOrThrow(archiveFile_, newStart, DataError::unwritableFile);
        ZipData::writeBlock(oldDirectory, archiveFile_);
        const std::uint32_t defaultPermissions =
            type == Entry::EntryType::directory ? defaultDirectoryPermissions : defaultFilePermissions;
        // The Unix mode goes into the upper 16 bits of the field: a mode of 0x81A4 becomes
        // 0x81A40000. The defaults apply only when the caller gave no permissions.
        const std::uint32_t externalFileAttributes = (fileTypeBits(type) | permissions.value_or(defaultPermissions))
                                                     << 16;
        // Built from the second header, so that it carries the final size and checksum.
        const Entry::CentralDirectoryStructure central(header, externalFileAttributes,
                                                       static_cast<std::uint32_t>(headerStart));
        ZipData::writeBlock(central.data(), archiveFile_);
        // Written now but only kept in a local: the member must not describe a layout that the
        // flush below may still fail to complete.
        auto record = emitEndRecord(central, static_cast<std::uint32_t>(newStart), true);
        // Buffered bytes that cannot be written fail here, not silently later.
        if (std::fflush(archiveFile_) != 0) {
            throw DataError(DataError::unwritableFile);
        }
        endOfCentralDirectoryRecord_ = std::move(record);
    } catch (...) {
        // If the repair itself throws, its error takes the place of the first one.
        rollback(headerStart, oldDirectory, old);
        throw;
    }
}

// Cuts the archive at headerStart and writes the old directory and end record there again.
// endOfCentralDirectoryRecord_ needs no repair, as it is replaced only after the last step that
// can fail.
void Archive::rollback(std::int64_t headerStart, const platform::Data& oldDirectory,
                       const EndOfCentralDirectoryRecord& oldRecord) {
    // Everything written since lies at or after headerStart: drop what is still buffered
    // instead of writing it, and forget a failed write so that the repair can write.
    std::clearerr(archiveFile_);
    // Has to come before the seek below, which would write the buffered bytes out first.
    __fpurge(archiveFile_);
    if (memoryFile_) {
        // Only ever shortens: without the test, resize would pad shorter data with zero bytes.
        if (static_cast<std::int64_t>(memoryFile_->data.size()) > headerStart) {
            memoryFile_->data.resize(static_cast<std::size_t>(headerStart));
        }
    } else if (::ftruncate(::fileno(archiveFile_), headerStart) != 0) {
        throw DataError(DataError::unwritableFile);
    }
    // Cutting the file does not move the stream's position; without this seek the directory would
    // land beyond the cut, behind a gap.
    seekOrThrow(archiveFile_, headerStart, DataError::unwritableFile);
    ZipData::writeBlock(oldDirectory, archiveFile_);
    ZipData::writeBlock(oldRecord.data(), archiveFile_);
    if (std::fflush(archiveFile_) != 0) {
        throw DataError(DataError::unwritableFile);
    }
}

// Writes at the stream's current position, so the caller has to seek first. The returned header is
// what the central record is built from.
Entry::LocalFileHeader Archive::emitLocalHeader(const platform::Data& pathBytes, CompressionMethod compressionMethod,
                                                std::uint32_t uncompressedSize, std::uint32_t compressedSize,
                                                std::uint32_t checksum, std::uint16_t dosDate,
                                                std::uint16_t dosTime) {
    Entry::LocalFileHeader header;
    header.versionNeededToExtract = 20;
    // Tells readers that the name is UTF-8, which addEntry has checked.
    header.generalPurposeBitFlag = kUTF8NameFlag;
    header.compressionMethod = static_cast<std::uint16_t>(compressionMethod);
    header.lastModFileTime = dosTime;
    header.lastModFileDate = dosDate;
    header.crc32 = checksum;
    header.compressedSize = compressedSize;
    header.uncompressedSize = uncompressedSize;
    // The cast loses nothing, since addEntry refuses longer names.
    header.fileNameLength = static_cast<std::uint16_t>(pathBytes.size());
    header.fileNameData = pathBytes;
    ZipData::writeBlock(header.data(), archiveFile_);
    return header;
}

// Writes the data at the stream's position, directly behind the local header. The result is the
// number of bytes that reached the archive, then the checksum.
Archive::Written Archive::emitEntryData(const Entry::LocalFileHeader& localHeader, Entry::EntryType type,
                                        CompressionMethod compressionMethod, std::uint32_t bufferSize,
                                        const std::shared_ptr<TaskProgress>& progress, const Provider& provider) {
    switch (type) {
        case Entry::EntryType::file:
            return compressionMethod == CompressionMethod::deflate
                       ? emitDeflated(localHeader.uncompressedSize, bufferSize, progress, provider)
                       : emitStored(localHeader.uncompressedSize, bufferSize, progress, provider);
        case Entry::EntryType::directory:
            // Called once even though there is nothing to write; what it returns is dropped.
            provider(0, 0);
            if (progress) {
                progress->setCompletedUnitCount(progress->totalUnitCount());
            }
            return {0, 0};
        case Entry::EntryType::symlink: {
            const auto bytes = provider(0, localHeader.uncompressedSize);
            // Tested before writing, unlike file data, whose total is known only at the end.
            requireStatedSize(bytes.size(), localHeader.uncompressedSize);
            const auto checksum = ZipData::crc32(bytes, 0);
            const auto written = ZipData::writeBlock(bytes, archiveFile_);
            if (progress) {
                progress->setCompletedUnitCount(progress->totalUnitCount());
            }
            return {static_cast<std::uint32_t>(written), checksum};
        }
    }
    return {0, 0};
}

// Asks for chunks of at most bufferSize: a size of 250 with a buffer of 100 gives 100, 100 and 50
// bytes at positions 0, 100 and 200. The checksum is carried from one chunk into the next.
Archive::Written Archive::emitStored(std::uint32_t size, std::uint32_t bufferSize,
                                     const std::shared_ptr<TaskProgress>& progress, const Provider& provider) {
    // The provider is not called for an empty file; the CRC-32 of no bytes is 0.
    if (size == 0) {
        return {0, 0};
    }
    std::int64_t position = 0;
    std::uint64_t written = 0;
    std::uint32_t checksum = 0;
    while (position < size) {
        if (progress && progress->isCancelled()) {
            throw ArchiveError(ArchiveError::cancelledOperation);
        }
        const auto chunk = provider(position, std::min<std::int64_t>(size - position, bufferSize));
        checksum = ZipData::crc32(chunk, checksum);
        written += static_cast<std::uint64_t>(ZipData::writeBlock(chunk, archiveFile_));
        // Moves by the buffer size and not by the chunk's length, so the loop ends even if the
        // provider returns nothing; the shortage is caught after it. This needs a bufferSize above
        // zero, which addEntry ensures.
        position += bufferSize;
        if (progress) {
            progress->setCompletedUnitCount(static_cast<std::int64_t>(written));
        }
    }
    requireStatedSize(written, size);
    return {static_cast<std::uint32_t>(written), checksum};
}

// Keeps two counts: delivered for the raw bytes the provider gave, written for the compressed
// bytes stored. Only the first can be held against the stated size.
Archive::Written Archive::emitDeflated(std::uint32_t size, std::uint32_t bufferSize,
                                       const std::shared_ptr<TaskProgress>& progress, const Provider& provider) {
    std::uint64_t written = 0;
    std::uint64_t delivered = 0;
    const auto checksum = ZipData::compress(
        size, bufferSize,
        [&](std::int64_t position, std::int64_t chunkSize) {
            if (progress && progress->isCancelled()) {
                throw ArchiveError(ArchiveError::cancelledOperation);
            }
            auto chunk = provider(position, chunkSize);
            delivered += chunk.size();
            if (progress) {
                progress->addCompletedUnitCount(static_cast<std::int64_t>(chunk.size()));
            }
            return chunk;
        },
        [&](ByteView bytes) {
            written += static_cast<std::uint64_t>(ZipData::writeBlock(bytes, archiveFile_));
            // Data that does not compress grows a little when deflated, so even an input within
            // the 32-bit limit could end up past it.
            if (written > UINT32_MAX) {
                throw ArchiveError(ArchiveError::invalidEntrySize);
            }
        });
    // Can be tested only after compress has asked for its last chunk; a mismatch makes addEntry
    // roll back.
    requireStatedSize(delivered, size);
    return {static_cast<std::uint32_t>(written), checksum};
}

// Writes the new end record at the stream's position and returns it without touching the member,
// so that the caller can adopt it once everything has been flushed.
Archive::EndOfCentralDirectoryRecord Archive::emitEndRecord(
    const Entry::CentralDirectoryStructure& centralDirectoryStructure, std::uint32_t startOfCentralDirectory,
    bool adding) {
    const int change = adding ? 1 : -1;
    EndOfCentralDirectoryRecord record = endOfCentralDirectoryRecord_;
    // Calculated as int, so that 0 - 1 gives -1 and 65535 + 1 gives 65536; both are caught below
    // instead of wrapping around in 16 bits.
    const int onDisk = record.totalNumberOfEntriesOnDisk + change;
    const int inDirectory = record.totalNumberOfEntriesInCentralDirectory + change;
    if (onDisk < 0 || onDisk > UINT16_MAX || inDirectory < 0 || inDirectory > UINT16_MAX) {
        throw ArchiveError(ArchiveError::invalidEntryCount);
    }
    // With a directory of 180 bytes and a record of 60, adding gives 240 and removing gives 120.
    const std::int64_t size = std::int64_t{record.sizeOfCentralDirectory} +
                              change * centralDirectoryStructure.recordLength();
    // The directory's stated size is smaller than the record to be taken out of it, so the two
    // contradict each other.
    if (size < 0) {
        throw ArchiveError(ArchiveError::invalidEntryOffset);
    }
    if (size > std::int64_t{UINT32_MAX}) {
        throw ArchiveError(ArchiveError::invalidStartOfCentralDirectoryOffset);
    }
    record.totalNumberOfEntriesOnDisk = static_cast<std::uint16_t>(onDisk);
    record.totalNumberOfEntriesInCentralDirectory = static_cast<std::uint16_t>(inDirectory);
    record.sizeOfCentralDirectory = static_cast<std::uint32_t>(size);
    record.offsetToStartOfCentralDirectory = startOfCentralDirectory;
    ZipData::writeBlock(record.data(), archiveFile_);
    return record;
}

}  // namespace trackline
