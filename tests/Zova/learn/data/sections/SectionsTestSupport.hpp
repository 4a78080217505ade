/*
 * Inserts learn records for the section tests and reads results back as plain IDs. A test derives
 * from the fixture, fills the main context with assets, collections and sections, then hands the
 * linked sections to the code under test and compares entity IDs. Nothing here saves the context,
 * so the records are unsaved inserts. The helpers share that one context, and a collection must be
 * made before the sections that link to it.
 */
#pragma once
// Collections, sections and the learner's records made straight in the main context, so a test
// shows in a few lines which entities the learner has and which collection holds which.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningSection.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "tests/Zova/learn/data/LearnStoreTestSupport.hpp"

namespace sectionstest {

using Section = zova::NUVGuidedLearningSection;
using Collection = zova::NUVGuidedLearningMetaData;
using CollectionUser = zova::NUVGuidedLearningUserData;
using AssetUser = zova::NUVLearnAssetUserData;
using Asset = zova::NUVLearnAssetMetaData;

inline platform::Value entity(const char* type, std::int64_t id, bool mandatory = false) {
    return platform::Value(platform::Dictionary{{"entityType", type}, {"entityId", id}, {"isMandatory", mandatory}});
}

// The "entityId" of each entity, in order.
inline std::vector<std::int64_t> idsOf(const Section::Entities& entities) {
    // An entity without an ID becomes -1, so it shows up in a comparison instead of shortening the
    // list.
    std::vector<std::int64_t> ids;
    for (const auto& e : entities) ids.push_back(e.entityID().value_or(-1));
    return ids;
}

class SectionsTest : public learntest::LearnStoreTest {
protected:
    // The learner's record of a learn asset (with the asset).
    std::shared_ptr<AssetUser> holdAsset(std::int64_t id, std::int64_t learner = LearnerA, bool completed = false,
                                         bool visibleInTraining = false) {
        // The ID goes on both objects as well as the link between them, so the asset can be
        // matched by ID or through the relationship.
        auto asset = main()->insert<Asset>();
        asset->setAssetID(id);
        asset->setTitle("Asset " + std::to_string(id));
        asset->setVisibleInTrainingMode(visibleInTraining);
        auto record = main()->insert<AssetUser>();
        record->setAssetID(id);
        record->setLearnerID(learner);
        record->setIsCompleted(completed);
        record->setMetaData(asset);
        return record;
    }
    // A collection (principal ID id + 500) with the learner's record of it.
    std::shared_ptr<Collection> collection(std::int64_t id, std::int64_t learner = LearnerA) {
        auto made = main()->insert<Collection>();
        made->setGuidedLearningID(id);
        // The offset keeps the two IDs apart: collection(40) has principal ID 540, so a section
        // can list it by either number and the test can tell which was used.
        made->setPrincipalID(id + 500);
        made->setTitle("Collection " + std::to_string(id));
        auto record = main()->insert<CollectionUser>();
        record->setGuidedLearningID(id);
        record->setLearnerID(learner);
        record->setGuidedLearningMetaData(made);
        return made;
    }
    // Looks for LearnerA's record alone: a collection made for another learner yields null.
    std::shared_ptr<CollectionUser> learnerRecordOf(const std::shared_ptr<Collection>& made) {
        for (const auto& record : made->guidedLearningUserData().objects())
            if (record->learnerID() == LearnerA) return record;
        return nullptr;
    }
    // A section of the collection (or of none) listing the entities.
    std::shared_ptr<Section> section(const std::shared_ptr<Collection>& owner, std::int64_t id, platform::Array entities,
                                     std::optional<std::int64_t> position = std::nullopt, std::int64_t required = 1) {
        auto made = main()->insert<Section>();
        made->setSectionID(id);
        made->setTitle("Section " + std::to_string(id));
        made->setDisplayPosition(position);
        made->setRequiredForCompletion(required);
        made->setEntities(platform::Value(std::move(entities)));
        made->setBadgeIDs(platform::Value(platform::Array{}));
        // With a null owner the section stays unlinked.
        if (owner) made->setMetaData(owner);
        return made;
    }
    static Section::Sections linkedSections(const std::shared_ptr<Collection>& owner) {
        // Sorted by section ID so the relationship's own order does not matter: sections 11, 12
        // and 13 come back in that order and can be matched to expected results by index.
        auto objects = owner->guidedLearningSections().objects();
        std::sort(objects.begin(), objects.end(),
                  [](const auto& a, const auto& b) { return a->sectionID() < b->sectionID(); });
        return objects;
    }
};

}  // namespace sectionstest
