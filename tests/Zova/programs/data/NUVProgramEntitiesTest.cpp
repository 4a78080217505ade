// The program and course records in the app's one model beside the learn records: a task keeps
// its inherited catalogue attributes and its lists through a save, and the inherited attributes
// filter fetches of the subclass.

#include <gtest/gtest.h>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/programs/data/NUVProgramEntities.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "tests/Zova/store/StoreTestSupport.hpp"

namespace {

using zova::NUVProgramTask;
using zova::NUVTrainingCourse;

class ProgramEntitiesTest : public zovatest::StoreTest {
protected:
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
        auto store = openAppStore();
        const auto& context = store->mainObjectContext();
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
    ASSERT_TRUE(task->entities() && task->entities()->array());
    EXPECT_EQ(*task->entities()->array(), entities);
    ASSERT_TRUE(task->badgeIDs() && task->badgeIDs()->array());
    EXPECT_EQ(task->badgeIDs()->array()->size(), 2u);
    auto courses = context->fetch<NUVTrainingCourse>(platform::Fetch<NUVTrainingCourse>(NUVTrainingCourse::learnerIDKey == 501));
    ASSERT_TRUE(courses);
    ASSERT_EQ(courses->size(), 1u);
    EXPECT_EQ(courses->front()->courseID(), 900);
}

}  // namespace
