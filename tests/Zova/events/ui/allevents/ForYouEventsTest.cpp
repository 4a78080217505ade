/*
 * Drives the For You screen in a test window and checks when its events section has a title and
 * what that title's See All button opens. openForYou() makes the screen the root of the navigation
 * controller and lets its reads finish, eventsHeader() finds the title view, and the tests act on
 * what is shown. Events have to be imported before openForYou(true), because its wait ends when
 * the screen reports having events. The second test registers a plain view controller in place of
 * the list to show that the top screen then stays the same.
 */
#include <gtest/gtest.h>

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/discover/ui/TitleSupplementaryView.hpp"
#include "Zova/foryou/ui/ForYouViewController.hpp"
#include "tests/Zova/events/ui/allevents/AllEventsTestSupport.hpp"

namespace {

using namespace alleventstest;

class ForYouEventsTest : public AllEventsTest {
protected:
    // Shown, its reads answered (the events one among them when `events` are stored).
    std::shared_ptr<zova::ForYouViewController> openForYou(bool events) {
        auto screen = std::make_shared<zova::ForYouViewController>();
        navigation->setViewControllers({screen}, false);
        driver->runUntilIdle();
        // With no events there is no state to wait for, so the other branch runs the loop for a
        // fixed short time on a condition that is never true, which gives an unwanted title the
        // chance to appear.
        if (events) EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return screen->hasEvents; }, 20));
        else (void)platform::RunLoop::main().runUntil([] { return false; }, 0.3);
        driver->runUntilIdle();
        window->layoutIfNeeded();
        return screen;
    }
    // A section's index in the grid is its position in the snapshot, so the kind is looked up
    // there first. The result is null when there is no events section or its header is of another
    // class.
    static std::shared_ptr<zova::TitleSupplementaryView> eventsHeader(zova::ForYouViewController& screen) {
        const auto kinds = screen.dataSource->snapshot().sectionIdentifiers();
        for (std::size_t section = 0; section < kinds.size(); ++section)
            if (kinds[section] == zova::ForYouViewController::Section::Events)
                return std::dynamic_pointer_cast<zova::TitleSupplementaryView>(screen.collectionView()->supplementaryView(
                    platform::GridView::ElementKindSectionHeader, platform::IndexPath::forItem(0, section)));
        return nullptr;
    }
};

// The events title's See All opens the list with the learner's three lists as they are now.
TEST_F(ForYouEventsTest, SeeAllPushesTheListGivenTheThreeLists) {
    importEvents({Value(event(1, "Coming", "invited", Now + 3 * Day)), Value(event(2, "Going", "registered", Now + Day)),
                  Value(event(3, "Gone", "attended", Now - 9 * Day)), Value(event(4, "Also gone", "cancelled", Now - 5 * Day))});
    auto screen = openForYou(true);
    ASSERT_TRUE(screen->hasEvents);
    auto header = eventsHeader(*screen);
    ASSERT_TRUE(header) << "the events section's title is on screen";
    EXPECT_EQ(header->reuseIdentifier(), zova::ForYouViewController::EventsHeaderIdentifier);
    EXPECT_EQ(header->titleLabel()->text(), text(zova::ForYouViewController::EventsTitleKey));
    ASSERT_TRUE(driver->tap(header->seeAllButton())) << driver->lastFailure();
    ASSERT_TRUE(platform::RunLoop::main().runUntil(
        [&] { return std::dynamic_pointer_cast<AllEventsViewController>(navigation->topViewController()) != nullptr; }, 20));
    driver->runUntilIdle();
    auto list = std::dynamic_pointer_cast<AllEventsViewController>(navigation->topViewController());
    ASSERT_TRUE(list->events);
    // Sorts the titles so that the order within a list does not matter here; an absent list counts
    // as empty.
    auto names = [](const std::optional<AllEventsViewController::Events>& events) {
        std::vector<std::string> shown;
        for (const auto& one : events.value_or(AllEventsViewController::Events{})) shown.push_back(one->title().value_or(""));
        std::sort(shown.begin(), shown.end());
        return shown;
    };
    EXPECT_EQ(names(list->events->Invited), std::vector<std::string>{"Coming"});
    EXPECT_EQ(names(list->events->Active), std::vector<std::string>{"Going"});
    // The attended and the cancelled event both land in Past.
    EXPECT_EQ(names(list->events->Past), (std::vector<std::string>{"Also gone", "Gone"}));
    EXPECT_EQ(list->filteredBy, EventFilter::Invited);
    EXPECT_EQ(titles(*list), std::vector<std::string>{"Coming"});
}

// Without events there is no events title; a scene that makes another screen opens nothing.
TEST_F(ForYouEventsTest, NoEventsNoTitleAndAnotherScreenOpensNothing) {
    auto screen = openForYou(false);
    EXPECT_FALSE(screen->hasEvents);
    EXPECT_FALSE(eventsHeader(*screen));
    // A plain view controller takes the list's identifier, so the storyboard's answer is not an
    // AllEventsViewController and showAllEvents() must leave the stack alone.
    zova::NUVStoryboardAdditions::resetForTesting();
    ASSERT_TRUE(zova::NUVStoryboardAdditions::addScreen(zova::NUVStoryboardAdditions::ForYouStoryboardName,
                                                        AllEventsViewController::StoryboardIdentifier,
                                                        [] { return std::make_shared<platform::ViewController>(); }));
    screen->showAllEvents();
    (void)platform::RunLoop::main().runUntil([] { return false; }, 0.3);
    driver->runUntilIdle();
    EXPECT_EQ(navigation->topViewController(), screen);
}

}  // namespace
