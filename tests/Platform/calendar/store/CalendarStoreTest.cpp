/*
 * Checks how calendar entries are kept in one iCalendar file, and how access to events is
 * requested. Each store test has its own temporary container; it saves through one store and reads
 * through another, or looks at the raw text, so that the file is what counts and not a store's
 * memory. Because all stores in a container work on the same file, some tests mix two stores or
 * several threads. The authorization tests set a decision and a prompt answer, make a request and
 * run the main loop until the callback has reported, with a reset on either side so that no state
 * carries over.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <string>
#include <thread>

#include "Platform/calendar/CalendarAuthorization.hpp"
#include "Platform/calendar/CalendarStore.hpp"
#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/TimeZone.hpp"
#include "Platform/foundation/UUID.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"

namespace {

using platform::CalendarAlarm;
using platform::CalendarAuthorization;
using platform::CalendarEntry;
using platform::CalendarStore;
using platform::Date;
using platform::Error;
using platform::StructuredLocation;
using platform::URL;
using Access = CalendarAuthorization::Status;

// A file that cannot be read gives the same empty string as an empty one, so callers compare the
// result with text they know is there.
std::string fileText() {
    auto bytes = platform::readFile(CalendarStore::filePath());
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// ASSERT_TRUE can only stand in a function that returns void. When it fails it leaves this helper,
// not the test that called it.
void writeText(const std::string& text) {
    ASSERT_TRUE(platform::writeFileAtomically(CalendarStore::filePath(), platform::Data(text.begin(), text.end())));
}

// The mask drops the file type and keeps the permission bits. A failed stat gives 0, which matches
// neither of the modes expected below.
unsigned modeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

// 2026-12-20 09:00 UTC, an hour long.
constexpr double Start = 1797757200;

// What the event screens put into the calendar: a title with "," and ";", a place, a link and a
// reminder a quarter of an hour before.
CalendarEntry eventEntry(const CalendarStore& store) {
    // Each call gives a new entry without an identifier, so the same function also supplies the
    // expected value after a round trip.
    CalendarEntry entry;
    entry.setTitle("Visual merchandising, part 2; the windows");
    entry.setStartDate(Date{Start});
    entry.setEndDate(Date{Start + 3600});
    // A comma, a semicolon and a line break in one value: all have to be escaped in the file and
    // restored on reading.
    entry.setStructuredLocation(StructuredLocation{"Flagship store, 12 Main Street; floor 3\nRoom B"});
    entry.setURL(URL::parse("https://learn.example.com/checkin?event=42&x=1"));
    entry.setNotes("Bring the planogram, please; and a pen.");
    entry.addAlarm(CalendarAlarm::withRelativeOffset(-900));
    entry.setCalendar(store.defaultCalendarForNewEvents());
    return entry;
}

class CalendarStoreTest : public ::testing::Test {
protected:
    // The framework makes a new fixture object for each test, so each one starts with no calendar
    // file.
    platform::TemporaryContainer container;
};

TEST_F(CalendarStoreTest, AnEntryComesBackWithEveryFieldAfterTheContainerIsReopened) {
    // Only this string leaves the block below, so neither the first store nor its entry can help
    // the second half of the test.
    std::string identifier;
    {
        auto store = CalendarStore::make();
        CalendarEntry entry = eventEntry(*store);
        EXPECT_FALSE(entry.identifier()) << "none until saved";
        Error error;
        // save puts the new identifier into the entry it is given, which is why the entry is
        // passed as a variable and looked at again afterwards.
        ASSERT_TRUE(store->save(entry, &error)) << error.localizedDescription();
        ASSERT_TRUE(entry.identifier());
        identifier = *entry.identifier();
        auto uuid = platform::UUID::parse(identifier);
        ASSERT_TRUE(uuid);
        // Printing the parsed value gives upper case, so the texts are equal only if the
        // identifier was already written that way.
        EXPECT_EQ(uuid->uuidString(), identifier) << "upper case";
    }
    // As a new process would: the same container, a store that never saw the entry.
    platform::AppContainer::setRoot(container.path());
    auto store = CalendarStore::make();
    auto found = store->entryWithIdentifier(identifier);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->identifier(), identifier);
    CalendarEntry expected = eventEntry(*store);
    // The comparison leaves the identifier out: the expected entry has none. The single checks
    // that follow name the field when something differs.
    EXPECT_TRUE(found->sameContent(expected));
    EXPECT_EQ(found->title(), expected.title());
    EXPECT_EQ(found->structuredLocation(), expected.structuredLocation());
    EXPECT_EQ(found->location(), expected.location());
    EXPECT_EQ(found->url(), expected.url());
    EXPECT_EQ(found->alarms(), expected.alarms());
    EXPECT_EQ(found->calendar(), store->defaultCalendarForNewEvents());
    EXPECT_FALSE(found->isAllDay());

    // The raw text is checked as well, because a reader and a writer with the same mistake would
    // still agree with each other. Text values carry a backslash before comma and semicolon, times
    // are in UTC with a closing Z, and -900 seconds is written as -PT15M.
    std::string text = fileText();
    EXPECT_NE(text.find("UID:" + identifier), std::string::npos);
    EXPECT_NE(text.find("SUMMARY:Visual merchandising\\, part 2\\; the windows"), std::string::npos) << text;
    EXPECT_NE(text.find("DTSTART:20261220T090000Z"), std::string::npos) << text;
    EXPECT_NE(text.find("DTEND:20261220T100000Z"), std::string::npos) << text;
    EXPECT_NE(text.find("TRIGGER:-PT15M"), std::string::npos) << text;
    // Owner only: others can neither read the file nor enter its directory.
    EXPECT_EQ(modeOf(CalendarStore::filePath()), 0600u);
    EXPECT_EQ(modeOf(container.path() + "/Library/Calendars"), 0700u);
}

TEST_F(CalendarStoreTest, OptionalFieldsAndAllDayEntriesKeepTheirShape) {
    // New York is five hours behind UTC in December, so midnight there on the 20th is 05:00 UTC.
    // That is four hours before Start: 1797757200 - 14400 = 1797742800, the all-day start used
    // below.
    platform::TimeZone::setDefault(platform::TimeZone::named("America/New_York"));
    auto store = CalendarStore::make();
    struct Case {
        const char* what;
        bool allDay;
        std::optional<std::string> location;
        std::vector<CalendarAlarm> alarms;
    };
    const Case cases[] = {
        {"bare", false, std::nullopt, {}},
        {"text location only, two alarms", false, "Back office", {CalendarAlarm{-900}, CalendarAlarm{-86400}}},
        {"all day", true, std::nullopt, {CalendarAlarm{0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CalendarEntry entry;
        entry.setTitle(c.what);
        entry.setAllDay(c.allDay);
        // Local midnight in the device zone for the all-day one.
        double start = c.allDay ? 1797742800 : Start;
        entry.setStartDate(Date{start});
        // Two days less a second, so the all-day entry runs from midnight on the 20th to 23:59:59
        // on the 21st. The timed entries end when they start, which the store accepts: only an end
        // before the start is refused.
        entry.setEndDate(Date{c.allDay ? start + 2 * 86400 - 1 : start});
        entry.setLocation(c.location);
        entry.setAlarms(c.alarms);
        entry.setCalendar(store->defaultCalendarForNewEvents());
        ASSERT_TRUE(store->save(entry));
        auto found = CalendarStore::make()->entryWithIdentifier(*entry.identifier());
        ASSERT_TRUE(found);
        EXPECT_EQ(found->isAllDay(), c.allDay);
        EXPECT_EQ(found->location(), c.location);
        // A location given as plain text must not come back as a venue.
        EXPECT_FALSE(found->structuredLocation());
        EXPECT_FALSE(found->url());
        EXPECT_FALSE(found->notes());
        EXPECT_EQ(found->alarms(), c.alarms);
        EXPECT_EQ(found->startDate(), Date{start});
        if (c.allDay) {
            // Its days, not its seconds: the last day begins at its local midnight.
            EXPECT_EQ(found->endDate(), Date{start + 86400});
        } else {
            EXPECT_EQ(found->endDate(), entry.endDate());
        }
    }
    EXPECT_NE(fileText().find("DTSTART;VALUE=DATE:20261220"), std::string::npos) << fileText();
    // The end date of an all-day event is exclusive in iCalendar: the days are the 20th and the
    // 21st, so the file names the 22nd.
    EXPECT_NE(fileText().find("DTEND;VALUE=DATE:20261222"), std::string::npos) << fileText();
    platform::TimeZone::setDefault(std::nullopt);
}

TEST_F(CalendarStoreTest, TwoStoresSeeEachOthersSavesAndRemovals) {
    auto first = CalendarStore::make();
    // Both stores exist before the file does, so each has to notice later what the other has
    // written.
    auto second = CalendarStore::make();
    EXPECT_FALSE(second->entryWithIdentifier("NO-SUCH-ENTRY")) << "an empty calendar before the file exists";

    CalendarEntry a = eventEntry(*first);
    ASSERT_TRUE(first->save(a));
    auto seen = second->entryWithIdentifier(*a.identifier());
    ASSERT_TRUE(seen) << "the second store reads the file again once it changed";

    // The second store saves its own entry and edits the first one: each save changes only its
    // entry, on top of what the other store wrote.
    CalendarEntry b = eventEntry(*second);
    b.setTitle("Second store's entry");
    ASSERT_TRUE(second->save(b));
    seen->setTitle("Renamed by the second store");
    ASSERT_TRUE(second->save(*seen));
    EXPECT_EQ(seen->identifier(), a.identifier()) << "an update keeps the identifier";
    // This object still has the original title, since the rename was made in the second store's
    // copy. Saving it replaces the whole entry and does not merge single fields, so the rename is
    // lost.
    a.setNotes("First store's newer notes");
    ASSERT_TRUE(first->save(a));

    auto entries = CalendarStore::make()->entries();
    ASSERT_TRUE(entries);
    // Two of the four saves created an entry and two updated the first one, which also keeps its
    // place ahead of the other.
    ASSERT_EQ(entries->size(), 2u);
    EXPECT_EQ((*entries)[0].title(), eventEntry(*first).title()) << "the first store's save wins for its whole entry";
    EXPECT_EQ((*entries)[0].notes(), "First store's newer notes");
    EXPECT_EQ((*entries)[1].title(), "Second store's entry");

    // Copied beforehand, because remove clears the identifier in the entry it is given.
    std::string removed = *b.identifier();
    ASSERT_TRUE(first->entryWithIdentifier(removed));
    ASSERT_TRUE(second->remove(b));
    EXPECT_FALSE(b.identifier()) << "a removed entry is new again";
    EXPECT_FALSE(first->entryWithIdentifier(removed));
    Error error;
    // This entry was never saved, so there is nothing to remove and the store says so instead of
    // reporting success.
    EXPECT_FALSE(first->remove(*CalendarStore::make()->makeEntry(), &error));
    EXPECT_EQ(error.code, CalendarStore::NotSaved);
}

TEST_F(CalendarStoreTest, ManyThreadsSavingThroughTheirOwnStoresLoseNothing) {
    constexpr int Threads = 4, PerThread = 5;
    std::vector<std::thread> threads;
    // Atomic, because all the threads add to it.
    std::atomic<int> failures = 0;
    for (int t = 0; t < Threads; ++t) {
        // The thread number is captured by value, since the loop goes on changing it while the
        // thread runs. The rest is captured by reference and stays alive until the joins below.
        threads.emplace_back([&, t] {
            for (int i = 0; i < PerThread; ++i) {
                // A new store for each save, so that the threads meet only at the file. Reading
                // it, adding an entry and writing it back must act as one step: if two threads
                // both read 3 entries and each wrote 4, one entry would be gone.
                auto store = CalendarStore::make();
                CalendarEntry entry = eventEntry(*store);
                entry.setTitle("thread " + std::to_string(t) + " entry " + std::to_string(i));
                if (!store->save(entry)) ++failures;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures, 0);
    auto entries = CalendarStore::make()->entries();
    ASSERT_TRUE(entries);
    // 4 × 5 = 20. A lost entry shows here even when each save reported success.
    EXPECT_EQ(entries->size(), std::size_t{Threads * PerThread});
}

TEST_F(CalendarStoreTest, EntriesTheStoreRefusesLeaveTheFileAsItWas) {
    auto store = CalendarStore::make();
    CalendarEntry kept = eventEntry(*store);
    // With one entry saved first, there is content that a refused save could have changed.
    ASSERT_TRUE(store->save(kept));
    std::string before = fileText();
    struct Case {
        const char* what;
        void (*spoil)(CalendarEntry&);
        std::int64_t code;
    };
    // Each case spoils one field of an otherwise valid entry, so the error code can only come from
    // that field. A calendar the store does not know is refused with the same code as none at all.
    const Case cases[] = {
        {"no start", [](CalendarEntry& e) { e.setStartDate(std::nullopt); }, CalendarStore::InvalidDates},
        {"end before start", [](CalendarEntry& e) { e.setEndDate(Date{Start - 60}); }, CalendarStore::InvalidDates},
        {"no calendar", [](CalendarEntry& e) { e.setCalendar(std::nullopt); }, CalendarStore::NoCalendar},
        {"unknown calendar", [](CalendarEntry& e) { e.setCalendar(platform::EventCalendar{"OTHER", "Work"}); },
         CalendarStore::NoCalendar},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CalendarEntry entry = eventEntry(*store);
        c.spoil(entry);
        Error error;
        EXPECT_FALSE(store->save(entry, &error));
        EXPECT_EQ(error.domain, CalendarStore::ErrorDomain);
        EXPECT_EQ(error.code, c.code);
        EXPECT_FALSE(error.localizedDescription().empty());
        // A refused entry is given no identifier and so stays new.
        EXPECT_FALSE(entry.identifier());
    }
    EXPECT_EQ(fileText(), before);
}

TEST_F(CalendarStoreTest, ADamagedFileGivesAClearErrorAndIsNeverWrittenOver) {
    auto store = CalendarStore::make();
    CalendarEntry entry = eventEntry(*store);
    ASSERT_TRUE(store->save(entry));
    std::string good = fileText();
    // No calendar at all, one cut short, an event without a UID, and an event whose start is no
    // date. A single bad event makes the whole file unreadable; if it were skipped, the next save
    // would write the file without it.
    const std::string damaged[] = {
        "this is not a calendar at all\n",
        good.substr(0, good.size() / 2),  // cut off in the middle
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nSUMMARY:no identifier\r\nDTSTART:20261220T090000Z\r\n"
        "DTEND:20261220T100000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:X\r\nDTSTART:not-a-date\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
    };
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text.substr(0, 60));
        writeText(text);
        // A store made after the damage has no earlier good reading to answer from.
        auto reader = CalendarStore::make();
        Error error;
        // An unknown identifier also gives no entry, so it is the error that tells a damaged file
        // apart.
        EXPECT_FALSE(reader->entryWithIdentifier(*entry.identifier(), &error));
        EXPECT_EQ(error.domain, CalendarStore::ErrorDomain);
        EXPECT_EQ(error.code, CalendarStore::FileUnreadable);
        EXPECT_NE(error.localizedDescription().find("calendar file cannot be read"), std::string::npos);
        CalendarEntry another = eventEntry(*reader);
        // Saving has to read the existing entries first, so it fails with the same code and leaves
        // the file alone.
        EXPECT_FALSE(reader->save(another, &error));
        EXPECT_EQ(error.code, CalendarStore::FileUnreadable);
        EXPECT_EQ(fileText(), text) << "the damaged file is kept for the learner to mend";
    }
    writeText(good);
    // The store from the start of the test is used again here: the damage in between must not keep
    // it from reading the mended file.
    EXPECT_TRUE(store->entryWithIdentifier(*entry.identifier())) << "mended: read again";
}

TEST_F(CalendarStoreTest, AFileAboveTheSizeLimitIsNotRead) {
    // No save has run in this container to create the directory, so it is made by hand.
    ASSERT_TRUE(platform::FileManager::defaultManager().createDirectory(container.path() + "/Library/Calendars", true));
    // One byte above the limit, the smallest size that must be refused.
    writeText(std::string(CalendarStore::FileSizeLimit + 1, 'x'));
    Error error;
    EXPECT_FALSE(CalendarStore::make()->entries(&error));
    EXPECT_EQ(error.code, CalendarStore::FileUnreadable);
}

TEST(CalendarAuthorizationTest, RequestsFollowTheDecisionTable) {
    struct Case {
        const char* what;
        std::optional<Access> decided;  // none: undetermined, the prompt answers
        Access promptAnswer;
        bool granted;
        Access kept;
        int prompts;
    };
    // While the status is undetermined, the prompt is shown once and its answer is kept. Once it
    // is decided, the prompt is not shown; those rows set a prompt answer that would give the
    // opposite result, so using it would fail the test. Only full access counts as granted,
    // write-only does not. A dismissed prompt leaves the status undetermined.
    const Case cases[] = {
        {"undetermined, granted at the prompt", std::nullopt, Access::FullAccess, true, Access::FullAccess, 1},
        {"undetermined, refused at the prompt", std::nullopt, Access::Denied, false, Access::Denied, 1},
        {"undetermined, write-only at the prompt", std::nullopt, Access::WriteOnly, false, Access::WriteOnly, 1},
        {"prompt dismissed", std::nullopt, Access::NotDetermined, false, Access::NotDetermined, 1},
        {"full access before", Access::FullAccess, Access::Denied, true, Access::FullAccess, 0},
        {"denied before", Access::Denied, Access::FullAccess, false, Access::Denied, 0},
        {"restricted", Access::Restricted, Access::FullAccess, false, Access::Restricted, 0},
        {"write-only before", Access::WriteOnly, Access::FullAccess, false, Access::WriteOnly, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Comes before the case is set up, because it clears the last case's decision and its
        // count of prompts.
        CalendarAuthorization::reset();
        if (c.decided) CalendarAuthorization::setAuthorizationStatus(*c.decided);
        CalendarAuthorization::setPromptAnswer(c.promptAnswer);
        // The callback sets these on another thread, hence the atomics. It stores done last, so
        // the other values are in place once the loop sees it. hadError and onMainThread start as
        // true, so that only the callback can make their checks pass.
        std::atomic<bool> done = false, granted = false, onMainThread = true, hadError = true;
        std::thread::id mainThread = std::this_thread::get_id();
        CalendarStore::make()->requestFullAccessToEvents([&](bool answer, std::optional<Error> error) {
            granted = answer;
            hadError = error.has_value();
            onMainThread = std::this_thread::get_id() == mainThread;
            done = true;
        });
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return done.load(); }, 5));
        EXPECT_EQ(granted, c.granted);
        EXPECT_FALSE(hadError);
        EXPECT_FALSE(onMainThread) << "answered on a global queue";
        EXPECT_EQ(CalendarStore::authorizationStatusForEvents(), c.kept);
        EXPECT_EQ(CalendarAuthorization::promptsShown(), c.prompts);
    }
    // The decision belongs to the process and not to a fixture, so it is cleared for the tests
    // that follow.
    CalendarAuthorization::reset();
}

TEST(CalendarAuthorizationTest, TheSettingNamesThePromptAnswer) {
    EXPECT_EQ(CalendarAuthorization::statusNamed("granted"), Access::FullAccess);
    EXPECT_EQ(CalendarAuthorization::statusNamed("write-only"), Access::WriteOnly);
    EXPECT_EQ(CalendarAuthorization::statusNamed("denied"), Access::Denied);
    EXPECT_EQ(CalendarAuthorization::statusNamed("restricted"), Access::Restricted);
    // Names are matched with their case, and an unknown one gives no status instead of a default.
    EXPECT_FALSE(CalendarAuthorization::statusNamed("Granted"));
    ::setenv(CalendarAuthorization::AccessSetting, "granted", 1);
    // The setting is in place before the reset, and setPromptAnswer is not called in this test, so
    // the grant below has to come from the setting.
    CalendarAuthorization::reset();
    std::atomic<bool> done = false, granted = false;
    CalendarAuthorization::requestFullAccessToEvents([&](bool answer, std::optional<Error>) {
        granted = answer;
        done = true;
    });
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return done.load(); }, 5));
    EXPECT_TRUE(granted);
    ::unsetenv(CalendarAuthorization::AccessSetting);
    // Runs after the variable is removed, so that its answer does not stay behind for other tests.
    CalendarAuthorization::reset();
}

}  // namespace
