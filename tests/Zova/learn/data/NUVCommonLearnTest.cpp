/*
 * Runs the search predicate and the timed-quiz check of NUVCommonLearn against stored objects. The
 * search test builds its own two-entity model and SQLite store, saves four assets, then fetches
 * records once per search text and compares the sets of asset IDs. The quiz test signs a learner
 * in and, case by case, saves assessment metadata through NUVAssessmentsPersistentService before
 * asking whether the quiz is timed. The saving must have finished before that question, so its
 * callback is checked first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "Platform/store/ManagedObject.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "Zova/learn/data/NUVAssessmentsPersistentService.hpp"
#include "Zova/learn/data/NUVCommonLearn.hpp"
#include "tests/Zova/store/StoreTestSupport.hpp"

namespace commonlearntest {

using platform::Array;
using platform::Dictionary;
using platform::Value;
using zova::NUVCommonLearn;

// The shape the search runs over: a learner's record with its asset's metadata.
class SearchedMeta : public platform::ManagedObject {
    STORE_ENTITY(SearchedMeta, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, assetID, setAssetID)
    STORE_ATTRIBUTE(Text, title, setTitle)
    STORE_ATTRIBUTE(Text, desc, setDesc)
    STORE_ATTRIBUTE(Text, searchTags, setSearchTags)
};

// The fetch runs on this entity, which has no text of its own, so a word can match only through
// the metaData link.
class SearchedRecord : public platform::ManagedObject {
    STORE_ENTITY(SearchedRecord, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, assetID, setAssetID)
    STORE_TO_ONE(SearchedMeta, metaData, setMetaData, "", Nullify)
};

class NUVCommonLearnTest : public zovatest::StoreTest {};

TEST_F(NUVCommonLearnTest, EveryWordMustOccurInSomeSearchedField) {
    platform::Error error;
    auto model = platform::ManagedObjectModel::make(
        {{"CommonConfig", {platform::entity<SearchedMeta>(), platform::entity<SearchedRecord>()}}}, &error);
    ASSERT_TRUE(model) << error.localizedDescription();
    platform::PersistentContainer container("Search", model);
    container.persistentStoreDescriptions = {{"CommonConfig", containerPath() + "/Search.sqlite"}};
    std::optional<platform::Error> loadError;
    container.loadPersistentStores(
        [&](const platform::PersistentStoreDescription&, const std::optional<platform::Error>& e) { loadError = e; });
    ASSERT_FALSE(loadError);
    auto context = container.viewContext();
    struct Asset {
        std::int64_t ID;
        const char* title;
        const char* desc;
        const char* tags;
    } assets[] = {
        {1, "Café Service", "Greeting guests", "coffee, front"},
        {2, "Returns", "Handling a RETURN at the café counter", nullptr},
        {3, "Inventory", "Counting stock", "returns, stock"},
        {4, nullptr, nullptr, nullptr},
    };
    // Null columns are left unset instead of being stored as empty text. Asset 4 therefore has no
    // text at all, yet a blank search must still return it.
    for (const Asset& a : assets) {
        auto meta = context->insert<SearchedMeta>();
        meta->setAssetID(a.ID);
        if (a.title) meta->setTitle(std::string(a.title));
        if (a.desc) meta->setDesc(std::string(a.desc));
        if (a.tags) meta->setSearchTags(std::string(a.tags));
        auto record = context->insert<SearchedRecord>();
        record->setAssetID(a.ID);
        record->setMetaData(meta);
    }
    ASSERT_TRUE(context->save(&error)) << error.localizedDescription();

    // A word may match inside a longer one, and different words may match in different fields. For
    // "  return   CAFÉ ", asset 2 has "return" in its title and "café" in its description; asset 1
    // lacks "return" and asset 3 lacks "café". "greeting returns" finds nothing because no single
    // asset holds both words.
    struct Case {
        const char* text;
        std::set<std::int64_t> found;
    } cases[] = {
        {"cafe", {1, 2}},                 // diacritics and case ignored
        {"  return   CAFÉ ", {2}},        // both words, in any fields
        {"returns stock", {3}},           // two words in one field and another
        {"stock\tcounting", {3}},
        {"greeting returns", {}},
        {"", {1, 2, 3, 4}},
        {" \t ", {1, 2, 3, 4}},
        {"%", {}},                        // no pattern characters
        {"_", {}},
    };
    for (const Case& c : cases) {
        platform::FetchRequest request = platform::FetchRequest::of<SearchedRecord>();
        request.predicate = NUVCommonLearn::searchPredicateForSearchedText(c.text);
        auto found = context->fetch<SearchedRecord>(request, &error);
        ASSERT_TRUE(found) << c.text << ": " << error.localizedDescription();
        // A set makes the comparison independent of the fetch order, as the request asks for no
        // sorting.
        std::set<std::int64_t> IDs;
        for (const auto& record : *found) IDs.insert(record->assetID().value_or(0));
        EXPECT_EQ(IDs, c.found) << '"' << c.text << '"';
    }
}

TEST_F(NUVCommonLearnTest, ATimedQuizIsOneWhoseFlagIsOneOrTrue) {
    signIn(3);
    // Numbers equal to one and the boolean true count as timed. The text "1", the number 2 and a
    // missing flag do not.
    struct Case {
        Value flag;
        bool timed;
    } cases[] = {{Value(1), true}, {Value(true), true}, {Value(1.0), true}, {Value(0), false},
                 {Value(false), false}, {Value("1"), false}, {Value(), false}, {Value(2), false}};
    // The counter moves on before each save, so the cases use assets 61 to 68 and none can read a
    // flag left by an earlier one. Asset 999 at the end is outside that range.
    std::int64_t assetID = 60;
    for (const Case& c : cases) {
        ++assetID;
        Dictionary quiz{{"assessmentID", 7}};
        // The null case leaves the key out of the quiz instead of storing a null under it.
        if (!c.flag.isNull()) quiz.set("isTimedQuiz", c.flag);
        Dictionary metadata{{"assetID", assetID},
                            {"assessmentMetadata", Array{Value(quiz), Value(Dictionary{{"assessmentID", 8}})}}};
        // The outer optional tells whether the callback ran, the inner one whether it brought an
        // error. Both are checked, so a callback that never came is not taken for success.
        std::optional<std::optional<platform::Error>> saved;
        zova::NUVAssessmentsPersistentService::saveAssessmentsForAsset(
            assetID, true, metadata, std::nullopt, [&](const std::optional<platform::Error>& e) { saved = e; });
        ASSERT_TRUE(saved);
        ASSERT_FALSE(*saved);
        EXPECT_EQ(NUVCommonLearn::isTimedAssessments({7, 8}, assetID, true), c.timed) << assetID;
        // Only the assessments asked for count.
        EXPECT_FALSE(NUVCommonLearn::isTimedAssessments({8}, assetID, true)) << assetID;
    }
    EXPECT_FALSE(NUVCommonLearn::isTimedAssessments({7}, 999, true));  // nothing stored
}

}  // namespace commonlearntest
