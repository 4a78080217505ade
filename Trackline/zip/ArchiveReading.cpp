/*
 * Reads one entry of an open archive, either handing its bytes to a consumer or recreating it on
 * disk as a file, folder or link. The disk overload chooses the output by entry type and passes a
 * writing consumer to the streaming overload, which finds the data behind the local header,
 * unpacks it and returns a checksum. Both work on the archive's one stream and move its position,
 * so an extraction has to finish before the next begins. Attributes are applied last, when the
 * item exists and its stream is closed.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <system_error>

#include "Trackline/zip/Archive.hpp"
#include "Trackline/zip/FileManagerHelpers.hpp"
#include "Trackline/zip/PathText.hpp"

namespace trackline {

namespace fs = std::filesystem;

namespace {

// Relies on errno still holding the code of the failed call, so nothing may run between that call
// and this one.
[[noreturn]] void throwSystemError(const char* operation, const fs::path& url) {
    throw std::system_error(errno, std::generic_category(), std::string(operation) + " " + url.string());
}

// Permissions and date go onto the item itself: never through a link, whose target may lie
// anywhere. Links keep their own permissions.
void applyAttributes(const fs::path& url, const FileAttributes& attributes) {
    struct stat status {};
    if (::lstat(url.c_str(), &status) != 0) {
        throwSystemError("lstat", url);
    }
    // chmod follows links, so the link test has to come first.
    if (!S_ISLNK(status.st_mode) && ::chmod(url.c_str(), attributes.posixPermissions) != 0) {
        throwSystemError("chmod", url);
    }
    const double seconds = attributes.modificationDate.timeIntervalSince1970;
    // Rounding down keeps the nanoseconds from going negative for dates before 1970: -1.25 gives
    // -2 whole seconds and 750000000 ns, where truncation would give -1 and a negative rest that
    // utimensat refuses.
    const double whole = std::floor(seconds);
    struct timespec times[2];
    times[0].tv_sec = 0;
    // Leaves the access time as it is; the seconds beside it are then ignored.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(whole);
    times[1].tv_nsec = static_cast<long>((seconds - whole) * 1e9);
    if (::utimensat(AT_FDCWD, url.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
        throwSystemError("utimensat", url);
    }
}

}  // namespace

// The consumer may be called several times for a file, but once for a folder or link. An exception
// it throws ends the extraction and reaches the caller.
std::uint32_t Archive::extract(const Entry& entry, std::uint32_t bufferSize, bool skipCRC32,
                               const std::shared_ptr<TaskProgress>& progress, const Consumer& consumer) {
    if (bufferSize == 0) {
        throw ArchiveError(ArchiveError::invalidBufferSize);
    }
    const auto& central = entry.centralDirectoryStructure();
    const auto& local = entry.localFileHeader();
    // The fixed part of a local header takes 30 bytes, then come the name and the extra field. A
    // header at 100 with an 8-byte name and no extra field puts the data at 138. The sum is done
    // in 64 bits, so an offset close to 4 GiB does not wrap.
    const std::int64_t dataStart =
        std::int64_t{central.relativeOffsetOfLocalHeader} + 30 + local.fileNameLength + local.extraFieldLength;
    // A link target is read in one piece: its stated size must fit in what the archive holds.
    if (entry.type() == Entry::EntryType::symlink && dataStart + local.compressedSize > lengthOf(archiveFile_)) {
        throw DataError(DataError::unreadableFile);
    }
    if (fseeko(archiveFile_, dataStart, SEEK_SET) != 0) {
        throw DataError(DataError::unreadableFile);
    }
    const std::int64_t total = totalUnitCountForReading(entry);
    if (progress) {
        progress->setTotalUnitCount(total);
    }
    switch (entry.type()) {
        case Entry::EntryType::file: {
            const auto method = compressionMethodFromRawValue(local.compressionMethod);
            if (!method) {
                throw ArchiveError(ArchiveError::invalidCompressionMethod);
            }
            std::FILE* file = archiveFile_;
            // Ignores the position it is given and reads on from where the stream stands: chunks
            // must be asked for in order, and nothing else may move the stream meanwhile.
            const Provider provider = [file](std::int64_t, std::int64_t size) {
                return ZipData::readBlock(size, file);
            };
            // Deflated data that inflates past the size its record states is damaged: it stops
            // there instead of filling the disk.
            const std::int64_t stated = central.uncompressedSize;
            std::int64_t delivered = 0;
            // The size is tested before the bytes are passed on. With 100 bytes stated, chunks of
            // 64 and 40 bring the count to 104: the first is delivered, the second throws.
            const Consumer counted = [&](ByteView bytes) {
                if (progress && progress->isCancelled()) {
                    throw ArchiveError(ArchiveError::cancelledOperation);
                }
                delivered += static_cast<std::int64_t>(bytes.size());
                if (delivered > stated) {
                    throw CompressionError(CompressionError::corruptedData);
                }
                consumer(bytes);
                if (progress) {
                    progress->addCompletedUnitCount(static_cast<std::int64_t>(bytes.size()));
                }
            };
            return *method == CompressionMethod::none
                       ? ZipData::passThrough(central.uncompressedSize, bufferSize, skipCRC32, provider, counted)
                       : ZipData::decompress(central.compressedSize, bufferSize, skipCRC32, provider, counted);
        }
        case Entry::EntryType::directory:
            // A folder has no data; this one empty call is the caller's cue to create it.
            consumer(ByteView());
            if (progress) {
                progress->setCompletedUnitCount(total);
            }
            return 0;
        case Entry::EntryType::symlink: {
            const auto target = ZipData::readBlock(local.compressedSize, archiveFile_);
            // A short read would give a cut-off target, and so a link to the wrong place.
            if (target.size() != local.compressedSize) {
                throw DataError(DataError::unreadableFile);
            }
            const auto checksum = ZipData::crc32(target, 0);
            consumer(target);
            if (progress) {
                progress->setCompletedUnitCount(total);
            }
            return checksum;
        }
    }
    return 0;
}

std::uint32_t Archive::extract(const Entry& entry, const fs::path& url, std::uint32_t bufferSize, bool skipCRC32,
                               const std::shared_ptr<TaskProgress>& progress) {
    if (bufferSize == 0) {
        throw ArchiveError(ArchiveError::invalidBufferSize);
    }
    std::uint32_t checksum = 0;
    switch (entry.type()) {
        case Entry::EntryType::file: {
            // Checked before fopen, whose "wb+" mode would empty an existing file.
            if (FileManagerHelpers::isItemPresent(url)) {
                throw FileOperationError(FileOperationError::itemAlreadyExists, url.string());
            }
            FileManagerHelpers::makeParentFolders(url);
            std::FILE* out = std::fopen(url.c_str(), "wb+");
            if (out == nullptr) {
                throw FileOperationError(FileOperationError::cannotOpenForWriting);
            }
            try {
                checksum = extract(entry, bufferSize, skipCRC32, progress,
                                   [out](ByteView bytes) { ZipData::writeBlock(bytes, out); });
            } catch (...) {
                // Only the stream is closed; what has been written by then stays at url.
                std::fclose(out);
                throw;
            }
            // Closing writes out the last buffered bytes, so a full disk may show only here.
            if (std::fclose(out) != 0) {
                throw DataError(DataError::unwritableFile);
            }
            break;
        }
        case Entry::EntryType::directory:
            // create_directories accepts a folder that is already there, so this case needs no
            // presence check.
            checksum = extract(entry, bufferSize, skipCRC32, progress,
                               [&url](ByteView) { fs::create_directories(withoutTrailingSlash(url)); });
            break;
        case Entry::EntryType::symlink:
            if (FileManagerHelpers::isItemPresent(url)) {
                throw FileOperationError(FileOperationError::itemAlreadyExists, url.string());
            }
            checksum = extract(entry, bufferSize, skipCRC32, progress, [&url](ByteView bytes) {
                const auto target = decodeText(bytes, TextEncoding::utf8);
                // c_str() would end at an embedded NUL: a target of "a", NUL, "b" would silently
                // become a link to "a".
                if (!target || target->find('\0') != std::string::npos) {
                    throw ArchiveError(ArchiveError::invalidEntryPath);
                }
                FileManagerHelpers::makeParentFolders(url);
                if (::symlink(target->c_str(), url.c_str()) != 0) {
                    throwSystemError("symlink", url);
                }
            });
            break;
    }
    // Has to follow the writing and closing above, which would set a new modification date.
    applyAttributes(url, entry.fileAttributes());
    return checksum;
}

}  // namespace trackline
