// The writer's work on finished files: packing for upload, restoring, removing, trimming.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <set>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Trackline/files/AppFolder.hpp"
#include "Trackline/files/FileHandler.hpp"
#include "Trackline/files/Folder.hpp"
#include "Trackline/support/Console.hpp"
#include "Trackline/zip/Archive.hpp"
#include "Trackline/zip/ZipData.hpp"

namespace trackline {

namespace {

// removeUnfinishedArchives() and isStampTaken() spell this ending out as ".zip.part", so a change
// here has to be made there as well.
constexpr std::string_view UnfinishedSuffix = ".part";

std::string lastPathComponent(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The text starts as "[", so a size above 1 means that a path is already in it and a comma is due.
std::string urlList(const std::vector<std::string>& paths) {
    std::string text = "[";
    for (const auto& path : paths) {
        if (text.size() > 1) text += ", ";
        text += platform::URL::fileURL(path).absoluteString();
    }
    return text + "]";
}

std::string describe(const std::exception& error) {
    const std::string what = error.what();
    return what.empty() ? "unknown error" : what;
}

// The CRC-32 of a regular file of exactly `size` bytes; nothing for anything else.
std::optional<std::uint32_t> fileChecksum(const std::string& path, std::int64_t size) {
    struct stat status {};
    // The size is compared before any byte is read, which spares reading a file that cannot match.
    if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size != size)
        return std::nullopt;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
    std::array<std::uint8_t, Archive::defaultReadChunkSize> buffer{};
    std::uint32_t checksum = 0;
    for (;;) {
        const auto n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        // Each chunk continues from the checksum so far, so the result is that of the whole file;
        // an empty file keeps the initial 0.
        checksum = ZipData::crc32(ByteView(buffer.data(), static_cast<std::size_t>(n)), checksum);
    }
    ::close(fd);
    return checksum;
}

// The moment a file's name was made: its name up to the last "." read as a time stamp; the
// lowest date when it holds none.
double nameDate(const std::string& path) {
    const auto name = lastPathComponent(path);
    const auto dot = name.rfind('.');
    const auto date = FileHandler::timeStampDate(dot == std::string::npos ? std::string() : name.substr(0, dot));
    // The lowest value puts files without a readable stamp first in trimUploadFolder(), so they
    // are the first to be deleted.
    return date ? date->timeIntervalSince1970 : std::numeric_limits<double>::lowest();
}

}  // namespace

// Packs under the unfinished name, renames, and deletes the log files only after that, so their
// content is at every moment in Upload or in a complete archive. If the process stops between the
// rename and the deletes, both copies exist; restoreFiles() then recognises the files by size and
// checksum and does not write them again.
void FileHandler::zipFilesForUpload() {
    if (!appFolder_->hasSafeName()) return;
    const auto files = Folder::logFiles(appFolder_->uploadFolder());
    if (files.empty()) return;
    const auto archive = newBackupArchiveURL();
    const auto unfinished = archive + std::string(UnfinishedSuffix);
    try {
        zipFiles(files, unfinished);
        platform::Error error;
        // Thrown so that a failed rename takes the same way out as a failed packing: the
        // unfinished archive goes and the log files stay.
        if (!platform::FileManager::defaultManager().moveItem(unfinished, archive, &error))
            throw std::runtime_error(error.localizedDescription());
    } catch (const std::exception&) {
        Console::print("Error while zipping files: " + urlList(files));
        struct stat status {};
        // Packing may fail before the archive file exists, and deleting a missing file would only
        // print a second error.
        if (::lstat(unfinished.c_str(), &status) == 0) (void)Folder::deleteFile(unfinished);
        return;
    }
    for (const auto& file : files) removeZippedFile(file);
}

// Errors leave as exceptions for zipFilesForUpload() to clean up after. The archive object is
// local, so it is destroyed before the caller renames the file.
void FileHandler::zipFiles(const std::vector<std::string>& files, const std::string& archivePath) {
    if (files.empty()) return;
    auto archive = Archive::open(archivePath, Archive::AccessMode::create);
    if (!archive) throw ArchiveError(ArchiveError::unwritableArchive);
    // Before any record goes in: the archive is the user's alone, like the files it holds.
    (void)::chmod(archivePath.c_str(), 0600);
    // Entries carry the bare file name, without folders, because restoreFiles() refuses an archive
    // with any other kind of name.
    for (const auto& file : files)
        archive->addEntry(lastPathComponent(file), file, CompressionMethod::none, Archive::defaultWriteChunkSize);
}

// With the console on, the content is printed before it is deleted; a file that cannot be read is
// deleted without being printed.
void FileHandler::removeZippedFile(const std::string& path) {
    if (Console::isOn()) {
        if (auto bytes = platform::readFile(path)) {
            Console::printPlain("*******");
            Console::printPlain(path);
            Console::printPlain("");
            Console::printPlain(std::string(bytes->begin(), bytes->end()));
            Console::printPlain("*******");
        }
    }
    (void)Folder::deleteFile(path);
}

void FileHandler::restoreBackups() {
    for (const auto& archive : Folder::zipFiles(appFolder_->backupFolder())) {
        // Unpacked now, an archive under way would go out again with the next pass.
        if (underWay_ && underWay_(archive.substr(archive.rfind('/') + 1))) continue;
        // The empty list means that none of the unpacked files is deleted again: they all wait in
        // Upload for the next packing.
        restoreFiles(archive, {});
    }
}

// Lists the folder directly because Folder::zipFiles() keeps only names that end in ".zip" and
// would leave these out.
void FileHandler::removeUnfinishedArchives() {
    const auto& files = platform::FileManager::defaultManager();
    const auto& backup = appFolder_->backupFolder();
    const auto names = files.contentsOfDirectory(backup);
    if (!names) return;
    for (const auto& name : *names)
        if (name.ends_with(".zip.part")) (void)Folder::deleteFile(backup + "/" + name);
}

// Works in three steps: check the name of every listed entry, write the files, then delete the
// archive and the named files. An exception in the first two removes what this call wrote and
// keeps the archive, so the restore can be tried again.
void FileHandler::restoreFiles(const std::string& archivePath, const std::vector<std::string>& removing) {
    if (!appFolder_->hasSafeName()) return;
    const auto& upload = appFolder_->uploadFolder();
    // Holds only files created by this call, so the clean-up after an error leaves alone those
    // that were already complete in Upload.
    std::vector<std::string> written;
    std::set<std::string> entryNames;
    const auto failed = [&archivePath](const std::exception& error) {
        Console::print("Failed to restore files: " + platform::URL::fileURL(archivePath).absoluteString() +
                       " with error: " + describe(error));
    };
    bool whole = true;
    try {
        auto archive = Archive::open(archivePath, Archive::AccessMode::read);
        if (!archive) throw ArchiveError(ArchiveError::unreadableArchive);
        std::vector<Entry> entries;
        auto listed = archive->entries();
        // All entries are checked before the first file is written, so one bad name stops the
        // restore with Upload unchanged.
        for (const Entry& entry : listed) {
            // Only what packing makes: plain files under a bare name.
            if (entry.type() != Entry::EntryType::file || !AppFolder::isSafeName(entry.path()))
                throw ArchiveError(ArchiveError::invalidEntryPath);
            entries.push_back(entry);
        }
        // A damaged record ends the walk: the entries before it are restored, and the archive
        // stays for the ones after it.
        whole = !listed.endedEarly();
        for (const auto& entry : entries) {
            const auto target = upload + "/" + entry.path();
            // Noted before the checksum test, so a file that is already in place can still be
            // deleted through the list of names.
            entryNames.insert(entry.path());
            // Left by an earlier restore or packing that was cut short: the same bytes are there.
            if (fileChecksum(target, entry.uncompressedSize()) == entry.checksum()) continue;
            if (::unlink(target.c_str()) != 0 && errno != ENOENT)
                throw FileOperationError(FileOperationError::itemAlreadyExists, target);
            // O_EXCL makes the open fail if something has appeared at the path since the unlink,
            // instead of writing into it.
            const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (fd < 0) throw FileOperationError(FileOperationError::cannotOpenForWriting);
            // Noted before the first byte is written, so a half-written file is removed as well.
            written.push_back(target);
            // Closes the descriptor at the end of each pass, also when extracting or the checksum
            // test throws.
            const struct Closer {
                int fd;
                ~Closer() { ::close(fd); }
            } closer{fd};
            const auto checksum =
                archive->extract(entry, Archive::defaultReadChunkSize, false, nullptr, [fd](ByteView bytes) {
                    const auto* data = reinterpret_cast<const char*>(bytes.data());
                    std::size_t left = bytes.size();
                    while (left > 0) {
                        const auto n = ::write(fd, data, left);
                        if (n < 0 && errno == EINTR) continue;
                        if (n <= 0) throw DataError(DataError::unwritableFile);
                        data += n;
                        left -= static_cast<std::size_t>(n);
                    }
                });
            if (checksum != entry.checksum()) throw CompressionError(CompressionError::corruptedData);
        }
    } catch (const std::exception& error) {
        failed(error);
        for (const auto& path : written) ::unlink(path.c_str());
        return;
    }
    // The restored files stay although the archive does too; the next restore finds them by
    // checksum and skips them.
    if (!whole) {
        failed(ArchiveError(ArchiveError::unreadableEntry));
        return;
    }
    (void)Folder::deleteFile(archivePath);
    // For an archive of a.log and b.log and the names a.log and c.log, a.log is deleted, b.log
    // stays in Upload for the next packing, and c.log is not touched.
    for (const auto& name : removing) {
        // Only files of this archive: a name the server reports for anything else was not sent.
        if (!entryNames.contains(name)) continue;
        (void)Folder::deleteFile(upload + "/" + name);
    }
}

// The descriptor is closed first, since records written through it would otherwise go into a
// deleted file. The current name is kept, so the next write creates a file of the same name.
void FileHandler::removeAllFolders() {
    if (!appFolder_->hasSafeName()) return;
    closeFileHandle();
    const auto& files = platform::FileManager::defaultManager();
    for (const auto* folder : {&appFolder_->eventsFolder(), &appFolder_->uploadFolder(), &appFolder_->backupFolder()}) {
        struct stat status {};
        if (::lstat(folder->c_str(), &status) == 0) (void)files.removeItem(*folder);
    }
    // Made again at once: events written from now on must have a place to go.
    appFolder_->createFolders();
}

// Starts once the folder's size reaches the limit and deletes the oldest files until at most half
// the limit is left, so that not every new file causes another trim. Age comes from the name and
// not from the file system, because restoreFiles() creates files anew and their file dates would
// make old records look recent.
void FileHandler::trimUploadFolder() {
    const auto& upload = appFolder_->uploadFolder();
    const float total = AppFolder::folderSize(upload, Size::bytes(1));
    const float limit = storageMonitor_.thresholdStorageSize();
    if (limit > total) return;
    auto entries = Folder::sortedFiles(upload);
    std::vector<std::pair<double, std::string>> dated;
    dated.reserve(entries.size());
    for (auto& entry : entries) dated.emplace_back(nameDate(entry), std::move(entry));
    std::stable_sort(dated.begin(), dated.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const float target = limit * 0.5f;
    float freed = 0;
    const auto& files = platform::FileManager::defaultManager();
    for (std::size_t i = 0; i < dated.size(); ++i) {
        const auto attributes = files.attributesOfItem(dated[i].second);
        freed += attributes ? static_cast<float>(attributes->size) : 0.0f;
        // With a limit of 100, a total of 120 and files of 40, 30, 30 and 20 from the oldest on,
        // the target is 50: the first leaves 80, the second 50, so these two are deleted.
        if (total - freed > target) continue;
        for (std::size_t j = 0; j <= i; ++j) (void)Folder::deleteFile(dated[j].second);
        return;
    }
}

}  // namespace trackline
