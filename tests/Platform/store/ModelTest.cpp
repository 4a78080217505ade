/*
 * Checks what a model works out from entity declarations and which declarations it refuses. The
 * first test reads the shared test model: kinds and their root, inherited properties, resolved
 * inverses and which relationships need a join table. The second builds models from tables with
 * one deliberate mistake apiece, using the entities in the nested namespace and some regular ones,
 * and looks for a telling piece of the error text.
 */
#include <gtest/gtest.h>

#include "tests/Platform/store/StoreFixture.hpp"

// The using-directives stay in this file, also in a unity build.
namespace modeltest {

using namespace storetest;

using platform::ManagedObjectModel;

namespace broken {

// Pet and Owner refer to each other, so one of them has to be declared ahead.
class Owner;
class Pet : public platform::ManagedObject {
    STORE_ENTITY(Pet, platform::ManagedObject)
    STORE_TO_ONE(Owner, owner, setOwner, "pets", Nullify)
};
// Names the wrong inverse.
class Owner : public platform::ManagedObject {
    // Pet says its inverse is "pets", but this side answers with "keeper", a property Pet does not
    // have.
    STORE_ENTITY(Owner, platform::ManagedObject)
    STORE_TO_MANY(Pet, pets, "keeper", Nullify)
};
class Ghost;
class Haunt : public platform::ManagedObject {
    STORE_ENTITY(Haunt, platform::ManagedObject)
    STORE_TO_ONE(Ghost, ghost, setGhost, "", Nullify)  // Ghost is never put in the model
};
// Same column name, other type, in one table.
class Clash : public Collection {
    // Both this class and Clash2 keep their rows in Collection's table, where one column cannot be
    // Real and Integer at once.
    STORE_ENTITY(Clash, Collection)
    STORE_ATTRIBUTE(Real, recommendationID2, setRecommendationID2)
};
class Clash2 : public Collection {
    STORE_ENTITY(Clash2, Collection)
    STORE_ATTRIBUTE(Integer, recommendationID2, setRecommendationID2)
};

}  // namespace broken

TEST(PlatformStoreModel, DescribesEntitiesFromTheirDeclarations) {
    auto model = testModel();
    ASSERT_TRUE(model);
    const auto* task = model->entity("Task");
    ASSERT_TRUE(task);
    EXPECT_EQ(task->root()->name(), "Collection");
    EXPECT_EQ(task->configuration(), "HistoryConfig");
    EXPECT_TRUE(task->isKindOf(model->entity("Collection")));
    EXPECT_FALSE(model->entity("Collection")->isKindOf(task));
    // Inherited properties come first, in declaration order.
    std::vector<std::string> names;
    for (auto* p : task->properties()) names.push_back(p->name);
    EXPECT_EQ(names, (std::vector<std::string>{"recommendationID", "title", "entities", "program", "section"}));
    // Collection counts as one of its own kinds, next to Program and Task.
    EXPECT_EQ(model->entity("Collection")->kinds().size(), 3u);
    EXPECT_EQ(task->property("program")->inverseProperty, model->entity("Program")->property("tasks"));
    // Categories and assets are to-many on both sides, so neither row could hold the link. An
    // asset's userData is found through the record's to-one column, and a section's notes have no
    // inverse column to look in.
    EXPECT_TRUE(model->entity("Asset")->property("categories")->usesJoinTable());
    EXPECT_FALSE(model->entity("Asset")->property("userData")->usesJoinTable());
    EXPECT_TRUE(model->entity("Section")->property("notes")->usesJoinTable());
}

TEST(PlatformStoreModel, RefusesInconsistentDeclarations) {
    struct Case {
        const char* what;
        ManagedObjectModel::ConfigurationTable table;
        const char* message;
    };
    std::vector<Case> cases = {
        {"inverse not named back", {{"A", {platform::entity<broken::Pet>(), platform::entity<broken::Owner>()}}}, "keeper"},
        {"destination missing", {{"A", {platform::entity<broken::Haunt>()}}}, "Ghost"},
        {"parent missing", {{"A", {platform::entity<Task>(), platform::entity<Section>()}}}, "Collection"},
        {"parent in another file",
         {{"A", {platform::entity<Collection>()}}, {"B", {platform::entity<Program>(), platform::entity<Task>()}}},
         "parent's configuration"},
        {"column clash",
         {{"A", {platform::entity<Collection>(), platform::entity<broken::Clash>(), platform::entity<broken::Clash2>()}}},
         "clashes"},
        {"listed twice", {{"A", {platform::entity<Note>()}}, {"B", {platform::entity<Note>()}}}, "twice"},
        {"configuration name", {{"A; DROP", {platform::entity<Note>()}}}, "not plain"},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so an earlier message cannot satisfy a later one.
        platform::Error error;
        EXPECT_FALSE(ManagedObjectModel::make(c.table, &error)) << c.what;
        EXPECT_NE(error.localizedDescription().find(c.message), std::string::npos) << c.what << ": " << error.localizedDescription();
    }
}

}  // namespace modeltest
