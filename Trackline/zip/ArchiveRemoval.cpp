/*
 * Removes an entry by building a second archive from the entries that stay and putting it in the
 * old one's place. The kept local parts are copied byte for byte, their central records get new
 * offsets, and the directory and end record follow. An archive held in memory is rebuilt in
 * memory, another one in a temporary folder. Until the swap, writing goes to the rebuilt archive
 * alone, so an error or a cancellation during copying leaves the original as it was.
 */
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>
#include <vector>

#include "Trackline/zip/Archive.hpp"
#include "Trackline/zip/FileManagerHelpers.hpp"
#include "Trackline/zip/MemoryFile.hpp"
#include "Trackline/zip/ScopeExit.hpp"

namespace trackline {

namespace fs = std::filesystem;

namespace {

// A random (version 4) UUID text.
std::string uniqueText() {
    std::random_device random;
    std::uint8_t bytes[16];
    for (auto& byte : bytes) {
        byte = static_cast<std::uint8_t>(random());
    }
    // Sets the version digit to 4 and the top two bits of byte 8 to binary 10: 0xAB in byte 6
    // becomes 0x4B, and 0xFF in byte 8 becomes 0xBF.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    // 32 hex digits, 4 hyphens and the closing NUL.
    char text[37];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

}  // namespace

void Archive::remove(const Entry& entry, std::uint32_t bufferSize, const std::shared_ptr<TaskProgress>& progress) {
    if (accessMode_ == AccessMode::read) {
        throw ArchiveError(ArchiveError::unwritableArchive);
    }
    if (bufferSize == 0) {
        throw ArchiveError(ArchiveError::invalidBufferSize);
    }
    // Refuse an entry that is not ours, and a damaged layout, before anything is written.
    std::vector<Entry> all;
    bool found = false;
    auto listed = entries();
    for (const Entry& candidate : listed) {
        found = found || candidate == entry;
        all.push_back(candidate);
    }
    // The rebuilt archive would hold only the entries before an unreadable record.
    if (listed.endedEarly()) {
        throw ArchiveError(ArchiveError::unreadableEntry);
    }
    if (!found) {
        throw ArchiveError(ArchiveError::missingEntry);
    }
    if (totalUnitCountForRemoving(entry) < 0) {
        throw ArchiveError(ArchiveError::invalidEntryOffset);
    }

    std::shared_ptr<Archive> rebuilt;
    fs::path folder;
    // Releases the rebuilt archive before deleting the folder it lies in. A failed deletion is
    // ignored so that it cannot hide the outcome of the removal. For an archive in memory, folder
    // stays empty and nothing is deleted.
    ScopeExit cleanUp([&] {
        rebuilt.reset();
        if (!folder.empty()) {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        }
    });
    if (memoryFile_) {
        rebuilt = open(platform::Data(), AccessMode::create);
    } else {
        folder = rebuildFolder();
        const fs::path rebuiltURL = folder / uniqueText();
        // rebuildFolder may return a path that has not been created yet.
        FileManagerHelpers::makeParentFolders(rebuiltURL);
        rebuilt = open(rebuiltURL, AccessMode::create);
    }
    if (!rebuilt) {
        throw ArchiveError(ArchiveError::unwritableArchive);
    }
    if (progress) {
        progress->setTotalUnitCount(totalUnitCountForRemoving(entry));
    }

    std::FILE* source = archiveFile_;
    std::FILE* target = rebuilt->archiveFile_;
    // The kept local parts go back to back from the start, over the empty archive's record.
    if (fseeko(target, 0, SEEK_SET) != 0) {
        throw DataError(DataError::unwritableFile);
    }
    platform::Data newDirectory;
    std::uint32_t reduction = 0;
    for (const Entry& kept : all) {
        if (kept == entry) {
            reduction = static_cast<std::uint32_t>(kept.localLength());
            continue;
        }
        // Entries listed after the removed one move forward by its local length: with 150 bytes
        // gone, offset 400 has to become 250. Those listed before it get a reduction of 0.
        const auto moved = Entry::CentralDirectoryStructure(kept.centralDirectoryStructure(), reduction).data();
        if (fseeko(source, kept.centralDirectoryStructure().relativeOffsetOfLocalHeader, SEEK_SET) != 0) {
            throw DataError(DataError::unreadableFile);
        }
        // Copies the local part as it is, without unpacking it or checking its checksum.
        ZipData::passThrough(
            kept.localLength(), bufferSize, true,
            [source](std::int64_t, std::int64_t size) { return ZipData::readBlock(size, source); },
            [&](ByteView bytes) {
                if (progress && progress->isCancelled()) {
                    throw ArchiveError(ArchiveError::cancelledOperation);
                }
                ZipData::writeBlock(bytes, target);
                if (progress) {
                    progress->addCompletedUnitCount(static_cast<std::int64_t>(bytes.size()));
                }
            });
        newDirectory.insert(newDirectory.end(), moved.begin(), moved.end());
    }
    // The copies end where the directory begins. The end record holds this offset in 32 bits, so a
    // larger one cannot be stored.
    const std::int64_t start = ftello(target);
    if (start < 0 || start > std::int64_t{UINT32_MAX}) {
        throw ArchiveError(ArchiveError::invalidStartOfCentralDirectoryOffset);
    }
    ZipData::writeBlock(newDirectory, target);
    // emitEndRecord counts from the record of the archive it is called on, so the rebuilt one
    // first takes over the old counts: from 5 entries it then writes 4.
    rebuilt->endOfCentralDirectoryRecord_ = endOfCentralDirectoryRecord_;
    auto record =
        rebuilt->emitEndRecord(entry.centralDirectoryStructure(), static_cast<std::uint32_t>(start), false);
    rebuilt->endOfCentralDirectoryRecord_ = record;
    // The swap takes the file by its path, or the memory data directly, so bytes still in the
    // stream's buffer would be missing.
    if (std::fflush(target) != 0) {
        throw DataError(DataError::unwritableFile);
    }
    adoptRebuiltArchive(*rebuilt);
    // Only now that the rebuilt archive is in place does this archive describe it.
    endOfCentralDirectoryRecord_ = std::move(record);
}

// For "a/data.zip" the pattern is "a/.data.zip-XXXXXX"; mkdtemp replaces the X's with a unique
// ending and creates the folder. If that fails, the path returned lies in the system's temporary
// folder and is not created here.
fs::path Archive::rebuildFolder() const {
    // Next to the archive, so that the replacement is a rename on one volume.
    std::string name = ".";
    name += url_.filename().string();
    name += "-XXXXXX";
    std::string pattern = (url_.parent_path() / name).string();
    if (::mkdtemp(pattern.data()) != nullptr) {
        return pattern;
    }
    return fs::temp_directory_path() / uniqueText();
}

// Opens the new stream before closing the old one, so archiveFile_ stays usable if opening fails.
void Archive::adoptRebuiltArchive(Archive& rebuilt) {
    if (memoryFile_) {
        auto memoryFile = MemoryFile::make(std::move(rebuilt.memoryFile_->data));
        std::FILE* stream = memoryFile->openStream("rb+");
        if (stream == nullptr) {
            throw ArchiveError(ArchiveError::unwritableArchive);
        }
        // The old stream works on the old memory file, so it is closed before that file is let go.
        std::fclose(archiveFile_);
        archiveFile_ = stream;
        memoryFile_ = std::move(memoryFile);
        return;
    }
    // The new stream is opened before the rename and follows the file into place; until the
    // rename succeeds the original stays untouched and open.
    std::FILE* stream = std::fopen(rebuilt.url_.c_str(), "rb+");
    if (stream == nullptr) {
        throw std::system_error(errno, std::generic_category(), "open " + rebuilt.url_.string());
    }
    // Must come before the first read or write on the stream.
    std::setvbuf(stream, nullptr, _IOFBF, 16384);
    struct stat status {};
    // Carries the original's mode over to its replacement; the mask drops the file type bits. The
    // swap goes on even if this fails.
    if (::fstat(::fileno(archiveFile_), &status) == 0) {
        ::fchmod(::fileno(stream), status.st_mode & 07777);
    }
    if (std::rename(rebuilt.url_.c_str(), url_.c_str()) != 0) {
        // Saved because fclose may change errno.
        const int error = errno;
        std::fclose(stream);
        throw std::system_error(error, std::generic_category(), "rename to " + url_.string());
    }
    std::fclose(archiveFile_);
    archiveFile_ = stream;
}

}  // namespace trackline
