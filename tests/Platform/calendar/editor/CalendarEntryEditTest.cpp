/*
 * Runs the calendar entry editor in a window and checks what it shows, what it writes to the
 * calendar file and what it reports to its delegate. The fixture's present hands the editor a
 * store, an entry and the recording delegate; edit then types and taps as a user would, and text
 * describes the window. The delegate dismisses the editor as part of each report, so an editor
 * still on screen means that nothing was reported. Saved entries are mostly looked up through a
 * newly made store, so that the check does not lean on the object that was edited. The alert
 * wording and the gallery pages are tested without present.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/calendar/CalendarEntry.hpp"
#include "Platform/calendar/CalendarEntryEditViewController.hpp"
#include "Platform/calendar/CalendarStore.hpp"
#include "Platform/calendar/gallery/CalendarGallery.hpp"
#include "Platform/calendar/testing/CalendarEditDriver.hpp"
#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/TimeZone.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace {

using platform::CalendarAlarm;
using platform::CalendarEntry;
using platform::CalendarEntryEditAction;
using platform::CalendarEntryEditViewController;
using platform::CalendarStore;
using platform::Date;

// 2026-12-20 09:00 UTC.
constexpr double EventStart = 1797757200;

// Every report, in order, with the entry's identifier at that moment; it dismisses the editor, as
// the event screens do.
class RecordingDelegate : public platform::CalendarEntryEditViewDelegate {
public:
    void calendarEntryEditDidComplete(CalendarEntryEditViewController& editor, CalendarEntryEditAction action) override {
        actions.push_back(action);
        // Taken before the editor is dismissed, so a test can tell that saving came before the
        // report. A missing entry or one that was never saved is recorded as an empty string.
        identifiers.push_back(editor.entry() && editor.entry()->identifier() ? *editor.entry()->identifier() : "");
        editor.dismiss(false);
    }
    std::vector<CalendarEntryEditAction> actions;
    std::vector<std::string> identifiers;
};

// The entry an event screen builds: title, times, a venue, a reminder and the default calendar.
std::shared_ptr<CalendarEntry> editedEntry(const CalendarStore& store) {
    auto entry = store.makeEntry();
    entry->setTitle("Induction");
    entry->setStartDate(Date{EventStart});
    entry->setEndDate(Date{EventStart + 3600});
    entry->setStructuredLocation(platform::StructuredLocation{"Flagship store, 12 Main Street"});
    // Offsets are seconds from the start and negative ones lie before it: -900 is 15 minutes
    // ahead.
    entry->addAlarm(CalendarAlarm::withRelativeOffset(-900));
    // The store refuses to save an entry that has no calendar.
    entry->setCalendar(store.defaultCalendarForNewEvents());
    return entry;
}

class CalendarEntryEditTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // Presenting and dismissing finish at once, so a test need not wait for them to play out.
        platform::Animation::setEndsImmediately(true);
        // A fixed zone makes the displayed times independent of the machine that runs the test.
        platform::TimeZone::setDefault(platform::TimeZone::named("Europe/Zurich"));
        edit = std::make_unique<platform::CalendarEditDriver>(*driver);
        root = std::make_shared<platform::ViewController>();
        window->setRootViewController(root);
        driver->runUntilIdle();
    }
    void TearDown() override {
        // The default zone is shared by the whole process, so it is put back for the tests that
        // follow.
        platform::TimeZone::setDefault(std::nullopt);
        // The edit driver was built on the base fixture's driver, so it goes before the base class
        // takes its own parts down.
        edit.reset();
        UITest::TearDown();
    }

    // Store, entry and delegate are set before the editor is presented, because its first screen
    // already shows the entry's values. After settle the sheet is up, and text and edit can be
    // used at once.
    std::shared_ptr<CalendarEntryEditViewController> present(std::shared_ptr<CalendarEntry> entry) {
        auto editor = std::make_shared<CalendarEntryEditViewController>();
        editor->setEventStore(store);
        editor->setEntry(std::move(entry));
        editor->setEditViewDelegate(delegate);
        root->present(editor, true);
        driver->settle();
        return editor;
    }

    std::string text() const { return platform::describe(*window); }
    bool editorShown() { return edit->editor() != nullptr; }

    // Members are built in the order they are declared: the temporary container is in place before
    // the store is made, and it is destroyed after the store.
    platform::TemporaryContainer container;
    std::shared_ptr<CalendarStore> store = CalendarStore::make();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<platform::ViewController> root;
    std::unique_ptr<platform::CalendarEditDriver> edit;
};

TEST_F(CalendarEntryEditTest, ANewEntryIsSavedWithWhatWasTypedAndReportedOnce) {
    auto editor = present(editedEntry(*store));
    std::string shown = text();
    EXPECT_NE(shown.find("CalendarEntryEdit title=\"Induction\" starts=2026-12-20T09:00:00Z ends=2026-12-20T10:00:00Z "
                         "alert=-900 presented sheet"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("NavigationBar \"New Event\" left=[\"Cancel\"] right=[\"Add\"]"), std::string::npos) << shown;
    // Shown in the device zone, an hour ahead of UTC in December.
    EXPECT_NE(shown.find("\"Starts\" \"Sun, Dec 20, 2026, 10:00"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\"Alert\" \"15 minutes before\""), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Delete Event"), std::string::npos) << "nothing to delete before it is saved";

    // The comma and the semicolon are characters the calendar file has to escape, so this title
    // also tests the way to the file and back.
    ASSERT_TRUE(edit->fillRow("Title", "Induction, week 1; store A")) << edit->lastFailure();
    ASSERT_TRUE(edit->fillRow("Location", "Back office")) << edit->lastFailure();
    ASSERT_TRUE(edit->fillRow("URL", "https://learn.example.com/checkin/7")) << edit->lastFailure();
    // Checked before Add: the editor takes over typed text as it is entered, not only on saving.
    EXPECT_NE(text().find("CalendarEntryEdit title=\"Induction, week 1; store A\""), std::string::npos);
    ASSERT_TRUE(edit->tapAdd()) << edit->lastFailure();

    ASSERT_EQ(delegate->actions, std::vector<CalendarEntryEditAction>{CalendarEntryEditAction::Saved});
    ASSERT_TRUE(editor->entry()->identifier());
    EXPECT_EQ(delegate->identifiers.front(), *editor->entry()->identifier()) << "the identifier is there when reported";
    EXPECT_FALSE(editorShown()) << "the delegate dismissed it";
    // The editor is finished after its first report. A further commit returns false, and the
    // delegate's list stays at one action.
    EXPECT_FALSE(editor->commit()) << "an editor reports once";
    EXPECT_EQ(delegate->actions.size(), 1u);

    // This store never held the entry, so the fields below have been written to the file and
    // parsed again.
    auto saved = CalendarStore::make()->entryWithIdentifier(*editor->entry()->identifier());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->title(), "Induction, week 1; store A");
    EXPECT_EQ(saved->location(), "Back office");
    EXPECT_FALSE(saved->structuredLocation()) << "a place typed over is no longer the venue";
    EXPECT_EQ(saved->url(), platform::URL::parse("https://learn.example.com/checkin/7"));
    // Start and reminder were not touched in the editor and must come through as they were given.
    EXPECT_EQ(saved->startDate(), Date{EventStart});
    EXPECT_EQ(saved->alarms(), std::vector<CalendarAlarm>{CalendarAlarm{-900}});
}

TEST_F(CalendarEntryEditTest, CancelWritesNothing) {
    auto editor = present(editedEntry(*store));
    // Something is typed first, so that there is a change for Cancel to throw away.
    ASSERT_TRUE(edit->fillRow("Title", "Changed my mind")) << edit->lastFailure();
    ASSERT_TRUE(edit->tapCancel()) << edit->lastFailure();
    EXPECT_EQ(delegate->actions, std::vector<CalendarEntryEditAction>{CalendarEntryEditAction::Canceled});
    EXPECT_FALSE(editor->entry()->identifier());
    // The file is absent, not merely empty: neither making a store nor editing an entry creates
    // it.
    EXPECT_FALSE(platform::FileManager::defaultManager().fileExists(CalendarStore::filePath()));
    EXPECT_FALSE(editorShown());
}

TEST_F(CalendarEntryEditTest, DeleteRemovesASavedEntry) {
    auto entry = editedEntry(*store);
    ASSERT_TRUE(store->save(*entry));
    std::string identifier = *entry->identifier();
    // The editor gets its own object, read by another store. The identifier it carries is what
    // marks it as saved: the bar reads Edit Event with Done, and there is a delete row to tap.
    auto editor = present(CalendarStore::make()->entryWithIdentifier(identifier));
    std::string shown = text();
    EXPECT_NE(shown.find("NavigationBar \"Edit Event\" left=[\"Cancel\"] right=[\"Done\"]"), std::string::npos) << shown;
    ASSERT_TRUE(edit->tapDelete()) << edit->lastFailure();
    EXPECT_EQ(delegate->actions, std::vector<CalendarEntryEditAction>{CalendarEntryEditAction::Deleted});
    EXPECT_FALSE(store->entryWithIdentifier(identifier)) << "gone for every store";
    EXPECT_FALSE(editorShown());
}

TEST_F(CalendarEntryEditTest, ASavedEntryIsUpdatedInPlaceByDone) {
    auto entry = editedEntry(*store);
    ASSERT_TRUE(store->save(*entry));
    auto editor = present(CalendarStore::make()->entryWithIdentifier(*entry->identifier()));
    ASSERT_TRUE(edit->fillRow("Title", "Induction (moved)")) << edit->lastFailure();
    // tapAdd presses the confirming button, which reads Done for an entry that was saved before.
    ASSERT_TRUE(edit->tapAdd()) << edit->lastFailure();
    // The identifier is the one from the first save, so this was an update. The count of one entry
    // below confirms that no copy was added.
    EXPECT_EQ(delegate->identifiers, std::vector<std::string>{*entry->identifier()});
    auto entries = store->entries();
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ(entries->front().title(), "Induction (moved)");
}

TEST_F(CalendarEntryEditTest, ARefusedSaveShowsTheStoresMessageAndTheEditorStays) {
    struct Case {
        const char* what;
        bool damageFile;
        double end;
        const char* message;
    };
    // Each case has a single cause: bad dates with a good file, then good dates with a bad file.
    // The damaged case has to stay last, because its junk remains in the container and would make
    // later saves fail too.
    const Case cases[] = {
        {"end before start", false, EventStart - 60, "The start date must be before the end date."},
        {"damaged calendar file", true, EventStart + 3600, "The calendar file cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One delegate serves both passes, so the first pass's Canceled must not be counted in the
        // second.
        delegate->actions.clear();
        if (c.damageFile) {
            // No save has succeeded in this container, so its calendar directory is made here
            // before the junk is written into it.
            ASSERT_TRUE(platform::FileManager::defaultManager().createDirectory(container.path() + "/Library/Calendars", true));
            std::string junk = "not a calendar\n";
            ASSERT_TRUE(platform::writeFileAtomically(CalendarStore::filePath(), platform::Data(junk.begin(), junk.end())));
        }
        auto entry = editedEntry(*store);
        entry->setEndDate(Date{c.end});
        auto editor = present(entry);
        // The tap counts as done even though the save is refused. The refusal shows as an alert,
        // and the delegate hears nothing.
        ASSERT_TRUE(edit->tapAdd()) << edit->lastFailure();
        auto alert = driver->alert();
        ASSERT_TRUE(alert.dialog) << text();
        EXPECT_EQ(alert.title, "Cannot Save Event");
        ASSERT_TRUE(alert.message);
        EXPECT_NE(alert.message->find(c.message), std::string::npos) << *alert.message;
        EXPECT_EQ(alert.actions, std::vector<std::string>{"OK"});
        EXPECT_TRUE(delegate->actions.empty());
        ASSERT_TRUE(driver->tapAlertAction("OK")) << driver->lastFailure();
        driver->settle();
        EXPECT_EQ(edit->editor(), editor) << "still editing";
        // A refused save gives out no identifier, so the entry still counts as new.
        EXPECT_FALSE(editor->entry()->identifier());
        // The learner gives up: one report, nothing written.
        ASSERT_TRUE(edit->tapCancel()) << edit->lastFailure();
        EXPECT_EQ(delegate->actions, std::vector<CalendarEntryEditAction>{CalendarEntryEditAction::Canceled});
    }
}

TEST_F(CalendarEntryEditTest, WithoutADelegateTheEditorDismissesItselfAndMakesItsOwnEntry) {
    // Store, entry and delegate are all left out. The editor has to provide the first two by the
    // time it is shown, and to close itself when there is no delegate to do it.
    auto editor = std::make_shared<CalendarEntryEditViewController>();
    root->present(editor, true);
    driver->settle();
    ASSERT_TRUE(editor->entry()) << "a new entry when none was given";
    EXPECT_TRUE(editor->eventStore());
    EXPECT_NE(text().find("CalendarEntryEdit title=\"\" starts=none ends=none alert=none"), std::string::npos) << text();
    ASSERT_TRUE(edit->tapCancel()) << edit->lastFailure();
    EXPECT_FALSE(editorShown());
}

TEST(CalendarEntryEditAlertText, NamesTheOffset) {
    struct Case {
        std::optional<double> offset;
        const char* text;
    };
    // In these cases the largest unit that divides the offset evenly is used: 3600 is 1 hour and
    // 172800 is 2 × 86400, so 2 days, while 90 is no whole number of minutes and stays in seconds.
    // The sign chooses between before and after. Zero and a missing offset have wordings of their
    // own.
    const Case cases[] = {
        {-900, "15 minutes before"}, {std::nullopt, "None"},   {0, "At time of event"},
        {-3600, "1 hour before"},    {-172800, "2 days before"}, {300, "5 minutes after"},
        {-60, "1 minute before"},    {-90, "90 seconds before"},
    };
    for (const Case& c : cases) EXPECT_EQ(CalendarEntryEditViewController::alertText(c.offset), c.text);
}

TEST_F(CalendarEntryEditTest, TheGalleryShowsTheEditorAsASheetOnPhonesAndAFormSheetOnTablets) {
    auto& catalogue = platform::ScreenCatalogue::shared();
    // The catalogue is shared by the process, so the pages are registered only when nothing has
    // done so yet.
    if (!catalogue.contains("gallery.calendar.editor")) platform::registerCalendarGallery(catalogue);
    struct Case {
        const char* name;
        platform::DeviceProfile profile;
        const char* presented;
        bool deleteRow;
    };
    const Case cases[] = {
        {"gallery.calendar.editor", platform::DeviceProfile::phone(), "presented sheet", false},
        {"gallery.calendar.editor", platform::DeviceProfile::tablet(), "presented formSheet 600x600", false},
        {"gallery.calendar.editor.saved", platform::DeviceProfile::phone(), "presented sheet", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.presented);
        platform::ScreenCatalogue::Options options;
        options.profile = c.profile;
        platform::Error error;
        auto written = catalogue.write(c.name, options, container.path() + "/page.png", &error);
        ASSERT_TRUE(written) << error.localizedDescription();
        // The reminder is directly followed by the presentation style, so this one search checks
        // both: a sheet on the phone, a 600x600 form sheet on the tablet.
        EXPECT_NE(written->find(std::string("alert=-900 ") + c.presented), std::string::npos) << *written;
        // Compares presence with expectation, so a delete row on a new entry fails just as a
        // missing one on a saved entry does.
        EXPECT_EQ(written->find("\"Delete Event\"") != std::string::npos, c.deleteRow) << *written;
    }
    EXPECT_FALSE(platform::FileManager::defaultManager().fileExists(CalendarStore::filePath())) << "the pages write nothing";
}

}  // namespace
