/*
 * Builds a synthetic program reply as one flat array and prepares a store for importing it. The
 * array holds the programs first, then each level item followed by its sublevels, then the tasks,
 * 1540 items in all; nesting is expressed through IDs that the small ID functions compute the same
 * way on both sides. Further functions turn those IDs into learn-asset references that partly
 * match the inserted records. The shared world signs the learner in when it is created, and its
 * open step must run before an import, since it clears the database, points the services at the
 * new store and fills in the records.
 */
#pragma once
// The program list reply the program benchmarks import: 20 programs of 8 levels with 6 sublevels
// each (the first level current, its level item with 3 sections), 20 tasks per program with 3
// entity references each, and the learner's 5 000 learn-asset records that the references hit
// or miss (4 000 assets, 500 courses, 500 collections).

#include <cstdint>
#include <memory>
#include <string>

#include <cstdlib>
#include <filesystem>

#include "Platform/foundation/Value.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/programs/data/NUVProgramEntities.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/streaks/data/NUVStreaksEntities.hpp"
#include "Zova/streaks/data/NUVStreaksPersistentService.hpp"

namespace benchprograms {

using platform::Array;
using platform::Dictionary;
using platform::Value;

constexpr int Programs = 20;
constexpr int Levels = 8;
constexpr int Sublevels = 6;
constexpr int TasksPerProgram = 20;
constexpr int LevelItemSections = 3;
// The bounds 4000 and 4500 and the reference formulas are written out as numbers elsewhere, so
// changing this count alone alters which references hit.
constexpr int LearnRecords = 5000;
// Used for both the signed-in details and the inserted records, so that the records belong to the
// current learner.
constexpr std::int64_t Learner = 4711;
constexpr std::int64_t Store = 7;

// The IDs are decimal fields: level 2 of program 3 is 302, its sublevel 5 is 3025, and task 7 of
// that program is 100307. They stay distinct while levels and tasks are below 100 and sublevels
// below 10.
inline std::int64_t levelID(int p, int l) { return p * 100 + l; }
inline std::int64_t sublevelID(int p, int l, int s) { return p * 1000 + l * 10 + s; }
inline std::int64_t taskID(int p, int t) { return 100000 + p * 100 + t; }
// Asset IDs 1-4000 are assets, 4001-4500 courses, 4501-5000 collections of principal ID + 10 000;
// the IDs past 5 000 are held by nobody.
inline std::int64_t referencedAsset(std::int64_t n) { return 1 + (n * 37) % 5400; }
// Yields 4001 to 4600, while course records end at 4500, so some references find no course. Task
// 100108 gives 4005, a course; task 100101 gives 4514, which is past them.
inline std::int64_t referencedCourse(std::int64_t n) { return 4001 + (n * 13) % 600; }
// Yields principal IDs 14501 to 15100, of which those up to 15000 have a record. Sublevel 1011
// gives 14822, the collection with asset ID 4822; sublevel 1033 gives 15064, which nobody holds.
inline std::int64_t referencedCollection(std::int64_t n) { return 14501 + (n * 11) % 600; }

inline Dictionary entity(std::int64_t ID, const char* type) {
    return Dictionary{{"entityId", ID}, {"entityType", type}, {"isMandatory", true}};
}

// The fields that programs, sublevels and tasks have in common; callers add the ones of their kind
// with set. The title carries an HTML entity and the portrait URL an unescaped space, so an import
// meets both.
inline Dictionary recommendation(const char* kind, std::int64_t ID, int p, const std::string& title) {
    return Dictionary{{"recommendationType", kind},
                      {"recommendationID", ID},
                      {"ulmarProgramID", p},
                      {"storeTrelbyId", Store},
                      {"title", title + " &amp; more"},
                      {"desc", "What " + title + " is about, in a sentence."},
                      {"partNumber", "PN-" + std::to_string(ID)},
                      {"publishDate", 1767225600000},
                      {"modifiedDate", 1780000000000},
                      {"expirationDate", 1798675200000},
                      {"principalID", ID * 10},
                      {"portraitImageURL", "https://cdn.example/programs/" + std::to_string(ID) + " portrait.png"},
                      {"landscapeImageURL", "https://cdn.example/programs/" + std::to_string(ID) + "-wide.png"},
                      {"featured", false},
                      {"completed", 0},
                      {"isViewed", 0},
                      {"ulmarCompletion", 0},
                      {"isMandatory", 1},
                      {"additionalText", "More text"},
                      {"programEntryDate", 1767225600000}};
}

// A program names its levels, sublevels and tasks before their own items appear in the array, so
// an importer can't count on a reference's target having been read already.
inline Array benchProgramItems() {
    Array items;
    for (int p = 1; p <= Programs; ++p) {
        Array sections;
        for (int l = 1; l <= Levels; ++l) {
            Array references;
            for (int s = 1; s <= Sublevels; ++s)
                references.push_back(Dictionary{{"entityId", sublevelID(p, l, s)}, {"isCurrent", s == 1 ? 1 : 0},
                                                {"entityDisplayPosition", s}});
            // Only level 1 of a program is marked current, whereas the first sublevel is marked so
            // in each level.
            sections.push_back(Dictionary{{"sectionType", "LEVEL"},
                                          {"sectionId", levelID(p, l)},
                                          {"ulmarLevelID", levelID(p, l)},
                                          {"isCurrent", l == 1 ? 1 : 0},
                                          {"displayPosition", l},
                                          {"title", "Level " + std::to_string(l)},
                                          {"description", "Reach level " + std::to_string(l)},
                                          {"badgeIDs", Array{7000 + l}},
                                          {"userFacingImageURL", "https://cdn.example/levels/" + std::to_string(l) + ".png"},
                                          {"warningMessage", "Stay compliant"},
                                          {"workshopCount", 2},
                                          {"resetIntervalMonths", 6},
                                          {"hidden", false},
                                          {"taskModules", Array{Value(Dictionary{{"moduleType", "CALENDAR"}})}},
                                          {"entities", references}});
        }
        Array tasks;
        for (int t = 1; t <= TasksPerProgram; ++t)
            tasks.push_back(Dictionary{{"entityId", taskID(p, t)}, {"entityDisplayPosition", t}});
        // One section lists all the program's tasks, so a program has nine sections: eight levels
        // and this one.
        sections.push_back(Dictionary{{"sectionType", "TASK"}, {"entities", tasks}});
        Dictionary program = recommendation("PROGRAM", p, p, "Program " + std::to_string(p));
        program.set("status", "ACTIVE");
        // Odd programs are monthly and even ones quarterly, ten of each.
        program.set("calendarTaskView", p % 2 ? "MONTHLY" : "QUARTERLY");
        program.set("sections", sections);
        items.push_back(std::move(program));
    }
    for (int p = 1; p <= Programs; ++p)
        for (int l = 1; l <= Levels; ++l) {
            // These sections belong to the separate level item, which is tied to the program's
            // LEVEL section by the same ulmarLevelID. Their entities depend on k alone, so the
            // levels all refer to assets 38, 75 and 112, which have records.
            Array sections;
            for (int k = 1; k <= LevelItemSections; ++k)
                sections.push_back(Dictionary{{"sectionId", levelID(p, l) * 10 + k},
                                              {"sectionType", k == 1 ? "MORE_RESOURCES" : k == 2 ? "COURSES" : "BADGES"},
                                              {"ulmarLevelID", levelID(p, l)},
                                              {"ulmarProgramID", p},
                                              {"title", "Section"},
                                              {"order", k},
                                              {"entities", Array{Value(entity(referencedAsset(k), "ASSET"))}}});
            items.push_back(Dictionary{{"recommendationType", "LEVEL"}, {"ulmarLevelID", levelID(p, l)},
                                       {"storeTrelbyId", Store}, {"sections", sections}});
            for (int s = 1; s <= Sublevels; ++s) {
                std::int64_t ID = sublevelID(p, l, s);
                Dictionary sublevel = recommendation("SUBLEVEL", ID, p, "Sublevel " + std::to_string(ID));
                // A second ID beside recommendationID: sublevel 1011 gets 51011. Levels refer to
                // sublevels by the first, tasks by this one, so the offset must match the one in
                // associatedSublevelIds.
                sublevel.set("ulmarSubLevelID", ID + 50000);
                // The two references can differ in outcome. For sublevel 1011 the asset is 1 +
                // 37407 % 5400 = 5008, which has no record, while its collection 14822 has one.
                sublevel.set("sections", Array{Value(Dictionary{
                                             {"sectionId", ID},
                                             {"requiredForCompletion", 1},
                                             {"entities", Array{Value(entity(referencedAsset(ID), "ASSET")),
                                                                Value(entity(referencedCollection(ID), "RECOMMENDATION"))}}})});
                items.push_back(std::move(sublevel));
            }
        }
    for (int p = 1; p <= Programs; ++p)
        for (int t = 1; t <= TasksPerProgram; ++t) {
            std::int64_t ID = taskID(p, t);
            Dictionary task = recommendation("TASK", ID, p, "Task " + std::to_string(ID));
            task.set("ulmarTaskID", ID + 50000);
            task.set("startDate", 1782864000000);
            task.set("endDate", 1785542399000);
            // Every fourth task is a calendar task, five of the 20 in a program.
            task.set("taskType", t % 4 == 0 ? "CALENDAR" : "GENERIC");
            task.set("badgeIDs", Array{ID});
            // All tasks of a program point at the first sublevel of its first level, 51011 for
            // program 1.
            task.set("associatedSublevelIds", Array{sublevelID(p, 1, 1) + 50000});
            // Three entities with requiredForCompletion at 2, unlike the sublevels, which have two
            // entities and a value of 1.
            task.set("sections", Array{Value(Dictionary{
                                     {"sectionId", ID},
                                     {"requiredForCompletion", 2},
                                     {"entities", Array{Value(entity(referencedAsset(ID), "ASSET")),
                                                        Value(entity(referencedAsset(ID + 1), "ASSET")),
                                                        Value(entity(referencedCourse(ID), "COURSE"))}}})});
            items.push_back(std::move(task));
        }
    return items;
}

// The learner's learn-asset records with their metadata, saved in the context.
inline void insertLearnRecords(const std::shared_ptr<platform::ManagedObjectContext>& context) {
    context->performAndWait([&] {
        for (std::int64_t n = 1; n <= LearnRecords; ++n) {
            auto meta = context->insert<zova::NUVLearnAssetMetaData>();
            meta->setAssetID(n);
            // Collections are referenced by principal ID, so asset 4501 gets 14501, the lowest
            // value referencedCollection returns. For assets and courses both IDs are equal.
            meta->setPrincipalAssetID(n > 4500 ? n + 10000 : n);
            meta->setResourceAssetType(std::string(n > 4500 ? "RECOMMENDATION" : n > 4000 ? "COURSE" : "RESOURCE"));
            meta->setTitle("Asset " + std::to_string(n));
            auto record = context->insert<zova::NUVLearnAssetUserData>();
            record->setLearnerID(Learner);
            record->setAssetID(n);
            record->setMetaData(meta);
        }
        // A single save covers all 5000 pairs. Without the records no reference could hit and the
        // import would measure something else, so a failure ends the process.
        if (!context->save()) std::abort();
    });
}

// A container with a signed-in learner; the store is opened afresh over it, with the learner's
// learn records in it, and the learn, program and streak services pointed at it.
struct World {
    platform::TemporaryContainer container;
    World() {
        auto details = std::make_shared<zova::NUVLearnerDetails>();
        details->learnerID = Learner;
        details->authToken = "bench-token";
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    }
    // Every call starts from an empty database. The services receive a plain pointer while the
    // caller owns the store, so the result must be kept for as long as they use it, and they
    // should be pointed elsewhere before it is destroyed.
    std::unique_ptr<zova::NUVPersistentStore> openWithLearnRecords() {
        // Detaches the services before the files under the previous store are deleted.
        useStore(nullptr);
        // Not an error when the folder doesn't exist yet, as on the first call.
        std::filesystem::remove_all(container.path() + "/Documents/Database");
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        // The model has to be complete before the store is constructed from it. Registration stops
        // at the first failure, and the process with it.
        if (!zova::registerStoreEntities(builder) || !zova::registerLearnEntities(builder) ||
            !zova::registerProgramEntities(builder) || !zova::registerStreakEntities(builder))
            std::abort();
        auto store = std::make_unique<zova::NUVPersistentStore>(builder);
        useStore(store.get());
        insertLearnRecords(store->newBackgroundContext());
        return store;
    }
    // Switches the three services together, so that they never work on different stores; null
    // detaches them.
    static void useStore(zova::NUVPersistentStore* store) {
        zova::NUVProgramPersistenceService::useStore(store);
        zova::NUVLearnPersistentService::useStore(store);
        zova::NUVStreaksPersistentService::useStore(store);
    }
};

// Created on first use and kept until the process ends. As an inline function it has one static
// object even when several source files include this header, so they share the container and the
// signed-in learner.
inline World& world() {
    static World* shared = new World();
    return *shared;
}

}  // namespace benchprograms
