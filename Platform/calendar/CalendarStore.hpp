#pragma once
// The device calendar's store, made fresh by each caller. Every store of a process (and of any
// other process on the same container) works on one iCalendar file,
// <container>/Library/Calendars/Calendar.ics (folder 0700, file 0600): a store reads it again
// whenever it changed since the store last read it, and writes it under an exclusive lock (a lock
// file beside it, and a process-wide mutex), re-reading first, changing only the one entry, then
// replacing the file atomically (a temporary file renamed over it). Dates are kept in UTC to the
// second; an all-day entry keeps its days, read in the device zone.
//
// A file that cannot be read (damaged, too large, too many entries) is reported with an error of
// ErrorDomain and is never written over: saves and removals fail until it is mended or removed.
// Bounded: FileSizeLimit bytes and EntryLimit entries.
//
// Any thread; a store's calls are serialised.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/calendar/CalendarAuthorization.hpp"
#include "Platform/calendar/CalendarEntry.hpp"
#include "Platform/calendar/EventCalendar.hpp"
#include "Platform/foundation/Error.hpp"

namespace platform {

class CalendarStore {
public:
    static constexpr const char* ErrorDomain = "platform.calendar";
    enum ErrorCode : std::int64_t {
        FileUnreadable = 1,  // damaged, not a calendar, too large or too many entries
        WriteFailed = 2,
        NoCalendar = 3,      // the entry names no calendar, or one the device does not have
        InvalidDates = 4,    // no start or end, or the end before the start
        NotSaved = 5,        // removing an entry the file does not hold
    };
    static constexpr std::size_t FileSizeLimit = 8 * 1024 * 1024;
    static constexpr std::size_t EntryLimit = 10000;

    CalendarStore();
    static std::shared_ptr<CalendarStore> make() { return std::make_shared<CalendarStore>(); }
    static constexpr const char* className() { return "CalendarStore"; }

    // The current container's file.
    static std::string filePath();

    // CalendarAuthorization's, for callers that hold a store.
    static CalendarAuthorization::Status authorizationStatusForEvents();
    void requestFullAccessToEvents(std::function<void(bool granted, std::optional<Error> error)> completion);

    EventCalendar defaultCalendarForNewEvents() const;
    // A new, unsaved entry without calendar, title or dates.
    std::shared_ptr<CalendarEntry> makeEntry() const;

    // A copy of the saved entry; none when the file has no entry of that identifier (unknown or
    // removed), or cannot be read (then with the error).
    std::shared_ptr<CalendarEntry> entryWithIdentifier(const std::string& identifier, Error* error = nullptr);
    // Every saved entry, in the file's order.
    std::optional<std::vector<CalendarEntry>> entries(Error* error = nullptr);
    // Writes this entry (a new one gets its identifier here) and commits; false (with the error,
    // the file as it was, the entry unchanged) for an entry without a start and end, an end before
    // its start, no calendar or an unknown one, an unreadable file or a failed write.
    [[nodiscard]] bool save(CalendarEntry& entry, Error* error = nullptr);
    // Removes the saved entry and commits; the entry's identifier is none again.
    [[nodiscard]] bool remove(CalendarEntry& entry, Error* error = nullptr);

private:
    struct FileStamp {
        std::uint64_t device = 0, inode = 0, size = 0;
        std::int64_t modifiedSeconds = 0, modifiedNanoseconds = 0, changedSeconds = 0, changedNanoseconds = 0;
        bool exists = false;
        bool operator==(const FileStamp&) const = default;
    };
    static std::optional<FileStamp> stampOf(const std::string& path);
    // Reads the file again when its stamp changed (or the last read failed). Holds mutex_.
    bool refreshLocked(Error* error);
    bool commitLocked(std::vector<CalendarEntry> entries, Error* error);
    bool change(CalendarEntry& entry, bool removing, Error* error);

    mutable std::mutex mutex_;
    std::string path_;
    std::optional<FileStamp> readStamp_;
    std::vector<CalendarEntry> entries_;
};

}  // namespace platform
