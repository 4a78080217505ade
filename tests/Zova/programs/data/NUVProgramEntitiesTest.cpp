// The program and course records in the app's one model beside the learn records: a task keeps
// its inherited catalogue attributes and its lists through a save, and the inherited attributes
// filter fetches of the subclass.

#include <gtest/gtest.h>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/archive/NUVLocalizationPersistentService.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/localization/NUVLearnerProgramLocalization.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramEntities.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "tests/Zova/store/StoreTestSupport.hpp"

namespace {

using zova::NUVProgramTask;
using zova::NUVTrainingCourse;

// Each store a test opens gets the same four entity groups, so learn, program and event records
// sit in one model, and a second store can read what the first one wrote.
class ProgramEntitiesTest : public zovatest::StoreTest {
protected:
    // Builds a fresh model for every call and opens a store on it. A failed registration is
    // reported with EXPECT, which does not stop the helper, so the store is made either way.
    std::unique_ptr<zova::NUVPersistentStore> openAppStore() {
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        EXPECT_TRUE(zova::registerStoreEntities(builder));
        EXPECT_TRUE(zova::registerLearnEntities(builder));
        EXPECT_TRUE(zova::registerProgramEntities(builder));
        EXPECT_TRUE(zova::registerEventEntities(builder));
        return std::make_unique<zova::NUVPersistentStore>(builder);
    }
};

TEST_F(ProgramEntitiesTest, TasksAndCoursesSurviveAReopenWithTheirInheritedAttributes) {
    platform::Array entities{platform::Value(platform::Dictionary{{"entityId", 7}, {"entityType", "ASSET"}})};
    {
        // This store lives in an inner block so that it is gone before the second one opens. What
        // the fetches below return must then come from the saved data, not from objects still held
        // by the first context.
        auto store = openAppStore();
        const auto& context = store->mainObjectContext();
        // The two tasks differ just in ID and completion: i = 0 gives ID 10, not completed, and i
        // = 1 gives ID 11, completed. The fetch on completion therefore has exactly one right
        // answer, task 11.
        for (int i = 0; i < 2; ++i) {
            auto task = context->insert<NUVProgramTask>();
            ASSERT_TRUE(task);
            task->setLearnerID(501);
            task->setUlmarTaskID(10 + i);
            task->setCompleted(i == 1);
            task->setRecommedationtype(std::string("TASK"));
            task->setEntities(platform::Value(entities));
            task->setBadgeIDs(platform::Value(platform::Array{platform::Value(3), platform::Value(4)}));
        }
        auto course = context->insert<NUVTrainingCourse>();
        ASSERT_TRUE(course);
        course->setCourseID(900);
        course->setLearnerID(501);
        course->setBadgeIDs(platform::Value(platform::Array{platform::Value(5)}));
        platform::Error error;
        ASSERT_TRUE(context->save(&error)) << error.localizedDescription();
    }
    auto store = openAppStore();
    const auto& context = store->mainObjectContext();
    auto done = context->fetch<NUVProgramTask>(platform::Fetch<NUVProgramTask>(NUVProgramTask::completedKey == true));
    ASSERT_TRUE(done);
    ASSERT_EQ(done->size(), 1u);
    const auto& task = done->front();
    EXPECT_EQ(task->ulmarTaskID(), 11);
    EXPECT_EQ(task->recommedationtype(), std::optional<std::string>("TASK"));
    // The optional and the array inside it are both checked first, because the next line
    // dereferences them.
    ASSERT_TRUE(task->entities() && task->entities()->array());
    EXPECT_EQ(*task->entities()->array(), entities);
    ASSERT_TRUE(task->badgeIDs() && task->badgeIDs()->array());
    EXPECT_EQ(task->badgeIDs()->array()->size(), 2u);
    // The tasks carry learner 501 as well, so a size of 1 also shows that the fetch keeps to
    // course records.
    auto courses = context->fetch<NUVTrainingCourse>(platform::Fetch<NUVTrainingCourse>(NUVTrainingCourse::learnerIDKey == 501));
    ASSERT_TRUE(courses);
    ASSERT_EQ(courses->size(), 1u);
    EXPECT_EQ(courses->front()->courseID(), 900);
}

// The level's title beside its program's fills the learner's display text as a template: a
// translation may reorder the two, and printf conversions in it print as written.
TEST_F(ProgramEntitiesTest, ALevelsUserTitleFillsTheDisplayTextWithBothTitles) {
    signIn(501);
    auto& localizer = zova::NUVLocalization::sharedLocalizer();
    // Swaps the template used for the display text. The localizer is shared, so it is cleared
    // before the new text is saved. The ASSERT leaves just this lambda, not the test.
    auto useText = [&](const char* text) {
        localizer.clear();
        platform::Error error;
        ASSERT_TRUE(zova::NUVLocalizationPersistentService::savePreloginLocalization(
            platform::Dictionary{{"ZOVA", platform::Dictionary{{zova::NUVLearnerProgramLocalization::LevelWithProgramTitleKey, text}}}},
            "en_US", &error));
    };
    auto store = openAppStore();
    const auto& context = store->mainObjectContext();
    auto program = context->insert<zova::NUVProgram>();
    auto level = context->insert<zova::NUVProgramLevel>();
    ASSERT_TRUE(program && level);
    level->setTitle(std::string("Gold"));
    // The titles are supplied one at a time. The level has its own title from here on, so each
    // empty result is due to the program's side alone.
    EXPECT_EQ(level->userLevelTitle(), std::nullopt) << "no program";
    level->setProgram(program);
    EXPECT_EQ(level->userLevelTitle(), std::nullopt) << "a program without a title";
    program->setTitle(std::string("Retail Pro"));

    // Argument 1 is the level's title and argument 2 the program's, so "%2$@: %1$@" gives "Retail
    // Pro: Gold". In the last row the single %@ takes argument 1, while %s, %n and %d stay as text
    // and the second title goes unused.
    const std::pair<const char*, const char*> cases[] = {
        {"%@ · %@", "Gold · Retail Pro"},
        {"%2$@: %1$@", "Retail Pro: Gold"},
        {"%s of %@ %n%d", "%s of Gold %n%d"},
    };
    for (const auto& [text, expected] : cases) {
        useText(text);
        EXPECT_EQ(level->userLevelTitle(), std::optional<std::string>(expected)) << text;
    }
    // The program's title and the last template are still in place, so the empty result comes from
    // the level's title alone.
    level->setTitle(std::nullopt);
    EXPECT_EQ(level->userLevelTitle(), std::nullopt) << "a level without a title";
    // Leaves no template of this test behind in the shared localizer.
    localizer.clear();
}

}  // namespace
