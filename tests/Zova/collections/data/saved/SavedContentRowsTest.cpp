/*
 * Checks how saved records become the rows of the saved-content list, and how those rows are
 * searched, sorted and told apart. In the store-backed tests a build reads the signed-in learner's
 * saved records, makes a row from each and joins it to its stored asset, collection or short
 * video; a row without content is dropped. fromSavedContent and withContent are also tested as
 * single steps, the second with a hand-made index. The ordering tests need no store and work on
 * plain rows, on the direction flags behind the sort buttons and on raw order values, the last of
 * which also pass through the shared session.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "Zova/collections/data/SortByType.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "tests/Zova/collections/data/saved/SavedContentRowsTestSupport.hpp"

namespace savedrowstest {
namespace {

using discovertest::Learner;
using discovertest::OtherLearner;
using zova::SavedContentIndex;

TEST_F(SavedRowsTest, RowsAreTheLearnersSavedRecordsWhoseContentIsStored) {
    struct Case {
        const char* name;
        std::int64_t id;
        std::optional<std::string> kind;
        // What gets stored under the ID, chosen apart from the kind text so that the two can
        // disagree.
        enum { AssetContent, CollectionContent, VideoContent, NoContent } content;
        bool isSaved = true;
        std::int64_t learner = Learner;
        const char* listedAs = nullptr;  // nullptr: left out
    };
    // The exact texts ASSET and ZOVAPLUS look for an asset and a short video; the other kinds
    // here, a missing one included, look for a collection. So "asset" in lower case is left out
    // although an asset 2005 is stored, and ASSET 9105 is left out although a collection has that
    // ID.
    const Case cases[] = {
        {"an asset", 2001, "ASSET", Case::AssetContent, true, Learner, "R:2001"},
        {"a short video", 3101, "ZOVAPLUS", Case::VideoContent, true, Learner, "Z:3101"},
        {"a collection", 9101, "RECOMMENDATION", Case::CollectionContent, true, Learner, "C:9101"},
        {"a course with its collection stored", 9102, "COURSE", Case::CollectionContent, true, Learner, "C:9102"},
        {"a course without a collection", 2007, "COURSE", Case::NoContent},
        {"a section", 9103, "SECTION", Case::CollectionContent, true, Learner, "C:9103"},
        {"no kind text", 9104, std::nullopt, Case::CollectionContent, true, Learner, "C:9104"},
        {"an asset whose record is missing", 2002, "ASSET", Case::NoContent},
        {"an asset unsaved on the device", 2003, "ASSET", Case::AssetContent, false},
        {"another learner's saved asset", 2004, "ASSET", Case::AssetContent, true, OtherLearner},
        {"an asset kind over a collection of that ID", 9105, "ASSET", Case::CollectionContent},
        {"a lower-case kind is a collection", 2005, "asset", Case::AssetContent},
    };
    std::string expected;
    // Raised before each record, from 1001 on, so the date order of the rows is the order of the
    // cases and the expected text can be built in the same loop.
    std::int64_t time = 1000;
    for (const auto& c : cases) {
        (void)savedRecord(c.id, c.kind, ++time, c.isSaved, c.learner);
        if (c.content == Case::AssetContent) (void)learnAsset(c.id, c.id);
        if (c.content == Case::CollectionContent) (void)collection(c.id, c.id);
        if (c.content == Case::VideoContent) (void)shortVideo(c.id, "Video " + std::to_string(c.id));
        if (c.listedAs) expected += (expected.empty() ? "" : " ") + std::string(c.listedAs);
    }
    saveMain();

    auto rows = SavedContentRows::build(SortByType::DateSavedAscending);
    ASSERT_TRUE(rows);
    EXPECT_EQ(listed(*rows), expected);
    for (const auto& row : *rows) {
        SCOPED_TRACE(row.assetID);
        EXPECT_TRUE(row.asset) << "every listed row has its content";
        // The principal ID is expected 10000 above the asset ID, so 2001 has 12001; mixing the two
        // up would show here.
        EXPECT_EQ(row.principalAssetID, row.assetID + 10000);
        EXPECT_EQ(row.partNumber, "");
        EXPECT_TRUE(row.title && !row.title->empty());
    }
    auto course = std::find_if(rows->begin(), rows->end(), [](const SavedAsset& row) { return row.assetID == 9102; });
    ASSERT_NE(course, rows->end());
    // The row is listed as a collection but keeps the record's own text, because the row's type
    // alone could no longer tell a course from a collection.
    EXPECT_EQ(course->recordAssetType, std::optional<std::string>("COURSE"));
    EXPECT_EQ(course->sourceTypeText(), "COURSE") << "the unsave names the record's own kind";
}

// A row's title is its own record's metadata's, whatever ID that metadata carries, none without
// metadata, another learner's record of the same ID not counting; stored or still pending.
TEST_F(SavedRowsTest, EachTitleIsWhatItsOwnRecordsMetadataHolds) {
    // Gives a record new metadata whose ID is not the record's own, so a title looked up by ID
    // instead of through the link would be missed. The if constexpr is required: the two record
    // classes have different setters, and only the branch that fits the argument types is
    // compiled.
    auto relink = [&](auto record, auto meta, std::int64_t otherID, const char* title) {
        meta->setTitle(std::string(title));
        if constexpr (std::is_same_v<decltype(record), std::shared_ptr<zova::NUVLearnAssetUserData>>) {
            meta->setAssetID(otherID);
            record->setMetaData(meta);
        } else {
            meta->setGuidedLearningID(otherID);
            record->setGuidedLearningMetaData(meta);
        }
    };
    // Kept because the steps below change this record's title and then take its metadata away.
    auto own = titledAsset(2101, "Bravo");
    relink(learnAsset(2102, 2102), main()->insert<zova::NUVLearnAssetMetaData>(), 2999, "Alpha");
    learnAsset(2103, 2103)->setMetaData(nullptr);
    titledCollection(9201, "Charlie");
    relink(collection(9202, 9202), main()->insert<zova::NUVGuidedLearningMetaData>(), 9999, "Delta");
    // The other learner's records share the IDs 2101 and 9201. Were they picked up, "Aardvark"
    // would appear among the titles and sort ahead of "Alpha".
    learnAsset(2101, 2101, OtherLearner)->metaData()->setTitle(std::string("Aardvark"));
    collection(9201, 9201, OtherLearner)->guidedLearningMetaData()->setTitle(std::string("Aardvark"));
    for (std::int64_t id : {2101, 2102, 2103}) (void)savedRecord(id, "ASSET");
    for (std::int64_t id : {9201, 9202}) (void)savedRecord(id, "RECOMMENDATION");
    saveMain();

    struct Step {
        const char* what;
        std::function<void()> change;
        const char* order;
        const char* titles;
    };
    // The steps build on each other and must stay in this order. Renaming Bravo to Echo moves 2101
    // from before Charlie to the end, first as a pending change and then saved. Without metadata
    // its title is missing, so it joins 2103 at the front, where both sort as empty text.
    const Step steps[] = {
        {"stored", [] {}, "R:2103 R:2102 R:2101 C:9201 C:9202", "- Alpha Bravo Charlie Delta"},
        {"a title changed, not saved", [&] { own->metaData()->setTitle(std::string("Echo")); },
         "R:2103 R:2102 C:9201 C:9202 R:2101", "- Alpha Charlie Delta Echo"},
        {"that change saved", [&] { saveMain(); }, "R:2103 R:2102 C:9201 C:9202 R:2101", "- Alpha Charlie Delta Echo"},
        {"a record's metadata taken away, not saved", [&] { own->setMetaData(nullptr); }, "R:2101 R:2103 R:2102 C:9201 C:9202",
         "- - Alpha Charlie Delta"},
    };
    auto shown = [](const std::vector<SavedAsset>& rows) {
        std::string text;
        for (const auto& row : rows) text += (text.empty() ? "" : " ") + row.title.value_or("-");
        return text;
    };
    for (const auto& step : steps) {
        step.change();
        auto rows = SavedContentRows::build(SortByType::TitleAscending);
        ASSERT_TRUE(rows) << step.what;
        EXPECT_EQ(listed(*rows), step.order) << step.what;
        EXPECT_EQ(shown(*rows), step.titles) << step.what;
    }
}

TEST_F(SavedRowsTest, WithoutALearnerThereIsNoListAndNothingIsRead) {
    (void)savedRecord(2001, "ASSET");
    (void)learnAsset(2001, 2001);
    saveMain();
    // Shows that there is a list while signed in, so its absence after signing out comes from the
    // missing learner and not from missing data.
    ASSERT_TRUE(SavedContentRows::build(SortByType::DateSavedAscending));
    signOut();
    EXPECT_FALSE(SavedContentRows::build(SortByType::DateSavedAscending)) << "no list: the screen keeps its rows";
    signIn(Learner);
    auto rows = SavedContentRows::build(SortByType::DateSavedAscending);
    ASSERT_TRUE(rows);
    EXPECT_EQ(listed(*rows), "R:2001");
}

TEST_F(SavedRowsTest, UnsavingACourseRowUnsavesItsCourseRecordAndNotACollectionOfTheSameID) {
    // The same ID saved as a course and as a collection: two records, two rows.
    (void)savedRecord(9102, "COURSE", 1);
    (void)savedRecord(9102, "RECOMMENDATION", 2);
    (void)savedRecord(9103, "SECTION", 3);
    (void)collection(9102, 9102);
    (void)collection(9103, 9103);
    saveMain();
    auto rows = SavedContentRows::build(SortByType::DateSavedAscending);
    ASSERT_TRUE(rows);
    // The two 9102 rows look alike in this text; the saved times 1 and 2 put the course first. The
    // indexes used next rely on that order.
    ASSERT_EQ(listed(*rows), "C:9102 C:9102 C:9103");

    discovertest::Discover::unsaveAsset({(*rows)[0], (*rows)[2]});
    // Matches on ID and kind together, since 9102 alone fits two records. No match gives an empty
    // value, which cannot pass for false.
    auto stateOf = [&](std::int64_t id, const char* kind) -> std::optional<bool> {
        for (const auto& record : all<zova::NUVSavedContent>())
            if (record->assetID() == id && record->assetType().value_or("") == kind) return record->isSaved();
        return std::nullopt;
    };
    EXPECT_EQ(stateOf(9102, "COURSE"), std::optional<bool>(false));
    EXPECT_EQ(stateOf(9103, "SECTION"), std::optional<bool>(false));
    EXPECT_EQ(stateOf(9102, "RECOMMENDATION"), std::optional<bool>(true));
    // A fresh build has to drop the two unsaved rows; the kind checked below shows that the 9102
    // left over is the collection and not the course.
    auto again = SavedContentRows::build(SortByType::DateSavedAscending);
    ASSERT_TRUE(again);
    EXPECT_EQ(listed(*again), "C:9102");
    EXPECT_EQ(again->front().sourceTypeText(), "RECOMMENDATION");
}

TEST_F(SavedRowsTest, CompletionTakesTheFirstRecordOfItsIDWithItsTitleAndANewIdentifier) {
    // Two assets share ID 5. The one that comes first in the list given to the index must win.
    auto first = titledAsset(5, "First");
    auto second = titledAsset(5, "Second");
    auto bare = learnAsset(6, 6);
    bare->setMetaData(nullptr);
    auto untitled = titledCollection(7, std::nullopt);
    auto video = shortVideo(8, "Clip");
    // Made with ID 0 and then stripped of it. If a missing ID were read as 0, this video would
    // match the row with ID 0 in the cases below.
    auto idless = shortVideo(0, "No ID");
    idless->setAssetID(std::nullopt);
    saveMain();
    SavedContentIndex index(std::vector{first, second, bare}, std::vector{untitled}, std::vector{video, idless});

    auto record = savedRecord(5, "ASSET", 42);
    auto row = SavedContentRows::fromSavedContent(*record);
    // Set by hand so the checks can show that completing a row carries over the fields it does not
    // fill itself.
    row.partNumber = "kept";
    auto completed = SavedContentRows::withContent(row, index);
    EXPECT_EQ(completed.asset, first);
    EXPECT_EQ(completed.title, std::optional<std::string>("First"));
    // Rows compare by identifier alone, so a completed row is no longer equal to the one it was
    // made from.
    EXPECT_NE(completed.identifier, row.identifier);
    EXPECT_NE(completed, row);
    EXPECT_EQ(completed.assetType, AssetType::Resource);
    EXPECT_EQ(completed.assetID, 5);
    EXPECT_EQ(completed.principalAssetID, 10005);
    EXPECT_EQ(completed.savedTimestamp, 42);
    EXPECT_EQ(completed.partNumber, "kept");
    EXPECT_EQ(completed.recordAssetType, std::optional<std::string>("ASSET"));

    struct Case {
        const char* name;
        AssetType type;
        std::int64_t id;
        std::shared_ptr<platform::ManagedObject> content;
        std::optional<std::string> title;
    };
    // The index holds a collection 7, yet rows of type Course or CollectionSection with that ID
    // stay as they are. In a build, course and section records already come out as Collection
    // rows, which is how they find their content.
    const Case cases[] = {
        {"an asset without metadata: content, no title", AssetType::Resource, 6, bare, std::nullopt},
        {"a collection without a title", AssetType::Collection, 7, untitled, std::nullopt},
        {"a short video", AssetType::ZovaPlus, 8, video, "Clip"},
        {"a record without an ID never matches", AssetType::ZovaPlus, 0, nullptr, std::nullopt},
        {"an ID of another kind", AssetType::Collection, 5, nullptr, std::nullopt},
        {"a course row is never completed", AssetType::Course, 7, nullptr, std::nullopt},
        {"a section row is never completed", AssetType::CollectionSection, 7, nullptr, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SavedAsset plain(c.type, c.id, c.id);
        auto done = SavedContentRows::withContent(plain, index);
        EXPECT_EQ(done.asset, c.content);
        EXPECT_EQ(done.title, c.title);
        // A new identifier goes with found content, not with a title: the asset without metadata
        // still gets one.
        EXPECT_EQ(done.identifier == plain.identifier, c.content == nullptr) << "unchanged rows keep their identity";
    }
    // A kind that was not fetched completes nothing.
    SavedContentIndex withoutAssets(std::nullopt, std::vector{untitled}, std::nullopt);
    EXPECT_FALSE(SavedContentRows::withContent(row, withoutAssets).asset);
}

TEST_F(SavedRowsTest, EveryBuildMakesNewRowsEqualOnlyToThemselves) {
    auto record = savedRecord(5, "ASSET");
    auto a = SavedContentRows::fromSavedContent(*record);
    auto b = SavedContentRows::fromSavedContent(*record);
    // A copy takes the identifier along, so it stays equal to its source even after its title is
    // changed.
    SavedAsset copy = a;
    EXPECT_NE(a, b) << "same record, different rows";
    EXPECT_EQ(a, copy);
    copy.title = "changed";
    EXPECT_EQ(a, copy) << "identity alone decides";
    // Three rows go in and two remain, since a and copy are equal.
    std::unordered_set<SavedAsset, zova::SavedAssetHash> set{a, b, copy};
    EXPECT_EQ(set.size(), 2u);
    // Equal rows must hash alike, or the set could hold both.
    EXPECT_EQ(zova::SavedAssetHash{}(a), zova::SavedAssetHash{}(copy));
}

TEST_F(SavedRowsTest, SearchMatchesATitleHoldingAnyTypedWord) {
    auto asset = titledAsset(1, "Selling Basics");
    auto course = titledCollection(2, "Selling Basics");
    auto untitled = titledCollection(3, std::nullopt);
    auto video = shortVideo(4, "Selling Basics");
    saveMain();
    // The IDs are fixed at 1 because the search looks only at the row's type and the title of its
    // record; the row's own title is left unset.
    auto row = [](AssetType type, std::shared_ptr<platform::ManagedObject> content) {
        SavedAsset made(type, 1, 1);
        made.asset = std::move(content);
        return made;
    };
    struct Case {
        const char* text;  // nullptr: no text at all
        bool matches;
    };
    // The text is split at spaces, and one word found anywhere in the title is enough, whatever
    // its case: "lling ba" matches by "lling". "sell-basics" stays a single word and is not in
    // "Selling Basics", and a text of spaces alone has no word to find.
    const Case texts[] = {
        {"sell", true},        {"BASICS", true}, {"x basics", true}, {"  basics  ", true}, {"lling ba", true},
        {nullptr, false},      {"", false},      {"   ", false},      {"sell-basics", false}, {"x y", false},
        {"basics\tx", false},  // a tab is no separator
    };
    const std::vector<std::pair<const char*, SavedAsset>> rows = {
        {"an asset", row(AssetType::Resource, asset)},
        {"a collection", row(AssetType::Collection, course)},
        {"a course row over a collection", row(AssetType::Course, course)},
        {"a short video", row(AssetType::ZovaPlus, video)},
    };
    for (const auto& [name, shown] : rows)
        for (const auto& c : texts) {
            SCOPED_TRACE(std::string(name) + " / " + (c.text ? "'" + std::string(c.text) + "'" : "none"));
            auto text = c.text ? std::optional<std::string>(c.text) : std::nullopt;
            EXPECT_EQ(SavedContentRows::matchesSearch(shown, text), c.matches);
        }
    // The record must be of the class the row's type calls for. The first mismatched row holds a
    // collection titled "Selling Basics", which would match "sell" under a Collection row but not
    // under Resource.
    const std::vector<std::pair<const char*, SavedAsset>> never = {
        {"a row without its record", row(AssetType::Resource, nullptr)},
        {"a record of another class", row(AssetType::Resource, course)},
        {"a short-video row over an asset", row(AssetType::ZovaPlus, asset)},
        {"an untitled collection", row(AssetType::Collection, untitled)},
    };
    for (const auto& [name, shown] : never) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(SavedContentRows::matchesSearch(shown, std::string("s")));
        EXPECT_FALSE(SavedContentRows::matchesSearch(shown, std::string("sell")));
    }
}

// ---- orders, without a store

SavedAsset orderRow(AssetType type, std::optional<std::string> title, std::int64_t time) {
    // One number serves as asset ID, principal ID and saved time, so a case needs to state only
    // the time.
    SavedAsset row(type, time, time, time);
    row.title = std::move(title);
    return row;
}

std::string orderTitles(const std::vector<SavedAsset>& rows) {
    std::string text;
    for (const auto& row : rows) text += (text.empty() ? "" : ",") + row.title.value_or("(none)");
    return text;
}

TEST(SavedRowsOrderTest, EachOrderSortsByItsKeyAndDirection) {
    // The times 3, 1, 4 and 2 differ from both the title order and the order given here, so
    // sorting by the wrong key gives a different text.
    const std::vector<SavedAsset> rows = {
        orderRow(AssetType::Resource, "beta", 3),
        orderRow(AssetType::Resource, "Alpha", 1),
        orderRow(AssetType::ZovaPlus, "aardvark", 4),
        orderRow(AssetType::Collection, "Gamma", 2),
    };
    struct Case {
        SortByType order;
        const char* titles;
    };
    // By content type, Resource comes before Collection and Collection before ZovaPlus. The
    // descending orders are full reversals, so the two Resource rows change places too:
    // "Alpha,beta" becomes "beta,Alpha".
    const Case cases[] = {
        {SortByType::ContentTypeAscending, "Alpha,beta,Gamma,aardvark"},
        {SortByType::ContentTypeDescending, "aardvark,Gamma,beta,Alpha"},
        {SortByType::DateSavedAscending, "Alpha,Gamma,beta,aardvark"},
        {SortByType::DateSavedDescending, "aardvark,beta,Gamma,Alpha"},
        {SortByType::TitleAscending, "aardvark,Alpha,beta,Gamma"},
        {SortByType::TitleDescending, "Gamma,beta,Alpha,aardvark"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(zova::sortByTypeName(c.order)));
        // A new copy for each case, so every sort starts from the same arrangement and not from
        // the last result.
        auto sorted = rows;
        SavedContentRows::sort(sorted, c.order);
        EXPECT_EQ(orderTitles(sorted), c.titles);
        // The comparison agrees with the sort: nothing later belongs before anything earlier.
        for (std::size_t i = 0; i < sorted.size(); ++i)
            for (std::size_t j = i + 1; j < sorted.size(); ++j)
                EXPECT_FALSE(SavedContentRows::isOrderedBefore(sorted[j], sorted[i], c.order)) << j << " before " << i;
    }
}

TEST(SavedRowsOrderTest, TitlesCompareWithoutCaseAndAMissingTitleIsEmptyText) {
    struct Case {
        const char* name;
        std::optional<std::string> a, b;
        bool aBeforeB, bBeforeA;
    };
    // Case folding puts "apple" before "BANANA", and the composed and decomposed spellings of
    // "café" count as equal. Beyond that, code points decide: z is U+007A and é is U+00E9, so
    // "zebra" comes before "éclair".
    const Case cases[] = {
        {"case aside", "apple", "BANANA", true, false},
        {"equal but for case: neither first", "Same", "sAME", false, false},
        {"a missing title is empty text", std::nullopt, "a", true, false},
        {"missing and empty are equal", std::nullopt, "", false, false},
        {"canonically equal texts", "caf\u00e9", "cafe\u0301", false, false},
        {"plain code point order, not the locale's", "zebra", "\u00e9clair", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = orderRow(AssetType::Resource, c.a, 1), b = orderRow(AssetType::Resource, c.b, 1);
        EXPECT_EQ(SavedContentRows::isOrderedBefore(a, b, SortByType::TitleAscending), c.aBeforeB);
        EXPECT_EQ(SavedContentRows::isOrderedBefore(b, a, SortByType::TitleAscending), c.bBeforeA);
        // Descending swaps the two sides rather than negating the answer. Equal titles therefore
        // stay unordered both ways, as a sort needs; a negation would claim each comes before the
        // other.
        EXPECT_EQ(SavedContentRows::isOrderedBefore(b, a, SortByType::TitleDescending), c.aBeforeB);
        EXPECT_FALSE(SavedContentRows::isOrderedBefore(a, b, SortByType::DateSavedAscending)) << "same time: no order";
    }
}

TEST(SavedRowsOrderTest, APickedKeyAlternatesItsDirectionOnItsOwnFlag) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        std::vector<std::int64_t> raw;
    };
    // A key's first pick gives key + 3, its next the key itself. For 0, 1, 0, 2, 1 that is 3, 4,
    // then 0 as key 0 turns round, then 5 for the fresh key 2 and 1 as key 1 turns round. In the
    // last case key 3 gives 0 without touching a flag, so the final pick of key 0 is still its
    // second and gives 0.
    const Case cases[] = {
        {"each key descending first", {0, 1, 2}, {3, 4, 5}},
        {"then ascending, then descending again", {1, 1, 1}, {4, 1, 4}},
        {"keys alternate on their own", {0, 1, 0, 2, 1}, {3, 4, 0, 5, 1}},
        {"another key gives date ascending and changes no flag", {7, -1, 0, 3, 0}, {0, 0, 3, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // New for each case, because the flags remember earlier picks.
        zova::SortDirections directions;
        std::vector<std::int64_t> got;
        for (int key : c.keys) got.push_back(zova::rawValue(directions.nextSortOrder(key)));
        EXPECT_EQ(got, c.raw);
    }
    zova::SortDirections fresh;
    EXPECT_EQ(fresh, zova::SortDirections{}) << "all false on a new screen";
    (void)fresh.nextSortOrder(5);
    // 5 is a valid raw order but not a key, so the pick leaves the flags equal to a fresh set.
    EXPECT_EQ(fresh, zova::SortDirections{});
}

TEST(SavedRowsOrderTest, RawValuesOutsideTheSixReadAsDateSavedAscending) {
    struct Case {
        std::int64_t raw;
        SortByType order;
        bool known;
    };
    const Case cases[] = {
        {0, SortByType::DateSavedAscending, true},  {1, SortByType::TitleAscending, true},
        {2, SortByType::ContentTypeAscending, true}, {3, SortByType::DateSavedDescending, true},
        {4, SortByType::TitleDescending, true},     {5, SortByType::ContentTypeDescending, true},
        {6, SortByType::DateSavedAscending, false}, {9, SortByType::DateSavedAscending, false},
        {-1, SortByType::DateSavedAscending, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        // Unknown values fall back to the order with raw value 0; only sortByTypeFromRaw, checked
        // next, tells them apart by returning nothing.
        EXPECT_EQ(zova::sortByTypeOrDefault(c.raw), c.order);
        EXPECT_EQ(zova::sortByTypeFromRaw(c.raw).has_value(), c.known);
        if (c.known) {
            // The raw values hold the key and the direction together: 4 is above 2, so descending,
            // and 4 % 3 is 1, the title key. Renumbering the orders would break this.
            EXPECT_EQ(zova::isDescending(c.order), c.raw > 2);
            EXPECT_EQ(int(zova::sortKeyOf(c.order)), c.raw % 3);
        }
    }
    auto& session = zova::NUVAppSession::sharedSession();
    // The session is shared by the whole process, so its order is remembered here and put back at
    // the end for the tests that follow.
    auto kept = session.savedContentSortBy();
    session.setSavedContentSortBy(9);
    EXPECT_EQ(zova::sessionSortByType(), SortByType::DateSavedAscending);
    session.setSavedContentSortBy(1);
    EXPECT_EQ(zova::sessionSortByType(), SortByType::TitleAscending);
    zova::SortDirections directions;
    // The session is at title ascending, yet the first pick of the title key still gives
    // descending, as on a fresh screen.
    EXPECT_EQ(directions.nextSortOrder(1), SortByType::TitleDescending) << "the session's order sets no flag";
    session.setSavedContentSortBy(kept);
}

}  // namespace
}  // namespace savedrowstest
