// The demo tenant's learning path as the app reads it after fetching the assets and the
// collections from the local back end: the stored sections and true position make one path of a
// finished first week (a module folded into it) and a current second week whose open mandatory
// entry is the gate, with everything unfinished behind it locked.

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningSection.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnNetworkService.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/programs/ui/journeys/LearningDatasource.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tools/backend/DemoTenant.hpp"

namespace demolearningpathtest {
namespace {

using zova::LearningDatasource;
using zova::NUVLearnNetworkService;
using zova::NUVLearnPersistentService;
using zova::NUVPersistentStore;
using Section = zova::NUVGuidedLearningSection;

class DemoLearningPathTest : public apitest::ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        (void)platform::FileManager::defaultManager().removeItem(
            zova::NUVApplicationAdditions::applicationDocumentsDirectoryPath() + "/Database");
        auto builder = NUVPersistentStore::newModelBuilder();
        EXPECT_TRUE(zova::registerStoreEntities(builder));
        EXPECT_TRUE(zova::registerLearnEntities(builder));
        store_ = std::make_unique<NUVPersistentStore>(builder);
        tenant_.install(backend());
        auto learner = apitest::learner(1001, tenant_.authToken());
        learner->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(learner);
        NUVLearnPersistentService::useStore(store_.get());
        zova::installLearnStoreHooks();
    }
    void TearDown() override {
        NUVLearnPersistentService::useStore(nullptr);
        settle();
        store_.reset();
        ApiTest::TearDown();
    }
    static void settle() { (void)platform::RunLoop::main().runUntil([] { return false; }, 0.2); }

    template <class Fetch>
    void fetched(Fetch fetch) {
        std::atomic<int> successes{0}, failures{0};
        fetch([&] { ++successes; }, [&](const platform::Error&) { ++failures; });
        ASSERT_TRUE(apitest::waitFor([&] { return successes + failures > 0; }));
        settle();
        ASSERT_EQ(successes, 1);
    }

    zova::backend::DemoTenant tenant_;
    std::unique_ptr<NUVPersistentStore> store_;
};

// "sectionID 'title': entry ..." per section; an entry as its number and entity ID with "*"
// mandatory, "c" completed, "k" the gate, "L" locked, "b" shown as a badge.
std::string described(const LearningDatasource::Sections& sections) {
    std::string text;
    for (const auto& section : sections) {
        text += std::to_string(section->sectionID) + " '" + section->title.value_or("") + "':";
        for (const auto& entry : section->entities.value_or(zova::CollectionSection::Entries{})) {
            text += " " + std::to_string(entry->index.value_or(0)) + "=" + std::to_string(entry->entityID);
            if (entry->mandatory()) text += "*";
            if (entry->isCompleted) text += "c";
            if (entry->isGatingItem.value_or(false)) text += "k";
            if (entry->isLocked.value_or(false)) text += "L";
            if (entry->showBadge) text += "b";
        }
        text += "\n";
    }
    return text;
}

TEST_F(DemoLearningPathTest, TheNewHirePathHasAFinishedWeekAndAGatedCurrentOne) {
    fetched(NUVLearnNetworkService::fetchAssetsSuccess);
    fetched(NUVLearnNetworkService::fetchRecommendationsSuccess);
    auto path = NUVLearnPersistentService::fetchRecommendationForID(9103);
    ASSERT_TRUE(path && path->guidedLearningMetaData());
    ASSERT_TRUE(path->truePosition()) << "the true position was fetched and stored";
    auto sections = Section::fetchSections(path->guidedLearningMetaData()->guidedLearningSections().objects(), false);

    auto source = LearningDatasource::makeSections(sections, path->truePosition());
    EXPECT_EQ(described(source.allSections()),
              "91031 'Week one': 1=2002*c 2=2008c 3=2014c\n"
              "91033 'Week two': 4=2020*c 5=2007*k 6=2003L 7=2009*kL 8=7101L 9=2001Lb 10=9104L 11=9102L 12=9101L\n");
    EXPECT_EQ(described(source.sections(true)),
              "91033 'Week two': 5=2007*k 6=2003L 7=2009*kL 8=7101L 9=2001Lb 10=9104L 11=9102L 12=9101L\n");
    EXPECT_EQ(source.index(), 12);

    // The pieces the path's rows show: a course, a badge to earn, a collection half done and one
    // changed in the coming days.
    const auto& week = *source.allSections()[1]->entities;
    EXPECT_EQ(week[4]->entityType, zova::AssetType::Course);
    ASSERT_TRUE(week[5]->assetRecord() && week[5]->assetRecord()->metaData());
    EXPECT_EQ(week[5]->assetRecord()->metaData()->badgeIDs(), platform::Value(platform::Array{8}))
        << "the entry shown as a badge names one";
    ASSERT_TRUE(week[6]->collectionRecord());
    EXPECT_DOUBLE_EQ(week[6]->collectionRecord()->progress().value_or(0), 0.5);
    ASSERT_TRUE(week[7]->collectionRecord());
    auto changed = week[7]->collectionRecord()->completionChangeTime();
    ASSERT_TRUE(changed);
    EXPECT_TRUE(zova::NUVDateAdditions::isWithinNextDays(platform::Date::fromMilliseconds(*changed), 30));
    EXPECT_FALSE(zova::NUVDateAdditions::isWithinNextDays(platform::Date::fromMilliseconds(*changed), 4));
}

}  // namespace
}  // namespace demolearningpathtest
