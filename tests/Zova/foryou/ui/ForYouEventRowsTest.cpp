// For You's events as event rows under the events title: the events For You picks, in its order,
// a line between rows, a tap opening the event's detail through the router, and a closed detail
// reading the rows again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/testing/ListDriver.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/events/ui/EventCollectionViewCell.hpp"
#include "Zova/foryou/ui/ForYouViewController.hpp"
#include "tests/Zova/events/ui/allevents/AllEventsTestSupport.hpp"

namespace foryoueventrowstest {
namespace {

using namespace alleventstest;
using zova::EventCollectionViewCell;
using zova::ForYouViewController;

// Window, navigation, driver and importEvents come from the all-events fixture; the helpers here
// open the screen and read back what its grid shows.
class ForYouEventRowsTest : public AllEventsTest {
protected:
    // Opens the screen over what is already stored, so a test must first import at least one event
    // that For You picks. With none, the wait below runs out and the expectation fails.
    std::shared_ptr<ForYouViewController> openForYou() {
        auto screen = std::make_shared<ForYouViewController>();
        // For You becomes the only screen of the stack, so whatever a tap pushes is the top view
        // controller afterwards.
        navigation->setViewControllers({screen}, false);
        driver->runUntilIdle();
        // The events arrive some time after the view loads, hence the wait on the run loop. It is
        // an EXPECT because an ASSERT can't be used in a method that returns a value.
        EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return !screen->forYouEvents.empty(); }, 20));
        // The picked events being there doesn't mean their rows are: the list gets another idle
        // run and a layout pass before a test reads cells and frames.
        driver->runUntilIdle();
        window->layoutIfNeeded();
        return screen;
    }
    // Finds the section by its kind instead of a fixed index, as its place depends on which other
    // sections the snapshot holds. Gives nullopt when there is no events section.
    static std::optional<std::size_t> eventsSection(ForYouViewController& screen) {
        const auto kinds = screen.dataSource->snapshot().sectionIdentifiers();
        for (std::size_t section = 0; section < kinds.size(); ++section)
            if (kinds[section] == ForYouViewController::Section::Events) return section;
        return std::nullopt;
    }
    // The realised rows of the section, top to bottom.
    static std::vector<std::shared_ptr<EventCollectionViewCell>> rows(ForYouViewController& screen) {
        std::vector<std::shared_ptr<EventCollectionViewCell>> found;
        auto section = eventsSection(screen);
        if (!section) return found;
        auto grid = screen.collectionView();
        // An item with no cell, or with a cell of another type, goes in as null, so that position
        // i in the result is still item i of the section.
        for (std::size_t item = 0; item < grid->numberOfItems(*section); ++item)
            found.push_back(std::dynamic_pointer_cast<EventCollectionViewCell>(grid->cellForItem(platform::IndexPath::forItem(item, *section))));
        return found;
    }
    static std::string titleOf(const std::shared_ptr<EventCollectionViewCell>& row) {
        return row ? row->eventTitleLabel()->text().value_or("-") : "<none>";
    }
};

TEST_F(ForYouEventRowsTest, ForYouEventsShowAsRowsAndATapOpensTheEvent) {
    // The invited event is two days later than the registered one, so ordering by date alone would
    // put "Going" first and fail. The attended event of nine days ago must not be picked at all.
    importEvents({Value(event(1, "Coming", "invited", Now + 3 * Day)), Value(event(2, "Going", "registered", Now + Day)),
                  Value(event(3, "Gone", "attended", Now - 9 * Day))});
    std::vector<std::int64_t> opened;
    // Replaces the real detail with a plain screen titled "Detail" and records which event was
    // asked for. A null event is recorded as -1 and an event without an ID as 0, so neither can
    // pass for event 2.
    zova::ContentScreenHooks::eventDetailHook().install([&opened](const std::shared_ptr<zova::NUVTrainingEvent>& event) {
        opened.push_back(event ? event->eventID().value_or(0) : -1);
        auto screen = std::make_shared<platform::ViewController>();
        screen->setTitle("Detail");
        return screen;
    });
    auto screen = openForYou();
    ASSERT_TRUE(eventsSection(*screen));
    std::vector<std::string> expected;
    for (const auto& picked : screen->forYouEvents) expected.push_back(picked->title().value_or("-"));
    EXPECT_EQ(expected, (std::vector<std::string>{"Coming", "Going"})) << "the invited one first, then the active one";
    auto shown = rows(*screen);
    // Fatal, because the loop uses the same index for the rows, the expected titles and the picked
    // events.
    ASSERT_EQ(shown.size(), expected.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(shown[i]) << "an event row";
        EXPECT_EQ(titleOf(shown[i]), expected[i]);
        // With two rows, row 0 has i + 1 = 1 and shows its line; row 1 has i + 1 = 2, the row
        // count, and hides it.
        EXPECT_EQ(shown[i]->separateLine()->isHidden(), i + 1 == shown.size()) << "a line between rows only";
        // The row is as tall as a row from the layout wants.
        EXPECT_NEAR(shown[i]->frame().height(),
                    ForYouViewController::measuredEventRowHeight(screen->forYouEvents[i], screen->collectionView()->bounds().width()), 1);
    }
    // Under the events title.
    auto header = screen->collectionView()->supplementaryView(platform::GridView::ElementKindSectionHeader,
                                                              platform::IndexPath::forItem(0, *eventsSection(*screen)));
    ASSERT_TRUE(header);
    EXPECT_LE(header->frame().maxY(), shown.front()->frame().minY() + 0.5);

    // Item 1 is "Going", which has ID 2; opening the first row by mistake would record 1.
    ASSERT_TRUE(platform::ListDriver(*driver).selectItem(screen->collectionView(), platform::IndexPath::forItem(1, *eventsSection(*screen))));
    driver->runUntilIdle();
    EXPECT_EQ(opened, std::vector<std::int64_t>{2});
    ASSERT_TRUE(navigation->topViewController());
    EXPECT_EQ(navigation->topViewController()->title(), "Detail") << "pushed";
}

// A closed event detail reads the rows again: what changed in the store shows; before the
// broadcast the rows stay as they were.
TEST_F(ForYouEventRowsTest, AClosedEventDetailReloadsTheRows) {
    importEvents({Value(event(1, "Coming", "invited", Now + 3 * Day))});
    auto screen = openForYou();
    ASSERT_EQ(titleOf(rows(*screen).at(0)), "Coming");
    // Changes event 1 in place and adds an invited event 2. The store now has two events to show,
    // while the screen must still have its one row.
    importEvents({Value(event(1, "Coming soon", "registered", Now + 3 * Day)), Value(event(2, "Also", "invited", Now + 2 * Day))});
    driver->runUntilIdle();
    EXPECT_EQ(rows(*screen).size(), 1u);
    // Posted directly, without opening a detail first: the broadcast alone has to make the screen
    // read again.
    platform::NotificationCenter::defaultCenter().post(zova::AllEventsViewController::EventDetailDismissedNotification);
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return screen->forYouEvents.size() == 2; }, 20));
    driver->runUntilIdle();
    window->layoutIfNeeded();
    auto shown = rows(*screen);
    ASSERT_EQ(shown.size(), 2u);
    // The new invited event goes above the one that has turned from invited to registered, so the
    // reload also picks and orders afresh.
    EXPECT_EQ(titleOf(shown[0]), "Also");
    EXPECT_EQ(titleOf(shown[1]), "Coming soon");
    EXPECT_EQ(shown[1]->eventStatusButton()->currentTitle(), "REGISTERED");
}

}  // namespace
}  // namespace foryoueventrowstest
