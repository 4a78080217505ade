/*
 * Stores the sections of one "LEVEL" item for the signed-in learner and links the program to its
 * resource and workshop sections. Each section is looked up by its key, inserted when no record
 * has it, rewritten from the JSON and then given that key again. The records of the run are
 * collected and handed to NUVProgramLevel::assignResourceSections, which chooses among them by
 * type.
 */
#include "Zova/programs/data/NUVProgramLevelSection.hpp"

#include <string_view>
#include <vector>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/internal/ProgramFields.hpp"
#include "Zova/session/NUVAppSession.hpp"

namespace zova {

namespace {

using Section = NUVProgramLevelSection;

}  // namespace

// The request has no filter, so it covers the sections of all levels and learners unless the
// caller narrows it.
platform::FetchRequest NUVProgramLevelSection::fetchRequest() { return platform::FetchRequest(entityName()); }

void NUVProgramLevelSection::insertOrUpdateSections(const platform::Dictionary& levelItem, const Context& context,
                                                    const std::shared_ptr<NUVProgram>& program) {
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!learnerID || !context || !program) return;
    NUVJSONFields item(levelItem);
    // A missing list counts as an empty one: nothing is imported and the program keeps the links
    // it has.
    auto sections = item.dictionaries("sections").value_or(std::vector<const platform::Dictionary*>{});
    std::int64_t levelID = item.number("ulmarLevelID").value_or(0);
    std::vector<std::shared_ptr<Section>> imported;
    for (const platform::Dictionary* section : sections) {
        std::int64_t sectionID = NUVJSONFields(*section).number("sectionId").value_or(0);
        auto found = context->first(Section::sectionIdKey == sectionID && Section::ulmarLevelIDKey == levelID &&
                                    Section::learnerIDKey == *learnerID);
        if (!found) continue;  // a failed fetch skips the section
        // The lookup result has two layers: an empty outer value is a failed fetch, an empty inner
        // one means that no record has the key. Only the second may insert, because inserting
        // after a failed fetch could create a second record with the same key.
        auto record = *found ? *found : context->insert<Section>();
        if (!record) continue;
        record->updateSectionDetails(*section, *learnerID);
        // Stored under the key it was looked up by, so that the next import finds it again.
        record->setSectionId(sectionID);
        // The level ID comes from the item and replaces whatever the section itself carried. With
        // 12 on the item and none on the section, updateSectionDetails leaves the attribute empty
        // and this line sets it to 12.
        record->setUlmarLevelID(levelID);
        imported.push_back(std::move(record));
    }
    // Runs after the loop because the choice depends on sectionType, which updateSectionDetails
    // has filled in by then.
    NUVProgramLevel::assignResourceSections(imported, *program);
}

void NUVProgramLevelSection::updateSectionDetails(const platform::Dictionary& section, std::int64_t learnerID) {
    NUVJSONFields fields(section);
    setLearnerID(learnerID);
    // Texts and image URLs are kept as sent here, while NUVProgramLevel decodes HTML in its title
    // and encodes its image URLs.
    setAdditionalText(fields.text("additionalText"));
    setAssetModuleCategoryID(fields.number("assetModuleCategoryID"));
    // Kept in whatever JSON form it arrives, where NUVProgramLevel reads the same key as a list of
    // integers.
    setBadgeIDs(programfields::anyValue(fields, "badgeIDs"));
    setOrder(fields.number("order"));
    setBadgePartNumbers(fields.text("badgePartNumbers"));
    setCompleted(fields.numberFlag("completed"));
    setCourseModuleCategoryID(fields.number("courseModuleCategoryID"));
    setDescriptionText(fields.text("description"));
    setDisplayPosition(fields.number("displayPosition"));
    setEntities(programfields::anyValue(fields, "entities"));
    setHidden(fields.numberFlag("hidden"));
    setIsCurrent(fields.numberFlag("isCurrent"));
    setLearnMoreAssetPrincipalID(fields.number("learnMoreAssetPrincipalID"));
    setLevelCompletionMessage(fields.text("levelCompletionMessage"));
    setLevelMessageDashboard(fields.text("levelMessageDashboard"));
    setLevelMessageJourney(fields.text("levelMessageJourney"));
    setLevelReachedDate(fields.number("levelReachedDate"));
    setMandatoryCompletion(fields.number("mandatoryCompletion"));
    setMoreResourcesMessage(fields.text("moreResourcesMessage"));
    setRequiredForCompletion(fields.number("requiredForCompletion"));
    setResetFrom(fields.number("resetFrom"));
    setResetIntervalMonths(fields.number("resetIntervalMonths"));
    // During an import this value and ulmarLevelID are provisional, as insertOrUpdateSections
    // writes the lookup key over them. Called on its own, this method leaves them as the section
    // has them, empty when missing.
    setSectionId(fields.number("sectionId"));
    setSectionType(fields.text("sectionType"));
    setTaskModules(programfields::anyValue(fields, "taskModules"));
    setTitle(fields.text("title"));
    setUserFacingDarkImageURL(fields.text("userFacingDarkImageURL"));
    setUserFacingImageURL(fields.text("userFacingImageURL"));
    setWarningMessage(fields.text("warningMessage"));
    setWorkingTitle(fields.text("workingTitle"));
    setWorkshopCount(fields.number("workshopCount"));
    setUlmarProgramID(fields.number("ulmarProgramID"));
    setUlmarLevelID(fields.number("ulmarLevelID"));
    setCourseModuleCategoryTitle(fields.text("courseModuleCategoryTitle"));
    setCourseModuleCategoryItem(fields.text("courseModuleCategoryItem"));
}

}  // namespace zova
