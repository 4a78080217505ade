// The older course resource list over a real learn store: the description header and its room,
// the fixed tiles, the plain bar it restores, and how a tap opens an asset on each device.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationBarAppearance.hpp"
#include "Platform/ui/lists/core/LayoutAttributes.hpp"
#include "Platform/ui/lists/layouts/FlowLayout.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/events/ui/courseresources/NUVCourseResourceListDataController.hpp"
#include "Zova/events/ui/courseresources/NUVCourseResourceListHeaderView.hpp"
#include "Zova/events/ui/courseresources/NUVCourseResourceListViewController.hpp"
#include "Zova/kit/NUVCommonScreens.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/learn/ui/LearnScreensRegistration.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailDisplayModalHelper.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailViewController.hpp"
#include "tests/Zova/learn/ui/collection/CollectionTestSupport.hpp"

namespace courseresourcestest {
namespace {

using zova::NUVLearnAssetCategory;
using zova::NUVLearnAssetUserData;
using ResourceList = zova::NUVCourseResourceListViewController;
using ResourceSource = zova::NUVCourseResourceListDataController;

// Builds a resource list over stored assets, shows it on a navigation stack and reads back the
// geometry, the bar and the screens that taps open. A test first adds its assets, picks a device
// profile if it needs a tablet, then calls showList, which replaces the stack held in stack_; the
// bar and tap tests work through that stack. Layout is checked both by asking the data controller
// for its sizes and by reading the frames the grid really gave. The last test needs no screen and
// calls the category lookup directly.
class CourseResourceListTest : public collectiontest::CollectionTest {
protected:
    void SetUp() override {
        CollectionTest::SetUp();
        // The asset detail's scene screens, should an earlier case of the process have reset them.
        using zova::NUVStoryboardAdditions;
        if (!NUVStoryboardAdditions::hasScreen(NUVStoryboardAdditions::LearnStoryboardName, "SBIDLearnAssetDetailCollectionVC"))
            zova::registerLearnLayouts();
    }
    // Both ends are included, so addAssets(1, 3) makes three assets. The id doubles as the
    // publishing value, which keeps them distinct, and one save covers the whole batch.
    void addAssets(std::int64_t from, std::int64_t to) {
        for (auto id = from; id <= to; ++id) asset({.id = id, .published = id});
        save();
    }
    // The list of those assets pushed over a stand-in of the course screen, laid out.
    std::shared_ptr<ResourceList> showList(std::vector<std::int64_t> ids, std::optional<std::string> description = std::nullopt) {
        // The ids, title and description are all set before the push, so they are in place when
        // the list first loads and lays itself out.
        auto list = std::make_shared<ResourceList>();
        list->setAssetIDs(std::move(ids));
        list->setTitle("Resources");
        list->resourcesDescription = std::move(description);
        auto course = std::make_shared<platform::ViewController>();
        course->setTitle("Course");
        stack_ = platform::NavigationController::withRoot(course);
        window->setRootViewController(stack_);
        driver->runUntilIdle();
        stack_->pushViewController(list, false);
        // Pending work is drained, the window laid out, and work started by that layout drained
        // again, so callers can read frames and tap cells as soon as this returns.
        driver->runUntilIdle();
        window->layoutIfNeeded();
        driver->runUntilIdle();
        return list;
    }
    // An item without layout attributes yields an empty rectangle, so a missing tile shows up as a
    // failed size check rather than a crash. There is only section 0.
    static platform::Rect itemFrame(const ResourceList& list, std::size_t row) {
        auto attributes = list.collectionView()->layoutAttributesForItem({0, row});
        return attributes ? attributes->frame() : platform::Rect{};
    }
    // Holds the stack of the latest showList call; a test that calls it in a loop sees a new one
    // each time.
    std::shared_ptr<platform::NavigationController> stack_;
};

// The header's height is worked out here from the text and compared with three things: the size
// the data controller reports, the place of the first tile and the label in the header itself.
TEST_F(CourseResourceListTest, TheDescriptionHeaderTakesItsTextAndThirtyTwoPointsMore) {
    addAssets(1, 3);
    const std::string shortText = "Before the launch.";
    const std::string longText = "Work through these before the launch day: the new range, how the demo table is set up, "
                                 "what to tell guests about care and warranty, and where the spare stock is kept.";
    struct Case {
        const char* name;
        std::optional<std::string> description;
    };
    const Case cases[] = {{"no description", std::nullopt}, {"one line", shortText}, {"several lines", longText}};
    std::vector<double> headerHeights;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto list = showList({1, 2, 3}, c.description);
        auto grid = list->collectionView();
        ASSERT_TRUE(grid);
        const double width = grid->bounds().width();
        ASSERT_EQ(width, 375);
        // Stays zero without a description, so the first tile then sits at the section's top inset
        // alone.
        double expected = 0;
        if (c.description)
            expected = zova::NUVCommonScreens::sizeForText(*c.description, zova::NUVCourseResourceListHeaderView::descriptionFont(),
                                                           {width - 30, 1e9})
                           .height +
                       32;
        // The data controller is asked with the same grid and layout that are on screen, so its
        // answers can be compared with the frames.
        auto flow = std::dynamic_pointer_cast<platform::FlowLayout>(grid->collectionViewLayout());
        ASSERT_TRUE(flow);
        auto size = list->dataController()->referenceSizeForHeader(*grid, *flow, 0);
        ASSERT_TRUE(size);
        EXPECT_EQ(size->height, expected);
        // The tiles start under the header (or at the top without one).
        auto inset = list->dataController()->insetForSection(*grid, *flow, 0);
        ASSERT_TRUE(inset);
        EXPECT_EQ(itemFrame(*list, 0).minY(), expected + inset->top);
        // Kept in the order of the cases: none, one line, several lines. The comparison after the
        // loop relies on indexes 1 and 2.
        headerHeights.push_back(expected);
        auto header = std::dynamic_pointer_cast<zova::NUVCourseResourceListHeaderView>(
            grid->supplementaryView(platform::GridView::ElementKindSectionHeader, {0, 0}));
        // Without a description there must be no header view at all, not merely one of zero
        // height.
        if (!c.description) {
            EXPECT_FALSE(header);
            continue;
        }
        ASSERT_TRUE(header);
        auto label = header->headerTitleLabel();
        EXPECT_EQ(label->text(), c.description);
        header->layoutIfNeeded();
        // At 375 points the label may run from 15 to 360, which is the same 345 points the text
        // was measured at. A different width here would wrap the text differently and make the
        // computed height wrong.
        EXPECT_LE(label->frame().maxX(), width - 15) << "wrapped within the width less 30";
        EXPECT_EQ(label->frame().minX(), 15);
    }
    // Both heights include the fixed 32 points, so the longer text has to add more than half of
    // the entire one-line header to pass.
    EXPECT_GT(headerHeights[2], headerHeights[1] * 1.5) << "a long text wraps and the header grows";
}

TEST_F(CourseResourceListTest, TilesAreFullWidthRowsOnAPhoneAndFixedCardsOnATablet) {
    addAssets(1, 4);
    struct Case {
        const char* name;
        platform::DeviceProfile profile;
        bool tablet;
    };
    const Case cases[] = {{"phone", platform::DeviceProfile::phone(), false}, {"tablet", platform::DeviceProfile::tablet(), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The profile is switched before the list is built, so the window, the grid and the tile
        // sizes all belong to the device under test.
        useProfile(c.profile);
        auto list = showList({1, 2, 3, 4});
        auto grid = list->collectionView();
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->bounds().width(), window->bounds().width()) << "the grid fills the screen, no wider";
        for (std::size_t row = 0; row < 4; ++row) {
            const auto frame = itemFrame(*list, row);
            if (c.tablet) {
                EXPECT_EQ(frame.size, (platform::Size{190, 345})) << row;
                EXPECT_LE(frame.maxX(), grid->bounds().width()) << row;
            } else {
                EXPECT_EQ(frame.size, (platform::Size{grid->bounds().width(), 60})) << row;
                EXPECT_EQ(frame.minX(), 0) << row;
            }
        }
        if (c.tablet) {
            // Three cards a row at 768 points, the fourth on the next row.
            EXPECT_EQ(itemFrame(*list, 3).minX(), itemFrame(*list, 0).minX());
            // Four cards of 190 points take 760 of the 768, leaving 8 for three gaps, so the
            // fourth drops to the next row under the first.
            EXPECT_GT(itemFrame(*list, 3).minY(), itemFrame(*list, 0).minY());
            EXPECT_EQ(itemFrame(*list, 0).minY(), list->dataController()->minimumSpacing()) << "the spacing above the cards";
        }
    }
}

TEST_F(CourseResourceListTest, ComingBackRestoresThePlainBarInTheTint) {
    addAssets(1, 2);
    auto list = showList({1, 2});
    auto bar = stack_->navigationBar();
    ASSERT_TRUE(bar);
    // A screen above leaves a see-through bar in another tint.
    auto above = std::make_shared<platform::ViewController>();
    // The list has to be covered and uncovered again, because the bar is restored when it comes
    // back into view.
    stack_->pushViewController(above, false);
    driver->runUntilIdle();
    // The bar is shared by the whole stack, so whatever the upper screen sets on it would stay
    // behind after the pop. Both appearances, the tint and the hidden state are all changed to
    // check that each is put back.
    platform::NavigationBarAppearance clear;
    clear.configureWithTransparentBackground();
    bar->setStandardAppearance(clear);
    bar->setScrollEdgeAppearance(clear);
    bar->setTintColor(platform::Color(1, 0, 0, 1));
    stack_->setNavigationBarHidden(true, false);
    stack_->popViewController(false);
    driver->runUntilIdle();
    ASSERT_EQ(stack_->topViewController(), list);
    EXPECT_FALSE(stack_->isNavigationBarHidden());
    EXPECT_EQ(bar->standardAppearance(), platform::NavigationBarAppearance{});
    // The scroll edge appearance must be unset, not set to a default one, so that the bar falls
    // back to its standard look there.
    EXPECT_FALSE(bar->scrollEdgeAppearance());
    EXPECT_EQ(bar->tintColor(), zova::NUVColorAdditions::globalTintColor());
}

TEST_F(CourseResourceListTest, APhoneTapPushesTheAssetDetailOfThatOneAsset) {
    addAssets(1, 3);
    // The ids are out of order on purpose: row 1 is asset 1 as given, while a list sorted by id
    // would put asset 2 there.
    auto list = showList({3, 1, 2});
    auto cell = list->collectionView()->cellForItem({0, 1});
    ASSERT_TRUE(cell);
    ASSERT_TRUE(driver->tap(cell));
    advance(1);
    auto detail = std::dynamic_pointer_cast<zova::NUVLearnAssetDetailViewController>(stack_->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->assetIDs(), (std::vector<std::int64_t>{1})) << "only the tapped asset, not the list";
    // The push went through the app's navigation delegate (the pager lets go of it once shown).
    EXPECT_TRUE(list->dataController()->navigationControllerdelegate());
}

// Asset 1 belongs to category 12 and asset 2 to none, so one list covers both the category handed
// to the pager and the zero used in its absence.
TEST_F(CourseResourceListTest, ATabletTapOpensTheModalPagerOnTheAssetsCategoryOrZero) {
    useProfile(platform::DeviceProfile::tablet());
    asset({.id = 1, .categories = {12}, .published = 1});
    asset({.id = 2, .published = 2});
    save();
    struct Case {
        const char* name;
        std::size_t row;
        std::int64_t asset, category;
    };
    const Case cases[] = {{"in a category", 0, 1, 12}, {"in none", 1, 2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto list = showList({1, 2});
        auto cell = list->collectionView()->cellForItem({0, c.row});
        ASSERT_TRUE(cell);
        ASSERT_TRUE(driver->tap(cell));
        advance(1);
        // Either the list or its navigation controller may report the modal, and the pager may be
        // wrapped in a navigation controller of its own; the lookup accepts each form, so the test
        // pins the pager and not its wrapping.
        auto presented = list->presentedViewController();
        if (!presented) presented = stack_->presentedViewController();
        std::shared_ptr<zova::NUVLearnAssetDetailViewController> pager;
        if (auto nav = std::dynamic_pointer_cast<platform::NavigationController>(presented))
            pager = std::dynamic_pointer_cast<zova::NUVLearnAssetDetailViewController>(nav->topViewController());
        else
            pager = std::dynamic_pointer_cast<zova::NUVLearnAssetDetailViewController>(presented);
        ASSERT_TRUE(pager);
        EXPECT_EQ(pager->assetIDs(), (std::vector<std::int64_t>{c.asset}));
        EXPECT_EQ(pager->principalCategoryID(), c.category);
        EXPECT_EQ(list->dataController()->displayModalHelper()->onController(), list) << "shown on the list";
        EXPECT_EQ(list->dataController()->displayModalHelper()->view(), list->collectionView());
        // Taken down before the next case replaces the stack, so that case starts with no modal on
        // screen.
        presented->dismiss(false);
        driver->runUntilIdle();
    }
}

TEST_F(CourseResourceListTest, ThePrincipalCategoryOfAnAsset) {
    // Inserted straight into the store with nothing but an id, so it has no metadata for the
    // lookup to go through.
    auto bare = main_->insert<NUVLearnAssetUserData>();
    bare->setAssetID(5);
    auto uncategorised = asset({.id = 6});
    auto categorised = asset({.id = 7, .categories = {31}});
    auto withoutID = asset({.id = 8});
    auto category = main_->insert<NUVLearnAssetCategory>();
    // Only the principal category field is filled, not the category's identifier. The expected
    // result is 0, so 44 must not be returned in its place.
    category->setPrincipalCategoryID(44);
    withoutID->metaData()->categories().add(category);
    struct Case {
        const char* name;
        std::shared_ptr<NUVLearnAssetUserData> record;
        std::int64_t category;
    };
    const Case cases[] = {{"no metadata", bare, 0}, {"no category", uncategorised, 0}, {"its category", categorised, 31},
                          {"a category without an identifier", withoutID, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ResourceSource::principalCategoryFor(*c.record), c.category);
    }
}

}  // namespace
}  // namespace courseresourcestest
