/*
 * Checks relationships between stored objects: inverses, join tables, delete rules, entities that
 * share a table, links into another file and the grouped reading of to-many members. The tests
 * mostly follow one path: build objects in the main context, save, call open() for a new context,
 * and look again, so that the second look comes from the files and not from memory. Objects from
 * before an open() are not used after it; they are fetched again. Expectations taken before a save
 * cover what the context does with pending changes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/Platform/store/StoreFixture.hpp"

// The using-directives stay in this file, also in a unity build.
namespace relationshiptest {

using namespace storetest;

using platform::Key;
using platform::ManagedObjectContext;

TEST_F(PlatformStoreTest, InversesFollowEitherSide) {
    auto asset = main->insert<Asset>();
    auto other = main->insert<Asset>();
    auto record = main->insert<LearnerRecord>();
    // Only the to-one side is set; the asset's userData must show the record at once, before any
    // save.
    record->setAsset(asset);
    EXPECT_EQ(asset->userData().objects(), (std::vector<std::shared_ptr<LearnerRecord>>{record}));
    // Moving it to another asset takes it out of the first.
    other->userData().add(record);
    EXPECT_EQ(record->asset(), other);
    EXPECT_EQ(asset->userData().count(), 0u);
    ASSERT_TRUE(main->save());

    open();
    auto reread = all<Asset>(main);
    ASSERT_EQ(reread.size(), 2u);
    EXPECT_EQ(reread[0]->userData().count(), 0u);
    ASSERT_EQ(reread[1]->userData().count(), 1u);
    auto r = reread[1]->userData().objects()[0];
    EXPECT_EQ(r->asset(), reread[1]);
    // Clearing the to-one also empties the inverse in memory, and the reopen below shows that the
    // cleared link was saved.
    r->setAsset(nullptr);
    EXPECT_EQ(reread[1]->userData().count(), 0u);
    ASSERT_TRUE(main->save());
    open();
    EXPECT_FALSE(all<LearnerRecord>(main).at(0)->asset());
}

TEST_F(PlatformStoreTest, ManyToManyAndOneWayRelationshipsUseJoinTables) {
    auto a = main->insert<Asset>();
    auto b = main->insert<Asset>();
    auto c1 = main->insert<Category>();
    auto c2 = main->insert<Category>();
    c1->setCategoryID(1);
    c2->setCategoryID(2);
    a->categories().add(c1);
    a->categories().add(c2);
    // Links the second asset from the category's side. The pairs are now a-c1, a-c2 and b-c1,
    // which gives c1 two assets and c2 one after the reopen.
    c1->assets().add(b);
    auto section = main->insert<Section>();
    auto note = main->insert<Note>();
    section->notes().add(note);
    ASSERT_TRUE(main->save());
    open();
    auto categories = all<Category>(main);
    ASSERT_EQ(categories.size(), 2u);
    EXPECT_EQ(categories[0]->assets().count(), 2u);
    EXPECT_EQ(categories[1]->assets().count(), 1u);
    auto assets = all<Asset>(main);
    EXPECT_EQ(assets[0]->categories().count(), 2u);
    // Removes just the pair of the first asset and the first category; the second asset keeps its
    // link, so the count goes from 2 to 1 and not to 0.
    assets[0]->categories().remove(categories[0]);
    EXPECT_EQ(categories[0]->assets().count(), 1u);
    ASSERT_TRUE(main->save());
    open();
    EXPECT_EQ(all<Category>(main)[0]->assets().count(), 1u);
    EXPECT_EQ(all<Section>(main).at(0)->notes().count(), 1u);
}

TEST_F(PlatformStoreTest, DeleteRulesCascadeAndNullify) {
    auto asset = main->insert<Asset>();
    auto record = main->insert<LearnerRecord>();
    auto category = main->insert<Category>();
    asset->userData().add(record);
    asset->categories().add(category);
    auto program = main->insert<Program>();
    auto task = main->insert<Task>();
    auto section = main->insert<Section>();
    task->setProgram(program);
    task->setSection(section);
    section->notes().add(main->insert<Note>());
    ASSERT_TRUE(main->save());
    open();

    main->deleteObject(all<Asset>(main).at(0));       // cascades to its learner record
    main->deleteObject(all<Task>(main).at(0));        // nullifies the program's tasks
    main->deleteObject(all<Section>(main).at(0));     // cascades to its notes over a join table
    // Nothing is saved yet: the delete rules have already run on the objects in the context when
    // these counts are read.
    EXPECT_EQ(all<Program>(main).at(0)->tasks().count(), 0u);
    EXPECT_EQ(all<Category>(main).at(0)->assets().count(), 0u);
    EXPECT_TRUE(all<LearnerRecord>(main).empty());  // pending deletions are left out of fetches
    ASSERT_TRUE(main->save());
    open();
    EXPECT_TRUE(all<Asset>(main).empty());
    EXPECT_TRUE(all<LearnerRecord>(main).empty());
    // Nullify takes away the link and leaves the other object, so the category and the program are
    // still there after the reopen.
    EXPECT_EQ(all<Category>(main).size(), 1u);
    EXPECT_EQ(all<Category>(main)[0]->assets().count(), 0u);
    EXPECT_EQ(all<Program>(main).size(), 1u);
    EXPECT_TRUE(all<Note>(main).empty());

    // Cascade from the to-one owner side: a program takes its tasks along.
    auto p = all<Program>(main)[0];
    auto t = main->insert<Task>();
    t->setProgram(p);
    ASSERT_TRUE(main->save());
    EXPECT_EQ(p->tasks().count(), 1u);
    main->deleteObject(p);
    // The cascade marks a task already in memory as deleted straight away, ahead of the save.
    EXPECT_TRUE(t->isDeleted());
    ASSERT_TRUE(main->save());
    // On a failure this names the kinds that were left over, which the plain emptiness check
    // cannot tell.
    for (auto& c : all<Collection>(main)) ADD_FAILURE() << c->entity().name();
    EXPECT_TRUE(all<Collection>(main).empty());
}

TEST_F(PlatformStoreTest, FetchingAParentEntityGivesItsKinds) {
    auto program = main->insert<Program>();
    program->setTitle("p");
    auto task = main->insert<Task>();
    task->setTitle("t");
    // An attribute of Task that a plain Collection does not have, so reading it back through a
    // fetch of the parent shows that the row was loaded as its own kind.
    task->setEntities(platform::Value(platform::Array{platform::Value(1)}));
    auto plain = main->insert<Collection>();
    plain->setTitle("c");
    ASSERT_TRUE(main->save());
    open();
    auto collections = all<Collection>(main);
    ASSERT_EQ(collections.size(), 3u);
    EXPECT_TRUE(std::dynamic_pointer_cast<Program>(collections[0]));
    EXPECT_TRUE(std::dynamic_pointer_cast<Task>(collections[1]));
    EXPECT_EQ(std::dynamic_pointer_cast<Task>(collections[1])->entities(), platform::Value(platform::Array{platform::Value(1)}));
    EXPECT_EQ(all<Task>(main).size(), 1u);
    EXPECT_EQ(all<Program>(main, Key("title") == "p").size(), 1u);
    // A row titled "t" does exist in the shared table, but it is a Task; a fetch of Program has to
    // filter by kind as well as by title.
    EXPECT_EQ(all<Program>(main, Key("title") == "t").size(), 0u);
}

// Each way of reading a row of a shared table gives the kind's own values: a fetch of the kind
// itself, of the parent, a look-up by ID and a relationship's fault.
TEST_F(PlatformStoreTest, EveryReadOfASharedTableGivesTheKindsValues) {
    auto program = main->insert<Program>();
    program->setTitle("p");
    program->setLearnerID("learner");
    program->setRecommendationID(4);
    auto task = main->insert<Task>();
    task->setTitle("t");
    task->setEntities(platform::Value(platform::Array{platform::Value(1)}));
    task->setProgram(program);
    ASSERT_TRUE(main->save());
    // Copied out because the IDs outlive open(), while the two objects belong to the old context.
    const auto programID = program->objectID(), taskID = task->objectID();
    open();
    // A new context for each way of reading, so that no read finds objects an earlier one has
    // already filled.
    auto fresh = [&] {
        return ManagedObjectContext::make(ManagedObjectContext::ConcurrencyType::MainQueue,
                                          container->persistentStoreCoordinator());
    };
    using Read = std::function<std::pair<std::shared_ptr<Program>, std::shared_ptr<Task>>(
        const std::shared_ptr<ManagedObjectContext>&)>;
    const std::vector<std::pair<const char*, Read>> reads = {
        {"own kinds",
         [&](const auto& c) { return std::pair(all<Program>(c).at(0), all<Task>(c).at(0)); }},
        {"the parent",
         [&](const auto& c) {
             auto rows = all<Collection>(c);
             // Rows come in the order they were inserted: the program first, then the task.
             return std::pair(std::dynamic_pointer_cast<Program>(rows.at(0)), std::dynamic_pointer_cast<Task>(rows.at(1)));
         }},
        {"by ID",
         [&](const auto& c) {
             return std::pair(std::dynamic_pointer_cast<Program>(c->existingObjectWithID(programID)),
                              std::dynamic_pointer_cast<Task>(c->existingObjectWithID(taskID)));
         }},
        {"a relationship",
         [&](const auto& c) {
             // Only the task is fetched here; the program is reached through the to-one and loads
             // its values when they are first asked for.
             auto t = all<Task>(c).at(0);
             return std::pair(t->program(), t);
         }},
    };
    for (const auto& [way, read] : reads) {
        auto context = fresh();
        auto [p, t] = read(context);
        ASSERT_TRUE(p && t) << way;
        EXPECT_EQ(p->title(), "p") << way;
        EXPECT_EQ(p->learnerID(), "learner") << way;
        EXPECT_EQ(p->recommendationID(), 4) << way;
        EXPECT_EQ(t->title(), "t") << way;
        EXPECT_EQ(t->entities(), platform::Value(platform::Array{platform::Value(1)})) << way;
        EXPECT_EQ(p->tasks().count(), 1u) << way;
    }
}

// A one-way to-one into another file: read back after a reopen; its record gone, it reads as none.
TEST_F(PlatformStoreTest, RelationshipsReachAcrossFiles) {
    auto task = main->insert<Task>();
    auto section = main->insert<Section>();
    section->setTitle("Week 1");
    task->setSection(section);
    ASSERT_TRUE(main->save());
    open();
    auto reread = all<Task>(main).at(0);
    ASSERT_TRUE(reread->section());
    EXPECT_EQ(reread->section()->title(), "Week 1");
    EXPECT_EQ(all<Task>(main, Key("section.title") == "Week 1").size(), 1u);
    // The relationship has no inverse, so nothing clears it on the task: the stored reference
    // outlives the section and has to read as none after the reopen. The key path through it then
    // matches nothing either.
    main->deleteObject(reread->section());
    ASSERT_TRUE(main->save());
    open();
    EXPECT_FALSE(all<Task>(main).at(0)->section());
    EXPECT_TRUE(all<Task>(main, Key("section.title") == "Week 1").empty());
}

// The first to-many read of one of the objects a fetch gave reads it for the others too: each
// still sees its own members and its own unsaved changes, for an inverse column and a join table,
// and kinds without the relationship are passed over.
TEST_F(PlatformStoreTest, ToManyOfObjectsFetchedTogetherReadAsEachAlone) {
    struct Case {
        int records, categories;
    };
    // The counts differ from asset to asset, zero included, so members handed to the wrong asset
    // would show up.
    const std::vector<Case> cases = {{2, 1}, {0, 0}, {1, 2}, {3, 0}};
    std::vector<std::shared_ptr<Category>> categories = {main->insert<Category>(), main->insert<Category>()};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        auto asset = main->insert<Asset>();
        asset->setAssetID(static_cast<std::int64_t>(i));
        for (int r = 0; r < cases[i].records; ++r) main->insert<LearnerRecord>()->setAsset(asset);
        // Takes categories from the front of the list, so a case may ask for no more than the two
        // made above. The first ends up on assets 0 and 2, the second on asset 2 alone.
        for (int c = 0; c < cases[i].categories; ++c) asset->categories().add(categories[c]);
    }
    auto program = main->insert<Program>();
    for (int t = 0; t < 3; ++t) main->insert<Task>()->setProgram(program);
    // A program without tasks, so that a grouped read also has an empty result to give.
    ASSERT_TRUE(main->insert<Program>());
    ASSERT_TRUE(main->save());
    open();

    platform::FetchRequest request = platform::FetchRequest::of<Asset>();
    // Sorted by the number given in the loop above, so assets[i] belongs to cases[i].
    request.sortDescriptors = {platform::SortDescriptor{"assetID"}};
    auto assets = main->fetch<Asset>(request).value();
    ASSERT_EQ(assets.size(), cases.size());
    // Changes made before the others' members are read stay on top of them.
    auto added = main->insert<LearnerRecord>();
    added->setAsset(assets[1]);
    // The first to-many read the test makes on the fetched assets. Asset 1 already has an unsaved
    // member by now, while asset 3 loses one only after the read, so both orders of change and
    // read are covered.
    auto moved = assets[3]->userData().objects().at(0);
    moved->setAsset(nullptr);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The comparisons count as 0 or 1: asset 1 expects 0 + 1 = 1 record and asset 3 expects 3
        // - 1 = 2. The unsigned result cannot wrap, as the case that loses a record starts with
        // three.
        std::size_t records = static_cast<std::size_t>(cases[i].records) + (i == 1) - (i == 3);
        EXPECT_EQ(assets[i]->userData().count(), records) << i;
        EXPECT_EQ(assets[i]->categories().count(), static_cast<std::size_t>(cases[i].categories)) << i;
        for (const auto& record : assets[i]->userData().objects()) EXPECT_EQ(record->asset(), assets[i]) << i;
    }

    // Two programs and three tasks from one fetch. The tasks have no tasks of their own, so a read
    // grouped over this result must skip them.
    auto collections = all<Collection>(main);
    ASSERT_EQ(collections.size(), 5u);
    std::vector<std::size_t> tasks;
    for (const auto& collection : collections)
        if (auto p = std::dynamic_pointer_cast<Program>(collection)) tasks.push_back(p->tasks().count());
    EXPECT_EQ(tasks, (std::vector<std::size_t>{3, 0}));
}

// Members of a to-many that are not in memory are read together, in batches: in key order, each
// with its stored values and of its own kind; one held with an unsaved change keeps it, and one
// deleted here is left out.
TEST_F(PlatformStoreTest, ToManyMembersReadTogetherKeepOrderKindsChangesAndDeletions) {
    constexpr int Records = 1203;  // more than two batches
    auto asset = main->insert<Asset>();
    for (int r = 0; r < Records; ++r) {
        auto record = main->insert<LearnerRecord>();
        record->setLearnerID("L" + std::to_string(r));
        record->setAsset(asset);
    }
    auto program = main->insert<Program>();
    for (int t = 0; t < 3; ++t) {
        auto task = main->insert<Task>();
        task->setTitle("Task " + std::to_string(t));
        task->setProgram(program);
    }
    ASSERT_TRUE(main->save());
    open();

    auto changed = all<LearnerRecord>(main, Key("learnerID") == std::string("L7")).at(0);
    // Left unsaved and held by the local pointer, so the later read of the members meets an object
    // that is newer than its row.
    changed->setCompleted(true);
    // Also unsaved: the row of L8 is still in the file, and the read has to leave it out because
    // of the pending deletion.
    main->deleteObject(all<LearnerRecord>(main, Key("learnerID") == std::string("L8")).at(0));
    auto members = all<Asset>(main).at(0)->userData().objects();
    ASSERT_EQ(members.size(), static_cast<std::size_t>(Records - 1));
    for (std::size_t i = 0; i < members.size(); ++i) {
        // Up to index 7 the position and the number agree. L8 is missing, so index 8 holds L9 and
        // the last one, 1201, holds L1202.
        const int r = static_cast<int>(i < 8 ? i : i + 1);
        ASSERT_EQ(members[i]->learnerID(), "L" + std::to_string(r)) << i;
    }
    // Compares pointers: the read must give the object the context already holds, not a second one
    // for the same row. Its unsaved flag is checked next.
    EXPECT_EQ(members[7], changed);
    EXPECT_EQ(members[7]->completed(), true);
    // Only L7 was changed, so an unset flag counts as false here.
    EXPECT_FALSE(members[0]->completed().value_or(false));

    auto programs = all<Program>(main);
    ASSERT_EQ(programs.size(), 1u);
    auto tasks = programs[0]->tasks().objects();
    ASSERT_EQ(tasks.size(), 3u);
    for (std::size_t t = 0; t < tasks.size(); ++t) {
        // Tasks share their table with other kinds, so the grouped read has to make each row the
        // right class.
        ASSERT_TRUE(std::dynamic_pointer_cast<Task>(tasks[t])) << t;
        EXPECT_EQ(tasks[t]->title(), "Task " + std::to_string(t));
    }
}

}  // namespace relationshiptest
