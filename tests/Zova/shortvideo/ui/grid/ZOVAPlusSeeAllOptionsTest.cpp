// The grid's list work on its own: the sheet's options over one fixture, the line of business of
// an entry, the lines of business chosen, the merge after a refresh and the column counts.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "GridTestSupport.hpp"
#include "Platform/ui/core/TraitCollection.hpp"

namespace gridoptionstest {

using Grid = zova::ZOVAPlusSeeAllViewController;
using gridtest::topicOf;
using gridtest::Entries;
using gridtest::Video;

class ZOVAPlusSeeAllOptionsTest : public gridtest::GridTest {
protected:
    // In this order: 1 watched nothing yet; 2 viewed and liked, no order, no views count; 3 without
    // rating or user rating; 4 viewed; 5 liked, not viewed, no order.
    Entries fixture() {
        // Chosen so that ties and gaps show: 1 and 4 share 5 views, 2 and 4 share 7 likes, and 2
        // and 3 have no view count while 5 has a real 0.
        return make({{.id = 1, .views = 5, .likes = 1, .order = 3, .viewed = false},
                     {.id = 2, .likes = 7, .viewed = true, .liked = true},
                     {.id = 3, .order = 1, .rated = false},
                     {.id = 4, .views = 5, .likes = 7, .order = 2, .viewed = true},
                     {.id = 5, .views = 0, .likes = 0, .viewed = false, .liked = true}});
    }
};

TEST_F(ZOVAPlusSeeAllOptionsTest, TheOptionsSortThenFilterInTheirFixedOrder) {
    // Options are matched by their displayed text, so the test asks the grid for it rather than
    // writing it out.
    const auto viewedMost = Grid::optionText(Grid::MostViewedKey), likedMost = Grid::optionText(Grid::MostLikedKey);
    const auto fresh = Grid::optionText(Grid::NewKey), viewed = Grid::optionText(Grid::ViewedKey);
    const auto liked = Grid::optionText(Grid::LikedKey);
    struct Case {
        const char* name;
        std::vector<std::string> values;
        std::vector<std::int64_t> expected;
    };
    // The sorts run one after the other and keep ties in place: by views the list becomes 1, 4, 2,
    // 3, 5, then by likes 4 and 2 (7 each) move ahead of 1, with 4 still before 2. New alone
    // arranges what it keeps by order, giving 5 (none), 3 (1), 1 (3); after a sort that
    // arrangement is left out, hence 1, 3, 5.
    const Case cases[] = {
        {"nothing chosen keeps the given order", {}, {1, 2, 3, 4, 5}},
        {"a line of business's title or any other text changes nothing", {"Phones"}, {1, 2, 3, 4, 5}},
        {"most viewed: unrated and uncounted entries at 0, in their order", {viewedMost}, {1, 4, 2, 3, 5}},
        {"most liked", {likedMost}, {2, 4, 1, 3, 5}},
        {"both sorts: likes decide, views break ties", {viewedMost, likedMost}, {4, 2, 1, 3, 5}},
        {"new by order, a missing order first, no user rating counts as new", {fresh}, {5, 3, 1}},
        {"viewed by order", {viewed}, {2, 4}},
        {"liked", {liked}, {2, 5}},
        {"viewed and liked together", {viewed, liked}, {2}},
        {"new and viewed leave nothing", {fresh, viewed}, {}},
        {"after a sort the filter keeps the sorted order", {viewedMost, fresh}, {1, 3, 5}},
    };
    const auto all = fixture();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto shown = Grid::applyOptions(all, c.values);
        // An empty result is still a list: New with Viewed gives a list of zero entries, not none.
        ASSERT_TRUE(shown);
        EXPECT_EQ(IDs(shown), c.expected);
    }
    EXPECT_FALSE(Grid::applyOptions(std::nullopt, {Grid::optionText(Grid::NewKey)})) << "no list stays no list";
}

TEST_F(ZOVAPlusSeeAllOptionsTest, AnEntryHasALineOfBusinessOnlyUnderAnIntegerEntityId) {
    struct Case {
        const char* name;
        std::optional<platform::Value> products;
        std::optional<std::int64_t> expected;
    };
    // Nothing is converted: the text "301" is not parsed, 301.5 is not cut to 301, and entityID
    // differs from entityId in the case of its last letter.
    const Case cases[] = {
        {"an integer", topicOf(301), 301},
        {"no products", std::nullopt, std::nullopt},
        {"an empty dictionary", platform::Value(platform::Dictionary{}), std::nullopt},
        {"not a dictionary", platform::Value(platform::Array{platform::Value(std::int64_t{301})}), std::nullopt},
        {"a text", platform::Value(platform::Dictionary{{"entityId", "301"}}), std::nullopt},
        {"a fraction", platform::Value(platform::Dictionary{{"entityId", 301.5}}), std::nullopt},
        {"another key", platform::Value(platform::Dictionary{{"entityID", std::int64_t{301}}}), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Grid::lineOfBusiness(make(Video{.id = 1, .products = c.products})), c.expected);
    }
    EXPECT_EQ(Grid::lineOfBusiness(zova::ZovaPlusEntry{}), std::nullopt) << "no asset";
}

TEST_F(ZOVAPlusSeeAllOptionsTest, ChosenLinesOfBusinessKeepEntriesOfEitherAndDropThoseWithoutOne) {
    auto shown = make({{.id = 1, .products = topicOf(301)},
                       {.id = 2, .products = topicOf(302)},
                       {.id = 3},
                       {.id = 4, .products = topicOf(303)},
                       {.id = 5, .products = topicOf(301)}});
    // The entries carry no title for their line, so matching goes by the ID: 301 keeps 1 and 5,
    // 303 keeps 4, and the result stays in the shown order. 2 has a line that was not chosen and 3
    // has none.
    EXPECT_EQ(IDs(Grid::keepLinesOfBusiness(shown, {{301, "Phones"}, {303, "Watches"}})), (std::vector<std::int64_t>{1, 4, 5}));
    EXPECT_EQ(IDs(Grid::keepLinesOfBusiness(shown, {{309, "Unknown"}})), std::vector<std::int64_t>{});
}

TEST_F(ZOVAPlusSeeAllOptionsTest, TheMergeKeepsOnlyTheShownEntriesTakingEachOnesFirstFreshMatch) {
    auto shown = make({{.id = 1}, {.id = 2}, {.id = 3}});
    shown.push_back(zova::ZovaPlusEntry{});  // no asset
    // ID 1 comes twice, with 10 and 99 views, to show that the first is taken; 4 is not among the
    // shown entries and must not be added.
    auto fresh = make({{.id = 3, .views = 30}, {.id = 1, .views = 10}, {.id = 4}, {.id = 1, .views = 99}});
    fresh.push_back(make(Video{.id = 9}));
    fresh.back().zovaPlusAsset->setAssetID(std::nullopt);  // an asset without an ID matches the missing asset

    auto merged = Grid::mergeEntries(shown, fresh);
    ASSERT_EQ(merged.size(), 3u);
    // Compares the record pointers themselves, so an old entry with updated numbers would not
    // pass.
    EXPECT_EQ(merged[0].zovaPlusAsset, fresh[1].zovaPlusAsset) << "the fresh record, the first of its ID";
    EXPECT_EQ(merged[1].zovaPlusAsset, fresh[0].zovaPlusAsset) << "in the shown order; 2 has no match and drops out";
    EXPECT_EQ(merged[2].zovaPlusAsset, fresh[4].zovaPlusAsset);
    EXPECT_TRUE(Grid::mergeEntries(std::nullopt, fresh).empty()) << "no shown list keeps nothing";
}

// Needs no fixture, since the count comes from the traits and the width passed in.
TEST(ZOVAPlusSeeAllColumnsTest, ColumnsFollowWidthSizeClassAndTextSize) {
    using platform::ContentSizeCategory;
    using platform::SizeClass;
    struct Case {
        SizeClass horizontal;
        ContentSizeCategory category;
        double width;
        std::size_t columns;
    };
    // Compact gives 2 columns at 374 and 3 at 375, which pins the threshold; regular gives 4. An
    // accessibility text size takes one away, 3 to 2 at 430 and 4 to 3 at 1024, whereas
    // ExtraExtraExtraLarge, an ordinary size, does not.
    const Case cases[] = {
        {SizeClass::Compact, ContentSizeCategory::Large, 374, 2},
        {SizeClass::Compact, ContentSizeCategory::Large, 375, 3},
        {SizeClass::Compact, ContentSizeCategory::ExtraExtraExtraLarge, 430, 3},
        {SizeClass::Regular, ContentSizeCategory::Large, 1024, 4},
        {SizeClass::Compact, ContentSizeCategory::AccessibilityMedium, 430, 2},
        {SizeClass::Regular, ContentSizeCategory::AccessibilityExtraExtraExtraLarge, 1024, 3},
    };
    for (const auto& c : cases) {
        platform::TraitCollection traits;
        traits.horizontalSizeClass = c.horizontal;
        traits.preferredContentSizeCategory = c.category;
        EXPECT_EQ(Grid::columnCount(traits, c.width), c.columns) << c.width << " wide, category " << static_cast<int>(c.category);
    }
}

}  // namespace gridoptionstest
