/*
 * Checks fetching from the store against six assets with known titles, ratings and flags. The
 * fixture saves those rows and a few related records before each test, and a helper turns a
 * predicate and sort order into the list of asset IDs found, so most checks compare short ID
 * lists. The tests run predicates, sorting, paging, dictionary results and prefetching against
 * saved rows, and several repeat the question with unsaved changes in the context, where the
 * answer must follow what the records now show. Requests that make no sense for the model must
 * fail with an error rather than return an empty result.
 */
#include <gtest/gtest.h>

#include "Platform/foundation/Locale.hpp"
#include "tests/Platform/store/StoreFixture.hpp"

// The using-directives stay in this file, also in a unity build.
namespace fetchtest {

using namespace storetest;

using platform::Array;
using platform::CaseInsensitive;
using platform::DiacriticInsensitive;
using platform::FetchRequest;
using platform::Key;
using platform::Predicate;
using platform::SortDescriptor;
using platform::Value;

namespace {

// Tests share these rows by asset ID, so a changed or added row shifts the expected lists
// throughout the file. Assets 3, 4, 5 and 6 have no learner record, and only asset 6 has a
// category.
class PlatformStoreFetchTest : public PlatformStoreTest {
protected:
    // Everything is saved at the end, so each test starts with stored rows and no pending changes;
    // what it then alters is its own overlay.
    void SetUp() override {
        PlatformStoreTest::SetUp();
        // An empty optional leaves that attribute nil, which the "keeps nil" cases depend on.
        struct Row {
            std::int64_t id;
            std::optional<std::string> title;
            std::optional<double> rating;
            std::optional<bool> featured;
        };
        // Each row serves particular cases: 1 and 2 differ by accent and letter case, 2 and 3 hold
        // the LIKE wildcards % and _, 4 holds a quote and SQL text, 5 has no title, and 3 has
        // neither rating nor flag.
        std::vector<Row> rows = {
            {1, "Éclair recipes", 4.5, true},   {2, "eclairs at 50% off", 3.0, false}, {3, "under_score", std::nullopt, std::nullopt},
            {4, "O'Brien; DROP TABLE Asset;--", 1.0, true}, {5, std::nullopt, 2.0, false}, {6, "zebra", 5.0, true},
        };
        for (const Row& row : rows) {
            auto a = main->insert<Asset>();
            a->setAssetID(row.id);
            a->setTitle(row.title);
            a->setRating(row.rating);
            a->setIsFeatured(row.featured);
        }
        auto program = main->insert<Program>();
        program->setLearnerID("L1");
        auto record = main->insert<LearnerRecord>();
        record->setLearnerID("L1");
        record->setCompleted(true);
        // The assets are not saved yet at this point, so the lookup relies on a fetch that
        // includes pending inserts.
        record->setAsset(assetByID(1));
        // Completed is left unset on this record, so conditions on completed == true match only
        // the L1 record.
        auto other = main->insert<LearnerRecord>();
        other->setLearnerID("L2");
        other->setAsset(assetByID(2));
        auto category = main->insert<Category>();
        category->setName("News");
        category->assets().add(assetByID(6));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on rows
        // that were not stored.
        ASSERT_TRUE(main->save());
    }
    // Fetches every asset in the main context and scans for the ID, so it also sees pending
    // inserts and changes. Returns null when no asset has the ID; callers dereference the result
    // directly and must ask for one that exists.
    std::shared_ptr<Asset> assetByID(std::int64_t id) {
        for (auto& a : all<Asset>(main))
            if (a->assetID() == id) return a;
        return nullptr;
    }
    // Runs the fetch in the main context unless another is given, and keeps the order of the
    // result. Without a sort the caller gets whatever order the fetch yields.
    std::vector<std::int64_t> ids(const std::optional<Predicate>& predicate, std::vector<SortDescriptor> sort = {},
                                  const std::shared_ptr<platform::ManagedObjectContext>& context = nullptr) {
        FetchRequest request = FetchRequest::of<Asset>();
        request.predicate = predicate;
        request.sortDescriptors = std::move(sort);
        platform::Error error;
        auto result = (context ? context : main)->fetch<Asset>(request, &error);
        // A failed fetch also ends as an empty list, so this check is what tells it apart from a
        // predicate that matches nothing, as in the "empty IN" case.
        EXPECT_TRUE(result) << error.localizedDescription();
        std::vector<std::int64_t> out;
        // An asset without an ID shows up as -1 instead of being dropped, so it cannot go
        // unnoticed in a comparison.
        if (result)
            for (auto& a : *result) out.push_back(a->assetID().value_or(-1));
        return out;
    }
};


// Long lists go to SQLite another way than short ones; what they pick must not change.
TEST_F(PlatformStoreFetchTest, LongInListsPickWhatShortOnesDo) {
    // Puts 60 unmatched numbers in front of the wanted values, so two wanted values make a list of
    // 62 and the ones that matter come last.
    auto padded = [](std::vector<Value> wanted) {
        Array list;
        for (int n = 1000; n < 1060; ++n) list.emplace_back(n);  // none of them stored
        for (auto& v : wanted) list.push_back(std::move(v));
        return list;
    };
    // The text list is built the same way: 50 titles that no row has, then the titles of assets 6
    // and 4.
    Array texts;
    for (int n = 0; n < 50; ++n) texts.emplace_back("title " + std::to_string(n));
    texts.emplace_back("zebra");
    texts.emplace_back("O'Brien; DROP TABLE Asset;--");
    struct Case {
        const char* what;
        Predicate predicate;
        std::vector<std::int64_t> expected;
    };
    // Nil counts as not being in a list: for NOT IN with 3 and 5, asset 3 without a rating stays,
    // while 2 (3.0) and 6 (5.0) go. Whole numbers must equal stored reals, so 3 finds 3.0. In the
    // last case asset 2 is in the list but is not featured, leaving 1 and 6.
    const Case cases[] = {
        {"IN", Key("assetID").in(padded({Value(2), Value(4)})), {2, 4}},
        {"NOT IN", Key("assetID").notIn(padded({Value(2), Value(4)})), {1, 3, 5, 6}},
        {"NOT IN keeps nil", Key("rating").notIn(padded({Value(3), Value(5)})), {1, 3, 4, 5}},
        {"whole numbers against reals", Key("rating").in(padded({Value(3), Value(5)})), {2, 6}},
        {"a real among them", Key("rating").in(padded({Value(4.5), Value(2)})), {1, 5}},
        {"texts", Key("title").in(texts), {4, 6}},
        {"with another condition", Key("assetID").in(padded({Value(1), Value(2), Value(6)})) && Key("isFeatured") == true, {1, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto found = ids(c.predicate, {SortDescriptor("assetID", true)});
        EXPECT_EQ(found, c.expected);
    }
    // An unsaved record in the list is found as well.
    auto fresh = main->insert<Asset>();
    // 1059 is the last of the padding numbers, so the unsaved asset matches through the padding
    // and asset 2 through the wanted value.
    fresh->setAssetID(1059);
    EXPECT_EQ(ids(Key("assetID").in(padded({Value(2)})), {SortDescriptor("assetID", true)}), (std::vector<std::int64_t>{2, 1059}));
}

TEST_F(PlatformStoreFetchTest, PredicatesMatchAsDocumented) {
    struct Case {
        const char* what;
        Predicate predicate;
        std::vector<std::int64_t> expected;
    };
    const auto cd = CaseInsensitive | DiacriticInsensitive;
    // None of the first 150 prefixes matches a title; only the 151st, "Zebra", finds asset 6. A
    // translation that dropped the tests after the first hundred would return nothing.
    std::vector<Predicate> prefixes;
    for (int i = 0; i < 150; ++i) prefixes.push_back(Key("title").beginsWith("nothing " + std::to_string(i), cd));
    prefixes.push_back(Key("title").beginsWith("Zebra", cd));
    const Predicate manyPrefixes = Predicate::orPredicate(prefixes);
    // Nil never satisfies an ordering test, but it does satisfy != and the negation of a failed
    // test. With rating > 2.0 negated, asset 3 (nil) joins 4 (1.0) and 5 (2.0). A nested condition
    // in ANY must hold for one and the same related record, and noneRelated is true only where
    // there is no related record at all.
    std::vector<Case> cases = {
        {"==", Key("assetID") == 3, {3}},
        {"!= keeps nil", Key("rating") != 3.0, {1, 3, 4, 5, 6}},
        {"<", Key("rating") < 3.0, {4, 5}},
        {"<=", Key("rating") <= 3.0, {2, 4, 5}},
        {">", Key("rating") > 3.0, {1, 6}},
        {">= integer against real", Key("rating") >= 4, {1, 6}},
        {"IN", Key("assetID").in(Array{Value(2), Value(4), Value(99)}), {2, 4}},
        {"NOT IN keeps nil", Key("rating").notIn(Array{Value(1.0), Value(2.0)}), {1, 2, 3, 6}},
        {"empty IN", Key("assetID").in(Array{}), {}},
        {"nil", Key("title") == nullptr, {5}},
        {"not nil", Key("title").isNotNil(), {1, 2, 3, 4, 6}},
        {"BEGINSWITH exact case", Key("title").beginsWith("eclair"), {2}},
        {"BEGINSWITH [cd]", Key("title").beginsWith("ECLAIR", cd), {1, 2}},
        {"an OR of BEGINSWITH [cd]", Key("title").beginsWith("ÉCL", cd) || Key("title").beginsWith("ZEB", cd), {1, 2, 6}},
        {"an OR of BEGINSWITH [c] keeps accents apart",
         Key("title").beginsWith("ÉCL", CaseInsensitive) || Key("title").beginsWith("UNDER_", CaseInsensitive), {1, 3}},
        {"an OR of exact-case BEGINSWITH", Key("title").beginsWith("eclair") || Key("title").beginsWith("Zebra"), {2}},
        {"an OR of BEGINSWITH beyond one call's 100 tests", manyPrefixes, {6}},
        {"an OR of BEGINSWITH and another test", Key("title").beginsWith("zeb", cd) || Key("assetID") == 3, {3, 6}},
        {"CONTAINS [c] keeps accents apart", Key("title").contains("ÉCLAIR", CaseInsensitive), {1}},
        {"ENDSWITH", Key("title").endsWith("ra"), {6}},
        {"==[cd]", Key("title").equals("ZEBRA", cd), {6}},
        {"!=[cd] keeps nil", !Key("title").equals("zebra", cd), {1, 2, 3, 4, 5}},
        {"% is a plain character", Key("title").contains("%"), {2}},
        {"_ is a plain character", Key("title").contains("_"), {3}},
        {"a lone % matches no other title", Key("title").equals("%", cd), {}},
        {"quotes and SQL are plain text", Key("title") == "O'Brien; DROP TABLE Asset;--", {4}},
        {"AND / OR", Key("isFeatured") == true && (Key("rating") > 4.0 || Key("assetID") == 4), {1, 4, 6}},
        {"NOT of nil is true", !(Key("rating") > 2.0), {3, 4, 5}},
        {"key path through a to-one (LearnerRecord side)", Predicate::any("userData", Key("asset.assetID") == 1), {1}},
        {"ANY", Predicate::any("userData", Key("learnerID") == "L2"), {2}},
        {"ANY with a nested condition", Predicate::any("userData", Key("completed") == true && Key("learnerID") == "L1"), {1}},
        {"no related record", Predicate::noneRelated("userData"), {3, 4, 5, 6}},
        {"ANY over a join table", Predicate::any("categories", Key("name") == "News"), {6}},
        {"no related record over a join table", !Predicate::noneRelated("categories"), {6}},
    };
    // These fetches carry no sort, so the ascending lists also rely on unsorted rows coming back
    // in the order they were inserted.
    for (auto& c : cases) EXPECT_EQ(ids(c.predicate), c.expected) << c.what;
    // The table survived the hostile value.
    EXPECT_EQ(ids(std::nullopt).size(), 6u);
}

// A predicate that does not fit the model must be refused as an invalid request, since an empty
// result would look like a valid answer. The cases cover missing keys, values of the wrong type, a
// to-many used as a plain key and a list that mixes numbers and text.
TEST_F(PlatformStoreFetchTest, WrongKeysAndTypesFailTheFetch) {
    struct Case {
        const char* what;
        Predicate predicate;
    };
    std::vector<Case> cases = {
        {"unknown key", Key("nope") == 1},
        {"text against integer", Key("assetID") == "1"},
        {"integer against text", Key("title") == 1},
        {"text test on a number", Key("assetID").contains("1")},
        {"to-many as a key", Key("userData") == 1},
        {"through a to-many", Key("userData.learnerID") == "L1"},
        {"mixed IN", Key("assetID").in(Array{Value(1), Value("2")})},
        {"transformable", Key("tokens") == 1},
    };
    for (auto& c : cases) {
        FetchRequest request = FetchRequest::of<Asset>();
        request.predicate = c.predicate;
        // A new error for each case keeps the code left by the previous one from satisfying the
        // check.
        platform::Error error;
        EXPECT_FALSE(main->fetch(request, &error)) << c.what;
        EXPECT_EQ(error.code, platform::StoreInvalidRequest) << c.what;
    }
    // For an unknown entity only the failure itself is checked, not its code.
    platform::Error error;
    EXPECT_FALSE(main->fetch(FetchRequest("NoSuchEntity"), &error));
}

TEST_F(PlatformStoreFetchTest, SortsLimitsAndOffsets) {
    using C = SortDescriptor::Comparison;
    // Nil sorts before every number when ascending and after them all when descending: asset 3 is
    // first here and last in the next check, with 4 (1.0), 5 (2.0), 2 (3.0), 1 (4.5) and 6 (5.0)
    // in between.
    EXPECT_EQ(ids(std::nullopt, {{"rating", true, C::Default}}), (std::vector<std::int64_t>{3, 4, 5, 2, 1, 6}));
    EXPECT_EQ(ids(std::nullopt, {{"rating", false, C::Default}}), (std::vector<std::int64_t>{6, 1, 2, 5, 4, 3}));
    // Plain text order is by bytes: upper case and accented letters sort apart.
    EXPECT_EQ(ids(Key("title").isNotNil(), {{"title", true, C::Default}}), (std::vector<std::int64_t>{4, 2, 3, 6, 1}));
    // The localized comparison depends on the current locale, so it is pinned here. Under it É
    // sorts with e, which moves asset 1 from last place to first.
    platform::Locale::setCurrent("en_US");
    EXPECT_EQ(ids(Key("title").isNotNil(), {{"title", true, C::LocalizedCaseInsensitive}}),
              (std::vector<std::int64_t>{1, 2, 4, 3, 6}));
    // The same order when the context's pending changes make it sort in memory.
    assetByID(5)->setRating(2.5);
    // The pending change is on asset 5, which has no title and is filtered out, so the expected
    // lists stay exactly as they were before it.
    EXPECT_EQ(ids(Key("title").isNotNil(), {{"title", true, C::LocalizedCaseInsensitive}}),
              (std::vector<std::int64_t>{1, 2, 4, 3, 6}));
    EXPECT_EQ(ids(Key("title").isNotNil(), {{"title", true, C::Default}}), (std::vector<std::int64_t>{4, 2, 3, 6, 1}));
    // The locale is set through a static call and would outlast this test; the checks above do not
    // stop on failure, so this line is still reached after one of them fails.
    platform::Locale::resetCurrent();
    main->rollback();
    FetchRequest request = FetchRequest::of<Asset>();
    request.sortDescriptors = {{"assetID", false}};
    request.fetchLimit = 2;
    // In descending order the IDs are 6, 5, 4, 3, 2, 1; skipping one and taking two gives 5 and 4.
    request.fetchOffset = 1;
    auto page = main->fetch<Asset>(request);
    ASSERT_TRUE(page);
    ASSERT_EQ(page->size(), 2u);
    EXPECT_EQ((*page)[0]->assetID(), 5);
    EXPECT_EQ((*page)[1]->assetID(), 4);
    // The count obeys the limit and offset too: 2, not the 6 stored assets.
    EXPECT_EQ(main->count(request), 2u);
    // Sorting through a to-one.
    FetchRequest records = FetchRequest::of<LearnerRecord>();
    // L2 points to asset 2 and L1 to asset 1, so descending order puts L2 first.
    records.sortDescriptors = {{"asset.assetID", false}};
    auto sorted = main->fetch<LearnerRecord>(records);
    ASSERT_TRUE(sorted);
    EXPECT_EQ((*sorted)[0]->learnerID(), "L2");
}

// One request is asked for object IDs, a count and dictionaries in turn; the featured assets 1, 4
// and 6 must come out each time.
TEST_F(PlatformStoreFetchTest, ResultKinds) {
    FetchRequest request = FetchRequest::of<Asset>();
    request.predicate = Key("isFeatured") == true;
    request.sortDescriptors = {{"assetID", true}};
    auto idsOnly = main->fetchObjectIDs(request);
    ASSERT_TRUE(idsOnly);
    ASSERT_EQ(idsOnly->size(), 3u);
    EXPECT_EQ((*idsOnly)[0].entity->name(), "Asset");
    EXPECT_EQ(main->count(request), 3u);
    request.propertiesToFetch = {"assetID", "rating"};
    auto rows = main->fetchDictionaries(request);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 3u);
    EXPECT_EQ((*rows)[0]["assetID"], Value(1));
    EXPECT_EQ((*rows)[0]["rating"], Value(4.5));
    // A property that was not asked for must be missing from the row, not present with an empty
    // value.
    EXPECT_FALSE((*rows)[0].contains("title"));
    request.propertiesToFetch = {"nope"};
    EXPECT_FALSE(main->fetchDictionaries(request));
}

// A value read through a to-one is the related record's, none where there is no related record;
// with changes pending it is what the records show; a path that does not run through to-ones to
// a value is refused.
TEST_F(PlatformStoreFetchTest, DictionariesThroughToOne) {
    // The two extra records separate two kinds of missing value: L3 has no asset at all, while L4
    // has asset 5, whose title is nil.
    auto alone = main->insert<LearnerRecord>();
    alone->setLearnerID("L3");
    auto untitled = main->insert<LearnerRecord>();
    untitled->setLearnerID("L4");
    untitled->setAsset(assetByID(5));
    ASSERT_TRUE(main->save());
    FetchRequest request = FetchRequest::of<LearnerRecord>();
    request.sortDescriptors = {{"learnerID", true}};
    request.propertiesToFetch = {"learnerID", "asset.title", "asset.assetID"};
    // Renders each row as learner=title/asset ID. A dash means the key is absent and a question
    // mark means it is present without text, so the expected lists also require nil values to be
    // left out of the row. The request is captured by reference, so later changes to its
    // properties take effect on the next call.
    auto titled = [&] {
        std::vector<std::string> seen;
        auto rows = main->fetchDictionaries(request);
        if (!rows) return std::vector<std::string>{"failed"};
        for (const auto& row : *rows) {
            const std::string* title = row["asset.title"].text();
            seen.push_back(*row["learnerID"].text() + "=" + (title ? *title : row.contains("asset.title") ? "?" : "-") + "/" +
                           (row.contains("asset.assetID") ? std::to_string(*row["asset.assetID"].integerValue()) : "-"));
        }
        return seen;
    };
    // L4 reads "-/5": the related asset is there and gives its ID, but it has no title to give.
    const std::vector<std::string> stored = {"L1=Éclair recipes/1", "L2=eclairs at 50% off/2", "L3=-/-", "L4=-/5"};
    EXPECT_EQ(titled(), stored);

    // Pending: a retitled asset, a record given an asset, one whose asset is taken away.
    assetByID(1)->setTitle(std::string("Choux"));
    alone->setAsset(assetByID(6));
    untitled->setAsset(nullptr);
    EXPECT_EQ(titled(), (std::vector<std::string>{"L1=Choux/1", "L2=eclairs at 50% off/2", "L3=zebra/6", "L4=-/-"}));
    // The rollback discards all three pending edits, so the same request must give the stored
    // values again.
    main->rollback();
    EXPECT_EQ(titled(), stored);
    // A name given twice is read twice into one key.
    request.propertiesToFetch = {"learnerID", "asset.title", "asset.assetID", "learnerID"};
    EXPECT_EQ(titled(), stored);
    auto twice = main->fetchDictionaries(request);
    ASSERT_TRUE(twice);
    // Four names were asked for, and the repeated learnerID leaves three keys.
    EXPECT_EQ(twice->front().size(), 3u);

    // In order: an unknown last key, a step through a plain attribute, a path ending at a to-many,
    // a path through a to-many, and a path with nothing after the dot.
    for (const char* wrong : {"asset.nope", "learnerID.title", "asset.userData", "asset.userData.learnerID", "asset."}) {
        request.propertiesToFetch = {"learnerID", wrong};
        platform::Error error;
        EXPECT_FALSE(main->fetchDictionaries(request, &error)) << wrong;
        // The message must contain the refused path; learnerID is valid on its own, so the second
        // name is what fails the fetch.
        EXPECT_NE(error.localizedDescription().find(wrong), std::string::npos) << error.localizedDescription();
    }
}

TEST_F(PlatformStoreFetchTest, PendingChangesAreOverlaid) {
    // A pending insert that matches is included; one that does not is not.
    auto fresh = main->insert<Asset>();
    fresh->setAssetID(7);
    fresh->setRating(9.0);
    auto miss = main->insert<Asset>();
    miss->setAssetID(8);
    miss->setRating(0.5);
    // A pending change that stops a stored record matching leaves it out; one that starts it
    // matching brings it in; a pending deletion leaves it out.
    assetByID(6)->setRating(0.0);
    // This raises asset 2 from 3.0 to 8.0, over the threshold, while the line before takes asset 6
    // from 5.0 to 0.0, below it.
    assetByID(2)->setRating(8.0);
    main->deleteObject(assetByID(1));
    // Asset 7 (9.0) and asset 2 (8.0) remain. Stored rows alone would have given 6 and 1.
    EXPECT_EQ(ids(Key("rating") > 4.0, {{"rating", false}}), (std::vector<std::int64_t>{7, 2}));
    FetchRequest request = FetchRequest::of<Asset>();
    request.predicate = Key("rating") > 4.0;
    EXPECT_EQ(main->count(request), 2u);
    request.sortDescriptors = {{"rating", true}};
    // The limit has to apply after the pending changes are merged. Cutting the stored rows to one
    // first would pick asset 1 (4.5), which is deleted here, and asset 2 would be missed.
    request.fetchLimit = 1;
    EXPECT_EQ(main->fetch<Asset>(request)->at(0)->assetID(), 2);
    // Another context sees the stored state only.
    auto other = privateContext();
    std::vector<std::int64_t> seen;
    // The other context is used only inside its own performAndWait block, and the result is copied
    // out through seen, which is filled by the time the call returns.
    other->performAndWait([&] { seen = ids(Key("rating") > 4.0, {{"rating", false}}, other); });
    EXPECT_EQ(seen, (std::vector<std::int64_t>{6, 1}));
}

// Unsaved records are kept by table: a parent entity's fetch finds its kinds' pending inserts,
// a kind's fetch only its own, and another table's fetch none of them.
TEST_F(PlatformStoreFetchTest, PendingInsertsAreFoundThroughTheirTable) {
    // A failed count becomes 99, a number no check expects, so it cannot pass as a real count.
    auto count = [&](const char* entity, std::optional<Predicate> predicate = std::nullopt) {
        FetchRequest request(entity);
        request.predicate = std::move(predicate);
        return main->count(request).value_or(99);
    };
    const std::size_t assets = count("Asset");
    ASSERT_EQ(count("Collection"), 1u);  // the stored program
    auto program = main->insert<Program>();
    program->setTitle("p");
    auto task = main->insert<Task>();
    task->setTitle("t");
    task->setProgram(program);
    // One stored program plus the pending program and the pending task, both of which are kinds of
    // Collection.
    EXPECT_EQ(count("Collection"), 3u);
    EXPECT_EQ(count("Collection", Key("title") == "t"), 1u);
    EXPECT_EQ(count("Program"), 2u);
    EXPECT_EQ(count("Task"), 1u);
    EXPECT_EQ(count("Section"), 0u);
    EXPECT_EQ(count("Asset"), assets);
}

// Checks a two-step path and a path over a join table. The positions used below, 0 for asset 1 and
// 5 for asset 6, rely on the unsorted fetch returning rows in insertion order.
TEST_F(PlatformStoreFetchTest, PrefetchLoadsRelatedRecords) {
    open();
    FetchRequest request = FetchRequest::of<Asset>();
    request.relationshipKeyPathsForPrefetching = {"userData.asset", "categories"};
    auto assets = main->fetch<Asset>(request);
    ASSERT_TRUE(assets);
    auto first = (*assets)[0];
    auto records = first->userData().objects();
    ASSERT_EQ(records.size(), 1u);
    // This has to come before any attribute of the record is read, because reading one can itself
    // load a fault and hide a prefetch that did nothing.
    EXPECT_FALSE(records[0]->isFault());
    EXPECT_EQ(records[0]->learnerID(), "L1");
    EXPECT_EQ((*assets)[5]->categories().objects().at(0)->name(), "News");
}

TEST_F(PlatformStoreFetchTest, ToOnesCompareByTheirRecord) {
    auto first = assetByID(1);
    // A to-one is compared with the primary key of the related record's object ID, not with its
    // assetID attribute.
    auto records = all<LearnerRecord>(main, Key("asset") == first->objectID().primaryKey);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->learnerID(), "L1");
    // A to-many reached through a to-one, in the database and (with changes pending) in memory.
    auto throughAsset = Predicate::any("asset.userData", Key("completed") == true);
    EXPECT_EQ(all<LearnerRecord>(main, throughAsset).size(), 1u);
    // Only L1 is completed, and its asset reaches back to that same record, so clearing the flag
    // leaves no match; setting it again restores one while the context still decides from its
    // unsaved state.
    records[0]->setCompleted(false);
    EXPECT_TRUE(all<LearnerRecord>(main, throughAsset).empty());
    records[0]->setCompleted(true);
    EXPECT_EQ(all<LearnerRecord>(main, throughAsset).size(), 1u);
    records[0]->setAsset(nullptr);
    // Pending: the overlay judges the changed record on its unsaved to-one.
    EXPECT_TRUE(all<LearnerRecord>(main, Key("asset") == first->objectID().primaryKey).empty());
    EXPECT_EQ(all<LearnerRecord>(main, Key("asset").isNil()).size(), 1u);
    // Clearing the to-one also changes the other side: asset 1 no longer has a learner record and
    // joins 3, 4, 5 and 6, while asset 2 still has L2.
    EXPECT_EQ(ids(Predicate::noneRelated("userData")), (std::vector<std::int64_t>{1, 3, 4, 5, 6}));
}

}  // namespace

}  // namespace fetchtest
