#pragma once
// One section of the current level of a program, per learner: a typed block configuring what the
// level's dashboard shows (its more-resources and workshop blocks, module categories, messages,
// badges, counts). Tied to its level by value: (sectionId, ulmarLevelID, learnerID) is its
// identity, kept by looking up before inserting; nothing here deletes one.

#include <cstdint>
#include <memory>

#include "Platform/foundation/Value.hpp"
#include "Platform/store/FetchRequest.hpp"
#include "Platform/store/ManagedObject.hpp"

namespace platform {
class ManagedObjectContext;
}

namespace zova {

class NUVProgram;

class NUVProgramLevelSection : public platform::ManagedObject {
    STORE_ENTITY(NUVProgramLevelSection, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, sectionId, setSectionId)
    STORE_ATTRIBUTE(Text, sectionType, setSectionType)
    STORE_ATTRIBUTE(Integer, ulmarLevelID, setUlmarLevelID)
    STORE_ATTRIBUTE(Integer, ulmarProgramID, setUlmarProgramID)
    STORE_ATTRIBUTE(Integer, learnerID, setLearnerID)
    STORE_ATTRIBUTE(Text, title, setTitle)
    STORE_ATTRIBUTE(Text, workingTitle, setWorkingTitle)
    STORE_ATTRIBUTE(Text, descriptionText, setDescriptionText)
    STORE_ATTRIBUTE(Text, additionalText, setAdditionalText)
    STORE_ATTRIBUTE(Integer, order, setOrder)
    STORE_ATTRIBUTE(Integer, displayPosition, setDisplayPosition)
    STORE_ATTRIBUTE(Boolean, hidden, setHidden)
    STORE_ATTRIBUTE(Boolean, isCurrent, setIsCurrent)
    STORE_ATTRIBUTE(Boolean, completed, setCompleted)
    STORE_ATTRIBUTE(Integer, requiredForCompletion, setRequiredForCompletion)
    STORE_ATTRIBUTE(Integer, mandatoryCompletion, setMandatoryCompletion)
    STORE_ATTRIBUTE(Integer, levelReachedDate, setLevelReachedDate)
    STORE_ATTRIBUTE(Integer, resetFrom, setResetFrom)
    STORE_ATTRIBUTE(Integer, resetIntervalMonths, setResetIntervalMonths)
    STORE_ATTRIBUTE(Integer, workshopCount, setWorkshopCount)
    STORE_ATTRIBUTE(Integer, assetModuleCategoryID, setAssetModuleCategoryID)
    STORE_ATTRIBUTE(Integer, courseModuleCategoryID, setCourseModuleCategoryID)
    STORE_ATTRIBUTE(Text, courseModuleCategoryTitle, setCourseModuleCategoryTitle)
    STORE_ATTRIBUTE(Text, courseModuleCategoryItem, setCourseModuleCategoryItem)
    STORE_ATTRIBUTE(Integer, learnMoreAssetPrincipalID, setLearnMoreAssetPrincipalID)
    STORE_ATTRIBUTE(Text, levelCompletionMessage, setLevelCompletionMessage)
    STORE_ATTRIBUTE(Text, levelMessageDashboard, setLevelMessageDashboard)
    STORE_ATTRIBUTE(Text, levelMessageJourney, setLevelMessageJourney)
    STORE_ATTRIBUTE(Text, moreResourcesMessage, setMoreResourcesMessage)
    STORE_ATTRIBUTE(Text, warningMessage, setWarningMessage)
    STORE_ATTRIBUTE(Text, userFacingImageURL, setUserFacingImageURL)
    STORE_ATTRIBUTE(Text, userFacingDarkImageURL, setUserFacingDarkImageURL)
    STORE_ATTRIBUTE(Text, badgePartNumbers, setBadgePartNumbers)
    // Any JSON value as received, a null among them.
    STORE_ATTRIBUTE(Transformable, badgeIDs, setBadgeIDs)
    // The section's activities; the dashboard reads a list of objects.
    STORE_ATTRIBUTE(Transformable, entities, setEntities)
    STORE_ATTRIBUTE(Transformable, taskModules, setTaskModules)

public:
    using Context = std::shared_ptr<platform::ManagedObjectContext>;

    // Imports the sections of one "LEVEL" item for the signed-in learner, each stored under the
    // key it was looked up by (its "sectionId", else 0; the item's "ulmarLevelID", else 0), then
    // points the program's resource and workshop sections at them. Saves nothing, deletes
    // nothing. On the context's queue.
    static void insertOrUpdateSections(const platform::Dictionary& levelItem, const Context& context,
                                       const std::shared_ptr<NUVProgram>& program);
    // Rewrites every attribute from the section (a key no longer sent clears its attribute).
    void updateSectionDetails(const platform::Dictionary& section, std::int64_t learnerID);
    static platform::FetchRequest fetchRequest();
};

}  // namespace zova
