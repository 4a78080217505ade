/*
 * Checks how wrapper records become titled sections in a list and how that list shows them and
 * answers taps. A test puts categories into the shared session first, then inserts wrapper records
 * and hands them to the controller, because the sections are built from both at the moment of
 * reloadWrappers. The resulting sections are compared as short texts of titles and IDs, or read
 * back through the grid's headers and cards. Tests that need real screens push the list onto the
 * navigation stack and run the driver until idle before they look at cells. The last test takes
 * its categories and records from the demo tenant instead.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/lists/core/GridLayout.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/testing/ListDriver.hpp"
#include "Zova/collections/ui/CollectionWrapperListViewController.hpp"
#include "Zova/collections/ui/WrapperCollectionListCell.hpp"
#include "Zova/discover/data/NUVDiscoverNetworkService.hpp"
#include "Zova/discover/ui/TitleSupplementaryView.hpp"
#include "Zova/session/NUVCategory.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"
#include "tests/Zova/collections/ui/wrapper/WrapperScreensTestSupport.hpp"

namespace wrapperlisttest {
namespace {

using platform::IndexPath;
using zova::CollectionWrapperListViewController;
using Wrapper = CollectionWrapperListViewController::Wrapper;
using zova::WrapperCollectionDetailViewController;

// One session category in short form. A missing code makes a code-less category, which is where
// wrappers without a category go. The default type is the spelling the list recognises; the match
// is by exact case, so "wrappercategory" is passed over.
struct CategoryFacts {
    std::optional<std::int64_t> code;
    std::string title;
    std::int64_t order;
    std::string type = "WrapperCategory";
};

// One wrapper in short form. The ID also serves as its principal ID and, with "WRP-" before it, as
// its part number. Wrappers left at the default order of 1 tie with one another, so their titles
// decide the order within a section.
struct WrapperFacts {
    std::int64_t id;
    std::optional<std::int64_t> category;
    std::optional<std::int64_t> order = 1;
    std::optional<std::string> title = std::nullopt;
};

// Holds the steps from plain facts to a list with its sections built, and the text form used to
// compare them.
class CollectionWrapperListTest : public wrapperscreenstest::WrapperScreensTest {
protected:
    // Replaces the session's whole category list, so a second call drops what the first one set,
    // and an empty list leaves the learner with no categories. The sections of a list that is
    // already built do not change until its next reloadWrappers.
    static void useCategories(const std::vector<CategoryFacts>& facts) {
        std::vector<std::shared_ptr<const zova::NUVCategory>> categories;
        for (const auto& fact : facts) {
            auto category = std::make_shared<zova::NUVCategory>();
            category->categoryCode = fact.code;
            category->categoryTitle = fact.title;
            category->categoryOrder = fact.order;
            category->categoryType = fact.type;
            categories.push_back(category);
        }
        // The fatal assertion is allowed here because the helper returns void. It ends this helper
        // alone; the calling test goes on.
        ASSERT_TRUE(zova::NUVAppSession::sharedSession().updateLearnerDetails(
            [&](zova::NUVLearnerDetails& details) { details.categories = categories; }));
    }
    // A wrapper record on the main context (not saved: the list reads what it is given).
    Wrapper makeWrapper(const WrapperFacts& facts) {
        auto context = mainContext();
        auto record = context->insert<zova::NUVGuidedLearningUserData>();
        record->setGuidedLearningID(facts.id);
        // The ID is written to the record and to its metadata, while category, order and title
        // exist on the metadata alone, so the two have to be linked before the list can sort the
        // wrapper.
        auto meta = context->insert<zova::NUVGuidedLearningMetaData>();
        meta->setGuidedLearningID(facts.id);
        meta->setPrincipalID(facts.id);
        meta->setPartNumber("WRP-" + std::to_string(facts.id));
        meta->setRecommendationType(std::string("WRAPPER"));
        meta->setTitle(facts.title.value_or("Wrapper " + std::to_string(facts.id)));
        meta->setWrapperCategoryID(facts.category);
        meta->setWrapperOrder(facts.order);
        record->setGuidedLearningMetaData(meta);
        return record;
    }
    // Returns a list whose sections are already built. The categories have to be in the session
    // before this call, since the reload at its end reads them.
    std::shared_ptr<CollectionWrapperListViewController> makeList(const std::vector<WrapperFacts>& wrappers) {
        std::vector<Wrapper> records;
        for (const auto& facts : wrappers) records.push_back(makeWrapper(facts));
        auto list = std::make_shared<CollectionWrapperListViewController>(std::make_shared<platform::GridLayout>());
        // The seed has to come before the reload, which draws the order of the unmatched sections;
        // seeded later, it would affect the next rebuild and not this one.
        list->seedMiscellaneousOrder(7);
        list->setWrapperCollections(std::move(records));
        list->reloadWrappers();
        return list;
    }
    // "Title: id id, Title: id" in display order.
    static std::string shown(const CollectionWrapperListViewController& list) {
        std::string out;
        if (!list.sections()) return "<none>";
        for (const auto& section : *list.sections()) {
            if (!out.empty()) out += ", ";
            out += section->title + ":";
            for (const auto& wrapper : section->wrappers) out += " " + std::to_string(wrapper->guidedLearningID().value_or(0));
        }
        return out;
    }
};

TEST_F(CollectionWrapperListTest, WrappersAreGroupedByTheLearnersWrapperCategories) {
    struct Case {
        const char* name;
        std::vector<CategoryFacts> categories;
        std::vector<WrapperFacts> wrappers;
        std::string expected;
    };
    // In the first case wrapper 3 names category 42, which the learner lacks, so it lands in
    // "Miscellaneous", and B with order 1 precedes A with order 2. In the second, wrappers 2 and 3
    // tie on order 1, so "Alpha" goes before "beta", and wrapper 1 with order 2 comes last. In the
    // third, A's type differs in case, so wrapper 1 is treated as unmatched. A wrapper without a
    // code joins a code-less category if there is one and "Miscellaneous" otherwise.
    const std::vector<Case> cases = {
        {"category orders, then the unmatched",
         {{7, "A", 2}, {9, "B", 1}},
         {{1, 7}, {2, 9}, {3, 42}},
         "B: 2, A: 1, Miscellaneous: 3"},
        {"by wrapper order, then title without case",
         {{7, "A", 1}},
         {{1, 7, 2, "Zulu"}, {2, 7, 1, "beta"}, {3, 7, 1, "Alpha"}},
         "A: 3 2 1"},
        {"a category of another type names nothing",
         {{7, "A", 1, "wrappercategory"}, {9, "B", 2}},
         {{1, 7}, {2, 9}},
         "B: 2, Miscellaneous: 1"},
        {"without a code: a code-less wrapper category",
         {{std::nullopt, "Featured", 3}, {9, "B", 2}},
         {{1, std::nullopt}, {2, 9}},
         "B: 2, Featured: 1"},
        {"without a code and no such category",
         {{9, "B", 2}},
         {{1, std::nullopt}, {2, 9}},
         "B: 2, Miscellaneous: 1"},
        {"no wrappers", {{9, "B", 2}}, {}, ""},
    };
    // The categories are replaced and a new list is made in each round, so no case sees the
    // sections of the one before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useCategories(c.categories);
        auto list = makeList(c.wrappers);
        EXPECT_EQ(shown(*list), c.expected);
        EXPECT_TRUE(list->isViewLoaded()) << "reloading loads the grid";
        EXPECT_EQ(list->gridView()->numberOfSections(), list->sections()->size());
    }
}

// Unmatched categories each get a "Miscellaneous" section after the named ones, their order
// drawn from the list's random source on every rebuild.
TEST_F(CollectionWrapperListTest, MiscellaneousSectionsComeLastInASeededRandomOrder) {
    // Wrappers 1 to 4 name four different unknown categories, 41 to 44, and get a section apiece
    // rather than sharing one. With B for wrapper 5 that makes five sections.
    useCategories({{9, "B", 2}});
    auto list = makeList({{1, 41}, {2, 42}, {3, 43}, {4, 44}, {5, 9}});
    // These two checks are fatal because the lines after them index into the sections.
    ASSERT_TRUE(list->sections());
    ASSERT_EQ(list->sections()->size(), 5u);
    EXPECT_EQ((*list->sections())[0]->title, "B");
    // The set shows that the four wrappers are all present whatever their order; the vector keeps
    // the drawn order for the comparison after the second rebuild.
    std::set<std::int64_t> unmatched;
    std::vector<std::int64_t> firstOrder;
    for (std::size_t i = 1; i < 5; ++i) {
        const auto& section = *(*list->sections())[i];
        EXPECT_EQ(section.title, "Miscellaneous");
        // The drawn sort orders lie from 1000 to 1099, far above B's order of 2, which is what
        // puts these sections after the named one. Two draws may coincide, so the values are not
        // required to differ.
        EXPECT_GE(section.sortOrder, 1000);
        EXPECT_LE(section.sortOrder, 1099);
        unmatched.insert(section.wrappers.front()->guidedLearningID().value_or(0));
        firstOrder.push_back(section.wrappers.front()->guidedLearningID().value_or(0));
    }
    EXPECT_EQ(unmatched, (std::set<std::int64_t>{1, 2, 3, 4}));

    // The rebuild draws again. Seeding with the same 7 that makeList used restarts the sequence;
    // without this the source would carry on from where the first build left it and the order
    // could differ.
    list->seedMiscellaneousOrder(7);
    list->reloadWrappers();
    std::vector<std::int64_t> again;
    for (std::size_t i = 1; i < 5; ++i) again.push_back((*list->sections())[i]->wrappers.front()->guidedLearningID().value_or(0));
    EXPECT_EQ(again, firstOrder) << "the same seed draws the same order";
}

// A reload without categories leaves the sections as they were, even though the wrappers have been
// replaced: wrapper 2 is handed over, yet the list goes on showing wrapper 1.
TEST_F(CollectionWrapperListTest, WithoutUsableCategoriesTheSectionsStay) {
    useCategories({{9, "B", 2}});
    auto list = makeList({{1, 9}});
    ASSERT_EQ(shown(*list), "B: 1");
    useCategories({});
    list->setWrapperCollections({makeWrapper({2, 9})});
    list->reloadWrappers();
    EXPECT_EQ(shown(*list), "B: 1");

    useCategories({});
    // A new list has no earlier sections to keep, so they remain absent rather than empty, and the
    // grid reports zero sections.
    auto fresh = makeList({{3, 9}});
    EXPECT_FALSE(fresh->sections()) << "none on a first build";
    EXPECT_EQ(fresh->gridView()->numberOfSections(), 0u);
}

// Calls the static column rule directly with made-up traits, so no screen or layout pass is
// involved.
TEST_F(CollectionWrapperListTest, ColumnsFollowWidthAndTextSize) {
    using platform::ContentSizeCategory;
    using platform::SizeClass;
    struct Case {
        SizeClass width;
        double points;
        ContentSizeCategory category;
        std::size_t columns;
    };
    // In compact width the step from one column to two lies between 374 and 375 points. The
    // accessibility text sizes give one column fewer here: 1000 points in regular width drop from
    // 3 to 2, and 430 points in compact width give 1 where 375 already gave 2 at the Large size.
    for (const Case& c : {Case{SizeClass::Regular, 1000, ContentSizeCategory::Large, 3}, Case{SizeClass::Compact, 374, ContentSizeCategory::Large, 1},
                          Case{SizeClass::Compact, 375, ContentSizeCategory::Large, 2},
                          Case{SizeClass::Regular, 1000, ContentSizeCategory::AccessibilityLarge, 2},
                          Case{SizeClass::Compact, 430, ContentSizeCategory::AccessibilityMedium, 1}}) {
        platform::TraitCollection traits;
        traits.horizontalSizeClass = c.width;
        traits.preferredContentSizeCategory = c.category;
        EXPECT_EQ(CollectionWrapperListViewController::columnCount(traits, c.points), c.columns) << c.points;
    }
}

// Wrappers 1 and 2 share the first section and wrapper 3 fills the second, which gives one row
// with two cards to measure.
TEST_F(CollectionWrapperListTest, TheGridShowsTitledSectionsOfCardsOnTheScreensOwnLayout) {
    useCategories({{7, "Store Life", 1}, {9, "Customer Care", 2}});
    auto list = makeList({{1, 7, 1, "Floor Basics"}, {2, 7, 2, "After the Sale"}, {3, 9, 1, "Welcoming"}});
    showHome();
    navigation()->pushViewController(list, false);
    // The push has to be worked off and the window laid out before the grid is asked for headers
    // and cells, because their frames are read below.
    driver->runUntilIdle();
    window->layoutIfNeeded();
    EXPECT_EQ(list->title(), "Guided Learning");
    EXPECT_NE(list->gridView()->collectionViewLayout(), list->collectionViewLayout()) << "its own layout replaces the one given";
    auto grid = list->gridView();
    ASSERT_EQ(grid->numberOfSections(), 2u);
    // The cast gives null when there is no header at that place or when it is of another type, so
    // the next assertion covers both.
    auto header = std::dynamic_pointer_cast<zova::TitleSupplementaryView>(
        grid->supplementaryView(platform::GridView::ElementKindSectionHeader, IndexPath{0, 0}));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->titleLabel()->text(), std::optional<std::string>("Store Life"));
    EXPECT_TRUE(header->seeAllButton()->isHidden());
    // Item 1 of section 0 is the second card by wrapper order, so it has to be wrapper 2.
    auto card = std::dynamic_pointer_cast<zova::WrapperCollectionListCell>(grid->cellForItem(IndexPath{0, 1}));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->titleLabel()->text(), std::optional<std::string>("After the Sale"));
    EXPECT_EQ(card->guidedLearningID(), 2);
    auto first = std::dynamic_pointer_cast<zova::WrapperCollectionListCell>(grid->cellForItem(IndexPath{0, 0}));
    ASSERT_TRUE(first);
    // Equal widths alone would also hold in a single column. Together with the next check, that
    // the first card ends before the second begins, they show that the cards stand side by side
    // with a gap.
    EXPECT_DOUBLE_EQ(first->frame().width(), card->frame().width()) << "two columns on the phone";
    EXPECT_LT(first->frame().maxX(), card->frame().minX());
}

// Follows two taps: one on a wrapper with a principal ID, which is recorded in both event logs,
// and one on a wrapper without it, which opens just the same but leaves no record.
TEST_F(CollectionWrapperListTest, ATapRecordsTheViewAndPushesTheWrapper) {
    importContent();
    useCategories({{51, "Store Life", 1}});
    auto wrapper = storedCollection(WrapperID);
    ASSERT_TRUE(wrapper);
    auto untitled = storedCollection(UntitledWrapperID);
    ASSERT_TRUE(untitled);
    // Clearing the principal ID is what makes the second tap go unrecorded.
    untitled->guidedLearningMetaData()->setPrincipalID(std::nullopt);
    // The list is put together by hand because the records come from the imported content and not
    // from makeWrapper. No seed is needed: there is a single unmatched section, so its place does
    // not depend on a draw.
    auto list = std::make_shared<CollectionWrapperListViewController>(std::make_shared<platform::GridLayout>());
    list->setWrapperCollections({wrapper, untitled});
    list->reloadWrappers();
    showHome();
    navigation()->pushViewController(list, false);
    driver->runUntilIdle();
    (void)tracklineEvents();
    // Reading the trackline events empties their log, so the call above drops what came before the
    // tap. If the event had no name, "?" would match no event and the count of one below would
    // fail.
    const auto viewed = zova::NUVMetricsEvent::eventName(zova::NUVMetricsEvent::WrapperViewedEvent).value_or("?");

    platform::ListDriver lists(*driver);
    ASSERT_TRUE(lists.selectItem(list->gridView(), IndexPath{0, 0})) << lists.lastFailure();
    driver->settle();
    auto detail = std::dynamic_pointer_cast<WrapperCollectionDetailViewController>(navigation()->topViewController());
    ASSERT_TRUE(detail);
    // The screen holds the very record that was handed to the list, not another one with the same
    // ID.
    EXPECT_EQ(detail->collection(), wrapper);
    ASSERT_TRUE(detail->sections) << "its sections are loaded";
    // Unlike the trackline log, this lookup does not use up the events, so the count after the
    // second tap still includes this one.
    auto events = eventsNamed(viewed);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].attributes["recommendationID"].integerValue(), std::optional<std::int64_t>(WrapperID));
    EXPECT_EQ(events[0].attributes["principalRecommendationID"].integerValue(), std::optional<std::int64_t>(9700));
    EXPECT_EQ(events[0].attributes["eventFrom"], platform::Value("See-All"));
    auto logged = tracklineEvents();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0]["evtLabel"], "Wrapper List");
    // The custom field is a JSON text in which the ID is written as a string. Searching for single
    // pairs leaves the order of the keys and any further keys open.
    EXPECT_NE(logged[0]["custom"].find("\"id\":\"9701\""), std::string::npos) << logged[0]["custom"];
    EXPECT_NE(logged[0]["custom"].find("\"partNumber\":\"WRP-9701\""), std::string::npos) << logged[0]["custom"];

    (void)navigation()->popViewController(false);
    driver->runUntilIdle();
    // The wrapper without a principal ID: under "Miscellaneous", it opens without either record.
    ASSERT_EQ(list->gridView()->numberOfSections(), 2u) << list->describeLine();
    ASSERT_TRUE(lists.selectItem(list->gridView(), IndexPath{1, 0})) << lists.lastFailure();
    driver->settle();
    detail = std::dynamic_pointer_cast<WrapperCollectionDetailViewController>(navigation()->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(navigation()->viewControllers().size(), 3u) << "home, the list and the wrapper";
    EXPECT_EQ(detail->collection()->guidedLearningID(), std::optional<std::int64_t>(UntitledWrapperID));
    // Still one, which is the first tap's event. The trackline log was emptied when it was read
    // above, so there an untracked tap leaves nothing at all.
    EXPECT_EQ(eventsNamed(viewed).size(), 1u);
    EXPECT_TRUE(tracklineEvents().empty());
}

// Watches the press animation at chosen moments of the test's clock, from the highlight to the
// return to full size.
TEST_F(CollectionWrapperListTest, APressedCardShrinksOverAFifthOfASecond) {
    useCategories({{7, "A", 1}});
    auto list = makeList({{1, 7}});
    showHome();
    navigation()->pushViewController(list, false);
    driver->runUntilIdle();
    window->layoutIfNeeded();
    auto card = std::dynamic_pointer_cast<zova::WrapperCollectionListCell>(list->gridView()->cellForItem(IndexPath{0, 0}));
    ASSERT_TRUE(card);
    card->setHighlighted(true);
    // The transform reads as its final value at once, while the layer's animation is still on its
    // way there. The length of the animation therefore has to be judged from hasAnimations and not
    // from the transform.
    EXPECT_EQ(card->transform(), platform::AffineTransform::makeScale(0.975, 0.975));
    ASSERT_TRUE(card->layer()->hasAnimations());
    advance(0.1);
    EXPECT_TRUE(card->layer()->hasAnimations()) << "still running half way";
    // Brings the total to 0.21 seconds, just past the fifth of a second; at 0.1 the animation was
    // still running.
    advance(0.11);
    EXPECT_FALSE(card->layer()->hasAnimations());
    card->setHighlighted(false);
    driver->settle();
    EXPECT_EQ(card->transform(), platform::AffineTransform::identity());
    EXPECT_EQ(card->imageView()->layer()->cornerRadius(), 6.0);
}

// The demo tenant's wrappers behind Discover's see-all: Customer Care (order 1), Store Life
// (order 2, its wrappers by their order), then the wrapper of the code no wrapper category has.
class DemoWrapperListTest : public collectionscreentest::CollectionScreenTest {};

// The categories have to be fetched before the list is made, because the hook returns a list whose
// sections are already built from the session.
TEST_F(DemoWrapperListTest, TheDemoTenantsWrappersByCategory) {
    importContent();
    // Shared with the completion by value, so the flag still exists if the answer comes after a
    // failed wait has ended the test.
    auto done = std::make_shared<std::atomic<bool>>(false);
    zova::NUVDiscoverNetworkService::fetchCategoriesWithCompletion([done](const auto&) { *done = true; });
    ASSERT_TRUE(waitFor([done] { return done->load(); }));
    settle();
    auto wrappers = zova::NUVLearnPersistentService::fetchWrapperCollections();
    ASSERT_TRUE(wrappers);
    auto screen = zova::ContentScreenHooks::makeWrapperList(*wrappers);
    auto list = std::dynamic_pointer_cast<CollectionWrapperListViewController>(screen);
    ASSERT_TRUE(list) << "the installed hook makes the real list";
    ASSERT_TRUE(list->sections());
    std::vector<std::string> shown;
    for (const auto& section : *list->sections()) {
        std::string line = section->title + ":";
        for (const auto& wrapper : section->wrappers) line += " " + std::to_string(wrapper->guidedLearningID().value_or(0));
        shown.push_back(line);
    }
    // In Store Life 9204 stands before 9201, so the wrappers' own order decides and not their IDs.
    EXPECT_EQ(shown, (std::vector<std::string>{"Customer Care: 9202", "Store Life: 9204 9201", "Miscellaneous: 9203"}));
}

}  // namespace
}  // namespace wrapperlisttest
