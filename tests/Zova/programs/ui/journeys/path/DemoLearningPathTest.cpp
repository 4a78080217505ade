// The demo tenant's learning path as the app reads it after fetching the assets and the
// collections from the local back end: the stored sections and true position make one path of a
// finished first week (a module folded into it) and a current second week whose open mandatory
// entry is the gate, with everything unfinished behind it locked.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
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
#include "tests/Zova/learn/data/sections/DemoLearnStoreTestSupport.hpp"
#include "tests/support/backend/LearningPathRoutes.hpp"
#include "tools/backend/DemoTenant.hpp"

namespace demolearningpathtest {
namespace {

using zova::LearningDatasource;
using zova::NUVLearnNetworkService;
using zova::NUVLearnPersistentService;
using zova::NUVPersistentStore;
using Section = zova::NUVGuidedLearningSection;

using DemoLearningPathTest = demolearnstoretest::DemoLearnStoreTest;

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
    fetchTenant();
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

// The path screens' own fixture, over the same app requests: the gate follows a moved position;
// a failed or unusable position reply leaves the stored path readable.
TEST_F(DemoLearningPathTest, TheScreensFixturePathFollowsItsPositionReplies) {
    zovatest::LearningPathRoutes routes(backend());
    routes.useFixtures();
    fetchTenant();
    auto read = [] {
        auto path = NUVLearnPersistentService::fetchRecommendationForID(zovatest::LearningPathRoutes::PathID);
        EXPECT_TRUE(path && path->guidedLearningMetaData());
        if (!path || !path->guidedLearningMetaData()) return std::string();
        auto sections = Section::fetchSections(path->guidedLearningMetaData()->guidedLearningSections().objects(), false);
        return described(LearningDatasource::makeSections(sections, path->truePosition()).allSections());
    };
    const std::string weekOne = "83011 'Week one': 1=2002*c 2=2008c 3=2014c\n";
    const std::string atWeekTwo = weekOne +
        "83013 'Week two': 4=2020*c 5=2007*k 6=2003L 7=2009*kL 8=7301L 9=2001Lb 10=8302L 11=8303L\n"
        "83014 'Week three': 12=2010L 13=2011*L\n";
    EXPECT_EQ(read(), atWeekTwo);
    auto position = [&] {
        auto done = std::make_shared<std::atomic<bool>>(false);
        NUVLearnNetworkService::fetchLearningPathTruePosition({zovatest::LearningPathRoutes::PathPrincipalID},
                                                              [done](const std::optional<platform::Error>&) { *done = true; });
        EXPECT_TRUE(apitest::waitFor([done] { return done->load(); }));
        settle();
    };

    routes.positionsMoved();
    position();
    EXPECT_EQ(read(), weekOne +
                          "83013 'Week two': 4=2020*c 5=2007* 6=2003 7=2009* 8=7301 9=2001b 10=8302 11=8303\n"
                          "83014 'Week three': 12=2010 13=2011*k\n");
    routes.positionsFail();
    position();
    EXPECT_NE(read().find("13=2011*k"), std::string::npos) << "a failed reply keeps the stored position";
    routes.positionsNotAList();
    position();
    EXPECT_NE(read().find("83014 'Week three': 12=2010"), std::string::npos) << "the path stays readable";
}

}  // namespace
}  // namespace demolearningpathtest
