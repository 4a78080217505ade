/*
 * Checks the typed keys of the entities: the conditions, orders and property lists built from them
 * go through the context's fetch, first, all, count and firstOrInsert. Before each fixture test
 * SetUp saves four assets with a learner record each, and the expected ids follow from those
 * values. One test looks instead at what the getters hand out and how long it stays valid, and the
 * last builds models with no files at all.
 */
#include <gtest/gtest.h>
#include <fstream>

#include "tests/Platform/store/StoreFixture.hpp"

// The using-directives stay in this file, also in a unity build.
namespace typedkeytest {

using namespace storetest;

using platform::Fetch;
using platform::Value;

namespace {

// The saved assets are 1 "odd 1", 2 "even 2", 3 "odd 3" and 4 "even 4". Each rating equals the id,
// 3 and 4 are featured, and the records of 1 to 3 belong to L1 while that of 4 belongs to L2.
class PlatformStoreTypedKeyTest : public PlatformStoreTest {
protected:
    void SetUp() override {
        // The base opens the files and sets main, so it has to run first.
        PlatformStoreTest::SetUp();
        for (std::int64_t id = 1; id <= 4; ++id) {
            auto asset = main->insert<Asset>();
            asset->setAssetID(id);
            asset->setTitle(id % 2 ? "odd " + std::to_string(id) : "even " + std::to_string(id));
            asset->setRating(static_cast<double>(id));
            asset->setIsFeatured(id > 2);
            auto record = main->insert<LearnerRecord>();
            record->setLearnerID(id == 4 ? "L2" : "L1");
            record->setAsset(asset);
        }
        ASSERT_TRUE(main->save());
    }

    // Keeps the order of the fetch, so comparing the result also checks the sort. A missing id
    // becomes -1, which no asset here has, and a failed fetch is a test failure with an empty
    // list.
    template <class T>
    std::vector<std::int64_t> assetIDs(const std::optional<std::vector<std::shared_ptr<T>>>& assets) {
        std::vector<std::int64_t> ids;
        EXPECT_TRUE(assets.has_value());
        if (assets)
            for (auto& a : *assets) ids.push_back(a->assetID().value_or(-1));
        return ids;
    }
};

// Typed conditions and orders make the same fetches as the string keys they stand for.
TEST_F(PlatformStoreTypedKeyTest, TypedConditionsAndOrdersFetchLikeTheirStringKeys) {
    struct Case {
        const char* what;
        platform::Where<Asset> where;
        platform::Sort<Asset> sort;
        std::vector<std::int64_t> expected;
    };
    // In the second case rating 4 and featured gives asset 4, the negated "not 1" gives asset 1,
    // and descending order makes {4, 1}. The 9 in the "in" list matches nothing and is no error.
    // "ODD" finds "odd 1" and "odd 3" because case is ignored, and localized(false) puts 3 first.
    // The last case reaches asset 4 through its record for L2.
    const Case cases[] = {
        {"equality", Asset::assetIDKey == 2, Asset::assetIDKey.ascending(), {2}},
        {"and, or, not", (Asset::isFeaturedKey == true && Asset::ratingKey >= 4) || !(Asset::assetIDKey != 1),
         Asset::assetIDKey.descending(), {4, 1}},
        {"int into a real", Asset::ratingKey < 3, Asset::ratingKey.descending(), {2, 1}},
        {"in", platform::in(Asset::assetIDKey, {1, 3, 9}), Asset::assetIDKey.ascending(), {1, 3}},
        {"not in", platform::notIn(Asset::assetIDKey, std::vector<int>{1, 3}), Asset::assetIDKey.ascending(), {2, 4}},
        {"text", platform::beginsWith(Asset::titleKey, "ODD", platform::CaseInsensitive), Asset::titleKey.localized(false),
         {3, 1}},
        {"nil", platform::isNil(Asset::publishedKey) && platform::isNotNil(Asset::titleKey), Asset::assetIDKey.ascending(),
         {1, 2, 3, 4}},
        {"through a to-many", platform::any(Asset::userDataKey, LearnerRecord::learnerIDKey == "L2"),
         Asset::assetIDKey.ascending(), {4}},
    };
    for (const Case& c : cases) {
        // Puts the name of the case into a failure message, as all cases share the same two
        // checks.
        SCOPED_TRACE(c.what);
        auto request = Fetch<Asset>(c.where).sortedBy(c.sort);
        EXPECT_EQ(request.entityName, "Asset");
        EXPECT_EQ(assetIDs(main->fetch<Asset>(request)), c.expected);
    }
}

TEST_F(PlatformStoreTypedKeyTest, PathsThroughToOnesAndRecordsAsValues) {
    // The result has two layers: the optional is empty when the fetch failed, and the pointer in
    // it is null when nothing matched. Both are tested before use.
    auto third = main->first(Asset::assetIDKey == 3);
    ASSERT_TRUE(third && *third);
    // In C++ the slash binds tighter than ==, so the path is complete before it is compared.
    auto records = main->all(LearnerRecord::assetKey / Asset::titleKey == "odd 3");
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 1u);
    EXPECT_EQ((*records)[0]->asset(), *third);
    // An object can itself be the value. The context keeps one object per record, so both fetches
    // return the same pointer.
    auto same = main->all(LearnerRecord::assetKey == *third);
    ASSERT_TRUE(same && same->size() == 1);
    EXPECT_EQ(same->front(), records->front());
    // Calling descending() binds tighter than the slash, so here the path needs parentheses. L1
    // has the records of assets 1, 2 and 3, whose ratings put asset 3 first.
    auto ordered = main->all(LearnerRecord::learnerIDKey == "L1", (LearnerRecord::assetKey / Asset::ratingKey).descending());
    ASSERT_TRUE(ordered && ordered->size() == 3);
    EXPECT_EQ((*ordered)[0]->asset()->assetID(), 3);
    // A null pointer is a valid value too. SetUp gives each record an asset, so the fetch works
    // and finds nothing.
    EXPECT_EQ(main->all(LearnerRecord::assetKey == std::shared_ptr<Asset>())->size(), 0u);
}

TEST_F(PlatformStoreTypedKeyTest, DictionaryFetchesOfTypedProperties) {
    auto rows = main->fetchDictionaries(
        Fetch<Asset>(Asset::isFeaturedKey == true).sortedBy(Asset::assetIDKey.ascending()).properties(Asset::assetIDKey,
                                                                                                      Asset::titleKey));
    ASSERT_TRUE(rows);
    // Rows hold just the two requested properties under their names, for the featured assets 3 and
    // 4 in ascending order.
    std::vector<platform::Dictionary> expected = {{{"assetID", 3}, {"title", "odd 3"}}, {{"assetID", 4}, {"title", "even 4"}}};
    EXPECT_EQ(*rows, expected);
}

// A sub-entity's request takes conditions on inherited keys; a base entity's keys type as the base.
TEST_F(PlatformStoreTypedKeyTest, InheritedKeysServeSubEntities) {
    auto program = main->insert<Program>();
    program->setTitle("P");
    program->setLearnerID("L1");
    auto task = main->insert<Task>();
    // The same title as the program's, so only the requested entity can tell the two apart.
    task->setTitle("P");
    ASSERT_TRUE(main->save());
    // Program is named explicitly because titleKey is inherited from Collection and would not by
    // itself ask for programs.
    auto programs = main->all<Program>(Program::titleKey == "P" && Program::learnerIDKey == "L1");
    ASSERT_TRUE(programs && programs->size() == 1);
    EXPECT_EQ(programs->front(), program);
    // Without an explicit type the key decides: a request for Collection, which also returns its
    // sub-entities, here the program and the task.
    auto collections = main->all(Collection::titleKey == "P");
    ASSERT_TRUE(collections);
    EXPECT_EQ(collections->size(), 2u);
}

// The import rule: at most one record per key and learner; a second import updates it.
TEST_F(PlatformStoreTypedKeyTest, FirstOrInsertFindsOrInsertsWithTheMatchedValues) {
    // This record was saved in SetUp, so it is found and doesn't count as inserted.
    auto found = main->firstOrInsert(LearnerRecord::learnerIDKey == "L2");
    ASSERT_TRUE(found);
    EXPECT_FALSE(found->isInserted());
    EXPECT_EQ(found->asset()->assetID(), 4);

    // No asset has id 7, so one is made. The equalities joined by && serve twice, first as the
    // condition and then as the values to set, which is what lets the next call find it.
    auto made = main->firstOrInsert(Asset::assetIDKey == 7 && Asset::titleKey == "seven");
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->isInserted());
    EXPECT_EQ(made->assetID(), 7);
    EXPECT_EQ(made->title(), "seven");
    // The pending insert is found again before any save.
    EXPECT_EQ(main->firstOrInsert(Asset::assetIDKey == 7 && Asset::titleKey == "seven"), made);
    ASSERT_TRUE(main->save());
    EXPECT_EQ(main->firstOrInsert(Asset::assetIDKey == 7 && Asset::titleKey == "seven"), made);
    // Three calls with the same condition have left a single record.
    EXPECT_EQ(main->count(Fetch<Asset>(Asset::assetIDKey == 7)), 1u);

    // A fetch that fails inserts nothing.
    main.reset();
    container.reset();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    {
        // Assets live in the common file, so spoiling this one makes their lookup fail.
        std::ofstream junk(folder / "Common.sqlite");
        junk << std::string(4096, 'x');
    }
    open();
    platform::Error error;
    // A failed lookup can't tell whether the record exists. Inserting anyway could create a second
    // one, so the call gives null and the context stays without changes.
    EXPECT_FALSE(main->firstOrInsert(Asset::assetIDKey == 8, &error));
    EXPECT_EQ(error.code, platform::StoreUnavailable);
    EXPECT_FALSE(main->hasChanges());
    // Here the outer optional is empty, unlike a fetch that works and matches nothing.
    auto none = main->first(Asset::assetIDKey == 8, &error);
    EXPECT_FALSE(none.has_value());
}

// Reads refer to the object's own value: no copy, and the reference stays good through changes,
// saves and refreshes (it shows the current value).
TEST_F(PlatformStoreTypedKeyTest, ReadsReferToTheObjectsOwnValue) {
    auto asset = main->first(Asset::assetIDKey == 1).value();
    platform::Array big(1000, Value("token"));
    asset->setTokens(Value(big));
    asset->setThumbnail(platform::Data{1, 2, 3});
    // Bound as a reference on purpose: the checks after the save compare its address with that of
    // a new read.
    const std::optional<Value>& tokens = asset->tokens();
    const Value* inside = &*tokens;
    EXPECT_EQ(&*asset->tokens(), inside);
    // This is a handle to the text inside the object, not a string of its own. It follows later
    // changes without another call to title().
    auto title = asset->title();
    const std::string* text = title.get();
    EXPECT_EQ(asset->title().get(), text);
    EXPECT_EQ(title, "odd 1");
    EXPECT_EQ(asset->thumbnail(), (platform::Data{1, 2, 3}));

    ASSERT_TRUE(main->save());
    EXPECT_EQ(&asset->tokens(), &tokens);
    EXPECT_EQ(tokens->array()->size(), 1000u);
    asset->setTitle("changed");
    EXPECT_EQ(title, "changed");
    asset->setTitle("odd 1");  // back to what is stored: no change left
    EXPECT_FALSE(asset->hasChanges());
    EXPECT_EQ(title, "odd 1");
    asset->setTitle("pending");
    // With false the refresh drops the pending title and goes back to the stored one, and the
    // handle taken earlier shows that too.
    main->refresh(asset, false);
    EXPECT_EQ(asset->title(), "odd 1");
    EXPECT_EQ(title, "odd 1");
    // Naming std::optional<std::string> as the type makes a real copy. It keeps "odd 1" after the
    // attribute is cleared, while the handle turns empty.
    std::optional<std::string> copy = asset->title();
    asset->setTitle(std::nullopt);
    EXPECT_FALSE(title);
    EXPECT_EQ(copy, "odd 1");
}

TEST(PlatformStoreModelBuilder, CollectsEntitiesPerConfigurationAndRefusesMistakes) {
    platform::ManagedObjectModelBuilder builder({"CommonConfig", "HistoryConfig", "EventConfig"});
    platform::Error error;
    ASSERT_TRUE(builder.add<Asset>("CommonConfig"));
    ASSERT_TRUE(builder.add<LearnerRecord>("CommonConfig"));
    ASSERT_TRUE(builder.add<Category>("CommonConfig"));
    // A model can be built before all configurations have entities; the two empty ones are still
    // listed.
    auto partial = builder.build(&error);
    ASSERT_TRUE(partial) << error.localizedDescription();
    EXPECT_EQ(partial->entities().size(), 3u);
    EXPECT_EQ(partial->configurations(), (std::vector<std::string>{"CommonConfig", "HistoryConfig", "EventConfig"}));

    // The copy starts with the three entities added so far and takes the first mistake, so that
    // the error about the unknown configuration stays out of builder.
    platform::ManagedObjectModelBuilder copy = builder;
    EXPECT_FALSE(copy.add<Section>("NoSuchConfig", &error));
    EXPECT_NE(error.localizedDescription().find("NoSuchConfig"), std::string::npos);
    // A refused add is remembered: build() fails afterwards even though the three earlier entities
    // were fine.
    EXPECT_FALSE(copy.build());

    // Twice, also into another configuration: refused, and the model fails as a whole.
    EXPECT_FALSE(builder.add<Asset>("EventConfig", &error));
    EXPECT_NE(error.localizedDescription().find("Asset is registered twice"), std::string::npos)
        << error.localizedDescription();
    // The caller may have ignored the result of add(), so seal() reports the same mistake again.
    EXPECT_FALSE(builder.seal(&error));
    EXPECT_NE(error.localizedDescription().find("registered twice"), std::string::npos);

    // A new builder, since the other two now hold a mistake and can't give a model.
    platform::ManagedObjectModelBuilder clean({"Main"});
    ASSERT_TRUE(clean.add<Section>("Main"));
    ASSERT_TRUE(clean.add<Note>("Main"));
    auto sealed = clean.seal(&error);
    ASSERT_TRUE(sealed);
    EXPECT_TRUE(clean.isSealed());
    // Refused because of the seal. Unlike the mistakes above, this one is not held against the
    // model, which still builds with its two entities.
    EXPECT_FALSE(clean.add<Asset>("Main", &error));
    EXPECT_NE(error.localizedDescription().find("after the store opened"), std::string::npos);
    // A late add changes nothing: the sealed model is still good.
    auto again = clean.build(&error);
    ASSERT_TRUE(again) << error.localizedDescription();
    EXPECT_EQ(again->entities().size(), 2u);
}

}  // namespace

}  // namespace typedkeytest
