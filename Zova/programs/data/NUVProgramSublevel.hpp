#pragma once
// One sublevel of a program level: a step of the learner's journey through the level, pointing to
// learning entities and carrying the learner's state on it. Made and refreshed only by the level
// import.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/Value.hpp"
#include "Zova/programs/data/NUVProgramCollection.hpp"

namespace zova {

class NUVGuidedLearningSection;
class NUVProgramLevel;

class NUVProgramSublevel : public NUVProgramCollection {
    STORE_ENTITY(NUVProgramSublevel, NUVProgramCollection)
    STORE_ATTRIBUTE(Integer, completionDate, setCompletionDate)
    // From the level section's reference, not from the item.
    STORE_ATTRIBUTE(Boolean, isCurrent, setIsCurrent)
    STORE_ATTRIBUTE(Boolean, isMandatory, setIsMandatory)
    STORE_ATTRIBUTE(Integer, learnerID, setLearnerID)
    STORE_ATTRIBUTE(Integer, ulmarProgramID, setUlmarProgramID)
    STORE_ATTRIBUTE(Integer, storeTrelbyID, setStoreTrelbyID)
    STORE_ATTRIBUTE(Integer, ulmarSublevelID, setUlmarSublevelID)
    // The entity references of the first section, as received.
    STORE_TRANSFORMABLE(entities, setEntities, "NUVArrayTransformer")
    STORE_ATTRIBUTE(Integer, requiredForCompletion, setRequiredForCompletion)
    STORE_TO_ONE(NUVProgramLevel, level, setLevel, "subLevels", Nullify)
    // The stored form of the first section; the section does not point back.
    STORE_TO_ONE(NUVGuidedLearningSection, section, setSection, "", Nullify)
    // From the reference's "entityDisplayPosition".
    STORE_ATTRIBUTE(Integer, displayPosition, setDisplayPosition)
    // Some entity is available to the learner.
    STORE_ATTRIBUTE(Boolean, isVisible, setIsVisible)

public:
    using Context = std::shared_ptr<platform::ManagedObjectContext>;

    // Finds or inserts the level's sublevel of the item's "recommendationID" and copies the
    // item; a current reference makes it the level's current sublevel. Nothing without a
    // learner. On the context's queue.
    static void insertOrUpdateSublevels(const platform::Dictionary& item, const std::shared_ptr<NUVProgramLevel>& level,
                                        bool current, std::optional<std::int64_t> position, const Context& context);
    // Copies a "SUBLEVEL" item; its first section is stored and linked in place.
    void updateSublevelDetails(const platform::Dictionary& item, const Context& context);
    // "SubLevelViewedEvent" (58); then, on the record's context, marks it viewed and saves.
    void captureRecommendationEvent();
    // "AssetVisitedFromProgramEvent" (53) for an asset opened from the sublevel.
    void captureActivityEvent(std::int64_t assetID);
    // The localized kind of the sublevel's one entity (collection or course); none otherwise.
    [[nodiscard]] std::optional<std::string> entityTypeTitle() const;
    // Not marked invisible, and not completed by the back end.
    bool isVisibleAndNotCompleted() const;
};

}  // namespace zova
