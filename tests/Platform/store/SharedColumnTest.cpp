// Sibling entities of one table that each declare a property of one name (two kinds of
// collection, each with its own list and its own link to a section): each keeps its own values
// through a save and a fresh read, whichever of them declared the column first.

#include <gtest/gtest.h>

#include "tests/Platform/store/StoreFixture.hpp"

namespace sharedcolumntest {

using namespace storetest;

// Position, entities and section are declared here and again in Lesson, not in Collection, so the
// two classes have properties of equal name that neither inherits from the other.
class Step : public Collection {
    STORE_ENTITY(Step, Collection)
    STORE_ATTRIBUTE(Integer, position, setPosition)
    STORE_ATTRIBUTE(Transformable, entities, setEntities)
    STORE_TO_ONE(Section, section, setSection, "", Nullify)
};

// Declares the same three properties as Step in the reverse order, so that neither a matching
// order nor a matching place in the class can make the columns line up.
class Lesson : public Collection {
    STORE_ENTITY(Lesson, Collection)
    STORE_TO_ONE(Section, section, setSection, "", Nullify)
    STORE_ATTRIBUTE(Transformable, entities, setEntities)
    STORE_ATTRIBUTE(Integer, position, setPosition)
};

TEST(PlatformStoreSharedColumns, SiblingsKeepTheirOwnValues) {
    platform::Error error;
    // One configuration means one file for all five entities. Section is listed because both links
    // point to it, and Note because Section's to-many does.
    auto model = platform::ManagedObjectModel::make(
        {{"CommonConfig",
          {platform::entity<Collection>(), platform::entity<Step>(), platform::entity<Lesson>(), platform::entity<Section>(),
           platform::entity<Note>()}}},
        &error);
    ASSERT_TRUE(model) << error.localizedDescription();
    auto folder = freshFolder();
    // Each call makes a new container over the same path, so the second call reads what the first
    // one wrote.
    auto open = [&] {
        auto container = std::make_unique<platform::PersistentContainer>("Database", model);
        container->persistentStoreDescriptions = {{"CommonConfig", (folder / "Common.sqlite").string()}};
        container->loadPersistentStores([](const auto&, const auto& failure) { ASSERT_FALSE(failure); });
        return container;
    };
    {
        // Container, context and objects end with this block. The fetches further down therefore
        // can't be answered from objects still in memory.
        auto container = open();
        auto context = container->viewContext();
        auto first = context->insert<Section>();
        auto second = context->insert<Section>();
        first->setSectionID(1);
        second->setSectionID(2);
        auto step = context->insert<Step>();
        step->setRecommendationID(10);
        step->setPosition(3);
        // Each value differs between the two siblings: 10 and 20, 3 and 4, {1} and {2}, section 1
        // and section 2. A value read from the other's column would show up in the checks.
        step->setEntities(platform::Value(platform::Array{1}));
        step->setSection(first);
        auto lesson = context->insert<Lesson>();
        lesson->setRecommendationID(20);
        lesson->setPosition(4);
        lesson->setEntities(platform::Value(platform::Array{2}));
        lesson->setSection(second);
        ASSERT_TRUE(context->save(&error)) << error.localizedDescription();
    }
    auto container = open();
    auto context = container->viewContext();
    auto steps = context->fetch<Step>(platform::Fetch<Step>());
    // The condition has to be answered from Lesson's own position. The lesson holds 4 and the step
    // 3, so a lookup in the wrong place would find no lesson.
    auto lessons = context->fetch<Lesson>(platform::Fetch<Lesson>(Lesson::positionKey == 4));
    ASSERT_TRUE(steps && lessons);
    ASSERT_EQ(steps->size(), 1u);
    ASSERT_EQ(lessons->size(), 1u);
    const auto& step = steps->front();
    const auto& lesson = lessons->front();
    EXPECT_EQ(step->position(), 3);
    EXPECT_EQ(lesson->position(), 4);
    EXPECT_EQ(step->entities(), platform::Value(platform::Array{1}));
    EXPECT_EQ(lesson->entities(), platform::Value(platform::Array{2}));
    // Both links are followed below, so a missing one has to end the test here.
    ASSERT_TRUE(step->section() && lesson->section());
    EXPECT_EQ(step->section()->sectionID(), 1);
    EXPECT_EQ(lesson->section()->sectionID(), 2);
    std::filesystem::remove_all(folder);
}

}  // namespace sharedcolumntest
