/*
 * Keeps one application's log file going: picks or creates it at construction, appends records to
 * it and passes it on to Upload once it is finished. A write opens the file on demand, appends one
 * record and then compares the size with the limit; when the limit is reached, the trigger runs.
 * The descriptor, its tracked size and the current name are state that the methods share: a
 * descriptor of -1 means closed, and without a name nothing is written.
 */
#include "Trackline/files/FileHandler.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "Platform/foundation/DateFormatter.hpp"
#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Trackline/facade/Trackline.hpp"
#include "Trackline/files/AppFolder.hpp"
#include "Trackline/files/FileEventFormatter.hpp"
#include "Trackline/files/Folder.hpp"
#include "Trackline/files/UploadConfiguration.hpp"
#include "Trackline/support/Console.hpp"

namespace trackline {

namespace {

constexpr std::string_view Separator = FileEventFormatter::RecordSeparator;
// How far a new name may step past a taken one before it is used all the same.
constexpr int MaximumSteps = 100000;

// Built on first use and shared by timeStamp() and timeStampDate(), so a stamp is written and read
// back with the same pattern.
const platform::DateFormatter& nameFormatter() {
    static const platform::DateFormatter formatter = [] {
        platform::DateFormatter made;  // no zone or locale: the device's, at each use
        made.setDateFormat("dd-MM-yyyy'T'HH-mm-ss-SSS");
        return made;
    }();
    return formatter;
}

// Looks at the path itself without following a symbolic link, so a dangling link still counts as
// present.
bool exists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

std::string urlText(const std::string& path) { return platform::URL::fileURL(path).absoluteString(); }

// Loops because write() may take only part of the bytes. On false some of them may already be in
// the file, and the caller has to cut them off again.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const auto n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Cuts a log file back to the end of its last complete record (a write cut short by the end of
// the process leaves a torn one, whose logging call never returned) and counts its records.
std::int64_t cutToLastRecord(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return 0;
    std::array<char, 65536> buffer{};
    std::string carry;  // the bytes of a separator that may straddle two reads
    std::int64_t records = 0;
    off_t position = 0;  // of the bytes in carry + buffer
    off_t lastEnd = 0;
    for (;;) {
        const auto n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        std::string text = carry;
        text.append(buffer.data(), static_cast<std::size_t>(n));
        for (auto at = text.find(Separator); at != std::string::npos; at = text.find(Separator, at + 1)) {
            ++records;
            lastEnd = position + static_cast<off_t>(at + Separator.size());
        }
        // Carrying 8 bytes, one less than the separator's 9, finds a split separator without
        // counting a whole one twice. If one starts at offset 65530 and the first read takes 65536
        // bytes, position becomes 65528, the next search finds it at 2, and lastEnd is 65528 + 2 +
        // 9 = 65539.
        const auto keep = std::min(text.size(), Separator.size() - 1);
        position += static_cast<off_t>(text.size() - keep);
        carry = text.substr(text.size() - keep);
    }
    struct stat status {};
    // Without any separator lastEnd is still 0, so a file that holds only a torn record becomes
    // empty.
    if (::fstat(fd, &status) == 0 && status.st_size > lastEnd) (void)::ftruncate(fd, lastEnd);
    ::close(fd);
    return records;
}

}  // namespace

// The limits are read through the member configuration_ because the parameter has been moved from
// by then; this needs configuration_ to stay declared before storageMonitor_. An unsafe folder
// name ends construction before any folder is touched and leaves no current name, so write() and
// startNewLogFile() do nothing.
FileHandler::FileHandler(std::shared_ptr<UploadConfiguration> configuration, std::shared_ptr<AppFolder> appFolder,
                         bool isCurrentApplication, UnderWay underWay)
    : configuration_(std::move(configuration)),
      appFolder_(std::move(appFolder)),
      underWay_(std::move(underWay)),
      storageMonitor_(byteCount(configuration_->fileSize()), byteCount(configuration_->storageSize())) {
    if (!appFolder_->hasSafeName()) return;
    appFolder_->createFolders();
    removeUnfinishedArchives();
    restoreBackups();
    // Comes after the unpacking, so that restored files count towards the storage limit too.
    trimUploadFolder();
    if (!isCurrentApplication) return;
    // The names come newest first, so the first match is the file to continue; older ones stay in
    // Events until finishLeftoverLogFiles() runs.
    for (const auto& name : Folder::fileNames(appFolder_->eventsFolder())) {
        if (!name.ends_with(".log")) continue;
        currentLogFileName_ = name;
        break;
    }
    if (!currentLogFileName_) currentLogFileName_ = newTimeStamp() + ".log";
    Console::print("Current log filename: " + *currentLogFileName_);
    Console::print("Current log filepath: " + currentLogFileURL());
    createLogFileIfNeeded();
    continuedRecords_ = cutToLastRecord(currentLogFileURL());
}

FileHandler::~FileHandler() { closeFileHandle(); }

std::string FileHandler::currentLogFileURL() const {
    return appFolder_->eventsFolder() + "/" + currentLogFileName_.value_or("");
}

std::string FileHandler::newBackupArchiveURL() { return appFolder_->backupFolder() + "/" + newTimeStamp() + ".zip"; }

std::string FileHandler::timeStamp(platform::Date date) { return nameFormatter().string(date); }

std::optional<platform::Date> FileHandler::timeStampDate(std::string_view stamp) {
    return nameFormatter().date(stamp);
}

// The current name is compared on its own because its file may not exist yet: startNewLogFile()
// only chooses the name.
bool FileHandler::isStampTaken(const std::string& stamp) const {
    if (currentLogFileName_ == stamp + ".log") return true;
    return exists(appFolder_->eventsFolder() + "/" + stamp + ".log") ||
           exists(appFolder_->uploadFolder() + "/" + stamp + ".log") ||
           exists(appFolder_->backupFolder() + "/" + stamp + ".zip") ||
           exists(appFolder_->backupFolder() + "/" + stamp + ".zip.part");
}

std::string FileHandler::newTimeStamp() {
    // Whole milliseconds, each formatted from the middle of its millisecond so that no rounding
    // of the seconds moves it into the neighbouring one.
    auto milliseconds = static_cast<std::int64_t>(platform::Clock::shared().now().timeIntervalSince1970 * 1000.0);
    std::string stamp;
    for (int step = 0; step < MaximumSteps; ++step, ++milliseconds) {
        // Millisecond 5 becomes 0.0055 s and is written as 005; if that stamp is taken, the next
        // try is 0.0065 s, written as 006.
        stamp = timeStamp(platform::Date{(static_cast<double>(milliseconds) + 0.5) / 1000.0});
        if (!isStampTaken(stamp)) break;
    }
    return stamp;
}

void FileHandler::createLogFileIfNeeded() {
    if (!currentLogFileName_) return;
    const auto path = currentLogFileURL();
    if (!exists(path)) (void)createLogFile(path);
}

bool FileHandler::createLogFile(const std::string& path) {
    trimUploadFolder();
    if (platform::writeFileAtomically(path, {})) {
        Console::print("File created at path: " + urlText(path));
        return true;
    }
    Console::print("Filed to create log file at:  " + urlText(path) + ".");
    return false;
}

// The size is read once, when the file is opened, so a continued file starts with the bytes it
// already holds; after that write() keeps the count.
bool FileHandler::openHandle() {
    if (fileHandle_ >= 0) return true;
    createLogFileIfNeeded();
    fileHandle_ = ::open(currentLogFileURL().c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
    if (fileHandle_ < 0) return false;
    struct stat status {};
    fileSize_ = ::fstat(fileHandle_, &status) == 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
    return true;
}

// When the file cannot be opened the record is dropped, but the size check still runs, by path
// instead of by the tracked size.
void FileHandler::write(std::string_view eventText) {
    if (!currentLogFileName_) return;
    if (openHandle()) {
        const auto record = FileEventFormatter::record(eventText);
        // One write per record; one that fails part-way is taken back, so the next record does
        // not fuse with its torn start.
        if (writeAll(fileHandle_, record))
            fileSize_ += record.size();
        else
            (void)::ftruncate(fileHandle_, static_cast<off_t>(fileSize_));
    }
    const bool exceeded = fileHandle_ >= 0 ? storageMonitor_.isFileSizeExceeded(fileSize_)
                                           : storageMonitor_.isFileSizeExceeded(currentLogFileURL());
    // Runs last, with the record already in the file, so a trigger that calls startNewLogFile()
    // passes on a file that includes it.
    if ((Trackline::ignoreFileSizeThreshold() || exceeded) && triggerUpload_) triggerUpload_();
}

// The descriptor is closed first because an open one would follow the moved file, and later
// records would land in Upload.
void FileHandler::startNewLogFile() {
    if (!currentLogFileName_) return;
    closeFileHandle();
    (void)Folder::moveFile(appFolder_->eventsFolder(), *currentLogFileName_, appFolder_->uploadFolder());
    // The old name is still set while the new stamp is chosen, so the same name cannot come out
    // again.
    currentLogFileName_ = newTimeStamp() + ".log";
}

void FileHandler::closeFileHandle() {
    if (fileHandle_ < 0) return;
    ::close(fileHandle_);
    fileHandle_ = -1;
}

// A writer without a current name matches none of the files here, so all its log files are moved;
// otherwise the current one stays.
void FileHandler::finishLeftoverLogFiles() {
    if (!appFolder_->hasSafeName()) return;
    for (const auto& name : Folder::fileNames(appFolder_->eventsFolder())) {
        if (!name.ends_with(".log") || name == currentLogFileName_) continue;
        (void)cutToLastRecord(appFolder_->eventsFolder() + "/" + name);
        (void)Folder::moveFile(appFolder_->eventsFolder(), name, appFolder_->uploadFolder());
    }
}

}  // namespace trackline
