/*
 * Runs the all-events list over stored events in a driven window: the section it opens on, the
 * order of its rows, the sort choices, reloading, and the tap that leads to an event's detail.
 * Tests import their events first and open the list afterwards, and the driver runs until idle
 * after a tap or a pop before the result is read. At compact width a sort choice comes from the
 * header label's action sheet, on a tablet from a popover under the Sort button. Both end in the
 * screen's sortBy, which the checks compare with the titles shown.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Zova/discover/ui/ContentStandInViewController.hpp"
#include "Platform/ui/presentations/PopoverPresentationController.hpp"
#include "Zova/events/ui/allevents/NoEventsView.hpp"
#include "Zova/events/ui/allevents/SortOptionsViewController.hpp"
#include "Zova/telemetry/data/NUVEventUserData.hpp"
#include "tests/Zova/events/ui/allevents/AllEventsTestSupport.hpp"

namespace {

using namespace alleventstest;

using AllEventsListTest = AllEventsTest;

// Which section the list opens on, from what its presenter gave it.
TEST_F(AllEventsListTest, OpensOnTheFirstSectionWithEventsAndSaysWhyOneIsEmpty) {
    // The field given is passed to openList and tells whether the list is handed its events at
    // all. Never handed and handed but empty end alike: the invited filter with no segment
    // selected.
    const struct {
        const char* name;
        bool given;
        Array events;
        EventFilter opened;
        int selectedSegment;
    } cases[] = {
        {"events never set", false, {}, EventFilter::Invited, platform::SegmentPicker::NoSegment},
        {"nothing stored", true, {}, EventFilter::Invited, platform::SegmentPicker::NoSegment},
        {"invited", true, {Value(event(1, "Coming", "invited", Now + 3 * Day)), Value(event(2, "Going", "registered", Now + Day))},
         EventFilter::Invited, 0},
        {"invited empty, active not", true, {Value(event(2, "Going", "registered", Now + Day))}, EventFilter::Active, 1},
        {"only past", true, {Value(event(3, "Gone", "attended", Now - 10 * Day))}, EventFilter::Past, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each import has to replace the events of the case before. The fourth case expects no
        // invitations although the third stored one.
        importEvents(c.events);
        auto screen = openList(c.given);
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->filteredBy, c.opened);
        EXPECT_EQ(screen->sectionHeaderView()->segmentedControl()->selectedSegmentIndex(), c.selectedSegment);
        const bool empty = c.selectedSegment == platform::SegmentPicker::NoSegment;
        EXPECT_EQ(screen->noEventsView()->isHidden(), !empty);
        // One row even in the "invited" case, which stores two events: the registered one belongs
        // to the active section and must not show up here.
        EXPECT_EQ(screen->listView()->numberOfRows(0), empty ? 0u : 1u);
        if (empty) {
            EXPECT_EQ(screen->noEventsTitle()->text(), text(AllEventsViewController::NoEventsTitleKey));
            EXPECT_EQ(screen->noEventsTitleDescription()->text(), text("VST.EVENTS.INVITED.EMPTY.DESCRIPTION"));
        }
        // Another empty section says why in its own words.
        for (EventFilter filter : {EventFilter::Active, EventFilter::Past}) {
            // The section the list opened on was checked above. The other ones are selected in
            // turn, and only those without rows are asked for their text.
            if (filter == c.opened) continue;
            selectSegment(*screen, filter);
            if (screen->listView()->numberOfRows(0) == 0) {
                EXPECT_EQ(screen->noEventsTitleDescription()->text(), zova::eventfilter::emptyDescription(filter));
            }
        }
        // The next case needs a newly opened screen, because the opening section is chosen on
        // opening.
        navigation->popToRootViewController(false);
        driver->runUntilIdle();
    }
    // One text is pinned word for word, so the comparisons above can't all pass on untranslated
    // keys.
    EXPECT_EQ(text(zova::eventfilter::PastEmptyKey), "Events that have ended will show here.");
}

// The order rule over stored events, each case a list and the order the list shows it in.
TEST_F(AllEventsListTest, OrdersByDateTitleAndTypeAsTheRuleSays) {
    // A start five days ahead on registered events puts them all in the active section, so a case
    // can store only the events whose order matters.
    const std::int64_t t = Now + 5 * Day;
    // In the date orders a missing start counts as earlier than any date: first when ascending,
    // last when descending. Equal starts fall back to the title, and that fallback follows the
    // direction. With "banana" and "Apricot" at the same start, ascending gives Apricot, banana
    // and descending gives banana, Apricot.
    const struct {
        const char* name;
        Array events;
        // The type orders turn round only the types. Within one type the later start comes first
        // in both directions, then the title from A to Z: "Late a" and "Late b" start a day after
        // "Early" and precede it. Between types the displayed titles decide, so Challenge,
        // Classroom, In Store, Virtual when ascending.
        EventSortByType order;
        // The row titles from the top. Titles differ within a case, so each list names exactly one
        // order.
        std::vector<std::string> shown;
    } cases[] = {
        {"equal starts A to Z, case folded",
         {Value(event(1, "banana", "registered", t)), Value(event(2, "Apricot", "registered", t)), Value(event(3, "cherry", "registered", t))},
         EventSortByType::EventDateAscending,
         {"Apricot", "banana", "cherry"}},
        {"equal starts Z to A when descending",
         {Value(event(1, "banana", "registered", t)), Value(event(2, "Apricot", "registered", t))},
         EventSortByType::EventDateDescending,
         {"banana", "Apricot"}},
        {"no start first ascending, two without start by title",
         {Value(event(1, "Later", "registered", t + Day)), Value(event(2, "Zed", "registered", std::nullopt)),
          Value(event(3, "Alpha", "registered", std::nullopt)), Value(event(4, "Sooner", "registered", t))},
         EventSortByType::EventDateAscending,
         {"Alpha", "Zed", "Sooner", "Later"}},
        {"no start last descending",
         {Value(event(1, "Undated", "registered", std::nullopt)), Value(event(2, "Sooner", "registered", t)),
          Value(event(3, "Later", "registered", t + Day))},
         EventSortByType::EventDateDescending,
         {"Later", "Sooner", "Undated"}},
        {"titles ignore dates",
         {Value(event(1, "beta", "registered", t)), Value(event(2, "Alpha", "registered", t + Day))},
         EventSortByType::EventTitleAscending,
         {"Alpha", "beta"}},
        {"one type: later start first, then A to Z, a missing type is Classroom",
         {Value(event(1, "Early", "registered", t)), Value(event(2, "Late b", "registered", t + Day, "")),
          Value(event(3, "Late a", "registered", t + Day))},
         EventSortByType::EventTypeAscending,
         {"Late a", "Late b", "Early"}},
        {"the same within a type when descending",
         {Value(event(1, "Early", "registered", t)), Value(event(2, "Late", "registered", t + Day))},
         EventSortByType::EventTypeDescending,
         {"Late", "Early"}},
        {"between types by their titles",
         {Value(event(1, "V", "registered", t, "Virtual")), Value(event(2, "C", "registered", t, "Challenge")),
          Value(event(3, "S", "registered", t, "In Store")), Value(event(4, "R", "registered", t, "Classroom"))},
         EventSortByType::EventTypeAscending,
         {"C", "R", "S", "V"}},
        {"between types reversed when descending",
         {Value(event(1, "V", "registered", t, "Virtual")), Value(event(2, "C", "registered", t, "Challenge")),
          Value(event(4, "R", "registered", t, "Classroom"))},
         EventSortByType::EventTypeDescending,
         {"V", "R", "C"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        importEvents(c.events);
        auto screen = openList();
        ASSERT_TRUE(screen);
        // With only registered events the invited section is empty and the list opens on the
        // active one. Had it opened elsewhere, the titles below would belong to another section.
        ASSERT_EQ(screen->filteredBy, EventFilter::Active);
        // Called directly and not through the sheet, so a failure here points at the order rule
        // and not at the controls.
        screen->sortEvents(c.order);
        EXPECT_EQ(titles(*screen), c.shown);
        navigation->popToRootViewController(false);
        driver->runUntilIdle();
    }
}

// The choices in the compact action sheet, one after another, through the sorted-by label.
TEST_F(AllEventsListTest, EachChoiceGivesTheNextDirectionOfItsKeyAndASegmentKeepsTheOrder) {
    // The titles run against the dates: c starts in one day, b in two, A in nine. Date descending
    // and title ascending therefore show the same rows, and it is the check on sortBy that tells
    // those steps apart. The two ended events wait for the past section at the end.
    importEvents({Value(event(1, "b middle", "registered", Now + 2 * Day)), Value(event(2, "A newest", "registered", Now + 9 * Day)),
                  Value(event(3, "c oldest", "registered", Now + Day)), Value(event(4, "Past one", "attended", Now - 9 * Day)),
                  Value(event(5, "past two", "attended", Now - 3 * Day))});
    auto screen = openList();
    ASSERT_TRUE(screen);
    auto header = screen->sectionHeaderView();
    auto label = header->sortByLabel();
    ASSERT_FALSE(label->isHidden()) << "the label sorts at compact width";
    EXPECT_TRUE(screen->navigationItem()->rightBarButtonItems().empty()) << "no Sort button at compact width";
    const std::string date = text(zova::eventsort::DateTitleKey), title = text(zova::eventsort::TitleTitleKey);
    // The list opens in date ascending, so the first choice of date turns it to descending and the
    // second turns it back. Title starts at ascending and then flips. Returning to date from a
    // title order gives descending, not ascending.
    const struct {
        // A reference to the date or title string above, which therefore have to outlive the
        // table.
        const std::string& choice;
        EventSortByType order;
        std::vector<std::string> shown;
    } steps[] = {
        {date, EventSortByType::EventDateDescending, {"A newest", "b middle", "c oldest"}},
        {date, EventSortByType::EventDateAscending, {"c oldest", "b middle", "A newest"}},
        {title, EventSortByType::EventTitleAscending, {"A newest", "b middle", "c oldest"}},
        {title, EventSortByType::EventTitleDescending, {"c oldest", "b middle", "A newest"}},
        {date, EventSortByType::EventDateDescending, {"A newest", "b middle", "c oldest"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(zova::eventsort::name(step.order));
        // Cleared before each choice, so that the last post read below comes from this step and
        // not from the one before.
        platform::Accessibility::shared().clearPosts();
        ASSERT_TRUE(driver->tap(label)) << driver->lastFailure();
        driver->runUntilIdle();
        auto sheet = driver->alert();
        ASSERT_TRUE(sheet.dialog);
        EXPECT_EQ(sheet.title, text(AllEventsViewController::SortSheetTitleKey));
        // The sheet names the keys without a direction, so the same action is tapped for both
        // directions of a key.
        EXPECT_EQ(sheet.actions, (std::vector<std::string>{date, title, text(zova::eventsort::EventTypeTitleKey),
                                                           text(AllEventsViewController::CancelTitleKey)}));
        ASSERT_TRUE(driver->tapAlertAction(step.choice)) << driver->lastFailure();
        driver->runUntilIdle();
        EXPECT_EQ(screen->sortBy, step.order);
        EXPECT_EQ(titles(*screen), step.shown);
        // The header keeps its own copy of the order and passes it along when a segment is chosen.
        // If it fell behind sortBy, changing the section would bring back an old order.
        EXPECT_EQ(header->selectedSortOption, step.order);
        EXPECT_EQ(label->accessibilityLabel(),
                  zova::eventsort::sortedByText(step.order) + ", " +
                      text(zova::eventsort::isDescending(step.order) ? "VST.SAVEDCONTENT.DESCENDING" : "VST.SAVEDCONTENT.ASCENDING"));
        const auto& posts = platform::Accessibility::shared().posts();
        ASSERT_FALSE(posts.empty());
        // The last post counts: whatever else is posted while the sheet closes, the move to the
        // label has to come after it.
        EXPECT_EQ(posts.back().kind, platform::Accessibility::PostKind::LayoutChanged);
        EXPECT_EQ(posts.back().element.lock(), label) << "the screen reader moves to the sort label";
        EXPECT_EQ(screen->selectedSortOrder, EventSortByType::EventDateAscending) << "the sheet's key is the popover's alone";
    }
    // Cancel changes nothing.
    ASSERT_TRUE(driver->tap(label));
    driver->runUntilIdle();
    ASSERT_TRUE(driver->tapAlertAction(text(AllEventsViewController::CancelTitleKey)));
    driver->runUntilIdle();
    // Still the order of the last step in the table, date descending.
    EXPECT_EQ(screen->sortBy, EventSortByType::EventDateDescending);
    // The past section comes in the order last chosen.
    selectSegment(*screen, EventFilter::Past);
    EXPECT_EQ(screen->filteredBy, EventFilter::Past);
    EXPECT_EQ(screen->sortBy, EventSortByType::EventDateDescending);
    // Newest first among the ended events: "past two" was three days ago and "Past one" nine.
    EXPECT_EQ(titles(*screen), (std::vector<std::string>{"past two", "Past one"}));
    // The control's "no selection" does nothing.
    auto segments = header->segmentedControl();
    // The control reports this value when nothing is selected. The handler has to leave both the
    // screen's filter and the header's own copy as they were.
    segments->setSelectedSegmentIndex(platform::SegmentPicker::NoSegment);
    header->segmentControlChanged();
    EXPECT_EQ(screen->filteredBy, EventFilter::Past);
    EXPECT_EQ(header->selectedEventFilter, EventFilter::Past);
}

// The dismissed detail's notification shows the records' state now, in the same order.
TEST_F(AllEventsListTest, TheDetailsDismissalReloadsRowsWithoutRefetchOrResort) {
    // By date Beta comes first, by title Alpha. Sorting by title therefore makes the kept order
    // different from the one the list opens with, and a return to the opening order would show.
    importEvents({Value(event(1, "Beta", "registered", Now + 2 * Day)), Value(event(2, "Alpha", "registered", Now + 3 * Day))});
    auto screen = openList();
    ASSERT_TRUE(screen);
    screen->sortEvents(EventSortByType::EventTitleAscending);
    // Lays the rows out before the title changes, so the new title can only appear through a
    // reload.
    window->layoutIfNeeded();
    ASSERT_EQ(titles(*screen), (std::vector<std::string>{"Alpha", "Beta"}));
    // Counted here so that requests made while the list was opening don't matter, only new ones.
    const auto requests = requestsTo("/events/list").size();
    // A title that would sort first, changed in the main context the rows read.
    auto beta = (*screen->filteredEvents)[1];
    // Changed on the record itself, without an import. Sorted again, "Aardvark" would move above
    // "Alpha", so its staying second shows that the order was left alone.
    beta->setTitle(std::string("Aardvark"));
    // Posted by hand, so no detail screen has to be opened and closed for this.
    platform::NotificationCenter::defaultCenter().post(AllEventsViewController::EventDetailDismissedNotification, nullptr, {});
    driver->runUntilIdle();
    window->layoutIfNeeded();
    EXPECT_EQ(titles(*screen), (std::vector<std::string>{"Alpha", "Aardvark"})) << "not sorted again";
    EXPECT_TRUE(rowTitled(*screen, "Aardvark")) << "the row shows the record now";
    EXPECT_EQ(requestsTo("/events/list").size(), requests) << "nothing fetched";
}

// A row tap pushes the event detail with its event; nothing is captured.
TEST_F(AllEventsListTest, ARowTapPushesTheEventDetailOfItsEvent) {
    importEvents({Value(event(1, "Beta", "registered", Now + 2 * Day)), Value(event(2, "Alpha", "registered", Now + 3 * Day))});
    std::shared_ptr<zova::NUVTrainingEvent> given;
    // The hook supplies the detail screen. This one keeps the event it was asked for and returns a
    // plain controller whose title can be recognised on the navigation stack.
    zova::ContentScreenHooks::eventDetailHook().install([&](const std::shared_ptr<zova::NUVTrainingEvent>& chosen) {
        given = chosen;
        auto detail = std::make_shared<platform::ViewController>();
        detail->setTitle("Detail");
        return detail;
    });
    auto screen = openList();
    ASSERT_TRUE(screen);
    // Alpha starts a day after Beta and so stands in the second row. A tap that handed over the
    // first event, whatever the row, would give id 1 and fail.
    auto row = rowTitled(*screen, "Alpha");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->accessoryType(), platform::ListCell::AccessoryType::DisclosureIndicator);
    ASSERT_TRUE(driver->tap(row)) << driver->lastFailure();
    driver->runUntilIdle();
    ASSERT_TRUE(given);
    EXPECT_EQ(given->eventID(), 2);
    EXPECT_EQ(navigation->topViewController()->title(), "Detail");
    // Waits for pending store work first, as an event still on its way to the store would make the
    // list look empty.
    settle();
    EXPECT_TRUE(all<zova::NUVEventUserData>().empty()) << "no metrics event";
    // A hook that makes nothing: the tap does nothing.
    navigation->popViewController(false);
    driver->runUntilIdle();
    // This hook replaces the first one and returns no controller, so there is nothing to push and
    // the list must stay on top.
    zova::ContentScreenHooks::eventDetailHook().install([](const std::shared_ptr<zova::NUVTrainingEvent>&) { return nullptr; });
    // The row is looked up again because the list has been away and back, and its cells may have
    // changed.
    row = rowTitled(*screen, "Beta");
    ASSERT_TRUE(row);
    ASSERT_TRUE(driver->tap(row));
    driver->runUntilIdle();
    EXPECT_EQ(navigation->topViewController(), screen);
}

// A width class or text size change reloads the rows when the header is next asked for.
TEST_F(AllEventsListTest, ATraitChangeReloadsAtTheNextHeaderRequest) {
    importEvents({Value(event(1, "Beta", "registered", Now + 2 * Day))});
    auto screen = openList();
    ASSERT_TRUE(screen);
    auto row = rowTitled(*screen, "Beta");
    ASSERT_TRUE(row);
    (*screen->filteredEvents)[0]->setTitle(std::string("Renamed"));
    // The change only raises a flag, and the rows keep the old title until the header is asked
    // for. That request must also lower the flag, or the next one would reload again.
    driver->setContentSizeCategory(platform::ContentSizeCategory::ExtraExtraLarge);
    EXPECT_TRUE(screen->didTraitCollectionChange);
    (void)screen->viewForHeader(*screen->listView(), 0);
    EXPECT_FALSE(screen->didTraitCollectionChange);
    window->layoutIfNeeded();
    EXPECT_TRUE(rowTitled(*screen, "Renamed"));
}

// The same fixture with a tablet profile. Here the Sort button takes over from the header's label,
// which is hidden.
class AllEventsTabletTest : public AllEventsTest {
protected:
    platform::DeviceProfile profile() const override { return platform::DeviceProfile::tablet(); }
};

// The tablet's Sort button opens the sheet as a popover; its choice lands a turn later.
TEST_F(AllEventsTabletTest, TheSortButtonsSheetAppliesItsChoiceOneTurnLater) {
    // By date the rows are b, A, and by title A, b. Title descending looks like the opening order
    // again, so the second pass relies on sortBy to show that the choice was applied.
    importEvents({Value(event(1, "b", "registered", Now + 2 * Day)), Value(event(2, "A", "registered", Now + 3 * Day))});
    auto screen = openList();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(screen->sortButton);
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItems(), platform::NavigationItem::Items{screen->sortButton});
    EXPECT_EQ(screen->sortButton->title(), text(AllEventsViewController::SortButtonTitleKey));
    EXPECT_TRUE(screen->sectionHeaderView()->sortByLabel()->isHidden());
    EXPECT_TRUE(screen->listView()->cellLayoutMarginsFollowReadableWidth());
    // The same row is chosen in both passes. The first gives title ascending, and the second finds
    // that order in use and turns it round.
    for (EventSortByType order : {EventSortByType::EventTitleAscending, EventSortByType::EventTitleDescending}) {
        ASSERT_TRUE(driver->tapBarItem(text(AllEventsViewController::SortButtonTitleKey))) << driver->lastFailure();
        driver->runUntilIdle();
        auto presented = driver->presented();
        auto sheet = std::dynamic_pointer_cast<zova::SortOptionsViewController>(presented.controller);
        ASSERT_TRUE(sheet);
        EXPECT_EQ(presented.style, platform::ViewController::ModalPresentationStyle::Popover);
        EXPECT_EQ(sheet->preferredContentSize(), (platform::Size{250, 168}));
        // The popover points at the very button that was tapped.
        EXPECT_EQ(sheet->popoverPresentationController()->barButtonItem(), screen->sortButton);
        const auto before = screen->sortBy;
        // Row 1 is the title key. The method is called directly instead of tapping, so that sortBy
        // can be read before the run loop turns and the choice is applied.
        sheet->didSelectRow(*sheet->listView(), {0, 1});
        EXPECT_EQ(screen->sortBy, before) << "not in the same turn";
        driver->runUntilIdle();
        EXPECT_EQ(screen->sortBy, order);
        // This holds the key alone, in its ascending form, in both passes. The direction is found
        // only in sortBy.
        EXPECT_EQ(screen->selectedSortOrder, EventSortByType::EventTitleAscending);
        EXPECT_EQ(titles(*screen), order == EventSortByType::EventTitleAscending ? (std::vector<std::string>{"A", "b"})
                                                                                 : (std::vector<std::string>{"b", "A"}));
        EXPECT_FALSE(driver->presented().controller) << "the sheet dismissed itself";
        // The next time the sheet opens its ticked row shows the order's arrow.
        ASSERT_TRUE(driver->tapBarItem(text(AllEventsViewController::SortButtonTitleKey)));
        driver->runUntilIdle();
        sheet = std::dynamic_pointer_cast<zova::SortOptionsViewController>(driver->presented().controller);
        ASSERT_TRUE(sheet);
        // The reopened sheet gets the key and the order separately. After the second pass they are
        // title ascending and title descending, which tick the title row and give it the down
        // arrow.
        EXPECT_EQ(sheet->selectedOption, EventSortByType::EventTitleAscending);
        EXPECT_EQ(sheet->sortByOrder, order);
        // Closed without a choice, so the order stays as it is and the next pass can open the
        // sheet from the button again.
        sheet->dismiss(false);
        driver->runUntilIdle();
    }
}

}  // namespace
