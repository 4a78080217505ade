/*
 * Imports sublevel items into the store, reports the learner's activity on them and answers small
 * display questions. An import looks for the sublevel among those of its level, inserts and links
 * one if needed, sets what the reference says about it, and then copies the item's fields. Work
 * shared with other program records, such as reading the first section, is left to the
 * programfields helpers.
 */
#include "Zova/programs/data/NUVProgramSublevel.hpp"

#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/learn/data/NUVGuidedLearningSection.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/internal/ProgramFields.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVImageType.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"

namespace zova {

void NUVProgramSublevel::insertOrUpdateSublevels(const platform::Dictionary& item,
                                                 const std::shared_ptr<NUVProgramLevel>& level, bool current,
                                                 std::optional<std::int64_t> position, const Context& context) {
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!learnerID || !level || !context) return;
    // Checked before anything is inserted, so an item without an ID leaves no record behind.
    auto recommendationID = NUVJSONFields(item).number("recommendationID");
    if (!recommendationID) return;
    std::shared_ptr<NUVProgramSublevel> sublevel;
    // The search covers this level only, so the same recommendation ID under another level is a
    // separate record. The first match is taken.
    for (const auto& existing : level->subLevels().objects())
        if (existing->recommendationID() == *recommendationID) {
            sublevel = existing;
            break;
        }
    if (!sublevel) {
        sublevel = context->insert<NUVProgramSublevel>();
        if (!sublevel) return;
        // Identity, learner and owner are set on insertion only; an existing sublevel keeps them
        // and has just its state and details refreshed.
        sublevel->setRecommendationID(*recommendationID);
        sublevel->setLearnerID(*learnerID);
        sublevel->setLevel(level);
    }
    sublevel->setIsCurrent(current);
    sublevel->setDisplayPosition(position);
    // The level's link is written only when it changes. A reference that isn't current clears the
    // flag above but leaves the link alone; it moves when another sublevel is imported as current.
    if (current && level->currentSubLevel() != sublevel) level->setCurrentSubLevel(sublevel);
    sublevel->updateSublevelDetails(item, context);
}

void NUVProgramSublevel::updateSublevelDetails(const platform::Dictionary& item, const Context& context) {
    NUVJSONFields fields(item);
    updateCatalogueDetails(fields);
    updateItemState(fields, NUVImageTypeProgramSublevel);
    setCompletionDate(fields.number("completionDate"));
    setIsMandatory(fields.numberFlag("isMandatory"));
    setUlmarSublevelID(fields.number("ulmarSubLevelID"));
    setUlmarProgramID(fields.number("ulmarProgramID"));
    setAdditionalText(fields.text("additionalText"));
    setStoreTrelbyID(fields.number("storeTrelbyId"));
    // When no first section can be read, the section, entities, completion requirement and
    // visibility from an earlier import stay as they are.
    if (auto first = programfields::firstSection(fields, context)) {
        setSection(first->section);
        setEntities(first->entities);
        setRequiredForCompletion(first->requiredForCompletion);
        setIsVisible(first->isVisible);
    }
    setOptInEnabled(fields.numberFlag("optInEnabled"));
    setOptOutEnabled(true);
}

void NUVProgramSublevel::captureRecommendationEvent() { programfields::captureViewedEvent(*this, NUVMetricsEvent::SubLevelViewedEvent); }

void NUVProgramSublevel::captureActivityEvent(std::int64_t assetID) {
    auto owner = level();
    NUVMetricsEvent::captureEvent(
        NUVMetricsEvent::AssetVisitedFromProgramEvent,
        platform::Dictionary{{"ulmarProgramID", ulmarProgramID().value_or(0)},
                             {"recommendationID", recommendationID().value_or(0)},
                             {"principalRecommendationID", principalID().value_or(0)},
                             {"ulmarLevelID", owner ? owner->ulmarLevelID().value_or(0) : 0},
                             {"ulmarSubLevelID", ulmarSublevelID().value_or(0)},
                             {"assetId", assetID}});
}

std::optional<std::string> NUVProgramSublevel::entityTypeTitle() const {
    return programfields::entityKindTitle(entities());
}

bool NUVProgramSublevel::isVisibleAndNotCompleted() const {
    // Unset flags favour showing: unknown visibility counts as visible and unknown completion as
    // not completed.
    if (isVisible() == false) return false;
    return !ulmarCompletion().value_or(false);
}

}  // namespace zova
