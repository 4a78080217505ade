/*
 * Drives the spotlight list through a real window and checks where its rows sit, how it looks on
 * screen and what a tap does. The layout tests store spotlights, set a device profile, push the
 * list and hand an Expected to expectRows, which scrolls through the grid and compares real frames
 * with computed ones. The screen tests tap cells and then read the navigation stack and the stored
 * metrics events. The profile or staging choice is set before the push, except where a test
 * changes the text size, the width or reduce motion with the list open. Tests with several cases
 * pop the list between them, so each case starts from the home screen.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/foundation/FileIO.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Zova/collections/ui/CollectionDetailViewController.hpp"
#include "Zova/discover/tab/LargeFeaturedCollectionViewCell.hpp"
#include "Zova/kit/GradientView.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "tests/Platform/ui/GifTestData.hpp"
#include "tests/support/BarControls.hpp"
#include "tests/Zova/discover/tab/list/SpotlightListTestSupport.hpp"

namespace spotlightlisttest {
namespace {

// These must match the class names that classOf reads from the cells. Compact also serves as the
// layout name that the death test registers again.
constexpr const char* Large = "LargeFeaturedCollectionViewCell";
constexpr const char* Compact = "CompactFeaturedCollectionViewCell";

// Replaces the audience selection of the shared session. Both flags are written together, so a
// case inherits nothing from the one before it. Call it before push, so that the list is built
// under the new choice.
void setStaging(bool staging, bool spotlightsAsPrimary) {
    auto selection = std::make_shared<zova::NUVProfileStagingAudienceSelection>();
    selection->isStagingOn = staging;
    selection->showSpotlightsAsPrimary = spotlightsAsPrimary;
    zova::NUVAppSession::sharedSession().setUserSelectedAudiences(selection);
}

// Where the rows of a list should sit: columns, spacing, side inset and the cell of each item.
struct Expected {
    std::size_t columns;
    double spacing;
    double inset;
    // One entry per item in display order; its size is also the item count that the grid must
    // report.
    std::vector<const char*> cells;
};

// Adds the geometry check shared by the layout tests. It works on the list last pushed, so push
// must come first.
class SpotlightListLayoutTest : public SpotlightListTest {
protected:
    // Each row starts one spacing below the previous one's tallest cell; the cells of a row share
    // its height, their own measured height for the tallest; columns one spacing apart.
    void expectRows(const Expected& expected, double windowWidth) {
        auto grid = list->collectionView();
        ASSERT_EQ(grid->numberOfItems(0), expected.cells.size());
        // The window less both insets and the gaps between columns, split evenly. A 375 phone with
        // one column and inset 20 gives 335; a 768 tablet with two columns, inset 40 and spacing
        // 24 gives (768 - 80 - 24) / 2 = 332.
        const double width =
            (windowWidth - 2 * expected.inset - double(expected.columns - 1) * expected.spacing) / double(expected.columns);
        // The first row also starts one spacing below the top of the content, at 10 on the phone
        // and 24 on the tablet.
        double top = expected.spacing;
        // Steps row by row. Five items in two columns give rows starting at 0, 2 and 4, and
        // std::min cuts the last row to its single item.
        for (std::size_t first = 0; first < expected.cells.size(); first += expected.columns) {
            double tallest = 0;
            for (std::size_t item = first; item < std::min(first + expected.columns, expected.cells.size()); ++item) {
                SCOPED_TRACE("item " + std::to_string(item));
                // An item's cell can be asked for its class and height only while the grid holds
                // it, so each item is scrolled into view and settled first. Scrolling in order
                // also means the rows above have been shown before this row's top is compared.
                grid->scrollToItem(IndexPath::forItem(item, 0), 0, false);
                settle();
                EXPECT_EQ(classOf(item), expected.cells[item]);
                auto frame = frameOf(item);
                EXPECT_NEAR(frame.minY(), top, 0.01);
                // The item's place within its row sets its left edge: in the two-column tablet
                // case the first column starts at 40 and the second at 40 + 332 + 24 = 396.
                EXPECT_NEAR(frame.minX(), expected.inset + double(item - first) * (width + expected.spacing), 0.01);
                EXPECT_NEAR(frame.width(), width, 0.01);
                tallest = std::max(tallest, measuredHeight(item, width));
            }
            // A second pass is needed because the row's height is known only once each of its
            // cells has been measured. A shorter cell must be stretched to the tallest one, not
            // keep its own height.
            for (std::size_t item = first; item < std::min(first + expected.columns, expected.cells.size()); ++item)
                EXPECT_NEAR(frameOf(item).height(), tallest, 0.5) << "item " << item;
            // The next row's expected top builds on measured heights, so one wrong row height
            // shows up in the rows below it as well.
            top += tallest + expected.spacing;
        }
    }
};

// Five items leave an odd one in the two-column case, so a last row that is only part full is
// covered too.
TEST_F(SpotlightListLayoutTest, PhoneTabletAndAccessibilitySizesPlaceFiveSpotlights) {
    // Stored once and pushed again for each case; only the profile differs between cases.
    auto spotlights = storeSpotlights(numbered(5));
    struct Case {
        const char* name;
        platform::DeviceProfile profile;
        double width;
        Expected expected;
    };
    // The same tablet with only the text size changed. The list drops to one column, which makes
    // the cells 768 - 80 = 688 wide, but keeps the tablet's spacing, inset and compact cells.
    auto accessible = regularTablet();
    accessible.contentSizeCategory = platform::ContentSizeCategory::AccessibilityMedium;
    const Case cases[] = {
        {"phone", platform::DeviceProfile::phone(), 375, {1, 10, 20, {Large, Compact, Compact, Compact, Compact}}},
        {"regular tablet", regularTablet(), 768, {2, 24, 40, {Compact, Compact, Compact, Compact, Compact}}},
        {"regular tablet, accessibility size", accessible, 768, {1, 24, 40, {Compact, Compact, Compact, Compact, Compact}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        applyProfile(c.profile);
        push(spotlights);
        expectRows(c.expected, c.width);
        // The title lines up with the cells.
        EXPECT_DOUBLE_EQ(navigation->navigationBar()->layoutMargins().left, c.expected.inset);
        (void)navigation->popViewController(false);
        settle();
    }
}

// Both flags are needed for large cards throughout. With only one of them set, the list looks as
// it does by default: one large card then compact ones on the phone, compact cells alone on the
// tablet. The column count follows the device in all four cases.
TEST_F(SpotlightListLayoutTest, StagingWithSpotlightsAsPrimaryMakesEveryRowALargeCard) {
    auto spotlights = storeSpotlights(numbered(3));
    struct Case {
        const char* name;
        bool staging, primary;
        platform::DeviceProfile profile;
        double width;
        Expected expected;
    };
    const Case cases[] = {
        {"staging, primary, phone", true, true, platform::DeviceProfile::phone(), 375, {1, 10, 20, {Large, Large, Large}}},
        {"staging, primary, tablet", true, true, regularTablet(), 768, {2, 24, 40, {Large, Large, Large}}},
        {"staging alone", true, false, platform::DeviceProfile::phone(), 375, {1, 10, 20, {Large, Compact, Compact}}},
        {"primary without staging", false, true, regularTablet(), 768, {2, 24, 40, {Compact, Compact, Compact}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setStaging(c.staging, c.primary);
        applyProfile(c.profile);
        push(spotlights);
        expectRows(c.expected, c.width);
        (void)navigation->popViewController(false);
        settle();
    }
}

// The list is pushed once and stays open, so the checks after each change show that the layout on
// screen reacts without a new controller.
TEST_F(SpotlightListLayoutTest, ATextSizeOrWidthChangeWhileOpenMeasuresEveryRowAgain) {
    applyProfile(regularTablet());
    push(storeSpotlights(numbered(4)));
    expectRows({2, 24, 40, {Compact, Compact, Compact, Compact}}, 768);
    // Taken at the starting text size, to compare with the same item after the text has grown.
    const double before = frameOf(0).height();

    driver->setContentSizeCategory(platform::ContentSizeCategory::AccessibilityExtraLarge);
    settle();
    expectRows({1, 24, 40, {Compact, Compact, Compact, Compact}}, 768);
    EXPECT_GT(frameOf(0).height(), before) << "taller text, taller rows";

    // The text size goes back first, so that the phone-like layout that follows comes from the
    // narrower width alone. At 600 wide the cells are 600 - 40 = 560 across and the first one
    // changes from compact to large.
    driver->setContentSizeCategory(platform::ContentSizeCategory::Large);
    driver->resizeWindow({600, 1024});  // compact width on a tablet
    settle();
    expectRows({1, 10, 20, {Large, Compact, Compact, Compact}}, 600);
}

// The grid reports no items in both cases, so the difference between an empty vector and no vector
// shows only in the prepared section of the layout.
TEST_F(SpotlightListLayoutTest, AnEmptyListHoldsAPlaceholderGroupAndAMissingListNoSection) {
    struct Case {
        const char* name;
        std::optional<std::vector<std::shared_ptr<zova::NUVSpotlight>>> spotlights;
        bool section;
    };
    const Case cases[] = {{"empty", std::vector<std::shared_ptr<zova::NUVSpotlight>>{}, true}, {"missing", std::nullopt, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        push(c.spotlights);
        auto grid = list->collectionView();
        EXPECT_EQ(grid->numberOfItems(0), 0u);
        auto layout = std::dynamic_pointer_cast<platform::CompositionalLayout>(grid->collectionViewLayout());
        ASSERT_TRUE(layout);
        const auto& prepared = layout->preparedSection(0);
        ASSERT_EQ(prepared.has_value(), c.section);
        if (prepared) {
            // Never a negative height: the placeholder's estimate of 1 inside a group that fits it.
            const auto& outer = prepared->group;
            EXPECT_EQ(outer.size.height, platform::LayoutDimension::estimated(1));
            ASSERT_EQ(outer.subitems.size(), 1u);
            // A subitem can hold other kinds than a group, and get_if gives null for those; the
            // next check covers that as well as an empty shared pointer.
            auto inner = std::get_if<std::shared_ptr<const platform::LayoutGroup>>(&outer.subitems.front());
            ASSERT_TRUE(inner && *inner);
            EXPECT_EQ((*inner)->size.height, platform::LayoutDimension::estimated(1));
        }
        EXPECT_GE(layout->collectionViewContentSize().height, 0);
        (void)navigation->popViewController(false);
        settle();
    }
}

class SpotlightListScreenTest : public SpotlightListTest {};

TEST_F(SpotlightListScreenTest, TheScreenIsAGradientTitledSpotlightWithoutALargeTitle) {
    push(storeSpotlights(numbered(2)));
    EXPECT_TRUE(std::dynamic_pointer_cast<zova::GradientView>(list->view()));
    EXPECT_EQ(list->navigationItem()->title(), "Spotlight");
    EXPECT_EQ(list->navigationItem()->largeTitleDisplayMode(), platform::NavigationItem::LargeTitleDisplayMode::Never);
    EXPECT_EQ(list->navigationItem()->backButtonDisplayMode(), platform::NavigationItem::BackButtonDisplayMode::Minimal);
    EXPECT_EQ(list->collectionView()->superview(), list->view());
    // The grid fills the view edge to edge, so the side insets come from the layout and not from
    // the grid's frame.
    EXPECT_EQ(list->collectionView()->frame(), list->view()->bounds());
}

// The tapped spotlight spells its entity type in mixed case and must still open a collection. The
// two rows share no IDs, so the values in the events prove which row was tapped.
TEST_F(SpotlightListScreenTest, ATapRecordsTheViewedEventAndOpensTheEntityFromDiscoverLeavingTheRowSelected) {
    // The collections have to be in the store before the tap, as the detail screen is expected to
    // hold the one with ID 8202.
    storeCollections();
    auto spotlights = storeSpotlights({{.id = 301, .entityType = "RECOMMENDATION", .entityID = 8201, .principalID = 9301},
                                       {.id = 302, .entityType = "Recommendation", .entityID = 8202, .principalID = 9302}});
    push(spotlights);
    auto grid = list->collectionView();
    ASSERT_TRUE(driver->tap(grid->cellForItem(IndexPath::forItem(1, 0))));
    settle();

    // The count is a lower bound because opening the collection may record more; the checks cover
    // the first two events and their order.
    auto events = eventsAfter(2);
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0].name, "SpotlightViewedEvent");
    EXPECT_EQ(events[0].attributes["assetID"].integerValue(), 302);
    EXPECT_EQ(events[0].attributes["principalAssetID"].integerValue(), 9302);
    EXPECT_EQ(events[0].attributes["sourceType"].textValue(), "SPOTLIGHT");
    // The router's own event carries where the tap came from.
    EXPECT_EQ(events[1].name, "CollectionTappedEvent");
    EXPECT_EQ(events[1].attributes["eventFrom"].textValue(), "Discover");
    // The event's source is the spotlight's own ID, 302, while the recommendation is the entity it
    // points to, 8202.
    EXPECT_EQ(events[1].attributes["eventFromID"].integerValue(), 302);
    EXPECT_EQ(events[1].attributes["recommendationID"].integerValue(), 8202);

    EXPECT_NE(navigation->topViewController(), list) << "the collection opened";
    auto detail = std::dynamic_pointer_cast<zova::CollectionDetailViewController>(navigation->topViewController());
    ASSERT_TRUE(detail && detail->collection && detail->collection->guidedLearningMetaData());
    EXPECT_EQ(detail->collection->guidedLearningMetaData()->guidedLearningID(), 8202);
    // The selection is read from the grid held since before the tap, after the detail screen has
    // covered the list.
    EXPECT_EQ(grid->indexPathsForSelectedItems(), std::vector<IndexPath>{IndexPath::forItem(1, 0)});
    auto router = list->activityPresentationController();
    EXPECT_EQ(list->activityPresentationController(), router) << "made once and kept";
}

// Each reply drops a single field and keeps the defaults for the others, so each case shows that
// this one field is enough to stop the tap. No event may be stored and the list must stay on top.
TEST_F(SpotlightListScreenTest, ASpotlightMissingWhatTheTapNeedsDoesNothing) {
    storeCollections();
    struct Case {
        const char* name;
        SpotlightReply reply;
    };
    const Case cases[] = {
        {"no entity ID", {.id = 401, .entityID = std::nullopt}},
        {"no entity type", {.id = 402, .entityType = std::nullopt}},
        {"no principal ID", {.id = 403, .principalID = std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row count check in storeSpotlights also requires that the previous case's spotlight
        // has left the store.
        push(storeSpotlights({c.reply}));
        ASSERT_TRUE(driver->tap(list->collectionView()->cellForItem(IndexPath::forItem(0, 0))));
        settle();
        // No event is expected, so this waits out the full time allowed before it reads the store.
        EXPECT_TRUE(eventsAfter(1).empty());
        EXPECT_EQ(navigation->topViewController(), list);
        (void)navigation->popViewController(false);
        settle();
    }
}

TEST_F(SpotlightListScreenTest, ReduceMotionStopsTheLargeCardsAnimationAtTheNextRedraw) {
    // The first card's picture is an animated GIF already in the image cache.
    auto replies = numbered(2);
    // On the phone profile the first item is a large card, which is the cell type that shownFrames
    // looks for.
    replies[0].imageURL = "https://cdn.zova.example/spotlights/moving.gif";
    auto spotlights = storeSpotlights(replies);
    std::vector<gifdata::GifFrame> frames;
    for (std::uint8_t colour : {1, 2, 3}) frames.push_back({0, 0, 2, 2, {colour, colour, colour, colour}, 10, 1});
    // The cached file is keyed by the spotlight's ID, 101 here. It is written before the push, so
    // the picture is already there when the card asks for it.
    auto cached = zova::NUVNetworkImageFetcher::sharedInstance().imagePathForType(0, replies[0].id);
    ASSERT_TRUE(cached);
    ASSERT_TRUE(platform::writeFileAtomically(*cached, gifdata::gif(2, 2, frames)));

    push(spotlights);
    // Counts the frames of the picture on the first card at the moment of the call. A missing card
    // or picture gives 99, which matches neither the 3 nor the 0 expected below, so it cannot pass
    // for a still image.
    auto shownFrames = [&] {
        auto card = std::dynamic_pointer_cast<zova::LargeFeaturedCollectionViewCell>(
            list->collectionView()->cellForItem(IndexPath::forItem(0, 0)));
        auto image = card && card->imageView() ? card->imageView()->image() : nullptr;
        return image ? image->images().size() : std::size_t(99);
    };
    EXPECT_EQ(shownFrames(), 3u) << "animating while reduce motion is off";

    // Changes one setting in a copy of the current ones and leaves the rest alone. The settings
    // are shared by the whole process; TearDown resets them.
    auto settings = platform::Accessibility::shared().settings();
    settings.reduceMotion = true;
    platform::Accessibility::shared().setSettings(settings);
    settle();
    EXPECT_EQ(shownFrames(), 0u) << "a still picture once reduce motion is on";
}

// Builds its own hierarchy instead of calling push, because the list has to sit in the detail
// column's navigation controller. The list member is still set, so that TearDown releases it.
TEST_F(SpotlightListScreenTest, InTheTabletsSplitViewItGetsTheSidebarToggleOnceItShows) {
    auto spotlights = storeSpotlights(numbered(2));
    driver->applyProfile(platform::DeviceProfile::tablet());
    driver->resizeWindow({1024, 768});
    auto split = std::make_shared<platform::SplitViewController>();
    auto detail = platform::NavigationController::withRoot(std::make_shared<platform::ViewController>());
    split->setViewControllers({platform::NavigationController::withRoot(std::make_shared<platform::ViewController>()), detail});
    window->setRootViewController(split);
    settle();
    list = std::make_shared<SpotlightListViewController>();
    list->setSpotlights(spotlights);
    detail->pushViewController(list, false);
    settle();
    auto toggle = barcontrols::sidebarToggle(*list);
    ASSERT_TRUE(toggle);
    // The toggle has to act on the split view controller that holds the list, not on the list
    // itself.
    EXPECT_EQ(toggle->target(), split);
}

using SpotlightListDeathTest = SpotlightListTest;

TEST_F(SpotlightListDeathTest, ASizingCellThatCannotBeMadeStopsTheProgram) {
    // Two spotlights are the fewest that give the phone layout a compact cell, as the first item
    // is a large card.
    auto spotlights = storeSpotlights(numbered(2));
    // The statement runs in a child process, so the broken layout registered there does not reach
    // the other tests. It puts a plain View where a cell is expected, and the push then has to end
    // the child with the message below.
    EXPECT_DEATH(
        {
            platform::LayoutResource::registerLayout(Compact, [](platform::LayoutBuilder& build) { (void)build.makeTopLevel<platform::View>(); });
            push(spotlights);
        },
        "Cannot create new cell for height estimates");
}

}  // namespace
}  // namespace spotlightlisttest
