#pragma once
// The course one session of a training event teaches, stored for the learner it was imported for.
// So far the attributes the learn queries and the completion by back-end award read; the event
// import fills the rest.

#include "Platform/store/ManagedObject.hpp"

namespace zova {

class NUVTrainingCourse : public platform::ManagedObject {
    STORE_ENTITY(NUVTrainingCourse, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, courseID, setCourseID)
    STORE_ATTRIBUTE(Integer, learnerID, setLearnerID)
    STORE_ATTRIBUTE(Text, title, setTitle)
    STORE_ATTRIBUTE(Text, partNumber, setPartNumber)
    STORE_ATTRIBUTE(Boolean, isCompleted, setIsCompleted)
    STORE_ATTRIBUTE(Integer, principalCourseID, setPrincipalCourseID)
    STORE_ATTRIBUTE(Text, portraitImageURL, setPortraitImageURL)
    STORE_ATTRIBUTE(Text, darkImageURL, setDarkImageURL)
    STORE_ATTRIBUTE(Integer, primaryCollectionPrincipalID, setPrimaryCollectionPrincipalID)
    // As received: a list of badge IDs, or anything else the back end sent.
    STORE_TRANSFORMABLE(badgeIDs, setBadgeIDs, "NUVArrayTransformer")
};

}  // namespace zova
