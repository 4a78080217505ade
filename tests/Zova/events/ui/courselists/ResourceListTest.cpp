// The course's resource list over the real store: which of the learner's records it lists and in
// what order, what a tap hands the router and where the asset opens, and the reload on return.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/discover/ui/ResourceListCell.hpp"
#include "Zova/events/ui/courselists/CourseResourceListViewController.hpp"
#include "Zova/web/ui/WebViewViewController.hpp"
#include "tests/Zova/events/ui/courselists/CourseListsTestSupport.hpp"

namespace courseliststest {
namespace {

using zova::CourseResourceListViewController;

// A record without an ID gives -1 and a null record -2, so a failed comparison tells the two
// apart.
std::vector<std::int64_t> idsOf(const CourseResourceListViewController::Records& records) {
    std::vector<std::int64_t> ids;
    for (const auto& record : records) ids.push_back(record ? record->assetID().value_or(-1) : -2);
    return ids;
}

class ResourceListTest : public CourseListsTest {
protected:
    void TearDown() override {
        // The list is released before the base fixture takes down the surroundings it was shown
        // in.
        list.reset();
        CourseListsTest::TearDown();
    }
    // The list as the materials table makes it: the course first, then the IDs; pushed.
    void showList(std::vector<std::int64_t> ids, bool withCourse = true) {
        list = std::make_shared<CourseResourceListViewController>();
        // Leaving the course unset puts the list in the same position as one whose course has
        // gone.
        if (withCourse) list->setCourse(course);
        // Setting the IDs is what loads the records, so the course that decides their order has to
        // be known by then.
        list->setResourceIDs(std::move(ids));
        push(list);
    }
    // Null when no cell stands at that index or it is of another class.
    std::shared_ptr<zova::ResourceListCell> row(std::size_t index) {
        return std::dynamic_pointer_cast<zova::ResourceListCell>(list->listView()->cellForRow({0, index}));
    }

    std::shared_ptr<CourseResourceListViewController> list;
};

TEST_F(ResourceListTest, RowsAreTheStoredRecordsInTheCoursesOrderOfItsResourceItems) {
    struct Case {
        const char* name;
        Array pre, post;
        // Here stored lists the assets put into the store, ids what the list is given, and
        // expected the rows; an asset needs a record, a given ID and a course item to appear.
        std::vector<std::int64_t> stored, ids, expected;
    };
    // The second argument of resource is its position. Positions 20, 10 and 5 for assets 2, 1 and
    // 3 give 3, 1, 2, whichever block they are in. Items 5, 3, 9 over records 3, 5, 7 give 5, 3:
    // there is no record for 9 and no item for 7. Asset 1 at positions 1 and 3 with asset 2
    // between them gives 1, 2, 1, one row for each item.
    const Case cases[] = {
        {"the course's order, not the IDs'", Array{resource(3, 3), resource(1, 1)}, Array{resource(2, 2)}, {1, 2, 3}, {3, 1, 2}, {1, 2, 3}},
        {"an ID without a stored record gives no row", Array{resource(1, 1), resource(4, 2)}, Array{}, {1}, {1, 4}, {1}},
        {"an asset of pre-work and post-work comes twice, at both places", Array{resource(1, 1), resource(2, 2)},
         Array{resource(1, 3)}, {1, 2}, {1, 2}, {1, 2, 1}},
        {"a stored asset that no course item names is left out", Array{resource(1, 1)}, Array{}, {1, 2}, {1, 2}, {1}},
        {"items 5, 3, 9 over loaded 3, 5, 7", Array{resource(5, 1), resource(3, 2)}, Array{resource(9, 3)}, {3, 5, 7}, {3, 5, 7, 9},
         {5, 3}},
        {"positions across the blocks decide", Array{resource(2, 20)}, Array{resource(1, 10), resource(3, 5)}, {1, 2, 3}, {1, 2, 3},
         {3, 1, 2}},
        {"an item without an asset ID names no stored record", Array{Dictionary{{"displayPosition", 1}}, resource(2, 2)}, Array{},
         {2}, {2}, {2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storeCourse(courseJSON({}, {}, c.pre, c.post));
        for (auto id : c.stored) storeAsset(id);
        showList(c.ids);
        EXPECT_EQ(idsOf(list->resources()), c.expected);
        // Fatal on purpose: the loop below asks for a row at each expected index.
        ASSERT_EQ(list->listView()->numberOfRows(0), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            auto cell = row(i);
            ASSERT_TRUE(cell) << i;
            // The cell is compared by ID and by title, so a row that stands in the right place but
            // was filled from another record is caught.
            EXPECT_EQ(cell->assetID(), c.expected[i]) << i;
            EXPECT_EQ(cell->resourceTitle()->text().value_or(""), "Asset " + std::to_string(c.expected[i])) << i;
            EXPECT_EQ(cell->selectionStyle(), platform::ListCell::SelectionStyle::None);
        }
        navigation->popViewController(false);
        driver->runUntilIdle();
        // Several cases store asset 1 again, and each relies on having just the records it names,
        // so none may carry over.
        freshStore();
    }
}

TEST_F(ResourceListTest, WithoutTheCourseTheRecordsStayAsFetched) {
    storeCourse(courseJSON({}, {}, Array{resource(5, 1)}, Array{}));
    for (auto id : {3, 5, 7}) storeAsset(id);
    showList({7, 3, 5, 9}, false);
    // Without a course the fetch's own order stands, so the expectation is taken from the same
    // fetch and not written out. ID 9 has no record, which leaves three of the four.
    EXPECT_EQ(idsOf(list->resources()), idsOf(zova::NUVLearnPersistentService::fetchAssetsForAssetIDs({7, 3, 5, 9})));
    EXPECT_EQ(list->resources().size(), 3u);

    // Setting the IDs again loads again.
    list->setResourceIDs({3});
    // A new load replaces the earlier records and does not add to them.
    EXPECT_EQ(idsOf(list->resources()), std::vector<std::int64_t>{3});
    EXPECT_EQ(list->listView()->numberOfRows(0), 1u);
    list->setResourceIDs({});
    // An empty set of IDs means no records, not an unrestricted fetch.
    EXPECT_TRUE(list->resources().empty());
}

TEST_F(ResourceListTest, AnItemWithoutAnAssetIDMatchesTheRecordsWithoutOne) {
    // A record without an ID never comes from a fetch by IDs; the rule for it is the order step's.
    auto main = store_->mainObjectContext();
    // This record is left without an ID on purpose; the other gets 4.
    auto unnumbered = main->insert<zova::NUVLearnAssetUserData>();
    auto numbered = main->insert<zova::NUVLearnAssetUserData>();
    numbered->setAssetID(4);
    const std::vector<Dictionary> items{resource(4, 1), Dictionary{{"displayPosition", 2}}, resource("4", 3)};
    // The items are matched in the order given. Asset 4 takes the numbered record, the item
    // without an ID takes the unnumbered one, and the text "4" reads as no ID and takes the
    // unnumbered one again, so two records give three entries.
    auto ordered = CourseResourceListViewController::orderedByCourse({numbered, unnumbered}, items);
    ASSERT_EQ(ordered.size(), 3u) << "a text ID reads as none and so matches the unnumbered record too";
    // These compare the pointers, so they prove that the very same record was placed and not one
    // that looks like it.
    EXPECT_EQ(ordered[0], numbered);
    EXPECT_EQ(ordered[1], unnumbered);
    EXPECT_EQ(ordered[2], unnumbered);
}

TEST_F(ResourceListTest, TheScreenIsTitledAndClosedWithAHairline) {
    storeCourse(courseJSON({}, {}, Array{resource(1, 1)}, Array{}));
    storeAsset(1);
    showList({1});
    EXPECT_EQ(list->navigationItem()->title().value_or(""), "Resources");
    auto footer = list->listView()->tableFooterView();
    ASSERT_TRUE(footer);
    EXPECT_EQ(footer->frame().height(), 0.5);
    EXPECT_EQ(footer->frame().width(), list->listView()->bounds().width());
    EXPECT_EQ(footer->backgroundColor(), platform::SystemColor::separator());
}

TEST_F(ResourceListTest, ATapOpensTheAssetInAStackOfItsOwnFromTheCourse) {
    struct Case {
        const char* name;
        bool withCourse;
        // The ID that the tap's metric must report as its origin: the course's, or 0 when there is
        // no course.
        std::int64_t origin;
    };
    const Case cases[] = {{"course alive", true, CourseID}, {"course gone", false, 0}};
    // Asset 2002 has position 2, so with the course it is in row 1, the row tapped below.
    storeCourse(courseJSON({}, {}, Array{resource(2002, 2), resource(2001, 1)}, Array{}));
    storeAsset(2001, true);
    storeAsset(2002);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        showList({2002, 2001}, c.withCourse);
        const auto router = list->activityPresentationController();
        ASSERT_TRUE(router);
        EXPECT_EQ(list->activityPresentationController(), router) << "made once and kept";
        // Metrics add up over the cases, so the test waits for the number to grow and then reads
        // the newest.
        const auto before = metricsNamed("ContentTappedEvent").size();
        ASSERT_TRUE(driver->tap(row(1))) << driver->lastFailure();
        driver->settle();
        auto stack = std::dynamic_pointer_cast<platform::NavigationController>(navigation->presentedViewController());
        ASSERT_TRUE(stack) << "presented, not pushed";
        // The list stays on top of its own navigation, because the asset lies over it in a
        // separate stack.
        EXPECT_EQ(navigation->topViewController(), list);
        EXPECT_TRUE(std::dynamic_pointer_cast<zova::WebViewViewController>(stack->topViewController()));
        ASSERT_TRUE(waitFor([&] { return metricsNamed("ContentTappedEvent").size() > before; }));
        const auto tapped = metricsNamed("ContentTappedEvent").back().attributes;
        // Without the course the order is the fetch's, so the list itself is asked which asset
        // stands in row 1.
        const std::int64_t shown = c.withCourse ? 2002 : list->resources()[1]->assetID().value_or(0);
        // The origin's kind stays "Course" even when the course is gone; only the ID falls to 0.
        EXPECT_EQ(tapped, (Dictionary{{"eventFromID", c.origin}, {"eventFrom", "Course"}, {"assetID", shown}, {"principalAssetID", shown}}));
        navigation->dismiss(false);
        driver->settle();
        navigation->popViewController(false);
        driver->runUntilIdle();
    }
}

TEST_F(ResourceListTest, ComingBackShowsTheProgressMadeInTheAsset) {
    storeCourse(courseJSON({}, {}, Array{resource(2001, 1)}, Array{}));
    auto record = storeAsset(2001);
    showList({2001});
    // The word comes from the localizer, so the test does not depend on the wording of one
    // language.
    const std::string completed = zova::NUVLocalization::sharedLocalizer().localizedValueForKey("VST.PROGRESS.COMPLETED.TITLE");
    // The cell is fetched again on each call, since a reload may put another cell in the row.
    auto markerText = [&] {
        window->layoutIfNeeded();
        auto cell = row(0);
        return cell ? cell->readTimeLabel()->text().value_or("") : std::string("no row");
    };
    // The word must be missing first, or finding it at the end would prove nothing.
    EXPECT_EQ(markerText().find(completed), std::string::npos);
    ASSERT_TRUE(driver->tap(row(0))) << driver->lastFailure();
    driver->settle();
    auto stack = navigation->presentedViewController();
    ASSERT_TRUE(stack);

    // The record changes while the asset is on screen and nobody tells the list, so the new text
    // can only come from its reload on return.
    record->setIsCompleted(true);
    store_->saveContext(store_->mainObjectContext());
    navigation->dismiss(false);
    driver->settle();
    EXPECT_NE(markerText().find(completed), std::string::npos) << markerText();
}

}  // namespace
}  // namespace courseliststest
