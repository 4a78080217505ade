// The venue and virtual venue screens over events stored from the back end: which rows each event
// gives and what they show, the address text of the event and course forms, the maps link built
// from its parts, the long-press menu and what its items act on, and the to-be-determined screen.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/URL.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/TextView.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/presentations/Pasteboard.hpp"
#include "Zova/events/data/NUVTrainingEventVenue.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/events/ui/venues/NUVEventAddressCell.hpp"
#include "Zova/events/ui/venues/NUVEventAddressNotesCell.hpp"
#include "Zova/events/ui/venues/NUVEventVenueTBDVC.hpp"
#include "Zova/events/ui/venues/NUVEventVenueVC.hpp"
#include "Zova/events/ui/venues/NUVEventVirtualVenueDetailVC.hpp"
#include "Zova/events/ui/venues/NUVVirtualNotesCell.hpp"
#include "Zova/events/ui/venues/NUVVirtualVenueCell.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "tests/Zova/events/ui/venues/VenueTestSupport.hpp"

namespace venuetest {
namespace {

using zova::NUVEventVenueTBDVC;
using zova::NUVEventVenueVC;
using zova::NUVEventVirtualVenueDetailVC;
using zova::VenueRowType;
using zova::VirtualVenueRowType;

// Expected texts are looked up by key in the shared localizer, so the tests compare a label with
// the entry for its key and not with fixed wording.
std::string localized(const char* key) { return zova::NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// Starts from the complete event of the shared fixture and sets the given fields on top, so a case
// names only what matters to it. An empty list leaves the fixture's event as it is, which is what
// the cases without notes, link or venue rely on.
Dictionary withFields(std::int64_t id, std::initializer_list<Dictionary::Entry> fields) {
    Dictionary event = eventtest::eventJSON(id);
    for (const auto& [key, value] : fields) event.set(key, value);
    return event;
}

// The first address line is repeated as the start of the formatted address, yet the expected
// address texts hold it once: they are made of the name and the formatted address. The ampersands
// and the line break are there on purpose, as they must survive in the text shown.
Dictionary hallVenue(std::int64_t id) {
    return Dictionary{{"id", id},
                      {"name", "Harbour Hall & Annex"},
                      {"addressLine1", "12 Quay Street"},
                      {"formattedAddress", "12 Quay Street\nPortside & Co, OR 97035"}};
}

class VenueScreensTest : public VenueTest {};

// The rows keep a fixed order, notes before link, and each one appears only when it has something
// to show. A joining note wins over the venue notes: event 11 has both "Join early" and "Room 4"
// and shows only the first. Event 13 has an empty joining note, which counts as none, so "Room 4"
// is shown.
TEST_F(VenueScreensTest, TheVirtualVenueRowsFollowTheNotesAndTheLink) {
    // The notes text is compared only where a notes row is expected, so it stays empty in the
    // cases without one.
    struct Case {
        const char* name;
        Dictionary event;
        std::vector<VirtualVenueRowType> rows;
        std::string notes;
    };
    const std::string link = "https://meet.example.com/j/4815";
    const Case cases[] = {
        {"joining note and link", withFields(11, {{"webExNote", "Join early"}, {"venueNotes", "Room 4"}, {"webExURL", link}}),
         {VirtualVenueRowType::Notes, VirtualVenueRowType::URL}, "Join early"},
        {"venue notes only", withFields(12, {{"venueNotes", "Room 4"}}), {VirtualVenueRowType::Notes}, "Room 4"},
        {"an empty joining note gives way to the venue notes", withFields(13, {{"webExNote", ""}, {"venueNotes", "Room 4"}}),
         {VirtualVenueRowType::Notes}, "Room 4"},
        {"link only", withFields(14, {{"webExURL", link}}), {VirtualVenueRowType::URL}, ""},
        {"nothing", withFields(15, {}), {}, ""},
    };
    // All the events go to the back end as one list and are fetched once. The stored events come
    // back in the order of this list, so index i below pairs an event with its case.
    std::vector<Dictionary> list;
    for (const auto& c : cases) list.push_back(c.event);
    auto stored = storedEvents(list);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        auto screen = sceneScreen<NUVEventVirtualVenueDetailVC>(NUVEventVirtualVenueDetailVC::StoryboardIdentifier);
        ASSERT_TRUE(screen);
        // The event has to be set before the screen is shown, because showing it lays out the list
        // whose rows are checked next.
        screen->event = stored[i];
        show(screen);
        EXPECT_EQ(screen->rowDatasource, c.rows);
        EXPECT_EQ(screen->navigationItem()->title(), localized(NUVEventVirtualVenueDetailVC::TitleKey));
        // From here to the end of the loop body this name means the screen's list view and hides
        // the list of event dictionaries above.
        auto list = screen->listView();
        // The count is asserted, not just expected, since the loop below asks the list for a cell
        // at each expected row.
        ASSERT_EQ(list->numberOfRows(0), c.rows.size());
        for (std::size_t row = 0; row < c.rows.size(); ++row) {
            auto cell = list->cellForRow({0, row});
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->selectionStyle(), platform::ListCell::SelectionStyle::None);
            if (c.rows[row] == VirtualVenueRowType::Notes) {
                auto notes = std::dynamic_pointer_cast<zova::NUVVirtualNotesCell>(cell);
                ASSERT_TRUE(notes);
                EXPECT_EQ(notes->virtualNotesTextView()->text(), c.notes);
                EXPECT_GT(notes->virtualNotesTextView()->frame().height(), 0) << "the notes have room";
            } else {
                auto linkCell = std::dynamic_pointer_cast<zova::NUVVirtualVenueCell>(cell);
                ASSERT_TRUE(linkCell);
                EXPECT_EQ(linkCell->virtualDeliveryURLLabel()->text(), link);
                EXPECT_EQ(linkCell->virtualDeliveryTitleLabel()->text(), localized(NUVEventVirtualVenueDetailVC::DeliveryMethodKey));
                EXPECT_EQ(linkCell->virtualDeliveryOptionLabel()->text(), localized(NUVEventVirtualVenueDetailVC::LocationKey));
            }
        }
    }
}

// The long note is 641 characters: 40 letters, a space, then one word of 600 letters with no place
// to break. The row can only grow enough if the text also wraps inside that word; a clipped word
// would leave about two lines, and the factor of three would not be reached.
TEST_F(VenueScreensTest, LongNotesMakeTheirRowTallerThanAShortNote) {
    auto stored = storedEvents({withFields(21, {{"webExNote", "Short."}}),
                                withFields(22, {{"webExNote", std::string(40, 'x') + " " + std::string(600, 'y')}})});
    std::vector<double> heights;
    for (const auto& event : stored) {
        auto screen = sceneScreen<NUVEventVirtualVenueDetailVC>(NUVEventVirtualVenueDetailVC::StoryboardIdentifier);
        ASSERT_TRUE(screen);
        screen->event = event;
        show(screen);
        // Neither event has a link, so the notes are the only row and row 0 is the one to measure.
        auto cell = screen->listView()->cellForRow({0, 0});
        ASSERT_TRUE(cell);
        heights.push_back(cell->frame().height());
    }
    EXPECT_GT(heights[1], heights[0] * 3);
}

// Three stored events serve five cases: one with venue and notes, one with notes only and one with
// neither. What varies beyond that is the form's flag and the session, which shows that the same
// venue reads differently on the two forms.
TEST_F(VenueScreensTest, TheVenueRowsAndTheAddressTextOfBothForms) {
    auto stored = storedEvents({withFields(31, {{"venue", hallVenue(901)}, {"venueNotes", "Use the annex door"}}),
                                withFields(32, {{"venueNotes", "Use the annex door"}}), withFields(33, {})});
    // The event field is an index into the stored events. Without a session location the screen
    // gets no session at all, so that case covers a null session rather than a session whose
    // location is unset.
    struct Case {
        const char* name;
        std::size_t event;
        bool courseForm;
        std::optional<std::string> sessionLocation;
        std::vector<VenueRowType> rows;
        std::string address;
    };
    // In the first case the location "Room 4" is present but left out, as only the course form
    // adds it; the line break of the formatted address becomes a comma and a space. On the course
    // form the parts stay on lines of their own with the location on top. The last case has both
    // flag and location but no venue: a location alone gives no address row.
    const Case cases[] = {
        {"event screens: one line", 0, false, "Room 4", {VenueRowType::Address, VenueRowType::Notes},
         "Harbour Hall & Annex, 12 Quay Street, Portside & Co, OR 97035"},
        {"course form: the session's location first, the venue's lines kept", 0, true, "Room 4",
         {VenueRowType::Address, VenueRowType::Notes}, "Room 4\nHarbour Hall & Annex\n12 Quay Street\nPortside & Co, OR 97035"},
        {"course form without a location", 0, true, std::nullopt, {VenueRowType::Address, VenueRowType::Notes},
         "Harbour Hall & Annex\n12 Quay Street\nPortside & Co, OR 97035"},
        {"notes, no venue", 1, false, std::nullopt, {VenueRowType::Notes}, ""},
        {"neither", 2, true, "Room 4", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = sceneScreen<NUVEventVenueVC>(NUVEventVenueVC::StoryboardIdentifier);
        ASSERT_TRUE(screen);
        screen->event = stored[c.event];
        screen->appendCourseLocation = c.courseForm;
        std::shared_ptr<zova::NUVTrainingSession> session;
        if (c.sessionLocation) {
            // The session is a new object in the main context, which keeps it out of the updated
            // objects checked after the loop.
            session = main()->insert<zova::NUVTrainingSession>();
            session->setLocation(*c.sessionLocation);
        }
        screen->session = session;
        show(screen);
        EXPECT_EQ(screen->rowDatasource, c.rows);
        EXPECT_EQ(screen->addressText(), c.address);
        EXPECT_FALSE(screen->navigationItem()->title()) << "a phone's venue screen sets no title";
        auto list = screen->listView();
        ASSERT_EQ(list->numberOfRows(0), c.rows.size());
        for (std::size_t row = 0; row < c.rows.size(); ++row) {
            auto cell = list->cellForRow({0, row});
            ASSERT_TRUE(cell);
            if (c.rows[row] == VenueRowType::Address) {
                auto address = std::dynamic_pointer_cast<zova::NUVEventAddressCell>(cell);
                ASSERT_TRUE(address);
                // The label has to show exactly what addressText returns, since the menu's Copy is
                // later checked against that same text.
                EXPECT_EQ(address->addressLabel()->text(), c.address);
                EXPECT_EQ(address->addressTitleLabel()->text(), localized(NUVEventVenueVC::AddressTitleKey));
            } else {
                auto notes = std::dynamic_pointer_cast<zova::NUVEventAddressNotesCell>(cell);
                ASSERT_TRUE(notes);
                EXPECT_EQ(notes->venueNotesTextView()->text(), "Use the annex door");
                EXPECT_EQ(notes->venueNotesTitleLabel()->text(), localized(NUVEventVenueVC::NotesTitleKey));
            }
        }
    }
    // Showing them changed no event or venue (only the cases' own sessions are new).
    EXPECT_TRUE(main()->updatedObjects().empty());
    // Discards the sessions inserted by the cases, which were never saved.
    main()->rollback();
}

// One stored venue is edited in place for each case and the link is asked for again, so this also
// shows that the link follows the venue's current values.
TEST_F(VenueScreensTest, TheMapsLinkIsBuiltFromItsPartsOrNotAtAll) {
    auto stored = storedEvents({withFields(41, {{"venue", hallVenue(911)}})});
    auto event = stored.front();
    ASSERT_TRUE(event && event->venue());
    auto venue = event->venue();
    // The first line only decides whether there is a link; the address sent is the formatted one.
    // The link needs all three values, and each failing case leaves out or empties just one of
    // them.
    struct Case {
        const char* name;
        std::optional<std::string> line1, formatted;
        std::optional<std::string> mapsBase;
        bool link;
    };
    // The ampersand and the number sign in the first address are the hard part. Left unescaped,
    // the ampersand would begin a second query item and the number sign would begin a fragment,
    // cutting the address off after "Co ".
    const Case cases[] = {
        {"first line, formatted address, maps host", "12 Quay Street", "12 Quay Street\nPortside & Co #2, OR", "https://maps.example.org", true},
        {"no first line", std::nullopt, "12 Quay Street", "https://maps.example.org", false},
        {"an empty first line", "", "12 Quay Street", "https://maps.example.org", false},
        {"no formatted address", "12 Quay Street", std::nullopt, "https://maps.example.org", false},
        {"no maps service set", "12 Quay Street", "12 Quay Street", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        venue->setAddressLine1(c.line1);
        venue->setFormattedAddress(c.formatted);
        // The maps address is a static setting, not one of the screen, so each case sets it anew,
        // with no value meaning no maps service. The fixture clears it after the test.
        platform::ExternalURLOpener::setMapsBaseURL(c.mapsBase);
        // The link depends on the event and the maps setting alone, so a plain screen object will
        // do, without scene, window or layout.
        NUVEventVenueVC screen;
        screen.event = event;
        auto link = screen.mapsURL();
        // If a link turns up where none is expected, the failure message prints it.
        ASSERT_EQ(link.has_value(), c.link) << link.value_or("");
        if (!link) continue;
        auto parsed = platform::URL::parse(*link);
        ASSERT_TRUE(parsed) << *link;
        EXPECT_EQ(parsed->scheme(), std::string("http")) << "over http whatever the service's own scheme";
        EXPECT_EQ(parsed->host(), std::string("maps.example.org"));
        EXPECT_EQ(parsed->percentEncodedPath(), "");
        EXPECT_EQ(parsed->queryItems(), (std::vector<platform::URLQueryItem>{{"address", *c.formatted}}));
        EXPECT_EQ(link->find('#'), std::string::npos) << "the address is one query value: " << *link;
    }
    // Undoes the edits to the stored venue, which were made in the main context and not saved.
    main()->rollback();
}

// The event carries a conferencing link as well as a venue, so opening the wrong one of the two
// would be noticed. Recording starts before any menu item is chosen, because it sets the handler
// that the opening goes through.
TEST_F(VenueScreensTest, TheAddressMenuCopiesTheAddressAndOpensTheMaps) {
    recordOpenedAddresses();
    platform::ExternalURLOpener::setMapsBaseURL("http://maps.example.org");
    auto stored = storedEvents({withFields(51, {{"venue", hallVenue(921)}, {"webExURL", "https://meet.example.com/j/1"}})});
    auto screen = sceneScreen<NUVEventVenueVC>(NUVEventVenueVC::StoryboardIdentifier);
    ASSERT_TRUE(screen);
    screen->event = stored.front();
    show(screen);
    // With a venue the address is the first row, so row 0 must be the address cell.
    auto cell = std::dynamic_pointer_cast<zova::NUVEventAddressCell>(screen->listView()->cellForRow({0, 0}));
    ASSERT_TRUE(cell);
    auto& menu = platform::EditMenu::shared();
    ASSERT_TRUE(driver->longPress(cell->addressLabel(), 1));
    driver->runUntilIdle();
    ASSERT_TRUE(menu.isMenuVisible());
    // The pressed label holds the first responder while the menu shows; the fixture resigns it
    // again when the test ends.
    EXPECT_TRUE(cell->addressLabel()->isFirstResponder());
    // The address menu uses the same two titles as the virtual venue's menu. The comparison below
    // covers their order too, Copy before Open.
    const std::vector<std::string> titles = {localized("NUV.EVENT.VIRTUALVENUE.COPY.TITLE"), localized("NUV.EVENT.VIRTUALVENUE.OPEN.TITLE")};
    std::vector<std::string> shown;
    for (const auto& item : menu.shownItems()) shown.push_back(item.title);
    EXPECT_EQ(shown, titles);
    ASSERT_TRUE(menu.chooseItem(titles[0]));
    EXPECT_EQ(platform::Pasteboard::general().string(), screen->addressText()) << "Copy copies what the row shows";
    // The menu is raised again for the second choice, as each long press here serves one chosen
    // item.
    ASSERT_TRUE(driver->longPress(cell->addressLabel(), 1));
    driver->runUntilIdle();
    ASSERT_TRUE(menu.chooseItem(titles[1]));
    auto opened = waitForOpened(1);
    // The opened addresses are written to a file by a separate handler script, so they arrive some
    // time after the choice. Exactly one entry also shows that the earlier Copy opened nothing.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front(), screen->mapsURL()) << "Open opens the maps, not the conferencing link";
}

// Copy and Open treat a malformed link differently. The first link has spaces in it and is no
// valid address: it is copied character for character, while choosing Open for it has no effect
// outside the app.
TEST_F(VenueScreensTest, TheVirtualMenuCopiesAnyLinkButOpensOnlyAValidOne) {
    recordOpenedAddresses();
    auto stored = storedEvents({withFields(61, {{"webExURL", "meet example com/j 1"}}),
                                withFields(62, {{"webExURL", "https://meet.example.com/j/62"}})});
    auto& menu = platform::EditMenu::shared();
    const std::string copy = localized("NUV.EVENT.VIRTUALVENUE.COPY.TITLE"), open = localized("NUV.EVENT.VIRTUALVENUE.OPEN.TITLE");
    for (const auto& event : stored) {
        SCOPED_TRACE(*event->webExURL());
        auto screen = sceneScreen<NUVEventVirtualVenueDetailVC>(NUVEventVirtualVenueDetailVC::StoryboardIdentifier);
        ASSERT_TRUE(screen);
        screen->event = event;
        show(screen);
        // These events have no notes, so the link is the first and only row.
        auto cell = std::dynamic_pointer_cast<zova::NUVVirtualVenueCell>(screen->listView()->cellForRow({0, 0}));
        ASSERT_TRUE(cell);
        ASSERT_TRUE(driver->longPress(cell->virtualDeliveryURLLabel(), 1));
        driver->runUntilIdle();
        ASSERT_TRUE(menu.chooseItem(copy));
        EXPECT_EQ(platform::Pasteboard::general().string(), *event->webExURL());
        ASSERT_TRUE(driver->longPress(cell->virtualDeliveryURLLabel(), 1));
        driver->runUntilIdle();
        // Open is in the menu for the invalid link too and can be chosen; what differs is only
        // whether an address is opened.
        ASSERT_TRUE(menu.chooseItem(open));
    }
    // The invalid link went first: the only address opened is the valid one.
    auto opened = waitForOpened(1);
    (void)platform::RunLoop::main().runUntil([] { return false; }, 0.3);
    // The file is read again after the run loop has turned for a further 0.3 seconds, so a second
    // opening that came late would be in this list and fail the comparison.
    EXPECT_EQ(openedAddresses(), (std::vector<std::string>{"https://meet.example.com/j/62"}));
}

TEST_F(VenueScreensTest, ASecondLongPressWhileTheMenuShowsChangesNothing) {
    auto stored = storedEvents({withFields(71, {{"webExURL", "https://meet.example.com/j/71"}})});
    auto screen = sceneScreen<NUVEventVirtualVenueDetailVC>(NUVEventVirtualVenueDetailVC::StoryboardIdentifier);
    ASSERT_TRUE(screen);
    screen->event = stored.front();
    show(screen);
    auto cell = std::dynamic_pointer_cast<zova::NUVVirtualVenueCell>(screen->listView()->cellForRow({0, 0}));
    ASSERT_TRUE(cell);
    auto& menu = platform::EditMenu::shared();
    ASSERT_TRUE(driver->longPress(cell->virtualDeliveryURLLabel(), 1));
    driver->runUntilIdle();
    ASSERT_TRUE(menu.isMenuVisible());
    // Kept as a copy, to compare the visible menu before and after the second press.
    const auto shown = menu.shownItems();
    // Items set while the menu shows would take effect at the next show: the press must not set them.
    menu.setMenuItems({{"Other", "other"}});
    ASSERT_TRUE(driver->longPress(cell->virtualDeliveryURLLabel(), 1));
    driver->runUntilIdle();
    EXPECT_TRUE(menu.isMenuVisible());
    EXPECT_EQ(menu.shownItems(), shown);
    // Both comparisons are needed. The one above shows that the visible menu stayed the same, but
    // a press that quietly set its own items again would pass it; finding "Other" still in place
    // rules that out.
    EXPECT_EQ(menu.menuItems(), (std::vector<platform::EditMenu::Item>{{"Other", "other"}}));
}

// The distance is checked twice: as the constant of the constraint and as the position the label
// really has after layout, so a constant that layout ignores would fail.
TEST_F(VenueScreensTest, TheToBeDeterminedScreenSaysSoFartherDownOnATablet) {
    struct Case {
        const char* name;
        platform::DeviceProfile profile;
        double top;
    };
    const Case cases[] = {
        {"phone", platform::DeviceProfile::phone(), NUVEventVenueTBDVC::LayoutTopDistance},
        {"tablet", platform::DeviceProfile::tablet(), NUVEventVenueTBDVC::TabletTopDistance},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The profile is applied before the screen is made, so that the screen is created and laid
        // out for that device.
        useProfile(c.profile);
        auto screen = sceneScreen<NUVEventVenueTBDVC>(NUVEventVenueTBDVC::StoryboardIdentifier);
        ASSERT_TRUE(screen);
        show(screen);
        ASSERT_TRUE(screen->venueTBDLabelTopConstraint());
        EXPECT_EQ(screen->venueTBDLabelTopConstraint()->constant(), c.top);
        EXPECT_EQ(screen->venueTBDDescriptionLabel()->text(), localized(NUVEventVenueTBDVC::DescriptionKey));
        EXPECT_EQ(screen->navigationItem()->title(), localized(NUVEventVenueTBDVC::TitleKey));
        // Both tops are converted to the same coordinate space, so the navigation bar or the
        // view's own offset drops out of the difference. With a view at 0, an inset of 64 and a
        // distance of 100, say, the label is at 164 and 164 - 64 - 0 gives 100. Half a point is
        // allowed for rounding.
        const double labelTop = screen->venueTBDDescriptionLabel()->convertRect(screen->venueTBDDescriptionLabel()->bounds(), nullptr).minY();
        EXPECT_NEAR(labelTop - screen->view()->safeAreaInsets().top - screen->view()->convertRect(screen->view()->bounds(), nullptr).minY(),
                    c.top, 0.5);
    }
}

// The phone half of this rule is checked with the address rows, where the title must be unset. No
// event is given here, so the screen must also cope with showing none.
TEST_F(VenueScreensTest, TheVenueScreenIsTitledOnTabletsOnly) {
    useProfile(platform::DeviceProfile::tablet());
    auto screen = sceneScreen<NUVEventVenueVC>(NUVEventVenueVC::StoryboardIdentifier);
    ASSERT_TRUE(screen);
    show(screen);
    EXPECT_EQ(screen->navigationItem()->title(), localized(NUVEventVenueVC::TitleKey));
    EXPECT_TRUE(screen->rowDatasource.empty()) << "no event, no rows";
}

}  // namespace
}  // namespace venuetest
