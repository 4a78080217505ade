// The demo tenant's first collection read for display after the app fetched the assets and the
// collections from the local back end: sections on, progress shown, its colours, a section needing
// two of three with a course, an optional one with nested collections (one of which leads back to
// it); the badges, parents and course its screen shows around the rows. A list reply that is no list, or a server error, leaves what the screens read as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningSection.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnNetworkService.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/Zova/learn/data/sections/DemoLearnStoreTestSupport.hpp"
#include "tests/support/backend/LearnRoutes.hpp"
#include "tools/backend/DemoTenant.hpp"

namespace demosectionstest {

using zova::NUVLearnNetworkService;
using zova::NUVLearnPersistentService;
using zova::NUVPersistentStore;
using zova::backend::BackendReply;
using Section = zova::NUVGuidedLearningSection;
using CollectionUser = zova::NUVGuidedLearningUserData;

class DemoCollectionSectionsTest : public demolearnstoretest::DemoLearnStoreTest {
protected:
    std::shared_ptr<CollectionUser> learnerRecord(std::int64_t collectionID) {
        return NUVLearnPersistentService::fetchRecommendationForID(collectionID);
    }
    Section::Infos sectionsOf(std::int64_t collectionID) {
        auto record = learnerRecord(collectionID);
        EXPECT_TRUE(record && record->guidedLearningMetaData()) << collectionID;
        if (!record || !record->guidedLearningMetaData()) return {};
        return Section::fetchSections(record->guidedLearningMetaData()->guidedLearningSections().objects(), false);
    }
    // "title (required/items): entity ..." per section; an entity as its ID, "c" for a course,
    // "R" before a collection; "?" where the record is not of the entity's kind.
    static std::string described(const Section::Infos& sections) {
        std::string text;
        for (const auto& section : sections) {
            text += section.title().value_or("-") + " (" + std::to_string(section.requiredForCompletion()) + "/" +
                    std::to_string(section.entities.size()) + "):";
            for (const auto& entity : section.entities) {
                auto ID = std::to_string(entity.entityID().value_or(0));
                if (auto asset = entity.assetUserData())
                    text += " " + ID + (entity.isCourse() ? "c" : "") + (asset->assetID() == entity.entityID() ? "" : "?");
                else if (auto collection = entity.collectionUserData())
                    text += " R" + ID + (collection->guidedLearningID() == entity.entityID() ? "" : "?");
                else
                    text += " ?" + ID;
            }
            text += "\n";
        }
        return text;
    }

};

constexpr const char* FirstCollection =
    "Before opening (2/3): 2001 2011 7101c\n"
    "When things go wrong (0/2): R9102 R9103\n";

TEST_F(DemoCollectionSectionsTest, TheFirstCollectionShowsItsSectionsProgressAndColours) {
    fetchTenant();
    auto record = learnerRecord(9101);
    ASSERT_TRUE(record && record->guidedLearningMetaData());
    auto collection = record->guidedLearningMetaData();
    EXPECT_EQ(collection->sectionEnabled(), true);
    EXPECT_EQ(collection->showProgress(), true);
    EXPECT_EQ(collection->textColor(), std::string("#FFFFFF"));
    EXPECT_EQ(collection->backgroundColor(), std::string("#2B4C7E"));

    auto sections = sectionsOf(9101);
    EXPECT_EQ(described(sections), FirstCollection);
    EXPECT_TRUE(Section::shouldDisplayInstructions(sections));
    // The learning path's three sections, a course and two collections among them, the last the
    // first collection, whose own way back is cut.
    EXPECT_EQ(described(sectionsOf(9103)),
              "Week one (2/2): 2002 2008\nStore basics (1/1): 2014\n"
              "Week two (3/9): 2020 2007 2003 2009 7101c 2001 R9104 R9102 R9101\n");
}

// Around the rows: the collection's own badge and its first asset's, the course the demo session
// holds, and a nested collection listed by two others, one of them its primary.
TEST_F(DemoCollectionSectionsTest, TheFirstCollectionsBadgesCourseAndTheParentsOfItsNestedCollection) {
    fetchTenant();
    auto first = learnerRecord(9101);
    ASSERT_TRUE(first && first->guidedLearningMetaData());
    EXPECT_EQ(first->guidedLearningMetaData()->associatedBadgeIDs(), (platform::Array{platform::Value(7)}));
    auto asset = NUVLearnPersistentService::fetchAssetForAssetID(2001);
    ASSERT_TRUE(asset && asset->metaData());
    EXPECT_EQ(asset->metaData()->badgeIDs(), platform::Value(platform::Array{platform::Value(8)}));

    auto course = NUVLearnPersistentService::fetchAssetForAssetID(7101);
    ASSERT_TRUE(course && course->metaData());
    EXPECT_EQ(course->metaData()->resourceAssetType(), std::string("COURSE"));
    // As the program reply describes it too: whichever import comes last, the same course.
    EXPECT_EQ(course->metaData()->title(), std::string("Store Safety Basics"));
    EXPECT_EQ(course->metaData()->principalAssetID(), 7100);

    auto nested = learnerRecord(9102);
    ASSERT_TRUE(nested && nested->guidedLearningMetaData());
    EXPECT_EQ(nested->guidedLearningMetaData()->primaryCollectionPrincipalId(), 9100);
    // The two collections whose sections list it and the four wrappers that hold it, in whatever
    // order the store keeps them.
    std::vector<std::int64_t> parents;
    for (const auto& parent : nested->guidedLearningMetaData()->parentCollections())
        parents.push_back(parent->guidedLearningID().value_or(0));
    std::sort(parents.begin(), parents.end());
    EXPECT_EQ(parents, (std::vector<std::int64_t>{9101, 9104, 9201, 9202, 9203, 9204}));
    EXPECT_EQ(described(sectionsOf(9104)), "At the counter (2/2): 2002 R9102\n");
}

TEST_F(DemoCollectionSectionsTest, AListReplyThatIsNoListOrAServerErrorLeavesTheStoredCollections) {
    fetchTenant();
    ASSERT_EQ(described(sectionsOf(9101)), FirstCollection);
    struct Case {
        const char* name;
        BackendReply reply;
    };
    const Case cases[] = {
        {"no list", BackendReply::json(R"({"recommendations":{"recommendationID":9101,"sections":[]}})")},
        {"500", BackendReply::json(R"({"errorCode":"FAILED"})", 500)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zovatest::LearnRoutes(backend()).recommendations(c.reply);
        EXPECT_FALSE(fetched(NUVLearnNetworkService::fetchRecommendationsSuccess));
        EXPECT_EQ(described(sectionsOf(9101)), FirstCollection);
        for (std::int64_t ID : {9101, 9102, 9103}) EXPECT_TRUE(learnerRecord(ID)) << ID;
    }
}

}  // namespace demosectionstest
