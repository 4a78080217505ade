/*
 * Keeps calendar entries in one iCalendar file and hands out copies of them. Reads go through
 * refreshLocked, which parses the file again only when its stat stamp differs from the one kept
 * with the cached list. Saving and removing meet in change, which locks the folder, refreshes,
 * edits a copy of the list and passes it to commitLocked for an atomic write. Locks are taken in
 * one order: the store's mutex_, the writers' mutex with the lock file, then libical's process
 * lock. A change reaches the cached list and the caller's entry only after the write succeeded.
 */
#include "Platform/calendar/CalendarStore.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "Platform/calendar/internal/CalendarFile.hpp"
#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/UUID.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"

namespace platform {

namespace {

constexpr const char* FolderName = "Library/Calendars";
constexpr const char* FileName = "Calendar.ics";
constexpr const char* LockName = ".Calendar.ics.lock";

// libical keeps process-wide state: one caller at a time.
std::mutex& processLock() {
    static std::mutex* lock = new std::mutex();  // lives for the process
    return *lock;
}

// Writers of one process meet here, processes at the lock file.
std::mutex& writersLock() {
    static std::mutex* lock = new std::mutex();  // lives for the process
    return *lock;
}

// Cuts at the last slash: "/data/Library/Calendars/Calendar.ics" gives "/data/Library/Calendars".
std::string folderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

Error storeError(CalendarStore::ErrorCode code, const std::string& description) {
    return makeError(CalendarStore::ErrorDomain, code, description);
}

// Callers that do not want the reason pass null, and the error is dropped.
void fill(Error* out, Error error) {
    if (out) *out = std::move(error);
}

// The exclusive lock of the file's folder, held while it lives.
class FileLock {
public:
    // The mutex is taken before the lock file is opened, so threads of this process queue there
    // and one at a time waits in flock. Construction can block for as long as another writer holds
    // the lock; failure() must be checked before anything is written.
    explicit FileLock(const std::string& folder) : guard_(writersLock()) {
        fd_ = ::open((folder + "/" + LockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) {
            code_ = errno;
            return;
        }
        // A signal can interrupt the wait with EINTR, which is retried. Another error ends the
        // loop with its code kept, and the destructor still closes the descriptor.
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                code_ = errno;
                break;
            }
        }
    }
    ~FileLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    int failure() const { return code_; }

private:
    // Members are destroyed after the destructor's body, so the lock file is released before the
    // next writer of this process gets in.
    std::lock_guard<std::mutex> guard_;
    int fd_ = -1;
    int code_ = 0;
};

// Equal dates pass, so an entry may last zero seconds; a missing start or end fails.
bool validDates(const CalendarEntry& entry) {
    return entry.startDate() && entry.endDate() && *entry.endDate() >= *entry.startDate();
}

}  // namespace

CalendarStore::CalendarStore() : path_(filePath()) {}

std::string CalendarStore::filePath() { return AppContainer::root() + "/" + FolderName + "/" + FileName; }

CalendarAuthorization::Status CalendarStore::authorizationStatusForEvents() {
    return CalendarAuthorization::authorizationStatusForEvents();
}

void CalendarStore::requestFullAccessToEvents(std::function<void(bool, std::optional<Error>)> completion) {
    CalendarAuthorization::requestFullAccessToEvents(std::move(completion));
}

EventCalendar CalendarStore::defaultCalendarForNewEvents() const {
    return EventCalendar{EventCalendar::DefaultIdentifier, EventCalendar::DefaultTitle};
}

std::shared_ptr<CalendarEntry> CalendarStore::makeEntry() const { return std::make_shared<CalendarEntry>(); }

// A missing file is a valid answer, a stamp whose exists is false. None means stat failed for
// another reason, with errno left for the caller. Inode and change time count as well, so a file
// of the same length renamed into place still gives a different stamp.
std::optional<CalendarStore::FileStamp> CalendarStore::stampOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) return FileStamp{};
        return std::nullopt;
    }
    FileStamp stamp;
    stamp.exists = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = static_cast<std::uint64_t>(info.st_size);
    stamp.modifiedSeconds = info.st_mtim.tv_sec;
    stamp.modifiedNanoseconds = info.st_mtim.tv_nsec;
    stamp.changedSeconds = info.st_ctim.tv_sec;
    stamp.changedNanoseconds = info.st_ctim.tv_nsec;
    return stamp;
}

bool CalendarStore::refreshLocked(Error* error) {
    auto stamp = stampOf(path_);
    if (!stamp) {
        readStamp_.reset();
        fill(error, FileManager::posixError(errno, path_));
        return false;
    }
    if (readStamp_ && *readStamp_ == *stamp) return true;
    // Dropped before reading: if a step below fails, no stamp remains and the next call tries
    // again, instead of taking the emptied list for the file's content.
    readStamp_.reset();
    entries_.clear();
    if (!stamp->exists) {
        // A missing file counts as an empty calendar; keeping its stamp lets later calls return
        // early until a file appears.
        readStamp_ = stamp;
        return true;
    }
    // Checked before reading, so an oversized file is refused without loading it; one of exactly
    // 8388608 bytes still passes.
    if (stamp->size > FileSizeLimit) {
        fill(error, storeError(FileUnreadable, "The calendar file cannot be read: it is larger than " +
                                                   std::to_string(FileSizeLimit) + " bytes"));
        return false;
    }
    Error readError;
    auto bytes = readFile(path_, &readError);
    if (!bytes) {
        fill(error, readError);
        return false;
    }
    std::lock_guard lock(processLock());
    auto parsed = calendar_detail::parseCalendarText(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), EntryLimit, readError);
    if (!parsed) {
        fill(error, readError);
        return false;
    }
    entries_ = std::move(*parsed);
    // This stamp was taken before the read. Had the file been replaced in between, the older stamp
    // would differ next time and cause another read; one taken after the read could hide that
    // change.
    readStamp_ = stamp;
    return true;
}

std::shared_ptr<CalendarEntry> CalendarStore::entryWithIdentifier(const std::string& identifier, Error* error) {
    std::lock_guard lock(mutex_);
    if (!refreshLocked(error)) return nullptr;
    auto found = std::find_if(entries_.begin(), entries_.end(),
                              [&](const CalendarEntry& entry) { return entry.identifier() == identifier; });
    // The caller edits its own copy; the cached entry changes only through save.
    return found == entries_.end() ? nullptr : std::make_shared<CalendarEntry>(*found);
}

std::optional<std::vector<CalendarEntry>> CalendarStore::entries(Error* error) {
    std::lock_guard lock(mutex_);
    if (!refreshLocked(error)) return std::nullopt;
    return entries_;
}

bool CalendarStore::commitLocked(std::vector<CalendarEntry> entries, Error* error) {
    std::string text;
    {
        // Held for the libical work alone, so the disk write below does not keep other stores
        // waiting.
        std::lock_guard lock(processLock());
        text = calendar_detail::calendarText(entries);
    }
    Error writeError;
    if (!writeFileAtomically(path_, Data(text.begin(), text.end()), 0600, &writeError)) {
        fill(error, storeError(WriteFailed, "The calendar file could not be written: " + writeError.localizedDescription()));
        return false;
    }
    // Stamping the file just written spares this store from parsing its own change. If that stat
    // fails, the stamp is none and the next call reads the file.
    entries_ = std::move(entries);
    readStamp_ = stampOf(path_);
    return true;
}

bool CalendarStore::change(CalendarEntry& entry, bool removing, Error* error) {
    std::lock_guard lock(mutex_);
    std::string folder = folderOf(path_);
    Error folderError;
    // The folder has to exist before the lock file can be created in it.
    if (!FileManager::defaultManager().createDirectory(folder, true, &folderError)) {
        fill(error, storeError(WriteFailed, "The calendar folder could not be made: " + folderError.localizedDescription()));
        return false;
    }
    FileLock fileLock(folder);
    if (fileLock.failure()) {
        fill(error, FileManager::posixError(fileLock.failure(), folder + "/" + LockName));
        return false;
    }
    // Another store (or process) may have written since this one read.
    if (!refreshLocked(error)) return false;
    // The edit is made on a copy, so a refused or failed change leaves entries_ as it was read.
    std::vector<CalendarEntry> next = entries_;
    auto found = entry.identifier() ? std::find_if(next.begin(), next.end(),
                                                   [&](const CalendarEntry& saved) { return saved.identifier() == entry.identifier(); })
                                    : next.end();
    if (removing) {
        if (found == next.end()) {
            fill(error, storeError(NotSaved, "The entry is not in the calendar."));
            return false;
        }
        next.erase(found);
        if (!commitLocked(std::move(next), error)) return false;
        calendar_detail::setEntryIdentifier(entry, std::nullopt);
        return true;
    }
    // A new identifier goes to this copy first; the caller's entry gets it at the end, so a failed
    // write leaves that entry without one.
    CalendarEntry stored = entry;
    if (!stored.identifier()) calendar_detail::setEntryIdentifier(stored, UUID().uuidString());
    // An entry whose identifier the file no longer holds is added again under that same
    // identifier. Only additions count against the limit: with 10000 entries held, replacing one
    // still works.
    if (found != next.end()) {
        *found = stored;
    } else {
        if (next.size() >= EntryLimit) {
            fill(error, storeError(WriteFailed, "The calendar holds " + std::to_string(EntryLimit) + " entries already."));
            return false;
        }
        next.push_back(stored);
    }
    if (!commitLocked(std::move(next), error)) return false;
    calendar_detail::setEntryIdentifier(entry, stored.identifier());
    return true;
}

bool CalendarStore::save(CalendarEntry& entry, Error* error) {
    if (!validDates(entry)) {
        fill(error, storeError(InvalidDates, "The start date must be before the end date."));
        return false;
    }
    // The calendar is matched by identifier alone; its title plays no part.
    if (!entry.calendar() || entry.calendar()->identifier != EventCalendar::DefaultIdentifier) {
        fill(error, storeError(NoCalendar, "No calendar has been set."));
        return false;
    }
    return change(entry, false, error);
}

bool CalendarStore::remove(CalendarEntry& entry, Error* error) {
    // Fails here before a folder or lock file is made, since there is nothing to look for.
    if (!entry.identifier()) {
        fill(error, storeError(NotSaved, "The entry is not in the calendar."));
        return false;
    }
    return change(entry, true, error);
}

}  // namespace platform
