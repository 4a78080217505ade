// What Discover's cells, headers and footer show and what a tap on them opens and records: the
// store filled by the real services from the local back end, taps through the test driver, the
// metrics events read back from the metrics store, the Trackline events from the printout.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/core/FocusUpdateContext.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/ui/lists/core/GridCell.hpp"
#include "Zova/collections/ui/CollectionDetailViewController.hpp"
#include "Zova/discover/tab/MoreFromSpotlightButton.hpp"
#include "Zova/discover/tab/SpotlightListViewController.hpp"
#include "Zova/discover/tab/SpotlightSupplementaryView.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/discover/ui/ContentStandInViewController.hpp"
#include "Zova/discover/ui/TitleSupplementaryView.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/programs/cells/OptInProgramCell.hpp"
#include "Zova/web/ui/WebViewViewController.hpp"
#include "tests/Zova/discover/tab/sections/DiscoverDataTestSupport.hpp"

namespace discoveritemstest {
namespace {

using discoverdatatest::WrapperFacts;
using discoverscreentest::SectionKind;
using discoverscreentest::SpotlightFacts;
using discoverscreentest::spotlightRun;
using discoverscreentest::spotlightsReply;
using zova::ContentScreenHooks;
using zova::DiscoverViewController;

// Turns a section kind and an item number into the cell, header or tap a test needs. The helpers
// take the screen as an argument, because several tests show a new one for each case.
class DiscoverItemsTest : public discoverdatatest::DiscoverDataTest {
protected:
    void SetUp() override {
        DiscoverDataTest::SetUp();
        // Starts with a reply built from no recommendations; a test that needs collections sets
        // its own reply before it calls refreshStore().
        recommendations.listJSON(discoverdatatest::recommendationsReply({}));
    }
    void TearDown() override {
        // The hook is reached through a static call, so an installed pager would outlast its test.
        // One test installs a lambda that refers to its own local variable, which must not be
        // called once that test is over.
        ContentScreenHooks::zovaPlusPagerHook().reset();
        DiscoverDataTest::TearDown();
    }

    std::size_t sectionOf(const DiscoverViewController& screen, SectionKind kind) {
        const auto& sections = screen.sections();
        auto found = std::find(sections.begin(), sections.end(), kind);
        // A fatal ASSERT cannot be used in a function that returns a value. A missing kind
        // therefore fails the test here and still returns a number, one past the last section.
        EXPECT_NE(found, sections.end());
        return static_cast<std::size_t>(found - sections.begin());
    }
    // Scrolls the outer list to the item first and then, if the cell sits in a sideways shelf,
    // scrolls that shelf too. The result is null when the list has no cell at the path.
    std::shared_ptr<platform::GridCell> cell(const DiscoverViewController& screen, SectionKind kind, std::size_t item) {
        auto path = platform::IndexPath::forItem(item, sectionOf(screen, kind));
        screen.collectionView()->scrollToItem(path, 0, false);
        driver->runUntilIdle();
        auto found = screen.collectionView()->cellForItem(path);
        // A shelf scrolls sideways on its own: bring the cell into its sight.
        std::shared_ptr<platform::View> inside = found;
        // The variable inside stays one step behind up, so when a scroll view is found it is that
        // view's direct child, whose frame is measured in the shelf's own coordinates. The climb
        // stops at the outer list, so a cell without a shelf causes no sideways scroll.
        for (auto up = found ? found->superview() : nullptr; up && up != screen.collectionView(); up = up->superview()) {
            if (auto shelf = std::dynamic_pointer_cast<platform::ScrollView>(up)) {
                // Leaves 20 points free before the cell but never scrolls to a negative offset: a
                // left edge at 300 gives 280, one at 8 gives 0.
                driver->scroll(shelf, {std::max(0.0, inside->frame().minX() - 20), 0});
                advance(1);  // the scroll at rest, so a tap selects instead of stopping it
                driver->runUntilIdle();
                break;
            }
            inside = up;
        }
        return found;
    }
    // Returns false when there is no cell or the tap does not land, so callers can assert on it.
    // True speaks only of the tap, not of anything having opened.
    bool tapItem(const DiscoverViewController& screen, SectionKind kind, std::size_t item) {
        settle();
        if (!cell(screen, kind, item)) return false;
        // The cell as it stands after the scrolling (a reload may have placed another).
        auto shown = screen.collectionView()->cellForItem(platform::IndexPath::forItem(item, sectionOf(screen, kind)));
        if (!shown) return false;
        bool tapped = driver->tap(shown);
        settle();
        return tapped;
    }
    // Gives null both when no header stands at the path and when it is of another type, so callers
    // assert on the result before using it. It also moves the list, which may take an earlier
    // header out of sight.
    std::shared_ptr<zova::TitleSupplementaryView> header(const DiscoverViewController& screen, SectionKind kind) {
        auto path = platform::IndexPath::forItem(0, sectionOf(screen, kind));
        screen.collectionView()->scrollToItem(path, 0, false);
        driver->runUntilIdle();
        return std::dynamic_pointer_cast<zova::TitleSupplementaryView>(
            screen.collectionView()->supplementaryView(DiscoverViewController::SectionHeaderElementKind, path));
    }
    std::shared_ptr<platform::ViewController> top() const { return navigation()->topViewController(); }
    static std::string feedOf(std::int64_t count) {
        std::vector<std::string> assets;
        // Each video gets its own number: a count of 2 makes assets from 701 and 702, with 1 and 2
        // as the last argument.
        for (std::int64_t i = 0; i < count; ++i) assets.push_back(zovatest::ShortVideoRoutes::asset(701 + i, 701 + i, i + 1));
        return zovatest::ShortVideoRoutes::feedOf(assets);
    }
};

TEST_F(DiscoverItemsTest, TheShortVideoHeaderOffersSeeAllFromTwoVideosAndTheProgramsHeaderNever) {
    enrolInAProgram();
    storePrograms({{.programID = 1, .title = "Program"}});
    struct Case {
        std::int64_t videos;
        bool seeAllHidden;
    };
    // One video and two videos are the values on either side of the limit. Each case serves its
    // feed, refreshes the store and shows a new screen, so the second does not see the first one's
    // count.
    for (const Case& c : {Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE(c.videos);
        shortVideos.feed(feedOf(c.videos));
        refreshStore();
        auto screen = show();
        // Videos and programs may arrive at different times, and both headers are checked below,
        // so the wait covers both.
        ASSERT_TRUE(waitFor([&] { return screen->visibleZovaPlusCount() == static_cast<std::size_t>(c.videos) && screen->programs(); }, 5));
        screen->collectionView()->reloadData();
        settle();
        auto videos = header(*screen, SectionKind::zovaPlus);
        ASSERT_TRUE(videos);
        ASSERT_TRUE(videos->seeAllButton());
        EXPECT_EQ(videos->seeAllButton()->isHidden(), c.seeAllHidden);
        auto programs = header(*screen, SectionKind::programs);
        ASSERT_TRUE(programs);
        EXPECT_TRUE(programs->seeAllButton()->isHidden());
        // A hidden button cannot be tapped, so the case with one video ends here. The tap below
        // asks for the video header again because looking up the programs header scrolled the list
        // away from it.
        if (c.seeAllHidden) continue;
        // See All opens the grid of every short video (the app's wiring installs it).
        ASSERT_TRUE(driver->tap(header(*screen, SectionKind::zovaPlus)->seeAllButton()));
        settle();
        ASSERT_TRUE(top());
        EXPECT_EQ(top()->className(), ContentScreenHooks::ZovaPlusGridClass);
    }
}

TEST_F(DiscoverItemsTest, TheFirstSpotlightsShowLargeCardsByWidthTextSizeAndStaging) {
    discover.get(zovatest::DiscoverRoutes::Spotlights, spotlightsReply(spotlightRun(5)));
    refreshStore();
    struct Case {
        const char* name;
        platform::DeviceProfile profile;
        platform::ContentSizeCategory textSize;
        bool stagingPrimary;
        std::vector<std::string> cells;
    };
    const std::string L = "LargeFeaturedCollectionViewCell", C = "CompactFeaturedCollectionViewCell";
    // Five spotlights are served each time, and the case settles both how many show and which are
    // large. A phone shows three with one large, a tablet four with two large. The accessibility
    // size keeps the tablet's four but makes them all compact, and staging with spotlights first
    // makes all three on the phone large.
    for (const Case& c : {
             Case{"phone", platform::DeviceProfile::phone(), platform::ContentSizeCategory::Large, false, {L, C, C}},
             Case{"tablet", platform::DeviceProfile::tablet(), platform::ContentSizeCategory::Large, false, {L, L, C, C}},
             Case{"tablet, accessibility size", platform::DeviceProfile::tablet(),
                  platform::ContentSizeCategory::AccessibilityExtraLarge, false, {C, C, C, C}},
             Case{"phone, staging with spotlights first", platform::DeviceProfile::phone(),
                  platform::ContentSizeCategory::Large, true, {L, L, L}},
         }) {
        SCOPED_TRACE(c.name);
        // Profile, text size and staging are set before show(), so the screen is built under them.
        driver->applyProfile(c.profile);
        driver->setContentSizeCategory(c.textSize);
        setStaging(c.stagingPrimary, c.stagingPrimary);
        auto screen = show();
        settle();
        std::vector<std::string> shown;
        // A cell that is not found adds nothing, so the list comes out short and the comparison
        // below fails.
        for (std::size_t i = 0; i < screen->visibleSpotlightsCount(); ++i)
            if (auto spotlight = cell(*screen, SectionKind::spotlight, i)) shown.emplace_back(spotlight->className());
        EXPECT_EQ(shown, c.cells);
    }
}

TEST_F(DiscoverItemsTest, ASpotlightTapRecordsItsViewAndOpensTheLowerCasedTypeFromDiscover) {
    recommendations.listJSON(
        discoverdatatest::recommendationsReply({{.id = 8201, .title = "A collection", .type = std::nullopt}}));
    // The spotlight is 101 and the collection it points to is 8201. With two different numbers,
    // the checks below can tell which of them each event field carries.
    discover.get(zovatest::DiscoverRoutes::Spotlights,
                 spotlightsReply({{.id = 101, .entityType = "Recommendation", .entityId = 8201}, {.id = 102, .position = 2}}));
    refreshStore();
    auto screen = show();
    settle();
    ASSERT_FALSE(spotlightIDs(*screen).empty());
    // The tap below goes by place, so spotlight 101 must be known to stand first.
    ASSERT_EQ(spotlightIDs(*screen).front(), 101);

    ASSERT_TRUE(tapItem(*screen, SectionKind::spotlight, 0));
    auto viewed = eventsNamed("SpotlightViewedEvent", 1);
    ASSERT_EQ(viewed.size(), 1u);
    EXPECT_EQ(viewed[0]["assetID"].wholeNumberValue(), 101) << "the spotlight's ID, not the entity's";
    EXPECT_EQ(viewed[0]["principalAssetID"].wholeNumberValue(), 101);
    EXPECT_EQ(viewed[0]["sourceType"].textValue(), "SPOTLIGHT");
    // The router took it as a collection, pushed, from Discover and this spotlight: the
    // collection's own screen.
    auto detail = std::dynamic_pointer_cast<zova::CollectionDetailViewController>(top());
    ASSERT_TRUE(detail);
    ASSERT_TRUE(detail->collection && detail->collection->guidedLearningMetaData());
    EXPECT_EQ(detail->collection->guidedLearningMetaData()->guidedLearningID(), 8201);
    auto tapped = eventsNamed("CollectionTappedEvent", 2);
    ASSERT_EQ(tapped.size(), 1u);
    EXPECT_EQ(tapped[0]["eventFrom"].textValue(), "Discover");
    // The source of the tap is the spotlight, 101, while the recommendation is the collection that
    // opened, 8201.
    EXPECT_EQ(tapped[0]["eventFromID"].wholeNumberValue(), 101);
    EXPECT_EQ(tapped[0]["recommendationID"].wholeNumberValue(), 8201);
}

TEST_F(DiscoverItemsTest, AWrapperTapRecordsItsViewAndSelectionUnlessItLacksAnID) {
    recommendations.listJSON(discoverdatatest::recommendationsReply({
        {.id = 8301, .title = "A with part", .order = 1, .partNumber = std::string("WRP-8301")},
        {.id = 8302, .title = "B without part", .order = 2, .partNumber = std::nullopt},
        {.id = 8303, .title = "C without principal", .order = 3, .withPrincipalID = false},
    }));
    refreshStore();
    auto screen = show();
    settle();
    // The cases below pick wrappers by place, so this order has to hold before any tap.
    ASSERT_EQ(wrapperIDs(*screen), (std::vector<std::int64_t>{8301, 8302, 8303}));
    (void)tracklineEvents();

    struct Case {
        std::size_t item;
        std::optional<std::string> partNumber;  // none: nothing recorded
    };
    // The viewed events pile up in the metrics store over the loop, so their expected number is a
    // running total: 1, 2, then still 2. The selections are expected one per recorded tap, as each
    // read is to bring only those since the last.
    std::size_t recorded = 0;
    // A missing part number is still recorded, as an empty string. Without a principal ID the
    // detail screen opens all the same, but neither kind of event is recorded.
    for (const Case& c : {Case{0, "WRP-8301"}, Case{1, ""}, Case{2, std::nullopt}}) {
        SCOPED_TRACE(c.item);
        ASSERT_TRUE(tapItem(*screen, SectionKind::collections, c.item));
        ASSERT_TRUE(top());
        EXPECT_EQ(top()->className(), ContentScreenHooks::WrapperDetailClass);
        const std::int64_t id = wrapperIDs(*screen)[c.item];
        if (c.partNumber) ++recorded;
        auto viewed = eventsNamed("WrapperViewedEvent", recorded);
        ASSERT_EQ(viewed.size(), recorded);
        auto selections = tracklineEvents();
        if (c.partNumber) {
            const auto& last = viewed.back();
            EXPECT_EQ(last["recommendationID"].wholeNumberValue(), id);
            EXPECT_EQ(last["principalRecommendationID"].wholeNumberValue(), id);
            EXPECT_EQ(last["eventFrom"].textValue(), "Discover");
            EXPECT_EQ(last["eventFromID"].wholeNumberValue(), id);
            ASSERT_EQ(selections.size(), 1u);
            EXPECT_EQ(selections[0]["evtType"], "selection");
            EXPECT_EQ(selections[0]["evtLabel"], "Discover");
            auto custom = selections[0]["custom"];
            // The custom data is searched as text, so the quotes count: wrapper 8301 must appear
            // as the string "8301", not as a bare number.
            EXPECT_NE(custom.find("\"id\":\"" + std::to_string(id) + "\""), std::string::npos) << custom;
            EXPECT_NE(custom.find("\"partNumber\":\"" + *c.partNumber + "\""), std::string::npos) << custom;
        } else {
            EXPECT_TRUE(selections.empty());
        }
        ASSERT_TRUE(driver->tapBack());
        advance(1);
        settle();
        // The next case taps on this same screen, so the detail must be gone and Discover on top
        // again.
        ASSERT_EQ(top(), screen);
    }
}

TEST_F(DiscoverItemsTest, TheFooterOpensTheNextSpotlightsAtMostTenOutsideStaging) {
    discover.get(zovatest::DiscoverRoutes::Spotlights, spotlightsReply(spotlightRun(16)));
    struct Case {
        bool staging;
        std::vector<std::int64_t> listed;
    };
    // Of the sixteen spotlights, 101 to 116, the screen itself shows the first three, so both
    // lists start at 104. Outside staging the list stops after ten, at 113; in staging it runs on
    // to 116, thirteen in all.
    for (const Case& c : {Case{false, {104, 105, 106, 107, 108, 109, 110, 111, 112, 113}},
                          Case{true, {104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116}}}) {
        SCOPED_TRACE(c.staging);
        // Set before the refresh and before show(), so that both the stored data and the new
        // screen come about under this setting.
        setStaging(c.staging);
        refreshStore();
        auto screen = show();
        settle();
        ASSERT_EQ(screen->visibleSpotlightsCount(), 3u);
        // The footer is looked for in the first section, where the spotlights are expected to
        // stand.
        auto path = platform::IndexPath::forItem(0, 0);
        auto footer = std::dynamic_pointer_cast<zova::SpotlightSupplementaryView>(
            screen->collectionView()->supplementaryView(DiscoverViewController::SectionFooterElementKind, path));
        ASSERT_TRUE(footer);
        ASSERT_TRUE(footer->button());
        ASSERT_TRUE(driver->tap(footer->button()));
        settle();
        auto list = std::dynamic_pointer_cast<zova::SpotlightListViewController>(top());
        ASSERT_TRUE(list);
        std::vector<std::int64_t> listed;
        // A missing list reads as empty and a missing ID as -1, so either one shows up as a
        // difference in the comparison and not as a crash.
        for (const auto& spotlight : list->spotlights().value_or(DiscoverViewController::Spotlights{}))
            listed.push_back(spotlight->spotlightID().value_or(-1));
        EXPECT_EQ(listed, c.listed);
    }
}

TEST_F(DiscoverItemsTest, AShortVideoOpensThePagerAtItsPlaceWithTheZoomTransition) {
    shortVideos.feed(feedOf(5));
    refreshStore();
    auto screen = show();
    ASSERT_TRUE(waitFor([&] { return screen->visibleZovaPlusCount() == 5; }, 5));
    screen->collectionView()->reloadData();
    settle();

    // A pager that cannot be made opens nothing.
    ContentScreenHooks::zovaPlusPagerHook().install([](const auto&) { return std::shared_ptr<platform::ViewController>(); });
    // The tap itself must succeed, or the check that nothing is presented would pass without the
    // hook having been asked.
    ASSERT_TRUE(tapItem(*screen, SectionKind::zovaPlus, 1));
    EXPECT_FALSE(screen->presentedViewController());

    // Stays empty until the hook is called, which tells a pager that was never asked for from one
    // given wrong values.
    std::optional<ContentScreenHooks::ZovaPlusPager> given;
    ContentScreenHooks::zovaPlusPagerHook().install([&](const ContentScreenHooks::ZovaPlusPager& pager) {
        given = pager;
        // A plain controller will do, because the checks are on what the hook receives and on the
        // navigation controller that the screen presents.
        return std::make_shared<platform::ViewController>();
    });
    ASSERT_TRUE(tapItem(*screen, SectionKind::zovaPlus, 3));
    ASSERT_TRUE(given);
    // Places count from zero, so 3 is the fourth video. The pager gets all five entries, not just
    // those from the tapped one on.
    EXPECT_EQ(given->selectedIndex, std::optional<std::size_t>(3));
    EXPECT_EQ(given->entries.size(), 5u);
    ASSERT_TRUE(given->selectedContent && given->selectedContent->zovaPlusAsset);
    EXPECT_EQ(given->selectedContent->zovaPlusAsset->assetID(), (*screen->zovaPlusAssetsAndRatings())[3].zovaPlusAsset->assetID());
    EXPECT_FALSE(given->delegate.lock());
    auto presented = screen->presentedViewController();
    ASSERT_TRUE(std::dynamic_pointer_cast<platform::NavigationController>(presented));
    EXPECT_EQ(presented->modalPresentationStyle(), platform::ViewController::ModalPresentationStyle::Custom);
    // The screen itself must be the transitioning delegate. The cast is needed because a base
    // class part of an object can have another address than the object as a whole.
    EXPECT_EQ(presented->transitioningDelegate().get(), dynamic_cast<platform::TransitioningDelegate*>(screen.get()));

}

TEST_F(DiscoverItemsTest, AProgramOpensItsFirstEntityInTheWebViewerOnlyWhenItIsStored) {
    enrolInAProgram();
    refreshStore();  // the demo tenant's assets, 2001 among them
    // The taps below go by place and expect program 3, the one with a stored asset, at item 0.
    auto programs = storePrograms({
        {.programID = 3, .title = "C with a stored asset", .entities = {platform::Dictionary{{"entityId", 2001}}}},
        {.programID = 2, .title = "B without an entity ID", .entities = {platform::Dictionary{{"entityType", "ASSET"}}}},
        {.programID = 1, .title = "A with an asset not stored", .entities = {platform::Dictionary{{"entityId", 999999}}}},
    });
    auto screen = show();
    ASSERT_TRUE(waitFor([&] { return screen->programs() && screen->programs()->size() == 3; }, 5));
    screen->collectionView()->reloadData();
    settle();

    // These two, one without an entity ID and one whose asset is not in the store, come before the
    // program that opens. Once the viewer is pushed, Discover is no longer on top and this check
    // could not hold.
    for (std::size_t item : {1u, 2u}) {
        SCOPED_TRACE(item);
        ASSERT_TRUE(tapItem(*screen, SectionKind::programs, item));
        EXPECT_EQ(top(), screen) << "nothing opens";
    }
    ASSERT_TRUE(tapItem(*screen, SectionKind::programs, 0));
    auto viewer = std::dynamic_pointer_cast<zova::WebViewViewController>(top());
    ASSERT_TRUE(viewer);
    ASSERT_TRUE(viewer->asset());
    EXPECT_EQ(viewer->asset()->assetID(), 2001);
    // Compares pointers: the viewer must hold the very program object the screen lists, not an
    // equal one.
    EXPECT_EQ(viewer->program(), (*screen->programs())[0]);
    EXPECT_TRUE(viewer->hidesBottomBarWhenPushed());
}

TEST_F(DiscoverItemsTest, FocusShowsAndHidesTheProgramCardsHighlight) {
    enrolInAProgram();
    storePrograms({{.programID = 1, .title = "B"}, {.programID = 2, .title = "A"}});
    auto screen = show();
    ASSERT_TRUE(waitFor([&] { return screen->programs() && screen->programs()->size() == 2; }, 5));
    screen->collectionView()->reloadData();
    settle();
    auto first = std::dynamic_pointer_cast<zova::OptInProgramCell>(cell(*screen, SectionKind::programs, 0));
    auto second = std::dynamic_pointer_cast<zova::OptInProgramCell>(cell(*screen, SectionKind::programs, 1));
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(first->focusHighlightView() && second->focusHighlightView());
    // Hiding both highlights first makes sure that the one seen after the first focus change was
    // shown by that change.
    first->focusHighlightView()->setHidden(true);
    second->focusHighlightView()->setHidden(true);

    // The focus change is handed straight to the screen, without moving real focus. A null
    // previous view stands for focus arriving from nowhere, so there is no card to hide.
    screen->didUpdateFocus({.previouslyFocusedView = nullptr, .nextFocusedView = first});
    EXPECT_FALSE(first->focusHighlightView()->isHidden());
    screen->didUpdateFocus({.previouslyFocusedView = first, .nextFocusedView = second});
    EXPECT_TRUE(first->focusHighlightView()->isHidden());
    EXPECT_FALSE(second->focusHighlightView()->isHidden());
    // Other views are left alone.
    screen->didUpdateFocus({.previouslyFocusedView = second, .nextFocusedView = screen->collectionView()});
    // Focus moves on to the list, which is not a program card: the card it left still loses its
    // highlight.
    EXPECT_TRUE(second->focusHighlightView()->isHidden());
}

}  // namespace
}  // namespace discoveritemstest
