#pragma once
// One past activity of the learner in a program (a task or a sublevel completed), as the history
// reply of that program lists it. A program's history is replaced as a whole on every history
// fetch (NUVProgramPersistenceService::saveProgramHistory) and goes with its program.

#include <cstdint>
#include <memory>

#include "Platform/foundation/Value.hpp"
#include "Platform/store/ManagedObject.hpp"

namespace zova {

class NUVProgram;

class NUVProgramHistory : public platform::ManagedObject {
    STORE_ENTITY(NUVProgramHistory, platform::ManagedObject)
    // Set by the history storage, not by updateWithJSON.
    STORE_ATTRIBUTE(Integer, recommendationID, setRecommendationID)
    STORE_ATTRIBUTE(Integer, principalID, setPrincipalID)
    STORE_ATTRIBUTE(Text, portraitImageURL, setPortraitImageURL)
    STORE_ATTRIBUTE(Text, landscapeImageURL, setLandscapeImageURL)
    STORE_ATTRIBUTE(Integer, publishDate, setPublishDate)
    STORE_ATTRIBUTE(Integer, expirationDate, setExpirationDate)
    STORE_ATTRIBUTE(Integer, modifiedDate, setModifiedDate)
    STORE_ATTRIBUTE(Text, title, setTitle)
    STORE_ATTRIBUTE(Text, titleDesc, setTitleDesc)
    STORE_ATTRIBUTE(Integer, ulmarSubLevelID, setUlmarSubLevelID)
    STORE_ATTRIBUTE(Integer, ulmarProgramID, setUlmarProgramID)
    STORE_ATTRIBUTE(Boolean, completed, setCompleted)
    STORE_ATTRIBUTE(Boolean, ulmarCompletion, setUlmarCompletion)
    // "TASK" or "SUBLEVEL", in the letter case the back end sent.
    STORE_ATTRIBUTE(Text, recommendationType, setRecommendationType)
    STORE_ATTRIBUTE(Integer, completionDate, setCompletionDate)
    STORE_ATTRIBUTE(Boolean, featured, setFeatured)
    STORE_ATTRIBUTE(Text, additionalText, setAdditionalText)
    // The sort date's month, "MMMyyyy" in the locale and the device zone ("Jul 2026").
    STORE_ATTRIBUTE(Text, sectionHeaderTitle, setSectionHeaderTitle)
    STORE_ATTRIBUTE(Boolean, isMandatory, setIsMandatory)
    STORE_ATTRIBUTE(Integer, startDate, setStartDate)
    STORE_ATTRIBUTE(Integer, endDate, setEndDate)
    // A sublevel's completion time; a task's, or its end when it has none.
    STORE_ATTRIBUTE(Integer, sortOrderDate, setSortOrderDate)
    STORE_ATTRIBUTE(Integer, ulmarTaskID, setUlmarTaskID)
    STORE_TO_ONE(NUVProgram, program, setProgram, "history", Nullify)
    STORE_ATTRIBUTE(Integer, programEntryDate, setProgramEntryDate)

public:
    // Copies the item (a missing or mistyped value empties its attribute) and derives the sort
    // date and month title from its type; an item without a text type leaves those two as they
    // are. On the queue of the record's context.
    void updateWithJSON(const platform::Dictionary& item);
};

}  // namespace zova
