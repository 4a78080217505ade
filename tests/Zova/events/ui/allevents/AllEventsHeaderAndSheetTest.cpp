/*
 * Checks the section header and the sort sheet of the all-events list without opening the list
 * itself. The header is loaded alone, given an order and a label text, and read back through its
 * label, its segments and the block it calls when a section is chosen. The sheet is presented over
 * the home controller with a chosen key and a current order, its three rows are read, and one is
 * tapped. In the sheet the key is named by its ascending value, and the direction travels
 * separately in the order.
 */
#include <gtest/gtest.h>

#include "Platform/storage/Bundle.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Zova/events/ui/allevents/SortOptionCell.hpp"
#include "Platform/ui/presentations/PopoverPresentationController.hpp"
#include "Zova/events/ui/allevents/NoEventsView.hpp"
#include "Zova/events/ui/allevents/SortOptionsViewController.hpp"
#include "tests/Zova/events/ui/allevents/AllEventsTestSupport.hpp"

namespace {

using namespace alleventstest;

using AllEventsHeaderTest = AllEventsTest;

// The header as loaded: three plain segments, none chosen, and the opening order's text.
TEST_F(AllEventsHeaderTest, TheHeaderOffersThreePlainSegmentsAndShowsTheDirection) {
    auto header = zova::AllEventsSectionHeaderView::loadFromLayout();
    ASSERT_TRUE(header);
    auto segments = header->segmentedControl();
    ASSERT_EQ(segments->numberOfSegments(), 3u);
    EXPECT_EQ(segments->titleForSegment(0), text("VST.EVENTS.INVITED.TITLE"));
    EXPECT_EQ(segments->titleForSegment(1), text("VST.EVENTS.ACTIVE.TITLE"));
    EXPECT_EQ(segments->titleForSegment(2), text("VST.EVENTS.PAST.TITLE"));
    EXPECT_EQ(segments->selectedSegmentIndex(), platform::SegmentPicker::NoSegment);
    // The visible text carries no direction, only an arrow image, so the accessibility label adds
    // the direction as a word after the comma.
    EXPECT_EQ(header->sortByLabel()->accessibilityLabel(),
              zova::eventsort::sortedByText(EventSortByType::EventDateAscending) + ", " + text("VST.SAVEDCONTENT.ASCENDING"));
    const struct {
        EventSortByType order;
        const char* chevron;
        const char* word;
    } cases[] = {
        {EventSortByType::EventTitleDescending, "chevron.down", "VST.SAVEDCONTENT.DESCENDING"},
        {EventSortByType::EventTypeAscending, "chevron.up", "VST.SAVEDCONTENT.ASCENDING"},
        {EventSortByType::EventDateDescending, "chevron.down", "VST.SAVEDCONTENT.DESCENDING"},
    };
    for (const auto& c : cases) {
        // The order has to be set before the label: setSortLabel receives only the text, which
        // names no direction, so the arrow must come from selectedSortOption.
        header->selectedSortOption = c.order;
        header->setSortLabel(zova::eventsort::sortedByText(c.order));
        auto shown = header->sortByLabel()->attributedText();
        ASSERT_TRUE(shown);
        std::shared_ptr<platform::Image> chevron;
        // The arrow sits in the label's text as an image attachment, so it is looked for among the
        // attributed runs.
        for (const auto& run : shown->runs())
            if (run.attributes.attachment) chevron = run.attributes.attachment->image;
        ASSERT_TRUE(chevron);
        EXPECT_EQ(chevron->name(), c.chevron);
        EXPECT_TRUE(chevron->isTemplate());
        EXPECT_EQ(header->sortByLabel()->accessibilityLabel(), zova::eventsort::sortedByText(c.order) + ", " + text(c.word));
        EXPECT_EQ(zova::eventsort::sortedByText(c.order), "Sorted by " + zova::eventsort::sortTitle(c.order)) << "no direction in the text";
    }
    // A section chosen passes the current order with it.
    std::vector<std::pair<EventFilter, EventSortByType>> passed;
    header->eventFilterChangedBlock = [&](EventFilter filter, EventSortByType order) { passed.emplace_back(filter, order); };
    // Three changes give two calls, because "no segment" passes nothing on. Both calls carry date
    // descending, the order left by the last case of the loop above.
    for (int index : {2, platform::SegmentPicker::NoSegment, 0}) {
        segments->setSelectedSegmentIndex(index);
        header->segmentControlChanged();
    }
    EXPECT_EQ(passed, (std::vector<std::pair<EventFilter, EventSortByType>>{{EventFilter::Past, EventSortByType::EventDateDescending},
                                                                           {EventFilter::Invited, EventSortByType::EventDateDescending}}));
}

// The sheet's rows: the chosen key ticked with the current direction's arrow, the others bare.
TEST_F(AllEventsHeaderTest, TheSortSheetTicksTheChosenKeyWithTheArrowOfTheOrder) {
    // The arrows are the app's images.
    platform::Bundle::setMainPath(zovatest::sourcePath("resources"));
    // The main path is process-wide, and a failed ASSERT returns from the test at once. Restoring
    // it in a destructor puts the test bundle back on that way out too.
    struct BackToTheTestBundle {
        ~BackToTheTestBundle() { platform::Bundle::setMainPath(zovatest::sourcePath("tests/Zova/api/data/bundle")); }
    } restore;
    // The selected key decides which row is ticked and the order decides the arrow. In the first
    // case the key is date ascending and the order date descending, so row 0 is ticked and shows
    // the down arrow.
    const struct {
        EventSortByType selected;
        EventSortByType order;
        std::size_t tickedRow;
        const char* arrow;
    } cases[] = {
        {EventSortByType::EventDateAscending, EventSortByType::EventDateDescending, 0, zova::SortOptionsViewController::DownArrowImage},
        {EventSortByType::EventTitleAscending, EventSortByType::EventTitleAscending, 1, zova::SortOptionsViewController::UpArrowImage},
        {EventSortByType::EventTypeAscending, EventSortByType::EventTypeDescending, 2, zova::SortOptionsViewController::DownArrowImage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(zova::eventsort::name(c.order));
        auto sheet = std::make_shared<zova::SortOptionsViewController>();
        sheet->selectedOption = c.selected;
        sheet->sortByOrder = c.order;
        std::vector<EventSortByType> chosen;
        sheet->didSelectOption = [&](EventSortByType key) { chosen.push_back(key); };
        sheet->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::Popover);
        // Anchors the popover to the home view, as there is no bar button to point at here.
        sheet->popoverPresentationController()->setSourceView(home->view());
        // Three rows of 55 come to 165, so they all fit in the height of 168 and the third can be
        // tapped without scrolling.
        sheet->setPreferredContentSize({250, 168});
        home->present(sheet, false);
        driver->runUntilIdle();
        auto list = sheet->listView();
        list->layoutIfNeeded();
        ASSERT_EQ(list->numberOfRows(0), 3u);
        // The row number is cast straight to EventSortByType, so the first three values of that
        // enum must stand in row order: date, title, type. Moving them would break this check.
        for (std::size_t row = 0; row < 3; ++row) {
            auto cell = std::dynamic_pointer_cast<zova::SortOptionCell>(list->cellForRow({0, row}));
            ASSERT_TRUE(cell) << row;
            EXPECT_EQ(list->rectForRow({0, row}).height(), 55);
            EXPECT_EQ(cell->sortOptionTitle()->text(), zova::eventsort::sortTitle(static_cast<EventSortByType>(row)));
            const bool ticked = row == c.tickedRow;
            EXPECT_EQ(cell->checkMarkImage()->image() != nullptr, ticked) << row;
            if (ticked) {
                EXPECT_EQ(cell->checkMarkImage()->image()->name(), "checkmark");
                ASSERT_TRUE(cell->sortTypeImage()->image()) << "the arrow image is in the resources";
                EXPECT_EQ(cell->sortTypeImage()->image()->name(), c.arrow);
            } else {
                // An unticked row must have no arrow at all, otherwise two keys would seem to be
                // in use.
                EXPECT_FALSE(cell->sortTypeImage()->image()) << row;
            }
        }
        // A choice hands on the row's key (ascending) and the sheet goes.
        ASSERT_TRUE(driver->tap(list->cellForRow({0, 2})));
        driver->runUntilIdle();
        // The answer is type ascending in the third case too, where the current order is already
        // type descending. The sheet reports the key only, and choosing the direction is left to
        // whoever set didSelectOption.
        EXPECT_EQ(chosen, std::vector<EventSortByType>{EventSortByType::EventTypeAscending});
        EXPECT_FALSE(home->presentedViewController());
    }
}

}  // namespace
