#pragma once
// One level of a learner's program: its texts and images for the dashboard and the journey, its
// compliance settings, the module categories that group its activities, and its sublevels. Made
// and refreshed only by the program import, from the "level" sections of a program item.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/store/ManagedObject.hpp"

namespace platform {
class ManagedObjectContext;
}

namespace zova {

class NUVProgram;
class NUVProgramLevelSection;
class NUVProgramReplyItems;
class NUVProgramSublevel;

class NUVProgramLevel : public platform::ManagedObject {
    STORE_ENTITY(NUVProgramLevel, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, ulmarLevelID, setUlmarLevelID)
    // The level section's "sectionId": the level's identity within its program.
    STORE_ATTRIBUTE(Integer, levelID, setLevelID)
    STORE_ATTRIBUTE(Text, title, setTitle)
    STORE_ATTRIBUTE(Text, titleDescription, setTitleDescription)
    STORE_ATTRIBUTE(Text, additionalText, setAdditionalText)
    STORE_ATTRIBUTE(Text, userFacingLevelMessage, setUserFacingLevelMessage)
    STORE_ATTRIBUTE(Text, imageURL, setImageURL)
    STORE_ATTRIBUTE(Text, darkModeImageURL, setDarkModeImageURL)
    STORE_ATTRIBUTE(Text, warningMessage, setWarningMessage)
    // As sent; the compliance warning reads its threshold from the calendar module instead.
    STORE_ATTRIBUTE(Integer, warningMessageThreshold, setWarningMessageThreshold)
    STORE_ATTRIBUTE(Integer, levelReachedDate, setLevelReachedDate)
    STORE_ATTRIBUTE(Boolean, completed, setCompleted)
    STORE_ATTRIBUTE(Integer, learnMoreAssetPrincipalID, setLearnMoreAssetPrincipalID)
    STORE_ATTRIBUTE(Boolean, isCurrent, setIsCurrent)
    STORE_ATTRIBUTE(Integer, displayPosition, setDisplayPosition)
    STORE_ATTRIBUTE(Integer, learnerID, setLearnerID)
    STORE_TO_ONE(NUVProgram, program, setProgram, "levels", Nullify)
    // The sublevel the last import marked current. Reads as none once the sublevel is gone.
    STORE_TO_ONE(NUVProgramSublevel, currentSubLevel, setCurrentSubLevel, "", Nullify)
    STORE_TO_MANY(NUVProgramSublevel, subLevels, "level", Cascade)
    STORE_TRANSFORMABLE(badgeIDs, setBadgeIDs, "NUVArrayTransformer")
    // The program's modifiedDate at the last import.
    STORE_ATTRIBUTE(Integer, modifiedDate, setModifiedDate)
    STORE_ATTRIBUTE(Text, levelMessageDashboard, setLevelMessageDashboard)
    STORE_ATTRIBUTE(Text, levelMessageJourney, setLevelMessageJourney)
    STORE_ATTRIBUTE(Text, levelCompletionMessage, setLevelCompletionMessage)
    STORE_ATTRIBUTE(Integer, workshopCount, setWorkshopCount)
    STORE_ATTRIBUTE(Integer, assetModuleCategoryID, setAssetModuleCategoryID)
    STORE_ATTRIBUTE(Integer, courseModuleCategoryID, setCourseModuleCategoryID)
    STORE_ATTRIBUTE(Text, moreResourcesMessage, setMoreResourcesMessage)
    STORE_ATTRIBUTE(Text, sectionType, setSectionType)
    STORE_ATTRIBUTE(Integer, resetIntervalMonths, setResetIntervalMonths)
    STORE_ATTRIBUTE(Integer, resetFrom, setResetFrom)
    STORE_ATTRIBUTE(Boolean, hidden, setHidden)
    // The task module descriptions, any JSON value as received.
    STORE_ATTRIBUTE(Transformable, taskModules, setTaskModules)
    STORE_ATTRIBUTE(Text, assetModuleCategoryTitle, setAssetModuleCategoryTitle)
    STORE_ATTRIBUTE(Text, assetModuleCategoryItem, setAssetModuleCategoryItem)

public:
    using Context = std::shared_ptr<platform::ManagedObjectContext>;

    // Finds or inserts the program's level of the section's "sectionId", marks it the program's
    // current level when the section says so (importing the level's own sections then), copies
    // the section and imports the sublevels it names, deleting those it no longer names. The
    // caller skips sections without a numeric "sectionId". On the context's queue.
    static void insertOrUpdateLevels(const platform::Dictionary& section, const NUVProgramReplyItems& items,
                                     const std::shared_ptr<NUVProgram>& program, const Context& context);
    // Copies a level section; nothing without a signed-in learner.
    void updateLevelDetails(const platform::Dictionary& section);
    // A "LEVEL" item of the ID, and a "SUBLEVEL" item of the recommendation ID, for the program: an
    // item's positive store must be the program's (0 when unset); 0, below or none tests nothing.
    static bool matchesLevelItem(const platform::Dictionary& item, std::int64_t ulmarLevelID, const NUVProgram& program);
    static bool matchesSublevelItem(const platform::Dictionary& item, std::int64_t recommendationID,
                                    const NUVProgram& program);
    // Points the program's resource and workshop sections at the last "MORE_RESOURCES" and
    // "COURSES" of the list; a type that does not occur leaves its relation.
    static void assignResourceSections(const std::optional<std::vector<std::shared_ptr<NUVProgramLevelSection>>>& sections,
                                       NUVProgram& program);
    // "NUV.PROGRAM.USERLEVEL.WITH.PROGRAM.TITLE" filled with the level's and the program's titles;
    // none without either.
    [[nodiscard]] std::optional<std::string> userLevelTitle() const;
};

}  // namespace zova
